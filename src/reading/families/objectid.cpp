// MongoDB ObjectId: 96 bits in 24 hex digits, either case; the first 32 bits are Unix seconds.
#include "reading/digits.hpp"
#include "reading/families.hpp"

namespace {

constexpr std::size_t kObjectIdLength = 24;

// Hex digits only, as for UUIDs: other letters make no ObjectId.
bool has_objectid_shape(std::string_view text, const ReadOptions& /*options*/) {
    return text.size() == kObjectIdLength && is_written_in(text, kHex);
}

void read_objectid(std::string_view text, const ReadOptions& /*options*/, IdReading& reading) {
    WideNumber<3> value{};
    read_number(text, kHex, value);  // cannot fail: the shape is 24 hex digits
    set_utc_span(reading, static_cast<std::int64_t>(bits_from(value, 64)), 0, TimePrecision::second);
    // Then 5 bytes of a random value made once per process, and a 3-byte counter.
    add_hex_field(reading, "random", bits_from(value, 24) & 0xFF'FFFF'FFFF, 10);
    add_number_field(reading, "counter", bits_from(value, 0) & 0xFF'FFFF);
}

}  // namespace

extern const IdFamily kObjectIdFamily = {"objectid", "MongoDB ObjectId", has_objectid_shape, read_objectid};
