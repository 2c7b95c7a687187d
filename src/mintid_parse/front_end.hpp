// mintid-parse's front end: its options, its input and every byte it prints, for the command
// and for the web page.
#pragma once

#include <cstdint>

#include "mintid_parse/input_loop.hpp"
#include "output/output_sink.hpp"
#include "reading/families.hpp"

// Runs mintid-parse for the argument vector: reads the identifiers given, or one a line from
// `in` when none is (or where one is "-"), and writes a table or JSON Lines to `out`.
// Usage errors go to `err`. Returns the exit status: 0 when every identifier was read, 1
// when any was invalid (with --scan: 0 when any was found, 1 when none was), 2 for a usage
// error or input in UTF-16.
int run_parse_front_end(int argc, const char* const* argv, const InputSource& in, const OutputSink& out,
                        const OutputSink& err);

// As run_parse_front_end, on one thread, each row written to `out` as a binary record
// (page_records.hpp) rather than as text, whatever the format asked for: the rows of a scan
// as columns, for the npm package.
int run_parse_front_end_records(int argc, const char* const* argv, const InputSource& in, const OutputSink& out,
                                const OutputSink& err);

// How the web page reads a block of its input.
struct PageReading {
    ReadOptions options;
    bool scan = false;              // as mintid-parse --scan, with the default kinds
    std::uint64_t lines_before = 0;  // lines of the reading before this block; 0 for its first
    bool input_start = true;         // the block starts an input (a file), whose first bytes tell its encoding
    std::uint64_t column_base = 0;   // bytes of its first line before the block (a slice of a long line)
    bool records = false;           // binary records (page_records.hpp) rather than JSON lines
    std::uint64_t nul_offset = 0;   // set where the reading refuses binary input
};

// The web page's reading: `in` read line by line exactly as mintid-parse reads standard
// input, each identifier answered with the line `--json` prints, then, before its LF, a TAB
// and the table's note (empty for an invalid identifier, whose reason is in the JSON), a TAB
// and the identifier as the table shows it; or, with `records`, a binary record for each
// row. Returns the command's exit status; 2 for input in UTF-16, 3 for binary input read one
// identifier a line (a NUL byte in the first block, at `nul_offset`), of which nothing is read.
int run_parse_for_page(const InputSource& in, const OutputSink& out, PageReading& page);
