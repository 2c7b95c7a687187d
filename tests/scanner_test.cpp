// Finding identifiers inside text: real log and export lines with the identifiers, columns
// and kinds each must give, the places people put them, chance text and words that the
// default kinds must pass over, chosen kinds, and a line held in pieces.
#include <gtest/gtest.h>

#include <array>
#include <random>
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
        // 24 hex digits in a field say nothing of themselves (a hash, a nonce): an ObjectId is
        // found by default where its context says so (ObjectIdsWhereDriversWriteThem).
        {R"("507f1f77bcf86cd799439011","0ujtsYcgvSTl8PAuAdqWYSMnLOv",3.5)", {}},
        {R"("507f1f77bcf86cd799439011","x")", {}},
        // SQL dump
        {"INSERT INTO orders VALUES ('user_01h455vb4pex5vsknk084sn02q', 'cq8m4e2mr0ui3e8a215g', 42);",
         {{29, "user_01h455vb4pex5vsknk084sn02q", "typeid"}}},
        // Apache's combined log
        {R"(127.0.0.1 - - [15/Mar/2024:14:25:30 +0100] "GET /orders/01HQ4Z3K8Q2N6V7XW0Y1Z2A3B4?v=v0.r202403.1 HTTP/1.1" 200 512)",
         {{57, "01HQ4Z3K8Q2N6V7XW0Y1Z2A3B4", "ulid"}, {86, "v0.r202403.1", "v"}}},
        // Braces and URNs belong to the UUID.
        {"urn:uuid:919108F7-52D1-4320-9BAC-F847DB4148A8 {00000000-0000-0000-0000-000000000000}; built 0.202403.0DhguK.",
         {{1, "urn:uuid:919108F7-52D1-4320-9BAC-F847DB4148A8", "uuid"},
          {47, "{00000000-0000-0000-0000-000000000000}", "uuid-nil"},
          {93, "0.202403.0DhguK", "vsa"}}},
        // UTF-8 around an identifier separates it.
        {"id\xef\xbc\x9a" "01HQ4Z3K8Q2N6V7XW0Y1Z2A3B4\xe3\x80\x82", {{6, "01HQ4Z3K8Q2N6V7XW0Y1Z2A3B4", "ulid"}}},
        // An ObjectId may be all digits; a 20-digit number is no xid without a letter.
        {"oid=672850123573840071686308 n=12345678901234567890", {{5, "672850123573840071686308", "objectid"}}},
        // SCRU128s and both trace ids are looked for by default; push IDs, KSUIDs, CUIDs and
        // xids, which words and names make, only when named.
        {"key=-OFrJ24CPTXLcIPPjvh3 post=cm3xemk9o00070cm7ghnl6toe x=03cwivkme1qhj3crprqujv4lu",
         {{59, "03cwivkme1qhj3crprqujv4lu", "scru128"}}},
        {"X-Amzn-Trace-Id: Root=1-5759e988-bd862e3fe1be46a994272793;dd.trace_id=6772800700000000d97a8af26532e259",
         {{23, "1-5759e988-bd862e3fe1be46a994272793", "xray"}, {71, "6772800700000000d97a8af26532e259", "datadog"}}},
        // Text with none
        {"GET /health 200 OK in 3.2 ms", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scan(c.line, default_scan_kinds({})), c.found) << c.line;
    }
}

TEST(ScannerTest, ObjectIdsWhereDriversWriteThem) {
    // Found by default where drivers, shells and people write ObjectIds...
    const char* const id = "507f1f77bcf86cd799439011";
    for (const std::string line : {
             R"(db.orders.find({_id: ObjectId("507f1f77bcf86cd799439011")}))",
             R"(ObjectID('507f1f77bcf86cd799439011'))",
             R"({"_id": {"$oid": "507f1f77bcf86cd799439011"}})",
             R"({"_id":"507f1f77bcf86cd799439011"})",
             R"(user_id=507f1f77bcf86cd799439011 status=ok)",
             R"(orderId: '507f1f77bcf86cd799439011')",
             R"(GET /orders/507f1f77bcf86cd799439011?expand=1)",
             R"(GET /orders/507f1f77bcf86cd799439011.json)",
             R"(https://example.com/u/507f1f77bcf86cd799439011)",
         }) {
        const std::vector<Found> found = scan(line, default_scan_kinds({}));
        ASSERT_EQ(found.size(), 1U) << line;
        EXPECT_EQ(found[0].text, id) << line;
    }
    // ...and not where 24 hex digits are machine code, a nonce, a hash state, a number or
    // text in hex, which all read as ObjectIds of recent years.
    for (const std::string line : {
             "VPSHLDQ $0x11, X4, X24, K3, X0  // 62e39d04718424110000005e",
             R"(state, _ := fromHex("63726301ca87914dc956d3e8"))",
             "nonce: 000102030405060708090a0b",
             "<collation>521335441542511152132125</collation>",
             "68656c6c6f20776f726c6421 hello world!",
             "path //507f1f77bcf86cd799439011 and /x/507f1f77bcf86cd799439011-v2",
             R"({"hash": "507f1f77bcf86cd799439011"})",
         }) {
        EXPECT_EQ(scan(line, default_scan_kinds({})), std::vector<Found>{}) << line;
    }
    // Named, an ObjectId is whatever reads as one.
    EXPECT_EQ(scan("nonce: 62e39d04718424110000005e", kinds_of("objectid")),
              (std::vector<Found>{{8, "62e39d04718424110000005e", "objectid"}}));
    // Datadog's split 128-bit trace id: the high half's time in _dd.p.tid, beside the decimal
    // trace_id of the low half; 16 hex digits alone say nothing.
    EXPECT_EQ(scan(R"({"trace_id":"13498527101626869733","meta":{"_dd.p.tid":"6a1d744000000000"}})", default_scan_kinds({})),
              (std::vector<Found>{{57, "6a1d744000000000", "datadog"}}));
    EXPECT_EQ(scan("x-datadog-tags: _dd.p.dm=-0,_dd.p.tid=6a1d744000000000", default_scan_kinds({})),
              (std::vector<Found>{{39, "6a1d744000000000", "datadog"}}));
    EXPECT_EQ(scan("id 6a1d744000000000 _dd.p.tid=6a1d744000000001 tid=6a1d744000000000", default_scan_kinds({})),
              std::vector<Found>{});
    // A Datadog id whose low 64 bits are zero is none: 2^127 has the shape.
    EXPECT_EQ(scan("x 80000000000000000000000000000000 y", default_scan_kinds({})), std::vector<Found>{});
}

TEST(ScannerTest, IdentifiersWherePeoplePutThem) {
    // Anything that cannot continue a shape bounds it: file names, paths, Kubernetes names,
    // suffixes, the escapes of JSON strings and of URLs, trace headers.
    const struct {
        std::string line;
        std::vector<Found> found;
    } cases[] = {
        {"/var/exports/019000c7-9c7b-7c9d-a12e-7696a6cecc1b.csv",
         {{14, "019000c7-9c7b-7c9d-a12e-7696a6cecc1b", "uuid7"}}},
        {"GET /orders/01J00CF73VV3RS3DTR98H6BCFN.json", {{13, "01J00CF73VV3RS3DTR98H6BCFN", "ulid"}}},
        {"Bound PersistentVolume pvc-0c1f6e4a-2b3d-4e5f-8a9b-1c2d3e4f5a6b",
         {{28, "0c1f6e4a-2b3d-4e5f-8a9b-1c2d3e4f5a6b", "uuid"}}},
        {"key=01J00CF73VV3RS3DTR98H6BCFN-retry", {{5, "01J00CF73VV3RS3DTR98H6BCFN", "ulid"}}},
        {"s3://exports/01J00CF73VV3RS3DTR98H6BCFN_part-0001.parquet", {{14, "01J00CF73VV3RS3DTR98H6BCFN", "ulid"}}},
        {R"({"msg":"retry\n01J00CF73VV3RS3DTR98H6BCFN failed"})", {{16, "01J00CF73VV3RS3DTR98H6BCFN", "ulid"}}},
        {R"({"msg":"a\tid=507f1f77bcf86cd799439011\r\n","path":"\/u\/01J00CF73VV3RS3DTR98H6BCFN\/"})",
         {{15, "507f1f77bcf86cd799439011", "objectid"}, {58, "01J00CF73VV3RS3DTR98H6BCFN", "ulid"}}},
        // An escape before a TypeID is no part of its prefix; a URL encoded twice.
        {R"({"msg":"created\nuser_01ma37vj41e1bvehhbh5cdfdfw","t":"a\tuser_01ma37vj41e1bvehhbh5cdfdfw"})",
         {{18, "user_01ma37vj41e1bvehhbh5cdfdfw", "typeid"}, {59, "user_01ma37vj41e1bvehhbh5cdfdfw", "typeid"}}},
        {"GET /r?next=%252Forders%252F01KT1GW6ZMQ0GCCAQQ7XDXF3Z5%253F", {{29, "01KT1GW6ZMQ0GCCAQQ7XDXF3Z5", "ulid"}}},
        {R"({"q":"\u002201J00CF73VV3RS3DTR98H6BCFN\u0022","p":"\\01J00CF73VV3RS3DTR98H6BCFN\"")",
         {{13, "01J00CF73VV3RS3DTR98H6BCFN", "ulid"}, {54, "01J00CF73VV3RS3DTR98H6BCFN", "ulid"}}},
        {"GET /search?q=%2Fusers%2F01J00CF73VV3RS3DTR98H6BCFN%2F", {{26, "01J00CF73VV3RS3DTR98H6BCFN", "ulid"}}},
        {"traceparent: 00-6666998000000000e4b06ce60741c7a8-00f067aa0ba902b7-01",
         {{17, "6666998000000000e4b06ce60741c7a8", "datadog"}}},
        {"X-Amzn-Trace-Id: Root=1-6666998a-e4b06ce60741c7a800f067aa;Parent=53995c3f42cd8ad8;Sampled=1",
         {{23, "1-6666998a-e4b06ce60741c7a800f067aa", "xray"}}},
        {"released app-0.202406.0DhguK.tar.gz", {{14, "0.202406.0DhguK", "vsa"}}},
        {"user_01h455vb4pex5vsknk084sn02q.json order_user_01h455vb4pex5vsknk084sn02q",
         {{1, "user_01h455vb4pex5vsknk084sn02q", "typeid"}, {38, "order_user_01h455vb4pex5vsknk084sn02q", "typeid"}}},
        // An escaped backslash before a letter is no escape: "\\n01J..." is a longer run.
        {R"("\\n01J00CF73VV3RS3DTR98H6BCFN")", {}},
        // A '.' between digits goes on as a decimal number does.
        {"1.0.202403.0DhguK", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scan(c.line, default_scan_kinds({})), c.found) << c.line;
    }
    EXPECT_EQ(scan("build-2024-06-10_06-13-20.log", kinds_of("hrs2")),
              (std::vector<Found>{{7, "2024-06-10_06-13-20", "hrs2"}}));
    EXPECT_EQ(scan("ref=/-O_a-b-Jc2PTXLcIPPjv/likes key-OFrJ24CPTXLcIPPjvh3 -OFrJ24CPTXLcIPPjvh3_x", kinds_of("pushid")),
              (std::vector<Found>{{6, "-O_a-b-Jc2PTXLcIPPjv", "pushid"}}))
        << "a push ID's own '-' and '_' continue it; its '-' joined to a word is no start";
}

// Text that free text makes by chance, made here with a fixed seed: a default scan reports
// none of it.
class ChanceText {
public:
    std::string base64(std::size_t size, bool url) {
        const std::string_view alphabet = url ? "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"
                                              : "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string text;
        for (std::size_t i = 0; i < size; ++i) {
            text += alphabet[below(64)];
            if (!url && i % 76 == 75) {
                text += '\n';
            }
        }
        return text;
    }

    // Names of two to five words, in CamelCase, lower case run together, or upper case,
    // some with a number among them.
    std::string names(std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) {
            std::string name;
            const std::size_t words = 2 + below(4);
            const std::size_t style = below(3);
            for (std::size_t w = 0; w < words; ++w) {
                std::string word(word_at(below(kWords.size())));
                if (style == 0) {
                    word[0] = static_cast<char>(word[0] - 'a' + 'A');
                } else if (style == 2) {
                    for (char& c : word) {
                        c = static_cast<char>(c - 'a' + 'A');
                    }
                }
                name += word;
                if (below(4) == 0) {
                    name += std::to_string(below(10000));
                }
            }
            text += name + (i % 8 == 7 ? "\n" : " ");
        }
        return text;
    }

    // Flags such as --enable-stack-protector-strong and -DAGGRESSIVE_REALLOC.
    std::string flags(std::size_t count) {
        static constexpr std::string_view kLeads[] = {"--", "-", "-D", "--enable-", "--disable-", "--with-"};
        std::string text;
        for (std::size_t i = 0; i < count; ++i) {
            text += kLeads[below(std::size(kLeads))];
            const std::size_t words = 1 + below(4);
            for (std::size_t w = 0; w < words; ++w) {
                text += (w == 0 ? "" : below(2) == 0 ? "-" : "_");
                text += word_at(below(kWords.size()));
            }
            text += i % 6 == 5 ? "\n" : " ";
        }
        return text;
    }

    std::string amounts(std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) {
            text += "amount=" + std::to_string(below(1'000'000'000) >> below(30)) + "." + std::to_string(below(1'000'000)) +
                    (i % 6 == 5 ? "\n" : " ");
        }
        return text;
    }

    std::string hex_digests(std::size_t count, std::size_t digits) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) {
            for (std::size_t d = 0; d < digits; ++d) {
                text += "0123456789abcdef"[below(16)];
            }
            text += "  file-" + std::to_string(i) + ".tar.gz\n";
        }
        return text;
    }

private:
    // Words of the kinds that made chance identifiers before, and plain ones.
    static constexpr std::array<std::string_view, 40> kWords = {
        "stack", "protector", "strong", "get", "preferred", "encoding", "crypto", "create", "hash",
        "algorithm", "allow", "insecure", "repositories", "binaryen", "feature", "bulk", "memory",
        "replace", "lane", "vec", "current", "display", "proc", "message", "control", "enable", "gcc",
        "warnings", "aggressive", "realloc", "deregister", "keystroke", "listener", "symbolize", "code",
        "info", "callback", "element", "segment", "ref",
    };

    static std::string_view word_at(std::size_t i) { return kWords.at(i); }

    // std::mt19937_64's sequence is fixed by the standard, unlike the distributions'.
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(random_() % n); }

    std::mt19937_64 random_{20261216};  // NOLINT(cert-msc32-c,cert-msc51-cpp): repeatable on purpose
};

TEST(ScannerTest, ChanceTextGivesNoHitByDefault) {
    ChanceText chance;
    const struct {
        const char* what;
        std::string text;
    } corpora[] = {
        {"base64", chance.base64(400'000, false)},
        {"base64url", chance.base64(400'000, true)},
        {"names", chance.names(40'000)},
        {"flags", chance.flags(40'000)},
        {"decimal amounts", chance.amounts(40'000)},
        {"hex digests of 32 digits", chance.hex_digests(10'000, 32)},
        {"hex digests of 40 digits", chance.hex_digests(10'000, 40)},
        {"hex digests of 64 digits", chance.hex_digests(10'000, 64)},
    };
    for (const auto& corpus : corpora) {
        EXPECT_EQ(scan(corpus.text, default_scan_kinds({})), std::vector<Found>{}) << corpus.what;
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
        "amount=202406.1 total=0.202406.1 x=0.202406.12345678 y=202406.123456",  // decimals
        "internationalization characterizations",              // 20 letters, outside 0-9a-v
        "8ZZZZZZZZZZZZZZZZZZZZZZZZZ",                          // a ULID's shape past 128 bits
        // Words and names that read as valid identifiers of the kinds below.
        "PFNEGLGETCURRENTDISPLAYPROC BinaryenReplaceLaneVecI8x16",  // KSUIDs
        "BinaryenFeatureBulkMemory AllowInsecureRepositories",      // SCRU128s in mixed case
        "-enable-gcc-warnings -DAGGRESSIVE_REALLOC",                // push IDs
        "stackprotectorstrong get9713replacestrong",               // xids
        "cryptocreatehashalgorithm createencoding8002realloc",     // CUIDs
        "key ID 600062A9605C66F00D6C9793",                         // an ObjectId in upper case
        "6cb72b59a0a1898939b818d8d2 1QGQQ7fxWyX8q3EPXa66v1aX8s",   // ULIDs of 9090, of mixed case
        // Runs that go on: letters and digits on either side.
        "x01HQ4Z3K8Q2N6V7XW0Y1Z2A3B4 01HQ4Z3K8Q2N6V7XW0Y1Z2A3B4x",
        "018e424a-018b-7540-b102-47b2e50b249aa",
        // TIDs and TSIDs only when named: a word of 13 letters may be one.
        "3jzfcijpj2z2a 0J4AEXRN106Z0 abcdefghijklm",
        // Out of its family's window: an ObjectId of 2057.
        "a4c79d695d52c94647b1aff7",
    };
    for (const char* line : lines) {
        EXPECT_EQ(scan(line, default_scan_kinds({})), std::vector<Found>{}) << line;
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
    // Named kinds are found in every spelling, but never outside their windows: the KSUID of
    // 2108 and the SCRU128 of 8748 that names make are not.
    EXPECT_EQ(scan("ksuid=0ujtsYcgvSTl8PAuAdqWYSMnLOv key=-OFrJ24CPTXLcIPPjvh3 PFNEGLGETCURRENTDISPLAYPROC "
                   "BinaryenFeatureBulkMemory amount=202406.1 cm3xemk9o00070cm7ghnl6toe stackprotectorstrong",
                   kinds_of("ksuid,pushid,scru128,vss,cuid,xid")),
              (std::vector<Found>{{7, "0ujtsYcgvSTl8PAuAdqWYSMnLOv", "ksuid"},
                                  {39, "-OFrJ24CPTXLcIPPjvh3", "pushid"},
                                  {121, "202406.1", "vss"},
                                  {130, "cm3xemk9o00070cm7ghnl6toe", "cuid"}}));
    EXPECT_EQ(scan("9m4e2mr0ui3e8a215n4g cq8m4e2mr0ui3e8a215g", kinds_of("xid")),
              (std::vector<Found>{{22, "cq8m4e2mr0ui3e8a215g", "xid"}}))
        << "an xid of 2011 is before its family's window";
    EXPECT_EQ(scan("01hq4z3K8Q2N6V7XW0Y1Z2A3B4", kinds_of("ulid")),
              (std::vector<Found>{{1, "01hq4z3K8Q2N6V7XW0Y1Z2A3B4", "ulid"}}));
    // Snowflakes join the default with a layout, as numbers of 15 to 20 digits in their window.
    EXPECT_EQ(scan("id 175928847299117063 at 12345678901234 or 12345678901234567890", default_scan_kinds(discord().snowflake),
                   discord()),
              (std::vector<Found>{{4, "175928847299117063", "snowflake"}}));

    ScanKinds kinds;
    std::string_view unknown;
    EXPECT_FALSE(parse_kind_list("ulid,uuid-v9", kinds, unknown));
    EXPECT_EQ(unknown, "uuid-v9");
    EXPECT_FALSE(parse_kind_list("", kinds, unknown));
    EXPECT_FALSE(parse_kind_list("ulid,", kinds, unknown));
    EXPECT_TRUE(parse_kind_list("uuid-other,ksuid,vssa2", kinds, unknown));
}

TEST(ScannerTest, EveryLayoutInItsWindow) {
    // With every layout, a number is found when any reading of it is plausible.
    ReadOptions every;
    ASSERT_TRUE(parse_snowflake_layout("all", every.snowflake));
    EXPECT_EQ(scan("id=540226260526170119 n=12345678901234567890", default_scan_kinds(discord().snowflake), every),
              (std::vector<Found>{{4, "540226260526170119", "snowflake"}}));
}

TEST(ScannerTest, UnixCountsOnlyWhenAsked) {
    // A number is a Unix count only in the unit given, and SECONDS.FRACTION only where a list
    // names unix: decimal amounts have its shape.
    const std::string line = "ts=1355517523.000005 at=1710509130123 n=42 total=1234567890.12";
    EXPECT_EQ(scan(line, default_scan_kinds({})), std::vector<Found>{});
    ReadOptions milliseconds;
    ASSERT_TRUE(parse_snowflake_layout("unix-ms", milliseconds.snowflake));
    EXPECT_EQ(scan(line, default_scan_kinds(milliseconds.snowflake), milliseconds),
              (std::vector<Found>{{25, "1710509130123", "unix"}}));
    EXPECT_EQ(scan(line, kinds_of("unix")),
              (std::vector<Found>{{4, "1355517523.000005", "unix"}, {50, "1234567890.12", "unix"}}));
    EXPECT_EQ(scan("v=1710509130.1234567890 w=1710509130.5.1", kinds_of("unix")), std::vector<Found>{})
        << "ten digits of fraction, or a version, are no Unix seconds";
}

TEST(ScannerTest, ALineHeldInPieces) {
    // A long line scanned as the input loop holds it: from each resumption, with the bytes
    // that stay before it as context, gives what scanning it whole gives.
    std::string line;
    for (int i = 0; i < 300; ++i) {
        line += i % 7 == 0 ? "x=01HQ4Z3K8Q2N6V7XW0Y1Z2A3B4 " : i % 5 == 0 ? "(0.202403.0DhguK) " : "some words here ";
        line += i % 11 == 0 ? "018e424a-018b-7540-b102-47b2e50b249a" : "a-b.c_d";
    }
    const std::vector<Found> whole = scan(line, default_scan_kinds({}));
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
                scan_text(held, from, end == line.size(), default_scan_kinds({}), {}, ScanCallback{collect, &here});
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
