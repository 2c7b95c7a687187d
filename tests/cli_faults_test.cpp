// Runs the built mintid on Linux under a frozen clock (libfaketime), with a misbehaving
// random source (a preloaded getrandom) and with broken standard streams.
#include "support/cli_expectations.hpp"

namespace {

// The program under a frozen clock at 2024-03-15 14:25:30.123456789, local time UTC+01:00.
RunOptions at_worked_instant() {
    return RunOptions{{"LD_PRELOAD=" MINTID_FAKETIME_LIB, "FAKETIME=2024-03-15 14:25:30.123456789",
                       "FAKETIME_NO_CACHE=1", "TZ=CET-1"}};
}

#define SKIP_WITHOUT_FAKETIME()                        \
    if (std::string(MINTID_FAKETIME_LIB).empty()) {    \
        GTEST_SKIP() << MINTID_FAKETIME_MISSING;       \
    }

RunOptions with_getrandom(const std::string& mode) {
    return RunOptions{{"LD_PRELOAD=" MINTID_FAULT_LIB, "MINTID_TEST_GETRANDOM=" + mode}};
}

TEST(CliFrozenClockTest, EveryWord) {
    SKIP_WITHOUT_FAKETIME();
    const struct {
        const char* word;
        const char* line;
    } cases[] = {
        {"ts", "20240315-142530"},     {"tss", "20240315"},
        {"tss2", "202403"},            {"hr", "2024-03-15 14:25:30"},
        {"hrr", "15.03.2024 14:25:30"}, {"hrs", "2024-03-15 14-25-30"},
        {"hrs2", "2024-03-15_14-25-30"}, {"v", "v0.r202403.1"},
        {"va", "v0.r202403.0DhguK"},   {"vs", "0.202403.1"},
        {"vss", "202403.1"},           {"vsa", "0.202403.0DhguK"},
        {"vsa2", "0.202403.16200432"}, {"vssa", "202403.0DhguK"},
        {"vssa2", "202403.16200432"},
    };
    for (const auto& c : cases) {
        const RunResult result = run({c.word}, at_worked_instant());
        EXPECT_EQ(result.out, std::string(c.line) + "\n\n") << c.word;
        EXPECT_EQ(result.exit_code, 0);
    }
    const RunResult uuid7 = run({"uuid7"}, at_worked_instant());
    EXPECT_EQ(uuid7.out.substr(0, 15), "018e424a-018b-7");
    EXPECT_TRUE(std::regex_match(uuid7.out.substr(0, 36), kUuid7)) << uuid7.out;
}

TEST(CliFrozenClockTest, Report) {
    SKIP_WITHOUT_FAKETIME();
    const RunResult result = run({}, at_worked_instant());
    ASSERT_EQ(result.exit_code, 0);
    const std::vector<std::string> lines = split_lines(result.out);
    ASSERT_EQ(lines.size(), 22U) << result.out;
    const std::string separator(50, '-');
    const std::vector<std::string> expected = {
        separator,
        "      uuid : ",  // random part checked below
        "     uuid7 : 018e424a-018b-7",
        separator,
        "        ts : 20240315-142530",
        "       tss : 20240315",
        "      tss2 : 202403",
        separator,
        "        hr : 2024-03-15 14:25:30",
        "       hrr : 15.03.2024 14:25:30",
        "       hrs : 2024-03-15 14-25-30",
        "      hrs2 : 2024-03-15_14-25-30",
        separator,
        "         v : v0.r202403.1",
        "        va : v0.r202403.0DhguK",
        "        vs : 0.202403.1",
        "       vss : 202403.1",
        "       vsa : 0.202403.0DhguK",
        "      vsa2 : 0.202403.16200432",
        "      vssa : 202403.0DhguK",
        "     vssa2 : 202403.16200432",
        "",
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == 1 || i == 2) {
            EXPECT_EQ(lines[i].substr(0, expected[i].size()), expected[i]);
            EXPECT_TRUE(std::regex_match(lines[i].substr(13), i == 1 ? kUuid4 : kUuid7)) << lines[i];
        } else {
            EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
        }
    }
}

TEST(CliFaultTest, FailingRandomSourceIsFatal) {
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"uuid"}, ""},
        {{"uuid7"}, ""},
        {{}, kSeparator},  // the report stops at its first row
    };
    for (const auto& c : cases) {
        const RunResult result = run(c.args, with_getrandom("fail"));
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, "panic: Input/output error\n");
        EXPECT_EQ(result.exit_code, 2);
    }
}

TEST(CliFaultTest, ShortAndInterruptedRandomReadsAreCompleted) {
    for (const std::string mode : {"short", "eintr"}) {
        for (const std::string word : {"uuid", "uuid7"}) {
            const RunResult result = run({word}, with_getrandom(mode));
            EXPECT_EQ(result.exit_code, 0) << mode << " " << word << ": " << result.err;
            // Bytes the loop failed to fill would stay zero at the end of the UUID.
            EXPECT_TRUE(std::regex_match(result.out.substr(0, 36), word == "uuid" ? kUuid4 : kUuid7));
            EXPECT_NE(result.out.substr(24, 12), "000000000000") << mode << " " << word;
        }
    }
}

TEST(CliFaultTest, FullDiskIsFatal) {
    expect_failed_writes_are_fatal(StreamSetup::full_disk,
                                   "panic: writing to standard output: No space left on device\n");
}

TEST(CliFaultTest, FatalStopWithStandardErrorClosedStillExitsTwo) {
    RunOptions options = with_getrandom("fail");
    options.err = StreamSetup::closed;
    const RunResult result = run({"uuid"}, options);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.exit_code, 2);
}

TEST(CliFrozenClockTest, Uuid7BeforeTheEpochIsFatal) {
    SKIP_WITHOUT_FAKETIME();
    RunOptions options = at_worked_instant();
    options.env[1] = "FAKETIME=1969-12-31 23:59:59";
    options.env[3] = "TZ=UTC0";
    const RunResult result = run({"uuid7"}, options);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "panic: get_uuid7: the clock reads -1 s since 1970-01-01 00:00:00 UTC, outside the "
              "version 7 time range (1970-01-01 00:00:00 UTC to 10889-08-02 05:31:50.655 UTC)\n");
    EXPECT_EQ(result.exit_code, 2);
}

}  // namespace
