// Instants given as text where an identifier may stand: ISO 8601 / RFC 3339 times and Unix
// counts after '@', as date(1) takes them.
#pragma once

#include <string_view>

#include "reading/lowest_id.hpp"

// YYYY-MM-DD, then optionally T (t) or a space and HH:MM, :SS and a fraction of any length
// (digits past the ninth round down), then Z (z) or an offset +HH:MM / -HH:MM. Without an
// offset the time is UTC, unless `offset_required`, which refuses it (RFC 3339).
bool parse_iso_time(std::string_view text, bool offset_required, Instant& at);

// What keeps a text that begins as a date (YYYY-MM-DD) from being an RFC 3339 time ("its
// month is not 01 to 12", ...); empty for a time, and for a text that is none at all.
std::string_view iso_time_fault(std::string_view text);

// An instant given for an identifier: RFC 3339 (parse_iso_time with its offset required),
// @SECONDS or @MILLISECONDSms (either may be negative).
bool parse_given_time(std::string_view text, Instant& at);
