"""Random rows through the module and through quadconv --csv, the windows'
text path: the same numbers, written as the windows write them, and the
same refusals with the same texts."""

import csv
import io
import math
import os
import subprocess
from pathlib import Path

import numpy as np
import pytest

import quadloc as q

QUADCONV = Path(os.environ.get("QUADLOC_TEST_BIN_DIR", "")) / "quadconv"
rng = np.random.default_rng(7)
N = 5000


def typed(x):
    """A number as typed into the window, the shortest text that reads back
    as the same double; NaN is the empty field."""
    return "" if math.isnan(x) else repr(x)


def quadconv_rows(rows):
    if not QUADCONV.is_file():
        pytest.skip("no quadconv in this build (QUADLOC_TEST_BIN_DIR)")
    text = "conversion,f1,f2,f3,f4,f5,f6\n" + "".join(",".join(r) + "\n" for r in rows)
    out = subprocess.run([str(QUADCONV), "--csv"], input=text, capture_output=True, text=True).stdout
    return list(csv.DictReader(io.StringIO(out)))


def holes(values, share=0.03):
    values = values.astype(np.float64)
    values[rng.random(values.shape) < share] = np.nan
    return values


def quadconv_warning(warning, typed):
    """The message quadconv writes in an ok row for the module's warning:
    the same words, the code quoted as typed where the module says "the
    ZEM map code", and for a negative longitude without the module's
    east_positive remedy."""
    text = q.warning_message(warning)
    if warning == q.NEGATIVE_LONGITUDE:
        return text[: text.index(": pass east_positive")]
    for subject in ("ZEM map code", "WQ map number"):
        if text.startswith("the " + subject):
            return subject + " " + typed + text[len("the " + subject):]
    return text


def check_status(r, i, row, typed=""):
    assert row["status"] == ("ok" if r["status"][i] == 0 else "refused"), row
    if r["status"][i] != 0:
        assert row["message"] == q.status_message(r["status"][i]), row
        assert r["warning"][i] == q.NO_WARNING, row
    else:
        # Every warning of quadconv's and none more.
        assert row["message"] == quadconv_warning(r["warning"][i], typed), row


@pytest.mark.parametrize("unit", ["feet", "inches"])
def test_offsets_to_latlong_as_quadconv(unit):
    code = holes(rng.integers(-50, 12000, N))
    section = holes(rng.integers(0, 11, N))
    south = rng.uniform(-50, 20000, N) * (1 if unit == "feet" else 1 / 2000)
    west = rng.uniform(-50, 20000, N) * (1 if unit == "feet" else 1 / 2000)
    south[:20] = 1e308
    convert = q.feet_to_latlong if unit == "feet" else q.inches_to_latlong
    r = convert(code, section, south, west)
    rows = quadconv_rows([[unit, typed(c), typed(s), typed(a), typed(b)] for c, s, a, b in
                          zip(code.tolist(), section.tolist(), south.tolist(), west.tolist())])
    assert len(rows) == N
    for i, row in enumerate(rows):
        check_status(r, i, row, typed(code[i]))
        if r["status"][i] == 0:
            mine = [q.number_text(r["lat_degrees"][i]), q.number_text(r["lat_minutes"][i]),
                    q.seconds_text(r["lat_seconds"][i]), q.number_text(r["lon_degrees"][i]),
                    q.number_text(r["lon_minutes"][i]), q.seconds_text(r["lon_seconds"][i])]
            theirs = [row[k] for k in ("lat_deg", "lat_min", "lat_sec", "lon_deg", "lon_min", "lon_sec")]
            assert mine == theirs, (row, mine)


def test_latlong_to_offsets_as_quadconv():
    lat = rng.uniform(29, 43, N)
    lon = rng.uniform(67, 82, N)
    lon[-N // 5 :] *= -1  # written as GIS files write them: warned of
    lat[:500] = np.round(lat[:500] * 24) / 24  # on section edges
    lon[500:1000] = np.round(lon[500:1000] * 24) / 24
    lat[-10:] = 1e308
    r = q.latlong_to_offsets(lat, lon)
    assert {int(w) for w in np.unique(r["warning"])} == {q.NO_WARNING, q.OUTSIDE_GRID, q.NEGATIVE_LONGITUDE}
    rows = quadconv_rows([["latlong", typed(a), "0", "0", typed(b), "0", "0"] for a, b in
                          zip(lat.tolist(), lon.tolist())])
    assert len(rows) == N
    for i, row in enumerate(rows):
        check_status(r, i, row)
        if r["status"][i] == 0:
            south = r["feet_south"][i]
            mine = [q.number_text(r["wq"][i]), q.number_text(r["zem"][i]), q.number_text(r["section"][i]),
                    "" if math.isnan(south) else q.number_text(south), q.number_text(r["feet_west"][i])]
            assert mine == [row[k] for k in ("wq", "zem", "section", "feet_south", "feet_west")], row


@pytest.mark.parametrize("conversion", ["zem", "wq"])
def test_map_codes_as_quadconv(conversion):
    values = holes(np.concatenate([rng.integers(-100, 60000, N), rng.uniform(900, 60000, 200)]))
    r = (q.zem_to_wq if conversion == "zem" else q.wq_to_zem)(values)
    rows = quadconv_rows([[conversion, typed(v)] for v in values.tolist()])
    assert len(rows) == len(values)
    key = "wq" if conversion == "zem" else "zem"
    for i, row in enumerate(rows):
        check_status(r, i, row, typed(values[i]))
        if r["status"][i] == 0:
            assert q.number_text(r[key][i]) == row[key], row
