// The JSON object of a reading, as --json prints it and the SQL functions return it.
#include "report/json_object.hpp"

#include <charconv>
#include <utility>

namespace {

// Adds the quotes but escapes nothing, so it suits only the fixed words of a reading, such as its
// kind, zone and variant. Text that may carry input bytes goes through put_json_string instead.
char* put_quoted(char* out, std::string_view plain_text) {
    return put(put_bytes(put(out, '"'), plain_text), '"');
}

// The comma comes first, so the object must already hold a member: put_json_object writes "id" by
// hand for that reason.
char* put_json_field(char* out, std::string_view name) {
    out = put_bytes(out, ",\"");
    out = put_bytes(out, name);
    return put_bytes(out, "\":");
}

}  // namespace

char* put_field_value(char* out, const IdReading& reading, const IdField& field, bool json) {
    switch (field.type) {
        case FieldType::number:
            // Twenty bytes hold even the largest unsigned 64-bit value, 18446744073709551615, so
            // the result's error code is not looked at.
            return std::to_chars(out, out + 20, field.number).ptr;
        case FieldType::flag:
            return field.number != 0 ? put_bytes(out, "true") : put_bytes(out, "false");
        case FieldType::text:
            break;
    }
    // Names and texts of fields are a few bytes: copied byte by byte, not by a call to memcpy.
    const std::string_view text = reading.text_of(field);
    return json ? put(put(put(out, '"'), text), '"') : put(out, text);
}

char* put_json_fields(char* out, const IdReading& reading) {
    out = put(out, '{');
    for (std::size_t i = 0; i < reading.field_count; ++i) {
        const IdField& field = reading.fields[i];
        // The first name opens with a quote alone and later ones with a comma before it; a reading
        // with no fields gives {}.
        out = put(put(put(put(out, i > 0 ? ",\"" : "\""), field.name()), '"'), ':');
        out = put_field_value(out, reading, field, true);
    }
    return put(out, '}');
}

char* put_json_shown_id(char* out, const ShownId& id) {
    if (!id.cut) {
        return put_json_string(out, id.text);
    }
    // The three extra bytes are for the dots; there is no terminating zero, as the length is
    // passed on. Cutting before escaping keeps an escape sequence from being split and bounds the
    // escaped size.
    char shown[kMaxCutIdBytes + 3];
    char* const end = put_bytes(put_bytes(shown, id.text.substr(0, kMaxCutIdBytes)), "...");
    return put_json_string(out, std::string_view(shown, static_cast<std::size_t>(end - shown)));
}

char* put_json_object(char* out, const ShownId& id, const IdReading& reading, const FoundAt* at,
                      const std::optional<std::string_view>* file) {
    out = put(out, '{');
    // A null pointer leaves the member out, while an optional without a value writes null. The
    // comma follows here because "id" brings none.
    if (file != nullptr) {
        out = put_bytes(out, "\"file\":");
        out = file->has_value() ? put_json_string(out, file->value().substr(0, kMaxShownFileBytes))
                                : put_bytes(out, "null");
        out = put(out, ',');
    }
    out = put_json_shown_id(put_bytes(out, "\"id\":"), id);
    if (at != nullptr) {
        out = put_unsigned_padded(put_json_field(out, "line"), at->line, 1);
        out = put_unsigned_padded(put_json_field(out, "column"), at->column, 1);
    }
    out = put_json_field(out, "kind");
    out = put_quoted(out, reading.kind);
    // Without a time both names are still written, as null, so a row's keys do not depend on its
    // reading.
    for (const auto& [name, t] : {std::pair{"time", &reading.start}, std::pair{"until", &reading.until}}) {
        out = put_json_field(out, name);
        if (reading.has_time) {
            out = put(out, '"');
            out = put_iso_time(out, *t, reading.precision, reading.utc);
            out = put(out, '"');
        } else {
            out = put_bytes(out, "null");
        }
    }
    out = put_json_field(out, "zone");
    out = reading.has_time ? put_quoted(out, zone_name(reading)) : put_bytes(out, "null");
    out = put_json_field(out, "version");
    // Zero is a real version, which the nil UUID carries, so only a negative number means none.
    out = reading.uuid_version >= 0 ? put_padded(out, reading.uuid_version, 1) : put_bytes(out, "null");
    out = put_json_field(out, "variant");
    out = reading.variant != UuidVariant::none ? put_quoted(out, variant_name(reading.variant))
                                               : put_bytes(out, "null");
    out = put_json_field(out, "fields");
    // An invalid reading gives null here, which sets it apart from a valid one without fields, {}.
    out = reading.valid() ? put_json_fields(out, reading) : put_bytes(out, "null");
    out = put_json_field(out, "error");
    // Escaped because the reason can quote a character of the input, as explain_uuid_near_miss
    // does.
    out = reading.valid() ? put_bytes(out, "null") : put_json_string(out, reading.error_text());
    out = put_json_field(out, "warning");
    out = reading.warning_size == 0 ? put_bytes(out, "null") : put_json_string(out, reading.warning_text());
    out = put(out, '}');
    return out;
}
