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

// cppcheck takes the members' uses through the table for none.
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
    {2000, true},   // unix: any time; a scan takes those of this century, never warned of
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

// The first plausible instant of each family in Unix seconds, worked out when compiling: the
// scan asks for it at every candidate.
constexpr std::array<std::int64_t, kIdFamilies.size()> kWindowStarts = [] {
    std::array<std::int64_t, kIdFamilies.size()> starts{};
    for (std::size_t i = 0; i != starts.size(); ++i) {
        starts[i] = year_start(kFamilyWindows[i].from_year);
    }
    return starts;
}();
constexpr std::int64_t kWindowEnd = year_start(kPlausibleUntilYear);

// The place in kIdFamilies of the family whose kind `reading` has, or kIdFamilies.size() for
// a UUID, a form or an invalid reading. A family's reader points the kind at the family's own
// name, which is looked for first; the names are compared only when none is.
std::size_t family_place(const IdReading& reading) {
    constexpr std::size_t kNone = kIdFamilies.size();
    if (reading.form != nullptr || reading.kind.starts_with("uuid")) {
        return kNone;
    }
    for (std::size_t place = 0; place < kNone; ++place) {
        if (kIdFamilies[place]->kind.data() == reading.kind.data()) {
            return place;
        }
    }
    std::size_t place = 0;
    while (place < kNone && kIdFamilies[place]->kind != reading.kind) {
        ++place;
    }
    return place;
}

// The first plausible instant of the family at `place` in Unix seconds: a Snowflake layout's
// epoch, when earlier than Snowflakes, starts its window.
std::int64_t plausible_from(std::size_t place, const ReadOptions& options) {
    if (kIdFamilies[place] == &kSnowflakeFamily && !options.snowflake.every_layout) {
        return std::min(kWindowStarts[place], options.snowflake.layout.epoch_ms / 1000);
    }
    return kWindowStarts[place];
}

// Whether the time of `reading`, of the family at `place`, is before its window (-1), in it
// (0) or at or after its end (1); 0 for a reading of no family.
int place_in_window(const IdReading& reading, std::size_t place, const ReadOptions& options) {
    if (place == kIdFamilies.size() || !reading.has_time || !reading.utc || reading.unix_digits < 0 ||
        static_cast<std::size_t>(reading.unix_digits) >= kPowersOfTen.size()) {
        return 0;
    }
    const std::int64_t scale = kPowersOfTen[static_cast<std::size_t>(reading.unix_digits)];
    if (reading.unix_count < plausible_from(place, options) * scale) {
        return -1;
    }
    return reading.unix_count >= kWindowEnd * scale ? 1 : 0;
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

// The place in kIdFamilies of the family that `text` with a '0' added (`one_more`) or with
// its last character dropped reads as, plausibly, other than `kind` and not one that chance
// makes; kIdFamilies.size() for none.
std::size_t plausible_neighbour(std::string_view text, std::string_view kind, bool one_more,
                                const ReadOptions& options) {
    char changed[kMaxWarningBytes];
    constexpr std::size_t kNone = kIdFamilies.size();
    if (text.empty() || text.size() + 1 > sizeof changed) {
        return kNone;
    }
    std::size_t size = text.size() - 1;
    std::copy(text.begin(), text.end(), changed);
    if (one_more) {
        changed[text.size()] = '0';
        size = text.size() + 1;
    }
    const IdReading neighbour = read_id(std::string_view(changed, size), options);
    const std::size_t place = family_place(neighbour);
    if (!neighbour.valid() || place == kNone || neighbour.kind == kind || kFamilyWindows[place].chance_makes_it ||
        place_in_window(neighbour, place, options) != 0) {
        return kNone;
    }
    return place;
}

}  // namespace

bool has_plausible_time(const IdReading& reading, const ReadOptions& options) {
    return place_in_window(reading, family_place(reading), options) == 0;
}

void warn_of_implausible_utc_time(std::string_view text, const ReadOptions& options, IdReading& reading) {
    if (!reading.valid()) {
        return;
    }
    const std::size_t place = family_place(reading);
    if (place < kIdFamilies.size() && kIdFamilies[place] == &kUnixCountFamily) {
        return;  // a count given in a unit asked for is the time it says: an expiry, a date of birth
    }
    const int in_window = place_in_window(reading, place, options);
    if (in_window == 0) {
        return;
    }
    const IdFamily* family = kIdFamilies[place];
    // Notes and years are a few bytes each: the longest warning fits kMaxWarningBytes.
    char* out = put_year(put_bytes(put_bytes(reading.warning, family->note), " of "), start_year(reading));
    if (in_window < 0) {
        out = put_bytes(put_bytes(put_bytes(out, ", before "), family->note), " existed (");
        // A Snowflake is never before an earlier epoch of its layout: its count starts there.
        out = put_bytes(put_year(out, kFamilyWindows[place].from_year), ")");
    } else {
        out = put_bytes(put_bytes(put_bytes(out, ", a time no "), family->note), " bears yet (2050 or later)");
    }
    if (const std::size_t shorter = plausible_neighbour(text, reading.kind, true, options);
        shorter != kIdFamilies.size()) {
        out = put_bytes(put_bytes(put_bytes(out, "; a "), kIdFamilies[shorter]->note), " missing a character?");
    } else if (const std::size_t longer = plausible_neighbour(text, reading.kind, false, options);
               longer != kIdFamilies.size()) {
        out = put_bytes(put_bytes(put_bytes(out, "; a "), kIdFamilies[longer]->note), " with a character too many?");
    }
    reading.warning_size = static_cast<std::size_t>(out - reading.warning);
}
