// The byte classes in WebAssembly, with its 128-bit SIMD (every browser and Node.js since 16).
#include <wasm_simd128.h>

#include "platform/byte_classes.hpp"

namespace platform {
namespace {

// Setting bit 0x20 folds capitals onto small letters. The subtraction wraps, so bytes below 'a'
// become large unsigned values and one compare checks both ends: 'G' (0x47) gives 0x67 - 0x61 = 6,
// below 26, while '@' gives 0x60 - 0x61 = 0xFF.
std::uint64_t alnum_bits(v128_t x) {
    const v128_t letters = wasm_u8x16_lt(wasm_i8x16_sub(wasm_v128_or(x, wasm_i8x16_splat(0x20)), wasm_i8x16_splat('a')),
                                         wasm_i8x16_splat(26));
    // Digits are tested on the unfolded bytes: with 0x20 set, the control byte 0x10 would pass as
    // '0'.
    const v128_t digits = wasm_u8x16_lt(wasm_i8x16_sub(x, wasm_i8x16_splat('0')), wasm_i8x16_splat(10));
    return static_cast<std::uint16_t>(wasm_i8x16_bitmask(wasm_v128_or(letters, digits)));
}

std::uint64_t joiner_bits(v128_t x) {
    const v128_t joins = wasm_v128_or(wasm_v128_or(wasm_i8x16_eq(x, wasm_i8x16_splat('.')), wasm_i8x16_eq(x, wasm_i8x16_splat('-'))),
                                      wasm_i8x16_eq(x, wasm_i8x16_splat('_')));
    return static_cast<std::uint16_t>(wasm_i8x16_bitmask(joins));
}

}  // namespace

void byte_masks(const char* bytes, std::size_t blocks, std::uint64_t* alnum, std::uint64_t* joiners) {
    for (std::size_t k = 0; k < blocks; ++k) {
        std::uint64_t letters_and_digits = 0;
        std::uint64_t joining = 0;
        for (std::size_t part = 0; part < 4; ++part) {
            const v128_t x = wasm_v128_load(bytes + 64 * k + 16 * part);
            // Lane n of a part is bit 16 * part + n, so byte 50 of a block is lane 2 of part 3.
            letters_and_digits |= alnum_bits(x) << (16 * part);
            joining |= joiner_bits(x) << (16 * part);
        }
        alnum[k] = letters_and_digits;
        joiners[k] = joining;
    }
}

const char* vector_instructions() {
    return "simd128";
}

}  // namespace platform
