"""The conversions on pandas DataFrames: named columns in, the same rows with
result columns out.

Each function takes a DataFrame, reads the columns it is told, converts them
in one array call of the module (no Python loop over rows) and returns a new
DataFrame: every input column unchanged, in its order and with its index,
then the result columns.  The input frame is never changed.

A row that cannot be converted is not an exception: its ``status`` is the
module's status code (0 for a conversion that was made, ``quadloc.OK``) and
``message`` says why in the windows' words; its result cells are NaN.  So
one bad row never costs the frame.  Only a call that cannot make sense at
all raises: a column that is not in the frame or is there twice, a result
column the frame already has (pass ``prefix`` to add the results under other
names), or ``east_positive`` on a column of texts.

Columns of numbers go to the module as float64; columns of texts (a CSV
read without types) as they are, each cell read as the windows read a typed
field.

Every value is the core's, exactly as the windows and ``quadconv`` give it:
degrees are decimal (latitude north, longitude west-positive unless
``east_positive``), distances are feet on the ground or inches on the
1:24,000 map.
"""

from __future__ import annotations

from collections.abc import Mapping, Sequence
from os import PathLike
from typing import Union

import numpy as np
import pandas as pd

import quadloc

#: A database path as the module's ``quad_names`` takes it.
DatabasePath = Union[str, "PathLike[str]"]

#: The columns convert_latlong adds, in order, with their dtypes.  The codes
#: and the section are whole numbers held as float64, as the module returns
#: them: a point far off the grid gets codes beyond any integer type, and a
#: refused row gets NaN.
LATLONG_COLUMNS: Mapping[str, str] = {
    "wq": "float64",          # WQ map number
    "zem": "float64",         # ZEM map code
    "section": "float64",     # section 1 to 9
    "feet_south": "float64",  # feet from the section's north edge; NaN where the quad row has no height
    "feet_west": "float64",   # feet from the section's east edge
    "status": "uint8",        # 0 converted, else the refusal's code
    "message": "object",      # "" when converted, else the refusal in the windows' words
}

#: The columns convert_feet and convert_inches add, in order.
FEET_COLUMNS: Mapping[str, str] = {
    "lat_degrees": "float64",
    "lat_minutes": "float64",
    "lat_seconds": "float64",   # unrounded; quadloc.seconds_text gives the windows' "50.12"
    "lon_degrees": "float64",
    "lon_minutes": "float64",
    "lon_seconds": "float64",
    "latitude": "float64",      # decimal degrees north of the carried degrees, minutes, seconds
    "longitude": "float64",     # decimal degrees west
    "status": "uint8",
    "message": "object",
}

#: The columns add_names adds (and convert_latlong with a database).
NAME_COLUMNS: Mapping[str, str] = {
    "name": "object",           # the quad's name, "" when there is none
    "name_status": "uint8",     # 0 read, else the lookup's code
    "name_message": "object",   # "" when read, else why not
}


def _result_names(columns: Mapping[str, str], prefix: str) -> list[str]:
    return [prefix + c for c in columns]


def _check_columns(df: pd.DataFrame, inputs: Sequence[str], outputs: Sequence[str]) -> None:
    """Raises for an input column the frame lacks or has twice, or a result
    column it has."""
    missing = [c for c in inputs if c not in df.columns]
    if missing:
        raise KeyError(f"no column {', '.join(map(repr, missing))} in the frame (it has {list(df.columns)!r})")
    twice = [c for c in inputs if (df.columns == c).sum() > 1]
    if twice:
        raise ValueError(f"the frame has more than one column {', '.join(map(repr, twice))}: say which by renaming")
    clash = [c for c in outputs if c in df.columns]
    if clash:
        raise ValueError(
            f"the frame already has result column {', '.join(map(repr, clash))}; pass prefix= to name the results apart"
        )


def _column(df: pd.DataFrame, name: str) -> np.ndarray:
    """Column ``name`` as the module takes it: numbers as float64 with a
    missing cell (None, NA) as NaN; any other column as its cells, texts
    read by the module as the windows read their fields.

    NaN, None or NA is a missing cell: a code or section is refused as not
    entered, a distance or angle as not a number (never a silent 0).  An
    empty text counts as the window counts an empty field.
    """
    column = df[name]
    if pd.api.types.is_numeric_dtype(column.dtype) or pd.api.types.is_bool_dtype(column.dtype):
        return column.to_numpy(dtype="float64", na_value=np.nan)
    return column.to_numpy(dtype=object, na_value=None)


def _messages(status: np.ndarray) -> np.ndarray:
    """The message of each status code, "" for 0: one shared text object per
    code, picked by indexing (no Python loop over rows)."""
    texts = np.array([quadloc.status_message(c) if c != quadloc.OK else "" for c in range(256)], dtype=object)
    return texts[status]


def _result_frame(
    df: pd.DataFrame, columns: Mapping[str, str], values: Mapping[str, np.ndarray], prefix: str
) -> pd.DataFrame:
    """The input frame with the module's result columns after it (a refused
    row's results are already NaN there)."""
    status = np.asarray(values["status"], dtype="uint8")
    out: dict[str, object] = {}
    for column, dtype in columns.items():
        if column == "status":
            data: object = status
        elif column == "message":
            data = _messages(status)
        else:
            data = values[column]
        out[prefix + column] = pd.Series(data, index=df.index, dtype=dtype)
    return pd.concat([df, pd.DataFrame(out, index=df.index)], axis=1)


def convert_latlong(
    df: pd.DataFrame,
    lat: str = "lat",
    lon: str = "lon",
    *,
    east_positive: bool = False,
    database: DatabasePath | None = None,
    prefix: str = "",
) -> pd.DataFrame:
    """Each row's point to its quad, section and feet from the section's corner.

    Args:
        df: the points, one per row.
        lat: the column of latitudes, decimal degrees north.
        lon: the column of longitudes, decimal degrees west (77.08 is 77.08 W)
            unless ``east_positive``.
        east_positive: the longitudes are east-positive, as GIS files write
            them (-77.08 is 77.08 W); they are negated, exactly, before the
            conversion.  Needs a column of numbers.
        database: a quadrangle database (.mdb); when given, the quad's name
            is added too (see add_names).
        prefix: put before each result column's name.

    Returns:
        ``df``'s columns, then the columns of LATLONG_COLUMNS (and with a
        database NAME_COLUMNS): ``wq``, ``zem``, ``section`` (1 to 9),
        ``feet_south`` (feet, NaN where the quad row has no height),
        ``feet_west`` (feet), ``status``, ``message``.  A point off the grid
        gets numbers by the same arithmetic, as in the windows.
    """
    outputs = _result_names(LATLONG_COLUMNS, prefix)
    if database is not None:
        outputs += _result_names(NAME_COLUMNS, prefix)
    _check_columns(df, [lat, lon], outputs)
    longitude = _column(df, lon)
    if east_positive:
        if longitude.dtype != np.float64:
            raise TypeError(f"east_positive needs a column of numbers; {lon!r} holds {df[lon].dtype} cells")
        longitude = -longitude
    values = quadloc.latlong_to_offsets(_column(df, lat), longitude)
    out = _result_frame(df, LATLONG_COLUMNS, values, prefix)
    if database is not None:
        out = add_names(out, code=prefix + "zem", database=database, prefix=prefix)
    return out


#: The columns convert_points adds before those of LATLONG_COLUMNS.
POINT_COLUMNS: Mapping[str, str] = {
    "latitude": "float64",   # decimal degrees north, as read from the text
    "longitude": "float64",  # decimal degrees west
}


def convert_points(
    df: pd.DataFrame,
    point: str = "point",
    *,
    database: DatabasePath | None = None,
    prefix: str = "",
) -> pd.DataFrame:
    """Each row's point written as one text to its quad, section and feet.

    The texts are read as the windows' Paste Point and ``quadconv point``
    read them (quadloc.read_point: degrees, minutes and seconds with marks
    or colons, decimal minutes or degrees, hemisphere letters or a minus
    sign for west), then converted as convert_latlong converts.

    Args:
        df: the points, one per row.
        point: the column of texts, e.g. ``41°52'40"N 77°4'50"W`` or
            ``41.8778, -77.0806``.
        database: a quadrangle database (.mdb) for the quads' names.
        prefix: put before each result column's name.

    Returns:
        ``df``'s columns, then ``latitude`` and ``longitude`` (decimal
        degrees north and west, as read) and the columns of convert_latlong.
        A text that is not one point north and west is refused
        (POINT_UNREADABLE) with NaN in every result.
    """
    outputs = _result_names({**POINT_COLUMNS, **LATLONG_COLUMNS}, prefix)
    if database is not None:
        outputs += _result_names(NAME_COLUMNS, prefix)
    _check_columns(df, [point], outputs)
    read = quadloc.read_point(df[point].to_numpy(dtype=object, na_value=None))
    values = dict(quadloc.latlong_to_offsets(read["latitude"], read["longitude"]))
    # A text that was not read keeps the reader's refusal.
    values["status"] = np.where(read["status"] != quadloc.OK, read["status"], values["status"]).astype("uint8")
    values.update(latitude=read["latitude"], longitude=read["longitude"])
    out = _result_frame(df, {**POINT_COLUMNS, **LATLONG_COLUMNS}, values, prefix)
    if database is not None:
        out = add_names(out, code=prefix + "zem", database=database, prefix=prefix)
    return out


def _convert_offsets(
    df: pd.DataFrame, inches: bool, code: str, section: str, south: str, west: str, prefix: str
) -> pd.DataFrame:
    _check_columns(df, [code, section, south, west], _result_names(FEET_COLUMNS, prefix))
    convert = quadloc.inches_to_latlong if inches else quadloc.feet_to_latlong
    values = convert(
        _column(df, code), _column(df, section), _column(df, south), _column(df, west)
    )
    return _result_frame(df, FEET_COLUMNS, values, prefix)


def convert_feet(
    df: pd.DataFrame,
    code: str = "code",
    section: str = "section",
    south: str = "south",
    west: str = "west",
    *,
    prefix: str = "",
) -> pd.DataFrame:
    """Each row's ZEM map code, section and feet to a latitude and longitude.

    Args:
        df: the places, one per row.
        code: the column of ZEM map codes.
        section: the column of sections (1 to 9).
        south: feet south of the section's north-east corner.  A missing
            cell (NaN, None) is refused as not a number; in a column of
            texts an empty text counts as 0, as in the window.
        west: feet west of that corner, likewise.
        prefix: put before each result column's name.

    Returns:
        ``df``'s columns, then FEET_COLUMNS: the carried degrees, minutes and
        seconds of both angles, ``latitude`` and ``longitude`` in decimal
        degrees (north, west), ``status`` and ``message``.  An empty code or
        section is refused with the window's message.
    """
    return _convert_offsets(df, False, code, section, south, west, prefix)


def convert_inches(
    df: pd.DataFrame,
    code: str = "code",
    section: str = "section",
    south: str = "south",
    west: str = "west",
    *,
    prefix: str = "",
) -> pd.DataFrame:
    """As convert_feet, the distances in inches measured on the 1:24,000 map."""
    return _convert_offsets(df, True, code, section, south, west, prefix)


def add_names(
    df: pd.DataFrame,
    code: str = "zem",
    *,
    database: DatabasePath,
    prefix: str = "",
) -> pd.DataFrame:
    """Each row's quad name, by ZEM map code, from a quadrangle database.

    The database is read once for the whole frame (one run of the reader
    process, for the distinct codes only).  A code the database does not
    hold, a missing cell or a file that cannot be read gives ``name`` "" and
    the reason in ``name_status`` and ``name_message``; the frame is kept.

    Args:
        df: the rows.
        code: the column of ZEM map codes.
        database: path of the .mdb file.
        prefix: put before each result column's name.
    """
    if len(df) == 0:
        # Nothing to look up: no run of the reader (a Dask partition may be empty).
        return empty_result(df, NAME_COLUMNS, prefix, check=[code])
    _check_columns(df, [code], _result_names(NAME_COLUMNS, prefix))
    codes = _column(df, code)
    if codes.dtype != np.float64:
        # The names take numbers only; a text that is none is not whole.
        codes = pd.to_numeric(df[code], errors="coerce").to_numpy(dtype="float64", na_value=np.nan)
    # One lookup per distinct code; NaN (a refused row's code) is one of them.
    distinct, inverse = np.unique(codes, return_inverse=True)
    found = quadloc.quad_names(distinct, database)
    status = np.asarray(found["status"], dtype="uint8")[inverse]
    names = np.asarray(found["name"], dtype=object)[inverse]
    messages = _messages(status)
    if found["message"]:
        # The file could not be read: the reader's reason, on every row.
        messages[status == quadloc.DATABASE_UNREADABLE] = found["message"]
    out = {
        prefix + "name": pd.Series(names, index=df.index, dtype=object),
        prefix + "name_status": pd.Series(status, index=df.index, dtype="uint8"),
        prefix + "name_message": pd.Series(messages, index=df.index, dtype=object),
    }
    return pd.concat([df, pd.DataFrame(out, index=df.index)], axis=1)


def empty_result(
    df: pd.DataFrame, columns: Mapping[str, str], prefix: str = "", check: Sequence[str] = ()
) -> pd.DataFrame:
    """The frame with no rows that adding ``columns`` to ``df`` gives: its
    columns and dtypes, then those.  What a lazy frame states beforehand.

    Raises as the conversions do for a column of ``check`` that ``df``
    lacks, or a result column it already has.
    """
    _check_columns(df, check, _result_names(columns, prefix))
    head = df.iloc[:0]
    extra = pd.DataFrame({prefix + c: pd.Series(dtype=t) for c, t in columns.items()}, index=head.index)
    return pd.concat([head, extra], axis=1)
