// Reading UUIDs (RFC 9562): their spellings, and the version, variant and time of their bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "reading/reading.hpp"

// The kinds of UUIDs besides mintid's own words (uuid for version 4, uuid7 for version 7),
// as mintid-parse names them.
inline constexpr std::array<std::string_view, 9> kOtherUuidKinds = {
    "uuid-v1", "uuid-v2", "uuid-v3", "uuid-v5", "uuid-v6", "uuid-v8", "uuid-nil", "uuid-max", "uuid-other",
};

// The prefix of a UUID's URN (RFC 9562, section 4), read in either case.
inline constexpr std::string_view kUuidUrnPrefix = "urn:uuid:";

// True when `text` begins with kUuidUrnPrefix, in either case.
bool starts_with_uuid_urn_prefix(std::string_view text);

// True when `text` is 36 characters with hyphens where the 8-4-4-4-12 form has them.
bool has_uuid_hyphens(std::string_view text);

// The UUID `text` spells: 8-4-4-4-12 hex digits, bare, in braces or after "urn:uuid:", or
// 32 hex digits without hyphens; either case. False for any other text.
bool find_uuid(std::string_view text, UuidBytes& bytes);

// The head of a UUID in the 8-4-4-4-12 form, bare, read without the rest: true when `text` is
// one (either case), which is when find_uuid reads it, and then `head` holds its first 48
// bits, `version` its version field and `variant` the top 2 bits of its variant field. Every
// character is checked at once in the compiler's vector lanes; only the read ones are looked up.
bool hyphenated_uuid_head(std::string_view text, std::uint64_t& head, int& version, int& variant);

// Sets the kind, version, variant and, for versions 1, 6 and 7, the UTC span of `bytes`.
void read_uuid(const UuidBytes& bytes, IdReading& reading);

// When `text` has a UUID's shape but not its digits (8-4-4-4-12 characters with the hyphens
// in their places, bare, in braces or after "urn:uuid:", or 32 letters and digits), marks
// `reading` invalid for the first character that is not a hex digit, with its place counted
// from 1 in `text`, and returns true.
bool explain_uuid_near_miss(std::string_view text, IdReading& reading);
