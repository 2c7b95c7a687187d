// The reader's entry points for the web page (mintid-parse.html): blocks of bytes in, the
// page's rows out, through mintid-parse's own front end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <emscripten.h>

#include "converting/conversion.hpp"
#include "mintid_parse/front_end.hpp"
#include "mintid_parse/page_records.hpp"
#include "platform/platform.hpp"
#include "reading/families.hpp"
#include "reading/scanner.hpp"

namespace {

std::string rows;
PageColumns columns;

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
// `lines_before` lines precede. Returns the rows
// of run_parse_for_page, NUL-terminated, valid until the next call; NULL when the epoch is
// not one --snowflake takes; or mintid_page_utf16() when the bytes are UTF-16, which is not
// read.
EMSCRIPTEN_KEEPALIVE const char* mintid_page_read(const char* data, std::size_t size, const char* epoch, int scan,
                                                  double lines_before) {
    PageReading page;
    if (*epoch != '\0' && !parse_snowflake_layout(epoch, page.options.snowflake)) {
        return nullptr;
    }
    page.scan = scan != 0;
    page.lines_before = static_cast<std::uint64_t>(lines_before);
    rows.clear();
    MemoryInput bytes{data, size};
    if (run_parse_for_page(memory_input(bytes), OutputSink{append_to_string, &rows}, page) == 2) {
        rows.clear();
        return kUtf16;
    }
    return rows.c_str();
}

// Reads as mintid_page_read does, into binary records rather than text: returns the number of
// rows, whose columns mintid_page_column gives until the next call; -1 for an epoch that
// --snowflake does not take, -2 for input in UTF-16.
EMSCRIPTEN_KEEPALIVE int mintid_page_records(const char* data, std::size_t size, const char* epoch, int scan,
                                             double lines_before) {
    PageReading page;
    if (*epoch != '\0' && !parse_snowflake_layout(epoch, page.options.snowflake)) {
        return -1;
    }
    page.scan = scan != 0;
    page.lines_before = static_cast<std::uint64_t>(lines_before);
    page.records = true;
    rows.clear();
    columns.clear();
    MemoryInput bytes{data, size};
    if (run_parse_for_page(memory_input(bytes), OutputSink{append_to_string, &rows}, page) == 2) {
        return -2;
    }
    append_page_records(rows, columns);
    rows.clear();
    return static_cast<int>(columns.size());
}

// The columns of the last mintid_page_records, by number: 0 start, 1 until (doubles), 2 line,
// 3 column, 4 the identifiers' ends (32-bit), 5 kind, 6 zone (bytes), 7 the identifiers'
// bytes; mintid_page_ids_size gives the last one's length.
EMSCRIPTEN_KEEPALIVE const void* mintid_page_column(int which) {
    switch (which) {
        case 0: return columns.start.data();
        case 1: return columns.until.data();
        case 2: return columns.line.data();
        case 3: return columns.column.data();
        case 4: return columns.id_end.data();
        case 5: return columns.kind.data();
        case 6: return columns.zone.data();
        default: return columns.ids.data();
    }
}

EMSCRIPTEN_KEEPALIVE std::size_t mintid_page_ids_size() {
    return columns.ids.size();
}

// Every kind's name, separated by commas, in the order of the kind column's numbers.
EMSCRIPTEN_KEEPALIVE const char* mintid_page_kind_names() {
    rows.assign(kind_names());
    return rows.c_str();
}

// The order of `count` times at `times` (time_order), into `order`.
EMSCRIPTEN_KEEPALIVE void mintid_page_time_order(const double* times, std::uint32_t count, std::uint32_t* order) {
    time_order(times, count, order);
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
