// mintid-gen's front end in process: its usage errors, counts, times given and blocks of lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mintid_gen/front_end.hpp"
#include "support/lines.hpp"

namespace {

// exit_code starts at -1, which no test here expects, so a run that left it unset would fail its
// check. The sizes in writes add up to out.size(), since both grow in the same callback.
struct GenRun {
    int exit_code = -1;
    std::string out;
    std::string err;
    std::vector<std::size_t> writes;  // the size of each block written
};

// The context must point to a std::string that outlives the run. Appending keeps what earlier
// calls brought, so a message may arrive in several pieces.
void collect(void* context, std::string_view text) {
    static_cast<std::string*>(context)->append(text);
}

// Puts the program's name first, where argv[0] is expected, so each test lists only what a user
// would type after it.
GenRun gen(std::vector<std::string> args) {
    args.insert(args.begin(), "mintid-gen");
    // argv borrows the characters of args. It is filled after the insert above, which moves the
    // strings, and args must stay unchanged until the front end returns.
    std::vector<const char*> argv;
    argv.reserve(args.size());
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    GenRun run;
    // The lambda captures nothing and reaches run through the context pointer. Unlike collect, it
    // also notes the size of each block.
    const OutputSink out_sink{[](void* context, std::string_view text) {
                                  GenRun& r = *static_cast<GenRun*>(context);
                                  r.out.append(text);
                                  r.writes.push_back(text.size());
                              },
                              &run};
    run.exit_code = run_gen_front_end(static_cast<int>(argv.size()), argv.data(), out_sink, OutputSink{collect, &run.err});
    return run;
}

// The messages are prefixes, long enough to tell the errors apart without the full lists of kinds
// and layouts. 18446744073709551616 is 2^64, one more than an unsigned 64-bit count can hold, and
// must be refused rather than wrap to 0.
TEST(GenFrontEndTest, UsageErrors) {
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{}, "mintid-gen: missing kind; the kinds are uuid, uuid7, uuid6, uuid1, ulid, typeid, typeid:PREFIX, ksuid, "
             "objectid, xid, scru128, tsid, tid, snowflake, pushid, xray, datadog, w3c"},
        {{"nope"}, "mintid-gen: unknown kind 'nope'; the kinds are uuid, uuid7,"},
        {{"cuid"}, "mintid-gen: kind not made 'cuid'; CUID's authors withdrew it as unsafe, and CUID2 holds no time"},
        {{"typeid:User"}, "mintid-gen: invalid TypeID prefix in 'typeid:User': prefix not of a-z and _"},
        {{"ulid", "uuid"}, "mintid-gen: one kind at a time; extra operand 'uuid'"},
        {{"-n", "x", "ulid"}, "mintid-gen: invalid count 'x'"},
        {{"-n-1", "ulid"}, "mintid-gen: invalid count '-1'"},
        {{"--count=18446744073709551616", "ulid"}, "mintid-gen: invalid count '18446744073709551616'"},
        {{"ulid", "-n"}, "mintid-gen: option requires an argument '-n'"},
        {{"--at=yesterday", "ulid"}, "mintid-gen: invalid time 'yesterday'; a time is RFC 3339 (2024-03-15T14:25:30Z), "
                                     "@SECONDS or @MILLISECONDSms"},
        {{"--at=2024-03-15T14:25:30", "ulid"},
         "mintid-gen: invalid time '2024-03-15T14:25:30'; it has no offset (Z, or +HH:MM or -HH:MM)"},
        {{"--at=2024-13-01T00:00:00Z", "ulid"}, "mintid-gen: invalid time '2024-13-01T00:00:00Z'; its month is not 01"},
        {{"--at=@0", "ksuid"}, "mintid-gen: a time outside the kind's range: '@0'; ksuid holds times from "
                               "2014-05-13T16:53:20Z to 2150-06-19T23:21:35Z"},
        {{"snowflake"}, "mintid-gen: the kind snowflake needs a Snowflake layout; the layouts are twitter,"},
        {{"--snowflake=linkedin", "snowflake"}, "mintid-gen: Snowflake layout not made 'linkedin': how its makers fill"},
        {{"--snowflake=nope", "snowflake"}, "mintid-gen: invalid Snowflake layout 'nope'; the layouts are"},
        {{"--snowflake=0:64:1", "snowflake"}, "mintid-gen: invalid Snowflake layout '0:64:1'; its SHIFT, the bits"},
        {{"--snowflake=twitter", "--worker=1024", "snowflake"},
         "mintid-gen: the worker of the Snowflake layout twitter is 0 to 1023"},
        {{"--snowflake=twitter", "--worker=x", "snowflake"}, "mintid-gen: invalid worker 'x'"},
        {{"--worker=1", "ulid"}, "mintid-gen: a worker goes with the kind snowflake only"},
        {{"--snowflake=twitter", "ulid"}, "mintid-gen: a Snowflake layout goes with the kind snowflake only"},
        {{"--nope", "ulid"}, "mintid-gen: unknown option '--nope'"},
    };
    for (const auto& c : cases) {
        const GenRun run = gen(c.args);
        EXPECT_EQ(run.exit_code, 2) << c.message;
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with(c.message)) << run.err;
        EXPECT_TRUE(run.err.ends_with("\nTry 'mintid-gen --help' for more information.\n")) << run.err;
    }
}

TEST(GenFrontEndTest, CountsAndTimesGiven) {
    const GenRun one = gen({"--at=2016-07-30T23:54:10.259Z", "ulid"});
    ASSERT_EQ(one.exit_code, 0) << one.err;
    // A ULID is 26 characters, 10 of time and 16 of randomness, and the newline makes 27. Only the
    // first 10 can be compared exactly.
    ASSERT_EQ(one.out.size(), 27U);
    EXPECT_EQ(one.out.substr(0, 10), "01ARZ3NDEK");
    EXPECT_EQ(one.out.back(), '\n');
    // A count of zero is a valid request that prints nothing, not even an empty line.
    EXPECT_EQ(gen({"-n0", "ulid"}).out, "");
    // Options anywhere, in each spelling; -- ends them.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"uuid7", "-n", "5"}, {"--count=5", "uuid7"}, {"--count", "5", "--", "uuid7"},
          {"-n5", "UUID7"}}) {
        const std::vector<std::string> lines = split_lines(gen(args).out);
        EXPECT_EQ(lines.size(), 5U) << args[0];
    }
    // Snowflakes at a time given bear it, with the worker given.
    const GenRun snowflakes = gen({"--snowflake=discord", "--worker=33", "--at=2015-01-01T00:00:00.001Z", "-n", "3", "snowflake"});
    // The time is 1 ms after the layout's epoch: 1 << 22 is 4194304 and 33 << 12 is 135168,
    // together 4329472.
    EXPECT_EQ(snowflakes.out, "4329472\n4329473\n4329474\n");  // (1 << 22) | 33 << 12, then the increments
}

TEST(GenFrontEndTest, ManyLinesGoOutInWholeBlocks) {
    const GenRun run = gen({"-n", "100000", "tsid"});
    ASSERT_EQ(run.exit_code, 0);
    // A TSID is 13 characters, so with its newline each line takes 14 bytes and the whole output
    // 1,400,000, far more than one block of 65536.
    EXPECT_EQ(run.out.size(), 100000U * 14);
    EXPECT_GT(run.writes.size(), 1U);
    std::size_t written = 0;
    for (const std::size_t size : run.writes) {
        // The running sum is the offset in out just past this block, so the byte before it is the
        // block's last. A newline there shows that no identifier is split between two writes.
        written += size;
        EXPECT_EQ(run.out[written - 1], '\n');
        EXPECT_LE(size, 65536U);
    }
}

TEST(GenFrontEndTest, HelpAndVersion) {
    const GenRun help = gen({"--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: mintid-gen [OPTION]... KIND\n"));
    for (const std::string_view line : split_lines(help.out)) {
        // Help must fit a terminal of 80 columns.
        EXPECT_LE(line.size(), 80U) << line;
    }
    // MINTID_VERSION has to be a string literal, because it is joined to its neighbours at compile
    // time.
    EXPECT_EQ(gen({"-V"}).out, "mintid-gen " MINTID_VERSION "\n");
}

}  // namespace
