// The reading record's setters, shared by every reader.
#include "reading/reading.hpp"

#include <array>

#include "text/escaped_text.hpp"
#include "text/short_text.hpp"

// Fills in the shared IdReading record, either with a time span and parts or with the reason the
// identifier is invalid. The longer set_invalid and set_invalid_character build their message in a
// local buffer and end in the two-argument set_invalid, which clears the result and stores the
// text. The add functions go through new_field, which claims the next slot; texts lie end to end
// in field_text, so the order of calls fixes both the order of the parts and where their bytes
// lie.
std::string_view variant_name(UuidVariant variant) {
    switch (variant) {
        case UuidVariant::ncs:
            return "ncs";
        case UuidVariant::rfc9562:
            return "rfc9562";
        case UuidVariant::microsoft:
            return "microsoft";
        case UuidVariant::future:
            return "future";
        case UuidVariant::none:
            break;
    }
    return "";
}

// Setting has_time, field_count and field_text_size back is enough to withdraw a partly filled
// reading: the old span and field slots keep their bytes, but nothing counts them. The error has
// no terminator, so error_size alone bounds it; a reason of 100 bytes keeps its first 96.
void set_invalid(IdReading& reading, std::string_view reason) {
    reading.kind = kInvalidKind;
    reading.note_prefix = {};
    reading.description = {};
    reading.has_time = false;
    reading.form = nullptr;
    reading.uuid_version = -1;
    reading.variant = UuidVariant::none;
    reading.field_count = 0;
    reading.field_text_size = 0;
    reading.error_size = reason.size() < sizeof reading.error ? reason.size() : sizeof reading.error;
    for (std::size_t i = 0; i < reading.error_size; ++i) {
        reading.error[i] = reason[i];
    }
}

void set_invalid(IdReading& reading, std::string_view family, std::string_view reason) {
    char text[sizeof reading.error];
    // The 2 is for the colon and the space: "ulid" leaves 96 - 4 - 2 = 90 bytes for the reason.
    const std::size_t room = sizeof text - family.size() - 2;
    char* out = put(put(put(text, family), ':'), ' ');
    out = put(out, reason.substr(0, room));
    set_invalid(reading, std::string_view(text, static_cast<std::size_t>(out - text)));
}

void set_utc_span(IdReading& reading, std::int64_t unix_count, int digits, TimePrecision precision,
                  std::int64_t length) {
    reading.has_time = true;
    reading.utc = true;
    reading.precision = precision;
    reading.unix_count = unix_count;
    reading.unix_length = length;
    reading.unix_digits = digits;
    // civil_span is read here and not set, so a caller that wants no calendar times must clear it
    // before this call.
    if (reading.civil_span) {
        civil_span_from_unix(unix_count, length, digits, reading.start, reading.until);
    }
}

void set_invalid_character(IdReading& reading, std::string_view family, char c, std::string_view what) {
    // The character as the terminal writer shows it (\x1b for ESC), since a family whose
    // shape admits any byte there names it here.
    char text[sizeof reading.error];
    char* out = put_terminal_text(put(text, '\''), std::string_view(&c, 1));
    out = put(put(out, '\''), ' ');
    const auto room = static_cast<std::size_t>(text + sizeof text - out);
    out = put(out, what.substr(0, room));
    set_invalid(reading, family, std::string_view(text, static_cast<std::size_t>(out - text)));
}

namespace {

// The slots start uninitialized, so each member is set here. The name is kept as a pointer and
// must outlive the reading. Nothing checks field_count against kMaxIdFields.
IdField& new_field(IdReading& reading, std::string_view name, FieldType type) {
    IdField& field = reading.fields[reading.field_count++];
    field.name_data = name.data();
    field.name_size = static_cast<unsigned char>(name.size());
    field.type = type;
    field.number = 0;
    field.first = static_cast<unsigned char>(reading.field_text_size);
    field.size = 0;
    return field;
}

}  // namespace

void add_number_field(IdReading& reading, std::string_view name, std::uint64_t value) {
    if (!reading.fields_wanted) {
        return;
    }
    new_field(reading, name, FieldType::number).number = value;
}

void add_flag_field(IdReading& reading, std::string_view name, bool value) {
    if (!reading.fields_wanted) {
        return;
    }
    new_field(reading, name, FieldType::flag).number = value ? 1 : 0;
}

void add_text_field(IdReading& reading, std::string_view name, std::string_view text) {
    if (!reading.fields_wanted) {
        return;
    }
    IdField& field = new_field(reading, name, FieldType::text);
    char* const start = reading.field_text + reading.field_text_size;
    field.size = static_cast<unsigned char>(put(start, text) - start);
    reading.field_text_size += field.size;
}

void add_hex_field(IdReading& reading, std::string_view name, std::uint64_t value, std::size_t digits) {
    if (!reading.fields_wanted) {
        return;
    }
    // The field starts with size 0, and extend_hex_field adds the digits to it.
    new_field(reading, name, FieldType::text);
    extend_hex_field(reading, value, digits);
}

void extend_hex_field(IdReading& reading, std::uint64_t value, std::size_t digits) {
    // When fields are not wanted, add_hex_field has made no field, and the index field_count - 1
    // below would wrap around.
    if (!reading.fields_wanted) {
        return;
    }
    // Two digits a byte, from a table of the 256 pairs.
    static constexpr auto kHexPairs = [] {
        constexpr std::string_view kHex = "0123456789abcdef";
        std::array<char, 512> pairs{};
        for (std::size_t byte = 0; byte < 256; ++byte) {
            pairs[2 * byte] = kHex[byte >> 4];
            pairs[2 * byte + 1] = kHex[byte & 0xF];
        }
        return pairs;
    }();
    char* const out = reading.field_text + reading.field_text_size;
    std::size_t i = digits;
    // Fills from the right, lowest byte first: 0xabc with 3 digits puts "bc" at 1 and 2, then 'a'
    // at 0. Spare digits become leading zeros.
    for (; i >= 2; i -= 2, value >>= 8) {
        const std::size_t pair = 2 * (value & 0xFF);
        out[i - 2] = kHexPairs[pair];
        out[i - 1] = kHexPairs[pair + 1];
    }
    if (i == 1) {
        // The second character of a pair is the low digit, so the pair "0a" gives 'a'.
        out[0] = kHexPairs[2 * (value & 0xF) + 1];
    }
    reading.field_text_size += digits;
    IdField& field = reading.fields[reading.field_count - 1];
    field.size = static_cast<unsigned char>(field.size + digits);
}
