// The input loop: lines cut where they lie in a block buffer, the export punctuation around a
// line's identifier, byte-order marks, and the pieces of over-long lines.
#include "mintid_parse/input_loop.hpp"

#include <array>
#include <cstring>
#include <optional>

#include "mintid_parse/conversions.hpp"
#include "reading/families.hpp"
#include "reading/given_id.hpp"
#include "reading/plausibility.hpp"
#include "reading/scanner.hpp"

namespace {

// Input is read 256 KiB at a time, and rows leave in blocks as large (printers.hpp): a read
// or a write a block costs little beside the reading itself.
constexpr std::size_t kChunk = 1 << 18;

// With --snowflake=all: a row for each layout of the Snowflake `text`, in time order; in a
// scan, only the layouts whose readings are plausible. Out of line, so that the common path
// keeps its frame small.
[[gnu::noinline]] void report_every_layout(Session& session, const ShownId& id, std::string_view text,
                                           const FoundAt* at, const FoundAt& place) {
    std::array<IdReading, kNamedSnowflakeLayouts> layouts;
    const std::size_t count = read_every_snowflake_layout(text, session.options.reading, layouts);
    for (std::size_t i = 0; i < count; ++i) {
        if (at == nullptr) {
            warn_of_implausible_time(text, session.options.reading, layouts[i]);
        }
        if (at == nullptr || has_plausible_time(layouts[i], session.options.reading)) {
            write_row(session.rows, session.options.format, id, layouts[i], at, session.options.fields, place);
        }
    }
}

// One row for the identifier `text` read as `reading`; with --snowflake=all, a Snowflake has
// a row for each layout.
void report(Session& session, const ShownId& id, std::string_view text, const IdReading& reading,
            const FoundAt* at) {
    session.any_invalid = session.any_invalid || !reading.valid();
    session.any_found = true;
    if (session.heading_pending) {
        write_table_heading(session.rows, session.options.scan, session.options.fields);
        session.heading_pending = false;
    }
    // The web page's records place a row of line mode too: its line, and where in it the
    // identifier shown starts (0 where it is not there as it is shown: cut short).
    FoundAt place = at != nullptr ? *at : FoundAt{session.lines_read + 1, 0};
    if (at == nullptr && session.options.format == Format::records && !id.cut && !session.line.empty() && id.text.data() >= session.line.data() &&
        id.text.data() + id.text.size() <= session.line.data() + session.line.size()) {
        place.column = static_cast<std::uint64_t>(id.text.data() - session.line.data()) + 1;
    }
    if (session.options.reading.snowflake.every_layout && reading.kind == kSnowflakeFamily.kind) {
        report_every_layout(session, id, text, at, place);
        return;
    }
    write_row(session.rows, session.options.format, id, reading, at, session.options.fields, place);
}

// A given identifier's row says when its time is one no maker gave (a scan finds none such).
void report_given(Session& session, GivenId& given) {
    warn_of_implausible_time(given.read, session.options.reading, given.reading);
    report(session, ShownId{given.shown, given.cut}, given.read, given.reading, nullptr);
}

// One line of input (without its LF); a line that is blank is no identifier. Lines longer
// than kMaxIdBytes are dropped as they arrive, and only their start is kept for the row.
void read_one(Session& session, std::string_view text) {
    if (session.options.convert) {
        GivenId given = take_given_id(text);
        if (given.cut || !given.shown.empty()) {
            convert_given(session, given);
        } else {
            convert_blank_line(session);
        }
        return;
    }
    GivenId given = read_given_id(text, session.options.reading);
    if (given.cut || !given.shown.empty()) {
        session.line = text;
        report_given(session, given);
        session.line = {};
    }
}

// A scan's place in its line: the line's number, and the column of the first byte held.
struct ScanPlace {
    Session* session;
    std::uint64_t line;
    std::uint64_t column_base;
};

void report_found(void* context, const ScanMatch& match) {
    const auto& place = *static_cast<const ScanPlace*>(context);
    const FoundAt at{place.line, place.column_base + match.offset + 1};
    report(*place.session, ShownId{match.text, false}, match.text, *match.reading, &at);
}

std::size_t scan_piece(Session& session, std::string_view text, std::size_t from, bool line_complete,
                       std::uint64_t column_base) {
    ScanPlace place{&session, session.lines_read + 1, column_base};
    return scan_text(text, from, line_complete, session.options.kinds, session.options.reading,
                     ScanCallback{report_found, &place});
}

enum class InputStart { plain, utf8_mark, utf16 };

// What the first bytes of the input say of its encoding. `size` bytes hold the first line
// whole, or at least kMaxIdBytes of it, or the whole input.
InputStart input_start(const char* bytes, std::size_t size) {
    const auto byte = [bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (size >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
        return InputStart::utf8_mark;
    }
    if (size >= 2 && ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF))) {
        return InputStart::utf16;
    }
    const void* const line_feed = std::memchr(bytes, '\n', size);
    const std::size_t line = line_feed != nullptr ? static_cast<std::size_t>(static_cast<const char*>(line_feed) - bytes) : size;
    if (line < 2) {
        return InputStart::plain;
    }
    bool zero_at_even = true;
    bool zero_at_odd = true;
    for (std::size_t i = 0; i < line; ++i) {
        (i % 2 == 0 ? zero_at_even : zero_at_odd) &= byte(i) == 0;
    }
    return zero_at_even || zero_at_odd ? InputStart::utf16 : InputStart::plain;
}

// Lines complete in the buffer are read where they lie; the line the buffer ends inside
// is carried to its start for the next read. Line mode drops an over-long line as it
// arrives, keeping only the start that its row shows; a scan reads it piece by piece.
struct LineReader {
    Session& session;
    std::size_t kept = 0;  // bytes carried at the buffer's start
    bool dropping = false;
    char dropped_start[kMaxCutIdBytes] = {};
    // A scan of the carried line: where it resumes, and the column of the buffer's start.
    std::size_t scan_from = 0;
    std::uint64_t column_base = 0;

    void complete_line(std::string_view line) {
        if (session.options.scan) {
            scan_piece(session, line, scan_from, true, column_base);
            scan_from = 0;
            column_base = 0;
        } else if (dropping) {
            GivenId too_long = too_long_id(std::string_view(dropped_start, kMaxCutIdBytes));
            if (session.options.convert) {
                convert_given(session, too_long);
            } else {
                report_given(session, too_long);
            }
            dropping = false;
        } else {
            read_one(session, line);
        }
        ++session.lines_read;
    }

    // Keeps the `size` bytes at `rest`, the start of a line that goes on, at `buffer`.
    void carry(char* buffer, const char* rest, std::size_t size) {
        kept = 0;
        if (session.options.scan && size > kMaxIdBytes) {
            const std::size_t resume = scan_piece(session, std::string_view(rest, size), scan_from, false, column_base);
            const std::size_t keep_from = resume > kScanLookbehind ? resume - kScanLookbehind : 0;
            column_base += keep_from;
            scan_from = resume - keep_from;
            rest += keep_from;
            size -= keep_from;
        } else if (!session.options.scan && (dropping || size > kMaxIdBytes)) {
            if (!dropping) {
                std::memcpy(dropped_start, rest, kMaxCutIdBytes);
                dropping = true;
            }
            return;
        }
        std::memmove(buffer, rest, size);
        kept = size;
    }

    void end_of_input(const char* buffer) {
        if (dropping || kept > 0) {
            complete_line(std::string_view(buffer, kept));
        }
    }
};

}  // namespace

InputEnd read_input_lines(Session& session, const InputSource& in) {
    static char buffer[kChunk + kMaxIdBytes + 1];
    LineReader lines{session};
    lines.column_base = session.first_column_base;
    bool start_checked = !session.at_input_start;
    // A read that returned the end is not made again: a terminal's end (^D) is given once.
    bool ended = false;
    for (;;) {
        flush(session.rows);
        std::size_t got = ended ? 0 : in.read(in.context, buffer + lines.kept, kChunk);
        while (got > 0 && got < kChunk && in.ready != nullptr && in.ready(in.context)) {
            const std::size_t more = in.read(in.context, buffer + lines.kept + got, kChunk - got);
            ended = more == 0;
            if (ended) {
                break;
            }
            got += more;
        }
        std::size_t size = lines.kept + got;
        if (!start_checked) {
            if (got > 0 && size < kMaxIdBytes && std::memchr(buffer, '\n', size) == nullptr) {
                lines.kept = size;  // not enough yet to tell the encoding
                continue;
            }
            start_checked = true;
            const InputStart start = input_start(buffer, size);
            if (start == InputStart::utf16) {
                return InputEnd::utf16;
            }
            // Lines of a binary file are no identifiers; a scan finds those inside it. The
            // page reads a file in blocks: its first is looked at.
            if (const void* nul = std::memchr(buffer, '\0', size); nul != nullptr && !session.options.scan) {
                session.nul_offset = static_cast<std::uint64_t>(static_cast<const char*>(nul) - buffer);
                return InputEnd::binary;
            }
            if (start == InputStart::utf8_mark) {
                size -= 3;
                std::memmove(buffer, buffer + 3, size);
            }
        }
        if (got == 0) {
            lines.kept = size;
            break;
        }
        const char* const end = buffer + size;
        const char* line = buffer;
        // The whole lines after the first (which may go on from the last block) are read
        // together, on the threads at once; but conversions, whose refusals go to standard
        // error as they come.
        if (!session.options.convert) {
            if (const void* found = std::memchr(line, '\n', static_cast<std::size_t>(end - line))) {
                const char* const line_end = static_cast<const char*>(found);
                lines.complete_line(std::string_view(line, static_cast<std::size_t>(line_end - line)));
                line = line_end + 1;
                const char* whole_end = end;
                while (whole_end > line && whole_end[-1] != '\n') {
                    --whole_end;
                }
                read_whole_lines(session, std::string_view(line, static_cast<std::size_t>(whole_end - line)));
                line = whole_end;
            }
        }
        while (const void* found = std::memchr(line, '\n', static_cast<std::size_t>(end - line))) {
            const char* const line_end = static_cast<const char*>(found);
            lines.complete_line(std::string_view(line, static_cast<std::size_t>(line_end - line)));
            line = line_end + 1;
        }
        lines.carry(buffer, line, static_cast<std::size_t>(end - line));
    }
    // The last line may lack its LF.
    lines.end_of_input(buffer);
    return InputEnd::complete;
}

void read_lines(Session& session, std::string_view lines) {
    const bool scan = session.options.scan;
    std::optional<BlockScanner> block;
    if (scan) {
        block.emplace(lines, session.options.kinds, session.options.reading);
    }
    for (std::size_t start = 0; start < lines.size();) {
        const void* feed = std::memchr(lines.data() + start, '\n', lines.size() - start);
        const std::size_t end =
            feed == nullptr ? lines.size() : static_cast<std::size_t>(static_cast<const char*>(feed) - lines.data());
        if (scan) {
            ScanPlace place{&session, session.lines_read + 1, 0};
            block->scan_line(start, end - start, ScanCallback{report_found, &place});
        } else {
            read_one(session, lines.substr(start, end - start));
        }
        ++session.lines_read;
        start = end + 1;
    }
}

bool read_argument(Session& session, std::string_view text) {
    if (session.options.scan) {
        const bool found_before = session.any_found;
        session.any_found = false;
        scan_piece(session, text, 0, true, 0);
        ++session.lines_read;
        const bool found = session.any_found;
        session.any_found = found_before || found;
        return found;
    }
    if (session.options.convert) {
        GivenId given = take_given_id(text);
        return convert_given(session, given);
    }
    GivenId given = read_given_id(text, session.options.reading);
    report_given(session, given);
    return given.reading.valid();
}

std::string binary_input_message(std::string_view name, std::uint64_t nul_offset) {
    return "mintid-parse: " + std::string(name) + " is binary (a NUL byte at offset " + std::to_string(nul_offset) +
           "); --scan finds identifiers inside it\n";
}

std::size_t read_memory_input(void* context, char* buffer, std::size_t size) {
    auto& bytes = *static_cast<MemoryInput*>(context);
    const std::size_t count = bytes.size - bytes.taken < size ? bytes.size - bytes.taken : size;
    std::memcpy(buffer, bytes.data + bytes.taken, count);
    bytes.taken += count;
    return count;
}
