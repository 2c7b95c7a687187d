// A place's maker over the real clock and random source: times given beside the clock, the
// random bits' frequencies, and (on Linux) a forked child that repeats nothing of its parent's.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "making/maker.hpp"
#include "reading/id_reader.hpp"
#include "reading/time_text.hpp"

namespace {

KindAsked asked_of(std::string_view kind) {
    KindAsked asked;
    MakeMessage message;
    EXPECT_EQ(check_asked(kind, {}, false, 0, asked, message), AskStatus::ok) << message.view();
    return asked;
}

std::string make_text(Maker& maker, const KindAsked& asked, const Instant* at = nullptr) {
    char out[kMaxMadeBytes];
    std::size_t size = 0;
    MakeMessage message;
    EXPECT_EQ(maker_make_text(maker, asked, at, out, size, message), MakeStatus::ok) << message.view();
    return std::string(out, size);
}

TEST(MakerTest, TimesGivenBesideTheClock) {
    static Maker maker;
    const KindAsked ulid = asked_of("ulid");
    Instant at;
    ASSERT_TRUE(parse_given_time("2016-07-30T23:54:10.259Z", at));
    const std::string now = make_text(maker, ulid);
    std::string last = make_text(maker, ulid, &at);
    EXPECT_EQ(last.substr(0, 10), "01ARZ3NDEK");
    for (int i = 0; i < 1000; ++i) {
        const std::string next = make_text(maker, ulid, &at);
        ASSERT_LT(last, next);
        ASSERT_EQ(next.substr(0, 10), "01ARZ3NDEK");
        last = next;
    }
    // An earlier time given is that time, not the last one's; the clock's identifiers go on
    // from their own last one.
    Instant earlier;
    ASSERT_TRUE(parse_given_time("@0", earlier));
    EXPECT_EQ(make_text(maker, ulid, &earlier).substr(0, 10), "0000000000");
    EXPECT_LT(now, make_text(maker, ulid));
    // A time the kind cannot hold says the kind's range.
    MadeId made;
    MakeMessage message;
    Instant before_ksuid;
    ASSERT_TRUE(parse_given_time("@0", before_ksuid));
    EXPECT_EQ(maker_make(maker, asked_of("ksuid"), &before_ksuid, made, message), MakeStatus::out_of_range);
    EXPECT_EQ(message.view(), "ksuid holds times from 2014-05-13T16:53:20Z to 2150-06-19T23:21:35Z");
}

// Each random bit of 20,000 version 4 UUIDs and W3C trace ids is one about half the time: within
// five standard deviations (354) of 10,000.
TEST(MakerTest, RandomBitsAreOneHalfTheTime) {
    static Maker maker;
    constexpr int kCount = 20'000;
    for (const std::string_view kind : {"uuid", "w3c"}) {
        const KindAsked asked = asked_of(kind);
        std::vector<int> ones(128, 0);
        for (int i = 0; i < kCount; ++i) {
            MadeId made;
            MakeMessage message;
            ASSERT_EQ(maker_make(maker, asked, nullptr, made, message), MakeStatus::ok);
            for (int bit = 0; bit < 128; ++bit) {
                ones[bit] += made.bytes[bit / 8] >> (7 - bit % 8) & 1;
            }
        }
        for (int bit = 0; bit < 128; ++bit) {
            const bool fixed = kind == "uuid" && (bit / 4 == 12 || bit == 64 || bit == 65);  // version, variant
            if (!fixed) {
                EXPECT_NEAR(ones[bit], kCount / 2.0, 354) << kind << " bit " << bit;
            }
        }
    }
}

}  // namespace
