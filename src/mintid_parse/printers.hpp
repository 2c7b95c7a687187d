// mintid-parse's two output forms, the table and JSON Lines (and the web page's rows):
// every byte of a reading's row is written here, into blocks that go out together.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "output/output_sink.hpp"
#include "reading/given_id.hpp"
#include "reading/reading.hpp"
#include "text/escaped_text.hpp"

// `page` is the web page's: each JSON line followed by a TAB and the table's note.
enum class Format { table, json, page };

// Rows collect here and go out in blocks: when the buffer is nearly full, before the input
// is read again (so each line of an interactive writer is answered at once), and at the end.
struct RowBuffer {
    const OutputSink* sink = nullptr;
    std::size_t size = 0;
    char data[1 << 18];
};

void flush(RowBuffer& rows);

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
// kMaxEscapedBytesPerByte-fold, plus the other fields.
inline constexpr std::size_t kMaxRowBytes = kMaxShownIdBytes * kMaxEscapedBytesPerByte + 1024;

// One JSON object as --json prints it, without the LF, written at `out`, which has room for
// kMaxRowBytes; returns its end. The SQL functions' JSON is this.
char* put_json_object(char* out, const ShownId& id, const IdReading& reading, const FoundAt* at);

// The table's heading; with `with_fields`, a FIELDS column follows the NOTE.
void write_table_heading(RowBuffer& rows, bool with_place, bool with_fields);

// One row in `format`; `at` is null for a row of line mode. `with_fields` adds the FIELDS
// column to a table's row (JSON always has them).
void write_row(RowBuffer& rows, Format format, const ShownId& id, const IdReading& reading, const FoundAt* at,
               bool with_fields);
