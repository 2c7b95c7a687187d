// Runs the built mintid-gen as a user would, on every platform: its lines, exactly where nothing
// is random, what it makes read back by mintid-parse, and output that cannot be written.
#include "support/cli_expectations.hpp"

namespace {

TEST(GenCliTest, LinesExactlyWhereNothingIsRandom) {
    const RunResult snowflakes = run_gen({"--snowflake=twitter", "--worker=1023", "--at=@1288834974658ms", "-n", "3", "snowflake"});
    EXPECT_EQ(snowflakes.out, "8384512\n8384513\n8384514\n");  // 1 << 22 | 1023 << 12, then the sequence
    EXPECT_EQ(snowflakes.err, "");
    EXPECT_EQ(snowflakes.exit_code, 0);
    const RunResult usage = run_gen({"nope"});
    EXPECT_EQ(usage.out, "");
    EXPECT_EQ(usage.exit_code, 2);
    EXPECT_TRUE(usage.err.starts_with("mintid-gen: unknown kind 'nope'; the kinds are uuid,")) << usage.err;
}

TEST(GenCliTest, WhatItMakesReadsBackAsItsKindAndTime) {
    const struct {
        std::vector<std::string> args;
        const char* json_kind_and_time;
    } cases[] = {
        {{"uuid7"}, "\"kind\":\"uuid7\",\"time\":\"2024-03-15T14:25:30.123Z\""},
        {{"uuid6"}, "\"kind\":\"uuid-v6\",\"time\":\"2024-03-15T14:25:30.1234567Z\""},
        {{"ulid"}, "\"kind\":\"ulid\",\"time\":\"2024-03-15T14:25:30.123Z\""},
        {{"typeid:order"}, "\"kind\":\"typeid\",\"time\":\"2024-03-15T14:25:30.123Z\""},
        {{"ksuid"}, "\"kind\":\"ksuid\",\"time\":\"2024-03-15T14:25:30Z\""},
        {{"xid"}, "\"kind\":\"xid\",\"time\":\"2024-03-15T14:25:30Z\""},
        {{"tid"}, "\"kind\":\"tid\",\"time\":\"2024-03-15T14:25:30.123456Z\""},
        {{"xray"}, "\"kind\":\"xray\",\"time\":\"2024-03-15T14:25:30Z\""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), {"--at=2024-03-15T14:25:30.123456789Z", "-n", "2"});
        const RunResult made = run_gen(args);
        ASSERT_EQ(made.exit_code, 0) << made.err;
        const std::vector<std::string> lines = split_lines(made.out);
        ASSERT_EQ(lines.size(), 2U);
        EXPECT_LT(lines[0], lines[1]);
        // The first bears the time given; the second may bear the next tick (a TID's or a
        // version 6 UUID's stamp moves on).
        const RunResult read = run_program(MINTID_PARSE_PATH, {"--json", lines[0]});
        EXPECT_EQ(read.exit_code, 0) << read.out;
        EXPECT_NE(read.out.find(c.json_kind_and_time), std::string::npos) << read.out;
    }
}

TEST(GenCliTest, OutputThatCannotBeWritten) {
    RunOptions closed;
    closed.out = StreamSetup::closed;
    const RunResult result = run_gen({"uuid7"}, closed);
    EXPECT_EQ(result.err, "mintid-gen: writing to standard output: Bad file descriptor\n");
    EXPECT_EQ(result.exit_code, 2);
}

}  // namespace
