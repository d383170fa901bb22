"""Rows per second of the README's Dask example on all cores of this machine
against one core.

Writes ROWS random points (default 4,000,000) as CSV files in a temporary
folder, then runs the example's convert (read, convert, write, count) on a
LocalCluster of one worker process with one thread, and on one of a worker
process per core, each the best of REPEAT runs; cluster start-up is not
timed.  Prints the figures, and for scale the same rows through
quadloc.frames in this one process with the frame already in memory.

    PYTHONPATH=build/python /usr/bin/python3 bench/python/dask_bench.py [--rows N]
"""

from __future__ import annotations

import argparse
import importlib.util
import os
import sys
import tempfile
import time
from pathlib import Path

import numpy as np
import pandas as pd
from dask.distributed import Client, LocalCluster

from quadloc import frames

EXAMPLE = Path(__file__).resolve().parents[2] / "python" / "examples" / "dask_latlong.py"


def _example():
    found = importlib.util.spec_from_file_location("dask_latlong", EXAMPLE)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def _write_points(folder: Path, rows: int, files: int) -> pd.DataFrame:
    rng = np.random.default_rng(2026)
    points = pd.DataFrame({"id": np.arange(rows), "lat": rng.uniform(29.9, 42.25, rows), "lon": rng.uniform(68.25, 80.75, rows)})
    for i, part in enumerate(np.array_split(points, files)):
        part.to_csv(folder / f"points-{i:03d}.csv", index=False)
    return points


def _timed_runs(convert, workers: int, inputs: str, output: Path, repeat: int) -> float:
    """Best seconds of ``repeat`` runs of the example on ``workers`` processes."""
    best = float("inf")
    with LocalCluster(
        n_workers=workers, threads_per_worker=1, processes=True, host="127.0.0.1",
        dashboard_address=None, worker_dashboard_address=None, silence_logs=40,
    ) as cluster, Client(cluster, timeout="60s"):
        for run in range(repeat):
            target = output / f"w{workers}-{run}"
            start = time.perf_counter()
            convert(inputs, str(target))
            best = min(best, time.perf_counter() - start)
    return best


def main() -> int:
    cores = os.cpu_count() or 1
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rows", type=int, default=4_000_000)
    parser.add_argument("--files", type=int, default=4 * cores, help="CSV files (one partition each)")
    parser.add_argument("--workers", type=int, default=cores, help="worker processes for 'all cores'")
    parser.add_argument("--repeat", type=int, default=2)
    args = parser.parse_args()

    convert = _example().convert
    with tempfile.TemporaryDirectory(prefix="quadloc-dask-bench-") as tmp:
        folder = Path(tmp)
        (folder / "in").mkdir()
        points = _write_points(folder / "in", args.rows, args.files)
        inputs = str(folder / "in" / "points-*.csv")

        start = time.perf_counter()
        frames.convert_latlong(points)
        in_memory = time.perf_counter() - start

        one = _timed_runs(convert, 1, inputs, folder, args.repeat)
        many = _timed_runs(convert, args.workers, inputs, folder, args.repeat)

    rows = args.rows
    print(f"dask example (CSV in, convert, CSV out): {rows:,} rows in {args.files} files, best of {args.repeat}")
    print(f"  1 worker process, 1 thread:       {one:8.2f} s  {rows / one:12,.0f} rows/s")
    print(f"  {args.workers:2d} worker processes, 1 thread: {many:8.2f} s  {rows / many:12,.0f} rows/s")
    print(f"  speed-up on {args.workers} of {cores} cores: {one / many:.2f} x ({one / many / args.workers:.0%} of linear)")
    print(f"frames.convert_latlong, frame in memory, this process: {rows / in_memory:12,.0f} rows/s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
