// mintid-gen's front end: its options and every byte it prints.
#pragma once

#include "output/output_sink.hpp"

// Runs mintid-gen for the argument vector, writing the identifiers to `out`, a block of whole
// lines at a time, and messages to `err`. Returns the exit status: 0 when every identifier was
// made, 1 when one could not be (the random source failed, or the clock reads a time the kind
// cannot hold), 2 for a usage error.
int run_gen_front_end(int argc, const char* const* argv, const OutputSink& out, const OutputSink& err);
