// Time stamps, compressed time stamps, auto tags and version strings from fixed clock readings.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "minting/time_ids.hpp"

namespace {

using platform::LocalTime;

// Checks the strings made from a clock reading against fixed expected values, so that a change in
// layout, padding or digit order shows up. Readings are built field by field here, and the worked
// instant kWorked serves the layout, tag and version tables alike, which is why 202403 and 0DhguK
// turn up in several of them. Fatal input is tried in death tests, where a child process must exit
// with status 2 and print the expected panic text. The live-clock test at the end can compare
// lengths alone, since its values change with time.
LocalTime reading(int year, int month, int day, int hour, int minute, int second,
                  std::int32_t nanosecond = 0, int utc_offset_seconds = 0) {
    LocalTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    t.nanosecond = nanosecond;
    t.utc_offset_seconds = utc_offset_seconds;
    return t;
}

// Puts a backslash before each regular expression metacharacter, so that a death test can match
// its input literally. The input +1 becomes \+1; unescaped, the plus would act as a repetition of
// the quote before it.
std::string regex_escaped(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

// The instant of every worked example: 2024-03-15 14:25:30.123456789 at UTC+01:00.
const LocalTime kWorked = reading(2024, 3, 15, 14, 25, 30, 123456789, 3600);

// The second reading has one-digit fields, to show the zero padding, and an offset of 0, to show
// the Z. Codes outside 0 to 7, here -1 and 1000, must give the same text as code 7.
TEST(TimeIdTest, EveryLayoutCode) {
    const LocalTime early = reading(2024, 1, 2, 3, 4, 5);
    struct Case {
        int id_type;
        const char* worked;
        const char* early;
    };
    const Case cases[] = {
        {0, "20240315-142530", "20240102-030405"},
        {1, "2024-03-15 14:25:30", "2024-01-02 03:04:05"},
        {2, "15.03.2024 14:25:30", "02.01.2024 03:04:05"},
        {3, "2024-03-15 14-25-30", "2024-01-02 03-04-05"},
        {4, "2024-03-15_14-25-30", "2024-01-02_03-04-05"},
        {5, "20240315", "20240102"},
        {6, "202403", "202401"},
        {7, "2024-03-15T14:25:30+01:00", "2024-01-02T03:04:05Z"},
        {-1, "2024-03-15T14:25:30+01:00", "2024-01-02T03:04:05Z"},
        {1000, "2024-03-15T14:25:30+01:00", "2024-01-02T03:04:05Z"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(get_time_id(c.id_type, kWorked), c.worked) << "layout " << c.id_type;
        EXPECT_EQ(get_time_id(c.id_type, early), c.early) << "layout " << c.id_type;
    }
}

// The offset in seconds is shown as sign, hours and minutes, while the clock fields stay as given
// because they are local already. For -12600 the magnitude gives 12600 / 3600 = 3 hours and 1800 /
// 60 = 30 minutes, so -03:30. At -1800 the hours are 0, so the sign has to come from the whole
// offset.
TEST(TimeIdTest, Rfc3339Offsets) {
    const struct {
        int offset_seconds;
        const char* expected;
    } cases[] = {
        {0, "2024-03-15T14:25:30Z"},
        {3600, "2024-03-15T14:25:30+01:00"},
        {-5 * 3600, "2024-03-15T14:25:30-05:00"},
        {5 * 3600 + 1800, "2024-03-15T14:25:30+05:30"},
        {-(3 * 3600 + 1800), "2024-03-15T14:25:30-03:30"},
        {-1800, "2024-03-15T14:25:30-00:30"},
        {14 * 3600, "2024-03-15T14:25:30+14:00"},
        {5 * 3600 + 45 * 60, "2024-03-15T14:25:30+05:45"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(get_time_id(7, reading(2024, 3, 15, 14, 25, 30, 0, c.offset_seconds)), c.expected);
    }
}

// The expected numbers pack day, hour, minute and second as day * 131072 + hour * 4096 + minute *
// 64 + second. For the worked instant that is 1966080 + 57344 + 1600 + 30 = 2025054. The numeric
// tag is this times 8 plus the nanoseconds divided by 134217728, here 16200432 + 0. The
// alphanumeric tag is this times 100 plus the hundredths, 202505400 + 12, written in base 62. Year
// and month are not part of it.
TEST(AutoTagTest, WorkedAndBoundaryVectors) {
    const struct {
        LocalTime t;
        std::uint64_t compressed;
        const char* numeric;
        const char* alphanumeric;
    } cases[] = {
        {kWorked, 2025054, "16200432", "0DhguK"},
        {reading(2024, 3, 1, 0, 0, 0, 0), 131072, "01048576", "00szmS"},
        {reading(2024, 3, 31, 23, 59, 59, 999999999), 4161275, "33290207", "0SA1nT"},
        // The last nanosecond of the first eighth, and the first of the second.
        {reading(2024, 3, 1, 0, 0, 0, 134217727), 131072, "01048576", "00szmf"},
        {reading(2024, 3, 1, 0, 0, 0, 134217728), 131072, "01048577", "00szmf"},
        // The last nanosecond of the first hundredth, and the first of the second.
        {reading(2024, 3, 1, 0, 0, 0, 9999999), 131072, "01048576", "00szmS"},
        {reading(2024, 3, 1, 0, 0, 0, 10000000), 131072, "01048576", "00szmT"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(get_cmprs_ts(c.t), c.compressed) << c.alphanumeric;
        EXPECT_EQ(get_ver_auto_tag(true, c.t), c.numeric);
        EXPECT_EQ(get_ver_auto_tag(false, c.t), c.alphanumeric);
    }
}

// Text order can match time order because each kind of tag has a fixed width and its digits ascend
// in ASCII. The step is longer than a second, so neighbouring readings differ in the packed value
// and the order must be strict.
TEST(AutoTagTest, LaterTimeOfOneMonthNeverSortsFirst) {
    // Walks a 31-day month in steps of 7.919 s, so that every field and both fractions
    // take many values, and compares each tag as text with the one before it.
    constexpr std::int64_t kStepNanoseconds = 7'919'000'000;
    // The LL suffix makes the whole product 64 bits wide; it is about 2.7 * 10^15.
    constexpr std::int64_t kMonthNanoseconds = 31LL * 86400 * 1'000'000'000;
    // Both start empty, and an empty string sorts before any tag, so the first pass needs no
    // special case.
    std::string previous_numeric;
    std::string previous_alphanumeric;
    for (std::int64_t ns = 0; ns < kMonthNanoseconds; ns += kStepNanoseconds) {
        const std::int64_t s = ns / 1'000'000'000;
        // Days count from 1, hence the + 1. At s = 100000 the fields are day 1 + 1 = 2, hour 27 %
        // 24 = 3, minute 1666 % 60 = 46 and second 40.
        const LocalTime t = reading(2024, 3, static_cast<int>(s / 86400) + 1, static_cast<int>(s / 3600 % 24),
                                    static_cast<int>(s / 60 % 60), static_cast<int>(s % 60),
                                    static_cast<std::int32_t>(ns % 1'000'000'000));
        const std::string numeric = get_ver_auto_tag(true, t);
        const std::string alphanumeric = get_ver_auto_tag(false, t);
        ASSERT_LT(previous_numeric, numeric);
        ASSERT_LT(previous_alphanumeric, alphanumeric);
        previous_numeric = numeric;
        previous_alphanumeric = alphanumeric;
    }
}

// The digits run 0-9, A-Z, a-z, so 10 is A, 36 is a and 61 is z, and 62 carries into the next
// place. Results are padded with zeros to six digits. The value 202505412 is the worked instant
// again.
TEST(AutoTagTest, Base62Encoding) {
    const struct {
        std::uint64_t value;
        const char* expected;
    } cases[] = {
        {0, "000000"},
        {9, "000009"},
        {10, "00000A"},
        {36, "00000a"},
        {61, "00000z"},
        {62, "000010"},
        {202505412, "0DhguK"},
        {916132832, "100000"},        // 62^5
        {56800235583, "zzzzzz"},      // 62^6 - 1, the largest that fits
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encode_auto_tag(c.value), c.expected) << c.value;
    }
}

// 56800235584 is 62^6, one more than six digits hold: dividing it by 62^5 leaves 62 for the
// leading digit, while the largest digit is 61. The ^ and $ make the pattern cover the whole error
// output.
TEST(AutoTagDeathTest, ValueNeedingSevenDigitsIsFatal) {
    EXPECT_EXIT(encode_auto_tag(56800235584), testing::ExitedWithCode(2),
                "^panic: get_ver_auto_tag: Need more size in buffer, value 62 > 62\n$");
}

// The last value is 2^64 - 1, the largest that fits. A leading zero is accepted.
TEST(Str2uintTest, ParsesUnsigned64BitDecimals) {
    EXPECT_EQ(str2uint("0"), 0U);
    EXPECT_EQ(str2uint("07"), 7U);
    EXPECT_EQ(str2uint("59"), 59U);
    EXPECT_EQ(str2uint("18446744073709551615"), UINT64_MAX);
}

// Signs and leading spaces are errors here, although strtoull would take them. The last text is
// 2^64: its digits are all valid, so the reason is the range and not the syntax.
TEST(Str2uintDeathTest, AnythingElseIsFatal) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"", "invalid syntax"},
        {"x", "invalid syntax"},
        {"12a", "invalid syntax"},
        {"-1", "invalid syntax"},
        {"+1", "invalid syntax"},
        {" 1", "invalid syntax"},
        {"18446744073709551616", "value out of range"},
    };
    for (const auto& c : cases) {
        // The message's own closing line feed is followed by a tab, then the final line feed.
        const std::string expected =
            "^panic: Error in parsing '" + regex_escaped(c.text) + "': " + c.reason + "\n\t\n$";
        EXPECT_EXIT(str2uint(c.text), testing::ExitedWithCode(2), expected) << c.text;
    }
}

// The operations share one signature, so a table of function pointers can drive them. In the
// names, _s goes with a missing leading 0. and _n with the numeric tag in place of the base 62
// one.
TEST(VersionTest, EveryOperationAtTheWorkedInstant) {
    const struct {
        std::string (*operation)(const LocalTime&);
        const char* expected;
    } cases[] = {
        {get_ver_id, "v0.r202403.1"},
        {get_ver_id2, "0.202403.1"},
        {get_ver_id2_s, "202403.1"},
        {get_ver_id3, "v0.r202403.0DhguK"},
        {get_ver_id4, "0.202403.0DhguK"},
        {get_ver_id4_n, "0.202403.16200432"},
        {get_ver_id4_s, "202403.0DhguK"},
        {get_ver_id4_s_n, "202403.16200432"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.operation(kWorked), c.expected);
    }
}

TEST(VersionTest, MonthTurnPairsMonthAndTagOfOneInstant) {
    // The last hundredth of March and the first of April: the April version must carry
    // April's month stamp and sort after every March version.
    const std::string last_of_march = get_ver_id4(reading(2024, 3, 31, 23, 59, 59, 999999999));
    const std::string first_of_april = get_ver_id4(reading(2024, 4, 1, 0, 0, 0, 0));
    EXPECT_EQ(last_of_march, "0.202403.0SA1nT");
    EXPECT_EQ(first_of_april, "0.202404.00szmS");
    // The tag alone would order these the wrong way round, since it starts over each month: 00szmS
    // sorts before 0SA1nT. The month stamp comes earlier in the text and decides first, which
    // holds only if stamp and tag come from the same reading.
    EXPECT_LT(last_of_march, first_of_april);
    EXPECT_EQ(get_ver_id4_s_n(reading(2024, 4, 1, 0, 0, 0, 0)), "202404.01048576");
}

TEST(VersionTest, LiveClockGivesWellFormedStrings) {
    // 15 is eight date digits, a hyphen and six time digits, as in 20240315-142530.
    EXPECT_EQ(get_time_id(0).size(), 15U);
    EXPECT_EQ(get_ver_auto_tag(true).size(), 8U);
    EXPECT_EQ(get_ver_auto_tag(false).size(), 6U);
    EXPECT_EQ(get_ver_id4().size(), std::string("0.202403.0DhguK").size());
}

}  // namespace
