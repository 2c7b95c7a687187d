// Reading the other families: each family's published example, vectors made by each
// family's reference library, the ends of every time field, and invalid contents with
// their reasons.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reading/id_reader.hpp"
#include "support/family_encoding.hpp"
#include "support/read_options.hpp"
#include "support/reading_text.hpp"

namespace {

// kReferenceVectors: tests/vectors/family_vectors.tsv, made by
// tests/vectors/make_family_vectors.mjs.
#include "family_vectors.inc"

// The two parts are joined with nothing between them, so any separator has to come from the parts
// themselves. The TypeID rows below rely on this: they expect "TypeID, " followed directly by the
// description of the UUID inside.
std::string note_of(const IdReading& r) {
    return std::string(r.note_prefix) + std::string(r.description);
}

// Splits one row at its tabs. A line with n tabs gives n + 1 fields, so an empty line gives one
// empty field and two tabs in a row give an empty field between them. The fields are views into
// the line, so the text behind it must outlive them. This overload is told apart by its argument
// from the fields_of that takes an IdReading.
std::vector<std::string_view> fields_of(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        // At the last field tab is npos, and npos - start is still at least as long as what
        // remains, so substr cuts the length down to the end of the line. That is why the field is
        // stored before npos is tested.
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string_view::npos) {
            return fields;
        }
        // After a trailing tab, start equals the line's length. Both find and substr accept that
        // position, so the next round adds one empty field and returns.
        start = tab + 1;
    }
}

// The tables worked out when compiling name families by their places in kIdFamilies.
TEST(FamiliesTest, EachPlaceHoldsItsFamily) {
    // Each enumerator is paired with the object expected at its index in kIdFamilies. The
    // enumerator is only a number to the array, so reordering either side alone would make a
    // lookup by place return another family.
    const std::pair<FamilyPlace, const IdFamily*> places[] = {
        {FamilyPlace::snowflake, &kSnowflakeFamily}, {FamilyPlace::unix_count, &kUnixCountFamily},
        {FamilyPlace::type_id, &kTypeIdFamily},
        {FamilyPlace::ulid, &kUlidFamily},           {FamilyPlace::ksuid, &kKsuidFamily},
        {FamilyPlace::object_id, &kObjectIdFamily},  {FamilyPlace::xid, &kXidFamily},
        {FamilyPlace::tid, &kTidFamily},             {FamilyPlace::tsid, &kTsidFamily},
        {FamilyPlace::push_id, &kPushIdFamily},      {FamilyPlace::cuid, &kCuidFamily},
        {FamilyPlace::scru128, &kScru128Family},     {FamilyPlace::datadog, &kDatadogFamily},
        {FamilyPlace::xray, &kXrayFamily},
    };
    // A family added to kIdFamilies without a row here stops the build. Equal sizes cover the
    // whole array only while the rows name different places, so a new row needs its own
    // enumerator.
    static_assert(std::size(places) == kIdFamilies.size());
    for (const auto& [place, family] : places) {
        // This compares addresses, so a copy with equal contents would not pass. The kind is
        // printed only on failure, to say which row is off.
        EXPECT_EQ(kIdFamilies[static_cast<std::size_t>(place)], family) << family->kind;
    }
}

TEST(FamiliesTest, PublishedExampleOfEachFamily) {
    // The snowflake_epoch column takes whatever the layout option takes: a layout name, an epoch
    // in Unix milliseconds, or a Unix unit such as unix-s. The columns time and until bound the
    // interval that the identifier's precision leaves open, with until being the first instant
    // after it.
    const struct {
        const char* text;
        const char* snowflake_epoch;
        const char* kind;
        const char* time;
        const char* until;
        const char* note;
    } cases[] = {
        {"01ARZ3NDEKTSV4RRFFQ69G5FAV", "", "ulid", "2016-07-30T23:54:10.259Z", "2016-07-30T23:54:10.260Z", "ULID"},
        {"0ujtsYcgvSTl8PAuAdqWYSMnLOv", "", "ksuid", "2017-10-10T04:00:47Z", "2017-10-10T04:00:48Z", "KSUID"},
        {"507f1f77bcf86cd799439011", "", "objectid", "2012-10-17T21:13:27Z", "2012-10-17T21:13:28Z",
         "MongoDB ObjectId"},
        {"9m4e2mr0ui3e8a215n4g", "", "xid", "2011-03-22T17:50:19Z", "2011-03-22T17:50:20Z", "xid"},
        {"user_01h455vb4pex5vsknk084sn02q", "", "typeid", "2023-06-30T03:34:18.518Z", "2023-06-30T03:34:18.519Z",
         "TypeID, time-ordered UUID, version 7"},
        {"175928847299117063", "discord", "snowflake", "2016-04-30T11:18:25.796Z", "2016-04-30T11:18:25.797Z",
         "Snowflake, Discord epoch (2015-01-01T00:00:00.000Z)"},
        {"175928847299117063", "1420070400000", "snowflake", "2016-04-30T11:18:25.796Z",
         "2016-04-30T11:18:25.797Z", "Snowflake, epoch given in Unix milliseconds"},
        {"1212479452145082368", "twitter", "snowflake", "2020-01-01T21:03:22.827Z", "2020-01-01T21:03:22.828Z",
         "Snowflake, Twitter epoch (2010-11-04T01:42:54.657Z)"},
        // Unix counts in the unit the layout names; seconds with a fraction as Slack and
        // time.time() write them, at the fraction's precision, with no layout.
        {"1710509130", "unix-s", "unix", "2024-03-15T13:25:30Z", "2024-03-15T13:25:31Z", "Unix time in seconds"},
        {"1710509130123", "unix-ms", "unix", "2024-03-15T13:25:30.123Z", "2024-03-15T13:25:30.124Z",
         "Unix time in milliseconds"},
        {"1710509130123456", "Unix-US", "unix", "2024-03-15T13:25:30.123456Z", "2024-03-15T13:25:30.123457Z",
         "Unix time in microseconds"},
        {"1710509130123456789", "unix-ns", "unix", "2024-03-15T13:25:30.123456789Z", "2024-03-15T13:25:30.123456790Z",
         "Unix time in nanoseconds"},
        {"0", "unix-ms", "unix", "1970-01-01T00:00:00.000Z", "1970-01-01T00:00:00.001Z", "Unix time in milliseconds"},
        {"1355517523.000005", "", "unix", "2012-12-14T20:38:43.000005Z", "2012-12-14T20:38:43.000006Z",
         "Unix seconds with a fraction (Slack's message ts, Python's time.time())"},
        {"1710509130.12", "", "unix", "2024-03-15T13:25:30.120Z", "2024-03-15T13:25:30.130Z",
         "Unix seconds with a fraction (Slack's message ts, Python's time.time())"},
        {"1710509130.123456789", "", "unix", "2024-03-15T13:25:30.123456789Z", "2024-03-15T13:25:30.123456790Z",
         "Unix seconds with a fraction (Slack's message ts, Python's time.time())"},
    };
    // Two rows show how the expected times arise. For Discord, 175928847299117063 >> 22 is
    // 41944705796, and adding the epoch 1420070400000 gives 1462015105796 ms, which is
    // 11:18:25.796. For 1710509130.12, two digits of fraction mean steps of 10 ms, so the interval
    // runs from .120 to .130 and not to .121.
    for (const auto& c : cases) {
        const IdReading r = read_id(c.text, with_snowflake(c.snowflake_epoch));
        EXPECT_EQ(r.kind, c.kind) << c.text << ": " << r.error_text();
        EXPECT_EQ(time_of(r), c.time) << c.text;
        EXPECT_EQ(until_of(r), c.until) << c.text;
        EXPECT_TRUE(r.utc) << c.text;
        EXPECT_EQ(note_of(r), c.note) << c.text;
    }
    // A number is never a Unix count by guess; a fraction's shape is exact.
    for (const char* text : {"1710509130123", "171050913.5", "1710509130.", "1710509130.1234567890", "17105091301.5"}) {
        // The fractions accepted above have ten digits before the point and two, six or nine after
        // it. Here nine and eleven digits before the point, an empty fraction and ten digits of
        // fraction must all miss. Only the kind is checked, since what these texts become instead
        // is not the matter of this test.
        EXPECT_NE(read_id(text).kind, "unix") << text;
    }
    // Past 2262-04-11, nanoseconds since 1970 are more than a signed 64-bit count holds: the
    // count given in nanoseconds and the seconds with nine digits of fraction alike.
    for (const auto& [text, layout] : {std::pair{"18446744073709551615", "unix-ns"}, std::pair{"9333333321.318380333", ""},
                                       std::pair{"9999999999.999999999", ""}}) {
        // The signed limit is 9223372036854775807 ns. The first text is the unsigned 64-bit
        // maximum, about twice that, and the other two pass the limit only once their seconds are
        // multiplied by 10^9, so the check has to cover the product and not just the digits read.
        EXPECT_EQ(read_id(text, with_snowflake(layout)).error_text(),
                  "unix: its time is past the last instant this program reads") << text;
    }
    // The accepted side of the same limit: this count is one second and one nanosecond below the
    // signed maximum, and must come back with all nine digits of its fraction intact.
    EXPECT_EQ(time_of(read_id("9223372035.854775806")), "2262-04-11T23:47:15.854775806Z");
    const IdReading typeid_reading = read_id("user_01h455vb4pex5vsknk084sn02q");
    // The suffix decodes to the 128 bits of a UUID whose first 48 bits, 01890a5dac96, are
    // 1688096058518 ms, the 03:34:18.518 expected in the table. Version and variant are those of
    // that UUID, while form stays null because the text was not written as a UUID.
    EXPECT_EQ(uuid_text(typeid_reading.uuid), "01890a5d-ac96-774b-bcce-b302099a8057");
    EXPECT_EQ(typeid_reading.uuid_version, 7);
    EXPECT_EQ(variant_name(typeid_reading.variant), "rfc9562");
    EXPECT_EQ(typeid_reading.form, nullptr);
}

TEST(FamiliesTest, VectorsOfTheReferenceLibraries) {
    std::size_t rows = 0;
    // The condition both finds the end of the row and assigns end, which the body and the step
    // then use. A row is read only if a newline follows it, so the last row of the table needs one
    // too.
    for (std::size_t start = 0, end; (end = kReferenceVectors.find('\n', start)) != std::string_view::npos;
         start = end + 1) {
        const std::string_view line = kReferenceVectors.substr(start, end - start);
        // The order of the two tests matters, because front() on an empty view is undefined.
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const std::vector<std::string_view> f = fields_of(line);
        // Fatal, because the code below indexes up to f[3]. A malformed row therefore ends the
        // whole test instead of being skipped.
        ASSERT_EQ(f.size(), 4U) << line;
        std::string_view kind = f[0];
        std::string_view epoch;
        // The first column is a kind, or a kind and a layout joined by a colon. Cutting at the
        // first colon keeps a layout that has colons of its own, such as 1409529600000:24:10, in
        // one piece. The epoch must be taken before kind is shortened: afterwards colon + 1 would
        // lie past its end and substr would throw.
        if (const std::size_t colon = kind.find(':'); colon != std::string_view::npos) {
            epoch = kind.substr(colon + 1);
            kind = kind.substr(0, colon);
        }
        const std::string id(f[1]);
        const IdReading r = read_id(id, with_snowflake(epoch));
        EXPECT_EQ(r.kind, kind) << id << ": " << r.error_text();
        // For a TypeID the fourth column is the UUID it carries, and the expected values come from
        // reading that UUID with the same reader. The third column plays no part in this branch. A
        // UUID without a time is handled as well, since both sides then show the same text for it.
        if (kind == "typeid") {
            // The UUID inside reads as that UUID does on its own.
            const IdReading uuid = read_id(f[3]);
            EXPECT_EQ(uuid_text(r.uuid), f[3]) << id;
            EXPECT_EQ(r.uuid_version, uuid.uuid_version) << id;
            EXPECT_EQ(r.variant, uuid.variant) << id;
            EXPECT_EQ(time_of(r), time_of(uuid)) << id;
            EXPECT_EQ(until_of(r), until_of(uuid)) << id;
            EXPECT_EQ(note_of(r), "TypeID, " + std::string(uuid.description)) << id;
        } else {
            ASSERT_TRUE(r.has_time) << id;
            // Times are written to the millisecond, or to the microsecond for TIDs.
            const bool micro = f[2].size() > 4 && f[2][f[2].size() - 5] != '.';
            // The start is formatted at the precision of the vector and not at that of the
            // reading, so families that count whole seconds can be compared with texts ending in
            // .000Z.
            EXPECT_EQ(iso(r.start, micro ? TimePrecision::microsecond : TimePrecision::millisecond, true), f[2]) << id;
            EXPECT_EQ(r.uuid_version, -1) << id;
            EXPECT_EQ(r.variant, UuidVariant::none) << id;
            // A dash in the fourth column means that the row says nothing about the other parts,
            // so they are not compared.
            if (f[3] != "-") {
                EXPECT_EQ(fields_of(r), f[3]) << id;
            }
        }
        ++rows;
    }
    // Without this an empty table, or one holding only comment lines, would pass with nothing
    // checked.
    EXPECT_GT(rows, 0U);
}

TEST(FamiliesTest, EndsOfEveryTimeField) {
    // The low ends are a family's epoch and the high ends its widest count. A KSUID counts seconds
    // from 1400000000, so 32 set bits give 1400000000 + 4294967295, in 2150. Years past 9999 are
    // expected with a sign and six digits, and "-" stands for a reading without a time.
    const struct {
        const char* text;
        const char* snowflake_epoch;
        const char* kind;
        const char* time;
        const char* until;
    } cases[] = {
        {"00000000000000000000000000", "", "ulid", "1970-01-01T00:00:00.000Z", "1970-01-01T00:00:00.001Z"},
        {"7ZZZZZZZZZZZZZZZZZZZZZZZZZ", "", "ulid", "+010889-08-02T05:31:50.655Z", "+010889-08-02T05:31:50.656Z"},
        {"7zzzzzzzzzzzzzzzzzzzzzzzzz", "", "ulid", "+010889-08-02T05:31:50.655Z", "+010889-08-02T05:31:50.656Z"},
        {"000000000000000000000000000", "", "ksuid", "2014-05-13T16:53:20Z", "2014-05-13T16:53:21Z"},
        {"aWgEPTl1tmebfsQzFP4bxwgy80V", "", "ksuid", "2150-06-19T23:21:35Z", "2150-06-19T23:21:36Z"},
        {"000000000000000000000000", "", "objectid", "1970-01-01T00:00:00Z", "1970-01-01T00:00:01Z"},
        {"FFFFFFFFffffffffFFFFFFFF", "", "objectid", "2106-02-07T06:28:15Z", "2106-02-07T06:28:16Z"},
        {"00000000000000000000", "", "xid", "1970-01-01T00:00:00Z", "1970-01-01T00:00:01Z"},
        {"vvvvvvvvvvvvvvvvvvvg", "", "xid", "2106-02-07T06:28:15Z", "2106-02-07T06:28:16Z"},
        {"a_00000000000000000000000000", "", "typeid", "-", "-"},
        {"0", "twitter", "snowflake", "2010-11-04T01:42:54.657Z", "2010-11-04T01:42:54.658Z"},
        {"00000000000000000001", "0", "snowflake", "1970-01-01T00:00:00.000Z", "1970-01-01T00:00:00.001Z"},
        {"18446744073709551615", "0", "snowflake", "2109-05-15T07:35:11.103Z", "2109-05-15T07:35:11.104Z"},
        {"18446744073709551615", "8640000000000000", "snowflake", "+275900-01-26T07:35:11.103Z",
         "+275900-01-26T07:35:11.104Z"},
        // Digits only, settled once: 6 and 8 are mintid's forms even with an epoch; without one
        // the families' shapes of 20, 24, 26 and 27 characters hold, and 32 digits are a UUID.
        {"202403", "discord", "tss2", "2024-03", "2024-04"},
        {"12345678901234567890", "", "xid", "1974-07-14T06:50:00Z", "1974-07-14T06:50:01Z"},
        {"12345678901234567890", "discord", "snowflake", "2108-04-10T14:00:21.676Z", "2108-04-10T14:00:21.677Z"},
        {"123456789012345678901234", "discord", "objectid", "1979-09-05T22:51:36Z", "1979-09-05T22:51:37Z"},
        {"01234567890123456789012345", "", "ulid", "2007-02-16T02:13:14.633Z", "2007-02-16T02:13:14.634Z"},
        {"012345678901234567890123456", "", "ksuid", "2014-06-05T09:06:29Z", "2014-06-05T09:06:30Z"},
        {"01234567890123456789012345678901", "", "uuid-other", "-", "-"},
    };
    // The until column matters most at the high ends: it is one unit past the last count and does
    // not fit the field. For the ObjectId of all F the start is 4294967295 s and until is
    // 4294967296 s, so adding the unit in 32 bits would wrap to 1970.
    for (const auto& c : cases) {
        const IdReading r = read_id(c.text, with_snowflake(c.snowflake_epoch));
        EXPECT_EQ(r.kind, c.kind) << c.text << ": " << r.error_text();
        EXPECT_EQ(time_of(r), c.time) << c.text;
        EXPECT_EQ(until_of(r), c.until) << c.text;
    }
}

TEST(FamiliesTest, InvalidContentsAndTheirReasons) {
    // One character more than the 63 that the expected reason allows, so the length alone makes
    // this prefix invalid.
    const std::string long_prefix(64, 'a');
    // The reasons are matched word for word, which also fixes which fault wins when a text has
    // several. Twenty-six base 32 characters hold 130 bits, so a first character above 7
    // overflows, but a first 'I' is reported as outside the alphabet. The prefix reasons quote
    // nothing from the prefix, so the escape byte in one row does not reach the message.
    const struct {
        std::string text;
        const char* snowflake_epoch;
        const char* reason;
    } cases[] = {
        {"80000000000000000000000000", "", "ulid: '8' as first character overflows 128 bits"},
        {"ZZZZZZZZZZZZZZZZZZZZZZZZZZ", "", "ulid: 'Z' as first character overflows 128 bits"},
        {"01ARZ3NDEKTSV4RRFFQ69G5FAU", "", "ulid: 'U' is not in Crockford's base 32"},
        {"I1ARZ3NDEKTSV4RRFFQ69G5FAV", "", "ulid: 'I' is not in Crockford's base 32"},
        {"01ARZ3NDEKTSV4RRFFQ69G5FAl", "", "ulid: 'l' is not in Crockford's base 32"},
        {"01ARZ3NDEKTSV4RRFFQ69G5FA-", "", "no known shape"},
        {"aWgEPTl1tmebfsQzFP4bxwgy80W", "", "ksuid: overflows 160 bits (above aWgEPTl1tmebfsQzFP4bxwgy80V)"},
        {"zzzzzzzzzzzzzzzzzzzzzzzzzzz", "", "ksuid: overflows 160 bits (above aWgEPTl1tmebfsQzFP4bxwgy80V)"},
        {"507f1f77bcf86cd79943901g", "", "no known shape"},  // hex only, as for UUIDs
        {"vvvvvvvvvvvvvvvvvvvv", "", "xid: 'v' as last character is not canonical (0 or g)"},
        {"00000000000000000001", "", "xid: '1' as last character is not canonical (0 or g)"},
        {"9m4e2mr0ui3e8a215n4w", "", "xid: 'w' is not in 0-9a-v"},
        {"9M4E2MR0UI3E8A215N4G", "", "xid: 'M' is not in 0-9a-v"},
        {"user_81h455vb4pex5vsknk084sn02q", "", "typeid: '8' as first character overflows 128 bits"},
        {"user_01h455vb4pex5vsknk084sn0uq", "", "typeid: 'u' is not in Crockford's base 32"},
        {"user_01H455VB4PEX5VSKNK084SN02Q", "", "typeid: 'H' in the suffix is not lower case"},
        {"_01h455vb4pex5vsknk084sn02q", "", "typeid: empty prefix before _"},
        {"User_01h455vb4pex5vsknk084sn02q", "", "typeid: prefix not of a-z and _"},
        {"us-er_01h455vb4pex5vsknk084sn02q", "", "typeid: prefix not of a-z and _"},
        {"us\x1b[2Jer_01h455vb4pex5vsknk084sn02q", "", "typeid: prefix not of a-z and _"},
        {"user__01h455vb4pex5vsknk084sn02q", "", "typeid: prefix not starting and ending with a letter"},
        {"_user_01h455vb4pex5vsknk084sn02q", "", "typeid: prefix not starting and ending with a letter"},
        {long_prefix + "_01h455vb4pex5vsknk084sn02q", "", "typeid: prefix longer than 63 characters"},
        {"user_01h455vb4pex5vsknk084sn02", "", "no known shape"},
        {"18446744073709551616", "discord", "snowflake: larger than 64 bits"},
        {"99999999999999999999", "twitter", "snowflake: larger than 64 bits"},
        {"20240230", "discord", "tss (YYYYMMDD): no day 30 in 2024-02"},
        {"175928847299117063", "", "a number: --snowflake=LAYOUT reads it as a Snowflake, --snowflake=unix-ms as Unix time"},
        {"1", "", "a number: --snowflake=LAYOUT reads it as a Snowflake, --snowflake=unix-ms as Unix time"},
        {"123456789012345678901", "", "no known shape"},
        {"123456789012345678901", "discord", "no known shape"},
        {"-1", "discord", "no known shape"},
        {"+175928847299117063", "discord", "no known shape"},
    };
    // The KSUID and Snowflake rows start one past the largest value: ...80W follows ...80V, and
    // 18446744073709551616 is 2^64. An invalid reading must also leave nothing that looks like a
    // result, so time, version and variant are checked to be at their empty values.
    for (const auto& c : cases) {
        const IdReading r = read_id(c.text, with_snowflake(c.snowflake_epoch));
        EXPECT_EQ(r.kind, kInvalidKind) << c.text;
        EXPECT_EQ(r.error_text(), c.reason) << c.text;
        EXPECT_FALSE(r.has_time) << c.text;
        EXPECT_EQ(r.uuid_version, -1) << c.text;
        EXPECT_EQ(r.variant, UuidVariant::none) << c.text;
    }
}

TEST(FamiliesTest, SnowflakeLayoutsAsTheOptionTakesThem) {
    // The accepted ranges, ends included, are 0 to 8640000000000000 for the epoch, 1 to 63 for the
    // shift and 1 to 8640000000000000 for the unit. Names match in either case, an epoch alone
    // implies shift 22 and unit 1, and a triple needs exactly three unsigned parts. The word all
    // also sets the Twitter layout beside every_layout.
    const struct {
        const char* text;
        bool valid;
        bool every_layout;
        std::int64_t epoch_ms;
        int shift;
        std::int64_t unit_ms;
    } cases[] = {
        {"twitter", true, false, 1'288'834'974'657, 22, 1},
        {"discord", true, false, 1'420'070'400'000, 22, 1},
        {"instagram", true, false, 1'314'220'021'721, 23, 1},
        {"mastodon", true, false, 0, 16, 1},
        {"sony", true, false, 1'409'529'600'000, 24, 10},
        {"linkedin", true, false, 0, 22, 1},
        {"all", true, true, 1'288'834'974'657, 22, 1},
        {"0", true, false, 0, 22, 1},
        {"8640000000000000", true, false, 8'640'000'000'000'000, 22, 1},
        {"1409529600000:24:10", true, false, 1'409'529'600'000, 24, 10},
        {"0:1:1", true, false, 0, 1, 1},
        {"8640000000000000:63:8640000000000000", true, false, 8'640'000'000'000'000, 63, 8'640'000'000'000'000},
        {"8640000000000001", false, false, 0, 22, 1},
        {"99999999999999999999", false, false, 0, 22, 1},
        {"0:0:1", false, false, 0, 22, 1},
        {"0:64:1", false, false, 0, 22, 1},
        {"0:22:0", false, false, 0, 22, 1},
        {"0:22", false, false, 0, 22, 1},
        {"0:22:1:", false, false, 0, 22, 1},
        {"0:22:1:1", false, false, 0, 22, 1},
        {":22:1", false, false, 0, 22, 1},
        {"0:+22:1", false, false, 0, 22, 1},
        {"0:22:8640000000000001", false, false, 0, 22, 1},
        {"Twitter", true, false, 1'288'834'974'657, 22, 1},
        {"ALL", true, true, 1'288'834'974'657, 22, 1},
        {"Threads", true, false, 1'314'220'021'721, 23, 1},
        {"sonyflake", true, false, 1'409'529'600'000, 24, 10},
        {"twitter2", false, false, 0, 22, 1},
        {"sony flake", false, false, 0, 22, 1},
        {"", false, false, 0, 22, 1},
        {"-1", false, false, 0, 22, 1},
        {"+1", false, false, 0, 22, 1},
        {"1.5", false, false, 0, 22, 1},
        {" 1", false, false, 0, 22, 1},
        {"1e3", false, false, 0, 22, 1},
    };
    for (const auto& c : cases) {
        // A new object for each row, so that values from an accepted layout cannot carry over into
        // a refused one. Refused rows expect epoch 0, shift 22 and unit 1, which shows that a
        // value such as the 64 in 0:64:1 is not stored before the refusal.
        SnowflakeOptions options;
        EXPECT_EQ(parse_snowflake_layout(c.text, options), c.valid) << c.text;
        EXPECT_EQ(options.given, c.valid) << c.text;
        EXPECT_EQ(options.every_layout, c.every_layout) << c.text;
        EXPECT_EQ(options.layout.epoch_ms, c.epoch_ms) << c.text;
        EXPECT_EQ(options.layout.shift, c.shift) << c.text;
        EXPECT_EQ(options.layout.unit_ms, c.unit_ms) << c.text;
    }
}

// Each layout's public example, the same bits given as numbers, the parts each layout names,
// and the ends of the widest and the coarsest layouts.
TEST(FamiliesTest, SnowflakeOfEveryLayout) {
    // The same bits appear under a name and under numbers: named layouts split the low bits into
    // parts, while numeric ones report them whole as low_bits. For 1000000000000000000 the low 22
    // bits are 2359296, and 2359296 >> 17 is the datacenter 18 of the Twitter row, with worker and
    // sequence both 0.
    const struct {
        const char* text;
        const char* layout;
        const char* time;
        const char* until;
        const char* fields;
    } cases[] = {
        {"1000000000000000000", "twitter", "2018-05-25T13:05:53.758Z", "2018-05-25T13:05:53.759Z",
         "layout=twitter datacenter=18 worker=0 sequence=0"},
        {"1212479452145082368", "twitter", "2020-01-01T21:03:22.827Z", "2020-01-01T21:03:22.828Z",
         "layout=twitter datacenter=8 worker=22 sequence=0"},
        {"175928847299117063", "discord", "2016-04-30T11:18:25.796Z", "2016-04-30T11:18:25.797Z",
         "layout=discord worker=1 process=0 increment=7"},
        {"3543204764587855491", "instagram", "2025-01-11T13:42:24.440Z", "2025-01-11T13:42:24.441Z",
         "layout=instagram shard=3779 sequence=643"},
        {"112277929257317646", "mastodon", "2024-04-15T23:53:58.911Z", "2024-04-15T23:53:58.912Z",
         "layout=mastodon sequence=46350"},
        {"540226260526170119", "sony", "2024-11-13T20:25:43.570Z", "2024-11-13T20:25:43.580Z",
         "layout=sony sequence=0 machine=7"},
        {"7256902784527069184", "linkedin", "2024-10-29T05:40:50.565Z", "2024-10-29T05:40:50.566Z",
         "layout=linkedin low_bits=487424"},
        {"540226260526170119", "1409529600000:24:10", "2024-11-13T20:25:43.570Z", "2024-11-13T20:25:43.580Z",
         "layout=1409529600000:24:10 low_bits=7"},
        {"112277929257317646", "0:16:1", "2024-04-15T23:53:58.911Z", "2024-04-15T23:53:58.912Z",
         "layout=0:16:1 low_bits=46350"},
        {"1000000000000000000", "1288834974657", "2018-05-25T13:05:53.758Z", "2018-05-25T13:05:53.759Z",
         "layout=1288834974657:22:1 low_bits=2359296"},
        {"18446744073709551615", "sony", "2363-02-02T06:57:57.750Z", "2363-02-02T06:57:57.760Z",
         "layout=sony sequence=255 machine=65535"},
        {"18446744073709551615", "mastodon", "+010889-08-02T05:31:50.655Z", "+010889-08-02T05:31:50.656Z",
         "layout=mastodon sequence=65535"},
        {"18446744073709551615", "0:63:7", "1970-01-01T00:00:00.007Z", "1970-01-01T00:00:00.014Z",
         "layout=0:63:7 low_bits=9223372036854775807"},
        {"18446744073709551615", "0:63:1000", "1970-01-01T00:00:01.000Z", "1970-01-01T00:00:02.000Z",
         "layout=0:63:1000 low_bits=9223372036854775807"},
    };
    // Time is (value >> shift) * unit + epoch, and until is one unit later. The Sonyflake example
    // has 32199994357 units of 10 ms above bit 24, hence an interval from .570 to .580. With
    // 0:63:7 only the top bit is left as time, one unit of 7 ms, so the interval runs from .007 to
    // .014.
    for (const auto& c : cases) {
        const IdReading r = read_id(c.text, with_snowflake(c.layout));
        EXPECT_EQ(r.kind, "snowflake") << c.text << " " << c.layout << ": " << r.error_text();
        EXPECT_EQ(time_of(r), c.time) << c.text << " " << c.layout;
        EXPECT_EQ(until_of(r), c.until) << c.text << " " << c.layout;
        EXPECT_EQ(fields_of(r), c.fields) << c.text << " " << c.layout;
    }
    // A time past what 64 bits of milliseconds hold is refused, never wrapped.
    const IdReading past = read_id("18446744073709551615", with_snowflake("8640000000000000:1:8640000000000000"));
    // Here 2^63 - 1 units of 8640000000000000 ms are far more than 64 bits can hold. The digits
    // and the layout are each valid by themselves, so only a check on the computed time can refuse
    // this.
    EXPECT_EQ(past.error_text(), "snowflake: its time is past the last instant this program reads");
    // The layout and low bits must not be listed either, although they could be read without the
    // time.
    EXPECT_EQ(past.field_count, 0U);
}

// The parts besides the time, as each family's makers name them.
TEST(FamiliesTest, WhatElseEachIdentifierHolds) {
    // The numbers follow from the text. In the first UUID the clock sequence is b3c8 without its
    // two variant bits, 33c8, or 13256. Its node starts with 9f, whose lowest bit is set, and
    // random_node is true; the node starting with 00 gives false. In the ObjectId the last three
    // bytes, 439011, are the counter 4427793. The CUID counter zzzz is 36^4 - 1, or 1679615.
    const struct {
        const char* text;
        const char* fields;
    } cases[] = {
        {"C232AB00-9414-11EC-B3C8-9F6BDECED846", "clock_sequence=13256 node=9f6bdeced846 random_node=true"},
        {"1ec9414c-232a-6b00-b3c8-9f6bdeced846", "clock_sequence=13256 node=9f6bdeced846 random_node=true"},
        {"f81d4fae-7dec-11d0-a765-00a0c91e6bf6", "clock_sequence=10085 node=00a0c91e6bf6 random_node=false"},
        {"017f22e2-79b0-7cc3-98c4-dc0c0c07398f", ""},
        {"507f1f77bcf86cd799439011", "random=bcf86cd799 counter=4427793"},
        {"9m4e2mr0ui3e8a215n4g", "machine=6354054 process=58408 counter=4271561"},
        {"0ujtsYcgvSTl8PAuAdqWYSMnLOv", "payload=b5a1cd34b5f99d1154fb6853345c9735"},
        {"aWgEPTl1tmebfsQzFP4bxwgy80V", "payload=ffffffffffffffffffffffffffffffff"},
        {"3jzfcijpj2z2a", "clock_id=6"},
        {"0J4AEXRN106Z0", "node_and_counter=1055712"},
        {"cm3xemk9o00070cm7ghnl6toe", "counter=7 fingerprint=0cm7"},
        {"cm3xemk9ozzzz0cm7ghnl6toe", "counter=1679615 fingerprint=0cm7"},
        {"03cwivkme1qhj3crprqujv4lu", "counter_hi=1221761 counter_lo=2081429 entropy=3281630226"},
        {"f5lxx1zz5pnorynqglhzmsp33", "counter_hi=16777215 counter_lo=16777215 entropy=4294967295"},
        {"01ARZ3NDEKTSV4RRFFQ69G5FAV", ""},
        {"x", ""},
    };
    // The first two texts are one instant and node written as UUID versions 1 and 6, and so must
    // list the same parts although their time bits are arranged differently. The SCRU128 of the
    // highest value fills each part: 2^24 - 1 in both counters and 2^32 - 1 in the entropy.
    for (const auto& c : cases) {
        EXPECT_EQ(fields_of(read_id(c.text)), c.fields) << c.text;
    }
}

// The layouts without a reference library, built from their published bit layouts: the
// time's units above the parts, each part in its own bits.
TEST(FamiliesTest, SnowflakeLayoutsFromTheirPublishedBits) {
    // A value must fit in its number of bits. The parts are joined with OR, so a larger one would
    // spill into the part above it and the expected text would no longer match the number built.
    struct Part {
        const char* name;
        int bits;
        std::uint64_t value;
    };
    const struct {
        const char* layout;
        std::int64_t epoch_ms;
        std::int64_t unit_ms;
        std::int64_t unix_ms;
        std::vector<Part> parts;  // most significant first, ending at bit 0
    } cases[] = {
        {"instagram", 1'314'220'021'721, 1, 1'314'220'021'721, {{"shard", 13, 0}, {"sequence", 10, 0}}},
        {"instagram", 1'314'220'021'721, 1, 1'736'602'944'440, {{"shard", 13, 8191}, {"sequence", 10, 1023}}},
        {"instagram", 1'314'220'021'721, 1, 1'700'000'000'000, {{"shard", 13, 1234}, {"sequence", 10, 77}}},
        {"mastodon", 0, 1, 0, {{"sequence", 16, 0}}},
        {"mastodon", 0, 1, 1'713'225'238'911, {{"sequence", 16, 65535}}},
        {"sony", 1'409'529'600'000, 10, 1'409'529'600'000, {{"sequence", 8, 0}, {"machine", 16, 0}}},
        {"sony", 1'409'529'600'000, 10, 1'731'529'543'570, {{"sequence", 8, 255}, {"machine", 16, 65535}}},
        {"sony", 1'409'529'600'000, 10, 1'409'529'600'000 + ((std::int64_t{1} << 39) - 1) * 10,
         {{"sequence", 8, 3}, {"machine", 16, 4660}}},
    };
    // The parts are packed first and their widths added up, because the total is the position of
    // the time. For Instagram 13 + 10 bits give shift 23, and shard 1234 with sequence 77 gives
    // 1234 << 10 | 77, or 1263693. The expected field text grows in the same loop and so has the
    // same order.
    for (const auto& c : cases) {
        int shift = 0;
        std::uint64_t value = 0;
        std::string fields = "layout=";
        fields += c.layout;
        for (const Part& part : c.parts) {
            shift += part.bits;
            value = value << part.bits | part.value;
            fields += ' ';
            fields += part.name;
            fields += '=';
            fields += std::to_string(part.value);
        }
        // The instant must not lie before the epoch and must be a whole number of units from it,
        // or the start read back would differ from unix_ms. For the Sonyflake row of 1731529543570
        // this is 321999943570 / 10 = 32199994357. In the last row the count is 2^39 - 1, which
        // above 24 low bits takes 63 bits and still fits.
        value |= static_cast<std::uint64_t>((c.unix_ms - c.epoch_ms) / c.unit_ms) << shift;
        const std::string text = std::to_string(value);
        const IdReading r = read_id(text, with_snowflake(c.layout));
        ASSERT_EQ(r.kind, "snowflake") << text << ": " << r.error_text();
        // The 3 asks for a count in thousandths of a second, the unit of unix_ms. The end must be
        // one layout unit later, 10 ms for Sonyflake and 1 ms for the others.
        EXPECT_EQ(family_encoding::unix_count(r.start, 3), c.unix_ms) << text;
        EXPECT_EQ(family_encoding::unix_count(r.until, 3), c.unix_ms + c.unit_ms) << text;
        EXPECT_EQ(fields_of(r), fields) << text;
    }
}

TEST(FamiliesTest, EveryLayoutInTimeOrder) {
    std::array<IdReading, kNamedSnowflakeLayouts> readings;
    // The call fills the array and returns how many readings it wrote. The check is fatal because
    // the loop below goes over the whole array, not just over the part that was filled.
    ASSERT_EQ(read_every_snowflake_layout("1000000000000000000", with_snowflake("all"), readings),
              kNamedSnowflakeLayouts);
    std::vector<std::string> rows;
    rows.reserve(readings.size());
    for (const IdReading& r : readings) {
        rows.push_back(time_of(r) + " " + std::string(r.description));
    }
    // One number under every named layout, sorted by the time it yields. Shifted by 22 it is
    // 238418579101 ms, which is 1977 from the Unix epoch and 2022 from Discord's. Mastodon shifts
    // by only 16, so its count is 64 times as large and comes last, in 2453.
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "1977-07-22T11:22:59.101Z Snowflake, LinkedIn layout (Unix epoch)",
                        "2015-06-04T14:48:31.271Z Snowflake, Instagram layout (epoch 2011-08-24T21:07:01.721Z)",
                        "2018-05-25T13:05:53.758Z Snowflake, Twitter epoch (2010-11-04T01:42:54.657Z)",
                        "2022-07-22T11:22:59.101Z Snowflake, Discord epoch (2015-01-01T00:00:00.000Z)",
                        "2033-07-21T16:27:27.750Z Snowflake, Sonyflake layout (epoch 2014-09-01T00:00:00Z, 10 ms)",
                        "2453-07-13T08:31:02.500Z Snowflake, Mastodon layout (Unix epoch)",
                    }));
    // A count of 0 is how refusal shows here, both for a number one past 64 bits and for a text
    // that is not all digits.
    EXPECT_EQ(read_every_snowflake_layout("18446744073709551616", with_snowflake("all"), readings), 0U);
    EXPECT_EQ(read_every_snowflake_layout("12ab", with_snowflake("all"), readings), 0U);
}

// Identifiers built from chosen bits: each time read out lies in the time bits it came from.
TEST(FamiliesTest, TimesComeFromTheirBits) {
    using namespace family_encoding;
    for (const TimeLayout& layout : kTimeLayouts) {
        const std::size_t time_bits = layout.time_bits;
        // The values are both ends of the field, the smallest step, and a mixed pattern that needs
        // 31 bits and so fits the 32-bit fields as well. The largest is built by shifting a 64-bit
        // one, which requires time_bits to be below 64.
        for (const std::uint64_t count : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{0x5A5A5A5A},
                                          (std::uint64_t{1} << time_bits) - 1}) {
            // The time bits, and every bit below them set.
            Number value = at_bit(count, layout.shift);
            // With the lower bits all set, a reader that takes in one bit too many or rounds up
            // gives a wrong time, even for count 0. An xid starts at bit 4: its 20 characters hold
            // 100 bits for 96 of content, and the four spare ones must be zero or the last
            // character is not canonical.
            for (std::size_t bit = layout.kind == "xid" ? 4 : 0; bit < layout.shift; ++bit) {
                // The words hold 32 bits each with the most significant first, so bit 0 is in the
                // last word. Bit 35 goes to the last word but one, since 35 / 32 is 1, under the
                // mask 1 << 3.
                value[value.size() - 1 - bit / 32] |= std::uint32_t{1} << (bit % 32);
            }
            const std::string text = encode(value, layout.digits, layout.width);
            // Only the Snowflake needs a layout. An epoch of 0 implies shift 22 and unit 1, so its
            // time is simply the value shifted, counted from 1970.
            const IdReading r = read_id(text, with_snowflake(layout.kind == "snowflake" ? "0" : ""));
            ASSERT_EQ(r.kind, layout.kind) << text << ": " << r.error_text();
            // The start is turned back into the family's own unit and its epoch taken off, which
            // must give exactly the count that was packed. Going through the epoch also tests
            // families that do not count from 1970.
            EXPECT_EQ(unix_count(r.start, layout.unit_digits) - layout.epoch, static_cast<std::int64_t>(count))
                << text;
            EXPECT_EQ(time_is_in_its_bits(text, r), true) << text;
        }
    }
}

// The families added beside the first six: each published example, the ends of each time
// field, and the rules that decide where their shapes meet others.
TEST(FamiliesTest, TidsTsidsPushIdsCuidsScru128sAndTraceIds) {
    // The widest times follow from the field widths: 2^53 - 1 microseconds for a TID, 2^42 - 1 ms
    // from 2020 for a TSID, and 36^8 - 1 = 2821109907455 ms for a CUID. The lowest TID and TSID
    // keep one letter in their low bits, because thirteen digits alone are read as a number. That
    // letter lies below the time and leaves it at zero.
    const struct {
        const char* text;
        const char* kind;
        const char* time;
        const char* until;
    } cases[] = {
        // The published examples.
        {"3jzfcijpj2z2a", "tid", "2023-06-30T15:03:01.887007Z", "2023-06-30T15:03:01.887008Z"},
        {"0J4AEXRN106Z0", "tsid", "2024-12-08T00:19:24.456Z", "2024-12-08T00:19:24.457Z"},
        {"-OFrJ24CPTXLcIPPjvh3", "pushid", "2025-01-05T16:33:09.965Z", "2025-01-05T16:33:09.966Z"},
        {"cm3xemk9o00070cm7ghnl6toe", "cuid", "2024-11-25T19:11:48.252Z", "2024-11-25T19:11:48.253Z"},
        {"03cwivkme1qhj3crprqujv4lu", "scru128", "2024-11-26T01:04:58.904Z", "2024-11-26T01:04:58.905Z"},
        {"6772800700000000d97a8af26532e259", "datadog", "2024-12-30T11:12:07Z", "2024-12-30T11:12:08Z"},
        {"1-5759e988-bd862e3fe1be46a994272793", "xray", "2016-06-09T22:11:20Z", "2016-06-09T22:11:21Z"},
        // The ends of each time field.
        {"22222222222a2", "tid", "1970-01-01T00:00:00.000000Z", "1970-01-01T00:00:00.000001Z"},
        {"bzzzzzzzzzzzz", "tid", "2255-06-05T23:47:34.740991Z", "2255-06-05T23:47:34.740992Z"},
        {"000000000000A", "tsid", "2020-01-01T00:00:00.000Z", "2020-01-01T00:00:00.001Z"},
        {"FZZZZZZZZZZZZ", "tsid", "2159-05-15T07:35:11.103Z", "2159-05-15T07:35:11.104Z"},
        {"--------------------", "pushid", "1970-01-01T00:00:00.000Z", "1970-01-01T00:00:00.001Z"},
        {"-zzzzzzzzzzzzzzzzzzz", "pushid", "2109-05-15T07:35:11.103Z", "2109-05-15T07:35:11.104Z"},
        {"c000000000000000000000000", "cuid", "1970-01-01T00:00:00.000Z", "1970-01-01T00:00:00.001Z"},
        {"czzzzzzzz0000000000000000", "cuid", "2059-05-25T17:38:27.455Z", "2059-05-25T17:38:27.456Z"},
        {"0000000000000000000000000", "scru128", "1970-01-01T00:00:00.000Z", "1970-01-01T00:00:00.001Z"},
        {"F5LXX1ZZ5PNORYNQGLHZMSP33", "scru128", "+010889-08-02T05:31:50.655Z", "+010889-08-02T05:31:50.656Z"},
        {"0000000100000000ffffffffffffffff", "datadog", "1970-01-01T00:00:01Z", "1970-01-01T00:00:02Z"},
        {"FFFFFFFF00000000FFFFFFFFFFFFFFFF", "datadog", "2106-02-07T06:28:15Z", "2106-02-07T06:28:16Z"},
        {"1-00000000-000000000000000000000000", "xray", "1970-01-01T00:00:00Z", "1970-01-01T00:00:01Z"},
        {"1-ffffffff-ffffffffffffffffffffffff", "xray", "2106-02-07T06:28:15Z", "2106-02-07T06:28:16Z"},
        // Where shapes meet: 32 hex digits with a zero top are no trace id, and no UUID of
        // versions 1 to 8 is one; 20 characters without '-' stay xids; a ULID whose random
        // part counts (a Julid) is a ULID.
        {"0000000000000000ffffffffffffffff", "uuid-other", "-", "-"},
        {"2ed6657de927568b95e12665a8aea6a2", "uuid-v5", "-", "-"},
        {"018e424a018b7540b10247b2e50b249a", "uuid7", "2024-03-15T13:25:30.123Z", "2024-03-15T13:25:30.124Z"},
        {"9m4e2mr0ui3e8a215n4g", "xid", "2011-03-22T17:50:19Z", "2011-03-22T17:50:20Z"},
        {"01ARZ3NDEK0000000000000001", "ulid", "2016-07-30T23:54:10.259Z", "2016-07-30T23:54:10.260Z"},
    };
    // These texts are read without a layout, so the family is settled by length, letter case and
    // leading characters alone.
    for (const auto& c : cases) {
        const IdReading r = read_id(c.text);
        EXPECT_EQ(r.kind, c.kind) << c.text << ": " << r.error_text();
        EXPECT_EQ(time_of(r), c.time) << c.text;
        EXPECT_EQ(until_of(r), c.until) << c.text;
    }
}

TEST(FamiliesTest, NewerFamiliesInvalidContentsAndShapeRules) {
    // The first characters are limited by width. Thirteen characters of 5 bits make 65 bits: in a
    // TID 'b' is 7, the highest with the top bit clear, while 'c' is 8 and sets it. In a TSID 'G'
    // is 16, and 16 * 2^60 is 2^64. In the push ID row the literal is split after \x1b, since the
    // escape would otherwise take the 3 as another hex digit.
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        // 13 characters: lower case is a TID, upper case a TSID, mixed case neither, and
        // digits alone a number.
        {"3jzfcijpj2z2A", "tid: mixed case (a TID is lower case, a TSID upper case)"},
        {"3jzfcijpj2z21", "tid: '1' is not in 2-7a-z (a TSID is written in upper case)"},
        {"0j4aexrn106z0", "tid: '0' is not in 2-7a-z (a TSID is written in upper case)"},
        {"czzzzzzzzzzzz", "tid: 'c' as first character sets the top bit (2-7ab only)"},
        {"kzzzzzzzzzzzz", "tid: 'k' as first character sets the top bit (2-7ab only)"},
        {"GJ4AEXRN106Z0", "tsid: 'G' as first character overflows 64 bits (0-F only)"},
        {"0J4AEXRN106U0", "tsid: 'U' is not in Crockford's base 32"},
        {"2222222222222", "a number: --snowflake=LAYOUT reads it as a Snowflake, --snowflake=unix-ms as Unix time"},
        // 20 characters with a leading '-'.
        {"-OFrJ24CPTXLcIPPjv.3", "pushid: '.' is not in -0-9A-Z_a-z"},
        {"-OFrJ24CPTXLcIPPjv\x1b" "3", "pushid: '\\x1b' is not in -0-9A-Z_a-z"},  // as a terminal shows it
        // 25 characters: a leading lower-case c is a CUID, the rest SCRU128.
        {"cm3xemk9o00070cm7ghnl6toE", "cuid: 'E' is not in 0-9a-z"},
        {"f5lxx1zz5pnorynqglhzmsp34", "scru128: overflows 128 bits (above f5lxx1zz5pnorynqglhzmsp33)"},
        {"zzzzzzzzzzzzzzzzzzzzzzzzz", "scru128: overflows 128 bits (above f5lxx1zz5pnorynqglhzmsp33)"},
        {"c-m3xemk9o00070cm7ghnl6t", "no known shape"},
        // X-Ray: both hex parts.
        {"1-5759e98g-bd862e3fe1be46a994272793", "xray: 'g' is not a hex digit"},
        {"1-5759e988-bd862e3fe1be46a99427279x", "xray: 'x' is not a hex digit"},
    };
    // The whole message is compared, so the rows also fix how a control byte is quoted: as the
    // four visible characters \x1b, not as the raw byte, which a terminal would act on.
    for (const auto& c : cases) {
        const IdReading r = read_id(c.text);
        EXPECT_FALSE(r.valid()) << c.text;
        EXPECT_EQ(r.error_text(), c.reason) << c.text;
    }
}

}  // namespace
