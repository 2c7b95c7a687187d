/* A preloadable clock_gettime that reads a frozen wall clock, for the command-line tests.
 * MINTID_TEST_CLOCK="SECONDS[.NANOSECONDS]" (seconds since 1970-01-01 00:00:00 UTC, possibly
 * negative, nanoseconds as nine digits) freezes CLOCK_REALTIME there; other clocks, and every
 * clock while it is unset, are the system's.
 *
 * It is built with the program's own time flags. Where a 32-bit glibc gives a 64-bit time_t
 * (_TIME_BITS=64), its headers rename clock_gettime to __clock_gettime64, the symbol such
 * programs call, so this one definition serves every target. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#if defined(__USE_TIME_BITS64) && __TIMESIZE == 32
#define MINTID_CLOCK_SYMBOL "__clock_gettime64"
#else
#define MINTID_CLOCK_SYMBOL "clock_gettime"
#endif

static int read_frozen_clock(const char* text, struct timespec* now) {
    char* end = NULL;
    const long long seconds = strtoll(text, &end, 10);
    long nanoseconds = 0;
    if (end == text) {
        return 0;
    }
    if (*end == '.') {
        const char* digits = end + 1;
        nanoseconds = strtol(digits, &end, 10);
        if (end - digits != 9 || nanoseconds < 0) {
            return 0;
        }
    }
    if (*end != '\0') {
        return 0;
    }
    now->tv_sec = (time_t)seconds;
    now->tv_nsec = nanoseconds;
    return 1;
}

int clock_gettime(clockid_t clock, struct timespec* now) {
    static int (*system_clock)(clockid_t, struct timespec*) = NULL;
    const char* frozen = getenv("MINTID_TEST_CLOCK");
    if (clock == CLOCK_REALTIME && frozen != NULL && read_frozen_clock(frozen, now)) {
        return 0;
    }
    if (system_clock == NULL) {
        /* POSIX's way from dlsym's object pointer to a function pointer. */
        void* symbol = dlsym(RTLD_NEXT, MINTID_CLOCK_SYMBOL);
        memcpy(&system_clock, &symbol, sizeof symbol);
    }
    return system_clock(clock, now);
}
