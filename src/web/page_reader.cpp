// The reader's entry points for the web page (mintid-parse.html): blocks of bytes in, the
// page's rows out, through mintid-parse's own front end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <emscripten.h>

#include "converting/conversion.hpp"
#include "mintid_parse/front_end.hpp"
#include "mintid_parse/page_records.hpp"
#include "mintid_parse/page_timeline.hpp"
#include "platform/platform.hpp"
#include "reading/families.hpp"

namespace {

std::string rows;
PageColumns columns;
std::size_t lines_in_block = 0;
std::uint64_t nul_offset = 0;

// Not the rows' own buffer, so that the page can tell this answer from an empty one.
const char kUtf16[] = "";

}  // namespace

extern "C" {

// Room in the module's memory for `size` bytes of input; the page frees it with free().
EMSCRIPTEN_KEEPALIVE char* mintid_page_alloc(std::size_t size) {
    return static_cast<char*>(std::malloc(size == 0 ? 1 : size));
}

// Reads `size` bytes at `data`, one identifier a line as mintid-parse reads standard input
// (with `scan` non-zero, as mintid-parse --scan does), with Snowflakes counted from `epoch`
// (as --snowflake takes it; empty for none). The bytes are a block of the input that
// `lines_before` lines precede, or, with `column_base` past 0, a slice of a long line that
// starts that many bytes into it. Returns the rows
// of run_parse_for_page, NUL-terminated, valid until the next call; NULL when the epoch is
// not one --snowflake takes; or mintid_page_utf16() when the bytes are UTF-16, which is not
// read.
EMSCRIPTEN_KEEPALIVE const char* mintid_page_read(const char* data, std::size_t size, const char* epoch, int scan,
                                                  double lines_before, double column_base) {
    PageReading page;
    if (*epoch != '\0' && !parse_snowflake_layout(epoch, page.options.snowflake)) {
        return nullptr;
    }
    page.scan = scan != 0;
    page.lines_before = static_cast<std::uint64_t>(lines_before);
    page.column_base = static_cast<std::uint64_t>(column_base);
    // Blocks end at the ends of lines: only an input's first line has none before it.
    page.input_start = page.lines_before == 0 && page.column_base == 0;
    rows.clear();
    MemoryInput bytes{data, size};
    if (run_parse_for_page(memory_input(bytes), OutputSink{append_to_string, &rows}, page) == 2) {
        rows.clear();
        return kUtf16;
    }
    return rows.c_str();
}

// Reads as mintid_page_read does, into binary records rather than text, added to those of the
// reading's earlier blocks: `block` is 0 for a block that goes on with an input, 1 for the
// first of a new reading, 2 for the first of a further input (a file among several), whose
// lines count on from those before. Returns the number of rows so far, whose columns the
// functions below give; -1 for an epoch that --snowflake does not take, -2 for input in
// UTF-16, -3 for binary input read one identifier a line (nothing of either is read).
EMSCRIPTEN_KEEPALIVE int mintid_page_records(const char* data, std::size_t size, const char* epoch, int scan,
                                             double lines_before, int block) {
    PageReading page;
    if (*epoch != '\0' && !parse_snowflake_layout(epoch, page.options.snowflake)) {
        return -1;
    }
    page.scan = scan != 0;
    page.lines_before = static_cast<std::uint64_t>(lines_before);
    page.records = true;
    page.input_start = block != 0;
    if (block == 1) {
        columns.clear();
    }
    // The rows go into the columns as the front end writes them, a block of whole records at
    // a time.
    const OutputSink into_columns{[](void* context, std::string_view records) {
                                      append_page_records(records, *static_cast<PageColumns*>(context));
                                  },
                                  &columns};
    MemoryInput bytes{data, size};
    const int status = run_parse_for_page(memory_input(bytes), into_columns, page);
    if (status == 2 || status == 3) {
        nul_offset = page.nul_offset;
        return -status;
    }
    lines_in_block = static_cast<std::size_t>(std::count(data, data + size, '\n'));
    lines_in_block += size > 0 && data[size - 1] != '\n' ? 1 : 0;
    return static_cast<int>(columns.size());
}

// Where the first NUL byte of the binary input the last mintid_page_records refused is.
EMSCRIPTEN_KEEPALIVE double mintid_page_nul_offset() {
    return static_cast<double>(nul_offset);
}

// The lines of the block the last mintid_page_records read.
EMSCRIPTEN_KEEPALIVE std::size_t mintid_page_block_lines() {
    return lines_in_block;
}

// Room in the reading's columns for `rows` rows, made at once rather than by doubling: fresh
// memory is what a large reading costs most.
EMSCRIPTEN_KEEPALIVE void mintid_page_reserve(double rows) {
    columns.reserve(static_cast<std::size_t>(rows));
}

// Where each row's identifier stands (PageColumns): its line, its column and its size, valid
// until the next call that reads.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* mintid_page_lines() {
    return columns.line.data();
}

EMSCRIPTEN_KEEPALIVE const std::uint32_t* mintid_page_columns() {
    return columns.column.data();
}

EMSCRIPTEN_KEEPALIVE const std::uint16_t* mintid_page_id_sizes() {
    return columns.id_size.data();
}

// The number of the reading's rows.
EMSCRIPTEN_KEEPALIVE std::size_t mintid_page_row_count() {
    return columns.size();
}

// How many rows of the reading are invalid.
EMSCRIPTEN_KEEPALIVE std::size_t mintid_page_invalid_count() {
    return static_cast<std::size_t>(std::count(columns.kind.begin(), columns.kind.end(), kInvalidKindPlace));
}

// What the timeline draws (summarize_timeline, with every reading where `whole` is non-zero):
// 32-bit numbers, valid until the next call: the rows with a time, those drawn, the number of
// marks M and of bins B, then M rows, B counts of UTC times and B of local ones; the axis's
// ends in `axis`, and the marks' spans and zones in `spans` (2M doubles) and `zones` (M bytes),
// which hold room for most_marks.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* mintid_page_timeline(int whole, int most_marks, int bins, double* axis,
                                                               double* spans, std::uint8_t* zones) {
    static std::vector<std::uint32_t> out;
    const TimelineSummary summary =
        summarize_timeline(columns, whole != 0, static_cast<std::size_t>(most_marks), static_cast<std::size_t>(bins));
    axis[0] = summary.from;
    axis[1] = summary.to;
    out = {summary.timed, summary.drawn, static_cast<std::uint32_t>(summary.marks.size()),
           static_cast<std::uint32_t>(summary.utc_bins.size())};
    for (std::size_t i = 0; i < summary.marks.size(); ++i) {
        out.push_back(summary.marks[i]);
        spans[2 * i] = columns.start[summary.marks[i]];
        spans[2 * i + 1] = columns.until[summary.marks[i]];
        zones[i] = columns.zone[summary.marks[i]];
    }
    out.insert(out.end(), summary.utc_bins.begin(), summary.utc_bins.end());
    out.insert(out.end(), summary.local_bins.begin(), summary.local_bins.end());
    return out.data();
}

// The rows the table shows (shown_rows; the invalid ones alone where `only_invalid` is
// non-zero), valid until the next call; their number in `*count`.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* mintid_page_shown_rows(int by_time, int only_invalid, std::size_t* count) {
    static std::vector<std::uint32_t> shown;
    shown = shown_rows(columns, by_time != 0, only_invalid != 0 ? kInvalidKindPlace : -1);
    *count = shown.size();
    return shown.data();
}

// Converts each line of the `size` bytes at `data` (the identifiers of the page's rows) to
// `form`, as mintid-parse --to does, with Snowflakes of `epoch` (empty for none), and local
// times in the browser's time zone. Returns the results, one a line (an empty line where one
// does not convert), NUL-terminated, valid until the next call; NULL for a form or an epoch
// that --to and --snowflake do not take, for "all", which is no one layout, and for the form
// snowflake without a layout.
EMSCRIPTEN_KEEPALIVE const char* mintid_page_convert(const char* data, std::size_t size, const char* form,
                                                     const char* epoch) {
    ConvertTarget target;
    std::string_view why;
    ReadOptions options;
    if (parse_convert_target(form, target, why) != TargetStatus::ok ||
        (*epoch != '\0' && !parse_snowflake_layout(epoch, options.snowflake)) || options.snowflake.every_layout ||
        (target.form == ConvertForm::snowflake && !options.snowflake.given)) {
        return nullptr;
    }
    rows.clear();
    for (std::string_view text(data, size); !text.empty();) {
        const std::size_t end = text.find('\n');
        const Conversion conversion =
            convert_given_text(text.substr(0, end), target, options, platform::local_utc_offset);
        rows.append(conversion.converted ? conversion.view() : std::string_view{});
        rows += '\n';
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    return rows.c_str();
}

// The address mintid_page_read returns for UTF-16 input.
EMSCRIPTEN_KEEPALIVE const char* mintid_page_utf16() {
    return kUtf16;
}

// The length of what the last mintid_page_read returned.
EMSCRIPTEN_KEEPALIVE std::size_t mintid_page_rows_size() {
    return rows.size();
}

}  // extern "C"
