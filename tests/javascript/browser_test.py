#!/usr/bin/env python3
"""The npm package in headless Chromium through an import map: a page served by a throwaway
HTTP server (browsers load modules over HTTP, not from file://) imports "mintid" as the
installed package lays it out, reads, scans and converts, and writes what it got into its
DOM, which is compared with what the same calls give in Node.

Usage: browser_test.py PROJECT_FOLDER [CHROMIUM]  (PROJECT_FOLDER holds node_modules/mintid)"""
import functools
import http.server
import json
import os
import re
import subprocess
import sys
import tempfile
import threading

folder = os.path.abspath(sys.argv[1])
chromium = sys.argv[2] if len(sys.argv) > 2 else "chromium"

CALLS = """
const results = {
  read: read("01ARZ3NDEKTSV4RRFFQ69G5FAV"),
  scan: scan("GET /orders/01J00CF73VV3RS3DTR98H6BCFN.json ✓ 507f1f77bcf86cd799439011"),
  times: Array.from(timesMs(["01ARZ3NDEKTSV4RRFFQ69G5FAV", "junk", null]), (t) => (Number.isNaN(t) ? null : t)),
  kinds: kinds(["018e424a-018b-7540-b102-47b2e50b249a", null]),
  convert: convert("1-58406520-a006649127e371903a2de979", "datadog"),
  lowest: lowest("ulid", new Date("2024-03-15T00:00:00Z")),
};
results.read.timeNs = String(results.read.timeNs);
results.read.untilNs = String(results.read.untilNs);
"""
IMPORT = 'import { convert, kinds, lowest, read, scan, timesMs } from "mintid";\n'

with open(os.path.join(folder, "browser.html"), "w", encoding="utf-8") as page:
    page.write(f"""<!doctype html><html><head><meta charset="utf-8">
<script type="importmap">{{"imports": {{"mintid": "./node_modules/mintid/mintid.mjs"}}}}</script>
<script type="module">
{IMPORT}{CALLS}
document.body.dataset.result = JSON.stringify(results);
</script></head><body></body></html>""")
with open(os.path.join(folder, "node-results.mjs"), "w", encoding="utf-8") as script:
    script.write(IMPORT + CALLS + "console.log(JSON.stringify(results));\n")
expected = json.loads(subprocess.run(["node", "node-results.mjs"], cwd=folder, capture_output=True, check=True).stdout)


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=folder))
threading.Thread(target=server.serve_forever, daemon=True).start()
try:
    url = f"http://127.0.0.1:{server.server_address[1]}/browser.html"
    for attempt in range(3):
        with tempfile.TemporaryDirectory() as profile:
            dom = subprocess.run([chromium, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                                  f"--user-data-dir={profile}", "--virtual-time-budget=10000", "--dump-dom", url],
                                 capture_output=True, check=True, timeout=120).stdout.decode()
        found = re.search(r'data-result="([^"]*)"', dom)
        if found:
            break
finally:
    server.shutdown()
if not found:
    sys.exit("the page wrote no result: the package did not load in Chromium")
got = json.loads(found.group(1).replace("&quot;", '"').replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">"))
if got != expected:
    sys.exit(f"Chromium and Node differ:\n{json.dumps(got, indent=1)}\n{json.dumps(expected, indent=1)}")
print("npm package in Chromium through an import map: the same answers as in Node")
