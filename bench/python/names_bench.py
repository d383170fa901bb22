#!/usr/bin/python3
"""Cell ids and names searches in the Python module: cell_id and
zem_of_cell_id on a column of codes (rows per second), and find_quads on a
quadrangle database (milliseconds per search: one run of the database
reader, then the search of its names), beside quad_names of one code (the
reader's run alone).

    PYTHONPATH=build/python /usr/bin/python3 bench/python/names_bench.py [--rows 10000000] [--database FILE]

Without --database the module's installed database is searched (a
tools/build.sh build's own, made from data/).
"""

import argparse
import statistics
import sys
import time

import numpy as np

import quadloc


def best_of(runs, call):
    """The fastest of ``runs`` calls, in seconds, and the last result."""
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        result = call()
        times.append(time.perf_counter() - start)
    return min(times), statistics.median(times), result


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rows", type=int, default=10_000_000)
    parser.add_argument("--database", default=None)
    parser.add_argument("--runs", type=int, default=20, help="searches timed per name")
    args = parser.parse_args()

    codes = np.random.default_rng(5).integers(100, 10000, args.rows).astype(np.float64)
    seconds, _, ids = best_of(3, lambda: quadloc.cell_id(codes))
    print(f"cell_id: {args.rows:,} codes in {seconds:.3f} s, {args.rows / seconds / 1e6:.1f} million a second")
    texts = ids["cell_id"]
    seconds, _, back = best_of(3, lambda: quadloc.zem_of_cell_id(texts))
    assert (back["zem"] == codes).all()
    print(f"zem_of_cell_id: {args.rows:,} ids in {seconds:.3f} s, {args.rows / seconds / 1e6:.1f} million a second")

    if not quadloc._core.HAVE_NAMES:
        print("find_quads: this build has no quadrangle lookup")
        return 0
    database = args.database or quadloc.INSTALLED_DATABASE
    read = quadloc.quad_names(329, database)
    if read["status"] == quadloc.DATABASE_UNREADABLE:
        print(f"find_quads: {read['message']}")
        return 1
    fastest, median, _ = best_of(args.runs, lambda: quadloc.quad_names(329, database))
    print(f"{database}: quad_names of one code (one read of the file) {fastest * 1e3:.1f} ms, median {median * 1e3:.1f} ms")
    for name in ("Jackson Summit", "jackson", "Jakson Sumit", "Zzyzx Qwerty"):
        fastest, median, r = best_of(args.runs, lambda: quadloc.find_quads(name, database))
        print(f"find_quads({name!r}): {len(r['zem'])} found, {fastest * 1e3:.1f} ms, median {median * 1e3:.1f} ms")
    return 0


if __name__ == "__main__":
    sys.exit(main())
