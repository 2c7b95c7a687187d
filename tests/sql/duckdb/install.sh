#!/usr/bin/env bash
# Installs, when missing, the npm packages of this folder as package-lock.json pins them: the
# duckdb package, whose header the DuckDB extension is built against, and the DuckDB engines
# its tests load it in. No install script runs: nothing is built or fetched beyond the
# packages (npm ci refuses the aliased engines' optional packages, so npm install it is).
set -euo pipefail
cd "$(dirname "$0")"
if [ ! -e node_modules/duckdb/src/duckdb/src/include/duckdb_extension.h ] || [ ! -d node_modules/@duckdb/node-api ]; then
  npm install --ignore-scripts --no-audit --no-fund
fi
