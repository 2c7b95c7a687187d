"""mintid.read, read_many, scan, lowest and lowest_uuid against mintid-parse --json, their
datetime edges, errors, pickling and threads."""
import datetime
import json
import pickle
import re
import subprocess
import threading
import uuid

import pytest

import mintid
import sql_cases

UTC = datetime.timezone.utc


@pytest.fixture(scope="module")
def rows(mintid_parse):
    return sql_cases.expected_rows(mintid_parse)


def test_every_case_is_the_commands_object(rows):
    wrong = [(row["id"], row["snowflake"]) for row in rows
             if mintid.read(row["id"], snowflake=row["snowflake"]).as_dict() != json.loads(row["json"])]
    assert not wrong
    by_layout = {}
    for row in rows:
        by_layout.setdefault(row["snowflake"], []).append(row)
    for layout, group in by_layout.items():
        readings = mintid.read_many([row["id"] for row in group], snowflake=layout)
        assert [r.as_dict() for r in readings] == [json.loads(row["json"]) for row in group]


def test_times_as_datetimes_and_exact_nanoseconds(rows):
    for row in rows:
        r = mintid.read(row["id"], snowflake=row["snowflake"])
        obj = json.loads(row["json"])
        if obj["zone"] == "UTC":
            assert r.time_ns == sql_cases.unix_nanoseconds(obj["time"]), row["id"]
            assert r.until_ns == sql_cases.unix_nanoseconds(obj["until"]), row["id"]
        if r.time is not None:
            assert (r.time.tzinfo is UTC) == (obj["zone"] == "UTC"), row["id"]
        elif obj["time"] is not None:
            year = int(re.match(r"[+-]?\d+", obj["time"]).group())
            assert year > 9999 or year < 1, row["id"]


def test_datetime_edges():
    v1 = mintid.read("c232ab05-9414-11ec-b3c8-9f6bdeced846")  # 500 ns into a microsecond
    assert v1.time_ns == 1645557742000000500 and v1.until_ns == 1645557742000000600
    assert v1.time == datetime.datetime(2022, 2, 22, 19, 22, 22, 0, tzinfo=UTC)  # rounded down
    assert v1.until == datetime.datetime(2022, 2, 22, 19, 22, 22, 1, tzinfo=UTC)  # rounded up
    local = mintid.read("2024-03-15_14-25-30")
    assert local.zone == "local" and local.time == datetime.datetime(2024, 3, 15, 14, 25, 30)
    assert local.time.tzinfo is None and local.time_ns == 1710512730 * 10**9
    far = mintid.read(18446744073709551615, snowflake="0:22:10000")
    assert far.kind == "snowflake" and far.time is None and far.until is None
    assert far.time_ns == sql_cases.unix_nanoseconds("+1395655-06-17T00:10:30.000Z")
    timeless = mintid.read(uuid.UUID("9b2f6c1e-3d4a-4f0b-8e27-5c1d9a7b3e60"))
    assert timeless.kind == "uuid" and timeless.time is None and timeless.time_ns is None and timeless.version == 4


def test_inputs_of_every_type():
    text = "018e424a-018b-7540-b102-47b2e50b249a"
    for given in (text, text.encode(), uuid.UUID(text)):
        assert mintid.read(given).as_dict() == mintid.read(text).as_dict()
    assert mintid.read(1541815603606036480, snowflake="Twitter").time == \
        datetime.datetime(2022, 6, 28, 16, 7, 40, 105000, tzinfo=UTC)
    assert mintid.read(b"\xff\xfe junk").kind == "invalid"
    with pytest.raises(TypeError):
        mintid.read(1.5)


def test_refused_layouts_and_kinds_name_what_is_taken():
    with pytest.raises(ValueError, match="twitter, discord.*: 'tweeter'$"):
        mintid.read("1", snowflake="tweeter")
    with pytest.raises(ValueError, match="twitter, discord.*: 'all'$"):
        mintid.read_many(["1"], snowflake="all")
    with pytest.raises(ValueError, match="the kinds: .*ulid.*: 'ulid,nosuch'$"):
        mintid.scan("x", kinds="ulid,nosuch")
    with pytest.raises(ValueError, match=": 'nope'$"):
        mintid.scan("x", kinds="nope")
    with pytest.raises(ValueError, match=": 'tweeter'$"):
        mintid.scan("x", snowflake="tweeter")
    with pytest.raises(ValueError, match="needs a Snowflake layout"):
        mintid.lowest("snowflake", datetime.datetime.now(UTC))
    with pytest.raises(ValueError, match="uuid7, uuid-v6, ulid"):
        mintid.lowest("ts", datetime.datetime.now(UTC))
    with pytest.raises(ValueError, match="aware datetime"):
        mintid.lowest("ulid", datetime.datetime(2024, 3, 15))


def test_scan_is_the_commands_scan(mintid_parse):
    text = ("2024-03-15 14:25:30 request_id=01HQ4Z3K8Q2N6V7XW0Y1Z2A3B4 user=é\n"
            '{"msg":"retry\\n01J00CF73VV3RS3DTR98H6BCFN","trace":"018e424a-018b-7540-b102-47b2e50b249a"}\n'
            "nothing here 0ujtsYcgvSTl8PAuAdqWYSMnLOv")
    expected = [json.loads(line) for line in subprocess.run(
        [mintid_parse, "--scan", "--json"], input=text.encode(), capture_output=True, check=True).stdout.splitlines()]
    for given in (text, text.encode()):
        assert [r.as_dict() for r in mintid.scan(given)] == expected
    assert [r.kind for r in mintid.scan(text, kinds="ksuid")] == ["ksuid"]


def test_strs_that_are_no_unicode_read_as_invalid(mintid_parse):
    # A lone surrogate: what surrogateescape makes of bytes that are no UTF-8 (read as those
    # bytes), and what a JSON escape gives (read as the bytes it would take).
    escaped = b"01ARZ3NDEK\xffTSV4RRFFQ69G5FAV".decode("utf-8", "surrogateescape")
    lone = json.loads('"01ARZ3NDEK\\ud800TSV4RRFFQ69G5FAV"')
    for text, raw in ((escaped, b"01ARZ3NDEK\xffTSV4RRFFQ69G5FAV"), (lone, b"01ARZ3NDEK\xed\xa0\x80TSV4RRFFQ69G5FAV")):
        expected = json.loads(subprocess.run([mintid_parse, "--json", "--", raw], capture_output=True).stdout)
        assert mintid.read(text).as_dict() == expected
        assert [r.kind for r in mintid.read_many([text, "01ARZ3NDEKTSV4RRFFQ69G5FAV"])] == ["invalid", "ulid"]
        assert [r.id for r in mintid.scan(text + " 01ARZ3NDEKTSV4RRFFQ69G5FAV")] == ["01ARZ3NDEKTSV4RRFFQ69G5FAV"]


def test_kinds_as_a_list_and_the_wrong_type_named():
    text = "a 0ujtsYcgvSTl8PAuAdqWYSMnLOv b 01HQ4Z3K8Q2N6V7XW0Y1Z2A3B4"
    for kinds in (["ksuid", "ulid"], ("ksuid", "ulid"), iter(["ksuid", "ulid"]), "ksuid,ulid"):
        assert [r.kind for r in mintid.scan(text, kinds=kinds)] == ["ksuid", "ulid"]
    for wrong in (7, b"ulid", [b"ulid"]):
        with pytest.raises(TypeError, match="kinds"):
            mintid.scan(text, kinds=wrong)


def test_implausible_times_are_warned_of():
    r = mintid.read("01HQ4Z3K8Q2N6V7XW0Y1Z2A3B")
    assert r.kind == "scru128" and r.time is not None
    assert r.warning == "SCRU128 of 1994, before SCRU128 existed (2021); a ULID missing a character?"
    assert r.as_dict()["warning"] == r.warning
    assert mintid.read("01HQ4Z3K8Q2N6V7XW0Y1Z2A3B4").warning is None


def test_lowest_in_canonical_text_for_any_offset():
    at = datetime.datetime(2024, 3, 15, 19, 10, 30, 123456, tzinfo=datetime.timezone(datetime.timedelta(hours=5, minutes=45)))
    assert mintid.lowest("ulid", at) == "01HS14M0CB0000000000000000"
    assert mintid.lowest("uuid7", at) == "018e424a-018b-7000-8000-000000000000"
    assert mintid.lowest_uuid("uuid7", at) == uuid.UUID("018e424a-018b-7000-8000-000000000000")
    assert mintid.lowest("snowflake", at, snowflake="twitter") == "1768629596967665664"
    assert mintid.lowest("ulid", datetime.datetime(1969, 12, 31, tzinfo=UTC)) is None


def test_readings_pickle_and_compare():
    for r in [mintid.read("01ARZ3NDEKTSV4RRFFQ69G5FAV"), mintid.read(b"175928847299117063", snowflake="discord"),
              *mintid.scan("a 018e424a-018b-7540-b102-47b2e50b249a\nb 01ARZ3NDEKTSV4RRFFQ69G5FAV")]:
        again = pickle.loads(pickle.dumps(r))
        assert again == r and hash(again) == hash(r) and again.as_dict() == r.as_dict()
        assert (again.line, again.column) == (r.line, r.column)
    with pytest.raises(AttributeError):
        mintid.read("01ARZ3NDEKTSV4RRFFQ69G5FAV").kind = "x"


def test_threads_read_at_once(rows):
    ids = [row["id"] for row in rows if row["snowflake"] is None] * 50
    ids.append("x" * 100_000)  # read with the GIL released
    expected = [r.kind for r in mintid.read_many(ids)]
    results = {}

    def work(n):
        results[n] = [r.kind for r in mintid.read_many(ids)]

    threads = [threading.Thread(target=work, args=(n,)) for n in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert all(kinds == expected for kinds in results.values()) and len(results) == 4


def test_convert_is_the_commands_to(mintid_parse):
    import sql_cases
    groups = {}
    for row in sql_cases.conversion_rows(mintid_parse, local_counts=True):
        groups.setdefault((row["form"], row["snowflake"]), []).append(row)
    for (form, snowflake), rows in groups.items():
        # Form names in any case; a TypeID prefix in its own.
        got = mintid.convert_many([row["id"] for row in rows], form if ":" in form else form.upper(), snowflake=snowflake)
        wrong = [(row["id"], g, row["converted"]) for row, g in zip(rows, got) if g != row["converted"]]
        assert not wrong, (form, snowflake, wrong[:5])
    assert mintid.convert(rows[0]["id"], form, snowflake=snowflake) == rows[0]["converted"]


def test_convert_takes_what_read_takes_and_refuses_unknown_forms():
    assert mintid.convert(uuid.UUID("018e3f68-8c00-7000-8000-000000000000"), "ulid") == "01HRZPH300E008000000000000"
    assert mintid.convert(b"01HRZPH300E008000000000000", "typeid:user") == "user_01hrzph300e008000000000000"
    assert mintid.convert(1541815603606036480, "unix-ms", snowflake="twitter") == "1656432460105"
    assert mintid.convert(None, "uuid") is None
    assert mintid.convert_many(iter(["\ud800", "x", "01HRZPH300E008000000000000"]), "uuid7") == \
        [None, None, "018e3f68-8c00-7000-8000-000000000000"]
    for form in ("uuid4", "typeid:User", ""):
        with pytest.raises(ValueError, match=f"no such form.*: '{form}'$"):
            mintid.convert_many([], form)
    with pytest.raises(ValueError, match="invalid Snowflake layout"):
        mintid.convert("1", "unix-ms", snowflake="all")
    with pytest.raises(ValueError, match="the kind snowflake needs a Snowflake layout"):
        mintid.convert("@0", "snowflake")
    with pytest.raises(TypeError):
        mintid.convert("1", None)  # type: ignore[arg-type]


def test_the_high_half_of_a_datadog_trace_id_found_by_its_key_keeps_its_reading():
    # Found after _dd.p.tid, as the command finds it; its 16 hex digits read alone as nothing,
    # so the find keeps the scan's reading, pickled too (Dask sends it so).
    import pickle
    found = mintid.scan('{"trace_id":"13498527101626869733","meta":{"_dd.p.tid":"6a1d744000000000"}}')
    assert [(f.kind, f.column, str(f.time)) for f in found] == [("datadog", 57, "2026-06-01 12:00:00+00:00")]
    again = pickle.loads(pickle.dumps(found[0]))
    assert again.as_dict() == found[0].as_dict() and again.as_dict()["kind"] == "datadog"
    assert mintid.read("6a1d744000000000").kind == "invalid"
