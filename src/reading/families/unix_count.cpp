// Unix counts: a number of seconds, milliseconds, microseconds or nanoseconds since 1970,
// read only when the layout given says which unit (unix-s, unix-ms, unix-us, unix-ns), since
// its digits do not tell; and Unix seconds with a fraction, SECONDS.FRACTION (ten digits, a
// point, one to nine digits), as Slack's message ts and Python's time.time() write them, at
// the fraction's precision.
#include <cstdint>

#include "reading/digits.hpp"
#include "reading/families.hpp"

namespace {

constexpr std::size_t kSecondsDigits = 10;

// SECONDS.FRACTION: its shape alone says what it is.
bool has_seconds_fraction_shape(std::string_view text) {
    return text.size() > kSecondsDigits + 1 && text.size() <= kSecondsDigits + 10 && text[kSecondsDigits] == '.' &&
           is_decimal(text.substr(0, kSecondsDigits)) && is_decimal(text.substr(kSecondsDigits + 1));
}

bool has_unix_count_shape(std::string_view text, const ReadOptions& options) {
    return has_seconds_fraction_shape(text) ||
           (options.snowflake.unix_digits >= 0 && !text.empty() && text.size() <= kMaxSnowflakeDigits && is_decimal(text));
}

// How precise a count of 10^-digits s is, as the table prints it: a fraction of one or two
// digits as milliseconds, of four or five as microseconds, of seven or eight as nanoseconds;
// the span is still one unit of the count.
TimePrecision precision_of(int digits) {
    return digits == 0 ? TimePrecision::second
           : digits <= 3 ? TimePrecision::millisecond
           : digits <= 6 ? TimePrecision::microsecond
                         : TimePrecision::nanosecond;
}

// The note of each unit: 10^-digits s.
std::string_view note_of(int digits) {
    switch (digits) {
        case 0:
            return "Unix time in seconds";
        case 3:
            return "Unix time in milliseconds";
        case 6:
            return "Unix time in microseconds";
        default:
            return "Unix time in nanoseconds";
    }
}

void read_unix_count(std::string_view text, const ReadOptions& options, IdReading& reading) {
    if (has_seconds_fraction_shape(text)) {
        // The fraction's digits are its precision: 1355517523.000005 is to the microsecond.
        const int digits = static_cast<int>(text.size() - kSecondsDigits - 1);
        // At most 19 digits, which an unsigned 64-bit count holds; a count of nanoseconds
        // past 2262 is past what a signed one holds, as --snowflake=unix-ns's counts are.
        std::uint64_t count = 0;
        for (const char c : text) {
            if (c != '.') {
                count = count * 10 + static_cast<std::uint64_t>(c - '0');
            }
        }
        if (count > static_cast<std::uint64_t>(INT64_MAX - 1)) {
            set_invalid(reading, reading.kind, "its time is past the last instant this program reads");
            return;
        }
        reading.description = "Unix seconds with a fraction (Slack's message ts, Python's time.time())";
        set_utc_span(reading, static_cast<std::int64_t>(count), digits, precision_of(digits));
        return;
    }
    WideNumber<2> number{};
    if (read_number(text, kDecimal, number).status == DigitsStatus::overflow ||
        bits_from(number, 0) > static_cast<std::uint64_t>(INT64_MAX - 1)) {
        set_invalid(reading, reading.kind, "its time is past the last instant this program reads");
        return;
    }
    const int digits = options.snowflake.unix_digits;
    reading.description = note_of(digits);
    set_utc_span(reading, static_cast<std::int64_t>(bits_from(number, 0)), digits, precision_of(digits));
}

}  // namespace

extern const IdFamily kUnixCountFamily = {"unix", "Unix time", has_unix_count_shape, read_unix_count};
