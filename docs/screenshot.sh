#!/usr/bin/env bash
# Makes docs/mintid-parse-page.png and, on a phone's screen (390 px wide),
# docs/mintid-parse-page-phone.png: the web page reading a batch of identifiers pulled from a
# day's logs (the ids of failed requests, time-ordered UUIDs with a burst in the afternoon,
# a few ULIDs of another service, the day's build tags and two lines that are no identifier),
# drawn by headless Chromium. The batch is made from a fixed seed, so the picture changes only
# when the page does. Needs Emscripten and Chromium (Debian emscripten, chromium).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset web >/dev/null && cmake --build --preset web >/dev/null

fragment=$(python3 - <<'PY'
import random, urllib.parse
random.seed(2026)
day = 1797206400000  # 2026-12-14T00:00:00Z

def uuid7(ms):
    bits = (ms << 80) | (0x7 << 76) | (random.getrandbits(12) << 64) | (0b10 << 62) | random.getrandbits(62)
    h = f"{bits:032x}"
    return f"{h[:8]}-{h[8:12]}-{h[12:16]}-{h[16:20]}-{h[20:]}"

def ulid(ms):
    alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ"
    bits = (ms << 80) | random.getrandbits(80)
    return "".join(alphabet[(bits >> (5 * i)) & 31] for i in reversed(range(26)))

times = sorted([day + random.randint(9, 21) * 3600000 + random.randint(0, 3599999) for _ in range(14)] +
               [day + 14 * 3600000 + random.randint(0, 1200000) for _ in range(16)])
ids = [uuid7(t) for t in times]
ids += [ulid(day + random.randint(0, 86399999)) for _ in range(4)]
ids += ["0.202612.0DbDzA", "0.202612.0DbNUm", "20261214-231502"]
ids += ["018f6b2a-4c1e-7a3b-9d2e", "<none>"]
print(",".join(urllib.parse.quote(i, safe="") for i in ids))
PY
)
# Drawn in real time over the DevTools protocol (a virtual clock's screenshot does not wait
# for the page's worker), once the page has read the batch and is no longer busy, the
# conversions to ULIDs in their column.
shoot() {  # picture, width, height
  TZ=Europe/Berlin python3 - "$PWD/docs/$1" "$2" "$3" "file://$PWD/build-web/mintid-parse.html?to=ulid#$fragment" <<'PY'
import base64, sys
sys.path.insert(0, "tests/web")
import devtools
picture, width, height, url = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
with devtools.Browser(arguments=["--hide-scrollbars"]) as browser:
    browser.open("about:blank")
    browser.command("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1,
                    mobile=width < 600)
    browser.command("Page.navigate", url=url)
    browser.wait_for("document.body && document.body.dataset.ready === 'true' && !document.body.dataset.busy"
                     " && document.querySelectorAll('#readings tbody tr[id]').length > 0")
    shot = browser.command("Page.captureScreenshot", format="png", captureBeyondViewport=False)
    open(picture, "wb").write(base64.b64decode(shot["data"]))
PY
  echo "docs/$1"
}
shoot mintid-parse-page.png 1560 1200
shoot mintid-parse-page-phone.png 390 1800
