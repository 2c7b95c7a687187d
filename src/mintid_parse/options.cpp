// mintid-parse's options, read as getopt_long reads them, and its help.
#include "mintid_parse/options.hpp"

#include <charconv>
#include <optional>
#include <string>

#include "text/command_line.hpp"

#ifndef MINTID_VERSION
// Stands in when the build defines no version, so that --version still has a word to print. A
// definition from the build must be a string literal as this one is: it is joined to a std::string
// below.
#define MINTID_VERSION "unknown"
#endif

namespace {

// Begins the --version line, and is the name handed over with each usage error.
constexpr std::string_view kProgram = "mintid-parse";

// Written by hand and not derived from the parser: an option, range or exit status changed in the
// code has to be changed here as well.
constexpr std::string_view kHelp =
    "Usage: mintid-parse [OPTION]... [ID]...\n"
    "Reads identifiers and tells what each holds: its kind and the span of time it\n"
    "stands for, at the precision it holds. With no ID and no --file, reads standard\n"
    "input, one identifier a line; an ID of - reads standard input there.\n"
    "\n"
    "Reads mintid's seventeen forms (local time, as precise as the form), UUIDs of\n"
    "every version (v1 and v6 to 100 ns, v7 to the millisecond), with or without\n"
    "hyphens, ULID (ms), TypeID (the time of its UUID), KSUID (s), MongoDB ObjectId\n"
    "(s), xid (s), Bluesky TID (us), TSID (ms), Firebase push ID (ms), CUID (ms),\n"
    "SCRU128 (ms), Datadog and AWS X-Ray trace ids (s) and, with --snowflake,\n"
    "Snowflakes (ms; Sonyflake 10 ms); all but mintid's in UTC. A push ID begins\n"
    "with '-': give it after --. Quotes, brackets and a trailing , or ; around a\n"
    "line's identifier are not part of it.\n"
    "\n"
    "  --file=FILE        read the lines of FILE (- for standard input) there, as\n"
    "                     standard input's; may be given more than once; a folder:\n"
    "                     every file under it, in name order (binary ones skipped\n"
    "                     but by --scan), following no symbolic link out of it\n"
    "  -H, --with-filename  begin each row with the file it comes from, in a FILE\n"
    "                     column or \"file\" (- for standard input): the default for\n"
    "                     more than one file or a folder; lines count in each file\n"
    "      --no-filename  never name the file\n"
    "  --json             print one JSON object per identifier (JSON Lines), with\n"
    "                     the parts each holds besides its time in \"fields\"\n"
    "  --fields           add those parts to the table as a last column, FIELDS\n"
    "  --noheadings       print the table without its header line\n"
    "  --snowflake=LAYOUT read numbers as Snowflakes of LAYOUT, in any case:\n"
    "                     twitter, discord, instagram (or threads), mastodon, sony\n"
    "                     (or sonyflake), linkedin; all (a row for each, in time\n"
    "                     order); EPOCH_MS (Twitter's layout from that Unix epoch);\n"
    "                     or EPOCH_MS:SHIFT:UNIT_MS (the bits above the low SHIFT\n"
    "                     count units of UNIT_MS milliseconds from EPOCH_MS); or\n"
    "                     unix-s, unix-ms, unix-us, unix-ns: numbers are Unix time\n"
    "                     in that unit (kind unix), not Snowflakes. Unix seconds\n"
    "                     with a fraction (1355517523.000005, as Slack's ts and\n"
    "                     time.time() write them) are read without a layout\n"
    "  --scan             find the identifiers inside each line (a log, an export)\n"
    "                     and print each with its line and column\n"
    "  --kinds=LIST       with --scan, look for exactly these kinds, named as in\n"
    "                     the KIND column and separated by commas, in every\n"
    "                     spelling; by default only what chance text does not make:\n"
    "                     hyphenated UUIDs, typeid, ulid and scru128 in one case,\n"
    "                     objectid in lower case where its context says so\n"
    "                     (ObjectId(\"...\"), key=ID, \"_id\": ..., a URL's path),\n"
    "                     datadog, xray, mintid's version strings with a letter,\n"
    "                     and snowflake (unix) with --snowflake=LAYOUT (unix-*)\n"
    "  --threads=N        read or scan on N threads at once (1 to 256; by default\n"
    "                     as many as the cores it may use; --to reads on one); the\n"
    "                     rows come out in the same order, byte for byte, on any\n"
    "                     number\n"
    "  --to=FORM          print each identifier in FORM instead, one line per line\n"
    "                     given (an empty line where it does not convert, and why on\n"
    "                     standard error); FORM, in any case, is one of uuid, ulid,\n"
    "                     typeid, typeid:PREFIX, uuid7 (from a ULID: six random bits\n"
    "                     become the version and variant), guid-le (the first three\n"
    "                     groups' bytes reversed, as .NET stores them), hex, objectid,\n"
    "                     xid, w3c, xray, datadog (the low 64 bits in decimal), and\n"
    "                     unix-s, unix-ms, unix-us, unix-ns (the start of its time);\n"
    "                     a time given as 2024-03-15T14:25:30Z (RFC 3339), @SECONDS\n"
    "                     or @MILLISECONDSms converts to the lowest identifier of\n"
    "                     uuid7, ulid, typeid, objectid, xid, ksuid, scru128, tsid,\n"
    "                     tid or, with --snowflake, snowflake at that instant\n"
    "  -h, --help         print this help and exit\n"
    "  -V, --version      print the version and exit\n"
    "  --                 treat every later argument but - as an identifier\n"
    "\n"
    "Exit status: 0 when every identifier was read (with --scan: when any was\n"
    "found), 1 when any was invalid (with --scan: when none was found), 2 for a\n"
    "usage error, a file that cannot be read, input in UTF-16, binary input (a NUL\n"
    "byte) without --scan, or when standard output cannot be written.\n"
    "\n"
    "The same reader runs in a web page, mintid-parse.html, which the packages\n"
    "install with the documentation (/usr/share/doc/mintid/mintid-parse.html).\n";

// The largest count --threads takes, itself included. The help and the error message spell the
// number out, so all three change together.
constexpr unsigned kMostThreads = 256;

void write_text(const OutputSink& sink, std::string_view text) {
    sink.write(sink.context, text);
}

// Hands back the status of program_usage_error, so a caller can report and leave parse_options in
// one return. `value` is optional because an empty value the user typed differs from there being
// none to show; `after` brings its own separator, such as "; " or ": ".
int usage_error(const OutputSink& err, std::string_view message, std::optional<std::string_view> value = {},
                std::string_view after = {}) {
    return program_usage_error(err, kProgram, message, value, after);
}

}  // namespace

// Returns -1 when the run should go on, 0 once help or the version is printed, and otherwise the
// status of a usage error. The loop takes the arguments one by one, and rules that join two
// options wait until it ends, so the order in which they are typed does not matter. After an error
// `options` may be partly filled.
int parse_options(int argc, const char* const* argv, Options& options, const OutputSink& out, const OutputSink& err) {
    std::string_view kind_list;
    // Tells an empty list, as in --kinds=, from no --kinds at all: `kind_list` is empty in both
    // cases, but only the second gets the default kinds.
    bool kinds_given = false;
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Fresh for each argument, so that a value or a `missing` left by one option cannot be
        // taken for the next one's.
        std::string_view value;
        bool missing = false;
        if (options_ended || !is_option(argument)) {
            // Identifiers and --file names share one list, told apart by the flag, which keeps
            // them in the order typed. After "--" even "--json" lands here as an input; nothing
            // records that a "-" came after it, so it stays the same input as before it.
            options.inputs.push_back({argument, false});
        } else if (argument == "--") {
            options_ended = true;
        } else if (argument == "--json") {
            options.format = Format::json;
        } else if (argument == "--fields") {
            options.fields = true;
        } else if (argument == "--noheadings") {
            options.headings = false;
        } else if (argument == "--scan") {
            options.scan = true;
        } else if (argument == "-H" || argument == "--with-filename") {
            // Both file name options write this one field, so the later of them on the command
            // line wins.
            options.file_names = FileNames::always;
        } else if (argument == "--no-filename") {
            options.file_names = FileNames::never;
        } else if (takes_value("--snowflake", argc, argv, i, value, missing)) {
            // Has to come before any use of `value`, which holds no argument of the user's when
            // one is missing. The other options with a value keep the same order.
            if (missing) {
                return usage_error(err, "option requires an argument", argument);
            }
            if (!parse_snowflake_layout(value, options.reading.snowflake)) {
                // Asked only once parsing has failed. An empty answer means there is no particular
                // reason to give, and the message lists the layouts taken instead. The joined
                // string is a temporary that lives until the call returns, long enough for the
                // view passed on.
                const std::string_view fault = snowflake_layout_fault(value);
                return usage_error(err, "invalid Snowflake layout", value,
                                   fault.empty() ? std::string(kSnowflakeLayoutsTaken) : "; " + std::string(fault));
            }
        } else if (takes_value("--file", argc, argv, i, value, missing)) {
            if (missing) {
                return usage_error(err, "option requires an argument", argument);
            }
            // The file is only noted here, not opened, so a name that cannot be read does not stop
            // the options after it from being checked.
            options.inputs.push_back({value, true});
        } else if (takes_value("--to", argc, argv, i, value, missing)) {
            if (missing) {
                return usage_error(err, "option requires an argument", argument);
            }
            std::string_view why;
            // `convert` is set only for a target that parsed, and `why` is used only for a bad
            // prefix. There is no default case: a status added to the enum would pass through in
            // silence and leave `convert` as it was.
            switch (parse_convert_target(value, options.target, why)) {
                case TargetStatus::ok:
                    options.convert = true;
                    break;
                case TargetStatus::unknown_form:
                    return usage_error(err, "unknown form", value,
                                       std::string("; --to takes ") + std::string(kConvertFormsTaken));
                case TargetStatus::bad_prefix:
                    return usage_error(err, "invalid TypeID prefix in", value, std::string(": ") + std::string(why));
            }
        } else if (takes_value("--threads", argc, argv, i, value, missing)) {
            if (missing) {
                return usage_error(err, "option requires an argument", argument);
            }
            unsigned threads = 0;
            const auto [end, fault] = std::from_chars(value.data(), value.data() + value.size(), threads);
            // from_chars stops at the first character that is no digit and still succeeds, so the
            // end is compared too: "8x" reads as 8 but stops at the x and is refused. Empty text,
            // a sign, a leading space and a number too large for unsigned fail in from_chars
            // itself; 0 and 257 fail the range. 0 must not pass, as read_whole_lines takes it to
            // mean as many threads as cores.
            if (fault != std::errc{} || end != value.data() + value.size() || threads < 1 || threads > kMostThreads) {
                return usage_error(err, "invalid thread count", value, "; --threads takes 1 to 256");
            }
            options.threads = threads;
        } else if (takes_value("--kinds", argc, argv, i, value, missing)) {
            if (missing) {
                return usage_error(err, "option requires an argument", argument);
            }
            // Only remembered here, so of several --kinds the last one counts, and a mistake in an
            // earlier list goes unreported.
            kind_list = value;
            kinds_given = true;
        } else if (argument == "-h" || argument == "--help") {
            write_text(out, kHelp);
            // Leaves at once: later arguments are not looked at and the checks after the loop do
            // not run, so --to=uuid --scan --help prints the help, while a bad option before
            // --help is still an error.
            return 0;
        } else if (argument == "-V" || argument == "--version") {
            write_text(out, std::string(kProgram) + " " + MINTID_VERSION + "\n");
            return 0;
        } else {
            // Switches are compared whole, so a form like --json=1 matches none of them; the
            // message shows the argument as typed.
            return usage_error(err, "unknown option", argument);
        }
    }

    // The input loop tests `scan` before `convert`, so with both set the conversion would be
    // dropped without a word. When --scan and --fields are both given, the message names --scan.
    if (options.convert && (options.scan || options.fields)) {
        return usage_error(err, options.scan ? "--to does not work with --scan" : "--to does not work with --fields");
    }
    // Reading every layout gives several rows for one number, while a conversion answers each line
    // with a single line.
    if (options.convert && options.reading.snowflake.every_layout) {
        return usage_error(err, "--to needs one Snowflake layout, not all");
    }
    // An instant can be turned into a Snowflake only when the epoch and bit layout are known, and
    // no layout is assumed.
    if (options.convert && options.target.form == ConvertForm::snowflake && !options.reading.snowflake.given) {
        return usage_error(err, "--to=snowflake needs --snowflake=LAYOUT");
    }
    // The kinds are read once every option is, so that --snowflake may follow --kinds.
    if (!kinds_given) {
        // The default set depends on the Snowflake layout, which is another reason to wait for the
        // loop's end. It is filled in without --scan too, and this return passes over the checks
        // below, which concern only a list the user typed.
        options.kinds = default_scan_kinds(options.reading.snowflake);
        return -1;
    }
    // Comes before the list is parsed, so without --scan even a misspelt kind gets this message.
    if (!options.scan) {
        return usage_error(err, "--kinds works only with --scan");
    }
    std::string_view unknown;
    if (!parse_kind_list(kind_list, options.kinds, unknown)) {
        // `unknown` was set by the failed parse to the name at fault, so the message points at
        // that one and not at the whole list.
        return usage_error(err, "unknown kind", unknown,
                           std::string("; --kinds takes these, separated by commas: ") + std::string(kind_names()));
    }
    // `kinds` is a bit set with one bit for each kind's index, and the shift binds tighter than
    // the &. With bits 101000 and an index of 3, the shift leaves 101 and the & gives 1: the kind
    // is in the set. It can be tested only after parse_kind_list has filled the set.
    if ((options.kinds.kinds >> kind_index("snowflake") & 1) != 0 && !options.reading.snowflake.given) {
        return usage_error(err, "the kind snowflake needs --snowflake=LAYOUT");
    }
    return -1;
}
