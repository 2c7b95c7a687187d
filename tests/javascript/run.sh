#!/usr/bin/env bash
# The npm package's tests: the tarball installed into a fresh folder, with no registry, and
# Node's own test runner over tests/javascript/*.test.mjs there.
#
#   bash tests/javascript/run.sh TARBALL MINTID_PARSE
set -euo pipefail
tarball=$(realpath "$1")
parse=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '{"name": "mintid-package-test", "private": true, "type": "module"}\n' >package.json
npm install --offline --no-audit --no-fund --silent "$tarball"
[ -z "$(ls node_modules | grep -v '^mintid$' | grep -v '^\.')" ] || { echo "the package brought dependencies" >&2; exit 1; }
python3 "$here/cases.py" "$parse" >cases.json
cp "$here"/*.test.mjs "$here"/*.test.cjs .
MINTID_PARSE=$parse MINTID_CASES=$work/cases.json MINTID_DOCS=$here/../../docs/javascript.md:$here/../../docs/making.md node --test ./*.test.mjs ./*.test.cjs
if command -v chromium >/dev/null; then
  python3 "$here/browser_test.py" "$work"
else
  echo "npm package in a browser: skipped (Debian chromium brings it)"
fi
