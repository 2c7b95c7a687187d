"""The .mintid accessor of pandas Series: kinds, times, objects and scans of columns holding
None, NaN, ints, bytes and UUIDs, equal to mintid-parse."""
import json
import subprocess
import uuid

import pytest

np = pytest.importorskip("numpy")
pd = pytest.importorskip("pandas")

import mintid
import mintid.pandas  # noqa: F401 (registers the accessor)

ULID = "01ARZ3NDEKTSV4RRFFQ69G5FAV"
V1 = "c232ab05-9414-11ec-b3c8-9f6bdeced846"


def test_kinds_and_times_of_a_mixed_column():
    s = pd.Series([ULID, None, np.nan, b"507f1f77bcf86cd799439011", uuid.UUID(V1), "junk", "20240315", pd.NA],
                  index=list("abcdefgh"), name="id")
    assert s.mintid.kind().tolist() == ["ulid", None, None, "objectid", "uuid-v1", "invalid", "tss", None]
    times = s.mintid.time()
    assert str(times.dtype) == "datetime64[ns, UTC]" and times.index.equals(s.index) and times.name == "id"
    assert times["a"] == pd.Timestamp("2016-07-30T23:54:10.259Z")
    assert times["e"].value == 1645557742000000500  # 100 ns kept
    assert times[["b", "c", "f", "g", "h"]].isna().all()  # nothing, junk, a local time
    assert s.mintid.until()["e"].value == 1645557742000000600


def test_a_str_that_is_no_unicode_stops_nothing():
    s = pd.Series([ULID, "bad\udcff", json.loads('"\\ud800"'), ULID + " x"])
    assert s.mintid.kind().tolist() == ["ulid", "invalid", "invalid", "invalid"]
    assert s.mintid.time().isna().tolist() == [False, True, True, True]
    assert s.mintid.read()["kind"].tolist() == ["ulid", "invalid", "invalid", "invalid"]
    assert s.mintid.scan(kinds=["ulid"])["id"].tolist() == [ULID, ULID]


def test_snowflake_ints_and_times_past_datetime64():
    s = pd.Series([1541815603606036480, 175928847299117063], dtype="int64")
    assert s.mintid.time(snowflake="twitter")[0] == pd.Timestamp("2022-06-28T16:07:40.105Z")
    assert s.mintid.kind().tolist() == ["invalid", "invalid"]  # a number needs its layout
    far = pd.Series(["18446744073709551615"]).mintid.time(snowflake="0:22:10000")
    assert far.isna().all()
    with pytest.raises(ValueError, match="twitter, discord"):
        s.mintid.time(snowflake="tweeter")


def test_read_is_the_commands_json(mintid_parse):
    ids = [ULID, V1, "2024-03-15_14-25-30", "junk", "0ujtsYcgvSTl8PAuAdqWYSMnLOv"]
    expected = [json.loads(line) for line in subprocess.run(
        [mintid_parse, "--json", "--"] + ids, capture_output=True, check=False).stdout.splitlines()]
    frame = pd.Series(ids + [None]).mintid.read()
    assert list(frame.columns) == ["id", "kind", "time", "until", "zone", "version", "variant", "fields", "error",
                                     "warning"]
    for (_, row), obj in zip(frame.iterrows(), expected):
        got = row.to_dict()
        got["fields"] = None if got["fields"] is None else json.loads(got["fields"])
        got["version"] = None if pd.isna(got["version"]) else int(got["version"])
        assert got == obj
    assert frame.iloc[-1].isna().all()


def test_scan_of_a_column_of_log_lines():
    lines = pd.Series(["GET /orders/01J00CF73VV3RS3DTR98H6BCFN.json é 018e424a-018b-7540-b102-47b2e50b249a",
                       None, "nothing", "a\nb 01ARZ3NDEKTSV4RRFFQ69G5FAV"], index=[10, 11, 12, 13])
    found = lines.mintid.scan()
    assert found[["row", "line", "column", "id", "kind"]].values.tolist() == [
        [10, 1, 13, "01J00CF73VV3RS3DTR98H6BCFN", "ulid"],
        [10, 1, 48, "018e424a-018b-7540-b102-47b2e50b249a", "uuid7"],  # a byte offset: é is two bytes
        [13, 2, 3, ULID, "ulid"],
    ]
    assert found["time"].tolist()[2] == pd.Timestamp("2016-07-30T23:54:10.259Z")
    assert lines.mintid.scan(kinds="uuid7")["kind"].tolist() == ["uuid7"]


def test_the_column_reads_as_read_many():
    ids = [ULID, V1, "1ec9414c-232a-6b00-b3c8-9f6bdeced846", "9m4e2mr0ui3e8a215n4g"] * 100
    times = pd.Series(ids).mintid.time()
    assert [t.value for t in times] == [r.time_ns for r in mintid.read_many(ids)]


def test_an_item_that_changes_its_column_while_it_is_taken():
    # str() of the second item drops the first from the column, and a new text of its size
    # may take the first's memory: the column is read as it was when the call began.
    class DropsTheFirst:
        def __str__(self):
            column.values[0] = None
            return "".join(["7ZZZZZZZZZ", "Z" * 16])

    column = pd.Series(["".join([ULID[:10], ULID[10:]]), DropsTheFirst()], dtype=object)
    assert column.mintid.time()[0] == pd.Timestamp("2016-07-30T23:54:10.259Z")
    assert column.values[0] is None


def test_convert_a_column_keeps_its_index():
    column = pd.Series(["01HRZPH300E008000000000000", None, "junk", "user_01hrzph300e008000000000000"],
                       index=[10, 11, 12, 13], name="id")
    converted = column.mintid.convert("uuid")
    assert list(converted.index) == [10, 11, 12, 13] and converted.name == "id"
    assert converted.tolist() == ["018e3f68-8c00-7000-8000-000000000000", None, None,
                                  "018e3f68-8c00-7000-8000-000000000000"]
