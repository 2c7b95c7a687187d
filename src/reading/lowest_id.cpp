// The lowest identifier of each time-ordered kind: its time bits from the instant, every
// other bit as small as the kind allows.
#include "reading/lowest_id.hpp"

#include <charconv>

#include "reading/digits.hpp"
#include "reading/uuid_reader.hpp"

namespace {

using Number = WideNumber<5>;

// `value` << `shift`, cut to the number's bits.
Number shifted(std::uint64_t value, std::size_t shift) {
    Number number{};
    for (std::size_t bit = 0; bit < 64 && shift + bit < number.size() * 32; bit += 32) {
        const auto piece = static_cast<std::uint32_t>(value >> bit);
        const std::size_t at = shift + bit;
        const std::size_t limb = number.size() - 1 - at / 32;
        number[limb] |= piece << (at % 32);
        if (at % 32 != 0 && limb > 0) {
            number[limb - 1] |= piece >> (32 - at % 32);
        }
    }
    return number;
}

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

// `at` less `epoch` Unix milliseconds.
Instant since(const Instant& at, std::int64_t epoch) {
    Instant shifted_at{at.unix_seconds - epoch / 1000, at.nanosecond - static_cast<std::int32_t>(epoch % 1000) * 1'000'000};
    if (shifted_at.nanosecond < 0) {
        shifted_at.nanosecond += kNanosecondsPerSecond;
        --shifted_at.unix_seconds;
    }
    return shifted_at;
}

// The instant in units of 10^-`digits` s, rounded down; false when it is negative or not
// below 2^`bits`.
bool count_of(const Instant& at, int digits, std::size_t bits, std::uint64_t& count) {
    std::int64_t units_per_second = 1;
    for (int i = 0; i < digits; ++i) {
        units_per_second *= 10;
    }
    // Instants are within a few million years; the check keeps the product in 64 bits.
    const std::int64_t limit_seconds = static_cast<std::int64_t>((std::uint64_t{1} << bits) / units_per_second) + 1;
    if (at.unix_seconds < 0 || at.unix_seconds > limit_seconds) {
        return false;
    }
    count = static_cast<std::uint64_t>(at.unix_seconds) * units_per_second +
            static_cast<std::uint64_t>(at.nanosecond / (kNanosecondsPerSecond / units_per_second));
    return count < std::uint64_t{1} << bits;
}

// RFC 9562's variant, bits 10 at the top of byte 8: the top of the 128 bits' second 64.
constexpr std::uint32_t kVariantBits = 0x8000'0000;

// The 128-bit `value` as a UUID's 8-4-4-4-12 hex digits.
std::size_t put_uuid(char* out, const Number& value) {
    char hex[32];
    put_number(hex, sizeof hex, value, kHexDigits);
    std::size_t size = 0;
    for (std::size_t i = 0; i < sizeof hex; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) {
            out[size++] = '-';
        }
        out[size++] = hex[i];
    }
    return size;
}

// Version 7: 48 bits of Unix milliseconds, then the version.
std::size_t put_uuid7(char* out, std::uint64_t milliseconds) {
    Number value = shifted(milliseconds << 16 | 0x7000, 64);
    value[3] |= kVariantBits;
    return put_uuid(out, value);
}

// Version 6: the 60 bits of 100 ns ticks, most significant first, with the version between
// the top 48 and the last 12.
std::size_t put_uuid6(char* out, std::uint64_t ticks) {
    Number value = shifted((ticks >> 12) << 16 | 0x6000 | (ticks & 0xFFF), 64);
    value[3] |= kVariantBits;
    return put_uuid(out, value);
}

// A Snowflake's number in decimal.
std::size_t put_decimal(char* out, std::uint64_t value) {
    return static_cast<std::size_t>(std::to_chars(out, out + 20, value).ptr - out);
}

// The lowest Snowflake of `layout` whose span holds `at`: its units since the epoch above
// the low bits, which are zero.
LowestStatus lowest_snowflake(const Instant& at, const SnowflakeLayout& layout, LowestId& lowest) {
    std::uint64_t milliseconds = 0;
    if (!count_of(since(at, layout.epoch_ms), 3, 63, milliseconds)) {
        return LowestStatus::out_of_range;
    }
    const std::uint64_t count = milliseconds / static_cast<std::uint64_t>(layout.unit_ms);
    if (count >> (64 - layout.shift) != 0) {
        return LowestStatus::out_of_range;
    }
    lowest.size = put_decimal(lowest.text, count << layout.shift);
    return LowestStatus::ok;
}

// Where a kind keeps its time: a count of units of 10^-digits s since an epoch, in `bits`
// bits at bit `shift` of a number written in `width` characters of `alphabet`, every other
// bit zero; or, where other bits are set or the text has no fixed width, written by `put`.
struct LowestForm {
    std::string_view kind;
    std::int64_t epoch;  // Unix milliseconds
    int digits;
    std::size_t bits;
    std::size_t shift;
    std::string_view alphabet;
    std::size_t width;
    std::size_t (*put)(char* out, std::uint64_t count);
};

constexpr LowestForm kLowestForms[] = {
    {"uuid7", 0, 3, 48, 0, {}, 0, put_uuid7},
    {"uuid-v6", -12'219'292'800'000, 7, 60, 0, {}, 0, put_uuid6},  // from 1582-10-15
    {"ulid", 0, 3, 48, 80, kCrockfordUpperDigits, 26, nullptr},
    {"ksuid", 1'400'000'000'000, 0, 32, 128, kTagDigits, 27, nullptr},  // from 2014-05-13 16:53:20
    {"objectid", 0, 0, 32, 64, kHexDigits, 24, nullptr},
    {"xid", 0, 0, 32, 68, kBase32HexDigits, 20, nullptr},  // four bits of padding at the end
    {"scru128", 0, 3, 48, 80, kBase36Digits, 25, nullptr},
    {"tsid", 1'577'836'800'000, 3, 42, 22, kCrockfordUpperDigits, 13, nullptr},  // from 2020-01-01
    {"tid", 0, 6, 53, 10, kBase32SortableDigits, 13, nullptr},
};

}  // namespace

LowestId lowest_id(std::string_view kind, const Instant& at, const ReadOptions& options) {
    LowestId lowest;
    // A Snowflake's layout, and so its epoch, units and shift, come from the options.
    if (kind == "snowflake") {
        lowest.status = options.snowflake.given ? lowest_snowflake(at, options.snowflake.layout, lowest)
                                                : LowestStatus::needs_snowflake;
        return lowest;
    }
    for (const LowestForm& form : kLowestForms) {
        if (form.kind != kind) {
            continue;
        }
        std::uint64_t count = 0;
        if (!count_of(since(at, form.epoch), form.digits, form.bits, count)) {
            lowest.status = LowestStatus::out_of_range;
            return lowest;
        }
        if (form.put != nullptr) {
            lowest.size = form.put(lowest.text, count);
        } else {
            put_number(lowest.text, form.width, shifted(count, form.shift), form.alphabet);
            lowest.size = form.width;
        }
        lowest.status = LowestStatus::ok;
        return lowest;
    }
    return lowest;
}

LowestStatus lowest_uuid(std::string_view kind, const Instant& at, UuidBytes& bytes) {
    if (kind != "uuid7" && kind != "uuid-v6" && kind != "ulid") {
        return LowestStatus::unknown_kind;
    }
    const LowestId lowest = lowest_id(kind, at, {});
    if (lowest.status != LowestStatus::ok) {
        return lowest.status;
    }
    if (kind != "ulid") {
        find_uuid(lowest.view(), bytes);
        return LowestStatus::ok;
    }
    WideNumber<4> value{};
    read_number(lowest.view(), kCrockfordBase32, value);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<unsigned char>(value[i / 4] >> (24 - 8 * (i % 4)));
    }
    return LowestStatus::ok;
}
