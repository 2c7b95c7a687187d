// mintid's front end: from the command line to every byte the program prints.
#pragma once

#include "output/output_sink.hpp"

// Runs mintid for the argument vector: with no word the full report, with a word of the
// command table its identifier, with any other word the usage text. Words after the first
// are ignored. Returns the exit status, which is 0; failures end in a fatal stop.
int run_front_end(int argc, const char* const* argv, const OutputSink& out);
