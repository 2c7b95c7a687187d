// The smallest identifier of a kind whose span holds a given instant. For the kinds whose
// time is their leading bits and whose text sorts as those bits do, two of them bound a time
// window that a sorted column's index can serve: id >= lowest(a) AND id < lowest(b).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "minting/uuids.hpp"
#include "reading/families.hpp"

// An instant: seconds since 1970-01-01 00:00:00 UTC, and the nanosecond within that second.
struct Instant {
    std::int64_t unix_seconds = 0;
    std::int32_t nanosecond = 0;  // 0 to 999,999,999
};

enum class LowestStatus {
    ok,
    out_of_range,     // no identifier of the kind holds the instant (before its epoch, after its last)
    unknown_kind,     // the kind has no lowest identifier (or is no kind)
    needs_snowflake,  // the kind is snowflake and the options give no epoch
};

// What is said of the kinds lowest_id refuses: every kind of its table is named.
inline constexpr std::string_view kNoLowestIdMessage =
    "no lowest identifier for this kind (uuid7, uuid-v6, ulid, ksuid, objectid, xid, scru128, tsid, tid, snowflake)";
inline constexpr std::string_view kLowestNeedsEpochMessage =
    "the kind snowflake needs a Snowflake layout (twitter, discord, instagram or threads, mastodon, sony or "
    "sonyflake, linkedin, EPOCH_MS or EPOCH_MS:SHIFT:UNIT_MS)";
inline constexpr std::string_view kNoLowestUuidMessage =
    "no lowest UUID for this kind (uuid7, uuid-v6, ulid: the kinds of 128 bits)";

// The longest lowest identifier: a UUID's 36 characters.
inline constexpr std::size_t kMaxLowestIdBytes = 36;

struct LowestId {
    LowestStatus status = LowestStatus::unknown_kind;
    std::size_t size = 0;
    char text[kMaxLowestIdBytes];

    std::string_view view() const { return {text, size}; }
};

// The lowest identifier of `kind` (mintid-parse's name for it) that holds `at`, written as
// the kind's makers write it: UUIDs, ObjectIds and xids in lower case, ULIDs in upper case.
LowestId lowest_id(std::string_view kind, const Instant& at, const ReadOptions& options);

// The 16 bytes of the lowest identifier of `kind` that holds `at`, for the kinds of 128 bits
// (uuid7, uuid-v6, ulid), as a uuid column or a 16-byte BLOB keeps them: in the order of
// their bits, which is the order such columns sort in. unknown_kind for any other kind.
LowestStatus lowest_uuid(std::string_view kind, const Instant& at, UuidBytes& bytes);
