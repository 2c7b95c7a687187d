// The platform layer against itself: local calendar fields, UTC offset and the wall clock
// must describe one instant, and random fills must reach every byte.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/platform.hpp"
#include "reading/civil_time.hpp"

namespace {

TEST(PlatformTest, LocalFieldsMinusOffsetGiveTheWallClock) {
    // The tests run with TZ set to a zone half an hour off a whole hour, so that a wrong
    // sign or a lost half hour in the offset shows here.
    const platform::WallTime now = platform::read_wall_clock();
    const platform::LocalTime local = platform::to_local_time(now);
    const std::int64_t local_seconds =
        days_from_civil(local.year, local.month, local.day) * 86400 +
        std::int64_t{local.hour} * 3600 + std::int64_t{local.minute} * 60 + local.second;
    EXPECT_EQ(local_seconds - local.utc_offset_seconds, now.seconds);
    EXPECT_EQ(local.nanosecond, now.nanosecond);
    EXPECT_GE(now.nanosecond, 0);
    EXPECT_LT(now.nanosecond, 1'000'000'000);
    EXPECT_GT(now.seconds, 1'700'000'000);  // after November 2023
}

TEST(PlatformTest, KnownInstantInTheTestZone) {
    const char* zone = std::getenv("TZ");
    if (zone == nullptr || std::string(zone) != "<+0530>-5:30") {
        GTEST_SKIP() << "needs TZ=<+0530>-5:30, as ctest sets it";
    }
    // 2024-03-15 13:25:30 UTC; in the test zone (+05:30) that is 18:55:30.
    const platform::LocalTime local = platform::to_local_time({1710509130, 123456700});
    EXPECT_EQ(local.utc_offset_seconds, 5 * 3600 + 1800);
    EXPECT_EQ(local.year, 2024);
    EXPECT_EQ(local.month, 3);
    EXPECT_EQ(local.day, 15);
    EXPECT_EQ(local.hour, 18);
    EXPECT_EQ(local.minute, 55);
    EXPECT_EQ(local.second, 30);
    EXPECT_EQ(local.nanosecond, 123456700);
}

TEST(PlatformTest, InstantsPast2038InTheTestZone) {
    const char* zone = std::getenv("TZ");
    if (zone == nullptr || std::string(zone) != "<+0530>-5:30") {
        GTEST_SKIP() << "needs TZ=<+0530>-5:30, as ctest sets it";
    }
    // Past the last second a signed 32-bit time_t holds (2038-01-19 03:14:07 UTC), past the
    // last an unsigned one holds, and the last day of four-digit years; local is UTC+05:30.
    const struct {
        std::int64_t seconds;
        CivilTime local;
    } cases[] = {
        {2147483647, {2038, 1, 19, 8, 44, 7}},
        {2147483648, {2038, 1, 19, 8, 44, 8}},
        {2208988800, {2040, 1, 1, 5, 30, 0}},
        {4294967296, {2106, 2, 7, 11, 58, 16}},
        {253402257600, {9999, 12, 31, 17, 30, 0}},
    };
    for (const auto& c : cases) {
        const platform::LocalTime local = platform::to_local_time({c.seconds, 0});
        EXPECT_EQ(local.year, c.local.year) << c.seconds;
        EXPECT_EQ(local.month, c.local.month) << c.seconds;
        EXPECT_EQ(local.day, c.local.day) << c.seconds;
        EXPECT_EQ(local.hour, c.local.hour) << c.seconds;
        EXPECT_EQ(local.minute, c.local.minute) << c.seconds;
        EXPECT_EQ(local.second, c.local.second) << c.seconds;
        EXPECT_EQ(local.utc_offset_seconds, 5 * 3600 + 1800) << c.seconds;
    }
}

TEST(PlatformTest, RandomFillReachesEveryByte) {
    // Zero-initialised buffers: a fill that stopped early would leave a zero tail, which
    // 4096 random bytes end in with probability 2^-64 over their last eight.
    std::array<std::uint8_t, 4096> large{};
    std::string error;
    ASSERT_TRUE(platform::fill_random(large.data(), large.size(), error)) << error;
    std::uint64_t tail = 0;
    for (std::size_t i = large.size() - 8; i < large.size(); ++i) {
        tail = tail << 8 | large[i];
    }
    EXPECT_NE(tail, 0U);

    std::array<std::uint8_t, 16> first{};
    std::array<std::uint8_t, 16> second{};
    ASSERT_TRUE(platform::fill_random(first.data(), first.size(), error)) << error;
    ASSERT_TRUE(platform::fill_random(second.data(), second.size(), error)) << error;
    EXPECT_NE(first, second);
}

}  // namespace
