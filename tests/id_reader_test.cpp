// Reading identifiers back: every minted form round-trips to the span that holds its instant;
// RFC 9562's example UUIDs; impossible contents with their reasons.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>

#include "minting/id_forms.hpp"
#include "reading/families/base32_ids.hpp"
#include "reading/id_reader.hpp"
#include "support/local_time.hpp"
#include "support/reading_text.hpp"

namespace {

using platform::LocalTime;

// Tuples compare element by element from the left, so listing the fields from year down to
// nanosecond makes < and <= follow the order of time. A leap second, 60, sorts after 59 and before
// the next minute.
auto key(const CivilTime& t) {
    return std::tuple(t.year, t.month, t.day, t.hour, t.minute, t.second, t.nanosecond);
}

// Copies the seven fields as they stand, with no change of zone, so that a minted LocalTime can be
// compared through key with the CivilTime ends of a reading.
CivilTime civil(const LocalTime& t) {
    return CivilTime{t.year, t.month, t.day, t.hour, t.minute, t.second, t.nanosecond};
}

// Mints every time form at `t`, reads it back, and checks that the span holds `t`, that
// it starts where `t` truncated to the form's precision does, and that minting again at the
// start of the span gives the same text.
void expect_round_trip(const LocalTime& t) {
    for (const IdForm& form : kIdForms) {
        // A form without a write function is passed over; the UUID forms have tests of their own
        // below.
        if (form.write == nullptr) {
            continue;
        }
        const std::string text = mint_time_form(form, t);
        const IdReading r = read_id(text);
        // The fatal checks leave only this function, so a caller that loops has to look for the
        // failure itself.
        ASSERT_EQ(r.kind, form.word) << text << ": " << r.error_text();
        ASSERT_TRUE(r.has_time) << text;
        // These texts are written from local time and carry no offset, so a reading must not claim
        // UTC.
        EXPECT_FALSE(r.utc);
        // The span is half open: its start belongs to it and its end does not. With both checks,
        // neighbouring spans cannot both claim the same instant.
        ASSERT_LE(key(r.start), key(civil(t))) << text << " starts at " << time_of(r);
        ASSERT_LT(key(civil(t)), key(r.until)) << text << " ends at " << until_of(r);
        // The two checks before this one would also pass for a span that is too wide. If its start
        // lay in an earlier unit of the form's precision, minting there would give another text.
        ASSERT_EQ(mint_time_form(form, local_time_of(r.start)), text) << "from " << time_of(r);
    }
}

// The step is 37,919 ms, and 919 shares no factor with 1000, so the milliseconds run through all
// 1000 values before they repeat. A month of 29 days takes about 66,000 steps.
TEST(ReadRoundTripTest, WholeMonthsAndTheirTurns) {
    // Steps of 37.919 s hit every field and both fractions in many values; the months
    // cover 29 February, the turn of a month, and of a year.
    constexpr std::int64_t kStepNanoseconds = 37'919'000'000;
    const struct {
        int year;
        int month;
    } months[] = {{2024, 2}, {2024, 3}, {2023, 2}, {2024, 12}, {1999, 12}, {2100, 2}};
    for (const auto& m : months) {
        // The first factor is made 64 bits wide so that the whole product is: 31 days are about
        // 2.7e15 nanoseconds, far beyond 32 bits.
        const std::int64_t month_ns = std::int64_t{days_in_month(m.year, m.month)} * 86400 * 1'000'000'000;
        for (std::int64_t ns = 0; ns < month_ns; ns += kStepNanoseconds) {
            // Splits the offset into the month by hand, without the host's time zone. Step 2279,
            // for example, is 86417.401 s: one whole day, so day 2, then 00:00:17 and 401,000,000
            // ns. Seconds end at 59 here; the leap second is tested apart.
            const std::int64_t s = ns / 1'000'000'000;
            LocalTime t;
            t.year = m.year;
            t.month = m.month;
            t.day = static_cast<int>(s / 86400) + 1;
            t.hour = static_cast<int>(s / 3600 % 24);
            t.minute = static_cast<int>(s / 60 % 60);
            t.second = static_cast<int>(s % 60);
            t.nanosecond = static_cast<std::int32_t>(ns % 1'000'000'000);
            expect_round_trip(t);
            // Without this the loop would go on after a failed round trip and report the same
            // fault for thousands of later steps.
            if (testing::Test::HasFatalFailure()) {
                return;
            }
        }
    }
}

// Each row is a place where a carry or a cut can go wrong: the end of a year, month, day or
// second, second 60, and the years 0 and 9999 at the ends of what four digits hold.
TEST(ReadRoundTripTest, EdgesOfSecondsMonthsAndYears) {
    const struct {
        CivilTime t;
    } cases[] = {
        {{2024, 12, 31, 23, 59, 59, 999'999'999}},
        {{2024, 12, 31, 23, 59, 60, 999'999'999}},  // a leap second, as a local clock reports it
        {{2016, 12, 31, 23, 59, 60, 0}},
        {{2024, 2, 29, 23, 59, 59, 939'524'096}},  // the last eighth of a second
        {{2024, 3, 1, 0, 0, 0, 0}},
        {{9999, 12, 31, 23, 59, 59, 990'000'000}},
        {{0, 1, 1, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        expect_round_trip(local_time_of(c.t));
    }
}

// In the decimal tags the day counts 2^20, the hour 2^15, the minute 2^9, the second 8 and the
// fraction 1. So 16200434 is 15 * 1048576 + 14 * 32768 + 25 * 512 + 30 * 8 + 2, the 15th at
// 14:25:30. A fraction step is 2^27 ns, so step 2 runs from 268,435,456 to 402,653,184 ns.
TEST(ReadSpanTest, EachPrecisionAndItsEnd) {
    const struct {
        const char* text;
        const char* kind;
        const char* time;
        const char* until;
    } cases[] = {
        {"20240315-142530", "ts", "2024-03-15T14:25:30", "2024-03-15T14:25:31"},
        {"20240229", "tss", "2024-02-29", "2024-03-01"},
        {"202412", "tss2", "2024-12", "2025-01"},
        {"2024-12-31 23:59:59", "hr", "2024-12-31T23:59:59", "2025-01-01T00:00:00"},
        {"31.12.2016 23:59:60", "hrr", "2016-12-31T23:59:60", "2017-01-01T00:00:00"},
        {"2024-03-15 14-25-30", "hrs", "2024-03-15T14:25:30", "2024-03-15T14:25:31"},
        {"2024-03-15_14-25-30", "hrs2", "2024-03-15T14:25:30", "2024-03-15T14:25:31"},
        {"v0.r202403.1", "v", "2024-03", "2024-04"},
        {"v0.r202403.0DhguK", "va", "2024-03-15T14:25:30.12", "2024-03-15T14:25:30.13"},
        {"0.202403.1", "vs", "2024-03", "2024-04"},
        {"202403.1", "vss", "2024-03", "2024-04"},
        {"0.202403.0DhguK", "vsa", "2024-03-15T14:25:30.12", "2024-03-15T14:25:30.13"},
        {"0.202403.16200434", "vsa2", "2024-03-15T14:25:30.268435456", "2024-03-15T14:25:30.402653184"},
        {"202412.0SA1nT", "vssa", "2024-12-31T23:59:59.99", "2025-01-01T00:00:00.00"},
        // The last eighth runs to the end of its second.
        {"202412.33290207", "vssa2", "2024-12-31T23:59:59.939524096", "2025-01-01T00:00:00.000000000"},
        {"202403.01048576", "vssa2", "2024-03-01T00:00:00.000000000", "2024-03-01T00:00:00.134217728"},
    };
    for (const auto& c : cases) {
        const IdReading r = read_id(c.text);
        EXPECT_EQ(r.kind, c.kind) << c.text << ": " << r.error_text();
        EXPECT_EQ(time_of(r), c.time) << c.text;
        // The end is checked as text too, so its digits must show the same precision as the start.
        // Step 7 of the fraction would end at 1,073,741,824 ns, past the second, and is cut at the
        // second's end; second 60 ends at the next minute.
        EXPECT_EQ(until_of(r), c.until) << c.text;
        EXPECT_FALSE(r.utc) << c.text;
    }
}

// A version of -1 means that the UUID has no version field, and "-" that it holds no time. The nil
// and max UUIDs still report 0 and 15, though their variants are not RFC 9562's. The version 1 and
// 6 examples hold the same 60-bit count, 1EC9414C232AB00, with its low part first in version 1 and
// its high part first in version 6.
TEST(ReadUuidTest, Rfc9562ExamplesAndSpecialValues) {
    const struct {
        const char* text;
        const char* kind;
        int version;
        const char* variant;
        const char* time;
        const char* until;
    } cases[] = {
        // RFC 9562, appendix A: all time-based examples stand for 2022-02-22 14:22:22 -05:00.
        {"C232AB00-9414-11EC-B3C8-9F6BDECED846", "uuid-v1", 1, "rfc9562", "2022-02-22T19:22:22.0000000Z",
         "2022-02-22T19:22:22.0000001Z"},
        {"5df41881-3aed-3515-88a7-2f4a814cf09e", "uuid-v3", 3, "rfc9562", "-", "-"},
        {"919108f7-52d1-4320-9bac-f847db4148a8", "uuid", 4, "rfc9562", "-", "-"},
        {"2ed6657d-e927-568b-95e1-2665a8aea6a2", "uuid-v5", 5, "rfc9562", "-", "-"},
        {"1EC9414C-232A-6B00-B3C8-9F6BDECED846", "uuid-v6", 6, "rfc9562", "2022-02-22T19:22:22.0000000Z",
         "2022-02-22T19:22:22.0000001Z"},
        {"017F22E2-79B0-7CC3-98C4-DC0C0C07398F", "uuid7", 7, "rfc9562", "2022-02-22T19:22:22.000Z",
         "2022-02-22T19:22:22.001Z"},
        {"2489E9AD-2EE2-8E00-8EC9-32D5F69181C0", "uuid-v8", 8, "rfc9562", "-", "-"},
        {"5c146b14-3c52-8afd-938a-375d0df1fbf6", "uuid-v8", 8, "rfc9562", "-", "-"},
        {"000003e8-ddc3-21ef-9d00-325096b39f47", "uuid-v2", 2, "rfc9562", "-", "-"},
        {"00000000-0000-0000-0000-000000000000", "uuid-nil", 0, "ncs", "-", "-"},
        {"FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF", "uuid-max", 15, "future", "-", "-"},
        // Other variants have no version field; unassigned versions of RFC 9562's have one.
        {"919108f7-52d1-4320-1bac-f847db4148a8", "uuid-other", -1, "ncs", "-", "-"},
        {"919108f7-52d1-4320-cbac-f847db4148a8", "uuid-other", -1, "microsoft", "-", "-"},
        {"919108f7-52d1-4320-ebac-f847db4148a8", "uuid-other", -1, "future", "-", "-"},
        {"919108f7-52d1-0320-9bac-f847db4148a8", "uuid-other", 0, "rfc9562", "-", "-"},
        {"919108f7-52d1-f320-9bac-f847db4148a8", "uuid-other", 15, "rfc9562", "-", "-"},
        // The ends of the time fields.
        {"00000000-0000-1000-8000-000000000000", "uuid-v1", 1, "rfc9562", "1582-10-15T00:00:00.0000000Z",
         "1582-10-15T00:00:00.0000001Z"},
        {"ffffffff-ffff-6fff-bfff-ffffffffffff", "uuid-v6", 6, "rfc9562", "5236-03-31T21:21:00.6846975Z",
         "5236-03-31T21:21:00.6846976Z"},
        {"ffffffff-ffff-7fff-bfff-ffffffffffff", "uuid7", 7, "rfc9562", "+010889-08-02T05:31:50.655Z",
         "+010889-08-02T05:31:50.656Z"},
        {"00000000-0000-7000-8000-000000000000", "uuid7", 7, "rfc9562", "1970-01-01T00:00:00.000Z",
         "1970-01-01T00:00:00.001Z"},
        // The other spellings RFC 9562 gives.
        {"{919108F7-52D1-4320-9BAC-F847DB4148A8}", "uuid", 4, "rfc9562", "-", "-"},
        {"urn:uuid:017f22e2-79b0-7cc3-98c4-dc0c0c07398f", "uuid7", 7, "rfc9562", "2022-02-22T19:22:22.000Z",
         "2022-02-22T19:22:22.001Z"},
        {"URN:UUID:919108f7-52d1-4320-9bac-f847db4148a8", "uuid", 4, "rfc9562", "-", "-"},
        {"919108F752D143209BACF847DB4148A8", "uuid", 4, "rfc9562", "-", "-"},
        {"1ec9414c232a6b00b3c89f6bdeced846", "uuid-v6", 6, "rfc9562", "2022-02-22T19:22:22.0000000Z",
         "2022-02-22T19:22:22.0000001Z"},
    };
    for (const auto& c : cases) {
        const IdReading r = read_id(c.text);
        EXPECT_EQ(r.kind, c.kind) << c.text;
        EXPECT_EQ(r.uuid_version, c.version) << c.text;
        // The variant comes from the top bits of the first digit of the fourth group: 1 starts
        // with 0 (ncs), 9 with 10 (rfc9562), c with 110 (microsoft) and e with 111 (future).
        EXPECT_EQ(variant_name(r.variant), c.variant) << c.text;
        // The decimals show the unit of the stamp: seven for the 100 ns of versions 1 and 6, three
        // for the milliseconds of version 7. Version 7's 48 bits run past the year 9999, where the
        // year takes a sign and six digits.
        EXPECT_EQ(time_of(r), c.time) << c.text;
        EXPECT_EQ(until_of(r), c.until) << c.text;
        EXPECT_FALSE(r.description.empty()) << c.text;
    }
}

// Places in a reason count from 1 over the whole text, with any brace or urn:uuid: prefix
// included, so the last digit inside braces is at 37. Bytes that cannot be printed appear as \x
// escapes. Fields are checked from the largest down, and the first impossible one is named:
// 12345678 fails on month 56, before its day 78.
TEST(ReadInvalidTest, ImpossibleContentsAndUnknownShapes) {
    const struct {
        // A std::string rather than a pointer, because one case has a zero byte inside its length,
        // where a C string would end and leave a valid 202403.
        std::string text;
        const char* reason;
    } cases[] = {
        {"", "no known shape"},
        {"uuid", "no known shape"},
        {"919108f7-52d1-4320-9bac-f847db4148a", "no known shape"},
        {"919108f7-52d1-4320-9bac-f847db4148a8a", "no known shape"},
        {"919108f7_52d1-4320-9bac-f847db4148a8", "no known shape"},
        // A UUID's shape with a character that is not a hex digit: which one, and where.
        {"919108g7-52d1-4320-9bac-f847db4148a8", "uuid: 'g' at 7 is not a hex digit"},
        {"{919108f7-52d1-4320-9bac-f847db4148aZ}", "uuid: 'Z' at 37 is not a hex digit"},
        {"URN:UUID:919108f7-52d1-4320-9bac-f847 b4148a8", "uuid: ' ' at 38 is not a hex digit"},
        {"919108f7-52d1-4320-9bac-f847db4148a\x1b", "uuid: '\\x1b' at 36 is not a hex digit"},
        {"919108f7-52d1-4320-9bac-f847db4148a\xc3", "uuid: '\\xc3' at 36 is not a hex digit"},
        {"{919108f7-52d1-4320-9bac-f847db4148a8", "no known shape"},
        {"urn:uuid:{919108f7-52d1-4320-9bac-f847db4148a8}", "no known shape"},
        {"919108f752d143209bacf847db4148a8a", "no known shape"},
        {"919108f752d143209bacf847db4148ag", "uuid: 'g' at 32 is not a hex digit"},
        {"2024031", "a number: --snowflake=LAYOUT reads it as a Snowflake, --snowflake=unix-ms as Unix time"},
        {"20240315 142530", "no known shape"},
        {"2024-03-15T14:25:30", "no known shape"},
        {"0.202403.0DhguK0", "no known shape"},
        {"0.202403.0Dhgu-", "no known shape"},
        {"0.202403.1620043", "no known shape"},
        {"v0.202403.1", "no known shape"},
        {"+2024031", "no known shape"},
        {std::string("202403\0", 7), "no known shape"},
        {"202413", "tss2 (YYYYMM): no month 13"},
        {"202400", "tss2 (YYYYMM): no month 0"},
        {"12345678", "tss (YYYYMMDD): no month 56"},
        {"v0.r202413.1", "no month 13"},
        {"20230229", "tss (YYYYMMDD): no day 29 in 2023-02"},
        {"20240230", "tss (YYYYMMDD): no day 30 in 2024-02"},
        {"20240431-000000", "no day 31 in 2024-04"},
        {"00.03.2024 00:00:00", "no day 0"},
        {"2100-02-29 00:00:00", "no day 29 in 2100-02"},
        {"2024-03-15 24:00:00", "no hour 24"},
        {"2024-03-15 23:60:00", "no minute 60"},
        {"2024-03-15 23:59:61", "no second 61"},
        {"2024-03-15_99-99-99", "no hour 99"},
        // Tags whose packed fields are impossible: day 0, a day the month lacks, hour 24,
        // minute 60, second 61, and the first digit that mintid never prints.
        {"202403.00000000", "tag: no day 0"},
        {"202403.000000", "tag: no day 0"},
        {"202402.0SA1nT", "tag: no day 31 in 2024-02"},
        {"202304.33290207", "tag: no day 31 in 2023-04"},
        {"202403.01835008", "tag: no hour 24"},
        {"202403.01YF7I", "tag: no hour 24"},
        {"202403.01079296", "tag: no minute 60"},
        {"202403.01049064", "tag: no second 61"},
        {"202403.100000", "tag: no day 69 in 2024-03"},
        {"202403.99999999", "tag: no day 95 in 2024-03"},
    };
    // A refused text must leave nothing half read: neither a time nor a UUID version. The tag sums
    // show why each one fails: 01835008 is 1048576 + 24 * 32768, day 1 at hour 24, and 01049064 is
    // 1048576 + 61 * 8, second 61.
    for (const auto& c : cases) {
        const IdReading r = read_id(c.text);
        EXPECT_EQ(r.kind, kInvalidKind) << c.text;
        EXPECT_EQ(r.error_text(), c.reason) << c.text;
        EXPECT_FALSE(r.has_time) << c.text;
        EXPECT_EQ(r.uuid_version, -1) << c.text;
    }
}

TEST(ReadUuidTest, MintedUuidsReadBackToTheirWord) {
    const UuidBytes random = {0x91, 0x91, 0x08, 0xf7, 0x52, 0xd1, 0x43, 0x20,
                              0x9b, 0xac, 0xf8, 0x47, 0xdb, 0x41, 0x48, 0xa8};
    const IdReading v4 = read_id(get_uuid(random));
    EXPECT_EQ(v4.kind, "uuid");
    // Compares addresses, so form has to point at the table's own entry and not at a copy of it.
    EXPECT_EQ(v4.form, &id_form(FormId::random_uuid));
    // The nanoseconds are one short of the next millisecond, so the .123 expected below shows that
    // minting cuts the time and does not round it.
    const IdReading v7 = read_id(get_uuid7(platform::WallTime{1710509130, 123'999'999}, random));
    EXPECT_EQ(v7.kind, "uuid7");
    EXPECT_EQ(v7.form, &id_form(FormId::time_ordered_uuid));
    EXPECT_EQ(time_of(v7), "2024-03-15T13:25:30.123Z");
}

}  // namespace

namespace {

// Texts of 26 characters, near ULIDs and far: digits alone, either case, letters Crockford
// leaves out, first digits about the 128-bit edge, bytes of other shapes.
TEST(ReadQuickRoadTest, EveryByteInEveryPlaceOfAUlid) {
    // Changes one character at a time, which gives 26 * 256 texts. The quick reader of the head
    // and the reader of the whole number must accept and refuse exactly the same ones.
    const std::string ulid = "01ARZ3NDEKTSV4RRFFQ69G5FAV";
    for (std::size_t place = 0; place < ulid.size(); ++place) {
        // An int, since a one-byte counter could never reach 256 and the loop would not end.
        for (int byte = 0; byte < 256; ++byte) {
            std::string text = ulid;
            text[place] = static_cast<char>(byte);
            std::uint64_t head = 0;
            WideNumber<4> value{};
            IdReading whole;
            const bool read_whole = read_base32_id(text, "ulid", value, whole);
            ASSERT_EQ(base32_id_head(text, head), read_whole) << place << " " << byte;
            if (read_whole) {
                // The head is compared only for accepted texts. A ULID keeps its 48-bit time above
                // 80 random bits, hence the 80.
                EXPECT_EQ(head, bits_from(value, 80)) << place << " " << byte;
            }
        }
    }
}

// read_id may take a shorter way for texts of this length, and its answer must equal that of
// read_id_by_shapes, which serves as the reference.
TEST(ReadQuickRoadTest, ReadsAsTheShapesInTheirOrder) {
    // The order matters, because the draws below use prefixes of this string. The first 36 bytes
    // are the digits, 7 to 9 again, the 22 capitals of Crockford's alphabet and one small letter;
    // the rarer bytes follow.
    constexpr std::string_view kBytes = "0123456789789ABCDEFGHJKMNPQRSTVWXYZabcxyzILOUilou_-.: ";
    // A fixed seed gives the same texts on every run, so a failure can be repeated. It must not be
    // zero, since the xorshift below would then yield zero for ever.
    std::uint64_t state = 0x853C49E6748FEA9B;
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    ReadOptions lean;  // as the SQL functions read
    lean.civil_span = false;
    lean.fields = false;
    for (int i = 0; i < 20000; ++i) {
        std::string text(26, '0');
        // Digits alone win over rare bytes when both hold, as at i = 21.
        const bool digits_only = i % 7 == 0;
        const bool rare = i % 3 == 0;  // now and then a byte of another alphabet
        for (char& c : text) {
            const std::uint64_t pick = next();
            // In a rare text about one byte in 29 is drawn from all 54. As 29 and 54 share no
            // factor, passing the first test does not narrow which byte the second picks.
            c = digits_only ? static_cast<char>('0' + pick % 10)
                : rare && pick % 29 == 0 ? kBytes[pick % kBytes.size()]
                                        : kBytes[pick % 36];
        }
        // 26 digits of 5 bits make 130, two more than the number holds, so 7 is the largest first
        // digit that fits. Drawing mostly from digits keeps both sides of that edge common.
        text[0] = kBytes[next() % 12];  // 0-9, then 7, 8 and 9 again
        // The head alone, against the whole number.
        std::uint64_t head = 0;
        WideNumber<4> value{};
        IdReading whole;
        const bool read_whole = read_base32_id(text, "ulid", value, whole);
        ASSERT_EQ(base32_id_head(text, head), read_whole) << text;
        if (read_whole) {
            EXPECT_EQ(head, bits_from(value, 80)) << text;
        }
        for (const ReadOptions& options : {ReadOptions{}, lean}) {
            const IdReading quick = read_id(text, options);
            const IdReading ordered = read_id_by_shapes(text, options);
            // Fatal, unlike the checks after it, because two readings of different kinds would
            // differ in nearly everything else as well.
            ASSERT_EQ(quick.kind, ordered.kind) << text;
            EXPECT_EQ(quick.description, ordered.description) << text;
            EXPECT_EQ(quick.error_text(), ordered.error_text()) << text;
            EXPECT_EQ(std::tie(quick.has_time, quick.utc, quick.unix_count, quick.unix_length, quick.unix_digits),
                      std::tie(ordered.has_time, ordered.utc, ordered.unix_count, ordered.unix_length,
                               ordered.unix_digits))
                << text;
            // The lean options switch the civil span off, so its two ends are compared only when
            // it was asked for. The Unix count above is compared either way.
            if (options.civil_span) {
                EXPECT_EQ(time_of(quick), time_of(ordered)) << text;
                EXPECT_EQ(until_of(quick), until_of(ordered)) << text;
            }
            EXPECT_EQ(fields_of(quick), fields_of(ordered)) << text;
        }
    }
}

}  // namespace
