"""Fixtures shared by the frames and Dask tests."""

from __future__ import annotations

import os
import subprocess
from pathlib import Path

import pytest

import quadloc


@pytest.fixture(scope="session")
def quads_database(tmp_path_factory: pytest.TempPathFactory) -> Path:
    """A quadrangle database written by the build's quadsdb, naming 329, the
    worked example's quad."""
    quadsdb = Path(os.environ.get("QUADLOC_TEST_BIN_DIR", "")) / "quadsdb"
    if not quadloc._core.HAVE_NAMES or not quadsdb.is_file():
        pytest.skip("this build has no quadrangle lookup or no quadsdb (QUADLOC_TEST_BIN_DIR)")
    folder = tmp_path_factory.mktemp("quads")
    csv = folder / "quads.csv"
    csv.write_text("code,quadrangle\n329,Jackson Summit\n", encoding="utf-8")
    mdb = folder / "Quads2.Mdb"
    subprocess.run([str(quadsdb), str(csv), str(mdb)], check=True, capture_output=True)
    return mdb
