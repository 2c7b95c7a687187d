// One place's maker over the platform's clock and random source.
#include "making/maker.hpp"

#include <algorithm>
#include <string>

#include "platform/platform.hpp"

namespace {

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
    if (maker.random_failed) {
        return false;
    }
    std::string error;
    if (size > Maker::kRandomBlock - maker.used) {
        if (size >= Maker::kRandomBlock) {
            if (platform::fill_random(out, size, error)) {
                return true;
            }
        } else if (platform::fill_random(maker.random.data(), Maker::kRandomBlock, error)) {
            maker.used = 0;
        }
        if (!error.empty()) {
            maker.random_failed = true;
            const std::size_t length = std::min(error.size(), sizeof maker.random_error - 1);
            std::copy_n(error.data(), length, maker.random_error);
            maker.random_error[length] = '\0';
            return false;
        }
    }
    std::copy_n(maker.random.data() + maker.used, size, out);
    // What was handed out is not kept.
    std::fill_n(maker.random.data() + maker.used, size, std::uint8_t{0});
    maker.used += size;
    return true;
}

bool same_snowflake(const MakeSpec& a, const MakeSpec& b) {
    return a.layout.epoch_ms == b.layout.epoch_ms && a.layout.shift == b.layout.shift &&
           a.layout.unit_ms == b.layout.unit_ms && a.layout.name == b.layout.name &&
           a.worker_given == b.worker_given && a.worker == b.worker;
}

}  // namespace

MakeStatus maker_make(Maker& maker, const MakeSpec& spec, const Instant* at, MadeId& made, MakeMessage& message) {
    if (const std::uint64_t generation = platform::process_generation(); generation != maker.generation) {
        // A child of fork(2): nothing of the parent's is used again.
        const bool failed = maker.random_failed;
        maker = Maker{};
        maker.generation = generation;
        maker.random_failed = failed;
    }
    const auto place = static_cast<std::size_t>(spec.kind);
    KindState* state = &maker.clock_states[place];
    Instant when{};
    if (at != nullptr) {
        when = *at;
    } else {
        const platform::WallTime now = platform::read_wall_clock();
        when = {now.seconds, now.nanosecond};
    }
    std::uint64_t tick = 0;
    const bool timed = make_rule(spec.kind).ticks_per_second > 0 || spec.kind == MakeKind::snowflake;
    if (timed && !tick_of(spec, when, tick)) {
        describe_range(spec, message);
        return MakeStatus::out_of_range;
    }
    if (at != nullptr) {
        state = &maker.given_states[place];
        if (tick != maker.given_ticks[place]) {
            *state = KindState{};
            maker.given_ticks[place] = tick;
        }
    }
    if (spec.kind == MakeKind::snowflake) {
        MakeSpec& kept = maker.snowflake_specs[at != nullptr ? 1 : 0];
        if (kept.kind != MakeKind::snowflake || !same_snowflake(kept, spec)) {
            *state = KindState{};
            kept = spec;
        }
    }
    const MakeStatus status = make_id(spec, tick, RandomSource{fill_from_block, &maker}, *state, made);
    if (status == MakeStatus::random_failed) {
        set_message(message, "the random source failed: ", maker.random_error);
    } else if (status == MakeStatus::out_of_range) {
        describe_range(spec, message);
    }
    return status;
}

MakeStatus maker_make_text(Maker& maker, const MakeSpec& spec, const Instant* at, char* out, std::size_t& size,
                           MakeMessage& message) {
    MadeId made;
    const MakeStatus status = maker_make(maker, spec, at, made, message);
    size = status == MakeStatus::ok ? put_made_text(spec, made, out) : 0;
    return status;
}
