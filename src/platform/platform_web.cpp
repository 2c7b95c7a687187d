// The platform layer in a web page and the npm package (Emscripten): the runtime's clock, time
// zone and crypto.getRandomValues. The page reads identifiers only; it has no standard input.
#include "platform/platform.hpp"

#include <cmath>
#include <cstdlib>

#include <emscripten.h>

#include "reading/civil_time.hpp"

namespace {

// Minutes that local time is ahead of UTC at the given Unix milliseconds, as the browser's
// rules say; JavaScript's getTimezoneOffset counts the other way.
EM_JS(double, browser_now_ms, (), { return Date.now(); });

EM_JS(int, browser_utc_offset_minutes, (double unix_ms), { return -new Date(unix_ms).getTimezoneOffset(); });

// Fills [out, out + size) from crypto.getRandomValues, 65,536 bytes a call (its limit), or from
// the source the module was made with (Module.mintidGetRandomValues, Node's webcrypto where
// the runtime has no global crypto); 0 when there is none, or it throws.
EM_JS(int, browser_fill_random, (std::uint8_t* out, std::size_t size), {
    const source = Module["mintidGetRandomValues"] ||
                   (globalThis.crypto && globalThis.crypto.getRandomValues &&
                    ((view) => globalThis.crypto.getRandomValues(view)));
    if (!source) {
        return 0;
    }
    try {
        for (let at = 0; at < size; at += 65536) {
            source(HEAPU8.subarray(out + at, out + Math.min(size, at + 65536)));
        }
        return 1;
    } catch (error) {
        return 0;
    }
});

}  // namespace

namespace platform {

// Emscripten's time_t is 32 bits wide, so the clock is read as JavaScript's milliseconds.
WallTime read_wall_clock() {
    const double now_ms = browser_now_ms();
    const double whole_seconds = std::floor(now_ms / 1000.0);
    const auto nanosecond = static_cast<std::int32_t>((now_ms - whole_seconds * 1000.0) * 1e6);
    return WallTime{static_cast<std::int64_t>(whole_seconds), nanosecond > 999999999 ? 999999999 : nanosecond};
}

std::size_t ids_per_clock_reading() {
    return 64;  // Date.now(): about 100 ns a call, of 1 ms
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
    if (size > 0 && browser_fill_random(out, size) == 0) {
        error = "crypto.getRandomValues is not there or failed";
        return false;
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

std::uint64_t standard_input_file_size() { return 0; }

std::size_t usable_cores() { return 1; }

bool standard_input_ready() { return false; }

}  // namespace platform
