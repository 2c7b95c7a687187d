#!/usr/bin/env bash
# The web page's reading speed beside the command's: a file of a million lines of every family
# in equal shares, one a line and then read as a log (--scan), is chosen in mintid-parse.html in
# headless Chromium once the page is ready; the page times itself until its table and timeline
# are drawn, and notes the longest it kept a key press waiting meanwhile (bench/web_bench.py
# drives it). mintid-parse --json reads the same lines. Median of five runs for the page (the
# machine's noise is large), best of three for the command. Prints a table; judges nothing.
# Needs Emscripten and Chromium (Debian emscripten, chromium).
set -euo pipefail
cd "$(dirname "$0")/.."
lines=${LINES:-1000000}

cmake --preset web >/dev/null && cmake --build --preset web >/dev/null
cmake -S . -B build >/dev/null && cmake --build build -j2 --target mintid-parse mintid_parse_input >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/bench/mintid_parse_input families 48 >"$work/sample"
awk -v n="$lines" '{ line[NR] = $0 } END { for (i = 0; i < n; ++i) print line[i % NR + 1] }' "$work/sample" >"$work/lines"

# The page's run with the median seconds of five: "seconds longest-pause-ms".
page_median() {  # scan|line
  for _ in 1 2 3 4 5; do
    python3 bench/web_bench.py build-web/mintid-parse.html "$work/sample" "$lines" discord "$1" | cut -d' ' -f2,3
  done | sort -n | sed -n 3p
}
command_best() {  # extra option of mintid-parse, or nothing
  local fastest=""
  for _ in 1 2 3; do
    seconds=$({ TIMEFORMAT=%R; time build/mintid-parse --json --snowflake discord "$@" <"$work/lines" >/dev/null || true; } 2>&1)
    if [ -z "$fastest" ] || awk -v a="$seconds" -v b="$fastest" 'BEGIN { exit !(a < b) }'; then fastest=$seconds; fi
  done
  echo "$fastest"
}

printf '%-52s %9s %12s %16s\n' "reader ($lines lines of every family)" "seconds" "lines/s" "longest pause"
row() {  # label seconds [pause]
  printf '%-52s %9s %12s %16s\n' "$1" "$2" "$(awk -v s="$2" -v n="$lines" 'BEGIN { printf "%.0f", n / s }')" "${3:+$3 ms}"
}
read -r seconds pause <<<"$(page_median line)"
row "mintid-parse.html, one a line" "$seconds" "$pause"
read -r seconds pause <<<"$(page_median scan)"
row "mintid-parse.html, the same as a log (scan)" "$seconds" "$pause"
row "mintid-parse --json" "$(command_best)"
row "mintid-parse --scan --json" "$(command_best --scan)"
printf 'page size: %s bytes\n' "$(stat -c %s build-web/mintid-parse.html)"
