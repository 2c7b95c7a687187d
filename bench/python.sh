#!/usr/bin/env bash
# The Python module's benchmark (bench/python_bench.py): builds the wheel, installs it into a
# venv of Debian's Python (which sees Debian's pandas and Dask), and times it beside the
# pure-Python decoders people write and beside mintid-parse, then the Dask recipe on a
# LocalCluster of one and two worker processes (bench/python_dask_bench.py, DASK_ROWS rows,
# 10 million unless set; 0 leaves it out). Prints tables; judges nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build >/dev/null
cmake --build build -j2 --target mintid_python_wheel mintid-parse >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 -m venv --system-site-packages "$work/venv"
"$work/venv/bin/pip" install --quiet --no-index build/python/mintid-*.whl
(cd "$work" && "$work/venv/bin/python" -u "$OLDPWD/bench/python_bench.py" "$OLDPWD/build/mintid-parse")
if [ "${DASK_ROWS:-10000000}" -gt 0 ]; then
  echo
  # The workers log each preload at INFO level; the table is what matters.
  (cd "$work" && "$work/venv/bin/python" -u "$OLDPWD/bench/python_dask_bench.py" "${DASK_ROWS:-10000000}") \
    2> >(grep -v " - distributed\.preloading - INFO - " >&2)
fi
