// Bluesky (AT Protocol) TID: 13 characters of base32-sortable (2-7, a-z) for a 64-bit number
// whose top bit is zero: 53 bits of Unix microseconds, then a 10-bit clock id. Thirteen
// characters hold 65 bits, so the first one is 2-7, a or b. Thirteen letters and digits
// with a lower-case letter are a TID; in upper case they are a TSID.
#include "reading/digits.hpp"
#include "reading/families.hpp"
#include "reading/families/short_ids.hpp"

namespace {

bool has_tid_shape(std::string_view text, const ReadOptions& /*options*/) {
    return text.size() == kShortIdLength && is_alphanumeric(text) && has_lower_case(text);
}

void read_tid(std::string_view text, const ReadOptions& /*options*/, IdReading& reading) {
    if (has_upper_case(text)) {
        set_invalid(reading, reading.kind, "mixed case (a TID is lower case, a TSID upper case)");
        return;
    }
    WideNumber<3> value{};
    const DigitsResult result = read_number(text, kBase32Sortable, value);
    if (result.status == DigitsStatus::not_a_digit) {
        set_invalid_character(reading, reading.kind, text[result.position],
                              "is not in 2-7a-z (a TSID is written in upper case)");
        return;
    }
    // 65 bits written, 64 read, of which the top one is zero.
    if (bits_from(value, 63) != 0) {
        set_invalid_character(reading, reading.kind, text[0], "as first character sets the top bit (2-7ab only)");
        return;
    }
    constexpr std::uint64_t kMicrosecondBits = (std::uint64_t{1} << 53) - 1;
    set_utc_span(reading, static_cast<std::int64_t>(bits_from(value, 10) & kMicrosecondBits), 6,
                 TimePrecision::microsecond);
    add_number_field(reading, "clock_id", bits_from(value, 0) & 0x3FF);
}

}  // namespace

extern const IdFamily kTidFamily = {"tid", "Bluesky TID", has_tid_shape, read_tid};
