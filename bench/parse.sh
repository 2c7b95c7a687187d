#!/usr/bin/env bash
# Reader throughput and memory: mintid-parse over one million lines of random UUIDs, of
# mixed mintid forms, of every older family in equal shares (ULID, TypeID, KSUID, ObjectId,
# xid, Snowflake, mintid's forms, UUIDs) and of every family in equal shares (those and TID,
# TSID, push ID, CUID, SCRU128, Datadog and X-Ray trace ids), as a table, as JSON and with
# --fields, output to /dev/null, beside util-linux's uuidparse on the same UUID file in the
# same run; mintid-parse --scan over one million log lines of about 120 bytes, each with one
# identifier, in lines and megabytes a second, and for six kinds beside ripgrep finding the
# same six shapes; peak memory for ten lines and for a million.
# Prints tables; judges nothing. Needs GNU time (/usr/bin/time).
#
#   bash bench/parse.sh [COMMIT]
#
# With a COMMIT (HEAD~1, say), that commit's mintid-parse is built in a scratch worktree and
# timed beside this one on the file of older families, so that a change's cost shows in one
# run on one machine.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build >/dev/null
cmake --build build -j2 --target mintid-parse mintid_parse_input >/dev/null
work=$(mktemp -d)
base=${1:-}
cleanup() {
  if [ -n "$base" ]; then git worktree remove --force "$work/base" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
if [ -n "$base" ]; then
  git worktree add --detach "$work/base" "$base" >/dev/null 2>&1
  cmake -S "$work/base" -B "$work/base-build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$work/base-build" -j2 --target mintid-parse >/dev/null
fi
build/bench/mintid_parse_input uuid 1000000 >"$work/uuid"
build/bench/mintid_parse_input mixed 1000000 >"$work/mixed"
build/bench/mintid_parse_input mixed 10 >"$work/ten"
build/bench/mintid_parse_input families 1000000 >"$work/families"
build/bench/mintid_parse_input families 10 >"$work/families-ten"
build/bench/mintid_parse_input log 1000000 >"$work/log"
build/bench/mintid_parse_input all-families 1000000 >"$work/all-families"

# Best wall time of five runs (a shared machine only ever adds time), then the peak
# resident set size of one more run, in KiB.
measure() {  # input, command...
  local input=$1 best="" seconds kib
  shift
  for _ in 1 2 3 4 5; do
    seconds=$( { TIMEFORMAT=%R; time "$@" <"$input" >/dev/null 2>/dev/null || true; } 2>&1 )
    if [ -z "$best" ] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$seconds; fi
  done
  /usr/bin/time -o "$work/time" -f '%M' "$@" <"$input" >/dev/null 2>/dev/null || true
  read -r kib <"$work/time"
  echo "$best $kib"
}

printf '%-44s %10s %12s %12s\n' "run (1,000,000 lines unless noted)" "seconds" "peak RSS KiB" "lines/s"
row() {  # label, input, command...
  local label=$1 input=$2 result lines
  shift 2
  if ! command -v "$1" >/dev/null; then
    printf '%-44s %10s %12s\n' "$label" "n/a" ""
    return
  fi
  result=$(measure "$input" "$@")
  lines=$(wc -l <"$input")
  printf '%-44s %10s %12s %12s\n' "$label" ${result} \
    "$(awk -v n="$lines" -v s="${result%% *}" 'BEGIN { if (s > 0) printf "%.0f", n / s; else print "-" }')"
  echo "$result" >"$work/last"
}
row "mintid-parse, UUIDs, table" "$work/uuid" build/mintid-parse
parse_table=$(cut -d' ' -f1 "$work/last")
row "mintid-parse, UUIDs, --json" "$work/uuid" build/mintid-parse --json
parse_json=$(cut -d' ' -f1 "$work/last")
row "mintid-parse, mixed forms, table" "$work/mixed" build/mintid-parse
row "mintid-parse, mixed forms, --json" "$work/mixed" build/mintid-parse --json
parse_rss=$(cut -d' ' -f2 "$work/last")
row "mintid-parse, 10 mixed lines, --json" "$work/ten" build/mintid-parse --json
ten_rss=$(cut -d' ' -f2 "$work/last")
row "mintid-parse, families, table" "$work/families" build/mintid-parse --snowflake discord
row "mintid-parse, families, --json" "$work/families" build/mintid-parse --snowflake discord --json
families_rss=$(cut -d' ' -f2 "$work/last")
row "mintid-parse, 10 family lines, --json" "$work/families-ten" build/mintid-parse --snowflake discord --json
families_ten_rss=$(cut -d' ' -f2 "$work/last")
if [ -n "$base" ]; then
  row "  $base, families, table" "$work/families" "$work/base-build/mintid-parse" --snowflake discord
  row "  $base, families, --json" "$work/families" "$work/base-build/mintid-parse" --snowflake discord --json
fi
row "mintid-parse, all families, table" "$work/all-families" build/mintid-parse --snowflake discord
row "mintid-parse, all families, --json" "$work/all-families" build/mintid-parse --snowflake discord --json
row "mintid-parse, all families, --fields" "$work/all-families" build/mintid-parse --snowflake discord --fields
row "mintid-parse --scan, log lines, table" "$work/log" build/mintid-parse --scan
scan_table=$(cut -d' ' -f1 "$work/last")
row "mintid-parse --scan, log lines, --json" "$work/log" build/mintid-parse --scan --json
scan_json=$(cut -d' ' -f1 "$work/last")
log_bytes=$(stat -c %s "$work/log")

# Six kinds, beside ripgrep finding the same six shapes with one regular expression that
# validates nothing (words bounded, no check of any digit's value or of any time), both
# writing what they find to a file.
six_kinds=uuid7,ulid,typeid,objectid,ksuid,xid
six_shapes='\b(?:[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-7[0-9a-fA-F]{3}-[89abAB][0-9a-fA-F]{3}-[0-9a-fA-F]{12}|[0-7][0-9A-HJKMNP-TV-Za-hjkmnp-tv-z]{25}|[a-z_]{1,63}_[0-7][0-9a-hjkmnp-tv-z]{25}|[0-9a-f]{24}|[0-9A-Za-z]{27}|[0-9a-v]{20})\b'
to_file="$work/to-file"
printf '#!/bin/sh\nexec "$@" >"%s/found"\n' "$work" >"$to_file"
chmod +x "$to_file"
# The two take turns, ten runs each, so that a shared machine's slow spells fall on both.
best_of_turns() {  # input, then the two commands separated by ---
  local input=$1 first=() second=() into=first best1="" best2="" seconds
  shift
  for word in "$@"; do
    if [ "$word" = --- ]; then into=second; elif [ $into = first ]; then first+=("$word"); else second+=("$word"); fi
  done
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    seconds=$( { TIMEFORMAT=%R; time "${first[@]}" <"$input" >/dev/null 2>/dev/null || true; } 2>&1 )
    if [ -z "$best1" ] || awk -v a="$seconds" -v b="$best1" 'BEGIN { exit !(a < b) }'; then best1=$seconds; fi
    seconds=$( { TIMEFORMAT=%R; time "${second[@]}" <"$input" >/dev/null 2>/dev/null || true; } 2>&1 )
    if [ -z "$best2" ] || awk -v a="$seconds" -v b="$best2" 'BEGIN { exit !(a < b) }'; then best2=$seconds; fi
  done
  echo "$best1 $best2"
}
rg_six=""
if command -v rg >/dev/null; then
  read -r scan_six rg_six < <(best_of_turns "$work/log" "$to_file" build/mintid-parse --scan --kinds="$six_kinds" --- \
    "$to_file" rg -o --no-line-number -e "$six_shapes")
  printf '%-44s %10s\n' "mintid-parse --scan, six kinds, to a file" "$scan_six" "rg -o, the six shapes, to a file" "$rg_six"
fi
if command -v uuidparse >/dev/null; then
  row "uuidparse, UUIDs, table" "$work/uuid" uuidparse
  uuidparse_table=$(cut -d' ' -f1 "$work/last")
  row "uuidparse, UUIDs, -J" "$work/uuid" uuidparse -J
  uuidparse_json=$(cut -d' ' -f1 "$work/last")
  echo
  awk -v a="$uuidparse_table" -v b="$parse_table" -v c="$uuidparse_json" -v d="$parse_json" \
    'BEGIN { printf "speed-up over uuidparse on the UUID file: table %.1fx, JSON %.1fx\n", a / b, c / d }'
else
  echo
  echo "uuidparse (Debian uuid-runtime) is not installed: no comparison"
fi
awk -v b="$log_bytes" -v t="$scan_table" -v j="$scan_json" -v n="$(wc -l <"$work/log")" \
  'BEGIN { printf "--scan over %d log lines of %.0f bytes on average: table %.0f MB/s, JSON %.0f MB/s\n", n, b / n, b / t / 1e6, b / j / 1e6 }'
if [ -n "$rg_six" ]; then
  awk -v a="$rg_six" -v b="$scan_six" 'BEGIN { printf "--scan of six kinds against rg -o of their shapes (best of ten turns each): %.2fx as fast\n", a / b }'
else
  echo "ripgrep (Debian ripgrep) is not installed: no comparison of the scan"
fi
echo "peak RSS, 1,000,000 lines minus 10 lines: mixed forms $((parse_rss - ten_rss)) KiB," \
  "families $((families_rss - families_ten_rss)) KiB"
