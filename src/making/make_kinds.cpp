// The kinds mintid-gen makes, their clocks and ranges, and the checks of what is asked.
#include "making/make_kinds.hpp"

#include <algorithm>
#include <charconv>

#include "reading/civil_time.hpp"

namespace {

// Negative because it lies before 1970: moved() with sign -1 then adds 12,219,292,800 seconds to a
// Unix time, and with sign 1 takes them off again.
constexpr std::int64_t kGregorianEpochMs = -12'219'292'800'000;  // 1582-10-15, versions 1 and 6

}  // namespace

// After the name, a row holds epoch, ticks per second, tick bits, first tick and the digits of a
// second shown. uuid7 has 1000 * 4096 = 4,096,000 ticks a second in 48 + 12 = 60 bits. The zeros
// in the snowflake row are deliberate: epoch, unit and tick bits come from the layout asked for.
// The extern gives the table external linkage, which a const at namespace scope lacks by default,
// so it stands outside the unnamed namespaces.
extern const std::array<MakeKindRule, static_cast<std::size_t>(MakeKind::count)> kMakeKindRules = {{
    {MakeKind::uuid, "uuid", 0, 0, 0, 0, 0, false},
    {MakeKind::uuid7, "uuid7", 0, 4'096'000, 60, 0, 3, true},  // milliseconds and 12 bits of their fraction
    {MakeKind::uuid6, "uuid6", kGregorianEpochMs, 10'000'000, 60, 0, 7, true},
    {MakeKind::uuid1, "uuid1", kGregorianEpochMs, 10'000'000, 60, 0, 7, true},
    {MakeKind::ulid, "ulid", 0, 1000, 48, 0, 3, true},
    {MakeKind::type_id, "typeid", 0, 4'096'000, 60, 0, 3, true},
    {MakeKind::ksuid, "ksuid", 1'400'000'000'000, 1, 32, 0, 0, true},
    {MakeKind::objectid, "objectid", 0, 1, 32, 0, 0, true},
    {MakeKind::xid, "xid", 0, 1, 32, 0, 0, true},
    {MakeKind::scru128, "scru128", 0, 1000, 48, 0, 3, true},
    {MakeKind::tsid, "tsid", 1'577'836'800'000, 1000, 42, 0, 3, true},
    {MakeKind::tid, "tid", 0, 1'000'000, 53, 0, 6, true},
    {MakeKind::snowflake, "snowflake", 0, 0, 0, 0, 3, true},
    {MakeKind::pushid, "pushid", 0, 1000, 48, 0, 3, true},
    {MakeKind::xray, "xray", 0, 1, 32, 0, 0, true},
    {MakeKind::datadog, "datadog", 0, 1, 32, 1, 0, true},
    {MakeKind::w3c, "w3c", 0, 0, 0, 0, 0, false},
}};

namespace {

// Starts with "; " because it is appended straight after the head of a message, with no separator
// added there.
constexpr std::string_view kLayoutsMade =
    "; the layouts are twitter, discord, instagram (or threads), mastodon, sony (or sonyflake), EPOCH_MS and "
    "EPOCH_MS:SHIFT:UNIT_MS";

// Cuts off what does not fit instead of failing: once the text is full, room is 0 and later parts
// add nothing. No terminating zero is written, so the text ends at message.size.
void append(MakeMessage& message, std::initializer_list<std::string_view> parts) {
    for (const std::string_view part : parts) {
        const std::size_t room = sizeof message.text - message.size;
        const std::size_t size = std::min(part.size(), room);
        std::copy_n(part.data(), size, message.text + message.size);
        message.size += size;
    }
}

// Replaces any earlier message and puts split at its end.
void set_message(MakeMessage& message, std::initializer_list<std::string_view> parts) {
    message.size = 0;
    append(message, parts);
    message.split = message.size;
}

// A message about a text given, which belongs between `head` and `tail`.
void set_message_about(MakeMessage& message, std::string_view head, std::initializer_list<std::string_view> tail) {
    // split stays where set_message left it, since append moves size alone. With the head "unknown
    // kind" it is 12, the place between head and tail.
    set_message(message, {head});
    append(message, tail);
}

// Folds ASCII A to Z in `text` alone, so `lower` must already be in lower case to match. The sizes
// are compared first because std::equal reads as many characters from `lower` as `text` has.
bool equals_ignoring_case(std::string_view text, std::string_view lower) {
    return text.size() == lower.size() && std::equal(text.begin(), text.end(), lower.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
}

// The worker and sequence of the layout, as its system makes them; false for LinkedIn's,
// whose makers do not say how they fill the low bits.
bool snowflake_fields_of(const SnowflakeLayout& layout, SnowflakeFields& fields) {
    // The fields are worker bits, worker shift, sequence bits, sequence shift and whether the
    // sequence starts at random. make_packed shifts and ORs them together, so worker and sequence
    // must not overlap each other or reach the layout's shift.
    const std::string_view name = layout.name;
    if (name == "twitter" || name == "discord") {
        fields = {10, 12, 12, 0, false};  // datacenter and worker (worker and process), sequence
    } else if (name == "instagram") {
        fields = {13, 10, 10, 0, false};  // shard, sequence
    } else if (name == "mastodon") {
        // With no worker bits, check_snowflake refuses a worker, and the value make_packed draws
        // in its place is masked to zero.
        fields = {0, 0, 16, 0, true};  // a sequence from a hash of the time, stood in for by a random start
    } else if (name == "sony") {
        fields = {16, 0, 8, 16, false};  // sequence above the machine
    } else if (name.empty()) {
        // An unnamed layout is one given by its numbers. The sequence takes up to 12 of the bits
        // below the time and the worker gets the rest above it: a shift of 22 gives 12 and 10, a
        // shift of 8 gives 8 and none.
        const int sequence = std::min(layout.shift, 12);
        fields = {layout.shift - sequence, sequence, sequence, 0, false};
    } else {
        return false;
    }
    return true;
}

// The result may point into `buffer`, which must outlive it and hold at least 45 characters: 20
// for the epoch, 3 for the shift, 20 for the unit and two colons. An unnamed layout reads like
// 1577836800000:22:1.
std::string_view layout_label(const KindAsked& asked, char* buffer) {
    if (!asked.layout.name.empty()) {
        return asked.layout.name;
    }
    char* out = std::to_chars(buffer, buffer + 20, asked.layout.epoch_ms).ptr;
    *out++ = ':';
    out = std::to_chars(out, out + 3, asked.layout.shift).ptr;
    *out++ = ':';
    out = std::to_chars(out, out + 20, asked.layout.unit_ms).ptr;
    return {buffer, static_cast<std::size_t>(out - buffer)};
}

// Fills `asked` step by step, so after a refusal it may already hold the layout; it is complete
// only when the status is ok.
AskStatus check_snowflake(std::string_view layout, bool worker_given, std::int64_t worker, KindAsked& asked,
                           MakeMessage& message) {
    SnowflakeOptions options;
    // A text that parses can still ask for all layouts at once, which suits reading but not
    // making, so that case is refused here with its own message.
    if (!parse_snowflake_layout(layout, options) || options.every_layout) {
        const std::string_view fault = snowflake_layout_fault(layout);
        if (options.every_layout) {
            set_message_about(message, "Snowflake layout not made", {"; one layout is made at a time, not all"});
        } else if (!fault.empty()) {
            set_message_about(message, "invalid Snowflake layout", {"; ", fault});
        } else {
            set_message_about(message, "invalid Snowflake layout", {kLayoutsMade});
        }
        return AskStatus::bad_snowflake;
    }
    asked.layout = options.layout;
    if (!snowflake_fields_of(asked.layout, asked.snowflake)) {
        set_message_about(message, "Snowflake layout not made",
                          {": how its makers fill the bits below the time is not public "
                           "(EPOCH_MS:SHIFT:UNIT_MS makes numbers of its time bits)"});
        return AskStatus::no_maker_rule;
    }
    // worker_given stays false here, and make_packed then draws a random worker that fits the
    // layout's bits.
    if (!worker_given) {
        return AskStatus::ok;
    }
    const int bits = asked.snowflake.worker_bits;
    char label[64];
    const std::string_view name = layout_label(asked, label);
    // Must come before the limit is worked out: zero bits would give a limit of 0 and let worker 0
    // through for a layout that has no place for it.
    if (bits == 0) {
        set_message(message, {"the Snowflake layout ", name, " has no worker bits"});
        return AskStatus::bad_worker;
    }
    // 10 worker bits give a limit of 1023. make_packed does not mask a worker that was given, so a
    // larger one would run into the neighbouring bits of the number.
    const std::uint64_t limit = (std::uint64_t{1} << bits) - 1;
    if (worker < 0 || static_cast<std::uint64_t>(worker) > limit) {
        char last[24];
        const std::string_view last_text(last, static_cast<std::size_t>(std::to_chars(last, last + 24, limit).ptr - last));
        set_message(message, {"the worker of the Snowflake layout ", name, " is 0 to ", last_text});
        return AskStatus::bad_worker;
    }
    asked.worker_given = true;
    asked.worker = static_cast<std::uint64_t>(worker);
    return AskStatus::ok;
}

// `seconds` + `nanosecond` ns moved by `epoch_ms` milliseconds (`sign` 1 forward, -1 back),
// with the nanosecond brought back into [0, 10^9).
Instant moved(std::int64_t seconds, std::int64_t nanosecond, std::int64_t epoch_ms, int sign) {
    // Division and remainder both round toward zero, so they share the epoch's sign and the
    // nanosecond leaves its range by less than one second; a single correction is enough. Moving
    // 10 s back by 1500 ms gives 9 s and -500,000,000 ns, which becomes 8 s and 500,000,000 ns.
    seconds += sign * (epoch_ms / 1000);
    nanosecond += sign * (epoch_ms % 1000 * 1'000'000);
    if (nanosecond < 0) {
        nanosecond += 1'000'000'000;
        --seconds;
    } else if (nanosecond >= 1'000'000'000) {
        nanosecond -= 1'000'000'000;
        ++seconds;
    }
    return {seconds, static_cast<std::int32_t>(nanosecond)};
}

std::int64_t epoch_of(const KindAsked& asked) {
    return asked.kind == MakeKind::snowflake ? asked.layout.epoch_ms : make_rule(asked.kind).epoch_ms;
}

// The instant at which tick `tick` of the kind starts, as seconds and nanoseconds since 1970.
Instant start_of_tick(const KindAsked& asked, std::uint64_t tick) {
    // The reverse of tick_of: the time since the kind's epoch is worked out first, and the epoch
    // is added at the end.
    const MakeKindRule& rule = make_rule(asked.kind);
    std::int64_t seconds = 0;
    std::int64_t nanosecond = 0;
    if (rule.ticks_per_second > 0) {
        // Whole seconds are split off first because a 60-bit tick times 10^9 would overflow, while
        // the remainder times 10^9 fits. For uuid7, tick 1 starts at 244.14 ns, rounded up to 245;
        // rounding down to 244 would give an instant that tick_of puts in tick 0.
        const auto per_second = static_cast<std::uint64_t>(rule.ticks_per_second);
        seconds = static_cast<std::int64_t>(tick / per_second);
        // The first nanosecond of the tick: rounded up.
        nanosecond = static_cast<std::int64_t>(((tick % per_second) * 1'000'000'000 + per_second - 1) / per_second);
    } else {
        std::int64_t milliseconds = 0;
        // A long unit can take the product past 64 bits. Half the maximum stands in for it, which
        // leaves room for adding the epoch in moved().
        if (__builtin_mul_overflow(static_cast<std::int64_t>(tick), asked.layout.unit_ms, &milliseconds)) {
            milliseconds = INT64_MAX / 2;
        }
        seconds = milliseconds / 1000;
        nanosecond = milliseconds % 1000 * 1'000'000;
    }
    return moved(seconds, nanosecond, epoch_of(asked), 1);
}

std::string_view put_instant(char* out, Instant at, int digits) {
    std::int64_t per_second = 1;
    for (int i = 0; i < digits; ++i) {
        per_second *= 10;
    }
    // Counts units of 10^-digits seconds and drops the finer part: 5 s and 123,456,789 ns with 3
    // digits is 5123. The table uses 0, 3, 6 and 7 digits; 7 means steps of 100 ns and takes the
    // last branch below.
    const std::int64_t count = at.unix_seconds * per_second + at.nanosecond / (1'000'000'000 / per_second);
    CivilTime start;
    CivilTime until;
    civil_span_from_unix(count, 1, digits, start, until);
    const TimePrecision precision = digits == 0   ? TimePrecision::second
                                    : digits == 3 ? TimePrecision::millisecond
                                    : digits == 6 ? TimePrecision::microsecond
                                                  : TimePrecision::tick;
    return {out, static_cast<std::size_t>(put_iso_time(out, start, precision, true) - out)};
}

}  // namespace

AskStatus check_asked(std::string_view kind, std::string_view layout, bool worker_given, std::int64_t worker,
                     KindAsked& asked, MakeMessage& message) {
    // Clears what an earlier call left, so that an old prefix or worker cannot carry over. An ok
    // status leaves the message empty.
    asked = KindAsked{};
    message.size = 0;
    constexpr std::string_view kTypeIdWithPrefix = "typeid:";
    const bool with_prefix = kind.size() >= kTypeIdWithPrefix.size() &&
                             equals_ignoring_case(kind.substr(0, kTypeIdWithPrefix.size()), kTypeIdWithPrefix);
    // "typeid:user" is looked up as "typeid", without the colon, and "user" is checked as the
    // prefix further down.
    const std::string_view name = with_prefix ? kind.substr(0, kTypeIdWithPrefix.size() - 1) : kind;
    const auto* const rule = std::find_if(kMakeKindRules.begin(), kMakeKindRules.end(),
                                   [name](const MakeKindRule& r) { return equals_ignoring_case(name, r.name); });
    // These two names are not in the table and would otherwise be reported as unknown kinds,
    // without the reason.
    if (equals_ignoring_case(kind, "cuid") || equals_ignoring_case(kind, "cuid2")) {
        set_message_about(message, "kind not made", {"; CUID's authors withdrew it as unsafe, and CUID2 holds no time"});
        return AskStatus::unknown_kind;
    }
    if (rule == kMakeKindRules.end()) {
        set_message_about(message, "unknown kind", {"; the kinds are ", kMakeKindsTaken});
        return AskStatus::unknown_kind;
    }
    asked.kind = rule->kind;
    if (with_prefix) {
        const std::string_view prefix = kind.substr(kTypeIdWithPrefix.size());
        if (const std::string_view fault = typeid_prefix_fault(prefix); !fault.empty()) {
            set_message_about(message, "invalid TypeID prefix in", {": ", fault});
            return AskStatus::bad_prefix;
        }
        // The copy checks no length itself, so it must stay after typeid_prefix_fault has accepted
        // the prefix.
        std::copy(prefix.begin(), prefix.end(), asked.prefix.begin());
        asked.prefix_size = prefix.size();
    }
    if (asked.kind != MakeKind::snowflake) {
        // A layout or worker given with another kind is refused rather than silently ignored. A
        // stray worker also yields bad_snowflake, and when both are given the message names the
        // layout.
        if (!layout.empty() || worker_given) {
            set_message(message, {!layout.empty() ? "a Snowflake layout" : "a worker",
                                  " goes with the kind snowflake only"});
            return AskStatus::bad_snowflake;
        }
        return AskStatus::ok;
    }
    if (layout.empty()) {
        set_message(message, {"the kind snowflake needs a Snowflake layout", kLayoutsMade});
        return AskStatus::needs_snowflake;
    }
    return check_snowflake(layout, worker_given, worker, asked, message);
}

std::uint64_t last_tick(const KindAsked& asked) {
    // A Snowflake's time stops below the top bit, which keeps the number positive as a signed
    // 64-bit one: a shift of 22 leaves 41 bits and a last tick of 2^41 - 1.
    const unsigned bits =
        asked.kind == MakeKind::snowflake ? static_cast<unsigned>(63 - asked.layout.shift) : make_rule(asked.kind).tick_bits;
    // Shifting a 64-bit value by 64 is undefined, hence the separate case.
    return bits >= 64 ? UINT64_MAX : (std::uint64_t{1} << bits) - 1;
}

// Rounds down to the tick that holds the instant. `tick` may have been written even when the
// result is false, so it counts only on true.
bool tick_of(const KindAsked& asked, const Instant& at, std::uint64_t& tick) {
    const MakeKindRule& rule = make_rule(asked.kind);
    // Far past every kind's range, and kept from overflowing once moved by an epoch.
    constexpr std::int64_t kFarSeconds = std::int64_t{1} << 50;
    if (at.unix_seconds > kFarSeconds || at.unix_seconds < -kFarSeconds) {
        return false;
    }
    const Instant since = moved(at.unix_seconds, at.nanosecond, epoch_of(asked), -1);
    const std::int64_t seconds = since.unix_seconds;
    const std::int64_t nanosecond = since.nanosecond;
    // An instant before the epoch has no tick, and casting its negative seconds to unsigned would
    // make it look far in the future.
    if (seconds < 0) {
        return false;
    }
    const auto whole = static_cast<std::uint64_t>(seconds);
    const auto fraction = static_cast<std::uint64_t>(nanosecond);
    if (rule.ticks_per_second > 0) {
        const auto per_second = static_cast<std::uint64_t>(rule.ticks_per_second);
        if (__builtin_mul_overflow(whole, per_second, &tick)) {
            return false;
        }
        // The fraction is below 10^9 and the table's rates are at most 10^7, so the product fits
        // 64 bits. Half a second of uuid7 adds 2,048,000 ticks.
        tick += fraction * per_second / 1'000'000'000;
    } else {
        std::uint64_t milliseconds = 0;
        if (__builtin_mul_overflow(whole, std::uint64_t{1000}, &milliseconds)) {
            return false;
        }
        // Works in whole milliseconds because a unit may be longer than a second: 1.239 s with a
        // unit of 10 ms is tick 123.
        tick = (milliseconds + fraction / 1'000'000) / static_cast<std::uint64_t>(asked.layout.unit_ms);
    }
    // A first tick of 1 makes datadog refuse the first second of 1970. The upper bound keeps the
    // tick within the bits that make_id writes it to.
    return tick >= rule.first_tick && tick <= last_tick(asked);
}

void describe_range(const KindAsked& asked, MakeMessage& message) {
    const MakeKindRule& rule = make_rule(asked.kind);
    char first_text[48];
    char last_text[48];
    // The last instant held is one nanosecond before the tick after the last would start. For
    // objectid that is 4,294,967,296 s less 1 ns, shown as second 4,294,967,295.
    Instant last = start_of_tick(asked, last_tick(asked) + 1);
    last.nanosecond -= 1;
    if (last.nanosecond < 0) {
        last.nanosecond += 1'000'000'000;
        --last.unix_seconds;
    }
    // A layout that counts in whole seconds is shown without milliseconds; other layouts use the
    // three digits of the snowflake row.
    const int digits = asked.kind == MakeKind::snowflake && asked.layout.unit_ms % 1000 == 0 ? 0 : rule.shown_digits;
    char label[64];
    // The two times need separate buffers because both views are read after both calls.
    // set_message copies all parts before these local buffers go away.
    set_message(message, {rule.name, asked.kind == MakeKind::snowflake ? " (" : "",
                          asked.kind == MakeKind::snowflake ? layout_label(asked, label) : "",
                          asked.kind == MakeKind::snowflake ? ")" : "", " holds times from ",
                          put_instant(first_text, start_of_tick(asked, rule.first_tick), digits), " to ",
                          put_instant(last_text, last, digits)});
}
