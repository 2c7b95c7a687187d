// Writing the programs' output through stdio, checked.
#include "output/stdout_sink.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "output/fatal.hpp"

namespace {

void write_to_stdout(void* /*context*/, std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        fatal_stop(std::string("writing to standard output: ") + std::strerror(errno));
    }
}

void write_to_program_stdout(void* program, std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        program_stop(static_cast<const char*>(program), std::string("writing to standard output: ") + std::strerror(errno));
    }
}

void write_to_stderr(void* /*context*/, std::string_view text) {
    (void)std::fwrite(text.data(), 1, text.size(), stderr);
    (void)std::fflush(stderr);
}

}  // namespace

OutputSink stdout_sink() {
    return OutputSink{write_to_stdout, nullptr};
}

OutputSink program_stdout_sink(const char* program) {
    // The sink's context is never written through: it only carries the name.
    return OutputSink{write_to_program_stdout, const_cast<char*>(program)};  // NOLINT(cppcoreguidelines-pro-type-const-cast)
}

void program_stop(const char* program, const std::string& message) {
    const std::string text = std::string(program) + ": " + message + "\n";
    // Nowhere is left to report a failing standard error to; the exit status still tells.
    (void)std::fwrite(text.data(), 1, text.size(), stderr);
    (void)std::fflush(stderr);
    std::_Exit(2);
}

OutputSink stderr_sink() {
    return OutputSink{write_to_stderr, nullptr};
}
