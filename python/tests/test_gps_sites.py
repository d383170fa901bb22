"""A GPS-style table of 50 well and spring sites (gps_sites.csv: signed
decimal degrees, degrees-minutes-seconds and GPS decimal minutes, as field
crews and GIS exports write them) through the frames, against quadconv
--columns, which reads such a table as its own."""

from __future__ import annotations

import io
import os
import subprocess
from pathlib import Path

import pandas as pd
import pytest

import quadloc
from quadloc import frames

SITES = Path(__file__).with_name("gps_sites.csv")
RESULTS = ["wq", "zem", "section", "feet_south", "feet_west"]


def quadconv(*args: str, stdin: str | None = None) -> pd.DataFrame:
    """quadconv's CSV output, every cell as the text it wrote."""
    program = Path(os.environ.get("QUADLOC_TEST_BIN_DIR", "")) / "quadconv"
    if not program.is_file():
        pytest.skip("no quadconv in this build (QUADLOC_TEST_BIN_DIR)")
    run = subprocess.run([str(program), *args], input=stdin, capture_output=True, text=True, check=True)
    return pd.read_csv(io.StringIO(run.stdout), dtype=str, keep_default_na=False)


def written(frame: pd.DataFrame) -> pd.DataFrame:
    """The result columns as quadconv writes them: whole numbers, empty for none."""
    return frame[RESULTS].apply(lambda c: c.map(lambda x: "" if pd.isna(x) else quadloc.number_text(x)))


@pytest.fixture(scope="module")
def sites() -> pd.DataFrame:
    # As an analyst reads it: pandas' own guess, a column of texts.
    table = pd.read_csv(SITES)
    assert len(table) == 50 and table.lat.dtype == object and table.lon.dtype == object
    return table


def test_east_positive_gives_quadconvs_quads_sections_and_feet(sites: pd.DataFrame) -> None:
    want = quadconv("--columns", "lat=lat,lon=lon", "--csv", str(SITES))
    out = frames.convert_latlong(sites, east_positive=True)
    assert (want.status == "ok").all() and (out.status == quadloc.OK).all()
    assert (out.warning == quadloc.NO_WARNING).all() and (out.message == want.message).all()
    pd.testing.assert_frame_equal(written(out), want[RESULTS])
    # Every site lies on the grid, in quad rows 1 to 99.
    assert out.zem.between(100, 9999).all() and out.feet_south.notna().all()


def test_without_east_positive_every_negative_longitude_is_warned_of(sites: pd.DataFrame) -> None:
    out = frames.convert_latlong(sites)
    right = frames.convert_latlong(sites, east_positive=True)
    negative = sites.lon.str.strip().str.startswith("-")
    assert negative.sum() == 26  # the decimal rows; the others say W
    assert (out.status == quadloc.OK).all()
    assert (out.warning[negative] == quadloc.NEGATIVE_LONGITUDE).all()
    assert (out.message[negative] == quadloc.warning_message(quadloc.NEGATIVE_LONGITUDE)).all()
    # Converted as given, as quadconv latlong converts -77.3 typed: its
    # numbers, with its warning.
    typed = "".join(f"latlong,{r.lat},0,0,{r.lon},0,0\n" for r in sites[negative].itertuples())
    want = quadconv("--csv", stdin="conversion,f1,f2,f3,f4,f5,f6\n" + typed)
    pd.testing.assert_frame_equal(written(out[negative]).reset_index(drop=True), want[RESULTS])
    assert all(quadloc.warning_message(quadloc.NEGATIVE_LONGITUDE).startswith(m) for m in want.message)
    # They name quads of the grid nowhere near the site: never without a word.
    assert (out.zem[negative] != right.zem[negative]).all()
    # The texts with a hemisphere letter need no east_positive.
    assert (out.warning[~negative] == quadloc.NO_WARNING).all()
    pd.testing.assert_frame_equal(out[~negative], right[~negative])
