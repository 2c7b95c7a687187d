// The 128-bit number in 26 characters of Crockford's base 32 that ULID and TypeID share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "reading/digits.hpp"
#include "reading/reading.hpp"

inline constexpr std::size_t kBase32IdLength = 26;

// Reads the 26 characters of `text` into `value`; false after marking `reading` invalid, for
// `family`, when a character is outside the alphabet or the number needs more than 128
// bits (26 characters hold 130: the first one must be 0-7).
bool read_base32_id(std::string_view text, std::string_view family, WideNumber<4>& value, IdReading& reading);

// True when each of the 16 bytes at `text` is a digit of Crockford's base 32, in either case:
// a digit, or a letter (its case folded by setting 0x20) other than I, L, O and U. Sixteen
// bytes at once in the compiler's vector lanes (SSE2, NEON, WebAssembly's SIMD or plain
// words, as the target has); a byte of 0x80 or more is negative and passes no test.
inline bool are_base32_digits(const char* text) {
    using Lanes = signed char __attribute__((vector_size(16)));
    Lanes bytes;
    std::memcpy(&bytes, text, sizeof bytes);
    const Lanes folded = bytes | 0x20;
    const auto is_digit = (bytes >= '0') & (bytes <= '9');
    const auto is_letter = (folded >= 'a') & (folded <= 'z') & (folded != 'i') & (folded != 'l') &
                           (folded != 'o') & (folded != 'u');
    const auto passed = is_digit | is_letter;  // each lane all ones or zero
    std::uint64_t halves[2];
    std::memcpy(halves, &passed, sizeof halves);
    return (halves[0] & halves[1]) == ~std::uint64_t{0};
}

// The 48 bits at the head of a 26-character base-32 number, the time of a ULID, read without
// the rest: true when every character is a digit of the alphabet and the first is 0-7, which
// is when read_base32_id reads the number. The first ten are read one by one; the sixteen
// after them are only checked, at once.
inline bool base32_id_head(std::string_view text, std::uint64_t& head) {
    if (text.size() != kBase32IdLength) {
        return false;
    }
    std::uint8_t seen = 0;  // every digit ORed: a byte outside the alphabet sets the top bit
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 10; ++i) {
        const std::uint8_t digit = kCrockfordBase32.values[static_cast<unsigned char>(text[i])];
        seen |= digit;
        value = value << 5 | digit;
    }
    // The ten digits hold bits 80 to 129 of the 130 that 26 digits write; 128 and 129 must
    // be zero.
    head = value;
    return (seen & 0x80) == 0 && value >> 48 == 0 && are_base32_digits(text.data() + 10);
}
