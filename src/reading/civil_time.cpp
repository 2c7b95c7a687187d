// Day counts to dates and back, the ends of spans, and their ISO 8601 texts.
#include "reading/civil_time.hpp"

#include "text/short_text.hpp"

namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// 10^digits for digits 0 to 9.
std::int64_t pow10(int digits) {
    static constexpr std::int64_t kPowers[] = {1, 10, 100, 1'000, 10'000, 100'000, 1'000'000, 10'000'000,
                                               100'000'000, 1'000'000'000};
    return kPowers[digits];
}

// How each fraction of a second is stepped and printed: the length of one unit, and the
// nanoseconds of one printed digit step with the number of digits printed. The eighth's
// unit is 2^27 ns, so it is printed in full nanoseconds.
struct FractionFormat {
    std::int32_t unit_nanoseconds;
    std::int32_t printed_step;
    int printed_digits;
};

FractionFormat fraction_format(TimePrecision precision) {
    switch (precision) {
        case TimePrecision::hundredth:
            return {10'000'000, 10'000'000, 2};
        case TimePrecision::eighth:
            return {1 << 27, 1, 9};
        case TimePrecision::millisecond:
            return {1'000'000, 1'000'000, 3};
        case TimePrecision::microsecond:
            return {1'000, 1'000, 6};
        case TimePrecision::tick:
            return {100, 100, 7};
        case TimePrecision::nanosecond:
            return {1, 1, 9};
        default:
            return {0, 1, 0};
    }
}

void next_month(CivilTime& t) {
    if (++t.month > 12) {
        t.month = 1;
        ++t.year;
    }
}

void next_day(CivilTime& t) {
    if (++t.day > days_in_month(t.year, t.month)) {
        t.day = 1;
        next_month(t);
    }
}

// From second 59 or a leap second 60 alike, the next second is the next minute's first.
void next_second(CivilTime& t) {
    if (++t.second < 60) {
        return;
    }
    t.second = 0;
    if (++t.minute < 60) {
        return;
    }
    t.minute = 0;
    if (++t.hour < 24) {
        return;
    }
    t.hour = 0;
    next_day(t);
}

}  // namespace

bool is_leap_year(std::int64_t year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int days_in_month(std::int64_t year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

// Howard Hinnant's algorithms: eras of 400 years, each starting on 1 March.
std::int64_t days_from_civil(std::int64_t year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = floor_div(year, 400);
    const std::int64_t year_of_era = year - era * 400;
    const std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

CivilTime civil_from_days(std::int64_t days) {
    days += 719468;
    const std::int64_t era = floor_div(days, 146097);
    const std::int64_t day_of_era = days - era * 146097;
    const std::int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const std::int64_t month_index = (5 * day_of_year + 2) / 153;
    CivilTime t;
    t.day = static_cast<int>(day_of_year - (153 * month_index + 2) / 5 + 1);
    t.month = static_cast<int>(month_index < 10 ? month_index + 3 : month_index - 9);
    t.year = year_of_era + era * 400 + (t.month <= 2 ? 1 : 0);
    return t;
}

namespace {

// A count of 10^-digits s since 1970 as its day and the time within that day.
struct UnixParts {
    std::int64_t days;
    std::int64_t second_of_day;
    std::int64_t fraction;
};

UnixParts unix_parts(std::int64_t count, int digits) {
    const std::int64_t per_second = pow10(digits);
    const std::int64_t seconds = floor_div(count, per_second);
    const std::int64_t days = floor_div(seconds, 86400);
    return {days, seconds - days * 86400, count - seconds * per_second};
}

void set_time_of_day(CivilTime& t, const UnixParts& parts, int digits) {
    t.hour = static_cast<int>(parts.second_of_day / 3600);
    t.minute = static_cast<int>(parts.second_of_day / 60 % 60);
    t.second = static_cast<int>(parts.second_of_day % 60);
    t.nanosecond = static_cast<std::int32_t>(parts.fraction * pow10(9 - digits));
}

}  // namespace

void civil_span_from_unix(std::int64_t count, std::int64_t length, int digits, CivilTime& start, CivilTime& until) {
    const UnixParts from = unix_parts(count, digits);
    start = civil_from_days(from.days);
    set_time_of_day(start, from, digits);
    // Most spans end within the second they start in: only the fraction differs.
    if (length < pow10(digits) - from.fraction) {
        until = start;
        until.nanosecond = static_cast<std::int32_t>((from.fraction + length) * pow10(9 - digits));
        return;
    }
    const UnixParts to = unix_parts(count + length, digits);
    until = to.days == from.days ? start : civil_from_days(to.days);
    set_time_of_day(until, to, digits);
}

CivilTime end_of_span(const CivilTime& start, TimePrecision precision) {
    CivilTime end = start;
    switch (precision) {
        case TimePrecision::month:
            next_month(end);
            break;
        case TimePrecision::day:
            next_day(end);
            break;
        case TimePrecision::second:
            next_second(end);
            break;
        default:
            // A fraction that reaches the end of its second (the last eighth reaches past
            // it) carries into the next second.
            end.nanosecond += fraction_format(precision).unit_nanoseconds;
            if (end.nanosecond >= kNanosecondsPerSecond) {
                end.nanosecond = 0;
                next_second(end);
            }
            break;
    }
    return end;
}

char* put_iso_time(char* out, const CivilTime& t, TimePrecision precision, bool utc) {
    if (t.year >= 0 && t.year <= 9999) {
        out = put_padded(out, t.year, 4);
    } else {
        // ISO 8601's expanded years, as JavaScript's toISOString writes them.
        out = put(out, t.year < 0 ? '-' : '+');
        out = put_padded(out, t.year < 0 ? -t.year : t.year, 6);
    }
    out = put(out, '-');
    out = put_padded(out, t.month, 2);
    if (precision != TimePrecision::month) {
        out = put(out, '-');
        out = put_padded(out, t.day, 2);
    }
    if (precision != TimePrecision::month && precision != TimePrecision::day) {
        out = put(out, 'T');
        out = put_padded(out, t.hour, 2);
        out = put(out, ':');
        out = put_padded(out, t.minute, 2);
        out = put(out, ':');
        out = put_padded(out, t.second, 2);
    }
    if (const FractionFormat fraction = fraction_format(precision); fraction.printed_digits > 0) {
        out = put(out, '.');
        out = put_padded(out, t.nanosecond / fraction.printed_step, fraction.printed_digits);
    }
    return utc ? put(out, 'Z') : out;
}
