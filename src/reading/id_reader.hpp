// Reads an identifier back: which form or family it is, and the span of time it stands for.
#pragma once

#include <string_view>

#include "reading/families.hpp"
#include "reading/reading.hpp"

// Reads `text`, an identifier with no blanks around it. Never fails: what it cannot read
// comes back as kInvalidKind with a reason. Never guesses either: each shape belongs to
// one kind, and a bare number is a Snowflake only when `options` give its epoch.
IdReading read_id(std::string_view text, const ReadOptions& options = {});

// read_id without its quick roads: each shape tried in its order. read_id gives the same
// reading for every text.
IdReading read_id_by_shapes(std::string_view text, const ReadOptions& options = {});
