// mintid-gen's options, read as getopt_long reads them, and its help.
#include "mintid_gen/options.hpp"

#include <charconv>
#include <string>

#include "reading/time_text.hpp"
#include "text/command_line.hpp"

#ifndef MINTID_VERSION
// Turns mintid-gen's argument vector into a GenOptions, or into an exit status where the run ends
// here. One pass over the arguments checks counts and times as they come and keeps the kind,
// layout and worker as text. After the pass check_asked judges those three together, and last the
// time is tried against the range of the kind, which has to be settled by then. The first fault
// found ends the parse through usage_error. Where the build defines no MINTID_VERSION, --version
// prints "mintid-gen unknown".
#define MINTID_VERSION "unknown"
#endif

namespace {

constexpr std::string_view kProgram = "mintid-gen";

// Nothing ties this text to the parser: the default count stands in GenOptions::count, the option
// names in parse_gen_options and the kinds named in an error in kMakeKindsTaken, so a change to
// one of them needs a change here too.
constexpr std::string_view kHelp =
    "Usage: mintid-gen [OPTION]... KIND\n"
    "Makes identifiers of KIND, one a line. Each is greater than the one before, as\n"
    "text and as bytes (but uuid and w3c, which are random, and uuid1, whose time\n"
    "stamps increase instead), also when many fall in one tick of the clock and\n"
    "when the clock steps back. Random bits come from the system's cryptographic\n"
    "source.\n"
    "\n"
    "KIND, in any case:\n"
    "  uuid            random UUID, version 4\n"
    "  uuid7           UUID version 7: milliseconds, 12 bits of their fraction,\n"
    "                  then a counter where two fall in one step, then random bits\n"
    "  uuid6, uuid1    UUID versions 6 and 1: 100 ns ticks, a random clock\n"
    "                  sequence and node (its multicast bit set)\n"
    "  ulid            ULID, counting on within a millisecond\n"
    "  typeid          TypeID of a version 7 UUID; typeid:PREFIX with a prefix\n"
    "  ksuid           KSUID, its payload counting on within a second\n"
    "  objectid, xid   MongoDB ObjectId, xid: seconds, a random value in place of\n"
    "                  machine and process, a counter from a random start\n"
    "  scru128         SCRU128\n"
    "  tsid            TSID: milliseconds since 2020, a random node, a counter\n"
    "  tid             Bluesky TID: microseconds, a random clock id\n"
    "  snowflake       with --snowflake: the layout's time, worker and sequence\n"
    "  pushid          Firebase push ID\n"
    "  xray, datadog   AWS X-Ray and Datadog trace ids: seconds, random bits\n"
    "  w3c             random W3C trace id\n"
    "\n"
    "  -n, --count=N       make N identifiers (1 by default)\n"
    "      --at=TIME       make them at TIME, rounded down to the kind's unit,\n"
    "                      instead of the clock's: RFC 3339 (2024-03-15T14:25:30Z),\n"
    "                      @SECONDS or @MILLISECONDSms\n"
    "      --snowflake=LAYOUT  twitter, discord, instagram (or threads), mastodon,\n"
    "                      sony (or sonyflake), in any case; EPOCH_MS (Twitter's\n"
    "                      layout from that Unix epoch); or EPOCH_MS:SHIFT:UNIT_MS\n"
    "                      (the low 12 bits, or SHIFT if fewer, are the sequence and\n"
    "                      the bits above them the worker)\n"
    "      --worker=N      the Snowflake's worker: Twitter's datacenter and worker,\n"
    "                      Discord's worker and process (10 bits), Instagram's shard\n"
    "                      (13), Sonyflake's machine (16); by default a random one,\n"
    "                      the same for the whole run\n"
    "  -h, --help          print this help and exit\n"
    "  -V, --version       print the version and exit\n"
    "\n"
    "Exit status: 0 when every identifier was made and written, 1 when the random\n"
    "source failed or the clock reads a time the kind cannot hold (what was made\n"
    "before stays written), 2 for a usage error or when standard output cannot be\n"
    "written.\n";

// Starts with "; " because it goes after the quoted time in a message.
constexpr std::string_view kTimesTaken =
    "; a time is RFC 3339 (2024-03-15T14:25:30Z), @SECONDS or @MILLISECONDSms";

// `value` is optional so that an empty text from the user, as in --count=, stays distinct from
// having no text to quote. The views need to last only for the call, so callers may pass temporary
// strings.
int usage_error(const OutputSink& err, std::string_view message, std::optional<std::string_view> value = {},
                std::string_view after = {}) {
    return program_usage_error(err, kProgram, message, value, after);
}

// A whole decimal number, nothing else, that fits `value`.
template <typename Number>
bool parse_number(std::string_view text, Number& value) {
    // from_chars stops at the first character that is no digit, so the whole text was a number
    // only if it stopped at `end`. For "12x" it stores 12 and stops at the x: the result is false
    // although `value` has changed. A number too large for the type gives an error code and leaves
    // `value` alone.
    const char* const end = text.data() + text.size();
    const std::from_chars_result parsed = std::from_chars(text.data(), end, value);
    // The test for '-' matters for a signed Number such as the worker, where from_chars would take
    // "-5". The test for emptiness has to precede front(), which needs a character.
    return !text.empty() && text.front() != '-' && text.front() != '+' && parsed.ec == std::errc{} &&
           parsed.ptr == end;
}

}  // namespace

// `options` is filled as the arguments are read, so after a return of 0 or 2 it may be half set;
// it is complete only with -1. An option given twice keeps its last value.
int parse_gen_options(int argc, const char* const* argv, GenOptions& options, const OutputSink& out,
                      const OutputSink& err) {
    std::string_view kind;
    bool kind_given = false;
    std::string_view layout;
    std::string_view worker_text;
    // Zero is a worker one can ask for, so a flag tells "--worker=0" from no --worker. The layout
    // has no such flag: an empty layout stands for none given.
    bool worker_given = false;
    std::string_view at_text;
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        std::string_view value;
        bool missing = false;
        // After "--" an argument is an operand even if it looks like an option, so "-- -h" gives
        // the kind "-h" and prints no help.
        if (options_ended || !is_option(argument)) {
            if (kind_given) {
                return usage_error(err, "one kind at a time; extra operand", argument);
            }
            kind = argument;
            kind_given = true;
        } else if (argument == "--") {
            options_ended = true;
        } else if (argument.starts_with("-n") && argument.size() > 2) {
            // The count attached to its letter: "-n5" leaves "5", while "-n=5" leaves "=5" and is
            // refused. A bare "-n" is too short for this branch and goes on to takes_value.
            value = argument.substr(2);
            if (!parse_number(value, options.count)) {
                return usage_error(err, "invalid count", value);
            }
        } else if (takes_value("--count", argc, argv, i, value, missing) || takes_value("-n", argc, argv, i, value, missing)) {
            if (missing) {
                return usage_error(err, "option requires an argument", argument);
            }
            // Checked at once, so a bad count is refused even if a good one follows it. A count of
            // 0 passes.
            if (!parse_number(value, options.count)) {
                return usage_error(err, "invalid count", value);
            }
        } else if (takes_value("--at", argc, argv, i, value, missing)) {
            if (missing) {
                return usage_error(err, "option requires an argument", argument);
            }
            if (!parse_given_time(value, options.at)) {
                // The time is already refused here; this only picks the message. A fault found in
                // the text is named, and otherwise the forms a time may take are listed.
                const std::string_view fault = iso_time_fault(value);
                return fault.empty() ? usage_error(err, "invalid time", value, kTimesTaken)
                                     : usage_error(err, "invalid time", value, "; " + std::string(fault));
            }
            options.at_given = true;
            // Kept as typed, for the message should the time prove to be outside the kind's range,
            // which cannot be known before the loop ends.
            at_text = value;
        } else if (takes_value("--snowflake", argc, argv, i, value, missing)) {
            // An empty layout is refused like a missing one, as it would later pass for no
            // --snowflake at all.
            if (missing || value.empty()) {
                return usage_error(err, "option requires an argument", argument);
            }
            layout = value;
        } else if (takes_value("--worker", argc, argv, i, value, missing)) {
            if (missing) {
                return usage_error(err, "option requires an argument", argument);
            }
            // Parsed after the loop, so only the last --worker has to be a number, and a missing
            // kind is reported before a bad worker.
            worker_text = value;
            worker_given = true;
        } else if (argument == "-h" || argument == "--help") {
            // Acts where it stands: "--help --bogus" prints the help and returns 0, but "--bogus
            // --help" has already ended with a usage error.
            out.write(out.context, kHelp);
            return 0;
        } else if (argument == "-V" || argument == "--version") {
            out.write(out.context, std::string(kProgram) + " " + MINTID_VERSION + "\n");
            return 0;
        } else {
            return usage_error(err, "unknown option", argument);
        }
    }
    if (!kind_given) {
        return usage_error(err, "missing kind", {}, std::string("; the kinds are ") + std::string(kMakeKindsTaken));
    }
    std::int64_t worker = 0;
    if (worker_given && !parse_number(worker_text, worker)) {
        return usage_error(err, "invalid worker", worker_text);
    }
    MakeMessage message;
    // Fills options.asked, which the range check below relies on, or leaves in `message` the
    // reason for refusing.
    if (const AskStatus status = check_asked(kind, layout, worker_given, worker, options.asked, message);
        status != AskStatus::ok) {
        // Some messages stand alone; others come as a head and a tail around the text the user
        // gave.
        if (!message.names_given_text()) {
            return usage_error(err, message.view());
        }
        // Picks which text to quote: the whole operand, prefix included, for an unknown kind or a
        // bad prefix, and the layout for the other statuses.
        const bool about_kind = status == AskStatus::unknown_kind || status == AskStatus::bad_prefix;
        return usage_error(err, message.head(), about_kind ? kind : layout, message.tail());
    }
    std::uint64_t tick = 0;
    const MakeKindRule& rule = make_rule(options.asked.kind);
    // Kinds without ticks take --at with no range check. Snowflake is named apart so that its time
    // is checked whatever its rule says of ticks. `tick` is wanted only for whether the conversion
    // succeeds; its value is dropped.
    if (options.at_given && (rule.ticks_per_second > 0 || rule.kind == MakeKind::snowflake) &&
        !tick_of(options.asked, options.at, tick)) {
        // Reuses `message`, which is free again once check_asked has returned ok.
        describe_range(options.asked, message);
        return usage_error(err, "a time outside the kind's range:", at_text, std::string("; ") + std::string(message.view()));
    }
    return -1;
}
