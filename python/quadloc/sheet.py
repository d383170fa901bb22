"""A quad's sheet as an SVG picture: the quad's outline, corners, nine
sections, codes, cell id, name and datum, and a point with its section and
the two dimension lines from the section's north-east corner.

The drawing and its SVG are the tool's own C++ (the Qt-free writer that
quadconv and the windows' Save As use too), so the module loads no Qt: it
runs inside an application that has its own (QGIS's Qt 5).
"""

from __future__ import annotations

import os
from typing import Union

from . import _core


class Sheet(str):
    """The SVG text of a quad's sheet (a ``str``: write it to a file as it
    is).  A notebook shows it as the picture (``_repr_svg_``)."""

    @property
    def svg(self) -> str:
        """The SVG text, as a plain ``str``."""
        return str(self)

    def _repr_svg_(self) -> str:
        return str(self)


def _zem_of(code: Union[int, float, str]) -> float:
    if isinstance(code, str):
        text = code.strip()
        try:
            return float(text)
        except ValueError:
            from . import zem_of_cell_id

            found = zem_of_cell_id(text)
            if found["status"] != 0:
                raise ValueError(f"{code!r} is neither a ZEM map code nor a USGS cell id") from None
            return float(found["zem"])
    if isinstance(code, bool) or not isinstance(code, (int, float)):
        raise TypeError(f"sheet_svg takes a ZEM map code or a USGS cell id, not {type(code).__name__}")
    return float(code)


def _name_of(zem: float, database: Union[str, bytes, "os.PathLike[str]", None]) -> str:
    from . import DATABASE_UNREADABLE, INSTALLED_DATABASE, quad_names

    if not _core.HAVE_NAMES:
        if database is not None:
            raise RuntimeError("this build of quadloc has no quadrangle lookup")
        return ""
    if database is None and (INSTALLED_DATABASE is None or not os.path.isfile(INSTALLED_DATABASE)):
        return ""
    found = quad_names(zem, database)
    if found["status"] == DATABASE_UNREADABLE:
        raise OSError(found["message"])
    return str(found["name"] or "")


def sheet_svg(
    code: Union[int, float, str],
    point: Union[str, None] = None,
    database: Union[str, bytes, "os.PathLike[str]", None] = None,
) -> Sheet:
    """The sheet of the quad ``code`` (a ZEM map code, or a USGS cell id such
    as "41077-H1") as SVG, with ``point`` drawn on it when given: one text as
    read_point reads it ("41 52 40 N, 77 4 50 W"), placed by latlong_to_offsets's
    own arithmetic, so its section and feet are the conversion's.

    The quad's name is the one quad_names reads from ``database``, or from
    INSTALLED_DATABASE when that file exists and ``database`` is None; the
    sheet has no name without either, or when the database has no record of
    the code.

    Returns a Sheet: the SVG text, byte for byte what ``quadconv quad CODE
    --picture FILE.svg --point TEXT`` writes, and a notebook shows it.

    Raises:
        ValueError: the code names no quad with a sheet, the point is not a
            point, or it lies in another quad (the core's words).
        OSError: ``database`` could not be read.
    """
    zem = _zem_of(code)
    if point is not None and not isinstance(point, str):
        raise TypeError(f"sheet_svg takes the point as one str, not {type(point).__name__}")
    svg, message = _core.sheet_svg(zem, point, _name_of(zem, database))
    if message:
        raise ValueError(message)
    return Sheet(svg)
