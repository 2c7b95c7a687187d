#!/usr/bin/env python3
"""Times mintid-parse.html reading a file of LINES lines in headless Chromium, in real time.

Usage: web_bench.py PAGE SAMPLE_FILE LINES [EPOCH] [scan|line]

SAMPLE_FILE's lines, repeated to LINES lines, are written to a file, which is chosen in the
page's file input as a person chooses one, once the page is ready; the page (opened with
?benchmark) reads it with the choices in its address, one identifier a line or, with "scan",
as a log, and times itself until its table and timeline are drawn. Chromium is driven over
the DevTools protocol on a pipe (--remote-debugging-pipe), so that no virtual time distorts the
clock and no port is opened. Prints "lines seconds longest-pause-in-ms reader-seconds", the
last the part of the seconds that the reader's worker spent reading.
"""
import json
import os
import sys
import tempfile
import urllib.parse

page, sample_file, lines = sys.argv[1], sys.argv[2], int(sys.argv[3])
epoch = sys.argv[4] if len(sys.argv) > 4 else ""
scan = len(sys.argv) > 5 and sys.argv[5] == "scan"
with open(sample_file, "rb") as sample:
    sample_lines = [line for line in sample.read().split(b"\n") if line]
query = urllib.parse.urlencode({"benchmark": 1, **({"epoch": epoch} if epoch else {}), **({"scan": 1} if scan else {})})

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import devtools  # noqa: E402

with tempfile.TemporaryDirectory() as scratch, devtools.Browser() as browser:
    path = os.path.join(scratch, "lines.log")
    with open(path, "wb") as out:
        out.write(b"".join(sample_lines[i % len(sample_lines)] + b"\n" for i in range(lines)))
    browser.open(f"file://{os.path.abspath(page)}?{query}")
    browser.wait_for("document.body && document.body.dataset.ready === 'true'")
    browser.command("DOM.enable")
    document = browser.command("DOM.getDocument")["root"]["nodeId"]
    file_input = browser.command("DOM.querySelector", nodeId=document, selector="#file")["nodeId"]
    browser.command("DOM.setFileInputFiles", nodeId=file_input, files=[path])
    value = browser.wait_for("document.getElementById('status').dataset.seconds ? "
                             "JSON.stringify(document.getElementById('status').dataset) : ''", seconds=300)
result = json.loads(value)
print(lines, result["seconds"], result["longestPauseMs"], result["readerSeconds"])
