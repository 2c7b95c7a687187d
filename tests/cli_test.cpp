// Runs the built mintid and checks what it prints on every platform: the words, the usage
// text and the report, each line ended by one LF byte.
#include "support/cli_expectations.hpp"

namespace {

// Words match exactly: another case, a space before or after, an empty argument or bytes that are
// not UTF-8 all lead to the usage text. That is normal output with exit code 0, not an error.
TEST(CliTest, OtherWordsPrintTheUsage) {
    const std::vector<std::string> words = {
        "UUID", "Ts", "tss3", "", "ah", "ao", "aov", "uuid ", " uuid", "--help", "-h",
        "\xff\xfe\x01", std::string(longest_test_argument(), 'v')};
    for (const std::string& word : words) {
        const RunResult result = run({word});
        // The failure message quotes only the first 20 bytes, since the last word is as long as an
        // argument may be.
        EXPECT_EQ(result.out, kUsage) << "word of " << word.size() << " bytes: " << word.substr(0, 20);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.exit_code, 0);
    }
}

// Only the first word decides. A valid word after an unknown one does not rescue it, and unknown
// words after a valid one do no harm.
TEST(CliTest, FurtherWordsAreIgnored) {
    const RunResult ts = run({"ts", "uuid", "extra"});
    // The 15 characters of the time and two newlines.
    EXPECT_EQ(ts.out.size(), 17U);
    EXPECT_TRUE(std::regex_match(ts.out, std::regex("[0-9]{8}-[0-9]{6}\n\n")));
    const RunResult uuid = run({"uuid", "x", "y"});
    EXPECT_TRUE(std::regex_match(uuid.out.substr(0, 36), kUuid4)) << uuid.out;
    EXPECT_EQ(uuid.out.substr(36), "\n\n");
    const RunResult usage = run({"nope", "ts"});
    EXPECT_EQ(usage.out, kUsage);
    EXPECT_EQ(ts.exit_code + uuid.exit_code + usage.exit_code, 0);
}

// The live clock gives other values on each run, so this checks the layout alone: where the
// separators stand and how the rows line up.
TEST(CliTest, ReportShapeOnTheLiveClock) {
    const RunResult result = run({});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.err, "");
    const std::vector<std::string> lines = split_lines(result.out);
    ASSERT_EQ(lines.size(), 22U);
    // Labels are right-aligned in 10 columns, so a one-letter label has nine spaces before it and
    // a five-letter one five. The pattern alone would accept a shifted row, so the loop below also
    // checks the column of the colon.
    const std::regex row(" {5,9}[a-z0-9]+ : [!-~][ -~]*");
    for (const std::size_t i : {0, 3, 7, 12}) {
        EXPECT_EQ(lines[i] + "\n", kSeparator);
    }
    for (const std::size_t i : {1, 2, 4, 5, 6, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19, 20}) {
        EXPECT_TRUE(std::regex_match(lines[i], row)) << lines[i];
        EXPECT_EQ(lines[i].find(" : "), 10U) << lines[i];
    }
    EXPECT_EQ(lines[21], "");
}

// These patterns hold at any instant, so they need no frozen clock and can run on every platform.
TEST(CliTest, EveryWordPrintsOneLineAndAnEmptyLine) {
    const struct {
        const char* word;
        const char* pattern;
    } cases[] = {
        {"uuid", kUuid4Pattern},
        {"uuid7", kUuid7Pattern},
        {"ts", "[0-9]{8}-[0-9]{6}"},
        {"tss", "[0-9]{8}"},
        {"tss2", "[0-9]{6}"},
        {"hr", "[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}"},
        {"hrr", "[0-9]{2}\\.[0-9]{2}\\.[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}"},
        {"hrs", "[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}-[0-9]{2}-[0-9]{2}"},
        {"hrs2", "[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}"},
        {"v", "v0\\.r[0-9]{6}\\.1"},
        {"va", "v0\\.r[0-9]{6}\\.0[0-9A-Za-z]{5}"},
        {"vs", "0\\.[0-9]{6}\\.1"},
        {"vss", "[0-9]{6}\\.1"},
        {"vsa", "0\\.[0-9]{6}\\.0[0-9A-Za-z]{5}"},
        {"vsa2", "0\\.[0-9]{6}\\.[0-9]{8}"},
        {"vssa", "[0-9]{6}\\.0[0-9A-Za-z]{5}"},
        {"vssa2", "[0-9]{6}\\.[0-9]{8}"},
    };
    for (const auto& c : cases) {
        const RunResult result = run({c.word});
        // An exact match of the whole output also rules out any CR byte.
        EXPECT_TRUE(std::regex_match(result.out, std::regex(std::string(c.pattern) + "\n\n")))
            << c.word << ": " << result.out;
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.exit_code, 0);
    }
}

// A closed stream fails with another error than a full disk, but goes through the same shared
// check.
TEST(CliTest, ClosedStandardOutputIsFatal) {
    expect_failed_writes_are_fatal(StreamSetup::closed, "panic: writing to standard output: Bad file descriptor\n");
}

}  // namespace
