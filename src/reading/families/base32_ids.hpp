// The 128-bit number in 26 characters of Crockford's base 32 that ULID and TypeID share.
#pragma once

#include <cstddef>
#include <string_view>

#include "reading/digits.hpp"
#include "reading/reading.hpp"

inline constexpr std::size_t kBase32IdLength = 26;

// Reads the 26 characters of `text` into `value`; false after marking `reading` invalid, for
// `family`, when a character is outside the alphabet or the number needs more than 128
// bits (26 characters hold 130: the first one must be 0-7).
bool read_base32_id(std::string_view text, std::string_view family, WideNumber<4>& value, IdReading& reading);
