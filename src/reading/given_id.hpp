// One identifier as a person or an export gives it: blanks around it, the punctuation that
// CSV, JSON and SQL exports wrap values in, and the limit on its length. The command line's
// arguments and lines, and the SQL functions' values, are all read through here.
#pragma once

#include <cstddef>
#include <string_view>

#include "reading/families.hpp"
#include "reading/reading.hpp"

// The longest text read as an identifier; longer ones are invalid, and their rows show
// only their first kMaxCutIdBytes followed by "...".
inline constexpr std::size_t kMaxIdBytes = 1024;
inline constexpr std::size_t kMaxCutIdBytes = 40;

struct GivenId {
    std::string_view shown;  // what a row shows: the text without the blanks around it
    bool cut = false;        // `shown` is the start of an over-long text
    std::string_view read;   // what was read: `shown` without the export punctuation
    IdReading reading;
};

// `text` without the blanks (space, TAB, CR, LF) at its ends.
std::string_view without_blanks(std::string_view text);

// The reading of an over-long text, whose start is `start`.
GivenId too_long_id(std::string_view start);

// `text` taken apart as read_given_id takes it, without reading it: `reading` is left as a
// reading is made, for a caller that may need none.
GivenId take_given_id(std::string_view text);

// Reads `text` as one identifier: blanks around it are dropped, then a trailing ',' or ';',
// then up to two matching pairs of quotes or brackets, as in ('...') or "...",.
GivenId read_given_id(std::string_view text, const ReadOptions& options);
