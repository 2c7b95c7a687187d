// mintid-gen's identifiers, one a line, in blocks of whole lines.
#include "mintid_gen/front_end.hpp"

#include <algorithm>
#include <string>

#include "making/maker.hpp"
#include "mintid_gen/options.hpp"

namespace {

// Lines are gathered here and written a block at a time; the block is static so that the stack
// stays small, and each run starts it afresh.
constexpr std::size_t kBlockBytes = std::size_t{64} * 1024;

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
    const std::size_t lines_per_block = kBlockBytes / (longest_made_text(options.asked) + 1);
    for (std::uint64_t left = options.count; left > 0;) {
        const auto lines = static_cast<std::size_t>(std::min<std::uint64_t>(left, lines_per_block));
        const MakeStatus status = maker_make_texts(maker, options.asked, at, lines, '\n', block.bytes, block.size, message);
        flush(block, out);
        if (status != MakeStatus::ok) {
            err.write(err.context, "mintid-gen: " + std::string(message.view()) + "\n");
            return 1;
        }
        left -= lines;
    }
    return 0;
}
