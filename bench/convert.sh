#!/usr/bin/env bash
# Conversion throughput: mintid-parse --to over one million ULIDs (to uuid), version 7 UUIDs
# (to ulid) and Datadog decimal trace ids (to w3c), beside mintid-parse reading the same
# lines (its table) and a Python loop over the standard library doing the same conversion;
# then SQLite's mintid_convert beside mintid_time on the same column of a million ULIDs.
# Prints tables; judges nothing.
#
#   bash bench/convert.sh
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build >/dev/null
cmake --build build -j2 --target mintid-parse >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import os, random, sys, uuid
work = sys.argv[1]
rng = random.Random(7)
crockford = "0123456789ABCDEFGHJKMNPQRSTVWXYZ"
def ulid(n):
    return "".join(crockford[(n >> (125 - 5 * i)) & 31] for i in range(26))
with open(os.path.join(work, "ulids"), "w") as f:
    for _ in range(1_000_000):
        f.write(ulid((rng.getrandbits(48) >> 4 << 80) | rng.getrandbits(80)) + "\n")
with open(os.path.join(work, "uuids"), "w") as f:
    for _ in range(1_000_000):
        n = rng.getrandbits(128) & ~(0xF000 << 64) | (0x7000 << 64)
        f.write(str(uuid.UUID(int=n & ~(0xC << 60) | (0x8 << 60))) + "\n")
with open(os.path.join(work, "decimals"), "w") as f:
    for _ in range(1_000_000):
        f.write(str(rng.getrandbits(64)) + "\n")
PY

# The Python loops: what people write with the standard library alone.
cat >"$work/loops.py" <<'PY'
import sys, time, uuid
form, path = sys.argv[1], sys.argv[2]
lines = open(path).read().split()
crockford = "0123456789ABCDEFGHJKMNPQRSTVWXYZ"
values = {c: i for i, c in enumerate(crockford)}
start = time.perf_counter()
if form == "uuid":
    out = []
    for s in lines:
        n = 0
        for c in s:
            n = n * 32 + values[c]
        out.append(str(uuid.UUID(int=n)))
elif form == "ulid":
    out = []
    for s in lines:
        n = uuid.UUID(s).int
        out.append("".join(crockford[(n >> (125 - 5 * i)) & 31] for i in range(26)))
else:
    out = [format(int(s), "032x") for s in lines]
print(f"{time.perf_counter() - start:.3f}")
PY

best() {  # command...: the best wall time of five runs
  local best="" seconds
  for _ in 1 2 3 4 5; do
    seconds=$( { TIMEFORMAT=%R; time "$@" >/dev/null 2>/dev/null || true; } 2>&1 )
    if [ -z "$best" ] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$seconds; fi
  done
  echo "$best"
}

printf '%-34s %10s %10s %12s %12s %14s\n' "1,000,000 lines" "read s" "--to s" "--to lines/s" "--to / read" "Python loop s"
for pair in "ulids uuid" "uuids ulid" "decimals w3c"; do
  set -- $pair
  read_s=$(best build/mintid-parse --file="$work/$1")
  to_s=$(best build/mintid-parse --to="$2" --file="$work/$1")
  loop_s=$(python3 "$work/loops.py" "$2" "$work/$1")
  awk -v l="$1 --to=$2" -v r="$read_s" -v t="$to_s" -v p="$loop_s" \
    'BEGIN { printf "%-34s %10.3f %10.3f %12.0f %11.2fx %8.3f (%.0fx)\n", l, r, t, 1e6 / t, r / t, p, p / t }'
done

if command -v sqlite3 >/dev/null && [ -e build/sqlite/mintid.so ]; then
  echo
  echo "SQLite, a column of 1,000,000 ULIDs (best of three):"
  for query in "count(mintid_time(id))" "count(mintid_convert(id, 'uuid'))" "count(mintid_to_uuid(id))"; do
    t=$( (echo ".load build/sqlite/mintid"; echo "CREATE TABLE t (id TEXT);"; echo ".mode csv"; echo ".import $work/ulids t"
          echo ".timer on"; for _ in 1 2 3; do echo "SELECT $query FROM t;"; done) | sqlite3 :memory: 2>&1 |
        awk '/^Run Time/ { if (best == "" || $4 < best) best = $4 } END { print best }')
    printf '  %-40s %8.3f s\n' "$query" "$t"
  done
fi
