// The platform layer on Windows: the precise system time, the Windows time-zone rules and
// BCryptGenRandom.
#include "platform/platform.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <bcrypt.h>

namespace platform {

namespace {

// FILETIME counts 100 ns ticks since 1601-01-01 00:00:00 UTC.
constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kUnixEpochInTicks = 116'444'736'000'000'000;

std::int64_t to_ticks(FILETIME time) {
    ULARGE_INTEGER value;
    value.LowPart = time.dwLowDateTime;
    value.HighPart = time.dwHighDateTime;
    return static_cast<std::int64_t>(value.QuadPart);
}

FILETIME from_ticks(std::int64_t ticks) {
    ULARGE_INTEGER value;
    value.QuadPart = static_cast<ULONGLONG>(ticks);
    FILETIME time;
    time.dwLowDateTime = value.LowPart;
    time.dwHighDateTime = value.HighPart;
    return time;
}

}  // namespace

WallTime read_wall_clock() {
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    const std::int64_t since_epoch = to_ticks(now) - kUnixEpochInTicks;
    std::int64_t seconds = since_epoch / kTicksPerSecond;
    std::int64_t remainder = since_epoch % kTicksPerSecond;
    if (remainder < 0) {
        remainder += kTicksPerSecond;
        --seconds;
    }
    return WallTime{seconds, static_cast<std::int32_t>(remainder * 100)};
}

std::size_t ids_per_clock_reading() {
    return 16;
}

LocalTime to_local_time(WallTime instant) {
    const std::int64_t utc_ticks = instant.seconds * kTicksPerSecond + kUnixEpochInTicks;
    const FILETIME utc_file_time = from_ticks(utc_ticks);
    SYSTEMTIME utc;
    SYSTEMTIME local;
    FILETIME local_file_time;
    LocalTime result;
    result.nanosecond = instant.nanosecond;
    // The active time zone's rules, daylight saving included. The program converts only the
    // present moment, for which this year's rules are the ones that apply.
    if (!FileTimeToSystemTime(&utc_file_time, &utc) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local) ||
        !SystemTimeToFileTime(&local, &local_file_time)) {
        return result;
    }
    result.year = local.wYear;
    result.month = local.wMonth;
    result.day = local.wDay;
    result.hour = local.wHour;
    result.minute = local.wMinute;
    result.second = local.wSecond;
    result.utc_offset_seconds = static_cast<int>((to_ticks(local_file_time) - utc_ticks) / kTicksPerSecond);
    return result;
}

bool fill_random(std::uint8_t* out, std::size_t size, std::string& error) {
    constexpr std::size_t kLargestRequest = 1u << 30;
    for (std::size_t filled = 0; filled < size;) {
        const std::size_t chunk = size - filled < kLargestRequest ? size - filled : kLargestRequest;
        const NTSTATUS status =
            BCryptGenRandom(nullptr, out + filled, static_cast<ULONG>(chunk), BCRYPT_USE_SYSTEM_PREFERRED_RNG);
        if (!BCRYPT_SUCCESS(status)) {
            char description[64];
            std::snprintf(description, sizeof description, "BCryptGenRandom failed with status 0x%08lX",
                          static_cast<unsigned long>(status));
            error = description;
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

void prepare_output_streams() {
    // In text mode the C runtime would turn every "\n" into "\r\n".
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace platform

namespace platform {

void prepare_input_stream() {
    _setmode(_fileno(stdin), _O_BINARY);
}

WriteResult write_standard_output(const char* data, std::size_t size, std::string& error) {
    const int descriptor = _fileno(stdout);
    const long long start = _lseeki64(descriptor, 0, SEEK_CUR);
    std::size_t written = 0;
    while (written < size) {
        const std::size_t left = size - written;
        const int got = _write(descriptor, data + written, left < (1u << 30) ? static_cast<unsigned>(left) : (1u << 30));
        if (got > 0) {
            written += static_cast<std::size_t>(got);
            continue;
        }
        const int failure = got < 0 ? errno : ENOSPC;
        // A pipe whose reader has gone: EPIPE, or EINVAL as the C runtime maps ERROR_NO_DATA.
        if (failure == EPIPE || (failure == EINVAL && GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(descriptor))) == FILE_TYPE_PIPE)) {
            return WriteResult::reader_gone;
        }
        if (written > 0 && start >= 0 && GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(descriptor))) == FILE_TYPE_DISK) {
            (void)_chsize_s(descriptor, start);
            (void)_lseeki64(descriptor, start, SEEK_SET);
        }
        error = std::strerror(failure);
        return WriteResult::failed;
    }
    return WriteResult::ok;
}

void end_for_gone_reader() {
    std::_Exit(2);  // no SIGPIPE here: the status of output that cannot be written
}

long long read_standard_input(char* buffer, std::size_t size, std::string& error) {
    // _read takes an unsigned count; chunks of at most 1 GiB keep it in range.
    const unsigned count = size < (1u << 30) ? static_cast<unsigned>(size) : (1u << 30);
    const int got = _read(_fileno(stdin), buffer, count);
    if (got < 0) {
        error = std::strerror(errno);
        return -1;
    }
    return got;
}

std::uint64_t standard_input_file_size() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    LARGE_INTEGER size{};
    if (input == INVALID_HANDLE_VALUE || input == nullptr || GetFileType(input) != FILE_TYPE_DISK ||
        GetFileSizeEx(input, &size) == 0 || size.QuadPart < 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(size.QuadPart);
}

std::size_t usable_cores() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) != 0 && process != 0) {
        std::size_t count = 0;
        for (; process != 0; process &= process - 1) {
            ++count;
        }
        return count;
    }
    return 1;
}

bool standard_input_ready() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (input == INVALID_HANDLE_VALUE || input == nullptr) {
        return false;
    }
    switch (GetFileType(input)) {
        case FILE_TYPE_DISK:
            return true;
        case FILE_TYPE_PIPE: {
            DWORD waiting = 0;
            // A pipe whose writer has gone fails: its end is waiting.
            return PeekNamedPipe(input, nullptr, 0, nullptr, &waiting, nullptr) == 0 || waiting > 0;
        }
        default:
            return false;  // a console: a person types, and each line is answered
    }
}

}  // namespace platform
