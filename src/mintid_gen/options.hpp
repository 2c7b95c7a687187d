// mintid-gen's command line: the kind, how many, at what time, and its help.
#pragma once

#include <cstdint>

#include "making/make_kinds.hpp"
#include "output/output_sink.hpp"

struct GenOptions {
    KindAsked asked;
    std::uint64_t count = 1;
    bool at_given = false;
    Instant at;
};

// Reads the argument vector into `options`. Returns -1 to go on, or the exit status to end the
// run with: 0 after the help or the version (on `out`), 2 after a usage error (on `err`).
int parse_gen_options(int argc, const char* const* argv, GenOptions& options, const OutputSink& out,
                      const OutputSink& err);
