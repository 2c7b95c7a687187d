// A leap second as the host's time-zone rules report it (tzdata's "right/" zones count them),
// minted in every form and read back to a span that holds it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "minting/id_forms.hpp"
#include "reading/id_reader.hpp"

namespace {

TEST(LeapSecondTest, EveryFormReadsBackToTheLeapSecond) {
    if (!std::filesystem::exists("/usr/share/zoneinfo/right/UTC")) {
        GTEST_SKIP() << "needs tzdata's right/UTC zone";
    }
    const char* const saved = std::getenv("TZ");
    const std::string saved_zone = saved != nullptr ? saved : "";
    setenv("TZ", "right/UTC", 1);
    tzset();
    // 2016-12-31 23:59:60.5 UTC: in the right/ zones time_t counts the 26 leap seconds before.
    const platform::LocalTime t = platform::to_local_time(platform::WallTime{1483228826, 500'000'000});
    if (saved != nullptr) {
        setenv("TZ", saved_zone.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
    ASSERT_EQ(t.second, 60);
    ASSERT_EQ(t.minute, 59);
    ASSERT_EQ(t.day, 31);
    for (const IdForm& form : kIdForms) {
        if (form.write == nullptr) {
            continue;
        }
        const std::string text = mint_time_form(form, t);
        const IdReading r = read_id(text);
        EXPECT_EQ(r.kind, form.word) << text << ": " << r.error_text();
        if (r.precision == TimePrecision::second) {
            // The span of the leap second ends where the next year begins.
            EXPECT_EQ(r.start.second, 60) << text;
            EXPECT_EQ(r.until.year, 2017) << text;
            EXPECT_EQ(r.until.second, 0) << text;
        } else if (r.precision != TimePrecision::month && r.precision != TimePrecision::day) {
            // A fraction in the middle of the leap second ends within it.
            EXPECT_EQ(r.start.second, 60) << text;
            EXPECT_EQ(r.until.second, 60) << text;
            EXPECT_GT(r.until.nanosecond, 500'000'000) << text;
        }
    }
}

}  // namespace
