/* The quick road to a version 7 UUID's time, in C, for the reader and the adapters' loops over
   columns of UUIDs alike. */
#ifndef MINTID_UUID7_TIME_H
#define MINTID_UUID7_TIME_H

#include <stdint.h>

/* Nonzero when the UUID given as its halves (its first eight bytes big-endian in `high`) is
   of version 7 and the RFC 9562 variant, as the reader reads it, and then `*milliseconds`
   holds its Unix milliseconds; 0 for every other UUID, which the reader reads in full.
   `*milliseconds` is written either way, so that a loop over a column has no branch. */
static inline int mintid_uuid7_milliseconds(uint64_t high, uint64_t low, int64_t *milliseconds) {
    *milliseconds = (int64_t)(high >> 16);
    return ((high >> 12 & 0x0F) == 7 && low >> 62 == 2) ? 1 : 0;
}

#endif
