#!/usr/bin/env python3
"""Runs every example that README.md and docs/*.md show, against this build, so that the
docs cannot go stale. Each fenced block is one of:

  console       lines "$ COMMAND", each followed by the output it must print, exactly;
  sh, bash      commands that must succeed;
  sql sqlite    statements for the sqlite3 shell with the extension loaded; a text block
                right after it is the output it must print;
  sql duckdb    statements for DuckDB with the extension loaded, which must succeed;
  sql postgresql  statements for PostgreSQL with the extension created, which must succeed;
  python        examples in doctest form, which tests/python/test_docs.py runs in the
                wheel's venv.

A comment "<!-- docs-test: skip REASON -->" just before a block keeps it from being run,
and this test says so; "<!-- docs-test: any output -->" runs a console block without
comparing what it prints (an identifier made now); "<!-- docs-test: needs GLOB -->" runs a
block only where this build made what GLOB names (an optional part), and says so otherwise. Commands run in a scratch folder that
holds the files the examples name (app.log, orders.csv, ...), with this build's programs
first on the PATH and TZ=UTC; a page of docs/ whose examples name those files or
$MINTID_BUILD links to the README's "Running the examples", which says where they are.

Usage: docs_test.py SOURCE_DIR BUILD_DIR [--sqlite3 PATH --sqlite-extension PATH]
         [--duckdb NODE MODULES EXTENSION] [--postgresql BINDIR EXTENSION_DIR]"""
import argparse
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

parser = argparse.ArgumentParser()
parser.add_argument("source")
parser.add_argument("build")
parser.add_argument("--sqlite3")
parser.add_argument("--sqlite-extension")
parser.add_argument("--duckdb", nargs=3, metavar=("NODE", "MODULES", "EXTENSION"))
parser.add_argument("--postgresql", nargs=2, metavar=("BINDIR", "EXTENSION_DIR"))
args = parser.parse_args()
# The examples run in a scratch folder: every path given is taken from here first.
args.source, args.build = os.path.abspath(args.source), os.path.abspath(args.build)
if args.sqlite_extension:
    args.sqlite_extension = os.path.abspath(args.sqlite_extension)
if args.duckdb:
    args.duckdb = [args.duckdb[0], os.path.abspath(args.duckdb[1]), os.path.abspath(args.duckdb[2])]

FENCE = re.compile(r"^```(\S*)[ \t]*(\S*)\s*$")
MARK = re.compile(r"^<!-- docs-test: (skip|any output|needs)\s*(.*?)\s*-->$")
RUNNABLE = {"console", "sh", "bash", "sql", "python"}


class Block:
    def __init__(self, path, line, language, engine, text, mark, reason):
        self.path, self.line, self.language, self.engine = path, line, language, engine
        self.text, self.mark, self.reason = text, mark, reason
        self.expected = None  # the text block after an SQL block

    def where(self):
        return f"{os.path.relpath(self.path, args.source)}:{self.line}"


def blocks_of(path):
    lines = open(path, encoding="utf-8").read().split("\n")
    found, i, mark, reason = [], 0, None, ""
    sql_end = -1  # the line of the last SQL block's closing fence
    while i < len(lines):
        m = MARK.match(lines[i].strip())
        if m:
            mark, reason = m.group(1), m.group(2)
            i += 1
            continue
        fence = FENCE.match(lines[i])
        if not fence:
            if lines[i].strip():
                mark = None
            i += 1
            continue
        opening, body = i, []
        i += 1
        while i < len(lines) and not lines[i].startswith("```"):
            body.append(lines[i])
            i += 1
        block = Block(path, opening + 1, fence.group(1), fence.group(2), "\n".join(body), mark, reason)
        if block.language == "text" and opening == sql_end + 1:
            found[-1].expected = block.text  # the output of the SQL block it follows
        else:
            found.append(block)
        if block.language == "sql":
            sql_end = i
        i += 1
        mark = None
    return found


def make_fixtures(folder):
    """The files the examples name: those of tests/docs/fixtures, and a binary."""
    fixtures = os.path.join(args.source, "tests", "docs", "fixtures")
    for name in os.listdir(fixtures):
        shutil.copy(os.path.join(fixtures, name), folder)
    shutil.copy("/bin/true", os.path.join(folder, "a.out"))


results = {"passed": 0, "failed": 0, "skipped": 0}
failures = []


def fail(block, message):
    results["failed"] += 1
    failures.append(f"{block.where()}: {message}")


def skip(block, why):
    results["skipped"] += 1
    print(f"skipped {block.where()} ({block.language} {block.engine}".rstrip() + f"): {why}")


def shell(command, scratch, env):
    return subprocess.run(["bash", "-o", "pipefail", "-c", command], cwd=scratch, env=env, capture_output=True,
                          check=False, timeout=120)


def run_console(block, scratch, env):
    commands = []
    for line in block.text.split("\n"):
        if line.startswith("$ "):
            commands.append([line[2:], []])
        elif commands:
            commands[-1][1].append(line)
        elif line.strip():
            return fail(block, f"output before any command: {line!r}")
    ok = True
    for command, expected in commands:
        done = shell(command, scratch, env)
        got = [line.rstrip() for line in done.stdout.decode(errors="replace").split("\n")]
        want = [line.rstrip() for line in expected]
        while got and not got[-1]:
            got.pop()
        while want and not want[-1]:
            want.pop()
        if block.mark == "any output":
            if done.returncode != 0:
                ok = False
                fail(block, f"$ {command}: exit {done.returncode}: {done.stderr.decode()[-500:]}")
        elif got != want:
            ok = False
            fail(block, f"$ {command}\nexpected:\n" + "\n".join(want) + "\ngot:\n" + "\n".join(got) +
                 ("\nstderr: " + done.stderr.decode()[-500:] if done.stderr else ""))
    if ok:
        results["passed"] += 1


def run_sh(block, scratch, env):
    done = shell(block.text, scratch, env)
    if done.returncode != 0:
        return fail(block, f"exit {done.returncode}: {done.stderr.decode()[-800:]}")
    results["passed"] += 1


def run_sqlite(block, scratch, env):
    if not (args.sqlite3 and args.sqlite_extension):
        return skip(block, "no SQLite extension or sqlite3 shell in this build (Debian libsqlite3-dev, sqlite3)")
    script = f".bail on\n.load {os.path.splitext(args.sqlite_extension)[0]}\n" + block.text + "\n"
    done = subprocess.run([args.sqlite3, ":memory:"], input=script.encode(), cwd=scratch, env=env,
                          capture_output=True, check=False)
    if done.returncode != 0 or done.stderr:
        return fail(block, f"sqlite3: {done.stderr.decode()[-800:]}")
    if block.expected is not None and done.stdout.decode().rstrip("\n") != block.expected.rstrip("\n"):
        return fail(block, "expected:\n" + block.expected + "\ngot:\n" + done.stdout.decode())
    results["passed"] += 1


def statements_of(text):
    """The statements of a block: each ends with ';' at the end of a line; comments dropped."""
    kept = "\n".join(line for line in text.split("\n") if not line.lstrip().startswith("--"))
    return [s.strip() for s in re.split(r";\s*(?:\n|$)", kept) if s.strip()]


def run_duckdb(block, scratch, env):
    if not args.duckdb:
        return skip(block, "no DuckDB extension in this build (bash tests/sql/duckdb/install.sh)")
    node, modules, extension = args.duckdb
    engine = os.path.join(args.source, "tests", "sql", "duckdb_engine.mjs")
    text = block.text.replace("/path/to/mintid.duckdb_extension", os.path.abspath(extension))
    statements = [s for s in statements_of(text) if not s.upper().startswith("LOAD ")]
    done = subprocess.run([node, engine, modules, "@duckdb/node-api", os.path.abspath(extension)],
                          input=json.dumps(statements).encode(), cwd=scratch, env=env, capture_output=True, check=False)
    if done.returncode != 0:
        return fail(block, f"node: {done.stderr.decode()[-800:]}")
    errors = [r["error"] for r in json.loads(done.stdout) if "error" in r]
    if errors:
        return fail(block, "; ".join(errors))
    results["passed"] += 1


def run_postgresql(blocks, scratch, env):
    if not args.postgresql:
        for block in blocks:
            skip(block, "the PostgreSQL extension is tested by the postgresql preset")
        return
    sys.path.insert(0, os.path.join(args.source, "tests", "sql"))
    import pg_cluster
    with pg_cluster.Cluster(*args.postgresql) as cluster:
        for block in blocks:
            status, output = cluster.psql("SET client_min_messages = warning;\nCREATE EXTENSION IF NOT EXISTS mintid;\n" +
                                          block.text, check=False)
            if status != 0 or "ERROR" in output:
                fail(block, output[-800:])
            else:
                results["passed"] += 1


pages = [os.path.join(args.source, "README.md")] + sorted(
    os.path.join(args.source, "docs", name) for name in os.listdir(os.path.join(args.source, "docs"))
    if name.endswith(".md"))
scratch = tempfile.mkdtemp(prefix="mintid-docs-")
try:
    make_fixtures(scratch)
    env = dict(os.environ, TZ="UTC", LC_ALL="C.UTF-8", PATH=os.path.abspath(args.build) + os.pathsep + os.environ["PATH"],
               MINTID_BUILD=os.path.abspath(args.build), MINTID_SOURCE=os.path.abspath(args.source))
    postgresql = []
    fixture_names = os.listdir(os.path.join(args.source, "tests", "docs", "fixtures")) + ["MINTID_BUILD"]
    for page in pages:
        page_blocks = blocks_of(page)
        # A reader pasting an example needs to know where its files and $MINTID_BUILD come from.
        named = sorted({name for block in page_blocks if block.language in RUNNABLE and block.mark != "skip"
                        for name in fixture_names if name in block.text})
        if named and page.endswith(os.sep + "docs" + os.sep + os.path.basename(page)) and \
                "README.md#running-the-examples" not in open(page, encoding="utf-8").read():
            results["failed"] += 1
            failures.append(f"{os.path.relpath(page, args.source)}: its examples name {', '.join(named)}, "
                            "and it does not link to README.md#running-the-examples, which says where they are")
        for block in page_blocks:
            if block.language not in RUNNABLE:
                continue
            if block.mark == "skip":
                skip(block, block.reason or "marked in the page")
            elif block.mark == "needs" and not glob.glob(os.path.join(args.build, block.reason)):
                skip(block, f"this build made no {block.reason}")
            elif block.language == "console":
                run_console(block, scratch, env)
            elif block.language in ("sh", "bash"):
                run_sh(block, scratch, env)
            elif block.language == "python":
                results["skipped"] += 1
                print(f"skipped {block.where()} (python): run by tests/python/test_docs.py in the wheel's venv")
            elif block.engine == "sqlite":
                run_sqlite(block, scratch, env)
            elif block.engine == "duckdb":
                run_duckdb(block, scratch, env)
            elif block.engine == "postgresql":
                postgresql.append(block)
            else:
                fail(block, "an sql block names its engine: sql sqlite, sql duckdb or sql postgresql")
    run_postgresql(postgresql, scratch, env)
finally:
    shutil.rmtree(scratch, ignore_errors=True)

for failure in failures:
    print("FAILED " + failure + "\n")
print(f"docs: {results['passed']} passed, {results['failed']} failed, {results['skipped']} skipped")
sys.exit(1 if failures else 0)
