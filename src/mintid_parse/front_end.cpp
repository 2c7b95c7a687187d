// Options, the line loop and the two output formats of mintid-parse.
#include "mintid_parse/front_end.hpp"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "reading/id_reader.hpp"
#include "text/escaped_text.hpp"
#include "text/short_text.hpp"

#ifndef MINTID_VERSION
#define MINTID_VERSION "unknown"
#endif

namespace {

constexpr std::string_view kProgram = "mintid-parse";

constexpr std::string_view kHelp =
    "Usage: mintid-parse [--json] [--noheadings] [--snowflake=EPOCH] [ID...]\n"
    "Reads identifiers and tells what each holds: its kind and the span of time it\n"
    "stands for, at the precision it holds. With no ID, reads standard input, one\n"
    "identifier a line.\n"
    "\n"
    "Reads mintid's seventeen forms (local time, as precise as the form), UUIDs of\n"
    "every version (v1 and v6 to 100 ns, v7 to the millisecond), with or without\n"
    "hyphens, ULID (ms), TypeID (the time of its UUID), KSUID (s), MongoDB ObjectId\n"
    "(s), xid (s) and, with --snowflake, Snowflakes (ms); all but mintid's in UTC.\n"
    "\n"
    "  --json             print one JSON object per identifier (JSON Lines)\n"
    "  --noheadings       print the table without its header line\n"
    "  --snowflake=EPOCH  read numbers as Snowflakes counting from EPOCH: twitter,\n"
    "                     discord, or Unix milliseconds\n"
    "  -h, --help         print this help and exit\n"
    "  -V, --version      print the version and exit\n"
    "  --                 treat every later argument as an identifier\n"
    "\n"
    "Exit status: 0 when every identifier was read, 1 when any was invalid, 2 for a\n"
    "usage error or when standard output cannot be written.\n";

// `page` is the web page's: each JSON line followed by a TAB and the table's note.
enum class Format { table, json, page };

struct Options {
    Format format = Format::table;
    bool headings = true;
    ReadOptions reading;
};

// Table columns: the identifier, then fixed widths that hold every value mintid-parse
// prints; a longer identifier pushes its row to the right rather than being cut.
constexpr std::size_t kIdWidth = 36;
constexpr std::size_t kKindWidth = 10;
constexpr std::size_t kTimeWidth = 29;
constexpr std::size_t kZoneWidth = 5;
constexpr std::string_view kColumnGap = "  ";

// Of an over-long identifier, this much is shown, followed by "...".
constexpr std::size_t kShownPrefixBytes = 40;

// A whole row, however hostile its identifier, fits in this: the identifier escaped at most
// kMaxEscapedBytesPerByte-fold, plus the other fields.
constexpr std::size_t kMaxRowBytes = kMaxIdBytes * kMaxEscapedBytesPerByte + 512;

// Rows collect here and go out in blocks: when the buffer is nearly full, before the input
// is read again (so each line of an interactive writer is answered at once), and at the end.
struct RowBuffer {
    const OutputSink* sink = nullptr;
    std::size_t size = 0;
    char data[1 << 16];
};

void flush(RowBuffer& rows) {
    if (rows.size > 0) {
        rows.sink->write(rows.sink->context, std::string_view(rows.data, rows.size));
        rows.size = 0;
    }
}

// Room for one more row of at most kMaxRowBytes.
char* row_space(RowBuffer& rows) {
    if (sizeof rows.data - rows.size < kMaxRowBytes) {
        flush(rows);
    }
    return rows.data + rows.size;
}

void end_row(RowBuffer& rows, const char* end) {
    rows.size = static_cast<std::size_t>(end - rows.data);
}

// Rows are long enough that copying their pieces with memcpy pays.
char* put_bytes(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// A literal's length is known here, so its copy compiles to a few moves.
template <std::size_t N>
char* put_bytes(char* out, const char (&literal)[N]) {
    std::memcpy(out, literal, N - 1);
    return out + (N - 1);
}

char* put_quoted(char* out, std::string_view plain_text) {
    return put(put_bytes(put(out, '"'), plain_text), '"');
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

// What a row shows of its identifier: all of it, or the start of an over-long one.
struct ShownId {
    std::string_view text;
    bool cut = false;
};

void write_table_heading(RowBuffer& rows) {
    char* out = row_space(rows);
    out = put_column(out, "ID", kIdWidth);
    out = put_column(out, "KIND", kKindWidth);
    out = put_column(out, "TIME", kTimeWidth);
    out = put_column(out, "UNTIL", kTimeWidth);
    out = put_column(out, "ZONE", kZoneWidth);
    out = put_bytes(out, "NOTE\n");
    end_row(rows, out);
}

std::string_view zone_name(const IdReading& reading) {
    return reading.utc ? "UTC" : "local";
}

// What the table's last column says of a valid identifier.
char* put_note(char* out, const IdReading& reading) {
    if (!reading.note_prefix.empty()) {  // an empty view may have no data for memcpy
        out = put_bytes(out, reading.note_prefix);
    }
    return put_bytes(out, reading.description);
}

void write_table_row(RowBuffer& rows, const ShownId& id, const IdReading& reading) {
    char* out = row_space(rows);
    char* const id_start = out;
    out = put_terminal_text(out, id.text);
    if (id.cut) {
        out = put_bytes(out, "...");
    }
    out = end_column(out, id_start, kIdWidth);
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
    out = reading.valid() ? put_note(out, reading) : put_bytes(out, reading.error_text());
    out = put(out, '\n');
    end_row(rows, out);
}

char* put_json_field(char* out, std::string_view name) {
    out = put_bytes(out, ",\"");
    out = put_bytes(out, name);
    return put_bytes(out, "\":");
}

// JSON strings escape every control character, so the TAB before a page row's note can
// never be part of the JSON.
void write_json_row(RowBuffer& rows, const ShownId& id, const IdReading& reading, bool with_note) {
    char* out = row_space(rows);
    out = put_bytes(out, "{\"id\":");
    if (id.cut) {
        char shown[kShownPrefixBytes + 3];
        char* const end = put_bytes(put_bytes(shown, id.text), "...");
        out = put_json_string(out, std::string_view(shown, static_cast<std::size_t>(end - shown)));
    } else {
        out = put_json_string(out, id.text);
    }
    out = put_json_field(out, "kind");
    out = put_quoted(out, reading.kind);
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
    out = reading.uuid_version >= 0 ? put_padded(out, reading.uuid_version, 1) : put_bytes(out, "null");
    out = put_json_field(out, "variant");
    out = reading.variant != UuidVariant::none ? put_quoted(out, variant_name(reading.variant))
                                               : put_bytes(out, "null");
    out = put_json_field(out, "error");
    out = reading.valid() ? put_bytes(out, "null") : put_json_string(out, reading.error_text());
    out = put(out, '}');
    if (with_note) {
        out = put(out, '\t');
        if (reading.valid()) {
            out = put_note(out, reading);
        }
    }
    out = put(out, '\n');
    end_row(rows, out);
}

struct Session {
    Options options;
    RowBuffer rows;
    bool any_invalid = false;
};

void report(Session& session, const ShownId& id, const IdReading& reading) {
    session.any_invalid = session.any_invalid || !reading.valid();
    if (session.options.format == Format::table) {
        write_table_row(session.rows, id, reading);
    } else {
        write_json_row(session.rows, id, reading, session.options.format == Format::page);
    }
}

void report_too_long(Session& session, std::string_view start) {
    IdReading reading;
    set_invalid(reading, "longer than 1024 bytes");
    static_assert(kMaxIdBytes == 1024, "the reason names the limit");
    report(session, ShownId{start.substr(0, kShownPrefixBytes), true}, reading);
}

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// One identifier from the command line or one line of input (without its LF).
void read_one(Session& session, std::string_view text, bool skip_empty) {
    if (text.size() > kMaxIdBytes) {
        report_too_long(session, text);
        return;
    }
    const std::string_view id = trimmed(text);
    if (id.empty() && skip_empty) {
        return;
    }
    report(session, ShownId{id, false}, read_id(id, session.options.reading));
}

// Reads `in` line by line in constant memory: complete lines are read where they lie in
// the buffer; an incomplete one moves to its start; an over-long one is dropped as it
// arrives, keeping only the start that its row shows.
void read_lines(Session& session, const InputSource& in) {
    constexpr std::size_t kChunk = 1 << 16;
    static char buffer[kChunk + kMaxIdBytes + 1];
    std::size_t kept = 0;
    bool dropping = false;
    char dropped_start[kShownPrefixBytes];
    std::size_t dropped_start_size = 0;

    for (;;) {
        flush(session.rows);
        const std::size_t got = in.read(in.context, buffer + kept, kChunk);
        if (got == 0) {
            break;
        }
        const char* const end = buffer + kept + got;
        const char* line = buffer;
        while (const void* found = std::memchr(line, '\n', static_cast<std::size_t>(end - line))) {
            const char* const line_end = static_cast<const char*>(found);
            if (dropping) {
                report_too_long(session, std::string_view(dropped_start, dropped_start_size));
                dropping = false;
            } else {
                read_one(session, std::string_view(line, static_cast<std::size_t>(line_end - line)), true);
            }
            line = line_end + 1;
        }
        const auto rest = static_cast<std::size_t>(end - line);
        kept = 0;
        if (dropping) {
            continue;
        }
        if (rest > kMaxIdBytes) {
            dropping = true;
            dropped_start_size = kShownPrefixBytes;
            std::memcpy(dropped_start, line, dropped_start_size);
            continue;
        }
        std::memmove(buffer, line, rest);
        kept = rest;
    }
    // The last line may lack its LF.
    if (dropping) {
        report_too_long(session, std::string_view(dropped_start, dropped_start_size));
    } else if (kept > 0) {
        read_one(session, std::string_view(buffer, kept), true);
    }
}

void write_text(const OutputSink& sink, std::string_view text) {
    sink.write(sink.context, text);
}

int usage_error(const OutputSink& err, std::string_view message, std::string_view argument) {
    std::string text(kProgram);
    text += ": ";
    text += message;
    text += " '";
    char escaped[kMaxIdBytes * kMaxEscapedBytesPerByte];
    const std::string_view shown = argument.substr(0, kMaxIdBytes);
    text.append(escaped, put_terminal_text(escaped, shown));
    text += "'\nTry 'mintid-parse --help' for more information.\n";
    write_text(err, text);
    return 2;
}

bool is_option(std::string_view argument) {
    return argument.size() > 1 && argument.front() == '-';
}

// Static for its 64 KiB row buffer; each run starts it afresh.
Session& fresh_session(const OutputSink& out) {
    static Session session;
    session.options = Options{};
    session.rows.sink = &out;
    session.rows.size = 0;
    session.any_invalid = false;
    return session;
}

}  // namespace

int run_parse_for_page(const InputSource& in, const OutputSink& out, const ReadOptions& options) {
    Session& session = fresh_session(out);
    session.options.format = Format::page;
    session.options.reading = options;
    read_lines(session, in);
    flush(session.rows);
    return session.any_invalid ? 1 : 0;
}

int run_parse_front_end(int argc, const char* const* argv, const InputSource& in, const OutputSink& out,
                        const OutputSink& err) {
    // Options first, wherever they stand, so that a usage error prints nothing else.
    Session& session = fresh_session(out);
    constexpr std::string_view kSnowflake = "--snowflake";
    std::vector<std::string_view> ids;
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (options_ended || !is_option(argument)) {
            ids.push_back(argument);
        } else if (argument == "--") {
            options_ended = true;
        } else if (argument == "--json") {
            session.options.format = Format::json;
        } else if (argument == "--noheadings") {
            session.options.headings = false;
        } else if (argument == kSnowflake || argument.starts_with("--snowflake=")) {
            // As getopt_long takes it: the epoch in the same argument or in the next one.
            if (argument == kSnowflake && i + 1 == argc) {
                return usage_error(err, "option requires an argument", argument);
            }
            const std::string_view epoch = argument == kSnowflake ? std::string_view(argv[++i])
                                                                  : argument.substr(kSnowflake.size() + 1);
            if (!parse_snowflake_epoch(epoch, session.options.reading.snowflake)) {
                return usage_error(err, "invalid Snowflake epoch (twitter, discord or Unix milliseconds)", epoch);
            }
        } else if (argument == "-h" || argument == "--help") {
            write_text(out, kHelp);
            return 0;
        } else if (argument == "-V" || argument == "--version") {
            write_text(out, std::string(kProgram) + " " + MINTID_VERSION + "\n");
            return 0;
        } else {
            return usage_error(err, "unknown option", argument);
        }
    }

    if (session.options.format == Format::table && session.options.headings) {
        write_table_heading(session.rows);
    }
    if (ids.empty()) {
        read_lines(session, in);
    }
    for (const std::string_view id : ids) {
        read_one(session, id, false);
    }
    flush(session.rows);
    return session.any_invalid ? 1 : 0;
}
