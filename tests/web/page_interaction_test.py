#!/usr/bin/env python3
"""Uses mintid-parse.html as a person does, in headless Chromium, against the command.

Usage: page_interaction_test.py PAGE MINTID_PARSE [CHROMIUM]

A log is chosen as a file: the page finds the identifiers inside its lines, as
`mintid-parse --scan` does. A Snowflake epoch chosen afterwards reads the file again and goes
into the address, which then reads the same. A file dropped on the page is scanned too. A
file of many blocks, with a line longer than a block, reads as the command reads it. The
table is filtered to the invalid rows and sorted by time. Every Snowflake layout is offered,
and with all of them a number has a row for each; the row under the focus or the pointer shows
its fields. Where a browser refuses the reader's worker, the page reads the same without it.
On a phone's screen (390 px), nothing is wider than the screen, the timeline's text stays
legible and its marks large enough to touch, and the table shows ID and TIME in full.
"""
import json
import os
import re
import subprocess
import sys
import tempfile
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402

PAGE, MINTID_PARSE = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
CHROMIUM = sys.argv[3] if len(sys.argv) > 3 else "chromium"

LOG = (b"2024-03-15 14:25:30 request_id=01HQ4Z3K8Q2N6V7XW0Y1Z2A3B4 user=alice\n"
       b"2024-03-15 14:25:31 discord message 175928847299117063 from 01ARZ3NDEKTSV4RRFFQ69G5FAV\n"
       b"2024-03-15 14:25:32 nothing to see\n"
       b"{\"trace\":\"018e424a-018b-7540-b102-47b2e50b249a\",\"build\":\"0.202403.0DhguK\"}\n")

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def command_scan(path, epoch):
    args = [MINTID_PARSE, "--scan", "--json"] + (["--snowflake", epoch] if epoch else [])
    with open(path, "rb") as log:
        return subprocess.run(args, stdin=log, stdout=subprocess.PIPE, check=False).stdout.decode()


def table_column(browser, label):
    return browser.evaluate(
        f"[...document.querySelectorAll('#readings tbody td')].filter(td => td.dataset.label === {json.dumps(label)})"
        ".map(td => td.textContent)")


def page_json_lines(browser):
    return browser.evaluate("document.getElementById('jsonl').value")


def settle(browser):
    """Waits until the page has drawn what the last action changed (its reader answers from a
    Web Worker, so a change shows a moment later)."""
    browser.wait_for("document.body && !document.body.dataset.busy")


def click(browser, element):
    browser.evaluate(f"document.getElementById('{element}').click()")
    settle(browser)


def choose(browser, select, value):
    browser.evaluate(f"(() => {{ const s = document.getElementById('{select}'); s.value = {json.dumps(value)};"
                     " s.dispatchEvent(new Event('change')); })()")
    settle(browser)


with tempfile.TemporaryDirectory() as scratch, devtools.Browser(CHROMIUM) as browser:
    log_path = os.path.join(scratch, "app.log")
    with open(log_path, "wb") as log:
        log.write(LOG)
    browser.open("file://" + PAGE)
    browser.wait_for("document.body && document.body.dataset.ready === 'true'")

    # A file chosen: read with --scan, which the page turns on for it.
    browser.command("DOM.enable")
    document = browser.command("DOM.getDocument")["root"]["nodeId"]
    file_input = browser.command("DOM.querySelector", nodeId=document, selector="#file")["nodeId"]
    browser.command("DOM.setFileInputFiles", nodeId=file_input, files=[log_path])
    browser.wait_for("document.getElementById('status').textContent.includes('Read from')")
    check(browser.evaluate("document.getElementById('scan').checked"), "a chosen file is not scanned")
    check(page_json_lines(browser) == command_scan(log_path, None),
          f"the file's reading differs from mintid-parse --scan:\n{page_json_lines(browser)}")
    check(table_column(browser, "LINE") == ["1", "2", "4", "4"], f"lines {table_column(browser, 'LINE')}")

    # A file of many blocks, with a line longer than a block between them: read in pieces and
    # its lines read again when shown, as the command reads it whole. Its JSON Lines, too many
    # for the box to fill by itself, come when the box is opened.
    big_path = os.path.join(scratch, "big.log")
    with open(big_path, "wb") as big:
        big.write(LOG * 4000 + b"x" * (3 << 20) + b" 01ARZ3NDEKTSV4RRFFQ69G5FAV " + b"y" * 1000 + b"\n" + LOG * 10)
    # While it reads, the page says so, and shows nothing of the last reading as this one's.
    browser.evaluate("""window.statusSeen = []; new MutationObserver(() => window.statusSeen.push([
      document.getElementById('status').textContent, document.getElementById('timeline').textContent]))
      .observe(document.getElementById('status'), {childList: true, characterData: true, subtree: true})""")
    browser.command("DOM.setFileInputFiles", nodeId=file_input, files=[big_path])
    browser.wait_for("document.getElementById('status').textContent.includes('Read from big.log')")
    first_status, first_timeline = browser.evaluate("window.statusSeen[0]")
    check(first_status.startswith("Reading big.log (") and first_timeline == "Reading big.log…",
          f"while big.log was read, the page first said {first_status!r} above {first_timeline[:60]!r}")
    browser.evaluate("document.getElementById('jsonl-box').open = true")
    settle(browser)
    check(page_json_lines(browser) == command_scan(big_path, None), "a file of many blocks reads otherwise")
    browser.evaluate("document.getElementById('jsonl-box').open = false")
    # Its 16,000 rows: those in view are drawn, halfway down once scrolled there.
    browser.evaluate("""new Promise((resolve) => { const frame = document.querySelector('.table-frame');
      frame.scrollTop = frame.scrollHeight / 2; requestAnimationFrame(() => requestAnimationFrame(resolve)); })""")
    settle(browser)
    numbers = [int(n) for n in table_column(browser, "#")]
    check(0 < len(numbers) < 500 and 4000 < numbers[0] < 12000 and numbers == list(range(numbers[0], numbers[-1] + 1)),
          f"halfway down a long table: rows {numbers[:1]} to {numbers[-1:]}, {len(numbers)} drawn")
    choose(browser, "order", "time")
    check(table_column(browser, "ID")[:2] == ["01ARZ3NDEKTSV4RRFFQ69G5FAV"] * 2, "the earliest rows of a large file")
    choose(browser, "order", "input")
    browser.command("DOM.setFileInputFiles", nodeId=file_input, files=[log_path])
    browser.wait_for("document.getElementById('status').textContent.includes('Read from app.log')")

    # An epoch chosen afterwards reads the file again, and the address keeps it.
    browser.evaluate("document.getElementById('status').textContent = ''")
    choose(browser, "epoch", "discord")
    browser.wait_for("document.getElementById('status').textContent.includes('Read from')")
    expected = command_scan(log_path, "discord")
    check(page_json_lines(browser) == expected,
          f"after the epoch, the reading differs from mintid-parse --scan --snowflake discord:\n"
          f"{page_json_lines(browser)}---\n{expected}")
    check("snowflake" in table_column(browser, "KIND"), "the epoch did not reach the file's reading")
    search = browser.evaluate("location.search")
    check("epoch=discord" in search and "scan=1" in search, f"the address keeps no choices: {search}")

    # Filtered to the invalid rows (none in a scan), then all again, sorted by time.
    click(browser, "only-invalid")
    check(table_column(browser, "ID") == [], "the filter shows valid rows")
    click(browser, "only-invalid")
    choose(browser, "order", "time")
    times = table_column(browser, "TIME")
    check(times[0].startswith("2016-04-30") and times[1].startswith("2016-07-30"), f"sorted by time: {times}")

    # A file in UTF-16, either byte order, with its mark or without: read as the command reads
    # it once converted to UTF-8.
    for encoding in ("utf-16", "utf-16-be", "utf-16-le"):
        wide_path = os.path.join(scratch, f"wide-{encoding}.log")
        with open(wide_path, "wb") as wide:
            wide.write(LOG.decode().encode(encoding))
        browser.command("DOM.setFileInputFiles", nodeId=file_input, files=[wide_path])
        browser.wait_for(f"document.getElementById('status').textContent.includes('Read from wide-{encoding}.log')")
        status = browser.evaluate("document.getElementById('status').textContent")
        check("decoded from UTF-16" in status, f"the {encoding} file's status: {status}")
        check(page_json_lines(browser) == command_scan(log_path, "discord"), f"the {encoding} file reads otherwise")

    # A binary file is scanned; one identifier a line, it is refused, as the command refuses it.
    binary_path = os.path.join(scratch, "a.out")
    with open(binary_path, "wb") as binary:
        binary.write(b"\x7fELF\x02\x01\x01\x00" + b"\x00" * 56 + b" 01ARZ3NDEKTSV4RRFFQ69G5FAV \n")
    browser.command("DOM.setFileInputFiles", nodeId=file_input, files=[binary_path])
    browser.wait_for("document.getElementById('status').textContent.includes('Read from a.out')")
    check(table_column(browser, "ID") == ["01ARZ3NDEKTSV4RRFFQ69G5FAV"], f"a scanned binary: {table_column(browser, 'ID')}")
    browser.evaluate("document.getElementById('scan').click()")
    browser.wait_for("document.getElementById('status').textContent.includes('binary')")
    status = browser.evaluate("document.getElementById('status').textContent")
    check(status.startswith("This file is binary (a NUL byte at offset 7)") and table_column(browser, "ID") == [],
          f"a binary file read one identifier a line: {status!r}, rows {table_column(browser, 'ID')}")
    browser.evaluate("document.getElementById('scan').click()")
    browser.wait_for("document.getElementById('status').textContent.includes('Read from a.out')")

    # A file dropped on the page, with the scan turned off before: it is turned on again.
    browser.evaluate("document.getElementById('scan').click()")
    browser.evaluate("document.getElementById('status').textContent = ''")
    browser.evaluate(f"""(() => {{
      const dropped = new DataTransfer();
      dropped.items.add(new File([{json.dumps(LOG.decode())}], 'dropped.log'));
      document.dispatchEvent(new DragEvent('drop', {{dataTransfer: dropped, bubbles: true, cancelable: true}}));
    }})()""")
    browser.wait_for("document.getElementById('status').textContent.includes('Read from dropped.log')")
    check(browser.evaluate("document.getElementById('scan').checked"), "a dropped file is not scanned")
    check(page_json_lines(browser) == expected, f"the dropped file reads otherwise:\n{page_json_lines(browser)}")

    # Several files chosen at once: read one after another, each row naming its file and
    # its lines counted in each, as the command reads them. The second starts with a UTF-8
    # byte-order mark, which neither the reading nor a conversion of its first line takes as
    # part of an identifier.
    second_path = os.path.join(scratch, "second.log")
    with open(second_path, "wb") as second:
        second.write(b"\xef\xbb\xbf01ARZ3NDEKTSV4RRFFQ69G5FAV then 01HQ4Z3K8Q2N6V7XW0Y1Z2A3B4\n")
    both = ["--file=app.log", "--file=second.log"]
    def command_files(*args):
        return subprocess.run([MINTID_PARSE, *args, *both], cwd=scratch, stdout=subprocess.PIPE,
                              check=False).stdout.decode()
    choose(browser, "epoch", "")
    choose(browser, "order", "input")
    browser.evaluate("document.getElementById('status').textContent = ''")
    browser.command("DOM.setFileInputFiles", nodeId=file_input, files=[log_path, second_path])
    browser.wait_for("document.getElementById('status').textContent.includes('Read from app.log, second.log')")
    check(page_json_lines(browser) == command_files("--scan", "--json"),
          f"two files read otherwise than mintid-parse --scan --json {' '.join(both)}:\n{page_json_lines(browser)}")
    check(table_column(browser, "FILE") == ["app.log"] * 4 + ["second.log"] * 2, f"files {table_column(browser, 'FILE')}")
    check(table_column(browser, "LINE") == ["1", "2", "4", "4", "1", "1"], f"lines {table_column(browser, 'LINE')}")
    choose(browser, "to", "uuid")
    converted = table_column(browser, "uuid")[-2:]
    expected_uuids = subprocess.run([MINTID_PARSE, "--to=uuid", "01ARZ3NDEKTSV4RRFFQ69G5FAV", "01HQ4Z3K8Q2N6V7XW0Y1Z2A3B4"],
                                    stdout=subprocess.PIPE, check=False).stdout.decode().split()
    check(converted == expected_uuids, f"the second file's identifiers converted: {converted}")
    choose(browser, "to", "")
    # One identifier a line, a binary file among several is skipped, and the others read.
    browser.command("DOM.setFileInputFiles", nodeId=file_input, files=[log_path, binary_path])
    browser.wait_for("document.getElementById('status').textContent.includes('Read from app.log, a.out')")
    browser.evaluate("document.getElementById('scan').click()")
    browser.wait_for("document.getElementById('status').textContent.includes('Skipped a.out')")
    status = browser.evaluate("document.getElementById('status').textContent")
    check("Skipped a.out: binary (a NUL byte at offset 7)" in status, f"a binary file among several: {status!r}")
    line_mode = subprocess.run([MINTID_PARSE, "--json", "--file=app.log", "--file=a.out"], cwd=scratch,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=False).stdout.decode()
    check(page_json_lines(browser) == line_mode, f"app.log beside a.out, one identifier a line:\n{page_json_lines(browser)}")

    # Rows of a line of 300 KB are described from slices of it around their identifiers (the
    # whole line holds too many rows to read again for each): each row as the command gives it,
    # also those whose context is a key before them.
    found_ids = [b"01HQ4Z3K8Q2N6V7XW0Y1Z2A3B4", b'"_id":"507f1f77bcf86cd799439011"', b"018e424a-018b-7540-b102-47b2e50b249a",
                 b'"_dd.p.tid":"6a1d744000000000"', b"v0.r202403.0DhguK", b"user_01h455vb4pex5vsknk084sn02q"]
    long_path = os.path.join(scratch, "long.log")
    with open(long_path, "wb") as long_log:
        long_log.write(b" ".join(b"ab cd ef " * 700 + found_ids[i % len(found_ids)] for i in range(48)) + b"\n")
    browser.command("DOM.setFileInputFiles", nodeId=file_input, files=[long_path])
    browser.wait_for("document.getElementById('status').textContent.includes('Read from long.log')")
    expected_rows = [json.loads(line) for line in command_scan(long_path, None).splitlines()]
    for label, key in (("ID", "id"), ("COL", "column"), ("KIND", "kind"), ("TIME", "time")):
        check(table_column(browser, label) == [str(row[key]) for row in expected_rows],
              f"the long line's {label} column: {table_column(browser, label)[:4]}...")

    # A link with the choices in its address reads the same.
    fragment = "175928847299117063,x%20user_01h455vb4pex5vsknk084sn02q%20y"
    browser.open(f"file://{PAGE}{search}#{fragment}")
    browser.wait_for("document.body && document.body.dataset.ready === 'true'")
    check(table_column(browser, "KIND") == ["snowflake", "typeid"],
          f"a shared link reads {table_column(browser, 'KIND')}")

    # Every named layout is offered. With all of them, a number has a row for each, in time
    # order, as the command gives them; the row under the focus or the pointer shows what
    # else its identifier holds, as the command's FIELDS column does.
    offered = browser.evaluate("[...document.getElementById('epoch').options].map(o => o.value)")
    check(offered == ["", "twitter", "discord", "instagram", "mastodon", "sony", "linkedin", "all", "unix-s",
                      "unix-ms", "unix-us", "unix-ns", "custom"],
          f"the layouts offered: {offered}")
    ids = ["540226260526170119", "3jzfcijpj2z2a", "x"]
    browser.open(f"file://{PAGE}?epoch=all#" + ",".join(ids))
    browser.wait_for("document.body && document.body.dataset.ready === 'true'")
    expected = subprocess.run([MINTID_PARSE, "--json", "--snowflake=all", "--"] + ids, stdout=subprocess.PIPE,
                              check=False).stdout.decode()
    check(page_json_lines(browser) == expected, f"every layout reads otherwise:\n{page_json_lines(browser)}")
    table = subprocess.run([MINTID_PARSE, "--fields", "--snowflake=all", "--"] + ids, stdout=subprocess.PIPE,
                           check=False).stdout.decode().splitlines()
    for number, line in enumerate(table[1:], 1):
        event = "focus()" if number % 2 else "dispatchEvent(new MouseEvent('mouseover', {bubbles: true}))"
        shown = browser.evaluate(f"document.getElementById('row-{number}').{event},"
                                 " document.getElementById('row-fields').textContent")
        # FIELDS is the last column, after two spaces at least; a note with a warning pushes
        # it to the right of its heading.
        fields = re.split(r" {2,}", line.rstrip())[-1]
        fields = fields if "=" in fields else ""
        want = fields if fields else "holds nothing besides its time"
        want = "is invalid" if " invalid " in line else want
        check(shown == f"#{number}  {line.split()[0]}  {want}", f"row {number}'s fields: {shown} for {fields}")

    # The row under the real pointer is marked, as the one with the focus is.
    box = browser.evaluate("(() => { const r = document.getElementById('row-3').getBoundingClientRect();"
                           " return [r.left + 5, r.top + r.height / 2]; })()")
    colour = "getComputedStyle(document.getElementById('row-3').cells[1]).backgroundColor"
    browser.command("Input.dispatchMouseEvent", type="mouseMoved", x=0, y=0)
    away = browser.evaluate(colour)
    browser.command("Input.dispatchMouseEvent", type="mouseMoved", x=box[0], y=box[1])
    under = browser.evaluate(colour)
    check(under != away, f"the row under the pointer looks as it does without it: {under}")

    # A scan at 1280 px: every column, NOTE the last, within the window.
    browser.command("Emulation.setDeviceMetricsOverride", width=1280, height=900, deviceScaleFactor=1, mobile=False)
    browser.open(f"file://{PAGE}?scan=1#" + ",".join(urllib.parse.quote(line, safe="") for line in [
        "2024-06-10 INFO path=/orders/019000c7-9c7b-7c9d-a12e-7696a6cecc1b.json key=01J00CF73VV3RS3DTR98H6BCFN-retry",
        "traceparent: 00-6666998000000000e4b06ce60741c7a8-00f067aa0ba902b7-01 user_01h455vb4pex5vsknk084sn02q"]))
    browser.command("Emulation.setDeviceMetricsOverride", width=1280, height=900, deviceScaleFactor=1, mobile=False)
    browser.wait_for("document.body && document.body.dataset.ready === 'true'")
    overflow = browser.evaluate("""[...document.querySelectorAll('#readings th, #readings td')]
      .filter(c => c.getBoundingClientRect().right > document.documentElement.clientWidth + 0.5).length""")
    check(overflow == 0, f"{overflow} cells of a scan's table lie outside a 1280 px window")
    # With a conversion column at 1400 px too, and no row taller than two lines: the time in
    # the reader's own zone wraps between its date and its clock only.
    browser.command("Emulation.setDeviceMetricsOverride", width=1400, height=900, deviceScaleFactor=1, mobile=False)
    choose(browser, "to", "ulid")
    fits = browser.evaluate("""(() => { const f = document.querySelector('.table-frame');
      const rows = [...document.querySelectorAll('#readings tbody tr[id]')];
      const line = parseFloat(getComputedStyle(rows[0].cells[0]).lineHeight);
      return [f.scrollWidth <= f.clientWidth, Math.max(...rows.map(r => r.getBoundingClientRect().height)) / line]; })()""")
    check(fits[0] and fits[1] < 3, f"a scan's table with its conversions at 1400 px: fits {fits[0]}, rows {fits[1]:.1f} lines")

    # Readings far from the rest are left out of the timeline only when they are at most one in
    # a hundred: then they are counted, and a click draws them too. Three of 23 are drawn, and a
    # second's bar is drawn before the millisecond's point at its instant, which stays on top.
    bulk = [f"01J00CF{c}3VV3RS3DTR98H6BCFN" for c in "0123456789ABCDEFGHJK"]
    far = ["7ZZZZZZZZZZZZZZZZZZZZZZZZZ", "507f1f77bcf86cd799439011", "507f1f77-0000-7000-8000-000000000000"]
    browser.open(f"file://{PAGE}#" + ",".join(bulk + far))
    browser.wait_for("document.body && document.body.dataset.ready === 'true'")
    outside = browser.evaluate("document.getElementById('timeline-outside').dataset.outside")
    marks = browser.evaluate("document.querySelectorAll('#timeline .mark').length")
    order = browser.evaluate("[...document.querySelectorAll('#timeline .mark')].map(m => m.dataset.row)")
    check(outside in (None, "0") and marks == 23 and order.index("22") < order.index("23"),
          f"3 far of 23 all drawn: {outside} outside, {marks} marks, the second's bar (row 22) before the point "
          f"(row 23): {order}")
    many = [f"01J00CF{a}{b}VV3RS3DTR98H6BCFN" for a in "0123456789A" for b in "0123456789ABCDEFGHJKMNPQRSTV"][:300]
    browser.open(f"file://{PAGE}#" + ",".join(many + far))
    browser.wait_for("document.body && document.body.dataset.ready === 'true'")
    counted = "[...document.querySelectorAll('#timeline [data-count]')].reduce((n, b) => n + Number(b.dataset.count), 0)"
    outside = browser.evaluate("document.getElementById('timeline-outside').dataset.outside")
    drawn = browser.evaluate(counted)
    check(outside == "3" and drawn == 300, f"300 readings and 3 far ones: {outside} outside, {drawn} drawn")
    click(browser, "timeline-whole")
    drawn = browser.evaluate(counted)
    check(drawn == 303, f"all drawn after the click: {drawn}")

    # A browser that refuses the reader's worker (here by the page's own content policy): the
    # reader answers in the page itself, the same.
    no_worker = os.path.join(scratch, "no-worker.html")
    with open(PAGE, encoding="utf-8") as page, open(no_worker, "w", encoding="utf-8") as copy:
        copy.write(page.read().replace("worker-src blob:", "worker-src 'none'"))
    ids = ["01ARZ3NDEKTSV4RRFFQ69G5FAV", "x", "0.202403.0DhguK"]
    browser.open(f"file://{no_worker}#" + ",".join(ids))
    browser.wait_for("document.body && document.body.dataset.ready === 'true'")
    expected = subprocess.run([MINTID_PARSE, "--json", "--"] + ids, stdout=subprocess.PIPE, check=False).stdout.decode()
    check(page_json_lines(browser) == expected and table_column(browser, "KIND") == ["ulid", "invalid", "vsa"],
          f"without a worker the page reads otherwise: {table_column(browser, 'KIND')}")

    # A phone's screen: the layout menu in full, two years or more on the axis.
    browser.command("Emulation.setDeviceMetricsOverride", width=390, height=844, deviceScaleFactor=3, mobile=True)
    browser.open(f"file://{PAGE}?epoch=instagram#" + ",".join(["01ARZ3NDEKTSV4RRFFQ69G5FAV", "01J00CF73VV3RS3DTR98H6BCFN"]))
    browser.command("Emulation.setDeviceMetricsOverride", width=390, height=844, deviceScaleFactor=3, mobile=True)
    browser.wait_for("document.body && document.body.dataset.ready === 'true'")
    browser.evaluate("new Promise(resolve => setTimeout(resolve, 300))")  # the timeline redraws
    menu = browser.evaluate("""(() => { const s = document.getElementById('epoch');
      const probe = document.createElement('span'); probe.style.font = getComputedStyle(s).font;
      probe.textContent = s.options[s.selectedIndex].text; document.body.appendChild(probe);
      const need = probe.getBoundingClientRect().width; probe.remove();
      return {need, has: s.getBoundingClientRect().width}; })()""")
    check(menu["need"] + 24 <= menu["has"], f"the layout menu cuts its choice: {menu}")
    labels = browser.evaluate("[...document.querySelectorAll('#timeline text')].map(t => t.textContent)")
    check(len(labels) >= 2, f"the axis of 2016 to 2024 on a phone: {labels}")

    # A phone's screen.
    browser.command("Emulation.setDeviceMetricsOverride", width=390, height=844, deviceScaleFactor=3, mobile=True)
    browser.open(f"file://{PAGE}#" + ",".join([
        "018e424a-018b-7540-b102-47b2e50b249a", "01ARZ3NDEKTSV4RRFFQ69G5FAV", "0.202403.0DhguK",
        "user_01h455vb4pex5vsknk084sn02q", "not an identifier at all, but a long line of text"]))
    browser.command("Emulation.setDeviceMetricsOverride", width=390, height=844, deviceScaleFactor=3, mobile=True)
    browser.wait_for("document.body && document.body.dataset.ready === 'true'")
    browser.evaluate("new Promise(resolve => setTimeout(resolve, 300))")  # the timeline redraws
    layout = browser.evaluate("""(() => {
      const width = document.documentElement.clientWidth;
      const wide = [...document.querySelectorAll('body *')]
        .filter(e => e.getBoundingClientRect().right > width + 0.5 && !e.closest('.table-frame'))
        .map(e => e.tagName + (e.id ? '#' + e.id : ''));
      const svg = document.getElementById('timeline-chart');
      const scale = svg.getBoundingClientRect().width / svg.viewBox.baseVal.width;
      const text = Math.min(...[...svg.querySelectorAll('text')].map(t => parseFloat(getComputedStyle(t).fontSize) * scale));
      const marks = Math.min(...[...svg.querySelectorAll('.mark')].map(m => m.getBoundingClientRect().height));
      const cells = [...document.querySelectorAll('#readings td.id, #readings td.time')]
        .filter(td => td.dataset.label === 'ID' || td.dataset.label === 'TIME')
        .map(td => td.getBoundingClientRect()).filter(r => r.right > width + 0.5 || r.left < -0.5).length;
      const frame = document.querySelector('.table-frame');
      return {width, wide, text, marks, cells, scroll: document.documentElement.scrollWidth,
              frameScrolls: frame.scrollWidth > frame.clientWidth};
    })()""")
    print("phone layout:", layout)
    check(layout["width"] == 390, f"the phone's viewport is {layout['width']} px")
    check(not layout["wide"] and layout["scroll"] <= 390, f"wider than the screen: {layout['wide']}, {layout['scroll']} px")
    check(layout["text"] >= 11, f"the timeline's text is {layout['text']:.1f} px")
    check(layout["marks"] >= 16, f"the timeline's marks are {layout['marks']:.1f} px high")
    check(layout["cells"] == 0 and not layout["frameScrolls"], f"ID or TIME cut off: {layout}")

    # Making: ULIDs at a time given take the list's place, in order, and read back in the table
    # as the command reads them; Snowflakes of the layout chosen; what is refused says why.
    def make(kind, count, at=""):
        browser.evaluate(f"""(() => {{ document.getElementById('make-kind').value = {json.dumps(kind)};
          document.getElementById('make-count').value = {json.dumps(str(count))};
          document.getElementById('make-at').value = {json.dumps(at)}; }})()""")
        click(browser, "make")
        return browser.evaluate("document.getElementById('ids').value").split("\n")

    made = make("ulid", 25, "2016-07-30T23:54:10.259Z")
    check(len(made) == 25 and made == sorted(made) and len(set(made)) == 25 and
          all(m.startswith("01ARZ3NDEK") for m in made), f"ULIDs made: {made[:3]}")
    check(table_column(browser, "KIND") == ["ulid"] * 25 and
          set(table_column(browser, "TIME")) == {"2016-07-30T23:54:10.259Z"}, f"made ULIDs read {table_column(browser, 'KIND')[:3]}")
    check(browser.evaluate("document.getElementById('status').textContent").startswith("25 made"),
          browser.evaluate("document.getElementById('status').textContent"))
    check(not browser.evaluate("document.getElementById('copy-made').hidden"), "no button to copy what was made")
    choose(browser, "epoch", "discord")
    snowflakes = make("snowflake", 3, "@1420070400001ms")
    check(snowflakes == ["4194304", "4194305", "4194306"] or
          (len(snowflakes) == 3 and all(int(n) >> 22 == 1 for n in snowflakes)), f"Snowflakes made: {snowflakes}")
    now = make("tsid", 10000)
    check(len(now) == 10000 and now == sorted(now), f"{len(now)} TSIDs made now")
    # Every kind offered, now and at a time given, reads back as its kind (a TypeID without a
    # prefix as the ULID it is spelled as; a W3C trace id names no kind of its own).
    expected = {"uuid7": "uuid7", "uuid": "uuid", "uuid6": "uuid-v6", "uuid1": "uuid-v1", "ulid": "ulid",
                "typeid": "ulid", "ksuid": "ksuid", "objectid": "objectid", "xid": "xid", "scru128": "scru128",
                "tsid": "tsid", "tid": "tid", "snowflake": "snowflake", "pushid": "pushid", "xray": "xray",
                "datadog": "datadog"}
    offered = browser.evaluate("[...document.getElementById('make-kind').options].map(o => o.value)")
    check(sorted(offered) == sorted(list(expected) + ["w3c"]), f"kinds offered: {offered}")
    for kind, read_as in expected.items():
        for at in ("", "2024-03-15T14:25:30.123Z"):
            made = make(kind, 3, at)
            kinds = table_column(browser, "KIND")
            check(len(made) == 3 and kinds == [read_as] * 3, f"{kind} at {at!r} made {made}, read as {kinds}")
            if at and kind not in ("uuid",):
                check(all(t.startswith("2024-03-15T14:25:") for t in table_column(browser, "TIME")),
                      f"{kind} at {at}: {table_column(browser, 'TIME')}")
    make("ksuid", 2, "@0")
    check("None made: ksuid holds times from 2014-05-13T16:53:20Z" in
          browser.evaluate("document.getElementById('status').textContent"),
          browser.evaluate("document.getElementById('status').textContent"))

for failure in failures:
    print("FAIL:", failure)
print(f"page interaction test: {'failed' if failures else 'passed'}")
sys.exit(1 if failures else 0)
