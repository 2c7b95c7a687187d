#!/usr/bin/env bash
# The scan's speed beside what the machine allows: mintid-parse --scan (table and --json)
# over a log of one million lines with an identifier in each, C and C++ headers, locale
# data, base64 of random bytes, and one line of 64 MB of one letter, beside wc -l, grep -c
# and ripgrep finding one UUID pattern and the shapes of the scan's default kinds (rg -o)
# where they are installed; MB/s of the best of five runs, the page cache warm, every core,
# and the scan on one thread too.
# Prints a table; judges nothing.
#
#   bash bench/scan.sh
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build >/dev/null
cmake --build build -j2 --target mintid-parse mintid_parse_input >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/bench/mintid_parse_input log 1000000 >"$work/log"
cat /usr/include/*.h /usr/include/*/*.h 2>/dev/null | head -c 50000000 >"$work/headers"
cat /usr/share/i18n/locales/* 2>/dev/null >"$work/locales" || true
head -c 60000000 /dev/urandom | base64 >"$work/base64"
head -c 64000000 /dev/zero | tr '\0' 'a' >"$work/one-letter"

uuid='[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}'
# The shapes of the scan's default kinds in one expression, which validates nothing: UUIDs
# (hyphenated, or 32 hex digits as Datadog's 128-bit ids are), ULIDs, TypeIDs, ObjectIds,
# SCRU128s, X-Ray trace ids and mintid's version strings with a tag.
shapes='\b(?:[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}|[0-9a-f]{32}|[0-7][0-9A-HJKMNP-TV-Za-hjkmnp-tv-z]{25}|[a-z_]{1,63}_[0-7][0-9a-hjkmnp-tv-z]{25}|[0-9a-f]{24}|[0-9A-Za-z]{25}|1-[0-9a-f]{8}-[0-9a-f]{24}|v0\.r[0-9]{6}\.[0-9A-Za-z]{6}|0?\.?[0-9]{6}\.[0-9A-Za-z]{6})\b'
best() {  # input, command...: the best wall time of five runs
  local input=$1 best="" seconds
  shift
  for _ in 1 2 3 4 5; do
    # Into a file: GNU grep stops at its first match when its output is /dev/null.
    seconds=$( { TIMEFORMAT=%R; time "$@" <"$input" >"$work/out" 2>/dev/null || true; } 2>&1 )
    if [ -z "$best" ] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$seconds; fi
  done
  echo "$best"
}
printf '%-12s %8s  %-34s %8s %8s\n' "input" "MB" "command" "seconds" "MB/s"
for input in log headers locales base64 one-letter; do
  [ -s "$work/$input" ] || continue
  megabytes=$(awk -v b="$(stat -c %s "$work/$input")" 'BEGIN { printf "%.1f", b / 1e6 }')
  while IFS='|' read -r label command; do
    tool=${command%% *}
    if ! command -v "$tool" >/dev/null; then
      printf '%-12s %8s  %-34s %8s\n' "$input" "$megabytes" "$label" "n/a"
      continue
    fi
    # shellcheck disable=SC2086
    seconds=$(best "$work/$input" $command)
    printf '%-12s %8s  %-34s %8s %8s\n' "$input" "$megabytes" "$label" "$seconds" \
      "$(awk -v m="$megabytes" -v s="$seconds" 'BEGIN { if (s > 0) printf "%.0f", m / s; else print "-" }')"
  done <<ROWS
wc -l|wc -l
grep -c UUID shape|grep -cE $uuid
rg -o UUID shape|rg -o $uuid
rg -o the default kinds' shapes|rg -o $shapes
mintid-parse --scan|build/mintid-parse --scan
mintid-parse --scan --threads=1|build/mintid-parse --scan --threads=1
mintid-parse --scan --json|build/mintid-parse --scan --json
ROWS
done
