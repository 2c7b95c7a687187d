#!/usr/bin/env python3
"""The Python module's costs, printed, judged by no one (bench/python.sh runs it): on a
million identifiers, mintid.read_many beside the pure-Python decoders people write (a
Crockford loop for ULIDs, uuid.UUID(s).int >> 80 for v7 UUIDs) and s.mintid.time() beside
s.map(decoder), after checking that each pair agrees, and beside mintid-parse on the same
ids.

Usage: python_bench.py MINTID_PARSE"""
import os
import subprocess
import sys
import tempfile
import time
import uuid

import pandas as pd

import mintid
import mintid.pandas  # noqa: F401

ROWS = 1_000_000
RUNS = 3
CROCKFORD = {c: i for i, c in enumerate("0123456789ABCDEFGHJKMNPQRSTVWXYZ")}
CROCKFORD.update({c.lower(): i for c, i in CROCKFORD.items()})


def ulid_ms(text):
    """A ULID's Unix milliseconds, as people write it: a loop over its ten time characters."""
    value = 0
    for c in text[:10]:
        value = value * 32 + CROCKFORD[c]
    return value


def uuid7_ms(text):
    return uuid.UUID(text).int >> 80


def best(function):
    fastest = float("inf")
    for _ in range(RUNS):
        start = time.perf_counter()
        function()
        fastest = min(fastest, time.perf_counter() - start)
    return fastest


def column(kind):
    base = 1_577_836_800_000
    import datetime
    at = [datetime.datetime.fromtimestamp((base + i * 997) / 1000, datetime.timezone.utc) for i in range(0, ROWS, 1000)]
    heads = [mintid.lowest(kind, t) for t in at]
    ids = []
    for n in range(ROWS):
        head = heads[n // 1000]
        if kind == "ulid":
            ids.append(head[:10] + format(n * 2654435761 % 16**16, "016X"))
        else:
            tail = format(n * 11400714819323198485 % 2**62 | 2**63, "016x")
            ids.append(f"{head[:19]}{tail[:4]}-{tail[4:]}")
    return ids


def main(mintid_parse):
    print(f"{ROWS:,} identifiers, best of {RUNS}; Python {sys.version.split()[0]}, pandas {pd.__version__}")
    print(f"{'run':<52} {'seconds':>8} {'ns/id':>7}")
    for kind, decoder in (("ulid", ulid_ms), ("uuid7", uuid7_ms)):
        ids = column(kind)
        series = pd.Series(ids)
        decoded = [decoder(i) for i in ids[:1000]]
        assert decoded == [r.time_ns // 1_000_000 for r in mintid.read_many(ids[:1000])], kind
        mapped = pd.to_datetime(series.map(decoder), unit="ms", utc=True)
        assert (mapped == series.mintid.time()).all(), kind
        with tempfile.NamedTemporaryFile("w", delete=False) as f:
            f.write("\n".join(ids) + "\n")
        timings = [
            (f"{kind}: [decoder(i) for i in ids], pure Python", best(lambda: [decoder(i) for i in ids])),
            (f"{kind}: mintid.read_many(ids)", best(lambda: mintid.read_many(ids))),
            # The least a list of a new object per id costs, whatever makes them.
            (f"{kind}: list(map(float, range(n))), for scale", best(lambda: list(map(float, range(ROWS))))),
            (f"{kind}: pd.to_datetime(s.map(decoder), unit='ms')", best(lambda: pd.to_datetime(series.map(decoder), unit="ms", utc=True))),
            (f"{kind}: s.mintid.time()", best(lambda: series.mintid.time())),
            (f"{kind}: mintid-parse < ids > /dev/null", best(lambda: subprocess.run(
                [mintid_parse], stdin=open(f.name, "rb"), stdout=subprocess.DEVNULL, check=False))),
        ]
        os.unlink(f.name)
        for label, seconds in timings:
            print(f"{label:<52} {seconds:8.3f} {seconds * 1e9 / ROWS:7.0f}")
        print(f"{kind}: read_many {timings[0][1] / timings[1][1]:.1f}x the decoder loop; s.mintid.time() "
              f"{timings[3][1] / timings[4][1]:.1f}x s.map(decoder), {timings[4][1] / timings[5][1]:.2f}x mintid-parse's time")


if __name__ == "__main__":
    main(sys.argv[1])
