"""The conversions on pandas DataFrames: named columns in, the same rows with
result columns out.

Each function takes a DataFrame, reads the columns it is told, converts them
in one array call of the module (no Python loop over rows) and returns a new
DataFrame: every input column unchanged, in its order and with its index,
then the result columns.  The input frame is never changed.

A row that cannot be converted is not an exception: its ``status`` is the
module's status code (0 for a conversion that was made, ``quadloc.OK``) and
``message`` says why in the windows' words; its result cells are NaN (NA in
the integer columns).  So one bad row never costs the frame.  A row that
converted but whose code or point lies outside the grid keeps its numbers,
as quadconv gives them, with its ``warning`` code (``quadloc.WARNING_NAMES``)
and quadconv's warning in ``message``.  Only a call that cannot make sense
at all raises: a column that is not in the frame or is there twice, a result
column the frame already has (pass ``prefix`` to add the results under other
names), a column of dates, durations or complex numbers or of other objects
that are neither numbers nor texts (TypeError), or a database path holding
a NUL (ValueError).

Columns of numbers go to the module as float64; columns of texts (a CSV
read without types) as they are, each cell read as the windows read a typed
field, and a latitude or longitude written in degrees, minutes and seconds
(``41°52'40"N``) as quadconv reads it.

Every value is the core's, exactly as the windows and ``quadconv`` give it:
degrees are decimal (latitude north, longitude west-positive unless
``east_positive``), distances are feet on the ground or inches on the
1:24,000 map.  Codes, sections and feet are whole numbers, in pandas'
nullable integer columns (``Int64``: NA where a row is refused or a quad
row has no height), so a CSV file gets 2551, never 2551.0.
"""

from __future__ import annotations

from collections.abc import Mapping, Sequence
from functools import lru_cache
from os import PathLike
from typing import Union

import numpy as np
import pandas as pd

import quadloc

#: A database path as the module's ``quad_names`` takes it.
DatabasePath = Union[str, "PathLike[str]"]

#: The columns convert_latlong adds, in order, with their dtypes.  The codes,
#: the section and the feet are whole numbers, NA where the row is refused.
#: A point so far off the grid that a code would not fit in 64 bits is
#: refused as too large (OFFSETS_OUT_OF_RANGE).
LATLONG_COLUMNS: Mapping[str, str] = {
    "wq": "Int64",          # WQ map number
    "zem": "Int64",         # ZEM map code
    "section": "Int64",     # section 1 to 9
    "feet_south": "Int64",  # feet from the section's north edge; NA where the quad row has no height
    "feet_west": "Int64",   # feet from the section's east edge
    "status": "uint8",      # 0 converted, else the refusal's code
    "warning": "uint8",     # 0, else the warning's code: the point lies outside the grid
    "message": "object",    # the refusal in the windows' words, or the warning, or ""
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
    "warning": "uint8",         # 0, else the warning's code: the ZEM map code names no quad of the grid
    "message": "object",
}

#: The columns the conversions add after their own when they move points
#: between datums (point_datum other than the map's), as quadconv --csv
#: writes them: on every converted row, "" and NaN on a refused one.  The
#: frame's ``attrs["datum"]`` holds the array functions' ``datum`` record.
DATUM_COLUMNS: Mapping[str, str] = {
    "datum_operation": "object",   # PROJ's name of the operation, the way the row's point was moved
    "datum_accuracy_m": "float64",  # its accuracy in metres as PROJ states it; NaN when it states none
}

#: The columns add_names adds (and convert_latlong with a database).
NAME_COLUMNS: Mapping[str, str] = {
    "name": "object",           # the quad's name, "" when there is none
    "cell_id": "object",        # its USGS cell id by the grid, "" for a code of no quad (or a point off the grid)
    "name_status": "uint8",     # 0 read, else the lookup's code (NO_NAME_OFF_GRID for a point off the grid)
    "name_message": "object",   # why not, or the warning for a code outside the grid, or ""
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
    empty text counts as the window counts an empty field.  Dates,
    durations and complex numbers are no column of this tool: TypeError
    (float64 would take a date's count of nanoseconds, or a complex
    number's real part, for a number).
    """
    column = df[name]
    if column.dtype.kind in "cmM":
        raise TypeError(f"column {name!r} holds {column.dtype} cells, neither numbers nor texts")
    if pd.api.types.is_numeric_dtype(column.dtype) or pd.api.types.is_bool_dtype(column.dtype):
        return column.to_numpy(dtype="float64", na_value=np.nan)
    return column.to_numpy(dtype=object, na_value=None)


@lru_cache(maxsize=None)
def _texts(kind: str) -> np.ndarray:
    """The text of every status or warning code, "" for 0, one shared str
    per code."""
    message = quadloc.status_message if kind == "status" else quadloc.warning_message
    return np.array([message(c) if c else "" for c in range(256)], dtype=object)


def _messages(status: np.ndarray, warning: np.ndarray | None = None) -> np.ndarray:
    """Each row's message: its refusal's text, else its warning's, else "",
    picked by indexing (no Python loop over rows)."""
    refusals = _texts("status")[status]
    if warning is None:
        return refusals
    return np.where(status != quadloc.OK, refusals, _texts("warning")[warning])


#: Whole numbers from -2**63 up to, not including, 2**63 fit in Int64.
_INT64_END = 2.0**63


def _whole_numbers(values: np.ndarray, refused: np.ndarray) -> pd.arrays.IntegerArray:
    """A column of whole numbers (as float64, NaN for none) as Int64, NA
    where there is none or the row is refused."""
    mask = np.isnan(values) | refused
    return pd.arrays.IntegerArray(np.where(mask, 0, values).astype(np.int64), mask)


def _result_frame(
    df: pd.DataFrame, columns: Mapping[str, str], values: Mapping[str, np.ndarray], prefix: str
) -> pd.DataFrame:
    """The input frame with the module's result columns after it (a refused
    row's results are already NaN there)."""
    status = np.array(values["status"], dtype="uint8")
    warning = np.array(values["warning"], dtype="uint8")
    whole = [c for c, t in columns.items() if t == "Int64"]
    too_large = np.zeros(len(status), dtype=bool)
    for column in whole:
        v = np.asarray(values[column])
        too_large |= ~np.isnan(v) & ~((v >= -_INT64_END) & (v < _INT64_END))
    any_too_large = bool(too_large.any())
    if any_too_large:
        # Only a point absurdly far off gets codes beyond 64 bits: refused, so
        # that no row holds a number its column cannot.
        status[too_large] = quadloc.OFFSETS_OUT_OF_RANGE
        warning[too_large] = 0
    out: dict[str, object] = {}
    for column, dtype in columns.items():
        if column == "status":
            data: object = status
        elif column == "warning":
            data = warning
        elif column == "message":
            data = _messages(status, warning)
        elif dtype == "Int64":
            data = _whole_numbers(np.asarray(values[column], dtype=np.float64), too_large)
        else:
            data = np.where(too_large, np.nan, values[column]) if any_too_large else values[column]
        out[prefix + column] = pd.Series(data, index=df.index, dtype=dtype)
    if "datum" in values:
        record = values["datum"]
        moved = status == quadloc.OK
        accuracy = np.nan if record["accuracy_m"] is None else record["accuracy_m"]
        out[prefix + "datum_operation"] = pd.Series(
            np.where(moved, record["operation"], ""), index=df.index, dtype=object
        )
        out[prefix + "datum_accuracy_m"] = pd.Series(np.where(moved, accuracy, np.nan), index=df.index)
    result = pd.concat([df, pd.DataFrame(out, index=df.index)], axis=1)
    if "datum" in values:
        result.attrs["datum"] = dict(values["datum"])
    return result


def _datum_columns(point_datum: str | None, map_datum: str | None) -> Mapping[str, str]:
    """DATUM_COLUMNS when a call with these datums moves its points (the
    names checked now, before any column), else none."""
    return DATUM_COLUMNS if quadloc._datum_step(point_datum, map_datum) is not None else {}


def convert_latlong(
    df: pd.DataFrame,
    lat: str = "lat",
    lon: str = "lon",
    *,
    east_positive: bool = False,
    database: DatabasePath | None = None,
    prefix: str = "",
    point_datum: str | None = None,
    map_datum: str | None = None,
) -> pd.DataFrame:
    """Each row's point to its quad, section and feet from the section's corner.

    Args:
        df: the points, one per row.
        lat: the column of latitudes, decimal degrees north.
        lon: the column of longitudes, decimal degrees west (77.08 is 77.08 W)
            unless ``east_positive``.
        east_positive: the longitudes are east-positive, as GPS units and
            GIS files write them (-77.08 is 77.08 W); they are negated,
            exactly, before the conversion.  Without it a negative longitude
            is converted as given, off the grid, and warned of
            (NEGATIVE_LONGITUDE).
        database: a quadrangle database (.mdb); when given, the quad's name
            is added too (see add_names).  A point off the grid gets no name
            (NO_NAME_OFF_GRID): its code names another quad, or none.
        prefix: put before each result column's name.
        point_datum, map_datum: as quadloc.latlong_to_offsets takes them: a
            point datum other than the map's moves each point to the map
            datum first, and adds DATUM_COLUMNS and ``attrs["datum"]``.

    Columns of texts (a CSV read without types) are read as
    quadloc.latlong_to_offsets reads them: numbers as the window reads its
    degree fields, degrees, minutes and seconds (``41°52'40"N``,
    ``77 04.833W``) as the point reader reads them; with ``east_positive``
    exactly as ``quadconv --columns lat=...,lon=...`` reads its cells.

    Returns:
        ``df``'s columns, then the columns of LATLONG_COLUMNS (and with a
        database NAME_COLUMNS): ``wq``, ``zem``, ``section`` (1 to 9),
        ``feet_south`` (feet, NA where the quad row has no height),
        ``feet_west`` (feet), ``status``, ``warning``, ``message``.  A point
        off the grid gets numbers by the same arithmetic, as in the
        windows, with its warning.
    """
    outputs = _result_names({**LATLONG_COLUMNS, **_datum_columns(point_datum, map_datum)}, prefix)
    if database is not None:
        outputs += _result_names(NAME_COLUMNS, prefix)
        database = quadloc._database_path(database)
    _check_columns(df, [lat, lon], outputs)
    values = quadloc.latlong_to_offsets(
        _column(df, lat), _column(df, lon), east_positive=east_positive, point_datum=point_datum, map_datum=map_datum
    )
    out = _result_frame(df, LATLONG_COLUMNS, values, prefix)
    if database is not None:
        out = _add_names(out, prefix + "zem", database, prefix, _off_grid(out, prefix))
    return out


def _off_grid(out: pd.DataFrame, prefix: str) -> np.ndarray:
    """The rows of a converted frame whose point lies off the grid."""
    return np.isin(out[prefix + "warning"].to_numpy(), [quadloc.OUTSIDE_GRID, quadloc.NEGATIVE_LONGITUDE])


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
    point_datum: str | None = None,
    map_datum: str | None = None,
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
        point_datum, map_datum: as in convert_latlong; ``latitude`` and
            ``longitude`` stay the point as read, on the point datum.

    Returns:
        ``df``'s columns, then ``latitude`` and ``longitude`` (decimal
        degrees north and west, as read) and the columns of convert_latlong.
        A text that is not one point north and west is refused
        (POINT_UNREADABLE) with NaN in every result.
    """
    outputs = _result_names({**POINT_COLUMNS, **LATLONG_COLUMNS, **_datum_columns(point_datum, map_datum)}, prefix)
    if database is not None:
        outputs += _result_names(NAME_COLUMNS, prefix)
        database = quadloc._database_path(database)
    _check_columns(df, [point], outputs)
    read = quadloc.read_point(df[point].to_numpy(dtype=object, na_value=None))
    values = dict(
        quadloc.latlong_to_offsets(read["latitude"], read["longitude"], point_datum=point_datum, map_datum=map_datum)
    )
    # A text that was not read keeps the reader's refusal.
    values["status"] = np.where(read["status"] != quadloc.OK, read["status"], values["status"]).astype("uint8")
    values.update(latitude=read["latitude"], longitude=read["longitude"])
    out = _result_frame(df, {**POINT_COLUMNS, **LATLONG_COLUMNS}, values, prefix)
    if database is not None:
        out = _add_names(out, prefix + "zem", database, prefix, _off_grid(out, prefix))
    return out


def _convert_offsets(
    df: pd.DataFrame,
    inches: bool,
    code: str,
    section: str,
    south: str,
    west: str,
    prefix: str,
    point_datum: str | None,
    map_datum: str | None,
) -> pd.DataFrame:
    outputs = _result_names({**FEET_COLUMNS, **_datum_columns(point_datum, map_datum)}, prefix)
    _check_columns(df, [code, section, south, west], outputs)
    convert = quadloc.inches_to_latlong if inches else quadloc.feet_to_latlong
    values = convert(
        _column(df, code), _column(df, section), _column(df, south), _column(df, west),
        point_datum=point_datum, map_datum=map_datum,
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
    point_datum: str | None = None,
    map_datum: str | None = None,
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
        point_datum, map_datum: as quadloc.feet_to_latlong takes them: a
            point datum other than the map's moves each point found to it,
            and adds DATUM_COLUMNS and ``attrs["datum"]``.

    Returns:
        ``df``'s columns, then FEET_COLUMNS: the carried degrees, minutes and
        seconds of both angles, ``latitude`` and ``longitude`` in decimal
        degrees (north, west), ``status``, ``warning`` (ZEM_OUTSIDE_GRID or
        ZEM_NOT_WHOLE for a code that names no quad of the grid, converted
        all the same) and ``message``.  An empty code or section is refused
        with the window's message.
    """
    return _convert_offsets(df, False, code, section, south, west, prefix, point_datum, map_datum)


def convert_inches(
    df: pd.DataFrame,
    code: str = "code",
    section: str = "section",
    south: str = "south",
    west: str = "west",
    *,
    prefix: str = "",
    point_datum: str | None = None,
    map_datum: str | None = None,
) -> pd.DataFrame:
    """As convert_feet, the distances in inches measured on the 1:24,000 map."""
    return _convert_offsets(df, True, code, section, south, west, prefix, point_datum, map_datum)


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

    A code the database holds but that names no quad of the grid (outside
    100 to 9999) gets its name, and the warning in ``name_message``.

    ``cell_id`` is the code's USGS cell id from the grid (quadloc.cell_id),
    given for every code of a quad whether the database holds it or not;
    "" for a code that names no quad.

    Args:
        df: the rows.
        code: the column of ZEM map codes.
        database: path of the .mdb file (ValueError for one holding a NUL).
        prefix: put before each result column's name.
    """
    return _add_names(df, code, quadloc._database_path(database), prefix, None)


def _add_names(
    df: pd.DataFrame, code: str, database: str, prefix: str, off_grid: np.ndarray | None
) -> pd.DataFrame:
    """add_names; the rows of ``off_grid`` (a converted point outside the
    grid) get no name: their code is another place's, as in quadconv."""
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
    cell_ids = np.asarray(found["cell_id"], dtype=object)[inverse]
    warning = np.asarray(found["warning"], dtype="uint8")[inverse]
    if off_grid is not None and off_grid.any():
        status[off_grid] = quadloc.NO_NAME_OFF_GRID
        names[off_grid] = ""
        cell_ids[off_grid] = ""
    messages = _messages(status, warning)
    if found["message"]:
        # The file could not be read: the reader's reason, on every row.
        messages[status == quadloc.DATABASE_UNREADABLE] = found["message"]
    out = {
        prefix + "name": pd.Series(names, index=df.index, dtype=object),
        prefix + "cell_id": pd.Series(cell_ids, index=df.index, dtype=object),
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
