// The web page's timeline and table order, worked out where the columns are.
#include "mintid_parse/page_timeline.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

constexpr double kSecondMs = 1000;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A comparison with NaN is false, so this also turns away rows without a time.
bool drawable(const PageColumns& columns, std::size_t row) {
    return std::fabs(columns.start[row]) <= kDrawableMs && std::fabs(columns.until[row]) <= kDrawableMs;
}

// The first and third quartiles of the drawable rows' starts.
void quartiles(const PageColumns& columns, double& first, double& third) {
    // At least one row must be drawable, or size() - 1 below would wrap. summarize_timeline calls
    // this only with four or more.
    std::vector<double> starts;
    for (std::size_t row = 0; row < columns.size(); ++row) {
        if (drawable(columns, row)) {
            starts.push_back(columns.start[row]);
        }
    }
    const auto at = [&starts](std::size_t place) {
        // Puts in `place` the value a full sort would put there, without sorting the rest. It
        // reorders `starts`, which doesn't disturb the second call.
        std::nth_element(starts.begin(), starts.begin() + static_cast<std::ptrdiff_t>(place), starts.end());
        return starts[place];
    };
    first = at((starts.size() - 1) / 4);
    // Of 8 starts, the first quartile is at place 1 and the third at place 6.
    third = at(((starts.size() - 1) * 3 + 3) / 4);  // rounded up, as the first is down
}

// The infinities let the first row added set both ends. With no rows, span() is minus infinity.
struct Extent {
    std::uint32_t rows = 0;
    double from = kInfinity;
    double to = -kInfinity;

    void add(double start, double until) {
        ++rows;
        from = std::min(from, start);
        to = std::max(to, until);
    }
    double span() const { return to - from; }
};

}  // namespace

// Works in passes over the columns: the extent of all drawable rows, then perhaps the bulk's, then
// the marks or the bins.
TimelineSummary summarize_timeline(const PageColumns& columns, bool whole, std::size_t most_marks, std::size_t bins) {
    TimelineSummary summary;
    Extent all;
    for (std::size_t row = 0; row < columns.size(); ++row) {
        if (drawable(columns, row)) {
            all.add(columns.start[row], columns.until[row]);
        }
    }
    summary.timed = all.rows;
    // Leaves the axis at 0 to 0, since an empty extent has no finite ends.
    if (all.rows == 0) {
        return summary;
    }
    // The bulk's reach, and the rows within it.
    double low = -kInfinity;
    double high = kInfinity;
    if (!whole && all.rows >= 4) {
        double first = 0;
        double third = 0;
        quartiles(columns, first, third);
        // The second's minimum matters when the middle half share one time: the reach is then 10
        // seconds, not zero.
        const double reach = 10 * std::max(third - first, kSecondMs);
        Extent near;
        for (std::size_t row = 0; row < columns.size(); ++row) {
            if (drawable(columns, row) && columns.start[row] >= first - reach && columns.until[row] <= third + reach) {
                near.add(columns.start[row], columns.until[row]);
            }
        }
        const std::uint32_t left = all.rows - near.rows;
        // One row left out of 200 passes the second test, one out of 99 doesn't. The product is
        // taken in 64 bits so it can't wrap. If `near` is empty, that test fails too. The last
        // test keeps far rows unless they stretch the axis over fivefold.
        if (left > 0 && std::uint64_t{left} * 100 <= all.rows && all.span() > 5 * std::max(near.span(), kSecondMs)) {
            low = first - reach;
            high = third + reach;
            all = near;
        }
    }
    summary.drawn = all.rows;
    // The minimum gives rows that all share one time an axis 2 ms wide, so the bin width isn't
    // zero.
    const double margin = std::max(all.span() * 0.05, 1.0);
    summary.from = all.from - margin;
    summary.to = all.to + margin;
    // These limits must match the test that filled `near`, or the marks and bins would disagree
    // with `drawn`. Unless the bulk was chosen, they are infinite and keep every drawable row.
    const auto kept = [&](std::size_t row) {
        return drawable(columns, row) && columns.start[row] >= low && columns.until[row] <= high;
    };
    if (all.rows <= most_marks) {
        for (std::size_t row = 0; row < columns.size(); ++row) {
            if (kept(row)) {
                summary.marks.push_back(static_cast<std::uint32_t>(row));
            }
        }
        return summary;
    }
    summary.utc_bins.assign(bins, 0);
    summary.local_bins.assign(bins, 0);
    // `bins` must be at least 1 from here on.
    const double width = (summary.to - summary.from) / static_cast<double>(bins);
    for (std::size_t row = 0; row < columns.size(); ++row) {
        if (kept(row)) {
            // A start is at least the margin past summary.from, so the cast never meets a negative
            // number; the minimum holds the right edge in the last bin. For spans from 0 to 1000
            // in 11 bins, the width is 100 and a start of 1000 falls in bin 10.
            const auto bin = std::min(bins - 1, static_cast<std::size_t>((columns.start[row] - summary.from) / width));
            ++(columns.zone[row] == kLocalZone ? summary.local_bins : summary.utc_bins)[bin];
        }
    }
    return summary;
}

std::vector<std::uint32_t> shown_rows(const PageColumns& columns, bool by_time, int only_kind) {
    std::vector<std::uint32_t> rows(columns.size());
    if (by_time) {
        time_order(columns.start.data(), static_cast<std::uint32_t>(columns.size()), rows.data());
    } else {
        std::iota(rows.begin(), rows.end(), 0U);
    }
    // Filtering after ordering keeps the rows' order, as erase_if doesn't move the kept ones past
    // each other. kInvalidKindPlace picks the invalid rows.
    if (only_kind >= 0) {
        std::erase_if(rows, [&columns, only_kind](std::uint32_t row) { return columns.kind[row] != only_kind; });
    }
    return rows;
}
