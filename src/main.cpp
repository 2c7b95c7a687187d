// mintid's entry point: runs the front end with standard output as its sink.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "fatal.hpp"
#include "front_end.hpp"
#include "platform/platform.hpp"

namespace {

// Each piece reaches standard output at once, so that the lines before a fatal stop are
// not lost; a write or flush that fails is a fatal stop, never a silent success.
void write_to_stdout(void* /*context*/, std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        fatal_stop(std::string("writing to standard output: ") + std::strerror(errno));
    }
}

}  // namespace

int main(int argc, char** argv) {
    platform::prepare_output_streams();
    return run_front_end(argc, argv, OutputSink{write_to_stdout, nullptr});
}
