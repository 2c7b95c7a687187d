// Numbers written in the alphabets of identifiers (hex, two base 32s, base 62, decimal),
// read into fixed-width integers of 32-bit limbs, with no allocation.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "minting/time_ids.hpp"

// An alphabet as a table from byte to digit value; kNotADigit for a byte outside it.
inline constexpr std::uint8_t kNotADigit = 0xFF;

struct Alphabet {
    std::uint32_t base;
    std::array<std::uint8_t, 256> values;
    // The largest power of the base that can take one more digit within 32 bits.
    std::uint32_t chunk_limit;
    // The bits of a digit when the base is a power of two (4 for hex, 5 for base 32), else 0.
    unsigned bits = 0;
};

// The alphabet of `digits`, in the order of their values; with `either_case`, a letter's
// other case has the same value.
constexpr Alphabet make_alphabet(std::string_view digits, bool either_case) {
    Alphabet alphabet{static_cast<std::uint32_t>(digits.size()), {}, UINT32_MAX / static_cast<std::uint32_t>(digits.size())};
    for (unsigned bits = 1; bits < 8; ++bits) {
        alphabet.bits = digits.size() == std::size_t{1} << bits ? bits : alphabet.bits;
    }
    alphabet.values.fill(kNotADigit);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const char c = digits[i];
        alphabet.values[static_cast<unsigned char>(c)] = static_cast<std::uint8_t>(i);
        if (either_case && c >= 'a' && c <= 'z') {
            alphabet.values[static_cast<unsigned char>(c - 'a' + 'A')] = static_cast<std::uint8_t>(i);
        }
    }
    return alphabet;
}

// The digits of the alphabets, in the order of their values: what the readers read and the
// writers of identifiers write.
inline constexpr std::string_view kDecimalDigits = "0123456789";
inline constexpr std::string_view kHexDigits = "0123456789abcdef";
inline constexpr std::string_view kCrockfordLowerDigits = "0123456789abcdefghjkmnpqrstvwxyz";
inline constexpr std::string_view kCrockfordUpperDigits = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
inline constexpr std::string_view kBase32HexDigits = "0123456789abcdefghijklmnopqrstuv";
inline constexpr std::string_view kBase32SortableDigits = "234567abcdefghijklmnopqrstuvwxyz";
inline constexpr std::string_view kBase36Digits = "0123456789abcdefghijklmnopqrstuvwxyz";
inline constexpr std::string_view kPushIdDigits = "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";

inline constexpr Alphabet kDecimal = make_alphabet(kDecimalDigits, false);
inline constexpr Alphabet kHex = make_alphabet(kHexDigits, true);
// Crockford's base 32 of ULID and TypeID: no I, L, O or U.
inline constexpr Alphabet kCrockfordBase32 = make_alphabet(kCrockfordLowerDigits, true);
// RFC 4648's "base32hex", lower case only, as xid writes it.
inline constexpr Alphabet kBase32Hex = make_alphabet(kBase32HexDigits, false);
// Crockford's base 32 in upper case only, as TSID writes it.
inline constexpr Alphabet kCrockfordUpper = make_alphabet(kCrockfordUpperDigits, false);
// The "base32-sortable" of the AT Protocol's TIDs: 2-7, then a-z.
inline constexpr Alphabet kBase32Sortable = make_alphabet(kBase32SortableDigits, false);
// 0-9 and a-z: CUID in lower case, SCRU128 in either.
inline constexpr Alphabet kBase36Lower = make_alphabet(kBase36Digits, false);
inline constexpr Alphabet kBase36 = make_alphabet(kBase36Digits, true);
// Firebase's push IDs: a character's value is its place in this, which sorts as ASCII does.
inline constexpr Alphabet kPushIdAlphabet = make_alphabet(kPushIdDigits, false);
// 0-9, A-Z, a-z: mintid's alphanumeric tag and KSUID.
inline constexpr Alphabet kBase62 = make_alphabet(kTagDigits, false);

// A whole number of Limbs × 32 bits, the most significant limb first.
template <std::size_t Limbs>
using WideNumber = std::array<std::uint32_t, Limbs>;

enum class DigitsStatus { ok, not_a_digit, overflow };

struct DigitsResult {
    DigitsStatus status = DigitsStatus::ok;
    std::size_t position = 0;  // of the first byte outside the alphabet
};

// The place of the first byte of `digits` outside the alphabet, or its size.
inline std::size_t first_not_a_digit(std::string_view digits, const Alphabet& alphabet) {
    std::size_t i = 0;
    while (i < digits.size() && alphabet.values[static_cast<unsigned char>(digits[i])] != kNotADigit) {
        ++i;
    }
    return i;
}

// read_number for a base of 2^Bits and a number of at most 128 bits: the digits are gathered
// by shifting, a word's worth at a time (12 of base 32, 16 of hex), and each word shifted into
// two, with no multiplication; a byte outside the alphabet is looked for only when one was
// seen.
template <unsigned Bits, std::size_t Limbs>
DigitsResult read_binary_number(std::string_view digits, const Alphabet& alphabet, WideNumber<Limbs>& value) {
    static_assert(Limbs <= 4, "two words hold the number");
    constexpr std::size_t kDigitsPerWord = 64 / Bits;
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    std::uint64_t lost = 0;  // bits shifted out of the top
    std::uint8_t seen = 0;   // every digit ORed: kNotADigit sets the top bit, no digit does
    for (std::size_t at = 0; at < digits.size();) {
        const std::size_t count = std::min(digits.size() - at, kDigitsPerWord);
        std::uint64_t word = 0;
        for (std::size_t i = at; i < at + count; ++i) {
            const std::uint8_t digit = alphabet.values[static_cast<unsigned char>(digits[i])];
            seen |= digit;
            word = word << Bits | digit;
        }
        const auto shift = static_cast<unsigned>(count * Bits);
        if (shift == 64) {
            lost |= high;
            high = low;
            low = word;
        } else {
            lost |= high >> (64 - shift);
            high = high << shift | low >> (64 - shift);
            low = low << shift | word;
        }
        at += count;
    }
    if ((seen & 0x80) != 0) {
        value.fill(0);
        return {DigitsStatus::not_a_digit, first_not_a_digit(digits, alphabet)};
    }
    constexpr std::size_t kBits = Limbs * 32;
    if constexpr (kBits <= 64) {
        lost |= high | (kBits < 64 ? low >> (kBits % 64) : 0);
    } else if constexpr (kBits < 128) {
        lost |= high >> (kBits - 64);
    }
    for (std::size_t limb = 0; limb < Limbs; ++limb) {
        const std::size_t shift = 32 * (Limbs - 1 - limb);
        value[limb] = static_cast<std::uint32_t>(shift >= 64 ? high >> (shift - 64) : low >> shift);
    }
    return {lost != 0 ? DigitsStatus::overflow : DigitsStatus::ok, 0};
}

// Reads `digits`, most significant first, into `value`. Stops at the first byte outside the
// alphabet; reports overflow when the number needs more than Limbs × 32 bits. Digits are
// gathered in 32 bits for as long as the power of the base they make stays within 32 bits,
// and the wide number is multiplied once per such chunk: a ULID costs five multiplications
// of its four limbs instead of twenty-six. Hex and base 32 shift instead (read_binary_number).
template <std::size_t Limbs>
DigitsResult read_number(std::string_view digits, const Alphabet& alphabet, WideNumber<Limbs>& value) {
    if constexpr (Limbs <= 4) {
        switch (alphabet.bits) {
            case 4:
                return read_binary_number<4>(digits, alphabet, value);
            case 5:
                return read_binary_number<5>(digits, alphabet, value);
            case 6:
                return read_binary_number<6>(digits, alphabet, value);
            default:
                break;
        }
    }
    value.fill(0);
    bool overflow = false;
    const std::uint32_t base = alphabet.base;
    for (std::size_t i = 0; i < digits.size();) {
        std::uint32_t chunk = 0;
        std::uint32_t scale = 1;
        for (; i < digits.size() && scale <= alphabet.chunk_limit; ++i) {
            const std::uint8_t digit = alphabet.values[static_cast<unsigned char>(digits[i])];
            if (digit == kNotADigit) {
                return {DigitsStatus::not_a_digit, i};
            }
            chunk = chunk * base + digit;
            scale *= base;
        }
        std::uint64_t carry = chunk;
        for (std::size_t limb = Limbs; limb-- > 0;) {
            const std::uint64_t product = std::uint64_t{value[limb]} * scale + carry;
            value[limb] = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        overflow = overflow || carry != 0;
    }
    return {overflow ? DigitsStatus::overflow : DigitsStatus::ok, 0};
}

// The 64 bits of `value` from bit `shift` up (bit 0 the least significant), zeros beyond
// its top.
template <std::size_t Limbs>
std::uint64_t bits_from(const WideNumber<Limbs>& value, std::size_t shift) {
    const auto limb = [&value](std::size_t from_bottom) -> std::uint64_t {
        return from_bottom < Limbs ? value[Limbs - 1 - from_bottom] : 0;
    };
    const std::size_t first = shift / 32;
    const std::size_t offset = shift % 32;
    const std::uint64_t low = limb(first) | limb(first + 1) << 32;
    return offset == 0 ? low : low >> offset | limb(first + 2) << (64 - offset);
}

// True when every byte of `text` is one of `alphabet`'s digits.
inline bool is_written_in(std::string_view text, const Alphabet& alphabet) {
    // std::all_of rather than its ranges form, which Emscripten's libc++ lacks.
    return std::all_of(text.begin(), text.end(), [&alphabet](char c) {
        return alphabet.values[static_cast<unsigned char>(c)] != kNotADigit;
    });
}

// True when every byte of `text` is an ASCII letter or digit.
inline bool is_alphanumeric(std::string_view text) {
    return is_written_in(text, kBase62);
}

// True when `text` is not empty and every byte is a decimal digit.
inline bool is_decimal(std::string_view text) {
    return !text.empty() && is_written_in(text, kDecimal);
}

// Writes the last `length` digits of `value` in the alphabet `digits` (its values in order),
// most significant first, at `out`.
template <std::size_t Limbs>
void put_number(char* out, std::size_t length, WideNumber<Limbs> value, std::string_view digits) {
    const auto base = static_cast<std::uint32_t>(digits.size());
    for (std::size_t i = length; i-- > 0;) {
        std::uint64_t remainder = 0;
        for (std::uint32_t& limb : value) {
            const std::uint64_t dividend = remainder << 32 | limb;
            limb = static_cast<std::uint32_t>(dividend / base);
            remainder = dividend % base;
        }
        out[i] = digits[remainder];
    }
}

// The number whose big-endian bytes are `bytes[0, size)`, in the low bytes of the limbs.
template <std::size_t Limbs>
WideNumber<Limbs> number_from_bytes(const std::uint8_t* bytes, std::size_t size) {
    WideNumber<Limbs> value{};
    for (std::size_t i = 0; i < size; ++i) {
        const std::size_t from_bottom = size - 1 - i;  // byte place, 0 the least significant
        value[Limbs - 1 - from_bottom / 4] |= std::uint32_t{bytes[i]} << (8 * (from_bottom % 4));
    }
    return value;
}

// The low `size` bytes of `value`, big-endian, at `bytes`.
template <std::size_t Limbs>
void bytes_from_number(const WideNumber<Limbs>& value, std::uint8_t* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        const std::size_t from_bottom = size - 1 - i;
        bytes[i] = static_cast<std::uint8_t>(value[Limbs - 1 - from_bottom / 4] >> (8 * (from_bottom % 4)));
    }
}
