// mintid's entry point: runs the front end with standard output as its sink.
#include "mintid/front_end.hpp"
#include "output/stdout_sink.hpp"
#include "platform/platform.hpp"

int main(int argc, char** argv) {
    platform::prepare_output_streams();
    return run_front_end(argc, argv, stdout_sink());
}
