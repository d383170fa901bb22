"""Points on the grid of 7.5-minute quads (1:24,000 quadrangle maps).

Every conversion takes scalars or array-likes, which NumPy broadcasts to one
shape, and returns a dict of NumPy arrays of that shape: the results,
``status``, a uint8 array that is 0 where the element converted and a
refusal code elsewhere (``status_message(code)`` gives its text, the
windows' own wording where the windows refuse the same thing), and
``warning``, a uint8 array that is 0 unless a converted element's code,
number or point lies outside the grid (``warning_message(code)``; quadconv
warns of the same elements in the same words).  A refused element gets NaN
results and no warning; the rest of the column is unaffected, and no bad
element raises.  When every argument is a scalar the dict holds Python
scalars instead.

Conventions, as on the grid's own maps:

* latitudes are decimal degrees north, longitudes decimal degrees **west**
  (west-positive: 77.5 is 77 degrees 30 minutes west).  GPS units and GIS
  files write a west longitude negative (-77.5): pass ``east_positive=True``
  to the functions that take points.  Without it a negative longitude is
  converted as given, off the grid, with the warning NEGATIVE_LONGITUDE;
* the grid covers latitudes above 29.875 up to 42.25 and longitudes from
  68.25 up to, not including, 80.75 (``in_extent``); outside it the
  arithmetic still gives numbers, as quadconv gives them, but its codes
  name other quads or none, and the element is warned of (OUTSIDE_GRID;
  ZEM_OUTSIDE_GRID and the like for a code or number outside 100 to 9999 or
  its WQ range);
* a ZEM map code is 100 x quad row + quad column (100 to 9999 name quads);
  a WQ map number is 1000 x block row + 10 x block column + quadrant
  (1 north-east, 2 south-east, 3 south-west, 4 north-west);
* sections are 1 to 9, row by row from the north-west corner;
* distances are feet on the ground, or inches on the 1:24,000 map, south and
  west of the section's north-east corner;
* NaN, None, pandas' NA or a masked element of a NumPy masked array is a
  missing cell: a code or section without a value is refused as the windows
  refuse an empty field; a distance or angle without a value is refused as
  not a number (it never counts as 0);
* columns of texts (str, or object arrays such as a CSV read without types)
  are read cell by cell as the windows read their fields: a text that is not
  a number is refused ("Feet South must be a number."), and an empty text
  counts as the window counts it (an empty distance or angle is 0).
  ``latlong_to_offsets`` also reads degrees, minutes and seconds written as
  one text per cell (``41°52'40"N``).  The conversions take texts; the
  extent tests, quad_sheet, cell_id and quad_names take numbers only;
* what is neither a number nor a text raises TypeError before any work:
  complex numbers, dates (datetime64, datetime), durations (timedelta64)
  and object arrays holding other objects.

Datums: the grid is read on the user's map's datum, NAD 1927 unless said
otherwise.  ``latlong_to_offsets``, ``dms_to_offsets``, ``feet_to_latlong``
and ``inches_to_latlong`` take the keywords ``point_datum`` and
``map_datum`` (NAD27, NAD83 or WGS84 in any case; a map NAD27 or NAD83), as
``quadconv`` takes ``--point-datum`` and ``--map-datum``.  With a point
datum other than the map's, PROJ moves each point given to the map datum,
or each point found to the point datum, by the operation quadconv uses, and
the result has ``datum``, a dict: ``point_datum``, ``map_datum``,
``operation`` (PROJ's name, the way the points were moved), ``accuracy_m``
(metres as PROJ states it, None when it states none) and ``report``
(quadconv's line on standard error).  An element the shift cannot move gets
status POINT_OUTSIDE_AREA, POINT_NOT_MOVED or POINT_NOT_FINITE
(DATUM_STATUS_NAMES); a name that is no datum raises ValueError, and
DatumUnavailable says PROJ has no operation.  Without them nothing is moved
and PROJ is not even loaded.

The numbers are those of the windows and of ``quadconv``, computed by the
same C++ functions on the same doubles.
"""

from __future__ import annotations

import os
import threading
from typing import Any, Sequence, Union

import numpy as np
import numpy.typing as npt

from . import _core

__all__ = [
    "feet_to_latlong",
    "inches_to_latlong",
    "latlong_to_offsets",
    "dms_to_offsets",
    "zem_to_wq",
    "wq_to_zem",
    "in_extent",
    "zem_in_extent",
    "wq_in_extent",
    "read_point",
    "quad_sheet",
    "cell_id",
    "zem_of_cell_id",
    "quad_names",
    "find_quads",
    "status_message",
    "warning_message",
    "number_text",
    "seconds_text",
    "STATUS_NAMES",
    "WARNING_NAMES",
    "MATCH_NAMES",
    "INSTALLED_DATABASE",
    "DATUM_STATUS_NAMES",
    "DatumUnavailable",
]

ArrayLike = npt.ArrayLike
Result = dict[str, Any]

#: The name of each status code, by code (``STATUS_NAMES[0] == "OK"``).  Each
#: name is also a module constant: ``quadloc.OK``, ``quadloc.CODE_MISSING`` ...
STATUS_NAMES: tuple[str, ...] = tuple(_core.STATUS_NAMES)
#: The name of each warning code, by code (``WARNING_NAMES[0] ==
#: "NO_WARNING"``), each also a module constant: ``quadloc.OUTSIDE_GRID``,
#: ``quadloc.NEGATIVE_LONGITUDE`` ...
WARNING_NAMES: tuple[str, ...] = tuple(_core.WARNING_NAMES)
#: How each quad that find_quads found matched, by code, best first
#: (``MATCH_NAMES[0] == "EXACT"``), each also a constant with ``MATCH_`` before
#: it: ``quadloc.MATCH_EXACT`` (the same words), ``MATCH_PREFIX`` (the name
#: starts with the words asked), ``MATCH_NEAR`` (as many words, each within
#: two edits).
MATCH_NAMES: tuple[str, ...] = tuple(_core.MATCH_NAMES)
for _code, _name in [
    *enumerate(STATUS_NAMES),
    *enumerate(WARNING_NAMES),
    *((c, "MATCH_" + n) for c, n in enumerate(MATCH_NAMES)),
]:
    globals()[_name] = _code
    __all__.append(_name)
del _code, _name

#: The statuses a datum shift gives an element that it cannot move, by code
#: (not below len(STATUS_NAMES): the project's own codes), each also a
#: constant: ``quadloc.POINT_OUTSIDE_AREA`` (outside the area where PROJ's
#: operation applies), ``POINT_NOT_MOVED``, ``POINT_NOT_FINITE``.
DATUM_STATUS_NAMES: dict[int, str] = dict(_core.DATUM_STATUS_NAMES)
globals().update({_name: _code for _code, _name in DATUM_STATUS_NAMES.items()})
__all__ += DATUM_STATUS_NAMES.values()

#: The quadrangle database the windows and ``quadconv --names`` read, fixed
#: when the module was built (``<prefix>/share/quadloc/Quads2.Mdb``, or the
#: build folder's own for a tools/build.sh build); what quad_names and
#: find_quads read without a ``database``.  None in a build without the
#: quadrangle lookup.
INSTALLED_DATABASE: Union[str, None] = _core.INSTALLED_DATABASE

# What NumPy would turn into float64 silently (the imaginary part dropped,
# a date's count of units since 1970): not numbers of this tool.
_NOT_NUMBERS = {"c": "complex numbers", "M": "dates", "m": "durations", "V": "records"}


def _array(a: ArrayLike) -> np.ndarray:
    """``a`` as an array of numbers or texts: a masked element of a masked
    array as a missing cell (NaN, or None among texts); TypeError for
    complex numbers, dates and durations."""
    masked = isinstance(a, np.ma.MaskedArray)
    data = np.asarray(a.data if masked else a)
    kind = data.dtype.kind
    if kind in _NOT_NUMBERS:
        raise TypeError(f"expected numbers or texts, not {_NOT_NUMBERS[kind]} ({data.dtype})")
    if masked:
        mask = np.ma.getmaskarray(a)
        if mask.any():
            data = data.astype(object if _is_text(data) else np.float64)
            data[mask] = None if data.dtype == object else np.nan
    return data


def _is_text(a: np.ndarray) -> bool:
    return a.dtype.kind in "OUS"


def _columns(*args: ArrayLike, dtype=np.float64) -> tuple[tuple[np.ndarray, ...], tuple[int, ...], bool]:
    """The arguments as ``dtype``, broadcast to one shape, each flat and
    contiguous (a view wherever NumPy can give one); the shape; whether
    every argument was a scalar."""
    arrays = [np.asarray(_array(a), dtype=dtype) for a in args]
    scalar = all(a.ndim == 0 for a in arrays)
    wide = np.broadcast_arrays(*arrays)
    shape = wide[0].shape
    flat = tuple(np.ascontiguousarray(a).reshape(-1) for a in wide)
    return flat, shape, scalar


def _shaped(result: Result, shape: tuple[int, ...], scalar: bool) -> Result:
    for key, value in result.items():
        if isinstance(value, np.ndarray):
            value = value.reshape(shape + value.shape[1:])
            result[key] = value.item() if scalar and value.ndim == 0 else value
    return result


def _call(name: str, *args: ArrayLike, flags: tuple[Any, ...] = (), to_point: Any = None) -> Result:
    """Numbers go to the core's value entries; when any argument holds texts
    (str, bytes or object arrays: a CSV read without types), every argument
    goes to the windows' text entries instead, so each cell is read as its
    window reads it.  ``flags`` follow the columns (east_positive, the datum
    step); ``to_point``, a datum step, moves a latitude/longitude result to
    the point datum."""
    arrays = [_array(a) for a in args]
    if any(_is_text(a) for a in arrays):
        flat, shape, scalar = _columns(*arrays, dtype=object)
        result = getattr(_core, name + "_texts")(*flat, *flags)
    else:
        flat, shape, scalar = _columns(*arrays)
        result = getattr(_core, name)(*flat, *flags)
    if to_point is not None:
        _core.latlong_to_point(to_point, result)
    return _shaped(result, shape, scalar)


class DatumUnavailable(RuntimeError):
    """PROJ gives no operation between the datums a call asked for (its
    library or database missing, only a ballpark offset): nothing could be
    converted on them.  ``code`` is the refusal's code, ``name`` its name
    (``PROJ_MISSING``, ``PROJ_ONLY_BALLPARK`` ...), the message PROJ's
    account."""

    def __init__(self, code: int, name: str, message: str) -> None:
        super().__init__(message)
        self.code = code
        self.name = name


# One step per thread and pair of datums: PROJ's operation is looked up
# once, and a step is used by one thread at a time.
_steps = threading.local()


def _datum_step(point_datum: Union[str, None], map_datum: Union[str, None]) -> Any:
    """The call's datum step; None when it moves no point (no point_datum,
    or the map's), so that PROJ is not even loaded.  ValueError for a name
    that is no datum, DatumUnavailable when PROJ has no operation."""
    if not all(d is None or isinstance(d, str) for d in (point_datum, map_datum)):
        raise TypeError("point_datum and map_datum are names of datums: 'NAD27', 'NAD83' or 'WGS84'")
    if point_datum is None:
        if map_datum is not None:
            _core.datum_step(None, map_datum)  # the name checked
        return None
    cache = _steps.__dict__.setdefault("steps", {})
    key = (point_datum.upper(), None if map_datum is None else map_datum.upper())
    if key not in cache:
        step, code, name, message = _core.datum_step(point_datum, map_datum)
        if code:
            raise DatumUnavailable(code, name, message)
        cache[key] = step
    return cache[key]


def _with_datum(result: Result, step: Any, to_map: bool) -> Result:
    """``result`` with its ``datum`` record when the call moved its points."""
    if step is not None:
        result["datum"] = {
            "point_datum": step.point_datum,
            "map_datum": step.map_datum,
            "operation": step.operation(to_map),
            "accuracy_m": step.accuracy_m,
            "report": step.report(to_map),
        }
    return result


def _numbers(*args: ArrayLike) -> tuple[tuple[np.ndarray, ...], tuple[int, ...], bool]:
    """_columns for the functions that take numbers only."""
    arrays = [_array(a) for a in args]
    try:
        return _columns(*arrays)
    except (TypeError, ValueError) as e:
        raise TypeError(f"expected numbers (NaN for an empty cell): {e}") from None


def _database_path(database: Union[str, bytes, "os.PathLike[str]"]) -> str:
    """A database path as text; ValueError for one holding a NUL, as open()
    refuses it (the reader would open the file named before it)."""
    path = os.fspath(database)
    if isinstance(path, bytes):
        path = os.fsdecode(path)
    if "\0" in path:
        raise ValueError("embedded null byte")
    return path


def feet_to_latlong(
    code: ArrayLike,
    section: ArrayLike,
    south: ArrayLike,
    west: ArrayLike,
    *,
    point_datum: Union[str, None] = None,
    map_datum: Union[str, None] = None,
) -> Result:
    """The latitude and longitude of a point given in feet on the ground.

    Args:
        code: ZEM map code of the quad (100 to 9999 name quads; any number
            is converted, as the window converts it).
        section: section of the quad, 1 to 9 (other numbers are converted
            by the window's arithmetic).
        south: feet south of the section's north-east corner.
        west: feet west of the section's north-east corner.

    Returns:
        ``lat_degrees``, ``lat_minutes``, ``lat_seconds``, ``lon_degrees``,
        ``lon_minutes``, ``lon_seconds``: the point after the window's carries
        (whole degrees and minutes, seconds 0 to 60 unrounded; the window
        shows ``seconds_text`` of them, to the hundredth); ``latitude`` and
        ``longitude``: the same point in decimal degrees (north, west);
        ``status``: 0, or CODE_AND_SECTION_MISSING, CODE_MISSING,
        SECTION_MISSING, FEET_SOUTH_NOT_A_NUMBER, FEET_WEST_NOT_A_NUMBER,
        LATLONG_OUT_OF_RANGE; for columns of texts also CODE_NOT_A_NUMBER,
        SECTION_NOT_A_NUMBER; ``warning``: 0, or ZEM_OUTSIDE_GRID (a whole
        code outside 100 to 9999) or ZEM_NOT_WHOLE, as quadconv warns of the
        code.

    With ``point_datum`` (and ``map_datum``), each point found is moved from
    the map datum to the point datum by PROJ: see "Datums" in the module's
    help.
    """
    step = _datum_step(point_datum, map_datum)
    return _with_datum(_call("feet_to_latlong", code, section, south, west, to_point=step), step, False)


def inches_to_latlong(
    code: ArrayLike,
    section: ArrayLike,
    south: ArrayLike,
    west: ArrayLike,
    *,
    point_datum: Union[str, None] = None,
    map_datum: Union[str, None] = None,
) -> Result:
    """As ``feet_to_latlong`` with the distances in inches measured on the
    1:24,000 map (this conversion's own constants, as in its window).
    Refusals name inches: INCHES_SOUTH_NOT_A_NUMBER, INCHES_WEST_NOT_A_NUMBER.
    ``point_datum`` and ``map_datum`` as in feet_to_latlong.
    """
    step = _datum_step(point_datum, map_datum)
    return _with_datum(_call("inches_to_latlong", code, section, south, west, to_point=step), step, False)


def latlong_to_offsets(
    latitude: ArrayLike,
    longitude: ArrayLike,
    *,
    east_positive: bool = False,
    point_datum: Union[str, None] = None,
    map_datum: Union[str, None] = None,
) -> Result:
    """The quad, section and feet of a point in decimal degrees.

    Args:
        latitude: decimal degrees north.
        longitude: decimal degrees west (west-positive: 77.08 is 77.08 W)
            unless ``east_positive``.
        east_positive: the longitudes are east-positive, as GPS units and
            GIS files write them (-77.08 is 77.08 W); they are negated,
            exactly, before the conversion.

    A point on a block, quad or section edge belongs to the cell south or
    west of it, with offset 0.  Decimal degrees give exactly the numbers of
    the window with the degrees typed and minutes and seconds 0.

    Texts (one cell each for the latitude and the longitude): a pair of
    numbers is read as the window reads its degree fields.  A cell that is
    not a number is read as the windows' Paste Point and ``quadconv point``
    read an angle (``41°52'40"N``, ``77 04.833W``, ``41:52:40``), a letter
    saying N or W.  With ``east_positive`` every pair is read exactly as
    ``quadconv --columns lat=...,lon=...`` reads a table of points: a minus
    sign or W is west, a longitude with neither is east and refused
    (POINT_UNREADABLE), an empty cell is missing.  Without it a longitude
    without a letter is west and a minus sign stays the number's own, as
    typed into the window: the negative angle, warned of.

    Returns:
        ``wq`` (WQ map number), ``zem`` (ZEM map code), ``section`` (1 to 9),
        ``feet_south`` (feet from the section's north edge; NaN with status
        0 in quad rows 100 and more, off the grid, which have no height), ``feet_west``
        (feet from the section's east edge), ``status``: 0, or
        LAT_DEGREES_NOT_A_NUMBER, LON_DEGREES_NOT_A_NUMBER,
        OFFSETS_OUT_OF_RANGE, for texts POINT_UNREADABLE; ``warning``: 0, or
        OUTSIDE_GRID for a point outside the grid (``in_extent`` False),
        NEGATIVE_LONGITUDE for one whose longitude was negative without
        ``east_positive``.

    With ``point_datum`` (and ``map_datum``), each point is moved to the map
    datum by PROJ before it is placed: see "Datums" in the module's help.
    """
    step = _datum_step(point_datum, map_datum)
    return _with_datum(_call("latlong_to_offsets", latitude, longitude, flags=(bool(east_positive), step)), step, True)


def dms_to_offsets(
    lat_degrees: ArrayLike,
    lat_minutes: ArrayLike,
    lat_seconds: ArrayLike,
    lon_degrees: ArrayLike,
    lon_minutes: ArrayLike,
    lon_seconds: ArrayLike,
    *,
    east_positive: bool = False,
    point_datum: Union[str, None] = None,
    map_datum: Union[str, None] = None,
) -> Result:
    """As ``latlong_to_offsets`` with each angle as degrees, minutes and
    seconds (latitude north, longitude west), summed as the window sums them:
    (degrees + minutes / 60) + seconds / 3600.  Status LAT_DEGREES_ ...
    LON_SECONDS_NOT_A_NUMBER names the first part without a value; the
    warnings are latlong_to_offsets's.

    With ``east_positive`` the longitude is east-positive and the sign of its
    degrees is the whole angle's, as GPS and GIS tables write it: -77, 4, 50
    is 77°4'50" W, converted as the window converts 77, 4, 50.  ``point_datum``
    and ``map_datum`` as in latlong_to_offsets.
    """
    step = _datum_step(point_datum, map_datum)
    return _with_datum(
        _call(
            "dms_to_offsets", lat_degrees, lat_minutes, lat_seconds, lon_degrees, lon_minutes, lon_seconds,
            flags=(bool(east_positive), step),
        ),
        step,
        True,
    )


def zem_to_wq(code: ArrayLike) -> Result:
    """The WQ map number of ZEM map code ``code`` (any number; 100 to 9999
    name quads).  Returns ``wq`` and ``status``: 0, ZEM_MISSING (NaN),
    MAP_CODE_OUT_OF_RANGE, or for a text ZEM_NOT_A_NUMBER; ``warning``: 0,
    ZEM_OUTSIDE_GRID or ZEM_NOT_WHOLE for a code that names no quad."""
    return _call("zem_to_wq", code)


def wq_to_zem(wq: ArrayLike) -> Result:
    """The ZEM map code of WQ map number ``wq`` (1000 or more, last digit a
    quadrant 1 to 4).  Returns ``zem`` and ``status``: 0,
    WQ_FOUR_DIGIT_MINIMUM (below 1000, or NaN), WQ_INVALID_LAST_DIGIT,
    MAP_CODE_OUT_OF_RANGE, or for a text WQ_NOT_A_NUMBER; ``warning``: 0,
    WQ_OUTSIDE_GRID or WQ_NOT_WHOLE for a number that names no quad of the
    grid (``wq_in_extent`` False)."""
    return _call("wq_to_zem", wq)


def in_extent(latitude: ArrayLike, longitude: ArrayLike, *, east_positive: bool = False) -> Union[np.ndarray, bool]:
    """True where the point (decimal degrees north, west; east-positive
    longitudes with ``east_positive``) lies in a quad the codes name:
    latitude above 29.875 up to 42.25, longitude from 68.25 W up to, not
    including, 80.75 W.  False for NaN."""
    flat, shape, scalar = _numbers(latitude, longitude)
    if east_positive:
        flat = (flat[0], -flat[1])
    result = _core.in_extent(*flat).reshape(shape)
    return bool(result) if scalar else result


def zem_in_extent(code: ArrayLike) -> Union[np.ndarray, bool]:
    """True where ``code`` is a whole ZEM map code from 100 to 9999."""
    flat, shape, scalar = _numbers(code)
    result = _core.zem_in_extent(*flat).reshape(shape)
    return bool(result) if scalar else result


def wq_in_extent(wq: ArrayLike) -> Union[np.ndarray, bool]:
    """True where ``wq`` is a whole WQ map number of a quad the codes name
    (block rows 0 to 49, block columns 1 to 50, quadrant 1 to 4, and only
    quadrants 1 and 4 in block row 49)."""
    flat, shape, scalar = _numbers(wq)
    result = _core.wq_in_extent(*flat).reshape(shape)
    return bool(result) if scalar else result


def _texts(text: Union[str, bytes, Sequence[Any], np.ndarray]) -> tuple[np.ndarray, tuple[int, ...], bool]:
    """A text or array-like of texts as a flat object array, its shape, and
    whether it was one text."""
    scalar = isinstance(text, (str, bytes))
    items = np.empty(1, dtype=object) if scalar else _array(text).astype(object)
    if scalar:
        items[0] = text
    shape = () if scalar else items.shape
    return np.ascontiguousarray(items).reshape(-1), shape, scalar


def read_point(text: Union[str, bytes, Sequence[Any], np.ndarray]) -> Result:
    """Reads points written as text, as the windows' point box reads them:
    degrees, minutes and seconds with marks or colons, degrees and decimal
    minutes, decimal degrees; hemisphere letters or a minus sign for west.
    Only north latitudes and west longitudes convert.

    Args:
        text: one str (or UTF-8 bytes), or a sequence or array of them;
            None, a masked element and other objects read as no text.

    Returns:
        ``latitude`` (decimal degrees north) and ``longitude`` (decimal
        degrees west), the point the windows convert; ``status``: 0 or
        POINT_UNREADABLE; ``warning``: 0 or OUTSIDE_GRID.
    """
    items, shape, scalar = _texts(text)
    return _shaped(_core.read_point(items), shape, scalar)


def quad_sheet(zem: ArrayLike) -> Result:
    """The corners of quads and of their nine sections, in decimal degrees
    (latitude north, longitude west; a west edge has the larger longitude).

    Args:
        zem: ZEM map code, a whole number from 100 to 9999.

    Returns:
        ``wq`` and ``cell_id`` (the USGS cell id, as cell_id gives it) of the
        quad; ``north``, ``south``, ``west``, ``east`` of the quad;
        ``sections`` of shape (..., 9, 4): for sections 1 to 9 (row by row
        from the north-west) their north, south, west and east edges;
        ``status``: 0 or NO_SHEET (every code outside 100 to 9999, so
        ``warning`` is always 0; ``cell_id`` is then "").
    """
    flat, shape, scalar = _numbers(zem)
    return _shaped(_core.quad_sheet(*flat), shape, scalar)


def cell_id(zem: ArrayLike) -> Result:
    """The USGS cell ids of the quads ZEM map codes name, computed from the
    grid, with no database: the south-east corner of the quad's 1x1-degree
    block (two digits of latitude, three of longitude west), a dash, the
    quad's row in the block as a letter A to H from the south and its column
    as a digit 1 to 8 from the east.  Code 329 (south-east corner 41.875 N,
    77 W) is "41077-H1".

    Args:
        zem: ZEM map code, a whole number from 100 to 9999.

    Returns:
        ``cell_id``: object array of str, "" where the code names no quad;
        ``status``: 0 or NO_CELL_ID (NaN, a fraction, a code outside 100 to
        9999; so ``warning`` is always 0).
    """
    flat, shape, scalar = _numbers(zem)
    return _shaped(_core.cell_id(*flat), shape, scalar)


def zem_of_cell_id(text: Union[str, bytes, Sequence[Any], np.ndarray]) -> Result:
    """The ZEM map codes of the quads USGS cell ids name (``"41077-H1"`` is
    329): cell_id read back.

    Args:
        text: one str (or bytes), or a sequence or array of them, written as
            cell_id writes an id; a lower-case row letter and blanks around
            the id are read too.  None, a masked element and other objects
            read as no text.

    Returns:
        ``zem`` (NaN where there is none); ``status``: 0, NOT_A_CELL_ID (not
        five digits, a dash, a letter A to H and a digit 1 to 8) or
        CELL_ID_OFF_GRID (an id of a quad outside the part of the grid where
        the codes name quads); ``warning``: always 0.
    """
    items, shape, scalar = _texts(text)
    return _shaped(_core.zem_of_cell_id(items), shape, scalar)


def _database_or_installed(database: Union[str, bytes, "os.PathLike[str]", None]) -> str:
    if not _core.HAVE_NAMES:
        raise RuntimeError("this build of quadloc has no quadrangle lookup")
    return _database_path(INSTALLED_DATABASE if database is None else database)


def quad_names(codes: ArrayLike, database: Union[str, bytes, "os.PathLike[str]", None] = None) -> Result:
    """The quadrangle names of ZEM map codes, from the quadrangle database at
    ``database`` (a Jet .mdb file; INSTALLED_DATABASE, the windows' own, when
    None), read once for the whole column by the tool's database reader
    process.

    Returns:
        ``name``: object array of str, the name the windows' lookup shows
        (the last record of the code), "" where there is none; ``cell_id``:
        the code's USGS cell id, as cell_id gives it from the grid whatever
        the database holds, "" where the code names no quad; ``status``: 0,
        NOT_A_VALID_QUAD (no record), KEY_NOT_WHOLE, KEY_OUT_OF_RANGE, or
        DATABASE_UNREADABLE for every element when the file could not be
        read; ``warning``: ZEM_OUTSIDE_GRID where the database names a code
        outside 100 to 9999, else 0; ``message``: "" or why the file could
        not be read.

    Raises:
        ValueError: ``database`` holds a NUL character, as open() refuses it.
    """
    path = _database_or_installed(database)
    flat, shape, scalar = _numbers(codes)
    return _shaped(_core.quad_names(*flat, path), shape, scalar)


def find_quads(name: Union[str, bytes], database: Union[str, bytes, "os.PathLike[str]", None] = None) -> Result:
    """The quads whose names match ``name``, from the quadrangle database at
    ``database`` (INSTALLED_DATABASE when None), best first: as
    ``quadconv quad --name`` finds them.

    Names are compared as words: case, accents, apostrophes and periods do
    not count, every other character that is neither letter nor digit only
    separates words, blanks between words do not count ("McAlevys Fort"
    finds "Mc Alevys Fort"), and the abbreviations of USGS quad names read
    as their words (Mt, Mtn, Smt, St, Ft, Cr, Pt, Is).  So "jackson summit",
    "Jackson Smt" and "JACKSON-SUMMIT" all find Jackson Summit.

    Args:
        name: the name, or its beginning (str, or UTF-8 bytes).
        database: path of the .mdb file (ValueError for one holding a NUL).

    Returns:
        One element per quad found, in this order: the exact matches
        (MATCH_EXACT), then the names that start with the words asked
        (MATCH_PREFIX), then the names of as many words each within two
        edits of the word asked (MATCH_NEAR, fewest edits first); by code
        within each.  ``zem`` (int64 ZEM map codes), ``cell_id`` (as cell_id
        gives it, "" for a code that names no quad of the grid), ``name``
        (the database's), ``match`` (uint8, a MATCH_ code), ``edits`` (a
        near match's edits over all its words, else 0); and for the whole
        search ``status`` (an int: 0 when a quad was found, NO_WORDS_TO_FIND,
        NO_QUAD_FOUND, or DATABASE_UNREADABLE) and ``message`` ("" or why
        the file could not be read).

    Raises:
        TypeError: ``name`` is not a str or bytes.
        ValueError: ``database`` holds a NUL character, as open() refuses it.
    """
    if not isinstance(name, (str, bytes)):
        raise TypeError(f"find_quads takes a name as str, not {type(name).__name__} (quad_names takes codes)")
    # A lone surrogate has no UTF-8 form; replaced, it separates words as
    # a bad byte does.
    query = name.encode("utf-8", "replace") if isinstance(name, str) else name
    return _core.find_quads(query, _database_or_installed(database))


def status_message(code: int) -> str:
    """The text of status ``code``: the windows' refusal where they refuse
    the same input; "" for 0 and for a number that is no status."""
    return _core.status_message(int(code))


def warning_message(code: int) -> str:
    """The text of warning ``code``, as quadconv words the same warning
    (OUTSIDE_GRID is quadconv's own text); "" for 0 and for a number that is
    no warning."""
    return _core.warning_message(int(code))


def number_text(x: float) -> str:
    """``x`` as the windows write a number: plain decimal rounded to 15
    significant digits, no exponent, trailing zeros dropped (22074, -968,
    5185.5).  ``x`` finite; NaN gives "nan"."""
    return _core.number_text(float(x))


def seconds_text(seconds: float) -> str:
    """Seconds as the windows write them, ``seconds`` finite and not
    negative: at least two digits and exactly two decimals, rounded to the
    nearest hundredth ("50.12", "00.00")."""
    return _core.seconds_text(float(seconds))


# The sheet's picture (sheet.py), after the functions it uses.
from .sheet import Sheet, sheet_svg  # noqa: E402

__all__ += ["Sheet", "sheet_svg"]


# UTM and MGRS, beside the grid: as GPS units give them, and the quads'
# margins on NAD 1927.

#: The statuses utm, mgrs and read_grid_reference give an element beside
#: STATUS_NAMES's and DATUM_STATUS_NAMES's, by code (NOT_A_GRID_REFERENCE,
#: UTM_BAND_MISMATCH, ...), each also a module constant and worded by
#: status_message.
GRID_REFERENCE_STATUS_NAMES: dict[int, str] = dict(_core.GRID_REFERENCE_STATUS_NAMES)
globals().update({_name: _code for _code, _name in GRID_REFERENCE_STATUS_NAMES.items()})
__all__ += ["utm", "mgrs", "read_grid_reference", "GRID_REFERENCE_STATUS_NAMES", *GRID_REFERENCE_STATUS_NAMES.values()]


def _available(r: Result) -> Result:
    """``r`` without its "unavailable"; DatumUnavailable when PROJ gave no
    operation for a shift the call needed."""
    unavailable = r.pop("unavailable")
    if unavailable is not None:
        raise DatumUnavailable(*unavailable)
    return r


def utm(
    latitude: ArrayLike,
    longitude: ArrayLike,
    *,
    datum: str = "NAD27",
    utm_datum: str = "WGS84",
    east_positive: bool = False,
) -> Result:
    """UTM positions of points, as ``quadconv --utm`` gives them.

    Args:
        latitude, longitude: decimal degrees on ``datum``, longitudes
            west-positive unless ``east_positive``.
        datum: the points' datum: "NAD27" (the map's, the default),
            "NAD83" or "WGS84" (a GPS unit's).
        utm_datum: "WGS84" (GeographicLib's UTM, as GeoConvert gives it, of
            the points moved to WGS 84 by PROJ) or "NAD27" (PROJ's EPSG
            26717 to 26719, the ticks on the grid's quads).

    Returns:
        ``zone`` (1 to 60, the longitude's standard zone), ``band`` (the
        latitude band letter), ``easting`` and ``northing`` (metres), and
        ``status``: 0 or a code of GRID_REFERENCE_STATUS_NAMES or
        DATUM_STATUS_NAMES (a point the shift cannot move).
        DatumUnavailable when PROJ has no operation for the shift.
    """
    (lat, lon), shape, scalar = _numbers(latitude, longitude)
    r = _available(_core.utm(lat, lon, east_positive, datum, utm_datum))
    r["band"] = np.where(r["status"] == 0, r["band"].view("S1").astype("U1"), "")
    return _shaped(r, shape, scalar)


def mgrs(
    latitude: ArrayLike,
    longitude: ArrayLike,
    *,
    datum: str = "NAD27",
    digits: int = 5,
    east_positive: bool = False,
) -> Result:
    """MGRS references of points on WGS 84, as ``quadconv --mgrs`` gives
    them (GeographicLib's, of the points moved to WGS 84 by PROJ).

    Args:
        latitude, longitude, datum, east_positive: as for ``utm``.
        digits: per coordinate, 0 to 11: 5 (the default) to the metre, as
            GPS units give them; truncated, as MGRS asks.

    Returns:
        ``mgrs`` (object array of str, "" where refused) and ``status``.
    """
    (lat, lon), shape, scalar = _numbers(latitude, longitude)
    r = _available(_core.mgrs(lat, lon, east_positive, datum, digits))
    r["mgrs"] = np.array(r["mgrs"], dtype=object)
    return _shaped(r, shape, scalar)


def read_grid_reference(
    text: Union[str, bytes, Sequence[Any], np.ndarray],
    *,
    datum: str = "NAD27",
    utm_datum: str = "WGS84",
    east_positive: bool = False,
) -> Result:
    """Reads UTM positions ("18T 327387 4638298": zone and band letter, or
    N for the northern hemisphere, easting and northing in metres) on
    ``utm_datum`` and MGRS references ("18TUM2738738298", at the centre of
    the square) on WGS 84, as ``quadconv point`` reads them.

    Returns:
        ``latitude`` and ``longitude`` of each on ``datum`` (decimal
        degrees, longitude west-positive unless ``east_positive``): the
        point ``latlong_to_offsets(..., point_datum=datum)`` places as
        quadconv places the reference; ``status``: 0 or a code of
        GRID_REFERENCE_STATUS_NAMES or DATUM_STATUS_NAMES.
    """
    items, shape, scalar = _texts(text)
    cells = [t.decode("utf-8", "replace") if isinstance(t, bytes) else t if isinstance(t, str) else None for t in items]
    return _shaped(_available(_core.read_grid_reference(cells, east_positive, datum, utm_datum)), shape, scalar)
