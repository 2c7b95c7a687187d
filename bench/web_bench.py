#!/usr/bin/env python3
"""Times mintid-parse.html reading LINES lines in headless Chromium, in real time.

Usage: web_bench.py PAGE SAMPLE_FILE LINES [EPOCH]

The page repeats SAMPLE_FILE's lines to LINES lines (its ?benchmark= mode), reads them as it
reads a dropped file and draws them; it times itself. Chromium is driven over the DevTools
protocol on a pipe (--remote-debugging-pipe), so that no virtual time distorts the clock and
no port is opened. Prints "lines seconds".
"""
import json
import os
import sys
import urllib.parse

page, sample_file, lines = sys.argv[1], sys.argv[2], int(sys.argv[3])
epoch = sys.argv[4] if len(sys.argv) > 4 else ""
with open(sample_file, "rb") as sample:
    fragment = ",".join(urllib.parse.quote(line, safe="") for line in sample.read().split(b"\n") if line)
query = urllib.parse.urlencode({"benchmark": lines, **({"epoch": epoch} if epoch else {})})
url = f"file://{os.path.abspath(page)}?{query}#{fragment}"

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import devtools  # noqa: E402

with devtools.Browser() as browser:
    browser.open(url)
    value = browser.wait_for("document.body && document.body.dataset.ready === 'true' ? "
                             "JSON.stringify(document.getElementById('status').dataset) : ''", seconds=300)
result = json.loads(value)
print(result["lines"], result["seconds"])
