// What the web page's timeline draws of a reading, worked out from its time columns: the
// rows it keeps to, the axis, and either a mark for each row or a histogram.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "mintid_parse/page_records.hpp"

// Milliseconds from 1970 either way that a JavaScript Date holds: later times are not drawn.
inline constexpr double kDrawableMs = 8.64e15;

struct TimelineSummary {
    std::uint32_t timed = 0;  // rows whose span a Date holds
    std::uint32_t drawn = 0;  // of those, the ones drawn: all, or the bulk
    double from = 0;          // the axis: the drawn spans and a twentieth of their extent
    double to = 0;            // either side (a millisecond at least)
    std::vector<std::uint32_t> marks;  // the rows drawn, in input order, when at most most_marks
    std::vector<std::uint32_t> utc_bins;    // otherwise how many of them start in each bin,
    std::vector<std::uint32_t> local_bins;  // UTC and local times apart
};

// The rows drawn are all those with a time where `whole` or fewer than four; otherwise, when a
// few lie so far from the rest that the rest would shrink into one blob, those within ten
// times the middle half's spread (a second at least) of it, provided that leaves out no more
// than one in a hundred, so that a group of real readings (a quarter of them from another
// year) is never "far from the rest".
TimelineSummary summarize_timeline(const PageColumns& columns, bool whole, std::size_t most_marks, std::size_t bins);

// The rows a table shows: those of kind `only_kind` (all for -1), in input order or by time.
std::vector<std::uint32_t> shown_rows(const PageColumns& columns, bool by_time, int only_kind);
