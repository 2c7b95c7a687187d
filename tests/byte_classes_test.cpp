// The byte classes' vector instructions against their scalar reference, and the scan that
// uses them against the scan that finds its runs a byte at a time.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/byte_classes.hpp"
#include "reading/scanner.hpp"

namespace {

TEST(ByteClasses, EveryByteAtEveryPlaceIsTheReferences) {
    // Each of the 256 byte values at each of the 64 places of a block, among bytes of random
    // values, and unaligned: the vector paths' ranges have no edge of their own.
    std::mt19937 random(20261218);  // NOLINT(cert-msc32-c,cert-msc51-cpp): repeatable on purpose
    std::string bytes(64 * 256 + 1, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(i % 256 == 0 ? random() : i * 7 + i / 64);
    }
    for (const std::size_t offset : {0, 1}) {
        const std::size_t blocks = (bytes.size() - offset) / 64;
        std::vector<std::uint64_t> alnum(blocks);
        std::vector<std::uint64_t> joiners(blocks);
        std::vector<std::uint64_t> reference_alnum(blocks);
        std::vector<std::uint64_t> reference_joiners(blocks);
        platform::byte_masks(bytes.data() + offset, blocks, alnum.data(), joiners.data());
        platform::byte_masks_scalar(bytes.data() + offset, blocks, reference_alnum.data(), reference_joiners.data());
        EXPECT_EQ(alnum, reference_alnum) << platform::vector_instructions();
        EXPECT_EQ(joiners, reference_joiners) << platform::vector_instructions();
        platform::byte_masks_words(bytes.data() + offset, blocks, alnum.data(), joiners.data());
        EXPECT_EQ(alnum, reference_alnum) << "eight bytes a word";
        EXPECT_EQ(joiners, reference_joiners) << "eight bytes a word";
    }
    std::uint64_t alnum = 0;
    std::uint64_t joiners = 0;
    platform::byte_masks("09AZaz/:@[`{\x80\xff.-_," "0123456789012345678901234567890123456789012345678", 1, &alnum, &joiners);
    EXPECT_EQ(alnum & 0x3FFFF, 0x3FU) << "letters and digits at both ends of their ranges, and their neighbours";
    EXPECT_EQ(joiners & 0x3FFFF, 0x1C000U);
}

void collect(void* context, const ScanMatch& match) {
    static_cast<std::vector<std::string>*>(context)->push_back(std::to_string(match.offset) + " " +
                                                              std::string(match.text));
}

TEST(ByteClasses, TheScanFindsWhatTheByteAtATimeScanFinds) {
    // Lines of identifiers and the words, escapes and punctuation around them, cut at random
    // places, in every length across the blocks of 64 and the windows of 4 KiB; with the
    // default kinds (whose runs are passed over unless long or joined) and every kind (every
    // run visited).
    const std::vector<std::string> pieces = {
        "01HQ4Z3K8Q2N6V7XW0Y1Z2A3B4", "018e424a-018b-7540-b102-47b2e50b249a", "user_01h455vb4pex5vsknk084sn02q",
        "_id=507f1f77bcf86cd799439011", "1-65f45d6a-2f1e4c3b2a19080712345678", "v0.r202403.0DhguK", " ", "\\n",
        "%2F", "word", "-", "_", ".", "\"", "7", "\xc3\xa9", "{urn:uuid:018e424a-018b-7540-b102-47b2e50b249a}"};
    std::mt19937 random(7);  // NOLINT(cert-msc32-c,cert-msc51-cpp): repeatable on purpose
    ScanKinds every;
    std::string_view unknown;
    std::string names;
    for (std::size_t i = 0; i < kind_count(); ++i) {
        if (i > 0) {
            names += ',';
        }
        names += kind_name(i);
    }
    ASSERT_TRUE(parse_kind_list(names, every, unknown));
    for (int line = 0; line < 600; ++line) {
        const ScanKinds kinds = line % 2 == 0 ? default_scan_kinds(SnowflakeOptions{}) : every;
        std::string text;
        const std::size_t length = random() % (line < 400 ? 300 : 9000);
        while (text.size() < length) {
            text += pieces[random() % pieces.size()];
        }
        const std::size_t from = random() % (text.size() + 1);
        for (const bool complete : {true, false}) {
            std::vector<std::string> fast;
            std::vector<std::string> reference;
            const std::size_t fast_end = scan_text(text, from, complete, kinds, {}, ScanCallback{collect, &fast});
            const std::size_t reference_end =
                scan_text_reference(text, from, complete, kinds, {}, ScanCallback{collect, &reference});
            ASSERT_EQ(fast, reference) << text;
            ASSERT_EQ(fast_end, reference_end) << text;
        }
    }
}

TEST(ByteClasses, ABlocksLinesReadAsEachAlone) {
    // A block of lines scanned with its masks worked out once: each line reports what the
    // byte-at-a-time scan of the line alone reports, also where runs and joiners meet a LF.
    const std::vector<std::string> pieces = {
        "01HQ4Z3K8Q2N6V7XW0Y1Z2A3B4", "018e424a-018b-7540-b102-47b2e50b249a", "user_01h455vb4pex5vsknk084sn02q",
        "_id=507f1f77bcf86cd799439011", "v0.r202403.0DhguK", " ", "\\n", "%2F", "word", "-", "_", ".", "\n",
        "\n\n", "abcdefgh", "7", "x\n_", "1-65f45d6a-2f1e4c3b2a19080712345678"};
    std::mt19937 random(11);  // NOLINT(cert-msc32-c,cert-msc51-cpp): repeatable on purpose
    const ScanKinds kinds = default_scan_kinds(SnowflakeOptions{});
    for (int block = 0; block < 200; ++block) {
        std::string text;
        const std::size_t length = random() % (block < 150 ? 600 : 20000);
        while (text.size() < length) {
            text += pieces[random() % pieces.size()];
        }
        BlockScanner scanner{text, kinds, {}};
        for (std::size_t start = 0; start <= text.size();) {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            const std::string_view line = std::string_view(text).substr(start, end - start);
            std::vector<std::string> in_block;
            std::vector<std::string> alone;
            scanner.scan_line(start, end - start, ScanCallback{collect, &in_block});
            (void)scan_text_reference(line, 0, true, kinds, {}, ScanCallback{collect, &alone});
            ASSERT_EQ(in_block, alone) << line;
            start = end + 1;
        }
    }
}

}  // namespace
