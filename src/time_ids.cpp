// Turns one local clock reading into time stamps, auto tags and version strings.
#include "time_ids.hpp"

#include <charconv>
#include <cstdlib>
#include <system_error>

#include "fatal.hpp"
#include "short_text.hpp"

namespace {

using platform::LocalTime;

LocalTime read_local_clock() {
    return platform::to_local_time(platform::read_wall_clock());
}

// Date and time fields, each zero-padded to two digits (the year to four), with the given
// separator between them: the pieces of every fixed layout.
void append_date(ShortText& text, const LocalTime& t, std::string_view separator) {
    append_padded(text, t.year, 4);
    append(text, separator);
    append_padded(text, t.month, 2);
    append(text, separator);
    append_padded(text, t.day, 2);
}

void append_time(ShortText& text, const LocalTime& t, std::string_view separator) {
    append_padded(text, t.hour, 2);
    append(text, separator);
    append_padded(text, t.minute, 2);
    append(text, separator);
    append_padded(text, t.second, 2);
}

void append_time_id(ShortText& text, int id_type, const LocalTime& t) {
    switch (id_type) {
        case 0:  // YYYYMMDD-hhmmss
            append_date(text, t, "");
            append(text, '-');
            append_time(text, t, "");
            return;
        case 1:  // YYYY-MM-DD hh:mm:ss
            append_date(text, t, "-");
            append(text, ' ');
            append_time(text, t, ":");
            return;
        case 2:  // DD.MM.YYYY hh:mm:ss
            append_padded(text, t.day, 2);
            append(text, '.');
            append_padded(text, t.month, 2);
            append(text, '.');
            append_padded(text, t.year, 4);
            append(text, ' ');
            append_time(text, t, ":");
            return;
        case 3:  // YYYY-MM-DD hh-mm-ss
            append_date(text, t, "-");
            append(text, ' ');
            append_time(text, t, "-");
            return;
        case 4:  // YYYY-MM-DD_hh-mm-ss
            append_date(text, t, "-");
            append(text, '_');
            append_time(text, t, "-");
            return;
        case 5:  // YYYYMMDD
            append_date(text, t, "");
            return;
        case 6:  // YYYYMM
            append_padded(text, t.year, 4);
            append_padded(text, t.month, 2);
            return;
        default:  // RFC 3339 without fraction
            break;
    }
    append_date(text, t, "-");
    append(text, 'T');
    append_time(text, t, ":");
    if (t.utc_offset_seconds == 0) {
        append(text, 'Z');
        return;
    }
    // RFC 3339 offsets have minute precision; the seconds of historic local mean times
    // are dropped.
    const int offset_minutes = std::abs(t.utc_offset_seconds) / 60;
    append(text, t.utc_offset_seconds < 0 ? '-' : '+');
    append_padded(text, offset_minutes / 60, 2);
    append(text, ':');
    append_padded(text, offset_minutes % 60, 2);
}

// The 62 digits of the alphanumeric tag, in the order of their character codes.
constexpr std::string_view kTagDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr std::uint64_t kTagBase = 62;
constexpr std::size_t kTagLength = 6;

void append_base62_tag(ShortText& text, std::uint64_t value) {
    char auto_version[kTagLength];
    for (char& digit : auto_version) {
        digit = kTagDigits[0];
    }
    std::size_t ar_idx = kTagLength - 1;
    while (value >= kTagBase) {
        if (ar_idx == 0) {
            fatal_stop("get_ver_auto_tag: Need more size in buffer, value " + std::to_string(value) + " > " +
                       std::to_string(kTagBase));
        }
        auto_version[ar_idx] = kTagDigits[value % kTagBase];
        value /= kTagBase;
        --ar_idx;
    }
    auto_version[ar_idx] = kTagDigits[value];
    append(text, std::string_view(auto_version, kTagLength));
}

void append_auto_tag(ShortText& text, bool is_num, const LocalTime& t) {
    const auto nanosecond = static_cast<std::uint64_t>(t.nanosecond);
    if (is_num) {
        // Eighths of the second: 134,217,728 ns each.
        const std::uint64_t buf_u64 = get_cmprs_ts(t) * 8 + (nanosecond >> 27);
        append_padded(text, static_cast<long long>(buf_u64), 8);
    } else {
        // Hundredths of the second.
        append_base62_tag(text, get_cmprs_ts(t) * 100 + nanosecond / 10'000'000);
    }
}

enum class VersionTag { fixed_one, alphanumeric, numeric };

// "<prefix><month stamp>.<tag>", month stamp and tag from the same clock reading.
std::string version_text(std::string_view prefix, VersionTag tag, const LocalTime& t) {
    ShortText text;
    append(text, prefix);
    append_time_id(text, 6, t);
    append(text, '.');
    switch (tag) {
        case VersionTag::fixed_one:
            append(text, '1');
            break;
        case VersionTag::alphanumeric:
            append_auto_tag(text, false, t);
            break;
        case VersionTag::numeric:
            append_auto_tag(text, true, t);
            break;
    }
    return to_string(text);
}

}  // namespace

std::string get_time_id(int id_type, const LocalTime& c_time) {
    ShortText text;
    append_time_id(text, id_type, c_time);
    return to_string(text);
}

std::string get_time_id(int id_type) {
    return get_time_id(id_type, read_local_clock());
}

std::uint64_t str2uint(std::string_view s) {
    std::uint64_t value = 0;
    const char* const end = s.data() + s.size();
    const auto [stop, error] = std::from_chars(s.data(), end, value, 10);
    if (error == std::errc::result_out_of_range) {
        fatal_stop("Error in parsing '" + std::string(s) + "': value out of range\n");
    }
    if (error != std::errc{} || stop != end) {
        fatal_stop("Error in parsing '" + std::string(s) + "': invalid syntax\n");
    }
    return value;
}

std::uint64_t get_cmprs_ts(const LocalTime& c_time) {
    // Each field goes through its two-digit text, which str2uint checks.
    const auto field = [](int value) {
        ShortText text;
        append_padded(text, value, 2);
        return str2uint(view(text));
    };
    return (field(c_time.day) << 17) + (field(c_time.hour) << 12) + (field(c_time.minute) << 6) +
           field(c_time.second);
}

std::string encode_auto_tag(std::uint64_t value) {
    ShortText text;
    append_base62_tag(text, value);
    return to_string(text);
}

std::string get_ver_auto_tag(bool is_num, const LocalTime& c_time) {
    ShortText text;
    append_auto_tag(text, is_num, c_time);
    return to_string(text);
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
