"""The shared table of cases (tests/sql/sql_cases.py) as JSON, for the JavaScript tests:
[[id, snowflake or null], ...], the conversion rows, and the kinds made with their errors.

Usage: cases.py MINTID_PARSE"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sql"))
import sql_cases  # noqa: E402

print(json.dumps({"cases": sql_cases.cases(),
                  "conversions": sql_cases.conversion_rows(sys.argv[1], local_counts=True),
                  "madeKinds": sql_cases.MADE_KINDS, "madeAt": sql_cases.MADE_AT,
                  "unordered": sorted(sql_cases.UNORDERED), "makeErrors": sql_cases.MAKE_ERRORS}))
