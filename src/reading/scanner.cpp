// Finding identifiers inside lines: runs of letters and digits, each tried against the
// shapes of the kinds asked for, and read by the one reader.
#include "reading/scanner.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <string>

#include "minting/id_forms.hpp"
#include "reading/digits.hpp"
#include "reading/families/short_ids.hpp"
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

// consteval: every use is worked out when compiling, never by a loop at run time.
consteval std::uint64_t family_bit(const IdFamily& family) {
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


// Letters and digits: the bytes that continue a run.
constexpr std::array<bool, 256> kAlphanumeric = [] {
    std::array<bool, 256> alphanumeric{};
    for (int c = 0; c < 256; ++c) {
        alphanumeric[static_cast<std::size_t>(c)] = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    }
    return alphanumeric;
}();

bool is_alnum(char c) {
    return kAlphanumeric[static_cast<unsigned char>(c)];
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_hex(char c) {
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
// after a '%'. Returns the byte after the escape, or 0 for none.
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
bool fits_layout(std::string_view layout, std::string_view text) {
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

// The forms whose layouts begin with a run of letters and digits of each length: a form can
// start only where a run of that length does, which passes over most runs at one look.
constexpr std::array<std::uint64_t, kLongestFirstRun + 1> kFormsByFirstRun = [] {
    std::array<std::uint64_t, kLongestFirstRun + 1> forms{};
    for (std::size_t i = 0; i != kFormKinds; ++i) {
        const std::string_view layout = kIdForms[i].layout;
        std::size_t run = 0;
        while (run != layout.size() && kAlphanumeric[static_cast<unsigned char>(layout[run])]) {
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

// The spans worth reading at `start`, where a run of letters and digits [start, run_end)
// begins; each is bounded after its end.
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
            plain = (k & (word[0] == 'c' ? family_bit(kCuidFamily) : family_bit(kScru128Family))) != 0;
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
    plain = plain || (run >= 15 && run < 20 && (k & family_bit(kSnowflakeFamily)) != 0 && digits_alone());
    if (plain && bounded_after(text, run_end)) {
        spans[count++] = {start, run_end};
    }
    if ((k & family_bit(kTypeIdFamily)) != 0 && word[0] >= 'a' && word[0] <= 'z') {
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
    if ((k & family_bit(kPushIdFamily)) != 0 && has_pushid_at(text, start)) {
        spans[count++] = {start - 1, start - 1 + kPushIdLength};
    }
    if (has_xray_at(text, start, run) && (k & family_bit(kXrayFamily)) != 0 &&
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
    RunFilter filter{0, k, (k & family_bit(kTypeIdFamily)) != 0, (k & family_bit(kPushIdFamily)) != 0};
    const auto add = [&filter](std::uint64_t wanted, std::size_t length) {
        filter.plain_lengths |= wanted != 0 ? bit(length) : 0;
    };
    add(k & form_bit(FormId::compact_year_month), 6);
    add(k & form_bit(FormId::compact_date), 8);
    add(k & (family_bit(kTidFamily) | family_bit(kTsidFamily)), 13);
    add(k & (family_bit(kSnowflakeFamily) | family_bit(kXidFamily)), 20);
    add(k & family_bit(kObjectIdFamily), 24);
    add(k & (family_bit(kCuidFamily) | family_bit(kScru128Family)), 25);
    add(k & family_bit(kUlidFamily), 26);
    add(k & family_bit(kKsuidFamily), 27);
    add(kinds.plain_hex_uuids ? 1 : k & family_bit(kDatadogFamily), 32);
    for (std::size_t length = 15; length < 20; ++length) {
        add(k & family_bit(kSnowflakeFamily), length);
    }
    return filter;
}

// Whether any candidate can start at the run [start, run_end): most runs of a line (words,
// numbers, the parts of a time stamp) are passed over at this one look.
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
    if ((next == '_' && filter.typeids && typeid_end(text, start) != 0) ||
        (filter.pushids && start > 0 && text[start - 1] == '-')) {
        return true;
    }
    // A form goes on from its first run with a '.' or a '-'; those of one run (tss, tss2)
    // are plain lengths.
    return run < kFormsByFirstRun.size() && (kFormsByFirstRun[run] & filter.kinds) != 0 && (next == '.' || next == '-');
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
            is_chance_spelling(candidate, reading, kinds)) {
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

// Unix seconds at the start of a year, for the windows below.
constexpr std::int64_t year_start(int year) {
    std::int64_t days = 0;
    for (int y = 1970; y < year; ++y) {
        days += (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0)) ? 366 : 365;
    }
    return days * 86400;
}

// Powers of ten up to the finest unit a reading counts in.
constexpr std::array<std::int64_t, 10> kPowersOfTen = {1, 10, 100, 1'000, 10'000, 100'000, 1'000'000, 10'000'000,
                                                       100'000'000, 1'000'000'000};

// Each family's plausible window starts a little before it was published; every window
// ends at 2050, past any time an identifier made now bears, and before most that chance
// gives (a random 32-bit count of seconds lies past 2050 four times in ten). Fixed, so that
// a scan gives the same answer every day; to be moved on as 2050 nears.
struct PlausibleStart {
    const IdFamily* family;
    std::int64_t from;  // Unix seconds
};

constexpr std::int64_t kPlausibleUntil = year_start(2050);

// In kIdFamilies' order, each with the year it was published.
constexpr std::array<PlausibleStart, 13> kPlausibleStarts = {{
    {&kSnowflakeFamily, year_start(2010)},  // Twitter's, 2010; a layout with an earlier epoch from that
    {&kTypeIdFamily, year_start(2022)},     // 2023
    {&kUlidFamily, year_start(2015)},       // 2016
    {&kKsuidFamily, year_start(2016)},      // 2017
    {&kObjectIdFamily, year_start(2009)},   // MongoDB, 2009
    {&kXidFamily, year_start(2015)},        // 2015
    {&kTidFamily, year_start(2022)},        // AT Protocol, 2022
    {&kTsidFamily, year_start(2020)},       // 2020, its epoch
    {&kPushIdFamily, year_start(2014)},     // Firebase, 2015
    {&kCuidFamily, year_start(2012)},       // 2012
    {&kScru128Family, year_start(2021)},    // 2021
    {&kDatadogFamily, year_start(2022)},    // 128-bit trace ids, 2023
    {&kXrayFamily, year_start(2016)},       // AWS X-Ray, 2016
}};

constexpr bool every_family_has_a_window() {
    for (std::size_t i = 0; i < kIdFamilies.size(); ++i) {
        if (kPlausibleStarts.at(i).family != kIdFamilies.at(i)) {
            return false;
        }
    }
    return kPlausibleStarts.size() == kIdFamilies.size();
}
static_assert(every_family_has_a_window(), "each family has its plausible window, in kIdFamilies' order");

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

ScanKinds default_scan_kinds(bool snowflake_layout_given) {
    ScanKinds kinds;
    kinds.kinds = kUuidKinds | form_bit(FormId::prefixed_version) | form_bit(FormId::prefixed_version_tag) |
                  form_bit(FormId::version_tag) | form_bit(FormId::short_version_tag) | family_bit(kTypeIdFamily) |
                  family_bit(kUlidFamily) | family_bit(kObjectIdFamily) | family_bit(kScru128Family) |
                  family_bit(kDatadogFamily) | family_bit(kXrayFamily);
    if (snowflake_layout_given) {
        kinds.kinds |= family_bit(kSnowflakeFamily);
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

bool has_plausible_time(const IdReading& reading, const ReadOptions& options) {
    if (!reading.has_time || !reading.utc || reading.unix_digits < 0 ||
        static_cast<std::size_t>(reading.unix_digits) >= kPowersOfTen.size()) {
        return true;
    }
    for (const PlausibleStart& start : kPlausibleStarts) {
        if (start.family->kind != reading.kind) {
            continue;
        }
        std::int64_t from = start.from;
        if (reading.kind == kSnowflakeFamily.kind && !options.snowflake.every_layout) {
            from = std::min(from, options.snowflake.layout.epoch_ms / 1000);
        }
        const std::int64_t scale = kPowersOfTen[static_cast<std::size_t>(reading.unix_digits)];
        return reading.unix_count >= from * scale && reading.unix_count < kPlausibleUntil * scale;
    }
    return true;
}

std::size_t scan_text(std::string_view text, std::size_t from, bool line_complete, const ScanKinds& kinds,
                      const ReadOptions& options, const ScanCallback& callback) {
    const std::size_t size = text.size();
    const char* const bytes = text.data();
    const RunFilter filter = run_filter(kinds);
    std::size_t at = from;
    for (;;) {
        while (at < size && !kAlphanumeric[static_cast<unsigned char>(bytes[at])]) {
            ++at;
        }
        if (at >= size) {
            return size;
        }
        const std::size_t run_start = at;
        if (!line_complete && run_start + kScanLookahead > size) {
            return run_start;
        }
        std::size_t run_end = run_start + 1;
        while (run_end < size && kAlphanumeric[static_cast<unsigned char>(bytes[run_end])]) {
            ++run_end;
        }
        at = run_end;
        if (may_start_candidates(text, run_start, run_end, filter) && bounded_before(text, run_start, false)) {
            if (const std::size_t end = match_at(text, run_start, run_end, kinds, options, callback); end != 0) {
                at = end;
                continue;
            }
        }
        if (const std::size_t escaped = start_after_escape(text, run_start, run_end);
            escaped != 0 && may_start_candidates(text, escaped, run_end, filter)) {
            if (const std::size_t end = match_at(text, escaped, run_end, kinds, options, callback); end != 0) {
                at = end;
            }
        }
    }
}
