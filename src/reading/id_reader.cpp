// Reading any identifier: UUIDs first (the most common input; only a Datadog trace id, whose
// shape no UUID of versions 1 to 8 has, goes before them), then mintid's forms by their
// layouts, then the other families by their shapes.
#include "reading/id_reader.hpp"

#include "reading/digits.hpp"
#include "reading/form_reader.hpp"
#include "reading/uuid_reader.hpp"

namespace {

// Reads `text` as the first of `families` whose shape it has; false when it has none.
template <std::size_t N>
bool read_family(const std::array<const IdFamily*, N>& families, std::string_view text, const ReadOptions& options,
                 IdReading& reading) {
    for (const IdFamily* family : families) {
        if (family->has_shape(text, options)) {
            reading.kind = family->kind;
            reading.description = family->note;
            family->read(text, options, reading);
            return true;
        }
    }
    return false;
}

}  // namespace

namespace {

// Reads `text` into `reading`, each shape tried in its order.
void read_by_shapes(std::string_view text, const ReadOptions& options, IdReading& reading) {
    if (read_family(kFamiliesBeforeUuids, text, options, reading)) {
        return;
    }
    UuidBytes bytes{};
    if (find_uuid(text, bytes)) {
        read_uuid(bytes, reading);
        return;
    }
    if (read_form(text, reading) || read_family(kIdFamilies, text, options, reading) ||
        explain_uuid_near_miss(text, reading)) {
        return;
    }
    if (text.size() <= kMaxSnowflakeDigits && is_decimal(text)) {
        set_invalid(reading, "a number: --snowflake=LAYOUT reads it as a Snowflake, --snowflake=unix-ms as Unix time");
        return;
    }
    set_invalid(reading, "no known shape");
}

}  // namespace

// One reading, made in the caller's place (one object, returned by name) and filled there.
IdReading read_id(std::string_view text, const ReadOptions& options) {
    IdReading reading;
    reading.civil_span = options.civil_span;
    reading.fields_wanted = options.fields;
    // The commonest shape of a column, a valid ULID, first: no shape tried before ULID's
    // takes 26 digits of its alphabet.
    if (!read_valid_ulid(text, reading)) {
        read_by_shapes(text, options, reading);
    }
    return reading;
}

IdReading read_id_by_shapes(std::string_view text, const ReadOptions& options) {
    IdReading reading;
    reading.civil_span = options.civil_span;
    reading.fields_wanted = options.fields;
    read_by_shapes(text, options, reading);
    return reading;
}
