// What the command-line tests share: how to run mintid and the shapes of its output.
#pragma once

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/lines.hpp"
#include "support/run_process.hpp"

inline const std::string kUsage =
    "Need one of: \n"
    "  uuid, uuid7, ts, tss, tss2, hr, hrr, hrs, hrs2,\n"
    "  v, va, vs, vss, vsa, vsa2, vssa, vssa2,\n"
    "  ah, ao, aov\n"
    "\n";

inline const std::string kSeparator = std::string(50, '-') + "\n";

inline const char* const kUuid4Pattern = "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}";
inline const char* const kUuid7Pattern = "[0-9a-f]{8}-[0-9a-f]{4}-7[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}";
inline const std::regex kUuid4(kUuid4Pattern);
inline const std::regex kUuid7(kUuid7Pattern);

// Runs the mintid built beside the tests.
inline RunResult run(const std::vector<std::string>& args, const RunOptions& options = {}) {
    return run_program(MINTID_PATH, args, options);
}

#ifdef MINTID_GEN_PATH
// Runs the mintid-gen built beside the tests.
inline RunResult run_gen(const std::vector<std::string>& args, const RunOptions& options = {}) {
    return run_program(MINTID_GEN_PATH, args, options);
}
#endif

// Runs the three output paths (one word, the usage, the report) with standard output set up
// to fail, and expects each to end in a fatal stop that names the write error.
inline void expect_failed_writes_are_fatal(StreamSetup out, const std::string& message) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"ts"}, std::vector<std::string>{"nope"},
                                                   std::vector<std::string>{}}) {
        RunOptions options;
        options.out = out;
        const RunResult result = run(args, options);
        EXPECT_EQ(result.err, message) << args.size() << " words";
        EXPECT_EQ(result.exit_code, 2);
    }
}
