// The table's columns and the JSON Lines' rows, written straight into the row buffer.
#include "mintid_parse/printers.hpp"

#include <cstring>

#include "mintid_parse/page_records.hpp"
#include "text/escaped_text.hpp"
#include "text/short_text.hpp"

namespace {

// Table columns: the identifier (TableWidths), then fixed widths that hold every value
// mintid-parse prints. A scan's rows begin with the line and the column, right-aligned.
constexpr std::size_t kKindWidth = 10;
constexpr std::size_t kTimeWidth = 29;
constexpr std::size_t kZoneWidth = 5;
// The longest note of a valid identifier (a Sonyflake's), so that the FIELDS column after it
// lines up; the reason of an invalid one, which has no fields, may be longer.
constexpr std::size_t kNoteWidth = 64;
constexpr std::string_view kColumnGap = "  ";

// Room for one more row of at most kMaxRowWithFileBytes.
char* row_space(RowBuffer& rows) {
    if (sizeof rows.data - rows.size < kMaxRowWithFileBytes) {
        flush(rows);
    }
    return rows.data + rows.size;
}

void end_row(RowBuffer& rows, const char* end) {
    rows.size = static_cast<std::size_t>(end - rows.data);
}

char* put_padding(char* out, const char* field_start, std::size_t width) {
    const auto written = static_cast<std::size_t>(out - field_start);
    if (written >= width) {
        return out;
    }
    std::memset(out, ' ', width - written);
    return out + (width - written);
}

// Ends the column that starts at `column_start`: spaces up to `width`, then the gap.
char* end_column(char* out, const char* column_start, std::size_t width) {
    return put_bytes(put_padding(out, column_start, width), kColumnGap);
}

char* put_column(char* out, std::string_view text, std::size_t width) {
    return end_column(put_bytes(out, text), out, width);
}

// `text` right-aligned in `width`, then the gap.
char* put_right_aligned(char* out, std::string_view text, std::size_t width) {
    if (text.size() < width) {
        std::memset(out, ' ', width - text.size());
        out += width - text.size();
    }
    return put_bytes(put_bytes(out, text), kColumnGap);
}

char* put_number_right_aligned(char* out, std::uint64_t value, std::size_t width) {
    char digits[24];
    const char* const end = put_unsigned_padded(digits, value, 1);
    return put_right_aligned(out, std::string_view(digits, static_cast<std::size_t>(end - digits)), width);
}

// The table's FIELDS column: name=value pairs, separated by spaces.
char* put_table_fields(char* out, const IdReading& reading) {
    for (std::size_t i = 0; i < reading.field_count; ++i) {
        const IdField& field = reading.fields[i];
        if (i > 0) {
            out = put(out, ' ');
        }
        out = put_field_value(put(put(out, field.name()), '='), reading, field, false);
    }
    return out;
}

// The identifier as the table shows it: every byte that could act, and every byte of
// invalid UTF-8, escaped; an over-long one cut, with "...".
char* put_table_id(char* out, const ShownId& id) {
    out = put_terminal_text(out, id.cut ? id.text.substr(0, kMaxCutIdBytes) : id.text);
    return id.cut ? put_bytes(out, "...") : out;
}

void write_table_row(RowBuffer& rows, const ShownId& id, const IdReading& reading, const FoundAt* at,
                     bool with_fields) {
    char* out = row_space(rows);
    if (rows.file.shown) {
        char* const file_start = out;
        out = put_shown_path(out, rows.file.name.value_or("").substr(0, kMaxShownFileBytes));
        out = end_column(out, file_start, rows.file.width);
    }
    if (at != nullptr) {
        out = put_number_right_aligned(out, at->line, rows.widths.line);
        out = put_number_right_aligned(out, at->column, rows.widths.column);
    }
    char* const id_start = out;
    out = end_column(put_table_id(out, id), id_start, rows.widths.id);
    out = put_column(out, reading.kind, kKindWidth);
    if (reading.has_time) {
        for (const CivilTime* t : {&reading.start, &reading.until}) {
            out = end_column(put_iso_time(out, *t, reading.precision, reading.utc), out, kTimeWidth);
        }
        out = put_column(out, zone_name(reading), kZoneWidth);
    } else {
        out = put_column(out, "-", kTimeWidth);
        out = put_column(out, "-", kTimeWidth);
        out = put_column(out, "-", kZoneWidth);
    }
    char* const note_start = out;
    out = reading.valid() ? put_note(out, reading) : put_bytes(out, reading.error_text());
    if (with_fields) {
        out = put_table_fields(end_column(out, note_start, kNoteWidth), reading);
    }
    out = put(out, '\n');
    end_row(rows, out);
}

// JSON strings escape every control character, and the table's text every byte that could
// act, so the TABs before a page row's note and its identifier as the table shows it (which
// keeps bytes that JSON's text cannot: \xe9 of Latin-1) can never be part of either.
void write_json_row(RowBuffer& rows, const ShownId& id, const IdReading& reading, const FoundAt* at,
                    bool with_note) {
    char* out = put_json_object(row_space(rows), id, reading, at, rows.file.shown ? &rows.file.name : nullptr);
    if (with_note) {
        out = put(out, '\t');
        if (reading.valid()) {
            out = put_note(out, reading);
        }
        out = put_table_id(put(out, '\t'), id);
    }
    out = put(out, '\n');
    end_row(rows, out);
}

}  // namespace

void flush(RowBuffer& rows) {
    if (rows.size > 0) {
        rows.sink->write(rows.sink->context, std::string_view(rows.data, rows.size));
        rows.size = 0;
    }
}

void write_table_heading(RowBuffer& rows, bool with_place, bool with_fields) {
    char* out = row_space(rows);
    if (rows.file.shown) {
        out = put_column(out, "FILE", rows.file.width);
    }
    if (with_place) {
        out = put_right_aligned(out, "LINE", rows.widths.line);
        out = put_right_aligned(out, "COL", rows.widths.column);
    }
    out = put_column(out, "ID", rows.widths.id);
    out = put_column(out, "KIND", kKindWidth);
    out = put_column(out, "TIME", kTimeWidth);
    out = put_column(out, "UNTIL", kTimeWidth);
    out = put_column(out, "ZONE", kZoneWidth);
    out = with_fields ? put_bytes(put_column(out, "NOTE", kNoteWidth), "FIELDS\n") : put_bytes(out, "NOTE\n");
    end_row(rows, out);
}

void write_row(RowBuffer& rows, Format format, const ShownId& id, const IdReading& reading, const FoundAt* at,
               bool with_fields, const FoundAt& place) {
    if (format == Format::table) {
        write_table_row(rows, id, reading, at, with_fields);
    } else if (format == Format::records) {
        end_row(rows, put_page_record(row_space(rows), id, reading, place));
    } else {
        write_json_row(rows, id, reading, at, format == Format::page);
    }
}

std::size_t table_id_width(const ShownId& id) {
    char shown[kMaxShownIdBytes * kMaxEscapedBytesPerByte + 3];
    return static_cast<std::size_t>(put_table_id(shown, id) - shown);
}

void write_converted_line(RowBuffer& rows, std::string_view text) {
    char* const out = row_space(rows);
    // An empty view may have no data for memcpy.
    end_row(rows, put(text.empty() ? out : put_bytes(out, text), '\n'));
}

void write_converted_json(RowBuffer& rows, const ShownId& from, std::string_view converted, const IdReading* reading,
                          std::string_view reason) {
    // Room for the given text and the converted identifier's object beside it.
    if (sizeof rows.data - rows.size < 2 * kMaxRowBytes) {
        flush(rows);
    }
    char* out = put_json_shown_id(put_bytes(rows.data + rows.size, "{\"from\":"), from);
    if (reading != nullptr) {
        char* const object = out;
        out = put_json_object(out, ShownId{converted, false}, *reading, nullptr);
        *object = ',';  // its members follow "from" in one object
    } else {
        out = put_bytes(out, ",\"id\":null,\"kind\":\"invalid\",\"time\":null,\"until\":null,\"zone\":null,"
                             "\"version\":null,\"variant\":null,\"fields\":null,\"error\":");
        out = put_bytes(put_json_string(out, reason), ",\"warning\":null}");
    }
    end_row(rows, put(out, '\n'));
}
