#!/usr/bin/env bash
# The DuckDB extension's benchmark (bench/duckdb_bench.mjs): builds the extension and the
# benchmark's input, times the extension in the newest DuckDB of tests/sql/duckdb, and times
# mintid-parse --scan on the same log beside mintid_scan. Prints tables; judges nothing.
# Needs npm (tests/sql/duckdb/install.sh fetches the engines).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tests/sql/duckdb/install.sh >/dev/null
cmake -S . -B build >/dev/null
cmake --build build -j2 --target mintid_duckdb mintid-parse mintid_parse_input >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/bench/mintid_parse_input all-families 200000 >"$work/all-families"
build/bench/mintid_parse_input log 1000000 >"$work/log"
node bench/duckdb_bench.mjs tests/sql/duckdb build/duckdb/linux_amd64/mintid.duckdb_extension "$work"

best=""
for _ in 1 2 3 4 5; do
  seconds=$( { TIMEFORMAT=%R; time build/mintid-parse --scan <"$work/log" >/dev/null; } 2>&1 )
  if [ -z "$best" ] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$seconds; fi
done
awk -v s="$best" -v bytes="$(stat -c %s "$work/log")" \
  'BEGIN { printf "mintid-parse --scan on the same log: %.3f s, %.0f MB/s\n", s, bytes / 1e6 / s }'
