// mintid's front end: from the command line to every byte the program prints.
#pragma once

#include <string_view>

// Where the front end's output goes. `write` receives each piece as soon as it is complete
// (a line, or the whole usage text) and must deliver it at once; a sink that cannot write
// ends the program itself, so the front end never goes on after a lost line.
struct OutputSink {
    void (*write)(void* context, std::string_view text);
    void* context;
};

// Runs mintid for the argument vector: with no word the full report, with a word of the
// command table its identifier, with any other word the usage text. Words after the first
// are ignored. Returns the exit status, which is 0; failures end in a fatal stop.
int run_front_end(int argc, const char* const* argv, const OutputSink& out);
