// libFuzzer target: the scan with its vector instructions against the scalar reference, on
// arbitrary bytes, from every start, with the default kinds or every kind (as the first byte
// chooses), as a whole line, as the piece of a longer one, and as a block of lines scanned
// with its masks worked out once. Each must report the same identifiers at the same offsets
// as the reference and return the same place, and the byte classes of every instruction set
// must be the reference's, bit for bit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_classes.hpp"
#include "reading/scanner.hpp"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void collect(void* context, const ScanMatch& match) {
    auto& found = *static_cast<std::string*>(context);
    found += std::to_string(match.offset) + ' ';
    found += match.text;
    found += ' ';
    found += match.reading->kind;
    found += '\n';
}

// Every kind, as --kinds takes them.
std::string every_kind() {
    std::string names;
    for (std::size_t i = 0; i < kind_count(); ++i) {
        if (i > 0) {
            names += ',';
        }
        names += kind_name(i);
    }
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    const std::size_t blocks = text.size() / 64;
    std::vector<std::uint64_t> alnum(blocks);
    std::vector<std::uint64_t> joiners(blocks);
    std::vector<std::uint64_t> reference_alnum(blocks);
    std::vector<std::uint64_t> reference_joiners(blocks);
    platform::byte_masks(text.data(), blocks, alnum.data(), joiners.data());
    platform::byte_masks_scalar(text.data(), blocks, reference_alnum.data(), reference_joiners.data());
    require(alnum == reference_alnum && joiners == reference_joiners);
    platform::byte_masks_words(text.data(), blocks, alnum.data(), joiners.data());
    require(alnum == reference_alnum && joiners == reference_joiners);

    ScanKinds kinds = default_scan_kinds(SnowflakeOptions{});
    if ((data[0] & 1) != 0) {
        std::string_view unknown;
        static const std::string every = every_kind();
        require(parse_kind_list(every, kinds, unknown));
    }
    const ReadOptions options;
    const std::size_t from = text.empty() ? 0 : data[0] % (text.size() + 1);
    for (const bool complete : {true, false}) {
        std::string fast;
        std::string reference;
        const std::size_t fast_end = scan_text(text, from, complete, kinds, options, ScanCallback{collect, &fast});
        const std::size_t reference_end =
            scan_text_reference(text, from, complete, kinds, options, ScanCallback{collect, &reference});
        require(fast == reference);
        require(fast_end == reference_end);
    }
    // The text as a block of lines, each scanned with the block's masks as it is alone.
    BlockScanner block{text, kinds, options};
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string in_block;
        std::string alone;
        block.scan_line(start, end - start, ScanCallback{collect, &in_block});
        (void)scan_text_reference(text.substr(start, end - start), 0, true, kinds, options, ScanCallback{collect, &alone});
        require(in_block == alone);
        start = end + 1;
    }
    return 0;
}
