// A reading's times as the text mintid-parse prints, for the tests to compare.
#pragma once

#include <string>

#include "reading/civil_time.hpp"
#include "reading/reading.hpp"

inline std::string iso(const CivilTime& t, TimePrecision precision, bool utc) {
    char text[64];
    return std::string(text, put_iso_time(text, t, precision, utc));
}

// The start and the end of the span, or "-" where there is no time.
inline std::string time_of(const IdReading& r) {
    return r.has_time ? iso(r.start, r.precision, r.utc) : "-";
}

inline std::string until_of(const IdReading& r) {
    return r.has_time ? iso(r.until, r.precision, r.utc) : "-";
}

// The parts besides the time as --fields prints them: name=value, separated by spaces.
inline std::string fields_of(const IdReading& r) {
    std::string text;
    for (std::size_t i = 0; i < r.field_count; ++i) {
        const IdField& field = r.fields[i];
        if (i > 0) {
            text += ' ';
        }
        text += field.name();
        text += '=';
        switch (field.type) {
            case FieldType::number:
                text += std::to_string(field.number);
                break;
            case FieldType::flag:
                text += field.number != 0 ? "true" : "false";
                break;
            case FieldType::text:
                text += r.text_of(field);
                break;
        }
    }
    return text;
}
