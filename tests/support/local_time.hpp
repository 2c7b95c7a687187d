// The local clock reading at a calendar time, for minting an identifier again from what was
// read out of it.
#pragma once

#include "platform/platform.hpp"
#include "reading/civil_time.hpp"

inline platform::LocalTime local_time_of(const CivilTime& t) {
    platform::LocalTime local;
    local.year = static_cast<int>(t.year);
    local.month = t.month;
    local.day = t.day;
    local.hour = t.hour;
    local.minute = t.minute;
    local.second = t.second;
    local.nanosecond = t.nanosecond;
    return local;
}
