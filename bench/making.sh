#!/usr/bin/env bash
# Making's benchmark (bench/making_bench.py): builds mintid-gen, the SQLite and DuckDB
# extensions and the wheel (build/), the PostgreSQL extension (the postgresql preset) and the
# npm package (the web preset); installs the pinned peers of bench/javascript (from the npm
# registry; bench only) and DuckDB's engines; then times each beside what people use without
# it, in one run. Prints tables; judges nothing. Needs postgresql-15, its server-dev, sqlite3,
# libsqlite3-dev, python3-venv, emscripten and npm.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tests/sql/duckdb/install.sh >/dev/null
cmake -S . -B build >/dev/null
cmake --build build -j2 --target mintid-gen mintid_sqlite mintid_duckdb mintid_python_wheel >/dev/null
cmake --preset postgresql >/dev/null
cmake --build --preset postgresql --target mintid_postgresql >/dev/null
cmake --preset web >/dev/null
cmake --build --preset web >/dev/null
(cd bench/javascript && npm install --no-audit --no-fund --silent)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && printf '{"private": true}\n' >package.json &&
  npm install --no-audit --no-fund --silent "$OLDPWD"/build-web/mintid-*.tgz)
/usr/bin/python3 -m venv "$work/venv"
"$work/venv/bin/pip" install --quiet --no-index build/python/mintid-*.whl
"$work/venv/bin/python" -u bench/making_bench.py "$PWD/build/mintid-gen" "$PWD/bench/javascript/node_modules" "$work" \
  /usr/lib/postgresql/15/bin "$PWD/build-postgresql/postgresql" "$(command -v sqlite3)" "$PWD/build/sqlite/mintid.so" \
  "$PWD/tests/sql/duckdb/node_modules" "$PWD/build/duckdb/linux_amd64/mintid.duckdb_extension"
