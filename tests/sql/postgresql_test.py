#!/usr/bin/env python3
"""The PostgreSQL extension in a real server that the test makes and drops: the table of
cases against mintid-parse --json under several time zones and date styles, the uuid and
bigint overloads, generated columns and expression indexes, index range scans for
mintid_lowest windows, refused arguments (SQLSTATE 22023), and a column of junk read to the
end with the server still answering.

Usage: postgresql_test.py PG_BINDIR EXTENSION_DIR MINTID_PARSE"""
import re
import sys
import time

import pg_cluster
import sql_cases

bindir, extension_dir, mintid_parse = sys.argv[1:4]
checks = sql_cases.Checks()
check = checks.check
call = sql_cases.call


UUID = re.compile(r"^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$")
rows = sql_cases.expected_rows(mintid_parse)
values = []
for row in rows:
    as_uuid = row["id"].lower() if UUID.match(row["id"]) else None
    as_bigint = row["id"] if row["snowflake"] and row["id"].isdigit() and int(row["id"]) < 2**63 else None
    values.append("(" + ", ".join([sql_cases.sql_string(row[k]) for k in ("id", "snowflake", "json", "kind")] +
                                  [sql_cases.sql_string(row["time_us"]), sql_cases.sql_string(row["until_us"]),
                                   sql_cases.sql_string(as_uuid), as_bigint or "NULL"]) + ")")

# Every function on every case; a row comes out where any answer differs from the line.
MISMATCHES = f"""
SELECT id, snowflake FROM cases
 WHERE {call('mintid_parse')} IS DISTINCT FROM json
    OR {call('mintid_kind')} IS DISTINCT FROM kind
    OR extract(epoch FROM {call('mintid_time')}) * 1000000 IS DISTINCT FROM time_us
    OR extract(epoch FROM {call('mintid_until')}) * 1000000 IS DISTINCT FROM until_us
    OR {call('mintid_span')} IS DISTINCT FROM
       CASE WHEN time_us IS NOT NULL THEN tstzrange({call('mintid_time')}, {call('mintid_until')}, '[)') END
    OR (as_uuid IS NOT NULL AND (mintid_kind(as_uuid) IS DISTINCT FROM kind
        OR mintid_time(as_uuid) IS DISTINCT FROM mintid_time(id) OR mintid_until(as_uuid) IS DISTINCT FROM mintid_until(id)
        OR mintid_span(as_uuid) IS DISTINCT FROM mintid_span(id) OR mintid_parse(as_uuid) - 'id' IS DISTINCT FROM json - 'id'))
    OR (as_bigint IS NOT NULL AND (mintid_kind(as_bigint, snowflake) IS DISTINCT FROM kind
        OR mintid_time(as_bigint, snowflake) IS DISTINCT FROM {call('mintid_time')}
        OR mintid_until(as_bigint, snowflake) IS DISTINCT FROM {call('mintid_until')}
        OR mintid_span(as_bigint, snowflake) IS DISTINCT FROM {call('mintid_span')}
        OR mintid_parse(as_bigint, snowflake) IS DISTINCT FROM json));
SELECT count(*) FROM cases;"""

with pg_cluster.Cluster(bindir, extension_dir) as cluster:
    cluster.psql(f"""CREATE EXTENSION mintid;
CREATE TABLE cases (id text, snowflake text, json jsonb, kind text, time_us numeric, until_us numeric, as_uuid uuid,
                    as_bigint bigint);
INSERT INTO cases VALUES {', '.join(values)};""")

    # Every reading function is immutable, strict and parallel safe, as generated columns,
    # indexes and parallel plans need; the makers are volatile (never folded) and parallel safe.
    _, output = cluster.psql("""SELECT count(*), count(*) FILTER (WHERE provolatile = 'i' AND proisstrict AND proparallel = 's')
FROM pg_proc WHERE proname LIKE 'mintid\\_%' AND proname NOT IN ('mintid_new', 'mintid_uuid7', 'mintid_new_snowflake');
SELECT count(*), count(*) FILTER (WHERE provolatile = 'v' AND proparallel = 's')
FROM pg_proc WHERE proname IN ('mintid_new', 'mintid_uuid7', 'mintid_new_snowflake');""")
    check("function properties", output.split() == ["29|29", "5|5"], output)

    # No answer depends on the session's time zone or date style.
    for settings in ("SET TimeZone = 'UTC';", "SET TimeZone = 'Asia/Kathmandu';",
                     "SET TimeZone = 'America/St_Johns'; SET DateStyle = 'SQL, DMY'; SET IntervalStyle = 'sql_standard';"):
        _, output = cluster.psql(settings + MISMATCHES)
        check(f"cases under {settings}", output.strip() == str(len(rows)),
              f"rows that differ from mintid-parse --json:\n{output}")

    # Refused arguments raise invalid_parameter_value, naming what is accepted.
    for statement, message in [
            ("SELECT mintid_kind('1', 'tweeter')", "mintid_kind: invalid Snowflake layout (twitter, discord, instagram or threads, mastodon, sony or sonyflake, linkedin, EPOCH_MS or EPOCH_MS:SHIFT:UNIT_MS; unix-s, unix-ms, unix-us or unix-ns for Unix counts): \"tweeter\""),
            ("SELECT mintid_time(1::bigint, '')", "mintid_time: invalid Snowflake layout"),
            ("SELECT mintid_parse(id, l) FROM (VALUES ('1', 'discord'), ('2', 'Discord2')) v(id, l)", "mintid_parse: invalid Snowflake layout"),
            ("SELECT mintid_span('1', '-5')", "mintid_span: invalid Snowflake layout"),
            ("SELECT mintid_lowest('ts', now())", "mintid_lowest: no lowest identifier for this kind (uuid7, uuid-v6, ulid"),
            ("SELECT mintid_lowest('snowflake', now())", "mintid_lowest: the kind snowflake needs a Snowflake layout"),
            ("SELECT mintid_lowest('snowflake', 'infinity', 'x')", "mintid_lowest: invalid Snowflake layout"),
            ("SELECT mintid_time('1', 'all')", "mintid_time: invalid Snowflake layout"),
            ("SELECT mintid_convert('01HRZPH3000000000000000000', 'uuid4')",
             "mintid_convert: no such form (the forms are uuid, ulid, typeid, typeid:PREFIX"),
            ("SELECT mintid_convert(1::bigint, 'unix-ms', 'tweeter')", "mintid_convert: invalid Snowflake layout"),
            ("SELECT mintid_convert('@0', 'snowflake')", "mintid_convert: the kind snowflake needs a Snowflake layout")]:
        status, output = cluster.psql(statement + ";", check=False)
        check(f"error of {statement}", status != 0 and "ERROR:  22023: " + message in output, output)

    # Every case in every form, as mintid-parse --to gives it, under a time zone of the session
    # that no answer depends on; the uuid and bigint overloads; mintid_to_uuid.
    conversions = sql_cases.conversion_rows(mintid_parse)
    cluster.psql("CREATE TABLE conversions (id text, snowflake text, form text, converted text);\nINSERT INTO conversions VALUES " +
                 ", ".join("(" + ", ".join(sql_cases.sql_string(row[k]) for k in ("id", "snowflake", "form", "converted")) +
                           ")" for row in conversions) + ";")
    _, output = cluster.psql(f"""SET TimeZone = 'Asia/Kathmandu';
SELECT id, snowflake, form, {sql_cases.convert_call()}, converted FROM conversions
 WHERE {sql_cases.convert_call()} IS DISTINCT FROM converted;
SELECT count(*) FROM conversions;""")
    check("conversions", output.strip() == str(len(conversions)), f"rows that differ from mintid-parse --to:\n{output}")
    _, output = cluster.psql("""SELECT mintid_convert('018e3f68-8c00-7000-8000-000000000000'::uuid, 'ulid'),
  mintid_convert(1541815603606036480::bigint, 'unix-ms', 'twitter'), mintid_to_uuid('01HRZPH300E008000000000000'),
  mintid_to_uuid('user_01hrzph300e008000000000000'), mintid_to_uuid('0ujtsYcgvSTl8PAuAdqWYSMnLOv') IS NULL,
  mintid_convert('2024-03-15 14:25:30', 'unix-s') IS NULL;""")
    check("mintid_convert's argument types and mintid_to_uuid", output.strip() ==
          "01HRZPH300E008000000000000|1656432460105|018e3f68-8c00-7000-8000-000000000000|"
          "018e3f68-8c00-7000-8000-000000000000|t|t", output)

    # mintid_lowest: the bounds of windows, and NULL where no identifier holds the time.
    _, output = cluster.psql("""SET TimeZone = 'Asia/Kathmandu';
SELECT mintid_lowest('ulid', '2024-03-15 13:25:30.123456Z'), mintid_lowest('uuid7', '2024-03-15 19:10:30.123+05:45'),
  mintid_lowest('snowflake', '2022-06-28 16:07:40.105Z', 'twitter'), mintid_lowest('ulid', '1969-12-31 23:59:59.999999Z'),
  mintid_lowest('ulid', 'infinity'), mintid_lowest('ulid', '-infinity'), mintid_lowest('uuid-v6', '294276-12-31 23:59:59Z');""")
    check("mintid_lowest", output.strip() == "01HS14M0CB0000000000000000|018e424a-018b-7000-8000-000000000000|"
          "1541815603604488192||||", output)

    # A generated column, and an expression index that serves a query.
    _, output = cluster.psql("""CREATE TABLE events (id text PRIMARY KEY,
  made timestamptz GENERATED ALWAYS AS (mintid_time(id)) STORED);
CREATE INDEX events_by_kind ON events (mintid_kind(id));
INSERT INTO events (id) SELECT id FROM cases WHERE snowflake IS NULL ON CONFLICT DO NOTHING;
ANALYZE events;
SET enable_seqscan = off;
EXPLAIN (COSTS OFF) SELECT id FROM events WHERE mintid_kind(id) = 'ulid';
SET TimeZone = 'UTC';
SELECT made FROM events WHERE id = '01ARZ3NDEKTSV4RRFFQ69G5FAV';
SELECT count(*) FROM events WHERE made IS DISTINCT FROM mintid_time(id);""")
    check("generated column and expression index", "events_by_kind" in output and
          output.strip().endswith("2016-07-30 23:54:10.259+00\n0"), output)

    # Windows of a ULID text column and of a uuid column of version 7, fetched through their
    # primary keys' indexes; the same rows as the scans that read every row's time.
    _, output = cluster.psql("""CREATE TABLE ulids (id text PRIMARY KEY);
INSERT INTO ulids SELECT left(mintid_lowest('ulid', '2023-11-14 22:13:20Z'::timestamptz + i * interval '1 minute'), 10)
  || lpad(i::text, 16, '0') FROM generate_series(0, 99999) i;
CREATE TABLE uuids (id uuid PRIMARY KEY);
INSERT INTO uuids SELECT overlay(mintid_lowest('uuid7', '2023-11-14 22:13:20Z'::timestamptz + i * interval '1 minute')
  placing lpad(to_hex(i), 12, '0') from 25)::uuid FROM generate_series(0, 99999) i;
ANALYZE ulids; ANALYZE uuids;
EXPLAIN (COSTS OFF) SELECT count(*) FROM ulids
 WHERE id >= mintid_lowest('ulid', '2024-01-01Z') AND id < mintid_lowest('ulid', '2024-01-02Z');
EXPLAIN (COSTS OFF) SELECT count(*) FROM uuids
 WHERE id >= mintid_lowest('uuid7', '2024-01-01Z')::uuid AND id < mintid_lowest('uuid7', '2024-01-02Z')::uuid;
SELECT count(*) FROM ulids WHERE id >= mintid_lowest('ulid', '2024-01-01Z') AND id < mintid_lowest('ulid', '2024-01-02Z');
SELECT count(*) FROM ulids WHERE mintid_time(id) >= '2024-01-01Z' AND mintid_time(id) < '2024-01-02Z';
SELECT count(*) FROM uuids
 WHERE id >= mintid_lowest('uuid7', '2024-01-01Z')::uuid AND id < mintid_lowest('uuid7', '2024-01-02Z')::uuid;
SELECT count(*) FROM uuids WHERE mintid_time(id) >= '2024-01-01Z' AND mintid_time(id) < '2024-01-02Z';
EXPLAIN (COSTS OFF) SELECT count(*) FROM uuids
 WHERE id >= mintid_lowest_uuid('uuid7', '2024-01-01Z') AND id < mintid_lowest_uuid('uuid7', '2024-01-02Z');
SELECT count(*) FROM uuids
 WHERE id >= mintid_lowest_uuid('uuid7', '2024-01-01Z') AND id < mintid_lowest_uuid('uuid7', '2024-01-02Z');""")
    check("mintid_lowest windows", "Index Cond: ((id >= '01HK" in output and "Index Cond: ((id >= '018cc251-f400-7000" in output
          and output.count("Index Cond") == 3 and output.split().count("1440") == 5, output)

    # mintid_lowest_uuid: the bytes of the lowest text, ULIDs as the uuid of their 128 bits.
    _, output = cluster.psql("""SELECT mintid_lowest_uuid('uuid7', '2024-03-15 13:25:30.123Z'),
  mintid_lowest_uuid('ulid', '2024-03-15 13:25:30.123Z'), mintid_lowest_uuid('uuid-v6', '2022-02-22 19:22:22Z'),
  mintid_lowest_uuid('ulid', '-infinity') IS NULL, mintid_lowest_uuid('ulid', '2024-03-15Z', 'Discord') IS NULL;""")
    check("mintid_lowest_uuid", output.strip() == "018e424a-018b-7000-8000-000000000000|018e424a-018b-0000-0000-000000000000|"
          "1ec9414c-232a-6b00-8000-000000000000|t|f", output)
    status, output = cluster.psql("SELECT mintid_lowest_uuid('ksuid', now())", check=False)
    check("mintid_lowest_uuid of a kind not of 128 bits", status != 0 and "22023" in output and
          "no lowest UUID for this kind (uuid7, uuid-v6, ulid" in output, output)

    # A column of identifiers and junk is read to the end; refused epochs from a column are
    # errors; the server answers after both.
    _, output = cluster.psql("""CREATE TABLE junk (x text);
INSERT INTO junk VALUES (NULL), (''), (repeat('x', 1000000)), (repeat('ü', 700000)), (E'\\x01\\x1b[2J\\n\\t'),
  (E'\\u202e01ARZ3NDEKTSV4RRFFQ69G5FAV'), ('01ARZ3NDEKTSV4RRFFQ69G5FAV'), ('{"id": 1}'), (repeat('1', 5000));
SELECT count(mintid_kind(x)), count(mintid_time(x)), count(mintid_until(x)), count(mintid_span(x)),
  count(mintid_parse(x)), count(mintid_kind(x, 'discord')), sum(length(mintid_parse(x)::text)) < 5000 FROM junk;""")
    check("junk column", output.strip() == "1|1|1|1|8|1|t", output)
    status, output = cluster.psql("SELECT count(mintid_time(x, e)) FROM junk, (VALUES ('twitter'), ('x')) v(e);", check=False)
    check("refused epoch in a column", status != 0 and "22023" in output, output)
    _, output = cluster.psql("SELECT mintid_kind('01ARZ3NDEKTSV4RRFFQ69G5FAV');")
    check("server answers after junk and errors", output.strip() == "ulid", output)

    # Making: every kind, now and at a time given, read back by mintid-parse; three of each in
    # one statement, in order.
    now_ns = time.time_ns()
    for kind, expected in sql_cases.MADE_KINDS:
        for at in (None, sql_cases.MADE_AT):
            argument = "" if at is None else f", '{at}'::timestamptz"
            _, made = cluster.psql(f"SET TimeZone = 'Asia/Kathmandu'; SELECT mintid_new('{kind}'{argument}) FROM generate_series(1, 3);")
            sql_cases.check_made(checks, mintid_parse, kind, expected, made.split(), at=at, now_ns=now_ns)
    _, made = cluster.psql(f"SELECT mintid_new_snowflake('discord', 3, '{sql_cases.MADE_AT}') FROM generate_series(1, 3);")
    sql_cases.check_made(checks, mintid_parse, "snowflake", "snowflake", made.split(), at=sql_cases.MADE_AT,
                         snowflake="discord")
    # A uuid column's DEFAULT: each row its own, in the order inserted, across statements; the
    # kind may change from row to row.
    _, output = cluster.psql("""CREATE TABLE orders (n serial, id uuid PRIMARY KEY DEFAULT mintid_uuid7());
INSERT INTO orders (n) SELECT i FROM generate_series(1, 5000) i;
INSERT INTO orders (n) SELECT i FROM generate_series(5001, 10000) i;
SELECT count(DISTINCT id), bool_and(id < next), bool_and(mintid_kind(id) = 'uuid7')
  FROM (SELECT id, lead(id) OVER (ORDER BY n) AS next FROM orders) o;
SELECT count(DISTINCT mintid_kind(mintid_new(k))) FROM (VALUES ('ulid'), ('ksuid'), ('tid'), ('ulid')) v(k);""")
    check("DEFAULT mintid_uuid7()", output.split() == ["10000|t|t", "3"], output)
    # Two sessions at once, at one time given: no identifier in both.
    _, first = cluster.psql(f"SELECT mintid_new('ulid', '{sql_cases.MADE_AT}') FROM generate_series(1, 2000);")
    _, second = cluster.psql(f"SELECT mintid_new('ulid', '{sql_cases.MADE_AT}') FROM generate_series(1, 2000);")
    check("two sessions share no identifier", not set(first.split()) & set(second.split()) and
          len(set(first.split())) == 2000, first[:200])
    for statement, message in [(f"SELECT mintid_new('{kind}')", f"mintid_new: {text}") for kind, text in sql_cases.MAKE_ERRORS] + [
            ("SELECT mintid_new('ksuid', '1970-01-01Z')", "mintid_new: ksuid holds times from 2014-05-13T16:53:20Z to"),
            ("SELECT mintid_new('ulid', 'infinity')", "mintid_new: no identifier holds an infinite time"),
            ("SELECT mintid_new_snowflake('linkedin', 1)", "mintid_new_snowflake: Snowflake layout not made 'linkedin'"),
            ("SELECT mintid_new_snowflake('twitter', 1024)", "the worker of the Snowflake layout twitter is 0 to 1023")]:
        status, output = cluster.psql(statement + ";", check=False)
        check(f"error of {statement}", status != 0 and message in output, output)

checks.report(f"PostgreSQL extension: {len(rows)} cases and every check agree")
