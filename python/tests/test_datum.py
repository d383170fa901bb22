"""point_datum and map_datum: points moved by PROJ as quadconv --point-datum
moves them, the same numbers, the same operation and accuracy, a refused
point's status per element; and without them nothing moved, PROJ not even
loaded."""

import csv
import io
import math
import os
import subprocess
import sys
from pathlib import Path

import numpy as np
import pandas as pd
import pytest

import quadloc as q
from quadloc import frames

QUADCONV = Path(os.environ.get("QUADLOC_TEST_BIN_DIR", "")) / "quadconv"
# The README's point as a GPS unit gives it, east-positive on WGS 84.
GPS_LAT, GPS_LON = 41.877778, -77.080556
OFFSETS = ("wq", "zem", "section", "feet_south", "feet_west")
ANGLES = ("lat_degrees", "lat_minutes", "lat_seconds", "lon_degrees", "lon_minutes", "lon_seconds")
QUADCONV_ANGLES = ("lat_deg", "lat_min", "lat_sec", "lon_deg", "lon_min", "lon_sec")


@pytest.fixture(scope="module", autouse=True)
def proj_here():
    if not QUADCONV.is_file():
        pytest.skip("no quadconv in this build (QUADLOC_TEST_BIN_DIR)")
    try:
        q.latlong_to_offsets(GPS_LAT, GPS_LON, point_datum="WGS84", east_positive=True)
    except q.DatumUnavailable as e:
        if e.name != "PROJ_MISSING":
            raise
        pytest.skip(f"PROJ cannot be loaded here: {e}")


def quadconv(*args, stdin=None):
    run = subprocess.run([str(QUADCONV), *args], input=stdin, capture_output=True, text=True)
    assert run.returncode in (0, 1), run.stderr
    return run.stdout, run.stderr


def quadconv_csv(datum_args, rows):
    text = "conversion,f1,f2,f3,f4,f5,f6\n" + "".join(",".join(r) + "\n" for r in rows)
    out, err = quadconv(*datum_args, "--csv", "-", stdin=text)
    return list(csv.DictReader(io.StringIO(out))), err


def datum_args(point_datum, map_datum):
    return [*(["--point-datum", point_datum] if point_datum else []),
            *(["--map-datum", map_datum] if map_datum else [])]


def offsets_texts(r, i):
    south = r["feet_south"][i]
    return [q.number_text(r[k][i]) if k != "feet_south" or not math.isnan(south) else "" for k in OFFSETS]


def angle_texts(r, i):
    return [(q.seconds_text if k.endswith("seconds") else q.number_text)(r[k][i]) for k in ANGLES]


def test_gps_point_as_quadconv_point():
    r = q.latlong_to_offsets(GPS_LAT, GPS_LON, point_datum="WGS84", east_positive=True)
    out, err = quadconv("--point-datum", "WGS84", "point", f"{GPS_LAT}, {GPS_LON}")
    assert [q.number_text(r[k]) for k in OFFSETS] == out.split()
    assert (r["status"], r["warning"]) == (q.OK, q.NO_WARNING)
    # Moved: read on NAD 1927 as given, the point lies some 90 feet east.
    assert q.latlong_to_offsets(GPS_LAT, GPS_LON, east_positive=True)["feet_west"] != r["feet_west"]
    assert err.strip() == "quadconv: datum: " + r["datum"]["report"]
    rows, _ = quadconv_csv(["--point-datum", "WGS84"], [["point", f'"{GPS_LAT}, {GPS_LON}"']])
    assert (rows[0]["datum_operation"], float(rows[0]["datum_accuracy_m"])) == (
        r["datum"]["operation"], r["datum"]["accuracy_m"])
    assert r["datum"]["point_datum"] == "WGS84" and r["datum"]["map_datum"] == "NAD27"


def test_gps_point_through_frames_as_quadconv():
    out, _ = quadconv("--point-datum", "WGS84", "point", f"{GPS_LAT}, {GPS_LON}")
    sites = pd.DataFrame({"site": ["well 7"], "lat": [GPS_LAT], "lon": [GPS_LON]})
    got = frames.convert_latlong(sites, east_positive=True, point_datum="WGS84")
    assert [str(got[k][0]) for k in OFFSETS] == out.split()
    texts = frames.convert_points(pd.DataFrame({"point": [f"{GPS_LAT}, {GPS_LON}"]}), point_datum="wgs84")
    assert [str(texts[k][0]) for k in OFFSETS] == out.split()
    record = q.latlong_to_offsets(GPS_LAT, GPS_LON, point_datum="WGS84", east_positive=True)["datum"]
    for f in (got, texts):
        assert f.attrs["datum"] == record
        assert (f["datum_operation"][0], f["datum_accuracy_m"][0]) == (record["operation"], record["accuracy_m"])


def test_feet_as_quadconv_feet():
    r = q.feet_to_latlong(329, 8, 14170, 10683, point_datum="WGS84")
    out, err = quadconv("--point-datum", "WGS84", "feet", "329", "8", "14170", "10683")
    assert angle_texts({k: [r[k]] for k in ANGLES}, 0) == out.split()
    assert err.strip() == "quadconv: datum: " + r["datum"]["report"]
    # The decimals are those of the moved angles.
    assert r["latitude"] == r["lat_degrees"] + r["lat_minutes"] / 60 + r["lat_seconds"] / 3600


rng = np.random.default_rng(23)
N = 3000

# Each row: the datums asked, as quadconv's options name them.
DATUM_CASES = [
    pytest.param("WGS84", None, id="GPS point on a NAD 1927 map"),
    pytest.param("NAD83", None, id="NAD 1983 list on a NAD 1927 map"),
    pytest.param("WGS84", "NAD83", id="GPS point on a NAD 1983 map"),
    pytest.param("NAD27", "NAD83", id="NAD 1927 list on a NAD 1983 map"),
]


def check_rows(r, rows, texts, datum, unread=()):
    """Each row as quadconv's; ``unread``: rows quadconv's own number check
    refuses before the core, in its words."""
    assert len(rows) == len(r["status"])
    refused = 0
    for i, row in enumerate(rows):
        if i in unread:
            assert row["status"] == "refused" and r["status"][i] != q.OK, row
            continue
        elif row["status"] != "ok":
            # The shift's refusal is the element's status, never a text.
            if r["status"][i] in q.DATUM_STATUS_NAMES:
                assert row["message"].startswith("datum shift: "), row  # PROJ's account of the point
                refused += 1
            else:
                assert row["message"] == q.status_message(r["status"][i]), row
            continue
        assert r["status"][i] == q.OK, row
        assert texts(r, i) == [row[k] for k in QUADCONV_COLUMNS[texts]], row
        assert (row["datum_operation"], float(row["datum_accuracy_m"])) == (datum["operation"], datum["accuracy_m"])
    return refused


QUADCONV_COLUMNS = {offsets_texts: OFFSETS, angle_texts: QUADCONV_ANGLES}


@pytest.mark.parametrize("point_datum, map_datum", DATUM_CASES)
def test_random_points_as_quadconv(point_datum, map_datum):
    lat = rng.uniform(29.9, 42.25, N)
    lon = rng.uniform(68.3, 80.7, N)
    lat[:40] = rng.uniform(5, 20, 40)  # outside the operation's area: refused by the shift
    lat[40:60] = np.nan  # a missing cell (quadconv: not a number): refused unshifted
    rows, _ = quadconv_csv(datum_args(point_datum, map_datum),
                           [["latlong", "x" if math.isnan(a) else repr(a), "0", "0", repr(b), "0", "0"]
                            for a, b in zip(lat.tolist(), lon.tolist())])
    r = q.latlong_to_offsets(lat, lon, point_datum=point_datum, map_datum=map_datum)
    assert check_rows(r, rows, offsets_texts, r["datum"], unread=range(40, 60)) == 40
    assert set(r["status"][:40]) == {q.POINT_OUTSIDE_AREA}
    assert set(r["status"][40:60]) == {q.LAT_DEGREES_NOT_A_NUMBER}
    # The same columns as texts, east-positive as a GIS file writes them,
    # and as degrees, minutes and seconds.
    texts = np.array([None if math.isnan(a) else repr(a) for a in lat], dtype=object)
    as_texts = q.latlong_to_offsets(texts, [repr(-b) for b in lon], east_positive=True,
                                    point_datum=point_datum, map_datum=map_datum)
    dms = q.dms_to_offsets(lat, 0, 0, lon, 0, 0, point_datum=point_datum, map_datum=map_datum)
    for other in (as_texts, dms):
        ok = r["status"] == q.OK
        assert np.array_equal(other["status"][ok], r["status"][ok])
        for k in OFFSETS:
            assert np.array_equal(other[k], r[k], equal_nan=True), k
    assert set(as_texts["status"][:40]) == {q.POINT_OUTSIDE_AREA}


@pytest.mark.parametrize("point_datum, map_datum", DATUM_CASES)
def test_random_feet_as_quadconv(point_datum, map_datum):
    code = rng.integers(100, 5000, N).astype(float)
    section = rng.integers(1, 10, N).astype(float)
    south = rng.uniform(0, 15000, N)
    west = rng.uniform(0, 11000, N)
    code[:30] = 99999  # a point far off, outside the operation's area
    rows, _ = quadconv_csv(datum_args(point_datum, map_datum),
                           [["feet", repr(c), repr(s), repr(a), repr(b)]
                            for c, s, a, b in zip(code.tolist(), section.tolist(), south.tolist(), west.tolist())])
    r = q.feet_to_latlong(code, section, south, west, point_datum=point_datum, map_datum=map_datum)
    assert check_rows(r, rows, angle_texts, r["datum"]) == 30
    # Inches, the same path back.
    inches = q.inches_to_latlong(code, section, south / 2000, west / 2000, point_datum=point_datum, map_datum=map_datum)
    assert inches["datum"] == r["datum"]
    assert set(inches["status"][:30]) == {q.POINT_OUTSIDE_AREA}


def test_frames_carry_quadconv_columns():
    lat = rng.uniform(29.9, 42.25, 500)
    lon = rng.uniform(68.3, 80.7, 500)
    lat[:5] = 10
    rows, _ = quadconv_csv(["--point-datum", "WGS84"],
                           [["latlong", repr(a), "0", "0", repr(b), "0", "0"] for a, b in zip(lat, lon)])
    got = frames.convert_latlong(pd.DataFrame({"lat": lat, "lon": -lon}), east_positive=True, point_datum="WGS84",
                                 prefix="q_")
    for i, row in enumerate(rows):
        assert [("" if pd.isna(got["q_" + k][i]) else str(got["q_" + k][i])) for k in OFFSETS] == \
            [row[k] for k in OFFSETS]
        assert got["q_datum_operation"][i] == row["datum_operation"]
        assert (math.isnan(got["q_datum_accuracy_m"][i]) if row["status"] != "ok"
                else got["q_datum_accuracy_m"][i] == float(row["datum_accuracy_m"]))
    assert set(got["q_status"][:5]) == {q.POINT_OUTSIDE_AREA}
    assert set(got["q_message"][:5]) == {q.status_message(q.POINT_OUTSIDE_AREA)}
    feet = pd.DataFrame({"code": [329, 329], "section": [8, 8], "south": [14170, None], "west": [10683, 10683]})
    moved = frames.convert_feet(feet, point_datum="WGS84")
    assert list(moved["datum_operation"]) == [moved.attrs["datum"]["operation"], ""]
    assert frames.convert_inches(feet, point_datum="WGS84").attrs["datum"] == moved.attrs["datum"]


def test_without_datums_nothing_is_added():
    lat, lon = rng.uniform(29.9, 42.25, 200), rng.uniform(68.3, 80.7, 200)
    plain = q.latlong_to_offsets(lat, lon)
    # The map's own datum named: nothing to move.
    for same in (dict(point_datum="NAD27"), dict(map_datum="nad27"), dict(point_datum="nad83", map_datum="NAD83")):
        r = q.latlong_to_offsets(lat, lon, **same)
        assert "datum" not in r and r.keys() == plain.keys()
        for k in plain:
            assert np.array_equal(r[k], plain[k], equal_nan=True)
        f = frames.convert_latlong(pd.DataFrame({"lat": lat, "lon": lon}), **same)
        assert list(f.columns) == ["lat", "lon", *frames.LATLONG_COLUMNS] and "datum" not in f.attrs


@pytest.mark.parametrize("arguments, error", [
    pytest.param(dict(point_datum="WGS85"), ValueError, id="unknown point datum"),
    pytest.param(dict(point_datum="WGS 84"), ValueError, id="a blank in the name"),
    pytest.param(dict(map_datum="WGS84"), ValueError, id="no quad map on WGS 84"),
    pytest.param(dict(point_datum="WGS84", map_datum="ED50"), ValueError, id="unknown map datum"),
    pytest.param(dict(point_datum=4326), TypeError, id="an EPSG code"),
])
def test_unknown_datums_raise(arguments, error):
    for call in (lambda: q.latlong_to_offsets(41.8, 77.1, **arguments),
                 lambda: q.feet_to_latlong(329, 8, 0, 0, **arguments),
                 lambda: frames.convert_latlong(pd.DataFrame({"lat": [41.8], "lon": [77.1]}), **arguments)):
        with pytest.raises(error, match="datum"):
            call()


RUN_ALONE = """
import sys, quadloc
quadloc.latlong_to_offsets([41.8], [77.1])
quadloc.feet_to_latlong(329, 8, 0, 0, point_datum="NAD27")
loaded = lambda: any("libproj" in line for line in open("/proc/self/maps"))
before = loaded()
try:
    quadloc.latlong_to_offsets(41.8, 77.1, point_datum="WGS84")
    print(before, loaded())
except quadloc.DatumUnavailable as e:
    print(before, e.code, e.name)
"""


def run_alone(env=None):
    return subprocess.run([sys.executable, "-c", RUN_ALONE], capture_output=True, text=True, check=True,
                          env={**os.environ, **(env or {})}).stdout.split()


def test_proj_loaded_only_by_a_shift():
    assert run_alone() == ["False", "True"]


def test_no_proj_database_is_a_clear_error(tmp_path):
    before, code, name = run_alone({"PROJ_DATA": str(tmp_path), "PROJ_LIB": str(tmp_path)})
    assert before == "False"
    assert int(code) not in q.DATUM_STATUS_NAMES and name.startswith("PROJ_")
