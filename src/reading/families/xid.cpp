// xid: 96 bits in 20 characters of base32hex (0-9, a-v, lower case), most significant first,
// so the last character carries one bit and four zeros; the first 32 bits are Unix seconds.
#include "reading/digits.hpp"
#include "reading/families.hpp"

namespace {

constexpr std::size_t kXidLength = 20;

bool has_xid_shape(std::string_view text, const ReadOptions& /*options*/) {
    return text.size() == kXidLength && is_alphanumeric(text);
}

void read_xid(std::string_view text, const ReadOptions& /*options*/, IdReading& reading) {
    // 100 bits: the 96 of the id, then the four that the last character pads with.
    WideNumber<4> value{};
    const DigitsResult result = read_number(text, kBase32Hex, value);
    if (result.status == DigitsStatus::not_a_digit) {
        set_invalid_character(reading, reading.kind, text[result.position], "is not in 0-9a-v");
        return;
    }
    if ((value[3] & 0x0F) != 0) {
        set_invalid_character(reading, reading.kind, text.back(), "as last character is not canonical (0 or g)");
        return;
    }
    set_utc_span(reading, static_cast<std::int64_t>(bits_from(value, 68) & 0xFFFF'FFFF), 0, TimePrecision::second);
    // Then a 3-byte machine id, a 2-byte process id and a 3-byte counter.
    add_number_field(reading, "machine", bits_from(value, 44) & 0xFF'FFFF);
    add_number_field(reading, "process", bits_from(value, 28) & 0xFFFF);
    add_number_field(reading, "counter", bits_from(value, 4) & 0xFF'FFFF);
}

}  // namespace

extern const IdFamily kXidFamily = {"xid", "xid", has_xid_shape, read_xid};
