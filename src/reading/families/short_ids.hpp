// What TIDs and TSIDs share: thirteen characters, told apart by the case of their letters.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

inline constexpr std::size_t kShortIdLength = 13;

inline bool has_lower_case(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

inline bool has_upper_case(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}
