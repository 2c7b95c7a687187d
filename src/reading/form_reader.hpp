// Reading mintid's time stamps and version strings, by the layouts that mint them.
#pragma once

#include <string_view>

#include "reading/reading.hpp"

// True when `text` has the shape of one of the seventeen forms' layouts; then `reading`
// holds that form and its local span, or why its contents are impossible ("no day 30 in
// 2024-02", "tag: no hour 24").
bool read_form(std::string_view text, IdReading& reading);
