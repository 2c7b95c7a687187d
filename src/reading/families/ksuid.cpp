// KSUID: 160 bits in 27 characters of base 62 (0-9, A-Z, a-z); the first 32 bits are
// seconds since 2014-05-13 16:53:20 UTC.
#include "reading/digits.hpp"
#include "reading/families.hpp"

namespace {

constexpr std::size_t kKsuidLength = 27;
constexpr std::int64_t kKsuidEpoch = 1'400'000'000;  // Unix seconds

bool has_ksuid_shape(std::string_view text, const ReadOptions& /*options*/) {
    return text.size() == kKsuidLength && is_alphanumeric(text);
}

void read_ksuid(std::string_view text, const ReadOptions& /*options*/, IdReading& reading) {
    WideNumber<5> value{};
    // Every letter and digit is in the alphabet: the shape saw to that.
    if (read_number(text, kBase62, value).status == DigitsStatus::overflow) {
        set_invalid(reading, reading.kind, "overflows 160 bits (above aWgEPTl1tmebfsQzFP4bxwgy80V)");
        return;
    }
    set_utc_span(reading, kKsuidEpoch + static_cast<std::int64_t>(bits_from(value, 128)), 0, TimePrecision::second);
    add_hex_field(reading, "payload", bits_from(value, 64), 16);  // 128 random bits
    extend_hex_field(reading, bits_from(value, 0), 16);
}

}  // namespace

extern const IdFamily kKsuidFamily = {"ksuid", "KSUID", has_ksuid_shape, read_ksuid};
