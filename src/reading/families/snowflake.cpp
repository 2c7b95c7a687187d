// Snowflake (Twitter, Discord, Instagram, Mastodon, Sonyflake, LinkedIn and others): a
// 64-bit decimal number whose bits above the low few count units of time from an epoch,
// neither of which the number tells; the layout given says them.
#include <algorithm>
#include <charconv>

#include "reading/digits.hpp"
#include "reading/families.hpp"

namespace {

// Refuses everything until a layout has been given, since the digits alone would fit any number.
// For unix-s to unix-ns `given` stays false, which leaves those counts to the Unix count reader.
bool has_snowflake_shape(std::string_view text, const ReadOptions& options) {
    return options.snowflake.given && text.size() <= kMaxSnowflakeDigits && is_decimal(text);
}

// The units of a Unix count a layout may name, as --to names them: 10^-digits s.
struct UnixUnit {
    std::string_view name;
    int digits;
};

constexpr UnixUnit kUnixUnits[] = {{"unix-s", 0}, {"unix-ms", 3}, {"unix-us", 6}, {"unix-ns", 9}};

// The layout's name as the "layout" field gives it: a named layout's name, or
// EPOCH_MS:SHIFT:UNIT_MS; returns the end.
char* put_layout_name(char* out, const SnowflakeLayout& layout) {
    if (!layout.name.empty()) {
        return std::copy(layout.name.begin(), layout.name.end(), out);
    }
    // Nothing checks the room left: an int64 takes at most 20 characters, so three numbers and two
    // colons need at most 62 of the caller's 64.
    out = std::to_chars(out, out + 20, layout.epoch_ms).ptr;
    *out++ = ':';
    out = std::to_chars(out, out + 20, layout.shift).ptr;
    *out++ = ':';
    return std::to_chars(out, out + 20, layout.unit_ms).ptr;
}

// `reading.kind` must be set before the call, because the overflow branch reports under it. Both
// the single reading and the reading in every named layout end here.
void read_in_layout(std::uint64_t value, const SnowflakeLayout& layout, IdReading& reading) {
    reading.description = layout.note;
    const auto count = static_cast<std::int64_t>(value >> layout.shift);  // below 2^63: shift >= 1
    std::int64_t since_epoch = 0;
    std::int64_t milliseconds = 0;
    std::int64_t until = 0;
    // The operands are evaluated in order, each using the result of the one before. In the
    // Sonyflake layout 1677721600 >> 24 is 100, times 10 ms is 1000, plus the epoch is
    // 1409529601000. `until` is computed only to prove that the end of the unit, one `unit_ms`
    // later, also fits in 64 signed bits.
    if (__builtin_mul_overflow(count, layout.unit_ms, &since_epoch) ||
        __builtin_add_overflow(since_epoch, layout.epoch_ms, &milliseconds) ||
        __builtin_add_overflow(milliseconds, layout.unit_ms, &until)) {
        set_invalid(reading, reading.kind, "its time is past the last instant this program reads");
        return;
    }
    set_utc_span(reading, milliseconds, 3, TimePrecision::millisecond, layout.unit_ms);
    if (!reading.fields_wanted) {
        return;
    }
    char name[64];
    add_text_field(reading, "layout", std::string_view(name, static_cast<std::size_t>(put_layout_name(name, layout) - name)));
    int low = layout.shift;
    // Parts are listed from the highest bits down, and `low` is the bit where the current part
    // starts. For Discord's shift of 22, worker starts at bit 17, process at 12 and increment at
    // 0. The widths must add up to the shift: a larger sum would make `low` negative.
    for (std::size_t i = 0; i < layout.part_count; ++i) {
        const SnowflakePart& part = layout.parts[i];
        low -= part.bits;
        add_number_field(reading, part.name, value >> low & ((std::uint64_t{1} << part.bits) - 1));
    }
}

// The number in `text`, which has the Snowflake shape; false past 64 bits.
bool read_value(std::string_view text, std::uint64_t& value) {
    WideNumber<2> number{};
    // Overflow is the only status tested, because the shape has already limited the text to
    // decimal digits.
    if (read_number(text, kDecimal, number).status == DigitsStatus::overflow) {
        return false;
    }
    value = bits_from(number, 0);
    return true;
}

void read_snowflake(std::string_view text, const ReadOptions& options, IdReading& reading) {
    std::uint64_t value = 0;
    if (!read_value(text, value)) {
        set_invalid(reading, reading.kind, "larger than 64 bits");
        return;
    }
    read_in_layout(value, options.snowflake.layout, reading);
}

// The low bits of a layout given in numbers, which it does not name.
constexpr SnowflakeLayout given_layout(std::int64_t epoch_ms, int shift, std::int64_t unit_ms, std::string_view note) {
    // The empty name makes put_layout_name write the three numbers instead. The single part is as
    // wide as the shift, so the bits below the time are reported whole.
    return {{}, epoch_ms, shift, unit_ms, note, {{{"low_bits", shift}}}, 1};
}

// A whole number of at most 20 digits from `low` to `high`, the whole of `text`.
bool parse_whole_number(std::string_view text, std::int64_t low, std::int64_t high, std::int64_t& value) {
    const char* const end = text.data() + text.size();
    const std::from_chars_result parsed = std::from_chars(text.data(), end, value);
    // from_chars accepts a leading minus sign, which is_decimal rules out; `ec` catches empty text
    // and numbers past 64 bits. `value` may have been written even when the result is false, so
    // callers use it only on true.
    return is_decimal(text) && parsed.ec == std::errc{} && parsed.ptr == end && value >= low && value <= high;
}

// The names people give two of the layouts.
struct LayoutAlias {
    std::string_view alias;
    std::string_view name;
};

constexpr LayoutAlias kLayoutAliases[] = {{"threads", "instagram"}, {"sonyflake", "sony"}};

// `text` is `name`, which is in lower case, in any case.
bool equals_ignoring_case(std::string_view text, std::string_view name) {
    // Only `text` is folded, so a `name` with a capital in it would never match. The sizes are
    // compared first, which keeps std::equal within `name`.
    return text.size() == name.size() && std::equal(text.begin(), text.end(), name.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
}

}  // namespace

// The order of the rows matters: the first one fills the layout slot for "all" and the Unix units,
// and readings with equal times keep this order. The widths of each row's parts add up to its
// shift.
extern const std::array<SnowflakeLayout, kNamedSnowflakeLayouts> kSnowflakeLayouts = {{
    {"twitter", 1'288'834'974'657, 22, 1, "Snowflake, Twitter epoch (2010-11-04T01:42:54.657Z)",
     {{{"datacenter", 5}, {"worker", 5}, {"sequence", 12}}}, 3},
    {"discord", 1'420'070'400'000, 22, 1, "Snowflake, Discord epoch (2015-01-01T00:00:00.000Z)",
     {{{"worker", 5}, {"process", 5}, {"increment", 12}}}, 3},
    {"instagram", 1'314'220'021'721, 23, 1, "Snowflake, Instagram layout (epoch 2011-08-24T21:07:01.721Z)",
     {{{"shard", 13}, {"sequence", 10}}}, 2},
    {"mastodon", 0, 16, 1, "Snowflake, Mastodon layout (Unix epoch)", {{{"sequence", 16}}}, 1},
    {"sony", 1'409'529'600'000, 24, 10, "Snowflake, Sonyflake layout (epoch 2014-09-01T00:00:00Z, 10 ms)",
     {{{"sequence", 8}, {"machine", 16}}}, 2},
    {"linkedin", 0, 22, 1, "Snowflake, LinkedIn layout (Unix epoch)", {{{"low_bits", 22}}}, 1},
}};

namespace {

// parse_snowflake_layout, saying which number of EPOCH_MS:SHIFT:UNIT_MS is out of range in
// `fault` (left empty for a text of another shape).
bool read_snowflake_layout(std::string_view text, SnowflakeOptions& options, std::string_view& fault) {
    // An alias changes only `name`, used for the lookups; the numbers further down are parsed from
    // `text`. `options` is assigned just before each return of true, so a failure leaves the
    // caller's value as it was.
    std::string_view name = text;
    for (const LayoutAlias& alias : kLayoutAliases) {
        if (equals_ignoring_case(text, alias.alias)) {
            name = alias.name;
        }
    }
    if (equals_ignoring_case(name, "all")) {
        options = {true, true, kSnowflakeLayouts[0]};
        return true;
    }
    for (const UnixUnit& unit : kUnixUnits) {
        if (equals_ignoring_case(name, unit.name)) {
            // Here `given` is false and the unit's digits are set, which turns on the Unix count
            // reading rather than the Snowflake one.
            options = {false, false, kSnowflakeLayouts[0], unit.digits};
            return true;
        }
    }
    for (const SnowflakeLayout& layout : kSnowflakeLayouts) {
        if (equals_ignoring_case(name, layout.name)) {
            options = {true, false, layout};
            return true;
        }
    }
    static_assert(kMaxSnowflakeEpoch == 8'640'000'000'000'000, "the faults name the limit");
    constexpr std::string_view kEpochFault = "its EPOCH_MS is not 0 to 8640000000000000 (year 275760)";
    const std::size_t first_colon = text.find(':');
    std::int64_t epoch_ms = 0;
    if (first_colon == std::string_view::npos) {
        if (!parse_whole_number(text, 0, kMaxSnowflakeEpoch, epoch_ms)) {
            // Digits alone were meant as an epoch and are out of range, as 9000000000000000 is;
            // any other word is just an unknown name and leaves `fault` empty.
            if (!text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos) {
                fault = kEpochFault;
            }
            return false;
        }
        // An epoch without colons takes a shift of 22 and units of 1 ms, as the Twitter and
        // Discord rows have.
        options = {true, false, given_layout(epoch_ms, 22, 1, "Snowflake, epoch given in Unix milliseconds")};
        return true;
    }
    const std::size_t second_colon = text.find(':', first_colon + 1);
    if (second_colon == std::string_view::npos) {
        fault = "it is not EPOCH_MS:SHIFT:UNIT_MS";
        return false;
    }
    std::int64_t shift = 0;
    std::int64_t unit_ms = 0;
    if (!parse_whole_number(text.substr(0, first_colon), 0, kMaxSnowflakeEpoch, epoch_ms)) {
        fault = kEpochFault;
        return false;
    }
    if (!parse_whole_number(text.substr(first_colon + 1, second_colon - first_colon - 1), 1, 63, shift)) {
        fault = "its SHIFT, the bits below the time, is not 1 to 63";
        return false;
    }
    // Whatever follows the second colon is taken as the unit, so 0:22:1:5 fails here, on "1:5".
    if (!parse_whole_number(text.substr(second_colon + 1), 1, kMaxSnowflakeEpoch, unit_ms)) {
        fault = "its UNIT_MS is not 1 to 8640000000000000";
        return false;
    }
    options = {true, false,
               given_layout(epoch_ms, static_cast<int>(shift), unit_ms,
                            "Snowflake, layout given as EPOCH_MS:SHIFT:UNIT_MS")};
    return true;
}

}  // namespace

bool parse_snowflake_layout(std::string_view text, SnowflakeOptions& options) {
    std::string_view fault;
    return read_snowflake_layout(text, options, fault);
}

// An empty result does not mean that the text is valid: it is also what an unknown name gives. The
// views returned point to string literals and outlive the call.
std::string_view snowflake_layout_fault(std::string_view text) {
    SnowflakeOptions options;
    std::string_view fault;
    (void)read_snowflake_layout(text, options, fault);
    return fault;
}

// Returns 0 with `readings` untouched, or fills the whole array.
std::size_t read_every_snowflake_layout(std::string_view text, const ReadOptions& options,
                                        std::array<IdReading, kNamedSnowflakeLayouts>& readings) {
    std::uint64_t value = 0;
    if (!has_snowflake_shape(text, options) || !read_value(text, value)) {
        return 0;
    }
    for (std::size_t i = 0; i < kNamedSnowflakeLayouts; ++i) {
        // Starting from a fresh reading keeps anything from an earlier call out of the result; the
        // kind and the wanted fields must be in place before read_in_layout uses them.
        readings[i] = IdReading{};
        readings[i].civil_span = options.civil_span;
        readings[i].fields_wanted = options.fields;
        readings[i].kind = kSnowflakeFamily.kind;
        read_in_layout(value, kSnowflakeLayouts[i], readings[i]);
    }
    // Every layout yields Unix milliseconds, so the counts compare directly, earliest first.
    // Stability settles ties: for the number 0 Mastodon and LinkedIn both give 1970, and Mastodon
    // stays ahead.
    std::stable_sort(readings.begin(), readings.end(),
                     [](const IdReading& a, const IdReading& b) { return a.unix_count < b.unix_count; });
    return kNamedSnowflakeLayouts;
}

extern const IdFamily kSnowflakeFamily = {"snowflake", "Snowflake", has_snowflake_shape, read_snowflake};
