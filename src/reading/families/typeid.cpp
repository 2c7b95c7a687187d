// TypeID: a type prefix, "_", and a UUID as 26 characters of Crockford's base 32 in lower
// case. The prefix has 1 to 63 characters of a-z and _, and starts and ends with a letter.
#include "reading/families.hpp"
#include "reading/families/base32_ids.hpp"
#include "reading/uuid_reader.hpp"

namespace {

constexpr std::size_t kMaxPrefixLength = 63;

bool has_typeid_shape(std::string_view text, const ReadOptions& /*options*/) {
    return text.size() > kBase32IdLength && text[text.size() - kBase32IdLength - 1] == '_' &&
           is_alphanumeric(text.substr(text.size() - kBase32IdLength));
}

bool is_lower_letter(char c) {
    return c >= 'a' && c <= 'z';
}

}  // namespace

std::string_view typeid_prefix_fault(std::string_view prefix) {
    if (prefix.empty()) {
        return "empty prefix before _";
    }
    if (prefix.size() > kMaxPrefixLength) {
        return "prefix longer than 63 characters";
    }
    for (const char c : prefix) {
        if (!is_lower_letter(c) && c != '_') {
            return "prefix not of a-z and _";
        }
    }
    if (!is_lower_letter(prefix.front()) || !is_lower_letter(prefix.back())) {
        return "prefix not starting and ending with a letter";
    }
    return {};
}

namespace {

void read_typeid(std::string_view text, const ReadOptions& /*options*/, IdReading& reading) {
    const std::string_view family = reading.kind;
    const std::string_view suffix = text.substr(text.size() - kBase32IdLength);
    if (const std::string_view fault = typeid_prefix_fault(text.substr(0, text.size() - kBase32IdLength - 1));
        !fault.empty()) {
        set_invalid(reading, family, fault);
        return;
    }
    for (const char c : suffix) {
        if (c >= 'A' && c <= 'Z') {
            set_invalid_character(reading, family, c, "in the suffix is not lower case");
            return;
        }
    }
    WideNumber<4> value{};
    if (!read_base32_id(suffix, family, value, reading)) {
        return;
    }
    UuidBytes bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(value[i / 4] >> (24 - 8 * (i % 4)));
    }
    read_uuid(bytes, reading);
    // The UUID's version, variant and time, under the family's kind and name.
    reading.kind = family;
    reading.form = nullptr;
    reading.note_prefix = "TypeID, ";
}

}  // namespace

extern const IdFamily kTypeIdFamily = {"typeid", "TypeID", has_typeid_shape, read_typeid};
