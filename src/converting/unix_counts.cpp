// Counts of time in other units, and local times in a zone.
#include "converting/unix_counts.hpp"

#include <algorithm>
#include <cstddef>

std::int64_t power_of_ten(int digits) {
    std::int64_t power = 1;
    for (int i = 0; i < digits; ++i) {
        power *= 10;
    }
    return power;
}

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    return a / b - (a % b < 0 ? 1 : 0);
}

bool rescale(std::int64_t count, int from, int to, std::int64_t& result) {
    if (to <= from) {
        result = floor_div(count, power_of_ten(from - to));
        return true;
    }
    return !__builtin_mul_overflow(count, power_of_ten(to - from), &result);
}

LocalFit local_unix_seconds(const CivilTime& t, LocalOffset local_offset, std::int64_t& unix_seconds) {
    const std::int64_t as_utc = ((days_from_civil(t.year, t.month, t.day) * 24 + t.hour) * 60 + t.minute) * 60 + t.second;
    // Offsets change at most a few times a year: those a day around are all that may apply.
    std::int64_t found[3];
    std::size_t count = 0;
    for (const std::int64_t probe : {as_utc - 86'400, as_utc, as_utc + 86'400}) {
        const std::int64_t candidate = as_utc - local_offset(probe);
        if (local_offset(candidate) == as_utc - candidate &&
            std::find(found, found + count, candidate) == found + count) {
            found[count++] = candidate;
        }
    }
    if (count == 1) {
        unix_seconds = found[0];
    }
    return count == 0 ? LocalFit::none : count == 1 ? LocalFit::one : LocalFit::two;
}
