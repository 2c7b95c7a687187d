// The web page's binary records against the JSON Lines of the same reading: the same rows,
// kinds, identifiers, lines and columns, and times in milliseconds that are the JSON's
// times; the order by time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "mintid_parse/front_end.hpp"
#include "mintid_parse/page_records.hpp"
#include "mintid_parse/page_timeline.hpp"
#include "reading/civil_time.hpp"
#include "reading/scanner.hpp"
#include "support/json_check.hpp"

namespace {

#include "family_vectors.inc"

std::string page_reading(const std::string& input, PageReading page) {
    std::string out;
    MemoryInput bytes{input.data(), input.size()};
    run_parse_for_page(memory_input(bytes), OutputSink{append_to_string, &out}, page);
    return out;
}

// Milliseconds since 1970 of a time as --json writes it ("2026-12", "-000001-01-01T00:00:00Z",
// "2024-03-15T00:00:00.1234567Z"), rounded down.
double json_time_ms(const std::string& text) {
    std::vector<std::int64_t> parts;  // year, month, day, hour, minute, second
    std::string fraction;
    for (std::size_t at = text[0] == '-' || text[0] == '+' ? 1 : 0; at < text.size() && text[at] != 'Z';) {
        const std::size_t end = text.find_first_not_of("0123456789", at);
        const std::string digits = text.substr(at, end - at);
        if (at > 0 && text[at - 1] == '.') {
            fraction = digits;
        } else {
            parts.push_back(std::stoll(digits));
        }
        at = end == std::string::npos ? text.size() : end + 1;
    }
    parts.resize(6, 0);
    const std::int64_t year = text[0] == '-' ? -parts[0] : parts[0];
    const double seconds = static_cast<double>(days_from_civil(year, parts[1] == 0 ? 1 : static_cast<int>(parts[1]),
                                                               parts[2] == 0 ? 1 : static_cast<int>(parts[2]))) *
                               86400 +
                           static_cast<double>(parts[3] * 3600 + parts[4] * 60 + parts[5]);
    return seconds * 1000 + (fraction.empty() ? 0 : std::stod((fraction + "000").substr(0, 3)));
}

// Every row of `input` read both ways, with `snowflake` as --snowflake takes it.
void expect_records_match_json(const std::string& input, bool scan, const char* snowflake) {
    PageReading page;
    page.scan = scan;
    if (*snowflake != '\0') {
        ASSERT_TRUE(parse_snowflake_layout(snowflake, page.options.snowflake));
    }
    const std::string json = page_reading(input, page);
    page.records = true;
    PageColumns columns;
    append_page_records(page_reading(input, page), columns);
    std::vector<std::string> input_lines;
    for (std::size_t start = 0, end; (end = input.find('\n', start)) != std::string::npos; start = end + 1) {
        input_lines.push_back(input.substr(start, end - start));
    }

    std::size_t row = 0;
    for (std::size_t start = 0, end; (end = json.find('\n', start)) != std::string::npos; start = end + 1, ++row) {
        const std::string line = json.substr(start, json.find('\t', start) - start);
        const auto object = json_check::parse_object(line);
        ASSERT_TRUE(object.has_value()) << line;
        ASSERT_LT(row, columns.size()) << line;
        const std::string kind = object->at("kind");
        EXPECT_EQ(columns.kind[row] == 255 ? std::string(kInvalidKind) : std::string(kind_name(columns.kind[row])), kind)
            << line;
        const std::string& id = object->at("id");
        if (columns.id_size[row] == kCutIdSize) {
            EXPECT_TRUE(id.ends_with("...")) << line;
        } else if (line.find("\\u") == std::string::npos) {  // escaped bytes aside
            const std::string& text = input_lines[columns.line[row] - 1];
            EXPECT_EQ(text.substr(columns.column[row] - 1, columns.id_size[row]), id) << line;
        }
        if (scan) {  // line mode's rows are placed too, but --json says where only in a scan
            EXPECT_EQ(std::to_string(columns.line[row]), object->at("line")) << line;
            EXPECT_EQ(std::to_string(columns.column[row]), object->at("column")) << line;
        }
        if (object->at("time") == "null") {
            EXPECT_TRUE(std::isnan(columns.start[row]) && std::isnan(columns.until[row])) << line;
            EXPECT_EQ(columns.zone[row], kNoZone) << line;
        } else {
            EXPECT_EQ(columns.start[row], json_time_ms(object->at("time"))) << line;
            EXPECT_EQ(columns.until[row], json_time_ms(object->at("until"))) << line;
            EXPECT_EQ(columns.zone[row], object->at("zone") == "UTC" ? kUtcZone : kLocalZone) << line;
        }
    }
    EXPECT_EQ(row, columns.size());
}

std::string vector_ids() {
    std::string ids;
    for (std::size_t start = 0, end; (end = kReferenceVectors.find('\n', start)) != std::string_view::npos;
         start = end + 1) {
        const std::string_view line = kReferenceVectors.substr(start, end - start);
        if (!line.starts_with("#")) {
            const std::size_t tab = line.find('\t');
            ids += std::string(line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1)) + "\n";
        }
    }
    return ids;
}

// mintid's local forms, times before 1970 and after 9999, invalid lines, an over-long one.
const std::string kOddLines =
    "20261215-104624\n15.12.2026 10:46:24\n202612\n0.202403.0DhguK\n"
    "C232AB00-9414-11EC-B3C8-9F6BDECED846\n00000000-0000-1000-8000-000000000000\n"
    "1ec9414c-232a-6b00-b3c8-9f6bdeced846\n\n  not an id  \n2024-13-01\n" +
    std::string(1100, 'x') + "\n7ZZZZZZZZZZZZZZZZZZZZZZZZZ\n";

TEST(PageRecords, AreTheRowsOfTheJsonLines) {
    for (const char* snowflake : {"", "discord", "all"}) {
        SCOPED_TRACE(snowflake);
        expect_records_match_json(vector_ids() + kOddLines + "175928847299117063\n", false, snowflake);
        expect_records_match_json("a " + vector_ids() + " b\nx 01ARZ3NDEKTSV4RRFFQ69G5FAV y 175928847299117063\n",
                                  true, snowflake);
    }
}

TEST(PageRecords, LineModeRowsCarryTheirLine) {
    PageReading page;
    page.records = true;
    page.lines_before = 10;
    page.input_start = false;
    PageColumns columns;
    append_page_records(page_reading("\n  \"01ARZ3NDEKTSV4RRFFQ69G5FAV\",\n\nx\n", page), columns);
    ASSERT_EQ(columns.size(), 2U);
    EXPECT_EQ(columns.line, (std::vector<std::uint32_t>{12, 14}));
    EXPECT_EQ(columns.column, (std::vector<std::uint32_t>{3, 1}));  // the text shown, quotes and all
    EXPECT_EQ(columns.id_size, (std::vector<std::uint16_t>{29, 1}));
    EXPECT_EQ(columns.start[0], 1469922850259.0);
    EXPECT_EQ(columns.until[0], 1469922850260.0);

    // A further file's first block counts its lines on from the files before it, and its
    // first bytes tell its encoding as the first file's do: a byte-order mark is skipped.
    page.input_start = true;
    PageColumns further;
    append_page_records(page_reading("\xef\xbb\xbf" "01ARZ3NDEKTSV4RRFFQ69G5FAV\n", page), further);
    ASSERT_EQ(further.size(), 1U);
    EXPECT_EQ(further.line[0], 11U);
    EXPECT_EQ(further.column[0], 1U);  // counted after the mark, as the command counts
    EXPECT_EQ(further.kind, (std::vector<std::uint8_t>{columns.kind[0]}));
}

TEST(PageRows, ShowTheIdentifierAsTheTableDoesAndRefuseBinaryLines) {
    // Each row's third field is the table's ID: bytes that JSON's text cannot keep (Latin-1's
    // \xe9) and bytes that act are escaped as the command's table escapes them.
    PageReading lines;
    const std::string rows = page_reading("caf\xe9\n\x1b[31m01ARZ3NDEKTSV4RRFFQ69G5FAV\n", lines);
    std::vector<std::string> shown;
    for (std::size_t start = 0, end; (end = rows.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string row = rows.substr(start, end - start);
        shown.push_back(row.substr(row.rfind('\t') + 1));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"caf\\xe9", "\\x1b[31m01ARZ3NDEKTSV4RRFFQ69G5FAV"}));
    // Binary input one identifier a line is refused, as the command refuses it; a scan reads it.
    const std::string binary = std::string("\x7f" "ELF", 4) + std::string(1, '\0') + " 01ARZ3NDEKTSV4RRFFQ69G5FAV\n";
    PageReading refused;
    MemoryInput bytes{binary.data(), binary.size()};
    std::string out;
    EXPECT_EQ(run_parse_for_page(memory_input(bytes), OutputSink{append_to_string, &out}, refused), 3);
    EXPECT_EQ(refused.nul_offset, 4U);
    EXPECT_EQ(out, "");
    PageReading scanned;
    scanned.scan = true;
    EXPECT_NE(page_reading(binary, scanned).find("01ARZ3NDEKTSV4RRFFQ69G5FAV"), std::string::npos);
}

TEST(PageRecords, TimeOrderIsStableWithTimelessRowsLast) {
    const double nan = std::nan("");
    const std::vector<double> times = {5, nan, -1, 5, nan, 2};
    std::vector<std::uint32_t> order(times.size());
    time_order(times.data(), static_cast<std::uint32_t>(times.size()), order.data());
    EXPECT_EQ(order, (std::vector<std::uint32_t>{2, 5, 0, 3, 1, 4}));
}

// Rows of a second each, `count` of them from `from` on, of one zone.
void add_rows(PageColumns& columns, double from, std::size_t count, std::uint8_t zone = kUtcZone) {
    for (std::size_t i = 0; i < count; ++i) {
        columns.start.push_back(from + 1000.0 * static_cast<double>(i));
        columns.until.push_back(from + 1000.0 * static_cast<double>(i) + 1000);
        columns.line.push_back(static_cast<std::uint32_t>(columns.size() + 1));
        columns.column.push_back(1);
        columns.id_size.push_back(1);
        columns.kind.push_back(0);
        columns.zone.push_back(zone);
    }
}

std::uint32_t sum(const std::vector<std::uint32_t>& counts) {
    std::uint32_t total = 0;
    for (const std::uint32_t n : counts) {
        total += n;
    }
    return total;
}

constexpr double k2024 = 1704067200000;  // 2024-01-01, in Unix milliseconds
constexpr double kYear = 365.25 * 86400000;

// Far readings are left out of the timeline only when they are at most one in a hundred, and
// a quarter of them from another year is never "far".
TEST(PageTimeline, KeepsToTheBulkOnlyWhenFewLieFar) {
    struct Case {
        const char* what;
        std::size_t near;
        std::size_t far;
        bool whole;
        std::uint32_t drawn;
    };
    for (const Case& c : {Case{"3 far of 23", 20, 3, false, 23}, Case{"3 far of 303", 300, 3, false, 300},
                          Case{"3 far of 303, every one asked for", 300, 3, true, 303},
                          Case{"a quarter from another year", 225, 75, false, 300}}) {
        SCOPED_TRACE(c.what);
        PageColumns columns;
        add_rows(columns, k2024, c.near);
        add_rows(columns, k2024 - 40 * kYear, c.far, kLocalZone);
        const TimelineSummary summary = summarize_timeline(columns, c.whole, 200, 80);
        EXPECT_EQ(summary.timed, c.near + c.far);
        EXPECT_EQ(summary.drawn, c.drawn);
        EXPECT_LE(summary.from, k2024);
        if (c.drawn <= 200) {
            EXPECT_EQ(summary.marks.size(), c.drawn);
            EXPECT_TRUE(summary.utc_bins.empty());
        } else {
            EXPECT_TRUE(summary.marks.empty());
            EXPECT_EQ(sum(summary.utc_bins) + sum(summary.local_bins), c.drawn);
            EXPECT_EQ(sum(summary.local_bins), c.drawn - c.near);
        }
    }
}

TEST(PageTimeline, DrawsOnlyWhatADateHolds) {
    PageColumns columns;
    add_rows(columns, 9e15, 2);  // past year 275760
    columns.start.push_back(std::nan(""));
    columns.until.push_back(std::nan(""));
    columns.line.push_back(3);
    columns.column.push_back(1);
    columns.id_size.push_back(1);
    columns.kind.push_back(kInvalidKindPlace);
    columns.zone.push_back(kNoZone);
    EXPECT_EQ(summarize_timeline(columns, false, 200, 80).timed, 0U);
    add_rows(columns, k2024, 1);
    const TimelineSummary summary = summarize_timeline(columns, false, 200, 80);
    EXPECT_EQ(summary.timed, 1U);
    EXPECT_EQ(summary.marks, (std::vector<std::uint32_t>{3}));
    EXPECT_LT(summary.from, k2024);
    EXPECT_GT(summary.to, k2024 + 1000);
}

TEST(PageTimeline, ShowsRowsByTimeOrTheInvalidAlone) {
    PageColumns columns;
    add_rows(columns, k2024, 3);
    columns.start[0] = k2024 + 5000;
    columns.kind[2] = kInvalidKindPlace;
    EXPECT_EQ(shown_rows(columns, false, -1), (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(shown_rows(columns, true, -1), (std::vector<std::uint32_t>{1, 2, 0}));
    EXPECT_EQ(shown_rows(columns, true, kInvalidKindPlace), (std::vector<std::uint32_t>{2}));
}

}  // namespace
