// Counts of time since 1970 in other units, and local calendar times as Unix seconds.
#pragma once

#include <cstdint>

#include "reading/civil_time.hpp"

// The offset from UTC, in seconds, of the local time zone at a Unix second: how mintid's
// local forms become Unix counts. Null where they do not (the SQL functions, which depend on
// no setting).
using LocalOffset = int (*)(std::int64_t unix_seconds);

std::int64_t power_of_ten(int digits);

// `a` / `b` rounded down.
std::int64_t floor_div(std::int64_t a, std::int64_t b);

// `count` units of 10^-`from` s in units of 10^-`to` s, rounded down; false when it does not
// fit 64 bits.
bool rescale(std::int64_t count, int from, int to, std::int64_t& result);

// How many Unix seconds a local calendar time stands for in a zone: one, none (the zone
// skips it) or two (the zone passes it twice).
enum class LocalFit { one, none, two };

// The Unix second of the local time `t` where the zone gives it exactly one.
LocalFit local_unix_seconds(const CivilTime& t, LocalOffset local_offset, std::int64_t& unix_seconds);
