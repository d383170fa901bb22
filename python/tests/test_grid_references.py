"""UTM and MGRS columns: GeoConvert's and cs2cs's figures, quadconv's, and
each reference read back to its point's quad, section and feet."""

from __future__ import annotations

import os
import shutil
import subprocess
from pathlib import Path

import numpy as np
import pytest

import quadloc

QUADCONV = Path(os.environ.get("QUADLOC_TEST_BIN_DIR", "")) / "quadconv"

rng = np.random.default_rng(20270102)
# The doubles of nine decimals, the texts the tools are given.
LAT = np.array([float(f"{x:.9f}") for x in rng.uniform(29.875, 42.25, 300)])
LON = np.array([float(f"{x:.9f}") for x in -rng.uniform(68.25, 80.75, 300)])  # east-positive, as GPS units write it


def tool(args: list[str], lines: list[str]) -> list[str]:
    if shutil.which(args[0]) is None:
        pytest.skip(f"{args[0]} is not installed (tools/install-deps.sh)")
    out = subprocess.run(args, input="\n".join(lines) + "\n", capture_output=True, text=True, check=True)
    return out.stdout.splitlines()


def points() -> list[str]:
    return [f"{a:.9f} {b:.9f}" for a, b in zip(LAT, LON)]


def test_wgs84_utm_and_mgrs_are_geoconverts():
    u = quadloc.utm(LAT, LON, datum="WGS84", east_positive=True)
    m = quadloc.mgrs(LAT, LON, datum="WGS84", east_positive=True)
    assert (u["status"] == 0).all() and (m["status"] == 0).all()
    expected = tool(["GeoConvert", "-u", "-p", "3"], points())
    got = [f"{int(z)}n {e:.3f} {n:.3f}" for z, e, n in zip(u["zone"], u["easting"], u["northing"])]
    assert got == expected
    assert list(m["mgrs"]) == tool(["GeoConvert", "-m"], points())
    assert set(u["band"]) <= {"R", "S", "T"}


def test_nad27_utm_is_cs2cs_for_each_zone():
    lat, lon = LAT, -LON  # on NAD 1927, west-positive
    u = quadloc.utm(lat, lon, utm_datum="NAD27")
    assert (u["status"] == 0).all()
    for zone in (17, 18, 19):
        at = u["zone"] == zone
        assert at.any()
        out = tool(
            ["cs2cs", "-f", "%.6f", "EPSG:4267", f"EPSG:{26700 + zone}"],
            [f"{a:.9f} {-b:.9f}" for a, b in zip(lat[at], lon[at])],
        )
        cs2cs = np.array([[float(v) for v in line.split()[:2]] for line in out])
        np.testing.assert_allclose(u["easting"][at], cs2cs[:, 0], rtol=0, atol=2e-6)
        np.testing.assert_allclose(u["northing"][at], cs2cs[:, 1], rtol=0, atol=2e-6)


def test_references_read_back_to_the_same_place():
    u = quadloc.utm(LAT, LON, datum="WGS84", east_positive=True)
    texts = [f"{int(z)}{b} {e:.3f} {n:.3f}" for z, b, e, n in zip(u["zone"], u["band"], u["easting"], u["northing"])]
    back = quadloc.read_grid_reference(texts, datum="WGS84", east_positive=True)
    assert (back["status"] == 0).all()
    # To the millimetre: 1e-8 degree.
    np.testing.assert_allclose(back["latitude"], LAT, rtol=0, atol=1e-8)
    np.testing.assert_allclose(back["longitude"], LON, rtol=0, atol=1e-8)
    here = quadloc.latlong_to_offsets(LAT, LON, point_datum="WGS84", east_positive=True)
    there = quadloc.latlong_to_offsets(back["latitude"], back["longitude"], point_datum="WGS84", east_positive=True)
    assert (here["zem"] == there["zem"]).all() and (here["section"] == there["section"]).all()
    assert (abs(here["feet_west"] - there["feet_west"]) <= 1).all()


@pytest.mark.skipif(not QUADCONV.is_file(), reason="no quadconv in QUADLOC_TEST_BIN_DIR")
def test_the_same_as_quadconv():
    csv = "conversion,text\n" + "".join(f'point,"{a:.9f}, {b:.9f}"\n' for a, b in zip(LAT, LON))
    run = subprocess.run(
        [str(QUADCONV), "--point-datum", "WGS84", "--utm", "--mgrs", "--csv"],
        input=csv, capture_output=True, text=True, check=True,
    )
    rows = [line.split(",") for line in run.stdout.splitlines()]
    head = rows[0]
    # The echoed text, in quotes, spans two cells.
    cols = {name: [r[i + 1] for r in rows[1:]] for i, name in enumerate(head) if i >= 2}
    u = quadloc.utm(LAT, LON, datum="WGS84", east_positive=True)
    m = quadloc.mgrs(LAT, LON, datum="WGS84", east_positive=True)
    assert cols["utm_easting"] == [f"{e:.3f}" for e in u["easting"]]
    assert cols["utm_northing"] == [f"{n:.3f}" for n in u["northing"]]
    assert cols["utm_band"] == list(u["band"])
    assert cols["mgrs"] == list(m["mgrs"])


@pytest.mark.parametrize(
    "text, status",
    [
        ("18T 327387.736 4638298.357", quadloc.OK),
        ("18S 327387.736 4638298.357", "UTM_BAND_MISMATCH"),
        ("61T 1 2", "UTM_ZONE_OUT_OF_RANGE"),
        ("41.8778, -77.0806", "NOT_A_GRID_REFERENCE"),
        (None, "NOT_A_GRID_REFERENCE"),
        ("18TAA0000000000", "MGRS_UNREADABLE"),
    ],
)
def test_refusals_by_name(text, status):
    want = status if isinstance(status, int) else getattr(quadloc, status)
    assert want == 0 or quadloc.GRID_REFERENCE_STATUS_NAMES[want] == status
    r = quadloc.read_grid_reference([text])
    assert r["status"][0] == want
    if want:
        assert np.isnan(r["latitude"][0]) and quadloc.status_message(want)


def test_scalars_and_a_bad_datum():
    r = quadloc.utm(41.877778, 77.080556)
    assert isinstance(r["easting"], float) and r["band"] == "T" and r["zone"] == 18
    assert quadloc.mgrs(41.877778, 77.080556)["mgrs"].startswith("18TUM")
    with pytest.raises(ValueError):
        quadloc.utm(41.8, 77.0, utm_datum="NAD83")
