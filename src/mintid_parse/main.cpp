// mintid-parse's entry point: standard input and output for its front end.
#include <cstdio>
#include <string>

#include "mintid_parse/front_end.hpp"
#include "output/stdout_sink.hpp"
#include "platform/platform.hpp"

namespace {

std::size_t read_stdin(void* /*context*/, char* buffer, std::size_t size) {
    std::string error;
    const long long got = platform::read_standard_input(buffer, size, error);
    if (got < 0) {
        program_stop("mintid-parse", "reading standard input: " + error);
    }
    return static_cast<std::size_t>(got);
}

bool stdin_ready(void* /*context*/) {
    return platform::standard_input_ready();
}

}  // namespace

int main(int argc, char** argv) {
    platform::prepare_output_streams();
    platform::prepare_input_stream();
    // The rows go out in large blocks of their own: stdio's buffer would split each block
    // into several writes.
    (void)std::setvbuf(stdout, nullptr, _IONBF, 0);
    return run_parse_front_end(argc, argv, InputSource{read_stdin, nullptr, platform::standard_input_file_size(), stdin_ready}, program_stdout_sink("mintid-parse"), stderr_sink());
}
