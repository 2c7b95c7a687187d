// mintid's front end: the command table, the usage text, the full report and every byte
// written to standard output.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "fatal.hpp"
#include "platform/platform.hpp"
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

constexpr char kUsage[] =
    "Need one of: \n"
    "  uuid, uuid7, ts, tss, tss2, hr, hrr, hrs, hrs2,\n"
    "  v, va, vs, vss, vsa, vsa2, vssa, vssa2,\n"
    "  ah, ao, aov\n";

// Every write is flushed at once, so that the lines before a fatal stop reach standard
// output; a write or flush that fails is a fatal stop rather than a silent success.
void check_written(int printed) {
    if (printed < 0 || std::fflush(stdout) != 0) {
        fatal_stop(std::string("writing to standard output: ") + std::strerror(errno));
    }
}

void write_text(const char* text) {
    check_written(std::fputs(text, stdout));
}

void prnt_out(const std::string& k, const std::string& v) {
    check_written(std::printf("%10s : %s\n", k.c_str(), v.c_str()));
}

void prnt_sep_out() {
    check_written(std::printf("%s\n", "--------------------------------------------------"));
}

void make_all_ids() {
    const Command* row = kCommands;
    for (const std::size_t group_size : kReportGroupSizes) {
        prnt_sep_out();
        for (std::size_t i = 0; i < group_size; ++i, ++row) {
            prnt_out(row->word, row->generate());
        }
    }
    write_text("\n");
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

int main(int argc, char** argv) {
    platform::prepare_stdout();
    if (argc < 2) {
        make_all_ids();
        return 0;
    }
    // Words after the first are ignored.
    if (const Command* command = find_command(argv[1])) {
        const std::string text = command->generate() + "\n";
        write_text(text.c_str());
    } else {
        write_text(kUsage);
    }
    write_text("\n");
    return 0;
}
