// The reader's entry points for the npm package (src/javascript/package): each call takes
// UTF-8 bytes from the module's memory and leaves its answer in one buffer there, so that a
// column of identifiers crosses from JavaScript into WebAssembly once. Over the reading
// core's C face, as the SQL and Python adapters are; a scan runs mintid-parse's own front
// end, so that its rows are those of --scan --json byte for byte.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <emscripten.h>

#include "mintid_parse/front_end.hpp"
#include "mintid_parse/page_records.hpp"
#include "reading/civil_time.hpp"
#include "reading/scanner.hpp"
#include "reading/uuid_reader.hpp"
#include "sql/sql_reader.h"

namespace {

std::string answer;

// The last scan's columns (mintid_js_scan_columns), and its identifiers end to end, each
// followed by a LF.
PageColumns scan_columns;
std::string scan_ids;

// mintid-parse's argument vector: its name, then `args`, NUL-separated, `args_size` bytes.
std::vector<const char*> parse_arguments(const char* args, std::size_t args_size) {
    std::vector<const char*> argv = {"mintid-parse"};
    for (std::size_t at = 0; at < args_size; at += std::strlen(args + at) + 1) {
        argv.push_back(args + at);
    }
    return argv;
}

// The identifiers of the rows, from the text: row i's is the id_size[i] bytes of line line[i]
// (from 1) from its byte column[i] (from 1); the first line's bytes are counted after a
// UTF-8 byte-order mark, as the scan counts them.
void gather_ids(std::string_view text, const PageColumns& columns, std::string& ids) {
    ids.clear();
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    std::size_t line_start = text.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
    std::uint32_t line = 1;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        while (line < columns.line[i]) {
            line_start = text.find('\n', line_start) + 1;
            ++line;
        }
        ids.append(text.substr(line_start + columns.column[i] - 1, columns.id_size[i]));
        ids += '\n';
    }
}

mintid_sql_text text_of(const char* data, std::size_t size) {
    return {data, size};
}

// An optional text argument: none where `data` is null.
mintid_sql_text optional_text(const char* data, std::size_t size) {
    return data == nullptr ? mintid_sql_text{nullptr, 0} : mintid_sql_text{data, size};
}

// `value` in decimal, for a BigInt on the other side.
void append_decimal(std::string& out, __int128 value) {
    if (value < 0) {
        out += '-';
        value = -value;
    }
    char digits[48];
    std::size_t size = 0;
    do {
        digits[size++] = static_cast<char>('0' + static_cast<int>(value % 10));
        value /= 10;
    } while (value != 0);
    while (size > 0) {
        out += digits[--size];
    }
}

__int128 civil_nanoseconds(const mintid_sql_civil& t) {
    const __int128 seconds = (static_cast<__int128>(days_from_civil(t.year, t.month, t.day)) * 24 + t.hour) * 3600 +
                             t.minute * 60 + t.second;
    return seconds * 1'000'000'000 + t.nanosecond;
}

// The span in nanoseconds since 1970: exact for every time a reading gives; a local time
// counted in its own calendar, as Python's time_ns does.
void append_span(std::string& out, const mintid_sql_parts& parts) {
    if (parts.has_time == 0) {
        out += "\t\t";
        return;
    }
    __int128 start = 0;
    __int128 until = 0;
    if (parts.utc != 0) {
        __int128 scale = 1;
        for (int d = parts.unix_digits; d < 9; ++d) {
            scale *= 10;
        }
        start = static_cast<__int128>(parts.unix_count) * scale;
        until = (static_cast<__int128>(parts.unix_count) + parts.unix_length) * scale;
    } else {
        start = civil_nanoseconds(parts.start);
        until = civil_nanoseconds(parts.until);
    }
    out += '\t';
    append_decimal(out, start);
    out += '\t';
    append_decimal(out, until);
}

// Whether the layout is refused, whatever the identifiers (none, for one): its status.
mintid_sql_status layout_status(mintid_sql_text snowflake) {
    mintid_sql_reading reading;
    return mintid_sql_read(text_of("", 0), snowflake, 0, &reading);
}

// The identifiers of a column: `count` texts, the i-th the bytes [ends[i-1], ends[i]) of
// `bytes`.
template <typename Use>
mintid_sql_status each_id(const char* bytes, const std::uint32_t* ends, std::size_t count, mintid_sql_text snowflake,
                          Use use) {
    if (const mintid_sql_status status = layout_status(snowflake); status != MINTID_SQL_OK) {
        return status;
    }
    std::uint32_t start = 0;
    for (std::size_t i = 0; i < count; ++i) {
        mintid_sql_reading reading;
        const mintid_sql_status status = mintid_sql_read(text_of(bytes + start, ends[i] - start), snowflake, 0, &reading);
        if (status != MINTID_SQL_OK) {
            return status;
        }
        use(i, reading);
        start = ends[i];
    }
    return MINTID_SQL_OK;
}

}  // namespace

extern "C" {

// Room in the module's memory for `size` bytes; freed with free().
EMSCRIPTEN_KEEPALIVE void* mintid_js_alloc(std::size_t size) {
    return std::malloc(size == 0 ? 1 : size);
}

// The length of the last answer left in the module's memory.
EMSCRIPTEN_KEEPALIVE std::size_t mintid_js_answer_size() {
    return answer.size();
}

// What a status other than MINTID_SQL_OK or MINTID_SQL_NULL means, naming what is taken.
EMSCRIPTEN_KEEPALIVE const char* mintid_js_message(int status) {
    return mintid_sql_message(static_cast<mintid_sql_status>(status));
}

// Reads one identifier as mintid-parse reads one argument, with `snowflake` (null for none)
// as --snowflake: its --json object, a TAB, the span's start and end in nanoseconds since
// 1970 (empty where there is no time), TAB-separated. Null, with the status in `*status`,
// for a layout that is refused.
EMSCRIPTEN_KEEPALIVE const char* mintid_js_read(const char* id, std::size_t id_size, const char* snowflake,
                                               std::size_t snowflake_size, int* status) {
    static char json[MINTID_SQL_JSON_MAX];
    static mintid_sql_parts parts;
    const mintid_sql_text layout = optional_text(snowflake, snowflake_size);
    std::size_t json_size = 0;
    *status = mintid_sql_json(text_of(id, id_size), layout, json, &json_size);
    if (*status != MINTID_SQL_OK || mintid_sql_read_parts(text_of(id, id_size), layout, &parts) != MINTID_SQL_OK) {
        return nullptr;
    }
    answer.assign(json, json_size);
    append_span(answer, parts);
    return answer.c_str();
}

// The start of each identifier's span in Unix milliseconds (NaN where there is none, and for
// local times), into `out`. Returns the status: MINTID_SQL_OK or a refused layout's. A version
// 7 UUID in the 8-4-4-4-12 form takes the quick road: its first 48 bits are its time, as the
// reader reads it.
EMSCRIPTEN_KEEPALIVE int mintid_js_times_ms(const char* bytes, const std::uint32_t* ends, std::size_t count,
                                            const char* snowflake, std::size_t snowflake_size, double* out) {
    const mintid_sql_text layout = optional_text(snowflake, snowflake_size);
    if (const mintid_sql_status status = layout_status(layout); status != MINTID_SQL_OK) {
        return status;
    }
    mintid_sql_reading reading;
    std::uint32_t start = 0;
    for (std::size_t i = 0; i < count; start = ends[i++]) {
        const std::string_view text(bytes + start, ends[i] - start);
        std::uint64_t head = 0;
        int version = 0;
        int variant = 0;
        if (hyphenated_uuid_head(text, head, version, variant) && version == 7 && variant == 2) {
            out[i] = static_cast<double>(head);
            continue;
        }
        mintid_sql_read(text_of(text.data(), text.size()), layout, 0, &reading);
        out[i] = reading.has_instant != 0 ? static_cast<double>(reading.time_us) / 1000 : std::nan("");
    }
    return MINTID_SQL_OK;
}

// Each identifier's kind as its place in the list of kinds (kind_name), 255 for invalid.
EMSCRIPTEN_KEEPALIVE int mintid_js_kinds(const char* bytes, const std::uint32_t* ends, std::size_t count,
                                         const char* snowflake, std::size_t snowflake_size, std::uint8_t* out) {
    return each_id(bytes, ends, count, optional_text(snowflake, snowflake_size),
                   [out](std::size_t i, const mintid_sql_reading& reading) {
                       const std::size_t index = reading.valid != 0
                                                     ? kind_index(std::string_view(reading.kind, reading.kind_size))
                                                     : 255;
                       out[i] = static_cast<std::uint8_t>(index < 255 ? index : 255);
                   });
}

// Every kind's name, separated by commas, in the order of their places.
EMSCRIPTEN_KEEPALIVE const char* mintid_js_kind_names() {
    answer.assign(kind_names());
    return answer.c_str();
}

// mintid-parse's run over `text` as its standard input, with the arguments `args` (NUL-
// separated, `args_size` bytes): its standard output, then a NUL, then its standard error,
// and its exit status in `*status`.
EMSCRIPTEN_KEEPALIVE const char* mintid_js_run(const char* text, std::size_t size, const char* args,
                                              std::size_t args_size, int* status) {
    const std::vector<const char*> argv = parse_arguments(args, args_size);
    std::string out;
    std::string err;
    MemoryInput bytes{text, size};
    *status = run_parse_front_end(static_cast<int>(argv.size()), argv.data(), memory_input(bytes),
                                  OutputSink{append_to_string, &out}, OutputSink{append_to_string, &err});
    answer = std::move(out);
    answer += '\0';
    answer += err;
    return answer.data();
}

// mintid-parse's scan of `text` with the arguments `args` (as mintid_js_run takes them, --scan
// among them) into columns: where each identifier stands, its kind's place, and its span in
// Unix milliseconds (NaN where there is none, and for local times). Returns the address of
// [rows, lines, columns, kinds, starts, untils, ids, ids' size, standard error]: the
// identifiers end to end, each followed by a LF (an identifier found holds none); the
// standard error is the answer. The exit status in `*status`, as mintid_js_run gives it.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* mintid_js_scan_columns(const char* text, std::size_t size, const char* args,
                                                                std::size_t args_size, int* status) {
    static std::uint32_t addresses[9];
    const std::vector<const char*> argv = parse_arguments(args, args_size);
    std::string err;
    scan_columns.clear();
    const OutputSink into_columns{[](void* context, std::string_view records) {
                                      append_page_records(records, *static_cast<PageColumns*>(context));
                                  },
                                  &scan_columns};
    MemoryInput bytes{text, size};
    *status = run_parse_front_end_records(static_cast<int>(argv.size()), argv.data(), memory_input(bytes),
                                          into_columns, OutputSink{append_to_string, &err});
    answer = std::move(err);
    for (std::size_t i = 0; i < scan_columns.size(); ++i) {
        if (scan_columns.zone[i] == kLocalZone) {
            scan_columns.start[i] = scan_columns.until[i] = std::nan("");
        }
    }
    gather_ids(std::string_view(text, size), scan_columns, scan_ids);
    const auto address = [](const void* at) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(at)); };
    addresses[0] = static_cast<std::uint32_t>(scan_columns.size());
    addresses[1] = address(scan_columns.line.data());
    addresses[2] = address(scan_columns.column.data());
    addresses[3] = address(scan_columns.kind.data());
    addresses[4] = address(scan_columns.start.data());
    addresses[5] = address(scan_columns.until.data());
    addresses[6] = address(scan_ids.data());
    addresses[7] = static_cast<std::uint32_t>(scan_ids.size());
    addresses[8] = address(answer.data());
    return addresses;
}

// The lowest identifier of `kind` at the instant; null with the status where there is none
// (MINTID_SQL_NULL) or an argument is refused.
EMSCRIPTEN_KEEPALIVE const char* mintid_js_lowest(const char* kind, std::size_t kind_size, double unix_seconds,
                                                 int nanosecond, const char* snowflake, std::size_t snowflake_size,
                                                 int* status) {
    char lowest[MINTID_SQL_LOWEST_MAX];
    std::size_t size = 0;
    *status = mintid_sql_lowest(text_of(kind, kind_size), static_cast<std::int64_t>(unix_seconds), nanosecond,
                                optional_text(snowflake, snowflake_size), lowest, &size);
    if (*status != MINTID_SQL_OK) {
        return nullptr;
    }
    answer.assign(lowest, size);
    return answer.c_str();
}

// An ISO 8601 / RFC 3339 time as seconds and nanoseconds since 1970, into `out`; zero when
// `text` is none.
EMSCRIPTEN_KEEPALIVE int mintid_js_parse_time(const char* text, std::size_t size, double* out) {
    std::int64_t seconds = 0;
    std::int32_t nanosecond = 0;
    if (mintid_sql_parse_time(text_of(text, size), &seconds, &nanosecond) == 0) {
        return 0;
    }
    out[0] = static_cast<double>(seconds);
    out[1] = nanosecond;
    return 1;
}

// `id` in `form`, as mintid-parse --to gives it, local times in the runtime's time zone; null
// with the status where it does not convert (MINTID_SQL_NULL) or an argument is refused.
EMSCRIPTEN_KEEPALIVE const char* mintid_js_convert(const char* id, std::size_t id_size, const char* form,
                                                  std::size_t form_size, const char* snowflake,
                                                  std::size_t snowflake_size, int* status) {
    char converted[MINTID_SQL_CONVERT_MAX];
    std::size_t size = 0;
    *status = mintid_sql_convert(text_of(id, id_size), text_of(form, form_size),
                                 optional_text(snowflake, snowflake_size), 1, converted, &size);
    if (*status != MINTID_SQL_OK) {
        return nullptr;
    }
    answer.assign(converted, size);
    return answer.c_str();
}

}  // extern "C"
