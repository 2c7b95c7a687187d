// The reading record's setters, shared by every reader.
#include "reading/reading.hpp"

#include "text/escaped_text.hpp"
#include "text/short_text.hpp"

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
    reading.note_prefix = {};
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

void set_invalid(IdReading& reading, std::string_view family, std::string_view reason) {
    char text[sizeof reading.error];
    const std::size_t room = sizeof text - family.size() - 2;
    char* out = put(put(put(text, family), ':'), ' ');
    out = put(out, reason.substr(0, room));
    set_invalid(reading, std::string_view(text, static_cast<std::size_t>(out - text)));
}

void set_utc_span(IdReading& reading, std::int64_t unix_count, int digits, TimePrecision precision) {
    reading.has_time = true;
    reading.utc = true;
    reading.precision = precision;
    reading.unix_count = unix_count;
    reading.unix_digits = digits;
    if (reading.civil_span) {
        reading.start = civil_from_unix(unix_count, digits);
        reading.until = civil_from_unix(unix_count + 1, digits);
    }
}

void set_invalid_character(IdReading& reading, std::string_view family, char c, std::string_view what) {
    // The character as the terminal writer shows it (\x1b for ESC), since a family whose
    // shape admits any byte there names it here.
    char text[sizeof reading.error];
    char* out = put_terminal_text(put(text, '\''), std::string_view(&c, 1));
    out = put(put(out, '\''), ' ');
    const auto room = static_cast<std::size_t>(text + sizeof text - out);
    out = put(out, what.substr(0, room));
    set_invalid(reading, family, std::string_view(text, static_cast<std::size_t>(out - text)));
}
