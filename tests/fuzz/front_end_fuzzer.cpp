// libFuzzer target: the front end under an arbitrary argument vector of zero to three words.
// Whatever the words, the output must be the usage text, one identifier of its word's
// shape, or the full report, in printable ASCII and LF only.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "mintid/front_end.hpp"

namespace {

constexpr std::string_view kUsage =
    "Need one of: \n"
    "  uuid, uuid7, ts, tss, tss2, hr, hrr, hrs, hrs2,\n"
    "  v, va, vs, vss, vsa, vsa2, vssa, vssa2,\n"
    "  ah, ao, aov\n"
    "\n";

struct WordShape {
    const char* word;
    std::size_t length;
};

// The length of each word's identifier; the characters are checked for printability.
constexpr WordShape kShapes[] = {
    {"uuid", 36}, {"uuid7", 36}, {"ts", 15},  {"tss", 8},   {"tss2", 6},  {"hr", 19},
    {"hrr", 19},  {"hrs", 19},   {"hrs2", 19}, {"v", 12},   {"va", 17},   {"vs", 10},
    {"vss", 8},   {"vsa", 15},   {"vsa2", 17}, {"vssa", 13}, {"vssa2", 15},
};

void collect(void* context, std::string_view text) {
    static_cast<std::string*>(context)->append(text);
}

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::size_t count_lines(std::string_view text) {
    std::size_t lines = 0;
    for (const char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

}  // namespace

// The input is split at NUL bytes (which no command-line word can hold) into at most
// three words; an empty input is a run with no word at all.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words;
    if (size > 0) {
        words.emplace_back();
        for (std::size_t i = 0; i < size && words.size() <= 3; ++i) {
            if (data[i] == 0) {
                words.emplace_back();
            } else {
                words.back() += static_cast<char>(data[i]);
            }
        }
        if (words.size() > 3) {
            words.resize(3);
        }
    }
    std::vector<const char*> argv{"mintid"};
    for (const std::string& word : words) {
        argv.push_back(word.c_str());
    }
    argv.push_back(nullptr);

    std::string out;
    const int status = run_front_end(static_cast<int>(argv.size() - 1), argv.data(), OutputSink{collect, &out});
    require(status == 0);
    for (const char c : out) {
        require(c == '\n' || (c >= ' ' && c <= '~'));
    }
    if (words.empty()) {
        require(count_lines(out) == 22 && out.size() > 2 && out.compare(out.size() - 2, 2, "\n\n") == 0);
        return 0;
    }
    for (const WordShape& shape : kShapes) {
        if (words[0] == shape.word) {
            require(out.size() == shape.length + 2 && out.find('\n') == shape.length &&
                    out.compare(shape.length, 2, "\n\n") == 0);
            return 0;
        }
    }
    require(out == kUsage);
    return 0;
}
