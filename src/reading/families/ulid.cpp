// ULID: 128 bits in 26 characters of Crockford's base 32, either case; the first 48 bits
// are Unix milliseconds.
#include "reading/families.hpp"
#include "reading/families/base32_ids.hpp"

namespace {

bool has_ulid_shape(std::string_view text, const ReadOptions& /*options*/) {
    return text.size() == kBase32IdLength && is_alphanumeric(text);
}

void read_ulid(std::string_view text, const ReadOptions& /*options*/, IdReading& reading) {
    std::uint64_t milliseconds = 0;
    if (base32_id_head(text, milliseconds)) {
        set_utc_span(reading, static_cast<std::int64_t>(milliseconds), 3, TimePrecision::millisecond);
        return;
    }
    WideNumber<4> value{};
    read_base32_id(text, reading.kind, value, reading);  // says why it is not one
}

}  // namespace

extern const IdFamily kUlidFamily = {"ulid", "ULID", has_ulid_shape, read_ulid};

bool read_valid_ulid(std::string_view text, IdReading& reading) {
    std::uint64_t milliseconds = 0;
    if (!base32_id_head(text, milliseconds)) {
        return false;
    }
    reading.kind = kUlidFamily.kind;
    reading.description = kUlidFamily.note;
    set_utc_span(reading, static_cast<std::int64_t>(milliseconds), 3, TimePrecision::millisecond);
    return true;
}
