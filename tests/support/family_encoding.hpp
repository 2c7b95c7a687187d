// Writing the families' numbers, for tests that build identifiers from chosen bits and for
// checks that a time read out of an identifier lies in its time bits.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "reading/civil_time.hpp"
#include "reading/digits.hpp"
#include "reading/families.hpp"
#include "reading/reading.hpp"

namespace family_encoding {

// Wide enough for every family (KSUID has 160 bits) and the end past its largest time.
using Number = WideNumber<6>;
inline constexpr std::size_t kNumberBits = 6 * 32;

inline constexpr std::string_view kCrockford = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
inline constexpr std::string_view kBase32HexLower = "0123456789abcdefghijklmnopqrstuv";
inline constexpr std::string_view kHexLower = "0123456789abcdef";
inline constexpr std::string_view kBase62Digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
inline constexpr std::string_view kBase32Sortable = "234567abcdefghijklmnopqrstuvwxyz";
inline constexpr std::string_view kBase36Lower = "0123456789abcdefghijklmnopqrstuvwxyz";

// `value` placed at bit `shift` and up (bit 0 the least significant).
inline Number at_bit(std::uint64_t value, std::size_t shift) {
    Number number{};
    for (std::size_t bit = 0; bit < 64; ++bit) {
        if ((value >> bit & 1) != 0 && shift + bit < kNumberBits) {
            const std::size_t at = shift + bit;
            number[number.size() - 1 - at / 32] |= std::uint32_t{1} << (at % 32);
        }
    }
    return number;
}

// `value` in `width` digits of `digits`, most significant first, by long division.
inline std::string encode(Number value, std::string_view digits, std::size_t width) {
    std::string text(width, digits[0]);
    const auto base = static_cast<std::uint32_t>(digits.size());
    for (std::size_t i = width; i-- > 0;) {
        std::uint64_t remainder = 0;
        for (std::uint32_t& limb : value) {
            const std::uint64_t current = remainder << 32 | limb;
            limb = static_cast<std::uint32_t>(current / base);
            remainder = current % base;
        }
        text[i] = digits[remainder];
    }
    return text;
}

// Where a family keeps its time: the digits it is written in (of one case), its width, the
// bit its time count starts at, and the count's epoch and unit (10^-digits s).
struct TimeLayout {
    std::string_view kind;
    std::string_view digits;
    std::size_t width;
    std::size_t shift;
    std::int64_t epoch;
    int unit_digits;
    std::size_t time_bits;  // that the family's shape admits (a push ID's '-' leaves 42)
};

inline constexpr TimeLayout kTimeLayouts[] = {
    {"ulid", kCrockford, 26, 80, 0, 3, 48},
    {"ksuid", kBase62Digits, 27, 128, 1'400'000'000, 0, 32},
    {"objectid", kHexLower, 24, 64, 0, 0, 32},
    {"xid", kBase32HexLower, 20, 68, 0, 0, 32},
    {"snowflake", kDecimalDigits, 20, 22, 0, 3, 42},  // Twitter's shift; others are given
    {"tid", kBase32Sortable, 13, 10, 0, 6, 53},
    {"tsid", kCrockford, 13, 22, 1'577'836'800'000, 3, 42},
    {"pushid", kPushIdDigits, 20, 72, 0, 3, 42},
    {"scru128", kBase36Lower, 25, 80, 0, 3, 48},
};

// The families that write their time in digits of its own, apart from the rest: where, in
// what digits, and in units of 10^-unit_digits s since 1970.
struct TimeDigits {
    std::string_view kind;
    std::size_t offset;
    std::size_t length;
    std::string_view digits;
    int unit_digits;
};

inline constexpr TimeDigits kTimeDigits[] = {
    {"cuid", 1, 8, kBase36Lower, 3},
    {"xray", 2, 8, kHexLower, 0},
    {"datadog", 0, 8, kHexLower, 0},
};

inline const TimeLayout* time_layout(std::string_view kind) {
    for (const TimeLayout& layout : kTimeLayouts) {
        if (layout.kind == kind) {
            return &layout;
        }
    }
    return nullptr;
}

// `t` as a count of 10^-digits s since 1970-01-01 00:00:00 (no leap seconds).
inline std::int64_t unix_count(const CivilTime& t, int digits) {
    std::int64_t per_second = 1;
    for (int i = 0; i < digits; ++i) {
        per_second *= 10;
    }
    const std::int64_t seconds =
        days_from_civil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
    return seconds * per_second + t.nanosecond / (1'000'000'000 / per_second);
}

// The identifiers of `layout` whose time count is `count` (from the epoch) run from
// time_range(count).first up to, not including, time_range(count).second, in text order
// (each family's text sorts as its number). One digit wider than the family, so that the
// end past its largest time is written too.
inline std::pair<std::string, std::string> time_range(const TimeLayout& layout, std::int64_t count) {
    const auto bits = static_cast<std::uint64_t>(count);
    return {encode(at_bit(bits, layout.shift), layout.digits, layout.width + 1),
            encode(at_bit(bits + 1, layout.shift), layout.digits, layout.width + 1)};
}

// `text` as time_range writes it: the case of its alphabet (where the alphabet has one case
// of letters), padded with its zero digit to the width.
inline std::string normalized(const TimeLayout& layout, std::string_view text) {
    const auto has = [&layout](char from, char to) {
        return std::any_of(layout.digits.begin(), layout.digits.end(), [=](char c) { return c >= from && c <= to; });
    };
    const bool upper_only = has('A', 'Z') && !has('a', 'z');
    const bool lower_only = has('a', 'z') && !has('A', 'Z');
    std::string out(layout.width + 1 - std::min(layout.width, text.size()), layout.digits[0]);
    for (const char c : text) {
        if (upper_only && c >= 'a' && c <= 'z') {
            out += static_cast<char>(c - 'a' + 'A');
        } else if (lower_only && c >= 'A' && c <= 'Z') {
            out += static_cast<char>(c - 'A' + 'a');
        } else {
            out += c;
        }
    }
    return out;
}

// True when the time of `reading`, a family's identifier `text` (a Snowflake read in
// `snowflake`), encoded back into the family's time bits, gives the bits `text` holds.
inline std::optional<bool> time_is_in_its_bits(std::string_view text, const IdReading& reading,
                                               const SnowflakeLayout& snowflake = {}) {
    for (const TimeDigits& own : kTimeDigits) {
        if (own.kind == reading.kind) {
            std::int64_t count = 0;
            for (const char c : text.substr(own.offset, own.length)) {
                const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
                count = count * static_cast<std::int64_t>(own.digits.size()) +
                        static_cast<std::int64_t>(own.digits.find(lower));
            }
            return count == unix_count(reading.start, own.unit_digits);
        }
    }
    const TimeLayout* layout = time_layout(reading.kind);
    if (layout == nullptr) {
        return std::nullopt;
    }
    TimeLayout in_layout = *layout;
    std::int64_t count = unix_count(reading.start, layout->unit_digits) - layout->epoch;
    if (layout->kind == "snowflake") {
        in_layout.shift = static_cast<std::size_t>(snowflake.shift);
        in_layout.time_bits = 64 - in_layout.shift;
        const std::int64_t since_epoch = unix_count(reading.start, 3) - snowflake.epoch_ms;
        if (since_epoch % snowflake.unit_ms != 0) {
            return false;  // a span starts on a whole unit
        }
        count = since_epoch / snowflake.unit_ms;
    }
    const auto [low, high] = time_range(in_layout, count);
    const std::string own = normalized(in_layout, text);
    return low <= own && own < high;
}

// The 26 characters of Crockford's base 32, in lower case, that a TypeID writes `uuid` in.
inline std::string typeid_suffix(const UuidBytes& uuid) {
    Number number{};
    for (std::size_t i = 0; i < uuid.size(); ++i) {
        number[number.size() - 4 + i / 4] |= std::uint32_t{uuid[i]} << (24 - 8 * (i % 4));
    }
    std::string text = encode(number, kCrockford, 26);
    for (char& c : text) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return text;
}

}  // namespace family_encoding
