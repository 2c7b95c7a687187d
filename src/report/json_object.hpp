// A reading as text, for every front end and adapter alike: the JSON object that --json
// prints and the SQL functions return, the note, a field's value and the zone's name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <limits>
#include <string_view>

#include "reading/given_id.hpp"
#include "reading/reading.hpp"
#include "text/escaped_text.hpp"
#include "text/short_text.hpp"

// What a row shows of its identifier: all of it, or the start of an over-long one.
struct ShownId {
    std::string_view text;
    bool cut = false;
};

// Where a scan found an identifier: its line, counted from 1, and the byte of that line where
// it starts, counted from 1. Rows of a scan carry one; line mode's rows do not.
struct FoundAt {
    std::uint64_t line = 0;
    std::uint64_t column = 0;
};

// The most bytes of an identifier that a row shows; of an over-long one, a row shows
// kMaxCutIdBytes followed by "...".
inline constexpr std::size_t kMaxShownIdBytes = kMaxIdBytes;

// A whole row, however hostile its identifier, fits in this: the identifier escaped at most
// kMaxEscapedBytesPerByte-fold, plus the other fields and the warning.
inline constexpr std::size_t kMaxRowBytes = kMaxShownIdBytes * kMaxEscapedBytesPerByte + 1024 + kMaxWarningBytes + 16;

// A row that names its file holds at most kMaxShownFileBytes of its name, escaped, besides.
inline constexpr std::size_t kMaxShownFileBytes = 1024;
inline constexpr std::size_t kMaxRowWithFileBytes = kMaxRowBytes + kMaxShownFileBytes * kMaxEscapedBytesPerByte + 16;

// One JSON object as --json prints it, without the LF, written at `out`, which has room for
// kMaxRowBytes (kMaxRowWithFileBytes with `file`); returns its end. `at` is null but for a
// scan's rows. With `file`, the object
// begins with "file": `file`'s text (at most kMaxShownFileBytes of it), or null for none.
char* put_json_object(char* out, const ShownId& id, const IdReading& reading, const FoundAt* at,
                      const std::optional<std::string_view>* file = nullptr);

// What a row shows of its identifier as a JSON string: all of it, or the start of an over-long
// one and "...".
char* put_json_shown_id(char* out, const ShownId& id);

// The "fields" of a valid reading as a JSON object; returns its end. It needs at most
// kMaxJsonFieldsBytes.
char* put_json_fields(char* out, const IdReading& reading);
inline constexpr std::size_t kMaxJsonFieldsBytes =
    2 + kMaxIdFields * (std::numeric_limits<unsigned char>::max() + 4 + 22) + sizeof(IdReading::field_text);

// What a table's last column says of a valid identifier: "TypeID, time-ordered UUID, ...",
// and its warning after it. A warning that begins with all the note says ("SCRU128 of 1991,
// ...") stands alone.
inline char* put_note(char* out, const IdReading& reading) {
    const std::string_view warning = reading.warning_text();
    const std::string_view note = reading.description;
    constexpr std::string_view kOf = " of ";
    if (!warning.empty() && reading.note_prefix.empty() && warning.size() > note.size() + kOf.size() &&
        warning.compare(0, note.size(), note) == 0 && warning.compare(note.size(), kOf.size(), kOf) == 0) {
        return put_bytes(out, warning);
    }
    if (!reading.note_prefix.empty()) {  // an empty view may have no data for memcpy
        out = put_bytes(out, reading.note_prefix);
    }
    out = put_bytes(out, note);
    return warning.empty() ? out : put_bytes(put_bytes(out, "; "), warning);
}

// A field's value: a number in decimal, a flag as true or false, and text (hex digits, a
// layout's name: no byte that needs escaping) as it is, quoted when `json`.
char* put_field_value(char* out, const IdReading& reading, const IdField& field, bool json);

// "UTC" or "local".
inline std::string_view zone_name(const IdReading& reading) {
    return reading.utc ? "UTC" : "local";
}
