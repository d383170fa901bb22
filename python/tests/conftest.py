"""Fixtures shared by the module's, the frames' and the Dask tests."""

from __future__ import annotations

import os
import subprocess
from collections.abc import Callable
from pathlib import Path

import pytest

import quadloc

#: The region's quad list in the tree (data/README.md), with each quad's
#: USGS cell id and south-east corner.
REGION_LIST = Path(__file__).resolve().parents[2] / "data" / "quads-grid-region.csv"


@pytest.fixture(scope="session")
def make_database(tmp_path_factory: pytest.TempPathFactory) -> Callable[[str | Path], Path]:
    """Writes a quadrangle database with the build's quadsdb from a CSV list,
    given as its text or as a file."""
    quadsdb = Path(os.environ.get("QUADLOC_TEST_BIN_DIR", "")) / "quadsdb"
    if not quadloc._core.HAVE_NAMES or not quadsdb.is_file():
        pytest.skip("this build has no quadrangle lookup or no quadsdb (QUADLOC_TEST_BIN_DIR)")

    def make(rows: str | Path) -> Path:
        folder = tmp_path_factory.mktemp("quads")
        csv = rows if isinstance(rows, Path) else folder / "quads.csv"
        if not isinstance(rows, Path):
            csv.write_text(rows, encoding="utf-8")
        mdb = folder / "Quads2.Mdb"
        subprocess.run([str(quadsdb), str(csv), str(mdb)], check=True, capture_output=True)
        return mdb

    return make


@pytest.fixture(scope="session")
def quads_database(make_database: Callable[[str | Path], Path]) -> Path:
    """A quadrangle database naming 329, the worked example's quad."""
    return make_database("code,quadrangle\n329,Jackson Summit\n")


@pytest.fixture(scope="session")
def region_database(make_database: Callable[[str | Path], Path]) -> Path:
    """The database the build makes from the region's list, made here again
    from the same list."""
    return make_database(REGION_LIST)
