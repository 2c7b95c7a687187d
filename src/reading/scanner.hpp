// Finding identifiers inside free text (log lines, exports): where each one starts and
// what it reads as, for the kinds asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "reading/families.hpp"
#include "reading/reading.hpp"

// A set of kinds, by their places in the list of every kind (kind_count, kind_name).
struct ScanKinds {
    std::uint64_t kinds = 0;
    // 32 hex digits without hyphens are looked for only when a list names UUID kinds: an
    // MD5 sum has that shape.
    bool plain_hex_uuids = false;
};

// Every kind mintid-parse names: mintid's seventeen words, the other UUID kinds, then the
// families' kinds.
std::size_t kind_count();
std::string_view kind_name(std::size_t index);

// The place of `kind` in that list, or kind_count() for none.
std::size_t kind_index(std::string_view kind);

// The kinds that free text does not make by chance: hyphenated UUIDs, TypeIDs, ULIDs,
// KSUIDs, ObjectIds, xids, push IDs, CUIDs, SCRU128s, Datadog and X-Ray trace ids and
// mintid's version strings, and Snowflakes when the epoch is given. Not digits alone, 32
// hex digits (but Datadog's), mintid's time stamps, or TIDs and TSIDs (a 13-letter word can
// be a valid TID).
ScanKinds default_scan_kinds(bool snowflake_epoch_given);

// Reads a comma-separated list of kinds into `kinds`. On a name that is not a kind, returns
// false with `unknown` set to it.
bool parse_kind_list(std::string_view list, ScanKinds& kinds, std::string_view& unknown);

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
// that start at `from` or later; bytes before `from` are only looked at. A match is a whole
// run: the bytes on either side could not continue it (a letter, a digit or '_'; or '-' or
// '.' followed, on that side, by one of those), and it reads as a valid identifier of a
// kind asked for. Matches do not overlap; at one start the longest wins.
//
// With `line_complete` false, the line goes on past the end of `text`: only starts that
// the bytes held decide are tried, and the result is where the next call must start
// (it keeps kScanLookbehind bytes before that for context). Otherwise the result is
// text.size().
std::size_t scan_text(std::string_view text, std::size_t from, bool line_complete, const ScanKinds& kinds,
                      const ReadOptions& options, const ScanCallback& callback);
