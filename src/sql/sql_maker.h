/* The maker as the SQL extensions, the Python module and the JavaScript module call it: plain
   C, with no exception. A maker belongs to one place (a session, a process, a thread): each
   identifier it makes of a kind with a time is greater than the one before. Requests are
   checked once and made from many times. */
#ifndef MINTID_SQL_MAKER_H
#define MINTID_SQL_MAKER_H

#include <stddef.h>
#include <stdint.h>

#include "sql/sql_reader.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct mintid_maker mintid_maker;
typedef struct mintid_make_request mintid_make_request;

typedef enum {
    MINTID_MAKE_OK = 0,
    MINTID_MAKE_BAD_REQUEST,   /* an unknown kind, a bad prefix, layout or worker */
    MINTID_MAKE_OUT_OF_RANGE,  /* a time the kind cannot hold */
    MINTID_MAKE_RANDOM_FAILED, /* the system's random source failed */
    MINTID_MAKE_NO_MEMORY
} mintid_make_status;

/* Room for a made identifier's text (a TypeID with a prefix of 63 characters), and for a
   message: the kinds or layouts taken, a kind's range, the random source's failure. */
#define MINTID_MAKE_TEXT_MAX 96
#define MINTID_MAKE_MESSAGE_MAX 640

typedef struct {
    char text[MINTID_MAKE_MESSAGE_MAX];
    size_t size;
} mintid_make_message;

/* A new maker; NULL when there is no memory. In a child of fork(2), a maker starts afresh. */
mintid_maker *mintid_maker_new(void) MINTID_SQL_NOEXCEPT;
void mintid_maker_free(mintid_maker *maker) MINTID_SQL_NOEXCEPT;

/* The calling thread's own maker, made at its first call; NULL when there is no memory. */
mintid_maker *mintid_thread_maker(void) MINTID_SQL_NOEXCEPT;

/* `kind` as mintid-gen takes it (typeid:PREFIX too), in any case, with `snowflake` (a layout
   as --snowflake takes it; data NULL for none) and a worker (`worker_given` 0: a random one
   per maker), checked: a request to free with mintid_make_request_free, or NULL with
   `*status` and `message` set (quoting the kind or layout refused, its first 200 bytes). */
mintid_make_request *mintid_make_request_new(mintid_sql_text kind, mintid_sql_text snowflake, int worker_given,
                                             int64_t worker, mintid_make_status *status,
                                             mintid_make_message *message) MINTID_SQL_NOEXCEPT;
void mintid_make_request_free(mintid_make_request *request) MINTID_SQL_NOEXCEPT;

/* The request's kind as mintid-gen names it ("uuid7", "snowflake"). */
const char *mintid_make_request_kind(const mintid_make_request *request) MINTID_SQL_NOEXCEPT;

/* A time given: `unix_seconds` + `nanosecond` (0 to 999999999) ns since 1970, UTC. */
typedef struct {
    int64_t unix_seconds;
    int32_t nanosecond;
} mintid_make_time;

/* A time given as mintid-gen --at takes it (RFC 3339 with its offset, @SECONDS or
   @MILLISECONDSms), into `at`; nonzero when `text` is one. */
int mintid_make_parse_time(mintid_sql_text text, mintid_make_time *at) MINTID_SQL_NOEXCEPT;

/* Makes the next identifier of `request` at the clock's time, or at `*at` when not NULL:
   its text at `out` (MINTID_MAKE_TEXT_MAX bytes), its size in `*size`. Anything but
   MINTID_MAKE_OK sets `message`. */
mintid_make_status mintid_make_text(mintid_maker *maker, const mintid_make_request *request, const mintid_make_time *at,
                                    char *out, size_t *size, mintid_make_message *message) MINTID_SQL_NOEXCEPT;

/* As mintid_make_text, `count` identifiers one after another at `out`, each followed by
   `separator` (a byte), their total size in `*size`; `out` has room for `count` times
   (MINTID_MAKE_TEXT_MAX + 1) bytes. On anything but MINTID_MAKE_OK, `*size` holds those
   made before. */
mintid_make_status mintid_make_texts(mintid_maker *maker, const mintid_make_request *request,
                                     const mintid_make_time *at, size_t count, char separator, char *out,
                                     size_t *size, mintid_make_message *message) MINTID_SQL_NOEXCEPT;

/* As mintid_make_text, the identifier's bytes in the order of its bits: 16 of a UUID (of any
   version, for a uuid column), 8 of a Snowflake, big-endian; at most 20 at `out`. */
mintid_make_status mintid_make_bytes(mintid_maker *maker, const mintid_make_request *request,
                                     const mintid_make_time *at, unsigned char *out, size_t *size,
                                     mintid_make_message *message) MINTID_SQL_NOEXCEPT;

/* As mintid_make_bytes, `count` identifiers, each handed to `use` with its bytes and their size
   as it is made: a column of them in one call. On anything but MINTID_MAKE_OK, those made
   before have been handed over. */
typedef void (*mintid_made_callback)(void *context, const unsigned char *bytes, size_t size);
mintid_make_status mintid_make_each(mintid_maker *maker, const mintid_make_request *request, const mintid_make_time *at,
                                    size_t count, mintid_made_callback use, void *context,
                                    mintid_make_message *message) MINTID_SQL_NOEXCEPT;

/* The 16 bytes of the next version 7 UUID at the clock's time, at `out`: the quick road for
   a column's DEFAULT. */
mintid_make_status mintid_make_uuid7(mintid_maker *maker, unsigned char *out,
                                     mintid_make_message *message) MINTID_SQL_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
