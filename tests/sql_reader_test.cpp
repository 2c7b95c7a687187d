// The lowest identifier of each time-ordered kind, and the C face that the SQL extensions
// call: microsecond rounding, instants, refused arguments and time texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "reading/id_reader.hpp"
#include "reading/lowest_id.hpp"
#include "sql/sql_reader.h"
#include "support/read_options.hpp"

namespace {

// Instants compare as (seconds, nanosecond): nanoseconds alone overflow past 2262.
std::pair<std::int64_t, std::int32_t> key(const Instant& at) {
    // Pairs compare seconds first, then nanoseconds. This orders instants before 1970 correctly
    // too, because the nanosecond counts forward from its second: {-1, 999'999'999} is the last
    // nanosecond before 1970 and sorts just below {0, 0}.
    return {at.unix_seconds, at.nanosecond};
}

// A reading's start or end (UTC) as an instant.
Instant instant_of(const CivilTime& t) {
    // Hours, minutes and seconds are added as forward counts to a day number that may be negative,
    // so no sign needs special care: 1969-12-31T23:59:59 is day -1, hour -1, minute -1 and second
    // -1 in turn.
    return {((days_from_civil(t.year, t.month, t.day) * 24 + t.hour) * 60 + t.minute) * 60 + t.second, t.nanosecond};
}

// Borrows a second when the nanosecond runs below zero, so {0, 0} becomes {-1, 999'999'999} and
// the nanosecond stays in the range that key() relies on. `at` is a copy, and the caller's instant
// is unchanged.
Instant minus_one_nanosecond(Instant at) {
    if (--at.nanosecond < 0) {
        at.nanosecond = 999'999'999;
        --at.unix_seconds;
    }
    return at;
}

// Checks lowest_id against a table and then against read_id, so that writing and reading an
// identifier must agree on the span. Both get the same options, since a Snowflake means nothing
// without its layout.
TEST(LowestIdTest, EachKindIsItsSmallestIdentifierHoldingTheInstant) {
    const struct {
        const char* kind;
        // The layout for the snowflake rows, a name or EPOCH_MS:SHIFT:UNIT_MS. In 0:63:7,
        // 13.999999 ms holds one whole unit of 7 ms, and 1 << 63 gives 9223372036854775808.
        const char* epoch;
        // Several of these lie inside a span, not at its start, to show that the remainder is
        // dropped: the ObjectId row has half a second over, and 1'350'508'407 alone gives the
        // leading 507f1f77.
        Instant at;
        // Everything below the time is zero, except bits the format fixes: a uuid7 keeps its
        // version 7 and its variant 8. An xid's seventh character shares its five bits between
        // time and the rest, so a time ending in binary 11 gives 11000, which is 24, written 'o'.
        const char* lowest;
    } cases[] = {
        {"uuid7", "", {1'710'509'130, 123'456'000}, "018e424a-018b-7000-8000-000000000000"},
        {"uuid7", "", {0, 0}, "00000000-0000-7000-8000-000000000000"},
        {"uuid7", "", {281'474'976'710, 655'999'999}, "ffffffff-ffff-7000-8000-000000000000"},
        {"uuid-v6", "", {-12'219'292'800, 0}, "00000000-0000-6000-8000-000000000000"},
        {"uuid-v6", "", {1'710'509'130, 123'456'789}, "1eee2cf7-e5d9-6787-8000-000000000000"},
        {"ulid", "", {1'469'922'850, 259'000'000}, "01ARZ3NDEK0000000000000000"},
        {"ulid", "", {281'474'976'710, 655'000'000}, "7ZZZZZZZZZ0000000000000000"},
        {"ksuid", "", {1'400'000'000, 0}, "000000000000000000000000000"},
        {"ksuid", "", {1'507'608'047, 999'999'999}, "0ujtsT5xN49RIv7vRkXBy3rhkHI"},
        {"ksuid", "", {5'694'967'295, 0}, "aWgEPLxxrZOFaOlDVFHTB3ZiQOO"},
        {"objectid", "", {1'350'508'407, 500'000'000}, "507f1f770000000000000000"},
        {"objectid", "", {4'294'967'295, 0}, "ffffffff0000000000000000"},
        {"xid", "", {1'300'816'219, 0}, "9m4e2mo0000000000000"},
        {"xid", "", {4'294'967'295, 0}, "vvvvvvo0000000000000"},
        {"snowflake", "twitter", {1'656'432'460, 105'000'000}, "1541815603604488192"},
        {"snowflake", "discord", {1'420'070'400, 0}, "0"},
        {"snowflake", "discord", {1'420'070'400 + 4'398'046'511, 103'000'000}, "18446744073705357312"},
        {"snowflake", "0", {0, 999'999}, "0"},
        {"snowflake", "sony", {1'731'529'543, 579'999'999}, "540226260526170112"},
        {"snowflake", "mastodon", {1'713'225'238, 911'000'000}, "112277929257271296"},
        {"snowflake", "instagram", {1'736'602'944, 440'500'000}, "3543204764583985152"},
        {"snowflake", "0:63:7", {0, 13'999'999}, "9223372036854775808"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.lowest);
        const ReadOptions options = with_snowflake(c.epoch);
        const LowestId lowest = lowest_id(c.kind, c.at, options);
        // Stops the test here on failure, because the text that view() gives is compared and read
        // back below.
        ASSERT_EQ(lowest.status, LowestStatus::ok);
        EXPECT_EQ(lowest.view(), c.lowest);
        // It is of the kind, and its span holds the instant.
        const IdReading reading = read_id(lowest.view(), options);
        // The reader must recognise the kind from the text and layout alone, which would fail if
        // the version or variant bits were left out.
        EXPECT_EQ(reading.kind, c.kind);
        ASSERT_TRUE(reading.has_time);
        const Instant start = instant_of(reading.start);
        // The span is half open: its start belongs to it and its end belongs to the next one,
        // hence LE here and GT for the end.
        EXPECT_LE(key(start), key(c.at));
        EXPECT_GT(key(instant_of(reading.until)), key(c.at));
        // Every instant of the same span has the same lowest identifier, and the span before
        // has a smaller one (as text, where it has one at all; Snowflakes as numbers).
        EXPECT_EQ(lowest_id(c.kind, start, options).view(), c.lowest);
        // Steps back from the start of the span, not from c.at, which may lie well inside it; one
        // nanosecond less than c.at could still give the same identifier. For a row at the very
        // beginning of its kind's times the status is not ok, and neither comparison below runs.
        const LowestId before = lowest_id(c.kind, minus_one_nanosecond(start), options);
        if (before.status == LowestStatus::ok && std::string_view(c.kind) == "snowflake") {
            // Snowflakes are decimal without padding, so as text "9" would sort above "10". The
            // conversion is unsigned because the largest rows go beyond a signed 64-bit integer.
            EXPECT_LT(std::stoull(std::string(before.view())), std::stoull(std::string(lowest.view())));
        } else if (before.status == LowestStatus::ok) {
            // Comparing as text follows time only between texts of one length, so the length is
            // checked first.
            EXPECT_EQ(before.size, lowest.size);
            EXPECT_LT(before.view(), lowest.view());
        }
    }
}

// Takes instants just past the edges of what each format can hold, mostly one step beyond a row
// that the test above accepts. Discord's 42 bits of milliseconds end at 4'398'046'511.103 s after
// its epoch, so .104 must be refused and not wrap round to zero.
TEST(LowestIdTest, InstantsOutsideAKindsTimesHaveNone) {
    const struct {
        const char* kind;
        const char* epoch;
        // The rows made from INT64_MIN and INT64_MAX hold seconds that no longer fit in 64 bits
        // once multiplied to milliseconds. They must be refused as well, not overflow into a
        // plausible time.
        Instant at;
    } cases[] = {
        {"uuid7", "", {-1, 999'999'999}},          {"uuid7", "", {281'474'976'710, 656'000'000}},
        {"uuid-v6", "", {-12'219'292'801, 0}},     {"uuid-v6", "", {-12'219'292'800 + 115'292'150'461, 0}},
        {"ulid", "", {-1, 0}},                      {"ulid", "", {281'474'976'711, 0}},
        {"ksuid", "", {1'399'999'999, 999'999'999}}, {"ksuid", "", {5'694'967'296, 0}},
        {"objectid", "", {-1, 0}},                  {"objectid", "", {4'294'967'296, 0}},
        {"xid", "", {4'294'967'296, 0}},            {"snowflake", "discord", {1'420'070'399, 999'999'999}},
        {"snowflake", "discord", {1'420'070'400 + 4'398'046'511, 104'000'000}},
        {"ulid", "", {INT64_MIN / 2, 0}},          {"snowflake", "8640000000000000", {INT64_MAX / 4, 0}},
        {"snowflake", "sony", {12'404'645'877, 760'000'000}}, {"snowflake", "0:63:7", {0, 14'000'000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.at.unix_seconds));
        EXPECT_EQ(lowest_id(c.kind, c.at, with_snowflake(c.epoch)).status, LowestStatus::out_of_range);
    }
}

// Keeps two refusals apart: a name that has no lowest identifier, and snowflake, which has one but
// cannot be computed until a layout is given. Names match exactly, so "ULID" is unknown although
// "ulid" is not.
TEST(LowestIdTest, KindsWithoutOneAndSnowflakesWithoutEpoch) {
    for (const char* kind : {"ts", "uuid", "uuid-v1", "typeid", "ULID", "", "invalid"}) {
        EXPECT_EQ(lowest_id(kind, {}, {}).status, LowestStatus::unknown_kind) << kind;
    }
    EXPECT_EQ(lowest_id("snowflake", {}, {}).status, LowestStatus::needs_snowflake);
    // The message names every kind that has one.
    for (const char* kind : {"uuid7", "uuid-v6", "ulid", "ksuid", "objectid", "xid", "snowflake"}) {
        EXPECT_NE(kNoLowestIdMessage.find(kind), std::string_view::npos) << kind;
        // Ties the message to the function: a kind listed above must also be one that lowest_id
        // knows. Another status would pass, since only unknown_kind is ruled out.
        EXPECT_NE(lowest_id(kind, {1'500'000'000, 0}, with_snowflake("0")).status, LowestStatus::unknown_kind);
    }
}

// Borrows the bytes without copying them, so the string behind `s` must outlive the call that
// reads it. A null C string must not be passed, because making a string_view from one is
// undefined; callers choose kNoEpoch for that case.
mintid_sql_text text(std::string_view s) {
    return {s.data(), s.size()};
}

// A null pointer says that the argument was not given. This differs from text(""), an argument
// that was given and is empty, which the tests below expect to be refused both as a layout and as
// a list of kinds.
constexpr mintid_sql_text kNoEpoch = {nullptr, 0};

// Checks that the microsecond span covers the exact one: the start goes down and the end goes up.
// A tick from 500 ns to 600 ns therefore becomes microseconds 0 to 1.
TEST(SqlReaderTest, SpansRoundOutwardToMicroseconds) {
    const struct {
        const char* id;
        const char* epoch;
        // Rounded toward the past, not toward zero. For 100 ns after -12'219'292'800 s, dropping
        // the fraction toward zero would give a start one microsecond too late, after the
        // identifier's own time.
        std::int64_t time_us;
        std::int64_t until_us;
        // The text keeps the precision of the identifier, seven digits for 100 ns ticks, and so
        // still tells apart the first two rows, whose microseconds are equal.
        const char* time_text;
    } cases[] = {
        // 100 ns ticks: 500 ns into a microsecond, and on one.
        {"c232ab05-9414-11ec-b3c8-9f6bdeced846", nullptr, 1'645'557'742'000'000, 1'645'557'742'000'001,
         "2022-02-22T19:22:22.0000005Z"},
        {"c232ab00-9414-11ec-b3c8-9f6bdeced846", nullptr, 1'645'557'742'000'000, 1'645'557'742'000'001,
         "2022-02-22T19:22:22.0000000Z"},
        // Before 1970 the start still rounds down.
        {"00000001-0000-1000-8000-000000000000", nullptr, -12'219'292'800'000'000, -12'219'292'799'999'999,
         "1582-10-15T00:00:00.0000001Z"},
        {" '01ARZ3NDEKTSV4RRFFQ69G5FAV', ", nullptr, 1'469'922'850'259'000, 1'469'922'850'260'000,
         "2016-07-30T23:54:10.259Z"},
        {"175928847299117063", "discord", 1'462'015'105'796'000, 1'462'015'105'797'000, "2016-04-30T11:18:25.796Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        mintid_sql_reading reading{};
        // The choice between text() and kNoEpoch is made here because c.epoch may be null, which
        // text() cannot take.
        ASSERT_EQ(mintid_sql_read(text(c.id), c.epoch ? text(c.epoch) : kNoEpoch, 1, &reading), MINTID_SQL_OK);
        EXPECT_TRUE(reading.valid);
        ASSERT_TRUE(reading.has_instant);
        EXPECT_EQ(reading.time_us, c.time_us);
        EXPECT_EQ(reading.until_us, c.until_us);
        EXPECT_EQ(std::string_view(reading.time_text, reading.time_text_size), c.time_text);
    }
}

// Covers the ways to have no instant: a local time whose zone is unknown, a valid identifier that
// holds no time, and text that is no identifier.
TEST(SqlReaderTest, LocalTimesAndTimelessIdentifiersHaveNoInstant) {
    const struct {
        const char* id;
        int valid;
        const char* kind;
    } cases[] = {
        {"20240315-142530", 1, "ts"},
        {"0.202403.0DhguK", 1, "vsa"},
        {"9b2f6c1e-3d4a-4f0b-8e27-5c1d9a7b3e60", 1, "uuid"},
        {"1541815603606036480", 0, "invalid"},  // a number, without an epoch
        {"", 0, "invalid"},
    };
    for (const auto& c : cases) {
        mintid_sql_reading reading{};
        // The status is OK even for the rows that are not valid. An unreadable identifier is a
        // result, told by `valid` and `kind`; error statuses are for refused arguments.
        ASSERT_EQ(mintid_sql_read(text(c.id), kNoEpoch, 1, &reading), MINTID_SQL_OK);
        EXPECT_EQ(reading.valid, c.valid) << c.id;
        EXPECT_EQ(std::string_view(reading.kind, reading.kind_size), c.kind);
        EXPECT_FALSE(reading.has_instant) << c.id;
        // This holds for the local form too: it has a time, but no text is given for it because it
        // names no instant.
        EXPECT_EQ(reading.time_text_size, 0U);
    }
}

// Separates arguments that are wrong in themselves, which give an error status, from an instant
// that a kind cannot hold, which gives MINTID_SQL_NULL.
TEST(SqlReaderTest, RefusedEpochsAndKindsAreErrorsNotNulls) {
    mintid_sql_reading reading{};
    char out[MINTID_SQL_JSON_MAX];
    std::size_t size = 0;
    // "all" gives more than one reading, which a scalar function cannot return.
    for (const char* epoch : {"", "Twitterx", "-1", "1.5", "8640000000000001", " discord", "all", "ALL", "0:0:1"}) {
        EXPECT_EQ(mintid_sql_read(text("1"), text(epoch), 0, &reading), MINTID_SQL_BAD_SNOWFLAKE) << epoch;
        EXPECT_EQ(mintid_sql_json(text("1"), text(epoch), out, &size), MINTID_SQL_BAD_SNOWFLAKE) << epoch;
        // A ULID needs no layout, yet a bad one is still refused, so a misspelt argument does not
        // pass unnoticed. Layouts are not trimmed as identifiers are: " discord" is refused.
        EXPECT_EQ(mintid_sql_lowest(text("ulid"), 0, 0, text(epoch), out, &size), MINTID_SQL_BAD_SNOWFLAKE) << epoch;
    }
    EXPECT_EQ(mintid_sql_lowest(text("ts"), 0, 0, kNoEpoch, out, &size), MINTID_SQL_BAD_KIND);
    EXPECT_EQ(mintid_sql_lowest(text("snowflake"), 0, 0, kNoEpoch, out, &size), MINTID_SQL_NEEDS_SNOWFLAKE);
    // One second before 1970 is a proper instant that a ULID cannot hold, so the answer is null
    // and not an error.
    EXPECT_EQ(mintid_sql_lowest(text("ulid"), -1, 0, kNoEpoch, out, &size), MINTID_SQL_NULL);
    EXPECT_STREQ(mintid_sql_message(MINTID_SQL_BAD_SNOWFLAKE),
                 "invalid Snowflake layout (twitter, discord, instagram or threads, mastodon, sony or sonyflake, "
                 "linkedin, EPOCH_MS or EPOCH_MS:SHIFT:UNIT_MS; unix-s, unix-ms, unix-us or unix-ns for Unix counts)");
}

// What a scan through the C face hands on: where each identifier lies, its kind and its span.
struct FoundRow {
    // In bytes from 0, measured from the start of the text that was handed to the scan.
    std::size_t offset;
    std::string text;
    std::string kind;
    bool has_instant;

    // All four members take part, so a row with the right text but a wrong offset, kind or instant
    // flag fails the test.
    bool operator==(const FoundRow&) const = default;
};

// Lets a failed comparison print rows in a readable form. It has to stay in the namespace of
// FoundRow, where argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& out, const FoundRow& row) {
    return out << row.offset << ":" << row.text << ":" << row.kind << ":" << row.has_instant;
}

// What gather works on, passed through the C interface as a void pointer. `text` must be the very
// bytes given to the scan, because a match is cut out of it by offset and size.
struct ScanRun {
    std::string_view text;
    std::vector<FoundRow> rows;
};

void gather(void* context, const mintid_sql_found* found) {
    auto& run = *static_cast<ScanRun*>(context);
    // Copies the text and kind into strings, so the rows do not depend on the callback's pointers
    // once it returns. The comparison with 0 is needed as well: an int may not narrow to bool
    // inside braces.
    run.rows.push_back({found->offset, std::string(run.text.substr(found->offset, found->size)),
                        std::string(found->reading.kind, found->reading.kind_size), found->reading.has_instant != 0});
}

// The second argument lists the kinds and the third gives the layout. With no list the KSUID in
// the line is passed over, and with "ksuid" it is the only one found.
TEST(SqlReaderTest, ScansAsTheCommandScans) {
    const std::string_view line = "key=01J00CF73VV3RS3DTR98H6BCFN-retry v=0.202406.0DhguK ksuid 0ujtsYcgvSTl8PAuAdqWYSMnLOv";
    ScanRun run{line, {}};
    ASSERT_EQ(mintid_sql_scan(text(line), kNoEpoch, kNoEpoch, 1, gather, &run), MINTID_SQL_OK);
    // Offsets count from 0: "key=" takes bytes 0 to 3, so the ULID starts at 4, and its 26
    // characters with "-retry v=" bring the next match to 39.
    EXPECT_EQ(run.rows, (std::vector<FoundRow>{{4, "01J00CF73VV3RS3DTR98H6BCFN", "ulid", true},
                                               {39, "0.202406.0DhguK", "vsa", false}}));
    // gather only appends, so the rows of the first scan would otherwise be counted with the
    // second.
    run.rows.clear();
    ASSERT_EQ(mintid_sql_scan(text(line), text("ksuid"), kNoEpoch, 1, gather, &run), MINTID_SQL_OK);
    EXPECT_EQ(run.rows, (std::vector<FoundRow>{{61, "0ujtsYcgvSTl8PAuAdqWYSMnLOv", "ksuid", true}}));

    // Refused lists and layouts are errors, before anything is handed on.
    run.rows.clear();
    // "snowflake" is a known kind, but refused here because no layout comes with it; with
    // "discord" below the same list is accepted. The empty list is an error, unlike an absent one,
    // which selects the default kinds.
    for (const char* kinds : {"nosuch", "ulid,", "", "snowflake"}) {
        EXPECT_EQ(mintid_sql_scan(text(line), text(kinds), kNoEpoch, 1, gather, &run), MINTID_SQL_BAD_SCAN_KINDS)
            << kinds;
    }
    EXPECT_EQ(mintid_sql_scan(text(line), kNoEpoch, text("all"), 1, gather, &run), MINTID_SQL_BAD_SNOWFLAKE);
    // One check serves all the refused calls above, since nothing clears the rows between them.
    EXPECT_EQ(run.rows, std::vector<FoundRow>{});
    ScanRun numbers{"id 175928847299117063", {}};
    EXPECT_EQ(mintid_sql_scan(text(numbers.text), text("snowflake"), text("discord"), 1, gather, &numbers), MINTID_SQL_OK);
    EXPECT_EQ(numbers.rows, (std::vector<FoundRow>{{3, "175928847299117063", "snowflake", true}}));
    EXPECT_NE(std::string_view(mintid_sql_message(MINTID_SQL_BAD_SCAN_KINDS)).find("xray"), std::string_view::npos);
}

// Compares the whole object as text, so the order of its keys and its nulls count too. Outer
// blanks are gone from "id", while the quotes and comma around the identifier remain, escaped.
TEST(SqlReaderTest, JsonIsTheCommandsObject) {
    char out[MINTID_SQL_JSON_MAX];
    std::size_t size = 0;
    ASSERT_EQ(mintid_sql_json(text("  \"507f1f77bcf86cd799439011\",\t"), kNoEpoch, out, &size), MINTID_SQL_OK);
    EXPECT_EQ(std::string_view(out, size),
              R"({"id":"\"507f1f77bcf86cd799439011\",","kind":"objectid","time":"2012-10-17T21:13:27Z",)"
              R"("until":"2012-10-17T21:13:28Z","zone":"UTC","version":null,"variant":null,)"
              R"("fields":{"random":"bcf86cd799","counter":4427793},"error":null,"warning":null})");
    // The longest text there is, all of it escaped, fits.
    const std::string hostile(1 << 20, '\x01');
    // The function gets no buffer size, so `out` must hold MINTID_SQL_JSON_MAX bytes. A control
    // character grows to several bytes when escaped, and the bound must hold because an over-long
    // text is cut and reported instead of being written out in full.
    ASSERT_EQ(mintid_sql_json(text(hostile), kNoEpoch, out, &size), MINTID_SQL_OK);
    EXPECT_NE(std::string_view(out, size).find("longer than 1024 bytes"), std::string_view::npos);
}

// mintid_sql_read, which takes its quick roads where it can, reads `id` as the full reader
// (mintid_sql_read_parts) does.
void expect_quick_read_is_the_readers(const std::string& id) {
    // Left uninitialised on purpose of the comparison: each road through mintid_sql_read has to
    // set the members read below by itself.
    mintid_sql_reading quick;
    ASSERT_EQ(mintid_sql_read(text(id.c_str()), kNoEpoch, 0, &quick), MINTID_SQL_OK);
    mintid_sql_parts parts;
    ASSERT_EQ(mintid_sql_read_parts(text(id.c_str()), kNoEpoch, &parts), MINTID_SQL_OK);
    EXPECT_EQ(std::string_view(quick.kind, quick.kind_size), std::string_view(parts.reading.kind, parts.reading.kind_size))
        << id;
    EXPECT_EQ(quick.valid, parts.reading.valid) << id;
    // The times mean something only when the flag is set, so the flags must agree first. A failed
    // ASSERT leaves this helper alone, and the calling test goes on to its next identifier.
    ASSERT_EQ(quick.has_instant, parts.reading.has_instant) << id;
    if (quick.has_instant != 0) {
        EXPECT_EQ(quick.time_us, parts.reading.time_us) << id;
        EXPECT_EQ(quick.until_us, parts.reading.until_us) << id;
    }
    ASSERT_EQ(quick.has_utc_span, parts.reading.has_utc_span) << id;
    if (quick.has_utc_span != 0) {
        // Compares count, length and number of digits together, since the count can be understood
        // only in its own unit.
        EXPECT_EQ(std::tie(quick.unix_count, quick.unix_length, quick.unix_digits),
                  std::tie(parts.reading.unix_count, parts.reading.unix_length, parts.reading.unix_digits))
            << id;
    }
}

TEST(SqlReaderTest, QuickUuidSpansAreTheReadersSpans) {
    // Every version under every variant, nil and max, with random other bits.
    std::uint64_t state = 0x9E3779B97F4A7C15;
    // An xorshift generator: from a fixed start that is not zero it gives the same bits in every
    // run, so a failing index can be repeated.
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int i = 0; i < 4096; ++i) {
        std::uint64_t high = next();
        std::uint64_t low = next();
        // The low 16 bits of the high half begin with the version digit, so i % 16 goes into bits
        // 12 to 15. The variant is the top two bits of the low half: i = 39 gives version 7 and 39
        // / 16 % 4 = 2, binary 10, the usual variant. All 64 pairs recur every 64 rounds.
        high = (high & ~std::uint64_t{0xF000}) | static_cast<std::uint64_t>(i % 16) << 12;
        low = (low & ~(std::uint64_t{3} << 62)) | static_cast<std::uint64_t>(i / 16 % 4) << 62;
        // The last two rounds give up their random bits for nil and max, which the masks above
        // would practically not produce.
        if (i == 4094 || i == 4095) {
            high = low = i == 4094 ? 0 : ~std::uint64_t{0};
        }
        unsigned char bytes[16];
        for (int b = 0; b < 8; ++b) {
            // Most significant byte first, the order in which a UUID is written: b = 0 shifts by
            // 56 and b = 7 by 0.
            bytes[b] = static_cast<unsigned char>(high >> (56 - 8 * b));
            bytes[8 + b] = static_cast<unsigned char>(low >> (56 - 8 * b));
        }
        mintid_sql_reading reading;
        mintid_sql_read_uuid(bytes, 0, &reading);
        std::int64_t time_us = 0;
        std::int64_t until_us = 0;
        // The same UUID goes in as two integers here and as 16 bytes above; both must give one
        // answer.
        const int has_instant = mintid_sql_uuid_instant(high, low, &time_us, &until_us);
        ASSERT_EQ(has_instant, reading.has_instant) << i;
        if (has_instant != 0) {
            EXPECT_EQ(time_us, reading.time_us) << i;
            EXPECT_EQ(until_us, reading.until_us) << i;
        }
        // The same UUID as text, in either case, and wrapped (which the quick road leaves).
        const char* const hex = i % 2 == 0 ? "0123456789abcdef" : "0123456789ABCDEF";
        std::string digits;
        for (const std::uint64_t half : {high, low}) {
            // Runs from the highest nibble down, so the digits come out in reading order. The
            // shift binds tighter than the &, which then keeps one digit.
            for (int nibble = 15; nibble >= 0; --nibble) {
                digits += hex[half >> (4 * nibble) & 0xF];
            }
        }
        const std::string hyphenated = digits.substr(0, 8) + "-" + digits.substr(8, 4) + "-" + digits.substr(12, 4) +
                                       "-" + digits.substr(16, 4) + "-" + digits.substr(20);
        for (const std::string& id : {hyphenated, "{" + hyphenated + "}", digits}) {
            expect_quick_read_is_the_readers(id);
        }
    }
    // Near misses of the hyphenated form: each place holding a byte at the edges of the hex
    // digits' ranges, a hyphen, or a byte past ASCII; too short, too long, another variant.
    const std::string v7 = "018e424a-018b-7540-b102-47b2e50b249a";
    // Tries 15 bytes in each of 36 places. Some changes leave a valid UUID, such as a hyphen put
    // where one already stands, so the two readers are compared on accepted and refused texts
    // alike.
    for (std::size_t place = 0; place < v7.size(); ++place) {
        for (const char c : {'/', '0', '9', ':', '@', 'A', 'F', 'G', '`', 'a', 'f', 'g', '-', '\x80', '\xE6'}) {
            std::string id = v7;
            id[place] = c;
            expect_quick_read_is_the_readers(id);
        }
    }
    // Place 19 holds the variant digit: 'b' begins with binary 10, while the '7' put there begins
    // with 01.
    for (const std::string& id : {v7.substr(0, 35), v7 + " ", v7.substr(0, 19) + "7" + v7.substr(20)}) {
        expect_quick_read_is_the_readers(id);
    }
}


TEST(SqlReaderTest, QuickUlidsAreTheReadersUlids) {
    // The first is read on the quick road, the others around it, all as --json reads them.
    for (const char* id : {"01ARZ3NDEKTSV4RRFFQ69G5FAV", "01arz3ndektsv4rrffq69g5fav", " 01ARZ3NDEKTSV4RRFFQ69G5FAV",
                           "\"01ARZ3NDEKTSV4RRFFQ69G5FAV\"", "81ARZ3NDEKTSV4RRFFQ69G5FAV", "01ARZ3NDEKTSV4RRFFQ69G5FAU",
                           "7ZZZZZZZZZZZZZZZZZZZZZZZZZ", "0000000000000000000000000I"}) {
        // Only agreement is checked, not which texts are valid. The list includes a first digit of
        // 8, which goes past 128 bits because 26 characters carry 130, and a 'U', which the ULID
        // alphabet lacks.
        expect_quick_read_is_the_readers(id);
    }
}

// The object --json prints, put together again from its parts as an adapter would.
std::string object_of(const mintid_sql_parts& p) {
    // A null pointer becomes JSON's null, and other text is put in quotes as it is. Nothing is
    // escaped here, so the parts must arrive already escaped for the objects to match.
    const auto quoted_or_null = [](const char* data, std::size_t size) {
        std::string value = data == nullptr ? "null" : "\"";
        if (data != nullptr) {
            value.append(data, size).push_back('"');
        }
        return value;
    };
    // Absence is marked differently from part to part: has_time covers both times, a negative
    // version means none, a null pointer marks a missing zone or variant, and fields, error and
    // warning go by size. `fields` is JSON already and gets no quotes.
    std::string json = "{\"id\":\"" + std::string(p.id, p.id_size) + "\",\"kind\":\"" +
                       std::string(p.reading.kind, p.reading.kind_size) + "\",\"time\":" +
                       (p.has_time != 0 ? quoted_or_null(p.time_text, p.time_text_size) : "null") + ",\"until\":" +
                       (p.has_time != 0 ? quoted_or_null(p.until_text, p.until_text_size) : "null") +
                       ",\"zone\":" + quoted_or_null(p.zone, p.zone_size) + ",\"version\":" +
                       (p.version >= 0 ? std::to_string(p.version) : "null") +
                       ",\"variant\":" + quoted_or_null(p.variant, p.variant_size) + ",\"fields\":" +
                       (p.fields_size > 0 ? std::string(p.fields, p.fields_size) : "null") + ",\"error\":" +
                       (p.error_size > 0 ? quoted_or_null(p.error, p.error_size) : "null") + ",\"warning\":" +
                       (p.warning_size > 0 ? quoted_or_null(p.warning, p.warning_size) : "null") + "}";
    return json;
}

TEST(SqlReaderTest, PartsAreTheJsonObjects) {
    // Must outlive the table below, which keeps only a pointer into it.
    const std::string too_long(5000, 'a');
    const struct {
        const char* id;
        const char* snowflake;
    } cases[] = {
        {"c232ab00-9414-11ec-b3c8-9f6bdeced846", nullptr},  // 100 ns, fields of every type
        {" 01ARZ3NDEKTSV4RRFFQ69G5FAV\t", nullptr},
        {"2024-03-15_14-25-30", nullptr},  // a local form
        {"00000000-0000-0000-0000-000000000000", nullptr},
        {"1541815603606036480", "twitter"},
        {"not an id", nullptr},
        {"zzzzzzzzzzzzzzzzzzzzzzzzzz", nullptr},
        {too_long.c_str(), nullptr},
    };
    for (const auto& c : cases) {
        const mintid_sql_text layout = c.snowflake != nullptr ? text(c.snowflake) : kNoEpoch;
        char json[MINTID_SQL_JSON_MAX];
        std::size_t size = 0;
        ASSERT_EQ(mintid_sql_json(text(c.id), layout, json, &size), MINTID_SQL_OK);
        mintid_sql_parts parts;
        ASSERT_EQ(mintid_sql_read_parts(text(c.id), layout, &parts), MINTID_SQL_OK);
        // Compared byte for byte, so parts and object must also agree on shortened and invalid
        // identifiers.
        EXPECT_EQ(object_of(parts), std::string_view(json, size)) << c.id;
    }
    mintid_sql_parts parts;
    ASSERT_EQ(mintid_sql_read_parts(text("c232ab00-9414-11ec-b3c8-9f6bdeced846"), kNoEpoch, &parts), MINTID_SQL_OK);
    EXPECT_EQ(parts.unix_count, 16455577420000000);  // in units of 100 ns, exactly
    EXPECT_EQ(parts.unix_digits, 7);
    EXPECT_EQ(parts.start.year, 2022);
    // The span is one tick of 100 ns and starts on a whole second, so its end has nanosecond 100.
    EXPECT_EQ(parts.until.nanosecond, 100);
    // An over-long text cut inside a character: the byte left over is U+FFFD, as in --json.
    const std::string cut_inside = std::string(39, 'a') + "\xC3\xA9" + std::string(2000, 'b');
    ASSERT_EQ(mintid_sql_read_parts(text(cut_inside), kNoEpoch, &parts), MINTID_SQL_OK);
    // The shortened id keeps 40 bytes: 39 letters and the first byte of a two-byte character. That
    // lone byte becomes the three bytes of U+FFFD, and the dots follow.
    EXPECT_EQ(std::string_view(parts.id, parts.id_size), std::string(39, 'a') + "\xEF\xBF\xBD...");
    EXPECT_EQ(mintid_sql_read_parts(text("1"), text("tweeter"), &parts), MINTID_SQL_BAD_SNOWFLAKE);
}

// A time without a zone is taken as UTC, and an offset is subtracted: 14:25:30.5+01:00 and
// 13:25:30.5 UTC are the same instant. More than nine digits of fraction are accepted, but an
// unpadded month, second 60, a trailing blank or a bare hour is not.
TEST(SqlReaderTest, TimeTextsAsSqliteWritesThem) {
    const struct {
        const char* text;
        std::int64_t unix_seconds;  // -1 with nanosecond -1: not a time
        // This member alone marks a refused text, since -1 seconds is also the proper result for
        // the row just before 1970.
        std::int32_t nanosecond;
    } cases[] = {
        {"2024-03-15", 1'710'460'800, 0},
        {"2024-03-15 13:25", 1'710'509'100, 0},
        {"2024-03-15T13:25:30", 1'710'509'130, 0},
        {"2024-03-15T13:25:30.1234567891Z", 1'710'509'130, 123'456'789},
        {"2024-03-15 14:25:30.5+01:00", 1'710'509'130, 500'000'000},
        {"2024-03-15 08:10:30-05:15", 1'710'509'130, 0},
        {"1969-12-31T23:59:59.999Z", -1, 999'000'000},
        {"2024-02-30", -1, -1},
        {"2024-3-15", -1, -1},
        {"2024-03-15T25:00", -1, -1},
        {"2024-03-15T13:25:60", -1, -1},
        {"2024-03-15T13:25:30.", -1, -1},
        {"2024-03-15T13:25:30 ", -1, -1},
        {"2024-03-15T13", -1, -1},
        {"2024-03-15+1:00", -1, -1},
        {"now", -1, -1},
        {"", -1, -1},
    };
    for (const auto& c : cases) {
        std::int64_t seconds = -1;
        std::int32_t nanosecond = -1;
        const int ok = mintid_sql_parse_time(text(c.text), &seconds, &nanosecond);
        EXPECT_EQ(ok != 0, c.nanosecond >= 0) << c.text;
        // After a refusal only the return value is checked, and nothing is expected of the two
        // outputs.
        if (ok != 0) {
            EXPECT_EQ(seconds, c.unix_seconds) << c.text;
            EXPECT_EQ(nanosecond, c.nanosecond) << c.text;
        }
    }
}

}  // namespace
