// The families of identifiers that other programs make (ULID, TypeID, KSUID, ObjectId, xid,
// Snowflake, TID, TSID, push ID, CUID, SCRU128, Datadog and X-Ray trace ids), as one table:
// to read a new family, add a file under families/ and a line to kIdFamilies.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "reading/reading.hpp"

// The epoch that Snowflakes count from, which their bits do not tell: the reader takes a
// digit string as a Snowflake only when it is given.
struct SnowflakeEpoch {
    bool given = false;
    std::int64_t unix_milliseconds = 0;
    std::string_view note;  // names the family and the epoch, for the NOTE column
};

// What the command line tells the reader beyond the identifier itself.
struct ReadOptions {
    SnowflakeEpoch snowflake;
    // False where a UTC span is wanted only as its count of units since 1970 (the SQL
    // functions' times): the readers then leave the calendar fields of such spans unset.
    bool civil_span = true;
};

// What is said of an epoch that parse_snowflake_epoch refuses, naming those it takes.
inline constexpr std::string_view kInvalidSnowflakeEpoch =
    "invalid Snowflake epoch (twitter, discord or Unix milliseconds)";

// "twitter", "discord", or a whole number of Unix milliseconds from 0 up to
// kMaxSnowflakeEpoch; false for anything else.
bool parse_snowflake_epoch(std::string_view text, SnowflakeEpoch& epoch);

// The latest instant a JavaScript Date holds (year 275760): later epochs are refused.
inline constexpr std::int64_t kMaxSnowflakeEpoch = 8'640'000'000'000'000;

// A Snowflake has at most this many digits (2^64 - 1 has 20).
inline constexpr std::size_t kMaxSnowflakeDigits = 20;

struct IdFamily {
    std::string_view kind;  // mintid-parse's kind, "ulid"
    std::string_view note;  // names the family, "ULID"
    // True when `text` has the family's shape: it is then read as this family's, valid or
    // not. The shapes of the families do not overlap, but that of Snowflake, which only
    // the epoch given admits, goes before xid's.
    bool (*has_shape)(std::string_view text, const ReadOptions& options);
    // Reads `text`, which has the shape, into `reading`, whose kind and description are
    // the family's: sets the span and any UUID inside, or marks it invalid with a reason.
    void (*read)(std::string_view text, const ReadOptions& options, IdReading& reading);
};

extern const IdFamily kSnowflakeFamily;
extern const IdFamily kTypeIdFamily;
extern const IdFamily kUlidFamily;
extern const IdFamily kKsuidFamily;
extern const IdFamily kObjectIdFamily;
extern const IdFamily kXidFamily;
extern const IdFamily kTidFamily;
extern const IdFamily kTsidFamily;
extern const IdFamily kPushIdFamily;
extern const IdFamily kCuidFamily;
extern const IdFamily kScru128Family;
extern const IdFamily kDatadogFamily;
extern const IdFamily kXrayFamily;

// In the order they are tried, after the UUIDs and mintid's forms.
inline constexpr std::array<const IdFamily*, 13> kIdFamilies = {
    &kSnowflakeFamily, &kTypeIdFamily, &kUlidFamily,  &kKsuidFamily,   &kObjectIdFamily,
    &kXidFamily,       &kTidFamily,    &kTsidFamily,  &kPushIdFamily,  &kCuidFamily,
    &kScru128Family,   &kDatadogFamily, &kXrayFamily,
};

// The families whose shapes are tried before the UUIDs': a Datadog trace id is 32 hex
// digits that no UUID of versions 1 to 8 can be.
inline constexpr std::array<const IdFamily*, 1> kFamiliesBeforeUuids = {&kDatadogFamily};
