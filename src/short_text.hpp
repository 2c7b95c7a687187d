// A short text built in place: the generators fill one, then make a single std::string.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Large enough for every identifier and report row this program builds.
struct ShortText {
    static constexpr std::size_t kCapacity = 96;
    char chars[kCapacity];
    std::size_t size = 0;
};

// Appending beyond kCapacity is a programming error; the callers' texts are bounded far
// below it, and the checks keep a mistake from writing past the buffer.
inline void append(ShortText& text, char c) {
    if (text.size < ShortText::kCapacity) {
        text.chars[text.size++] = c;
    }
}

inline void append(ShortText& text, std::string_view piece) {
    for (const char c : piece) {
        append(text, c);
    }
}

// Appends `value` in decimal, zero-padded to `width` characters as printf's "%0*d" does
// (a minus sign counts towards the width). Hand-written: snprintf costs more than the
// clock reading that most identifiers start from.
inline void append_padded(ShortText& text, long long value, int width) {
    char digits[24];
    int count = 0;
    unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) {
        append(text, '-');
        --width;
    }
    for (int i = count; i < width; ++i) {
        append(text, '0');
    }
    while (count > 0) {
        append(text, digits[--count]);
    }
}

inline std::string_view view(const ShortText& text) {
    return {text.chars, text.size};
}

inline std::string to_string(const ShortText& text) {
    return std::string(text.chars, text.size);
}
