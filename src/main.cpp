// mintid's entry point: runs the front end with standard output as its sink.
#include "front_end.hpp"
#include "platform/platform.hpp"
#include "stdout_sink.hpp"

int main(int argc, char** argv) {
    platform::prepare_output_streams();
    return run_front_end(argc, argv, stdout_sink());
}
