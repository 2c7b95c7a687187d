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
import subprocess
import sys
import tempfile
import time
import urllib.parse

page, sample_file, lines = sys.argv[1], sys.argv[2], int(sys.argv[3])
epoch = sys.argv[4] if len(sys.argv) > 4 else ""
with open(sample_file, "rb") as sample:
    fragment = ",".join(urllib.parse.quote(line, safe="") for line in sample.read().split(b"\n") if line)
query = urllib.parse.urlencode({"benchmark": lines, **({"epoch": epoch} if epoch else {})})
url = f"file://{os.path.abspath(page)}?{query}#{fragment}"

# Chromium reads commands from descriptor 3 and answers on 4, each message ending in NUL.
to_browser_read, to_browser = os.pipe()
from_browser, from_browser_write = os.pipe()
# dup2 onto itself (a pipe end that already is 3 or 4) keeps close-on-exec: clear it first.
os.set_inheritable(to_browser_read, True)
os.set_inheritable(from_browser_write, True)
with tempfile.TemporaryDirectory() as profile:
    browser = subprocess.Popen(
        ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
         f"--user-data-dir={profile}", "--remote-debugging-pipe", "about:blank"],
        close_fds=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
        preexec_fn=lambda: (os.dup2(to_browser_read, 3), os.dup2(from_browser_write, 4)))
    os.close(to_browser_read)
    os.close(from_browser_write)
    pending = b""
    next_id = 0

    def command(method, session=None, **params):
        global pending, next_id
        next_id += 1
        message = {"id": next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        os.write(to_browser, json.dumps(message).encode() + b"\0")
        while True:
            while b"\0" not in pending:
                pending += os.read(from_browser, 1 << 16)
            raw, pending = pending.split(b"\0", 1)
            answer = json.loads(raw)
            if answer.get("id") == next_id:
                if "error" in answer:
                    raise RuntimeError(f"{method}: {answer['error']}")
                return answer["result"]

    target = command("Target.createTarget", url=url)["targetId"]
    session = command("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
    deadline = time.monotonic() + 300
    result = None
    while time.monotonic() < deadline:
        value = command("Runtime.evaluate", session,
                        expression="document.body && document.body.dataset.ready === 'true' ? "
                                   "JSON.stringify(document.getElementById('status').dataset) : ''",
                        returnByValue=True)["result"].get("value")
        if value:
            result = json.loads(value)
            break
        time.sleep(0.2)
    try:
        command("Browser.close")
    except (RuntimeError, OSError):
        pass
    browser.wait(timeout=30)
if not result:
    sys.exit("the page did not finish its benchmark")
print(result["lines"], result["seconds"])
