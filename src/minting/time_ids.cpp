// Turns one local clock reading into time stamps, auto tags and version strings.
#include "minting/time_ids.hpp"

#include <cstdlib>
#include <limits>

#include "minting/id_forms.hpp"
#include "output/fatal.hpp"
#include "text/short_text.hpp"

namespace {

using platform::LocalTime;

constexpr std::uint64_t kTagBase = kTagDigits.size();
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

[[noreturn]] void stop_parsing(std::string_view s, const char* reason) {
    fatal_stop("Error in parsing '" + std::string(s) + "': " + reason + "\n");
}

// The forms that get_time_id's layout codes 0 to 6 select.
constexpr FormId kTimeIdForms[] = {FormId::compact_date_time,       FormId::date_time,
                                   FormId::day_first_date_time,     FormId::date_time_hyphens,
                                   FormId::date_time_for_file_names, FormId::compact_date,
                                   FormId::compact_year_month};

// Any other layout code: RFC 3339 without fraction.
constexpr Layout kRfc3339Layout = "YYYY-MM-DDThh:mm:ssZ";

// The form's writer is a constant here, so the compiler can inline it.
template <FormId Id>
std::string form_text(const LocalTime& t) {
    constexpr auto write = id_form(Id).write;
    char text[kShortTextCapacity];
    return std::string(text, write(text, t));
}

}  // namespace

LocalTime read_local_clock() {
    return platform::to_local_time(platform::read_wall_clock());
}

char* put_utc_offset(char* out, const LocalTime& t) {
    if (t.utc_offset_seconds == 0) {
        return put(out, 'Z');
    }
    const int offset_minutes = std::abs(t.utc_offset_seconds) / 60;
    out = put(out, t.utc_offset_seconds < 0 ? '-' : '+');
    out = put_padded(out, offset_minutes / 60, 2);
    out = put(out, ':');
    return put_padded(out, offset_minutes % 60, 2);
}

std::string get_time_id(int id_type, const LocalTime& c_time) {
    if (id_type >= 0 && static_cast<std::size_t>(id_type) < std::size(kTimeIdForms)) {
        return mint_time_form(id_form(kTimeIdForms[id_type]), c_time);
    }
    char text[kShortTextCapacity];
    return std::string(text, put_layout<kRfc3339Layout>(text, c_time));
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

char* put_auto_tag(char* out, bool is_num, const LocalTime& c_time) {
    const auto nanosecond = static_cast<std::uint64_t>(c_time.nanosecond);
    if (is_num) {
        // Eighths of the second: 134,217,728 ns each.
        const std::uint64_t buf_u64 = get_cmprs_ts(c_time) * 8 + (nanosecond >> 27);
        return put_padded(out, static_cast<long long>(buf_u64), 8);
    }
    // Hundredths of the second.
    return put_base62_tag(out, get_cmprs_ts(c_time) * 100 + nanosecond / 10'000'000);
}

std::string get_ver_auto_tag(bool is_num, const LocalTime& c_time) {
    char text[kShortTextCapacity];
    return std::string(text, put_auto_tag(text, is_num, c_time));
}

std::string get_ver_auto_tag(bool is_num) {
    return get_ver_auto_tag(is_num, read_local_clock());
}

std::string get_ver_id(const LocalTime& c_time) {
    return form_text<FormId::prefixed_version>(c_time);
}
std::string get_ver_id2(const LocalTime& c_time) {
    return form_text<FormId::version>(c_time);
}
std::string get_ver_id2_s(const LocalTime& c_time) {
    return form_text<FormId::short_version>(c_time);
}
std::string get_ver_id3(const LocalTime& c_time) {
    return form_text<FormId::prefixed_version_tag>(c_time);
}
std::string get_ver_id4(const LocalTime& c_time) {
    return form_text<FormId::version_tag>(c_time);
}
std::string get_ver_id4_n(const LocalTime& c_time) {
    return form_text<FormId::version_numeric_tag>(c_time);
}
std::string get_ver_id4_s(const LocalTime& c_time) {
    return form_text<FormId::short_version_tag>(c_time);
}
std::string get_ver_id4_s_n(const LocalTime& c_time) {
    return form_text<FormId::short_version_numeric_tag>(c_time);
}

std::string get_ver_id() { return get_ver_id(read_local_clock()); }
std::string get_ver_id2() { return get_ver_id2(read_local_clock()); }
std::string get_ver_id2_s() { return get_ver_id2_s(read_local_clock()); }
std::string get_ver_id3() { return get_ver_id3(read_local_clock()); }
std::string get_ver_id4() { return get_ver_id4(read_local_clock()); }
std::string get_ver_id4_n() { return get_ver_id4_n(read_local_clock()); }
std::string get_ver_id4_s() { return get_ver_id4_s(read_local_clock()); }
std::string get_ver_id4_s_n() { return get_ver_id4_s_n(read_local_clock()); }
