// mintid-gen's entry point: standard output for its front end, whose reader may go away.
#include <cstdio>
#include <string>

#include "mintid_gen/front_end.hpp"
#include "output/stdout_sink.hpp"
#include "platform/platform.hpp"

namespace {

// A block of whole lines, written whole: where its reader has gone, the run ends at once and
// quietly; where it cannot be written, with a message and status 2.
void write_block(void* /*context*/, std::string_view text) {
    std::string error;
    switch (platform::write_standard_output(text.data(), text.size(), error)) {
        case platform::WriteResult::ok:
            return;
        case platform::WriteResult::reader_gone:
            platform::end_for_gone_reader();
        case platform::WriteResult::failed:
            break;
    }
    program_stop("mintid-gen", "writing to standard output: " + error);
}

}  // namespace

int main(int argc, char** argv) {
    platform::prepare_output_streams();
    return run_gen_front_end(argc, argv, OutputSink{write_block, nullptr}, stderr_sink());
}
