"""Converts a partitioned table of points with Dask.

Every CSV file that INPUT matches holds points in columns ``lat`` and ``lon``
beside any other columns: decimal degrees north and west, or degrees,
minutes and seconds with hemisphere letters (``41°52'40"N``, ``77°4'50"W``);
``--east-positive`` for a GPS or GIS table, where -77.08 means 77.08 W.  Each
file's rows come out in OUTPUT, in the same order, with the columns of
quadloc.frames.convert_latlong added (quad, section and feet as whole
numbers, status, warning and message; with ``--database`` the quad's name).
Dask splits large files into blocks; the output has one file per block.

    dask_latlong.py 'points/*.csv' results/                      # all cores here
    dask_latlong.py 'points/*.csv' results/ --scheduler tcp://head:8786

Without ``--scheduler`` a LocalCluster runs one worker process per core of
this machine; with it, the same code runs on that cluster, whose workers
must have the quadloc module and see INPUT and OUTPUT at the same paths.
"""

from __future__ import annotations

import argparse
import sys
from collections.abc import Sequence

import dask.dataframe as dd
from dask.distributed import Client

from quadloc import parallel


def convert(
    inputs: str,
    output: str,
    *,
    east_positive: bool = False,
    database: str | None = None,
    blocksize: str | int = "64MB",
) -> list[str]:
    """Converts the CSV files ``inputs`` (a glob) into ``output``/part-NNNNN.csv.

    Runs on the Dask client that is current (or Dask's default scheduler).
    Returns the files written.  A refused row is written with its status
    and message, never dropped; a point off the grid with its warning.
    """
    # The coordinates as texts, which frames reads as quadconv does: a
    # decimal as the double nearest to it (so a point on a quad's edge stays
    # on it), degrees, minutes and seconds as the point reader reads them.
    # Texts in every block, too: Dask takes one block's dtypes for all.
    points = dd.read_csv(inputs, blocksize=blocksize, dtype={"lat": object, "lon": object})
    result = parallel.convert_latlong(points, "lat", "lon", east_positive=east_positive, database=database)
    return result.to_csv(f"{output}/part-*.csv", index=False, name_function=lambda i: f"{i:05d}")


def main(argv: Sequence[str] | None = None) -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("input", help="glob of the CSV files of points, e.g. 'points/*.csv'")
    parser.add_argument("output", help="folder for the converted files")
    parser.add_argument("--scheduler", help="address of a Dask scheduler (default: a LocalCluster on all cores)")
    parser.add_argument("--east-positive", action="store_true", help="longitudes are east-positive (-77.08 is 77.08 W)")
    parser.add_argument("--database", help="a quadrangle database (.mdb) for the quads' names")
    args = parser.parse_args(argv)

    # Here: one worker process per core, one thread each, as pandas' CSV
    # reading and writing hold Python's lock; closed with the client.
    with Client(args.scheduler) if args.scheduler else Client(threads_per_worker=1) as client:
        print(f"dask: {client}", file=sys.stderr)
        files = convert(args.input, args.output, east_positive=args.east_positive, database=args.database)
    print(f"{len(files)} files written in {args.output}", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
