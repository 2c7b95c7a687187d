/* The DuckDB extension: mintid_kind, mintid_time, mintid_until, mintid_span, mintid_parse,
   mintid_lowest, mintid_lowest_uuid, mintid_scan, mintid_convert and mintid_to_uuid over the
   reading core, mintid_new, mintid_uuid7 and mintid_new_snowflake over the maker (one a
   thread, volatile), vectorised over DuckDB's chunks, against DuckDB's stable C API (v1.2.0) alone, so that one file loads in every
   DuckDB release from 1.2 on. Identifiers come as VARCHAR, UUID or, with a Snowflake layout,
   BIGINT and UBIGINT. */
#define DUCKDB_EXTENSION_NAME mintid
#include <duckdb_extension.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "reading/uuid7_time.h"
#include "sql/sql_maker.h"
#include "sql/sql_reader.h"

DUCKDB_EXTENSION_EXTERN

/* What a reading function answers. */
typedef enum { ANSWER_KIND, ANSWER_TIME, ANSWER_UNTIL, ANSWER_SPAN, ANSWER_PARSE } answer_type;

/* How an identifier comes. */
typedef enum { FROM_TEXT, FROM_UUID, FROM_BIGINT, FROM_UBIGINT } id_type;

/* What a function is registered with: its name, for its messages, and what it does. */
typedef struct {
    const char *name;
    answer_type answer;
    id_type from;
} function_kind;

/* Strings and validity masks are read and written by the layouts duckdb.h documents (a
   string of up to 12 bytes inlined, a mask of one bit a row in 64-bit words) rather than by
   the API's functions, which would cost a call through a pointer for every row. */
static mintid_sql_text text_of(const duckdb_string_t *string) {
    const uint32_t length = string->value.inlined.length;
    mintid_sql_text text = {length <= sizeof string->value.inlined.inlined ? string->value.inlined.inlined
                                                                          : string->value.pointer.ptr,
                            length};
    return text;
}

static int row_is_valid(const uint64_t *validity, idx_t row) {
    return validity == NULL || (validity[row / 64] >> (row % 64) & 1) != 0;
}

static void set_row_invalid(uint64_t *validity, idx_t row) {
    validity[row / 64] &= ~((uint64_t)1 << (row % 64));
}

/* The columns a function is called with (at most three: an identifier or text, a kind or a
   time, a layout), with their data and NULL masks. */
typedef struct {
    idx_t count;
    void *data[3];
    uint64_t *validity[3];
} call_arguments;

static call_arguments arguments_of(duckdb_data_chunk input) {
    call_arguments arguments = {0, {NULL, NULL, NULL}, {NULL, NULL, NULL}};
    const idx_t count = duckdb_data_chunk_get_column_count(input);
    arguments.count = count < 3 ? count : 3;
    for (idx_t column = 0; column < arguments.count; ++column) {
        duckdb_vector vector = duckdb_data_chunk_get_vector(input, column);
        arguments.data[column] = duckdb_vector_get_data(vector);
        arguments.validity[column] = duckdb_vector_get_validity(vector);
    }
    return arguments;
}

/* Whether no argument of row `row` is NULL. */
static int arguments_valid(const call_arguments *arguments, idx_t row) {
    for (idx_t column = 0; column < arguments->count; ++column) {
        if (!row_is_valid(arguments->validity[column], row)) {
            return 0;
        }
    }
    return 1;
}

/* The text argument in column `column` of row `row`, or no text where it is not given. */
static mintid_sql_text text_argument(const call_arguments *arguments, idx_t column, idx_t row) {
    if (column >= arguments->count) {
        return (mintid_sql_text){NULL, 0};
    }
    return text_of((const duckdb_string_t *)arguments->data[column] + row);
}

/* The error of a refused argument: the function's name, what is refused and the value. */
static void refuse(duckdb_function_info info, const char *function, mintid_sql_status status, mintid_sql_text given) {
    char message[1024];
    const int shown = given.size > 200 ? 200 : (int)given.size;
    snprintf(message, sizeof message, "%s: %s: '%.*s'", function, mintid_sql_message(status), shown, given.data);
    duckdb_scalar_function_set_error(info, message);
}

/* The 16 bytes of a DuckDB UUID, which keeps them as a HUGEINT with its top bit flipped so
   that signed order is the bytes' order. */
static void uuid_bytes(const duckdb_hugeint *uuid, unsigned char *bytes) {
    const uint64_t upper = (uint64_t)uuid->upper ^ ((uint64_t)1 << 63);
    for (int i = 0; i < 8; ++i) {
        bytes[i] = (unsigned char)(upper >> (56 - 8 * i));
        bytes[8 + i] = (unsigned char)(uuid->lower >> (56 - 8 * i));
    }
}

static void bytes_to_uuid(const unsigned char *bytes, duckdb_hugeint *uuid) {
    uint64_t upper = 0;
    uint64_t lower = 0;
    for (int i = 0; i < 8; ++i) {
        upper = upper << 8 | bytes[i];
        lower = lower << 8 | bytes[8 + i];
    }
    uuid->upper = (int64_t)(upper ^ ((uint64_t)1 << 63));
    uuid->lower = lower;
}

/* The text of row `row` of the identifier vector, which is of type `from`: a number's digits
   and a UUID's 36 characters are written at `room`. */
static mintid_sql_text id_text(id_type from, void *ids, idx_t row, char room[40]) {
    mintid_sql_text id = {room, 0};
    switch (from) {
        case FROM_TEXT:
            return text_of((duckdb_string_t *)ids + row);
        case FROM_UUID: {
            unsigned char bytes[16];
            uuid_bytes((duckdb_hugeint *)ids + row, bytes);
            mintid_sql_uuid_text(bytes, room);
            id.size = 36;
            break;
        }
        case FROM_BIGINT:
            id.size = (size_t)snprintf(room, 40, "%lld", (long long)((int64_t *)ids)[row]);
            break;
        case FROM_UBIGINT:
            id.size = (size_t)snprintf(room, 40, "%llu", (unsigned long long)((uint64_t *)ids)[row]);
            break;
    }
    return id;
}

/* Reads row `row` of the identifier vector as the function's type says. Returns the status
   of the read. */
static mintid_sql_status read_row(const function_kind *kind, void *ids, idx_t row, mintid_sql_text layout,
                                  mintid_sql_reading *reading) {
    if (kind->from == FROM_UUID) {
        /* A UUID's bytes are read as they are, with no text between. */
        unsigned char bytes[16];
        uuid_bytes((duckdb_hugeint *)ids + row, bytes);
        mintid_sql_read_uuid(bytes, 0, reading);
        return MINTID_SQL_OK;
    }
    char room[40];
    return mintid_sql_read(id_text(kind->from, ids, row, room), layout, 0, reading);
}

/* mintid_time, mintid_until and mintid_span of a UUID column: a loop of its own, as tight as
   DuckDB's own functions', over the quick road to a UUID's span. */
static void uuid_span_rows(answer_type answer, idx_t rows, const duckdb_hugeint *uuids, const uint64_t *validity,
                           duckdb_vector output) {
    duckdb_vector_ensure_validity_writable(output);
    uint64_t *out_validity = duckdb_vector_get_validity(output);
    int64_t *out = (int64_t *)duckdb_vector_get_data(output);
    duckdb_interval *spans = (duckdb_interval *)out;
    if (answer == ANSWER_TIME && validity == NULL) {
        /* The common chunk, of version 7 UUIDs and no NULL: a loop with no branch, which the
           compiler can vectorise; any other UUID sends the chunk down the loop below. */
        int all_version_7 = 1;
        for (idx_t row = 0; row < rows; ++row) {
            int64_t milliseconds = 0;
            all_version_7 &= mintid_uuid7_milliseconds((uint64_t)uuids[row].upper ^ ((uint64_t)1 << 63),
                                                       uuids[row].lower, &milliseconds);
            out[row] = milliseconds * 1000;
        }
        if (all_version_7) {
            return;
        }
    }
    for (idx_t row = 0; row < rows; ++row) {
        const uint64_t high = (uint64_t)uuids[row].upper ^ ((uint64_t)1 << 63);
        int64_t time_us = 0;
        int64_t until_us = 0;
        if (!row_is_valid(validity, row) ||
            !mintid_sql_uuid_instant(high, uuids[row].lower, &time_us, &until_us)) {
            set_row_invalid(out_validity, row);
        } else if (answer == ANSWER_SPAN) {
            const duckdb_interval span = {0, 0, until_us - time_us};
            spans[row] = span;
        } else {
            out[row] = answer == ANSWER_TIME ? time_us : until_us;
        }
    }
}

/* mintid_kind, mintid_time, mintid_until, mintid_span: one reading a row, NULL for NULL
   input, junk and what the answer does not apply to; a layout it does not take is an
   error. */
static void read_rows(duckdb_function_info info, duckdb_data_chunk input, duckdb_vector output) {
    const function_kind *kind = (const function_kind *)duckdb_scalar_function_get_extra_info(info);
    const idx_t rows = duckdb_data_chunk_get_size(input);
    const call_arguments arguments = arguments_of(input);
    void *ids = arguments.data[0];
    if (kind->from == FROM_UUID && kind->answer != ANSWER_KIND) {
        uuid_span_rows(kind->answer, rows, (const duckdb_hugeint *)ids, arguments.validity[0], output);
        return;
    }
    duckdb_vector_ensure_validity_writable(output);
    uint64_t *out_validity = duckdb_vector_get_validity(output);
    void *out = duckdb_vector_get_data(output);
    for (idx_t row = 0; row < rows; ++row) {
        if (!arguments_valid(&arguments, row)) {
            set_row_invalid(out_validity, row);
            continue;
        }
        const mintid_sql_text layout = text_argument(&arguments, 1, row);
        mintid_sql_reading reading;
        const mintid_sql_status status = read_row(kind, ids, row, layout, &reading);
        if (status != MINTID_SQL_OK) {
            refuse(info, kind->name, status, layout);
            return;
        }
        const int answered = kind->answer == ANSWER_KIND ? reading.valid : reading.has_instant;
        if (!answered) {
            set_row_invalid(out_validity, row);
            continue;
        }
        switch (kind->answer) {
            case ANSWER_KIND:
                duckdb_vector_assign_string_element_len(output, row, reading.kind, reading.kind_size);
                break;
            case ANSWER_TIME:
                ((int64_t *)out)[row] = reading.time_us;
                break;
            case ANSWER_UNTIL:
                ((int64_t *)out)[row] = reading.until_us;
                break;
            case ANSWER_SPAN: {
                duckdb_interval span = {0, 0, reading.until_us - reading.time_us};
                ((duckdb_interval *)out)[row] = span;
                break;
            }
            case ANSWER_PARSE: /* parse_rows */
                break;
        }
    }
}

/* The members of mintid_parse's STRUCT, the keys of --json's object, in order. */
enum { PARSE_ID, PARSE_KIND, PARSE_TIME, PARSE_UNTIL, PARSE_ZONE, PARSE_VERSION, PARSE_VARIANT, PARSE_FIELDS,
       PARSE_ERROR, PARSE_WARNING, PARSE_MEMBERS };

/* Sets member `member` of row `row` to `size` bytes of text, or to NULL when `data` is. */
static void put_member_text(duckdb_vector *members, idx_t member, idx_t row, const char *data, size_t size) {
    if (data == NULL) {
        set_row_invalid(duckdb_vector_get_validity(members[member]), row);
    } else {
        duckdb_vector_assign_string_element_len(members[member], row, data, size);
    }
}

/* mintid_parse: --json's object as a STRUCT of its keys, "fields" as the JSON text of its
   object, the times as --json's texts (exact, and local where the identifier's is); NULL
   for NULL input. */
static void parse_rows(duckdb_function_info info, duckdb_data_chunk input, duckdb_vector output) {
    const function_kind *kind = (const function_kind *)duckdb_scalar_function_get_extra_info(info);
    const idx_t rows = duckdb_data_chunk_get_size(input);
    const call_arguments arguments = arguments_of(input);
    duckdb_vector_ensure_validity_writable(output);
    uint64_t *out_validity = duckdb_vector_get_validity(output);
    duckdb_vector members[PARSE_MEMBERS];
    for (idx_t m = 0; m < PARSE_MEMBERS; ++m) {
        members[m] = duckdb_struct_vector_get_child(output, m);
        duckdb_vector_ensure_validity_writable(members[m]);
    }
    int32_t *versions = (int32_t *)duckdb_vector_get_data(members[PARSE_VERSION]);
    mintid_sql_parts parts;
    for (idx_t row = 0; row < rows; ++row) {
        if (!arguments_valid(&arguments, row)) {
            set_row_invalid(out_validity, row);
            for (idx_t m = 0; m < PARSE_MEMBERS; ++m) {
                set_row_invalid(duckdb_vector_get_validity(members[m]), row);
            }
            continue;
        }
        const mintid_sql_text layout = text_argument(&arguments, 1, row);
        char room[40];
        const mintid_sql_status status =
            mintid_sql_read_parts(id_text(kind->from, arguments.data[0], row, room), layout, &parts);
        if (status != MINTID_SQL_OK) {
            refuse(info, kind->name, status, layout);
            return;
        }
        const int has_time = parts.has_time;
        put_member_text(members, PARSE_ID, row, parts.id, parts.id_size);
        put_member_text(members, PARSE_KIND, row, parts.reading.kind, parts.reading.kind_size);
        put_member_text(members, PARSE_TIME, row, has_time ? parts.time_text : NULL, parts.time_text_size);
        put_member_text(members, PARSE_UNTIL, row, has_time ? parts.until_text : NULL, parts.until_text_size);
        put_member_text(members, PARSE_ZONE, row, parts.zone, parts.zone_size);
        if (parts.version >= 0) {
            versions[row] = parts.version;
        } else {
            set_row_invalid(duckdb_vector_get_validity(members[PARSE_VERSION]), row);
        }
        put_member_text(members, PARSE_VARIANT, row, parts.variant, parts.variant_size);
        put_member_text(members, PARSE_FIELDS, row, parts.fields_size > 0 ? parts.fields : NULL, parts.fields_size);
        put_member_text(members, PARSE_ERROR, row, parts.error_size > 0 ? parts.error : NULL, parts.error_size);
        put_member_text(members, PARSE_WARNING, row, parts.warning_size > 0 ? parts.warning : NULL,
                        parts.warning_size);
    }
}

/* DuckDB keeps -infinity and infinity as the ends of int64; every identifier lies between. */
static int is_finite_timestamp(int64_t microseconds) {
    return microseconds != INT64_MAX && microseconds != -INT64_MAX;
}

/* mintid_lowest(kind, at [, layout]) as text; mintid_lowest_uuid as a UUID. */
static void lowest_rows(duckdb_function_info info, duckdb_data_chunk input, duckdb_vector output) {
    const function_kind *kind = (const function_kind *)duckdb_scalar_function_get_extra_info(info);
    const idx_t rows = duckdb_data_chunk_get_size(input);
    const call_arguments arguments = arguments_of(input);
    const int64_t *times = (const int64_t *)arguments.data[1];
    duckdb_vector_ensure_validity_writable(output);
    uint64_t *out_validity = duckdb_vector_get_validity(output);
    for (idx_t row = 0; row < rows; ++row) {
        if (!arguments_valid(&arguments, row)) {
            set_row_invalid(out_validity, row);
            continue;
        }
        const mintid_sql_text id_kind = text_argument(&arguments, 0, row);
        const mintid_sql_text layout = text_argument(&arguments, 2, row);
        const int64_t at = times[row];
        int64_t seconds = at / 1000000;
        int64_t microseconds = at % 1000000;
        if (microseconds < 0) {
            microseconds += 1000000;
            --seconds;
        }
        /* The kind and the layout are checked even for an infinite time, so that a wrong
           argument is never hidden behind NULL. */
        mintid_sql_status status;
        if (kind->answer == ANSWER_KIND) {
            char lowest[MINTID_SQL_LOWEST_MAX];
            size_t size = 0;
            status = mintid_sql_lowest(id_kind, seconds, (int32_t)(microseconds * 1000), layout, lowest, &size);
            if (status == MINTID_SQL_OK && is_finite_timestamp(at)) {
                duckdb_vector_assign_string_element_len(output, row, lowest, size);
                continue;
            }
        } else {
            unsigned char bytes[16];
            status = mintid_sql_lowest_uuid(id_kind, seconds, (int32_t)(microseconds * 1000), layout, bytes);
            if (status == MINTID_SQL_OK && is_finite_timestamp(at)) {
                bytes_to_uuid(bytes, (duckdb_hugeint *)duckdb_vector_get_data(output) + row);
                continue;
            }
        }
        if (status == MINTID_SQL_BAD_SNOWFLAKE) {
            refuse(info, kind->name, status, layout);
            return;
        }
        if (status != MINTID_SQL_OK && status != MINTID_SQL_NULL) {
            refuse(info, kind->name, status, id_kind);
            return;
        }
        set_row_invalid(out_validity, row);
    }
}

/* mintid_convert(id, form [, layout]): each identifier in the form, as mintid-parse --to gives
   it, NULL where it does not convert; mintid_to_uuid(id): a UUID, ULID or TypeID as a UUID. */
static void convert_rows(duckdb_function_info info, duckdb_data_chunk input, duckdb_vector output) {
    const function_kind *kind = (const function_kind *)duckdb_scalar_function_get_extra_info(info);
    const idx_t rows = duckdb_data_chunk_get_size(input);
    const call_arguments arguments = arguments_of(input);
    duckdb_vector_ensure_validity_writable(output);
    uint64_t *out_validity = duckdb_vector_get_validity(output);
    for (idx_t row = 0; row < rows; ++row) {
        if (!arguments_valid(&arguments, row)) {
            set_row_invalid(out_validity, row);
            continue;
        }
        char room[40];
        const mintid_sql_text id = id_text(kind->from, arguments.data[0], row, room);
        if (kind->answer == ANSWER_TIME) { /* mintid_to_uuid */
            unsigned char bytes[16];
            if (mintid_sql_to_uuid(id, bytes) == MINTID_SQL_OK) {
                bytes_to_uuid(bytes, (duckdb_hugeint *)duckdb_vector_get_data(output) + row);
            } else {
                set_row_invalid(out_validity, row);
            }
            continue;
        }
        const mintid_sql_text form = text_argument(&arguments, 1, row);
        const mintid_sql_text layout = text_argument(&arguments, 2, row);
        char converted[MINTID_SQL_CONVERT_MAX];
        size_t size = 0;
        const mintid_sql_status status = mintid_sql_convert(id, form, layout, 0, converted, &size);
        if (status == MINTID_SQL_OK) {
            duckdb_vector_assign_string_element_len(output, row, converted, size);
        } else if (status == MINTID_SQL_NULL) {
            set_row_invalid(out_validity, row);
        } else {
            refuse(info, kind->name, status, status == MINTID_SQL_BAD_SNOWFLAKE ? layout : form);
            return;
        }
    }
}

/* The identifiers a scan found in one row, gathered before they are written out. */
typedef struct {
    mintid_sql_found *items;
    size_t count;
    size_t capacity;
    int out_of_memory;
} found_list;

static void gather_found(void *context, const mintid_sql_found *found) {
    found_list *list = (found_list *)context;
    if (list->count == list->capacity) {
        const size_t capacity = list->capacity == 0 ? 16 : 2 * list->capacity;
        mintid_sql_found *items = (mintid_sql_found *)realloc(list->items, capacity * sizeof *items);
        if (items == NULL) {
            list->out_of_memory = 1;
            return;
        }
        list->items = items;
        list->capacity = capacity;
    }
    list->items[list->count++] = *found;
}

/* The members of a scan's STRUCT, in order. */
enum { SCAN_ID, SCAN_COLUMN, SCAN_KIND, SCAN_TIME, SCAN_UNTIL, SCAN_MEMBERS };

/* Writes the identifiers of `list`, found in `text`, as the list entries from `at` on. */
static void write_found(duckdb_vector output, idx_t at, mintid_sql_text text, const found_list *list) {
    duckdb_vector entries = duckdb_list_vector_get_child(output);
    duckdb_vector members[SCAN_MEMBERS];
    for (idx_t m = 0; m < SCAN_MEMBERS; ++m) {
        members[m] = duckdb_struct_vector_get_child(entries, m);
    }
    int64_t *columns = (int64_t *)duckdb_vector_get_data(members[SCAN_COLUMN]);
    int64_t *times = (int64_t *)duckdb_vector_get_data(members[SCAN_TIME]);
    int64_t *untils = (int64_t *)duckdb_vector_get_data(members[SCAN_UNTIL]);
    duckdb_vector_ensure_validity_writable(members[SCAN_TIME]);
    duckdb_vector_ensure_validity_writable(members[SCAN_UNTIL]);
    uint64_t *time_validity = duckdb_vector_get_validity(members[SCAN_TIME]);
    uint64_t *until_validity = duckdb_vector_get_validity(members[SCAN_UNTIL]);
    for (size_t i = 0; i < list->count; ++i) {
        const mintid_sql_found *found = &list->items[i];
        const idx_t entry = at + i;
        duckdb_vector_assign_string_element_len(members[SCAN_ID], entry, text.data + found->offset, found->size);
        columns[entry] = (int64_t)found->offset + 1;
        duckdb_vector_assign_string_element_len(members[SCAN_KIND], entry, found->reading.kind, found->reading.kind_size);
        if (found->reading.has_instant) {
            times[entry] = found->reading.time_us;
            untils[entry] = found->reading.until_us;
        } else {
            set_row_invalid(time_validity, entry);
            set_row_invalid(until_validity, entry);
        }
    }
}

/* mintid_scan(text [, kinds [, layout]]): the identifiers inside each text, as --scan finds
   them, in a LIST of STRUCT(id, column, kind, time, until); an empty list for none. */
static void scan_rows(duckdb_function_info info, duckdb_data_chunk input, duckdb_vector output) {
    const function_kind *kind = (const function_kind *)duckdb_scalar_function_get_extra_info(info);
    const idx_t rows = duckdb_data_chunk_get_size(input);
    const call_arguments arguments = arguments_of(input);
    duckdb_list_entry *entries = (duckdb_list_entry *)duckdb_vector_get_data(output);
    duckdb_vector_ensure_validity_writable(output);
    uint64_t *out_validity = duckdb_vector_get_validity(output);
    idx_t total = duckdb_list_vector_get_size(output);
    found_list list = {NULL, 0, 0, 0};
    for (idx_t row = 0; row < rows; ++row) {
        entries[row].offset = total;
        entries[row].length = 0;
        if (!arguments_valid(&arguments, row)) {
            set_row_invalid(out_validity, row);
            continue;
        }
        const mintid_sql_text text = text_argument(&arguments, 0, row);
        const mintid_sql_text kinds = text_argument(&arguments, 1, row);
        const mintid_sql_text layout = text_argument(&arguments, 2, row);
        list.count = 0;
        const mintid_sql_status status = mintid_sql_scan(text, kinds, layout, 0, gather_found, &list);
        if (status != MINTID_SQL_OK || list.out_of_memory) {
            if (list.out_of_memory) {
                duckdb_scalar_function_set_error(info, "mintid_scan: out of memory");
            } else {
                refuse(info, kind->name, status, status == MINTID_SQL_BAD_SNOWFLAKE ? layout : kinds);
            }
            free(list.items);
            return;
        }
        if (list.count > 0) {
            duckdb_list_vector_reserve(output, total + list.count);
            write_found(output, total, text, &list);
            total += list.count;
            duckdb_list_vector_set_size(output, total);
            entries[row].length = list.count;
        }
    }
    free(list.items);
}

/* The request of the last kind (or layout and worker) seen in a chunk, made again only where
   a row names another. */
typedef struct {
    mintid_make_request *request;
    char given[256];
    size_t given_size;
    int64_t worker;
} kept_request;

static const mintid_make_request *request_of(duckdb_function_info info, const char *function, kept_request *kept,
                                             mintid_sql_text given, int snowflake, int64_t worker) {
    if (kept->request != NULL && kept->given_size == given.size && kept->worker == worker &&
        memcmp(kept->given, given.data, given.size) == 0) {
        return kept->request;
    }
    mintid_make_request_free(kept->request);
    kept->request = NULL;
    mintid_make_status status = MINTID_MAKE_OK;
    mintid_make_message message;
    const mintid_sql_text kind = {"snowflake", 9};
    const mintid_sql_text none = {NULL, 0};
    kept->request = mintid_make_request_new(snowflake ? kind : given, snowflake ? given : none, snowflake, worker,
                                            &status, &message);
    if (kept->request == NULL) {
        char text[MINTID_MAKE_MESSAGE_MAX + 64];
        snprintf(text, sizeof text, "%s: %.*s", function, (int)message.size, message.text);
        duckdb_scalar_function_set_error(info, status == MINTID_MAKE_NO_MEMORY ? "out of memory" : text);
        return NULL;
    }
    if (given.size <= sizeof kept->given) {
        memcpy(kept->given, given.data, given.size);
        kept->given_size = given.size;
    } else {
        kept->given_size = SIZE_MAX; /* kept for no row: made again for each */
    }
    kept->worker = worker;
    return kept->request;
}

static void refuse_made(duckdb_function_info info, const char *function, const mintid_make_message *message) {
    char text[MINTID_MAKE_MESSAGE_MAX + 64];
    snprintf(text, sizeof text, "%s: %.*s", function, (int)message->size, message->text);
    duckdb_scalar_function_set_error(info, text);
}

/* The time in microseconds since 1970 as the maker takes it; false for an infinite one. */
static int made_time(int64_t microseconds, mintid_make_time *at) {
    int64_t seconds = microseconds / 1000000;
    int64_t rest = microseconds % 1000000;
    if (rest < 0) {
        rest += 1000000;
        --seconds;
    }
    at->unix_seconds = seconds;
    at->nanosecond = (int32_t)(rest * 1000);
    return is_finite_timestamp(microseconds);
}

/* Where a column of version 7 UUIDs is written, row after row. */
typedef struct {
    duckdb_hugeint *uuids;
    idx_t row;
} uuid_column;

static void put_uuid(void *context, const unsigned char *bytes, size_t size) {
    uuid_column *column = (uuid_column *)context;
    (void)size;
    bytes_to_uuid(bytes, column->uuids + column->row++);
}

/* The request of mintid_uuid7, made when the extension loads and kept: the same for every
   thread, never changed. */
static mintid_make_request *uuid7_request = NULL;

/* mintid_uuid7(): the chunk's rows in one call, each greater than the one before. */
static void uuid7_rows(duckdb_function_info info, mintid_maker *maker, idx_t rows, duckdb_vector output) {
    mintid_make_message message;
    uuid_column column = {(duckdb_hugeint *)duckdb_vector_get_data(output), 0};
    if (mintid_make_each(maker, uuid7_request, NULL, rows, put_uuid, &column, &message) != MINTID_MAKE_OK) {
        refuse_made(info, "mintid_uuid7", &message);
    }
}

/* mintid_new(kind [, at]) as text, mintid_new_snowflake(layout, worker [, at]) as a BIGINT,
   mintid_uuid7() as a UUID: a new identifier for every row, each greater than the one before
   made in this thread. */
static void new_rows(duckdb_function_info info, duckdb_data_chunk input, duckdb_vector output) {
    const function_kind *kind = (const function_kind *)duckdb_scalar_function_get_extra_info(info);
    const idx_t rows = duckdb_data_chunk_get_size(input);
    const call_arguments arguments = arguments_of(input);
    mintid_maker *maker = mintid_thread_maker();
    if (maker == NULL) {
        duckdb_scalar_function_set_error(info, "out of memory");
        return;
    }
    duckdb_vector_ensure_validity_writable(output);
    uint64_t *out_validity = duckdb_vector_get_validity(output);
    const int snowflake = kind->from == FROM_BIGINT;
    const idx_t at_column = snowflake ? 2 : 1;
    if (kind->answer == ANSWER_TIME) {
        uuid7_rows(info, maker, rows, output);
        return;
    }
    kept_request kept = {NULL, {0}, 0, 0};
    mintid_make_message message;
    for (idx_t row = 0; row < rows; ++row) {
        if (!arguments_valid(&arguments, row)) {
            set_row_invalid(out_validity, row);
            continue;
        }
        const int64_t worker = snowflake ? ((const int64_t *)arguments.data[1])[row] : 0;
        const mintid_make_request *request =
            request_of(info, kind->name, &kept, text_argument(&arguments, 0, row), snowflake, worker);
        if (request == NULL) {
            return;
        }
        mintid_make_time at;
        const int at_given = arguments.count > at_column;
        if (at_given && !made_time(((const int64_t *)arguments.data[at_column])[row], &at)) {
            mintid_make_request_free(kept.request);
            char text[128];
            snprintf(text, sizeof text, "%s: no identifier holds an infinite time", kind->name);
            duckdb_scalar_function_set_error(info, text);
            return;
        }
        mintid_make_status status;
        if (snowflake) {
            unsigned char bytes[20];
            size_t size = 0;
            status = mintid_make_bytes(maker, request, at_given ? &at : NULL, bytes, &size, &message);
            uint64_t value = 0;
            for (size_t i = 0; i < size; ++i) {
                value = value << 8 | bytes[i];
            }
            ((int64_t *)duckdb_vector_get_data(output))[row] = (int64_t)value;
        } else {
            char text[MINTID_MAKE_TEXT_MAX];
            size_t size = 0;
            status = mintid_make_text(maker, request, at_given ? &at : NULL, text, &size, &message);
            if (status == MINTID_MAKE_OK) {
                duckdb_vector_assign_string_element_len(output, row, text, size);
            }
        }
        if (status != MINTID_MAKE_OK) {
            mintid_make_request_free(kept.request);
            refuse_made(info, kind->name, &message);
            return;
        }
    }
    mintid_make_request_free(kept.request);
}

static duckdb_logical_type type_of(duckdb_type type) {
    return duckdb_create_logical_type(type);
}

/* LIST(STRUCT(id VARCHAR, column BIGINT, kind VARCHAR, time TIMESTAMPTZ, until TIMESTAMPTZ)). */
static duckdb_logical_type scan_type(void) {
    const char *names[SCAN_MEMBERS] = {"id", "column", "kind", "time", "until"};
    duckdb_logical_type members[SCAN_MEMBERS] = {type_of(DUCKDB_TYPE_VARCHAR), type_of(DUCKDB_TYPE_BIGINT),
                                                 type_of(DUCKDB_TYPE_VARCHAR), type_of(DUCKDB_TYPE_TIMESTAMP_TZ),
                                                 type_of(DUCKDB_TYPE_TIMESTAMP_TZ)};
    duckdb_logical_type entry = duckdb_create_struct_type(members, names, SCAN_MEMBERS);
    duckdb_logical_type list = duckdb_create_list_type(entry);
    for (idx_t m = 0; m < SCAN_MEMBERS; ++m) {
        duckdb_destroy_logical_type(&members[m]);
    }
    duckdb_destroy_logical_type(&entry);
    return list;
}

/* STRUCT(id, kind, time, until, zone VARCHAR, version INTEGER, variant, fields, error, warning VARCHAR). */
static duckdb_logical_type parse_type(void) {
    const char *names[PARSE_MEMBERS] = {"id",      "kind",   "time",  "until", "zone",
                                        "version", "variant", "fields", "error", "warning"};
    duckdb_logical_type members[PARSE_MEMBERS];
    for (idx_t m = 0; m < PARSE_MEMBERS; ++m) {
        members[m] = type_of(m == PARSE_VERSION ? DUCKDB_TYPE_INTEGER : DUCKDB_TYPE_VARCHAR);
    }
    duckdb_logical_type entry = duckdb_create_struct_type(members, names, PARSE_MEMBERS);
    for (idx_t m = 0; m < PARSE_MEMBERS; ++m) {
        duckdb_destroy_logical_type(&members[m]);
    }
    return entry;
}

/* Adds one overload to `set`: its parameters, its result (of which it takes ownership), what
   it does, and whether it answers anew at each call (a maker). */
static void add_function(duckdb_scalar_function_set set, const function_kind *kind, const duckdb_type *parameters,
                         idx_t count, duckdb_logical_type result, duckdb_scalar_function_t body, int is_volatile) {
    duckdb_scalar_function function = duckdb_create_scalar_function();
    duckdb_scalar_function_set_name(function, kind->name);
    for (idx_t i = 0; i < count; ++i) {
        duckdb_logical_type type = type_of(parameters[i]);
        duckdb_scalar_function_add_parameter(function, type);
        duckdb_destroy_logical_type(&type);
    }
    duckdb_scalar_function_set_return_type(function, result);
    duckdb_destroy_logical_type(&result);
    duckdb_scalar_function_set_extra_info(function, (void *)kind, NULL);
    duckdb_scalar_function_set_function(function, body);
    /* NULL in is answered in the function, row by row: NULL out. */
    duckdb_scalar_function_set_special_handling(function);
    if (is_volatile) {
        duckdb_scalar_function_set_volatile(function);
    }
    duckdb_add_scalar_function_to_set(set, function);
    duckdb_destroy_scalar_function(&function);
}

static void add_typed_overload(duckdb_scalar_function_set set, const function_kind *kind,
                               const duckdb_type *parameters, idx_t count, duckdb_logical_type result,
                               duckdb_scalar_function_t body) {
    add_function(set, kind, parameters, count, result, body, 0);
}

static void add_overload(duckdb_scalar_function_set set, const function_kind *kind, const duckdb_type *parameters,
                         idx_t count, duckdb_type result, duckdb_scalar_function_t body) {
    add_typed_overload(set, kind, parameters, count, type_of(result), body);
}

/* Every overload of a reading function: text with and without a layout, a UUID, and
   integers with a layout. */
#define READING_FUNCTION(NAME, ANSWER, RESULT)                                                     \
    {{NAME, ANSWER, FROM_TEXT}, {NAME, ANSWER, FROM_UUID}, {NAME, ANSWER, FROM_BIGINT},            \
     {NAME, ANSWER, FROM_UBIGINT}, RESULT}

typedef struct {
    function_kind text, uuid, bigint, ubigint;
    duckdb_type result;
} reading_function;

static const reading_function kReadingFunctions[] = {
    READING_FUNCTION("mintid_kind", ANSWER_KIND, DUCKDB_TYPE_VARCHAR),
    READING_FUNCTION("mintid_time", ANSWER_TIME, DUCKDB_TYPE_TIMESTAMP_TZ),
    READING_FUNCTION("mintid_until", ANSWER_UNTIL, DUCKDB_TYPE_TIMESTAMP_TZ),
    READING_FUNCTION("mintid_span", ANSWER_SPAN, DUCKDB_TYPE_INTERVAL),
};

static const reading_function kParse = READING_FUNCTION("mintid_parse", ANSWER_PARSE, DUCKDB_TYPE_STRUCT);
static const function_kind kLowest = {"mintid_lowest", ANSWER_KIND, FROM_TEXT};
static const function_kind kLowestUuid = {"mintid_lowest_uuid", ANSWER_TIME, FROM_TEXT};
static const function_kind kScan = {"mintid_scan", ANSWER_KIND, FROM_TEXT};
static const reading_function kConvert = READING_FUNCTION("mintid_convert", ANSWER_KIND, DUCKDB_TYPE_VARCHAR);
static const function_kind kToUuid = {"mintid_to_uuid", ANSWER_TIME, FROM_TEXT};
static const function_kind kNew = {"mintid_new", ANSWER_KIND, FROM_TEXT};
static const function_kind kUuid7 = {"mintid_uuid7", ANSWER_TIME, FROM_TEXT};
static const function_kind kNewSnowflake = {"mintid_new_snowflake", ANSWER_KIND, FROM_BIGINT};

/* The makers: volatile, so that every row is made anew and no call is folded. */
static void add_maker_overloads(duckdb_scalar_function_set set, const function_kind *kind,
                                const duckdb_type *parameters, idx_t first, idx_t last, duckdb_type result) {
    for (idx_t count = first; count <= last; ++count) {
        add_function(set, kind, parameters, count, type_of(result), new_rows, 1);
    }
}

static int register_set(duckdb_connection connection, duckdb_scalar_function_set set) {
    const int registered = duckdb_register_scalar_function_set(connection, set) == DuckDBSuccess;
    duckdb_destroy_scalar_function_set(&set);
    return registered;
}

DUCKDB_EXTENSION_ENTRYPOINT(duckdb_connection connection, duckdb_extension_info info,
                            struct duckdb_extension_access *access) {
    const duckdb_type text[] = {DUCKDB_TYPE_VARCHAR, DUCKDB_TYPE_VARCHAR};
    const duckdb_type uuid[] = {DUCKDB_TYPE_UUID};
    const duckdb_type bigint[] = {DUCKDB_TYPE_BIGINT, DUCKDB_TYPE_VARCHAR};
    const duckdb_type ubigint[] = {DUCKDB_TYPE_UBIGINT, DUCKDB_TYPE_VARCHAR};
    const duckdb_type lowest[] = {DUCKDB_TYPE_VARCHAR, DUCKDB_TYPE_TIMESTAMP_TZ, DUCKDB_TYPE_VARCHAR};
    int registered = 1;
    if (uuid7_request == NULL) {
        const mintid_sql_text kind = {"uuid7", 5};
        const mintid_sql_text none = {NULL, 0};
        mintid_make_status status = MINTID_MAKE_OK;
        mintid_make_message message;
        uuid7_request = mintid_make_request_new(kind, none, 0, 0, &status, &message);
        registered = uuid7_request != NULL;
    }
    for (size_t i = 0; i < sizeof kReadingFunctions / sizeof kReadingFunctions[0]; ++i) {
        const reading_function *f = &kReadingFunctions[i];
        duckdb_scalar_function_set set = duckdb_create_scalar_function_set(f->text.name);
        add_overload(set, &f->text, text, 1, f->result, read_rows);
        add_overload(set, &f->text, text, 2, f->result, read_rows);
        add_overload(set, &f->uuid, uuid, 1, f->result, read_rows);
        add_overload(set, &f->bigint, bigint, 2, f->result, read_rows);
        add_overload(set, &f->ubigint, ubigint, 2, f->result, read_rows);
        registered = registered && register_set(connection, set);
    }
    duckdb_scalar_function_set parse = duckdb_create_scalar_function_set(kParse.text.name);
    add_typed_overload(parse, &kParse.text, text, 1, parse_type(), parse_rows);
    add_typed_overload(parse, &kParse.text, text, 2, parse_type(), parse_rows);
    add_typed_overload(parse, &kParse.uuid, uuid, 1, parse_type(), parse_rows);
    add_typed_overload(parse, &kParse.bigint, bigint, 2, parse_type(), parse_rows);
    add_typed_overload(parse, &kParse.ubigint, ubigint, 2, parse_type(), parse_rows);
    registered = registered && register_set(connection, parse);
    duckdb_scalar_function_set lowest_text = duckdb_create_scalar_function_set(kLowest.name);
    add_overload(lowest_text, &kLowest, lowest, 2, DUCKDB_TYPE_VARCHAR, lowest_rows);
    add_overload(lowest_text, &kLowest, lowest, 3, DUCKDB_TYPE_VARCHAR, lowest_rows);
    registered = registered && register_set(connection, lowest_text);
    duckdb_scalar_function_set lowest_uuid = duckdb_create_scalar_function_set(kLowestUuid.name);
    add_overload(lowest_uuid, &kLowestUuid, lowest, 2, DUCKDB_TYPE_UUID, lowest_rows);
    add_overload(lowest_uuid, &kLowestUuid, lowest, 3, DUCKDB_TYPE_UUID, lowest_rows);
    registered = registered && register_set(connection, lowest_uuid);
    const duckdb_type scan[] = {DUCKDB_TYPE_VARCHAR, DUCKDB_TYPE_VARCHAR, DUCKDB_TYPE_VARCHAR};
    duckdb_scalar_function_set scans = duckdb_create_scalar_function_set(kScan.name);
    for (idx_t count = 1; count <= 3; ++count) {
        add_typed_overload(scans, &kScan, scan, count, scan_type(), scan_rows);
    }
    registered = registered && register_set(connection, scans);
    /* mintid_convert: the identifier, the form, and a layout where the reading functions take one. */
    const duckdb_type convert_text[] = {DUCKDB_TYPE_VARCHAR, DUCKDB_TYPE_VARCHAR, DUCKDB_TYPE_VARCHAR};
    const duckdb_type convert_uuid[] = {DUCKDB_TYPE_UUID, DUCKDB_TYPE_VARCHAR};
    const duckdb_type convert_bigint[] = {DUCKDB_TYPE_BIGINT, DUCKDB_TYPE_VARCHAR, DUCKDB_TYPE_VARCHAR};
    const duckdb_type convert_ubigint[] = {DUCKDB_TYPE_UBIGINT, DUCKDB_TYPE_VARCHAR, DUCKDB_TYPE_VARCHAR};
    duckdb_scalar_function_set converts = duckdb_create_scalar_function_set(kConvert.text.name);
    add_overload(converts, &kConvert.text, convert_text, 2, DUCKDB_TYPE_VARCHAR, convert_rows);
    add_overload(converts, &kConvert.text, convert_text, 3, DUCKDB_TYPE_VARCHAR, convert_rows);
    add_overload(converts, &kConvert.uuid, convert_uuid, 2, DUCKDB_TYPE_VARCHAR, convert_rows);
    add_overload(converts, &kConvert.bigint, convert_bigint, 3, DUCKDB_TYPE_VARCHAR, convert_rows);
    add_overload(converts, &kConvert.ubigint, convert_ubigint, 3, DUCKDB_TYPE_VARCHAR, convert_rows);
    registered = registered && register_set(connection, converts);
    duckdb_scalar_function_set to_uuid = duckdb_create_scalar_function_set(kToUuid.name);
    add_overload(to_uuid, &kToUuid, text, 1, DUCKDB_TYPE_UUID, convert_rows);
    registered = registered && register_set(connection, to_uuid);
    const duckdb_type new_text[] = {DUCKDB_TYPE_VARCHAR, DUCKDB_TYPE_TIMESTAMP_TZ};
    const duckdb_type new_snowflake[] = {DUCKDB_TYPE_VARCHAR, DUCKDB_TYPE_BIGINT, DUCKDB_TYPE_TIMESTAMP_TZ};
    duckdb_scalar_function_set news = duckdb_create_scalar_function_set(kNew.name);
    add_maker_overloads(news, &kNew, new_text, 1, 2, DUCKDB_TYPE_VARCHAR);
    registered = registered && register_set(connection, news);
    duckdb_scalar_function_set uuid7s = duckdb_create_scalar_function_set(kUuid7.name);
    const duckdb_type no_parameters[] = {DUCKDB_TYPE_INVALID};
    add_maker_overloads(uuid7s, &kUuid7, no_parameters, 0, 0, DUCKDB_TYPE_UUID);
    registered = registered && register_set(connection, uuid7s);
    duckdb_scalar_function_set snowflakes = duckdb_create_scalar_function_set(kNewSnowflake.name);
    add_maker_overloads(snowflakes, &kNewSnowflake, new_snowflake, 2, 3, DUCKDB_TYPE_BIGINT);
    registered = registered && register_set(connection, snowflakes);
    if (!registered) {
        access->set_error(info, "mintid: a function could not be registered");
    }
    return registered;
}
