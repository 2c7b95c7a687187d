// Each family's window of plausible years: what the scan keeps, and what a reading of a
// time outside it is warned of.
#include "reading/plausibility.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include "reading/id_reader.hpp"
#include "text/short_text.hpp"

namespace {

// Unix seconds at the start of a year.
constexpr std::int64_t year_start(int year) {
    std::int64_t days = 0;
    for (int y = 1970; y < year; ++y) {
        days += (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0)) ? 366 : 365;
    }
    return days * 86400;
}

// Powers of ten up to the finest unit a reading counts in.
constexpr std::array<std::int64_t, 10> kPowersOfTen = {1, 10, 100, 1'000, 10'000, 100'000, 1'000'000, 10'000'000,
                                                       100'000'000, 1'000'000'000};

// Each family's plausible window starts a little before it was published; every window
// ends at 2050, past any time an identifier made now bears, and before most that chance
// gives (a random 32-bit count of seconds lies past 2050 four times in ten). Fixed, so that
// a scan gives the same answer every day; to be moved on as 2050 nears.
constexpr int kPlausibleUntilYear = 2050;

// cppcheck reads the members' uses through kFamilyWindows.at() as none.
struct FamilyWindow {
    // cppcheck-suppress unusedStructMember
    int from_year;  // the first plausible year
    // Every text of the family's length and alphabet is one (a KSUID, a push ID), or names
    // of words and digits run together make one (an xid, a CUID, a TID, a TSID), or it is a
    // number: such a family is never suggested for a text a character off.
    // cppcheck-suppress unusedStructMember
    bool chance_makes_it;
};

// Each family's window, in FamilyPlace's order.
constexpr std::array<FamilyWindow, kIdFamilies.size()> kFamilyWindows = {{
    {2010, true},   // snowflake: Twitter's, 2010; a layout with an earlier epoch from that
    {2022, false},  // typeid (of a UUID with a time): 2023
    {2015, false},  // ulid: 2016
    {2016, true},   // ksuid: 2017
    {2009, false},  // objectid: MongoDB, 2009
    {2015, true},   // xid: 2015
    {2022, true},   // tid: AT Protocol, 2022
    {2020, true},   // tsid: 2020, its epoch
    {2014, true},   // pushid: Firebase, 2015
    {2012, true},   // cuid: 2012
    {2021, false},  // scru128: 2021
    {2022, false},  // datadog: 128-bit trace ids, 2023
    {2016, false},  // xray: AWS X-Ray, 2016
}};

// The family whose kind `reading` has, or null for a UUID, a form or an invalid reading.
const IdFamily* family_of(const IdReading& reading) {
    for (const IdFamily* family : kIdFamilies) {
        if (family->kind == reading.kind) {
            return family;
        }
    }
    return nullptr;
}

std::size_t place_of(const IdFamily* family) {
    return static_cast<std::size_t>(std::find(kIdFamilies.begin(), kIdFamilies.end(), family) - kIdFamilies.begin());
}

// The first plausible instant of `family` in Unix seconds: a Snowflake layout's epoch, when
// earlier than Snowflakes, starts its window.
std::int64_t plausible_from(const IdFamily* family, const ReadOptions& options) {
    const std::int64_t from = year_start(kFamilyWindows.at(place_of(family)).from_year);
    if (family == &kSnowflakeFamily && !options.snowflake.every_layout) {
        return std::min(from, options.snowflake.layout.epoch_ms / 1000);
    }
    return from;
}

// Whether the time of `reading`, of `family`, is before its window (-1), in it (0) or at or
// after its end (1).
int place_in_window(const IdReading& reading, const IdFamily* family, const ReadOptions& options) {
    if (family == nullptr || !reading.has_time || !reading.utc || reading.unix_digits < 0 ||
        static_cast<std::size_t>(reading.unix_digits) >= kPowersOfTen.size()) {
        return 0;
    }
    const std::int64_t scale = kPowersOfTen[static_cast<std::size_t>(reading.unix_digits)];
    if (reading.unix_count < plausible_from(family, options) * scale) {
        return -1;
    }
    return reading.unix_count >= year_start(kPlausibleUntilYear) * scale ? 1 : 0;
}

// The year that a UTC span starts in.
std::int64_t start_year(const IdReading& reading) {
    if (reading.civil_span) {
        return reading.start.year;
    }
    const std::int64_t scale = kPowersOfTen[static_cast<std::size_t>(reading.unix_digits)];
    const std::int64_t seconds = reading.unix_count / scale - (reading.unix_count % scale < 0 ? 1 : 0);
    return civil_from_days(seconds / 86400 - (seconds % 86400 < 0 ? 1 : 0)).year;
}

char* put_year(char* out, std::int64_t year) {
    return year < 0 ? put_unsigned_padded(put(out, '-'), static_cast<std::uint64_t>(-year), 1)
                    : put_unsigned_padded(out, static_cast<std::uint64_t>(year), 1);
}

// Which family `text` with a '0' added (`one_more`) or with its last character dropped
// reads as, plausibly, other than `kind` and not one that chance makes; null for none.
const IdFamily* plausible_neighbour(std::string_view text, std::string_view kind, bool one_more,
                                    const ReadOptions& options) {
    char changed[kMaxWarningBytes];
    if (text.empty() || text.size() + 1 > sizeof changed) {
        return nullptr;
    }
    std::size_t size = text.size() - 1;
    std::copy(text.begin(), text.end(), changed);
    if (one_more) {
        changed[text.size()] = '0';
        size = text.size() + 1;
    }
    const IdReading neighbour = read_id(std::string_view(changed, size), options);
    const IdFamily* family = family_of(neighbour);
    if (!neighbour.valid() || family == nullptr || neighbour.kind == kind ||
        kFamilyWindows.at(place_of(family)).chance_makes_it || place_in_window(neighbour, family, options) != 0) {
        return nullptr;
    }
    return family;
}

}  // namespace

bool has_plausible_time(const IdReading& reading, const ReadOptions& options) {
    return place_in_window(reading, family_of(reading), options) == 0;
}

void warn_of_implausible_time(std::string_view text, const ReadOptions& options, IdReading& reading) {
    reading.warning_size = 0;
    if (!reading.valid()) {
        return;
    }
    const IdFamily* family = family_of(reading);
    const int place = place_in_window(reading, family, options);
    if (place == 0) {
        return;
    }
    // Notes and years are a few bytes each: the longest warning fits kMaxWarningBytes.
    char* out = put_year(put_bytes(put_bytes(reading.warning, family->note), " of "), start_year(reading));
    if (place < 0) {
        out = put_bytes(put_bytes(put_bytes(out, ", before "), family->note), " existed (");
        // A Snowflake is never before an earlier epoch of its layout: its count starts there.
        out = put_bytes(put_year(out, kFamilyWindows.at(place_of(family)).from_year), ")");
    } else {
        out = put_bytes(put_bytes(put_bytes(out, ", a time no "), family->note), " bears yet (2050 or later)");
    }
    if (const IdFamily* shorter = plausible_neighbour(text, reading.kind, true, options); shorter != nullptr) {
        out = put_bytes(put_bytes(put_bytes(out, "; a "), shorter->note), " missing a character?");
    } else if (const IdFamily* longer = plausible_neighbour(text, reading.kind, false, options); longer != nullptr) {
        out = put_bytes(put_bytes(put_bytes(out, "; a "), longer->note), " with a character too many?");
    }
    reading.warning_size = static_cast<std::size_t>(out - reading.warning);
}
