"""The ``.mintid`` accessor of pandas Series, registered on import of this module:

    >>> import pandas as pd
    >>> import mintid.pandas
    >>> pd.Series(["01ARZ3NDEKTSV4RRFFQ69G5FAV", None, "junk"]).mintid.time()

Each method hands the whole column to the reader in one call; no Python code runs per row.
Items may be str, bytes, None or NaN (no identifier), uuid.UUID, or int (with a Snowflake
layout). Every method takes ``snowflake=``, the layout of ``--snowflake``.
"""
from __future__ import annotations

from typing import Optional

import numpy as _np
import pandas as _pd

from . import Kinds, _kinds_text, _mintid

__all__ = ["MintidAccessor"]


# pandas' own markers of a missing value, besides None and NaN, are no identifier either.
_mintid._set_missing((_pd.NA, _pd.NaT))

_UTC_NANOSECONDS = _pd.DatetimeTZDtype("ns", "UTC")


def _texts(series: _pd.Series) -> _np.ndarray:
    """The column's values as the reader takes them, without a copy where they are objects:
    str and bytes as they are, None, NaN, pd.NA and NaT as no identifier, anything else (ints,
    uuid.UUID) as its str()."""
    return series.to_numpy(dtype=object, copy=False)


@_pd.api.extensions.register_series_accessor("mintid")
class MintidAccessor:
    """Readings of a Series of identifiers, by column."""

    def __init__(self, series: _pd.Series) -> None:
        self._series = series

    def _instants(self, snowflake: Optional[str], until: bool) -> _pd.Series:
        # The reader writes nanoseconds since 1970 UTC (int64's least, NaT, where none) into a
        # buffer that NumPy views in place; as integers, pandas takes them as UTC instants.
        nanoseconds = _np.frombuffer(_mintid._instants(_texts(self._series), snowflake, until), dtype=_np.int64)
        return _pd.Series(nanoseconds, index=self._series.index, name=self._series.name, dtype=_UTC_NANOSECONDS,
                          copy=False)

    def time(self, snowflake: Optional[str] = None) -> _pd.Series:
        """The start of each identifier's span, ``datetime64[ns, UTC]``; NaT where there is no
        identifier, no time, a local time (mintid's local forms), or one past what
        ``datetime64[ns]`` holds (years 1677 to 2262)."""
        return self._instants(snowflake, False)

    def until(self, snowflake: Optional[str] = None) -> _pd.Series:
        """The end of each span, excluded, as ``time``."""
        return self._instants(snowflake, True)

    def kind(self, snowflake: Optional[str] = None) -> _pd.Series:
        """Each identifier's kind ("invalid" for junk), None where there is no identifier."""
        return _pd.Series(_mintid._kinds(_texts(self._series), snowflake), index=self._series.index,
                          name=self._series.name, dtype=object)

    def convert(self, to: str, snowflake: Optional[str] = None) -> _pd.Series:
        """Each identifier in the form ``to``, as ``mintid-parse --to`` gives it; None where it
        does not convert."""
        return _pd.Series(_mintid._convert(_texts(self._series), to, snowflake), index=self._series.index,
                          name=self._series.name, dtype=object)

    def read(self, snowflake: Optional[str] = None) -> _pd.DataFrame:
        """The object ``mintid-parse --json`` prints, a column a key (``fields`` as its JSON
        text), a row an item; every column None where there is no identifier."""
        columns = _mintid._objects(_texts(self._series), snowflake)
        keys = ["id", "kind", "time", "until", "zone", "version", "variant", "fields", "error", "warning"]
        return _pd.DataFrame(dict(zip(keys, columns)), index=self._series.index)

    def scan(self, kinds: Optional[Kinds] = None, snowflake: Optional[str] = None) -> _pd.DataFrame:
        """The identifiers inside each item, as ``mintid-parse --scan`` finds them: a row each,
        with ``row`` (the item's index label), ``line``, ``column`` (the byte of its line where
        it starts, from 1, also for str), ``id``, ``kind``, and ``time`` and ``until``
        (``datetime64[ns, UTC]``)."""
        positions, lines, columns, ids, found_kinds = _mintid._scan_column(_texts(self._series), _kinds_text(kinds),
                                                                           snowflake)
        frame = _pd.DataFrame({
            "row": self._series.index.take(_np.asarray(positions, dtype=_np.intp)),
            "line": _np.asarray(lines, dtype=_np.int64),
            "column": _np.asarray(columns, dtype=_np.int64),
            "id": _pd.Series(ids, dtype=object),
            "kind": _pd.Series(found_kinds, dtype=object),
        })
        found = _pd.Series(ids, dtype=object)
        frame["time"] = found.mintid.time(snowflake).array
        frame["until"] = found.mintid.until(snowflake).array
        return frame
