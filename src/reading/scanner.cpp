// Finding identifiers inside lines: runs of letters and digits, each tried against the
// shapes of the kinds asked for, and read by the one reader.
#include "reading/scanner.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <string>

#include "minting/id_forms.hpp"
#include "platform/byte_classes.hpp"
#include "reading/digits.hpp"
#include "reading/families/short_ids.hpp"
#include "reading/id_reader.hpp"
#include "reading/plausibility.hpp"
#include "reading/scan_context.hpp"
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

constexpr std::uint64_t family_bit(FamilyPlace place) {
    return bit(kFamilyKindsStart + static_cast<std::size_t>(place));
}

// The bits of the kinds [first, end).
constexpr std::uint64_t bits_between(std::size_t first, std::size_t end) {
    return (bit(end) - 1) & ~(bit(first) - 1);
}

// Every kind a UUID's bytes can read as.
constexpr std::uint64_t kUuidKinds = form_bit(FormId::random_uuid) | form_bit(FormId::time_ordered_uuid) |
                                     bits_between(kUuidKindsStart, kFamilyKindsStart);


// Letters and digits: the bytes that continue a run.
constexpr std::array<bool, 256> kAlphanumeric = [] {
    std::array<bool, 256> alphanumeric{};
    for (int c = 0; c < 256; ++c) {
        alphanumeric[static_cast<std::size_t>(c)] = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    }
    return alphanumeric;
}();

constexpr bool is_alnum(char c) {
    return kAlphanumeric[static_cast<unsigned char>(c)];
}

constexpr bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

constexpr bool is_hex(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A push ID's alphabet: letters, digits, '-' and '_'.
bool is_pushid_byte(char c) {
    return is_alnum(c) || c == '-' || c == '_';
}

// True when the backslash at `at` is itself escaped by the backslashes before it.
bool is_escaped(std::string_view text, std::size_t at) {
    std::size_t backslashes = 0;
    while (at > backslashes && text[at - backslashes - 1] == '\\') {
        ++backslashes;
    }
    return backslashes % 2 == 1;
}

// Where, past `start`, the run of letters and digits that starts there holds an escape
// that ends inside it: "n01J..." after a backslash, "u00e901J..." after one, "2F01J..."
// after a '%', "252F01J..." after one. Returns the byte after the escape, or 0 for none.
[[gnu::always_inline]] inline std::size_t start_after_escape(std::string_view text, std::size_t start,
                                                             std::size_t run_end) {
    if (start == 0) {
        return 0;
    }
    const char before = text[start - 1];
    const char c = text[start];
    if (before == '\\' && !is_escaped(text, start - 1)) {
        if (c == 'n' || c == 't' || c == 'r') {
            return start + 1 < run_end ? start + 1 : 0;
        }
        if (c == 'u' && start + 5 < run_end && is_hex(text[start + 1]) && is_hex(text[start + 2]) &&
            is_hex(text[start + 3]) && is_hex(text[start + 4])) {
            return start + 5;
        }
        return 0;
    }
    if (before == '%' && start + 2 < run_end && is_hex(c) && is_hex(text[start + 1])) {
        // "%252F": a URL encoded twice, whose '%' became "%25".
        if (c == '2' && text[start + 1] == '5' && start + 4 < run_end && is_hex(text[start + 2]) &&
            is_hex(text[start + 3])) {
            return start + 4;
        }
        return start + 2;
    }
    return 0;
}

// True when nothing before `start` continues a match that starts there: the byte before is
// no letter or digit (or ends an escape, `after_escape`), and no '.' joins a digit there to
// a digit before it.
bool bounded_before(std::string_view text, std::size_t start, bool after_escape) {
    if (start == 0 || after_escape) {
        return true;
    }
    const char before = text[start - 1];
    return !is_alnum(before) && !(before == '.' && is_digit(text[start]) && start >= 2 && is_digit(text[start - 2]));
}

// True when nothing from `end` on continues a match that ends there: the byte there is no
// letter or digit, and no '.' joins a digit before it to a digit after it.
bool bounded_after(std::string_view text, std::size_t end) {
    if (end >= text.size()) {
        return true;
    }
    const char after = text[end];
    return !is_alnum(after) &&
           !(after == '.' && is_digit(text[end - 1]) && end + 1 < text.size() && is_digit(text[end + 1]));
}

// Whether `text` could be a form of `layout`: literals in place, digits (or letters and
// digits for the alphanumeric tag) in the fields. The reader checks the values.
constexpr bool fits_layout(std::string_view layout, std::string_view text) {
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const char c = layout[i];
        if (layout_field_width(c) == 0) {
            if (text[i] != c) {
                return false;
            }
        } else if (c == 'A' ? !is_alnum(text[i]) : !is_digit(text[i])) {
            return false;
        }
    }
    return true;
}

// The longest first run of letters and digits of a form's layout ("YYYYMMDD" of tss and ts).
constexpr std::size_t kLongestFirstRun = 8;

// The length of the run of letters and digits that a layout begins with.
constexpr std::size_t first_run_length(std::string_view layout) {
    std::size_t run = 0;
    while (run != layout.size() && is_alnum(layout[run])) {
        ++run;
    }
    return run;
}

// The forms whose layouts begin with a run of letters and digits of each length: a form can
// start only where a run of that length does, which passes over most runs at one look.
constexpr std::array<std::uint64_t, kLongestFirstRun + 1> kFormsByFirstRun = [] {
    std::array<std::uint64_t, kLongestFirstRun + 1> forms{};
    for (std::size_t i = 0; i != kFormKinds; ++i) {
        const std::string_view layout = kIdForms[i].layout;
        const std::size_t run = first_run_length(layout);
        if (!layout.empty()) {
            forms.at(run) |= bit(i);  // at(): a longer run fails to compile
        }
    }
    return forms;
}();

// Of those, the forms whose first run is followed by each byte ('.' or '-'; a layout of one
// run, tss and tss2, is a plain length), and the forms whose layout admits each first byte:
// "v0." starts no version form at "00.", nor does "YYYYMM." at "worker-".
struct FormsAfterFirstRun {
    std::array<std::uint64_t, kLongestFirstRun + 1> dot{};
    std::array<std::uint64_t, kLongestFirstRun + 1> dash{};
    std::array<std::uint64_t, 256> by_first_byte{};
};

constexpr FormsAfterFirstRun kFormsAfterFirstRun = [] {
    FormsAfterFirstRun forms;
    for (std::size_t i = 0; i != kFormKinds; ++i) {
        const std::string_view layout = kIdForms[i].layout;
        const std::size_t run = first_run_length(layout);
        if (run != layout.size() && layout[run] == '.') {
            forms.dot.at(run) |= bit(i);
        } else if (run != layout.size() && layout[run] == '-') {
            forms.dash.at(run) |= bit(i);
        }
        for (std::size_t c = 0; c != 256 && !layout.empty(); ++c) {
            const char byte = static_cast<char>(c);
            forms.by_first_byte.at(c) |= fits_layout(layout.substr(0, 1), std::string_view(&byte, 1)) ? bit(i) : 0;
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
        bounded_before(text, urn_start, false)) {
        return {urn_start, end};
    }
    return {start, end};
}

// The most candidates at one start: a plain run, a TypeID, a hyphenated UUID, a push ID,
// an X-Ray trace id, and the forms.
constexpr std::size_t kMaxCandidates = kFormKinds + 5;

constexpr std::size_t kPushIdLength = 20;
constexpr std::size_t kXrayLength = 35;
constexpr std::size_t kTypeIdSuffixLength = 26;
constexpr std::size_t kMaxTypeIdPrefix = 63;

// A push ID begins with '-', which no run does: it is tried where a run begins just after
// one, with the '-' and the characters from the run's start (which may hold more '-' and
// '_'). Its alphabet bounds it on both sides.
bool has_pushid_at(std::string_view text, std::size_t start) {
    if (start == 0 || text[start - 1] != '-' || (start >= 2 && is_pushid_byte(text[start - 2]))) {
        return false;
    }
    const std::size_t end = start - 1 + kPushIdLength;
    return kPushIdFamily.has_shape(text.substr(start - 1, kPushIdLength), {}) &&
           (end >= text.size() || !is_pushid_byte(text[end]));
}

// An X-Ray trace id begins with the run "1" and a '-'.
bool has_xray_at(std::string_view text, std::size_t start, std::size_t run) {
    return run == 1 && kXrayFamily.has_shape(text.substr(start, kXrayLength), {});
}

// Lower-case letters and '_': the bytes of a TypeID's prefix.
constexpr std::array<bool, 256> kTypeIdPrefixBytes = [] {
    std::array<bool, 256> prefix{};
    for (int c = 'a'; c <= 'z'; ++c) {
        prefix[static_cast<std::size_t>(c)] = true;
    }
    prefix['_'] = true;
    return prefix;
}();

// The end of a TypeID at `start`: a prefix of lower-case letters and '_', a '_', then a
// run of 26 letters and digits; 0 for none. A '_' before it would continue its prefix.
std::size_t typeid_end(std::string_view text, std::size_t start) {
    if (start >= 1 && text[start - 1] == '_') {
        return 0;
    }
    const std::size_t limit = std::min(text.size(), start + kMaxTypeIdPrefix + 1);
    std::size_t at = start;
    while (at < limit && kTypeIdPrefixBytes[static_cast<unsigned char>(text[at])]) {
        ++at;
    }
    // The suffix begins with a digit: 128 bits in 26 characters of base 32 leave its first 0-7.
    if (at == start || text[at - 1] != '_' || at + kTypeIdSuffixLength > text.size() || !is_digit(text[at])) {
        return 0;
    }
    const std::size_t end = at + kTypeIdSuffixLength;
    for (std::size_t i = at; i < end; ++i) {
        if (!is_alnum(text[i])) {
            return 0;
        }
    }
    return bounded_after(text, end) ? end : 0;
}

// The kinds that a run of letters and digits of each length may be on its own (a "plain"
// run, which no byte after it carries on into a longer shape): the one table of lengths that
// both the filter passing over runs and the candidates read at a run go by. Of the kinds a
// length admits, the content narrows down which are read; the reader tells CUID from
// SCRU128, and the kinds asked for decide what is kept.
constexpr std::size_t kHexRun = 32;
constexpr std::array<std::uint64_t, kHexRun + 1> kPlainRunKinds = [] {
    std::array<std::uint64_t, kHexRun + 1> kinds{};
    kinds[6] = form_bit(FormId::compact_year_month);
    kinds[8] = form_bit(FormId::compact_date);
    kinds[13] = family_bit(FamilyPlace::tid) | family_bit(FamilyPlace::tsid);
    for (std::size_t length = 15; length <= 20; ++length) {
        kinds[length] = family_bit(FamilyPlace::snowflake);
    }
    kinds[20] |= family_bit(FamilyPlace::xid);
    // Unix counts of this century: seconds, milliseconds, microseconds, nanoseconds (the
    // seconds also begin SECONDS.FRACTION).
    for (const std::size_t length : {9, 10, 12, 13, 15, 16, 18, 19}) {
        kinds[length] |= family_bit(FamilyPlace::unix_count);
    }
    kinds[24] = family_bit(FamilyPlace::object_id);
    kinds[25] = family_bit(FamilyPlace::cuid) | family_bit(FamilyPlace::scru128);
    kinds[26] = family_bit(FamilyPlace::ulid);
    kinds[27] = family_bit(FamilyPlace::ksuid);
    kinds[kHexRun] = family_bit(FamilyPlace::datadog);  // and UUIDs, when a list asks for them
    return kinds;
}();

// The lengths that kPlainRunKinds gives kinds, with those kinds: what a scan's filter goes
// through once a line.
struct PlainRun {
    std::size_t length;
    std::uint64_t kinds;
};
constexpr std::size_t kPlainRunLengths = static_cast<std::size_t>(
    std::count_if(kPlainRunKinds.begin(), kPlainRunKinds.end(), [](std::uint64_t kinds) { return kinds != 0; }));
constexpr std::array<PlainRun, kPlainRunLengths> kPlainRuns = [] {
    std::array<PlainRun, kPlainRunLengths> runs{};
    std::size_t n = 0;
    for (std::size_t length = 0; length != kPlainRunKinds.size(); ++length) {
        if (kPlainRunKinds[length] != 0) {
            runs.at(n++) = {length, kPlainRunKinds[length]};
        }
    }
    return runs;
}();

// Digits alone are a number as often as an identifier: they are read as mintid's digit
// forms and Snowflakes only when asked for, and never as an xid, a TID or a TSID, whose
// lengths numbers share; an ObjectId, a ULID or a KSUID may happen to be all digits.
constexpr std::uint64_t kDigitsAloneOnly = form_bit(FormId::compact_year_month) | form_bit(FormId::compact_date) |
                                           family_bit(FamilyPlace::snowflake) | family_bit(FamilyPlace::unix_count);
constexpr std::uint64_t kNeverDigitsAlone =
    family_bit(FamilyPlace::xid) | family_bit(FamilyPlace::tid) | family_bit(FamilyPlace::tsid);

// The spans worth reading at `start`, where a run of letters and digits [start, run_end)
// begins; each is bounded after its end.
std::size_t candidates(std::string_view text, std::size_t start, std::size_t run_end, const ScanKinds& kinds,
                       Span (&spans)[kMaxCandidates]) {
    std::size_t count = 0;
    const std::uint64_t k = kinds.kinds;
    const std::size_t run = run_end - start;
    const std::string_view word = text.substr(start, run);
    const std::uint64_t wanted = run < kPlainRunKinds.size() ? kPlainRunKinds[run] & k : 0;
    bool plain = false;
    if (run == kHexRun) {
        // 32 hex digits are a UUID only where a list asks for one (an MD5 sum has that
        // shape), and a Datadog trace id where its zero bits say so.
        plain = (kinds.plain_hex_uuids && !is_decimal(word)) || (wanted != 0 && kDatadogFamily.has_shape(word, {}));
    } else if ((wanted & ~(kNeverDigitsAlone | kDigitsAloneOnly)) != 0) {
        plain = true;  // a ULID, an ObjectId, ...: its content is the reader's to judge
    } else if (wanted != 0) {
        plain = (wanted & (is_decimal(word) ? kDigitsAloneOnly : kNeverDigitsAlone)) != 0;
    }
    if (plain && bounded_after(text, run_end)) {
        spans[count++] = {start, run_end};
    }
    // SECONDS.FRACTION, only where a list names unix: decimal amounts have the shape too.
    if (run == 10 && kinds.named && (k & family_bit(FamilyPlace::unix_count)) != 0 && run_end + 1 < text.size() &&
        text[run_end] == '.' && is_decimal(word)) {
        std::size_t end = run_end + 1;
        while (end < text.size() && end - run_end <= 9 && is_digit(text[end])) {
            ++end;
        }
        if (end > run_end + 1 && bounded_after(text, end)) {
            spans[count++] = {start, end};
        }
    }
    if ((k & family_bit(FamilyPlace::type_id)) != 0 && word[0] >= 'a' && word[0] <= 'z') {
        if (const std::size_t end = typeid_end(text, start); end != 0) {
            spans[count++] = {start, end};
        }
    }
    if (run == 8 && (k & kUuidKinds) != 0 && has_hyphenated_uuid_shape(text, start)) {
        const Span span = uuid_span(text, start);
        if (bounded_after(text, span.end)) {
            spans[count++] = span;
        }
    }
    // The cheap tests of each shape first: most runs follow no '-' and are longer than one.
    if ((k & family_bit(FamilyPlace::push_id)) != 0 && has_pushid_at(text, start)) {
        spans[count++] = {start - 1, start - 1 + kPushIdLength};
    }
    if (has_xray_at(text, start, run) && (k & family_bit(FamilyPlace::xray)) != 0 &&
        bounded_after(text, start + kXrayLength)) {
        spans[count++] = {start, start + kXrayLength};
    }
    for (std::uint64_t forms = run < kFormsByFirstRun.size() ? kFormsByFirstRun[run] & k : 0; forms != 0;
         forms &= forms - 1) {
        const std::string_view layout = kIdForms[static_cast<std::size_t>(std::countr_zero(forms))].layout;
        const std::size_t end = start + layout.size();
        if (end <= text.size() && fits_layout(layout, text.substr(start, layout.size())) && bounded_after(text, end)) {
            spans[count++] = {start, end};
        }
    }
    return count;
}

// Text that only chance made, though it reads as a valid identifier of a kind asked for:
// unless the kinds were named, a ULID or SCRU128 in mixed case (their makers write one
// case), an ObjectId in upper case (MongoDB writes lower case; a key id is upper), and a
// version string of digits and dots alone (a decimal number).
bool is_chance_spelling(std::string_view text, const IdReading& reading, const ScanKinds& kinds) {
    if (kinds.named) {
        return false;
    }
    if (reading.kind == kUlidFamily.kind || reading.kind == kScru128Family.kind) {
        return has_lower_case(text) && has_upper_case(text);
    }
    if (reading.kind == kObjectIdFamily.kind) {
        return has_upper_case(text);
    }
    return reading.form != nullptr && reading.form->write != nullptr &&
           std::all_of(text.begin(), text.end(), [](char c) { return is_digit(c) || c == '.'; });
}

// With --snowflake=all, a number is a Snowflake when any layout's reading is plausible.
[[gnu::noinline]] bool has_plausible_layout(std::string_view text, const ReadOptions& options) {
    std::array<IdReading, kNamedSnowflakeLayouts> layouts;
    const std::size_t count = read_every_snowflake_layout(text, options, layouts);
    return std::any_of(layouts.begin(), layouts.begin() + static_cast<std::ptrdiff_t>(count),
                       [&options](const IdReading& reading) { return has_plausible_time(reading, options); });
}

// What a run must look like for any candidate to start there: the lengths of the runs that
// are plain candidates of the kinds asked for (bit n for n letters and digits), and whether
// a run followed by '_' may begin a TypeID and one after '-' a push ID.
struct RunFilter {
    std::uint64_t plain_lengths = 0;
    std::uint64_t kinds = 0;
    bool typeids = false;
    bool pushids = false;
};

RunFilter run_filter(const ScanKinds& kinds) {
    const std::uint64_t k = kinds.kinds;
    RunFilter filter{0, k, (k & family_bit(FamilyPlace::type_id)) != 0, (k & family_bit(FamilyPlace::push_id)) != 0};
    const auto add = [&filter](std::uint64_t wanted, std::size_t length) {
        filter.plain_lengths |= wanted != 0 ? bit(length) : 0;
    };
    for (const PlainRun& run : kPlainRuns) {
        add(k & run.kinds, run.length);
    }
    add(kinds.plain_hex_uuids ? 1 : 0, kHexRun);
    return filter;
}

// Whether any candidate can start at the run [start, run_end): most runs of a line (words,
// numbers, the parts of a time stamp) are passed over at this one look. Unless
// `exact_typeids`, any run followed by '_' may start a TypeID.
template <bool exact_typeids = true>
[[gnu::always_inline]] inline bool may_start_candidates(std::string_view text, std::size_t start, std::size_t run_end,
                                                        const RunFilter& filter) {
    const std::size_t run = run_end - start;
    if (run < 64 && (filter.plain_lengths >> run & 1) != 0) {
        return true;
    }
    const char next = run_end < text.size() ? text[run_end] : '\0';
    if (next == '-' && (run == 8 || run == 1)) {
        return true;  // a hyphenated UUID, an X-Ray trace id
    }
    if ((next == '_' && filter.typeids && (!exact_typeids || typeid_end(text, start) != 0)) ||
        (filter.pushids && start > 0 && text[start - 1] == '-')) {
        return true;
    }
    // A form goes on from its first run with a '.' or a '-'; those of one run (tss, tss2)
    // are plain lengths.
    if (run >= kFormsAfterFirstRun.dot.size() || (next != '.' && next != '-')) {
        return false;
    }
    const std::uint64_t forms = next == '.' ? kFormsAfterFirstRun.dot[run] : kFormsAfterFirstRun.dash[run];
    return (forms & kFormsAfterFirstRun.by_first_byte[static_cast<unsigned char>(text[start])] & filter.kinds) != 0;
}

// Whether scan_run may find anything in the run [start, run_end): a candidate at its start,
// an escape before it (after which a candidate may start inside it), or a Datadog trace id's
// high half. Cheap: most runs it passes are refused here.
bool run_may_hold_candidates(std::string_view text, std::size_t start, std::size_t run_end, const RunFilter& filter) {
    if (start > 0 && (text[start - 1] == '\\' || text[start - 1] == '%')) {
        return true;
    }
    if (run_end - start == 16 && (filter.kinds & family_bit(FamilyPlace::datadog)) != 0) {
        return true;
    }
    return may_start_candidates<false>(text, start, run_end, filter);
}

// The bit of a valid reading's kind: that of its form, of its family (found by the address
// of the family's name, which the reading points to), or of a UUID kind.
std::uint64_t kind_bit(const IdReading& reading) {
    if (reading.form != nullptr) {
        return form_bit(reading.form->id);
    }
    for (std::size_t i = 0; i < kIdFamilies.size(); ++i) {
        if (reading.kind.data() == kIdFamilies[i]->kind.data()) {
            return bit(kFamilyKindsStart + i);
        }
    }
    return bit(kind_index(reading.kind));
}

// Reads the longest candidate at `start` that is a valid identifier of a kind asked for,
// plausible and not spelled as chance spells; returns its end, or 0 when there is none.
std::size_t match_at(std::string_view text, std::size_t start, std::size_t run_end, const ScanKinds& kinds,
                     const ReadOptions& options, const ScanCallback& callback) {
    Span spans[kMaxCandidates];
    const std::size_t count = candidates(text, start, run_end, kinds, spans);
    std::sort(spans, spans + count, [](const Span& a, const Span& b) { return a.end - a.start > b.end - b.start; });
    for (std::size_t i = 0; i < count; ++i) {
        const Span span = spans[i];
        const std::string_view candidate = text.substr(span.start, span.end - span.start);
        const IdReading reading = read_id(candidate, options);
        if (!reading.valid() || (kinds.kinds & kind_bit(reading)) == 0 ||
            is_chance_spelling(candidate, reading, kinds) ||
            (!kinds.named && reading.kind == kObjectIdFamily.kind &&
             !has_object_id_context(text, span.start, span.end))) {
            continue;
        }
        const bool every_layout = options.snowflake.every_layout && reading.kind == kSnowflakeFamily.kind;
        if (every_layout ? !has_plausible_layout(candidate, options) : !has_plausible_time(reading, options)) {
            continue;
        }
        callback.found(callback.context, ScanMatch{span.start, candidate, &reading});
        return span.end;
    }
    return 0;
}

// What the run of letters and digits [run_start, run_end) holds: its identifiers are
// reported; returns where the scan goes on.
[[gnu::always_inline]] inline std::size_t scan_run(std::string_view text, std::size_t run_start, std::size_t run_end,
                                                   const ScanKinds& kinds, const ReadOptions& options,
                                                   const RunFilter& filter, const ScanCallback& callback) {
    const char* const bytes = text.data();
    if (run_end - run_start == 16 && (kinds.kinds & family_bit(FamilyPlace::datadog)) != 0 &&
        bounded_after(text, run_end) && follows_dd_tid_key(text, run_start)) {
        const std::string_view half = text.substr(run_start, 16);
        if (IdReading reading; read_datadog_high_half(half, options, reading) && has_plausible_time(reading, options)) {
            callback.found(callback.context, ScanMatch{run_start, half, &reading});
            return run_end;
        }
    }
    // After a backslash, the escape is read first: in "\nuser_01h4..." of a JSON string the
    // TypeID is user_01h4..., though nuser_01h4... is one too. Otherwise the whole run is.
    const std::size_t escaped = start_after_escape(text, run_start, run_end);
    const bool escape_first = escaped != 0 && bytes[run_start - 1] == '\\';
    if (escape_first && may_start_candidates(text, escaped, run_end, filter)) {
        if (const std::size_t end = match_at(text, escaped, run_end, kinds, options, callback); end != 0) {
            return end;
        }
    }
    if (may_start_candidates(text, run_start, run_end, filter) && bounded_before(text, run_start, false)) {
        if (const std::size_t end = match_at(text, run_start, run_end, kinds, options, callback); end != 0) {
            return end;
        }
    }
    if (escaped != 0 && !escape_first && may_start_candidates(text, escaped, run_end, filter)) {
        if (const std::size_t end = match_at(text, escaped, run_end, kinds, options, callback); end != 0) {
            return end;
        }
    }
    return run_end;
}

// The runs of letters and digits found a byte at a time: the reference.
struct ByteRuns {
    std::string_view text;

    std::size_t next_alnum(std::size_t at) const {
        while (at < text.size() && !is_alnum(text[at])) {
            ++at;
        }
        return at;
    }
    std::size_t next_other(std::size_t at) const {
        while (at < text.size() && is_alnum(text[at])) {
            ++at;
        }
        return at;
    }
};

// A run of letters and digits: the bytes [start, end) of the text.
struct Run {
    std::size_t start;
    std::size_t end;
};

// The shortest run that may be an identifier on its own, whatever its kind, and the bytes
// after which a shorter one may begin one; a filter holds to them unless it asks for shorter
// plain runs or for push IDs (which begin after a '-').
constexpr std::size_t kShortestLongRun = 8;

bool only_long_or_joined_runs(const RunFilter& filter) {
    return !filter.pushids && (filter.plain_lengths & (bit(kShortestLongRun) - 1)) == 0;
}

// Bits of a word of text (64 bytes) at the starts of its runs of letters and digits, at the
// starts of its runs of kShortestLongRun or more, and at the last bytes of runs followed by
// a joiner ('.', '-', '_').
struct RunBits {
    std::uint64_t starts;
    std::uint64_t long_starts;
    std::uint64_t joined_lasts;
    std::uint64_t alnum;
};

// RunBits of a word from the classes of its bytes and of the next word's, and whether the
// byte before it is a letter or digit.
RunBits run_bits(std::uint64_t alnum, std::uint64_t joiners, std::uint64_t next_alnum, std::uint64_t next_joiners,
                 std::uint64_t alnum_before) {
    const std::uint64_t starts = alnum & ~(alnum << 1 | alnum_before);
    // Bit i of `long_from` stays set where bytes i to i + 7 are all letters or digits: three
    // doublings over the word and the next.
    std::uint64_t long_from = alnum;
    std::uint64_t next_long_from = next_alnum;
    for (unsigned shift = 1; shift < kShortestLongRun; shift *= 2) {
        long_from &= long_from >> shift | next_long_from << (64 - shift);
        next_long_from &= next_long_from >> shift;
    }
    static_assert(kShortestLongRun == 8, "three doublings make eight");
    const std::uint64_t lasts = alnum & ~(alnum >> 1 | next_alnum << 63);
    const std::uint64_t joined_after = joiners >> 1 | next_joiners << 63;
    return {starts, starts & long_from, lasts & joined_after, alnum};
}

// The RunBits of a text, worked out with vector instructions a window of 4 KiB at a time.
class TextMasks {
public:
    explicit TextMasks(std::string_view text) : text_(text) {}

    std::size_t words() const { return words_; }

    // The bits of word `word` (< words()).
    const RunBits& at(std::size_t word) {
        if (word - first_ >= count_) {
            fill(word);
        }
        return bits_[word - first_];
    }

    // The first byte at or after `at` that is no letter or digit; the text's size where there
    // is none.
    std::size_t next_other(std::size_t at) {
        if (at >= text_.size()) {
            return text_.size();
        }
        std::size_t word = at / 64;
        std::uint64_t bits = ~this->at(word).alnum & (~std::uint64_t{0} << (at % 64));
        while (bits == 0) {
            if (++word >= words()) {
                return text_.size();
            }
            bits = ~this->at(word).alnum;
        }
        return std::min(text_.size(), word * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
    }

private:
    static constexpr std::size_t kWindowWords = 64;

    // The window from `word` on, with the classes of the word after it; a last block shorter
    // than 64 bytes is read from a copy padded with bytes of neither class.
    void fill(std::size_t word) {
        const std::size_t start = word * 64;
        const std::size_t count = std::min(kWindowWords, words_ - word);
        const std::size_t classes = std::min(count + 1, words_ - word);
        const std::size_t whole = std::min(classes, (text_.size() - start) / 64);
        // Past the text, and before its start, bytes of neither class.
        std::uint64_t alnum[kWindowWords + 2] = {};
        std::uint64_t joiners[kWindowWords + 2] = {};
        alnum[0] = start > 0 && is_alnum(text_[start - 1]) ? std::uint64_t{1} << 63 : 0;
        platform::byte_masks(text_.data() + start, whole, alnum + 1, joiners + 1);
        if (whole < classes) {
            char last[64] = {};
            const std::size_t held = text_.size() - start - whole * 64;
            std::copy_n(text_.data() + start + whole * 64, held, last);
            platform::byte_masks(last, 1, alnum + 1 + whole, joiners + 1 + whole);
        }
        for (std::size_t i = 1; i <= count; ++i) {
            bits_[i - 1] = run_bits(alnum[i], joiners[i], alnum[i + 1], joiners[i + 1], alnum[i - 1] >> 63);
        }
        first_ = word;
        count_ = count;
    }

    std::string_view text_;
    std::size_t words_ = (text_.size() + 63) / 64;
    std::size_t first_ = 0;
    std::size_t count_ = 0;
    RunBits bits_[kWindowWords] = {};  // [0, count_) hold the window's
};

// Of the runs of the text, those that may start an identifier: runs of kShortestLongRun or
// more letters and digits, and runs followed by a joiner. Every other run holds none (but
// for push IDs and plain runs shorter than that, which only_long_or_joined_runs rules out):
// may_start_candidates refuses it, and every run inside it after an escape. Found a word of
// masks at a time, so that the runs between cost nothing.
class JoinedOrLongRuns {
public:
    JoinedOrLongRuns(std::string_view text, const RunFilter& filter) : text_(text), filter_(filter), masks_(text) {}

    // The first such run that starts at or after `at` and may hold a candidate
    // (run_may_hold_candidates), or the first that starts at or after `limit`, whatever it
    // holds; {size, size} for none.
    Run next(std::size_t at, std::size_t limit) {
        // Where `at` stands inside a run (a piece of a line that goes on from the last), what
        // is left of the run is one, as the reference takes it.
        if (at > 0 && at < text_.size() && is_alnum(text_[at]) && is_alnum(text_[at - 1])) {
            return {at, masks_.next_other(at)};
        }
        for (std::size_t word = at / 64; word < masks_.words(); ++word) {
            const RunBits& bits = masks_.at(word);
            std::uint64_t found = bits.long_starts | bits.joined_lasts;
            if (word == at / 64) {
                found &= ~std::uint64_t{0} << (at % 64);
            }
            while (found != 0) {
                const unsigned offset = static_cast<unsigned>(std::countr_zero(found));
                const std::size_t place = word * 64 + offset;
                found &= found - 1;
                if (place < at) {
                    continue;
                }
                const bool starts_here = (bits.long_starts >> offset & 1) != 0;
                const Run run = starts_here ? Run{place, masks_.next_other(place + 1)}
                                            : Run{run_start(word, bits.starts, offset), place + 1};
                if (run.start >= limit || run_may_hold_candidates(text_, run.start, run.end, filter_)) {
                    return run;
                }
                at = run.end;  // the run's other bit, if it has two, is passed over too
                passed_ = run.end;
            }
        }
        return {text_.size(), text_.size()};
    }

    // The end of the last run that next() passed over as holding nothing: the scan has
    // decided every byte before it.
    std::size_t passed() const { return passed_; }

private:
    // The start of the run that holds the byte at `offset` of word `word`, whose run starts
    // are `starts`.
    std::size_t run_start(std::size_t word, std::uint64_t starts, unsigned offset) const {
        const std::uint64_t at_or_before = starts & (~std::uint64_t{0} >> (63 - offset));
        if (at_or_before != 0) {
            return word * 64 + 63 - static_cast<std::size_t>(std::countl_zero(at_or_before));
        }
        std::size_t place = word * 64;  // the run began in a word before
        while (place > 0 && is_alnum(text_[place - 1])) {
            --place;
        }
        return place;
    }

    std::string_view text_;
    RunFilter filter_;
    TextMasks masks_;
    std::size_t passed_ = 0;
};

// The shortest text whose runs are found from masks: below it, the vector instructions'
// start costs more than they save.
constexpr std::size_t kMaskedScanBytes = 1024;

template <class Runs>
std::size_t scan_runs(Runs& runs, std::string_view text, std::size_t from, bool line_complete, const ScanKinds& kinds,
                      const ReadOptions& options, const ScanCallback& callback) {
    const std::size_t size = text.size();
    const RunFilter filter = run_filter(kinds);
    std::size_t at = from;
    for (;;) {
        const std::size_t run_start = runs.next_alnum(at);
        if (run_start >= size) {
            return size;
        }
        if (!line_complete && run_start + kScanLookahead > size) {
            return run_start;
        }
        const std::size_t run_end = runs.next_other(run_start + 1);
        at = scan_run(text, run_start, run_end, kinds, options, filter, callback);
    }
}

// scan_runs over only the runs that may start an identifier. A piece of a longer line ends
// at the first run, of any kind, that starts within kScanLookahead of its end: from the run
// that holds the byte there on, every run is visited.
std::size_t scan_joined_or_long_runs(std::string_view text, std::size_t from, bool line_complete,
                                     const ScanKinds& kinds, const ReadOptions& options, const RunFilter& filter,
                                     const ScanCallback& callback) {
    const std::size_t size = text.size();
    const std::size_t undecided = line_complete ? size : (size > kScanLookahead ? size - kScanLookahead + 1 : 0);
    JoinedOrLongRuns runs{text, filter};
    std::size_t at = from;
    for (;;) {
        const Run run = at < undecided ? runs.next(at, undecided) : Run{size, size};
        if (run.start >= undecided) {
            at = std::max(at, runs.passed());
            break;
        }
        at = scan_run(text, run.start, run.end, kinds, options, filter, callback);
    }
    if (at < undecided) {
        const std::size_t reached = at;
        at = undecided;
        while (at > reached && is_alnum(text[at - 1]) && at < size && is_alnum(text[at])) {
            --at;
        }
    }
    if (at >= size) {
        return size;
    }
    ByteRuns rest{text};
    return scan_runs(rest, text, at, line_complete, kinds, options, callback);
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

ScanKinds default_scan_kinds(const SnowflakeOptions& layout) {
    ScanKinds kinds;
    kinds.kinds = kUuidKinds | form_bit(FormId::prefixed_version) | form_bit(FormId::prefixed_version_tag) |
                  form_bit(FormId::version_tag) | form_bit(FormId::short_version_tag) | family_bit(FamilyPlace::type_id) |
                  family_bit(FamilyPlace::ulid) | family_bit(FamilyPlace::object_id) | family_bit(FamilyPlace::scru128) |
                  family_bit(FamilyPlace::datadog) | family_bit(FamilyPlace::xray);
    if (layout.given) {
        kinds.kinds |= family_bit(FamilyPlace::snowflake);
    }
    if (layout.unix_digits >= 0) {
        kinds.kinds |= family_bit(FamilyPlace::unix_count);
    }
    return kinds;
}

bool parse_kind_list(std::string_view list, ScanKinds& kinds, std::string_view& unknown) {
    kinds = ScanKinds{};
    kinds.named = true;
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

std::string_view kind_names() {
    static const std::string names = [] {
        std::string joined;
        for (std::size_t i = 0; i < kKindCount; ++i) {
            joined += i == 0 ? "" : ", ";
            joined += kind_name(i);
        }
        return joined;
    }();
    return names;
}

std::size_t scan_text(std::string_view text, std::size_t from, bool line_complete, const ScanKinds& kinds,
                      const ReadOptions& options, const ScanCallback& callback) {
    // Kinds that need every run visited visit them a byte at a time: masks of every run
    // cost as much.
    const RunFilter filter = run_filter(kinds);
    if (text.size() - std::min(from, text.size()) >= kMaskedScanBytes && only_long_or_joined_runs(filter)) {
        return scan_joined_or_long_runs(text, from, line_complete, kinds, options, filter, callback);
    }
    return scan_text_reference(text, from, line_complete, kinds, options, callback);
}

std::size_t scan_text_reference(std::string_view text, std::size_t from, bool line_complete, const ScanKinds& kinds,
                                const ReadOptions& options, const ScanCallback& callback) {
    ByteRuns runs{text};
    return scan_runs(runs, text, from, line_complete, kinds, options, callback);
}

struct BlockScanner::State {
    State(std::string_view block, const ScanKinds& scan_kinds, const ReadOptions& read_options)
        : text(block), kinds(scan_kinds), options(read_options), filter(run_filter(scan_kinds)),
          masked(only_long_or_joined_runs(filter)), runs(block, filter) {}

    std::string_view text;
    ScanKinds kinds;       // copies: a caller's may be a temporary
    ReadOptions options;
    RunFilter filter;
    bool masked;
    JoinedOrLongRuns runs;
    // The first run that may start an identifier at or after the start of the line scanned
    // last: the lines before it hold none.
    Run next_run = {0, 0};
    bool next_run_known = false;
};

BlockScanner::BlockScanner(std::string_view block, const ScanKinds& kinds, const ReadOptions& options)
    : state_(std::make_unique<State>(block, kinds, options)) {}

BlockScanner::~BlockScanner() = default;

void BlockScanner::scan_line(std::size_t start, std::size_t size, const ScanCallback& callback) {
    State& s = *state_;
    const std::string_view line = s.text.substr(start, size);
    if (!s.masked) {
        (void)scan_text(line, 0, true, s.kinds, s.options, callback);
        return;
    }
    const std::size_t end = start + size;
    if (!s.next_run_known || s.next_run.start < start) {
        s.next_run = s.runs.next(start, s.text.size());
        s.next_run_known = true;
    }
    // The runs are the block's, where the bytes before and after a line are LFs, which end
    // and start runs as the line's ends do: each line reads as scan_text reads it alone.
    for (Run run = s.next_run; run.start < end;) {
        const std::size_t at = start + scan_run(line, run.start - start, std::min(end, run.end) - start, s.kinds,
                                                s.options, s.filter, callback);
        run = at < end ? s.runs.next(at, s.text.size()) : Run{end, end};
        s.next_run = run;
    }
}
