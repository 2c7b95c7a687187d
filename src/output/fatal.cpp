// Ends the program after a failure, in the one form every failure takes.
#include "output/fatal.hpp"

#include <cstdio>
#include <cstdlib>

void fatal_stop(const std::string& message) {
    std::string text = "panic: ";
    for (const char c : message) {
        text += c;
        if (c == '\n') {
            text += '\t';
        }
    }
    text += '\n';
    // The write's result is not examined: with standard error gone there is nowhere
    // left to report to, and the exit status still tells the caller.
    (void)std::fwrite(text.data(), 1, text.size(), stderr);
    (void)std::fflush(stderr);
    std::_Exit(2);
}
