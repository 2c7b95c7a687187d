// mintid-gen's identifiers, one a line, in blocks of whole lines.
#include "mintid_gen/front_end.hpp"

#include <string>

#include "making/maker.hpp"
#include "mintid_gen/options.hpp"

namespace {

// Lines are gathered here and written a block at a time; the block is static so that the stack
// stays small, and each run starts it afresh.
constexpr std::size_t kBlockBytes = 64 * 1024;

struct Block {
    char bytes[kBlockBytes];
    std::size_t size = 0;
};

void flush(Block& block, const OutputSink& out) {
    if (block.size > 0) {
        out.write(out.context, std::string_view(block.bytes, block.size));
        block.size = 0;
    }
}

}  // namespace

int run_gen_front_end(int argc, const char* const* argv, const OutputSink& out, const OutputSink& err) {
    GenOptions options;
    if (const int status = parse_gen_options(argc, argv, options, out, err); status >= 0) {
        return status;
    }
    static Maker maker;
    static Block block;
    maker = Maker{};
    block.size = 0;
    const Instant* at = options.at_given ? &options.at : nullptr;
    MakeMessage message;
    for (std::uint64_t i = 0; i < options.count; ++i) {
        if (kBlockBytes - block.size < kMaxMadeBytes + 1) {
            flush(block, out);
        }
        std::size_t size = 0;
        if (maker_make_text(maker, options.spec, at, block.bytes + block.size, size, message) != MakeStatus::ok) {
            flush(block, out);
            err.write(err.context, "mintid-gen: " + std::string(message.view()) + "\n");
            return 1;
        }
        block.size += size;
        block.bytes[block.size++] = '\n';
    }
    flush(block, out);
    return 0;
}
