// Runs the built mintid-parse as a user would, on every platform: arguments and standard
// input, exit statuses, and what mintid itself prints read back to its own words.
#include "support/cli_expectations.hpp"

namespace {

// Starts the built program as a fresh process per call, so a test can check its output, its error
// text and its exit status together.
RunResult run_parse(const std::vector<std::string>& args, const RunOptions& options = {}) {
    return run_program(MINTID_PARSE_PATH, args, options);
}

TEST(ParseCliTest, ArgumentsGiveJsonLinesAndTheExitStatus) {
    // The upper-case digits must come back unchanged in "id". The first 48 bits, 017F22E279B0,
    // count Unix milliseconds and give 19:22:22.000; "until" is one millisecond later because that
    // is the finest step this kind records.
    const RunResult ok = run_parse({"--json", "017F22E2-79B0-7CC3-98C4-DC0C0C07398F"});
    EXPECT_EQ(ok.out,
              "{\"id\":\"017F22E2-79B0-7CC3-98C4-DC0C0C07398F\",\"kind\":\"uuid7\","
              "\"time\":\"2022-02-22T19:22:22.000Z\",\"until\":\"2022-02-22T19:22:22.001Z\",\"zone\":\"UTC\","
              "\"version\":7,\"variant\":\"rfc9562\",\"fields\":{},\"error\":null,\"warning\":null}\n");
    EXPECT_EQ(ok.err, "");
    EXPECT_EQ(ok.exit_code, 0);
    const RunResult invalid = run_parse({"--noheadings", "202413"});
    // The regex leaves column widths open, but regex_match must cover the whole output, so a
    // heading or a second row would fail here. 202413 splits into year 2024 and month 13, hence
    // the reason.
    EXPECT_TRUE(std::regex_match(invalid.out, std::regex("202413 +invalid +- +- +- +tss2 \\(YYYYMM\\): no month 13\n"))) << invalid.out;
    // An identifier that does not read gives 1, unlike the 2 that the usage errors below expect.
    EXPECT_EQ(invalid.exit_code, 1);
}

TEST(ParseCliTest, StandardInputLineByLine) {
    RunOptions options;
    // One input holds a CRLF ending, an empty line, blanks around an identifier and a last line
    // without its line feed. The empty line gives no row, so three rows are expected.
    options.in = "0.202403.0DhguK\r\n\r\n  202403.16200432  \n20240230";
    const RunResult result = run_parse({"--noheadings"}, options);
    const std::vector<std::string> lines = split_lines(result.out);
    ASSERT_EQ(lines.size(), 3U) << result.out;
    // The first 44 characters are the ID column, 36 wide plus two blanks, and six characters of
    // KIND; that is why "invalid" appears below as "invali".
    EXPECT_EQ(lines[0].substr(0, 44), "0.202403.0DhguK                       vsa   ");
    EXPECT_EQ(lines[1].substr(0, 44), "202403.16200432                       vssa2 ");
    EXPECT_EQ(lines[2].substr(0, 44), "20240230                              invali");
    EXPECT_EQ(result.exit_code, 1);
}

TEST(ParseCliTest, StandardInputFromAFileSizesTheScansNumbers) {
    // Redirected from a file, standard input's size is known: LINE and COL hold its numbers.
    RunOptions options;
    // After 1234567 letters and one blank, the identifier starts at column 1234569, counted from
    // 1.
    options.in = std::string(1234567, 'a') + " 01ARZ3NDEKTSV4RRFFQ69G5FAV\n";
    const std::vector<std::string> lines = split_lines(run_parse({"--scan"}, options).out);
    ASSERT_EQ(lines.size(), 2U);
    // The input is 1234595 bytes long, a seven-digit number, so LINE and COL are each seven wide
    // instead of the usual six and five. The heading and the row must agree on this.
    EXPECT_EQ(lines[0].substr(0, 20), "   LINE      COL  ID");
    EXPECT_EQ(lines[1].substr(0, 20), "      1  1234569  01");
}

TEST(ParseCliTest, WhatMintidPrintsReadsBackToItsWords) {
    // The full report: each row's label and value.
    const std::vector<std::string> report = split_lines(run({}).out);
    std::string values;
    std::vector<std::string> words;
    // Report lines that are not a lower-case label, " : " and a value are passed over.
    const std::regex row(" *([a-z0-9]+) : (.*)");
    for (const std::string& line : report) {
        std::smatch match;
        if (std::regex_match(line, match, row)) {
            words.push_back(match[1]);
            // One value a line keeps the order, so row i of the parsed output answers words[i].
            values += match[2].str() + "\n";
        }
    }
    // Without a fixed count, a changed report layout could match no row and let the loop below
    // pass without checking anything.
    ASSERT_EQ(words.size(), 17U);
    RunOptions options;
    options.in = values;
    const RunResult parsed = run_parse({"--json"}, options);
    const std::vector<std::string> lines = split_lines(parsed.out);
    ASSERT_EQ(lines.size(), words.size()) << parsed.out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // The quotes around the word make the match exact: "v" does not pass for "va".
        EXPECT_NE(lines[i].find("\"kind\":\"" + words[i] + "\""), std::string::npos) << lines[i];
    }
    EXPECT_EQ(parsed.exit_code, 0);
}

TEST(ParseCliTest, MixedFamiliesWithASnowflakeEpoch) {
    RunOptions options;
    // Five families in one input; the third line alone ends in CRLF, and the last is a UUID
    // without hyphens.
    options.in = "01ARZ3NDEKTSV4RRFFQ69G5FAV\n507f1f77bcf86cd799439011\n175928847299117063\r\n"
                 "user_01h455vb4pex5vsknk084sn02q\n017F22E279B07CC398C4DC0C0C07398F\n";
    const RunResult result = run_parse({"--json", "--snowflake", "discord"}, options);
    const std::vector<std::string> lines = split_lines(result.out);
    ASSERT_EQ(lines.size(), 5U) << result.out;
    // The number shifted right by 22 bits is 41944705796 milliseconds, which added to the Discord
    // epoch 1420070400000 gives 1462015105796, the time shown. The low 22 bits are 131079, that is
    // 1 * 2^17 + 7: worker 1, process 0, increment 7.
    EXPECT_EQ(lines[2],
              "{\"id\":\"175928847299117063\",\"kind\":\"snowflake\",\"time\":\"2016-04-30T11:18:25.796Z\","
              "\"until\":\"2016-04-30T11:18:25.797Z\",\"zone\":\"UTC\",\"version\":null,\"variant\":null,"
              "\"fields\":{\"layout\":\"discord\",\"worker\":1,\"process\":0,\"increment\":7},\"error\":null,\"warning\":null}");
    // The kind is the TypeID's own, while version and variant describe the UUID held in its
    // suffix.
    EXPECT_EQ(lines[3],
              "{\"id\":\"user_01h455vb4pex5vsknk084sn02q\",\"kind\":\"typeid\",\"time\":\"2023-06-30T03:34:18.518Z\","
              "\"until\":\"2023-06-30T03:34:18.519Z\",\"zone\":\"UTC\",\"version\":7,\"variant\":\"rfc9562\","
              "\"fields\":{},\"error\":null,\"warning\":null}");
    // These three are looked for anywhere in the output; their full rows are not compared.
    for (const char* kind : {"ulid", "objectid", "uuid7"}) {
        EXPECT_NE(result.out.find(std::string("\"kind\":\"") + kind + "\""), std::string::npos) << kind;
    }
    EXPECT_EQ(result.exit_code, 0);
}

// A number of unknown origin read in every layout, in time order, each row naming its
// layout; the FIELDS column lines up after the longest note.
TEST(ParseCliTest, EveryLayoutWithTheFieldsColumn) {
    // Two arguments give seven rows, six for the number and one for the TID, which --snowflake=all
    // leaves alone.
    const RunResult result = run_parse({"--fields", "--snowflake=all", "540226260526170119", "3jzfcijpj2z2a"});
    const std::string heading =
        "ID                                    KIND        TIME                           UNTIL                          "
        "ZONE   NOTE                                                              FIELDS\n";
    const std::string start = "540226260526170119                    snowflake   ";
    // Comparing the whole text pins the spacing too. The number's upper bits hold 128799977428
    // milliseconds, which is 1974 from the Unix epoch and 2019 from Discord's. Sonyflake counts in
    // 10 ms units, so its UNTIL is 10 ms later. The two notes that carry a warning run past the
    // NOTE column, and their fields follow after two blanks.
    EXPECT_EQ(result.out,
              heading + start +
                  "1974-01-30T17:46:17.428Z       1974-01-30T17:46:17.429Z       UTC    "
                  "Snowflake, LinkedIn layout (Unix epoch); Snowflake of 1974, before Snowflake existed (2010)  "
                  "layout=linkedin low_bits=7\n" +
                  start +
                  "2013-09-08T06:00:10.435Z       2013-09-08T06:00:10.436Z       UTC    "
                  "Snowflake, Instagram layout (epoch 2011-08-24T21:07:01.721Z)      "
                  "layout=instagram shard=0 sequence=7\n" +
                  start +
                  "2014-12-03T19:29:12.085Z       2014-12-03T19:29:12.086Z       UTC    "
                  "Snowflake, Twitter epoch (2010-11-04T01:42:54.657Z)               "
                  "layout=twitter datacenter=0 worker=0 sequence=7\n" +
                  start +
                  "2019-01-30T17:46:17.428Z       2019-01-30T17:46:17.429Z       UTC    "
                  "Snowflake, Discord epoch (2015-01-01T00:00:00.000Z)               "
                  "layout=discord worker=0 process=0 increment=7\n" +
                  start +
                  "2024-11-13T20:25:43.570Z       2024-11-13T20:25:43.580Z       UTC    "
                  "Snowflake, Sonyflake layout (epoch 2014-09-01T00:00:00Z, 10 ms)   layout=sony sequence=0 machine=7\n" +
                  start +
                  "2231-03-21T09:22:35.392Z       2231-03-21T09:22:35.393Z       UTC    "
                  "Snowflake, Mastodon layout (Unix epoch); Snowflake of 2231, a time no Snowflake bears yet (2050 "
                  "or later)  layout=mastodon sequence=7\n"
                  "3jzfcijpj2z2a                         tid         2023-06-30T15:03:01.887007Z    "
                  "2023-06-30T15:03:01.887008Z    UTC    Bluesky TID                                                 "
                  "      clock_id=6\n");
    EXPECT_EQ(result.exit_code, 0);
}

TEST(ParseCliTest, ANumberWithoutAnEpochIsInvalid) {
    // The same number reads as a Snowflake above; without a layout it is an invalid identifier, so
    // it still gets a row and status 1.
    const RunResult result = run_parse({"--noheadings", "175928847299117063"});
    EXPECT_TRUE(std::regex_match(
        result.out,
        std::regex("175928847299117063 +invalid +- +- +- +a number: --snowflake=LAYOUT reads it as a Snowflake, --snowflake=unix-ms as Unix time\n")))
        << result.out;
    EXPECT_EQ(result.exit_code, 1);
    // An unknown layout is a usage error instead: status 2, and no row for the argument.
    const RunResult bad_epoch = run_parse({"--snowflake=myspace", "1"});
    EXPECT_EQ(bad_epoch.out, "");
    EXPECT_EQ(bad_epoch.exit_code, 2);
}

TEST(ParseCliTest, UsageErrorsAndVersion) {
    // The valid 202403 must not be printed either, since a bad option stops the run before any
    // row.
    const RunResult unknown = run_parse({"--jsonn", "202403"});
    EXPECT_EQ(unknown.out, "");
    EXPECT_EQ(unknown.err, "mintid-parse: unknown option '--jsonn'\nTry 'mintid-parse --help' for more information.\n");
    EXPECT_EQ(unknown.exit_code, 2);
    const RunResult version = run_parse({"--version"});
    // MINTID_VERSION is joined to the text by literal concatenation, so it must be defined as a
    // string literal.
    EXPECT_EQ(version.out, "mintid-parse " MINTID_VERSION "\n");
    EXPECT_EQ(version.exit_code, 0);
}

TEST(ParseCliTest, ClosedStandardOutputIsFatal) {
    RunOptions options;
    options.out = StreamSetup::closed;
    // Rows and the help text are both tried, as each would otherwise end with status 0 and hide
    // the lost output.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"202403"}, std::vector<std::string>{"--help"}}) {
        const RunResult result = run_parse(args, options);
        EXPECT_EQ(result.err, "mintid-parse: writing to standard output: Bad file descriptor\n");
        EXPECT_EQ(result.exit_code, 2);
    }
}

TEST(ParseCliTest, ScanningAnExportWithAByteOrderMark) {
    // A CSV export as Excel writes it: a byte-order mark, CRLF, quoted fields; read from "-"
    // between two arguments, which count as lines among themselves (standard input from 1).
    RunOptions options;
    options.in = "\xef\xbb\xbf" "id,user\r\n\"01HQ4Z3K8Q2N6V7XW0Y1Z2A3B4\",alice\r\n\"nothing\",bob\r\n";
    const RunResult result = run_parse({"--scan", "--noheadings", "build v0.r202403.1", "-", "done"}, options);
    EXPECT_EQ(result.out,
              "     1      7  v0.r202403.1                          v           2024-03                        "
              "2024-04                        local  prefixed version, fixed last part\n"
              "     2      2  01HQ4Z3K8Q2N6V7XW0Y1Z2A3B4            ulid        2024-02-21T04:34:43.607Z       "
              "2024-02-21T04:34:43.608Z       UTC    ULID\n");
    EXPECT_EQ(result.exit_code, 0);

    // Without --scan the same lines read as one identifier each, quotes and BOM aside.
    const RunResult lines = run_parse({"--json"}, options);
    // The quotes do not enclose the whole line, as ",alice" follows them, so the line is invalid
    // and its "id" keeps them, escaped for JSON.
    EXPECT_NE(lines.out.find("{\"id\":\"\\\"01HQ4Z3K8Q2N6V7XW0Y1Z2A3B4\\\",alice\",\"kind\":\"invalid\""), std::string::npos)
        << lines.out;

    // "2024" and CRLF as UTF-16, low byte first and without a mark. The literals are split so that
    // \0 does not take the digit after it into an octal escape, and the length 12 is given because
    // the string would otherwise end at the first zero byte.
    options.in = std::string("2\0" "0\0" "2\0" "4\0\r\0\n\0", 12);
    const RunResult utf16 = run_parse({"--json"}, options);
    EXPECT_EQ(utf16.out, "");
    // rfind from position 0 tests the start of the message and leaves the rest of its wording
    // free.
    EXPECT_EQ(utf16.err.rfind("mintid-parse: standard input is UTF-16", 0), 0U) << utf16.err;
    EXPECT_EQ(utf16.exit_code, 2);
}

}  // namespace
