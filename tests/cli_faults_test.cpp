// Runs the built programs on Linux under a frozen clock (a preloaded clock_gettime), with a
// misbehaving random source (a preloaded getrandom) and with broken standard streams.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/cli_expectations.hpp"

namespace {

// The program with its clock frozen at `unix_time` ("SECONDS.NANOSECONDS") in `zone`.
RunOptions at_instant(const std::string& unix_time, const std::string& zone) {
    // The macro has to expand to a string literal, since it is joined to the literal before it at
    // compile time. The three settings work together: the preloaded library answers for the clock,
    // MINTID_TEST_CLOCK holds the instant and TZ fixes the local time worked out from it, whatever
    // zone the machine is in.
    return RunOptions{{"LD_PRELOAD=" MINTID_CLOCK_LIB, "MINTID_TEST_CLOCK=" + unix_time, "TZ=" + zone}};
}

// 2024-03-15 14:25:30.123456789 local time at UTC+01:00.
RunOptions at_worked_instant() {
    // TZ gives the offset with its sign reversed, so CET-1 is one hour ahead of UTC: 1710509130 is
    // 13:25:30 UTC and prints as 14:25:30. The string names no summer time, so the offset is the
    // same all year.
    return at_instant("1710509130.123456789", "CET-1");
}

// The tests here use the modes fail, short and eintr. The clock stays live, so a test built on
// this can check the shape of a time but not its value.
RunOptions with_getrandom(const std::string& mode) {
    return RunOptions{{"LD_PRELOAD=" MINTID_FAULT_LIB, "MINTID_TEST_GETRANDOM=" + mode}};
}

// With the clock frozen, the words built from the time alone can be compared exactly. All of them
// are checked at one instant, so the different spellings must also agree with each other.
TEST(CliFrozenClockTest, EveryWord) {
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
    // Apart from its leading time and version digit, a version 7 UUID is random, so it gets a
    // prefix check and a pattern check in place of a row in the table.
    const RunResult uuid7 = run({"uuid7"}, at_worked_instant());
    // The first 48 bits count milliseconds: 1710509130123 is 018e424a018b in hex. The nanoseconds
    // 123456789 are therefore cut to 123, and the 15th character is the version digit.
    EXPECT_EQ(uuid7.out.substr(0, 15), "018e424a-018b-7");
    EXPECT_TRUE(std::regex_match(uuid7.out.substr(0, 36), kUuid7)) << uuid7.out;
}

// The same instant as for the single words, so each row of the report must show what its word
// prints alone. Only the two UUID rows have a random part.
TEST(CliFrozenClockTest, Report) {
    const RunResult result = run({}, at_worked_instant());
    ASSERT_EQ(result.exit_code, 0);
    const std::vector<std::string> lines = split_lines(result.out);
    // This has to stop the test: the loop below indexes the expected lines by the number of lines
    // printed, and there are 22 of those, the last one empty.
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
            // A label takes 10 columns and " : " three more, so the value starts at offset 13. Row
            // 1 is the random UUID and row 2 the one that starts with the time.
            EXPECT_TRUE(std::regex_match(lines[i].substr(13), i == 1 ? kUuid4 : kUuid7)) << lines[i];
        } else {
            EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
        }
    }
}

// A program that cannot get random bytes must not print an identifier made without them. What was
// written before the failure still comes out, which is why the report leaves its first separator.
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

// getrandom may return fewer bytes than asked for, or fail with EINTR before it returns any.
// Neither is an error, so the caller has to go on from where it stopped until the buffer is full.
TEST(CliFaultTest, ShortAndInterruptedRandomReadsAreCompleted) {
    for (const std::string mode : {"short", "eintr"}) {
        for (const std::string word : {"uuid", "uuid7"}) {
            const RunResult result = run({word}, with_getrandom(mode));
            EXPECT_EQ(result.exit_code, 0) << mode << " " << word << ": " << result.err;
            // Bytes the loop failed to fill would stay zero at the end of the UUID.
            EXPECT_TRUE(std::regex_match(result.out.substr(0, 36), word == "uuid" ? kUuid4 : kUuid7));
            // The last group starts at offset 24 and holds the final six bytes, in both versions
            // all random. A sound run gives twelve zeros there once in 2^48 times.
            EXPECT_NE(result.out.substr(24, 12), "000000000000") << mode << " " << word;
        }
    }
}

TEST(CliFaultTest, FullDiskIsFatal) {
    expect_failed_writes_are_fatal(StreamSetup::full_disk,
                                   "panic: writing to standard output: No space left on device\n");
}

// With standard error closed the message has nowhere to go, so the exit code alone tells the
// caller. The failed attempt to print it must not change that code.
TEST(CliFaultTest, FatalStopWithStandardErrorClosedStillExitsTwo) {
    RunOptions options = with_getrandom("fail");
    options.err = StreamSetup::closed;
    const RunResult result = run({"uuid"}, options);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.exit_code, 2);
}

// Version 7 stores an unsigned 48-bit count of milliseconds, so one second before 1970 has no
// encoding. The upper limit in the message is 2^48 - 1 = 281474976710655 ms, hence its .655.
TEST(CliFrozenClockTest, Uuid7BeforeTheEpochIsFatal) {
    const RunResult result = run({"uuid7"}, at_instant("-1", "UTC0"));
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "panic: get_uuid7: the clock reads -1 s since 1970-01-01 00:00:00 UTC, outside the "
              "version 7 time range (1970-01-01 00:00:00 UTC to 10889-08-02 05:31:50.655 UTC)\n");
    EXPECT_EQ(result.exit_code, 2);
}

// mintid-parse puts its own name before the message where mintid says panic, but a failed write
// ends both with exit code 2.
TEST(ParseCliFaultTest, FullDiskIsFatal) {
    RunOptions options;
    options.out = StreamSetup::full_disk;
    const RunResult result = run_program(MINTID_PARSE_PATH, {"202403"}, options);
    EXPECT_EQ(result.err, "mintid-parse: writing to standard output: No space left on device\n");
    EXPECT_EQ(result.exit_code, 2);
}

// Standard input opens here but the read fails with EISDIR. That must not pass for an empty input,
// which would end without a word, and no JSON may come out before the failure is known.
TEST(ParseCliFaultTest, UnreadableStandardInputIsFatal) {
    RunOptions options;
    options.in_unreadable = true;
    const RunResult result = run_program(MINTID_PARSE_PATH, {"--json"}, options);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "mintid-parse: reading standard input: Is a directory\n");
    EXPECT_EQ(result.exit_code, 2);
}

TEST(CliFrozenClockTest, PastTheYear2038) {
    // 2040-01-01 00:00:00.5 UTC, 01:00:00.5 at UTC+01:00: past the last second of a 32-bit time_t.
    const RunOptions options = at_instant("2208988800.500000000", "CET-1");
    const struct {
        const char* word;
        const char* line;
    } cases[] = {
        {"hr", "2040-01-01 01:00:00"},
        {"ts", "20400101-010000"},
        {"vsa", "0.204001.00uiLi"},
        {"vssa2", "204001.01081347"},
    };
    for (const auto& c : cases) {
        const RunResult result = run({c.word}, options);
        EXPECT_EQ(result.out, std::string(c.line) + "\n\n") << c.word;
        EXPECT_EQ(result.err, "") << c.word;
        EXPECT_EQ(result.exit_code, 0) << c.word;
    }
    const RunResult uuid7 = run({"uuid7"}, options);
    // 2208988800500 ms is 020251fe25f4 in hex. Seconds cut to 32 bits on the way would change
    // these digits.
    EXPECT_EQ(uuid7.out.substr(0, 15), "020251fe-25f4-7");
    EXPECT_EQ(uuid7.exit_code, 0);
}

}  // namespace

namespace {

// mintid-gen treats a failing random source as an ordinary error, with exit code 1 and its own
// name in the message, where mintid panics with 2. Here the first draw fails, so nothing was made
// yet.
TEST(GenCliFaultTest, AFailingRandomSourceIsAnErrorAfterWhatWasMade) {
    for (const std::string kind : {"uuid", "uuid7", "ulid", "w3c"}) {
        const RunResult result = run_gen({"-n", "3", kind}, with_getrandom("fail"));
        EXPECT_EQ(result.out, "") << kind;
        EXPECT_EQ(result.err, "mintid-gen: the random source failed: Input/output error\n") << kind;
        EXPECT_EQ(result.exit_code, 1) << kind;
    }
    // Short reads must not cost a line: each UUID takes 36 characters and a newline, so the size
    // is exact only if all 100000 came out whole.
    const RunResult shorts = run_gen({"-n", "100000", "uuid7"}, with_getrandom("short"));
    EXPECT_EQ(shorts.exit_code, 0);
    EXPECT_EQ(shorts.out.size(), 100000U * 37);
}

TEST(GenCliFaultTest, TheClockOutsideTheKindsRange) {
    // A KSUID counts 32-bit seconds from 1400000000, which is 2014-05-13T16:53:20Z. The clock
    // stands one nanosecond before that, so rounding up to the next second would wrongly let it
    // through.
    const RunResult result = run_gen({"ksuid"}, at_instant("1399999999.999999999", "UTC0"));
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "mintid-gen: ksuid holds times from 2014-05-13T16:53:20Z to 2150-06-19T23:21:35Z\n");
    EXPECT_EQ(result.exit_code, 1);
    // The clock frozen: a million in its one tick go on counting.
    const RunResult frozen = run_gen({"-n", "1000000", "ulid"}, at_instant("1710509130.123456789", "UTC0"));
    ASSERT_EQ(frozen.exit_code, 0);
    const std::vector<std::string> lines = split_lines(frozen.out);
    ASSERT_EQ(lines.size(), 1000000U);
    // is_sorted hands the later line to the comparison first, so with <= two equal neighbours
    // count as out of order. The lines must therefore rise strictly, which also rules out
    // duplicates.
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) { return a <= b; }));
    // The first ten characters are the 48-bit millisecond count. First and last line share it, so
    // a million identifiers were told apart by the remaining 80 bits, without borrowing time from
    // the next millisecond.
    EXPECT_EQ(lines.front().substr(0, 10), "01HS14M0CB");
    EXPECT_EQ(lines.back().substr(0, 10), "01HS14M0CB");
}

// A failed write gives exit code 2, unlike the 1 for a failed random source or a clock out of
// range.
TEST(GenCliFaultTest, AFullDiskLeavesWholeLines) {
    RunOptions full;
    full.out = StreamSetup::full_disk;
    const RunResult result = run_gen({"uuid7"}, full);
    EXPECT_EQ(result.err, "mintid-gen: writing to standard output: No space left on device\n");
    EXPECT_EQ(result.exit_code, 2);
}

// A write that fails part way into a file (here past the file size limit, 51,200 bytes, with
// SIGXFSZ ignored) leaves the file cut back to whole lines.
TEST(GenCliFaultTest, AFileThatCannotGrowKeepsWholeLines) {
    // A name of this process's own: the builds' tests run side by side.
    const std::string file = testing::TempDir() + "mintid-gen-limited-" + std::to_string(getpid()) + ".txt";
    // An ignored signal stays ignored in the programs the shell starts, so the write returns an
    // error instead of killing mintid-gen. The full output would be 3,700,000 bytes, far over the
    // limit. The status is echoed before wc runs, as wc would replace it.
    const RunResult result = run_program(
        "/bin/sh", {"-c", "ulimit -f 100; trap '' XFSZ; '" MINTID_GEN_PATH "' -n 100000 uuid7 >'" + file +
                              "'; echo \"status $?\"; wc -c <'" + file + "'"});
    const std::vector<std::string> lines = split_lines(result.out);
    ASSERT_EQ(lines.size(), 2U) << result.out << result.err;
    EXPECT_EQ(lines[0], "status 2");
    // The limit is no multiple of a line: 1383 lines take 51,171 bytes, and a file left at 51,200
    // would end with 29 bytes of a broken line.
    EXPECT_EQ(std::stoul(lines[1]) % 37, 0U) << lines[1];
    EXPECT_EQ(result.err, "mintid-gen: writing to standard output: File too large\n");
    (void)std::remove(file.c_str());
}

// The reader goes away: mintid-gen stops at once and says nothing, whether SIGPIPE ends it or,
// ignored, the write fails.
TEST(GenCliFaultTest, AReaderThatGoesAwayStopsItQuietly) {
    for (const std::string trap : {"", "trap '' PIPE; "}) {
        // A pipeline's status is that of its last command, so status 0 is head's and holds in both
        // cases. The shell waits for both programs, so the test ends promptly only if mintid-gen
        // gives up long before its billion lines.
        const RunResult result = run_program(
            "/bin/sh", {"-c", trap + "'" MINTID_GEN_PATH "' -n 1000000000 uuid7 | head -3; echo \"status ${?}\""});
        const std::vector<std::string> lines = split_lines(result.out);
        ASSERT_EQ(lines.size(), 4U) << result.out;
        EXPECT_EQ(lines[3], "status 0");
        EXPECT_EQ(result.err, "") << trap;
    }
}

}  // namespace
