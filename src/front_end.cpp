// The command table, the usage text and the full report: every byte mintid prints.
#include "front_end.hpp"

#include <cstring>
#include <string>

#include "time_ids.hpp"
#include "uuids.hpp"

namespace {

struct Command {
    const char* word;
    std::string (*generate)();
};

// In the order of the full report.
constexpr Command kCommands[] = {
    {"uuid", get_uuid},
    {"uuid7", get_uuid7},
    {"ts", [] { return get_time_id(0); }},
    {"tss", [] { return get_time_id(5); }},
    {"tss2", [] { return get_time_id(6); }},
    {"hr", [] { return get_time_id(1); }},
    {"hrr", [] { return get_time_id(2); }},
    {"hrs", [] { return get_time_id(3); }},
    {"hrs2", [] { return get_time_id(4); }},
    {"v", get_ver_id},
    {"va", get_ver_id3},
    {"vs", get_ver_id2},
    {"vss", get_ver_id2_s},
    {"vsa", get_ver_id4},
    {"vsa2", get_ver_id4_n},
    {"vssa", get_ver_id4_s},
    {"vssa2", get_ver_id4_s_n},
};

// How many rows of kCommands each separated group of the report holds.
constexpr std::size_t kReportGroupSizes[] = {2, 3, 4, 8};

constexpr std::string_view kUsage =
    "Need one of: \n"
    "  uuid, uuid7, ts, tss, tss2, hr, hrr, hrs, hrs2,\n"
    "  v, va, vs, vss, vsa, vsa2, vssa, vssa2,\n"
    "  ah, ao, aov\n";

// Writes one row as printf's "%10s : %s\n" would: the label right-aligned in ten
// characters (never cut), " : ", the value and a line feed.
void prnt_out(const OutputSink& out, std::string_view k, const std::string& v) {
    constexpr std::size_t kLabelWidth = 10;
    const std::size_t padding = k.size() < kLabelWidth ? kLabelWidth - k.size() : 0;
    std::string row;
    row.reserve(padding + k.size() + 3 + v.size() + 1);
    row.append(padding, ' ');
    row += k;
    row += " : ";
    row += v;
    row += '\n';
    out.write(out.context, row);
}

void prnt_sep_out(const OutputSink& out) {
    out.write(out.context, "--------------------------------------------------\n");
}

void make_all_ids(const OutputSink& out) {
    const Command* row = kCommands;
    for (const std::size_t group_size : kReportGroupSizes) {
        prnt_sep_out(out);
        for (std::size_t i = 0; i < group_size; ++i, ++row) {
            prnt_out(out, row->word, row->generate());
        }
    }
    out.write(out.context, "\n");
}

const Command* find_command(const char* word) {
    for (const Command& command : kCommands) {
        if (std::strcmp(command.word, word) == 0) {
            return &command;
        }
    }
    return nullptr;
}

}  // namespace

int run_front_end(int argc, const char* const* argv, const OutputSink& out) {
    if (argc < 2) {
        make_all_ids(out);
        return 0;
    }
    if (const Command* command = find_command(argv[1])) {
        out.write(out.context, command->generate() + "\n");
    } else {
        out.write(out.context, kUsage);
    }
    out.write(out.context, "\n");
    return 0;
}
