// The bytes of identifiers written in their forms' alphabets and read back: hex, a UUID's
// 8-4-4-4-12, Crockford's base 32 and base32hex by shifts, decimal numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "reading/digits.hpp"

// The bytes of an identifier, most significant first: 8, 12, 16 or 20 of them.
struct IdBytes {
    std::size_t size = 0;
    std::uint8_t bytes[20] = {};
};

// The low `size` bytes of `value`.
template <std::size_t Limbs>
IdBytes bytes_of(const WideNumber<Limbs>& value, std::size_t size) {
    IdBytes id;
    id.size = size;
    bytes_from_number(value, id.bytes, size);
    return id;
}

// The digits of `text` in `alphabet`, as `size` bytes (the caller knows they are digits).
template <std::size_t Limbs>
IdBytes read_bytes(std::string_view text, const Alphabet& alphabet, std::size_t size) {
    WideNumber<Limbs> value{};
    read_number(text, alphabet, value);
    return bytes_of(value, size);
}

// A number of up to 20 decimal digits below 2^64; false for anything else.
bool read_decimal(std::string_view text, std::uint64_t& value);

// The 128 bits of a valid ULID (base32_id_head took it).
IdBytes bytes_of_ulid(std::string_view text);

// A 64-bit number as the low 64 bits of 128 (a Datadog trace id's).
IdBytes bytes_of_decimal(std::uint64_t number);

// The `size` bytes at `bytes` in lower-case hex at `out`; returns the end.
char* put_hex(char* out, const std::uint8_t* bytes, std::size_t size);

// 16 bytes as a UUID's 36 characters, lower case.
char* put_uuid(char* out, const std::uint8_t* bytes);

// The 128 bits of `high` and `low`, `count` digits of 5 bits from bit `top` down, in the 32
// `digits`.
char* put_base32_bits(char* out, std::uint64_t high, std::uint64_t low, int count, int top, std::string_view digits);

// The eight bytes at `bytes` as a big-endian number.
std::uint64_t big_endian_64(const std::uint8_t* bytes);

// 16 bytes in 26 digits of `digits` (a ULID's, a TypeID's suffix).
char* put_base32(char* out, const std::uint8_t* bytes, std::string_view digits);
