#!/usr/bin/env bash
# The scan's speed beside what the machine allows: mintid-parse --scan (table and --json)
# over a log of one million lines with an identifier in each, C and C++ headers, locale
# data, base64 of random bytes, and one line of 64 MB of one letter, beside wc -l, grep -c
# and ripgrep finding one UUID pattern (rg -o) where they are installed; MB/s of the best of
# five runs, the page cache warm.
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
mintid-parse --scan|build/mintid-parse --scan
mintid-parse --scan --json|build/mintid-parse --scan --json
ROWS
done
