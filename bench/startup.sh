#!/usr/bin/env bash
# Start-up cost of whole mintid processes beside /bin/true, uuidgen and date: instructions
# executed (valgrind's callgrind, a count that a busy machine does not disturb) and the
# wall time of 500 consecutive runs (hyperfine). Measures the programs that ship, as the
# amd64 release presets build them (hardened; the .deb's and the tarball's static PIE),
# and the plain development build beside them. Prints tables; judges nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

packaged=build-release-packages-amd64 static=build-release-tarball-amd64
for preset in release-packages-amd64 release-tarball-amd64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target mintid >/dev/null
done
cmake -S . -B build >/dev/null
cmake --build build -j2 --target mintid >/dev/null

instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

floor=$(instructions /bin/true)
row() {  # label, target, command...
  local label=$1 target=$2
  shift 2
  if ! command -v "$1" >/dev/null; then
    printf '%-34s %12s %8s  %s\n' "$label" "n/a" "" "$target"
    return
  fi
  local count
  count=$(instructions "$@")
  printf '%-34s %12s %8s  %s\n' "$label" "$count" "$(awk -v a="$count" -v b="$floor" 'BEGIN { printf "%.2f", a / b }')" "$target"
}

echo "Instructions executed by one process (valgrind --tool=callgrind)"
printf '%-34s %12s %8s  %s\n' "command" "instructions" "x true" "target"
printf '%-34s %12s %8s  %s\n' "/bin/true" "$floor" "1.00" ""
row "mintid uuid" "<= 1.25" $packaged/mintid uuid
row "mintid (full report)" "<= 2.0" $packaged/mintid
row "mintid uuid (static PIE)" "<= 0.6" $static/mintid uuid
row "mintid vsa" "" $packaged/mintid vsa
row "mintid uuid (not hardened)" "" build/mintid uuid
row "uuidgen -r" "" uuidgen -r
row "date +%Y%m%d-%H%M%S" "" date +%Y%m%d-%H%M%S

echo
if command -v hyperfine >/dev/null && command -v uuidgen >/dev/null; then
  echo "Wall time of 500 consecutive processes (hyperfine, median of 10 rounds)"
  csv=$(mktemp)
  hyperfine --style none --runs 10 --warmup 1 --export-csv "$csv" \
    -n "mintid uuid" "for i in \$(seq 500); do $packaged/mintid uuid; done >/dev/null" \
    -n "mintid uuid (static PIE)" "for i in \$(seq 500); do $static/mintid uuid; done >/dev/null" \
    -n "uuidgen -r" 'for i in $(seq 500); do uuidgen -r; done >/dev/null' >/dev/null
  awk -F, 'NR > 1 { printf "%-34s %10.3f s\n", $1, $4 }' "$csv"
  rm -f "$csv"
else
  echo "hyperfine or uuidgen missing (Debian hyperfine, uuid-runtime): no wall times"
fi
