"""Quads found by name in a database: the region's list, a small list that
shows the order of the matches, and the build's own database."""

import os
from pathlib import Path

import numpy as np
import pytest

import quadloc as q


def found(r):
    """The quads of a find_quads result as (code, cell id, name, match, edits)."""
    return list(zip(r["zem"].tolist(), r["cell_id"].tolist(), r["name"].tolist(), r["match"].tolist(),
                    r["edits"].tolist()))


@pytest.mark.parametrize("name", ["jackson summit", "Jackson Smt", "JACKSON-SUMMIT", " Jackson  Summit. "])
def test_the_ways_of_writing_a_name_find_329_first(region_database, name):
    r = q.find_quads(name, region_database)
    assert r["status"] == q.OK and r["message"] == ""
    assert found(r)[0] == (329, "41077-H1", "Jackson Summit", q.MATCH_EXACT, 0)


# label, name asked, the first quads found (code, match, edits).
REGION_SEARCHES = [
    ("three of one name, by code", "cameron", [(126, q.MATCH_EXACT, 0), (720, q.MATCH_EXACT, 0),
                                               (2001, q.MATCH_EXACT, 0)]),
    ("the abbreviation written out", "Mount Jewett", [(516, q.MATCH_EXACT, 0)]),
    ("the word abbreviated", "St. Marys", [(717, q.MATCH_EXACT, 0)]),
    ("a blank between words does not count", "McAlevys Fort", [(1323, q.MATCH_EXACT, 0)]),
    ("the name, then a longer one", "mount holly", [(1947, q.MATCH_EXACT, 0), (1828, q.MATCH_PREFIX, 0)]),
    ("beginnings, by code", "jackson", [(329, q.MATCH_PREFIX, 0), (804, q.MATCH_PREFIX, 0)]),
    ("a letter missing from each word", "Jakson Sumit", [(329, q.MATCH_NEAR, 2)]),
]


@pytest.mark.parametrize("name, first", [s[1:] for s in REGION_SEARCHES], ids=[s[0] for s in REGION_SEARCHES])
def test_searches_of_the_regions_names(region_database, name, first):
    r = q.find_quads(name, region_database)
    assert r["status"] == q.OK
    assert [(z, m, e) for z, _, _, m, e in found(r)][: len(first)] == first
    # Each quad's cell id is the grid's.
    assert r["cell_id"].tolist() == q.cell_id(r["zem"])["cell_id"].tolist()


def test_exact_then_prefixes_then_near_by_edits(make_database):
    # Codes against the order of the kinds, so that only the kind can put
    # them in order; 2147483647 is a code of no quad of the grid.
    database = make_database(
        "code,quadrangle\n100,Dobet\n200,Dovr\n300,Dover East\n400,Denver\n600,Rover Creek\n700,Dover\n800,Hover\n"
        "2147483647,Dover Plains\n"
    )
    assert found(q.find_quads("dover", database)) == [
        (700, "41080-D6", "Dover", q.MATCH_EXACT, 0),
        (300, "41080-H6", "Dover East", q.MATCH_PREFIX, 0),
        (2147483647, "", "Dover Plains", q.MATCH_PREFIX, 0),
        (200, "42080-A6", "Dovr", q.MATCH_NEAR, 1),
        (800, "41080-C6", "Hover", q.MATCH_NEAR, 1),
        (100, "42080-B6", "Dobet", q.MATCH_NEAR, 2),
        (400, "41080-G6", "Denver", q.MATCH_NEAR, 2),
    ]  # not Rover Creek: two words for one


def test_searches_that_find_nothing(region_database, tmp_path):
    cases = [
        ("no letter or digit", "-- . --", region_database, q.NO_WORDS_TO_FIND),
        ("no name like it", "Zzyzx Qwerty", region_database, q.NO_QUAD_FOUND),
        ("no such file", "Jackson Summit", tmp_path / "none.mdb", q.DATABASE_UNREADABLE),
    ]
    for label, name, database, status in cases:
        r = q.find_quads(name, database)
        assert r["status"] == status and q.status_message(status) != "", label
        assert r["zem"].shape == r["cell_id"].shape == r["name"].shape == r["match"].shape == (0,), label
        assert r["zem"].dtype == np.int64 and r["match"].dtype == np.uint8, label
        assert (r["message"] != "") == (status == q.DATABASE_UNREADABLE), label
    assert q.find_quads("x", tmp_path / "none.mdb")["message"].startswith(
        f"The quadrangle database {tmp_path / 'none.mdb'} could not be read: ")


def test_bad_calls_raise(region_database):
    with pytest.raises(TypeError, match="quad_names takes codes"):
        q.find_quads(329, region_database)
    with pytest.raises(TypeError):
        q.find_quads(None, region_database)
    with pytest.raises(ValueError, match="null"):
        q.find_quads("Jackson Summit", str(region_database) + "\0")
    # A text that is no UTF-8 is searched, its bad parts separating words.
    assert found(q.find_quads(b"jackson\xffsummit", region_database))[0][0] == 329
    assert found(q.find_quads("jackson\udcffsummit", region_database))[0][0] == 329


def test_the_build_reads_its_own_database_without_a_path():
    # tools/build.sh builds with the database it makes from data/ as the
    # installed one; a build for installing reads it from the prefix.
    build = Path(os.environ.get("QUADLOC_TEST_BIN_DIR", "")).resolve().parent
    if not q._core.HAVE_NAMES or not Path(q.INSTALLED_DATABASE).is_relative_to(build):
        pytest.skip(f"this build reads the database installed at {q.INSTALLED_DATABASE}, not one it made")
    r = q.find_quads("Jackson Smt")
    assert r["status"] == q.OK, r["message"]
    assert found(r)[0] == (329, "41077-H1", "Jackson Summit", q.MATCH_EXACT, 0)
    names = q.quad_names([329, 1630])
    assert names["name"].tolist() == ["Jackson Summit", "Harrisburg West"]
    assert names["cell_id"].tolist() == ["41077-H1", "40076-C8"]
