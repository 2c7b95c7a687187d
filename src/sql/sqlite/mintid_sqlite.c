/* The SQLite extension: mintid_kind, mintid_time, mintid_until, mintid_parse, mintid_lowest,
   mintid_lowest_uuid, mintid_convert and mintid_to_uuid over the reading core, and
   mintid_new and mintid_new_snowflake over the maker. Loaded with `.load .../mintid` or
   sqlite3_load_extension; every reading function is deterministic, every function innocuous,
   so generated columns and expression indexes may read, and a column's DEFAULT may make,
   also with PRAGMA trusted_schema = OFF. */
#include <math.h>
#include <sqlite3ext.h>
#include <string.h>

#include "sql/sql_maker.h"
#include "sql/sql_reader.h"

SQLITE_EXTENSION_INIT1

#define MINTID_UUID_BYTES 16

/* Text (or integer, as its decimal) of argument `i`; .data NULL when it is SQL NULL. A BLOB
   of 16 bytes is a UUID in binary and is given as its 36 characters, in `uuid_text`. */
static mintid_sql_text argument_text(sqlite3_value **argv, int i, char *uuid_text) {
    mintid_sql_text text = {NULL, 0};
    sqlite3_value *value = argv[i];
    switch (sqlite3_value_type(value)) {
        case SQLITE_NULL:
            break;
        case SQLITE_BLOB:
            if (uuid_text != NULL && sqlite3_value_bytes(value) == MINTID_UUID_BYTES) {
                mintid_sql_uuid_text(sqlite3_value_blob(value), uuid_text);
                text.data = uuid_text;
                text.size = 36;
                break;
            }
            /* any other BLOB is read as the bytes of a text */
            __attribute__((fallthrough));
        default:
            text.data = (const char *)sqlite3_value_text(value);
            text.size = (size_t)sqlite3_value_bytes(value);
            if (text.data == NULL) { /* out of memory, or an empty BLOB */
                text.data = "";
                text.size = 0;
            }
            break;
    }
    return text;
}

/* Sets the error of a refused argument: the function's name, what it takes, the value. */
static void refuse(sqlite3_context *context, const char *function, mintid_sql_status status, mintid_sql_text given) {
    char *message = sqlite3_mprintf("%s: %s: '%.*s'", function, mintid_sql_message(status), (int)(given.size > 200 ? 200 : given.size),
                                    given.data);
    if (message == NULL) {
        sqlite3_result_error_nomem(context);
        return;
    }
    sqlite3_result_error(context, message, -1);
    sqlite3_free(message);
}

enum reading_result { RESULT_KIND, RESULT_TIME, RESULT_UNTIL };

/* mintid_kind, mintid_time and mintid_until: (id [, snowflake]). */
static void answer_reading(sqlite3_context *context, int argc, sqlite3_value **argv, const char *function,
                           enum reading_result result) {
    char uuid_text[36];
    const mintid_sql_text id = argument_text(argv, 0, uuid_text);
    mintid_sql_text snowflake = {NULL, 0};
    if (argc > 1) {
        snowflake = argument_text(argv, 1, NULL);
        if (snowflake.data == NULL) {
            return; /* NULL */
        }
    }
    if (id.data == NULL) {
        return;
    }
    mintid_sql_reading reading;
    const mintid_sql_status status = mintid_sql_read(id, snowflake, result != RESULT_KIND, &reading);
    if (status != MINTID_SQL_OK) {
        refuse(context, function, status, snowflake);
        return;
    }
    if (!reading.valid) {
        return;
    }
    if (result == RESULT_KIND) {
        sqlite3_result_text(context, reading.kind, (int)reading.kind_size, SQLITE_STATIC);
    } else if (reading.has_instant) {
        const char *text = result == RESULT_TIME ? reading.time_text : reading.until_text;
        const size_t size = result == RESULT_TIME ? reading.time_text_size : reading.until_text_size;
        sqlite3_result_text(context, text, (int)size, SQLITE_TRANSIENT);
    }
}

static void mintid_kind(sqlite3_context *context, int argc, sqlite3_value **argv) {
    answer_reading(context, argc, argv, "mintid_kind", RESULT_KIND);
}

static void mintid_time(sqlite3_context *context, int argc, sqlite3_value **argv) {
    answer_reading(context, argc, argv, "mintid_time", RESULT_TIME);
}

static void mintid_until(sqlite3_context *context, int argc, sqlite3_value **argv) {
    answer_reading(context, argc, argv, "mintid_until", RESULT_UNTIL);
}

/* mintid_parse(id [, snowflake]): mintid-parse --json's line for the id. */
static void mintid_parse(sqlite3_context *context, int argc, sqlite3_value **argv) {
    char uuid_text[36];
    const mintid_sql_text id = argument_text(argv, 0, uuid_text);
    const mintid_sql_text snowflake = argc > 1 ? argument_text(argv, 1, NULL) : (mintid_sql_text){NULL, 0};
    if (id.data == NULL || (argc > 1 && snowflake.data == NULL)) {
        return;
    }
    char *json = sqlite3_malloc(MINTID_SQL_JSON_MAX);
    if (json == NULL) {
        sqlite3_result_error_nomem(context);
        return;
    }
    size_t size = 0;
    const mintid_sql_status status = mintid_sql_json(id, snowflake, json, &size);
    if (status != MINTID_SQL_OK) {
        sqlite3_free(json);
        refuse(context, "mintid_parse", status, snowflake);
        return;
    }
    sqlite3_result_text(context, json, (int)size, sqlite3_free);
}

/* The instant `value` stands for: a time text as SQLite's date functions write it, or Unix
   seconds as an integer or a real number (to the microsecond). Zero for anything else. */
static int read_instant(sqlite3_value *value, sqlite3_int64 *unix_seconds, int *nanosecond) {
    switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
            *unix_seconds = sqlite3_value_int64(value);
            *nanosecond = 0;
            return 1;
        case SQLITE_FLOAT: {
            /* A double holds about sixteen digits: those of the seconds, and of their
               fraction to the nearest microsecond. */
            const double seconds = sqlite3_value_double(value);
            double whole = floor(seconds);
            if (!(whole >= -1e15 && whole <= 1e15)) { /* also NaN */
                return 0;
            }
            double microseconds = floor((seconds - whole) * 1e6 + 0.5);
            if (microseconds >= 1e6) {
                microseconds -= 1e6;
                whole += 1;
            }
            *unix_seconds = (sqlite3_int64)whole;
            *nanosecond = (int)microseconds * 1000;
            return 1;
        }
        case SQLITE_TEXT: {
            const mintid_sql_text text = {(const char *)sqlite3_value_text(value), (size_t)sqlite3_value_bytes(value)};
            int64_t seconds = 0;
            int32_t fraction = 0;
            if (text.data == NULL || !mintid_sql_parse_time(text, &seconds, &fraction)) {
                return 0;
            }
            *unix_seconds = seconds;
            *nanosecond = fraction;
            return 1;
        }
        default:
            return 0;
    }
}

/* The arguments of mintid_lowest and mintid_lowest_uuid; false when one is NULL, and so the
   answer. The kind and the epoch are checked even when the time is none, so that a wrong
   argument is never hidden behind NULL: `has_instant` tells. */
typedef struct {
    mintid_sql_text kind;
    mintid_sql_text snowflake;
    sqlite3_int64 unix_seconds;
    int nanosecond;
    int has_instant;
} lowest_arguments;

static int read_lowest_arguments(int argc, sqlite3_value **argv, lowest_arguments *arguments) {
    arguments->kind = argument_text(argv, 0, NULL);
    arguments->snowflake = argc > 2 ? argument_text(argv, 2, NULL) : (mintid_sql_text){NULL, 0};
    if (arguments->kind.data == NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL ||
        (argc > 2 && arguments->snowflake.data == NULL)) {
        return 0;
    }
    arguments->unix_seconds = 0;
    arguments->nanosecond = 0;
    arguments->has_instant = read_instant(argv[1], &arguments->unix_seconds, &arguments->nanosecond);
    return 1;
}

/* Sets the error of a refused argument of mintid_lowest or mintid_lowest_uuid, the layout
   or the kind; false when there is none. */
static int refuse_lowest(sqlite3_context *context, const char *function, mintid_sql_status status,
                         const lowest_arguments *a) {
    if (status == MINTID_SQL_BAD_SNOWFLAKE) {
        refuse(context, function, status, a->snowflake);
        return 1;
    }
    if (status == MINTID_SQL_BAD_KIND || status == MINTID_SQL_NEEDS_SNOWFLAKE || status == MINTID_SQL_BAD_UUID_KIND) {
        refuse(context, function, status, a->kind);
        return 1;
    }
    return 0;
}

/* mintid_lowest(kind, at [, snowflake]). */
static void mintid_lowest(sqlite3_context *context, int argc, sqlite3_value **argv) {
    lowest_arguments a;
    if (!read_lowest_arguments(argc, argv, &a)) {
        return;
    }
    char lowest[MINTID_SQL_LOWEST_MAX];
    size_t size = 0;
    const mintid_sql_status status = mintid_sql_lowest(a.kind, a.unix_seconds, a.nanosecond, a.snowflake, lowest, &size);
    if (!refuse_lowest(context, "mintid_lowest", status, &a) && status == MINTID_SQL_OK && a.has_instant) {
        sqlite3_result_text(context, lowest, (int)size, SQLITE_TRANSIENT);
    }
}

/* mintid_lowest_uuid(kind, at [, snowflake]): the same as a 16-byte BLOB, for columns that
   keep UUIDs (or ULIDs) as such, which SQLite ranks apart from text. */
static void mintid_lowest_uuid(sqlite3_context *context, int argc, sqlite3_value **argv) {
    lowest_arguments a;
    if (!read_lowest_arguments(argc, argv, &a)) {
        return;
    }
    unsigned char bytes[MINTID_UUID_BYTES];
    const mintid_sql_status status = mintid_sql_lowest_uuid(a.kind, a.unix_seconds, a.nanosecond, a.snowflake, bytes);
    if (!refuse_lowest(context, "mintid_lowest_uuid", status, &a) && status == MINTID_SQL_OK && a.has_instant) {
        sqlite3_result_blob(context, bytes, MINTID_UUID_BYTES, SQLITE_TRANSIENT);
    }
}

/* mintid_convert(id, form [, snowflake]): the identifier in the form, as mintid-parse --to
   gives it; NULL where it does not convert. */
static void mintid_convert(sqlite3_context *context, int argc, sqlite3_value **argv) {
    char uuid_text[36];
    const mintid_sql_text id = argument_text(argv, 0, uuid_text);
    const mintid_sql_text form = argument_text(argv, 1, NULL);
    const mintid_sql_text snowflake = argc > 2 ? argument_text(argv, 2, NULL) : (mintid_sql_text){NULL, 0};
    if (id.data == NULL || form.data == NULL || (argc > 2 && snowflake.data == NULL)) {
        return;
    }
    char converted[MINTID_SQL_CONVERT_MAX];
    size_t size = 0;
    const mintid_sql_status status = mintid_sql_convert(id, form, snowflake, 0, converted, &size);
    if (status == MINTID_SQL_BAD_FORM || status == MINTID_SQL_BAD_SNOWFLAKE || status == MINTID_SQL_NEEDS_SNOWFLAKE) {
        refuse(context, "mintid_convert", status, status == MINTID_SQL_BAD_SNOWFLAKE ? snowflake : form);
    } else if (status == MINTID_SQL_OK) {
        sqlite3_result_text(context, converted, (int)size, SQLITE_TRANSIENT);
    }
}

/* mintid_to_uuid(id): a UUID, ULID or TypeID as the 16-byte BLOB of its UUID. */
static void mintid_to_uuid(sqlite3_context *context, int argc, sqlite3_value **argv) {
    (void)argc;
    char uuid_text[36];
    const mintid_sql_text id = argument_text(argv, 0, uuid_text);
    unsigned char bytes[MINTID_UUID_BYTES];
    if (id.data != NULL && mintid_sql_to_uuid(id, bytes) == MINTID_SQL_OK) {
        sqlite3_result_blob(context, bytes, MINTID_UUID_BYTES, SQLITE_TRANSIENT);
    }
}

/* The request that the kind (and layout and worker) arguments name, checked once for a
   statement where they are constant (SQLite keeps it as the first argument's aux data); NULL
   after setting the error. */
static const mintid_make_request *make_request(sqlite3_context *context, const char *function, mintid_sql_text kind,
                                               mintid_sql_text snowflake, int worker_given, sqlite3_int64 worker) {
    const mintid_make_request *kept = sqlite3_get_auxdata(context, 0);
    if (kept != NULL) {
        return kept;
    }
    mintid_make_status status = MINTID_MAKE_OK;
    mintid_make_message message;
    mintid_make_request *request = mintid_make_request_new(kind, snowflake, worker_given, worker, &status, &message);
    if (request == NULL) {
        if (status == MINTID_MAKE_NO_MEMORY) {
            sqlite3_result_error_nomem(context);
            return NULL;
        }
        char *text = sqlite3_mprintf("%s: %.*s", function, (int)message.size, message.text);
        sqlite3_result_error(context, text != NULL ? text : function, -1);
        sqlite3_free(text);
        return NULL;
    }
    sqlite3_set_auxdata(context, 0, request, (void (*)(void *))mintid_make_request_free);
    return sqlite3_get_auxdata(context, 0) != NULL ? request : NULL;
}

/* Makes the request's next identifier, at the time of argument `at_index` when there is one
   (NULL gives NULL), as text or, for a Snowflake, an integer. */
static void answer_made(sqlite3_context *context, const char *function, const mintid_make_request *request,
                        int argc, sqlite3_value **argv, int at_index, int as_integer) {
    mintid_make_time at = {0, 0};
    const int at_given = argc > at_index;
    if (at_given) {
        if (sqlite3_value_type(argv[at_index]) == SQLITE_NULL) {
            return;
        }
        sqlite3_int64 seconds = 0;
        int nanosecond = 0;
        if (!read_instant(argv[at_index], &seconds, &nanosecond)) {
            char *text = sqlite3_mprintf("%s: invalid time '%.*s' (ISO 8601 or Unix seconds)", function, 200,
                                         (const char *)sqlite3_value_text(argv[at_index]));
            sqlite3_result_error(context, text != NULL ? text : function, -1);
            sqlite3_free(text);
            return;
        }
        at.unix_seconds = seconds;
        at.nanosecond = nanosecond;
    }
    mintid_maker *maker = mintid_thread_maker();
    if (maker == NULL) {
        sqlite3_result_error_nomem(context);
        return;
    }
    mintid_make_message message;
    mintid_make_status status;
    if (as_integer) {
        unsigned char bytes[20];
        size_t size = 0;
        status = mintid_make_bytes(maker, request, at_given ? &at : NULL, bytes, &size, &message);
        if (status == MINTID_MAKE_OK) {
            sqlite3_uint64 value = 0;
            for (size_t i = 0; i < size; ++i) {
                value = value << 8 | bytes[i];
            }
            sqlite3_result_int64(context, (sqlite3_int64)value);
            return;
        }
    } else {
        char text[MINTID_MAKE_TEXT_MAX];
        size_t size = 0;
        status = mintid_make_text(maker, request, at_given ? &at : NULL, text, &size, &message);
        if (status == MINTID_MAKE_OK) {
            sqlite3_result_text(context, text, (int)size, SQLITE_TRANSIENT);
            return;
        }
    }
    char *text = sqlite3_mprintf("%s: %.*s", function, (int)message.size, message.text);
    sqlite3_result_error(context, text != NULL ? text : function, -1);
    sqlite3_free(text);
}

/* mintid_new(kind [, at]): a new identifier of the kind, now or at `at` (ISO 8601 or Unix
   seconds), greater than the one before of this thread. */
static void mintid_new(sqlite3_context *context, int argc, sqlite3_value **argv) {
    const mintid_sql_text kind = argument_text(argv, 0, NULL);
    if (kind.data == NULL) {
        return;
    }
    const mintid_make_request *request = make_request(context, "mintid_new", kind, (mintid_sql_text){NULL, 0}, 0, 0);
    if (request != NULL) {
        answer_made(context, "mintid_new", request, argc, argv, 1, 0);
    }
}

/* mintid_new_snowflake(layout, worker [, at]): a new Snowflake of the layout and worker, as an
   integer. */
static void mintid_new_snowflake(sqlite3_context *context, int argc, sqlite3_value **argv) {
    const mintid_sql_text layout = argument_text(argv, 0, NULL);
    if (layout.data == NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        return;
    }
    if (sqlite3_value_type(argv[1]) != SQLITE_INTEGER) {
        sqlite3_result_error(context, "mintid_new_snowflake: the worker is an integer", -1);
        return;
    }
    const mintid_sql_text kind = {"snowflake", 9};
    const mintid_make_request *request =
        make_request(context, "mintid_new_snowflake", kind, layout, 1, sqlite3_value_int64(argv[1]));
    if (request != NULL) {
        answer_made(context, "mintid_new_snowflake", request, argc, argv, 2, 1);
    }
}

#ifndef SQLITE_INNOCUOUS
#define SQLITE_INNOCUOUS 0x000200000
#endif

__attribute__((visibility("default"))) int sqlite3_mintid_init(sqlite3 *db, char **error,
                                                               const sqlite3_api_routines *api) {
    (void)error;
    SQLITE_EXTENSION_INIT2(api);
    static const struct {
        const char *name;
        int min_arguments;
        int max_arguments;
        void (*function)(sqlite3_context *, int, sqlite3_value **);
    } functions[] = {
        {"mintid_kind", 1, 2, mintid_kind},       {"mintid_time", 1, 2, mintid_time},
        {"mintid_until", 1, 2, mintid_until},     {"mintid_parse", 1, 2, mintid_parse},
        {"mintid_lowest", 2, 3, mintid_lowest},   {"mintid_lowest_uuid", 2, 3, mintid_lowest_uuid},
        {"mintid_convert", 2, 3, mintid_convert}, {"mintid_to_uuid", 1, 1, mintid_to_uuid},
    };
    /* The makers answer anew at each call: never deterministic. */
    static const struct {
        const char *name;
        int min_arguments;
        int max_arguments;
        void (*function)(sqlite3_context *, int, sqlite3_value **);
    } makers[] = {
        {"mintid_new", 1, 2, mintid_new},
        {"mintid_new_snowflake", 2, 3, mintid_new_snowflake},
    };
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    for (size_t i = 0; i < sizeof functions / sizeof functions[0]; ++i) {
        for (int n = functions[i].min_arguments; n <= functions[i].max_arguments; ++n) {
            const int rc = sqlite3_create_function(db, functions[i].name, n, flags, NULL, functions[i].function, NULL, NULL);
            if (rc != SQLITE_OK) {
                return rc;
            }
        }
    }
    for (size_t i = 0; i < sizeof makers / sizeof makers[0]; ++i) {
        for (int n = makers[i].min_arguments; n <= makers[i].max_arguments; ++n) {
            const int rc = sqlite3_create_function(db, makers[i].name, n, SQLITE_UTF8 | SQLITE_INNOCUOUS, NULL,
                                                   makers[i].function, NULL, NULL);
            if (rc != SQLITE_OK) {
                return rc;
            }
        }
    }
    return SQLITE_OK;
}
