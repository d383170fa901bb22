"""quadloc.frames: whole DataFrames through the conversions, refusals kept
per row, input columns and index untouched."""

from __future__ import annotations

import io
import math
import os
import subprocess
from pathlib import Path

import numpy as np
import pandas as pd
import pytest

import quadloc
from quadloc import frames

#: The result columns of numbers; a refused row has none of them.
RESULTS = ["wq", "zem", "section", "feet_south", "feet_west"]

# label, lat, lon, expected (wq, zem, section, feet_south, feet_west), with
# the warning it comes with, or the refusal's message.  Columns of numbers:
LATLONG_NUMBERS = [
    # quadconv point 41.8778, -77.0806 (README): 1151 329 8 14163 10603
    ("worked example", 41.8778, 77.0806, ((1151, 329, 8, 14163, 10603), quadloc.NO_WARNING)),
    # quadconv latlong 41.8778 0 0 -77.0806 0 0: converted as given, warned of
    ("negative longitude", 41.8778, -77.0806, ((7324, 1562, 8, 14159, 744), quadloc.NEGATIVE_LONGITUDE)),
    # quadconv latlong 29.8 0 0 77.0806 0 0: quad row 100 has no height
    ("south of the grid", 29.8, 77.0806, ((49152, 10029, 5, None, 12326), quadloc.OUTSIDE_GRID)),
    ("no latitude", None, 77.0806, "Latitude Degrees must be a number."),
    ("too far off", 41.8778, float("inf"), "The latitude and longitude are too large to convert."),
    # Finite, but its WQ map number would not fit in the Int64 column.
    ("beyond 64 bits", -1e300, 77.0806, "The latitude and longitude are too large to convert."),
]
# Columns of texts, as a CSV read without types gives them:
LATLONG_TEXTS = [
    ("blanks around", " 41.8778", "77.0806 ", ((1151, 329, 8, 14163, 10603), quadloc.NO_WARNING)),
    # quadconv point 41°52'40"N 77°4'50"W: 1151 329 8 14171 10591
    ("degrees, minutes, seconds", "41°52'40\"N", "77°4'50\"W", ((1151, 329, 8, 14171, 10591), quadloc.NO_WARNING)),
    ("negative text", "41.8778", "-77.0806", ((7324, 1562, 8, 14159, 744), quadloc.NEGATIVE_LONGITUDE)),
    ("not a number", "forty-one", "77.0806", "The text does not read as one latitude north and one longitude west."),
    ("missing cell", None, "77.0806", "Latitude Degrees must be a number."),
]


@pytest.mark.parametrize(
    "rows, dtype", [(LATLONG_NUMBERS, "float64"), (LATLONG_TEXTS, object)], ids=["numbers", "texts"]
)
def test_latlong_rows_and_refusals(rows, dtype) -> None:
    df = pd.DataFrame(
        {"site": [r[0] for r in rows], "lat": [r[1] for r in rows], "lon": [r[2] for r in rows]},
        index=pd.Index(range(10, 10 * len(rows) + 1, 10), name="row"),
    ).astype({"lat": dtype, "lon": dtype})
    before = df.copy()
    out = frames.convert_latlong(df)

    pd.testing.assert_frame_equal(df, before)  # the input is not changed
    assert list(out.columns) == ["site", "lat", "lon", *frames.LATLONG_COLUMNS]
    pd.testing.assert_frame_equal(out[["site", "lat", "lon"]], df)
    for label, _, _, expected in rows:
        row = out[out.site == label].iloc[0]
        if isinstance(expected, tuple):
            numbers, warning = expected
            assert row.status == quadloc.OK and row.warning == warning, label
            assert row.message == quadloc.warning_message(warning), label
            got = tuple(None if pd.isna(row[c]) else row[c] for c in RESULTS)
            assert got == numbers, label
        else:
            assert row.status != quadloc.OK and row.message == expected, label
            assert row[RESULTS].isna().all() and row.warning == quadloc.NO_WARNING, label
    assert {c: str(out[c].dtype) for c in frames.LATLONG_COLUMNS} == dict(frames.LATLONG_COLUMNS)


def test_latlong_equals_the_module_on_a_random_set() -> None:
    rng = np.random.default_rng(14)
    lat = rng.uniform(29.0, 43.0, 20_000)
    lon = rng.uniform(68.0, 81.0, 20_000)
    out = frames.convert_latlong(pd.DataFrame({"y": lat, "x": -lon}), lat="y", lon="x", east_positive=True)
    want = quadloc.latlong_to_offsets(lat, lon)
    assert (out.status.to_numpy() == want["status"]).all()
    assert (out.warning.to_numpy() == want["warning"]).all() and (want["warning"] != 0).any()
    for column in RESULTS:
        np.testing.assert_array_equal(out[column].to_numpy(dtype=float, na_value=np.nan), want[column], err_msg=column)


def test_codes_and_feet_are_written_as_integers() -> None:
    df = pd.DataFrame({"lat": [41.8778, None, 29.8], "lon": [77.0806, 77.0806, 77.0806]})
    text = frames.convert_latlong(df).to_csv(index=False)
    # A refused row and a quad row without a height leave their cells empty.
    assert text.splitlines()[1:] == [
        "41.8778,77.0806,1151,329,8,14163,10603,0,0,",
        ",77.0806,,,,,,9,0,Latitude Degrees must be a number.",
        f"29.8,77.0806,49152,10029,5,,12326,0,1,{quadloc.warning_message(quadloc.OUTSIDE_GRID)}",
    ]


# label, code, section, south, west, expected (degrees, minutes, "seconds"
# of latitude then longitude) or the refusal's message.
FEET_ROWS = [
    # quadconv feet 1015 5 1000 2000 (README): 41 4 50.12 78 47 56.12
    ("worked example", 1015, 5, 1000, 2000, (41, 4, "50.12", 78, 47, "56.12")),
    # quadconv feet 5 5 1000 2000: the numbers, and the code warned of
    ("code of no quad", 5, 5, 1000, 2000, (42, 19, "50.12", 80, 2, "56.62")),
    ("no code", None, 5, 1000, 2000, "ZEM Map Number Must Be Entered"),
    ("no section", 1015, None, 1000, 2000, "Section Number Must Be Entered"),
    ("neither", None, None, 1000, 2000, "ZEM Map Number and Section Number Must Be Entered"),
    ("no feet south", 1015, 5, None, 2000, "Feet South must be a number."),
]


def test_feet_rows_and_refusals() -> None:
    df = pd.DataFrame(
        [r[1:5] for r in FEET_ROWS], columns=["zem_code", "sec", "s", "w"], index=[r[0] for r in FEET_ROWS]
    )
    out = frames.convert_feet(df, code="zem_code", section="sec", south="s", west="w")
    assert list(out.columns) == ["zem_code", "sec", "s", "w", *frames.FEET_COLUMNS]
    for label, *_, expected in FEET_ROWS:
        row = out.loc[label]
        if isinstance(expected, tuple):
            warning = quadloc.ZEM_OUTSIDE_GRID if label == "code of no quad" else quadloc.NO_WARNING
            assert row.status == quadloc.OK and row.warning == warning, label
            assert row.message == quadloc.warning_message(warning), label
            got = (
                row.lat_degrees,
                row.lat_minutes,
                quadloc.seconds_text(row.lat_seconds),
                row.lon_degrees,
                row.lon_minutes,
                quadloc.seconds_text(row.lon_seconds),
            )
            assert got == expected, label
        else:
            assert row.message == expected, label
            assert row[list(frames.FEET_COLUMNS)[:-3]].isna().all(), label


def test_inches_are_the_feet_on_the_map() -> None:
    # 1 inch on a 1:24,000 map is 2,000 feet on the ground.
    df = pd.DataFrame({"code": [1015], "section": [5], "south": [0.5], "west": [1.0]})
    inches = frames.convert_inches(df)
    feet = frames.convert_feet(df.assign(south=[1000.0], west=[2000.0]))
    assert inches.status[0] == quadloc.OK
    assert quadloc.seconds_text(inches.lat_seconds[0]) == quadloc.seconds_text(feet.lat_seconds[0])
    assert quadloc.seconds_text(inches.lon_seconds[0]) == quadloc.seconds_text(feet.lon_seconds[0])


# label, call on a frame of one point, the exception.
BAD_CALLS = [
    ("missing column", lambda df: frames.convert_latlong(df, lat="latitude"), KeyError),
    ("result column taken", lambda df: frames.convert_latlong(df.assign(zem=1)), ValueError),
    ("missing code column", lambda df: frames.convert_feet(df), KeyError),
    ("two latitude columns", lambda df: frames.convert_latlong(pd.concat([df, df.lat], axis=1)), ValueError),
    # What float64 would take for a number: a date's nanoseconds since 1970,
    # a duration's, a complex number's real part.
    ("dates", lambda df: frames.convert_latlong(df.assign(lat=pd.Timestamp("2024-05-01"))), TypeError),
    ("dates with a time zone", lambda df: frames.convert_latlong(df.assign(lat=pd.Timestamp("2024", tz="UTC"))),
     TypeError),
    ("all NaT", lambda df: frames.convert_latlong(df.assign(lat=pd.NaT).astype({"lat": "datetime64[ns]"})), TypeError),
    ("durations", lambda df: frames.convert_feet(df.assign(code=329, section=5, south=pd.Timedelta("1s"), west=0)),
     TypeError),
    ("complex", lambda df: frames.convert_latlong(df.assign(lon=df.lon + 0j)), TypeError),
    ("objects", lambda df: frames.convert_latlong(df.assign(lat=[{"lat": 41.8778}])), TypeError),
    ("periods", lambda df: frames.convert_latlong(df.assign(lat=pd.Period("2024-05"))), TypeError),
    ("NUL in the database path", lambda df: frames.convert_latlong(df, database="Quads2.Mdb\0.txt"), ValueError),
    ("NUL in add_names", lambda df: frames.add_names(df.assign(zem=329), database="Quads2.Mdb\0"), ValueError),
]


@pytest.mark.parametrize("call, error", [c[1:] for c in BAD_CALLS], ids=[c[0] for c in BAD_CALLS])
def test_calls_that_cannot_make_sense_raise_before_any_work(call, error) -> None:
    with pytest.raises(error):
        call(pd.DataFrame({"lat": [41.8778], "lon": [77.0806]}))


def test_prefix_names_the_results_apart() -> None:
    df = pd.DataFrame({"lat": [41.8778], "lon": [77.0806], "zem": ["theirs"]})
    out = frames.convert_latlong(df, prefix="q_")
    assert out.zem[0] == "theirs" and out.q_zem[0] == 329


def test_empty_frame_keeps_the_dtypes() -> None:
    out = frames.convert_latlong(pd.DataFrame({"lat": pd.Series(dtype="float64"), "lon": pd.Series(dtype="float64")}))
    assert len(out) == 0
    assert {c: str(out[c].dtype) for c in frames.LATLONG_COLUMNS} == dict(frames.LATLONG_COLUMNS)


def test_names_by_code_from_a_database(quads_database: Path) -> None:
    # The last point lies east of the grid, where its ZEM map code is 329
    # too (quadconv latlong 42.06 0 0 64.56 0 0): another place's code.
    df = pd.DataFrame({"lat": [41.8778, 41.8778, None, 30.0, 42.06], "lon": [77.0806, 77.0806, 77.0806, 80.0, 64.56]})
    out = frames.convert_latlong(df, database=quads_database)
    assert list(out.zem.iloc[[0, 4]]) == [329, 329] and out.warning[4] == quadloc.OUTSIDE_GRID
    assert list(out.name) == ["Jackson Summit", "Jackson Summit", "", "", ""]
    # The grid's cell id of each row's quad, whether the database names it
    # or not (9905); none for a refused row or a point off the grid.
    assert out.zem[3] == 9905
    assert list(out.cell_id) == ["41077-H1", "41077-H1", "", "29080-H1", ""]
    assert list(out.name_status) == [
        quadloc.OK, quadloc.OK, quadloc.KEY_NOT_WHOLE, quadloc.NOT_A_VALID_QUAD, quadloc.NO_NAME_OFF_GRID]
    assert list(out.name_message[:2]) == ["", ""] and out.name_message[3] != ""
    assert out.name_message[4] == quadloc.status_message(quadloc.NO_NAME_OFF_GRID)
    points = frames.convert_points(pd.DataFrame({"point": ["42.06N 64.56W", "41.8778, -77.0806"]}), database=quads_database)
    assert list(points.name) == ["", "Jackson Summit"]
    assert list(points.cell_id) == ["", "41077-H1"]
    assert list(points.name_status) == [quadloc.NO_NAME_OFF_GRID, quadloc.OK]


def test_an_unreadable_database_keeps_the_frame(quads_database: Path, tmp_path: Path) -> None:
    damaged = tmp_path / "Quads2.Mdb"
    damaged.write_bytes(b"not a Jet file" * 100)
    out = frames.convert_latlong(pd.DataFrame({"lat": [41.8778], "lon": [77.0806]}), database=damaged)
    assert out.zem[0] == 329 and out.status[0] == quadloc.OK
    assert out.name[0] == "" and out.name_status[0] == quadloc.DATABASE_UNREADABLE
    assert out.cell_id[0] == "41077-H1"  # from the grid, not the file
    # The reader's own reason, not only that there was one.
    assert out.name_message[0].startswith(f"The quadrangle database {damaged} could not be read: ")


# Spellings of points as web maps, GPS units and other tools write them, and
# texts that are not one point north and west.
POINT_TEXTS = [
    "41°52'40\"N 77°4'50\"W",
    "41.8778, -77.0806",
    "N41° 52.667' W077° 04.833'",
    "41:52:40N 077:04:50W",
    "41 52.6667N 77 4.8333W",
    "39.7N 77.0806W",
    "39.7 77.0806",
    "41.875, -77.125",
    "29.8N 77.0806W",
    "41 S 77 W",
    "garbage",
    "",
]


def test_points_as_texts_equal_quadconv_point(tmp_path: Path) -> None:
    quadconv = Path(os.environ.get("QUADLOC_TEST_BIN_DIR", "")) / "quadconv"
    if not quadconv.is_file():
        pytest.skip("no quadconv in this build (QUADLOC_TEST_BIN_DIR)")
    batch = tmp_path / "points.csv"
    pd.DataFrame({"conversion": "point", "text": POINT_TEXTS}).to_csv(batch, index=False)
    run = subprocess.run([str(quadconv), "--csv", str(batch)], capture_output=True, text=True)
    want = pd.read_csv(io.StringIO(run.stdout), dtype={"status": str}, keep_default_na=False)

    out = frames.convert_points(pd.DataFrame({"point": POINT_TEXTS + [None]}))
    assert out.status.iloc[-1] == quadloc.POINT_UNREADABLE  # a missing cell
    assert (want.status == "ok").sum() == 8  # and four refused
    for i, text in enumerate(POINT_TEXTS):
        row = out.iloc[i]
        if want.status[i] == "ok":
            expected = [float(want[c][i]) if want[c][i] != "" else math.nan for c in RESULTS]
            assert row.status == quadloc.OK and row.message == want.message[i], text
            got = [math.nan if pd.isna(x) else float(x) for x in row[RESULTS]]
            np.testing.assert_array_equal(got, expected, err_msg=text)
        else:
            assert row.status == quadloc.POINT_UNREADABLE and row[RESULTS].isna().all(), text
