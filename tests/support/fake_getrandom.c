/* A preloadable getrandom(2) that misbehaves on request, for the fault tests.
 * MINTID_TEST_GETRANDOM selects the behaviour:
 *   fail   every call fails with EIO;
 *   short  every call returns at most 3 bytes;
 *   eintr  the first call is interrupted (EINTR), later calls succeed;
 *   unset  the kernel's getrandom, unchanged. */
#define _GNU_SOURCE
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

ssize_t getrandom(void* buffer, size_t length, unsigned int flags) {
    static int calls = 0;
    const char* mode = getenv("MINTID_TEST_GETRANDOM");
    ++calls;
    if (mode != NULL && strcmp(mode, "fail") == 0) {
        errno = EIO;
        return -1;
    }
    if (mode != NULL && strcmp(mode, "eintr") == 0 && calls == 1) {
        errno = EINTR;
        return -1;
    }
    if (mode != NULL && strcmp(mode, "short") == 0 && length > 3) {
        length = 3;
    }
    return syscall(SYS_getrandom, buffer, length, flags);
}
