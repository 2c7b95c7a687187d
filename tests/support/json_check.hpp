// A strict check that a text is one JSON value (RFC 8259), strings valid UTF-8 included,
// and a reader of its top-level string members, for the tests and the fuzzer.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace json_check {

// Recursive-descent reader over one text: each step looks at the character at the shared position,
// moves past what it accepts and returns false at the first mismatch. The entry point reads an
// object's members, and each member reads a name, a colon and a value, which may be another object
// and so recurse. A failure may leave the position and the output partly advanced, so callers give
// up at once instead of trying another reading. The position is never rewound, so one instance
// serves one parse.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    // The object's members as raw texts: strings decoded, other values (objects nested in
    // it too) as they stand. Empty when the text is not exactly one valid JSON object.
    std::optional<std::map<std::string, std::string>> object() {
        std::map<std::string, std::string> members;
        if (!object_members(members)) {
            return std::nullopt;
        }
        // Blanks may follow the closing brace, but anything else, such as a second object, makes
        // the whole text invalid.
        skip_blanks();
        if (at_ != text_.size()) {
            return std::nullopt;
        }
        return members;
    }

private:
    bool take(char c) {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    void skip_blanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' ||
                                      text_[at_] == '\r')) {
            ++at_;
        }
    }

    // Leaves the position just past the closing brace, which the nested case in value_text relies
    // on to cut out the raw text.
    bool object_members(std::map<std::string, std::string>& members) {
        skip_blanks();
        if (!take('{')) {
            return false;
        }
        skip_blanks();
        if (take('}')) {
            return true;
        }
        // A comma commits to another member, so a trailing comma as in {"a":1,} fails when the
        // next name finds no opening quote.
        do {
            skip_blanks();
            std::string name;
            std::string value;
            if (!string(name) || (skip_blanks(), !take(':')) || !value_text(value)) {
                return false;
            }
            // A repeated name is accepted, and its last value wins.
            members[name] = value;
            skip_blanks();
        } while (take(','));
        return take('}');
    }

    // Strings come back decoded and without quotes, so the string "null" and the literal null give
    // the same text.
    bool value_text(std::string& value) {
        skip_blanks();
        if (at_ < text_.size() && text_[at_] == '"') {
            return string(value);
        }
        if (at_ < text_.size() && text_[at_] == '{') {
            const std::size_t start = at_;
            // The nested members are parsed only to validate them and find the end; the caller
            // gets the source slice, braces included.
            std::map<std::string, std::string> nested;
            if (!object_members(nested)) {
                return false;
            }
            value = std::string(text_.substr(start, at_ - start));
            return true;
        }
        // Only the prefix is matched. For nullx the leftover x is rejected by the caller, which
        // expects a comma or a closing brace.
        for (const std::string_view literal : {"null", "true", "false"}) {
            if (text_.substr(at_, literal.size()) == literal) {
                at_ += literal.size();
                value = literal;
                return true;
            }
        }
        const std::size_t start = at_;
        take('-');
        // A leading zero ends the integer part, so 01 stops after the 0 and the stray 1 fails in
        // the caller.
        if (take('0')) {
        } else if (!digits()) {
            return false;
        }
        if (take('.') && !digits()) {
            return false;
        }
        // The sign is optional, hence the discarded result, but at least one digit must follow:
        // 1e+5 passes and 1e+ fails.
        if ((take('e') || take('E')) && ((void)(take('+') || take('-')), !digits())) {
            return false;
        }
        value = std::string(text_.substr(start, at_ - start));
        return true;
    }

    bool digits() {
        const std::size_t start = at_;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
            ++at_;
        }
        return at_ > start;
    }

    // Expects a code point that is not a surrogate, which string() ensures. For example, 0xE9
    // becomes the bytes C3 A9.
    static void append_utf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | code >> 6);
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | code >> 12);
            out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | code >> 18);
            out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    bool hex4(unsigned& code) {
        code = 0;
        for (int i = 0; i < 4; ++i, ++at_) {
            if (at_ >= text_.size()) {
                return false;
            }
            const char c = text_[at_];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0) {
                return false;
            }
            code = code * 16 + static_cast<unsigned>(digit);
        }
        return true;
    }

    // A UTF-8 sequence at at_ (RFC 3629), copied to `out`.
    bool utf8(std::string& out) {
        // Past the end this yields 0, which no continuation test accepts, so a truncated sequence
        // fails without reading out of bounds.
        const auto byte = [&](std::size_t i) {
            return at_ + i < text_.size() ? static_cast<int>(static_cast<unsigned char>(text_[at_ + i])) : 0;
        };
        const int first = byte(0);
        std::size_t length = 0;
        int low = 0x80;
        int high = 0xBF;
        if (first >= 0xC2 && first <= 0xDF) {
            length = 2;
        } else if (first >= 0xE0 && first <= 0xEF) {
            length = 3;
            // The narrowed second-byte ranges shut out overlong forms (after E0 and F0),
            // surrogates (after ED) and code points above 0x10FFFF (after F4).
            low = first == 0xE0 ? 0xA0 : 0x80;
            high = first == 0xED ? 0x9F : 0xBF;
        } else if (first >= 0xF0 && first <= 0xF4) {
            length = 4;
            low = first == 0xF0 ? 0x90 : 0x80;
            high = first == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (byte(1) < low || byte(1) > high) {
            return false;
        }
        for (std::size_t i = 2; i < length; ++i) {
            if ((byte(i) & 0xC0) != 0x80) {
                return false;
            }
        }
        out.append(text_.substr(at_, length));
        at_ += length;
        return true;
    }

    bool string(std::string& out) {
        out.clear();
        if (!take('"')) {
            return false;
        }
        while (at_ < text_.size()) {
            // Unsigned, so that bytes from 0x80 up don't turn negative and get caught by the
            // control character test.
            const auto c = static_cast<unsigned char>(text_[at_]);
            if (c == '"') {
                ++at_;
                return true;
            }
            if (c < 0x20) {
                return false;
            }
            if (c >= 0x80) {
                if (!utf8(out)) {
                    return false;
                }
                // utf8 has already moved past the sequence, so the increment below must be
                // skipped.
                continue;
            }
            ++at_;
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (at_ >= text_.size()) {
                return false;
            }
            const char escape = text_[at_++];
            // The two strings run in parallel: n is at index 5 in the first, and the newline it
            // stands for is at index 5 in the second.
            const std::string_view simple = "\"\\/bfnrt";
            const std::string_view meaning = "\"\\/\b\f\n\r\t";
            if (const std::size_t found = simple.find(escape); found != std::string_view::npos) {
                out += meaning[found];
            } else if (escape == 'u') {
                unsigned code = 0;
                if (!hex4(code)) {
                    return false;
                }
                if (code >= 0xD800 && code <= 0xDBFF) {
                    unsigned low_code = 0;
                    // A high surrogate must be followed at once by an escaped low one. D83D with
                    // DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                    if (!take('\\') || !take('u') || !hex4(low_code) || low_code < 0xDC00 || low_code > 0xDFFF) {
                        return false;
                    }
                    code = 0x10000 + ((code - 0xD800) << 10) + (low_code - 0xDC00);
                } else if (code >= 0xDC00 && code <= 0xDFFF) {
                    return false;
                }
                append_utf8(out, code);
            } else {
                return false;
            }
        }
        // The text ran out before a closing quote.
        return false;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// The members of `line` if it is one valid JSON object, else nothing.
inline std::optional<std::map<std::string, std::string>> parse_object(std::string_view line) {
    return Parser(line).object();
}

}  // namespace json_check
