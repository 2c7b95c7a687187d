// Finding identifiers inside free text (log lines, exports): where each one starts and
// what it reads as, for the kinds asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "reading/families.hpp"
#include "reading/reading.hpp"

// A set of kinds, by their places in the list of every kind (kind_count, kind_name).
struct ScanKinds {
    std::uint64_t kinds = 0;
    // 32 hex digits without hyphens are looked for only when a list names UUID kinds: an
    // MD5 sum has that shape.
    bool plain_hex_uuids = false;
    // The kinds were named: each is looked for in every spelling its readers take, also
    // those that free text makes by chance (ULIDs and SCRU128s in mixed case, ObjectIds in
    // upper case, mintid's version strings of digits and dots alone).
    bool named = false;
};

// Every kind mintid-parse names: mintid's seventeen words, the other UUID kinds, then the
// families' kinds.
std::size_t kind_count();
std::string_view kind_name(std::size_t index);

// The place of `kind` in that list, or kind_count() for none.
std::size_t kind_index(std::string_view kind);

// The kinds that free text does not make by chance: hyphenated UUIDs, TypeIDs, ULIDs and
// SCRU128s in one case, ObjectIds in lower case where their context says so, Datadog and
// X-Ray trace ids, mintid's version strings with a letter, Snowflakes when their layout is
// given, and Unix counts of this century when their unit is. Not KSUIDs and
// push IDs (every text of their length and alphabet is one), xids and CUIDs (names of
// words and digits run together make them), digits alone, 32 hex digits (but Datadog's),
// mintid's time stamps, or TIDs and TSIDs (a 13-letter word can be a valid TID).
ScanKinds default_scan_kinds(const SnowflakeOptions& layout);

// Reads a comma-separated list of kinds into `kinds`. On a name that is not a kind, returns
// false with `unknown` set to it.
bool parse_kind_list(std::string_view list, ScanKinds& kinds, std::string_view& unknown);

// Every kind's name, separated by commas, for the messages that list them.
std::string_view kind_names();

// One identifier found: where it starts in the text scanned, its text, and its reading.
struct ScanMatch {
    std::size_t offset;
    std::string_view text;
    const IdReading* reading;
};

// Called for each identifier found, in order.
struct ScanCallback {
    void (*found)(void* context, const ScanMatch& match);
    void* context;
};

// The most bytes past a start that the scan looks at to decide it.
inline constexpr std::size_t kScanLookahead = 96;
// The most bytes before a start that the scan looks at.
inline constexpr std::size_t kScanLookbehind = 16;

// Finds the identifiers of `kinds` in `text`, one line or the part of one held in memory,
// that start at `from` or later; bytes before `from` are only looked at. A match is bounded
// by bytes that could not continue its shape: anything but a letter or a digit, except a
// '.' between digits (a decimal number goes on), '_' before a TypeID, and '-' and '_'
// around a push ID, whose alphabet they are. An escape before it bounds it too: \n, \t, \r
// and \uXXXX of JSON strings, %XX of URLs. It reads as a valid identifier of a kind asked
// for, with a plausible time, in a spelling that chance does not make unless the kinds were
// named. Matches do not overlap; at one start the longest wins.
//
// With `line_complete` false, the line goes on past the end of `text`: only starts that
// the bytes held decide are tried, and the result is where the next call must start
// (it keeps kScanLookbehind bytes before that for context). Otherwise the result is
// text.size().
std::size_t scan_text(std::string_view text, std::size_t from, bool line_complete, const ScanKinds& kinds,
                      const ReadOptions& options, const ScanCallback& callback);

// scan_text with its runs of letters and digits found a byte at a time, without vector
// instructions: the reference that scan_text must agree with, byte for byte.
std::size_t scan_text_reference(std::string_view text, std::size_t from, bool line_complete, const ScanKinds& kinds,
                                const ReadOptions& options, const ScanCallback& callback);

// The whole lines of a block scanned one after another, with the block's byte classes worked
// out once: the runs that can start no identifier cost nothing, and a line that holds none
// is passed over at one look. Each line reports what scan_text(line, 0, true, ...) reports.
class BlockScanner {
public:
    // `block` must outlive the scanner; the kinds and options are copied.
    BlockScanner(std::string_view block, const ScanKinds& kinds, const ReadOptions& options);
    ~BlockScanner();
    BlockScanner(const BlockScanner&) = delete;
    BlockScanner& operator=(const BlockScanner&) = delete;

    // Scans the line of `size` bytes at `start` of the block, which holds no LF, and which
    // follows the lines scanned before it.
    void scan_line(std::size_t start, std::size_t size, const ScanCallback& callback);

private:
    struct State;
    std::unique_ptr<State> state_;
};
