// Reading identifiers: UUIDs by RFC 9562, time stamps and version strings by their layouts.
#include "reading/id_reader.hpp"

#include <array>
#include <cstdint>
#include <cstring>

#include "minting/time_ids.hpp"
#include "text/short_text.hpp"

namespace {

constexpr std::string_view kNoKnownShape = "no known shape";

// ---- UUIDs -----------------------------------------------------------------------------

// Hex digit values in either case; 0xFF for any other byte.
constexpr std::array<std::uint8_t, 256> kHexValues = [] {
    std::array<std::uint8_t, 256> values{};
    values.fill(0xFF);
    for (std::size_t i = 0; i < 10; ++i) {
        values['0' + i] = static_cast<std::uint8_t>(i);
    }
    for (std::size_t i = 0; i < 6; ++i) {
        values['a' + i] = static_cast<std::uint8_t>(10 + i);
        values['A' + i] = static_cast<std::uint8_t>(10 + i);
    }
    return values;
}();

std::uint8_t hex_value(char c) {
    return kHexValues[static_cast<unsigned char>(c)];
}

// Where each byte's two hex digits stand in the 8-4-4-4-12 form.
constexpr std::size_t kHexPairPositions[16] = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};

// The 8-4-4-4-12 form, hyphens at 8, 13, 18 and 23.
bool decode_uuid_text(std::string_view text, UuidBytes& bytes) {
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') {
        return false;
    }
    // Any byte that is not a hex digit sets the high bits; one test at the end finds it.
    std::uint8_t not_hex = 0;
#pragma GCC unroll 16
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint8_t high = hex_value(text[kHexPairPositions[i]]);
        const std::uint8_t low = hex_value(text[kHexPairPositions[i] + 1]);
        not_hex |= high | low;
        bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return not_hex <= 0x0F;
}

bool equals_ignoring_case(std::string_view text, std::string_view lower_case) {
    if (text.size() != lower_case.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != lower_case[i]) {
            return false;
        }
    }
    return true;
}

// The UUID inside `text`: bare, in braces, or after "urn:uuid:" (RFC 9562, section 4).
bool find_uuid(std::string_view text, UuidBytes& bytes) {
    constexpr std::string_view kUrnPrefix = "urn:uuid:";
    if (text.size() == 38 && text.front() == '{' && text.back() == '}') {
        text = text.substr(1, 36);
    } else if (text.size() == kUrnPrefix.size() + 36 && equals_ignoring_case(text.substr(0, 9), kUrnPrefix)) {
        text.remove_prefix(kUrnPrefix.size());
    }
    return decode_uuid_text(text, bytes);
}

std::uint64_t big_endian(const std::uint8_t* bytes, std::size_t count) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

// 100 ns ticks from 1582-10-15 00:00:00 UTC, the Gregorian epoch of versions 1 and 6, to 1970.
constexpr std::int64_t kGregorianToUnixTicks = 122'192'928'000'000'000;

void set_utc_span(IdReading& reading, std::int64_t unix_count, int digits, TimePrecision precision) {
    reading.has_time = true;
    reading.utc = true;
    reading.precision = precision;
    reading.start = civil_from_unix(unix_count, digits);
    reading.until = civil_from_unix(unix_count + 1, digits);
}

struct UuidVersionInfo {
    std::string_view kind;
    std::string_view description;
    const IdForm* form = nullptr;  // for mintid's own words
};

// Versions 0 to 15 of the RFC 9562 variant; 4 and 7 are mintid's own words, and versions
// the RFC does not assign are "uuid-other".
constexpr std::array<UuidVersionInfo, 16> kRfcVersions = [] {
    std::array<UuidVersionInfo, 16> versions{};
    versions.fill({"uuid-other", "UUID of an unassigned version"});
    versions[1] = {"uuid-v1", "time-based UUID, version 1"};
    versions[2] = {"uuid-v2", "DCE security UUID, version 2"};
    versions[3] = {"uuid-v3", "name-based UUID (MD5), version 3"};
    versions[5] = {"uuid-v5", "name-based UUID (SHA-1), version 5"};
    versions[6] = {"uuid-v6", "reordered time-based UUID, version 6"};
    versions[8] = {"uuid-v8", "custom UUID, version 8"};
    for (const FormId id : {FormId::random_uuid, FormId::time_ordered_uuid}) {
        const IdForm& form = id_form(id);
        versions[id == FormId::random_uuid ? 4 : 7] = {form.word, form.description, &form};
    }
    return versions;
}();

UuidVariant variant_of(std::uint8_t byte8) {
    if ((byte8 & 0x80) == 0) {
        return UuidVariant::ncs;
    }
    if ((byte8 & 0x40) == 0) {
        return UuidVariant::rfc9562;
    }
    return (byte8 & 0x20) == 0 ? UuidVariant::microsoft : UuidVariant::future;
}

void read_uuid(const UuidBytes& bytes, IdReading& reading) {
    reading.uuid = bytes;
    reading.variant = variant_of(bytes[8]);
    const int version = bytes[6] >> 4;
    std::uint64_t halves[2];
    std::memcpy(halves, bytes.data(), sizeof halves);
    const bool all_zero = (halves[0] | halves[1]) == 0;
    const bool all_ones = (halves[0] & halves[1]) == ~std::uint64_t{0};
    // Nil and Max (RFC 9562, sections 5.9 and 5.10) carry the version fields 0 and 15.
    if (all_zero || all_ones) {
        reading.kind = all_zero ? "uuid-nil" : "uuid-max";
        reading.description = all_zero ? "nil UUID" : "max UUID";
        reading.uuid_version = version;
        return;
    }
    if (reading.variant != UuidVariant::rfc9562) {
        // Only the RFC 9562 variant has a version field.
        reading.kind = "uuid-other";
        reading.description = reading.variant == UuidVariant::ncs         ? "UUID of the NCS variant"
                              : reading.variant == UuidVariant::microsoft ? "UUID of the Microsoft variant"
                                                                          : "UUID of the reserved future variant";
        return;
    }
    reading.uuid_version = version;
    reading.kind = kRfcVersions[version].kind;
    reading.description = kRfcVersions[version].description;
    reading.form = kRfcVersions[version].form;
    const std::uint64_t low_12 = static_cast<std::uint64_t>(bytes[6] & 0x0F) << 8 | bytes[7];
    switch (version) {
        case 1: {  // time_low, time_mid, time_high
            const std::uint64_t ticks = low_12 << 48 | big_endian(bytes.data() + 4, 2) << 32 | big_endian(bytes.data(), 4);
            set_utc_span(reading, static_cast<std::int64_t>(ticks) - kGregorianToUnixTicks, 7, TimePrecision::tick);
            break;
        }
        case 6: {  // time_high, time_mid, time_low: the same count, most significant first
            const std::uint64_t ticks = big_endian(bytes.data(), 6) << 12 | low_12;
            set_utc_span(reading, static_cast<std::int64_t>(ticks) - kGregorianToUnixTicks, 7, TimePrecision::tick);
            break;
        }
        case 7:  // Unix milliseconds, 48 bits
            set_utc_span(reading, static_cast<std::int64_t>(big_endian(bytes.data(), 6)), 3,
                         TimePrecision::millisecond);
            break;
        default:
            break;
    }
}

// ---- Time stamps and version strings ---------------------------------------------------

// Base-62 digit values of the alphanumeric tag; 0xFF for any other byte.
constexpr std::array<std::uint8_t, 256> kTagDigitValues = [] {
    std::array<std::uint8_t, 256> values{};
    values.fill(0xFF);
    for (std::size_t i = 0; i != kTagDigits.size(); ++i) {
        values[static_cast<unsigned char>(kTagDigits[i])] = static_cast<std::uint8_t>(i);
    }
    return values;
}();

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

bool read_base62(std::string_view digits, std::int64_t& value) {
    value = 0;
    for (const char c : digits) {
        const std::uint8_t digit = kTagDigitValues[static_cast<unsigned char>(c)];
        if (digit == 0xFF) {
            return false;
        }
        value = value * 62 + digit;
    }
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

// Checks the fields of a matched layout and sets the local span they stand for.
void read_time_fields(LayoutFields f, IdReading& reading) {
    if (f.month < 1 || f.month > 12) {
        set_no_such(reading, "", "month", f.month);
        return;
    }
    if (!check_day_and_time(f, reading, "")) {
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

}  // namespace

std::string_view variant_name(UuidVariant variant) {
    switch (variant) {
        case UuidVariant::ncs:
            return "ncs";
        case UuidVariant::rfc9562:
            return "rfc9562";
        case UuidVariant::microsoft:
            return "microsoft";
        case UuidVariant::future:
            return "future";
        case UuidVariant::none:
            break;
    }
    return "";
}

void set_invalid(IdReading& reading, std::string_view reason) {
    reading.kind = kInvalidKind;
    reading.description = {};
    reading.has_time = false;
    reading.form = nullptr;
    reading.uuid_version = -1;
    reading.variant = UuidVariant::none;
    reading.error_size = reason.size() < sizeof reading.error ? reason.size() : sizeof reading.error;
    for (std::size_t i = 0; i < reading.error_size; ++i) {
        reading.error[i] = reason[i];
    }
}

IdReading read_id(std::string_view text) {
    IdReading reading;
    UuidBytes bytes{};
    if (find_uuid(text, bytes)) {
        read_uuid(bytes, reading);
        return reading;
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
        read_time_fields(fields, reading);
        return reading;
    }
    set_invalid(reading, kNoKnownShape);
    return reading;
}
