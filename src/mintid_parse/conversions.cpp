// --to's rows and messages, over the conversions of the reading core.
#include "mintid_parse/conversions.hpp"

#include <charconv>
#include <string>

#include "converting/conversion.hpp"
#include "platform/platform.hpp"
#include "reading/id_reader.hpp"
#include "reading/plausibility.hpp"
#include "text/escaped_text.hpp"

namespace {

// What --json says of a converted identifier: the reading of its text, but for the forms
// that no reading describes: hex (the bits of the source, which keep its time), a Datadog
// decimal (no time) and Unix counts (the instant of the count).
IdReading reading_of_converted(const Conversion& conversion, const ConvertTarget& target, const IdReading& source,
                               const ReadOptions& options) {
    IdReading reading;
    const int unix_digits = unix_count_digits(target.form);
    if (target.form == ConvertForm::hex) {
        reading = source;
        reading.form = nullptr;
        reading.note_prefix = {};
        reading.uuid_version = -1;
        reading.variant = UuidVariant::none;
        reading.field_count = 0;
        reading.warning_size = 0;
    } else if (unix_digits >= 0) {
        std::int64_t count = 0;
        std::from_chars(conversion.text, conversion.text + conversion.size, count);
        // Seconds, milliseconds, microseconds, and nanoseconds as an eighth's text shows them.
        const TimePrecision precision = unix_digits == 0   ? TimePrecision::second
                                        : unix_digits == 3 ? TimePrecision::millisecond
                                        : unix_digits == 6 ? TimePrecision::microsecond
                                                           : TimePrecision::eighth;
        if (count < INT64_MAX) {
            set_utc_span(reading, count, unix_digits, precision);
        }
    } else if (target.form != ConvertForm::datadog) {  // a Datadog decimal holds no time
        reading = read_id(conversion.view(), options);
        warn_of_implausible_time(conversion.view(), options, reading);
        return reading;
    }
    reading.kind = form_name(target.form);
    reading.field_count = 0;
    reading.error_size = 0;
    return reading;
}

// "mintid-parse: line N: 'TEXT' WHAT\n" on the error sink, after the rows before it.
void say(Session& session, const ShownId& text, std::string_view what) {
    flush(session.rows);
    std::string message = "mintid-parse: line " + std::to_string(session.lines_converted) + ": '";
    char escaped[kMaxShownIdBytes * kMaxEscapedBytesPerByte];
    message.append(escaped, put_terminal_text(escaped, text.text.substr(0, kMaxShownIdBytes)));
    message += text.cut ? "...' " : "' ";
    message += what;
    message += '\n';
    session.err->write(session.err->context, message);
}

}  // namespace

bool convert_given(Session& session, GivenId& given) {
    ++session.lines_converted;
    const Options& options = session.options;
    const ShownId shown{given.shown, given.cut};
    Conversion conversion;
    bool read = false;
    if (given.cut) {
        conversion.reason_size = kTooLongToConvert.copy(conversion.reason, sizeof conversion.reason);
    } else if (!convert_by_shape(given.read, options.target, conversion)) {
        given.reading = read_id(given.read, options.reading);
        read = true;
        // mintid's local forms convert as date(1) would read them, in the process's time zone.
        conversion = convert_id(given.read, given.reading, options.target, options.reading, platform::local_utc_offset);
    }
    if (!conversion.converted) {
        session.any_invalid = true;
        if (options.format == Format::json) {
            write_converted_json(session.rows, shown, {}, nullptr, conversion.reason_text());
        } else {
            write_converted_line(session.rows, {});
        }
        say(session, shown, conversion.reason_text());
        return false;
    }
    if (options.format == Format::json) {
        if (!read && options.target.form == ConvertForm::hex) {  // hex keeps the source's time
            given.reading = read_id(given.read, options.reading);
        }
        const IdReading reading = reading_of_converted(conversion, options.target, given.reading, options.reading);
        write_converted_json(session.rows, shown, conversion.view(), &reading, {});
        return true;
    }
    write_converted_line(session.rows, conversion.view());
    // X-Ray takes only trace ids of its own time; the others convert and are named.
    if (options.target.form == ConvertForm::xray) {
        IdReading reading = read_id(conversion.view(), options.reading);
        warn_of_implausible_time(conversion.view(), options.reading, reading);
        if (reading.warning_size > 0) {
            say(session, ShownId{conversion.view(), false},
                "is an " + std::string(reading.warning_text()) + "; X-Ray refuses a trace id whose first 8 digits are not a recent time");
        }
    }
    return true;
}

void convert_blank_line(Session& session) {
    ++session.lines_converted;
    if (session.options.format != Format::json) {
        write_converted_line(session.rows, {});
    }
}
