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


@pytest.mark.parametrize(
    "convert", [q.zem_to_wq, q.wq_to_zem, q.quad_sheet, q.cell_id], ids=["zem", "wq", "sheet", "cell id"]
)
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


# ---- east-positive longitudes and the grid's edge ---------------------------

# label, call, status, warning, the numbers (wq, zem, section, feet south,
# feet west) as `quadconv latlong` gives them for the point converted.
POINT_WARNINGS = [
    ("inside", lambda: q.latlong_to_offsets(41.8778, 77.0806), q.OK, q.NO_WARNING, (1151, 329, 8, 14163, 10603)),
    # quadconv latlong 41.8778 0 0 -77.0806 0 0: the same numbers, warned
    ("negative longitude", lambda: q.latlong_to_offsets(41.8778, -77.0806), q.OK, q.NEGATIVE_LONGITUDE,
     (7324, 1562, 8, 14159, 744)),
    ("east-positive", lambda: q.latlong_to_offsets(41.8778, -77.0806, east_positive=True), q.OK, q.NO_WARNING,
     (1151, 329, 8, 14163, 10603)),
    # An east longitude read east-positive is off the grid, but no sign slip.
    ("east, east-positive", lambda: q.latlong_to_offsets(41.8778, 77.0806, east_positive=True), q.OK,
     q.OUTSIDE_GRID, (7324, 1562, 8, 14159, 744)),
    # quadconv latlong 29.8 0 0 77.0806 0 0: quad row 100, no feet south
    ("south of the grid", lambda: q.latlong_to_offsets(29.8, 77.0806), q.OK, q.OUTSIDE_GRID,
     (49152, 10029, 5, None, 12326)),
    # quadconv latlong 42.06 0 0 64.56 0 0: ZEM 329 again, another place
    ("east of the grid", lambda: q.latlong_to_offsets(42.06, 64.56), q.OK, q.OUTSIDE_GRID, (652, 329, 5, 8502, 4979)),
    ("north edge inside", lambda: q.latlong_to_offsets(42.25, 77.0), q.OK, q.NO_WARNING, None),
    ("west edge outside", lambda: q.latlong_to_offsets(41.0, 80.75), q.OK, q.OUTSIDE_GRID, None),
    ("refused: no warning", lambda: q.latlong_to_offsets(math.nan, -77.0), q.LAT_DEGREES_NOT_A_NUMBER, q.NO_WARNING,
     None),
    ("dms negative", lambda: q.dms_to_offsets(41, 52, 40, -77, 4, 50), q.OK, q.NEGATIVE_LONGITUDE, None),
    # -77 4 50 east-positive is 77 4 50 W: quadconv latlong 41 52 40 77 4 50
    ("dms east-positive", lambda: q.dms_to_offsets(41, 52, 40, -77, 4, 50, east_positive=True), q.OK, q.NO_WARNING,
     (1151, 329, 8, 14171, 10591)),
    ("dms texts east-positive", lambda: q.dms_to_offsets("41", "52", "40", " -77", "4", "50", east_positive=True),
     q.OK, q.NO_WARNING, (1151, 329, 8, 14171, 10591)),
    ("read point off the grid", lambda: q.read_point("29.5N 77W"), q.OK, q.OUTSIDE_GRID, None),
    ("read point west by its sign", lambda: q.read_point("41.8778, -77.0806"), q.OK, q.NO_WARNING, None),
]


@pytest.mark.parametrize("label,call,status,warning,numbers", POINT_WARNINGS, ids=[r[0] for r in POINT_WARNINGS])
def test_points_off_the_grid_are_warned_of(label, call, status, warning, numbers):
    r = call()
    assert (r["status"], r["warning"]) == (status, warning)
    if numbers is not None:
        got = tuple(None if math.isnan(r[k]) else r[k] for k in ("wq", "zem", "section", "feet_south", "feet_west"))
        assert got == numbers


def test_east_positive_is_the_negated_longitude_exactly():
    lat = rng.uniform(29, 43, 50_000)
    lon = with_holes(rng.uniform(-81, -68, 50_000))
    east = q.latlong_to_offsets(lat, lon, east_positive=True)
    west = q.latlong_to_offsets(lat, -lon)
    for key in west:
        np.testing.assert_array_equal(east[key], west[key], err_msg=key)
    np.testing.assert_array_equal(q.in_extent(lat, lon, east_positive=True), q.in_extent(lat, -lon))


@pytest.mark.parametrize("east_positive", [False, True], ids=["west-positive", "east-positive"])
def test_no_point_off_the_grid_without_a_warning(east_positive):
    # Around the grid and well beyond it, both signs, edges included.
    n = 100_000
    lat = rng.uniform(25, 45, n)
    lon = rng.uniform(-85, 85, n)
    lat[: n // 10] = np.round(lat[: n // 10] * 8) / 8
    lon[n // 10 : n // 5] = np.round(lon[n // 10 : n // 5] * 8) / 8
    r = q.latlong_to_offsets(lat, lon, east_positive=east_positive)
    inside = q.in_extent(lat, lon, east_positive=east_positive)
    assert (r["status"] == q.OK).all()
    assert ((r["warning"] == q.NO_WARNING) == inside).all()
    negative = ~inside & (lon < 0) & (not east_positive)
    assert ((r["warning"] == q.NEGATIVE_LONGITUDE) == negative).all()
    # The texts of the same numbers: the same warnings.
    texts = q.latlong_to_offsets(lat.astype(str), lon.astype(str), east_positive=east_positive)
    if east_positive:
        # quadconv --columns reads an east longitude as east, and refuses it.
        assert (texts["status"][lon > 0] == q.POINT_UNREADABLE).all()
        west = lon < 0
        np.testing.assert_array_equal(texts["warning"][west], r["warning"][west])
    else:
        np.testing.assert_array_equal(texts["warning"], r["warning"])


def test_codes_outside_the_grid_are_warned_of():
    codes = np.concatenate([rng.integers(-200, 12000, 20_000), rng.uniform(0, 12000, 2000)])
    whole = np.floor(codes) == codes
    outside = ~q.zem_in_extent(codes)
    for convert in (q.feet_to_latlong, q.inches_to_latlong):
        r = convert(codes, 5, 1, 1)
        ok = r["status"] == q.OK
        assert ((r["warning"] != q.NO_WARNING) == (ok & outside)).all()
        assert ((r["warning"] == q.ZEM_NOT_WHOLE) == (ok & ~whole)).all()
    r = q.zem_to_wq(codes)
    ok = r["status"] == q.OK
    assert ((r["warning"] == q.ZEM_OUTSIDE_GRID) == (ok & outside & whole)).all()
    numbers = np.concatenate([rng.integers(900, 60000, 20_000), rng.uniform(900, 60000, 2000)])
    r = q.wq_to_zem(numbers)
    ok = r["status"] == q.OK
    assert ((r["warning"] != q.NO_WARNING) == (ok & ~q.wq_in_extent(numbers))).all()
    assert {int(w) for w in np.unique(r["warning"])} == {q.NO_WARNING, q.WQ_OUTSIDE_GRID, q.WQ_NOT_WHOLE}
    assert (q.quad_sheet(codes)["warning"] == q.NO_WARNING).all()  # refused instead


def test_warning_messages():
    assert q.WARNING_NAMES[0] == "NO_WARNING" and q.warning_message(q.NO_WARNING) == ""
    texts = [q.warning_message(c) for c in range(1, len(q.WARNING_NAMES))]
    assert all(texts) and len(set(texts)) == len(texts)
    assert q.warning_message(len(q.WARNING_NAMES)) == ""
    # The negative longitude's text is the point's, with the remedy.
    negative = q.warning_message(q.NEGATIVE_LONGITUDE)
    assert negative.startswith(q.warning_message(q.OUTSIDE_GRID)) and "east_positive=True" in negative
    # No name is shared with a status: each is a module constant.
    assert not set(q.WARNING_NAMES) & set(q.STATUS_NAMES)


# ---- what is not a number -------------------------------------------------

def objects(*values):
    column = np.empty(len(values), dtype=object)
    column[:] = list(values)
    return column


# label, call: each raises TypeError before any work.
NOT_NUMBERS = [
    ("complex array", lambda: q.latlong_to_offsets(np.array([41.8 + 1j]), 77.0)),
    ("complex scalar", lambda: q.zem_to_wq(329 + 0j)),
    ("datetime64", lambda: q.latlong_to_offsets(np.array(["2024-05-01", "NaT"], dtype="datetime64[D]"), 77.0)),
    ("timedelta64", lambda: q.feet_to_latlong(329, 5, np.array([3, 4], dtype="timedelta64[s]"), 0)),
    ("datetime object", lambda: q.feet_to_latlong(objects(329, __import__("datetime").datetime(2024, 5, 1)), 5, 0, 0)),
    ("complex object", lambda: q.latlong_to_offsets(objects(41.8, 2j), 77.0)),
    ("NumPy complex object", lambda: q.wq_to_zem(objects(np.complex128(1151)))),
    ("dict among texts", lambda: q.dms_to_offsets(objects("41", {}), 0, 0, 77, 0, 0)),
    ("list in a cell", lambda: q.zem_to_wq(objects([329], "329"))),
    ("NaT object", lambda: q.zem_to_wq(objects(np.datetime64("NaT"), 329))),
    ("complex for numbers only", lambda: q.in_extent(np.array([41 + 0j]), 77)),
    ("dates for numbers only", lambda: q.quad_sheet(np.array(["2024-05-01"], dtype="datetime64[D]"))),
    ("masked complex", lambda: q.zem_to_wq(np.ma.masked_array([329 + 1j], mask=[False]))),
]


@pytest.mark.parametrize("call", [r[1] for r in NOT_NUMBERS], ids=[r[0] for r in NOT_NUMBERS])
def test_what_is_not_a_number_raises(call):
    with pytest.raises(TypeError):
        call()


def test_a_masked_element_is_a_missing_cell():
    lat = np.ma.masked_array([41.8778, 41.8778, 41.8778], mask=[False, True, False])
    lon = np.ma.masked_array([77.0806, 77.0806, 77.0806], mask=[False, False, True])
    r = q.latlong_to_offsets(lat, lon)
    assert r["status"].tolist() == [q.OK, q.LAT_DEGREES_NOT_A_NUMBER, q.LON_DEGREES_NOT_A_NUMBER]
    assert r["zem"][0] == 329 and np.isnan(r["zem"][1:]).all()
    codes = np.ma.masked_array([329, 329], mask=[True, False])  # integers: no NaN of their own
    assert q.feet_to_latlong(codes, 5, 0, 0)["status"].tolist() == [q.CODE_MISSING, q.OK]
    assert q.zem_to_wq(codes)["status"].tolist() == [q.ZEM_MISSING, q.OK]
    texts = np.ma.masked_array(["329", "329"], mask=[True, False])
    assert q.zem_to_wq(texts)["status"].tolist() == [q.ZEM_MISSING, q.OK]
    assert q.read_point(np.ma.masked_array(["41.5N 77W"] * 2, mask=[True, False]))["status"].tolist() == [
        q.POINT_UNREADABLE, q.OK]
    assert q.in_extent(np.ma.masked_array([41.0, 41.0], mask=[True, False]), 77).tolist() == [False, True]
    # The data under the mask is never read, whatever it holds.
    assert q.zem_to_wq(np.ma.masked_array([329], mask=[True]))["status"] == q.ZEM_MISSING


def test_pandas_missing_values_in_object_columns():
    pd = pytest.importorskip("pandas")
    r = q.zem_to_wq(objects(pd.NA, None, np.float32(329), 329))
    assert r["status"].tolist() == [q.ZEM_MISSING, q.ZEM_MISSING, q.OK, q.OK]
    # A nullable integer column as NumPy gives it: objects with NA.
    r = q.feet_to_latlong(pd.array([329, None], dtype="Int64"), 5, 0, 0)
    assert r["status"].tolist() == [q.OK, q.CODE_MISSING]


# label, latitude cell, longitude cell, east_positive, status, warning, the
# point's numbers (wq, zem, section, feet south, feet west) or None.
TEXT_POINTS = [
    ("decimal west", "41.8778", "77.0806", False, q.OK, q.NO_WARNING, (1151, 329, 8, 14163, 10603)),
    ("decimal negative", "41.8778", "-77.0806", False, q.OK, q.NEGATIVE_LONGITUDE, (7324, 1562, 8, 14159, 744)),
    ("decimal negative, east-positive", "41.8778", "-77.0806", True, q.OK, q.NO_WARNING, (1151, 329, 8, 14163, 10603)),
    # quadconv point 41°52'40"N 77°4'50"W: 1151 329 8 14171 10591
    ("dms letters", "41°52'40\"N", "77°4'50\"W", False, q.OK, q.NO_WARNING, (1151, 329, 8, 14171, 10591)),
    ("dms letters, east-positive", "41°52'40\"N", "77°4'50\"W", True, q.OK, q.NO_WARNING, (1151, 329, 8, 14171, 10591)),
    ("gps minutes", "N41 52.6667", "W077 04.8333", False, q.OK, q.NO_WARNING, None),
    ("dms without letter is west", "41 52 40", "77 4 50", False, q.OK, q.NO_WARNING, (1151, 329, 8, 14171, 10591)),
    ("dms without letter is east, east-positive", "41 52 40", "77 4 50", True, q.POINT_UNREADABLE, q.NO_WARNING, None),
    # -77 4 50 typed is the negative angle: the window's sum of -77, -4, -50
    ("dms with minus", "41 52 40", "-77 4 50", False, q.OK, q.NEGATIVE_LONGITUDE, None),
    ("dms with minus, east-positive", "41 52 40", "-77 4 50", True, q.OK, q.NO_WARNING, (1151, 329, 8, 14171, 10591)),
    ("typeset minus", "41 52 40", "\u221277 4 50", True, q.OK, q.NO_WARNING, (1151, 329, 8, 14171, 10591)),
    ("east letter", "41°52'40\"N", "77°4'50\"E", False, q.POINT_UNREADABLE, q.NO_WARNING, None),
    ("east letter, east-positive", "41°52'40\"N", "77°4'50\"E", True, q.POINT_UNREADABLE, q.NO_WARNING, None),
    ("south letter", "41°52'40\"S", "77°4'50\"W", False, q.POINT_UNREADABLE, q.NO_WARNING, None),
    ("empty counts 0", "41.8778", "", False, q.OK, q.OUTSIDE_GRID, None),
    ("empty is missing, east-positive", "41.8778", " ", True, q.LON_DEGREES_NOT_A_NUMBER, q.NO_WARNING, None),
    ("missing", None, "-77.0806", True, q.LAT_DEGREES_NOT_A_NUMBER, q.NO_WARNING, None),
    ("not an angle", "forty-one", "77.0806", False, q.POINT_UNREADABLE, q.NO_WARNING, None),
    # A missing cell stays missing, beside a text the window does not read.
    ("missing beside an angle", None, "77°4'50\"W", False, q.LAT_DEGREES_NOT_A_NUMBER, q.NO_WARNING, None),
]


@pytest.mark.parametrize("label,lat,lon,east,status,warning,numbers", TEXT_POINTS, ids=[r[0] for r in TEXT_POINTS])
def test_points_in_text_cells(label, lat, lon, east, status, warning, numbers):
    r = q.latlong_to_offsets(objects(lat), objects(lon), east_positive=east)
    assert (r["status"][0], r["warning"][0]) == (status, warning)
    if numbers is not None:
        assert tuple(r[k][0] for k in ("wq", "zem", "section", "feet_south", "feet_west")) == numbers


def test_dms_with_minus_is_the_negative_angle():
    # West-positive, "-77 4 50" in one cell is what the window converts for
    # the fields -77, -4, -50: the negative of 77 4 50, not -77 + 4' + 50".
    cell = q.latlong_to_offsets(objects("41 52 40"), objects("-77 4 50"))
    fields = q.dms_to_offsets(41, 52, 40, -77, -4, -50)
    for key in fields:
        assert cell[key][0] == fields[key], key
