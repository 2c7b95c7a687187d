// The platform layer in a web page (Emscripten): the browser's clock, time zone and
// crypto.getRandomValues. The page reads identifiers only; it has no standard input.
#include "platform/platform.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <emscripten.h>
#include <unistd.h>

#include "reading/civil_time.hpp"

namespace {

// Minutes that local time is ahead of UTC at the given Unix milliseconds, as the browser's
// rules say; JavaScript's getTimezoneOffset counts the other way.
EM_JS(double, browser_now_ms, (), { return Date.now(); });

EM_JS(int, browser_utc_offset_minutes, (double unix_ms), { return -new Date(unix_ms).getTimezoneOffset(); });

}  // namespace

namespace platform {

// Emscripten's time_t is 32 bits wide, so the clock is read as JavaScript's milliseconds.
WallTime read_wall_clock() {
    const double now_ms = browser_now_ms();
    const double whole_seconds = std::floor(now_ms / 1000.0);
    const auto nanosecond = static_cast<std::int32_t>((now_ms - whole_seconds * 1000.0) * 1e6);
    return WallTime{static_cast<std::int64_t>(whole_seconds), nanosecond > 999999999 ? 999999999 : nanosecond};
}

LocalTime to_local_time(WallTime instant) {
    const int offset_seconds = browser_utc_offset_minutes(static_cast<double>(instant.seconds) * 1000.0) * 60;
    const std::int64_t local_seconds = instant.seconds + offset_seconds;
    const std::int64_t days = local_seconds >= 0 ? local_seconds / 86400 : -((-local_seconds + 86399) / 86400);
    const std::int64_t second_of_day = local_seconds - days * 86400;
    const CivilTime date = civil_from_days(days);
    LocalTime local;
    local.year = static_cast<int>(date.year);
    local.month = date.month;
    local.day = date.day;
    local.hour = static_cast<int>(second_of_day / 3600);
    local.minute = static_cast<int>(second_of_day / 60 % 60);
    local.second = static_cast<int>(second_of_day % 60);
    local.nanosecond = instant.nanosecond;
    local.utc_offset_seconds = offset_seconds;
    return local;
}

bool fill_random(std::uint8_t* out, std::size_t size, std::string& error) {
    // getentropy gives at most 256 bytes a call.
    for (std::size_t filled = 0; filled < size;) {
        const std::size_t chunk = size - filled < 256 ? size - filled : 256;
        if (getentropy(out + filled, chunk) != 0) {
            error = std::strerror(errno);
            return false;
        }
        filled += chunk;
    }
    return true;
}

// No fork here: a process's children are new processes.
std::uint64_t process_generation() {
    return 0;
}

void prepare_output_streams() {}

void prepare_input_stream() {}

WriteResult write_standard_output(const char* /*data*/, std::size_t /*size*/, std::string& error) {
    error = "a web page has no standard output";
    return WriteResult::failed;
}

void end_for_gone_reader() {
    std::abort();
}

long long read_standard_input(char* /*buffer*/, std::size_t /*size*/, std::string& /*error*/) { return 0; }

}  // namespace platform
