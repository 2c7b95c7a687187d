// mintid-parse's input: the identifiers given as arguments and the lines of standard input,
// each read as one identifier or scanned for the identifiers inside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "mintid_parse/options.hpp"
#include "mintid_parse/printers.hpp"

// Where standard input's bytes come from.
struct InputSource {
    // Reads up to `size` bytes into `buffer` and returns how many, 0 at the end of the input.
    // Returns as soon as any bytes are there. A source that fails ends the program itself.
    std::size_t (*read)(void* context, char* buffer, std::size_t size);
    void* context;
    // The bytes it holds where they are known before reading (a regular file), else 0.
    std::uint64_t known_size = 0;
    // Whether a read would return at once (bytes, or the end, are waiting); null where it is
    // not asked. Bytes waiting are read into the block being filled, so that a pipe's small
    // writes are read, and scanned, together.
    bool (*ready)(void* context) = nullptr;
};

// Bytes in memory as the input, handed out as they are asked for: the web page's blocks, the
// npm package's texts.
struct MemoryInput {
    const char* data;
    std::size_t size;
    std::size_t taken = 0;
};

std::size_t read_memory_input(void* context, char* buffer, std::size_t size);

inline InputSource memory_input(MemoryInput& bytes) {
    return {read_memory_input, &bytes};
}

// One run's state: its options, its rows, and what it has seen.
struct Session {
    Options options;
    RowBuffer rows;
    bool any_invalid = false;
    bool any_found = false;
    std::uint64_t lines_read = 0;  // lines and arguments, for a scan's line numbers
    std::string_view line;         // in line mode, the line whose identifier is being reported
    // Whether standard input starts here, so that its first bytes tell its encoding; the web
    // page reads a file in blocks, of which only the first does.
    bool at_input_start = true;
    // A scan's table heading, written before its first row: a scan that finds nothing prints
    // nothing, as grep does.
    bool heading_pending = false;
    // The bytes of the first line before the input's first (the web page's slice of a long
    // line): its columns count on from them.
    std::uint64_t first_column_base = 0;
    // Of an input refused as binary: the offset of its first NUL byte.
    std::uint64_t nul_offset = 0;
    // Where --to says why a line did not convert, and how many lines it has answered.
    const OutputSink* err = nullptr;
    std::uint64_t lines_converted = 0;
};

enum class InputEnd { complete, utf16, binary };

// What mintid-parse says of input in UTF-16, which it does not read.
inline constexpr std::string_view kUtf16Message =
    "mintid-parse: standard input is UTF-16, which mintid-parse does not read; convert it\n"
    "to UTF-8 first, for example: iconv -f UTF-16 -t UTF-8 FILE | mintid-parse\n";

// What mintid-parse says of binary input that it was asked to read one identifier a line:
// "mintid-parse: " `name` " is binary (a NUL byte at offset N); --scan finds identifiers inside it".
std::string binary_input_message(std::string_view name, std::uint64_t nul_offset);

// Reads `in` line by line to its end, in constant memory, answering each line before the
// next read. A UTF-8 byte-order mark at the start is skipped; input in UTF-16 (a byte-order
// mark, or a zero byte in every other place of the first line) is refused before any of it
// is read as identifiers, and so is, but by a scan, binary input: a NUL byte in the first
// block read (its offset in `nul_offset`).
InputEnd read_input_lines(Session& session, const InputSource& in);

// Reads `lines`, whole lines each ended by a LF (but perhaps the last), the next of the
// input: each as one identifier, or, with --scan, for the identifiers inside it, their bytes'
// classes worked out once for all. Not with --to, whose refusals go to standard error.
void read_lines(Session& session, std::string_view lines);

// Reads `lines`, whole lines of the input each ended by a LF, as read_lines does: where they
// are many, cut into parts at line ends that options.threads threads read at once (0: as many
// as the cores the process may use), the rows still written in the order of the lines.
void read_whole_lines(Session& session, std::string_view lines);

// Reads one argument: as one identifier, or scanned as one line. Returns whether it read as
// anything: a valid identifier, or with --scan any identifier found.
bool read_argument(Session& session, std::string_view text);
