// The lowest identifier of each time-ordered kind: its time bits from the instant, every
// other bit as small as the kind allows.
#include "reading/lowest_id.hpp"

#include <charconv>

#include "reading/digits.hpp"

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

// The last `length` digits of `value` in the alphabet `digits`, most significant first.
void put_digits(char* out, std::size_t length, Number value, std::string_view digits) {
    const auto base = static_cast<std::uint32_t>(digits.size());
    for (std::size_t i = length; i-- > 0;) {
        std::uint64_t remainder = 0;
        for (std::uint32_t& limb : value) {
            const std::uint64_t dividend = remainder << 32 | limb;
            limb = static_cast<std::uint32_t>(dividend / base);
            remainder = dividend % base;
        }
        out[i] = digits[remainder];
    }
}

constexpr std::string_view kHexDigits = "0123456789abcdef";
constexpr std::string_view kCrockfordDigits = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr std::string_view kBase32HexDigits = "0123456789abcdefghijklmnopqrstuv";

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

// The instant in units of 10^-`digits` s since `epoch` (Unix seconds), rounded down; false
// when it is negative or not below 2^`bits`.
bool count_since(const Instant& at, std::int64_t epoch, int digits, std::size_t bits, std::uint64_t& count) {
    std::int64_t units_per_second = 1;
    for (int i = 0; i < digits; ++i) {
        units_per_second *= 10;
    }
    const std::int64_t seconds = at.unix_seconds - epoch;  // instants are within a few million years
    const std::int64_t limit_seconds = static_cast<std::int64_t>((std::uint64_t{1} << bits) / units_per_second) + 1;
    if (seconds < 0 || seconds > limit_seconds) {
        return false;
    }
    count = static_cast<std::uint64_t>(seconds) * units_per_second +
            static_cast<std::uint64_t>(at.nanosecond / (kNanosecondsPerSecond / units_per_second));
    return count < std::uint64_t{1} << bits;
}

// The 128-bit `value` as a UUID's 8-4-4-4-12 hex digits.
std::size_t put_uuid(char* out, const Number& value) {
    char hex[32];
    put_digits(hex, sizeof hex, value, kHexDigits);
    std::size_t size = 0;
    for (std::size_t i = 0; i < sizeof hex; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) {
            out[size++] = '-';
        }
        out[size++] = hex[i];
    }
    return size;
}

constexpr std::size_t kUuidVariantShift = 48;  // the variant's bits 10 lead byte 8

// Version 7: 48 bits of Unix milliseconds, then the version.
std::size_t put_uuid7(char* out, const Instant& at, const ReadOptions& /*options*/) {
    std::uint64_t milliseconds = 0;
    if (!count_since(at, 0, 3, 48, milliseconds)) {
        return 0;
    }
    Number value = shifted(milliseconds << 16 | 0x7000, 64);
    value[3] |= 0x8000U << (kUuidVariantShift - 32);
    return put_uuid(out, value);
}

// Version 6: the 60 bits of 100 ns since 1582-10-15, most significant first, with the
// version between the top 48 and the last 12.
std::size_t put_uuid6(char* out, const Instant& at, const ReadOptions& /*options*/) {
    constexpr std::int64_t kGregorianEpoch = -12'219'292'800;  // 1582-10-15 in Unix seconds
    std::uint64_t ticks = 0;
    if (!count_since(at, kGregorianEpoch, 7, 60, ticks)) {
        return 0;
    }
    Number value = shifted((ticks >> 12) << 16 | 0x6000 | (ticks & 0xFFF), 64);
    value[3] |= 0x8000U << (kUuidVariantShift - 32);
    return put_uuid(out, value);
}

// 48 bits of Unix milliseconds at the top of 128, in 26 characters.
std::size_t put_ulid(char* out, const Instant& at, const ReadOptions& /*options*/) {
    std::uint64_t milliseconds = 0;
    if (!count_since(at, 0, 3, 48, milliseconds)) {
        return 0;
    }
    put_digits(out, 26, shifted(milliseconds, 80), kCrockfordDigits);
    return 26;
}

// 32 bits of seconds since 2014-05-13 16:53:20 UTC at the top of 160, in 27 characters.
std::size_t put_ksuid(char* out, const Instant& at, const ReadOptions& /*options*/) {
    std::uint64_t seconds = 0;
    if (!count_since(at, 1'400'000'000, 0, 32, seconds)) {
        return 0;
    }
    put_digits(out, 27, shifted(seconds, 128), kTagDigits);
    return 27;
}

// 32 bits of Unix seconds at the top of 96, in 24 hex digits.
std::size_t put_objectid(char* out, const Instant& at, const ReadOptions& /*options*/) {
    std::uint64_t seconds = 0;
    if (!count_since(at, 0, 0, 32, seconds)) {
        return 0;
    }
    put_digits(out, 24, shifted(seconds, 64), kHexDigits);
    return 24;
}

// 32 bits of Unix seconds at the top of 96, and four bits of padding, in 20 characters.
std::size_t put_xid(char* out, const Instant& at, const ReadOptions& /*options*/) {
    std::uint64_t seconds = 0;
    if (!count_since(at, 0, 0, 32, seconds)) {
        return 0;
    }
    put_digits(out, 20, shifted(seconds, 68), kBase32HexDigits);
    return 20;
}

// Milliseconds since the epoch above the 22 bits of worker and sequence, in decimal; up to
// the 42 bits that a 64-bit Snowflake holds.
std::size_t put_snowflake(char* out, const Instant& at, const ReadOptions& options) {
    const std::int64_t epoch = options.snowflake.unix_milliseconds;
    Instant since_epoch{at.unix_seconds - epoch / 1000, at.nanosecond - static_cast<std::int32_t>(epoch % 1000) * 1'000'000};
    if (since_epoch.nanosecond < 0) {
        since_epoch.nanosecond += kNanosecondsPerSecond;
        --since_epoch.unix_seconds;
    }
    std::uint64_t milliseconds = 0;
    if (!count_since(since_epoch, 0, 3, 42, milliseconds)) {
        return 0;
    }
    return static_cast<std::size_t>(std::to_chars(out, out + 20, milliseconds << 22).ptr - out);
}

struct LowestForm {
    std::string_view kind;
    // Writes the lowest identifier at `out` and returns its length; 0 when none holds `at`.
    std::size_t (*put)(char* out, const Instant& at, const ReadOptions& options);
};

constexpr LowestForm kLowestForms[] = {
    {"uuid7", put_uuid7},   {"uuid-v6", put_uuid6},   {"ulid", put_ulid},           {"ksuid", put_ksuid},
    {"objectid", put_objectid}, {"xid", put_xid}, {"snowflake", put_snowflake},
};

}  // namespace

LowestId lowest_id(std::string_view kind, const Instant& at, const ReadOptions& options) {
    LowestId lowest;
    for (const LowestForm& form : kLowestForms) {
        if (form.kind != kind) {
            continue;
        }
        if (kind == "snowflake" && !options.snowflake.given) {
            lowest.status = LowestStatus::needs_snowflake;
            return lowest;
        }
        lowest.size = form.put(lowest.text, at, options);
        lowest.status = lowest.size > 0 ? LowestStatus::ok : LowestStatus::out_of_range;
        return lowest;
    }
    return lowest;
}
