#!/usr/bin/env python3
"""Writes OUTPUT: the shared object INPUT followed by the footer that DuckDB checks when it
loads an extension. The footer is a WebAssembly custom section named "duckdb_signature":
eight fields of 32 bytes, written last to first (a magic "4", the platform, the C API
version the extension needs, its own version, the ABI type C_STRUCT, three empty), then
256 zero bytes where a signed extension keeps its signature.

Usage: duckdb_footer.py INPUT OUTPUT PLATFORM CAPI_VERSION EXTENSION_VERSION"""
import os
import sys


def field(text):
    data = text.encode("ascii")
    if len(data) > 32:
        sys.exit(f"footer field longer than 32 bytes: {text}")
    return data.ljust(32, b"\0")


def main():
    source, target, platform, capi_version, version = sys.argv[1:6]
    fields = [b"4", platform.encode(), capi_version.encode(), version.encode(), b"C_STRUCT", b"", b"", b""]
    payload = b"".join(field(f.decode()) for f in reversed(fields)) + b"\0" * 256
    name = b"duckdb_signature"
    # Section id 0 (custom); its length, 531, and the payload's, 512, in LEB128.
    section = b"\0" + bytes([0x93, 0x04]) + bytes([len(name)]) + name + bytes([0x80, 0x04]) + payload
    assert len(section) - 3 == 531 and len(payload) == 512
    with open(source, "rb") as f:
        library = f.read()
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with open(target, "wb") as f:
        f.write(library + section)


if __name__ == "__main__":
    main()
