"""Writes the standard-library half of conversion_vectors.tsv: FORM, a given identifier, and
what Python's uuid module makes of it (bytes_le for Microsoft's GUID order, int for the
trace ids' decimal and hex). Run once by hand:
    python3 make_trace_vectors.py >> conversion_vectors.tsv
"""
import random
import uuid

rng = random.Random(0x5EED)


def row(form: str, given: str, result: str) -> None:
    print(f"{form}\t{given}\t{result}")


for _ in range(6):
    u = uuid.UUID(int=rng.getrandbits(128))
    row("guid-le", str(u), str(uuid.UUID(bytes=u.bytes_le)))
    row("hex", str(u), u.hex)
    row("w3c", str(u), u.hex)
    row("datadog", u.hex, str(u.int & (2**64 - 1)))
    row("xray", u.hex, f"1-{u.hex[:8]}-{u.hex[8:]}")
    low = rng.getrandbits(64)
    row("w3c", str(low), uuid.UUID(int=low).hex)
    row("datadog", f"{low:016x}", str(low))
# The example of AWS X-Ray's documentation, and the trace of its W3C form.
row("w3c", "1-58406520-a006649127e371903a2de979", "58406520a006649127e371903a2de979")
row("xray", "58406520a006649127e371903a2de979", "1-58406520-a006649127e371903a2de979")
row("datadog", "1-58406520-a006649127e371903a2de979", str(int("27e371903a2de979", 16)))
