#!/usr/bin/env bash
# The npm package's benchmark (bench/javascript_bench.mjs): builds the package (the web
# preset), installs it from its tarball into a scratch folder, installs the pinned peers of
# bench/javascript/package.json (from the npm registry; bench only), and times both; then the
# package's scans of a log of a million lines beside mintid-parse --scan on one thread.
# Prints tables; judges nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset web >/dev/null
cmake --build --preset web >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && printf '{"private": true}\n' >package.json &&
  npm install --no-audit --no-fund --silent "$OLDPWD"/build-web/mintid-*.tgz)
(cd bench/javascript && npm install --no-audit --no-fund --silent)
# A log of a million lines for the scans, and the command they are measured beside.
cmake -S . -B build >/dev/null
cmake --build build -j2 --target mintid-parse mintid_parse_input >/dev/null
build/bench/mintid_parse_input log 1000000 >"$work/log"
node bench/javascript_bench.mjs "$PWD/bench/javascript/node_modules" "$work" "$work/log" "$PWD/build/mintid-parse"
