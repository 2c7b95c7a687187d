// Splitting a program's output into lines, for the tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The lines of `text` without their LF bytes; text that does not end in LF fails the test.
inline std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << "output does not end in a line feed";
    return lines;
}
