#!/usr/bin/env python3
"""The DuckDB extension in real DuckDB engines: the table of cases against mintid-parse --json,
the UUID and integer overloads, the lowest identifiers, scans of log lines against
mintid-parse --scan --json, NULLs, a 1 MB value, the errors of
refused arguments, and a query over a million rows on two threads equal to the same on one.
The one file is loaded in the newest DuckDB of the npm registry's @duckdb/node-api and in its
oldest 1.2 and 1.3 releases: the stable C API's promise, shown.

Usage: duckdb_test.py NODE MODULES EXTENSION MINTID_PARSE"""
import json
import os
import subprocess
import sys
import tempfile
import time

import sql_cases

node, modules, extension, mintid_parse = sys.argv[1:5]
engine = os.path.join(os.path.dirname(os.path.abspath(__file__)), "duckdb_engine.mjs")
# Each engine: the package that holds it, and whether it names this platform otherwise.
ENGINES = [("@duckdb/node-api", False), ("duckdb-1.3", False), ("duckdb-1.2", True)]
checks = sql_cases.Checks()
check = checks.check
call = sql_cases.call


def run(module, any_platform, statements):
    """The results of `statements`, one a statement: {"rows": [...]} or {"error": "..."}."""
    command = [node, engine, modules, module, os.path.abspath(extension)] + (["any-platform"] if any_platform else [])
    done = subprocess.run(command, input=json.dumps(statements).encode(), capture_output=True, check=False)
    if done.returncode != 0:
        checks.failures.append(f"{module}: node exit {done.returncode}: {done.stderr.decode()[-2000:]}")
        return [{"error": "no engine"}] * len(statements)
    return json.loads(done.stdout)


rows = sql_cases.expected_rows(mintid_parse)
values = ",\n".join(
    "(" + ", ".join(sql_cases.sql_string(row[k]) for k in ("id", "snowflake", "json", "kind")) + ", " +
    ", ".join("NULL" if row[k] is None else str(row[k]) for k in ("time_us", "until_us")) + ")"
    for row in rows)
table = f"""CREATE TABLE cases AS SELECT * FROM (VALUES {values})
  v(id, snowflake, json, kind, time_us, until_us)"""
mismatches = f"""SELECT id, snowflake FROM cases
 WHERE {call('mintid_kind')} IS DISTINCT FROM kind
    OR epoch_us({call('mintid_time')}) IS DISTINCT FROM time_us
    OR epoch_us({call('mintid_until')}) IS DISTINCT FROM until_us
    OR epoch_us({call('mintid_time')} + {call('mintid_span')}) IS DISTINCT FROM until_us"""

# mintid_parse's STRUCT, member by member, to be compared with the objects of --json.
KEYS = ("id", "kind", "time", "until", "zone", "version", "variant", "fields", "error", "warning")
parsed = ("SELECT json, " + ", ".join(f"p.{key}" for key in KEYS) +
          f" FROM (SELECT json, {call('mintid_parse')} AS p FROM cases)")


def parse_mismatches(result):
    """The rows whose STRUCT differs from the object --json prints."""
    wrong = []
    for json_text, *members in result.get("rows", [None]):
        expected = json.loads(json_text)
        got = dict(zip(KEYS, members))
        got["version"] = None if got["version"] is None else int(got["version"])
        got["fields"] = None if got["fields"] is None else json.loads(got["fields"])
        if got != expected:
            wrong.append((expected, got))
    return wrong


# The same identifiers as other types: a UUID column and numbers with a layout.
overloads = """SELECT mintid_kind('018e424a-018b-7540-b102-47b2e50b249a'::UUID),
  epoch_us(mintid_time('018e424a-018b-7540-b102-47b2e50b249a'::UUID)),
  mintid_kind('ffffffff-ffff-ffff-ffff-ffffffffffff'::UUID), mintid_kind('00000000-0000-0000-0000-000000000000'::UUID),
  epoch_us(mintid_time('c232ab00-9414-11ec-b3c8-9f6bdeced846'::UUID)),
  epoch_us(mintid_time(1541815603606036480::BIGINT, 'twitter')),
  epoch_us(mintid_time(18446744073709551615::UBIGINT, '0:22:1')), mintid_kind(-1::BIGINT, 'discord'),
  mintid_kind(NULL::VARCHAR), mintid_kind('01ARZ3NDEKTSV4RRFFQ69G5FAV', NULL), mintid_time(NULL::UUID),
  mintid_parse(NULL::VARCHAR) IS NULL, mintid_parse('01ARZ3NDEKTSV4RRFFQ69G5FAV', NULL) IS NULL,
  mintid_parse('c232ab00-9414-11ec-b3c8-9f6bdeced846'::UUID).fields,
  mintid_parse(1541815603606036480::BIGINT, 'twitter').time,
  mintid_parse(18446744073709551615::UBIGINT, '0:22:1').until"""
# A column of UUIDs, whole chunks of version 7 and chunks mixed with other versions and NULLs:
# every answer as the same UUID's text gives it.
uuid_column = """SELECT count(*), count(t) FROM (
  SELECT mintid_time(u) AS t, mintid_until(u) AS e, mintid_span(u) AS s, mintid_kind(u) AS k, u::VARCHAR AS v FROM (
    SELECT CASE WHEN i < 4096 OR i % 5 = 0 THEN mintid_lowest_uuid('uuid7', to_timestamp(1.7e9 + i * 0.37))
                WHEN i % 5 = 1 THEN md5(i::VARCHAR)::UUID WHEN i % 5 = 2 THEN NULL
                WHEN i % 5 = 3 THEN 'c232ab00-9414-11ec-b3c8-9f6bdeced846'::UUID
                ELSE mintid_lowest_uuid('uuid-v6', to_timestamp(1.6e9 + i)) END AS u
      FROM range(10000) r(i)))
 WHERE t IS NOT DISTINCT FROM mintid_time(v) AND e IS NOT DISTINCT FROM mintid_until(v)
   AND s IS NOT DISTINCT FROM mintid_span(v) AND k IS NOT DISTINCT FROM mintid_kind(v)"""
lowest = """SELECT mintid_lowest('ulid', '2024-03-15 13:25:30.123456Z'::TIMESTAMPTZ),
  mintid_lowest('uuid7', '2024-03-15 19:10:30.123+05:45'::TIMESTAMPTZ),
  mintid_lowest('snowflake', '2022-06-28 16:07:40.105Z'::TIMESTAMPTZ, 'twitter'),
  mintid_lowest('ulid', '1969-12-31 23:59:59.999999Z'::TIMESTAMPTZ), mintid_lowest('ulid', 'infinity'::TIMESTAMPTZ),
  mintid_lowest_uuid('uuid7', '2024-03-15 13:25:30.123Z'::TIMESTAMPTZ),
  mintid_lowest_uuid('ulid', '2024-03-15 13:25:30.123Z'::TIMESTAMPTZ)"""
large = "SELECT mintid_kind(repeat('x', 1000000)), mintid_parse(repeat('é', 1000000)).id"
# A million identifiers of several kinds, on two threads and on one.
million = """SELECT count(mintid_time(id)), sum(epoch_us(mintid_time(id)) % 1000003), count(DISTINCT mintid_kind(id))
 FROM (SELECT CASE i % 4 WHEN 0 THEN mintid_lowest('ulid', to_timestamp(1.7e9 + i))
                         WHEN 1 THEN mintid_lowest('objectid', to_timestamp(1.7e9 + i))
                         WHEN 2 THEN mintid_lowest('uuid7', to_timestamp(1.7e9 + i / 7))
                         ELSE 'junk ' || i END AS id FROM range(1000000) t(i))"""
# Log lines scanned in SQL, row for row what mintid-parse --scan --json finds in them.
LOG = ["2024-03-15 14:25:30 request_id=01HQ4Z3K8Q2N6V7XW0Y1Z2A3B4 user=alice",
       "GET /orders/01J00CF73VV3RS3DTR98H6BCFN.json key=01J00CF73VV3RS3DTR98H6BCFN-retry",
       '{"msg":"retry\\n01J00CF73VV3RS3DTR98H6BCFN failed","trace":"018e424a-018b-7540-b102-47b2e50b249a"}',
       "traceparent: 00-6666998000000000e4b06ce60741c7a8-00f067aa0ba902b7-01 app-0.202406.0DhguK.tar.gz",
       "nothing here, PFNEGLGETCURRENTDISPLAYPROC 0ujtsYcgvSTl8PAuAdqWYSMnLOv", ""]
found = [json.loads(line) for line in subprocess.run(
    [mintid_parse, "--scan", "--json", "--"] + LOG, capture_output=True, check=False).stdout.decode().splitlines()]
expected_scan = [[str(f["line"]), f["id"], str(f["column"]), f["kind"],
                  None if f["zone"] != "UTC" else str(sql_cases.unix_nanoseconds(f["time"]) // 1000),
                  None if f["zone"] != "UTC" else str(-(-sql_cases.unix_nanoseconds(f["until"]) // 1000))]
                 for f in found]
log_values = ", ".join(f"({n}, {sql_cases.sql_string(line)})" for n, line in enumerate(LOG, 1))
scan = (f"""SELECT n, s.id, s."column", s.kind, epoch_us(s.time), epoch_us(s.until)
 FROM (SELECT n, unnest(mintid_scan(line)) AS s FROM (VALUES {log_values}) v(n, line))""" + ' ORDER BY n, s."column"')
scan_named = "SELECT len(mintid_scan(line, 'ksuid')) FROM (VALUES ('0ujtsYcgvSTl8PAuAdqWYSMnLOv x')) v(line)"

# A window over a Parquet file by the lowest identifiers of its ends: the rows whose times
# lie in it, also when the bounds go down into the file's row groups.
scratch = tempfile.TemporaryDirectory()
parquet = os.path.join(scratch.name, "events.parquet")
write_parquet = f"""COPY (SELECT mintid_lowest('ulid', to_timestamp(1.7e9 + i * 61.001)) AS id FROM range(100000) t(i)
 ORDER BY id) TO {sql_cases.sql_string(parquet)} (ROW_GROUP_SIZE 4096)"""
window = f"""SELECT (SELECT count(*) FROM {sql_cases.sql_string(parquet)}
  WHERE id >= mintid_lowest('ulid', TIMESTAMPTZ '2024-01-01 00:00:00+00')
    AND id < mintid_lowest('ulid', TIMESTAMPTZ '2024-02-01 00:00:00+00')),
 (SELECT count(*) FROM {sql_cases.sql_string(parquet)}
  WHERE mintid_time(id) >= TIMESTAMPTZ '2024-01-01 00:00:00+00' AND mintid_time(id) < TIMESTAMPTZ '2024-02-01 00:00:00+00')"""

errors = [
    ("SELECT mintid_kind('1', 'tweeter')", "mintid_kind: invalid Snowflake layout (twitter, discord, instagram or threads"),
    ("SELECT mintid_time(id, l) FROM (VALUES ('1', 'discord'), ('2', 'Discord2')) v(id, l)",
     "mintid_time: invalid Snowflake layout"),
    ("SELECT mintid_parse('1', 'all')", "mintid_parse: invalid Snowflake layout"),
    ("SELECT mintid_parse(1::UBIGINT, 'x')", "mintid_parse: invalid Snowflake layout"),
    ("SELECT mintid_time(1::BIGINT, 'x')", "mintid_time: invalid Snowflake layout"),
    ("SELECT mintid_lowest('ts', now())", "mintid_lowest: no lowest identifier for this kind (uuid7, uuid-v6, ulid"),
    ("SELECT mintid_lowest('snowflake', now())", "mintid_lowest: the kind snowflake needs a Snowflake layout"),
    ("SELECT mintid_lowest_uuid('ksuid', now())", "mintid_lowest_uuid: no lowest UUID for this kind (uuid7, uuid-v6, ulid"),
    ("SELECT mintid_scan('x', 'ulid,nosuch')", "mintid_scan: unknown kinds, or snowflake without a Snowflake layout"),
    ("SELECT mintid_scan('x', 'snowflake')", "mintid_scan: unknown kinds, or snowflake without a Snowflake layout"),
    ("SELECT mintid_scan('x', 'ulid', 'all')", "mintid_scan: invalid Snowflake layout"),
]

# Every case in every form, as mintid-parse --to gives it, and the other argument types.
conversions = sql_cases.conversion_rows(mintid_parse)
conversion_values = ",\n".join("(" + ", ".join(sql_cases.sql_string(row[k]) for k in ("id", "snowflake", "form", "converted")) +
                               ")" for row in conversions)
conversion_table = f"""CREATE TABLE conversions AS SELECT * FROM (VALUES {conversion_values})
  v(id, snowflake, form, converted)"""
conversion_mismatches = f"""SELECT id, snowflake, form, {sql_cases.convert_call()}, converted FROM conversions
 WHERE {sql_cases.convert_call()} IS DISTINCT FROM converted"""
conversion_overloads = """SELECT mintid_convert('018e3f68-8c00-7000-8000-000000000000'::UUID, 'ulid'),
  mintid_convert(1541815603606036480::BIGINT, 'unix-ms', 'twitter'),
  mintid_convert(18446744073709551615::UBIGINT, 'w3c', 'twitter'),
  mintid_to_uuid('01HRZPH300E008000000000000')::VARCHAR, mintid_to_uuid('user_01hrzph300e008000000000000')::VARCHAR,
  mintid_to_uuid('0ujtsYcgvSTl8PAuAdqWYSMnLOv'), mintid_convert(NULL::VARCHAR, 'uuid'), mintid_convert('x', NULL),
  mintid_convert('01HRZPH300E008000000000000', 'uuid', NULL)"""
errors += [
    ("SELECT mintid_convert('01HRZPH3000000000000000000', 'uuid4')",
     "mintid_convert: no such form (the forms are uuid, ulid, typeid, typeid:PREFIX"),
    ("SELECT mintid_convert('1', 'unix-ms', 'tweeter')", "mintid_convert: invalid Snowflake layout"),
    ("SELECT mintid_convert('@0', 'snowflake')", "mintid_convert: the kind snowflake needs a Snowflake layout"),
]

for module, any_platform in ENGINES:
    statements = [table, mismatches, "SELECT count(*) FROM cases", overloads, lowest, large,
                  "SET threads = 1", million, "SET threads = 2", million, scan, scan_named, parsed, write_parquet, window, uuid_column,
                  conversion_table, conversion_mismatches, conversion_overloads] + [e[0] for e in errors]
    results = run(module, any_platform, statements)
    if len(results) != len(statements):
        check(module, False, f"{len(results)} results: {results}")
        continue
    label = f"{module}: "
    check(label + "cases", results[1] == {"rows": []} and results[2] == {"rows": [[str(len(rows))]]},
          f"rows that differ from mintid-parse --json: {results[1]}, {results[2]}")
    check(label + "UUID and integer overloads", results[3] == {"rows": [[
        "uuid7", "1710509130123000", "uuid-max", "uuid-nil", "1645557742000000", "1656432460105000",
        "4398046511103000", None, None, None, None, "true", "true",
        '{"clock_sequence":13256,"node":"9f6bdeced846","random_node":true}', "2022-06-28T16:07:40.105Z",
        "2109-05-15T07:35:11.104Z"]]}, results[3])
    check(label + "lowest", results[4] == {"rows": [[
        "01HS14M0CB0000000000000000", "018e424a-018b-7000-8000-000000000000", "1541815603604488192", None, None,
        "018e424a-018b-7000-8000-000000000000", "018e424a-018b-0000-0000-000000000000"]]}, results[4])
    check(label + "a 1 MB value", results[5] == {"rows": [[None, "é" * 20 + "..."]]}, results[5])
    check(label + "a million rows, two threads and one", "rows" in results[7] and results[7] == results[9] and
          results[7]["rows"][0][0] == "750000", f"{results[7]} {results[9]}")
    check(label + "mintid_scan", results[10] == {"rows": expected_scan}, f"{results[10]}\n{expected_scan}")
    check(label + "mintid_scan with kinds", results[11] == {"rows": [["1"]]}, results[11])
    check(label + "mintid_parse", "rows" in results[12] and not parse_mismatches(results[12]),
          parse_mismatches(results[12])[:3] if "rows" in results[12] else results[12])
    check(label + "a window over Parquet", results[14] == {"rows": [["33325", "33325"]]}, results[13:15])
    check(label + "a column of UUIDs", results[15] == {"rows": [["10000", "7682"]]}, results[15])
    check(label + "conversions", results[17] == {"rows": []}, f"rows that differ from mintid-parse --to: {results[17]}")
    check(label + "mintid_convert's argument types and mintid_to_uuid", results[18] == {"rows": [[
        "01HRZPH300E008000000000000", "1656432460105", "0000000000000000ffffffffffffffff",
        "018e3f68-8c00-7000-8000-000000000000", "018e3f68-8c00-7000-8000-000000000000", None, None, None, None]]},
        results[18])
    for (statement, message), result in zip(errors, results[19:]):
        check(f"{label}error of {statement}", message in result.get("error", ""), result)

# Making: every kind, now and at a time given, three in a statement; a million UUIDs of a
# query on two threads all different; a DEFAULT; the errors.
made_statements = []
for kind, _ in sql_cases.MADE_KINDS:
    made_statements.append(f"SELECT mintid_new('{kind}') FROM range(3)")
    made_statements.append(f"SELECT mintid_new('{kind}', TIMESTAMPTZ '{sql_cases.MADE_AT}') FROM range(3)")
made_statements += [
    f"SELECT mintid_new_snowflake('discord', 3, TIMESTAMPTZ '{sql_cases.MADE_AT}') FROM range(3)",
    "SELECT mintid_uuid7()::VARCHAR FROM range(3)",
    "SET threads = 2",
    "SELECT count(DISTINCT u), count(*), count(DISTINCT mintid_kind(u)) FROM (SELECT mintid_uuid7() AS u FROM range(1000000))",
    "SELECT mintid_new('ulid') = mintid_new('ulid'), mintid_new(NULL), mintid_new('ulid', NULL)",
    "CREATE TABLE orders (id UUID DEFAULT mintid_uuid7(), n INTEGER)",
    "INSERT INTO orders (n) SELECT i FROM range(10000) t(i)",
    "SELECT count(DISTINCT id) FROM orders",
]
made_errors = [(f"SELECT mintid_new('{kind}')", f"mintid_new: {message}") for kind, message in sql_cases.MAKE_ERRORS] + [
    ("SELECT mintid_new('ksuid', TIMESTAMPTZ '1970-01-01 00:00:00+00')", "mintid_new: ksuid holds times from 2014"),
    ("SELECT mintid_new('ulid', 'infinity'::TIMESTAMPTZ)", "mintid_new: no identifier holds an infinite time"),
    ("SELECT mintid_new_snowflake('linkedin', 1)", "mintid_new_snowflake: Snowflake layout not made 'linkedin'"),
]
now_ns = time.time_ns()
for module, any_platform in ENGINES:
    results = run(module, any_platform, made_statements + [e[0] for e in made_errors])
    label = f"{module}: "
    for i, (kind, expected) in enumerate(sql_cases.MADE_KINDS):
        for j, at in enumerate((None, sql_cases.MADE_AT)):
            made = [row[0] for row in results[2 * i + j].get("rows", [])]
            sql_cases.check_made(checks, mintid_parse, kind, expected, made, at=at, now_ns=now_ns)
    base = 2 * len(sql_cases.MADE_KINDS)
    sql_cases.check_made(checks, mintid_parse, "snowflake", "snowflake", [row[0] for row in results[base].get("rows", [])],
                         at=sql_cases.MADE_AT, snowflake="discord")
    sql_cases.check_made(checks, mintid_parse, "uuid7", "uuid7", [row[0] for row in results[base + 1].get("rows", [])],
                         now_ns=now_ns)
    check(label + "a million UUIDs on two threads", results[base + 3] == {"rows": [["1000000", "1000000", "1"]]},
          results[base + 3])
    check(label + "volatile makers and NULL", results[base + 4] == {"rows": [["false", None, None]]}, results[base + 4])
    check(label + "DEFAULT mintid_uuid7()", results[base + 7] == {"rows": [["10000"]]}, results[base + 5:base + 8])
    for (statement, message), result in zip(made_errors, results[len(made_statements):]):
        check(f"{label}error of {statement}", message in result.get("error", ""), result)

checks.report(f"DuckDB extension: {len(rows)} cases and every check agree in {len(ENGINES)} DuckDB releases")
