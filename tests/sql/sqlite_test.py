#!/usr/bin/env python3
"""The SQLite extension in the sqlite3 shell: the table of cases against mintid-parse --json,
generated columns and expression indexes (also with trusted_schema off), index ranges for
mintid_lowest and mintid_lowest_uuid windows, junk, and the errors of refused arguments.

Usage: sqlite_test.py SQLITE3 EXTENSION MINTID_PARSE"""
import os
import subprocess
import sys
import tempfile
import time

import sql_cases

sqlite3, extension, mintid_parse = sys.argv[1:4]
extension = os.path.splitext(os.path.abspath(extension))[0]
checks = sql_cases.Checks()
check = checks.check
call = sql_cases.call


def run(script, database=":memory:", expect_error=False):
    """Runs `script` after loading the extension; returns standard output."""
    result = subprocess.run([sqlite3, "-batch", "-bail", database], input=f".load {extension}\n{script}\n".encode(),
                            capture_output=True, check=False)
    if (result.returncode != 0) != expect_error:
        checks.failures.append(f"sqlite3 exit {result.returncode} for:\n{script[:2000]}\n{result.stderr.decode()}")
    return result.stdout.decode() + (result.stderr.decode() if expect_error else "")


# One table of cases; one query lists every row where any function disagrees with the line.
rows = sql_cases.expected_rows(mintid_parse)
inserts = "".join(
    "INSERT INTO cases VALUES (" + ", ".join(sql_cases.sql_string(row[k]) for k in
                                             ("id", "snowflake", "json", "kind", "time_text", "until_text")) + ");\n"
    for row in rows)
mismatches = run(f"""
CREATE TABLE cases (id TEXT, snowflake TEXT, json TEXT, kind TEXT, time_text TEXT, until_text TEXT);
{inserts}
SELECT quote(id), snowflake FROM cases
 WHERE {call('mintid_parse')} IS NOT json OR {call('mintid_kind')} IS NOT kind
    OR {call('mintid_time')} IS NOT time_text OR {call('mintid_until')} IS NOT until_text;
SELECT count(*) FROM cases;""")
check("cases", mismatches.strip() == str(len(rows)), f"rows that differ from mintid-parse --json:\n{mismatches}")

# Every case in every form, as mintid-parse --to gives it.
conversions = sql_cases.conversion_rows(mintid_parse)
inserts = "".join("INSERT INTO conversions VALUES (" + ", ".join(
    sql_cases.sql_string(row[k]) for k in ("id", "snowflake", "form", "converted")) + ");\n" for row in conversions)
mismatches = run(f"""
CREATE TABLE conversions (id TEXT, snowflake TEXT, form TEXT, converted TEXT);
{inserts}
SELECT quote(id), snowflake, form, {sql_cases.convert_call()}, converted FROM conversions
 WHERE {sql_cases.convert_call()} IS NOT converted;
SELECT count(*) FROM conversions;""")
check("conversions", mismatches.strip() == str(len(conversions)),
      f"rows that differ from mintid-parse --to:\n{mismatches}")
# mintid_to_uuid: the 16 bytes of a UUID, ULID or TypeID; NULL for anything else.
to_uuid = run("""SELECT hex(mintid_to_uuid('01HRZPH300E008000000000000')), hex(mintid_to_uuid('user_01hrzph300e008000000000000')),
  hex(mintid_to_uuid(x'018e3f688c0070008000000000000000')), mintid_to_uuid('0ujtsYcgvSTl8PAuAdqWYSMnLOv'),
  mintid_to_uuid(NULL), mintid_convert(1541815603606036480, 'unix-ms', 'twitter'), mintid_convert('x', 'uuid', NULL);""")
check("mintid_to_uuid", to_uuid.strip() == "018E3F688C0070008000000000000000|018E3F688C0070008000000000000000|"
      "018E3F688C0070008000000000000000|||1656432460105|", to_uuid)

# UUIDs stored as 16-byte BLOBs are read as UUIDs; integers as their decimal.
blobs = run("""SELECT mintid_kind(x'018e424a018b7540b10247b2e50b249a'), mintid_time(x'018e424a018b7540b10247b2e50b249a'),
  mintid_kind(x'0102'), mintid_time(1541815603606036480, 'twitter'), mintid_kind(NULL), mintid_kind('0', NULL);""")
check("blob and integer arguments", blobs.strip() == "uuid7|2024-03-15T13:25:30.123Z||2022-06-28T16:07:40.105Z||", blobs)

# mintid_lowest: the lower bound of a window, from a time text or Unix seconds.
lowest = run("""SELECT mintid_lowest('ulid', '2024-03-15T13:25:30.123Z'), mintid_lowest('ulid', 1710509130.123),
  mintid_lowest('uuid7', '2024-03-15 14:25:30.123+01:00'), mintid_lowest('objectid', 1350508407),
  mintid_lowest('snowflake', '2022-06-28T16:07:40.105Z', 'twitter'), mintid_lowest('ulid', '1969-12-31'),
  mintid_lowest('ulid', 'yesterday'), mintid_lowest('ulid', NULL);""")
check("mintid_lowest", lowest.strip() == "01HS14M0CB0000000000000000|01HS14M0CB0000000000000000|"
      "018e424a-018b-7000-8000-000000000000|507f1f770000000000000000|1541815603604488192|||", lowest)

# Refused arguments are errors that name what is accepted, never NULL.
for statement, message in [
        ("SELECT mintid_convert('01HRZPH3000000000000000000', 'uuid4');",
     "mintid_convert: no such form (the forms are uuid, ulid, typeid, typeid:PREFIX, uuid7, guid-le, hex"),
    ("SELECT mintid_convert('01HRZPH3000000000000000000', 'typeid:User');", "mintid_convert: no such form"),
    ("SELECT mintid_convert('1', 'unix-ms', 'tweeter');", "mintid_convert: invalid Snowflake layout"),
    ("SELECT mintid_convert('@0', 'snowflake');", "mintid_convert: the kind snowflake needs a Snowflake layout"),
    ("SELECT mintid_kind('1', 'tweeter');", "mintid_kind: invalid Snowflake layout (twitter, discord, instagram or threads, mastodon, sony or sonyflake, linkedin, EPOCH_MS or EPOCH_MS:SHIFT:UNIT_MS; unix-s, unix-ms, unix-us or unix-ns for Unix counts): 'tweeter'"),
        ("SELECT mintid_time(id, '-1') FROM (SELECT '1' AS id);", "mintid_time: invalid Snowflake layout"),
        ("SELECT mintid_parse('1', '');", "mintid_parse: invalid Snowflake layout"),
        ("SELECT mintid_lowest('ts', 0);", "mintid_lowest: no lowest identifier for this kind (uuid7, uuid-v6, ulid,"),
        ("SELECT mintid_lowest('snowflake', 0);", "mintid_lowest: the kind snowflake needs a Snowflake layout"),
        ("SELECT mintid_lowest('ulid', 0, 'x');", "mintid_lowest: invalid Snowflake layout"),
        ("SELECT mintid_lowest_uuid('objectid', 0);", "mintid_lowest_uuid: no lowest UUID for this kind (uuid7, uuid-v6, ulid"),
        ("SELECT mintid_lowest_uuid('ulid', 0, 'x');", "mintid_lowest_uuid: invalid Snowflake layout"),
        ("SELECT mintid_time('1', 'all');", "mintid_time: invalid Snowflake layout")]:
    output = run(statement, expect_error=True)
    check(f"error of {statement}", message in output, output)

with tempfile.TemporaryDirectory() as scratch:
    # A generated column and an expression index, written with the extension loaded, and
    # used again with trusted_schema off, as an untrusted database file would be opened.
    database = os.path.join(scratch, "ids.db")
    run("""CREATE TABLE events (id TEXT PRIMARY KEY, made TEXT GENERATED ALWAYS AS (mintid_time(id)) STORED);
CREATE INDEX events_by_kind ON events (mintid_kind(id));
INSERT INTO events (id) VALUES ('01ARZ3NDEKTSV4RRFFQ69G5FAV'), ('507f1f77bcf86cd799439011'), ('junk');""", database)
    untrusted = run("""PRAGMA trusted_schema = OFF;
INSERT INTO events (id) VALUES ('018e424a-018b-7540-b102-47b2e50b249a');
SELECT id, made FROM events WHERE mintid_kind(id) = 'ulid';
EXPLAIN QUERY PLAN SELECT id FROM events WHERE mintid_kind(id) = 'ulid';
SELECT count(*), count(made) FROM events;""", database)
    check("generated column and expression index with trusted_schema off",
          "01ARZ3NDEKTSV4RRFFQ69G5FAV|2016-07-30T23:54:10.259Z" in untrusted and "USING INDEX events_by_kind" in untrusted
          and untrusted.strip().endswith("4|3"), untrusted)

    # A window of a ULID column through its primary key's index, and the same rows as the
    # scan that reads every row's time.
    window = run("""CREATE TABLE ulids (id TEXT PRIMARY KEY) WITHOUT ROWID;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9999)
INSERT INTO ulids SELECT substr(mintid_lowest('ulid', 1700000000 + i * 3600), 1, 10) || printf('%016d', i) FROM n;
EXPLAIN QUERY PLAN SELECT count(*) FROM ulids
 WHERE id >= mintid_lowest('ulid', '2024-01-01') AND id < mintid_lowest('ulid', '2024-01-08');
SELECT count(*) FROM ulids WHERE id >= mintid_lowest('ulid', '2024-01-01') AND id < mintid_lowest('ulid', '2024-01-08');
SELECT count(*) FROM ulids WHERE mintid_time(id) >= '2024-01-01' AND mintid_time(id) < '2024-01-08';""", database)
    lines = window.strip().splitlines()
    check("mintid_lowest window", "SEARCH ulids USING PRIMARY KEY (id>? AND id<?)" in window and lines[-1] == lines[-2] == "168",
          window)

    # The same window on a column of 16-byte BLOB UUIDs (two an hour), through
    # mintid_lowest_uuid: SQLite ranks every BLOB above every text, so a text bound would
    # take every row.
    blobs = run("""CREATE TABLE uuids (id BLOB PRIMARY KEY) WITHOUT ROWID;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9999)
INSERT INTO uuids SELECT mintid_lowest_uuid('uuid7', 1700000000 + i * 3600 + half * 1800) FROM n, (SELECT 0 AS half UNION SELECT 1);
EXPLAIN QUERY PLAN SELECT count(*) FROM uuids
 WHERE id >= mintid_lowest_uuid('uuid7', '2024-01-01') AND id < mintid_lowest_uuid('uuid7', '2024-01-08');
SELECT count(*) FROM uuids
 WHERE id >= mintid_lowest_uuid('uuid7', '2024-01-01') AND id < mintid_lowest_uuid('uuid7', '2024-01-08');
SELECT count(*) FROM uuids WHERE mintid_time(id) >= '2024-01-01' AND mintid_time(id) < '2024-01-08';
SELECT count(*) FROM uuids WHERE id >= mintid_lowest('uuid7', '2024-01-01') AND id < mintid_lowest('uuid7', '2024-01-08');
SELECT hex(mintid_lowest_uuid('ulid', '2024-03-15T13:25:30.123Z')), typeof(mintid_lowest_uuid('uuid7', 'yesterday'));""",
                database)
    lines = blobs.strip().splitlines()
    check("mintid_lowest_uuid window", "SEARCH uuids USING PRIMARY KEY (id>? AND id<?)" in blobs and
          lines[-4] == lines[-3] == "336" and lines[-2] == "0" and
          lines[-1] == "018E424A018B00000000000000000000|null", blobs)

    # A column of identifiers and junk, scanned to the end.
    junk = run("""CREATE TABLE junk (x);
INSERT INTO junk VALUES (NULL), (''), (randomblob(1000000)), (zeroblob(16)), (char(0, 1, 27, 10, 13)),
  (hex(randomblob(500000))), (3.5), (-1), ('01ARZ3NDEKTSV4RRFFQ69G5FAV');
SELECT count(mintid_kind(x)), count(mintid_time(x)), count(mintid_until(x)), count(mintid_parse(x)),
  count(mintid_kind(x, 'discord')) FROM junk;""", database)
    check("junk column", junk.strip() == "2|1|1|8|2", junk)

# Making: every kind, now and at a time given, read back by mintid-parse; three of each in one
# statement, in order.
now_ns = time.time_ns()
for kind, expected in sql_cases.MADE_KINDS:
    for at in (None, sql_cases.MADE_AT):
        argument = "" if at is None else f", '{at}'"
        made = run(f"SELECT mintid_new('{kind}'{argument}) FROM (SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3);")
        sql_cases.check_made(checks, mintid_parse, kind, expected, made.split(), at=at, now_ns=now_ns)
snowflakes = run(f"SELECT mintid_new_snowflake('discord', 3, '{sql_cases.MADE_AT}') FROM (SELECT 1 UNION ALL SELECT 2);"
                 "SELECT typeof(mintid_new_snowflake('twitter', 1023));")
sql_cases.check_made(checks, mintid_parse, "snowflake", "snowflake", snowflakes.split()[:2], at=sql_cases.MADE_AT,
                     snowflake="discord")
check("snowflake as an integer", snowflakes.split()[2:] == ["integer"], snowflakes)
# A column's DEFAULT, with trusted_schema off: each row its own, in order.
defaults = run("""PRAGMA trusted_schema = OFF;
CREATE TABLE orders (id TEXT PRIMARY KEY DEFAULT (mintid_new('ulid')), n INTEGER);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) INSERT INTO orders (n) SELECT i FROM n;
SELECT count(DISTINCT id), min(id < lead) FROM (SELECT id, lead(id) OVER (ORDER BY n) AS lead FROM orders);
SELECT mintid_new('ulid', NULL) IS NULL, mintid_new(NULL) IS NULL, mintid_new('ULID', 0);""")
check("DEFAULT (mintid_new('ulid'))", defaults.splitlines()[:2] == ["1000|1", "1|1|0000000000"] or
      (defaults.splitlines()[0] == "1000|1" and defaults.splitlines()[1].startswith("1|1|0000000000")), defaults)
for kind, message in sql_cases.MAKE_ERRORS:
    refused = run(f"SELECT mintid_new('{kind}');", expect_error=True)
    check(f"mintid_new('{kind}')", f"mintid_new: {message}" in refused, refused)
for script, message in [("SELECT mintid_new('ksuid', 0);", "mintid_new: ksuid holds times from 2014-05-13T16:53:20Z"),
                        ("SELECT mintid_new('ulid', 'yesterday');", "mintid_new: invalid time 'yesterday'"),
                        ("SELECT mintid_new_snowflake('linkedin', 1);", "mintid_new_snowflake: Snowflake layout not made 'linkedin'"),
                        ("SELECT mintid_new_snowflake('twitter', 1024);", "the worker of the Snowflake layout twitter is 0 to 1023"),
                        ("SELECT mintid_new_snowflake('twitter', 'x');", "mintid_new_snowflake: the worker is an integer")]:
    refused = run(script, expect_error=True)
    check(script, message in refused, refused)

checks.report(f"SQLite extension: {len(rows)} cases and every check agree")
