"""Names by code from a small database that quadsdb writes for the test."""

import numpy as np
import pytest

import quadloc as q


@pytest.fixture(scope="module")
def database(make_database):
    # Two records of 1630: the windows' lookup shows the last.
    return make_database("code,quadrangle\n329,Jackson Summit\n1630,Harrisburg East\n1630,Harrisburg West\n"
                         "2147483647,Αθήνα\n")


def test_names_for_a_column(database):
    codes = np.array([[329, 1630, 428], [2147483647, 329.5, 3e9]])
    r = q.quad_names(codes, database)
    assert r["message"] == ""
    assert r["name"].tolist() == [["Jackson Summit", "Harrisburg West", ""], ["Αθήνα", "", ""]]
    assert r["status"].tolist() == [[q.OK, q.OK, q.NOT_A_VALID_QUAD], [q.OK, q.KEY_NOT_WHOLE, q.KEY_OUT_OF_RANGE]]
    # The grid's cell ids, for 428 too, which the database does not hold;
    # none for the codes of no quad, 2147483647 whatever its name.
    assert r["cell_id"].tolist() == [["41077-H1", "40076-C8", "41077-G2"], ["", "", ""]]
    # The database names 2147483647, a code of no quad of the grid.
    assert r["warning"].tolist() == [[q.NO_WARNING] * 3, [q.ZEM_OUTSIDE_GRID, q.NO_WARNING, q.NO_WARNING]]
    one = q.quad_names(329, str(database))
    assert one["name"] == "Jackson Summit" and one["status"] == q.OK
    # The names of converted points: the column's own ZEM codes.
    zem = q.latlong_to_offsets([41.8777, 41.9], [77.08, 77.1])["zem"]
    assert q.quad_names(zem, database)["name"].tolist() == ["Jackson Summit", "Jackson Summit"]


@pytest.mark.parametrize("content", [None, b"not a database"], ids=["missing file", "not a Jet file"])
def test_unreadable_database_refuses_every_element(database, tmp_path, content):
    path = tmp_path / "quads.mdb"
    if content is not None:
        path.write_bytes(content * 100)
    r = q.quad_names([329, 1630], path)
    assert (r["status"] == q.DATABASE_UNREADABLE).all() and r["name"].tolist() == ["", ""]
    assert r["cell_id"].tolist() == ["41077-H1", "40076-C8"]  # no file needed
    assert r["message"].startswith("The quadrangle database " + str(path) + " could not be read: ")


@pytest.mark.parametrize("path", ["{db}\0.txt", b"{db}\0"], ids=["str", "bytes"])
def test_a_path_with_a_nul_raises_as_open_does(database, path):
    # The reader would open the file named before the NUL, the real one.
    path = path.replace("{db}", str(database)) if isinstance(path, str) else path.replace(b"{db}", bytes(database))
    with pytest.raises(ValueError):
        open(path)
    with pytest.raises(ValueError, match="null"):
        q.quad_names([329], path)
    with pytest.raises(ValueError, match="null"):  # and the extension on its own
        q._core.quad_names(np.array([329.0]), str(database) + "\0")


def test_a_path_may_be_bytes_or_a_path(database):
    for path in (database, str(database), bytes(database)):
        assert q.quad_names(329, path)["name"] == "Jackson Summit"
