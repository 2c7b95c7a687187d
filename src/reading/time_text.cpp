// Times given as text: ISO 8601 with its offset, and counts of Unix seconds or milliseconds.
#include "reading/time_text.hpp"

#include <charconv>
#include <cstdint>

#include "reading/civil_time.hpp"

namespace {

// Reads the `count` digits at `text[at]` into `value`; false if any is not a digit.
bool read_digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
    if (at + count > text.size()) {
        return false;
    }
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// HH:MM at `text[at]`, as hours and minutes below `max_hour` + 1 and 60.
bool read_hours_minutes(std::string_view text, std::size_t at, int max_hour, int& hour, int& minute) {
    return read_digits(text, at, 2, hour) && at + 2 < text.size() && text[at + 2] == ':' &&
           read_digits(text, at + 3, 2, minute) && hour <= max_hour && minute <= 59;
}

// `value` units of 10^-`digits` s as an instant, rounded down.
Instant instant_of(std::int64_t value, int digits) {
    std::int64_t per_second = 1;
    for (int i = 0; i < digits; ++i) {
        per_second *= 10;
    }
    std::int64_t seconds = value / per_second;
    std::int64_t rest = value % per_second;
    if (rest < 0) {
        rest += per_second;
        --seconds;
    }
    return {seconds, static_cast<std::int32_t>(rest * (1'000'000'000 / per_second))};
}

}  // namespace

namespace {

// parse_iso_time, saying what is wrong with a text that begins as a date: `fault` is left
// empty where the text is no time at all.
bool read_iso_time(std::string_view t, bool offset_required, Instant& at, std::string_view& fault) {
    int year = 0;
    int month = 0;
    int day = 0;
    if (!read_digits(t, 0, 4, year) || t.size() < 10 || t[4] != '-' || !read_digits(t, 5, 2, month) || t[7] != '-' ||
        !read_digits(t, 8, 2, day)) {
        return false;
    }
    if (month < 1 || month > 12) {
        fault = "its month is not 01 to 12";
        return false;
    }
    if (day < 1 || day > days_in_month(year, month)) {
        fault = "its month has no such day";
        return false;
    }
    int hour = 0;
    int minute = 0;
    int second = 0;
    std::int32_t fraction = 0;
    std::size_t i = 10;
    if (i < t.size() && (t[i] == 'T' || t[i] == 't' || t[i] == ' ')) {
        if (!read_hours_minutes(t, i + 1, 23, hour, minute)) {
            fault = "its time of day is not HH:MM from 00:00 to 23:59";
            return false;
        }
        i += 6;
        if (i < t.size() && t[i] == ':') {
            if (!read_digits(t, i + 1, 2, second) || second > 59) {
                fault = "its seconds are not 00 to 59";
                return false;
            }
            i += 3;
            if (i + 1 < t.size() && t[i] == '.' && t[i + 1] >= '0' && t[i + 1] <= '9') {
                // Nanoseconds from the first nine digits; the rest are below what an
                // identifier holds and round down.
                std::int32_t scale = 100'000'000;
                for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
                    fraction += static_cast<std::int32_t>(t[i] - '0') * scale;
                    scale /= 10;
                }
            }
        }
    }
    int offset_minutes = 0;
    if (i < t.size() && (t[i] == 'Z' || t[i] == 'z')) {
        ++i;
    } else if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        int offset_hours = 0;
        int minutes = 0;
        if (!read_hours_minutes(t, i + 1, 23, offset_hours, minutes)) {
            fault = "its offset is not +HH:MM or -HH:MM";
            return false;
        }
        offset_minutes = (t[i] == '-' ? -1 : 1) * (offset_hours * 60 + minutes);
        i += 6;
    } else if (offset_required && i == t.size()) {
        fault = "it has no offset (Z, or +HH:MM or -HH:MM)";
        return false;
    }
    if (i != t.size()) {
        fault = "it does not end where its time ends";
        return false;
    }
    at.unix_seconds = ((days_from_civil(year, month, day) * 24 + hour) * 60 + minute - offset_minutes) * 60 + second;
    at.nanosecond = fraction;
    return true;
}

}  // namespace

bool parse_iso_time(std::string_view t, bool offset_required, Instant& at) {
    std::string_view fault;
    return read_iso_time(t, offset_required, at, fault);
}

std::string_view iso_time_fault(std::string_view text) {
    Instant at;
    std::string_view fault;
    (void)read_iso_time(text, true, at, fault);
    return fault;
}

bool parse_given_time(std::string_view text, Instant& at) {
    if (text.empty() || text.front() != '@') {
        return parse_iso_time(text, true, at);
    }
    std::string_view count = text.substr(1);
    const bool milliseconds = count.ends_with("ms");
    if (milliseconds) {
        count.remove_suffix(2);
    }
    std::int64_t value = 0;
    const char* const end = count.data() + count.size();
    if (count.empty() || count.front() == '+') {
        return false;
    }
    const auto [stop, error] = std::from_chars(count.data(), end, value);
    if (error != std::errc{} || stop != end) {
        return false;
    }
    at = instant_of(value, milliseconds ? 3 : 0);
    return true;
}
