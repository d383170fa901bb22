"""The frames conversions on Dask DataFrames, for datasets larger than one
machine's memory or one core's patience.

Each function is the frames function of the same name applied to every
partition (``map_partitions``), with the result's columns and dtypes stated
up front (``meta``), so nothing is computed until the caller asks for it.
The work is plain tasks over the module's array calls: the same code runs on
the threads of one process, on a ``LocalCluster`` of all this machine's
cores or on a cluster of many machines, whichever scheduler is active when
the result is computed; a worker needs only the ``quadloc`` module.

Rows keep their partition and their order, and every value is the one
frames gives for the same row on one core: the conversions are pure
functions of each row, and the result's columns and dtypes are frames' own
(codes and feet in Int64 columns, a warning code and message per row).
Columns of texts are read as frames reads them: read a CSV file's
coordinate columns as texts (``dtype=object``), so that a column of
degrees, minutes and seconds is one and every partition has the same
dtype.  With a database, each partition reads its names in one run of the
reader process (the file must be at the same path on every worker).  With
a ``point_datum``, each worker thread makes PROJ's operation once, the one
quadconv uses, and the result's ``attrs["datum"]`` names it.
"""

from __future__ import annotations

import dask.dataframe as dd
from dask.dataframe.utils import make_meta

from . import _database_path, frames
from .frames import DatabasePath


def _path(database: DatabasePath | None) -> str | None:
    """The path every task gets: checked here, before any task runs."""
    return None if database is None else _database_path(database)


def convert_latlong(
    ddf: dd.DataFrame,
    lat: str = "lat",
    lon: str = "lon",
    *,
    east_positive: bool = False,
    database: DatabasePath | None = None,
    prefix: str = "",
    point_datum: str | None = None,
    map_datum: str | None = None,
) -> dd.DataFrame:
    """frames.convert_latlong on every partition of ``ddf`` (same arguments)."""
    # The conversion of a frame without rows is the result's meta, and checks
    # the column names now rather than in the first task.  The names are
    # not read for it: their columns are added empty.
    datums = dict(point_datum=point_datum, map_datum=map_datum)
    meta = frames.convert_latlong(make_meta(ddf), lat, lon, east_positive=east_positive, prefix=prefix, **datums)
    if database is not None:
        meta = frames.empty_result(meta, frames.NAME_COLUMNS, prefix)
    return ddf.map_partitions(
        frames.convert_latlong,
        lat,
        lon,
        east_positive=east_positive,
        database=_path(database),
        prefix=prefix,
        **datums,
        meta=meta,
        align_dataframes=False,
    )


def convert_points(
    ddf: dd.DataFrame,
    point: str = "point",
    *,
    database: DatabasePath | None = None,
    prefix: str = "",
    point_datum: str | None = None,
    map_datum: str | None = None,
) -> dd.DataFrame:
    """frames.convert_points on every partition of ``ddf`` (same arguments)."""
    datums = dict(point_datum=point_datum, map_datum=map_datum)
    meta = frames.convert_points(make_meta(ddf), point, prefix=prefix, **datums)
    if database is not None:
        meta = frames.empty_result(meta, frames.NAME_COLUMNS, prefix)
    return ddf.map_partitions(
        frames.convert_points,
        point,
        database=_path(database),
        prefix=prefix,
        **datums,
        meta=meta,
        align_dataframes=False,
    )


def _convert_offsets(
    ddf: dd.DataFrame, inches: bool, code: str, section: str, south: str, west: str, prefix: str, datums: dict
) -> dd.DataFrame:
    convert = frames.convert_inches if inches else frames.convert_feet
    meta = convert(make_meta(ddf), code, section, south, west, prefix=prefix, **datums)
    return ddf.map_partitions(
        convert, code, section, south, west, prefix=prefix, **datums, meta=meta, align_dataframes=False
    )


def convert_feet(
    ddf: dd.DataFrame,
    code: str = "code",
    section: str = "section",
    south: str = "south",
    west: str = "west",
    *,
    prefix: str = "",
    point_datum: str | None = None,
    map_datum: str | None = None,
) -> dd.DataFrame:
    """frames.convert_feet on every partition of ``ddf`` (same arguments)."""
    datums = dict(point_datum=point_datum, map_datum=map_datum)
    return _convert_offsets(ddf, False, code, section, south, west, prefix, datums)


def convert_inches(
    ddf: dd.DataFrame,
    code: str = "code",
    section: str = "section",
    south: str = "south",
    west: str = "west",
    *,
    prefix: str = "",
    point_datum: str | None = None,
    map_datum: str | None = None,
) -> dd.DataFrame:
    """frames.convert_inches on every partition of ``ddf`` (same arguments)."""
    datums = dict(point_datum=point_datum, map_datum=map_datum)
    return _convert_offsets(ddf, True, code, section, south, west, prefix, datums)


def add_names(
    ddf: dd.DataFrame, code: str = "zem", *, database: DatabasePath, prefix: str = ""
) -> dd.DataFrame:
    """frames.add_names on every partition: one read of ``database`` each."""
    meta = frames.empty_result(make_meta(ddf), frames.NAME_COLUMNS, prefix, check=[code])
    return ddf.map_partitions(
        frames.add_names, code, database=_path(database), prefix=prefix, meta=meta, align_dataframes=False
    )
