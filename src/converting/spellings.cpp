// Identifiers' bytes in their forms' alphabets, and back.
#include "converting/spellings.hpp"

#include <array>
#include <cstring>

namespace {

// The two hex digits of each byte, so that a byte costs one look-up.
constexpr std::array<char, 512> kHexPairs = [] {
    std::array<char, 512> pairs{};
    for (std::size_t byte = 0; byte < 256; ++byte) {
        pairs[2 * byte] = kHexDigits[byte >> 4];
        pairs[2 * byte + 1] = kHexDigits[byte & 0x0F];
    }
    return pairs;
}();

// Twelve digits of a valid ULID as a 60-bit number.
std::uint64_t base32_digits_12(const char* text) {
    std::uint64_t value = 0;
    for (int i = 0; i < 12; ++i) {
        value = value << 5 | kCrockfordBase32.values[static_cast<unsigned char>(text[i])];
    }
    return value;
}

}  // namespace

// In one pass.
bool read_decimal(std::string_view text, std::uint64_t& value) {
    if (text.empty() || text.size() > 20) {
        return false;
    }
    // Nineteen digits stay below 2^64; only a twentieth can overflow.
    std::uint64_t number = 0;
    const std::size_t unchecked = text.size() < 20 ? text.size() : 19;
    for (std::size_t i = 0; i < unchecked; ++i) {
        const auto digit = static_cast<unsigned>(text[i] - '0');
        if (digit > 9) {
            return false;
        }
        number = number * 10 + digit;
    }
    if (text.size() == 20) {
        const auto digit = static_cast<unsigned>(text[19] - '0');
        if (digit > 9 || __builtin_mul_overflow(number, 10U, &number) || __builtin_add_overflow(number, digit, &number)) {
            return false;
        }
    }
    value = number;
    return true;
}

// The 128 bits of a valid ULID (base32_id_head took it): its first two digits, then two runs
// of twelve read apart, so that neither waits on the other.
IdBytes bytes_of_ulid(std::string_view text) {
    const std::uint64_t top = std::uint64_t{kCrockfordBase32.values[static_cast<unsigned char>(text[0])]} << 5 |
                              kCrockfordBase32.values[static_cast<unsigned char>(text[1])];
    const std::uint64_t middle = base32_digits_12(text.data() + 2);  // bits 60 to 119
    const std::uint64_t bottom = base32_digits_12(text.data() + 14);  // bits 0 to 59
    const std::uint64_t high = top << 56 | middle >> 4;
    const std::uint64_t low = middle << 60 | bottom;
    IdBytes id;
    id.size = 16;
    for (std::size_t i = 0; i < 8; ++i) {
        id.bytes[i] = static_cast<std::uint8_t>(high >> (56 - 8 * i));
        id.bytes[8 + i] = static_cast<std::uint8_t>(low >> (56 - 8 * i));
    }
    return id;
}

// A decimal trace id: the low 64 bits of 128.
IdBytes bytes_of_decimal(std::uint64_t number) {
    IdBytes id;
    id.size = 16;
    for (std::size_t i = 0; i < 8; ++i) {
        id.bytes[15 - i] = static_cast<std::uint8_t>(number >> (8 * i));
    }
    return id;
}

char* put_hex(char* out, const std::uint8_t* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        std::memcpy(out + 2 * i, &kHexPairs[2 * std::size_t{bytes[i]}], 2);
    }
    return out + 2 * size;
}

// 8-4-4-4-12.
char* put_uuid(char* out, const std::uint8_t* bytes) {
    out = put_hex(out, bytes, 4);
    for (std::size_t group = 4; group < 10; group += 2) {
        *out = '-';
        out = put_hex(out + 1, bytes + group, 2);
    }
    *out = '-';
    return put_hex(out + 1, bytes + 10, 6);
}

// The 128 bits of `high` and `low`, `count` digits of 5 bits from bit `top` down, in the
// 32 `digits`: shifts, where a general base would divide.
char* put_base32_bits(char* out, std::uint64_t high, std::uint64_t low, int count, int top, std::string_view digits) {
    for (int i = 0; i < count; ++i) {
        const int shift = top - 5 * i;
        const std::uint64_t bits = shift >= 64 ? high >> (shift - 64)
                                   : shift == 0 ? low
                                                : low >> shift | high << (64 - shift);
        *out++ = digits[bits & 31];
    }
    return out;
}

std::uint64_t big_endian_64(const std::uint8_t* bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

// 128 bits in 26 digits: the first holds the top 3 bits.
char* put_base32(char* out, const std::uint8_t* bytes, std::string_view digits) {
    return put_base32_bits(out, big_endian_64(bytes), big_endian_64(bytes + 8), 26, 125, digits);
}
