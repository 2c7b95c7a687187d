#!/usr/bin/env bash
# Start-up cost of whole mintid processes beside /bin/true, uuidgen and date: instructions
# executed (valgrind's callgrind, a count that a busy machine does not disturb) and the
# wall time of 500 consecutive runs (hyperfine). Prints tables; judges nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build >/dev/null
cmake --build build -j2 --target mintid >/dev/null
cmake -S . -B build-static -DMINTID_STATIC=ON -DMINTID_BUILD_TESTS=OFF -DMINTID_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-static -j2 --target mintid >/dev/null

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
row "mintid uuid" "<= 1.25" build/mintid uuid
row "mintid (full report)" "<= 2.0" build/mintid
row "mintid uuid (static build)" "<= 0.6" build-static/mintid uuid
row "mintid vsa" "" build/mintid vsa
row "uuidgen -r" "" uuidgen -r
row "date +%Y%m%d-%H%M%S" "" date +%Y%m%d-%H%M%S

echo
if command -v hyperfine >/dev/null && command -v uuidgen >/dev/null; then
  echo "Wall time of 500 consecutive processes (hyperfine, median of 10 rounds)"
  csv=$(mktemp)
  hyperfine --style none --runs 10 --warmup 1 --export-csv "$csv" \
    -n "mintid uuid" 'for i in $(seq 500); do build/mintid uuid; done >/dev/null' \
    -n "mintid uuid (static)" 'for i in $(seq 500); do build-static/mintid uuid; done >/dev/null' \
    -n "uuidgen -r" 'for i in $(seq 500); do uuidgen -r; done >/dev/null' >/dev/null
  awk -F, 'NR > 1 { printf "%-34s %10.3f s\n", $1, $4 }' "$csv"
  rm -f "$csv"
else
  echo "hyperfine or uuidgen missing (Debian hyperfine, uuid-runtime): no wall times"
fi
