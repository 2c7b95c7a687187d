// What the text around a candidate says of it, where its own text cannot: an ObjectId's
// context, and the key of Datadog's _dd.p.tid.
#include "reading/scan_context.hpp"

namespace {

// Whether the text before `start` ends with `word` (as written).
bool ends_with_at(std::string_view text, std::size_t start, std::string_view word) {
    return start >= word.size() && text.substr(start - word.size(), word.size()) == word;
}

bool is_alnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

bool has_object_id_context(std::string_view text, std::size_t start, std::size_t end) {
    std::size_t at = start;
    if (at > 0 && (text[at - 1] == '"' || text[at - 1] == '\'')) {
        --at;
    }
    if (ends_with_at(text, at, "ObjectId(") || ends_with_at(text, at, "ObjectID(")) {
        return true;
    }
    if (at == start && at > 0 && text[at - 1] == '/') {
        const char after = end < text.size() ? text[end] : '\0';
        return at >= 2 && text[at - 2] != '/' &&
               (after == '\0' || std::string_view("/?#.\"' \t&;,)").find(after) != std::string_view::npos);
    }
    // key=VALUE, as logfmt and query strings write a field: any key.
    if (at == start && at >= 2 && text[at - 1] == '=' && (is_alnum(text[at - 2]) || text[at - 2] == '_')) {
        return true;
    }
    while (at > 0 && (text[at - 1] == ' ' || text[at - 1] == '\t')) {
        --at;
    }
    if (at == 0 || (text[at - 1] != ':' && text[at - 1] != '=')) {
        return false;
    }
    --at;
    while (at > 0 && (text[at - 1] == ' ' || text[at - 1] == '\t')) {
        --at;
    }
    if (at > 0 && (text[at - 1] == '"' || text[at - 1] == '\'')) {
        --at;
    }
    // The key: it names an id when it ends in "id" in any case (_id, $oid, userId, ID).
    return at >= 2 && (text[at - 1] == 'd' || text[at - 1] == 'D') && (text[at - 2] == 'i' || text[at - 2] == 'I');
}

bool follows_dd_tid_key(std::string_view text, std::size_t start) {
    constexpr std::string_view kKey = "_dd.p.tid";
    std::size_t at = start;
    const bool quoted = at > 0 && text[at - 1] == '"';
    at -= quoted ? 1 : 0;
    while (at > 0 && text[at - 1] == ' ') {
        --at;
    }
    if (at == 0 || (text[at - 1] != '=' && text[at - 1] != ':')) {
        return false;
    }
    --at;
    while (at > 0 && text[at - 1] == ' ') {
        --at;
    }
    if (quoted && at > 0 && text[at - 1] == '"') {
        --at;
    }
    return ends_with_at(text, at, kKey);
}
