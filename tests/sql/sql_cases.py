"""The SQL extensions' table of cases: identifiers of every family (valid, invalid, timeless,
mintid's local forms, with and without a Snowflake epoch), each with what mintid-parse --json
says of it, and the answers the SQL functions owe for it, worked out from that line."""
import json
import re
import subprocess
import sys

UUIDS = [
    "9b2f6c1e-3d4a-4f0b-8e27-5c1d9a7b3e60",  # version 4
    "018e424a-018b-7540-b102-47b2e50b249a",  # version 7
    "018E424A-018B-7540-B102-47B2E50B249A",
    "{018e424a-018b-7540-b102-47b2e50b249a}",
    "urn:uuid:018e424a-018b-7540-b102-47b2e50b249a",
    "018e424a018b7540b10247b2e50b249a",
    "c232ab00-9414-11ec-b3c8-9f6bdeced846",  # version 1, 100 ns
    "c232ab05-9414-11ec-b3c8-9f6bdeced846",  # ... 500 ns into a microsecond
    "1ec9414c-232a-6b00-b3c8-9f6bdeced846",  # version 6
    "1ec9414c-232a-6b00-b3c8-9f6bdeced847",
    "5df41881-3aed-3515-88a7-2f4a814cf09e",  # version 3
    "2ed6657d-e927-568b-95e1-2665a8aea6a2",  # version 5
    "320c3d4d-cc00-875b-8ec9-32d5f69181c0",  # version 8
    "00000000-0000-0000-0000-000000000000",
    "ffffffff-ffff-ffff-ffff-ffffffffffff",
    "018e424a-018b-7540-c102-47b2e50b249a",  # Microsoft variant
    "018e424a-018b-7540-b102-47b2e50b249g",  # near miss
    "ffffffff-ffff-7fff-bfff-ffffffffffff",  # the last version 7
]
FAMILIES = [
    "01ARZ3NDEKTSV4RRFFQ69G5FAV", "01arz3ndektsv4rrffq69g5fav", "7ZZZZZZZZZZZZZZZZZZZZZZZZZ",
    "01ARZ3NDEKTSV4RRFFQ69G5FAU", "8ZZZZZZZZZZZZZZZZZZZZZZZZZ",
    "user_01h455vb4pex5vsknk084sn02q", "01h455vb4pex5vsknk084sn02q", "user_01h455vb4pex5vsknk084sn02u",
    "0ujtsYcgvSTl8PAuAdqWYSMnLOv", "aWgEPTl1tmebfsQzFP4bxwgy80V", "aWgEPTl1tmebfsQzFP4bxwgy80W",
    "507f1f77bcf86cd799439011", "507F1F77BCF86CD799439011", "ffffffffffffffffffffffff",
    "9m4e2mr0ui3e8a215n4g", "9m4e2mr0ui3e8a215n4h", "9m4e2mr0ui3e8a215n4w",
]
FORMS = [
    "20240315-142530", "20240315", "202403", "2024-03-15 14:25:30", "15.03.2024 14:25:30",
    "2024-03-15 14-25-30", "2024-03-15_14-25-30", "v0.r202403.1", "v0.r202403.0DhguK", "0.202403.1",
    "202403.1", "0.202403.0DhguK", "0.202403.16200432", "202403.0DhguK", "202403.16200432",
    "20240230", "20241315-142530", "2016-12-31 23:59:60",
]
SNOWFLAKES = ["1541815603606036480", "175928847299117063", "0", "9223372036854775807",
              "18446744073709551615", "18446744073709551616", "123", "1710509130123"]
# Unix seconds with a fraction, which need no layout.
UNIX_FRACTIONS = ["1355517523.000005", "1710509130.5", "1710509130.123456789"]
EXPORTS = [' "01ARZ3NDEKTSV4RRFFQ69G5FAV", ', "('507f1f77bcf86cd799439011');", "[[9m4e2mr0ui3e8a215n4g]]",
           "'0ujtsYcgvSTl8PAuAdqWYSMnLOv'"]
JUNK = ["", "   ", "hello", "x" * 1100, "\x1b[31m01ARZ3NDEKTSV4RRFFQ69G5FAV", "01ARZ3NDEKTSV4RRFFQ69G5FAV\n",
        "\u202e01ARZ3NDEKTSV4RRFFQ69G5FAV", "ü" * 600, "'", "\\", "\t"]

# Each identifier with no layout; the numbers and a few others also with each of these
# Snowflake layouts, as --snowflake takes them.
EPOCHS = ["twitter", "discord", "1420070400000", "0", "sony", "mastodon", "instagram", "1000:20:7",
          "1000:9:7", "unix-s", "unix-ms", "Unix-NS"]


def cases():
    """(id, snowflake or None) pairs."""
    plain = UUIDS + FAMILIES + FORMS + SNOWFLAKES + UNIX_FRACTIONS + EXPORTS + JUNK
    with_epochs = [(id, epoch) for epoch in EPOCHS for id in SNOWFLAKES + ["01ARZ3NDEKTSV4RRFFQ69G5FAV", "20240315", ""]]
    return [(id, None) for id in plain] + with_epochs


def days_from_civil(year, month, day):
    year -= month <= 2
    era = (year if year >= 0 else year - 399) // 400
    yoe = year - era * 400
    doy = (153 * (month + (-3 if month > 2 else 9)) + 2) // 5 + day - 1
    doe = yoe * 365 + yoe // 4 - yoe // 100 + doy
    return era * 146097 + doe - 719468


TIME = re.compile(r"^([+-]?\d{4,})-(\d\d)(?:-(\d\d)(?:T(\d\d):(\d\d):(\d\d)(?:\.(\d+))?)?)?Z$")


def unix_nanoseconds(text):
    """A UTC time of --json as nanoseconds since 1970."""
    year, month, day, hour, minute, second, fraction = TIME.match(text).groups()
    seconds = days_from_civil(int(year), int(month), int(day or 1)) * 86400 + int(hour or 0) * 3600 + \
        int(minute or 0) * 60 + int(second or 0)
    return seconds * 10**9 + int((fraction or "").ljust(9, "0"))


def expected_rows(mintid_parse):
    """Every case with its --json object and what the functions answer for it: kind, time and
    until (microseconds, rounded down and up, and the texts), NULL where no answer is owed."""
    rows = []
    by_epoch = {}
    for id, epoch in cases():
        by_epoch.setdefault(epoch, []).append(id)
    for epoch, ids in by_epoch.items():
        command = [mintid_parse, "--json"] + ([f"--snowflake={epoch}"] if epoch else []) + ["--"] + ids
        lines = subprocess.run(command, capture_output=True, check=False).stdout.decode().splitlines()
        assert len(lines) == len(ids), (epoch, len(lines), len(ids))
        for id, line in zip(ids, lines):
            reading = json.loads(line)
            valid = reading["error"] is None
            # The SQL functions give a time only where microseconds since 1970 fit in 64 bits.
            utc = valid and reading["zone"] == "UTC" and -2**63 <= unix_nanoseconds(reading["time"]) // 1000 and \
                -(-unix_nanoseconds(reading["until"]) // 1000) < 2**63
            row = {"id": id, "snowflake": epoch, "json": line, "kind": reading["kind"] if valid else None,
                   "time_text": reading["time"] if utc else None, "until_text": reading["until"] if utc else None,
                   "time_us": None, "until_us": None}
            if utc:
                row["time_us"] = unix_nanoseconds(reading["time"]) // 1000
                row["until_us"] = -(-unix_nanoseconds(reading["until"]) // 1000)
            rows.append(row)
    return rows


# The forms the conversion cases are converted to, and what is given beside the cases:
# times, trace ids.
CONVERT_FORMS = ["uuid", "ulid", "typeid", "typeid:user", "uuid7", "guid-le", "hex", "objectid", "xid", "w3c",
                 "xray", "datadog", "unix-s", "unix-ms", "unix-us", "unix-ns", "ksuid", "scru128", "tsid", "tid",
                 "snowflake"]
CONVERT_MORE = ["2024-03-15T00:00:00Z", "2024-03-15T01:00:00.123456789+01:00", "@1710460800", "@-1", "@1710460800123ms",
                "1969-12-31T23:59:59Z", "1-58406520-a006649127e371903a2de979", "0000000000000000bb5466e17373e7e5",
                "bb5466e17373e7e5", "13498527101626869733", "036z951mhjikzik2gsl81gr7l", "3ld2xbnbs2a2a"]


def conversion_rows(mintid_parse, local_counts=False):
    """Every case (and CONVERT_MORE) in every form of CONVERT_FORMS, with what mintid-parse --to
    gives for it: None where it does not convert, and, unless `local_counts`, for mintid's local
    forms in Unix counts, which the SQL functions leave to a time zone they do not depend on."""
    rows = []
    by_epoch = {}
    for id, epoch in cases() + [(id, None) for id in CONVERT_MORE] + [(id, "twitter") for id in CONVERT_MORE]:
        by_epoch.setdefault(epoch, []).append(id)
    for epoch, ids in by_epoch.items():
        layout = [f"--snowflake={epoch}"] if epoch else []
        readings = subprocess.run([mintid_parse, "--json"] + layout + ["--"] + ids, capture_output=True,
                                  check=False).stdout.decode().splitlines()
        local = [json.loads(line)["zone"] == "local" for line in readings]
        for form in CONVERT_FORMS:
            if form == "snowflake" and (not epoch or epoch.lower().startswith("unix-")):
                continue  # a usage error of the command, an error of the functions: no Snowflake layout
            lines = subprocess.run([mintid_parse, f"--to={form}"] + layout + ["--"] + ids, capture_output=True,
                                   check=False).stdout.decode().split("\n")[:-1]
            assert len(lines) == len(ids), (epoch, form, len(lines), len(ids))
            for id, line, is_local in zip(ids, lines, local):
                owed = line if line and (local_counts or not (is_local and form.startswith("unix-"))) else None
                rows.append({"id": id, "snowflake": epoch, "form": form, "converted": owed})
    return rows


def convert_call(column="id"):
    """SQL that calls mintid_convert on a conversion case, with its layout when it has one."""
    return (f"CASE WHEN snowflake IS NULL THEN mintid_convert({column}, form) "
            f"ELSE mintid_convert({column}, form, snowflake) END")


def sql_string(value):
    """A standard SQL string literal (or NULL) for any text without a zero byte."""
    if value is None:
        return "NULL"
    if isinstance(value, int):
        return str(value)
    return "'" + value.replace("'", "''") + "'"


def call(function, column="id"):
    """SQL that calls `function` on a case's identifier, with its layout when it has one."""
    return f"CASE WHEN snowflake IS NULL THEN {function}({column}) ELSE {function}({column}, snowflake) END"


class Checks:
    """The failures of a test script, each a name and what was seen; `report` ends the script."""

    def __init__(self):
        self.failures = []

    def check(self, name, condition, detail=""):
        if not condition:
            self.failures.append(f"{name}: {detail}")

    def report(self, passed):
        if self.failures:
            print("\n\n".join(self.failures))
            sys.exit(1)
        print(passed)


# Every kind the makers make, with the kind mintid-parse reads it as (None for w3c, which no
# reading names), and the time the tests make them at.
MADE_KINDS = [("uuid", "uuid"), ("uuid7", "uuid7"), ("uuid6", "uuid-v6"), ("uuid1", "uuid-v1"), ("ulid", "ulid"),
              ("typeid:user", "typeid"), ("ksuid", "ksuid"), ("objectid", "objectid"), ("xid", "xid"),
              ("scru128", "scru128"), ("tsid", "tsid"), ("tid", "tid"), ("pushid", "pushid"), ("xray", "xray"),
              ("datadog", "datadog"), ("w3c", None)]
MADE_AT = "2024-03-15T14:25:30.123456Z"
# The kinds whose identifiers do not sort as they are made.
UNORDERED = {"uuid", "w3c", "uuid1"}
# A kind that does not exist, one whose prefix breaks TypeID's rules, CUID: the start of each
# message.
MAKE_ERRORS = [("nope", "unknown kind 'nope'; the kinds are uuid, uuid7"),
               ("typeid:User", "invalid TypeID prefix in 'typeid:User': prefix not of a-z and _"),
               ("cuid", "kind not made 'cuid'; CUID's authors withdrew it as unsafe"),
               ("snowflake", "the kind snowflake needs a Snowflake layout")]


def check_made(checks, mintid_parse, kind, expected_kind, ids, at=None, snowflake=None, now_ns=None):
    """Checks identifiers made of `kind` in one place, in order: each reads back with
    mintid-parse as `expected_kind`, the first holds `at` (or a time within ten seconds of
    `now_ns`), and each is greater than the one before where the kind has an order."""
    name = f"made {kind}" + (f" at {at}" if at else "") + (f" ({snowflake})" if snowflake else "")
    checks.check(name + ": distinct", len(set(ids)) == len(ids) and all(ids), ids)
    if kind not in UNORDERED:
        keys = [int(id) for id in ids] if snowflake else ids  # Snowflakes are numbers
        checks.check(name + ": increasing", all(a < b for a, b in zip(keys, keys[1:])), ids)
    command = [mintid_parse, "--json"] + ([f"--snowflake={snowflake}"] if snowflake else []) + ["--"] + ids
    readings = [json.loads(line) for line in
                subprocess.run(command, capture_output=True, check=False).stdout.decode().splitlines()]
    if expected_kind is None:
        checks.check(name + ": 32 hex digits", all(re.fullmatch("[0-9a-f]{32}", id) for id in ids), ids)
        return
    checks.check(name + ": kind", [r["kind"] for r in readings] == [expected_kind] * len(ids),
                 [r["kind"] for r in readings])
    first = readings[0]
    if first["time"] is None:
        return
    start, until = unix_nanoseconds(first["time"]), unix_nanoseconds(first["until"])
    if at is not None:
        given = unix_nanoseconds(at)
        checks.check(name + ": time", start <= given < until, (first, at))
    elif now_ns is not None:
        checks.check(name + ": now", abs(start - now_ns) < 10 * 10**9, (first, now_ns))
