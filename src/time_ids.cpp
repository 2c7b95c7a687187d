// Turns one local clock reading into time stamps, auto tags and version strings.
#include "time_ids.hpp"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "fatal.hpp"

namespace {

using platform::LocalTime;

// Every text built here is far shorter than this, whatever the field values.
constexpr std::size_t kMaxTextSize = 128;

template <typename... Args>
std::string format_text(const char* format, Args... args) {
    char buffer[kMaxTextSize];
    const int length = std::snprintf(buffer, sizeof buffer, format, args...);
    return std::string(buffer, static_cast<std::size_t>(length));
}

LocalTime read_local_clock() {
    return platform::to_local_time(platform::read_wall_clock());
}

std::string rfc3339_time(const LocalTime& t) {
    std::string text = format_text("%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day,
                                   t.hour, t.minute, t.second);
    if (t.utc_offset_seconds == 0) {
        return text + "Z";
    }
    // RFC 3339 offsets have minute precision; the seconds of historic local mean times
    // are dropped.
    const int offset_minutes = std::abs(t.utc_offset_seconds) / 60;
    return text + format_text("%c%02d:%02d", t.utc_offset_seconds < 0 ? '-' : '+',
                              offset_minutes / 60, offset_minutes % 60);
}

// The 62 digits of the alphanumeric tag, in the order of their character codes.
constexpr char kTagDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr std::uint64_t kTagBase = 62;
constexpr std::size_t kTagLength = 6;

std::uint64_t eighths_of_second(const LocalTime& t) {
    return static_cast<std::uint64_t>(t.nanosecond) >> 27;
}

std::uint64_t hundredths_of_second(const LocalTime& t) {
    return static_cast<std::uint64_t>(t.nanosecond) / 10'000'000;
}

enum class VersionTag { fixed_one, alphanumeric, numeric };

// Builds "<prefix><month stamp>.<tag>" from one clock reading.
std::string version_text(const char* prefix, VersionTag tag, const LocalTime& t) {
    std::string text = prefix + get_time_id(6, t) + ".";
    switch (tag) {
        case VersionTag::fixed_one:
            return text + "1";
        case VersionTag::alphanumeric:
            return text + get_ver_auto_tag(false, t);
        case VersionTag::numeric:
            return text + get_ver_auto_tag(true, t);
    }
    return text;
}

}  // namespace

std::string get_time_id(int id_type, const LocalTime& c_time) {
    const LocalTime& t = c_time;
    switch (id_type) {
        case 0:
            return format_text("%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour,
                               t.minute, t.second);
        case 1:
            return format_text("%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                               t.minute, t.second);
        case 2:
            return format_text("%02d.%02d.%04d %02d:%02d:%02d", t.day, t.month, t.year, t.hour,
                               t.minute, t.second);
        case 3:
            return format_text("%04d-%02d-%02d %02d-%02d-%02d", t.year, t.month, t.day, t.hour,
                               t.minute, t.second);
        case 4:
            return format_text("%04d-%02d-%02d_%02d-%02d-%02d", t.year, t.month, t.day, t.hour,
                               t.minute, t.second);
        case 5:
            return format_text("%04d%02d%02d", t.year, t.month, t.day);
        case 6:
            return format_text("%04d%02d", t.year, t.month);
        default:
            return rfc3339_time(t);
    }
}

std::string get_time_id(int id_type) {
    return get_time_id(id_type, read_local_clock());
}

std::uint64_t str2uint(const std::string& s) {
    std::uint64_t value = 0;
    const char* const end = s.data() + s.size();
    const auto [stop, error] = std::from_chars(s.data(), end, value, 10);
    if (error == std::errc::result_out_of_range) {
        fatal_stop("Error in parsing '" + s + "': value out of range\n");
    }
    if (error != std::errc{} || stop != end) {
        fatal_stop("Error in parsing '" + s + "': invalid syntax\n");
    }
    return value;
}

std::uint64_t get_cmprs_ts(const LocalTime& c_time) {
    const std::uint64_t day = str2uint(format_text("%02d", c_time.day));
    const std::uint64_t hour = str2uint(format_text("%02d", c_time.hour));
    const std::uint64_t minute = str2uint(format_text("%02d", c_time.minute));
    const std::uint64_t second = str2uint(format_text("%02d", c_time.second));
    return (day << 17) + (hour << 12) + (minute << 6) + second;
}

std::string encode_auto_tag(std::uint64_t value) {
    std::string auto_version(kTagLength, kTagDigits[0]);
    std::size_t ar_idx = kTagLength - 1;
    while (value >= kTagBase) {
        if (ar_idx == 0) {
            fatal_stop("get_ver_auto_tag: Need more size in buffer, value " +
                       std::to_string(value) + " > " + std::to_string(kTagBase));
        }
        auto_version[ar_idx] = kTagDigits[value % kTagBase];
        value /= kTagBase;
        --ar_idx;
    }
    auto_version[ar_idx] = kTagDigits[value];
    return auto_version;
}

std::string get_ver_auto_tag(bool is_num, const LocalTime& c_time) {
    if (is_num) {
        const std::uint64_t buf_u64 = get_cmprs_ts(c_time) * 8 + eighths_of_second(c_time);
        return format_text("%08llu", static_cast<unsigned long long>(buf_u64));
    }
    return encode_auto_tag(get_cmprs_ts(c_time) * 100 + hundredths_of_second(c_time));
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
