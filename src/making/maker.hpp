// The maker of one place (a run of mintid-gen, a database session, a Python process, a module
// instance): every kind's state, for the clock and for times given, over the OS's clock and a
// block of its random bytes; in a child after fork(2) it starts afresh.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "making/make_id.hpp"

inline constexpr std::size_t kMakeKindCount = static_cast<std::size_t>(MakeKind::count);

struct Maker {
    std::array<KindState, kMakeKindCount> clock_states{};
    // Identifiers at a time given count on from the last one made at the same time.
    std::array<KindState, kMakeKindCount> given_states{};
    std::array<std::uint64_t, kMakeKindCount> given_ticks{};
    // A Snowflake's state holds for one layout and worker.
    std::array<KindAsked, 2> snowflake_asked{};  // clock, given
    std::uint64_t generation = 0;
    // The random bytes read ahead: [used, kRandomBlock) are still to be handed out.
    static constexpr std::size_t kRandomBlock = 4096;
    std::array<std::uint8_t, kRandomBlock> random{};
    std::size_t used = kRandomBlock;
    bool random_failed = false;  // once failed, the source is asked no more
    char random_error[128] = {};
};

// Makes the next identifier of `asked`, at the clock's time or at `*at` when given, into `made`;
// for anything but ok, a message for people in `message`: the kind's range, or the random
// source's failure (which every later call reports again).
MakeStatus maker_make(Maker& maker, const KindAsked& asked, const Instant* at, MadeId& made, MakeMessage& message);

// As maker_make, `count` identifiers, each handed to `use` as it is made. The clock is read
// for each of platform::ids_per_clock_reading() of them. Where one is not made, those made
// before have been handed over.
MakeStatus maker_make_each(Maker& maker, const KindAsked& asked, const Instant* at, std::size_t count,
                           void (*use)(void* context, const MadeId& made), void* context, MakeMessage& message);

// As maker_make, `count` identifiers, their texts at `out` each followed by `separator`, their
// total size in `size`; `out` has room for `count` times kMaxMadeBytes + 1. Where one is not
// made, `size` holds those made before.
MakeStatus maker_make_texts(Maker& maker, const KindAsked& asked, const Instant* at, std::size_t count, char separator,
                            char* out, std::size_t& size, MakeMessage& message);

// One identifier's text, without a separator.
inline MakeStatus maker_make_text(Maker& maker, const KindAsked& asked, const Instant* at, char* out, std::size_t& size,
                                  MakeMessage& message) {
    const MakeStatus status = maker_make_texts(maker, asked, at, 1, '\n', out, size, message);
    size -= status == MakeStatus::ok ? 1 : 0;
    return status;
}
