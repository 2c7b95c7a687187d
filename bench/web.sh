#!/usr/bin/env bash
# The web page's reading speed beside the command's: mintid-parse.html reads 100,000 lines of
# every family in equal shares in headless Chromium (it times itself; bench/web_bench.py
# drives it), and mintid-parse --json reads the same lines. Best of three each. Prints a
# table; judges nothing. Needs Emscripten and Chromium (Debian emscripten, chromium).
set -euo pipefail
cd "$(dirname "$0")/.."
lines=100000

cmake --preset web >/dev/null && cmake --build --preset web >/dev/null
cmake -S . -B build >/dev/null && cmake --build build -j2 --target mintid-parse mintid_parse_input >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/bench/mintid_parse_input families 48 >"$work/sample"
awk -v n="$lines" '{ line[NR] = $0 } END { for (i = 0; i < n; ++i) print line[i % NR + 1] }' "$work/sample" >"$work/lines"

best() {  # command... (prints seconds)
  local fastest=""
  for _ in 1 2 3; do
    seconds=$("$@")
    if [ -z "$fastest" ] || awk -v a="$seconds" -v b="$fastest" 'BEGIN { exit !(a < b) }'; then fastest=$seconds; fi
  done
  echo "$fastest"
}
page_seconds() { python3 bench/web_bench.py build-web/mintid-parse.html "$work/sample" "$lines" discord | cut -d' ' -f2; }
command_seconds() {
  { TIMEFORMAT=%R; time build/mintid-parse --json --snowflake discord <"$work/lines" >/dev/null || true; } 2>&1
}
page=$(best page_seconds)
command=$(best command_seconds)
printf '%-48s %10s %12s\n' "reader (100,000 lines of every family)" "seconds" "lines/s"
for row in "mintid-parse.html in headless Chromium:$page" "mintid-parse --json:$command"; do
  seconds=${row##*:}
  printf '%-48s %10s %12s\n' "${row%:*}" "$seconds" "$(awk -v s="$seconds" -v n="$lines" 'BEGIN { printf "%.0f", n / s }')"
done
printf 'page size: %s bytes\n' "$(stat -c %s build-web/mintid-parse.html)"
