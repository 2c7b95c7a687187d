#!/usr/bin/env python3
"""The SQL extensions' costs, printed, judged by no one: PostgreSQL (a throwaway server, jit
off, one million rows made in SQL) and SQLite, each function against what people use without
it, after checking that both agree on every row.

Usage: sql_bench.py PG_BINDIR PG_EXTENSION_DIR SQLITE3 SQLITE_EXTENSION"""
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "sql"))
import pg_cluster  # noqa: E402

bench_dir = os.path.dirname(os.path.abspath(__file__))
pg_bindir, pg_extension_dir, sqlite3, sqlite_extension = sys.argv[1:5]
ROWS = 1_000_000
RUNS = 5


def execution_ms(cluster, query, settings=""):
    """Best execution time of RUNS runs of `query`, from EXPLAIN ANALYZE without timing."""
    best = None
    for _ in range(RUNS):
        _, output = cluster.psql(f"{settings}\nEXPLAIN (ANALYZE, TIMING OFF) {query};")
        ms = float(re.search(r"Execution Time: ([0-9.]+) ms", output).group(1))
        best = ms if best is None else min(best, ms)
    return best


def agree(cluster, query):
    _, output = cluster.psql(query)
    if output.strip() != "0":
        sys.exit(f"they disagree on {output.strip()} rows: {query}")


def per_row_ns(ms, baseline_ms):
    return (ms - baseline_ms) * 1e6 / ROWS


with pg_cluster.Cluster(pg_bindir, pg_extension_dir, settings=["jit=off", "shared_buffers=256MB"]) as cluster:
    cluster.psql(f"""CREATE EXTENSION mintid;
\\i {bench_dir}/ulid_decoder_plpgsql.sql
SET TimeZone = 'UTC';
CREATE TABLE ulids AS SELECT left(mintid_lowest('ulid', '2020-01-01Z'::timestamptz + i * interval '997 milliseconds'), 10)
  || upper(substr(md5(i::text), 1, 16)) AS id FROM generate_series(1, {ROWS}) i;
ALTER TABLE ulids ADD PRIMARY KEY (id);
CREATE TABLE uuids AS SELECT (lpad(to_hex((extract(epoch FROM '2020-01-01Z'::timestamptz) * 1000)::bigint + i * 997), 12, '0')
  || '7' || substr(md5(i::text), 1, 3) || '8' || substr(md5(i::text), 4, 15))::uuid AS id FROM generate_series(1, {ROWS}) i;
CREATE TABLE families AS SELECT CASE i % 8
    WHEN 0 THEN mintid_lowest('uuid7', t)
    WHEN 1 THEN left(mintid_lowest('ulid', t), 10) || upper(substr(md5(i::text), 1, 16))
    WHEN 2 THEN 'user_' || lower(left(mintid_lowest('ulid', t), 10)) || substr(md5(i::text), 1, 16)
    WHEN 3 THEN mintid_lowest('ksuid', t)
    WHEN 4 THEN left(mintid_lowest('objectid', t), 8) || substr(md5(i::text), 1, 16)
    WHEN 5 THEN mintid_lowest('xid', t)
    WHEN 6 THEN mintid_lowest('snowflake', t, 'twitter')
    ELSE to_char(t, 'YYYYMMDD-HH24MISS') END AS id
  FROM (SELECT i, '2020-01-01Z'::timestamptz + i * interval '997 milliseconds' AS t FROM generate_series(1, {ROWS}) i) s;
VACUUM ANALYZE ulids; VACUUM ANALYZE uuids; VACUUM ANALYZE families;""")
    serial = "SET max_parallel_workers_per_gather = 0;"

    print(f"PostgreSQL {ROWS:,} rows, jit off, best of {RUNS}; cost per row above count(id)\n")
    agree(cluster, "SELECT count(*) FROM ulids WHERE ulid_to_timestamp(id) IS DISTINCT FROM mintid_time(id);")
    base = execution_ms(cluster, "SELECT count(id) FROM ulids", serial)
    ours = execution_ms(cluster, "SELECT count(mintid_time(id)) FROM ulids", serial)
    theirs = execution_ms(cluster, "SELECT count(ulid_to_timestamp(id)) FROM ulids", serial)
    print("| ULID text column | ns per row | times mintid_time |\n|---|---|---|")
    print(f"| mintid_time(id) | {per_row_ns(ours, base):.0f} | 1 |")
    print(f"| PL/pgSQL decoder (bench/ulid_decoder_plpgsql.sql) | {per_row_ns(theirs, base):.0f} | "
          f"{per_row_ns(theirs, base) / per_row_ns(ours, base):.0f} |")
    for query in ("mintid_convert(id, 'uuid')", "mintid_to_uuid(id)"):
        converted = execution_ms(cluster, f"SELECT count({query}) FROM ulids", serial)
        print(f"| {query} | {per_row_ns(converted, base):.0f} | "
              f"{per_row_ns(converted, base) / per_row_ns(ours, base):.2f} |")
    print()

    one_liner = "to_timestamp(('x' || substr(replace(id::text, '-', ''), 1, 12))::bit(48)::bigint / 1000.0)"
    agree(cluster, f"SELECT count(*) FROM uuids WHERE {one_liner} IS DISTINCT FROM mintid_time(id);")
    base = execution_ms(cluster, "SELECT count(id) FROM uuids", serial)
    ours = execution_ms(cluster, "SELECT count(mintid_time(id)) FROM uuids", serial)
    theirs = execution_ms(cluster, f"SELECT count({one_liner}) FROM uuids", serial)
    print("| uuid column, version 7 | ns per row | times mintid_time |\n|---|---|---|")
    print(f"| mintid_time(id) | {per_row_ns(ours, base):.0f} | 1 |")
    print(f"| SQL one-liner | {per_row_ns(theirs, base):.0f} | {per_row_ns(theirs, base) / per_row_ns(ours, base):.0f} |\n")

    print("| every family in equal shares: count(mintid_time(id, 'twitter')) | ms | rows per second |\n|---|---|---|")
    for workers in (0, 2):
        settings = (f"SET max_parallel_workers_per_gather = {workers}; SET parallel_setup_cost = 0; "
                    "SET parallel_tuple_cost = 0; SET min_parallel_table_scan_size = 0;")
        ms = execution_ms(cluster, "SELECT count(mintid_time(id, 'twitter')) FROM families", settings)
        print(f"| {workers} parallel workers | {ms:.0f} | {ROWS / ms * 1000:,.0f} |")
    print()

    window = ("'2020-01-05 00:00Z', '2020-01-05 01:00Z'")
    index_query = ("SELECT count(*) FROM ulids WHERE id >= mintid_lowest('ulid', '2020-01-05 00:00Z') "
                   "AND id < mintid_lowest('ulid', '2020-01-05 01:00Z')")
    scan_query = ("SELECT count(*) FROM ulids WHERE mintid_time(id) >= '2020-01-05 00:00Z' "
                  "AND mintid_time(id) < '2020-01-05 01:00Z'")
    _, a = cluster.psql(index_query + ";")
    _, b = cluster.psql(scan_query + ";")
    if a != b:
        sys.exit(f"the window's rows differ: {a} and {b}")
    print(f"One hour of a {ROWS:,}-row ULID table ({a.strip()} rows):\n")
    for name, query in (("mintid_lowest range, through the primary key", index_query),
                        ("mintid_time(id) in the window, every row read", scan_query)):
        ms = execution_ms(cluster, query, serial)
        _, plan = cluster.psql(f"{serial}\nEXPLAIN (COSTS OFF) {query};")
        print(f"{name}: {ms:.2f} ms\n" + "".join(f"    {line}\n" for line in plan.strip().splitlines()))

# SQLite: the same ULIDs, mintid_time against a decoder in SQL alone.
decoder = re.sub(r"^--.*\n", "", open(os.path.join(bench_dir, "ulid_decoder_sqlite.sql")).read(), flags=re.M).strip()
with tempfile.TemporaryDirectory() as scratch:
    database = os.path.join(scratch, "ulids.db")

    def sqlite(script):
        load = f".load {os.path.splitext(os.path.abspath(sqlite_extension))[0]}\n"
        return subprocess.run([sqlite3, "-batch", "-bail", database], input=(load + script).encode(), capture_output=True,
                              check=True).stdout.decode()
    sqlite(f"""CREATE TABLE ulids (id TEXT);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < {ROWS})
INSERT INTO ulids SELECT substr(mintid_lowest('ulid', 1577836800 + i * 0.997), 1, 10) || hex(randomblob(8)) FROM n;""")
    mismatches = sqlite(f"SELECT count(*) FROM ulids WHERE {decoder.replace(':id', 'id')} IS NOT mintid_time(id);")
    if mismatches.strip() != "0":
        sys.exit(f"SQLite: the decoders disagree on {mismatches.strip()} rows")

    def best_seconds(expression):
        times = sqlite(".timer on\n" + f"SELECT count({expression}) FROM ulids;\n" * RUNS)
        return min(float(t) for t in re.findall(r"Run Time: real ([0-9.]+)", times))
    base = best_seconds("id")
    ours = best_seconds("mintid_time(id)")
    theirs = best_seconds(decoder.replace(":id", "id"))
    print(f"SQLite, {ROWS:,} ULIDs, best of {RUNS} | rows per second | ns per row above count(id) |\n|---|---|---|")
    print(f"| mintid_time(id) | {ROWS / ours:,.0f} | {(ours - base) * 1e9 / ROWS:.0f} |")
    print(f"| decoder in SQL alone (bench/ulid_decoder_sqlite.sql) | {ROWS / theirs:,.0f} | {(theirs - base) * 1e9 / ROWS:.0f} |")
