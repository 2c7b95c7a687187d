// The byte classes on arm64, with NEON, which every such processor has.
#include <arm_neon.h>

#include "platform/byte_classes.hpp"

namespace platform {
namespace {

uint8x16_t alnum_bytes(uint8x16_t x) {
    const uint8x16_t letters = vcltq_u8(vsubq_u8(vorrq_u8(x, vdupq_n_u8(0x20)), vdupq_n_u8('a')), vdupq_n_u8(26));
    return vorrq_u8(letters, vcltq_u8(vsubq_u8(x, vdupq_n_u8('0')), vdupq_n_u8(10)));
}

// 64 bytes of 0xFF or 0 as 64 bits: each byte keeps its bit's weight, and pairwise sums
// gather eight bytes into one.
std::uint64_t to_bits(uint8x16_t a, uint8x16_t b, uint8x16_t c, uint8x16_t d) {
    const uint8x16_t weights = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    const uint8x16_t ab = vpaddq_u8(vandq_u8(a, weights), vandq_u8(b, weights));
    const uint8x16_t cd = vpaddq_u8(vandq_u8(c, weights), vandq_u8(d, weights));
    const uint8x16_t abcd = vpaddq_u8(ab, cd);
    return vgetq_lane_u64(vreinterpretq_u64_u8(vpaddq_u8(abcd, abcd)), 0);
}

uint8x16_t joiner_bytes(uint8x16_t x) {
    return vorrq_u8(vorrq_u8(vceqq_u8(x, vdupq_n_u8('.')), vceqq_u8(x, vdupq_n_u8('-'))), vceqq_u8(x, vdupq_n_u8('_')));
}

}  // namespace

void byte_masks(const char* bytes, std::size_t blocks, std::uint64_t* alnum, std::uint64_t* joiners) {
    for (std::size_t k = 0; k < blocks; ++k) {
        const auto* at = reinterpret_cast<const std::uint8_t*>(bytes + 64 * k);
        const uint8x16_t a = vld1q_u8(at);
        const uint8x16_t b = vld1q_u8(at + 16);
        const uint8x16_t c = vld1q_u8(at + 32);
        const uint8x16_t d = vld1q_u8(at + 48);
        alnum[k] = to_bits(alnum_bytes(a), alnum_bytes(b), alnum_bytes(c), alnum_bytes(d));
        joiners[k] = to_bits(joiner_bytes(a), joiner_bytes(b), joiner_bytes(c), joiner_bytes(d));
    }
}

const char* vector_instructions() {
    return "neon";
}

}  // namespace platform
