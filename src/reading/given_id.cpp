// The text around an identifier that is not part of it.
#include "reading/given_id.hpp"

#include "reading/id_reader.hpp"

namespace {

constexpr std::string_view kTooLongReason = "longer than 1024 bytes";
static_assert(kMaxIdBytes == 1024, "the reason names the limit");

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool is_matching_pair(char open, char close) {
    switch (open) {
        case '"':
        case '\'':
            return close == open;
        case '[':
            return close == ']';
        case '(':
            return close == ')';
        case '{':
            return close == '}';
        case '<':
            return close == '>';
        default:
            return false;
    }
}

std::string_view without_export_punctuation(std::string_view id) {
    if (!id.empty() && (id.back() == ',' || id.back() == ';')) {
        id = without_blanks(id.substr(0, id.size() - 1));
    }
    for (int level = 0; level < 2 && id.size() >= 2 && is_matching_pair(id.front(), id.back()); ++level) {
        id = without_blanks(id.substr(1, id.size() - 2));
    }
    return id;
}

}  // namespace

std::string_view without_blanks(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

GivenId too_long_id(std::string_view start) {
    GivenId given{start.substr(0, kMaxCutIdBytes), true, {}, {}};
    set_invalid(given.reading, kTooLongReason);
    return given;
}

GivenId take_given_id(std::string_view text) {
    // One object returned, made in the caller's place; its reading made as read_id makes
    // one, without clearing its arrays.
    GivenId given;
    if (text.size() > kMaxIdBytes) {
        given.shown = text.substr(0, kMaxCutIdBytes);
        given.cut = true;
        set_invalid(given.reading, kTooLongReason);
    } else {
        given.shown = without_blanks(text);
        given.read = without_export_punctuation(given.shown);
    }
    // The reading's arrays are left unset on purpose: no one reads them before they are set.
    // cppcheck-suppress [uninitvar, uninitStructMember]
    return given;
}

GivenId read_given_id(std::string_view text, const ReadOptions& options) {
    if (text.size() > kMaxIdBytes) {
        return too_long_id(text);
    }
    const std::string_view id = without_blanks(text);
    const std::string_view read = without_export_punctuation(id);
    return {id, false, read, read_id(read, options)};
}
