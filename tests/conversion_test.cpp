// Converting identifiers: the reference libraries' vectors, the round trips that must give
// back what they were given, every refused pair, times given, Unix counts and local times.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converting/conversion.hpp"
#include "reading/given_id.hpp"
#include "support/read_options.hpp"

namespace {

// kReferenceVectors: tests/vectors/conversion_vectors.tsv, made by
// tests/vectors/make_conversion_vectors.mjs and make_trace_vectors.py.
#include "conversion_vectors.inc"

// The zone for tests that are not about local time: with an offset of zero, a local time and the
// same time in UTC are one instant.
int utc_everywhere(std::int64_t /*unix_seconds*/) {
    return 0;
}

// A zone an hour ahead of UTC that goes two hours ahead from 2024-03-31 01:00 UTC to
// 2024-10-27 01:00 UTC, as central Europe does.
int central_europe_2024(std::int64_t unix_seconds) {
    // The argument is an instant in UTC, and the range is half open: at 1711846800 the offset is
    // already 7200, at 1729990800 it is 3600 again. Going from a local time back to an instant can
    // therefore find no answer or two.
    return unix_seconds >= 1'711'846'800 && unix_seconds < 1'729'990'800 ? 7200 : 3600;
}

// The text is a copy, so it outlives the Conversion it was taken from.
struct Converted {
    bool converted;
    std::string text;  // the result, or why not
};

// The full road: parse the form, read the given text into a reading, then convert that reading.
// Tests that expect a refusal call this directly, and those that expect success go through
// converted().
Converted convert(std::string_view form, std::string_view text, const ReadOptions& options = {},
                  LocalOffset local_offset = utc_everywhere) {
    ConvertTarget target;
    std::string_view why;
    // A form name that does not parse is a mistake in the test's own table, so it is reported as a
    // failure and not returned as a refusal.
    if (parse_convert_target(form, target, why) != TargetStatus::ok) {
        ADD_FAILURE() << "no form " << form;
        return {false, {}};
    }
    const GivenId given = read_given_id(text, options);
    const Conversion c = convert_id(given.read, given.reading, target, options, local_offset);
    return {c.converted, std::string(c.converted ? c.view() : c.reason_text())};
}

// On a refusal this records a failure and returns the reason, so the caller's comparison also
// fails and shows why.
std::string converted(std::string_view form, std::string_view text, const ReadOptions& options = {}) {
    const Converted c = convert(form, text, options);
    EXPECT_TRUE(c.converted) << form << " " << text << ": " << c.text;
    return c.text;
}

// The fields stand in the order of the columns in the table.
struct Vector {
    std::string form, given, expected;
};

std::vector<Vector> reference_vectors() {
    std::vector<Vector> vectors;
    // A line counts only once its newline is found, so the table has to end with one or its last
    // row is dropped.
    for (std::size_t start = 0, end; (end = kReferenceVectors.find('\n', start)) != std::string_view::npos;
         start = end + 1) {
        const std::string line(kReferenceVectors.substr(start, end - start));
        const std::size_t tab1 = line.find('\t');
        const std::size_t tab2 = line.find('\t', tab1 + 1);
        // For a line "xid", tab, "ab", tab, "c" the tabs are at 3 and 6: the given text is the 2
        // characters from 4, and the expected text is all that follows 6.
        vectors.push_back({line.substr(0, tab1), line.substr(tab1 + 1, tab2 - tab1 - 1), line.substr(tab2 + 1)});
    }
    return vectors;
}

TEST(ConversionTest, ReferenceLibrariesAgree) {
    const std::vector<Vector> vectors = reference_vectors();
    // An empty table would let the loop pass without comparing anything.
    ASSERT_FALSE(vectors.empty());
    for (const Vector& v : vectors) {
        EXPECT_EQ(converted(v.form, v.given), v.expected) << v.form << " " << v.given;
    }
}

// Each way there and back is the identity, for every identifier of the vectors it takes.
TEST(ConversionTest, RoundTripsGiveBackWhatWasGiven) {
    // For a guid-le trip both directions are the same form, since swapping the same bytes twice
    // restores them. The other trips go out in one form and come back in another.
    const struct {
        const char* from_form;  // the vectors whose given text is of this form's source...
        const char* there;
        const char* back;
        const char* spelled;  // ...spelled back as this form writes it
    } trips[] = {
        {"ulid", "uuid", "ulid", "ulid"},
        {"guid-le", "guid-le", "guid-le", "uuid"},
        {"xid", "xid", "objectid", "objectid"},
        {"xray", "xray", "w3c", "w3c"},
    };
    for (const auto& trip : trips) {
        std::size_t count = 0;
        for (const Vector& v : reference_vectors()) {
            if (v.form != trip.from_form) {
                continue;
            }
            // The comparison is of text, so the given identifier is first written the way the
            // return trip will write it. Without that, capitals or another accepted spelling would
            // look like a loss.
            const std::string start = converted(trip.spelled, v.given);
            EXPECT_EQ(converted(trip.back, converted(trip.there, start)), start) << trip.there << " " << v.given;
            ++count;
        }
        // Guards against a form name that matches no vectors: at least four must have made the
        // trip.
        EXPECT_GT(count, 3U) << trip.from_form;
    }
}

// What each form takes, and nothing else: every pair refused, with the reason said.
TEST(ConversionTest, RefusedPairs) {
    // The reasons fall into groups. "Is invalid" or "is no time" means the text could not be read,
    // "does not convert" means it was read but the form does not take that kind, and the rest
    // concern a value that does not fit. Several cases sit on the edge: 18446744073709551616 is
    // 2^64, one more than 64 bits hold, and 2106-02-07T06:28:16Z is second 2^32, the first that an
    // ObjectId's 32-bit time cannot hold.
    const struct {
        const char* form;
        const char* given;
        const char* reason;
    } cases[] = {
        {"uuid", "0ujtsYcgvSTl8PAuAdqWYSMnLOv", "is a ksuid (160 bits), which does not convert to uuid"},
        {"uuid", "507f1f77bcf86cd799439011", "is an objectid (96 bits), which does not convert to uuid"},
        {"uuid", "1-65f45d6a-2f1e4c3b2a19080712345678", "is an xray (128 bits), which does not convert to uuid"},
        {"uuid", "13498527101626869733", "is a number, which does not convert to uuid"},
        {"uuid", "2024-03-15T00:00:00Z", "is a time, which does not convert to uuid"},
        {"ulid", "2024-13-01T00:00:00Z", "is no time: its month is not 01 to 12"},
        {"ulid", "2023-02-29T00:00:00Z", "is no time: its month has no such day"},
        {"ulid", "2024-03-15T24:00:00Z", "is no time: its time of day is not HH:MM from 00:00 to 23:59"},
        {"ulid", "2024-03-15T14:25:60Z", "is no time: its seconds are not 00 to 59"},
        {"ulid", "2024-03-15T14:25:30+1:00", "is no time: its offset is not +HH:MM or -HH:MM"},
        {"ulid", "2024-03-15T14:25:30", "is no time: it has no offset (Z, or +HH:MM or -HH:MM)"},
        {"ulid", "2024-03-15T14:25:30Zulu", "is no time: it does not end where its time ends"},
        {"ulid", "0000000000000000bb5466e17373e7e5x", "is invalid: no known shape"},
        {"ulid", "65f45d6a000000002f1e4c3b2a190807", "is a datadog (128 bits), which does not convert to ulid"},
        {"typeid", "036z951mhjikzik2gsl81gr7l", "is a scru128 (128 bits), which does not convert to typeid"},
        {"uuid7", "f47ac10b-58cc-4372-a567-0e02b2c3d479", "is a uuid (128 bits), which does not convert to uuid7"},
        {"uuid7", "user_01hrzph3000000000000000000", "is a typeid (128 bits), which does not convert to uuid7"},
        {"guid-le", "01HRZPH3000000000000000000", "is a ulid (128 bits), which does not convert to guid-le"},
        {"hex", "1-65f45d6a-2f1e4c3b2a19080712345678", "is an xray (128 bits), which does not convert to hex"},
        {"hex", "3ld2xbnbs2a2a", "is a tid (64 bits), which does not convert to hex"},
        {"objectid", "01HRZPH3000000000000000000", "is a ulid (128 bits), which does not convert to objectid"},
        {"xid", "3ld2xbnbs2a2a", "is a tid (64 bits), which does not convert to xid"},
        {"w3c", "00000000-0000-0000-0000-000000000000",
         "is all zeros, which is no trace id (W3C Trace Context and X-Ray refuse it)"},
        {"w3c", "0", "is all zeros, which is no trace id (W3C Trace Context and X-Ray refuse it)"},
        {"w3c", "18446744073709551616", "is a number of more than 64 bits"},
        {"w3c", "01HRZPH3000000000000000000", "is a ulid (128 bits), which does not convert to w3c"},
        {"xray", "13498527101626869733", "is a number, which does not convert to xray"},
        {"datadog", "65f45d6a-2f1e-4c3b-2a19-080712345678",
         "is a uuid-other (128 bits), which does not convert to datadog"},
        {"datadog", "bb5466e17373e7e", "is invalid: no known shape"},
        {"unix-ms", "f47ac10b-58cc-4372-a567-0e02b2c3d479", "is a uuid (128 bits), which holds no time"},
        {"unix-s", "00000000-0000-0000-0000-000000000000", "is a uuid-nil (128 bits), which holds no time"},
        {"unix-ns", "ffffffff-ffff-1fff-8000-000000000000",
         "has a time that a 64-bit count of its unit does not hold"},
        {"ksuid", "0ujtsYcgvSTl8PAuAdqWYSMnLOv", "is a ksuid (160 bits), which does not convert to ksuid"},
        {"snowflake", "2024-03-15T00:00:00Z",
         "is a time, which converts to a snowflake only with one Snowflake layout"},
        {"ksuid", "2000-01-01T00:00:00Z", "is a time that no ksuid holds"},
        {"objectid", "2106-02-07T06:28:16Z", "is a time that no objectid holds"},
        {"typeid", "1969-12-31T23:59:59Z", "is a time that no typeid holds"},
        {"ulid", "@abc", "is invalid: no known shape"},
    };
    for (const auto& c : cases) {
        // No options and the UTC zone, so a refusal depends on the form and the text alone.
        const Converted result = convert(c.form, c.given);
        EXPECT_FALSE(result.converted) << c.form << " " << c.given << " gave " << result.text;
        EXPECT_EQ(result.text, c.reason) << c.form << " " << c.given;
    }
}

TEST(ConversionTest, SpellingsOfOneIdentifier) {
    // Output has one spelling per form, whatever was given. For uuid7 the all-ones tail shows what
    // is overwritten: four bits become 0111, giving 7fff, and two become 10, giving bfff. A 64-bit
    // number is padded with zeros on the left to the 32 digits of w3c. For unix-s, one 100 ns tick
    // after the start of 1582's count is -12219292799.9999999, which rounds down to -12219292800.
    const struct {
        const char* form;
        const char* given;
        const char* expected;
    } cases[] = {
        // Every spelling of a UUID the reader takes, in either case.
        {"ulid", "{018E3F68-8C00-7000-8000-000000000000}", "01HRZPH300E008000000000000"},
        {"ulid", "urn:uuid:018e3f68-8c00-7000-8000-000000000000", "01HRZPH300E008000000000000"},
        {"ulid", "018e3f688c0070008000000000000000", "01HRZPH300E008000000000000"},
        {"uuid", "01hrzph3000000000000000000", "018e3f68-8c00-0000-0000-000000000000"},
        {"uuid", "65F45D6A000000002F1E4C3B2A190807", "65f45d6a-0000-0000-2f1e-4c3b2a190807"},
        // A ULID's six bits under the version and the variant are lost, and no other.
        {"uuid7", "01HRZPH300ZZZZZZZZZZZZZZZZ", "018e3f68-8c00-7fff-bfff-ffffffffffff"},
        {"uuid7", "018E3F68-8C00-7FFF-BFFF-FFFFFFFFFFFF", "018e3f68-8c00-7fff-bfff-ffffffffffff"},
        {"uuid7", "user_01hrzph300e008000000000000", "018e3f68-8c00-7000-8000-000000000000"},
        {"hex", "0ujtsYcgvSTl8PAuAdqWYSMnLOv", "0669f7efb5a1cd34b5f99d1154fb6853345c9735"},
        {"hex", "036z951mhjikzik2gsl81gr7l", "017fa1d8beb625087798d410f90dfec1"},
        {"hex", "user_01hrzph3000000000000000000", "018e3f688c0000000000000000000000"},
        {"hex", "507F1F77BCF86CD799439011", "507f1f77bcf86cd799439011"},
        {"w3c", "18446744073709551615", "0000000000000000ffffffffffffffff"},
        {"datadog", "ffffffffffffffff", "18446744073709551615"},
        {"datadog", "0000000000000000bb5466e17373e7e5", "13498527101626869733"},
        {"Unix-MS", "01HRZPH3000000000000000000", "1710460800000"},
        {"UNIX-NS", "018e3f68-8c00-7000-8000-000000000000", "1710460800000000000"},
        // v1: 100 ns ticks from 1582; before 1970 the count is negative, rounded down.
        {"unix-us", "00000000-0000-1000-8000-000000000000", "-12219292800000000"},
        {"unix-s", "00000001-0000-1000-8000-000000000000", "-12219292800"},
        {"unix-s", "c232ab00-9414-11ec-b3c8-9f6bdeced846", "1645557742"},
        {"unix-ns", "c232ab00-9414-11ec-b3c8-9f6bdeced846", "1645557742000000000"},
        {"unix-s", "1-65f45d6a-2f1e4c3b2a19080712345678", "1710513514"},
        {"unix-us", "3ld2xbnbs2a2a", "1733961230573574"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(converted(c.form, c.given), c.expected) << c.form << " " << c.given;
    }
}

TEST(ConversionTest, TimesGivenConvertToTheLowestIdentifier) {
    // The lowest identifier has zeros in all bits that the time does not fill, except those a
    // format fixes, such as the 7 and the 8 of uuid7. The first five rows give one ULID: 01:00 at
    // +01:00 is midnight UTC, and 23:00:00.0009 at -01:00 is 0.9 ms after it, which is cut to 0
    // ms. Before 1970 cutting still goes down and not towards zero: -1 ms is second -1, and a
    // tenth of a microsecond before 1970 is microsecond -1.
    const struct {
        const char* form;
        const char* given;
        const char* expected;
    } cases[] = {
        {"ulid", "2024-03-15T00:00:00Z", "01HRZPH3000000000000000000"},
        {"ulid", "2024-03-15t01:00:00+01:00", "01HRZPH3000000000000000000"},
        {"ulid", "2024-03-14T23:00:00.0009-01:00", "01HRZPH3000000000000000000"},
        {"ulid", "@1710460800", "01HRZPH3000000000000000000"},
        {"ulid", "@1710460800000ms", "01HRZPH3000000000000000000"},
        {"uuid7", "2024-03-15T00:00:00.001Z", "018e3f68-8c01-7000-8000-000000000000"},
        {"typeid:user", "2024-03-15T00:00:00Z", "user_01hrzph300e008000000000000"},
        {"typeid", "2024-03-15T00:00:00Z", "01hrzph300e008000000000000"},
        {"objectid", "2024-03-15T00:00:00Z", "65f38f800000000000000000"},
        {"xid", "2024-03-15T00:00:00Z", "cnpov000000000000000"},
        {"ksuid", "2024-03-15T00:00:00Z", "2dhWTknMfbhfctUGHakbxkvfm64"},
        {"scru128", "2024-03-15T00:00:00Z", "03bcy6ptwmw6st7ydylc7wg00"},
        {"tsid", "2024-03-15T00:00:00Z", "0FE20D4000000"},
        {"tid", "2024-03-15T00:00:00Z", "3knoysa7s2222"},
        {"unix-ms", "@-1", "-1000"},
        {"unix-s", "@-1ms", "-1"},
        {"unix-us", "1969-12-31T23:59:59.9999999Z", "-1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(converted(c.form, c.given), c.expected) << c.form << " " << c.given;
    }
    // A snowflake needs a layout, as its start date and bit widths differ between services. This
    // one counts from 1288834974657 ms: 1710460800000 less that is 421625825343, and shifted left
    // by 22 bits it gives the expected number.
    EXPECT_EQ(converted("snowflake", "2024-03-15T00:00:00Z", with_snowflake("twitter")), "1768426885739446272");
}

// mintid's forms hold local time: the zone says which instant, and refuses what it skips
// or passes twice.
TEST(ConversionTest, LocalTimesInTheZoneGiven) {
    // The skipped and the repeated hour are refused, not settled by a guess. On 31 March clocks go
    // from 02:00 to 03:00, so 02:30 never happens. On 27 October they go back from 03:00 to 02:00,
    // so 02:30 is both 00:30 and 01:30 UTC. At 03:00 that day there is one answer again, 02:00
    // UTC.
    const struct {
        const char* given;
        bool converted;
        const char* expected;
    } cases[] = {
        {"2024-03-15 14:25:30", true, "1710509130"},        // 13:25:30Z
        {"2024-07-15 14:25:30", true, "1721046330"},        // 12:25:30Z
        {"2024-03-31 02:30:00", false, "is a local time that this time zone skips"},
        {"2024-10-27 02:30:00", false, "is a local time that this time zone passes twice"},
        {"2024-10-27 03:00:00", true, "1729994400"},
    };
    for (const auto& c : cases) {
        // The offset function is the only source of the zone, so the result does not depend on the
        // machine's setting.
        const Converted result = convert("unix-s", c.given, {}, central_europe_2024);
        EXPECT_EQ(result.converted, c.converted) << c.given;
        EXPECT_EQ(result.text, c.expected) << c.given;
    }
    // Without an offset function the local time is refused and not taken for UTC.
    EXPECT_EQ(convert("unix-s", "2024-03-15 14:25:30", {}, nullptr).text,
              "is a local time, which converts to a Unix count only in a time zone");
}

// A form name matches in any case, but a TypeID prefix has to be lower case already. The two
// failures are kept apart: bad_prefix means the form is known and only its prefix is wrong.
TEST(ConversionTest, FormNames) {
    ConvertTarget target;
    std::string_view why;
    EXPECT_EQ(parse_convert_target("GUID-LE", target, why), TargetStatus::ok);
    EXPECT_EQ(target.form, ConvertForm::guid_le);
    EXPECT_EQ(parse_convert_target("TypeID:my_type", target, why), TargetStatus::ok);
    EXPECT_EQ(target.prefix_text(), "my_type");
    // In turn: an empty prefix, a capital, an underscore at the start, one at the end, a digit,
    // and too many letters.
    for (const char* bad : {"typeid:", "typeid:User", "typeid:_user", "typeid:user_", "typeid:a1",
                            "typeid:aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"}) {
        EXPECT_EQ(parse_convert_target(bad, target, why), TargetStatus::bad_prefix) << bad;
        EXPECT_FALSE(why.empty()) << bad;
    }
    // Near misses count as unknown too: a hyphen in place of the colon, a name cut short, a space
    // at the end.
    for (const char* unknown : {"", "uuid4", "typeid-user", "unix", "ulid "}) {
        EXPECT_EQ(parse_convert_target(unknown, target, why), TargetStatus::unknown_form) << unknown;
    }
}

}  // namespace

namespace {

// The quick road by shape gives what the road through a reading gives, for every form.
TEST(ConversionTest, ShapesDecideAsReadingsDo) {
    // The texts are chosen where shapes are easily confused: 32 hex digits with and without UUID
    // version bits, all zeros, 16 digits that can be decimal or hex, 2^64 and its neighbourhood of
    // long numbers, both cases of a ULID, and UUIDs in braces or with a urn prefix.
    std::vector<std::string> texts = {
        "13498527101626869733", "0", "18446744073709551615", "1234567890123456", "bb5466e17373e7e5",
        "0000000000000000bb5466e17373e7e5", "65f45d6a000000002f1e4c3b2a190807", "00000000000000000000000000000000",
        "018e3f688c0070008000000000000000", "01HRZPH300E008000000000000", "01hrzph300e008000000000000",
        "7ZZZZZZZZZZZZZZZZZZZZZZZZZ", "{018E3F68-8C00-7000-8000-000000000000}", "00000000-0000-0000-0000-000000000000",
        "urn:uuid:9b2f6c1e-3d4a-4f0b-8e27-5c1d9a7b3e60", "c232ab00-9414-11ec-b3c8-9f6bdeced846",
    };
    // The vectors add real identifiers of many kinds, and each is tried with every form below, not
    // only its own.
    for (const Vector& v : reference_vectors()) {
        texts.push_back(v.given);
    }
    for (const std::string_view form :
         {"uuid", "ulid", "typeid", "typeid:user", "uuid7", "guid-le", "hex", "objectid", "xid", "w3c", "xray",
          "datadog", "unix-ms", "ksuid"}) {
        ConvertTarget target;
        std::string_view why;
        ASSERT_EQ(parse_convert_target(form, target, why), TargetStatus::ok);
        for (const std::string& text : texts) {
            Conversion by_shape;
            // A false return means the shape does not settle the matter and the text is left to
            // the full reading, so there is no result to compare.
            if (!convert_by_shape(text, target, by_shape)) {
                continue;
            }
            // convert_by_shape takes no options and no zone, so the full road runs here with its
            // defaults. Refusals must match as well, down to the wording, or the answer would
            // depend on which road was taken.
            const Converted by_reading = convert(form, text);
            EXPECT_EQ(by_shape.converted, by_reading.converted) << form << " " << text;
            EXPECT_EQ(std::string(by_shape.converted ? by_shape.view() : by_shape.reason_text()), by_reading.text)
                << form << " " << text;
        }
    }
}

}  // namespace
