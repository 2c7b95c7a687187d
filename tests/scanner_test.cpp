// Finding identifiers inside text: real log and export lines with the identifiers, columns
// and kinds each must give, words and numbers that the default kinds must pass over, whole
// runs only, chosen kinds, and a line held in pieces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reading/scanner.hpp"

namespace {

struct Found {
    std::size_t column;  // from 1
    std::string text;
    std::string kind;

    bool operator==(const Found&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Found& found) {
    return out << found.column << ":" << found.text << ":" << found.kind;
}

void collect(void* context, const ScanMatch& match) {
    static_cast<std::vector<Found>*>(context)->push_back(
        {match.offset + 1, std::string(match.text), std::string(match.reading->kind)});
}

ReadOptions discord() {
    ReadOptions options;
    EXPECT_TRUE(parse_snowflake_layout("discord", options.snowflake));
    return options;
}

std::vector<Found> scan(std::string_view line, const ScanKinds& kinds, const ReadOptions& options = {}) {
    std::vector<Found> found;
    EXPECT_EQ(scan_text(line, 0, true, kinds, options, ScanCallback{collect, &found}), line.size());
    return found;
}

ScanKinds kinds_of(std::string_view list) {
    ScanKinds kinds;
    std::string_view unknown;
    EXPECT_TRUE(parse_kind_list(list, kinds, unknown)) << unknown;
    return kinds;
}

TEST(ScannerTest, LogAndExportLines) {
    const struct {
        std::string line;
        std::vector<Found> found;
    } cases[] = {
        // key=value log, its time stamp not looked for by default
        {"2024-03-15 14:25:30 request_id=01HQ4Z3K8Q2N6V7XW0Y1Z2A3B4 user=alice",
         {{32, "01HQ4Z3K8Q2N6V7XW0Y1Z2A3B4", "ulid"}}},
        // JSON log
        {R"({"ts":"2024-03-15T14:25:30Z","trace":"018e424a-018b-7540-b102-47b2e50b249a","build":"0.202403.0DhguK"})",
         {{39, "018e424a-018b-7540-b102-47b2e50b249a", "uuid7"}, {86, "0.202403.0DhguK", "vsa"}}},
        // CSV, bare and quoted
        {"018e424a-018b-7540-b102-47b2e50b249a,alice,42", {{1, "018e424a-018b-7540-b102-47b2e50b249a", "uuid7"}}},
        {R"("507f1f77bcf86cd799439011","0ujtsYcgvSTl8PAuAdqWYSMnLOv",3.5)",
         {{2, "507f1f77bcf86cd799439011", "objectid"}, {29, "0ujtsYcgvSTl8PAuAdqWYSMnLOv", "ksuid"}}},
        // SQL dump
        {"INSERT INTO orders VALUES ('user_01h455vb4pex5vsknk084sn02q', '9m4e2mr0ui3e8a215n4g', 42);",
         {{29, "user_01h455vb4pex5vsknk084sn02q", "typeid"}, {64, "9m4e2mr0ui3e8a215n4g", "xid"}}},
        // Apache's combined log
        {R"(127.0.0.1 - - [15/Mar/2024:14:25:30 +0100] "GET /orders/01HQ4Z3K8Q2N6V7XW0Y1Z2A3B4?v=v0.r202403.1 HTTP/1.1" 200 512)",
         {{57, "01HQ4Z3K8Q2N6V7XW0Y1Z2A3B4", "ulid"}, {86, "v0.r202403.1", "v"}}},
        // Braces and URNs belong to the UUID; a sentence's full stop does not belong to a version.
        {"urn:uuid:919108F7-52D1-4320-9BAC-F847DB4148A8 {00000000-0000-0000-0000-000000000000}; built 202403.1.",
         {{1, "urn:uuid:919108F7-52D1-4320-9BAC-F847DB4148A8", "uuid"},
          {47, "{00000000-0000-0000-0000-000000000000}", "uuid-nil"},
          {93, "202403.1", "vss"}}},
        // UTF-8 around an identifier separates it.
        {"id\xef\xbc\x9a" "01HQ4Z3K8Q2N6V7XW0Y1Z2A3B4\xe3\x80\x82", {{6, "01HQ4Z3K8Q2N6V7XW0Y1Z2A3B4", "ulid"}}},
        // An ObjectId may be all digits; a 20-digit number is no xid without a letter.
        {"oid=672850123573840071686308 n=12345678901234567890", {{5, "672850123573840071686308", "objectid"}}},
        // Push IDs with their '-' (and the '-' and '_' inside them), CUIDs, SCRU128s and
        // both trace ids are looked for by default.
        {"key=-OFrJ24CPTXLcIPPjvh3 post=cm3xemk9o00070cm7ghnl6toe x=03cwivkme1qhj3crprqujv4lu",
         {{5, "-OFrJ24CPTXLcIPPjvh3", "pushid"}, {31, "cm3xemk9o00070cm7ghnl6toe", "cuid"},
          {59, "03cwivkme1qhj3crprqujv4lu", "scru128"}}},
        {"ref=/-O_a-b-Jc2PTXLcIPPjv/likes", {{6, "-O_a-b-Jc2PTXLcIPPjv", "pushid"}}},
        {"X-Amzn-Trace-Id: Root=1-5759e988-bd862e3fe1be46a994272793;dd.trace_id=6772800700000000d97a8af26532e259",
         {{23, "1-5759e988-bd862e3fe1be46a994272793", "xray"}, {71, "6772800700000000d97a8af26532e259", "datadog"}}},
        // Text with none
        {"GET /health 200 OK in 3.2 ms", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scan(c.line, default_scan_kinds(false)), c.found) << c.line;
    }
}

TEST(ScannerTest, WhatTheDefaultKindsPassOver) {
    // Each of these is text that free text makes by chance, or a shape that only continues
    // into something longer: none may be reported without --kinds.
    const char* const lines[] = {
        "d41d8cd98f00b204e9800998ecf8427e",                    // an MD5 sum: 32 hex digits
        "da39a3ee5e6b4b0d3255bfef95601890afd80709",            // SHA-1
        "1710509130123 20240315 202403 175928847299117063",    // digits alone
        "2024-03-15 14:25:30 20240315-142530 15.03.2024 14:25:30",  // time stamps
        "v1.2.3 1.0.0 192.168.100.200 a1b2c3d 3.14159",
        "internationalization characterizations",              // 20 letters, outside 0-9a-v
        "8ZZZZZZZZZZZZZZZZZZZZZZZZZ",                          // a ULID's shape past 128 bits
        "USER_01H455VB4PEX5VSKNK084SN02Q",                     // a TypeID in upper case
        // Runs that go on: letters, digits and '_' on either side, or '-' or '.' before more.
        "x01HQ4Z3K8Q2N6V7XW0Y1Z2A3B4 01HQ4Z3K8Q2N6V7XW0Y1Z2A3B4_2 01HQ4Z3K8Q2N6V7XW0Y1Z2A3B4.x",
        "req-018e424a-018b-7540-b102-47b2e50b249a 018e424a-018b-7540-b102-47b2e50b249a-2",
        "0.202403.1.2 v0.r202403.1-rc1 a.0.202403.0DhguK",
        "018e424a-018b-7540-b102-47b2e50b249aa",
        // TIDs and TSIDs only when named: a word of 13 letters may be one.
        "3jzfcijpj2z2a 0J4AEXRN106Z0 abcdefghijklm",
        // A push ID's '-' that joins it to the word before; 25 characters that go on.
        "key-OFrJ24CPTXLcIPPjvh3 cm3xemk9o00070cm7ghnl6toe-2",
    };
    for (const char* line : lines) {
        EXPECT_EQ(scan(line, default_scan_kinds(false)), std::vector<Found>{}) << line;
    }
}

TEST(ScannerTest, ChosenKinds) {
    const std::string line =
        "2024-03-15 14:25:30 20240315 202403 175928847299117063 919108f752d143209bacf847db4148a8 "
        "01HQ4Z3K8Q2N6V7XW0Y1Z2A3B4 20240230";
    EXPECT_EQ(scan(line, kinds_of("hr,tss")), (std::vector<Found>{{1, "2024-03-15 14:25:30", "hr"},
                                                                    {21, "20240315", "tss"}}))
        << "an impossible date is no identifier";
    EXPECT_EQ(scan(line, kinds_of("tss2,snowflake"), discord()),
              (std::vector<Found>{{30, "202403", "tss2"}, {37, "175928847299117063", "snowflake"}}));
    // A UUID kind named looks for 32 hex digits too, and only for the versions named.
    EXPECT_EQ(scan(line, kinds_of("uuid")), (std::vector<Found>{{56, "919108f752d143209bacf847db4148a8", "uuid"}}));
    EXPECT_EQ(scan(line, kinds_of("uuid7")), std::vector<Found>{});
    EXPECT_EQ(scan(line, kinds_of("ulid")), (std::vector<Found>{{89, "01HQ4Z3K8Q2N6V7XW0Y1Z2A3B4", "ulid"}}));
    EXPECT_EQ(scan("post 3jzfcijpj2z2a tsid 0J4AEXRN106Z0 MixedCase1234", kinds_of("tid,tsid")),
              (std::vector<Found>{{6, "3jzfcijpj2z2a", "tid"}, {25, "0J4AEXRN106Z0", "tsid"}}));
    // Snowflakes join the default with an epoch, as numbers of 15 to 20 digits.
    EXPECT_EQ(scan("id 175928847299117063 at 12345678901234 or 12345678901234567890 9m4e2mr0ui3e8a215n4g",
                   default_scan_kinds(true), discord()),
              (std::vector<Found>{{4, "175928847299117063", "snowflake"},
                                  {44, "12345678901234567890", "snowflake"},
                                  {65, "9m4e2mr0ui3e8a215n4g", "xid"}}));

    ScanKinds kinds;
    std::string_view unknown;
    EXPECT_FALSE(parse_kind_list("ulid,uuid-v9", kinds, unknown));
    EXPECT_EQ(unknown, "uuid-v9");
    EXPECT_FALSE(parse_kind_list("", kinds, unknown));
    EXPECT_FALSE(parse_kind_list("ulid,", kinds, unknown));
    EXPECT_TRUE(parse_kind_list("uuid-other,ksuid,vssa2", kinds, unknown));
}

TEST(ScannerTest, ALineHeldInPieces) {
    // A long line scanned as the input loop holds it: from each resumption, with the bytes
    // that stay before it as context, gives what scanning it whole gives.
    std::string line;
    for (int i = 0; i < 300; ++i) {
        line += i % 7 == 0 ? "x=01HQ4Z3K8Q2N6V7XW0Y1Z2A3B4 " : i % 5 == 0 ? "(0.202403.0DhguK) " : "some words here ";
        line += i % 11 == 0 ? "018e424a-018b-7540-b102-47b2e50b249a" : "a-b.c_d";
    }
    const std::vector<Found> whole = scan(line, default_scan_kinds(false));
    ASSERT_GT(whole.size(), 90U);
    for (const std::size_t piece : {kScanLookahead, std::size_t{97}, std::size_t{150}, std::size_t{1000}}) {
        std::vector<Found> found;
        std::size_t base = 0;  // where the held bytes start in the line
        std::size_t from = 0;
        std::size_t end = 0;
        while (end < line.size()) {
            end = std::min(line.size(), end + piece);
            const std::string_view held = std::string_view(line).substr(base, end - base);
            std::vector<Found> here;
            const std::size_t resume =
                scan_text(held, from, end == line.size(), default_scan_kinds(false), {}, ScanCallback{collect, &here});
            for (Found& f : here) {
                f.column += base;
                found.push_back(f);
            }
            const std::size_t keep = resume > kScanLookbehind ? resume - kScanLookbehind : 0;
            base += keep;
            from = resume - keep;
        }
        EXPECT_EQ(found, whole) << "pieces of " << piece;
    }
}

}  // namespace
