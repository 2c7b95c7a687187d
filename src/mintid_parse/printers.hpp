// mintid-parse's two output forms, the table and JSON Lines (and the web page's rows):
// every byte of a reading's row is written here, into blocks that go out together.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "output/output_sink.hpp"
#include "reading/reading.hpp"
#include "report/json_object.hpp"

// `page` is the web page's: each JSON line followed by a TAB and the table's note, and a TAB
// and the identifier as the table shows it.
// `records` is the web page's too: binary records (page_records.hpp), which its table, filter
// and timeline need without a text to decode.
enum class Format { table, json, page, records };

// Rows collect here and go out in blocks: when the buffer is nearly full, before the input
// is read again (so each line of an interactive writer is answered at once), and at the end.
// The input a row comes from, which rows begin with when several are read: a FILE column of
// `width` in the table, "file" in JSON (null for an identifier given as an argument).
struct RowFile {
    bool shown = false;
    std::size_t width = 0;                  // the table's: the longest name, or "FILE"
    std::optional<std::string_view> name;  // its bytes, which the table shows as put_shown_path does
};

// The table's widths that depend on the input: the identifier's column holds the longest
// identifier known before the first row (an argument's), at least a UUID's 36; LINE and COL
// hold the largest number the input can reach where its size is known (a file, or an
// argument). A value of a stream wider than its column pushes its row to the right.
struct TableWidths {
    std::size_t id = 36;
    std::size_t line = 6;
    std::size_t column = 5;
};

struct RowBuffer {
    const OutputSink* sink = nullptr;
    std::size_t size = 0;
    RowFile file;
    TableWidths widths;
    char data[1 << 18];
};

void flush(RowBuffer& rows);

// The table's heading; with `with_fields`, a FIELDS column follows the NOTE.
void write_table_heading(RowBuffer& rows, bool with_place, bool with_fields);

// One row in `format`; `at` is null for a row of line mode. `with_fields` adds the FIELDS
// column to a table's row (JSON always has them). `place` is where the row's identifier
// stands, in line mode too, which only the web page's records show.
void write_row(RowBuffer& rows, Format format, const ShownId& id, const IdReading& reading, const FoundAt* at,
               bool with_fields, const FoundAt& place);

// The width of `id` in the table's ID column.
std::size_t table_id_width(const ShownId& id);

// --to's line: the identifier in its new form, or an empty line where it did not convert.
void write_converted_line(RowBuffer& rows, std::string_view text);

// --to --json's object: `from` (what was given), then the members of the object --json
// prints for `converted` read as `reading`; where it did not convert (`reading` null), a null
// id, kind "invalid" and `reason` in "error".
void write_converted_json(RowBuffer& rows, const ShownId& from, std::string_view converted, const IdReading* reading,
                          std::string_view reason);

