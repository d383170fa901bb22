#!/usr/bin/python3
"""The array call on many latitude/longitude points: rows per second per
core against quadconv --csv on the same points and against the bare
arithmetic (bench_array_floor), and the call's peak memory beside the bytes
of its arrays in and out.

    /usr/bin/python3 bench/python/array_bench.py --build build [--rows 10000000] [--point-datum WGS84]

Goals: at least 5 times quadconv's rows per second, within 2 times the
floor's, peak memory the arrays out plus a constant.  quadconv's rows are
also checked against the module's, so the figures compare equal work.
With --point-datum both move every point by PROJ first (quadconv with the
same option); the floor stays the arithmetic alone, the price of the shift
beside it.
"""

import argparse
import csv
import io
import os
import resource
import subprocess
import sys
import tempfile
import time
import tracemalloc
from pathlib import Path

import numpy as np


def rss_peak_bytes():
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024


def points(n, seed):
    """n points over the grid and a little around it, made in place so the
    inputs are the only large arrays before the call."""
    rng = np.random.default_rng(seed)
    lat = np.empty(n)
    lon = np.empty(n)
    rng.random(out=lat)
    rng.random(out=lon)
    lat *= 12.5
    lat += 29.8
    lon *= 12.6
    lon += 68.2
    return lat, lon


def per_core(rows, cpu_seconds):
    return rows / cpu_seconds if cpu_seconds > 0 else float("inf")


def run_quadconv(quadconv, lat, lon, folder, datum):
    """quadconv --csv on latlong rows of the points (decimal degrees as the
    degrees fields, minutes and seconds 0: the same doubles), its output
    thrown away; wall seconds and CPU seconds."""
    path = Path(folder) / "points.csv"
    with open(path, "w", encoding="ascii") as f:
        f.write("conversion,f1,f2,f3,f4,f5,f6\n")
        # repr is the shortest text that reads back as the same double.
        block = 200_000
        for start in range(0, len(lat), block):
            f.writelines(f"latlong,{a!r},0,0,{b!r},0,0\n"
                         for a, b in zip(lat[start:start + block].tolist(), lon[start:start + block].tolist()))
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    t0 = time.perf_counter()
    subprocess.run([quadconv, *datum, "--csv", str(path)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   check=True)
    wall = time.perf_counter() - t0
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu, path


def check_against_quadconv(quadconv, result, path, rows, datum):
    """The first rows of quadconv's output against the module's numbers."""
    with open(path, encoding="ascii") as f:
        head = "".join(line for _, line in zip(range(rows + 1), f))
    out = subprocess.run([quadconv, *datum, "--csv"], input=head, capture_output=True, text=True, check=True).stdout
    agree = 0
    for i, row in enumerate(csv.DictReader(io.StringIO(out))):
        south = result["feet_south"][i]
        mine = (repr(float(result["wq"][i])), repr(float(result["zem"][i])), repr(float(result["section"][i])),
                "" if np.isnan(south) else repr(float(south)), repr(float(result["feet_west"][i])))
        theirs = tuple("" if row[k] == "" else repr(float(row[k]))
                       for k in ("wq", "zem", "section", "feet_south", "feet_west"))
        agree += (row["status"] == "ok") == (result["status"][i] == 0) and mine == theirs
    return agree


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build", help="the build folder (holds python/ and bin/)")
    parser.add_argument("--rows", type=int, default=10_000_000)
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--check-rows", type=int, default=100_000, help="rows compared with quadconv's output")
    parser.add_argument("--seed", type=int, default=14)
    parser.add_argument("--point-datum", help="the points' datum (NAD83, WGS84): moved to the map's NAD 1927 first")
    args = parser.parse_args()
    build = Path(args.build).resolve()
    sys.path.insert(0, str(build / "python"))
    import quadloc

    datum = ["--point-datum", args.point_datum] if args.point_datum else []
    shift = {"point_datum": args.point_datum}
    n = args.rows
    lat, lon = points(n, args.seed)
    bytes_in = lat.nbytes + lon.nbytes
    print(f"points: {n:,} latitude/longitude pairs, {bytes_in / 1e6:.1f} MB in")

    # Peak memory of the first call, before anything else has grown the
    # process: the rise of the resident peak and what tracemalloc saw.
    rss_before = rss_peak_bytes()
    tracemalloc.start()
    result = quadloc.latlong_to_offsets(lat, lon, **shift)
    _, traced_peak = tracemalloc.get_traced_memory()
    tracemalloc.stop()
    rss_rise = rss_peak_bytes() - rss_before
    bytes_out = sum(v.nbytes for v in result.values() if isinstance(v, np.ndarray))
    if "datum" in result:
        print(f"datum: {result['datum']['report']}")
    print(f"memory: arrays out {bytes_out / 1e6:.1f} MB; traced peak during the call {traced_peak / 1e6:.1f} MB "
          f"(beyond the out arrays {(traced_peak - bytes_out) / 1e6:+.3f} MB); resident peak rose "
          f"{rss_rise / 1e6:.1f} MB (beyond the out arrays {(rss_rise - bytes_out) / 1e6:+.1f} MB)")
    refused = int(np.count_nonzero(result["status"]))
    del result

    # The best of the repeats; its CPU time split into user (the loop) and
    # system (the kernel giving the fresh out arrays their pages).
    best = (float("inf"), 0.0, 0.0, 0.0)
    for _ in range(args.repeat):
        r0, t0 = resource.getrusage(resource.RUSAGE_SELF), time.perf_counter()
        result = quadloc.latlong_to_offsets(lat, lon, **shift)
        wall, r1 = time.perf_counter() - t0, resource.getrusage(resource.RUSAGE_SELF)
        user, system = r1.ru_utime - r0.ru_utime, r1.ru_stime - r0.ru_stime
        if user + system < best[0]:
            best = (user + system, wall, user, system)
        del result
    best_cpu, best_wall, user, system = best
    result = quadloc.latlong_to_offsets(lat, lon, **shift)
    module_rate = per_core(n, best_cpu)
    print(f"array call: {best_wall:.3f} s wall, {best_cpu:.3f} s CPU ({user:.3f} user, {system:.3f} system), "
          f"{module_rate:,.0f} rows/s per core ({refused:,} rows refused)")

    with tempfile.TemporaryDirectory() as folder:
        floor_exe = build / "bin" / "bench_array_floor"
        lat.tofile(Path(folder) / "lat.f64")
        lon.tofile(Path(folder) / "lon.f64")
        out = subprocess.run([str(floor_exe), str(Path(folder) / "lat.f64"), str(Path(folder) / "lon.f64"),
                              str(args.repeat)], capture_output=True, text=True, check=True).stdout.split()
        floor_rate = float(out[2])
        print(f"floor (offsetsOfLatLong in a C++ loop): {float(out[1]):.3f} s, {floor_rate:,.0f} rows/s per core")

        quadconv = str(build / "bin" / "quadconv")
        wall, cpu, path = run_quadconv(quadconv, lat, lon, folder, datum)
        quadconv_rate = per_core(n, cpu)
        print(f"quadconv {' '.join(datum + ['--csv'])}: {wall:.3f} s wall, {cpu:.3f} s CPU, {quadconv_rate:,.0f} rows/s per core")
        checked = min(args.check_rows, n)
        agree = check_against_quadconv(quadconv, result, path, checked, datum)
        print(f"quadconv agrees with the array call on {agree:,} of the first {checked:,} rows")

    goal = " (both shift)" if datum else " (goal: at least 5)"
    print(f"array call / quadconv: {module_rate / quadconv_rate:.1f} x{goal}")
    if datum:
        print(f"floor / array call: {floor_rate / module_rate:.2f} x (the floor does not shift: PROJ's share)")
    else:
        print(f"floor / array call: {floor_rate / module_rate:.2f} x (goal: at most 2)")
    return 0 if agree == checked else 1


if __name__ == "__main__":
    sys.exit(main())
