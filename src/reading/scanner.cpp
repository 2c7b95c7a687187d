// Finding identifiers inside lines: runs of letters and digits, each tried against the
// shapes of the kinds asked for, and read by the one reader.
#include "reading/scanner.hpp"

#include <algorithm>
#include <array>
#include <bit>

#include "minting/id_forms.hpp"
#include "reading/digits.hpp"
#include "reading/id_reader.hpp"
#include "reading/uuid_reader.hpp"

namespace {

constexpr std::size_t kFormKinds = kIdForms.size();
constexpr std::size_t kUuidKindsStart = kFormKinds;
constexpr std::size_t kFamilyKindsStart = kUuidKindsStart + kOtherUuidKinds.size();
constexpr std::size_t kKindCount = kFamilyKindsStart + kIdFamilies.size();
static_assert(kKindCount <= 64, "a ScanKinds holds one bit a kind");

constexpr std::uint64_t bit(std::size_t index) {
    return std::uint64_t{1} << index;
}

constexpr std::uint64_t form_bit(FormId id) {
    return bit(static_cast<std::size_t>(id));
}

constexpr std::uint64_t family_bit(const IdFamily& family) {
    for (std::size_t i = 0; i < kIdFamilies.size(); ++i) {
        if (kIdFamilies[i] == &family) {
            return bit(kFamilyKindsStart + i);
        }
    }
    return 0;
}

// The bits of the kinds [first, end).
constexpr std::uint64_t bits_between(std::size_t first, std::size_t end) {
    return (bit(end) - 1) & ~(bit(first) - 1);
}

// Every kind a UUID's bytes can read as.
constexpr std::uint64_t kUuidKinds = form_bit(FormId::random_uuid) | form_bit(FormId::time_ordered_uuid) |
                                     bits_between(kUuidKindsStart, kFamilyKindsStart);

// mintid's version strings: every form from `v` on.
constexpr std::uint64_t kVersionForms = bits_between(static_cast<std::size_t>(FormId::prefixed_version), kFormKinds);

// Letters, digits and '_': the bytes that continue a run.
constexpr std::array<bool, 256> kWordBytes = [] {
    std::array<bool, 256> word{};
    for (int c = 0; c < 256; ++c) {
        word[static_cast<std::size_t>(c)] = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    }
    return word;
}();

bool is_word_byte(char c) {
    return kWordBytes[static_cast<unsigned char>(c)];
}

bool is_joiner(char c) {
    return c == '-' || c == '.';
}

// True when the byte before `start` would continue a run that starts there.
bool continues_before(std::string_view text, std::size_t start) {
    if (start == 0) {
        return false;
    }
    const char before = text[start - 1];
    return is_word_byte(before) || (is_joiner(before) && start >= 2 && is_word_byte(text[start - 2]));
}

// True when the bytes from `end` on would continue a run that ends there.
bool continues_after(std::string_view text, std::size_t end) {
    if (end >= text.size()) {
        return false;
    }
    const char after = text[end];
    return is_word_byte(after) || (is_joiner(after) && end + 1 < text.size() && is_word_byte(text[end + 1]));
}

// Whether `text` could be a form of `layout`: literals in place, digits (or letters and
// digits for the alphanumeric tag) in the fields. The reader checks the values.
bool fits_layout(std::string_view layout, std::string_view text) {
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const char c = layout[i];
        if (layout_field_width(c) == 0) {
            if (text[i] != c) {
                return false;
            }
        } else if (c == 'A' ? !is_word_byte(text[i]) || text[i] == '_' : text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    return true;
}

// The longest first run of word bytes of a form's layout ("YYYYMMDD" of tss and ts).
constexpr std::size_t kLongestFirstRun = 8;

// The forms whose layouts begin with a run of word bytes of each length: a form can start
// only where a run of that length does, which passes over most runs at one look.
constexpr std::array<std::uint64_t, kLongestFirstRun + 1> kFormsByFirstRun = [] {
    std::array<std::uint64_t, kLongestFirstRun + 1> forms{};
    for (std::size_t i = 0; i != kFormKinds; ++i) {
        const std::string_view layout = kIdForms[i].layout;
        std::size_t run = 0;
        while (run != layout.size() && kWordBytes[static_cast<unsigned char>(layout[run])]) {
            ++run;
        }
        if (!layout.empty()) {
            forms.at(run) |= bit(i);  // at(): a longer run fails to compile
        }
    }
    return forms;
}();

bool has_hyphenated_uuid_shape(std::string_view text, std::size_t start) {
    return has_uuid_hyphens(text.substr(start, 36));
}

// A candidate: the bytes [start, end) of the text.
struct Span {
    std::size_t start;
    std::size_t end;
};

// A hyphenated UUID at `start`, widened to its braces or its "urn:uuid:" where it has them.
Span uuid_span(std::string_view text, std::size_t start) {
    const std::size_t end = start + 36;
    if (start >= 1 && text[start - 1] == '{' && end < text.size() && text[end] == '}') {
        return {start - 1, end + 1};
    }
    const std::size_t urn_start = start - kUuidUrnPrefix.size();
    if (start >= kUuidUrnPrefix.size() && starts_with_uuid_urn_prefix(text.substr(urn_start)) &&
        !continues_before(text, urn_start)) {
        return {urn_start, end};
    }
    return {start, end};
}

// The most candidates at one start: a plain run, a hyphenated UUID, a push ID, an X-Ray
// trace id, and the forms.
constexpr std::size_t kMaxCandidates = kFormKinds + 4;

constexpr std::size_t kPushIdLength = 20;
constexpr std::size_t kXrayLength = 35;

// A push ID begins with '-', which is not a word byte: it is tried where a run begins just
// after one, with the '-' and the characters from the run's start (which may hold more '-').
bool has_pushid_at(std::string_view text, std::size_t start) {
    return start >= 1 && text[start - 1] == '-' && !continues_before(text, start - 1) &&
           kPushIdFamily.has_shape(text.substr(start - 1, kPushIdLength), {});
}

// An X-Ray trace id begins with the run "1" and a '-'.
bool has_xray_at(std::string_view text, std::size_t start, std::size_t run) {
    return run == 1 && kXrayFamily.has_shape(text.substr(start, kXrayLength), {});
}

// The spans worth reading at `start`, where a run of word bytes [start, run_end) begins.
std::size_t candidates(std::string_view text, std::size_t start, std::size_t run_end, const ScanKinds& kinds,
                       Span (&spans)[kMaxCandidates]) {
    std::size_t count = 0;
    const std::uint64_t k = kinds.kinds;
    const std::size_t run = run_end - start;
    const std::string_view word = text.substr(start, run);
    // Digits alone are a number as often as an identifier: they are read as mintid's digit
    // forms and Snowflakes only when asked for, and never as an xid or a UUID, whose lengths
    // numbers share; an ObjectId, a ULID or a KSUID may happen to be all digits.
    const auto digits_alone = [word] { return is_decimal(word); };
    bool plain = false;
    switch (run) {
        case 6:
            plain = (k & form_bit(FormId::compact_year_month)) != 0 && digits_alone();
            break;
        case 8:
            plain = (k & form_bit(FormId::compact_date)) != 0 && digits_alone();
            break;
        case 13:
            plain = (k & (family_bit(kTidFamily) | family_bit(kTsidFamily))) != 0 && !digits_alone();
            break;
        case 20:
            plain = (k & (digits_alone() ? family_bit(kSnowflakeFamily) : family_bit(kXidFamily))) != 0;
            break;
        case 24:
            plain = (k & family_bit(kObjectIdFamily)) != 0;
            break;
        case 25:
            plain = (k & family_bit(word[0] == 'c' ? kCuidFamily : kScru128Family)) != 0;
            break;
        case 26:
            plain = (k & family_bit(kUlidFamily)) != 0;
            break;
        case 27:
            plain = (k & family_bit(kKsuidFamily)) != 0;
            break;
        case 32:
            // 32 hex digits are a UUID only where a list asks for one (an MD5 sum has that
            // shape), and a Datadog trace id where its zero bits say so.
            plain = (kinds.plain_hex_uuids && !digits_alone()) ||
                    ((k & family_bit(kDatadogFamily)) != 0 && kDatadogFamily.has_shape(word, {}));
            break;
        default:
            break;
    }
    plain = plain || (run >= 15 && run < 20 && (k & family_bit(kSnowflakeFamily)) != 0 && digits_alone()) ||
            (run > 27 && word[run - 27] == '_' && (k & family_bit(kTypeIdFamily)) != 0);
    if (plain) {
        spans[count++] = {start, run_end};
    }
    if (run == 8 && (k & kUuidKinds) != 0 && has_hyphenated_uuid_shape(text, start)) {
        spans[count++] = uuid_span(text, start);
    }
    // The cheap tests of each shape first: most runs follow no '-' and are longer than one.
    if (has_pushid_at(text, start) && (k & family_bit(kPushIdFamily)) != 0) {
        spans[count++] = {start - 1, start - 1 + kPushIdLength};
    }
    if (has_xray_at(text, start, run) && (k & family_bit(kXrayFamily)) != 0) {
        spans[count++] = {start, start + kXrayLength};
    }
    for (std::uint64_t forms = run < kFormsByFirstRun.size() ? kFormsByFirstRun[run] & k : 0; forms != 0;
         forms &= forms - 1) {
        const std::string_view layout = kIdForms[static_cast<std::size_t>(std::countr_zero(forms))].layout;
        if (start + layout.size() <= text.size() && fits_layout(layout, text.substr(start, layout.size()))) {
            spans[count++] = {start, start + layout.size()};
        }
    }
    return count;
}

// Reads the longest candidate at `start` that is a whole run and a valid identifier of a
// kind asked for; returns its end, or 0 when there is none.
std::size_t match_at(std::string_view text, std::size_t start, std::size_t run_end, const ScanKinds& kinds,
                     const ReadOptions& options, const ScanCallback& callback) {
    Span spans[kMaxCandidates];
    const std::size_t count = candidates(text, start, run_end, kinds, spans);
    std::sort(spans, spans + count, [](const Span& a, const Span& b) { return a.end - a.start > b.end - b.start; });
    for (std::size_t i = 0; i < count; ++i) {
        const Span span = spans[i];
        if (continues_after(text, span.end)) {
            continue;
        }
        const std::string_view candidate = text.substr(span.start, span.end - span.start);
        const IdReading reading = read_id(candidate, options);
        if (!reading.valid() || (kinds.kinds & bit(kind_index(reading.kind))) == 0) {
            continue;
        }
        callback.found(callback.context, ScanMatch{span.start, candidate, &reading});
        return span.end;
    }
    return 0;
}

}  // namespace

std::size_t kind_count() {
    return kKindCount;
}

std::string_view kind_name(std::size_t index) {
    if (index < kFormKinds) {
        return kIdForms[index].word;
    }
    if (index < kFamilyKindsStart) {
        return kOtherUuidKinds[index - kUuidKindsStart];
    }
    return index < kKindCount ? kIdFamilies[index - kFamilyKindsStart]->kind : std::string_view{};
}

std::size_t kind_index(std::string_view kind) {
    for (std::size_t i = 0; i < kKindCount; ++i) {
        if (kind_name(i) == kind) {
            return i;
        }
    }
    return kKindCount;
}

ScanKinds default_scan_kinds(bool snowflake_epoch_given) {
    ScanKinds kinds;
    kinds.kinds = kUuidKinds | kVersionForms | family_bit(kTypeIdFamily) | family_bit(kUlidFamily) |
                  family_bit(kKsuidFamily) | family_bit(kObjectIdFamily) | family_bit(kXidFamily) |
                  family_bit(kPushIdFamily) | family_bit(kCuidFamily) | family_bit(kScru128Family) |
                  family_bit(kDatadogFamily) | family_bit(kXrayFamily);
    if (snowflake_epoch_given) {
        kinds.kinds |= family_bit(kSnowflakeFamily);
    }
    return kinds;
}

bool parse_kind_list(std::string_view list, ScanKinds& kinds, std::string_view& unknown) {
    kinds = ScanKinds{};
    for (;;) {
        const std::size_t comma = list.find(',');
        const std::string_view name = list.substr(0, comma);
        const std::size_t index = kind_index(name);
        if (index == kKindCount) {
            unknown = name;
            return false;
        }
        kinds.kinds |= bit(index);
        if (comma == std::string_view::npos) {
            break;
        }
        list.remove_prefix(comma + 1);
    }
    kinds.plain_hex_uuids = (kinds.kinds & kUuidKinds) != 0;
    return true;
}

std::size_t scan_text(std::string_view text, std::size_t from, bool line_complete, const ScanKinds& kinds,
                      const ReadOptions& options, const ScanCallback& callback) {
    const std::size_t size = text.size();
    std::size_t at = from;
    while (at < size) {
        if (!is_word_byte(text[at])) {
            ++at;
            continue;
        }
        const bool starts_run = !continues_before(text, at);
        if (starts_run && !line_complete && at + kScanLookahead > size) {
            return at;
        }
        std::size_t run_end = at + 1;
        while (run_end < size && is_word_byte(text[run_end])) {
            ++run_end;
        }
        if (starts_run) {
            if (const std::size_t end = match_at(text, at, run_end, kinds, options, callback); end != 0) {
                at = end;
                continue;
            }
        }
        at = run_end;
    }
    return size;
}
