// Calendar arithmetic of the proleptic Gregorian calendar, and ISO 8601 texts of spans of time.
#pragma once

#include <cstdint>

// A date and time of day as written on a calendar, with the nanosecond within the second.
// `second` may be 60: a leap second, as local clocks that know them report it.
struct CivilTime {
    std::int64_t year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    std::int32_t nanosecond = 0;
};

// How finely an identifier gives its time, which is also the length of the span it stands for.
enum class TimePrecision {
    month,
    day,
    second,
    hundredth,    // 10 ms
    eighth,       // 2^27 ns; the last eighth of a second runs to the end of the second
    millisecond,  // UUID version 7
    microsecond,  // Bluesky TID
    tick,         // 100 ns: UUID versions 1 and 6
    nanosecond,   // a Unix count of nanoseconds
};

bool is_leap_year(std::int64_t year);
int days_in_month(std::int64_t year, int month);  // month 1-12

// Days since 1970-01-01 of a date, and the date of a day count; both ways for any year
// that an int64 day count holds.
std::int64_t days_from_civil(std::int64_t year, int month, int day);
CivilTime civil_from_days(std::int64_t days);

// The instants `count` and `count + length` units of 10^-`digits` s after 1970-01-01
// 00:00:00 UTC (negative: before), for digits 0 to 9; the calendar is worked out once where
// both fall on one day.
void civil_span_from_unix(std::int64_t count, std::int64_t length, int digits, CivilTime& start, CivilTime& until);

// The start of the span after the one that starts at `start` (which is at `precision`): the
// next month, day, second or fraction, carrying into the larger fields. A leap second's span
// ends at the start of the next minute.
CivilTime end_of_span(const CivilTime& start, TimePrecision precision);

// ISO 8601 at `precision`: 2024-03, 2024-03-15, 2024-03-15T14:25:30, ...:30.12 (hundredths),
// ...:30.268435456 (eighths, in nanoseconds), ...:30.123 (milliseconds), ...:30.1234567
// (ticks); a "Z" follows when `utc`. Years outside 0000-9999 take ISO 8601's expanded form,
// a sign and at least six digits: +010889-08-02. Returns the end.
char* put_iso_time(char* out, const CivilTime& t, TimePrecision precision, bool utc);
