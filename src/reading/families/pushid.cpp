// Firebase push ID: 20 characters of -0-9A-Z_a-z, each worth its place in that alphabet; the
// first eight are 48 bits of Unix milliseconds, which begin with '-' until 2109.
#include "reading/digits.hpp"
#include "reading/families.hpp"

namespace {

constexpr std::size_t kPushIdLength = 20;

bool has_pushid_shape(std::string_view text, const ReadOptions& /*options*/) {
    return text.size() == kPushIdLength && text[0] == '-';
}

void read_pushid(std::string_view text, const ReadOptions& /*options*/, IdReading& reading) {
    WideNumber<4> value{};  // 120 bits
    const DigitsResult result = read_number(text, kPushIdAlphabet, value);
    if (result.status == DigitsStatus::not_a_digit) {
        set_invalid_character(reading, reading.kind, text[result.position], "is not in -0-9A-Z_a-z");
        return;
    }
    set_utc_span(reading, static_cast<std::int64_t>(bits_from(value, 72) & ((std::uint64_t{1} << 48) - 1)), 3,
                 TimePrecision::millisecond);
}

}  // namespace

extern const IdFamily kPushIdFamily = {"pushid", "Firebase push ID", has_pushid_shape, read_pushid};
