// Trace ids that carry a time. Datadog's 128-bit trace id: 32 hex digits whose top 32 bits
// are Unix seconds and whose next 32 are zero (no UUID of versions 1 to 8 has that shape: its
// version nibble falls in those bits), and whose low 64, the random trace id of old, are not
// all zero (Datadog refuses a zero trace id; 2^127 has the shape). AWS X-Ray: "1-", 8 hex digits of Unix seconds, "-",
// 24 hex digits.
#include "reading/digits.hpp"
#include "reading/families.hpp"

namespace {

constexpr std::size_t kDatadogLength = 32;

bool has_datadog_shape(std::string_view text, const ReadOptions& /*options*/) {
    return text.size() == kDatadogLength && is_written_in(text, kHex) && text.substr(8, 8) == "00000000" &&
           text.substr(0, 8) != "00000000" && text.substr(16) != "0000000000000000";
}

void read_datadog(std::string_view text, const ReadOptions& /*options*/, IdReading& reading) {
    WideNumber<1> seconds{};
    read_number(text.substr(0, 8), kHex, seconds);  // cannot fail: the shape is hex
    set_utc_span(reading, seconds[0], 0, TimePrecision::second);
}

constexpr std::size_t kDatadogHalfLength = 16;

constexpr std::size_t kXrayLength = 35;

bool has_xray_shape(std::string_view text, const ReadOptions& /*options*/) {
    return text.size() == kXrayLength && text.substr(0, 2) == "1-" && text[10] == '-';
}

void read_xray(std::string_view text, const ReadOptions& /*options*/, IdReading& reading) {
    for (const std::size_t at : {std::size_t{2}, std::size_t{11}}) {
        const std::string_view digits = text.substr(at, at == 2 ? 8 : 24);
        WideNumber<3> value{};
        if (const DigitsResult result = read_number(digits, kHex, value); result.status == DigitsStatus::not_a_digit) {
            set_invalid_character(reading, reading.kind, digits[result.position], "is not a hex digit");
            return;
        }
    }
    WideNumber<1> seconds{};
    read_number(text.substr(2, 8), kHex, seconds);
    set_utc_span(reading, seconds[0], 0, TimePrecision::second);
}

}  // namespace

extern const IdFamily kDatadogFamily = {"datadog", "Datadog trace id", has_datadog_shape, read_datadog};

bool read_datadog_high_half(std::string_view text, const ReadOptions& options, IdReading& reading) {
    if (text.size() != kDatadogHalfLength || !is_written_in(text, kHex) || text.substr(8) != "00000000" ||
        text.substr(0, 8) == "00000000") {
        return false;
    }
    reading = IdReading{};
    reading.civil_span = options.civil_span;
    reading.fields_wanted = options.fields;
    reading.kind = kDatadogFamily.kind;
    reading.description = "Datadog trace id, its high 64 bits (_dd.p.tid)";
    read_datadog(text, options, reading);
    return true;
}
extern const IdFamily kXrayFamily = {"xray", "AWS X-Ray trace id", has_xray_shape, read_xray};
