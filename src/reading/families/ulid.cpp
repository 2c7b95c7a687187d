// ULID: 128 bits in 26 characters of Crockford's base 32, either case; the first 48 bits
// are Unix milliseconds.
#include "reading/families.hpp"
#include "reading/families/base32_ids.hpp"

namespace {

bool has_ulid_shape(std::string_view text, const ReadOptions& /*options*/) {
    return text.size() == kBase32IdLength && is_alphanumeric(text);
}

void read_ulid(std::string_view text, const ReadOptions& /*options*/, IdReading& reading) {
    WideNumber<4> value{};
    if (read_base32_id(text, reading.kind, value, reading)) {
        set_utc_span(reading, static_cast<std::int64_t>(bits_from(value, 80)), 3, TimePrecision::millisecond);
    }
}

}  // namespace

extern const IdFamily kUlidFamily = {"ulid", "ULID", has_ulid_shape, read_ulid};
