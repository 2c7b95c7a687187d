// What the text around a candidate says of it, where its own text cannot: an ObjectId's
// context, and the key of Datadog's _dd.p.tid.
#include "reading/scan_context.hpp"

namespace {

// Whether the text before `start` ends with `word` (as written).
bool ends_with_at(std::string_view text, std::size_t start, std::string_view word) {
    return start >= word.size() && text.substr(start - word.size(), word.size()) == word;
}

// Where the key of a value at `start` ends: before the value's opening quote (if `quoted`),
// blanks, the ':' or '=' and blanks again, and a closing quote of the key (one of
// `key_quotes`); npos where no ':' or '=' stands there.
std::size_t key_end_before(std::string_view text, std::size_t start, bool quoted, std::string_view key_quotes) {
    std::size_t at = start - (quoted ? 1 : 0);
    const auto skip_blanks = [&] {
        while (at > 0 && (text[at - 1] == ' ' || text[at - 1] == '\t')) {
            --at;
        }
    };
    skip_blanks();
    if (at == 0 || (text[at - 1] != ':' && text[at - 1] != '=')) {
        return std::string_view::npos;
    }
    --at;
    skip_blanks();
    if (at > 0 && key_quotes.find(text[at - 1]) != std::string_view::npos) {
        --at;
    }
    return at;
}

bool is_alnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

bool has_object_id_context(std::string_view text, std::size_t start, std::size_t end) {
    const bool quoted = start > 0 && (text[start - 1] == '"' || text[start - 1] == '\'');
    const std::size_t at = start - (quoted ? 1 : 0);
    if (ends_with_at(text, at, "ObjectId(") || ends_with_at(text, at, "ObjectID(")) {
        return true;
    }
    if (!quoted && at > 0 && text[at - 1] == '/') {
        const char after = end < text.size() ? text[end] : '\0';
        return at >= 2 && text[at - 2] != '/' &&
               (after == '\0' || std::string_view("/?#.\"' \t&;,)").find(after) != std::string_view::npos);
    }
    // key=VALUE, as logfmt and query strings write a field: any key.
    if (!quoted && at >= 2 && text[at - 1] == '=' && (is_alnum(text[at - 2]) || text[at - 2] == '_')) {
        return true;
    }
    // The key: it names an id when it ends in "id" in any case (_id, $oid, userId, ID).
    const std::size_t key_end = key_end_before(text, start, quoted, "\"'");
    return key_end != std::string_view::npos && key_end >= 2 && (text[key_end - 1] == 'd' || text[key_end - 1] == 'D') &&
           (text[key_end - 2] == 'i' || text[key_end - 2] == 'I');
}

bool follows_dd_tid_key(std::string_view text, std::size_t start) {
    const bool quoted = start > 0 && text[start - 1] == '"';
    const std::size_t key_end = key_end_before(text, start, quoted, quoted ? "\"" : "");
    return key_end != std::string_view::npos && ends_with_at(text, key_end, "_dd.p.tid");
}
