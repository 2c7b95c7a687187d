// mintid-parse's front end: options, the stream of identifiers, and every byte it prints.
#pragma once

#include <cstddef>

#include "output/output_sink.hpp"
#include "reading/families.hpp"

// Where the identifiers come from when none is given as an argument.
struct InputSource {
    // Reads up to `size` bytes into `buffer` and returns how many, 0 at the end of the input.
    // Returns as soon as any bytes are there. A source that fails ends the program itself.
    std::size_t (*read)(void* context, char* buffer, std::size_t size);
    void* context;
};

// The longest line or argument read as an identifier; longer ones are reported invalid
// without being held whole.
inline constexpr std::size_t kMaxIdBytes = 1024;

// Runs mintid-parse for the argument vector: reads the identifiers given, or one a line from
// `in` when none is, and writes a table or JSON Lines to `out`. Usage errors go to `err`.
// Returns the exit status: 0 when every identifier was read, 1 when any was invalid, 2 for
// a usage error.
int run_parse_front_end(int argc, const char* const* argv, const InputSource& in, const OutputSink& out,
                        const OutputSink& err);

// The web page's reading: `in` read line by line exactly as mintid-parse reads standard
// input, each identifier answered with the line `--json` prints, then, before its LF, a TAB
// and the table's note (nothing after the TAB for an invalid identifier, whose reason is in
// the JSON). Returns 1 when any identifier was invalid, else 0.
int run_parse_for_page(const InputSource& in, const OutputSink& out, const ReadOptions& options);
