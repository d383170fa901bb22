"""USGS cell ids from the grid, with no database: held to the region's list
and read back."""

import csv

import numpy as np
import pytest

import quadloc as q
from conftest import REGION_LIST


def test_every_quad_of_the_regions_list_has_its_cell_id():
    with REGION_LIST.open(encoding="utf-8", newline="") as f:
        rows = list(csv.DictReader(f))
    assert len(rows) == 1089  # the whole list, as data/README.md describes it
    codes = np.array([int(r["code"]) for r in rows])
    ids = [r["usgs_cell_id"] for r in rows]
    got = q.cell_id(codes)
    assert (got["status"] == q.OK).all()
    mismatches = [(c, want, have) for c, want, have in zip(codes, ids, got["cell_id"]) if want != have]
    assert mismatches == []
    back = q.zem_of_cell_id(ids)
    assert (back["status"] == q.OK).all()
    np.testing.assert_array_equal(back["zem"], codes)


def test_every_quad_of_the_grid_reads_back():
    codes = np.arange(100, 10000)
    ids = q.cell_id(codes)["cell_id"]
    assert len(set(ids)) == len(codes)  # no two quads share an id
    np.testing.assert_array_equal(q.zem_of_cell_id(ids)["zem"], codes)


# label, code, cell id ("" for none).  Worked by hand from the corners: code
# 100 x row + column, south edge 42.25 - row / 8, east edge 80.75 - (column
# + 1) / 8.
CODES = [
    ("worked example", 329, "41077-H1"),
    ("first code", 100, "42080-B6"),
    ("last code", 9999, "29068-H3"),
    ("last column of a block", 1630, "40076-C8"),
    ("row 0, north of the grid", 99, ""),
    ("beyond 9999", 10000, ""),
    ("a fraction", 329.5, ""),
    ("negative", -329, ""),
    ("missing", np.nan, ""),
    ("infinite", np.inf, ""),
]


@pytest.mark.parametrize("code, expected", [c[1:] for c in CODES], ids=[c[0] for c in CODES])
def test_cell_id_of_a_code(code, expected):
    r = q.cell_id(code)
    assert r["cell_id"] == expected and r["warning"] == q.NO_WARNING
    assert r["status"] == (q.OK if expected else q.NO_CELL_ID)
    # quad_sheet gives the same id beside the sheet.
    assert q.quad_sheet(code)["cell_id"] == expected


def test_cell_ids_keep_the_shape():
    r = q.cell_id([[329, 99], [9999, 100]])
    assert r["cell_id"].tolist() == [["41077-H1", ""], ["29068-H3", "42080-B6"]]
    assert r["status"].tolist() == [[q.OK, q.NO_CELL_ID], [q.OK, q.OK]]
    assert q.quad_sheet([[329], [99]])["cell_id"].tolist() == [["41077-H1"], [""]]


# label, text, ZEM map code (None: none), status.
CELL_IDS = [
    ("worked example", "41077-H1", 329, q.OK),
    ("lower-case row letter", "41077-h1", 329, q.OK),
    ("blanks around", " 41077-H1\t", 329, q.OK),
    ("UTF-8 bytes", b"41077-H1", 329, q.OK),
    ("last quad", "29068-H3", 9999, q.OK),
    ("row letter beyond H", "41077-I1", None, q.NOT_A_CELL_ID),
    ("column 9", "41077-H9", None, q.NOT_A_CELL_ID),
    ("column 0", "41077-H0", None, q.NOT_A_CELL_ID),
    ("no dash", "41077H1", None, q.NOT_A_CELL_ID),
    ("four digits", "4107-H11", None, q.NOT_A_CELL_ID),
    ("text after it", "41077-H1x", None, q.NOT_A_CELL_ID),
    ("blank inside", "41077 -H1", None, q.NOT_A_CELL_ID),
    ("full-width digits", "４１０７７-H1", None, q.NOT_A_CELL_ID),
    ("empty", "", None, q.NOT_A_CELL_ID),
    ("missing", None, None, q.NOT_A_CELL_ID),
    # Written as ids, of quads outside the part of the grid the codes name.
    ("north of the grid", "42080-H1", None, q.CELL_ID_OFF_GRID),
    ("quad row 100", "29068-G3", None, q.CELL_ID_OFF_GRID),
    ("west of the grid", "42080-B7", None, q.CELL_ID_OFF_GRID),
    ("east of the grid", "35068-A2", None, q.CELL_ID_OFF_GRID),
    ("far away, lower case", "45120-a1", None, q.CELL_ID_OFF_GRID),
]


@pytest.mark.parametrize("text, zem, status", [c[1:] for c in CELL_IDS], ids=[c[0] for c in CELL_IDS])
def test_zem_of_a_cell_id(text, zem, status):
    column = np.empty(1, dtype=object)
    column[0] = text
    r = q.zem_of_cell_id(column)
    assert r["status"][0] == status and r["warning"][0] == q.NO_WARNING
    if zem is None:
        assert np.isnan(r["zem"][0])
    else:
        assert r["zem"][0] == zem


def test_cell_ids_read_back_keep_the_shape():
    r = q.zem_of_cell_id(np.array([["41077-H1", "x"], ["42080-B6", "29068-H3"]]))
    np.testing.assert_array_equal(r["zem"], [[329, np.nan], [100, 9999]])
    one = q.zem_of_cell_id("41077-H1")
    assert one["zem"] == 329 and isinstance(one["zem"], float) and one["status"] == q.OK
