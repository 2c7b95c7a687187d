// JSON and terminal escaping of arbitrary bytes.
#include "text/escaped_text.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "text/short_text.hpp"

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Bytes that a JSON string holds as they are: printable ASCII but the quote and backslash.
constexpr std::array<bool, 256> kJsonPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x7F; ++c) {
        plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
    }
    return plain;
}();

// Tests of all eight bytes of a word at once: each gives the high bit of every byte it
// finds, exactly for "any byte" (none is missed); a word they flag is looked at byte by byte.
constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

// Bytes of `word` that are `c`.
std::uint64_t bytes_equal(std::uint64_t word, char c) {
    const std::uint64_t differences = word ^ (kOnes * static_cast<unsigned char>(c));
    return (differences - kOnes) & ~differences & kHighs;
}

// Bytes of `word` outside printable ASCII: control characters, DEL, and 0x80 and above.
std::uint64_t unprintable_bytes(std::uint64_t word) {
    const std::uint64_t below_space = (word - kOnes * 0x20) & ~word & kHighs;
    return below_space | (word & kHighs) | bytes_equal(word, 0x7F);
}

// Whether any of the eight bytes of `word` needs escaping in JSON: an unprintable byte, a
// quote or a backslash.
bool has_json_special(std::uint64_t word) {
    return (unprintable_bytes(word) | bytes_equal(word, '"') | bytes_equal(word, '\\')) != 0;
}

bool is_continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at the start of `text` (RFC 3629: no overlong
// forms, no surrogates, nothing above U+10FFFF), or 0 if it does not start with one.
std::size_t utf8_sequence_length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(0);
    if (first >= 0xC2 && first <= 0xDF) {
        return text.size() >= 2 && is_continuation(byte(1)) ? 2 : 0;
    }
    if (first >= 0xE0 && first <= 0xEF) {
        if (text.size() < 3 || !is_continuation(byte(1)) || !is_continuation(byte(2))) {
            return 0;
        }
        const bool overlong = first == 0xE0 && byte(1) < 0xA0;
        const bool surrogate = first == 0xED && byte(1) >= 0xA0;
        return overlong || surrogate ? 0 : 3;
    }
    if (first >= 0xF0 && first <= 0xF4) {
        if (text.size() < 4 || !is_continuation(byte(1)) || !is_continuation(byte(2)) || !is_continuation(byte(3))) {
            return 0;
        }
        const bool overlong = first == 0xF0 && byte(1) < 0x90;
        const bool too_large = first == 0xF4 && byte(1) >= 0x90;
        return overlong || too_large ? 0 : 4;
    }
    return 0;
}

}  // namespace

char* put_json_string(char* out, std::string_view text) {
    out = put(out, '"');
    for (std::size_t i = 0; i < text.size();) {
        // Identifiers are plain: copy each run of plain bytes at once.
        std::size_t plain_end = i;
        for (std::uint64_t word = 0; plain_end + 8 <= text.size(); plain_end += 8) {
            std::memcpy(&word, text.data() + plain_end, 8);
            if (has_json_special(word)) {
                break;
            }
        }
        while (plain_end < text.size() && kJsonPlain[static_cast<unsigned char>(text[plain_end])]) {
            ++plain_end;
        }
        std::memcpy(out, text.data() + i, plain_end - i);
        out += plain_end - i;
        i = plain_end;
        if (i == text.size()) {
            break;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out = put(out, '\\');
            out = put(out, static_cast<char>(c));
            ++i;
        } else if (c < 0x80) {
            // Control characters, and DEL, which terminals may act on.
            switch (c) {
                case '\n':
                    out = put(out, "\\n");
                    break;
                case '\r':
                    out = put(out, "\\r");
                    break;
                case '\t':
                    out = put(out, "\\t");
                    break;
                default:
                    out = put(out, "\\u00");
                    out = put(out, kHexDigits[c >> 4]);
                    out = put(out, kHexDigits[c & 0x0F]);
                    break;
            }
            ++i;
        } else if (const std::size_t length = utf8_sequence_length(text.substr(i)); length > 0) {
            out = put(out, text.substr(i, length));
            i += length;
        } else {
            out = put(out, "\\ufffd");
            ++i;
        }
    }
    return put(out, '"');
}

char* put_valid_utf8(char* out, std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length =
            static_cast<unsigned char>(text[i]) < 0x80 ? 1 : utf8_sequence_length(text.substr(i));
        if (length > 0) {
            out = put(out, text.substr(i, length));
            i += length;
        } else {
            out = put(out, "\xEF\xBF\xBD");
            ++i;
        }
    }
    return out;
}

namespace {

char* put_terminal_byte(char* out, char ch) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\\') {
        return put(out, "\\\\");
    }
    if (c >= 0x20 && c < 0x7F) {
        return put(out, ch);
    }
    out = put(out, "\\x");
    out = put(out, kHexDigits[c >> 4]);
    return put(out, kHexDigits[c & 0x0F]);
}

// True when one of the eight bytes of `word` is not shown as it stands: an unprintable byte
// or a backslash.
bool has_byte_to_escape(std::uint64_t word) {
    return (unprintable_bytes(word) | bytes_equal(word, '\\')) != 0;
}

}  // namespace

// Identifiers are nearly always printable ASCII: eight bytes at a time are checked and copied.
char* put_terminal_text(char* out, std::string_view text) {
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, 8);
        if (!has_byte_to_escape(word)) {
            std::memcpy(out, text.data() + i, 8);
            out += 8;
            continue;
        }
        for (std::size_t j = i; j < i + 8; ++j) {
            out = put_terminal_byte(out, text[j]);
        }
    }
    for (; i < text.size(); ++i) {
        out = put_terminal_byte(out, text[i]);
    }
    return out;
}

char* put_shown_path(char* out, std::string_view path) {
    if (std::all_of(path.begin(), path.end(), [](char c) { return c >= ' ' && c <= '~'; })) {
        std::memcpy(out, path.data(), path.size());
        return out + path.size();
    }
    return put_terminal_text(out, path);
}
