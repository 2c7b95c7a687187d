// Reading time stamps and version strings by the layouts that mint them.
#include "reading/form_reader.hpp"

#include <algorithm>
#include <cstdint>

#include "reading/digits.hpp"
#include "text/short_text.hpp"

namespace {

// The fields a layout holds; -1 where it has none.
struct LayoutFields {
    int year = -1;
    int month = -1;
    int day = -1;
    int hour = -1;
    int minute = -1;
    int second = -1;
    std::int64_t tag = -1;
    bool numeric_tag = false;
};

// Reads `width` decimal digits; false if any is not one.
bool read_decimal(std::string_view digits, std::int64_t& value) {
    value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    return true;
}

// Six base-62 digits fit 64 bits with room to spare.
bool read_base62(std::string_view digits, std::int64_t& value) {
    WideNumber<2> number{};
    if (read_number(digits, kBase62, number).status != DigitsStatus::ok) {
        return false;
    }
    value = static_cast<std::int64_t>(bits_from(number, 0));
    return true;
}

// Matches `text` against `layout` character by character (layout.hpp): literals exactly,
// fields as digits. The field values are not checked here.
bool match_layout(std::string_view layout, std::string_view text, LayoutFields& fields) {
    if (layout.size() != text.size()) {
        return false;
    }
    for (std::size_t i = 0; i < layout.size();) {
        const char c = layout[i];
        const std::size_t width = layout_field_width(c);
        if (width == 0) {
            if (text[i] != c) {
                return false;
            }
            ++i;
            continue;
        }
        const std::string_view digits = text.substr(i, width);
        std::int64_t value = 0;
        if (c == 'A' ? !read_base62(digits, value) : !read_decimal(digits, value)) {
            return false;
        }
        switch (static_cast<LayoutField>(c)) {
            case LayoutField::year:
                fields.year = static_cast<int>(value);
                break;
            case LayoutField::month:
                fields.month = static_cast<int>(value);
                break;
            case LayoutField::day:
                fields.day = static_cast<int>(value);
                break;
            case LayoutField::hour:
                fields.hour = static_cast<int>(value);
                break;
            case LayoutField::minute:
                fields.minute = static_cast<int>(value);
                break;
            case LayoutField::second:
                fields.second = static_cast<int>(value);
                break;
            case LayoutField::alphanumeric_tag:
            case LayoutField::numeric_tag:
                fields.tag = value;
                fields.numeric_tag = c == 'N';
                break;
            case LayoutField::utc_offset:
            case LayoutField::none:
                return false;  // no form is read with an offset
        }
        i += width;
    }
    return true;
}

// Builds "<prefix><what> <value>[ in YYYY-MM]" as the reason of an invalid reading.
void set_no_such(IdReading& reading, std::string_view prefix, std::string_view what, std::int64_t value,
                 const LayoutFields* in_month = nullptr) {
    char text[sizeof reading.error];
    char* out = put(text, prefix);
    out = put(out, "no ");
    out = put(out, what);
    out = put(out, ' ');
    out = put_padded(out, value, 1);
    if (in_month != nullptr) {
        out = put(out, " in ");
        out = put_padded(out, in_month->year, 4);
        out = put(out, '-');
        out = put_padded(out, in_month->month, 2);
    }
    set_invalid(reading, std::string_view(text, static_cast<std::size_t>(out - text)));
}

// Checks day and time of day; `prefix` names where they came from. Second 60 is a leap
// second, which a local clock may report at the end of any minute of its zone.
bool check_day_and_time(const LayoutFields& f, IdReading& reading, std::string_view prefix) {
    if (f.day >= 0 && (f.day < 1 || f.day > days_in_month(f.year, f.month))) {
        set_no_such(reading, prefix, "day", f.day, f.day < 1 ? nullptr : &f);
        return false;
    }
    if (f.hour > 23) {
        set_no_such(reading, prefix, "hour", f.hour);
        return false;
    }
    if (f.minute > 59) {
        set_no_such(reading, prefix, "minute", f.minute);
        return false;
    }
    if (f.second > 60) {
        set_no_such(reading, prefix, "second", f.second);
        return false;
    }
    return true;
}

// Checks the fields of a matched layout and sets the local span they stand for; `prefix`
// starts every reason.
void read_time_fields(LayoutFields f, IdReading& reading, std::string_view prefix) {
    if (f.month < 1 || f.month > 12) {
        set_no_such(reading, prefix, "month", f.month);
        return;
    }
    if (!check_day_and_time(f, reading, prefix)) {
        return;
    }
    CivilTime start;
    start.year = f.year;
    start.month = f.month;
    TimePrecision precision = f.second >= 0 ? TimePrecision::second : f.day >= 0 ? TimePrecision::day
                                                                                  : TimePrecision::month;
    if (f.tag >= 0) {
        // The tag packs day << 17 | hour << 12 | minute << 6 | second, times 8 plus the
        // eighth of the second (numeric) or times 100 plus the hundredth (alphanumeric).
        const std::int64_t steps = f.numeric_tag ? 8 : 100;
        const std::int64_t packed = f.tag / steps;
        const auto fraction = static_cast<std::int32_t>(f.tag % steps);
        f.day = static_cast<int>(packed >> 17);
        f.hour = static_cast<int>(packed >> 12 & 0x1F);
        f.minute = static_cast<int>(packed >> 6 & 0x3F);
        f.second = static_cast<int>(packed & 0x3F);
        if (!check_day_and_time(f, reading, "tag: ")) {
            return;
        }
        precision = f.numeric_tag ? TimePrecision::eighth : TimePrecision::hundredth;
        start.nanosecond = f.numeric_tag ? fraction << 27 : fraction * 10'000'000;
    }
    start.day = f.day > 0 ? f.day : 1;
    start.hour = f.hour > 0 ? f.hour : 0;
    start.minute = f.minute > 0 ? f.minute : 0;
    start.second = f.second > 0 ? f.second : 0;
    reading.has_time = true;
    reading.utc = false;
    reading.precision = precision;
    reading.start = start;
    reading.until = end_of_span(start, precision);
}

// True for a layout of digits alone (tss, tss2).
bool is_all_digits(std::string_view layout) {
    return std::all_of(layout.begin(), layout.end(), [](char c) { return layout_field_width(c) != 0 && c != 'A'; });
}

constexpr std::size_t longest_layout() {
    std::size_t longest = 0;
    for (const IdForm& form : kIdForms) {
        longest = form.layout.size() > longest ? form.layout.size() : longest;
    }
    return longest;
}

// A layout is as long as the text it makes: longer texts (ULIDs, ObjectIds, ...) are no form.
constexpr std::size_t kLongestLayout = longest_layout();

}  // namespace

bool read_form(std::string_view text, IdReading& reading) {
    if (text.size() > kLongestLayout) {
        return false;
    }
    for (const IdForm& form : kIdForms) {
        LayoutFields fields;
        if (form.write == nullptr || !match_layout(form.layout, text, fields)) {
            continue;
        }
        // Each shape belongs to one form only, so the first match is the one.
        reading.kind = form.word;
        reading.form = &form;
        reading.description = form.description;
        // A bare number says nothing of how it was read, so its reasons name the form:
        // "tss (YYYYMMDD): no month 56".
        char prefix[32];
        char* prefix_end = prefix;
        if (is_all_digits(form.layout)) {
            prefix_end = put(put(put(put(prefix, form.word), " ("), form.layout), "): ");
        }
        read_time_fields(fields, reading, std::string_view(prefix, static_cast<std::size_t>(prefix_end - prefix)));
        return true;
    }
    return false;
}
