#!/usr/bin/env bash
# Installs, when missing, the identifier families' reference libraries of this folder as
# package-lock.json pins them, for oracles_test.mjs. No install script runs.
set -euo pipefail
cd "$(dirname "$0")"
if [ ! -d node_modules/@sapphire/snowflake ] || [ ! -d node_modules/xid-ts ] || [ ! -d node_modules/uuid ]; then
  npm ci --ignore-scripts --no-audit --no-fund
fi
