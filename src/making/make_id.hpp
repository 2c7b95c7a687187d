// Making one identifier from a clock reading, random bytes and the state of its kind: each kind
// in order as its family's rule says, pure (the caller reads the clock and the random source).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "making/make_kinds.hpp"

// Where random bytes come from: `fill` writes `size` of them at `out`, or returns false.
struct RandomSource {
    bool (*fill)(void* context, std::uint8_t* out, std::size_t size);
    void* context;
};

// What a maker keeps of a kind between two identifiers.
struct KindState {
    bool started = false;
    std::uint64_t tick = 0;          // the last identifier's tick
    std::array<std::uint8_t, 20> last{};  // its bytes
    std::uint64_t counter = 0;       // the counters that are not bytes of the identifier
    std::uint64_t counter_hi_tick = 0;  // SCRU128: the tick at which counter_hi was last drawn
    bool has_own = false;            // the maker's own random values, drawn once
    std::uint64_t own = 0;           // node, machine and process, clock id, worker
    std::uint64_t own_low = 0;
};

// An identifier made: its bytes in the order of its bits (a UUID's 16, a Snowflake's 8 big-endian).
struct MadeId {
    std::array<std::uint8_t, 20> bytes{};
    std::size_t size = 0;
};

enum class MakeStatus { ok, out_of_range, random_failed };

// Makes the next identifier of `asked` at the tick `now` (tick_of the clock's reading or of the
// time given): past the last one's tick, at `now`, with fresh random bits; else at the last
// one's tick (the clock stood still or stepped back), greater by the family's counter; where the
// counter runs out, one tick later. out_of_range when that passes the kind's last tick.
MakeStatus make_id(const KindAsked& asked, std::uint64_t now, const RandomSource& random, KindState& state,
                   MadeId& made);

// The identifier's text as its makers write it, at `out` (kMaxMadeBytes); returns its size.
std::size_t put_made_text(const KindAsked& asked, const MadeId& made, char* out);

// The longest text of `asked`'s identifiers (a Snowflake's 19 digits; a TypeID's with its prefix).
std::size_t longest_made_text(const KindAsked& asked);

// The 64-bit number of a Snowflake made.
std::uint64_t made_number(const MadeId& made);
