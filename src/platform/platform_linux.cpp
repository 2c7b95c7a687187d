// The platform layer on Linux: clock_gettime, localtime_r, getrandom(2), read(2) and
// pthread_atfork.
#include "platform/platform.hpp"

#include <cerrno>
#include <cstring>
#include <ctime>

#include <atomic>

#include <csignal>
#include <cstdlib>

#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

// to_local_time casts 64-bit seconds to time_t, and a narrower type would cut them short.
static_assert(sizeof(time_t) >= 8, "time_t must hold instants past 2038: build with _TIME_BITS=64");

namespace platform {

WallTime read_wall_clock() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // tv_nsec counts forward from tv_sec even before 1970, so it needs no adjusting to stay in
    // WallTime's range.
    return WallTime{static_cast<std::int64_t>(now.tv_sec), static_cast<std::int32_t>(now.tv_nsec)};
}

std::size_t ids_per_clock_reading() {
    return 16;
}

LocalTime to_local_time(WallTime instant) {
    const auto seconds = static_cast<time_t>(instant.seconds);
    tm fields{};
    localtime_r(&seconds, &fields);
    LocalTime local;
    // The C library counts years from 1900 and months from 0: tm_year 124 with tm_mon 0 is January
    // 2024.
    local.year = fields.tm_year + 1900;
    local.month = fields.tm_mon + 1;
    local.day = fields.tm_mday;
    local.hour = fields.tm_hour;
    local.minute = fields.tm_min;
    local.second = fields.tm_sec;
    local.nanosecond = instant.nanosecond;
    // Seconds east of UTC with daylight saving included: 3600 where local time is one hour ahead.
    local.utc_offset_seconds = static_cast<int>(fields.tm_gmtoff);
    return local;
}

bool fill_random(std::uint8_t* out, std::size_t size, std::string& error) {
    // getrandom may return fewer bytes than asked (a signal during a large read)
    // or fail with EINTR; both mean "go on", never "done".
    std::size_t filled = 0;
    while (filled < size) {
        // With no flags, the call waits until the kernel's random source has been initialised
        // rather than failing early.
        const ssize_t got = getrandom(out + filled, size - filled, 0);
        if (got > 0) {
            filled += static_cast<std::size_t>(got);
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            // A return of 0 sets no errno, so it gets a text of its own; treating it as progress
            // would loop for ever.
            error = got < 0 ? std::strerror(errno) : "the random source returned no bytes";
            return false;
        }
    }
    return true;
}

namespace {

std::atomic<std::uint64_t> generation{0};

// Runs in the child just after fork, on the child's own copy: a parent at 0 stays at 0, its child
// reads 1 and a grandchild 2.
void count_child() {
    generation.fetch_add(1, std::memory_order_relaxed);
}

// Registered once, when the program or library is loaded.
const int registered_at_fork = pthread_atfork(nullptr, nullptr, count_child);

}  // namespace

std::uint64_t process_generation() {
    (void)registered_at_fork;
    // Relaxed order is enough, as the number guards no other data.
    return generation.load(std::memory_order_relaxed);
}

void prepare_output_streams() {}

void prepare_input_stream() {}

WriteResult write_standard_output(const char* data, std::size_t size, std::string& error) {
    // A pipe has no position, so this gives -1, and the check of start below then leaves the
    // output alone.
    const off_t start = lseek(STDOUT_FILENO, 0, SEEK_CUR);
    std::size_t written = 0;
    while (written < size) {
        const ssize_t got = write(STDOUT_FILENO, data + written, size - written);
        if (got > 0) {
            written += static_cast<std::size_t>(got);
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Kept before the calls below can overwrite errno. A write that returns 0 sets none, so it
        // is reported as a full device instead of being retried without end.
        const int failure = got < 0 ? errno : ENOSPC;
        // EPIPE is seen here only where SIGPIPE is ignored, blocked or handled; by default the
        // signal ends the process inside write. The error text is left untouched.
        if (failure == EPIPE) {
            return WriteResult::reader_gone;
        }
        struct stat status {};
        if (written > 0 && start >= 0 && fstat(STDOUT_FILENO, &status) == 0 && S_ISREG(status.st_mode)) {
            if (ftruncate(STDOUT_FILENO, start) == 0) {
                (void)lseek(STDOUT_FILENO, start, SEEK_SET);
            }
        }
        error = std::strerror(failure);
        return WriteResult::failed;
    }
    return WriteResult::ok;
}

void end_for_gone_reader() {
    (void)std::signal(SIGPIPE, SIG_DFL);
    (void)std::raise(SIGPIPE);
    // Where SIGPIPE is blocked rather than ignored, raise() returns.
    // cppcheck-suppress unreachableCode
    std::_Exit(141);  // as a shell reports a process that SIGPIPE ended
}

long long read_standard_input(char* buffer, std::size_t size, std::string& error) {
    for (;;) {
        const ssize_t got = read(STDIN_FILENO, buffer, size);
        // A count of 0 is the end of the input and is passed on as such; only an interrupted read
        // is tried again.
        if (got >= 0) {
            return got;
        }
        if (errno != EINTR) {
            error = std::strerror(errno);
            return -1;
        }
    }
}

std::uint64_t standard_input_file_size() {
    struct stat status {};
    if (fstat(STDIN_FILENO, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) {
        return 0;
    }
    // The size of the whole file, however much of it has already been read.
    return static_cast<std::uint64_t>(status.st_size);
}

std::size_t usable_cores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    // The affinity mask comes first because it can be smaller than the machine: a process bound to
    // 2 of 8 processors gets 2. The call fails where the kernel's mask does not fit cpu_set_t, and
    // the count of processors online then serves.
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0) {
        return static_cast<std::size_t>(CPU_COUNT(&cores));
    }
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<std::size_t>(online) : 1;
}

bool standard_input_ready() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    // The timeout of 0 makes poll answer without waiting. POLLHUP counts as ready because a pipe
    // whose writer has closed it gives its end at once; a failed poll, or an error event alone,
    // gives false.
    return poll(&input, 1, 0) == 1 && (input.revents & (POLLIN | POLLHUP)) != 0;
}

}  // namespace platform
