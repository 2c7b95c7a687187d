// The operating system behind one small interface: wall clock, local time, random bytes, stdout mode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// One read of the wall clock: time since 1970-01-01 00:00:00 UTC.
// `nanosecond` is always in [0, 999999999], also for instants before 1970.
struct WallTime {
    std::int64_t seconds = 0;
    std::int32_t nanosecond = 0;
};

// A wall-clock reading expressed in the host's local time zone.
struct LocalTime {
    int year = 1970;
    int month = 1;   // 1-12
    int day = 1;     // 1-31
    int hour = 0;    // 0-23
    int minute = 0;  // 0-59
    int second = 0;  // 0-59 (60 only where the OS reports a leap second)
    std::int32_t nanosecond = 0;
    int utc_offset_seconds = 0;  // local time minus UTC
};

// Reads the wall clock at the best resolution the OS offers.
WallTime read_wall_clock();

// How many identifiers of a batch a maker makes from one reading of the clock: a reading costs
// as much as making one (33 ns where the system's clock is read through the hypervisor, 100 ns
// from JavaScript), and a batch makes them far faster than the clock's resolution moves or a
// reading goes stale (16 take about a microsecond; 64 a few microseconds of a browser's clock
// of milliseconds). Each identifier still bears a time past the one before.
std::size_t ids_per_clock_reading();

// Converts a wall-clock reading to local calendar fields under the host's time-zone rules.
LocalTime to_local_time(WallTime instant);

// The host's offset from UTC, in seconds, at a Unix second.
inline int local_utc_offset(std::int64_t unix_seconds) {
    return to_local_time(WallTime{unix_seconds, 0}).utc_offset_seconds;
}

// Fills `out` completely from the OS's cryptographic random source.
// Returns false on failure and sets `error` to the system's description of it;
// a partial fill is never reported as success.
bool fill_random(std::uint8_t* out, std::size_t size, std::string& error);

// A number that a process's children see changed after fork(2) (0 where there is no fork), so
// that what a process keeps of its random bytes and counters is never repeated by a child.
std::uint64_t process_generation();

// Readies standard output and standard error so that every "\n" written to them
// arrives as one LF byte.
void prepare_output_streams();

enum class WriteResult { ok, reader_gone, failed };

// Writes all of `size` bytes at `data` to standard output: reader_gone where its reader has
// closed the pipe, failed with `error` set otherwise. Where a write fails part way into a
// regular file, the file is cut back to its length before the call, so that a caller that
// writes whole lines leaves whole lines.
WriteResult write_standard_output(const char* data, std::size_t size, std::string& error);

// Ends the process quietly as one whose reader went away: as SIGPIPE ends it where there is one.
[[noreturn]] void end_for_gone_reader();

// Readies standard input so that its bytes arrive as they are (no CRLF translation).
void prepare_input_stream();

// Reads up to `size` bytes of standard input, returning as soon as any are there, so that a
// reader can answer each line of an interactive writer. Returns the count, 0 at the end of
// the input, or -1 with `error` set to the system's description of the failure.
long long read_standard_input(char* buffer, std::size_t size, std::string& error);

// How many processors this process may run on at once (its affinity), at least 1; 1 where
// it has no threads (a web page's reader).
std::size_t usable_cores();

// Whether a read of standard input would return at once: bytes, or its end, are waiting (a
// regular file always). False where that cannot be told.
bool standard_input_ready();

// The bytes standard input holds where it is a regular file (redirected from one), else 0:
// a pipe's or a terminal's are not known before they are read.
std::uint64_t standard_input_file_size();

}  // namespace platform
