#!/usr/bin/env python3
"""Checks mintid-parse.html in headless Chromium against the mintid-parse command.

Usage: page_test.py PAGE MINTID_PARSE [CHROMIUM]

The page is opened from disk with identifiers in its address's fragment, in Chromium driven
over the DevTools protocol (its reader works in a Web Worker, which a DOM dump's virtual time
does not wait for); what it shows
(table, timeline, JSON Lines) is read from its DOM and compared, field by field, with what
`mintid-parse --json` prints for the same bytes. Chromium's network log must show no request,
and hostile identifiers must show as text, never as markup.
"""
import html.parser
import json
import os
import subprocess
import sys
import tempfile
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402

PAGE, MINTID_PARSE = sys.argv[1], sys.argv[2]
CHROMIUM = sys.argv[3] if len(sys.argv) > 3 else "chromium"

# Every kind the reader knows, valid and not, and text meant to break a page.
IDENTIFIERS = [
    b"017F22E2-79B0-7CC3-98C4-DC0C0C07398F",
    b"9f2d7a04-2f6b-4c1e-8a41-0b1c6b9e8d55",
    b"1ec9414c-232a-6b00-b3c8-9f6bdeced846",
    b"C232AB00-9414-11EC-B3C8-9F6BDECED846",
    b"00000000-0000-0000-0000-000000000000",
    b"0.202403.0DhguK",
    b"v0.r202612.1",
    b"20261215-104624",
    b"202612",
    b"15.12.2026 10:46:24",
    b"01ARZ3NDEKTSV4RRFFQ69G5FAV",
    b"user_2x4y6z8a0b1c2d3e4f5g6h7j8k",
    b"0ujtsYcgvSTl8PAuAdqWYSMnLOv",
    b"507f1f77bcf86cd799439011",
    b"9m4e2mr0ui3e8a215n4g",
    b"175928847299117063",
    b"01ARZ3NDEKTSV4RRFFQ69G5FAU",
    b"2024-13-01",
    b"\"quoted\" and 'single'",
    b"<script>alert(1)</script>",
    b"<img src=x onerror=alert(2)>",
    b"&amp; &lt;b&gt;",
    b"\xff\xfe invalid UTF-8 \xc3",
    b"tab\there",
    b"comma,inside",
    b"caf\xe9 in Latin-1",
    b"zero\xe2\x80\x8bwidth, \xe2\x80\xaeright to left\xe2\x80\xac, back\\slash",
    b"x" * 1100,
]


def fragment(lines):
    """Each identifier percent-encoded byte by byte, separated by commas."""
    return ",".join(urllib.parse.quote(line, safe="") for line in lines)


def command_json(lines, epoch):
    args = [MINTID_PARSE, "--json"] + (["--snowflake", epoch] if epoch else [])
    return subprocess.run(args, input=b"\n".join(lines) + b"\n", stdout=subprocess.PIPE, check=False).stdout


def command_conversions(lines, epoch, to):
    args = [MINTID_PARSE, "--to", to] + (["--snowflake", epoch] if epoch else [])
    out = subprocess.run(args, input=b"\n".join(lines) + b"\n", stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         check=False).stdout
    return out.decode("utf-8").split("\n")[:-1]


def command_notes(lines, epoch):
    args = [MINTID_PARSE, "--noheadings"] + (["--snowflake", epoch] if epoch else [])
    out = subprocess.run(args, input=b"\n".join(lines) + b"\n", stdout=subprocess.PIPE, check=False).stdout
    return out.decode("utf-8", "replace").splitlines()


class PageDom(html.parser.HTMLParser):
    """The parts of the dumped DOM that the checks read."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows, self.jsonl, self.scripts, self.marks, self.bins = [], "", 0, [], []
        self.axis_counts = []
        self.tags_in_body_rows = set()
        self.ready = False
        self.blocked = 0
        self.chart_kind = None
        self._stack = []

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        in_table_body = any(t == "tbody" for t, _ in self._stack)
        self._stack.append((tag, attrs))
        if tag == "body":
            self.ready = attrs.get("data-ready") == "true"
            self.blocked = int(attrs.get("data-blocked", "0"))
        if tag == "script":
            self.scripts += 1
        if tag == "svg" and attrs.get("id") == "timeline-chart":
            self.chart_kind = attrs.get("data-kind")
        if "data-row" in attrs:
            self.marks.append(int(attrs["data-row"]))
        if "data-count" in attrs:
            self.bins.append(int(attrs["data-count"]))
        if "data-axis-count" in attrs:
            self.axis_counts.append(int(attrs["data-axis-count"]))
        if in_table_body:
            self.tags_in_body_rows.add(tag)
            if tag == "tr":
                self.rows.append([])
            elif tag == "td":
                self.rows[-1].append("")

    def handle_endtag(self, tag):
        while self._stack:
            if self._stack.pop()[0] == tag:
                break

    def handle_data(self, data):
        if self._stack and self._stack[-1][0] == "td":
            self.rows[-1][-1] += data
        if self._stack and self._stack[-1][0] == "textarea" and self._stack[-1][1].get("id") == "jsonl":
            self.jsonl += data


def open_page(url, net_log):
    """The page's DOM once it has read its fragment; every request goes into `net_log`."""
    with devtools.Browser(CHROMIUM, [f"--log-net-log={net_log}", "--net-log-capture-mode=Everything"]) as browser:
        browser.open(url)
        browser.wait_for("document.body && document.body.dataset.ready === 'true' && !document.body.dataset.busy")
        html_text = browser.evaluate("document.documentElement.outerHTML")
    dom = PageDom()
    dom.feed(html_text)
    return dom


failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def page_requests(net_log):
    """Every URL that the page itself asked Chromium's network stack for. The page's origin
    is a file, which is opaque ("null"); the browser's own requests (updates, clock) have
    none or Google's."""
    with open(net_log, encoding="utf-8") as log:
        text = log.read()
    try:
        log = json.loads(text)
    except json.JSONDecodeError:  # a log cut short when the browser quit
        log = json.loads(text.rstrip().rstrip(",") + "]}")
    start_job = log["constants"]["logEventTypes"]["URL_REQUEST_START_JOB"]
    return sorted({event["params"]["url"] for event in log["events"]
                   if event["type"] == start_job and event.get("params", {}).get("initiator", "").startswith(("null", "file:"))
                   and not event["params"]["url"].startswith(("file:", "data:"))})


def check_reading(lines, epoch, label, to=None):
    choices = {key: value for key, value in (("epoch", epoch), ("to", to)) if value}
    query = "?" + urllib.parse.urlencode(choices) if choices else ""
    url = "file://" + os.path.abspath(PAGE) + query + "#" + fragment(lines)
    with tempfile.TemporaryDirectory() as scratch:
        net_log = os.path.join(scratch, "net.json")
        dom = open_page(url, net_log)
        requests = page_requests(net_log)
    check(dom.ready, f"{label}: the page did not finish")
    check(not requests, f"{label}: the page asked the network for {requests}")
    check(dom.blocked == 0, f"{label}: the page's content policy blocked {dom.blocked} requests")
    expected = command_json(lines, epoch).decode("utf-8")
    check(dom.jsonl == expected, f"{label}: JSON Lines differ:\n{dom.jsonl}\n---\n{expected}")
    readings = [json.loads(line) for line in expected.splitlines()]
    notes = command_notes(lines, epoch)
    check(len(dom.rows) == len(readings), f"{label}: {len(dom.rows)} table rows for {len(readings)} identifiers")
    for number, (row, reading, cli_row) in enumerate(zip(dom.rows, readings, notes), 1):
        shown = [str(number), reading["kind"], reading["time"] or "-", reading["until"] or "-", reading["zone"] or "-"]
        check(row[:1] + row[2:6] == shown, f"{label}: row {number} shows {row[:6]}, the command {shown}")
        # The identifier as the command's table shows it, bytes that are no UTF-8 included.
        check(cli_row.startswith(row[1] + "  "), f"{label}: row {number}'s ID [{row[1]}] is not the command's [{cli_row}]")
        note = reading["error"] or row[7]
        check(row[7] == note and cli_row.rstrip().endswith(note),
              f"{label}: row {number}'s note [{row[7]}] is not the command's [{cli_row}]")
        check((row[6] != "") == (reading["zone"] == "UTC"), f"{label}: row {number}'s own-zone time [{row[6]}]")
    if to:
        conversions = command_conversions(lines, epoch, to)
        shown = [row[8] if len(row) > 8 else None for row in dom.rows]
        check(shown == conversions, f"{label}: the page converts to {shown}, the command to {conversions}")
    check(dom.scripts == 2, f"{label}: {dom.scripts} script elements: an identifier became markup")
    check(dom.tags_in_body_rows <= {"tr", "td"}, f"{label}: markup inside the table: {dom.tags_in_body_rows}")
    timed = [n for n, r in enumerate(readings, 1) if r["time"]]
    if dom.chart_kind == "marks":
        check(sorted(dom.marks) == timed, f"{label}: marks for rows {sorted(dom.marks)}, times in rows {timed}")
    else:
        check(dom.chart_kind == "histogram" and sum(dom.bins) == len(timed),
              f"{label}: the {dom.chart_kind} counts {sum(dom.bins)} of {len(timed)} times")
        # Its count axis names the tallest bin.
        check(dom.axis_counts[:1] == [max(dom.bins)], f"{label}: the count axis {dom.axis_counts}, bins up to {max(dom.bins)}")


check_reading(IDENTIFIERS, None, "every kind")
check_reading(IDENTIFIERS, "discord", "every kind, Discord epoch")
# Numbers as Unix milliseconds (the Snowflakes among them of years past a browser's Date).
check_reading([i for i in IDENTIFIERS if not i.isdigit()] + [b"1710509130123", b"1355517523.000005"], "unix-ms",
              "every kind, numbers as Unix milliseconds")
# The "Convert to" column, kept in the address: as mintid-parse --to converts the same lines.
CONVERTIBLE = IDENTIFIERS + [b"1-58406520-a006649127e371903a2de979", b"2024-03-15T00:00:00Z", b"@1710460800123ms"]
check_reading(CONVERTIBLE, None, "converted to ULIDs", to="ulid")
check_reading(CONVERTIBLE, "discord", "converted to Unix milliseconds, Discord epoch", to="unix-ms")
check_reading(CONVERTIBLE, None, "converted to TypeIDs", to="typeid:user")
# More identifiers with a time than the timeline draws one by one: a histogram.
many = [b"0.2024%02d.0DhguK" % (n % 12 + 1) for n in range(150)] + \
       [b"01ARZ3NDEKTSV4RRFFQ69G5F%02d" % n for n in range(100)] + [b"not an id"]
check_reading(many, None, "a histogram")

for failure in failures:
    print("FAIL:", failure)
print(f"page test: {'failed' if failures else 'passed'}")
sys.exit(1 if failures else 0)
