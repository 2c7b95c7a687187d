"""Read the times inside identifiers: UUIDs, ULIDs, TypeIDs, KSUIDs, ObjectIds, xids,
Snowflakes, TIDs, TSIDs, push IDs, CUIDs, SCRU128s, Datadog and X-Ray trace ids, and mintid's
own forms, with the reader of mintid-parse.

    >>> import mintid
    >>> r = mintid.read("01ARZ3NDEKTSV4RRFFQ69G5FAV")
    >>> r.kind, r.time
    ('ulid', datetime.datetime(2016, 7, 30, 23, 54, 10, 259000, tzinfo=datetime.timezone.utc))

Each reading is what ``mintid-parse --json`` prints for the same text. Junk reads as the kind
``"invalid"``, with its reason in ``error``; only a Snowflake layout or a list of kinds that
the reader does not take raises (``ValueError``, naming those it takes).
"""
from __future__ import annotations

import datetime as _datetime
import json as _json
import uuid as _uuid
from typing import Any, Dict, Iterable, List, Optional, Tuple, Union

from . import _mintid

__all__ = ["Reading", "read", "read_many", "scan", "lowest", "lowest_uuid", "convert", "convert_many"]

Identifier = Union[str, bytes, _uuid.UUID, int]

_UTC = _datetime.timezone.utc
_EPOCH_UTC = _datetime.datetime(1970, 1, 1, tzinfo=_UTC)
_EPOCH_NAIVE = _datetime.datetime(1970, 1, 1)


def _days_from_civil(year: int, month: int, day: int) -> int:
    """Days since 1970-01-01 of a date of the proleptic Gregorian calendar, any year."""
    year -= month <= 2
    era = year // 400
    year_of_era = year - era * 400
    day_of_year = (153 * (month + (-3 if month > 2 else 9)) + 2) // 5 + day - 1
    day_of_era = year_of_era * 365 + year_of_era // 4 - year_of_era // 100 + day_of_year
    return era * 146097 + day_of_era - 719468


def _civil_ns(fields: Tuple[int, ...]) -> int:
    year, month, day, hour, minute, second, nanosecond = fields
    seconds = (_days_from_civil(year, month, day) * 24 + hour) * 3600 + minute * 60 + second
    return seconds * 1_000_000_000 + nanosecond


class _ReadingAttributes:
    """What one identifier holds: the keys of ``mintid-parse --json``'s object as attributes,
    and ``time_ns`` / ``until_ns``, the span in integer nanoseconds, exact for every time
    the reader gives. Immutable; pickles (it is read again from its text).

    For mintid's own local forms, ``time`` and ``until`` are naive ``datetime``s and the
    nanoseconds count in that local calendar from 1970-01-01; for every other time they are
    in UTC. ``time`` is rounded down to the microsecond and ``until`` up; both are None
    where the kind holds no time or the year lies past 9999."""

    # These are given to mintid._mintid.Reading itself (below) rather than to a subclass:
    # instances of a class made in Python are tracked by the garbage collector, which a
    # million readings would keep busy.
    _parts: Any
    _source: Any
    _snowflake: Any
    kind: str
    line: Optional[int]
    column: Optional[int]

    @property
    def id(self) -> str:
        """The identifier as read: the text without the blanks around it (an over-long one
        cut, with "...")."""
        return self._parts()[0]

    @property
    def zone(self) -> Optional[str]:
        """"UTC", "local" (mintid's local forms), or None where there is no time."""
        return self._parts()[2]

    @property
    def version(self) -> Optional[int]:
        """A UUID's version field, also inside a TypeID; else None."""
        return self._parts()[3]

    @property
    def variant(self) -> Optional[str]:
        """A UUID's variant ("rfc9562", "ncs", "microsoft", "future"); else None."""
        return self._parts()[4]

    @property
    def fields(self) -> Optional[Dict[str, Any]]:
        """What else the identifier holds, by its makers' names ({} for none); None when
        invalid."""
        text = self._parts()[5]
        return None if text is None else _json.loads(text)

    @property
    def error(self) -> Optional[str]:
        """Why the text is no identifier; None when it is one."""
        return self._parts()[6]

    @property
    def warning(self) -> Optional[str]:
        """What the time of a valid identifier says of it when no maker could have given it
        ("SCRU128 of 1991, before SCRU128 existed (2021)"); None otherwise."""
        return self._parts()[12]

    @property
    def valid(self) -> bool:
        return self.kind != "invalid"

    def _ns(self, end: bool) -> Optional[int]:
        parts = self._parts()
        span = parts[7]
        if span is not None:
            count, length, digits = span
            # No unit of the reader is finer than the nanosecond.
            return (count + length if end else count) * 10 ** (9 - digits)
        civil = parts[9] if end else parts[8]
        return None if civil is None else _civil_ns(civil)

    @property
    def time_ns(self) -> Optional[int]:
        """The start of the span, in nanoseconds since 1970-01-01 (UTC, or local for the
        local forms); None where there is no time."""
        return self._ns(False)

    @property
    def until_ns(self) -> Optional[int]:
        """The end of the span, excluded, as ``time_ns``."""
        return self._ns(True)

    def _datetime(self, end: bool) -> Optional[_datetime.datetime]:
        ns = self._ns(end)
        if ns is None:
            return None
        microseconds = -((-ns) // 1000) if end else ns // 1000
        epoch = _EPOCH_UTC if self.zone == "UTC" else _EPOCH_NAIVE
        try:
            return epoch + _datetime.timedelta(microseconds=microseconds)
        except OverflowError:
            return None

    @property
    def time(self) -> Optional[_datetime.datetime]:
        """The start of the span, to the microsecond below: aware in UTC, or naive for the
        local forms; None where there is none or past year 9999."""
        return self._datetime(False)

    @property
    def until(self) -> Optional[_datetime.datetime]:
        """The end of the span, excluded, to the microsecond above."""
        return self._datetime(True)

    def as_dict(self) -> Dict[str, Any]:
        """The object ``mintid-parse --json`` prints (with "line" and "column" for a scan's
        finds)."""
        parts = self._parts()
        obj: Dict[str, Any] = {"id": parts[0]}
        if self.line is not None:
            obj["line"] = self.line
            obj["column"] = self.column
        obj.update(kind=parts[1], time=parts[10], until=parts[11], zone=parts[2],
                   version=parts[3], variant=parts[4], fields=self.fields, error=parts[6], warning=parts[12])
        return obj

    def __reduce__(self) -> Any:
        if self.line is not None:  # a scan's find, made again as the scan read it
            return (_mintid._found, (self._source, self.kind, self._snowflake, self.line, self.column))
        return (_reread, (self._source, self._snowflake, self.line, self.column))

    def __eq__(self, other: object) -> bool:
        if not isinstance(other, _mintid.Reading):
            return NotImplemented
        return (self._source, self._snowflake, self.line, self.column) == (
            other._source, other._snowflake, other.line, other.column)

    def __hash__(self) -> int:
        return hash((self._source, self._snowflake, self.line, self.column))

    def __repr__(self) -> str:
        return f"Reading(id={self.id!r}, kind={self.kind!r}, time={self.time!r})"


Reading = _mintid.Reading
for _name, _value in vars(_ReadingAttributes).items():
    if not _name.startswith("__") or _name in ("__doc__", "__reduce__", "__eq__", "__hash__", "__repr__"):
        setattr(Reading, _name, _value)
Reading.__module__ = "mintid"


def _reread(source: Union[str, bytes], snowflake: Optional[str], line: Optional[int],
            column: Optional[int]) -> Reading:
    # A scan reads each find on its own text, as read() does: reading it again gives it back.
    return _mintid._read(source, snowflake, line or 0, column or 0)


def _text_of(identifier: Identifier) -> Union[str, bytes]:
    if isinstance(identifier, (str, bytes)):
        return identifier
    if isinstance(identifier, _uuid.UUID):
        return str(identifier)
    if isinstance(identifier, int) and not isinstance(identifier, bool):
        return str(identifier)
    raise TypeError(f"an identifier is str, bytes, uuid.UUID or int, not {type(identifier).__name__}")


_mintid._register(Reading, _text_of)


def read(identifier: Identifier, *, snowflake: Optional[str] = None) -> Reading:
    """Reads one identifier (str, bytes, uuid.UUID, or an int with a Snowflake layout) as
    ``mintid-parse`` reads an argument; ``snowflake`` is its ``--snowflake`` (not "all")."""
    return _mintid._read(_text_of(identifier), snowflake, 0, 0)


def read_many(identifiers: Iterable[Identifier], *, snowflake: Optional[str] = None) -> List[Reading]:
    """Reads every identifier, a Reading each, in order."""
    return _mintid._read_many(identifiers, snowflake)


Kinds = Union[str, Iterable[str]]


def _kinds_text(kinds: Optional[Kinds]) -> Optional[str]:
    """``--kinds``' list from one comma-separated str or an iterable of kind names."""
    if kinds is None or isinstance(kinds, str):
        return kinds
    if isinstance(kinds, (bytes, bytearray)):
        raise TypeError("kinds is a str of names separated by commas, or an iterable of names, not bytes")
    try:
        names = list(kinds)
    except TypeError:
        raise TypeError("kinds is a str of names separated by commas, or an iterable of names, "
                        f"not {type(kinds).__name__}") from None
    for name in names:
        if not isinstance(name, str):
            raise TypeError(f"each of kinds is a str, not {type(name).__name__}")
    return ",".join(names)


def scan(text: Union[str, bytes], *, kinds: Optional[Kinds] = None, snowflake: Optional[str] = None) -> List[Reading]:
    """Finds the identifiers inside ``text`` as ``mintid-parse --scan`` does, each with its
    ``line`` (from 1) and ``column`` (the byte of its line where it starts, from 1, also for
    str); ``kinds`` as ``--kinds`` takes them, one str ("ulid,ksuid") or a list of names
    (["ulid", "ksuid"])."""
    return _mintid._scan(text, _kinds_text(kinds), snowflake)


def _instant(at: _datetime.datetime) -> Tuple[int, int]:
    if not isinstance(at, _datetime.datetime) or at.tzinfo is None or at.utcoffset() is None:
        raise ValueError("lowest takes an aware datetime (with its offset), such as datetime.now(timezone.utc)")
    delta = at - _EPOCH_UTC
    seconds = delta.days * 86400 + delta.seconds
    return seconds, delta.microseconds * 1000


def lowest(kind: str, at: _datetime.datetime, *, snowflake: Optional[str] = None) -> Optional[str]:
    """The smallest identifier of ``kind`` whose span holds ``at`` (an aware datetime), in the
    kind's canonical text (ULIDs in upper case, hex in lower case), for a range condition on
    a sorted column; None when no identifier of the kind holds that instant."""
    seconds, nanosecond = _instant(at)
    return _mintid._lowest(kind, seconds, nanosecond, snowflake, False)


def lowest_uuid(kind: str, at: _datetime.datetime, *, snowflake: Optional[str] = None) -> Optional[_uuid.UUID]:
    """As ``lowest``, as a uuid.UUID, for ``uuid7``, ``uuid-v6`` and ``ulid`` (a ULID's 128
    bits)."""
    seconds, nanosecond = _instant(at)
    raw = _mintid._lowest(kind, seconds, nanosecond, snowflake, True)
    return None if raw is None else _uuid.UUID(bytes=raw)


def convert(identifier: Optional[Identifier], to: str, *, snowflake: Optional[str] = None) -> Optional[str]:
    """``identifier`` in the form ``to``, as ``mintid-parse --to`` gives it; None where it does
    not convert (and for None). A time given (RFC 3339, ``@SECONDS``, ``@MILLISECONDSms``)
    converts to the lowest identifier of the form at that instant. An unknown form or layout
    raises ValueError, naming those there are.

    >>> mintid.convert("01HRZPH300E008000000000000", "uuid")
    '018e3f68-8c00-7000-8000-000000000000'
    >>> mintid.convert("1-58406520-a006649127e371903a2de979", "datadog")
    '2874265851457825145'
    >>> mintid.convert("2024-03-15T00:00:00Z", "ulid")
    '01HRZPH3000000000000000000'
    >>> mintid.convert("0ujtsYcgvSTl8PAuAdqWYSMnLOv", "uuid") is None
    True
    """
    return _mintid._convert((identifier,), to, snowflake)[0]


def convert_many(identifiers: Iterable[Optional[Identifier]], to: str, *,
                 snowflake: Optional[str] = None) -> List[Optional[str]]:
    """``convert`` for each identifier, in order, in one call into the reader."""
    return _mintid._convert(identifiers, to, snowflake)



def _made_at(at: Optional[_datetime.datetime]) -> Optional[Tuple[int, int]]:
    if at is None:
        return None
    if not isinstance(at, _datetime.datetime) or at.tzinfo is None or at.utcoffset() is None:
        raise ValueError("at is an aware datetime (with its offset), such as datetime(2024, 3, 15, tzinfo=timezone.utc)")
    return _instant(at)


def new(kind: str = "uuid7", *, at: Optional[_datetime.datetime] = None, snowflake: Optional[str] = None,
        worker: Optional[int] = None) -> str:
    """A new identifier of ``kind`` (as ``mintid-gen`` takes it: uuid7, ulid, typeid:PREFIX,
    ksuid, ...), greater than the one before of this process (but uuid, w3c and uuid1), at the
    clock's time or at ``at`` (an aware datetime), rounded down to the kind's unit; a
    Snowflake with ``snowflake`` (a layout) and ``worker`` (a random one by default). An
    unknown kind or layout, or a time the kind cannot hold, raises ValueError; a failing
    random source, OSError.

    >>> mintid.read(mintid.new("ulid")).kind
    'ulid'
    >>> mintid.new("ulid", at=datetime.datetime(2016, 7, 30, 23, 54, 10, 259000, datetime.timezone.utc))[:10]
    '01ARZ3NDEK'
    """
    return _mintid._new(kind, 1, _made_at(at), snowflake, worker)[0]


def new_many(kind: str, n: int, *, at: Optional[_datetime.datetime] = None, snowflake: Optional[str] = None,
             worker: Optional[int] = None) -> List[str]:
    """``n`` new identifiers of ``kind``, in order, in one call: as ``new``.

    >>> a, b = mintid.new_many("uuid7", 2)
    >>> a < b
    True
    """
    return _mintid._new(kind, n, _made_at(at), snowflake, worker)
