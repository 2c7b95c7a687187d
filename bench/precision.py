#!/usr/bin/env python3
"""How often mintid-parse --scan reports what text makes by chance.

Scans the text of the machine it runs on (every .h under /usr/include, the gzipped
documents under /usr/share/doc, the certificates under /etc/ssl/certs, locale data, Go's
sources with their assembler tests and test vectors where Debian's golang-1.19-src is
installed) and text made here with a fixed seed (random base64 and base64url, English words
from /usr/share/dict/words, names of words and digits (CamelCase, run together in lower
case, upper case), command-line flags, decimal amounts, hex digests of 32, 40 and
64 digits, hex dumps and hex in code of random bytes and of text, long decimal numbers),
and prints, for each corpus, its size, the scan's speed and the hits of each
kind with a few examples. Judges nothing: a hit in a generated corpus is chance by
construction, one in a real file is a finding to look at (a GUID in a header is real).

    python3 bench/precision.py [MINTID_PARSE] [-- EXTRA OPTIONS]

EXTRA OPTIONS go to every scan, for example --kinds=ksuid,pushid to measure those kinds.
"""

import base64
import collections
import glob
import gzip
import json
import os
import random
import subprocess
import sys
import time

GENERATED_BYTES = 5_000_000
EXAMPLES = 3


def machine_corpora():
    headers = sorted(glob.glob("/usr/include/**/*.h", recursive=True))
    yield "C headers (/usr/include)", read_files(headers, open_plain)
    docs = sorted(glob.glob("/usr/share/doc/**/*.gz", recursive=True))
    yield "documents (/usr/share/doc, gzipped)", read_files(docs, gzip.open)
    certs = sorted({os.path.realpath(p) for p in glob.glob("/etc/ssl/certs/*") if os.path.isfile(p)})
    yield "certificates (/etc/ssl/certs)", read_files(certs, open_plain)
    locales = sorted(p for p in glob.glob("/usr/share/i18n/locales/*") if os.path.isfile(p))
    if locales:
        yield "locale data (/usr/share/i18n/locales)", read_files(locales, open_plain)
    else:
        print("no /usr/share/i18n/locales (Debian locales): no corpus of locale data", file=sys.stderr)
    # Go's sources: assembler tests written as machine code in hex, cryptography's test
    # vectors and marshalled hash states.
    go = sorted(glob.glob("/usr/share/go-*/src/**/*.go", recursive=True) +
                glob.glob("/usr/share/go-*/src/**/*.s", recursive=True) +
                glob.glob("/usr/share/go-*/src/**/testdata/**/*.json", recursive=True))
    if go:
        yield "Go sources, assembler tests, test vectors", read_files(go, open_plain)
    else:
        print("no Go sources (Debian golang-1.19-src): no corpus of them", file=sys.stderr)


def open_plain(path):
    return open(path, "rb")


def read_files(paths, opener):
    parts = []
    for path in paths:
        try:
            with opener(path) as f:
                parts.append(f.read())
        except (OSError, EOFError, gzip.BadGzipFile):
            continue
        if not parts[-1].endswith(b"\n"):
            parts.append(b"\n")
    return b"".join(parts)


def lines_of(make, rng):
    """Lines from `make(rng)` until GENERATED_BYTES."""
    out = []
    size = 0
    while size < GENERATED_BYTES:
        line = make(rng)
        out.append(line)
        size += len(line) + 1
    return ("\n".join(out) + "\n").encode()


def words():
    try:
        with open("/usr/share/dict/words", encoding="utf-8", errors="replace") as f:
            return [w.strip() for w in f if w.strip().isascii() and "'" not in w]
    except OSError:
        return []


def generated_corpora():
    rng = random.Random(20261216)
    raw = rng.randbytes(GENERATED_BYTES * 3 // 4)
    b64 = base64.encodebytes(raw)  # lines of 76 characters, as MIME writes them
    yield "random base64", b64
    yield "random base64url", base64.urlsafe_b64encode(raw).replace(b"=", b"")[: GENERATED_BYTES]
    dictionary = words()
    if dictionary:
        yield "English words (wamerican)", lines_of(lambda r: " ".join(r.choice(dictionary) for _ in range(12)), rng)
        lower = [w.lower() for w in dictionary if w.isalpha()]

        def names(r):
            out = []
            for _ in range(6):
                style = r.randrange(3)  # CamelCase, lower case run together, upper case
                parts = [r.choice(lower) for _ in range(r.randint(2, 5))]
                parts = [p.capitalize() if style == 0 else p.upper() if style == 2 else p for p in parts]
                if r.random() < 0.5:
                    parts.insert(r.randint(0, len(parts)), str(r.randint(0, 9999)))
                name = "".join(parts)
                out.append(name[0].lower() + name[1:] if style == 0 and r.random() < 0.3 else name)
            return " ".join(out)

        yield "names of words and digits", lines_of(names, rng)

        def flags(r):
            out = []
            for _ in range(5):
                flag = "-".join(r.choice(lower) for _ in range(r.randint(1, 4)))
                out.append(r.choice(["--", "-", "-D", "--enable-", "--disable-", "--with-"]) + flag)
            return " ".join(out)

        yield "command-line flags", lines_of(flags, rng)
    else:
        print("no /usr/share/dict/words (Debian wamerican): no corpora of words", file=sys.stderr)

    def amounts(r):
        return " ".join(
            f"{r.choice(['amount', 'total', 'price', 'v', 'x'])}={r.randint(0, 10**r.randint(1, 9))}.{r.randint(0, 999)}"
            for _ in range(6))

    yield "decimal amounts", lines_of(amounts, rng)
    for digits in (32, 40, 64):
        yield f"hex digests of {digits} digits", lines_of(
            lambda r, d=digits: f"{r.getrandbits(4 * d):0{d}x}  file-{r.randint(0, 99999)}.tar.gz", rng)
    # Hex dumps as xxd -p and od write them (60 and 32 digits a line) and as code writes
    # bytes (24 and 32 digits in quotes): of random bytes and of text.
    text = b" ".join(w.encode() for w in dictionary[:200000]) if dictionary else raw
    for what, data in (("random bytes", raw), ("text", text)):
        digits = data[: GENERATED_BYTES // 2].hex()
        yield f"hex dump of {what} (xxd -p)", ("\n".join(digits[i:i + 60] for i in range(0, len(digits), 60)) + "\n").encode()
        yield f"hex of {what} in code", lines_of(
            lambda r, h=digits: f'  {{"nonce": "{h[(k := r.randrange(len(h) - 64)):k + 24]}", '
                                f'"key": fromHex("{h[k + 24:k + 56]}")}},  // {h[k + 56:k + 64]}', rng)
    # 24 decimal digits, as collation weights and powers of five are written.
    yield "long decimal numbers", lines_of(lambda r: " ".join(str(r.getrandbits(80))[:24] for _ in range(4)), rng)


def scan(program, extra, text):
    start = time.perf_counter()
    done = subprocess.run([program, "--scan", "--json", *extra], input=text, capture_output=True, check=False)
    seconds = time.perf_counter() - start
    if done.returncode not in (0, 1):
        sys.exit(f"{program} failed: {done.stderr.decode(errors='replace')}")
    hits = collections.defaultdict(list)
    for line in done.stdout.splitlines():
        row = json.loads(line)
        hits[row["kind"]].append((row["id"], row["time"]))
    return seconds, hits


def main():
    args = sys.argv[1:]
    extra = []
    if "--" in args:
        extra = args[args.index("--") + 1:]
        args = args[: args.index("--")]
    program = args[0] if args else "build/mintid-parse"
    total = 0
    print(f"{'corpus':40} {'MB':>7} {'MB/s':>7}  hits")
    for name, text in [*machine_corpora(), *generated_corpora()]:
        seconds, hits = scan(program, extra, text)
        count = sum(len(v) for v in hits.values())
        total += count
        speed = len(text) / seconds / 1e6 if seconds > 0 else 0
        print(f"{name:40} {len(text) / 1e6:7.1f} {speed:7.0f}  {count}")
        for kind, found in sorted(hits.items(), key=lambda kv: -len(kv[1])):
            shown = ", ".join(f"{i} ({t})" for i, t in found[:EXAMPLES])
            print(f"    {kind:10} {len(found):6}  {shown}")
    print(f"hits in all: {total}")


if __name__ == "__main__":
    main()
