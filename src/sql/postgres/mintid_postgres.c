/* The PostgreSQL extension: mintid_kind, mintid_time, mintid_until, mintid_span,
   mintid_parse, mintid_lowest, mintid_lowest_uuid, mintid_convert and mintid_to_uuid over the
   reading core, for text, uuid and bigint columns; mintid_new, mintid_uuid7 and
   mintid_new_snowflake over the maker, one a backend.
   The reader is called through its C face and has returned before any error is raised, so
   an error's jump out of a function never passes a C++ frame. */
#include "postgres.h"

#include "fmgr.h"
#include "common/int.h"
#include "catalog/pg_type.h"
#include "utils/builtins.h"
#include "utils/jsonb.h"
#include "utils/lsyscache.h"
#include "utils/rangetypes.h"
#include "utils/timestamp.h"
#include "utils/typcache.h"
#include "utils/uuid.h"

#include "sql/sql_maker.h"
#include "sql/sql_reader.h"

PG_MODULE_MAGIC;

/* Microseconds from 1970-01-01 to PostgreSQL's epoch, 2000-01-01. */
#define UNIX_TO_POSTGRES_MICROSECONDS \
    ((int64)(POSTGRES_EPOCH_JDATE - UNIX_EPOCH_JDATE) * SECS_PER_DAY * USECS_PER_SEC)

/* The column types an identifier comes in. */
typedef enum { FROM_TEXT, FROM_UUID, FROM_BIGINT } id_type;

/* Room for a UUID's 36 characters or a bigint's 20. */
typedef struct {
    char text[40];
} id_buffer;

static mintid_sql_text text_of(text *value) {
    mintid_sql_text view = {VARDATA_ANY(value), VARSIZE_ANY_EXHDR(value)};
    return view;
}

/* The identifier in argument 0 as the reader takes it. */
static mintid_sql_text id_argument(FunctionCallInfo fcinfo, id_type type, id_buffer *buffer) {
    mintid_sql_text id = {buffer->text, 0};
    switch (type) {
        case FROM_TEXT:
            return text_of(PG_GETARG_TEXT_PP(0));
        case FROM_UUID:
            mintid_sql_uuid_text(PG_GETARG_UUID_P(0)->data, buffer->text);
            id.size = 36;
            break;
        case FROM_BIGINT:
            id.size = (size_t)snprintf(buffer->text, sizeof buffer->text, INT64_FORMAT, PG_GETARG_INT64(0));
            break;
    }
    return id;
}

/* The epoch argument at `index`, or none when the call has no such argument. */
static mintid_sql_text snowflake_argument(FunctionCallInfo fcinfo, int index) {
    mintid_sql_text none = {NULL, 0};
    return PG_NARGS() > index ? text_of(PG_GETARG_TEXT_PP(index)) : none;
}

/* Raises the error for a refused argument, naming the values accepted instead. */
static void refuse(FunctionCallInfo fcinfo, mintid_sql_status status, mintid_sql_text given) {
    const int shown = given.size > 200 ? 200 : (int)given.size;
    ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE),
                    errmsg("%s: %s: \"%.*s\"", get_func_name(fcinfo->flinfo->fn_oid), mintid_sql_message(status), shown,
                           given.data)));
}

/* Reads the call's identifier into `reading`; false when the answer is NULL. A uuid is read
   from its bytes. */
static bool read_call(FunctionCallInfo fcinfo, id_type type, mintid_sql_reading *reading) {
    id_buffer buffer;
    mintid_sql_text id;
    mintid_sql_text snowflake;
    mintid_sql_status status;
    if (type == FROM_UUID) {
        mintid_sql_read_uuid(PG_GETARG_UUID_P(0)->data, 0, reading);
        return reading->valid;
    }
    id = id_argument(fcinfo, type, &buffer);
    snowflake = snowflake_argument(fcinfo, 1);
    status = mintid_sql_read(id, snowflake, 0, reading);
    if (status != MINTID_SQL_OK) {
        refuse(fcinfo, status, snowflake);
    }
    return reading->valid;
}

static Datum kind_of(FunctionCallInfo fcinfo, id_type type) {
    mintid_sql_reading reading;
    if (!read_call(fcinfo, type, &reading)) {
        PG_RETURN_NULL();
    }
    PG_RETURN_TEXT_P(cstring_to_text_with_len(reading.kind, (int)reading.kind_size));
}

/* Whether both ends of the span are timestamps PostgreSQL holds; sets them. */
static bool instant_span(FunctionCallInfo fcinfo, id_type type, TimestampTz *time, TimestampTz *until) {
    mintid_sql_reading reading;
    if (!read_call(fcinfo, type, &reading) || !reading.has_instant) {
        return false;
    }
    if (pg_sub_s64_overflow(reading.time_us, UNIX_TO_POSTGRES_MICROSECONDS, time) ||
        pg_sub_s64_overflow(reading.until_us, UNIX_TO_POSTGRES_MICROSECONDS, until)) {
        return false;
    }
    return IS_VALID_TIMESTAMP(*time) && IS_VALID_TIMESTAMP(*until);
}

static Datum time_of(FunctionCallInfo fcinfo, id_type type, bool end) {
    TimestampTz time;
    TimestampTz until;
    if (!instant_span(fcinfo, type, &time, &until)) {
        PG_RETURN_NULL();
    }
    PG_RETURN_TIMESTAMPTZ(end ? until : time);
}

static Datum span_of(FunctionCallInfo fcinfo, id_type type) {
    RangeBound lower = {0};
    RangeBound upper = {0};
    TimestampTz time;
    TimestampTz until;
    TypeCacheEntry *range_type;
    if (!instant_span(fcinfo, type, &time, &until)) {
        PG_RETURN_NULL();
    }
    lower.val = TimestampTzGetDatum(time);
    lower.inclusive = true;
    lower.lower = true;
    upper.val = TimestampTzGetDatum(until);
    upper.inclusive = false;
    upper.lower = false;
    range_type = lookup_type_cache(TSTZRANGEOID, TYPECACHE_RANGE_INFO);
#if PG_VERSION_NUM >= 160000
    PG_RETURN_RANGE_P(make_range(range_type, &lower, &upper, false, NULL));
#else
    PG_RETURN_RANGE_P(make_range(range_type, &lower, &upper, false));
#endif
}

static Datum parse_of(FunctionCallInfo fcinfo, id_type type) {
    id_buffer buffer;
    const mintid_sql_text id = id_argument(fcinfo, type, &buffer);
    const mintid_sql_text snowflake = snowflake_argument(fcinfo, 1);
    char *json = palloc(MINTID_SQL_JSON_MAX + 1);
    size_t size = 0;
    mintid_sql_status status;
    status = mintid_sql_json(id, snowflake, json, &size);
    if (status != MINTID_SQL_OK) {
        refuse(fcinfo, status, snowflake);
    }
    json[size] = '\0';
    /* Always valid JSON, without \u0000 (no text holds a zero byte) or other escapes above
       ASCII, so jsonb_in takes it in any database encoding. */
    return DirectFunctionCall1(jsonb_in, CStringGetDatum(json));
}

/* Every function for each column type: text (with or without an epoch), uuid, and bigint
   (with an epoch). */
#define MINTID_FUNCTION(name, body)                       \
    PG_FUNCTION_INFO_V1(name);                            \
    Datum name(PG_FUNCTION_ARGS) { return body(fcinfo, FROM_TEXT); }  \
    PG_FUNCTION_INFO_V1(name##_uuid);                     \
    Datum name##_uuid(PG_FUNCTION_ARGS) { return body(fcinfo, FROM_UUID); } \
    PG_FUNCTION_INFO_V1(name##_bigint);                   \
    Datum name##_bigint(PG_FUNCTION_ARGS) { return body(fcinfo, FROM_BIGINT); }

static Datum start_of(FunctionCallInfo fcinfo, id_type type) {
    return time_of(fcinfo, type, false);
}

static Datum end_of(FunctionCallInfo fcinfo, id_type type) {
    return time_of(fcinfo, type, true);
}

MINTID_FUNCTION(mintid_kind, kind_of)
MINTID_FUNCTION(mintid_time, start_of)
MINTID_FUNCTION(mintid_until, end_of)
MINTID_FUNCTION(mintid_span, span_of)
MINTID_FUNCTION(mintid_parse, parse_of)

/* `at` as seconds and nanoseconds since 1970; false for -infinity and infinity, which are
   before and after every identifier, and so is what lies near the ends of int64 once
   counted from 1970. */
static bool unix_instant(TimestampTz at, int64 *seconds, int32 *nanosecond) {
    int64 unix_microseconds = 0;
    int64 microseconds;
    if (TIMESTAMP_NOT_FINITE(at) || pg_add_s64_overflow(at, UNIX_TO_POSTGRES_MICROSECONDS, &unix_microseconds)) {
        *seconds = 0;
        *nanosecond = 0;
        return false;
    }
    *seconds = unix_microseconds / USECS_PER_SEC;
    microseconds = unix_microseconds % USECS_PER_SEC;
    if (microseconds < 0) {
        microseconds += USECS_PER_SEC;
        --*seconds;
    }
    *nanosecond = (int32)(microseconds * 1000);
    return true;
}

/* Raises the error of a refused argument of mintid_lowest or mintid_lowest_uuid: the layout,
   or the kind. */
static void refuse_lowest(FunctionCallInfo fcinfo, mintid_sql_status status, mintid_sql_text kind,
                          mintid_sql_text snowflake) {
    if (status == MINTID_SQL_BAD_SNOWFLAKE) {
        refuse(fcinfo, status, snowflake);
    } else if (status == MINTID_SQL_BAD_KIND || status == MINTID_SQL_NEEDS_SNOWFLAKE ||
               status == MINTID_SQL_BAD_UUID_KIND) {
        refuse(fcinfo, status, kind);
    }
}

/* mintid_lowest(kind text, at timestamptz [, snowflake text]). */
PG_FUNCTION_INFO_V1(mintid_lowest);
Datum mintid_lowest(PG_FUNCTION_ARGS) {
    const mintid_sql_text kind = text_of(PG_GETARG_TEXT_PP(0));
    const mintid_sql_text snowflake = snowflake_argument(fcinfo, 2);
    int64 seconds;
    int32 nanosecond;
    const bool finite = unix_instant(PG_GETARG_TIMESTAMPTZ(1), &seconds, &nanosecond);
    char lowest[MINTID_SQL_LOWEST_MAX];
    size_t size = 0;
    const mintid_sql_status status = mintid_sql_lowest(kind, seconds, nanosecond, snowflake, lowest, &size);
    refuse_lowest(fcinfo, status, kind, snowflake);
    if (status != MINTID_SQL_OK || !finite) {
        PG_RETURN_NULL();
    }
    PG_RETURN_TEXT_P(cstring_to_text_with_len(lowest, (int)size));
}

/* mintid_lowest_uuid(kind text, at timestamptz [, snowflake text]): the same as a uuid, for
   uuid columns, which sort by their bytes. */
PG_FUNCTION_INFO_V1(mintid_lowest_uuid);
Datum mintid_lowest_uuid(PG_FUNCTION_ARGS) {
    const mintid_sql_text kind = text_of(PG_GETARG_TEXT_PP(0));
    const mintid_sql_text snowflake = snowflake_argument(fcinfo, 2);
    int64 seconds;
    int32 nanosecond;
    const bool finite = unix_instant(PG_GETARG_TIMESTAMPTZ(1), &seconds, &nanosecond);
    pg_uuid_t *uuid = (pg_uuid_t *)palloc(sizeof(pg_uuid_t));
    const mintid_sql_status status = mintid_sql_lowest_uuid(kind, seconds, nanosecond, snowflake, uuid->data);
    refuse_lowest(fcinfo, status, kind, snowflake);
    if (status != MINTID_SQL_OK || !finite) {
        PG_RETURN_NULL();
    }
    PG_RETURN_UUID_P(uuid);
}

/* mintid_convert(id, form text [, snowflake text]): the identifier in the form, as
   mintid-parse --to gives it; NULL where it does not convert. */
static Datum convert_of(FunctionCallInfo fcinfo, id_type type) {
    id_buffer buffer;
    const mintid_sql_text id = id_argument(fcinfo, type, &buffer);
    const mintid_sql_text form = text_of(PG_GETARG_TEXT_PP(1));
    const mintid_sql_text snowflake = snowflake_argument(fcinfo, 2);
    char converted[MINTID_SQL_CONVERT_MAX];
    size_t size = 0;
    const mintid_sql_status status = mintid_sql_convert(id, form, snowflake, 0, converted, &size);
    if (status == MINTID_SQL_BAD_FORM || status == MINTID_SQL_BAD_SNOWFLAKE || status == MINTID_SQL_NEEDS_SNOWFLAKE) {
        refuse(fcinfo, status, status == MINTID_SQL_BAD_SNOWFLAKE ? snowflake : form);
    }
    if (status != MINTID_SQL_OK) {
        PG_RETURN_NULL();
    }
    PG_RETURN_TEXT_P(cstring_to_text_with_len(converted, (int)size));
}

MINTID_FUNCTION(mintid_convert, convert_of)

/* mintid_to_uuid(id text): a UUID, ULID or TypeID as a uuid, for storing it in a uuid column. */
PG_FUNCTION_INFO_V1(mintid_to_uuid);
Datum mintid_to_uuid(PG_FUNCTION_ARGS) {
    pg_uuid_t *uuid = (pg_uuid_t *)palloc(sizeof(pg_uuid_t));
    if (mintid_sql_to_uuid(text_of(PG_GETARG_TEXT_PP(0)), uuid->data) != MINTID_SQL_OK) {
        PG_RETURN_NULL();
    }
    PG_RETURN_UUID_P(uuid);
}

/* The backend's maker, made at its first use: a session's identifiers increase. */
static mintid_maker *backend_maker(void) {
    static mintid_maker *maker = NULL;
    if (maker == NULL) {
        maker = mintid_maker_new();
        if (maker == NULL) {
            ereport(ERROR, (errcode(ERRCODE_OUT_OF_MEMORY), errmsg("out of memory")));
        }
    }
    return maker;
}

static void refuse_made(FunctionCallInfo fcinfo, mintid_make_status status, const mintid_make_message *message) {
    ereport(ERROR, (errcode(status == MINTID_MAKE_RANDOM_FAILED ? ERRCODE_SYSTEM_ERROR
                            : status == MINTID_MAKE_NO_MEMORY  ? ERRCODE_OUT_OF_MEMORY
                            : status == MINTID_MAKE_OUT_OF_RANGE ? ERRCODE_DATETIME_VALUE_OUT_OF_RANGE
                                                                 : ERRCODE_INVALID_PARAMETER_VALUE),
                    errmsg("%s: %.*s", get_func_name(fcinfo->flinfo->fn_oid), (int)message->size, message->text)));
}

/* A request checked once for a call site, kept with the text it was made from: the kind (or
   layout) and the worker may differ from row to row. */
typedef struct {
    mintid_make_request *request;
    char *given;
    size_t given_size;
    int64 worker;
} kept_request;

static void free_kept_request(void *argument) {
    mintid_make_request_free(((kept_request *)argument)->request);
}

static const mintid_make_request *request_of(FunctionCallInfo fcinfo, mintid_sql_text given, bool snowflake,
                                             int64 worker) {
    kept_request *kept = (kept_request *)fcinfo->flinfo->fn_extra;
    if (kept == NULL) {
        MemoryContextCallback *callback;
        kept = MemoryContextAllocZero(fcinfo->flinfo->fn_mcxt, sizeof(kept_request));
        callback = MemoryContextAllocZero(fcinfo->flinfo->fn_mcxt, sizeof(MemoryContextCallback));
        callback->func = free_kept_request;
        callback->arg = kept;
        MemoryContextRegisterResetCallback(fcinfo->flinfo->fn_mcxt, callback);
        fcinfo->flinfo->fn_extra = kept;
    }
    if (kept->request == NULL || kept->given_size != given.size || memcmp(kept->given, given.data, given.size) != 0 ||
        kept->worker != worker) {
        mintid_make_status status = MINTID_MAKE_OK;
        mintid_make_message message;
        const mintid_sql_text kind = {"snowflake", 9};
        const mintid_sql_text none = {NULL, 0};
        mintid_make_request *request = mintid_make_request_new(snowflake ? kind : given, snowflake ? given : none,
                                                               snowflake, worker, &status, &message);
        if (request == NULL) {
            refuse_made(fcinfo, status, &message);
        }
        mintid_make_request_free(kept->request);
        kept->request = request;
        if (kept->given != NULL) {
            pfree(kept->given);
        }
        kept->given = MemoryContextAlloc(fcinfo->flinfo->fn_mcxt, given.size + 1);
        memcpy(kept->given, given.data, given.size);
        kept->given_size = given.size;
        kept->worker = worker;
    }
    return kept->request;
}

/* The time argument at `index`, if the call has one, into `at`; false when it has none. */
static bool time_argument(FunctionCallInfo fcinfo, int index, mintid_make_time *at) {
    int64 seconds;
    int32 nanosecond;
    if (PG_NARGS() <= index) {
        return false;
    }
    if (!unix_instant(PG_GETARG_TIMESTAMPTZ(index), &seconds, &nanosecond)) {
        ereport(ERROR, (errcode(ERRCODE_DATETIME_VALUE_OUT_OF_RANGE),
                        errmsg("%s: no identifier holds an infinite time", get_func_name(fcinfo->flinfo->fn_oid))));
    }
    at->unix_seconds = seconds;
    at->nanosecond = nanosecond;
    return true;
}

/* mintid_new(kind text [, at timestamptz]): a new identifier of the kind, now or at `at`,
   greater than the one before of this session. */
PG_FUNCTION_INFO_V1(mintid_new);
Datum mintid_new(PG_FUNCTION_ARGS) {
    const mintid_make_request *request = request_of(fcinfo, text_of(PG_GETARG_TEXT_PP(0)), false, 0);
    mintid_make_time at;
    const bool at_given = time_argument(fcinfo, 1, &at);
    char made[MINTID_MAKE_TEXT_MAX];
    size_t size = 0;
    mintid_make_message message;
    const mintid_make_status status = mintid_make_text(backend_maker(), request, at_given ? &at : NULL, made, &size, &message);
    if (status != MINTID_MAKE_OK) {
        refuse_made(fcinfo, status, &message);
    }
    PG_RETURN_TEXT_P(cstring_to_text_with_len(made, (int)size));
}

/* mintid_uuid7(): a new version 7 UUID, for a uuid column's DEFAULT. */
PG_FUNCTION_INFO_V1(mintid_uuid7);
Datum mintid_uuid7(PG_FUNCTION_ARGS) {
    pg_uuid_t *uuid = (pg_uuid_t *)palloc(sizeof(pg_uuid_t));
    mintid_make_message message;
    const mintid_make_status status = mintid_make_uuid7(backend_maker(), uuid->data, &message);
    if (status != MINTID_MAKE_OK) {
        refuse_made(fcinfo, status, &message);
    }
    PG_RETURN_UUID_P(uuid);
}

/* mintid_new_snowflake(layout text, worker bigint [, at timestamptz]): a new Snowflake. */
PG_FUNCTION_INFO_V1(mintid_new_snowflake);
Datum mintid_new_snowflake(PG_FUNCTION_ARGS) {
    const mintid_make_request *request = request_of(fcinfo, text_of(PG_GETARG_TEXT_PP(0)), true, PG_GETARG_INT64(1));
    mintid_make_time at;
    const bool at_given = time_argument(fcinfo, 2, &at);
    unsigned char bytes[20];
    size_t size = 0;
    uint64 value = 0;
    mintid_make_message message;
    const mintid_make_status status = mintid_make_bytes(backend_maker(), request, at_given ? &at : NULL, bytes, &size, &message);
    if (status != MINTID_MAKE_OK) {
        refuse_made(fcinfo, status, &message);
    }
    for (size_t i = 0; i < size; ++i) {
        value = value << 8 | bytes[i];
    }
    PG_RETURN_INT64((int64)value);
}
