// Writing the programs' output through stdio, checked.
#include "output/stdout_sink.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "output/fatal.hpp"

namespace {

void write_to_stdout(void* /*context*/, std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        fatal_stop(std::string("writing to standard output: ") + std::strerror(errno));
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

OutputSink stderr_sink() {
    return OutputSink{write_to_stderr, nullptr};
}
