// TSID: 13 characters of Crockford's base 32 in upper case for a 64-bit number: 42 bits of
// milliseconds since 2020-01-01T00:00:00Z, then 22 bits of node and counter. Thirteen letters
// and digits with an upper-case letter and none in lower case are a TSID.
#include "reading/digits.hpp"
#include "reading/families.hpp"
#include "reading/families/short_ids.hpp"

namespace {

constexpr std::int64_t kTsidEpoch = 1'577'836'800'000;  // 2020-01-01, Unix milliseconds

bool has_tsid_shape(std::string_view text, const ReadOptions& /*options*/) {
    return text.size() == kShortIdLength && is_alphanumeric(text) && has_upper_case(text) && !has_lower_case(text);
}

void read_tsid(std::string_view text, const ReadOptions& /*options*/, IdReading& reading) {
    WideNumber<3> value{};
    const DigitsResult result = read_number(text, kCrockfordUpper, value);
    if (result.status == DigitsStatus::not_a_digit) {
        set_invalid_character(reading, reading.kind, text[result.position], "is not in Crockford's base 32");
        return;
    }
    if (bits_from(value, 64) != 0) {
        set_invalid_character(reading, reading.kind, text[0], "as first character overflows 64 bits (0-F only)");
        return;
    }
    set_utc_span(reading, kTsidEpoch + static_cast<std::int64_t>(bits_from(value, 22) & ((std::uint64_t{1} << 42) - 1)),
                 3, TimePrecision::millisecond);
    // How many of the 22 bits are the node and how many the counter is the maker's setting.
    add_number_field(reading, "node_and_counter", bits_from(value, 0) & 0x3F'FFFF);
}

}  // namespace

extern const IdFamily kTsidFamily = {"tsid", "TSID", has_tsid_shape, read_tsid};
