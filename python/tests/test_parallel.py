"""quadloc.parallel and the README's Dask example on a local cluster: every
row equals the single-process result of quadloc.frames."""

from __future__ import annotations

import importlib.util
import io
import os
import subprocess
from collections.abc import Iterator
from pathlib import Path

import dask.dataframe as dd
import numpy as np
import pandas as pd
import pytest
from dask.distributed import Client, LocalCluster

import quadloc
from quadloc import frames, parallel

EXAMPLE = Path(__file__).resolve().parents[1] / "examples" / "dask_latlong.py"
ROWS_PER_FILE = 40_000
FILES = 6


def _load_example():
    found = importlib.util.spec_from_file_location("dask_latlong", EXAMPLE)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


@pytest.fixture(scope="module")
def client() -> Iterator[Client]:
    """Two worker processes on loopback: tasks and results cross a process
    boundary, as on a cluster of machines."""
    with LocalCluster(
        n_workers=2,
        threads_per_worker=2,
        processes=True,
        host="127.0.0.1",
        dashboard_address=None,
        worker_dashboard_address=None,
        silence_logs=40,
    ) as cluster, Client(cluster, timeout="30s") as c:
        yield c


def _points(rows: int, seed: int) -> pd.DataFrame:
    """Points over the grid and beyond it, with the rows that are easy to get
    wrong: quad and section edges (a point on an edge belongs to the cell
    south or west of it), quad rows without a height, missing cells."""
    rng = np.random.default_rng(seed)
    lat = rng.uniform(29.0, 43.0, rows)
    lon = rng.uniform(68.0, 81.0, rows)
    # A tenth on the 1/8-degree quad lines and 1/24-degree section lines.
    edges = rng.random(rows) < 0.1
    lat[edges] = np.round(lat[edges] * 24) / 24
    lon[edges[::-1]] = np.round(lon[edges[::-1]] * 24) / 24
    lat[rng.random(rows) < 0.01] = np.nan
    lon[rng.random(rows) < 0.01] = np.inf
    return pd.DataFrame({"id": np.arange(rows) + seed * rows, "lat": lat, "lon": lon, "note": f"batch {seed}"})


@pytest.fixture(scope="module")
def dataset(tmp_path_factory: pytest.TempPathFactory) -> tuple[Path, pd.DataFrame]:
    """FILES CSV files of ROWS_PER_FILE points each, and the same points in
    memory."""
    folder = tmp_path_factory.mktemp("points")
    parts = []
    for i in range(FILES):
        part = _points(ROWS_PER_FILE, i)
        part.to_csv(folder / f"points-{i}.csv", index=False)
        parts.append(part)
    return folder, pd.concat(parts, ignore_index=True)


def test_the_example_converts_every_row_as_one_process_does(
    client: Client, dataset: tuple[Path, pd.DataFrame], tmp_path: Path
) -> None:
    folder, points = dataset
    # Small blocks: several per file, so partitions split files too.
    written = _load_example().convert(str(folder / "points-*.csv"), str(tmp_path), blocksize=400_000)

    # The same files in one process, their coordinates read as the texts
    # they are (as the example reads them, so "inf" is a text that is not a
    # number there too).
    texts = pd.concat(
        [pd.read_csv(folder / f"points-{i}.csv", dtype={"lat": object, "lon": object}) for i in range(FILES)],
        ignore_index=True,
    )
    expected = frames.convert_latlong(texts)
    # Texts of numbers read as the same doubles: the numbers' results.
    numbers = frames.convert_latlong(points)
    finite = np.isfinite(points.lon.to_numpy()) & np.isfinite(points.lat.to_numpy())
    pd.testing.assert_frame_equal(expected[finite].iloc[:, 4:], numbers[finite].iloc[:, 4:])
    files = sorted(tmp_path.glob("part-*.csv"))
    assert sorted(map(Path, written)) == files and len(files) > FILES
    header, *rows = expected.to_csv(index=False).splitlines()
    written = []
    for file in files:
        lines = file.read_text().splitlines()
        assert lines[0] == header, file.name
        written += lines[1:]
    assert len(written) == len(rows)
    mismatched = [(i, w, r) for i, (w, r) in enumerate(zip(written, rows)) if w != r]
    assert not mismatched, f"{len(mismatched)} rows differ, first {mismatched[:3]}"
    assert 0 < (expected.status != quadloc.OK).sum() < len(points) // 10  # refusals among them
    assert (expected.warning == quadloc.OUTSIDE_GRID).sum() > len(points) // 10  # and points off the grid
    # Codes and feet as whole numbers, empty where there are none.
    cells = pd.read_csv(files[0], dtype=str, keep_default_na=False)
    for column in ("wq", "zem", "section", "feet_south", "feet_west"):
        assert cells[column].str.fullmatch(r"-?[0-9]*").all(), column


def test_the_example_reads_a_gps_table_as_quadconv_does(client: Client, tmp_path: Path) -> None:
    # Signed decimals, degrees-minutes-seconds and GPS minutes in one table.
    sites = Path(__file__).with_name("gps_sites.csv")
    quadconv = Path(os.environ.get("QUADLOC_TEST_BIN_DIR", "")) / "quadconv"
    if not quadconv.is_file():
        pytest.skip("no quadconv in this build (QUADLOC_TEST_BIN_DIR)")
    run = subprocess.run([str(quadconv), "--columns", "lat=lat,lon=lon", "--csv", str(sites)],
                         capture_output=True, text=True, check=True)
    want = pd.read_csv(io.StringIO(run.stdout), dtype=str, keep_default_na=False)
    [file] = _load_example().convert(str(sites), str(tmp_path), east_positive=True)
    got = pd.read_csv(file, dtype=str, keep_default_na=False)
    columns = ["site_id", "site", "lat", "lon", "source", "wq", "zem", "section", "feet_south", "feet_west"]
    pd.testing.assert_frame_equal(got[columns], want[columns])
    assert (got.status == "0").all() and (got.warning == "0").all() and (want.status == "ok").all()
    # Without east_positive the signed longitudes come out warned of, none silently.
    [file] = _load_example().convert(str(sites), str(tmp_path / "west"))
    got = pd.read_csv(file, dtype=str, keep_default_na=False)
    negative = got.lon.str.startswith("-")
    assert (got.warning[negative] == str(quadloc.NEGATIVE_LONGITUDE)).all()
    assert (got[~negative][columns] == want[~negative][columns]).all().all()


def test_names_feet_and_points_on_partitions_equal_one_frame(client: Client, quads_database: Path) -> None:
    database = quads_database
    points = _points(50_000, 99).set_index("id")
    lazy = parallel.convert_latlong(dd.from_pandas(points, npartitions=5), database=database)
    pd.testing.assert_frame_equal(lazy.compute(), frames.convert_latlong(points, database=database))

    places = frames.convert_latlong(points)[["zem", "section", "feet_south", "feet_west"]]
    lazy = parallel.convert_feet(
        dd.from_pandas(places, npartitions=5), code="zem", section="section", south="feet_south", west="feet_west",
        prefix="back_",
    )
    back = lazy.compute()
    pd.testing.assert_frame_equal(
        back, frames.convert_feet(places, code="zem", section="section", south="feet_south", west="feet_west",
                                  prefix="back_")
    )

    texts = pd.DataFrame({"point": (points.lat.astype(str) + "N " + points.lon.astype(str) + "W").to_numpy()})
    lazy = parallel.convert_points(dd.from_pandas(texts, npartitions=5), database=database)
    pd.testing.assert_frame_equal(lazy.compute(), frames.convert_points(texts, database=database))


def test_a_wrong_call_is_told_before_any_task_runs() -> None:
    lazy_points = dd.from_pandas(pd.DataFrame({"lat": [41.8778], "lon": [77.0806]}), npartitions=1)
    with pytest.raises(KeyError):
        parallel.convert_latlong(lazy_points, lon="longitude")
    with pytest.raises(ValueError):
        parallel.add_names(lazy_points.assign(zem=329, name="x"), database="unused.mdb")
    with pytest.raises(TypeError):
        parallel.convert_latlong(lazy_points.assign(lat=pd.Timestamp("2024-05-01")))
    for call, frame in [(parallel.convert_latlong, lazy_points), (parallel.convert_points, lazy_points.assign(point="x")),
                        (parallel.add_names, lazy_points.assign(zem=329))]:
        with pytest.raises(ValueError, match="null"):
            call(frame, database="Quads2.Mdb\0")


def test_datums_on_partitions_equal_one_frame_and_quadconv(client: Client) -> None:
    # GPS points (WGS 84, east-positive, as texts the way the example reads
    # them) moved to NAD 1927 in the workers' own processes.
    points = _points(20_000, 23)[["lat", "lon"]]
    texts = pd.DataFrame({"lat": points.lat.map(repr), "lon": (-points.lon).map(repr)}, dtype=object)
    try:
        one = frames.convert_latlong(texts, east_positive=True, point_datum="WGS84")
    except quadloc.DatumUnavailable as e:
        pytest.skip(f"PROJ cannot make the shift here: {e}")
    lazy = parallel.convert_latlong(dd.from_pandas(texts, npartitions=6), east_positive=True, point_datum="WGS84")
    assert lazy.attrs["datum"] == one.attrs["datum"]
    got = lazy.compute()
    pd.testing.assert_frame_equal(got, one)
    assert got.attrs["datum"] == one.attrs["datum"]
    assert (one.status == quadloc.POINT_OUTSIDE_AREA).sum() == 0 and (one.datum_operation != "").any()
    # The README's point, as quadconv --point-datum WGS84 point places it.
    quadconv = Path(os.environ.get("QUADLOC_TEST_BIN_DIR", "")) / "quadconv"
    if quadconv.is_file():
        run = subprocess.run([str(quadconv), "--point-datum", "WGS84", "point", "41.877778, -77.080556"],
                             capture_output=True, text=True, check=True)
        gps = dd.from_pandas(pd.DataFrame({"lat": ["41.877778"], "lon": ["-77.080556"]}), npartitions=1)
        row = parallel.convert_latlong(gps, east_positive=True, point_datum="WGS84").compute().iloc[0]
        assert [str(row[k]) for k in ("wq", "zem", "section", "feet_south", "feet_west")] == run.stdout.split()
        assert run.stderr.strip() == "quadconv: datum: " + one.attrs["datum"]["report"]
    # The feet back to WGS 84 on the partitions.
    places = one[one.status == 0][["zem", "section", "feet_south", "feet_west"]].astype("float64")
    args = dict(code="zem", section="section", south="feet_south", west="feet_west", point_datum="WGS84")
    pd.testing.assert_frame_equal(parallel.convert_feet(dd.from_pandas(places, npartitions=4), **args).compute(),
                                  frames.convert_feet(places, **args))
