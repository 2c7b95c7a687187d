// The families of identifiers that other programs make (ULID, TypeID, KSUID, ObjectId, xid,
// Snowflake, TID, TSID, push ID, CUID, SCRU128, Datadog and X-Ray trace ids), as one table:
// to read a new family, add a file under families/ and a line to kIdFamilies.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "reading/reading.hpp"

// How a Snowflake keeps its time, which its digits do not tell: the bits above the low
// `shift` count units of `unit_ms` milliseconds since `epoch_ms` (Unix milliseconds). The
// low bits hold the parts that the layout names, most significant first.
struct SnowflakePart {
    std::string_view name;  // as the layout's makers name it: "worker", "sequence"
    int bits;
};

struct SnowflakeLayout {
    std::string_view name;  // "twitter"; empty for a layout given in numbers
    std::int64_t epoch_ms = 0;
    int shift = 22;
    std::int64_t unit_ms = 1;
    std::string_view note;  // names the family and the layout, for the NOTE column
    std::array<SnowflakePart, 3> parts{};
    std::size_t part_count = 0;
};

// The Snowflake layout that the command line gives: none, one, or every named layout.
struct SnowflakeOptions {
    bool given = false;
    bool every_layout = false;  // "all": each number is read in every named layout
    SnowflakeLayout layout;     // the layout given; with every_layout, the first named one
    // Not a Snowflake's layout but a Unix count's (unix-s, unix-ms, unix-us, unix-ns): each
    // number is read as that many units of 10^-unix_digits s since 1970; -1 for none.
    // `given` stays false: no number is a Snowflake then.
    int unix_digits = -1;
};

// What the command line tells the reader beyond the identifier itself.
struct ReadOptions {
    SnowflakeOptions snowflake;
    // False where a UTC span is wanted only as its count of units since 1970 (the SQL
    // functions' times): the readers then leave the calendar fields of such spans unset.
    bool civil_span = true;
    // False where no one reads the parts besides the time (a table without its FIELDS
    // column, the SQL functions' kinds and times): the readers then add none.
    bool fields = true;
};

// What is said after a layout that parse_snowflake_layout refuses: the layouts it takes.
inline constexpr std::string_view kSnowflakeLayoutsTaken =
    "; the layouts are twitter, discord, instagram (or threads), mastodon, sony (or sonyflake), linkedin, "
    "all, EPOCH_MS and EPOCH_MS:SHIFT:UNIT_MS; unix-s, unix-ms, unix-us and unix-ns read Unix counts";

// A layout named in kSnowflakeLayouts ("twitter", "discord", "instagram", "mastodon",
// "sony", "linkedin") or by the names people use for two of them ("threads", "sonyflake"),
// "all", a Unix count's unit ("unix-s", "unix-ms", "unix-us", "unix-ns"), in any case; EPOCH_MS (Twitter's layout from another epoch), or
// EPOCH_MS:SHIFT:UNIT_MS with EPOCH_MS from 0 to kMaxSnowflakeEpoch, SHIFT from 1 to 63 and
// UNIT_MS from 1 to kMaxSnowflakeEpoch; false for anything else.
bool parse_snowflake_layout(std::string_view text, SnowflakeOptions& options);

// What is out of range in a layout given by its numbers that parse_snowflake_layout refuses
// ("its SHIFT, the bits below the time, is not 1 to 63"); empty for any other text.
std::string_view snowflake_layout_fault(std::string_view text);

// The latest instant a JavaScript Date holds (year 275760): later epochs are refused.
inline constexpr std::int64_t kMaxSnowflakeEpoch = 8'640'000'000'000'000;

// How many layouts have names; "all" reads a number in each of them.
inline constexpr std::size_t kNamedSnowflakeLayouts = 6;

// The named layouts, in the order "all" lists them before it sorts them by time.
extern const std::array<SnowflakeLayout, kNamedSnowflakeLayouts> kSnowflakeLayouts;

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
extern const IdFamily kUnixCountFamily;
extern const IdFamily kTypeIdFamily;
// Why `prefix` breaks TypeID's rules for a type prefix; empty when it keeps them. The
// prefix is not echoed: it may hold any byte.
std::string_view typeid_prefix_fault(std::string_view prefix);
extern const IdFamily kUlidFamily;
// Reads `text` as a ULID when it is a valid one (26 digits of Crockford's base 32, the first
// 0-7); false, with `reading` untouched, otherwise.
bool read_valid_ulid(std::string_view text, IdReading& reading);
extern const IdFamily kKsuidFamily;
extern const IdFamily kObjectIdFamily;
extern const IdFamily kXidFamily;
extern const IdFamily kTidFamily;
extern const IdFamily kTsidFamily;
extern const IdFamily kPushIdFamily;
extern const IdFamily kCuidFamily;
extern const IdFamily kScru128Family;
extern const IdFamily kDatadogFamily;
// Reads the high 64 bits of a Datadog trace id, as Datadog's tag _dd.p.tid carries them
// beside a decimal trace_id of the low 64: 16 hex digits, Unix seconds and 32 zero bits.
// False, with `reading` untouched, for any other text. Only its key says what it is: a scan
// reads it after "_dd.p.tid", never alone.
bool read_datadog_high_half(std::string_view text, const ReadOptions& options, IdReading& reading);
extern const IdFamily kXrayFamily;

// In the order they are tried, after the UUIDs and mintid's forms.
// A Unix count goes before the families whose alphabets hold digits (xid, TID, TSID).
inline constexpr std::array<const IdFamily*, 14> kIdFamilies = {
    &kSnowflakeFamily, &kUnixCountFamily, &kTypeIdFamily,  &kUlidFamily, &kKsuidFamily,
    &kObjectIdFamily,  &kXidFamily,       &kTidFamily,     &kTsidFamily, &kPushIdFamily,
    &kCuidFamily,      &kScru128Family,   &kDatadogFamily, &kXrayFamily,
};

// The place of each family in kIdFamilies, for the tables worked out when compiling (which
// cannot compare the addresses of the families, defined elsewhere). The tests check that
// each place holds its family.
enum class FamilyPlace : std::size_t {
    snowflake, unix_count, type_id, ulid, ksuid, object_id, xid, tid, tsid, push_id, cuid, scru128, datadog, xray, count
};
static_assert(static_cast<std::size_t>(FamilyPlace::count) == kIdFamilies.size(), "a place for every family");

// With "all": reads `text`, which read_id reads as a Snowflake, in every named layout, into
// `readings` sorted by their times (a stable sort: ties keep kSnowflakeLayouts' order).
// Returns how many: kNamedSnowflakeLayouts, or 0 when `text` is no Snowflake of 64 bits.
std::size_t read_every_snowflake_layout(std::string_view text, const ReadOptions& options,
                                        std::array<IdReading, kNamedSnowflakeLayouts>& readings);

// The families whose shapes are tried before the UUIDs': a Datadog trace id is 32 hex
// digits that no UUID of versions 1 to 8 can be.
inline constexpr std::array<const IdFamily*, 1> kFamiliesBeforeUuids = {&kDatadogFamily};
