// Byte classes of text as bit masks, 64 bytes a word: the one place where vector instructions
// are used, each instruction set in a file of its own beside a scalar reference.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// For each of `blocks` blocks of 64 bytes at `bytes`: bit i of alnum[k] is set where
// bytes[64 * k + i] is an ASCII letter or digit, and bit i of joiners[k] where it is '.', '-'
// or '_', which join a run of them to the next in the shapes of identifiers. With the
// fastest instructions this processor has (chosen once, at the first call).
void byte_masks(const char* bytes, std::size_t blocks, std::uint64_t* alnum, std::uint64_t* joiners);

// The same, a byte at a time: the reference that every vector path must give, bit for bit.
void byte_masks_scalar(const char* bytes, std::size_t blocks, std::uint64_t* alnum, std::uint64_t* joiners);

// The same, eight bytes at a time in a 64-bit word: what processors without vector
// instructions here use.
void byte_masks_words(const char* bytes, std::size_t blocks, std::uint64_t* alnum, std::uint64_t* joiners);

// The instructions byte_masks uses here: "avx2", "sse2", "neon", "simd128" or "words".
const char* vector_instructions();

}  // namespace platform
