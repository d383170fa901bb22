"""Converts a partitioned table of points with Dask.

Every CSV file that INPUT matches holds points in columns ``lat`` and ``lon``
(decimal degrees north and west; ``--east-positive`` for -77.08 meaning 77.08
W) beside any other columns; each file's rows come out in OUTPUT, in the same
order, with the columns of quadloc.frames.convert_latlong added (quad,
section, feet, status and message; with ``--database`` the quad's name).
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
    and message, never dropped.
    """
    # round_trip: each decimal reads as the double that wrote it, so a point
    # on a quad's edge stays on it.
    points = dd.read_csv(
        inputs, blocksize=blocksize, float_precision="round_trip", dtype={"lat": "float64", "lon": "float64"}
    )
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
