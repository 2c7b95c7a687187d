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
#include "platform/platform.hpp"
#include "reading/families.hpp"

namespace {

std::string rows;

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
