// The layout language of the time stamps and version strings, and the writer it compiles to.
#pragma once

#include <cstddef>
#include <string_view>

#include "minting/time_ids.hpp"
#include "platform/platform.hpp"
#include "text/short_text.hpp"

// A layout spells an identifier as it is printed. Each field is a letter repeated as many
// times as the field has characters:
//   YYYY year, MM month, DD day, hh hour, mm minute, ss second (zero-padded decimals),
//   AAAAAA the alphanumeric tag (six base-62 digits), NNNNNNNN the numeric tag (eight digits),
//   Z the UTC offset of RFC 3339 ("Z" or "+hh:mm", for writing only).
// Every other character stands for itself: "v0.rYYYYMM.AAAAAA" prints v0.r202403.0DhguK.
enum class LayoutField : char {
    none = 0,
    year = 'Y',
    month = 'M',
    day = 'D',
    hour = 'h',
    minute = 'm',
    second = 's',
    alphanumeric_tag = 'A',
    numeric_tag = 'N',
    utc_offset = 'Z',
};

// How many characters of the layout a field letter takes; 0 for a literal character.
constexpr std::size_t layout_field_width(char c) {
    switch (static_cast<LayoutField>(c)) {
        case LayoutField::year:
            return 4;
        case LayoutField::month:
        case LayoutField::day:
        case LayoutField::hour:
        case LayoutField::minute:
        case LayoutField::second:
            return 2;
        case LayoutField::alphanumeric_tag:
            return 6;
        case LayoutField::numeric_tag:
            return 8;
        case LayoutField::utc_offset:
            return 1;
        case LayoutField::none:
            break;
    }
    return 0;
}

// A layout as a template argument, so that each one compiles to straight-line code.
template <std::size_t N>
struct Layout {
    char text[N]{};

    // Implicit, so that a layout is spelled as a plain literal.
    // cppcheck-suppress noExplicitConstructor
    consteval Layout(const char (&literal)[N]) {
        for (std::size_t i = 0; i < N; ++i) {
            text[i] = literal[i];
        }
        // Every field letter must be repeated exactly its width: "YYY" or "MMM" is a typo.
        for (std::size_t i = 0; i + 1 < N;) {
            const std::size_t width = layout_field_width(text[i]);
            if (width == 0) {
                ++i;
                continue;
            }
            for (std::size_t j = 0; j < width; ++j) {
                if (i + j + 1 >= N || text[i + j] != text[i]) {
                    throw "a layout field is cut short";
                }
            }
            i += width;
            if (i + 1 < N && text[i] == text[i - 1]) {
                throw "a layout field is too long";
            }
        }
    }

    constexpr std::string_view view() const { return {text, N - 1}; }
};

// Writes the RFC 3339 offset of `t`: "Z" for UTC, else the sign, hours, a colon and minutes.
// Offsets have minute precision there; the seconds of historic local mean times are dropped.
char* put_utc_offset(char* out, const platform::LocalTime& t);

template <Layout L, std::size_t I = 0>
char* put_layout(char* out, const platform::LocalTime& t) {
    constexpr std::string_view layout = L.view();
    if constexpr (I >= layout.size()) {
        return out;
    } else {
        constexpr char c = layout[I];
        constexpr std::size_t width = layout_field_width(c);
        if constexpr (width == 0) {
            out = put(out, c);
        } else if constexpr (c == 'Y') {
            out = put_padded(out, t.year, 4);
        } else if constexpr (c == 'M') {
            out = put_padded(out, t.month, 2);
        } else if constexpr (c == 'D') {
            out = put_padded(out, t.day, 2);
        } else if constexpr (c == 'h') {
            out = put_padded(out, t.hour, 2);
        } else if constexpr (c == 'm') {
            out = put_padded(out, t.minute, 2);
        } else if constexpr (c == 's') {
            out = put_padded(out, t.second, 2);
        } else if constexpr (c == 'A') {
            out = put_auto_tag(out, false, t);
        } else if constexpr (c == 'N') {
            out = put_auto_tag(out, true, t);
        } else {
            out = put_utc_offset(out, t);
        }
        return put_layout<L, I + (width == 0 ? 1 : width)>(out, t);
    }
}
