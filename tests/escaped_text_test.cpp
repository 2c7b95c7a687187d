// Escaping of untrusted bytes: every byte value at every position of a word-sized scan.
#include <gtest/gtest.h>

#include <string>

#include "support/json_check.hpp"
#include "text/escaped_text.hpp"

namespace {

std::string json_of(const std::string& text) {
    std::string out(text.size() * kMaxEscapedBytesPerByte + 2, '\0');
    out.resize(static_cast<std::size_t>(put_json_string(out.data(), text) - out.data()));
    return out;
}

std::string terminal_of(const std::string& text) {
    std::string out(text.size() * kMaxEscapedBytesPerByte, '\0');
    out.resize(static_cast<std::size_t>(put_terminal_text(out.data(), text) - out.data()));
    return out;
}

// The JSON string decoded back, through a strict parser.
std::string decoded(const std::string& json_string) {
    const auto object = json_check::parse_object("{\"s\":" + json_string + "}");
    EXPECT_TRUE(object.has_value()) << json_string;
    return object ? object->at("s") : "";
}

TEST(EscapedTextTest, EveryByteAtEveryPositionOfAWord) {
    // The scan looks at eight bytes at a time: a special byte must be found wherever it lies.
    for (int value = 0; value < 256; ++value) {
        const char byte = static_cast<char>(value);
        const bool plain = value >= 0x20 && value < 0x7F;
        // Alone, a byte of 0x80 and above is not UTF-8 and becomes U+FFFD.
        const std::string expected = value < 0x80 ? std::string(1, byte) : "\xef\xbf\xbd";
        for (std::size_t at = 0; at < 17; ++at) {
            std::string text(17, 'a');
            text[at] = byte;
            const std::string json = json_of(text);
            std::string want = text;
            want.replace(at, 1, expected);
            ASSERT_EQ(decoded(json), want) << "byte " << value << " at " << at;
            // The strict parser rejects raw control characters; DEL must be escaped too.
            if (!plain) {
                ASSERT_EQ(json.find(byte), std::string::npos) << "byte " << value << " at " << at << " left raw";
            }
            const std::string shown = terminal_of(text);
            ASSERT_EQ(shown.size(), plain && value != '\\' ? 17U : value == '\\' ? 18U : 20U) << value;
        }
    }
}

TEST(EscapedTextTest, Utf8SequencesKeptOrReplaced) {
    const struct {
        const char* text;
        const char* json;
    } cases[] = {
        {"caf\xc3\xa9", "\"caf\xc3\xa9\""},
        {"\xe2\x82\xac\xf0\x9f\x98\x80", "\"\xe2\x82\xac\xf0\x9f\x98\x80\""},
        {"\xc0\x80", "\"\\ufffd\\ufffd\""},            // overlong
        {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},  // a surrogate
        {"\xf4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},  // above U+10FFFF
        {"\xe2\x82" "a", "\"\\ufffd\\ufffda\""},          // cut short
        {"a\"b\\c\n\t\x01\x7f", "\"a\\\"b\\\\c\\n\\t\\u0001\\u007f\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(json_of(c.text), c.json) << c.text;
    }
    EXPECT_EQ(terminal_of("\x1b[1m\\\xc3\xa9"), "\\x1b[1m\\\\\\xc3\\xa9");
}

}  // namespace
