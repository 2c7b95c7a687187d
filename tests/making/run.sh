#!/usr/bin/env bash
# The reference libraries' reading of what mintid-gen makes (oracles_test.mjs), where
# install.sh has installed them; exit 77 (skipped) where it has not.
#
#   bash tests/making/run.sh MINTID_GEN
set -euo pipefail
gen=$(realpath "$1")
cd "$(dirname "$0")"
if [ ! -d node_modules/@sapphire/snowflake ]; then
  echo "SKIP: the families' reference libraries are not installed (bash tests/making/install.sh brings them)"
  exit 77
fi
MINTID_GEN=$gen node --test oracles_test.mjs
