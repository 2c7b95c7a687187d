#!/usr/bin/env bash
# The SQL extensions' benchmark (bench/sql_bench.py): builds the postgresql preset (the
# PostgreSQL extension and the SQLite one), then times both databases. Prints tables; judges
# nothing. Needs postgresql-15, postgresql-server-dev-15, sqlite3 and libsqlite3-dev.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset postgresql >/dev/null
cmake --build --preset postgresql --target mintid_postgresql mintid_sqlite >/dev/null
python3 bench/sql_bench.py /usr/lib/postgresql/15/bin build-postgresql/postgresql "$(command -v sqlite3)" \
  build-postgresql/sqlite/mintid.so
