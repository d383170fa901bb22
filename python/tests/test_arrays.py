"""Whole columns: every element of an array call equals the scalar call on
that element, refusals included, and one bad element spoils no other."""

import math

import numpy as np
import pytest

import quadloc as q

rng = np.random.default_rng(20261220)


def with_holes(values, share=0.02):
    """values with a share of NaN (empty cells) at random places."""
    values = values.astype(np.float64)
    values[rng.random(values.shape) < share] = np.nan
    return values


def same(a, b):
    return (a == b) or (isinstance(a, float) and math.isnan(a) and math.isnan(b))


def assert_elementwise(result, scalar_call, columns):
    n = len(columns[0])
    for i in range(n):
        one = scalar_call(*(c[i] for c in columns))
        for key, value in one.items():
            assert same(result[key][i], value), (key, i, [c[i] for c in columns], value, result[key][i])


def test_latlong_to_offsets_array_equals_scalar():
    n = 100_000
    # The grid and around it, points on cell edges, and a few far off.
    lat = rng.uniform(29.5, 42.5, n)
    lon = rng.uniform(68, 81, n)
    lat[: n // 10] = np.round(lat[: n // 10] * 24) / 24
    lon[n // 10 : n // 5] = np.round(lon[n // 10 : n // 5] * 24) / 24
    lat[-100:] = rng.choice([1e308, -1e308, 0.0, 90.0], 100)
    lat, lon = with_holes(lat), with_holes(lon)
    r = q.latlong_to_offsets(lat, lon)
    assert {int(s) for s in np.unique(r["status"])} >= {
        q.OK, q.LAT_DEGREES_NOT_A_NUMBER, q.LON_DEGREES_NOT_A_NUMBER, q.OFFSETS_OUT_OF_RANGE}
    assert_elementwise(r, q.latlong_to_offsets, [lat.tolist(), lon.tolist()])


@pytest.mark.parametrize("convert", [q.feet_to_latlong, q.inches_to_latlong], ids=["feet", "inches"])
def test_offsets_to_latlong_array_equals_scalar(convert):
    n = 20_000
    code = with_holes(rng.integers(100, 10000, n))
    code[:50] = 1e308
    section = with_holes(rng.integers(0, 11, n))
    south = with_holes(rng.uniform(-100, 20000, n))
    west = with_holes(rng.uniform(-100, 20000, n))
    r = convert(code, section, south, west)
    assert len(np.unique(r["status"])) >= 5
    assert_elementwise(r, convert, [code.tolist(), section.tolist(), south.tolist(), west.tolist()])


@pytest.mark.parametrize("convert", [q.zem_to_wq, q.wq_to_zem, q.quad_sheet], ids=["zem", "wq", "sheet"])
def test_codes_array_equals_scalar(convert):
    values = with_holes(np.concatenate([rng.integers(-100, 60000, 20_000), rng.uniform(0, 60000, 1000)]))
    r = convert(values)
    assert (r["status"] != 0).any() and (r["status"] == 0).any()
    for i, v in enumerate(values.tolist()):
        one = convert(v)
        for key, value in one.items():
            if key == "sections":
                np.testing.assert_array_equal(r[key][i], value)
            else:
                assert same(r[key][i], value), (key, v)


def test_broadcasting_and_shapes():
    lat = np.array([[41.5], [40.25]])  # 2 x 1
    lon = np.array([77.1, 77.2, 77.3])  # 3
    r = q.latlong_to_offsets(lat, lon)
    assert r["wq"].shape == (2, 3) and r["status"].dtype == np.uint8
    assert r["zem"][1, 2] == q.latlong_to_offsets(40.25, 77.3)["zem"]
    # A Fortran-ordered and a strided input read the elements they show.
    grid = np.asfortranarray(rng.uniform(40, 41, (4, 5)))
    r = q.latlong_to_offsets(grid, grid[:, ::-1] + 37)
    assert r["feet_west"][3, 1] == q.latlong_to_offsets(grid[3, 1], grid[3, 3] + 37)["feet_west"]
    # Lists, integers and NumPy scalars; an all-scalar call gives scalars.
    r = q.feet_to_latlong([1015, 1015], 5, np.int64(1000), [2000, 0])
    assert r["lat_seconds"].shape == (2,)
    one = q.feet_to_latlong(np.float64(1015), 5, 1000, 2000)
    assert isinstance(one["lat_seconds"], float) and isinstance(one["status"], int)
    assert q.zem_to_wq(np.array([], dtype=np.float64))["wq"].shape == (0,)


def test_extent():
    lat = np.array([42.25, 42.2500001, 29.875, 29.8751, 35, 35, np.nan])
    lon = np.array([70, 70, 70, 70, 68.25, 80.75, 70])
    assert q.in_extent(lat, lon).tolist() == [True, False, False, True, True, False, False]
    assert q.in_extent(41.0, 77.0) is True
    assert q.zem_in_extent([99, 100, 9999, 10000, 329.5]).tolist() == [False, True, True, False, False]
    assert q.wq_in_extent([1151, 1150, 49501, 49502, 49504, 11]).tolist() == [True, False, True, False, True, True]


def test_quad_sheet():
    r = q.quad_sheet(329)
    assert r["status"] == q.OK and r["wq"] == 1151
    assert (r["north"], r["south"], r["west"], r["east"]) == (42.0, 41.875, 77.125, 77.0)
    # Section 1 is the north-west corner, section 9 the south-east one.
    np.testing.assert_array_equal(r["sections"][0], [42.0, 42 - 1 / 24, 77.125, 77.125 - 1 / 24])
    np.testing.assert_array_equal(r["sections"][8], [41.875 + 1 / 24, 41.875, 77 + 1 / 24, 77.0])
    bad = q.quad_sheet([99, 10000, 329.5, np.nan])
    assert (bad["status"] == q.NO_SHEET).all() and np.isnan(bad["sections"]).all()


# label, text, latitude, longitude (NaN: refused)
POINTS = [
    ("dms with marks", "41°52'40\"N 77°4'50\"W", (41 + 52 / 60) + 40 / 3600, (77 + 4 / 60) + 50 / 3600),
    ("decimal with minus", "41.5, -77.25", 41.5, 77.25),
    ("colons", "41:52:40N 77:04:50W", (41 + 52 / 60) + 40 / 3600, (77 + 4 / 60) + 50 / 3600),
    ("east refused", "41.5 77.25 E", math.nan, math.nan),
    ("one angle", "41.5", math.nan, math.nan),
    ("empty", "", math.nan, math.nan),
]


def test_read_point():
    texts = [p[1] for p in POINTS]
    r = q.read_point(texts + [None, b"41.5 -77.25", 3.5])
    for i, (label, _, lat, lon) in enumerate(POINTS):
        assert same(r["latitude"][i], lat) and same(r["longitude"][i], lon), label
        assert r["status"][i] == (q.POINT_UNREADABLE if math.isnan(lat) else q.OK), label
    assert r["status"][-3:].tolist() == [q.POINT_UNREADABLE, q.OK, q.POINT_UNREADABLE]
    one = q.read_point(texts[0])
    assert one["latitude"] == POINTS[0][2] and one["status"] == 0
    # The point read is the one the offsets conversion places.
    assert q.latlong_to_offsets(one["latitude"], one["longitude"])["wq"] == 1151


def test_status_messages():
    assert q.STATUS_NAMES[0] == "OK" and q.status_message(q.OK) == ""
    assert q.status_message(q.NOT_A_VALID_QUAD) == "Not a Valid KV Quad!"
    assert q.status_message(len(q.STATUS_NAMES)) == ""
    # Every refusal has its own text.
    texts = [q.status_message(c) for c in range(1, len(q.STATUS_NAMES))]
    assert all(texts) and len(set(texts)) == len(texts)


def as_objects(values):
    column = np.empty(len(values), dtype=object)
    column[:] = list(values)
    return column


@pytest.mark.parametrize("convert,columns", [
    (q.feet_to_latlong, 4), (q.inches_to_latlong, 4), (q.latlong_to_offsets, 2), (q.dms_to_offsets, 6),
    (q.zem_to_wq, 1), (q.wq_to_zem, 1)], ids=["feet", "inches", "latlong", "dms", "zem", "wq"])
def test_columns_of_texts_read_numbers_as_the_same_doubles(convert, columns):
    # Numbers in object columns (floats, ints, None) take the windows' text
    # entries and must give exactly what the value entries give.
    n = 5000
    scale = {4: [12000, 11, 20000, 20000], 2: [43, 82], 6: [43, 60, 60, 82, 60, 60], 1: [60000]}[columns]
    numbers = [with_holes(rng.uniform(-0.01, 1, n) * s) for s in scale]
    numbers[0][:30] = 1e308
    objects = [as_objects(c.tolist()) for c in numbers]
    objects[0][40:60] = [int(x) for x in range(20)]
    numbers[0][40:60] = range(20)
    objects[-1][60:80] = None
    numbers[-1][60:80] = np.nan
    by_numbers, by_texts = convert(*numbers), convert(*objects)
    assert len(np.unique(by_numbers["status"])) >= 2
    for key in by_numbers:
        np.testing.assert_array_equal(by_texts[key], by_numbers[key], err_msg=key)


# label, call, the same call on numbers (None: refused with the text given)
TEXT_CELLS = [
    ("feet as typed", lambda: q.feet_to_latlong("1015", "5", "1000", " 2000 "), lambda: q.feet_to_latlong(1015, 5, 1000, 2000)),
    ("an empty distance counts 0", lambda: q.feet_to_latlong("1015", "5", "", ""), lambda: q.feet_to_latlong(1015, 5, 0, 0)),
    ("an empty angle counts 0", lambda: q.latlong_to_offsets("41.5", ""), lambda: q.latlong_to_offsets(41.5, 0)),
    ("code not a number", lambda: q.feet_to_latlong("x", 5, 0, 0), "ZEM Map # must be a number."),
    ("section not a number", lambda: q.inches_to_latlong(1015, "five", 0, 0), "Section # must be a number."),
    ("empty code", lambda: q.feet_to_latlong("", 5, 0, 0), "ZEM Map Number Must Be Entered"),
    ("missing distance", lambda: q.feet_to_latlong(1015, 5, [None], "0"), "Feet South must be a number."),
    ("minutes not a number", lambda: q.dms_to_offsets(41, "5o", 0, 77, 0, 0), "Latitude Minutes must be a number."),
    ("zem not a number", lambda: q.zem_to_wq("O100"), "ZEM Map Code must be a number."),
    ("wq empty", lambda: q.wq_to_zem(""), "Re-Enter (4 Digit Minimum)"),
    ("wq not a number", lambda: q.wq_to_zem(b"9152x"), "WQ Map Code must be a number."),
]


@pytest.mark.parametrize("label,call,expected", TEXT_CELLS, ids=[r[0] for r in TEXT_CELLS])
def test_text_cells_as_the_windows_read_them(label, call, expected):
    r = call()
    status = r["status"] if np.ndim(r["status"]) == 0 else r["status"][0]
    if isinstance(expected, str):
        assert q.status_message(status) == expected
    else:
        want = expected()
        assert status == 0
        for key in want:
            assert np.ravel(r[key])[0] == want[key], key


def test_a_mixed_column_refuses_only_its_bad_cells():
    r = q.zem_to_wq(["0100", 4512, None, "x", 2029.0])
    assert r["status"].tolist() == [q.OK, q.OK, q.ZEM_MISSING, q.ZEM_NOT_A_NUMBER, q.OK]
    assert r["wq"][[0, 1, 4]].tolist() == [14, 22074, 9152]
    with pytest.raises(TypeError, match="expected numbers"):
        q.quad_sheet(["329", "x"])
