// Whether a family's identifier bears a time its makers could have given it: each family's
// window of plausible years, which the scan uses to pass over what chance makes and every
// other reading to warn of a time no maker gave.
#pragma once

#include <string_view>

#include "reading/families.hpp"
#include "reading/reading.hpp"

// Whether the time of `reading`, a valid identifier, lies in its family's plausible
// window: from a little before the family was published to 2050. UUIDs and mintid's forms,
// whose shapes chance does not make, and kinds that hold no time always pass.
bool has_plausible_time(const IdReading& reading, const ReadOptions& options);

// warn_of_implausible_time for a reading with a UTC time, out of line.
void warn_of_implausible_utc_time(std::string_view text, const ReadOptions& options, IdReading& reading);

// Sets the warning of `reading`, read from `text`, when its time lies outside its family's
// window: "SCRU128 of 1991, before SCRU128 existed (2021)", then, where `text` with one
// character more or less reads plausibly as another family, which ("; a ULID missing a
// character?"). Leaves it empty otherwise. Kind, time and validity stay as they are. Inline,
// so that the common readings (no time, a local one) cost a test or two a line.
inline void warn_of_implausible_time(std::string_view text, const ReadOptions& options, IdReading& reading) {
    reading.warning_size = 0;
    if (reading.has_time && reading.utc) {
        warn_of_implausible_utc_time(text, options, reading);
    }
}
