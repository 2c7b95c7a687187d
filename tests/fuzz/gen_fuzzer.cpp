// libFuzzer target: mintid-gen's front end under an arbitrary argument vector. Whatever the
// words, a run ends in a usage error that says so and prints nothing, in the clock outside the
// kind's range, or in lines that are each an identifier of the kind asked, reading back as that kind (at the time given, where
// one is), each greater than the one before where the kind has an order.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "making/make_kinds.hpp"
#include "mintid_gen/front_end.hpp"
#include "mintid_gen/options.hpp"
#include "reading/id_reader.hpp"

namespace {

void collect(void* context, std::string_view text) {
    static_cast<std::string*>(context)->append(text);
}

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// What mintid-parse names each kind it reads, in kMakeKindRules' order; w3c has no kind.
constexpr std::string_view kReadAs[] = {"uuid", "uuid7", "uuid-v6", "uuid-v1", "ulid", "typeid", "ksuid",
                                        "objectid", "xid", "scru128", "tsid", "tid", "snowflake", "pushid",
                                        "xray", "datadog", ""};
static_assert(std::size(kReadAs) == kMakeKindRules.size(), "a reading for every kind");

std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0, end = 0; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

}  // namespace

// The input is split at NUL bytes into at most five words. Counts above 2000 are left out,
// so that a run stays short.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words{"mintid-gen"};
    words.emplace_back();
    for (std::size_t i = 0; i < size && words.size() <= 6; ++i) {
        if (data[i] == 0) {
            words.emplace_back();
        } else {
            words.back() += static_cast<char>(data[i]);
        }
    }
    std::vector<const char*> argv;
    argv.reserve(words.size());
    for (const std::string& word : words) {
        argv.push_back(word.c_str());
    }
    GenOptions options;
    std::string ignored;
    const OutputSink quiet{collect, &ignored};
    if (parse_gen_options(static_cast<int>(argv.size()), argv.data(), options, quiet, quiet) < 0 &&
        options.count > 2000) {
        return 0;
    }
    std::string out;
    std::string err;
    const int status = run_gen_front_end(static_cast<int>(argv.size()), argv.data(), OutputSink{collect, &out},
                                         OutputSink{collect, &err});
    if (status == 2) {
        require(out.empty() && err.starts_with("mintid-gen: ") && err.ends_with("--help' for more information.\n"));
        return 0;
    }
    if (status == 1) {
        // The clock outside the kind's range (a layout whose epoch is still to come).
        require(!options.at_given && out.empty() && err.starts_with("mintid-gen: ") &&
                err.find(" holds times from ") != std::string::npos);
        return 0;
    }
    require(status == 0 && err.empty());
    if (!ignored.empty()) {
        return 0;  // the help or the version
    }
    const std::vector<std::string_view> lines = lines_of(out);
    require(lines.size() == options.count);
    const MakeKindRule& rule = make_rule(options.asked.kind);
    ReadOptions read_options;
    if (options.asked.kind == MakeKind::snowflake) {
        read_options.snowflake = {true, false, options.asked.layout};
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const IdReading reading = read_id(lines[i], read_options);
        const std::string_view expected = kReadAs[static_cast<std::size_t>(options.asked.kind)];
        const bool bare_typeid = options.asked.kind == MakeKind::type_id && options.asked.prefix_size == 0;
        // Six or eight digits are mintid's own month and day stamps (tss2, tss) before they are
        // a Snowflake: a Snowflake that near its epoch reads as one of those.
        // A TID or TSID of digits alone (one near 1970) reads as the number it is spelled as.
        const bool digits_only = lines[i].find_first_not_of("0123456789") == std::string_view::npos;
        const bool date_digits = (options.asked.kind == MakeKind::snowflake && (lines[i].size() == 6 || lines[i].size() == 8)) ||
                                 ((options.asked.kind == MakeKind::tid || options.asked.kind == MakeKind::tsid) && digits_only);
        if (!expected.empty() && !date_digits) {
            require(reading.kind == (bare_typeid ? std::string_view("ulid") : expected));
        }
        if (options.at_given && i == 0 && reading.has_time && reading.utc && !date_digits) {
            // The first bears the time given: its span starts at or before it, within a unit.
            std::int64_t per_second = 1;
            for (int d = 0; d < reading.unix_digits; ++d) {
                per_second *= 10;
            }
            const std::int64_t given = options.at.unix_seconds * per_second +
                                       options.at.nanosecond / (1'000'000'000 / per_second);
            require(reading.unix_count <= given && given < reading.unix_count + reading.unix_length);
        }
        if (i > 0 && rule.ordered && options.asked.kind != MakeKind::uuid1) {
            const bool numbers = options.asked.kind == MakeKind::snowflake;
            require(numbers ? (lines[i - 1].size() < lines[i].size() ||
                               (lines[i - 1].size() == lines[i].size() && lines[i - 1] < lines[i]))
                            : lines[i - 1] < lines[i]);
        }
    }
    return 0;
}
