/* The reader as the SQL extensions call it: plain C, with no allocation and no exception.
   Every function fills memory that its caller owns and returns a status, so that the
   database's own error handling (which may jump out of the caller) never passes through
   C++ code. */
#ifndef MINTID_SQL_READER_H
#define MINTID_SQL_READER_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define MINTID_SQL_NOEXCEPT noexcept
extern "C" {
#else
#define MINTID_SQL_NOEXCEPT
#endif

typedef enum {
    MINTID_SQL_OK = 0,
    MINTID_SQL_NULL,               /* no answer: SQL NULL */
    MINTID_SQL_BAD_SNOWFLAKE,      /* the snowflake argument is not one --snowflake takes */
    MINTID_SQL_BAD_KIND,           /* mintid_lowest: a kind with no lowest identifier */
    MINTID_SQL_NEEDS_SNOWFLAKE,    /* mintid_lowest, mintid_convert: kind snowflake without its epoch */
    MINTID_SQL_BAD_UUID_KIND,      /* mintid_lowest_uuid: a kind that is not 128 bits */
    MINTID_SQL_BAD_SCAN_KINDS,     /* a scan's list of kinds names no kind, or snowflake without a layout */
    MINTID_SQL_BAD_FORM            /* mintid_convert: a form that mintid-parse --to does not take */
} mintid_sql_status;

/* A text argument; `data` NULL stands for an argument not given. */
typedef struct {
    const char *data;
    size_t size;
} mintid_sql_text;

/* Enough for the ISO 8601 text of any time the reader gives, "Z" included. */
#define MINTID_SQL_TIME_TEXT_MAX 48

typedef struct {
    int valid;
    const char *kind; /* mintid-parse's name for the kind ("invalid" when not valid) */
    size_t kind_size;
    /* A valid identifier whose span is an instant in UTC: set for every time but those of
       mintid's own local forms. [time_us, until_us) holds the span, in microseconds since
       1970-01-01 UTC, the start rounded down and the end up. */
    int has_instant;
    int64_t time_us;
    int64_t until_us;
    /* A valid identifier with a UTC time, exactly, also past what microseconds in int64
       hold: [unix_count, unix_count + unix_length) units of 10^-unix_digits seconds since
       1970-01-01 UTC. */
    int has_utc_span;
    int64_t unix_count;
    int64_t unix_length;
    int unix_digits;
    /* With `want_texts` and an instant: the texts of "time" and "until" in --json. */
    char time_text[MINTID_SQL_TIME_TEXT_MAX];
    size_t time_text_size;
    char until_text[MINTID_SQL_TIME_TEXT_MAX];
    size_t until_text_size;
} mintid_sql_reading;

/* Reads `id` as mintid-parse reads one argument, with `snowflake` as its --snowflake.
   MINTID_SQL_OK (valid or not: see `valid`) or MINTID_SQL_BAD_SNOWFLAKE. */
mintid_sql_status mintid_sql_read(mintid_sql_text id, mintid_sql_text snowflake, int want_texts,
                                  mintid_sql_reading *reading) MINTID_SQL_NOEXCEPT;

/* Reads the 16 bytes of a UUID as mintid-parse reads its text. */
void mintid_sql_read_uuid(const unsigned char *bytes, int want_texts, mintid_sql_reading *reading) MINTID_SQL_NOEXCEPT;

/* The UTC span of a UUID given as its halves (the first eight bytes big-endian in `high`), as
   mintid_sql_read_uuid reads it: nonzero with [*time_us, *until_us) when it has one. Quick
   for version 7; a loop over a column of them goes quicker still with
   mintid_uuid7_milliseconds (reading/uuid7_time.h) first. */
int mintid_sql_uuid_instant(uint64_t high, uint64_t low, int64_t *time_us, int64_t *until_us) MINTID_SQL_NOEXCEPT;

/* mintid-parse --json's object for `id`, without its LF, at `out`, which has room for
   MINTID_SQL_JSON_MAX bytes; its size in `*size`. MINTID_SQL_OK or MINTID_SQL_BAD_SNOWFLAKE. */
#define MINTID_SQL_JSON_MAX 7424
mintid_sql_status mintid_sql_json(mintid_sql_text id, mintid_sql_text snowflake, char *out, size_t *size) MINTID_SQL_NOEXCEPT;

/* A time of the calendar, UTC or local, as an identifier gives it. */
typedef struct {
    int64_t year;
    int month, day, hour, minute, second;
    int32_t nanosecond;
} mintid_sql_civil;

/* mintid-parse --json's object for one identifier, in parts. Texts are as --json gives them,
   without quotes or escapes; a NULL text, or a version of -1, is JSON's null. */
#define MINTID_SQL_ID_MAX 3080
#define MINTID_SQL_FIELDS_MAX 1280
#define MINTID_SQL_ERROR_MAX 96
#define MINTID_SQL_WARNING_MAX 192
typedef struct {
    mintid_sql_reading reading; /* valid, kind and the UTC span, as mintid_sql_read gives them */
    /* What the row shows: the text without the blanks at its ends, or the start of an
       over-long one and "...", in UTF-8 (a byte that is not becomes U+FFFD). */
    char id[MINTID_SQL_ID_MAX];
    size_t id_size;
    /* A time, UTC or local: the span [start, until) at the precision the identifier gives,
       with --json's texts of both. */
    int has_time;
    int utc;
    mintid_sql_civil start, until;
    char time_text[MINTID_SQL_TIME_TEXT_MAX];
    size_t time_text_size;
    char until_text[MINTID_SQL_TIME_TEXT_MAX];
    size_t until_text_size;
    /* A UTC span exactly: [count, count + length) units of 10^-digits seconds since 1970. */
    int64_t unix_count;
    int64_t unix_length;
    int unix_digits;
    const char *zone; /* "UTC", "local" or NULL */
    size_t zone_size;
    int version;      /* the UUID version field, or -1 */
    const char *variant;
    size_t variant_size;
    char fields[MINTID_SQL_FIELDS_MAX]; /* a JSON object; fields_size 0 (null) when invalid */
    size_t fields_size;
    char error[MINTID_SQL_ERROR_MAX];   /* why it is invalid; error_size 0 (null) when valid */
    size_t error_size;
    /* what a valid reading's time says of it when no maker could have given it ("SCRU128 of
       1991, before SCRU128 existed (2021)"); warning_size 0 (null) when none */
    char warning[MINTID_SQL_WARNING_MAX];
    size_t warning_size;
} mintid_sql_parts;

/* Reads `id` as mintid_sql_json does, into `parts`.
   MINTID_SQL_OK or MINTID_SQL_BAD_SNOWFLAKE. */
mintid_sql_status mintid_sql_read_parts(mintid_sql_text id, mintid_sql_text snowflake,
                                        mintid_sql_parts *parts) MINTID_SQL_NOEXCEPT;

/* Reads a scan's find `id`, of the kind the scan gave it, into `parts` as the scan read it:
   as mintid_sql_read_parts, but the high half of a Datadog trace id, which a scan finds by
   its key (_dd.p.tid) and which reads as nothing alone, where `found_kind` is "datadog". */
mintid_sql_status mintid_sql_read_found_parts(mintid_sql_text id, mintid_sql_text found_kind,
                                              mintid_sql_text snowflake, mintid_sql_parts *parts) MINTID_SQL_NOEXCEPT;

/* The smallest identifier of `kind` whose span holds the instant `unix_seconds` +
   `nanosecond` (0 to 999999999) ns, at `out` (MINTID_SQL_LOWEST_MAX bytes); its size in
   `*size`. MINTID_SQL_NULL when no identifier of the kind holds it. */
#define MINTID_SQL_LOWEST_MAX 40
mintid_sql_status mintid_sql_lowest(mintid_sql_text kind, int64_t unix_seconds, int32_t nanosecond,
                                    mintid_sql_text snowflake, char *out, size_t *size) MINTID_SQL_NOEXCEPT;

/* The 16 bytes of the smallest identifier of `kind` (uuid7, uuid-v6, ulid) whose span holds
   the instant, at `out`, in the order of its bits: a uuid column or a 16-byte BLOB sorts
   them in the identifiers' order. MINTID_SQL_NULL when no identifier of the kind holds it;
   `snowflake` is checked as mintid_sql_lowest checks it. */
mintid_sql_status mintid_sql_lowest_uuid(mintid_sql_text kind, int64_t unix_seconds, int32_t nanosecond,
                                         mintid_sql_text snowflake, unsigned char *out) MINTID_SQL_NOEXCEPT;

/* `id` in `form` (as mintid-parse --to takes it, in any case) as mintid-parse --to gives it;
   a time given (RFC 3339, @SECONDS, @MILLISECONDSms) converts to the lowest identifier of the
   form at that instant. At `out` (MINTID_SQL_CONVERT_MAX bytes), its size in `*size`.
   MINTID_SQL_NULL where it does not convert; MINTID_SQL_BAD_FORM, MINTID_SQL_BAD_SNOWFLAKE, or
   MINTID_SQL_NEEDS_SNOWFLAKE for the form snowflake without a layout.
   With `local_time_zone`, mintid's local forms convert to Unix counts in the process's time
   zone; without it (the SQL functions, which depend on no setting) they do not. */
#define MINTID_SQL_CONVERT_MAX 96
mintid_sql_status mintid_sql_convert(mintid_sql_text id, mintid_sql_text form, mintid_sql_text snowflake,
                                     int local_time_zone, char *out, size_t *size) MINTID_SQL_NOEXCEPT;

/* The 16 bytes of `id` when it converts to a UUID (a UUID in any spelling, a ULID, a TypeID,
   32 hex digits), at `out`: for storing ULIDs and TypeIDs in uuid columns. MINTID_SQL_OK or
   MINTID_SQL_NULL. */
mintid_sql_status mintid_sql_to_uuid(mintid_sql_text id, unsigned char *out) MINTID_SQL_NOEXCEPT;

/* One identifier a scan found: where it starts in the text (a byte offset, from 0), its
   length, and its reading. */
typedef struct {
    size_t offset;
    size_t size;
    mintid_sql_reading reading;
} mintid_sql_found;

typedef void (*mintid_sql_found_callback)(void *context, const mintid_sql_found *found);

/* Finds the identifiers in `text` as mintid-parse --scan does, with the default kinds, or
   `kinds` as --kinds takes them when given, and `snowflake` as --snowflake (not "all"); calls
   `found` for each, in order, with the texts of its times when `want_texts`. MINTID_SQL_OK,
   MINTID_SQL_BAD_SNOWFLAKE or MINTID_SQL_BAD_SCAN_KINDS, before any call of `found`. */
mintid_sql_status mintid_sql_scan(mintid_sql_text text, mintid_sql_text kinds, mintid_sql_text snowflake,
                                  int want_texts, mintid_sql_found_callback found, void *context) MINTID_SQL_NOEXCEPT;

/* An ISO 8601 time as SQLite's date functions take it: YYYY-MM-DD, then optionally T or a
   space and HH:MM, :SS, and a fraction of any length, then optionally Z or an offset
   +HH:MM / -HH:MM (none is UTC). Nonzero when `text` is one. */
int mintid_sql_parse_time(mintid_sql_text text, int64_t *unix_seconds, int32_t *nanosecond) MINTID_SQL_NOEXCEPT;

/* The 36 characters of a UUID's 16 bytes, lower case, at `out`. */
void mintid_sql_uuid_text(const unsigned char *bytes, char *out) MINTID_SQL_NOEXCEPT;

/* What a status other than MINTID_SQL_OK or MINTID_SQL_NULL means, naming the values that
   are accepted instead. */
const char *mintid_sql_message(mintid_sql_status status) MINTID_SQL_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
