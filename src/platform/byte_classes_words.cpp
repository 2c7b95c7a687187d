// The byte classes eight bytes at a time in a 64-bit word, with no vector instructions: for
// processors the build has none for (armhf, i386).
#include <bit>
#include <cstring>

#include "platform/byte_classes.hpp"

namespace platform {
namespace {

constexpr std::uint64_t kEach = 0x0101010101010101U;
constexpr std::uint64_t kHigh = 0x8080808080808080U;

// Of bytes below 0x80: bit 7 of each set where it lies in [low, high]. Neither sum carries
// into the next byte.
std::uint64_t in_range(std::uint64_t bytes, unsigned low, unsigned high) {
    const std::uint64_t at_least_low = bytes + kEach * (0x80U - low);
    const std::uint64_t above_high = bytes + kEach * (0x7FU - high);
    return at_least_low & ~above_high & kHigh;
}

// Of bytes below 0x80: bit 7 of each set where it is `c`.
std::uint64_t equal_to(std::uint64_t bytes, unsigned c) {
    const std::uint64_t differ = bytes ^ (kEach * c);
    return ~((differ + kEach * 0x7FU) | differ) & kHigh;
}

// Bit 7 of each byte, gathered into 8 bits: every product term lands on a bit of its own.
std::uint64_t gathered(std::uint64_t high_bits) {
    return (high_bits * 0x0002040810204081U) >> 56;
}

}  // namespace

void byte_masks_words(const char* bytes, std::size_t blocks, std::uint64_t* alnum, std::uint64_t* joiners) {
    for (std::size_t k = 0; k < blocks; ++k) {
        std::uint64_t letters_and_digits = 0;
        std::uint64_t joining = 0;
        for (std::size_t part = 0; part < 8; ++part) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes + 64 * k + 8 * part, 8);
            if constexpr (std::endian::native == std::endian::big) {
                word = __builtin_bswap64(word);
            }
            // Bytes of 0x80 and above are of neither class; the rest are looked at as 7 bits.
            const std::uint64_t ascii = ~word & kHigh;
            const std::uint64_t low7 = word & ~kHigh;
            const std::uint64_t alnum_bits = (in_range(low7 | kEach * 0x20U, 'a', 'z') | in_range(low7, '0', '9')) & ascii;
            const std::uint64_t joiner_bits =
                (equal_to(low7, '.') | equal_to(low7, '-') | equal_to(low7, '_')) & ascii;
            letters_and_digits |= gathered(alnum_bits) << (8 * part);
            joining |= gathered(joiner_bits) << (8 * part);
        }
        alnum[k] = letters_and_digits;
        joiners[k] = joining;
    }
}

}  // namespace platform
