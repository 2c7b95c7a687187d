// The kinds of identifiers mintid-gen makes, as one table, and what is asked of one: the kind,
// a TypeID's prefix, a Snowflake's layout and worker, each checked as every place takes them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "reading/families.hpp"
#include "reading/lowest_id.hpp"

enum class MakeKind : std::uint8_t {
    uuid, uuid7, uuid6, uuid1, ulid, type_id, ksuid, objectid, xid, scru128, tsid, tid, snowflake, pushid, xray,
    datadog, w3c, count
};

// How a kind keeps its time: ticks since an epoch in `tick_bits` bits, counted from
// `first_tick` (a Datadog trace id of second 0 is none). Snowflakes take their epoch and unit
// from the layout (ticks_per_second 0).
struct MakeKindRule {
    MakeKind kind;
    std::string_view name;      // as mintid-gen takes it, and mintid-parse's kind where it reads one
    std::int64_t epoch_ms;      // Unix milliseconds
    std::int64_t ticks_per_second;
    unsigned tick_bits;
    std::uint64_t first_tick;
    int shown_digits;           // the range's times are written to 10^-shown_digits s
    bool ordered;               // each identifier is greater than the one before
};

extern const std::array<MakeKindRule, static_cast<std::size_t>(MakeKind::count)> kMakeKindRules;

inline const MakeKindRule& make_rule(MakeKind kind) {
    return kMakeKindRules[static_cast<std::size_t>(kind)];
}

// The kinds as mintid-gen's messages and help list them.
inline constexpr std::string_view kMakeKindsTaken =
    "uuid, uuid7, uuid6, uuid1, ulid, typeid, typeid:PREFIX, ksuid, objectid, xid, scru128, tsid, tid, "
    "snowflake, pushid, xray, datadog, w3c";

// Where a Snowflake's worker and sequence sit, as the layout's system makes them.
struct SnowflakeFields {
    int worker_bits = 0;
    int worker_shift = 0;
    int sequence_bits = 0;
    int sequence_shift = 0;
    bool random_sequence_start = false;  // Mastodon: a tick's sequence starts at a random value
};

// One kind asked for, with what it needs.
struct KindAsked {
    MakeKind kind = MakeKind::uuid7;
    std::array<char, 63> prefix{};  // a TypeID's prefix, prefix_size bytes; none when 0
    std::size_t prefix_size = 0;
    SnowflakeLayout layout{};
    SnowflakeFields snowflake{};
    bool worker_given = false;
    std::uint64_t worker = 0;

    std::string_view prefix_text() const { return {prefix.data(), prefix_size}; }
};

// The longest text a kind is made in: a TypeID with a prefix of 63 characters.
inline constexpr std::size_t kMaxMadeBytes = 90;
// Room for a message of check_asked or of a time outside a kind's range.
inline constexpr std::size_t kMaxMakeMessageBytes = 400;

// A message for people. Where it is about a text given (a kind, a layout), that text belongs
// at `split`, which front ends quote it at; `split` is `size` otherwise.
struct MakeMessage {
    char text[kMaxMakeMessageBytes];
    std::size_t size = 0;
    std::size_t split = 0;

    std::string_view view() const { return {text, size}; }
    std::string_view head() const { return {text, split}; }
    std::string_view tail() const { return {text + split, size - split}; }
    bool names_given_text() const { return split < size; }
};

enum class AskStatus { ok, unknown_kind, bad_prefix, bad_snowflake, needs_snowflake, no_maker_rule, bad_worker };

// The kind named `kind` (typeid:PREFIX with its prefix), a Snowflake layout as --snowflake
// takes it (empty: none given) and a worker (worker_given false: a random one per maker), into
// `asked`; anything else than ok leaves a message for people in `message`: the kinds or layouts
// taken, why a prefix breaks TypeID's rules, the worker's range. The text the message is about
// is `kind` for unknown_kind and bad_prefix, `layout` for the others.
AskStatus check_asked(std::string_view kind, std::string_view layout, bool worker_given, std::int64_t worker,
                     KindAsked& asked, MakeMessage& message);

// The first tick at `at` of the kind asked, rounded down; false when the kind cannot hold it.
bool tick_of(const KindAsked& asked, const Instant& at, std::uint64_t& tick);

// The last tick the kind holds.
std::uint64_t last_tick(const KindAsked& asked);

// "ksuid holds times from 2014-05-13T16:53:20Z to 2150-06-19T23:21:35Z", for a time outside it.
void describe_range(const KindAsked& asked, MakeMessage& message);
