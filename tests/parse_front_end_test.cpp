// mintid-parse's front end in process: options, the line loop at every chunking of its
// input, the table and JSON Lines, hostile bytes, exit statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "mintid_parse/front_end.hpp"
#include "support/json_check.hpp"
#include "support/lines.hpp"

namespace {

// Hands out `data` at most `chunk` bytes per read, and notes how much output had been
// written before each read.
struct ScriptedInput {
    std::string data;
    std::size_t chunk = 1 << 20;
    std::size_t at = 0;
    const std::string* output = nullptr;
    std::vector<std::size_t> output_before_read;
    std::uint64_t known_size = 0;  // as main's, where standard input is a regular file
    bool says_ready = false;       // tells that bytes (or the end) wait, as a pipe's writer's do
    int ends_given = 0;            // reads that returned the end: a terminal gives its ^D once
};

bool scripted_ready(void* context) {
    return static_cast<ScriptedInput*>(context)->says_ready;
}

std::size_t scripted_read(void* context, char* buffer, std::size_t size) {
    auto& in = *static_cast<ScriptedInput*>(context);
    if (in.output != nullptr) {
        in.output_before_read.push_back(in.output->size());
    }
    const std::size_t count = std::min({size, in.chunk, in.data.size() - in.at});
    std::copy_n(in.data.data() + in.at, count, buffer);
    in.at += count;
    in.ends_given += count == 0 ? 1 : 0;
    return count;
}

void collect(void* context, std::string_view text) {
    static_cast<std::string*>(context)->append(text);
}

struct ParseRun {
    int exit_code = -1;
    std::string out;
    std::string err;
};

ParseRun parse(std::vector<std::string> args, ScriptedInput in = {}) {
    args.insert(args.begin(), "mintid-parse");
    std::vector<const char*> argv;
    argv.reserve(args.size());
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    ParseRun run;
    in.output = &run.out;
    run.exit_code = run_parse_front_end(static_cast<int>(argv.size()), argv.data(), InputSource{scripted_read, &in, in.known_size, in.says_ready ? scripted_ready : nullptr},
                                        OutputSink{collect, &run.out}, OutputSink{collect, &run.err});
    return run;
}

ParseRun parse_input(const std::string& data, std::vector<std::string> args = {"--json"}, std::size_t chunk = 1 << 20) {
    ScriptedInput in;
    in.data = data;
    in.chunk = chunk;
    return parse(std::move(args), in);
}

// Every line must be one JSON object with the ten members (twelve with a scan's line and
// column), and "file" besides where rows name their files; returns them in order.
std::vector<std::map<std::string, std::string>> json_rows(const std::string& out, std::size_t fields = 10) {
    std::vector<std::map<std::string, std::string>> rows;
    for (const std::string& line : split_lines(out)) {
        const auto row = json_check::parse_object(line);
        EXPECT_TRUE(row.has_value()) << "not a JSON object: " << line;
        if (row) {
            EXPECT_EQ(row->size() - row->count("file"), fields) << line;
            rows.push_back(*row);
        }
    }
    return rows;
}

TEST(ParseFrontEndTest, TableGolden) {
    const ParseRun run = parse({"0.202403.0DhguK", "C232AB00-9414-11EC-B3C8-9F6BDECED846", "20240230"});
    EXPECT_EQ(run.out,
              "ID                                    KIND        TIME                           UNTIL                  "
              "        ZONE   NOTE\n"
              "0.202403.0DhguK                       vsa         2024-03-15T14:25:30.12         "
              "2024-03-15T14:25:30.13         local  version, alphanumeric tag\n"
              "C232AB00-9414-11EC-B3C8-9F6BDECED846  uuid-v1     2022-02-22T19:22:22.0000000Z   "
              "2022-02-22T19:22:22.0000001Z   UTC    time-based UUID, version 1\n"
              "20240230                              invalid     -                              -                  "
              "            -      tss (YYYYMMDD): no day 30 in 2024-02\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(parse({"--noheadings", "202403"}).out,
              "202403                                tss2        2024-03                        2024-04            "
              "            local  compact year and month\n");
}

TEST(ParseFrontEndTest, JsonGolden) {
    const ParseRun run = parse({"--json", "{919108F7-52D1-4320-9BAC-F847DB4148A8}", "202403.16200434", "x"});
    EXPECT_EQ(run.out,
              "{\"id\":\"{919108F7-52D1-4320-9BAC-F847DB4148A8}\",\"kind\":\"uuid\",\"time\":null,\"until\":null,"
              "\"zone\":null,\"version\":4,\"variant\":\"rfc9562\",\"fields\":{},\"error\":null,\"warning\":null}\n"
              "{\"id\":\"202403.16200434\",\"kind\":\"vssa2\",\"time\":\"2024-03-15T14:25:30.268435456\","
              "\"until\":\"2024-03-15T14:25:30.402653184\",\"zone\":\"local\",\"version\":null,\"variant\":null,"
              "\"fields\":{},\"error\":null,\"warning\":null}\n"
              "{\"id\":\"x\",\"kind\":\"invalid\",\"time\":null,\"until\":null,\"zone\":null,\"version\":null,"
              "\"variant\":null,\"fields\":null,\"error\":\"no known shape\",\"warning\":null}\n");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(parse({"--json", "017f22e2-79b0-7cc3-98c4-dc0c0c07398f"}).exit_code, 0);
}

TEST(ParseFrontEndTest, LinesAtEveryChunkingOfTheInput) {
    // CRLF, blanks around, empty and blank lines, and a last line without its LF.
    const std::string input =
        "0.202403.0DhguK\r\n"
        "\n"
        "  \t 202403.16200432 \t\r\n"
        "   \r\n"
        "\r\n"
        "919108f7-52d1-4320-9bac-f847db4148a8\n"
        "2024-03-15 14:25:30";
    const std::vector<std::string> expected_ids = {"0.202403.0DhguK", "202403.16200432",
                                                   "919108f7-52d1-4320-9bac-f847db4148a8", "2024-03-15 14:25:30"};
    const ParseRun whole = parse_input(input);
    for (const std::size_t chunk : {1, 2, 3, 5, 7, 16, 1 << 20}) {
        const ParseRun run = parse_input(input, {"--json"}, chunk);
        EXPECT_EQ(run.out, whole.out) << "chunks of " << chunk;
        EXPECT_EQ(run.exit_code, 0) << "chunks of " << chunk;
    }
    const auto rows = json_rows(whole.out);
    ASSERT_EQ(rows.size(), expected_ids.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].at("id"), expected_ids[i]);
        EXPECT_NE(rows[i].at("kind"), "invalid");
    }
}

TEST(ParseFrontEndTest, OverlongLinesAreReportedWithoutBeingHeld) {
    const std::string longest(1024, 'x');
    const std::string too_long = "0123456789abcdefghijklmnopqrstuvwxyzABCD" + std::string(2'000'000, 'y');
    const std::string input = "202403\n" + longest + "\n" + too_long + "\n202404\n" + too_long;
    for (const std::size_t chunk : {1000, 1023, 4096, 65536, 1 << 22}) {
        const ParseRun run = parse_input(input, {"--json"}, chunk);
        const auto rows = json_rows(run.out);
        ASSERT_EQ(rows.size(), 5U) << "chunks of " << chunk;
        EXPECT_EQ(rows[0].at("kind"), "tss2");
        EXPECT_EQ(rows[1].at("error"), "no known shape") << "1024 bytes are still read";
        EXPECT_EQ(rows[2].at("id"), "0123456789abcdefghijklmnopqrstuvwxyzABCD...");
        EXPECT_EQ(rows[2].at("error"), "longer than 1024 bytes");
        EXPECT_EQ(rows[3].at("kind"), "tss2");
        EXPECT_EQ(rows[4].at("error"), "longer than 1024 bytes");
        EXPECT_EQ(run.exit_code, 1);
    }
    EXPECT_EQ(json_rows(parse({"--json", too_long}).out).at(0).at("error"), "longer than 1024 bytes");
}

TEST(ParseFrontEndTest, EachLineIsAnsweredBeforeTheNextRead) {
    ScriptedInput in;
    in.data = "202401\n202402\n202403\n";
    in.chunk = 7;  // one line a read, as from an interactive writer
    const std::string heading_and_rows = parse({}, in).out;
    const std::vector<std::string> lines = split_lines(heading_and_rows);
    ASSERT_EQ(lines.size(), 4U);
    // Record the output seen at each read of a fresh run.
    std::string out;
    std::string err;
    in.output = &out;
    const char* argv[] = {"mintid-parse"};
    run_parse_front_end(1, argv, InputSource{scripted_read, &in}, OutputSink{collect, &out}, OutputSink{collect, &err});
    std::vector<std::size_t> expected;
    std::size_t size = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        size += lines[i].size() + 1;
        expected.push_back(size);
    }
    EXPECT_EQ(in.output_before_read, expected) << "heading, then one row after each line";
}

TEST(ParseFrontEndTest, BytesWaitingAreReadIntoOneBlock) {
    // A pipe hands over a few bytes a read; those already waiting are read into the block
    // being filled before its lines are read (one round of writing, not one a read), the
    // rows the same, and the end, once given, is not asked for again (a terminal would wait
    // for another ^D).
    std::string lines;
    for (int i = 0; i < 2000; ++i) {
        lines += i % 2 == 0 ? "x 01HQ4Z3K8Q2N6V7XW0Y1Z2A3B4 y\n" : "0.202403.0DhguK\n";
    }
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--scan", "--json"}, {"--json"}}) {
        ScriptedInput asked;
        asked.data = lines;
        asked.chunk = 100;
        const ParseRun one_at_a_time = parse(args, asked);
        ScriptedInput waiting = asked;
        waiting.says_ready = true;
        std::vector<const char*> argv = {"mintid-parse"};
        for (const std::string& arg : args) {
            argv.push_back(arg.c_str());
        }
        std::string out;
        std::string err;
        waiting.output = &out;
        const int status = run_parse_front_end(static_cast<int>(argv.size()), argv.data(),
                                               InputSource{scripted_read, &waiting, 0, scripted_ready},
                                               OutputSink{collect, &out}, OutputSink{collect, &err});
        EXPECT_EQ(status, one_at_a_time.exit_code);
        EXPECT_TRUE(out == one_at_a_time.out) << args[0];
        // The input fits one block: every read, the end's too, comes before the first row.
        EXPECT_TRUE(std::all_of(waiting.output_before_read.begin(), waiting.output_before_read.end(),
                                [](std::size_t before) { return before == 0; }));
        EXPECT_EQ(waiting.ends_given, 1);
    }
}

TEST(ParseFrontEndTest, HostileBytesStayValidJsonAndHarmlessInTables) {
    const std::vector<std::string> hostile = {
        "\"", "\\", "a\"b\\c", std::string("\0", 1), std::string("x\0y", 3), "\x01\x1f\x7f", "\x1b[2J\x1b]0;t\x07",
        "\xff", "\x80", "\xc0\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xf5", "\xe2\x82", "\xf0\x9f\x98",
        "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", std::string("\xef\xbb\xbf") + "202403", "\t\v\f\b", "\u2028\u2029"};
    // Past the first block, which would refuse the input as binary for its NUL bytes: empty
    // lines, which read as nothing.
    std::string input(1 << 18, '\n');
    for (const std::string& text : hostile) {
        input += text + "\n";
    }
    const ParseRun json = parse_input(input);
    const auto rows = json_rows(json.out);
    EXPECT_EQ(rows.size(), hostile.size());
    for (const auto& row : rows) {
        EXPECT_EQ(row.at("kind"), "invalid") << row.at("id");
    }
    // Valid UTF-8 and escapes survive; other bytes become U+FFFD.
    EXPECT_EQ(rows.at(2).at("id"), "a\"b\\c");
    EXPECT_EQ(rows.at(4).at("id"), std::string("x\0y", 3));
    EXPECT_EQ(rows.at(15).at("id"), "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80");
    EXPECT_EQ(rows.at(7).at("id"), "\xef\xbf\xbd");
    EXPECT_EQ(rows.at(13).at("id"), "\xef\xbf\xbd\xef\xbf\xbd");

    const ParseRun table = parse_input(input, {});
    for (const char c : table.out) {
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(c == '\n' || (byte >= 0x20 && byte < 0x7f)) << "byte " << static_cast<int>(byte);
    }
    EXPECT_NE(table.out.find("\n\\x1b[2J\\x1b]0;t\\x07 "), std::string::npos);
    EXPECT_NE(table.out.find("\na\"b\\\\c "), std::string::npos);
}

TEST(ParseFrontEndTest, OptionsAndUsageErrors) {
    const ParseRun help = parse({"x", "--help"});
    EXPECT_EQ(help.out.rfind("Usage: mintid-parse [OPTION]... [ID]...\n", 0), 0U) << help.out;
    EXPECT_EQ(help.exit_code, 0);
    const ParseRun version = parse({"-V"});
    EXPECT_EQ(version.out, "mintid-parse " MINTID_VERSION "\n");
    EXPECT_EQ(version.exit_code, 0);

    for (const char* option : {"--jsn", "-j", "--JSON", "-\x1b"}) {
        const ParseRun run = parse({"202403", option});
        EXPECT_EQ(run.out, "") << option;
        EXPECT_EQ(run.err.rfind("mintid-parse: unknown option '", 0), 0U) << run.err;
        EXPECT_NE(run.err.find("Try 'mintid-parse --help'"), std::string::npos);
        EXPECT_EQ(run.exit_code, 2);
    }
    EXPECT_EQ(parse({"-\x1b"}).err, "mintid-parse: unknown option '-\\x1b'\nTry 'mintid-parse --help' for more information.\n");

    // Options may follow identifiers; after "--" everything is an identifier but "-", which
    // reads standard input there, as it does before.
    ScriptedInput in;
    in.data = "202404\n";
    const auto rows = json_rows(parse({"202403", "--json", "-", "--", "--json", "-", "202405"}, in).out);
    ASSERT_EQ(rows.size(), 4U);
    EXPECT_EQ(rows[1].at("id"), "202404");
    EXPECT_EQ(rows[2].at("id"), "--json");
    EXPECT_EQ(rows[3].at("id"), "202405") << "standard input is read once";
    // An empty argument is an identifier of no known shape; blanks around one, a line feed
    // among them, are ignored.
    const auto more = json_rows(parse({"--json", "", " 202403 ", "01J00CF73VV3RS3DTR98H6BCFN\n", "\t202403\r\n"}).out);
    ASSERT_EQ(more.size(), 4U);
    EXPECT_EQ(more[0].at("error"), "no known shape");
    EXPECT_EQ(more[1].at("id"), "202403");
    EXPECT_EQ(more[2].at("kind"), "ulid");
    EXPECT_EQ(more[3].at("kind"), "tss2");
}

// A tag of this run's own for the names of its files: the builds' tests run side by side.
const std::string& run_tag() {
    static const std::string tag = std::to_string(std::random_device{}());
    return tag;
}

// A file of the test's own, removed with it.
class TempFile {
public:
    TempFile(const std::string& name, const std::string& content)
        : path_((std::filesystem::temp_directory_path() / ("mintid-parse-test-" + run_tag() + "-" + name)).string()) {
        std::FILE* file = std::fopen(path_.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        if (file != nullptr) {
            EXPECT_EQ(std::fwrite(content.data(), 1, content.size(), file), content.size());
            EXPECT_EQ(std::fclose(file), 0);
        }
    }
    ~TempFile() { (void)std::remove(path_.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

TEST(ParseFrontEndTest, FilesAsInput) {
    const TempFile log("app.log", "x 01J00CF73VV3RS3DTR98H6BCFN y\nnone\r\nlast 0c1f6e4a-2b3d-4e5f-8a9b-1c2d3e4f5a6b");
    const TempFile ids("ids.txt", "\xef\xbb\xbf" "202403\n\n01J00CF73VV3RS3DTR98H6BCFN\n");
    ScriptedInput in;
    in.data = "202404\n";

    // --file reads a file's lines as standard input's, in its place among the arguments,
    // each file's lines counted from 1 and the arguments' among themselves; - names standard
    // input. With two inputs, each row names its own (an argument's: null).
    const ParseRun scan = parse({"--scan", "--json", "--file=" + log.path(), "v0.r202403.1", "--file", "-"}, in);
    const auto found = json_rows(scan.out, 12);
    ASSERT_EQ(found.size(), 3U) << scan.out;
    EXPECT_EQ(found[0].at("column"), "3");
    EXPECT_EQ(found[0].at("file"), log.path());
    EXPECT_EQ(found[1].at("line"), "3");
    EXPECT_EQ(found[2].at("line"), "1");
    EXPECT_EQ(found[2].at("kind"), "v");
    EXPECT_EQ(found[2].at("file"), "null");
    EXPECT_EQ(scan.err, "");
    EXPECT_EQ(scan.exit_code, 0);
    const auto lines = json_rows(parse({"--json", "--file=" + ids.path()}).out);
    ASSERT_EQ(lines.size(), 2U) << "a byte-order mark skipped, empty lines too";
    EXPECT_EQ(lines[1].at("kind"), "ulid");

    // A file that cannot be read is named with the reason; the rest is read, and the status
    // is 2.
    const ParseRun missing = parse({"--json", "--file=/nonexistent/mintid", "202403"});
    EXPECT_EQ(json_rows(missing.out).size(), 1U);
    EXPECT_EQ(missing.err.rfind("mintid-parse: cannot read '/nonexistent/mintid': ", 0), 0U) << missing.err;
    EXPECT_EQ(missing.exit_code, 2);
    const TempFile utf16("utf16.txt", std::string("2\0" "0\0" "2\0" "4\0\n\0", 10));
    const ParseRun wide = parse({"--json", "--file=" + utf16.path()});
    EXPECT_EQ(wide.out, "");
    EXPECT_NE(wide.err.find("is UTF-16"), std::string::npos) << wide.err;
    EXPECT_EQ(wide.exit_code, 2);

    // An argument that names a file but reads as nothing is read as text, and says so.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--scan", log.path()},
                                                 std::vector<std::string>{"--json", log.path()}}) {
        const ParseRun run = parse(args);
        EXPECT_EQ(run.err, "mintid-parse: the argument '" + log.path() + "' was read as text, not as the file it "
                           "names; --file=" + log.path() + " reads the file\n");
        EXPECT_EQ(run.exit_code, 1);
    }
    EXPECT_EQ(parse({"--json", "no-such-file"}).err, "") << "only a file's name is worth the note";
}

// Where the KIND column starts in each line of a table: after the heading's "KIND", each row's
// kind (every case's rows are of one kind).
std::vector<std::size_t> kind_columns(const std::string& table, const std::string& kind) {
    std::vector<std::size_t> starts;
    for (const std::string& line : split_lines(table)) {
        starts.push_back(starts.empty() ? line.find("  KIND ") + 2 : line.find("  " + kind + " ") + 2);
    }
    return starts;
}

TEST(ParseFrontEndTest, TableColumnsHoldWhatIsKnownBeforeTheFirstRow) {
    // The identifiers given as arguments and the size of every input (which bounds a line's
    // number and a column) are known before the heading: no row of them pushes a column.
    const std::string urn = "urn:uuid:018e424a-018b-7540-b102-47b2e50b249a";
    const std::string far_line = std::string(1234567, 'a') + " 018e424a-018b-7540-b102-47b2e50b249a\n";
    const TempFile far("far.txt", far_line);
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::uint64_t input_size;  // as main finds it: 0 for a pipe
        std::string heading_start;
    };
    const Case cases[] = {
        {{urn, "018e424a-018b-7540-b102-47b2e50b249a", "\"{018e424a-018b-7540-b102-47b2e50b249a}\","}, "", 0, "ID   "},
        {{"--scan", "x " + urn, "y 018e424a-018b-7540-b102-47b2e50b249a"}, "", 0, "  LINE    COL  ID"},
        {{"--scan", "--file=" + far.path(), "x " + urn}, "", 0, "   LINE      COL  ID"},
        {{"--scan"}, far_line + far_line, 2 * far_line.size(), "   LINE      COL  ID"},
        {{"--scan", "--no-filename", "--file=-", "--file=" + far.path()}, "x 018e424a-018b-7540-b102-47b2e50b249a", 0, "   LINE      COL  ID"},
    };
    for (const Case& c : cases) {
        ScriptedInput in;
        in.data = c.input;
        in.known_size = c.input_size;
        const ParseRun run = parse(c.args, in);
        const std::vector<std::size_t> starts = kind_columns(run.out, "uuid7");
        ASSERT_GE(starts.size(), 3U) << run.out;
        EXPECT_EQ(std::count(starts.begin(), starts.end(), starts[0]), static_cast<long>(starts.size())) << run.out;
        EXPECT_EQ(run.out.rfind(c.heading_start, 0), 0U) << run.out;
    }

    // A pipe's size is not known: its numbers keep the usual widths, and push where longer.
    ScriptedInput pipe;
    pipe.data = far_line;
    EXPECT_EQ(parse({"--scan", "--noheadings"}, pipe).out.rfind("     1  1234569  018e424a-", 0), 0U);
}

TEST(ParseFrontEndTest, ManyFilesAndFolders) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("mintid-parse-test-folder-" + run_tag());
    fs::remove_all(root);
    fs::create_directories(root / "logs" / "b");
    const auto write = [](const fs::path& path, const std::string& content) {
        std::FILE* file = std::fopen(path.string().c_str(), "wb");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(std::fwrite(content.data(), 1, content.size(), file), content.size());
        EXPECT_EQ(std::fclose(file), 0);
    };
    write(root / "logs" / "b" / "z.log", "z 01J00CF73VV3RS3DTR98H6BCFN\n");
    write(root / "logs" / "a.log", "none\nx 01J00CF73VV3RS3DTR98H6BCFN\n");
    write(root / "logs" / "c.bin", std::string("\0", 1) + "01J00CF73VV3RS3DTR98H6BCFN\n");
    write(root / "outside.log", "o 01J00CF73VV3RS3DTR98H6BCFN\n");
    // Where the system makes no symbolic links (Windows without the right), the rest is tested.
    std::error_code no_link;
    fs::create_symlink(root / "outside.log", root / "logs" / "d-out.log", no_link);
    fs::create_symlink("a.log", root / "logs" / "e-in.log", no_link);
    fs::create_directory_symlink(root, root / "logs" / "f-loop", no_link);
    const bool links = !no_link;
    const std::string logs = (root / "logs").string();

    // A folder: every file under it, in name order, each row naming its file, its lines
    // counted from 1; a link is followed only to a file inside; a binary file is scanned.
    const ParseRun scan = parse({"--scan", "--noheadings", "--file=" + logs});
    const std::string a = (root / "logs" / "a.log").string();
    const std::string b = (root / "logs" / "b" / "z.log").string();
    const std::string c = (root / "logs" / "c.bin").string();
    const std::string e = (root / "logs" / "e-in.log").string();
    std::vector<std::string> starts;
    for (const std::string& line : split_lines(scan.out)) {
        starts.push_back(line.substr(0, line.find("01J00CF73VV3RS3DTR98H6BCFN")));
    }
    const std::size_t width = links ? e.size() : b.size();  // the longest name
    const auto row_start = [width](const std::string& file, const char* line_and_column) {
        return file + std::string(width - file.size() + 2, ' ') + line_and_column;
    };
    std::vector<std::string> expected{row_start(a, "     2      3  "), row_start(b, "     1      3  "),
                                      row_start(c, "     1      2  ")};
    if (links) {
        expected.push_back(row_start(e, "     2      3  "));
    }
    EXPECT_EQ(starts, expected) << scan.out;
    EXPECT_EQ(scan.err, "");
    EXPECT_EQ(scan.exit_code, 0);

    // One line of the table's heading names the column; JSON names the file, standard input "-".
    ScriptedInput in;
    in.data = "01J00CF73VV3RS3DTR98H6BCFN\n";
    const ParseRun json = parse({"--json", "--file=" + a, "-"}, in);
    const auto rows = json_rows(json.out);
    ASSERT_EQ(rows.size(), 3U) << json.out;
    EXPECT_EQ(rows[0].at("file"), a);
    EXPECT_EQ(rows[2].at("file"), "-");
    EXPECT_EQ(parse({"--scan", "--file=" + a, "--file=" + b}).out.rfind("FILE" + std::string(b.size(), ' ') + "LINE", 0), 0U);

    // Line mode skips a binary file found in a folder, saying so, without failing.
    const ParseRun lines = parse({"--json", "--file=" + logs});
    EXPECT_EQ(lines.err, "mintid-parse: skipped '" + c + "': binary (a NUL byte at offset 0); --scan finds "
                         "identifiers inside it\n");
    EXPECT_EQ(json_rows(lines.out).size(), links ? 5U : 3U) << lines.out;

    // -H names the one file; --no-filename names none of two.
    EXPECT_EQ(json_rows(parse({"--scan", "--json", "-H", "--file=" + a}).out, 12).at(0).at("file"), a);
    EXPECT_EQ(json_rows(parse({"--scan", "--json", "--no-filename", "--file=" + a, "--file=" + b}).out, 12)
                  .at(0).count("file"), 0U);
    EXPECT_EQ(parse({"--scan", "--noheadings", "--file=" + a}).out.rfind("     2", 0), 0U) << "one file: no FILE column";
    fs::remove_all(root);
}

TEST(ParseFrontEndTest, BinaryInputIsRefusedOneIdentifierALineAndScanned) {
    const std::string binary = std::string("\x7f" "ELF\x02\x01", 6) + std::string(1, '\0') + "pad 01J00CF73VV3RS3DTR98H6BCFN\n";
    const TempFile file("a.out", binary);
    // Line mode names the file and the NUL byte, reads the other inputs, and ends with 2.
    const ParseRun lines = parse({"--json", "--file=" + file.path(), "202403"});
    EXPECT_EQ(lines.err, "mintid-parse: '" + file.path() + "' is binary (a NUL byte at offset 6); --scan finds "
                         "identifiers inside it\n");
    EXPECT_EQ(json_rows(lines.out).size(), 1U) << lines.out;
    EXPECT_EQ(lines.exit_code, 2);
    const ParseRun piped = parse_input(binary, {"--json", "-", "202403"});
    EXPECT_EQ(piped.err, "mintid-parse: standard input is binary (a NUL byte at offset 6); --scan finds identifiers "
                         "inside it\n");
    EXPECT_EQ(json_rows(piped.out).size(), 1U) << piped.out;
    EXPECT_EQ(piped.exit_code, 2);
    // A scan finds what is inside, as in text.
    const ParseRun scan = parse({"--scan", "--json", "--file=" + file.path()});
    const auto found = json_rows(scan.out, 12);
    ASSERT_EQ(found.size(), 1U) << scan.out;
    EXPECT_EQ(found[0].at("column"), "12");
    EXPECT_EQ(scan.err, "");
    EXPECT_EQ(scan.exit_code, 0);
}

// A valid reading whose time no maker gave keeps its kind, time and status, and says why,
// with the family a character away that reads it plausibly.
TEST(ParseFrontEndTest, ImplausibleTimesAreWarnedOf) {
    struct Case {
        std::string id;
        std::string kind;
        std::string warning;  // "null" for none
    };
    const Case cases[] = {
        {"01HQ4Z3K8Q2N6V7XW0Y1Z2A3B", "scru128",
         "SCRU128 of 1994, before SCRU128 existed (2021); a ULID missing a character?"},
        {"01HQ4Z3K8Q2N6V7XW0Y1Z2A3B4", "ulid", "null"},
        {"7ZZZZZZZZZZZZZZZZZZZZZZZZZ", "ulid", "ULID of 10889, a time no ULID bears yet (2050 or later)"},
        {"507f1f77bcf86cd7994390112", "scru128",
         "SCRU128 of 4915, a time no SCRU128 bears yet (2050 or later); a MongoDB ObjectId with a character too "
         "many?"},
        {"000000000000000000000000", "objectid", "MongoDB ObjectId of 1970, before MongoDB ObjectId existed (2009)"},
        {"00000000-0000-7000-8000-000000000000", "uuid7", "null"},  // UUIDs have no window
        {"2024-03-15_14-25-30", "hrs2", "null"},                    // nor mintid's forms
        {"junk", "invalid", "null"},
    };
    for (const Case& c : cases) {
        const ParseRun run = parse({"--json", c.id});
        const auto rows = json_rows(run.out);
        ASSERT_EQ(rows.size(), 1U) << run.out;
        EXPECT_EQ(rows[0].at("kind"), c.kind) << c.id;
        EXPECT_EQ(rows[0].at("warning"), c.warning) << c.id;
        EXPECT_EQ(run.exit_code, c.kind == "invalid" ? 1 : 0) << c.id;
    }
    // The table's note is the warning, or the note and the warning where the note says more.
    const ParseRun table = parse({"--noheadings", "01HQ4Z3K8Q2N6V7XW0Y1Z2A3B"});
    EXPECT_TRUE(table.out.ends_with("  UTC    SCRU128 of 1994, before SCRU128 existed (2021); a ULID missing a character?\n"))
        << table.out;
    const ParseRun layouts = parse({"--noheadings", "--snowflake=all", "540226260526170119"});
    EXPECT_NE(layouts.out.find("Mastodon layout (Unix epoch); Snowflake of 2231, a time no Snowflake bears yet"),
              std::string::npos)
        << layouts.out;
}

TEST(ParseFrontEndTest, SnowflakeLayoutOption) {
    // The layout in the same argument or the next, wherever the option stands; the last one
    // given counts. Without it a number is invalid, with the reason naming the option.
    const struct {
        std::vector<std::string> args;
        const char* time;
    } cases[] = {
        {{"--json", "--snowflake=discord", "175928847299117063"}, "2016-04-30T11:18:25.796Z"},
        {{"--json", "175928847299117063", "--snowflake", "discord"}, "2016-04-30T11:18:25.796Z"},
        {{"--json", "--snowflake", "0", "--snowflake=1420070400000", "175928847299117063"},
         "2016-04-30T11:18:25.796Z"},
        {{"--json", "--snowflake", "sony", "540226260526170119"}, "2024-11-13T20:25:43.570Z"},
        {{"--json", "--snowflake=0:16:1", "112277929257317646"}, "2024-04-15T23:53:58.911Z"},
        {{"--json", "--snowflake", "--", "175928847299117063"}, nullptr},
    };
    for (const auto& c : cases) {
        const ParseRun run = parse(c.args);
        if (c.time == nullptr) {
            EXPECT_EQ(run.exit_code, 2) << run.out;
            continue;
        }
        const auto rows = json_rows(run.out);
        ASSERT_EQ(rows.size(), 1U) << run.out << run.err;
        EXPECT_EQ(rows[0].at("kind"), "snowflake");
        EXPECT_EQ(rows[0].at("time"), c.time);
        EXPECT_EQ(run.exit_code, 0);
    }
    const auto without = json_rows(parse({"--json", "175928847299117063"}).out);
    ASSERT_EQ(without.size(), 1U);
    EXPECT_EQ(without[0].at("error"), "a number: --snowflake=LAYOUT reads it as a Snowflake, --snowflake=unix-ms as Unix time");

    // A layout given by its numbers says which is out of range; any other, the layouts taken.
    constexpr const char* kTaken =
        "the layouts are twitter, discord, instagram (or threads), mastodon, sony (or sonyflake), linkedin, all, "
        "EPOCH_MS and EPOCH_MS:SHIFT:UNIT_MS; unix-s, unix-ms, unix-us and unix-ns read Unix counts";
    const struct {
        const char* layout;
        const char* why;
    } refused[] = {
        {"", kTaken},
        {"discord2", kTaken},
        {"-5", kTaken},
        {"1.5", kTaken},
        {"sony flake", kTaken},
        {"8640000000000001", "its EPOCH_MS is not 0 to 8640000000000000 (year 275760)"},
        {"0:0:1", "its SHIFT, the bits below the time, is not 1 to 63"},
        {"1420070400000:64:1", "its SHIFT, the bits below the time, is not 1 to 63"},
        {"0:22:0", "its UNIT_MS is not 1 to 8640000000000000"},
        {"x:22:1", "its EPOCH_MS is not 0 to 8640000000000000 (year 275760)"},
        {"0:22", "it is not EPOCH_MS:SHIFT:UNIT_MS"},
    };
    for (const auto& r : refused) {
        const ParseRun run = parse({"1", std::string("--snowflake=") + r.layout});
        EXPECT_EQ(run.out, "") << r.layout;
        EXPECT_EQ(run.err, "mintid-parse: invalid Snowflake layout '" + std::string(r.layout) + "'; " + r.why +
                               "\nTry 'mintid-parse --help' for more information.\n");
        EXPECT_EQ(run.exit_code, 2) << r.layout;
    }
    // Names in any case, and the names people use.
    for (const auto& [given, note] : {std::pair{"Discord", "Discord epoch"}, std::pair{"THREADS", "Instagram layout"},
                                      std::pair{"sonyflake", "Sonyflake layout"}, std::pair{"SonyFlake", "Sonyflake layout"},
                                      std::pair{"ALL", "LinkedIn layout"}}) {
        const ParseRun run = parse({"--noheadings", std::string("--snowflake=") + given, "540226260526170119"});
        EXPECT_NE(run.out.find(note), std::string::npos) << given << run.out << run.err;
        EXPECT_EQ(run.exit_code, 0) << given;
    }
    const ParseRun missing = parse({"1", "--snowflake"});
    EXPECT_EQ(missing.err,
              "mintid-parse: option requires an argument '--snowflake'\nTry 'mintid-parse --help' for more "
              "information.\n");
    EXPECT_EQ(missing.exit_code, 2);
}

TEST(ParseFrontEndTest, FamiliesInTheTable) {
    const ParseRun run = parse({"--noheadings", "user_01h455vb4pex5vsknk084sn02q", "0ujtsYcgvSTl8PAuAdqWYSMnLOv",
                                "7ZZZZZZZZZZZZZZZZZZZZZZZZZ"});
    const std::vector<std::string> lines = split_lines(run.out);
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_EQ(lines[0],
              "user_01h455vb4pex5vsknk084sn02q       typeid      2023-06-30T03:34:18.518Z       "
              "2023-06-30T03:34:18.519Z       UTC    TypeID, time-ordered UUID, version 7");
    EXPECT_EQ(lines[1],
              "0ujtsYcgvSTl8PAuAdqWYSMnLOv           ksuid       2017-10-10T04:00:47Z           "
              "2017-10-10T04:00:48Z           UTC    KSUID");
    EXPECT_EQ(lines[2],
              "7ZZZZZZZZZZZZZZZZZZZZZZZZZ            ulid        +010889-08-02T05:31:50.655Z    "
              "+010889-08-02T05:31:50.656Z    UTC    ULID of 10889, a time no ULID bears yet (2050 or later)");
}

TEST(ParseFrontEndTest, EmptyInputGivesTheHeadingOnly) {
    const ParseRun table = parse_input("", {});
    EXPECT_EQ(split_lines(table.out).size(), 1U);
    EXPECT_EQ(table.exit_code, 0);
    // A scan that finds nothing prints nothing, as grep does; its heading comes with a find.
    const ParseRun nothing = parse_input("no identifier here\n", {"--scan"});
    EXPECT_EQ(nothing.out, "");
    EXPECT_EQ(nothing.exit_code, 1);
    const ParseRun found = parse_input("none\nid=01J00CF73VV3RS3DTR98H6BCFN\n", {"--scan"});
    const std::vector<std::string> found_lines = split_lines(found.out);
    ASSERT_EQ(found_lines.size(), 2U) << found.out;
    EXPECT_EQ(found_lines[0].rfind("  LINE    COL  ID", 0), 0U) << found.out;
    const ParseRun json = parse_input("\n\n  \n", {"--json"});
    EXPECT_EQ(json.out, "");
    EXPECT_EQ(json.exit_code, 0);
}

TEST(ParseFrontEndTest, ExportPunctuationAroundALine) {
    // The quotes, brackets and separators of CSV, JSON and SQL exports; the row keeps the
    // line as given.
    const char* const lines[] = {
        "\"018e424a-018b-7540-b102-47b2e50b249a\"",
        "'018e424a-018b-7540-b102-47b2e50b249a'",
        "[018e424a-018b-7540-b102-47b2e50b249a]",
        "(018e424a-018b-7540-b102-47b2e50b249a)",
        "<018e424a-018b-7540-b102-47b2e50b249a>",
        "{018e424a-018b-7540-b102-47b2e50b249a}",
        "018e424a-018b-7540-b102-47b2e50b249a,",
        "\"018e424a-018b-7540-b102-47b2e50b249a\",",
        "  ('018e424a-018b-7540-b102-47b2e50b249a'), ",
        "\"018e424a-018b-7540-b102-47b2e50b249a\" ;",
    };
    for (const char* line : lines) {
        const ParseRun run = parse_input(std::string(line) + "\n");
        const auto rows = json_rows(run.out);
        ASSERT_EQ(rows.size(), 1U) << line;
        EXPECT_EQ(rows[0].at("kind"), "uuid7") << line;
        EXPECT_EQ(rows[0].at("id"), std::string_view(line).substr(std::string_view(line).find_first_not_of(' '),
                                                                   std::string_view(line).find_last_not_of(' ') + 1 -
                                                                       std::string_view(line).find_first_not_of(' ')));
        EXPECT_EQ(run.exit_code, 0) << line;
    }
    // Unmatched or threefold wrapping is not taken off; a reason still comes through quotes.
    const char* const not_unwrapped[] = {"\"018e424a-018b-7540-b102-47b2e50b249a'", "[018e424a-018b-7540-b102-47b2e50b249a",
                                         "[(\"018e424a-018b-7540-b102-47b2e50b249a\")]", "018e424a-018b-7540-b102-47b2e50b249a,,"};
    for (const char* line : not_unwrapped) {
        EXPECT_EQ(json_rows(parse_input(std::string(line) + "\n").out).at(0).at("error"), "no known shape") << line;
    }
    EXPECT_EQ(json_rows(parse({"--json", "\"20240230\","}).out).at(0).at("error"), "tss (YYYYMMDD): no day 30 in 2024-02");
}

TEST(ParseFrontEndTest, ByteOrderMarksAndUtf16) {
    for (const std::size_t chunk : {1, 2, 3, 4, 1 << 20}) {
        // A UTF-8 mark at the start of the input is skipped; anywhere else it is content.
        const ParseRun marked = parse_input("\xef\xbb\xbf" "202403\n\xef\xbb\xbf" "202404\n", {"--json"}, chunk);
        const auto rows = json_rows(marked.out);
        ASSERT_EQ(rows.size(), 2U);
        EXPECT_EQ(rows[0].at("kind"), "tss2") << "chunks of " << chunk;
        EXPECT_EQ(rows[1].at("kind"), "invalid");

        // UTF-16 in either byte order, with or without its mark, is refused before any row.
        for (const std::string& utf16 : {std::string("\xff\xfe" "2\0" "0\0", 6), std::string("\xfe\xff\0" "2", 4),
                                         std::string("2\0" "0\0" "2\0" "4\0\n\0", 10),
                                         std::string("\0" "2\0" "0\0" "2\0" "4\0\n", 10), std::string("2\0", 2)}) {
            const ParseRun run = parse_input(utf16, {"--json"}, chunk);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err.rfind("mintid-parse: standard input is UTF-16", 0), 0U) << run.err;
            EXPECT_NE(run.err.find("iconv -f UTF-16 -t UTF-8"), std::string::npos);
            EXPECT_EQ(run.exit_code, 2);
        }
    }
    // A zero byte that is not every other one is no UTF-16, but binary input.
    const ParseRun zero = parse_input(std::string("2024\0" "03\n", 8));
    EXPECT_EQ(zero.out, "");
    EXPECT_EQ(zero.err.rfind("mintid-parse: standard input is binary (a NUL byte at offset 4)", 0), 0U) << zero.err;
    EXPECT_EQ(zero.exit_code, 2);
}

TEST(ParseFrontEndTest, ScanTableAndJson) {
    ScriptedInput in;
    in.data =
        "2024-03-15 14:25:30 request_id=01HQ4Z3K8Q2N6V7XW0Y1Z2A3B4 user=alice\r\n"
        "no identifier here\n"
        "\n"
        "{\"id\":\"018e424a-018b-7540-b102-47b2e50b249a\",\"build\":\"0.202403.0DhguK\"}";
    const ParseRun table = parse({"--scan"}, in);
    EXPECT_EQ(table.out,
              "  LINE    COL  ID                                    KIND        TIME                           UNTIL    "
              "                      ZONE   NOTE\n"
              "     1     32  01HQ4Z3K8Q2N6V7XW0Y1Z2A3B4            ulid        2024-02-21T04:34:43.607Z       "
              "2024-02-21T04:34:43.608Z       UTC    ULID\n"
              "     4      8  018e424a-018b-7540-b102-47b2e50b249a  uuid7       2024-03-15T13:25:30.123Z       "
              "2024-03-15T13:25:30.124Z       UTC    time-ordered UUID, version 7\n"
              "     4     55  0.202403.0DhguK                       vsa         2024-03-15T14:25:30.12         "
              "2024-03-15T14:25:30.13         local  version, alphanumeric tag\n");
    EXPECT_EQ(table.exit_code, 0);

    // Arguments are lines too, counted among themselves.
    in.at = 0;
    const auto rows = json_rows(parse({"--scan", "--json", "-", "x v0.r202403.1 y"}, in).out, 12);
    ASSERT_EQ(rows.size(), 4U);
    EXPECT_EQ(rows[0].at("line"), "1");
    EXPECT_EQ(rows[0].at("column"), "32");
    EXPECT_EQ(rows[0].at("id"), "01HQ4Z3K8Q2N6V7XW0Y1Z2A3B4");
    EXPECT_EQ(rows[3].at("line"), "1");
    EXPECT_EQ(rows[3].at("column"), "3");
    EXPECT_EQ(rows[3].at("kind"), "v");

    // As grep: 1 when nothing was found, whatever the lines hold.
    const ParseRun none = parse({"--scan", "--json", "20240230 d41d8cd98f00b204e9800998ecf8427e", "8ZZZZZZZZZZZZZZZZZZZZZZZZZ"});
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.exit_code, 1);
}

// mintid-parse with `args` reading `file` on 2, 3 and 8 threads writes what it writes on one,
// at least `least_rows` rows, and exits with `exit_code`; and so it does reading `piped` from
// standard input on 4.
void expect_one_threads_output(const std::vector<std::string>& args, const TempFile& file, const std::string& piped,
                               int exit_code, std::ptrdiff_t least_rows) {
    const auto run_on = [&args](const char* threads, const std::string& path, const ScriptedInput& in) {
        std::vector<std::string> all = args;
        all.emplace_back(threads);
        if (!path.empty()) {
            all.push_back("--file=" + path);
        }
        return parse(all, in);
    };
    const ParseRun expected = run_on("--threads=1", file.path(), ScriptedInput{});
    ASSERT_EQ(expected.exit_code, exit_code);
    ASSERT_GT(std::count(expected.out.begin(), expected.out.end(), '\n'), least_rows);
    for (const char* threads : {"--threads=2", "--threads=3", "--threads=8"}) {
        const ParseRun run = run_on(threads, file.path(), ScriptedInput{});
        EXPECT_TRUE(run.out == expected.out) << threads << " " << testing::PrintToString(args);
        EXPECT_EQ(run.exit_code, exit_code);
    }
    ScriptedInput in;
    in.data = piped;
    EXPECT_TRUE(run_on("--threads=4", "", in).out == run_on("--threads=1", "", in).out) << testing::PrintToString(args);
}

TEST(ParseFrontEndTest, AScanOnManyThreadsWritesWhatOneWrites) {
    // Megabytes of lines: identifiers among words, lines with none (whole parts of them, so
    // that a part with rows follows parts without), a line longer than a block read, a last
    // line without its LF. Every thread count gives one thread's rows, line numbers and exit
    // status, in the table (its heading once, before the first row) and in JSON, per file.
    std::string text;
    for (int i = 0; i < 20000; ++i) {
        text += "words, and no identifier among them\n";
    }
    for (int i = 0; i < 30000; ++i) {
        text += i % 7 == 3 ? "2024-03-15 request_id=01HQ4Z3K8Q2N6V7XW0Y1Z2A3B4 trace=1-65f45d6a-2f1e4c3b2a19080712345678\n"
                           : "nothing here but words and 2024-03-15 12:00:00.000\n";
    }
    text += std::string(3 << 20, 'x') + " 018e424a-018b-7540-b102-47b2e50b249a\n";
    for (int i = 0; i < 20000; ++i) {
        text += i < 15000 ? "plain words only\n" : "x v0.r202403.0DhguK y\n";
    }
    text += "last 01ARZ3NDEKTSV4RRFFQ69G5FAV";
    const TempFile file("many-threads.log", text);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--scan"}, {"--scan", "--json"},
                                                 {"--scan", "-H", "--fields"}}) {
        // Standard input ends in a part of nothing but words.
        expect_one_threads_output(args, file, text.substr(0, text.size() - 32), 0, 9000);
    }
    const ParseRun bad = parse({"--scan", "--threads=0", "x"});
    EXPECT_EQ(bad.err.rfind("mintid-parse: invalid thread count '0'; --threads takes 1 to 256\n", 0), 0U) << bad.err;
    EXPECT_EQ(bad.exit_code, 2);
}

TEST(ParseFrontEndTest, LinesReadOnManyThreadsWriteWhatOneWrites) {
    // Identifiers one a line, valid and not, blank lines, a line longer than an identifier
    // may be and one longer than a block read, CRLF, a last line without its LF: every thread
    // count gives one thread's rows and exit status, in the table and in JSON, from a file and
    // from a pipe.
    std::string text;
    for (int i = 0; i < 30000; ++i) {
        switch (i % 6) {
        case 0: text += "01HQ4Z3K8Q2N6V7XW0Y1Z2A3B4\n"; break;
        case 1: text += "018e424a-018b-7540-b102-47b2e50b249a\r\n"; break;
        case 2: text += "\n"; break;
        case 3: text += "not an identifier\n"; break;
        case 4: text += i == 19996 ? std::string(300 << 10, 'x') + "\n" : std::string(700, 'y') + "\n"; break;
        default: text += "user_01h455vb4pex5vsknk084sn02q\n"; break;
        }
    }
    text += "175928847299117063";
    const TempFile file("many-threads.txt", text);
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"--json", "--snowflake=discord"}}) {
        expect_one_threads_output(args, file, text, 1, 25000);
    }
}

TEST(ParseFrontEndTest, ScanOfLongLinesAtEveryChunking) {
    // Lines far longer than an identifier may be, with identifiers across every block edge.
    std::string data;
    for (int line = 0; line < 3; ++line) {
        for (int i = 0; i < 5000; ++i) {
            data += i % 13 == 0 ? "id=01HQ4Z3K8Q2N6V7XW0Y1Z2A3B4;" : "lorem-ipsum ";
        }
        data += "\n";
    }
    data += "tail 018e424a-018b-7540-b102-47b2e50b249a";
    const ParseRun whole = parse_input(data, {"--scan", "--json"});
    const auto rows = json_rows(whole.out, 12);
    ASSERT_EQ(rows.size(), 3U * 385 + 1);
    EXPECT_EQ(rows[1].at("column"), std::to_string(4 + 30 + 12 * 12));
    EXPECT_EQ(rows.back().at("line"), "4");
    EXPECT_EQ(rows.back().at("column"), "6");
    for (const std::size_t chunk : {1, 7, 100, 1025, 4096, 65536}) {
        EXPECT_EQ(parse_input(data, {"--scan", "--json"}, chunk).out, whole.out) << "chunks of " << chunk;
    }
}

TEST(ParseFrontEndTest, KindsOption) {
    const ParseRun hr = parse({"--scan", "--kinds", "hr,tss", "--noheadings", "at 2024-03-15 14:25:30, 20240315"});
    EXPECT_EQ(split_lines(hr.out).size(), 2U) << hr.out;
    EXPECT_EQ(hr.exit_code, 0);
    const ParseRun snowflake = parse({"--scan", "--json", "--kinds=snowflake", "--snowflake=discord", "id 175928847299117063"});
    EXPECT_EQ(json_rows(snowflake.out, 12).at(0).at("kind"), "snowflake");

    const struct {
        std::vector<std::string> args;
        const char* error;
    } errors[] = {
        {{"--kinds=ulid", "x"}, "mintid-parse: --kinds works only with --scan\n"},
        {{"--scan", "--kinds=ulid,uuid-v9"}, "mintid-parse: unknown kind 'uuid-v9'; --kinds takes these, separated "
                                             "by commas: uuid, uuid7, ts, tss, tss2, hr, hrr, hrs, hrs2, v, va, vs, "
                                             "vss, vsa, vsa2, vssa, vssa2, uuid-v1, uuid-v2, uuid-v3, uuid-v5, "
                                             "uuid-v6, uuid-v8, uuid-nil, uuid-max, uuid-other, snowflake, unix, typeid, "
                                             "ulid, ksuid, objectid, xid, tid, tsid, pushid, cuid, scru128, "
                                             "datadog, xray\n"},
        {{"--scan", "--kinds"}, "mintid-parse: option requires an argument '--kinds'\n"},
        {{"--scan", "--kinds=snowflake"}, "mintid-parse: the kind snowflake needs --snowflake=LAYOUT\n"},
    };
    for (const auto& e : errors) {
        const ParseRun run = parse(e.args);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, std::string(e.error) + "Try 'mintid-parse --help' for more information.\n");
        EXPECT_EQ(run.exit_code, 2);
    }
    EXPECT_EQ(parse({"--scan", "--kinds="}).err.rfind("mintid-parse: unknown kind ''; --kinds takes these", 0), 0U);

    // With every layout, a scan's rows are the readings in their window.
    const ParseRun every = parse({"--scan", "--json", "--snowflake=all", "id=540226260526170119"});
    const auto rows = json_rows(every.out, 12);
    ASSERT_EQ(rows.size(), 4U) << every.out;
    EXPECT_EQ(rows.front().at("time"), "2013-09-08T06:00:10.435Z");
    EXPECT_EQ(rows.back().at("time"), "2024-11-13T20:25:43.570Z");
}

}  // namespace

// --to: a line out for each line in (an empty one where it does not convert, and why on
// standard error, naming the line), exit 1 when any did not, and usage errors for what it
// does not work with.
TEST(ParseFrontEndTest, ConvertOption) {
    ScriptedInput in;
    in.data = "01HRZPH300E008000000000000\n\n0ujtsYcgvSTl8PAuAdqWYSMnLOv\r\n\"01hrzph300e008000000000000\",\n";
    const ParseRun run = parse({"--to=UUID", "-", "nonsense"}, in);
    EXPECT_EQ(run.out, "018e3f68-8c00-7000-8000-000000000000\n\n\n018e3f68-8c00-7000-8000-000000000000\n\n");
    EXPECT_EQ(run.err,
              "mintid-parse: line 3: '0ujtsYcgvSTl8PAuAdqWYSMnLOv' is a ksuid (160 bits), which does not convert to uuid\n"
              "mintid-parse: line 5: 'nonsense' is invalid: no known shape\n");
    EXPECT_EQ(run.exit_code, 1);
    const ParseRun all_converted = parse({"--to", "ulid", "2024-03-15T00:00:00Z", "@1710460800000ms"});
    EXPECT_EQ(all_converted.out, "01HRZPH3000000000000000000\n01HRZPH3000000000000000000\n");
    EXPECT_EQ(all_converted.exit_code, 0);

    // X-Ray refuses trace ids whose time is not recent: converted, and said.
    const ParseRun xray = parse({"--to=xray", "00000001000000000000000000000001"});
    EXPECT_EQ(xray.out, "1-00000001-000000000000000000000001\n");
    EXPECT_NE(xray.err.find("line 1: '1-00000001-000000000000000000000001' is an AWS X-Ray trace id of 1970"),
              std::string::npos)
        << xray.err;
    EXPECT_EQ(xray.exit_code, 0);

    const struct {
        std::vector<std::string> args;
        const char* message;
    } usage_errors[] = {
        {{"--to=uuid4"}, "mintid-parse: unknown form 'uuid4'; --to takes uuid, ulid, typeid, typeid:PREFIX, "},
        {{"--to=typeid:User"}, "mintid-parse: invalid TypeID prefix in 'typeid:User': prefix not of a-z and _\n"},
        {{"--to=uuid", "--scan"}, "mintid-parse: --to does not work with --scan\n"},
        {{"--fields", "--to=uuid"}, "mintid-parse: --to does not work with --fields\n"},
        {{"--to=unix-ms", "--snowflake=all"}, "mintid-parse: --to needs one Snowflake layout, not all\n"},
        {{"--to=Snowflake", "@0"}, "mintid-parse: --to=snowflake needs --snowflake=LAYOUT\n"},
        {{"--to"}, "mintid-parse: option requires an argument '--to'\n"},
    };
    for (const auto& c : usage_errors) {
        const ParseRun refused = parse(c.args);
        EXPECT_EQ(refused.err.rfind(c.message, 0), 0U) << refused.err;
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.exit_code, 2);
    }
}

// --to --json: the converted identifier's object, with "from" first; a null id and the
// reason where it did not convert; Unix counts and Datadog decimals, which no reading
// describes, as what they hold.
TEST(ParseFrontEndTest, ConvertOptionJson) {
    ScriptedInput in;
    in.data = "01HRZPH300E008000000000000\n\nnope\n";
    const ParseRun run = parse({"--json", "--to=uuid7", "-", "--", "--to=unix-ms"}, in);
    EXPECT_EQ(run.out,
              "{\"from\":\"01HRZPH300E008000000000000\",\"id\":\"018e3f68-8c00-7000-8000-000000000000\",\"kind\":"
              "\"uuid7\",\"time\":\"2024-03-15T00:00:00.000Z\",\"until\":\"2024-03-15T00:00:00.001Z\",\"zone\":"
              "\"UTC\",\"version\":7,\"variant\":\"rfc9562\",\"fields\":{},\"error\":null,\"warning\":null}\n"
              "{\"from\":\"nope\",\"id\":null,\"kind\":\"invalid\",\"time\":null,\"until\":null,\"zone\":null,"
              "\"version\":null,\"variant\":null,\"fields\":null,\"error\":\"is invalid: no known shape\","
              "\"warning\":null}\n"
              "{\"from\":\"--to=unix-ms\",\"id\":null,\"kind\":\"invalid\",\"time\":null,\"until\":null,\"zone\":null,"
              "\"version\":null,\"variant\":null,\"fields\":null,\"error\":\"is invalid: no known shape\","
              "\"warning\":null}\n");
    EXPECT_EQ(run.exit_code, 1);
    const auto counts = json_rows(parse({"--json", "--to=unix-ns", "01HRZPH3000000000000000000"}).out, 11);
    ASSERT_EQ(counts.size(), 1U);
    EXPECT_EQ(counts[0].at("id"), "1710460800000000000");
    EXPECT_EQ(counts[0].at("kind"), "unix-ns");
    EXPECT_EQ(counts[0].at("time"), "2024-03-15T00:00:00.000000000Z");
    const auto datadog = json_rows(parse({"--json", "--to=datadog", "1-58406520-a006649127e371903a2de979"}).out, 11);
    ASSERT_EQ(datadog.size(), 1U);
    EXPECT_EQ(datadog[0].at("id"), "2874265851457825145");
    EXPECT_EQ(datadog[0].at("kind"), "datadog");
    const auto hex = json_rows(parse({"--json", "--to=hex", "0ujtsYcgvSTl8PAuAdqWYSMnLOv"}).out, 11);
    ASSERT_EQ(hex.size(), 1U);
    EXPECT_EQ(hex[0].at("kind"), "hex");
    EXPECT_EQ(hex[0].at("time"), "2017-10-10T04:00:47Z");
}
