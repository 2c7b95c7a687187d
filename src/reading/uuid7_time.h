/* The quick road to a version 7 UUID's time, in C, for the reader and the adapters' loops over
   columns of UUIDs alike. */
#ifndef MINTID_UUID7_TIME_H
#define MINTID_UUID7_TIME_H

#include <stdint.h>

/* Nonzero, with the Unix milliseconds in `*milliseconds`, when the UUID given as its halves
   (its first eight bytes big-endian in `high`) is of version 7 and the RFC 9562 variant, as
   the reader reads it; 0 for every other UUID, which the reader reads in full. */
static inline int mintid_uuid7_milliseconds(uint64_t high, uint64_t low, int64_t *milliseconds) {
    if ((high >> 12 & 0x0F) != 7 || low >> 62 != 2) {
        return 0;
    }
    *milliseconds = (int64_t)(high >> 16);
    return 1;
}

#endif
