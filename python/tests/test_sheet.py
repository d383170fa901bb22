"""sheet_svg: the sheet's SVG drawn in-process without Qt, byte for byte
quadconv's, its name from a database, refused in the core's words."""

from __future__ import annotations

import os
import subprocess
import sys
from collections.abc import Callable
from pathlib import Path

import pytest

import quadloc

POINT = "41 52 40 N, 77 4 50 W"


def _quadconv_svg(tmp_path: Path, database: Path, *args: str) -> bytes:
    program = Path(os.environ.get("QUADLOC_TEST_BIN_DIR", "")) / "quadconv"
    if not program.is_file():
        pytest.skip("no quadconv in QUADLOC_TEST_BIN_DIR")
    out = tmp_path / "quadconv.svg"
    subprocess.run([str(program), "--quads", str(database), *args, "--picture", str(out)], check=True)
    return out.read_bytes()


@pytest.mark.parametrize(
    "code, point, args",
    [
        pytest.param(329, POINT, ["quad", "329", "--point", POINT], id="code and point"),
        pytest.param("41077-H1", None, ["quad", "41077-H1"], id="cell id alone"),
        pytest.param(329.0, "41.877778, -77.080556", ["quad", "329", "--point", "41.877778, -77.080556"], id="decimal"),
    ],
)
@pytest.mark.parametrize("named", [True, False], ids=["named", "unnamed"])
def test_the_svg_is_quadconvs(
    tmp_path: Path,
    make_database: Callable[[str], Path],
    code: object,
    point: str | None,
    args: list[str],
    named: bool,
) -> None:
    database = make_database("code,quadrangle\n329,Jackson Summit\n" if named else "code,quadrangle\n330,Other\n")
    ours = quadloc.sheet_svg(code, point, database)
    assert ("Jackson Summit" in ours) == named
    assert ours.encode("utf-8") == _quadconv_svg(tmp_path, database, *args)


def test_the_worked_example_holds_its_texts(quads_database: Path) -> None:
    svg = quadloc.sheet_svg(329, POINT, quads_database)
    for text in ["42°00′00″ N", "41°52′30″ N", "77°07′30″ W", "77°00′00″ W", "Jackson Summit", "41077-H1", "14171",
                 "10591"]:
        assert text in svg, text
    sections = [svg[svg.index(">", at) + 1 : svg.index("</text>", at)]
                for at in range(len(svg)) if svg.startswith('<text class="section-number"', at)]
    assert sections == [str(n) for n in range(1, 10)]


def test_a_sheet_is_its_svg_text_and_shows_in_a_notebook(quads_database: Path) -> None:
    sheet = quadloc.sheet_svg(329, database=quads_database)
    assert isinstance(sheet, quadloc.Sheet) and isinstance(sheet, str)
    assert sheet.startswith("<?xml")
    assert sheet._repr_svg_() == sheet.svg == str(sheet)
    assert type(sheet.svg) is str


@pytest.mark.parametrize(
    "code, point, error, said",
    [
        pytest.param(99999, None, ValueError, "ZEM map code 99999", id="no sheet"),
        pytest.param(330, POINT, ValueError, "lies in ZEM map code 329, not in 330", id="point elsewhere"),
        pytest.param(329, "up the hill", ValueError, "Not a point", id="no point"),
        pytest.param("41077-Z9", None, ValueError, "neither a ZEM map code nor a USGS cell id", id="no cell id"),
        pytest.param(329, (41.87, 77.08), TypeError, "one str", id="point not a text"),
        pytest.param([329], None, TypeError, "not list", id="code not a code"),
    ],
)
def test_refusals_say_why(quads_database: Path, code: object, point: object, error: type, said: str) -> None:
    with pytest.raises(error, match=said):
        quadloc.sheet_svg(code, point, quads_database)  # type: ignore[arg-type]


def test_an_unreadable_database_is_told(tmp_path: Path) -> None:
    if not quadloc._core.HAVE_NAMES:
        pytest.skip("this build has no quadrangle lookup")
    bad = tmp_path / "not-a-database.mdb"
    bad.write_bytes(b"no Jet file")
    with pytest.raises(OSError, match="could not be read"):
        quadloc.sheet_svg(329, POINT, bad)


def test_the_module_maps_no_qt(quads_database: Path) -> None:
    # A fresh interpreter: the sheet drawn, then its own maps read; loading
    # Qt afterwards shows the check sees it.
    script = f"""
import ctypes, quadloc
def qt():
    return any("libQt" in line for line in open("/proc/self/maps"))
svg = quadloc.sheet_svg(329, {POINT!r}, {str(quads_database)!r})
print(len(svg) > 0, qt())
ctypes.CDLL("libQt6Core.so.6")
print(qt())
"""
    out = subprocess.run([sys.executable, "-c", script], check=True, capture_output=True, text=True).stdout
    assert out.split() == ["True", "False", "True"]
