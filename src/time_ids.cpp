// Turns one local clock reading into time stamps, auto tags and version strings.
#include "time_ids.hpp"

#include <cstdlib>
#include <limits>

#include "fatal.hpp"
#include "short_text.hpp"

namespace {

using platform::LocalTime;

LocalTime read_local_clock() {
    return platform::to_local_time(platform::read_wall_clock());
}

// Three fields zero-padded to two digits each (the first to `first_width`), with the given
// separator between them: the date and the time of every fixed layout.
char* put_fields(char* out, int first, int first_width, int second, int third, std::string_view separator) {
    out = put_padded(out, first, first_width);
    out = put(out, separator);
    out = put_padded(out, second, 2);
    out = put(out, separator);
    return put_padded(out, third, 2);
}

char* put_date(char* out, const LocalTime& t, std::string_view separator) {
    return put_fields(out, t.year, 4, t.month, t.day, separator);
}

char* put_time(char* out, const LocalTime& t, std::string_view separator) {
    return put_fields(out, t.hour, 2, t.minute, t.second, separator);
}

char* put_time_id(char* out, int id_type, const LocalTime& t) {
    switch (id_type) {
        case 0:  // YYYYMMDD-hhmmss
            out = put_date(out, t, "");
            out = put(out, '-');
            return put_time(out, t, "");
        case 1:  // YYYY-MM-DD hh:mm:ss
            out = put_date(out, t, "-");
            out = put(out, ' ');
            return put_time(out, t, ":");
        case 2:  // DD.MM.YYYY hh:mm:ss
            out = put_padded(out, t.day, 2);
            out = put(out, '.');
            out = put_padded(out, t.month, 2);
            out = put(out, '.');
            out = put_padded(out, t.year, 4);
            out = put(out, ' ');
            return put_time(out, t, ":");
        case 3:  // YYYY-MM-DD hh-mm-ss
            out = put_date(out, t, "-");
            out = put(out, ' ');
            return put_time(out, t, "-");
        case 4:  // YYYY-MM-DD_hh-mm-ss
            out = put_date(out, t, "-");
            out = put(out, '_');
            return put_time(out, t, "-");
        case 5:  // YYYYMMDD
            return put_date(out, t, "");
        case 6:  // YYYYMM
            out = put_padded(out, t.year, 4);
            return put_padded(out, t.month, 2);
        default:  // RFC 3339 without fraction
            break;
    }
    out = put_date(out, t, "-");
    out = put(out, 'T');
    out = put_time(out, t, ":");
    if (t.utc_offset_seconds == 0) {
        return put(out, 'Z');
    }
    // RFC 3339 offsets have minute precision; the seconds of historic local mean times
    // are dropped.
    const int offset_minutes = std::abs(t.utc_offset_seconds) / 60;
    out = put(out, t.utc_offset_seconds < 0 ? '-' : '+');
    out = put_padded(out, offset_minutes / 60, 2);
    out = put(out, ':');
    return put_padded(out, offset_minutes % 60, 2);
}

// The 62 digits of the alphanumeric tag, in the order of their character codes.
constexpr std::string_view kTagDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr std::uint64_t kTagBase = 62;
constexpr std::size_t kTagLength = 6;

[[noreturn]] void stop_tag_too_long(std::uint64_t value_left) {
    fatal_stop("get_ver_auto_tag: Need more size in buffer, value " + std::to_string(value_left) + " > " +
               std::to_string(kTagBase));
}

// Place values of the six tag digits, most significant first.
constexpr std::uint64_t kTagPlaces[kTagLength] = {916132832, 14776336, 238328, 3844, 62, 1};

// Writes `value` as six base-62 digits, right-aligned and padded with the digit 0. A value
// that needs a seventh digit is a fatal stop; its message names what a digit-by-digit
// conversion would still hold when it runs out of room: the value divided by 62^5.
char* put_base62_tag(char* out, std::uint64_t value) {
    if (value >= kTagPlaces[0] * kTagBase) [[unlikely]] {
        stop_tag_too_long(value / kTagPlaces[0]);
    }
    // Each digit straight from the value: six independent divisions by constants, which
    // the processor overlaps, rather than a chain of six that wait on each other.
    for (std::size_t i = 0; i < kTagLength; ++i) {
        out[i] = kTagDigits[value / kTagPlaces[i] % kTagBase];
    }
    return out + kTagLength;
}

char* put_auto_tag(char* out, bool is_num, const LocalTime& t) {
    const auto nanosecond = static_cast<std::uint64_t>(t.nanosecond);
    if (is_num) {
        // Eighths of the second: 134,217,728 ns each.
        const std::uint64_t buf_u64 = get_cmprs_ts(t) * 8 + (nanosecond >> 27);
        return put_padded(out, static_cast<long long>(buf_u64), 8);
    }
    // Hundredths of the second.
    return put_base62_tag(out, get_cmprs_ts(t) * 100 + nanosecond / 10'000'000);
}

[[noreturn]] void stop_parsing(std::string_view s, const char* reason) {
    fatal_stop("Error in parsing '" + std::string(s) + "': " + reason + "\n");
}

enum class VersionTag { fixed_one, alphanumeric, numeric };

// "<prefix><month stamp>.<tag>", month stamp and tag from the same clock reading.
std::string version_text(std::string_view prefix, VersionTag tag, const LocalTime& t) {
    char text[kShortTextCapacity];
    char* out = put(text, prefix);
    out = put_time_id(out, 6, t);
    out = put(out, '.');
    switch (tag) {
        case VersionTag::fixed_one:
            out = put(out, '1');
            break;
        case VersionTag::alphanumeric:
            out = put_auto_tag(out, false, t);
            break;
        case VersionTag::numeric:
            out = put_auto_tag(out, true, t);
            break;
    }
    return std::string(text, out);
}

}  // namespace

std::string get_time_id(int id_type, const LocalTime& c_time) {
    char text[kShortTextCapacity];
    return std::string(text, put_time_id(text, id_type, c_time));
}

std::string get_time_id(int id_type) {
    return get_time_id(id_type, read_local_clock());
}

std::uint64_t str2uint(std::string_view s) {
    // Digits only, no sign and no blanks; overflow is reported as soon as it happens.
    // Fewer than 20 digits cannot overflow, so only longer texts pay for that check.
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    constexpr std::size_t kDigitsThatAlwaysFit = 19;
    if (s.empty()) [[unlikely]] {
        stop_parsing(s, "invalid syntax");
    }
    const bool may_overflow = s.size() > kDigitsThatAlwaysFit;
    std::uint64_t value = 0;
    for (const char c : s) {
        const auto digit = static_cast<std::uint64_t>(static_cast<unsigned char>(c - '0'));
        if (digit > 9) [[unlikely]] {
            stop_parsing(s, "invalid syntax");
        }
        if (may_overflow && (value > kMax / 10 || (value == kMax / 10 && digit > kMax % 10))) [[unlikely]] {
            stop_parsing(s, "value out of range");
        }
        value = value * 10 + digit;
    }
    return value;
}

std::uint64_t get_cmprs_ts(const LocalTime& c_time) {
    // Each field goes through its two-digit text, which str2uint checks.
    const auto field = [](int value) {
        char text[kShortTextCapacity];
        return str2uint(std::string_view(text, static_cast<std::size_t>(put_padded(text, value, 2) - text)));
    };
    return (field(c_time.day) << 17) + (field(c_time.hour) << 12) + (field(c_time.minute) << 6) +
           field(c_time.second);
}

std::string encode_auto_tag(std::uint64_t value) {
    char text[kShortTextCapacity];
    return std::string(text, put_base62_tag(text, value));
}

std::string get_ver_auto_tag(bool is_num, const LocalTime& c_time) {
    char text[kShortTextCapacity];
    return std::string(text, put_auto_tag(text, is_num, c_time));
}

std::string get_ver_auto_tag(bool is_num) {
    return get_ver_auto_tag(is_num, read_local_clock());
}

std::string get_ver_id(const LocalTime& c_time) {
    return version_text("v0.r", VersionTag::fixed_one, c_time);
}
std::string get_ver_id2(const LocalTime& c_time) {
    return version_text("0.", VersionTag::fixed_one, c_time);
}
std::string get_ver_id2_s(const LocalTime& c_time) {
    return version_text("", VersionTag::fixed_one, c_time);
}
std::string get_ver_id3(const LocalTime& c_time) {
    return version_text("v0.r", VersionTag::alphanumeric, c_time);
}
std::string get_ver_id4(const LocalTime& c_time) {
    return version_text("0.", VersionTag::alphanumeric, c_time);
}
std::string get_ver_id4_n(const LocalTime& c_time) {
    return version_text("0.", VersionTag::numeric, c_time);
}
std::string get_ver_id4_s(const LocalTime& c_time) {
    return version_text("", VersionTag::alphanumeric, c_time);
}
std::string get_ver_id4_s_n(const LocalTime& c_time) {
    return version_text("", VersionTag::numeric, c_time);
}

std::string get_ver_id() { return get_ver_id(read_local_clock()); }
std::string get_ver_id2() { return get_ver_id2(read_local_clock()); }
std::string get_ver_id2_s() { return get_ver_id2_s(read_local_clock()); }
std::string get_ver_id3() { return get_ver_id3(read_local_clock()); }
std::string get_ver_id4() { return get_ver_id4(read_local_clock()); }
std::string get_ver_id4_n() { return get_ver_id4_n(read_local_clock()); }
std::string get_ver_id4_s() { return get_ver_id4_s(read_local_clock()); }
std::string get_ver_id4_s_n() { return get_ver_id4_s_n(read_local_clock()); }
