// Each kind's rule of order: a counter where the family has one (ULID's monotonic rule, KSUID's
// payload, ObjectId's, SCRU128's counters, TSID's, a Snowflake's sequence, RFC 9562 §6.2 for
// version 7), a stamp that moves on where it has none (TID, versions 1 and 6).
#include "making/make_id.hpp"

#include <algorithm>
#include <cstring>

namespace {

using Bytes = std::array<std::uint8_t, 20>;

bool draw(const RandomSource& random, std::uint8_t* out, std::size_t size) {
    return size == 0 || random.fill(random.context, out, size);
}

std::uint64_t draw_number(const RandomSource& random, std::size_t size, bool& ok) {
    std::uint8_t bytes[8] = {};
    ok = ok && draw(random, bytes, size);
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

void put_big_endian(std::uint8_t* out, std::size_t size, std::uint64_t value) {
    for (std::size_t i = size; i-- > 0;) {
        out[i] = static_cast<std::uint8_t>(value);
        value >>= 8;
    }
}

// Adds one to bytes [first, end) as a big-endian number of which the first byte holds only the
// low bits of `mask`; false, with the number wrapped to zero, when it runs over.
bool increment(std::uint8_t* bytes, std::size_t first, std::size_t end, std::uint8_t mask) {
    for (std::size_t i = end; i-- > first;) {
        const std::uint8_t bits = i == first ? mask : 0xFF;
        const auto value = static_cast<std::uint8_t>(bytes[i] & bits);
        bytes[i] = static_cast<std::uint8_t>(bytes[i] & ~bits);
        if (value != bits) {
            bytes[i] = static_cast<std::uint8_t>(bytes[i] | (value + 1));
            return true;
        }
    }
    return false;
}

// The tick of the next identifier: `now` when it is past the last one's (`fresh`), else the last
// one's.
std::uint64_t next_tick(const KindState& state, std::uint64_t now, bool& fresh) {
    fresh = !state.started || now > state.tick;
    return fresh ? now : state.tick;
}

void keep(KindState& state, std::uint64_t tick, const MadeId& made) {
    state.started = true;
    state.tick = tick;
    std::memcpy(state.last.data(), made.bytes.data(), state.last.size());
}

// A kind whose time is its first bytes and whose counter follows: bytes [counter_first,
// counter_end) count on within a tick from a random start, of which the first byte holds the
// bits of `counter_mask` and starts with those of `guard` clear (room to count); bytes
// [counter_end, size) are drawn anew for each identifier.
struct CountedLayout {
    std::size_t size;
    std::size_t counter_first;
    std::size_t counter_end;
    std::uint8_t counter_mask;
    std::uint8_t guard;
    void (*put_tick)(std::uint8_t* bytes, std::uint64_t tick);
};

template <std::size_t TimeBytes>
void put_tick_first(std::uint8_t* bytes, std::uint64_t tick) {
    put_big_endian(bytes, TimeBytes, tick);
}

// Version 7 (RFC 9562 §6.2, method 3): 48 bits of milliseconds, the version, 12 bits of the
// millisecond's fraction, the variant; the 30 bits after it count where two fall in one step.
void put_uuid7_tick(std::uint8_t* bytes, std::uint64_t tick) {
    put_big_endian(bytes, 6, tick >> 12);
    bytes[6] = static_cast<std::uint8_t>(0x70 | (tick >> 8 & 0x0F));
    bytes[7] = static_cast<std::uint8_t>(tick);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
}

constexpr CountedLayout kUuid7Layout = {16, 8, 12, 0x3F, 0x20, put_uuid7_tick};
constexpr CountedLayout kUlidLayout = {16, 6, 16, 0xFF, 0, put_tick_first<6>};
constexpr CountedLayout kKsuidLayout = {20, 4, 20, 0xFF, 0, put_tick_first<4>};
constexpr CountedLayout kPushIdLayout = {15, 6, 15, 0xFF, 0, put_tick_first<6>};
constexpr CountedLayout kXrayLayout = {16, 4, 16, 0xFF, 0, put_tick_first<4>};
// Datadog: 32 bits of seconds, 32 zero bits, 64 random.
constexpr CountedLayout kDatadogLayout = {16, 8, 16, 0xFF, 0, put_tick_first<4>};

MakeStatus make_counted(const CountedLayout& layout, std::uint64_t last, std::uint64_t now,
                        const RandomSource& random, KindState& state, MadeId& made) {
    bool fresh = false;
    std::uint64_t tick = next_tick(state, now, fresh);
    std::uint8_t* bytes = made.bytes.data();
    std::memcpy(bytes, state.last.data(), state.last.size());
    if (!fresh && !increment(bytes, layout.counter_first, layout.counter_end, layout.counter_mask)) {
        fresh = true;
        if (tick == last) {
            return MakeStatus::out_of_range;
        }
        ++tick;
    }
    const std::size_t drawn_from = fresh ? layout.counter_first : layout.counter_end;
    if (!draw(random, bytes + drawn_from, layout.size - drawn_from)) {
        return MakeStatus::random_failed;
    }
    if (fresh) {
        bytes[layout.counter_first] = static_cast<std::uint8_t>(bytes[layout.counter_first] & ~layout.guard);
    }
    layout.put_tick(bytes, tick);
    made.size = layout.size;
    keep(state, tick, made);
    return MakeStatus::ok;
}

// ObjectId and xid: seconds, five bytes of the maker's own (in place of machine and process),
// and a 24-bit counter from a random start that counts on with every identifier.
MakeStatus make_machine_counted(std::uint64_t last, std::uint64_t now, const RandomSource& random, KindState& state,
                                MadeId& made) {
    if (!state.has_own) {
        bool ok = true;
        state.own = draw_number(random, 5, ok);
        state.counter = draw_number(random, 3, ok);
        if (!ok) {
            return MakeStatus::random_failed;
        }
        state.has_own = true;
    } else {
        state.counter = (state.counter + 1) & 0xFF'FFFF;
    }
    bool fresh = false;
    std::uint64_t tick = next_tick(state, now, fresh);
    if (!fresh && state.counter == 0) {
        // The counter wrapped within the tick: the next tick holds it.
        if (tick == last) {
            return MakeStatus::out_of_range;
        }
        ++tick;
    }
    made.size = 12;
    put_big_endian(made.bytes.data(), 4, tick);
    put_big_endian(made.bytes.data() + 4, 5, state.own);
    put_big_endian(made.bytes.data() + 9, 3, state.counter);
    keep(state, tick, made);
    return MakeStatus::ok;
}

// SCRU128: 48 bits of milliseconds, counter_hi (drawn anew each second), counter_lo (drawn anew
// each millisecond, counting on within it, carrying into counter_hi), 32 bits of entropy.
MakeStatus make_scru128(std::uint64_t last, std::uint64_t now, const RandomSource& random, KindState& state,
                        MadeId& made) {
    constexpr std::uint64_t kMaxCounter = 0xFF'FFFF;
    bool ok = true;
    bool fresh = false;
    std::uint64_t tick = next_tick(state, now, fresh);
    std::uint64_t counter_hi = state.counter >> 24;
    std::uint64_t counter_lo = state.counter & kMaxCounter;
    if (!fresh && ++counter_lo > kMaxCounter) {
        counter_lo = 0;
        if (++counter_hi > kMaxCounter) {
            counter_hi = 0;
            if (tick == last) {
                return MakeStatus::out_of_range;
            }
            ++tick;
            fresh = true;
        }
    }
    if (fresh) {
        counter_lo = draw_number(random, 3, ok);
        if (!state.started || tick - state.counter_hi_tick >= 1000) {
            state.counter_hi_tick = tick;
            counter_hi = draw_number(random, 3, ok);
        }
    }
    const std::uint64_t entropy = draw_number(random, 4, ok);
    if (!ok) {
        return MakeStatus::random_failed;
    }
    state.counter = counter_hi << 24 | counter_lo;
    made.size = 16;
    put_big_endian(made.bytes.data(), 6, tick);
    put_big_endian(made.bytes.data() + 6, 3, counter_hi);
    put_big_endian(made.bytes.data() + 9, 3, counter_lo);
    put_big_endian(made.bytes.data() + 12, 4, entropy);
    keep(state, tick, made);
    return MakeStatus::ok;
}

// A 64-bit number: the tick at `shift`, the maker's own value (`own_bits` at `own_shift`), and a
// counter (`counter_bits` at `counter_shift`) that starts a tick at zero or at random and counts
// on within it.
struct PackedLayout {
    int shift;
    int own_bits;
    int own_shift;
    int counter_bits;
    int counter_shift;
    bool random_counter_start;
};

MakeStatus make_packed(const PackedLayout& layout, std::uint64_t last, std::uint64_t now, bool own_given,
                       std::uint64_t own, const RandomSource& random, KindState& state, MadeId& made) {
    bool ok = true;
    const std::uint64_t own_mask = (std::uint64_t{1} << layout.own_bits) - 1;
    const std::uint64_t counter_mask = (std::uint64_t{1} << layout.counter_bits) - 1;
    if (!state.has_own) {
        state.own = own_given ? own : draw_number(random, 8, ok) & own_mask;
        if (!ok) {
            return MakeStatus::random_failed;
        }
        state.has_own = true;
    }
    bool fresh = false;
    std::uint64_t tick = next_tick(state, now, fresh);
    std::uint64_t counter = state.counter + 1;
    if (!fresh && counter > counter_mask) {
        if (tick == last) {
            return MakeStatus::out_of_range;
        }
        ++tick;
        fresh = true;
    }
    if (fresh) {
        counter = layout.random_counter_start ? draw_number(random, 8, ok) & counter_mask : 0;
        if (!ok) {
            return MakeStatus::random_failed;
        }
    }
    state.counter = counter;
    const std::uint64_t value = tick << layout.shift | state.own << layout.own_shift | counter << layout.counter_shift;
    made.size = 8;
    put_big_endian(made.bytes.data(), 8, value);
    keep(state, tick, made);
    return MakeStatus::ok;
}

// The tick of a kind whose stamp itself moves on: `now`, or one past the last one's.
bool next_stamp(const KindState& state, std::uint64_t last, std::uint64_t now, std::uint64_t& tick) {
    if (!state.started || now > state.tick) {
        tick = now;
        return true;
    }
    tick = state.tick + 1;
    return state.tick < last;
}

// Bluesky TID: the top bit zero, 53 bits of microseconds, a 10-bit clock id of the maker's own.
MakeStatus make_tid(std::uint64_t last, std::uint64_t now, const RandomSource& random, KindState& state,
                    MadeId& made) {
    if (!state.has_own) {
        bool ok = true;
        state.own = draw_number(random, 2, ok) & 0x3FF;
        if (!ok) {
            return MakeStatus::random_failed;
        }
        state.has_own = true;
    }
    std::uint64_t tick = 0;
    if (!next_stamp(state, last, now, tick)) {
        return MakeStatus::out_of_range;
    }
    made.size = 8;
    put_big_endian(made.bytes.data(), 8, tick << 10 | state.own);
    keep(state, tick, made);
    return MakeStatus::ok;
}

// Versions 1 and 6: 60 bits of 100 ns ticks since 1582-10-15, a 14-bit clock sequence and a
// 48-bit node, both random and the maker's own, the node with its multicast bit set (RFC 9562
// §6.10). Version 1 puts the tick's low bits first, version 6 its high bits.
MakeStatus make_gregorian_uuid(bool reordered, std::uint64_t last, std::uint64_t now, const RandomSource& random,
                               KindState& state, MadeId& made) {
    if (!state.has_own) {
        bool ok = true;
        state.own = draw_number(random, 2, ok) & 0x3FFF;
        state.own_low = draw_number(random, 6, ok) | std::uint64_t{0x01} << 40;
        if (!ok) {
            return MakeStatus::random_failed;
        }
        state.has_own = true;
    }
    std::uint64_t tick = 0;
    if (!next_stamp(state, last, now, tick)) {
        return MakeStatus::out_of_range;
    }
    std::uint8_t* bytes = made.bytes.data();
    made.size = 16;
    if (reordered) {
        put_big_endian(bytes, 4, tick >> 28);
        put_big_endian(bytes + 4, 2, tick >> 12 & 0xFFFF);
        put_big_endian(bytes + 6, 2, 0x6000 | (tick & 0x0FFF));
    } else {
        put_big_endian(bytes, 4, tick & 0xFFFF'FFFF);
        put_big_endian(bytes + 4, 2, tick >> 32 & 0xFFFF);
        put_big_endian(bytes + 6, 2, 0x1000 | (tick >> 48 & 0x0FFF));
    }
    put_big_endian(bytes + 8, 2, 0x8000 | state.own);
    put_big_endian(bytes + 10, 6, state.own_low);
    keep(state, tick, made);
    return MakeStatus::ok;
}

// 128 random bits: a version 4 UUID's (its version and variant set), or a W3C trace id's (never
// all zero, which W3C reserves for none).
MakeStatus make_random(MakeKind kind, const RandomSource& random, MadeId& made) {
    made.size = 16;
    std::uint8_t* bytes = made.bytes.data();
    do {
        if (!draw(random, bytes, 16)) {
            return MakeStatus::random_failed;
        }
    } while (kind == MakeKind::w3c && std::all_of(bytes, bytes + 16, [](std::uint8_t b) { return b == 0; }));
    if (kind == MakeKind::uuid) {
        bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
        bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    }
    return MakeStatus::ok;
}

}  // namespace

MakeStatus make_id(const KindAsked& asked, std::uint64_t now, const RandomSource& random, KindState& state,
                   MadeId& made) {
    const std::uint64_t last = last_tick(asked);
    switch (asked.kind) {
        case MakeKind::uuid:
        case MakeKind::w3c:
            return make_random(asked.kind, random, made);
        case MakeKind::uuid7:
        case MakeKind::type_id:
            return make_counted(kUuid7Layout, last, now, random, state, made);
        case MakeKind::uuid6:
        case MakeKind::uuid1:
            return make_gregorian_uuid(asked.kind == MakeKind::uuid6, last, now, random, state, made);
        case MakeKind::ulid:
            return make_counted(kUlidLayout, last, now, random, state, made);
        case MakeKind::ksuid:
            return make_counted(kKsuidLayout, last, now, random, state, made);
        case MakeKind::objectid:
        case MakeKind::xid:
            return make_machine_counted(last, now, random, state, made);
        case MakeKind::scru128:
            return make_scru128(last, now, random, state, made);
        case MakeKind::tsid:
            // 42 bits of milliseconds, a random node of 10 bits, a 12-bit counter from a random start.
            return make_packed({22, 10, 12, 12, 0, true}, last, now, false, 0, random, state, made);
        case MakeKind::tid:
            return make_tid(last, now, random, state, made);
        case MakeKind::snowflake: {
            const SnowflakeFields& fields = asked.snowflake;
            return make_packed({asked.layout.shift, fields.worker_bits, fields.worker_shift, fields.sequence_bits,
                                fields.sequence_shift, fields.random_sequence_start},
                               last, now, asked.worker_given, asked.worker, random, state, made);
        }
        case MakeKind::pushid:
            return make_counted(kPushIdLayout, last, now, random, state, made);
        case MakeKind::xray:
            return make_counted(kXrayLayout, last, now, random, state, made);
        case MakeKind::datadog:
            return make_counted(kDatadogLayout, last, now, random, state, made);
        case MakeKind::count:
            break;
    }
    return MakeStatus::out_of_range;
}

std::uint64_t made_number(const MadeId& made) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        value = value << 8 | made.bytes[i];
    }
    return value;
}
