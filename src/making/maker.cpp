// One place's maker over the platform's clock and random source.
#include "making/maker.hpp"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/platform.hpp"

namespace {

// Joins the two parts into the message, cutting whatever passes the 400 bytes of text. No
// terminator is written, so readers must go by size.
void set_message(MakeMessage& message, std::string_view first, std::string_view second) {
    message.size = 0;
    for (const std::string_view part : {first, second}) {
        const std::size_t size = std::min(part.size(), sizeof message.text - message.size);
        std::copy_n(part.data(), size, message.text + message.size);
        message.size += size;
    }
}

// Hands out the block's bytes, reading a new block when they run out; a request larger than a
// block is read at once.
bool fill_from_block(void* context, std::uint8_t* out, std::size_t size) {
    Maker& maker = *static_cast<Maker*>(context);
    // The subtraction can't wrap, because used starts at kRandomBlock and grows only by sizes that
    // fit. With used at 4090, 6 bytes are left: a request for 4 is served here, while one for 10
    // goes on to read a new block and the 6 are overwritten.
    if (size <= Maker::kRandomBlock - maker.used) {
        // What was handed out is not kept.
        std::uint8_t* at = maker.random.data() + maker.used;
        std::memcpy(out, at, size);
        std::memset(at, 0, size);
        maker.used += size;
        return true;
    }
    // A failure sticks until the whole Maker is replaced, so the source isn't asked again.
    if (maker.random_failed) {
        return false;
    }
    std::string error;
    // A request of 4096 bytes or more is read straight into out, leaving the block and used as
    // they were.
    const bool whole = size >= Maker::kRandomBlock;
    if (!platform::fill_random(whole ? out : maker.random.data(), whole ? size : Maker::kRandomBlock, error)) {
        maker.random_failed = true;
        // Keeps at most 127 characters, since say_why reads random_error as a terminated string.
        const std::size_t length = std::min(error.size(), sizeof maker.random_error - 1);
        std::copy_n(error.data(), length, maker.random_error);
        maker.random_error[length] = '\0';
        return false;
    }
    if (!whole) {
        // The block counts as full only once the read has succeeded. The call below then goes one
        // level deep at most, as size is under 4096 here.
        maker.used = 0;
        return fill_from_block(context, out, size);
    }
    return true;
}

bool same_snowflake(const KindAsked& a, const KindAsked& b) {
    return a.layout.epoch_ms == b.layout.epoch_ms && a.layout.shift == b.layout.shift &&
           a.layout.unit_ms == b.layout.unit_ms && a.layout.name == b.layout.name &&
           a.worker_given == b.worker_given && a.worker == b.worker;
}


// The state that `asked` is made from, at `at` (whose tick is `given_tick`) or at the clock's time:
// a child of fork(2) starts afresh; a time given has states of its own, begun anew for another
// time; a Snowflake's state holds for one layout and worker.
KindState& state_for(Maker& maker, const KindAsked& asked, const Instant* at, std::uint64_t given_tick) {
    // This comes before a state is picked, since replacing the Maker clears them all. It also
    // drops the unread random bytes, which a forked child would otherwise share with its parent.
    if (const std::uint64_t generation = platform::process_generation(); generation != maker.generation) {
        maker = Maker{};
        maker.generation = generation;
    }
    const auto place = static_cast<std::size_t>(asked.kind);
    KindState* state = &maker.clock_states[place];
    if (at != nullptr) {
        state = &maker.given_states[place];
        // Each kind remembers just one given tick, so asking for times A, B, then A again starts
        // afresh at each change. Untimed kinds arrive with tick 0, which matches the initial
        // value, and so keep their state.
        if (given_tick != maker.given_ticks[place]) {
            *state = KindState{};
            maker.given_ticks[place] = given_tick;
        }
    }
    if (asked.kind == MakeKind::snowflake) {
        KindAsked& kept = maker.snowflake_asked[at != nullptr ? 1 : 0];
        // A fresh slot holds the default kind uuid7, so the first Snowflake asked for takes this
        // branch and records its layout and worker.
        if (kept.kind != MakeKind::snowflake || !same_snowflake(kept, asked)) {
            *state = KindState{};
            kept = asked;
        }
    }
    return *state;
}

// Snowflakes are named separately because their ticks_per_second is 0 in the table. For untimed
// kinds the callers skip the range check and pass tick 0.
bool is_timed(const KindAsked& asked) {
    return make_rule(asked.kind).ticks_per_second > 0 || asked.kind == MakeKind::snowflake;
}

// The clock's tick for `asked`; false when the kind cannot hold the clock's time.
bool clock_tick(const KindAsked& asked, std::uint64_t& tick) {
    const platform::WallTime now = platform::read_wall_clock();
    return tick_of(asked, Instant{now.seconds, now.nanosecond}, tick);
}

// Hands the status back unchanged so that callers can return it directly; on ok the message isn't
// touched.
MakeStatus say_why(const Maker& maker, const KindAsked& asked, MakeStatus status, MakeMessage& message) {
    if (status == MakeStatus::random_failed) {
        set_message(message, "the random source failed: ", maker.random_error);
    } else if (status == MakeStatus::out_of_range) {
        describe_range(asked, message);
    }
    return status;
}

}  // namespace

MakeStatus maker_make(Maker& maker, const KindAsked& asked, const Instant* at, MadeId& made, MakeMessage& message) {
    std::uint64_t tick = 0;
    // The tick is settled before state_for runs, so a time out of range leaves the maker's states
    // alone.
    if (is_timed(asked) && !(at != nullptr ? tick_of(asked, *at, tick) : clock_tick(asked, tick))) {
        return say_why(maker, asked, MakeStatus::out_of_range, message);
    }
    KindState& state = state_for(maker, asked, at, tick);
    return say_why(maker, asked, make_id(asked, tick, RandomSource{fill_from_block, &maker}, state, made), message);
}

MakeStatus maker_make_each(Maker& maker, const KindAsked& asked, const Instant* at, std::size_t count,
                           void (*use)(void* context, const MadeId& made), void* context, MakeMessage& message) {
    const bool timed = is_timed(asked);
    std::uint64_t tick = 0;
    if (at != nullptr && timed && !tick_of(asked, *at, tick)) {
        return say_why(maker, asked, MakeStatus::out_of_range, message);
    }
    // With no time given, tick is still 0 here; that does no harm, as state_for looks at it only
    // when at is set.
    KindState& state = state_for(maker, asked, at, tick);
    const RandomSource random{fill_from_block, &maker};
    const std::size_t per_reading = platform::ids_per_clock_reading();
    for (std::size_t i = 0; i < count; ++i) {
        // With per_reading 4 and count 10, the clock is read at i = 0, 4 and 8, and the tick is
        // reused in between. The reading at i = 0 sets the tick before the first make_id.
        // per_reading must not be 0, as it divides.
        if (at == nullptr && timed && i % per_reading == 0 && !clock_tick(asked, tick)) {
            return say_why(maker, asked, MakeStatus::out_of_range, message);
        }
        MadeId made;  // NOLINT(cppcoreguidelines-pro-type-member-init): every kind writes what it makes
        if (const MakeStatus status = make_id(asked, tick, random, state, made); status != MakeStatus::ok) {
            return say_why(maker, asked, status, message);
        }
        use(context, made);
    }
    return MakeStatus::ok;
}

namespace {

struct TextsOut {
    const KindAsked* asked;
    char separator;
    char* out;
    std::size_t size;
};

// The callback that maker_make_each calls for each identifier: it appends the text and its
// separator at the running size. It checks no bounds and relies on the caller's room of
// kMaxMadeBytes + 1 per identifier.
void put_line(void* context, const MadeId& made) {
    auto& texts = *static_cast<TextsOut*>(context);
    texts.size += put_made_text(*texts.asked, made, texts.out + texts.size);
    texts.out[texts.size++] = texts.separator;
}

}  // namespace

MakeStatus maker_make_texts(Maker& maker, const KindAsked& asked, const Instant* at, std::size_t count, char separator,
                            char* out,  // NOLINT(readability-non-const-parameter): written through `texts`
                            std::size_t& size, MakeMessage& message) {
    TextsOut texts{&asked, separator, out, 0};
    const MakeStatus status = maker_make_each(maker, asked, at, count, put_line, &texts, message);
    // Set on failure too, so a caller can still write out the lines finished before it.
    size = texts.size;
    return status;
}
