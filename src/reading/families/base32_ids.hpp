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

// The 48 bits at the head of a 26-character base-32 number, the time of a ULID, read without
// the rest: true when every character is a digit of the alphabet and the first is 0-7, which
// is when read_base32_id reads the number. Characters are looked up with no branch; from the
// ninth on, the text is taken eight bytes at a time, each word loaded on its own
// into a register (compilers turn a loop over the characters into copies on the stack).
inline bool base32_id_head(std::string_view text, std::uint64_t& head) {
    if (text.size() != kBase32IdLength) {
        return false;
    }
    const auto& values = kCrockfordBase32.values;
    std::uint64_t middle = 0;  // characters 8 to 15
    std::uint64_t tail = 0;    // 16 to 23
    std::uint16_t last = 0;    // 24 and 25
    std::memcpy(&middle, text.data() + 8, sizeof middle);
    std::memcpy(&tail, text.data() + 16, sizeof tail);
    std::memcpy(&last, text.data() + 24, sizeof last);
    std::uint8_t seen = values[last & 0xFF] | values[last >> 8];  // a byte outside sets the top bit
    for (int shift = 0; shift < 64; shift += 8) {
        seen |= values[middle >> shift & 0xFF] | values[tail >> shift & 0xFF];
    }
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 10; ++i) {
        const std::uint8_t digit = values[static_cast<unsigned char>(text[i])];
        seen |= digit;
        value = value << 5 | digit;
    }
    // The ten digits hold bits 80 to 129 of the 130 that 26 digits write; 128 and 129 must
    // be zero.
    head = value;
    return (seen & 0x80) == 0 && value >> 48 == 0;
}
