// UUID text, version 4 and version 7 layouts from fixed bytes and clock readings.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "minting/uuids.hpp"

namespace {

// Checks UUID text and the version 4 and 7 layouts by feeding in known bytes and clock values in
// place of random ones. All-zero and all-one bytes show which bits the layout forces, and counting
// bytes show where each input byte lands. Times outside the version 7 range must end the process
// with status 2. The live test draws real values, so it checks shape, difference and time order
// instead of exact text.
UuidBytes filled(std::uint8_t value) {
    UuidBytes bytes;
    bytes.fill(value);
    return bytes;
}

UuidBytes counting() {
    UuidBytes bytes;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i);
    }
    return bytes;
}

// Splits milliseconds as WallTime holds them: 1710509130123 becomes 1710509130 s and 123000000 ns.
// The count must not be negative, because % would then give negative nanoseconds; the death test
// spells out its earlier time directly.
platform::WallTime at_millisecond(std::int64_t milliseconds) {
    return {milliseconds / 1000, static_cast<std::int32_t>(milliseconds % 1000 * 1'000'000)};
}

// The length is tested first, so the fixed positions read afterwards exist. Hex letters must be
// lower case.
bool has_uuid_shape(const std::string& text, char version) {
    if (text.size() != 36 || text[14] != version) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool hyphen_place = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = text[i];
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        if (hyphen_place ? c != '-' : !hex) {
            return false;
        }
    }
    // Character 19 carries the variant, whose top two bits are 10; that leaves 8, 9, a and b.
    return std::string("89ab").find(text[19]) != std::string::npos;
}

TEST(UuidTextTest, HexDigitsAndHyphens) {
    EXPECT_EQ(uuid_text(counting()), "00010203-0405-0607-0809-0a0b0c0d0e0f");
    EXPECT_EQ(uuid_text(filled(0xAB)), "abababab-abab-abab-abab-abababababab");
}

// Byte 6 gets 4 as its high half and byte 8 gets 10 as its top two bits: counting bytes turn 06
// into 46 and 08 into 88, and 0xFF in byte 8 becomes bf.
TEST(UuidV4Test, OnlyVersionAndVariantBitsChange) {
    EXPECT_EQ(get_uuid(filled(0x00)), "00000000-0000-4000-8000-000000000000");
    EXPECT_EQ(get_uuid(filled(0xFF)), "ffffffff-ffff-4fff-bfff-ffffffffffff");
    EXPECT_EQ(get_uuid(counting()), "00010203-0405-4607-8809-0a0b0c0d0e0f");
}

// The first six bytes hold the milliseconds, so the first six random bytes go unused: with
// counting bytes the random part starts at byte 6, as 7607.
TEST(UuidV7Test, MillisecondsThenRandomBits) {
    const struct {
        platform::WallTime now;
        UuidBytes random;
        const char* expected;
    } cases[] = {
        {at_millisecond(0), filled(0x00), "00000000-0000-7000-8000-000000000000"},
        {at_millisecond(1), filled(0x00), "00000000-0001-7000-8000-000000000000"},
        {at_millisecond(1), filled(0xFF), "00000000-0001-7fff-bfff-ffffffffffff"},
        {at_millisecond(1710509130123), counting(), "018e424a-018b-7607-8809-0a0b0c0d0e0f"},
        // The fraction of a millisecond is dropped, not rounded.
        {{1710509130, 123999999}, filled(0x00), "018e424a-018b-7000-8000-000000000000"},
        // The last millisecond that 48 bits hold.
        {{281474976710, 655999999}, filled(0x00), "ffffffff-ffff-7000-8000-000000000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(get_uuid7(c.now, c.random), c.expected);
    }
}

// The layout takes 0 to 2^48 - 1 milliseconds, and these times lie just outside either end or far
// beyond. The pattern has no closing $, so it fixes only how the message starts.
TEST(UuidV7DeathTest, ClockOutsideTheLayoutIsFatal) {
    const platform::WallTime outside[] = {
        {-1, 999999999},                                   // 1969-12-31 23:59:59.999 UTC
        {281474976710, 656000000},                         // one millisecond past 48 bits
        {std::numeric_limits<std::int64_t>::max(), 0},     // far enough to overflow a naive product
        {std::numeric_limits<std::int64_t>::min(), 0},
    };
    for (const platform::WallTime now : outside) {
        const std::string expected = "^panic: get_uuid7: the clock reads " + std::to_string(now.seconds) +
                                     " s since 1970-01-01 00:00:00 UTC, outside the version 7 time range";
        EXPECT_EXIT(get_uuid7(now, filled(0)), testing::ExitedWithCode(2), expected)
            << now.seconds;
    }
}

TEST(UuidLiveTest, FreshRandomBytesEveryCall) {
    const std::string first = get_uuid();
    const std::string second = get_uuid();
    EXPECT_TRUE(has_uuid_shape(first, '4')) << first;
    EXPECT_NE(first, second);

    const std::string first7 = get_uuid7();
    const std::string second7 = get_uuid7();
    EXPECT_TRUE(has_uuid_shape(first7, '7')) << first7;
    EXPECT_NE(first7, second7);
    // The first 13 characters are the 12 hex digits of the milliseconds and a hyphen. Two calls
    // may fall in the same millisecond, so equality is allowed; a system clock set back between
    // them would fail the check.
    EXPECT_LE(first7.substr(0, 13), second7.substr(0, 13));
}

}  // namespace
