// The command table, the usage text and the full report: every byte mintid prints.
#include "front_end.hpp"

#include <cstdio>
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

// Longer than any report row: a ten-character label, " : ", a 36-character UUID, LF.
constexpr std::size_t kMaxRowSize = 64;

void prnt_out(const OutputSink& out, const char* k, const std::string& v) {
    char row[kMaxRowSize];
    const int length = std::snprintf(row, sizeof row, "%10s : %s\n", k, v.c_str());
    out.write(out.context, std::string_view(row, static_cast<std::size_t>(length)));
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
