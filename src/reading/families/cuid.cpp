// CUID (the first version) and SCRU128 share 25 characters of 0-9a-z. CUID: 'c', then Unix
// milliseconds in 8 characters of base 36, then counter, fingerprint and random parts.
// SCRU128: a 128-bit number in base 36, either case, whose top 48 bits are Unix
// milliseconds. A leading lower-case 'c' makes a CUID; anything else is SCRU128.
#include "reading/digits.hpp"
#include "reading/families.hpp"

namespace {

constexpr std::size_t kLength = 25;

bool has_cuid_shape(std::string_view text, const ReadOptions& /*options*/) {
    return text.size() == kLength && text[0] == 'c' && is_alphanumeric(text);
}

void read_cuid(std::string_view text, const ReadOptions& /*options*/, IdReading& reading) {
    for (const char c : text.substr(1)) {
        if (kBase36Lower.values[static_cast<unsigned char>(c)] == kNotADigit) {
            set_invalid_character(reading, reading.kind, c, "is not in 0-9a-z");
            return;
        }
    }
    WideNumber<2> milliseconds{};
    read_number(text.substr(1, 8), kBase36Lower, milliseconds);
    set_utc_span(reading, static_cast<std::int64_t>(bits_from(milliseconds, 0)), 3, TimePrecision::millisecond);
    // Then a counter and a fingerprint of the machine and process, four characters each.
    WideNumber<1> counter{};
    read_number(text.substr(9, 4), kBase36Lower, counter);
    add_number_field(reading, "counter", counter[0]);
    add_text_field(reading, "fingerprint", text.substr(13, 4));
}

bool has_scru128_shape(std::string_view text, const ReadOptions& /*options*/) {
    return text.size() == kLength && text[0] != 'c' && is_alphanumeric(text);
}

void read_scru128(std::string_view text, const ReadOptions& /*options*/, IdReading& reading) {
    WideNumber<5> value{};
    // Every letter and digit is in the alphabet: the shape saw to that.
    read_number(text, kBase36, value);
    if (value[0] != 0) {
        set_invalid(reading, reading.kind, "overflows 128 bits (above f5lxx1zz5pnorynqglhzmsp33)");
        return;
    }
    set_utc_span(reading, static_cast<std::int64_t>(bits_from(value, 80) & ((std::uint64_t{1} << 48) - 1)), 3,
                 TimePrecision::millisecond);
    add_number_field(reading, "counter_hi", bits_from(value, 56) & 0xFF'FFFF);
    add_number_field(reading, "counter_lo", bits_from(value, 32) & 0xFF'FFFF);
    add_number_field(reading, "entropy", bits_from(value, 0) & 0xFFFF'FFFF);
}

}  // namespace

extern const IdFamily kCuidFamily = {"cuid", "CUID", has_cuid_shape, read_cuid};
extern const IdFamily kScru128Family = {"scru128", "SCRU128", has_scru128_shape, read_scru128};
