// Runs a program as a child process with chosen standard streams and environment, for the
// command-line tests.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

enum class StreamSetup {
    capture,   // collected into RunResult
    closed,    // the child starts with the descriptor closed
    full_disk  // every write fails as on a full disk (/dev/full)
};

struct RunOptions {
    std::vector<std::string> env;  // "NAME=value" entries set on top of the inherited ones
    std::string in{};              // what the child reads on standard input
    bool in_unreadable = false;    // standard input is a directory, which read(2) refuses (POSIX only)
    StreamSetup out = StreamSetup::capture;
    StreamSetup err = StreamSetup::capture;
};

struct RunResult {
    int exit_code = -1;  // -1 when the child did not exit normally
    std::string out;
    std::string err;
};

// The longest single argument the platform passes to a child (Windows caps a whole command
// line at 32767 characters).
std::size_t longest_test_argument();

RunResult run_program(const std::string& path, const std::vector<std::string>& args,
                      const RunOptions& options = {});
