// Writers for short texts built in a stack buffer, so that each identifier costs at most
// one std::string and no formatting library call.
#pragma once

#include <cstring>

#include <cstddef>
#include <cstdint>
#include <string_view>

// Enough for any text built from the clock's int fields: even with every field at its
// widest (11 characters), a layout with its separators and offset stays below this.
constexpr std::size_t kShortTextCapacity = 128;

// Each writer stores at `out` and returns the position just after what it wrote.
inline char* put(char* out, char c) {
    *out = c;
    return out + 1;
}

// Copies byte by byte: the pieces are a few characters long, too short to pay for a call
// to memcpy.
inline char* put(char* out, std::string_view piece) {
    for (const char c : piece) {
        *out++ = c;
    }
    return out;
}

// Copies with memcpy: for pieces long enough that the call pays (a row's identifier, a note).
inline char* put_bytes(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// A literal's length is known here, so its copy compiles to a few moves.
template <std::size_t N>
char* put_bytes(char* out, const char (&literal)[N]) {
    std::memcpy(out, literal, N - 1);
    return out + (N - 1);
}

// "00" to "99": two digits written per division.
inline constexpr char kDigitPairs[] =
    "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
    "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";

// `magnitude` in decimal, zero-padded to `width` characters. 32-bit arithmetic where the
// value allows it: every clock field does.
template <typename Unsigned>
char* put_unsigned_padded(char* out, Unsigned magnitude, int width) {
    int digits = 1;
    for (Unsigned rest = magnitude; rest >= 10; rest /= 10) {
        ++digits;
    }
    char* const end = out + (digits < width ? width : digits);
    char* digit = end;
    while (magnitude >= 100) {
        const auto pair = static_cast<unsigned>(magnitude % 100) * 2;
        magnitude /= 100;
        *--digit = kDigitPairs[pair + 1];
        *--digit = kDigitPairs[pair];
    }
    // The last one or two digits, then the zero padding: generated digit by digit, since a
    // padding loop of its own would become a call to memset, costly for one or two bytes.
    do {
        *--digit = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (digit != out);
    return end;
}

// `value` in decimal, zero-padded to `width` characters as printf's "%0*lld" does (a minus
// sign counts towards the width). Hand-written: snprintf would cost more than the clock
// reading that most identifiers start from.
inline char* put_padded(char* out, long long value, int width) {
    // The shapes of almost every clock field, kept small enough to be inlined.
    if (width == 2 && value >= 0 && value < 100) {
        const auto pair = static_cast<unsigned>(value) * 2;
        out[0] = kDigitPairs[pair];
        out[1] = kDigitPairs[pair + 1];
        return out + 2;
    }
    if (width == 3 && value >= 0 && value < 1000) {  // milliseconds
        const auto low = static_cast<unsigned>(value) % 100 * 2;
        out[0] = static_cast<char>('0' + value / 100);
        out[1] = kDigitPairs[low];
        out[2] = kDigitPairs[low + 1];
        return out + 3;
    }
    if (width == 4 && value >= 1000 && value < 10000) {  // years
        const auto high = static_cast<unsigned>(value) / 100 * 2;
        const auto low = static_cast<unsigned>(value) % 100 * 2;
        out[0] = kDigitPairs[high];
        out[1] = kDigitPairs[high + 1];
        out[2] = kDigitPairs[low];
        out[3] = kDigitPairs[low + 1];
        return out + 4;
    }
    const unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    if (value < 0) {
        *out++ = '-';
        --width;
    }
    if (magnitude <= 0xFFFFFFFFULL) {
        return put_unsigned_padded(out, static_cast<std::uint32_t>(magnitude), width);
    }
    return put_unsigned_padded(out, magnitude, width);
}
