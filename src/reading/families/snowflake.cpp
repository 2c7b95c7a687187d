// Snowflake (Twitter, Discord and others): a 64-bit decimal number whose bits above the low
// 22 count milliseconds from an epoch that the number does not tell.
#include <charconv>

#include "reading/digits.hpp"
#include "reading/families.hpp"

namespace {

constexpr std::size_t kSequenceAndWorkerBits = 22;

bool has_snowflake_shape(std::string_view text, const ReadOptions& options) {
    return options.snowflake.given && text.size() <= kMaxSnowflakeDigits && is_decimal(text);
}

void read_snowflake(std::string_view text, const ReadOptions& options, IdReading& reading) {
    WideNumber<2> value{};
    if (read_number(text, kDecimal, value).status == DigitsStatus::overflow) {
        set_invalid(reading, reading.kind, "larger than 64 bits");
        return;
    }
    reading.description = options.snowflake.note;
    const auto milliseconds = static_cast<std::int64_t>(bits_from(value, kSequenceAndWorkerBits));
    set_utc_span(reading, options.snowflake.unix_milliseconds + milliseconds, 3, TimePrecision::millisecond);
}

}  // namespace

bool parse_snowflake_epoch(std::string_view text, SnowflakeEpoch& epoch) {
    struct NamedEpoch {
        std::string_view name;
        std::int64_t unix_milliseconds;
        std::string_view note;
    };
    constexpr NamedEpoch kNamedEpochs[] = {
        {"twitter", 1'288'834'974'657, "Snowflake, Twitter epoch (2010-11-04T01:42:54.657Z)"},
        {"discord", 1'420'070'400'000, "Snowflake, Discord epoch (2015-01-01T00:00:00.000Z)"},
    };
    for (const NamedEpoch& named : kNamedEpochs) {
        if (text == named.name) {
            epoch = {true, named.unix_milliseconds, named.note};
            return true;
        }
    }
    std::int64_t milliseconds = 0;
    const char* const end = text.data() + text.size();
    const std::from_chars_result parsed = std::from_chars(text.data(), end, milliseconds);
    if (!is_decimal(text) || parsed.ec != std::errc{} || parsed.ptr != end || milliseconds > kMaxSnowflakeEpoch) {
        return false;
    }
    epoch = {true, milliseconds, "Snowflake, epoch given in Unix milliseconds"};
    return true;
}

extern const IdFamily kSnowflakeFamily = {"snowflake", "Snowflake", has_snowflake_shape, read_snowflake};
