// The byte classes on x86-64: SSE2, which every such processor has, or AVX2 where this one
// has it (asked of the processor once).
#include <immintrin.h>

#include "platform/byte_classes.hpp"

namespace platform {
namespace {

// Bytes in [low, low + count): (x - low) as an unsigned byte below count, compared as signed
// bytes after moving both by -128, as SSE2 and AVX2 compare only signed bytes.
__m128i in_range(__m128i x, char low, char count) {
    // The sum wraps modulo 256. For low 'a' (97) the constant is -225, which is 31 as a byte: 'c'
    // gives 99 + 31 = 130, read as -126, below the bound 26 - 128 = -102. '{' gives exactly -102
    // and '`' gives 127, so both neighbours of the range fail.
    const __m128i moved = _mm_add_epi8(x, _mm_set1_epi8(static_cast<char>(-low - 128)));
    return _mm_cmplt_epi8(moved, _mm_set1_epi8(static_cast<char>(count - 128)));
}

// Needs no processor check, unlike byte_masks_avx2, and must give the same masks as it for the
// same bytes.
void byte_masks_sse2(const char* bytes, std::size_t blocks, std::uint64_t* alnum, std::uint64_t* joiners) {
    for (std::size_t k = 0; k < blocks; ++k) {
        std::uint64_t letters_and_digits = 0;
        std::uint64_t joining = 0;
        for (std::size_t part = 0; part < 4; ++part) {
            // An unaligned load, so callers may pass text that starts at any address.
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 64 * k + 16 * part));
            const __m128i letters = in_range(_mm_or_si128(x, _mm_set1_epi8(0x20)), 'a', 26);
            const __m128i hits = _mm_or_si128(letters, in_range(x, '0', 10));
            const __m128i joins = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('.')),
                                                            _mm_cmpeq_epi8(x, _mm_set1_epi8('-'))),
                                               _mm_cmpeq_epi8(x, _mm_set1_epi8('_')));
            // The mask is widened to 64 bits before the shift, as part 3 moves it up by 48, past
            // the width of an int.
            letters_and_digits |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(hits)))
                                  << (16 * part);
            joining |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(joins))) << (16 * part);
        }
        alnum[k] = letters_and_digits;
        joiners[k] = joining;
    }
}

// The target attribute lets this function use AVX2 while the rest of the file keeps to the
// baseline, so it may run only after has_avx2() has said yes. AVX2 has no signed byte "less than",
// hence "greater than" with the operands exchanged.
[[gnu::target("avx2")]] __m256i in_range_avx2(__m256i x, char low, char count) {
    const __m256i moved = _mm256_add_epi8(x, _mm256_set1_epi8(static_cast<char>(-low - 128)));
    return _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(count - 128)), moved);
}

[[gnu::target("avx2")]] void byte_masks_avx2(const char* bytes, std::size_t blocks, std::uint64_t* alnum,
                                             std::uint64_t* joiners) {
    for (std::size_t k = 0; k < blocks; ++k) {
        std::uint64_t letters_and_digits = 0;
        std::uint64_t joining = 0;
        for (std::size_t part = 0; part < 2; ++part) {
            const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 64 * k + 32 * part));
            const __m256i letters = in_range_avx2(_mm256_or_si256(x, _mm256_set1_epi8(0x20)), 'a', 26);
            const __m256i hits = _mm256_or_si256(letters, in_range_avx2(x, '0', 10));
            const __m256i joins = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(x, _mm256_set1_epi8('.')),
                                                                  _mm256_cmpeq_epi8(x, _mm256_set1_epi8('-'))),
                                                  _mm256_cmpeq_epi8(x, _mm256_set1_epi8('_')));
            // The cast to 32 unsigned bits matters here: movemask returns an int, negative when
            // byte 31 is a hit. Widened directly, it would be sign-extended and set bits 32 to 63
            // of the block's mask as well.
            letters_and_digits |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(hits)))
                                  << (32 * part);
            joining |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(joins))) << (32 * part);
        }
        alnum[k] = letters_and_digits;
        joiners[k] = joining;
    }
}

// The static is initialised once, even when several threads make the first call together; later
// calls only read it.
bool has_avx2() {
    static const bool avx2 = static_cast<bool>(__builtin_cpu_supports("avx2"));
    return avx2;
}

}  // namespace

void byte_masks(const char* bytes, std::size_t blocks, std::uint64_t* alnum, std::uint64_t* joiners) {
    if (has_avx2()) {
        byte_masks_avx2(bytes, blocks, alnum, joiners);
    } else {
        byte_masks_sse2(bytes, blocks, alnum, joiners);
    }
}

// Asks the same question as byte_masks, so the name agrees with the path taken there.
const char* vector_instructions() {
    return has_avx2() ? "avx2" : "sse2";
}

}  // namespace platform
