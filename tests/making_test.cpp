// The maker's kinds driven by a fake clock and random source: each reads back as itself at its
// time, in order within a tick, when the clock steps back and when a counter runs out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "making/make_id.hpp"
#include "reading/id_reader.hpp"
#include "reading/time_text.hpp"

namespace {

// A fixed pseudo-random sequence (xorshift), or one byte again and again.
struct FakeRandom {
    // The start must not be zero: shifting and xoring zero gives zero, so the sequence would never
    // leave it. Each FakeRandom starts from this same state, which makes runs repeat exactly.
    std::uint32_t state = 0x2545F491;
    int constant = -1;  // 0 to 255: every byte is this one
    bool failing = false;
};

// The context must point to a FakeRandom that outlives the call. The state moves on even while a
// constant is given, so returning to the sequence later does not replay its start.
bool fake_fill(void* context, std::uint8_t* out, std::size_t size) {
    FakeRandom& random = *static_cast<FakeRandom*>(context);
    for (std::size_t i = 0; i < size; ++i) {
        random.state ^= random.state << 13;
        random.state ^= random.state >> 17;
        random.state ^= random.state << 5;
        // A negative constant selects the sequence, of which the low byte of the 32-bit state is
        // given.
        out[i] = random.constant >= 0 ? static_cast<std::uint8_t>(random.constant) : static_cast<std::uint8_t>(random.state);
    }
    // The bytes are written even when the source is failing, so a caller can tell only from this
    // result.
    return !random.failing;
}

// The check is an EXPECT, so a refused kind is reported with its message and the test still goes
// on with what was asked. Cases that want a refusal call check_asked themselves.
KindAsked asked_of(std::string_view kind, std::string_view layout = {}, bool worker_given = false,
                 std::int64_t worker = 0) {
    KindAsked asked;
    MakeMessage message;
    EXPECT_EQ(check_asked(kind, layout, worker_given, worker, asked, message), AskStatus::ok) << message.view();
    return asked;
}

// Takes dates as well as Unix times after an @, in seconds or with a unit, as in @1700000000 and
// @-1ms.
Instant instant_of(std::string_view text) {
    Instant at;
    EXPECT_TRUE(parse_given_time(text, at)) << text;
    return at;
}

// A tick counts in the kind's own unit, so the number belongs to this kind and layout and cannot
// be passed to a maker of another.
std::uint64_t tick_at(const KindAsked& asked, const Instant& at) {
    std::uint64_t tick = 0;
    EXPECT_TRUE(tick_of(asked, at, tick));
    return tick;
}

// Keeps the request, the random source and the state of one maker together, so calls in a row
// continue from each other. A new Maker1 knows of no earlier tick, which is why tests start one
// for each case.
struct Maker1 {
    explicit Maker1(const KindAsked& made_asked) : asked(made_asked) {}

    KindAsked asked;
    FakeRandom random;
    KindState state;

    // Expects success, so tests of a failure call make_id directly. The RandomSource is built at
    // each call from this object's own member, so changes to random take effect at the next call
    // and a moved Maker1 keeps no stale pointer.
    MadeId next(std::uint64_t tick) {
        MadeId made;
        EXPECT_EQ(make_id(asked, tick, RandomSource{fake_fill, &random}, state, made), MakeStatus::ok);
        return made;
    }
    std::string text(const MadeId& made) const {
        char out[kMaxMadeBytes];
        // put_made_text fills the buffer and returns the length before the string copies from it,
        // so no terminating zero is needed.
        return std::string(out, put_made_text(asked, made, out));
    }
};

// Compares just the bytes in use, from the first on, which is the order of the identifiers as
// numbers where the most significant byte comes first.
bool less_bytes(const MadeId& a, const MadeId& b) {
    return std::lexicographical_compare(a.bytes.begin(), a.bytes.begin() + static_cast<std::ptrdiff_t>(a.size),
                                        b.bytes.begin(), b.bytes.begin() + static_cast<std::ptrdiff_t>(b.size));
}

// The 60-bit stamp of a version 1 UUID: time_hi, time_mid, time_low.
std::uint64_t uuid1_stamp(const MadeId& made) {
    const auto& b = made.bytes;
    // The first byte is widened before its shift, since 0x80 or more moved up 24 places does not
    // fit a signed int. The low 32 bits of the stamp come first in the bytes, so byte order is not
    // time order for this version.
    const std::uint64_t low = std::uint64_t{b[0]} << 24 | b[1] << 16 | b[2] << 8 | b[3];
    const std::uint64_t mid = std::uint64_t{b[4]} << 8 | b[5];
    // The mask drops the version, held in the upper four bits of byte 6. The U suffix keeps the
    // value unsigned, as the braces refuse a narrowing from int.
    const std::uint64_t high = std::uint64_t{b[6] & 0x0FU} << 8 | b[7];
    return high << 48 | mid << 32 | low;
}

// Every kind with a time, as mintid-parse names what it reads, and the layout it needs.
struct TimedKind {
    std::string_view kind;
    // The two names can differ: uuid6 is read as uuid-v6, and typeid:user is read as typeid
    // without its prefix.
    std::string_view read_as;
    std::string_view layout;
};

// Three tests run over this table: reading back, a million in one tick, and the clock stepping
// back. A row added here must hold in each of them. The kinds uuid and w3c are left out because a
// time is required of what is read.
constexpr TimedKind kTimedKinds[] = {
    {"uuid7", "uuid7", ""},       {"uuid6", "uuid-v6", ""},     {"uuid1", "uuid-v1", ""},
    {"ulid", "ulid", ""},         {"typeid:user", "typeid", ""}, {"ksuid", "ksuid", ""},
    {"objectid", "objectid", ""}, {"xid", "xid", ""},           {"scru128", "scru128", ""},
    {"tsid", "tsid", ""},         {"tid", "tid", ""},           {"snowflake", "snowflake", "twitter"},
    {"snowflake", "snowflake", "sony"}, {"snowflake", "snowflake", "mastodon"},
    {"snowflake", "snowflake", "1700000000000:16:3"}, {"pushid", "pushid", ""},
    {"xray", "xray", ""},         {"datadog", "datadog", ""},
};

// Without a layout the reader's default options stand. With one, the reader gets the same layout
// text that the maker was given.
ReadOptions read_options(std::string_view layout) {
    ReadOptions options;
    if (!layout.empty()) {
        EXPECT_TRUE(parse_snowflake_layout(layout, options.snowflake));
    }
    return options;
}

TEST(MakingTest, EveryKindReadsBackAsItselfAtItsTime) {
    // The first instant has nanoseconds that coarser kinds must cut off. The second is 2147483648
    // seconds, one more than a signed 32-bit count holds. The third is 1700000000 seconds, the
    // same moment that opens the layout 1700000000000:16:3.
    for (const std::string_view when : {"2024-03-15T14:25:30.123456789Z", "2038-01-19T03:14:08Z", "2023-11-14T22:13:20Z"}) {
        const Instant at = instant_of(when);
        for (const TimedKind& timed : kTimedKinds) {
            Maker1 maker{asked_of(timed.kind, timed.layout)};
            const std::string text = maker.text(maker.next(tick_at(maker.asked, at)));
            const IdReading reading = read_id(text, read_options(timed.layout));
            EXPECT_EQ(reading.kind, timed.read_as) << text << " " << reading.error_text();
            ASSERT_TRUE(reading.has_time) << text;
            // The span read holds the instant: it starts at most one unit before it.
            std::int64_t per_second = 1;
            // Ten to the power of unix_digits gives the units in a second: 3 digits give 1000.
            // More than 9 digits would make the divisor below zero.
            for (int i = 0; i < reading.unix_digits; ++i) {
                per_second *= 10;
            }
            // With 3 digits the first instant is 1710512730 * 1000 + 123456789 / 1000000, which is
            // 1710512730123. The division rounds down, as the part of a unit that has passed does
            // not count.
            const std::int64_t units = at.unix_seconds * per_second + at.nanosecond / (1'000'000'000 / per_second);
            EXPECT_LE(reading.unix_count, units) << text << " at " << when;
            // The end is exclusive: a time read too early fails here, and one read too late fails
            // the check before.
            EXPECT_GT(reading.unix_count + reading.unix_length, units) << text << " at " << when;
        }
    }
}

TEST(MakingTest, RandomKindsAndTheirShapes) {
    Maker1 uuid{asked_of("uuid")};
    EXPECT_EQ(read_id(uuid.text(uuid.next(0))).kind, "uuid");
    Maker1 w3c{asked_of("w3c")};
    const std::string trace = w3c.text(w3c.next(0));
    EXPECT_EQ(trace.size(), 32U);
    EXPECT_EQ(trace.find_first_not_of("0123456789abcdef"), std::string::npos);
    // A W3C trace id is never all zero: a source of zeros is asked again, and here never stops
    // giving them, so the maker must draw again rather than return one; checked with a source
    // that gives zeros once.
    Maker1 zeros{asked_of("w3c")};
    zeros.random.constant = 0;
    // Counts the calls and points at the maker's own source, so that the source can change between
    // one draw and the next.
    struct Once {
        FakeRandom* random;
        int calls = 0;
    } once{&zeros.random};
    // The lambda captures nothing, so it can serve as a plain function, and reaches the counter
    // through the context as fake_fill does.
    const RandomSource zeros_once{[](void* context, std::uint8_t* out, std::size_t size) {
                                      Once& o = *static_cast<Once*>(context);
                                      // The count is compared before it rises: call 0 gives zeros,
                                      // and from call 1 on the constant is -1, which selects the
                                      // sequence.
                                      o.random->constant = o.calls++ == 0 ? 0 : -1;
                                      return fake_fill(o.random, out, size);
                                  },
                                  &once};
    MadeId made;
    ASSERT_EQ(make_id(zeros.asked, 0, zeros_once, zeros.state, made), MakeStatus::ok);
    // Two calls mean one draw refused and one taken, so this also fixes that a whole trace id is
    // asked for in a single call.
    EXPECT_EQ(once.calls, 2);
    EXPECT_NE(zeros.text(made), std::string(32, '0'));
    // A TypeID without a prefix is 26 characters that a lower-case ULID also is, and reads as one.
    Maker1 bare{asked_of("typeid")};
    const std::string bare_text = bare.text(bare.next(tick_at(bare.asked, instant_of("@1700000000"))));
    EXPECT_EQ(read_id(bare_text).kind, "ulid") << bare_text;
    // Ten characters of five bits hold the 48-bit time, here 1700000000000 milliseconds, so this
    // part does not depend on the random source.
    EXPECT_EQ(bare_text.substr(0, 10), "01hf7yat00");
}

// A million in one tick: each greater than the one before, as bytes, and as text for the
// first ten thousand; version 1's stamps increase instead.
TEST(MakingTest, AMillionInOneTickIncrease) {
    const Instant at = instant_of("2024-03-15T14:25:30.123456789Z");
    for (const TimedKind& timed : kTimedKinds) {
        Maker1 maker{asked_of(timed.kind, timed.layout)};
        // The tick passed in stays the same, but the maker may run ahead of it. The twitter layout
        // holds 4096 in a tick, so the millionth identifier bears a time 244 ticks later.
        const std::uint64_t tick = tick_at(maker.asked, at);
        MadeId last = maker.next(tick);
        std::string last_text = maker.text(last);
        for (int i = 1; i < 1'000'000; ++i) {
            const MadeId made = maker.next(tick);
            if (timed.kind == "uuid1") {
                // ASSERT ends the test at the first pair out of order, which keeps one fault from
                // being reported up to a million times.
                ASSERT_LT(uuid1_stamp(last), uuid1_stamp(made)) << i;
            } else {
                ASSERT_TRUE(less_bytes(last, made)) << timed.kind << " " << timed.layout << " at " << i;
            }
            if (i < 10'000 && timed.kind != "uuid1") {
                const std::string text = maker.text(made);
                ASSERT_LT(last_text, text) << timed.kind << " at " << i;
                // Moves on only along with the text check. The makes checked as text follow one
                // another from the first, so each is compared with its direct predecessor.
                last_text = text;
            }
            last = made;
        }
    }
}

TEST(MakingTest, TheClockSteppingBackKeepsTheLastTime) {
    const Instant at = instant_of("2024-03-15T14:25:30Z");
    for (const TimedKind& timed : kTimedKinds) {
        Maker1 maker{asked_of(timed.kind, timed.layout)};
        const std::uint64_t tick = tick_at(maker.asked, at);
        const MadeId first = maker.next(tick);
        // Five ticks are five of the kind's units: 5 seconds for ksuid, 5 milliseconds for ulid,
        // 500 nanoseconds for uuid6.
        const MadeId after_step_back = maker.next(tick - 5);
        // Not an equality, since the second make may itself move the tick on, as it does for kinds
        // whose stamp rises with each identifier.
        EXPECT_GE(maker.state.tick, tick) << timed.kind;
        if (timed.kind != "uuid1") {
            EXPECT_TRUE(less_bytes(first, after_step_back)) << timed.kind << " " << timed.layout;
        }
        // Once the clock passes the last time, the time is the clock's again.
        maker.next(tick + 1000);
        // A jump of 1000 ticks is far beyond any lead gained in two makes, so the state must equal
        // the clock exactly.
        EXPECT_EQ(maker.state.tick, tick + 1000) << timed.kind;
    }
}

// Where a tick's counter runs out (a source of 0xFF bytes starts it at its top), the next
// identifier bears the next tick; at the kind's last tick, there is none.
TEST(MakingTest, ACounterRunOutMovesToTheNextTick) {
    const struct {
        std::string_view kind;
        std::string_view layout;
        // It is 1 where the counter starts from random bytes, as 0xFF leaves no room after the
        // first. The twitter and sony sequences start at 0 whatever the source gives, so their 12
        // and 8 bits hold 4096 and 256.
        int makes;  // how many a tick holds from the top of its counter
    } cases[] = {
        {"ulid", "", 1},    {"ksuid", "", 1},  {"pushid", "", 1},   {"xray", "", 1},
        {"datadog", "", 1}, {"tsid", "", 1},   {"objectid", "", 1}, {"xid", "", 1},
        {"scru128", "", 1}, {"snowflake", "mastodon", 1}, {"snowflake", "twitter", 4096},
        {"snowflake", "sony", 256},
    };
    const Instant at = instant_of("2024-03-15T14:25:30Z");
    for (const auto& c : cases) {
        Maker1 maker{asked_of(c.kind, c.layout)};
        maker.random.constant = 0xFF;
        const std::uint64_t tick = tick_at(maker.asked, at);
        MadeId last = maker.next(tick);
        // Starts at 1 because one identifier of this tick has already been made.
        for (int i = 1; i < c.makes; ++i) {
            last = maker.next(tick);
        }
        EXPECT_EQ(maker.state.tick, tick) << c.kind;
        const MadeId moved = maker.next(tick);
        EXPECT_EQ(maker.state.tick, tick + 1) << c.kind << " " << c.layout;
        // The counter may start again lower, but the time stands before it in the bytes, so the
        // later tick alone makes the identifier greater.
        EXPECT_TRUE(less_bytes(last, moved)) << c.kind;

        // A fresh maker is needed, as the state of the first has already moved past its tick.
        Maker1 at_end{asked_of(c.kind, c.layout)};
        at_end.random.constant = 0xFF;
        const std::uint64_t end = last_tick(at_end.asked);
        for (int i = 0; i < c.makes; ++i) {
            // next expects success, so the last tick must be usable to the end of its counter;
            // just the make after that is refused.
            at_end.next(end);
        }
        MadeId none;
        EXPECT_EQ(make_id(at_end.asked, end, RandomSource{fake_fill, &at_end.random}, at_end.state, none),
                  MakeStatus::out_of_range)
            << c.kind;
    }
    // The stamps that move on themselves stop at their last tick too.
    for (const std::string_view kind : {"tid", "uuid6", "uuid1"}) {
        Maker1 maker{asked_of(kind)};
        const std::uint64_t end = last_tick(maker.asked);
        // One make is enough here: each further one needs a stamp higher by one, and there is none
        // after the last.
        maker.next(end);
        MadeId none;
        EXPECT_EQ(make_id(maker.asked, end, RandomSource{fake_fill, &maker.random}, maker.state, none),
                  MakeStatus::out_of_range)
            << kind;
    }
}

TEST(MakingTest, AFailingRandomSourceMakesNothing) {
    for (const std::string_view kind : {"uuid", "uuid7", "uuid1", "ulid", "objectid", "scru128", "tsid", "tid", "w3c"}) {
        Maker1 maker{asked_of(kind)};
        maker.random.failing = true;
        MadeId made;
        EXPECT_EQ(make_id(maker.asked, 1'000'000, RandomSource{fake_fill, &maker.random}, maker.state, made),
                  MakeStatus::random_failed)
            << kind;
        // A failed draw must leave the state as it was, so that a later call with a working source
        // starts as a first one would.
        EXPECT_FALSE(maker.state.started) << kind;
    }
}

TEST(MakingTest, SnowflakeWorkerAndSequenceWhereTheLayoutKeepsThem) {
    const struct {
        std::string_view layout;
        std::int64_t worker;
        std::string_view worker_field;  // as the reader's fields name the worker's bits
        // For twitter the worker is 7 * 32 + 3 = 227, and its upper bits, 227 / 32, read 7. The
        // remaining 3 is not checked.
        std::uint64_t shown;            // what that field reads
    } cases[] = {
        {"twitter", 7 * 32 + 3, "datacenter", 7},
        {"discord", 5, "process", 5},
        {"instagram", 4000, "shard", 4000},
        {"sony", 65535, "machine", 65535},
    };
    for (const auto& c : cases) {
        Maker1 maker{asked_of("snowflake", c.layout, true, c.worker)};
        const std::uint64_t tick = tick_at(maker.asked, instant_of("2024-03-15T14:25:30Z"));
        // This identifier is dropped: it takes sequence 0, so that the next one in the same tick
        // must show 1. A sequence stuck at 0 would otherwise go unnoticed.
        maker.next(tick);
        const std::string text = maker.text(maker.next(tick));
        const IdReading reading = read_id(text, read_options(c.layout));
        ASSERT_TRUE(reading.valid()) << text;
        bool found_worker = false;
        bool found_sequence = false;
        for (std::size_t i = 0; i < reading.field_count; ++i) {
            const IdField& field = reading.fields[i];
            // Once found, the flag stays set, so the order of the fields does not matter.
            found_worker = found_worker || (field.name() == c.worker_field && field.number == c.shown);
            found_sequence = found_sequence || ((field.name() == "sequence" || field.name() == "increment") && field.number == 1);
        }
        EXPECT_TRUE(found_worker) << c.layout << " " << text;
        EXPECT_TRUE(found_sequence) << c.layout << " " << text;
    }
}

TEST(MakingTest, WhatIsAskedIsCheckedWithAMessage) {
    const struct {
        std::string_view kind;
        std::string_view layout;
        // Separate from the number because 0 is itself a worker: mastodon refuses a given 0,
        // having no bits for it, while leaving the worker out is accepted.
        bool worker_given;
        std::int64_t worker;
        AskStatus status;
        std::string_view message;
    } cases[] = {
        {"nope", "", false, 0, AskStatus::unknown_kind, "unknown kind; the kinds are uuid, uuid7,"},
        {"cuid", "", false, 0, AskStatus::unknown_kind, "kind not made; CUID's authors withdrew it as unsafe"},
        {"typeid:User", "", false, 0, AskStatus::bad_prefix, "invalid TypeID prefix in: prefix not of a-z and _"},
        {"typeid:", "", false, 0, AskStatus::bad_prefix, "invalid TypeID prefix in: empty prefix"},
        {"snowflake", "", false, 0, AskStatus::needs_snowflake, "the kind snowflake needs a Snowflake layout; the"},
        {"snowflake", "nope", false, 0, AskStatus::bad_snowflake, "invalid Snowflake layout; the layouts are"},
        {"snowflake", "all", false, 0, AskStatus::bad_snowflake, "Snowflake layout not made; one layout"},
        {"snowflake", "linkedin", false, 0, AskStatus::no_maker_rule, "Snowflake layout not made: how its makers"},
        {"snowflake", "twitter", true, 1024, AskStatus::bad_worker, "the worker of the Snowflake layout twitter is 0 to 1023"},
        {"snowflake", "sony", true, -1, AskStatus::bad_worker, "the worker of the Snowflake layout sony is 0 to 65535"},
        {"snowflake", "0:8:1", true, 1, AskStatus::bad_worker, "the Snowflake layout 0:8:1 has no worker bits"},
        {"snowflake", "mastodon", true, 0, AskStatus::bad_worker, "the Snowflake layout mastodon has no worker bits"},
        {"ulid", "twitter", false, 0, AskStatus::bad_snowflake, "a Snowflake layout goes with the kind snowflake only"},
        {"ulid", "", true, 1, AskStatus::bad_snowflake, "a worker goes with the kind snowflake only"},
    };
    for (const auto& c : cases) {
        KindAsked asked;
        MakeMessage message;
        EXPECT_EQ(check_asked(c.kind, c.layout, c.worker_given, c.worker, asked, message), c.status) << c.kind;
        // Just the start is compared, so the lists of kinds and layouts that follow can grow
        // without changing this table.
        EXPECT_TRUE(message.view().starts_with(c.message)) << message.view();
    }
    // Kinds in any case; the prefix as given.
    EXPECT_EQ(asked_of("ULID").kind, MakeKind::ulid);
    // Case is ignored in the kind alone: typeid:User is refused above for its prefix.
    EXPECT_EQ(asked_of("TypeID:user").prefix_text(), "user");
    EXPECT_EQ(asked_of("snowflake", "1700000000000:16:3").snowflake.worker_bits, 4);
}

TEST(MakingTest, TimesOutsideAKindsRange) {
    const struct {
        std::string_view kind;
        std::string_view layout;
        std::string_view before;  // the last instant before the range, and the first after it
        // Where the unit is finer than the text, this is the next whole step: tid ends at
        // 9007199254740991 microseconds, and 9007199254741ms is the first whole millisecond after
        // it. For uuid7, 281474976710656 is 2 to the power 48, one more than 48 bits hold.
        std::string_view after;
        std::string_view range;
    } cases[] = {
        {"uuid7", "", "@-1ms", "@281474976710656ms",
         "uuid7 holds times from 1970-01-01T00:00:00.000Z to +010889-08-02T05:31:50.655Z"},
        {"ksuid", "", "2014-05-13T16:53:19Z", "2150-06-19T23:21:36Z",
         "ksuid holds times from 2014-05-13T16:53:20Z to 2150-06-19T23:21:35Z"},
        {"datadog", "", "@0", "@4294967296", "datadog holds times from 1970-01-01T00:00:01Z to 2106-02-07T06:28:15Z"},
        {"tsid", "", "2019-12-31T23:59:59.999Z", "2159-05-15T07:35:11.104Z",
         "tsid holds times from 2020-01-01T00:00:00.000Z to 2159-05-15T07:35:11.103Z"},
        {"uuid6", "", "1582-10-14T23:59:59Z", "@103072857661",
         "uuid6 holds times from 1582-10-15T00:00:00.0000000Z to 5236-03-31T21:21:00.6846975Z"},
        {"tid", "", "@-1", "@9007199254741ms",
         "tid holds times from 1970-01-01T00:00:00.000000Z to 2255-06-05T23:47:34.740991Z"},
        {"snowflake", "sony", "2014-08-31T23:59:59Z", "2188-11-16T03:28:58.88Z",
         "snowflake (sony) holds times from 2014-09-01T00:00:00.000Z to 2188-11-16T03:28:58.879Z"},
    };
    for (const auto& c : cases) {
        const KindAsked asked = asked_of(c.kind, c.layout);
        std::uint64_t tick = 0;
        EXPECT_FALSE(tick_of(asked, instant_of(c.before), tick)) << c.kind;
        EXPECT_FALSE(tick_of(asked, instant_of(c.after), tick)) << c.kind;
        MakeMessage message;
        describe_range(asked, message);
        EXPECT_EQ(message.view(), c.range);
        // The range's ends are in it.
        const std::string_view ends = message.view().substr(message.view().find("from ") + 5);
        const std::string_view first = ends.substr(0, ends.find(' '));
        const std::string_view last = ends.substr(ends.rfind(' ') + 1);
        if (!first.starts_with('+')) {
            EXPECT_TRUE(tick_of(asked, instant_of(first), tick)) << first;
        }
        // A year above 9999 is written with a plus sign and is not parsed back here. Among these
        // cases that is uuid7's end, which is checked by its text and by the instant after it.
        if (!last.starts_with('+')) {
            EXPECT_TRUE(tick_of(asked, instant_of(last), tick)) << last;
            // Ties the two functions together: the time printed as the last must fall in the last
            // tick. For sony, .879 is the final millisecond of a 10 millisecond tick, and rounding
            // down finds that tick.
            EXPECT_EQ(tick, last_tick(asked)) << last;
        }
    }
}

}  // namespace
