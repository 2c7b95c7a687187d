#!/usr/bin/env python3
"""Making's costs, side by side in one run, medians, printed, judged by no one (bench/making.sh
runs it, under a venv that holds the wheel):

- mintid-gen writing a million lines beside Node's crypto.randomUUID() loop, a Python
  uuid.uuid4() loop and npm ulid's monotonicFactory() loop writing the same lines, and its
  memory at a million lines and at ten million;
- PostgreSQL: mintid_uuid7() per row beside gen_random_uuid() and a PL/pgSQL version 7 function;
- DuckDB: mintid_uuid7() beside its own uuidv7(); SQLite: mintid_new('uuid7') beside
  lower(hex(randomblob(16)));
- Python: mintid.new_many('uuid7', 10**6) beside [str(uuid.uuid4()) for _ in range(n)];
- JavaScript: newIds beside npm uuid's v7() and ulid's monotonicFactory() in a loop.

Usage: making_bench.py MINTID_GEN PEERS PACKAGE PG_BINDIR PG_EXTENSION_DIR SQLITE3 SQLITE_EXTENSION
                       DUCKDB_MODULES DUCKDB_EXTENSION"""
import json
import os
import re
import statistics
import subprocess
import sys
import time
import uuid

import mintid

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "sql"))
import pg_cluster  # noqa: E402

here = os.path.dirname(os.path.abspath(__file__))
gen, peers, package, pg_bindir, pg_extension_dir, sqlite3, sqlite_extension, duckdb_modules, duckdb_extension = \
    sys.argv[1:10]
N = 1_000_000
RUNS = 5
PY_LOOP = "import sys, uuid\nout = sys.stdout\nfor _ in range(%d):\n    out.write(str(uuid.uuid4()) + '\\n')\n"


def run_seconds(command):
    """Wall seconds of one run with its output thrown away."""
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def peak_kib(command):
    """The program's peak memory, as GNU time reads it (a child's own peak would count this
    Python's, forked for it); None without GNU time (Debian time)."""
    if not os.path.exists("/usr/bin/time"):
        return None
    done = subprocess.run(["/usr/bin/time", "-f", "%M"] + command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                          check=True)
    return int(done.stderr.decode().split()[-1])


def median_seconds(command):
    return statistics.median(run_seconds(command) for _ in range(RUNS))


def ratio(slow, fast):
    return f"{slow / fast:.1f}"


print(f"## Lines: {N:,} written to /dev/null, median of {RUNS} runs (start-up included)\n")
lines = [
    ("mintid-gen -n 1000000 uuid7", [gen, "-n", str(N), "uuid7"]),
    ("Node: crypto.randomUUID() loop", ["node", f"{here}/making_bench.mjs", "lines-uuid", peers, str(N)]),
    ("Python: uuid.uuid4() loop", [sys.executable, "-c", PY_LOOP % N]),
    ("mintid-gen -n 1000000 ulid", [gen, "-n", str(N), "ulid"]),
    ("Node: npm ulid monotonicFactory() loop", ["node", f"{here}/making_bench.mjs", "lines-ulid", peers, str(N)]),
]
seconds = {name: median_seconds(command) for name, command in lines}
print("| command | seconds | times mintid-gen |\n|---|---|---|")
for name, _ in lines:
    ours = seconds["mintid-gen -n 1000000 ulid" if "ulid" in name else "mintid-gen -n 1000000 uuid7"]
    print(f"| {name} | {seconds[name]:.3f} | {ratio(seconds[name], ours)} |")
small = peak_kib([gen, "-n", str(N), "uuid7"])
large = peak_kib([gen, "-n", str(10 * N), "uuid7"])
if small is not None:
    print(f"\nmintid-gen's peak memory: {small:,} KiB for {N:,} lines, {large:,} KiB for {10 * N:,}\n")


def execution_ms(cluster, query):
    """Median execution time of RUNS runs of `query`, from EXPLAIN ANALYZE without timing."""
    times = []
    for _ in range(RUNS):
        _, output = cluster.psql(f"EXPLAIN (ANALYZE, TIMING OFF) {query};")
        times.append(float(re.search(r"Execution Time: ([0-9.]+) ms", output).group(1)))
    return statistics.median(times)


with pg_cluster.Cluster(pg_bindir, pg_extension_dir, settings=["jit=off"]) as cluster:
    cluster.psql(f"CREATE EXTENSION mintid;\n\\i {here}/uuid7_plpgsql.sql")
    base = execution_ms(cluster, f"SELECT count(*) FROM generate_series(1, {N})")
    costs = {name: (execution_ms(cluster, f"SELECT count({call}) FROM generate_series(1, {N})") - base) * 1e6 / N
             for name, call in [("mintid_uuid7()", "mintid_uuid7()"), ("gen_random_uuid()", "gen_random_uuid()"),
                                ("PL/pgSQL version 7 (bench/uuid7_plpgsql.sql)", "uuid7_plpgsql()"),
                                ("mintid_new('ulid')", "mintid_new('ulid')")]}
print(f"## PostgreSQL: {N:,} rows, jit off, median of {RUNS}; ns per row above count(*)\n")
print("| call | ns per row | times mintid_uuid7() |\n|---|---|---|")
for name, cost in costs.items():
    print(f"| {name} | {cost:.0f} | {ratio(cost, costs['mintid_uuid7()'])} |")

sqlite_rows = f"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < {N})"


def sqlite_seconds(expression):
    times = []
    for _ in range(RUNS):
        done = subprocess.run([sqlite3, ":memory:"], input=f".load {os.path.splitext(sqlite_extension)[0]}\n.timer on\n"
                              f"{sqlite_rows} SELECT count({expression}) FROM n;\n".encode(), capture_output=True, check=True)
        times.append(float(re.search(r"real ([0-9.]+)", done.stdout.decode()).group(1)))
    return statistics.median(times)


base = sqlite_seconds("i")
sqlite_costs = {name: (sqlite_seconds(expression) - base) * 1e9 / N for name, expression in
                [("mintid_new('uuid7')", "mintid_new('uuid7')"), ("lower(hex(randomblob(16)))", "lower(hex(randomblob(16)))"),
                 ("mintid_new('ulid')", "mintid_new('ulid')")]}
print(f"\n## SQLite: {N:,} rows, median of {RUNS}; ns per row above count(i)\n")
print("| call | ns per row | times mintid_new('uuid7') |\n|---|---|---|")
for name, cost in sqlite_costs.items():
    print(f"| {name} | {cost:.0f} | {ratio(cost, sqlite_costs[list(sqlite_costs)[0]])} |")

duck = json.loads(subprocess.run(["node", f"{here}/making_bench.mjs", "duckdb", duckdb_modules, str(N), duckdb_extension],
                                 capture_output=True, check=True).stdout)
print(f"\n## DuckDB {duck.pop('version')}: {N:,} rows, one thread, median of 9; ns per row above count(*)\n")
duck_base = duck.pop("count(*)")
print("| call | ns per row | times mintid_uuid7() |\n|---|---|---|")
for name, value in duck.items():
    cost = (value - duck_base) * 1e9 / N
    print(f"| {name} | {cost:.0f} | {ratio(cost, (duck['mintid_uuid7()'] - duck_base) * 1e9 / N)} |")


def python_seconds(f):
    times = []
    for _ in range(RUNS):
        start = time.perf_counter()
        f()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


ours = python_seconds(lambda: mintid.new_many("uuid7", N))
theirs = python_seconds(lambda: [str(uuid.uuid4()) for _ in range(N)])
ulids = python_seconds(lambda: mintid.new_many("ulid", N))
print(f"\n## Python {sys.version.split()[0]}: {N:,} in a list, median of {RUNS}\n")
print("| call | seconds | times new_many('uuid7') |\n|---|---|---|")
print(f"| mintid.new_many('uuid7', n) | {ours:.3f} | 1.0 |")
print(f"| mintid.new_many('ulid', n) | {ulids:.3f} | {ratio(ulids, ours)} |")
print(f"| [str(uuid.uuid4()) for _ in range(n)] | {theirs:.3f} | {ratio(theirs, ours)} |")

js = json.loads(subprocess.run(["node", f"{here}/making_bench.mjs", "package", peers, str(N), package],
                               capture_output=True, check=True).stdout)
print(f"\n## JavaScript (Node {subprocess.run(['node', '--version'], capture_output=True).stdout.decode().strip()}):"
      f" {N:,} in an array, median of 5\n")
print("| call | seconds | times newIds |\n|---|---|---|")
for name, value in js.items():
    ours = js["newIds('ulid', n)" if "ulid" in name else "newIds('uuid7', n)"]
    print(f"| {name} | {value:.3f} | {ratio(value, ours)} |")
