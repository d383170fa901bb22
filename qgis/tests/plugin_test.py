"""The QGIS plugin as QGIS runs it, headless: qgis_process lists the
provider's algorithms and runs each on real layers (a GeoPackage of points
on WGS 84, NAD 1983, NAD 1927, a UTM CRS, and of mixed geometries, made
with OGR), and the results are those of quadconv locate and grid on the
same layers, of its table of points and of the module on the same points.

    plugin_test.py BUILD_DIR QUADCONV DATABASE CMAKE PYTHON_SUBDIR PLUGIN_SUBDIR

The listing is of the plugin and module as `cmake --install` puts them
(PYTHON_SUBDIR and PLUGIN_SUBDIR below the prefix), the runs of the build
tree's.

Exits 77 (skipped) when QGIS is not installed.
"""

import csv
import io
import os
import random
import shutil
import sqlite3
import struct
import subprocess
import sys
import tempfile

build, quadconv, database, cmake, python_subdir, plugin_subdir = sys.argv[1:7]
sys.path.insert(0, os.path.join(build, "python"))
import numpy as np  # noqa: E402
import quadloc  # noqa: E402

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


def qgis_process_program():
    # Debian's /usr/bin/qgis_process wrapper adds an option this version
    # refuses; the program itself is qgis_process.bin.
    found = shutil.which("qgis_process.bin")
    if found:
        return found
    try:
        files = subprocess.run(["dpkg", "-L", "qgis"], capture_output=True, text=True).stdout.split()
    except OSError:
        files = []
    return next((f for f in files if f.endswith("/qgis_process.bin")), None)


program = qgis_process_program()
if program is None:
    print("[  SKIP    ] QGIS is not installed (no qgis_process.bin; tools/install-deps.sh installs qgis)")
    sys.exit(77)

tmp = tempfile.mkdtemp(prefix="quadloc-qgis.")
home = os.path.join(tmp, "home")
runtime = os.path.join(tmp, "runtime")
os.makedirs(home)
os.makedirs(runtime, mode=0o700)
# A profile of its own: nothing of the user's QGIS is read or changed.
env = dict(
    os.environ,
    HOME=home,
    XDG_RUNTIME_DIR=runtime,
    XDG_CONFIG_HOME=os.path.join(home, ".config"),
    XDG_DATA_HOME=os.path.join(home, ".local", "share"),
    QT_QPA_PLATFORM="offscreen",
    QGIS_PLUGINPATH=os.path.join(build, "qgis", "plugins"),
    PYTHONPATH=os.path.join(build, "python"),
    PYTHONDONTWRITEBYTECODE="1",
)


def quadloc_version():
    """The project's version, as quadconv --version says it."""
    return subprocess.run([quadconv, "--version"], capture_output=True, text=True).stdout.split()[-1]


def path(name):
    return os.path.join(tmp, name)


# ---- the module loads no Qt (QGIS 3.22 runs on Qt 5, its own) ---------------
# Imported and at work as the plugin uses it (names read by the reader
# process, a datum shift through PROJ, a quad's sheet drawn), and more.
probe = subprocess.run(
    [sys.executable, "-c",
     "import sys, quadloc, quadloc.frames\n"
     f"db = {database!r}\n"
     "quadloc.latlong_to_offsets('41.877778', '-77.080556', east_positive=True, point_datum='WGS84')\n"
     "quadloc.quad_names([329], db); quadloc.find_quads('Jackson Smt', db); quadloc.quad_sheet(329)\n"
     "quadloc.sheet_svg(329, '41 52 40 N, 77 4 50 W', db)\n"
     "maps = open('/proc/self/maps').read()\n"
     "print('libQt' in maps, any('qt' in m.lower() for m in sys.modules))"],
    env=env, capture_output=True, text=True)
check(probe.stdout.split() == ["False", "False"],
      f"quadloc loads no Qt library or module, at work too ({probe.stdout.strip()}{probe.stderr})")

# ---- the layers -------------------------------------------------------------
# Labelled cases, then points spread over the grid (west longitudes
# negative, as GIS layers write them).
cases = [
    ("worked example", 41.877778, -77.080556),
    ("Norristown", 40.0722222, -75.3611111),
    ("north-west of the grid", 42.2, -80.7),
    ("south-east of the grid", 29.9, -68.3),
    ("off the grid, north", 45.0, -75.0),
    ("east of Greenwich", 48.85, 2.35),
]
rng = random.Random(23)
cases += [(f"random {i}", rng.uniform(29.9, 42.24), rng.uniform(-80.74, -68.26)) for i in range(40)]
with open(path("points.csv"), "w", newline="") as f:
    w = csv.writer(f)
    w.writerow(["id", "site", "zem", "status", "lat", "lon"])  # zem and status: named like results
    for i, (label, lat, lon) in enumerate(cases, 1):
        w.writerow([i, label, f"carried {i}", "input", repr(lat), repr(lon)])
gpkg = path("layers.gpkg")


def ogr2ogr(*args):
    subprocess.run(["ogr2ogr", *args], check=True, env=env)


points_csv = ["-oo", "X_POSSIBLE_NAMES=lon", "-oo", "Y_POSSIBLE_NAMES=lat", "-oo", "AUTODETECT_TYPE=YES"]
ogr2ogr("-f", "GPKG", gpkg, path("points.csv"), "-nln", "wgs84", "-a_srs", "EPSG:4326", *points_csv)
ogr2ogr("-update", gpkg, path("points.csv"), "-nln", "nad27", "-a_srs", "EPSG:4267", *points_csv)
ogr2ogr("-update", gpkg, path("points.csv"), "-nln", "nocrs", *points_csv)
# WGS 84 as QGIS reads a PROJ definition of it, OGC:CRS84, a CRS the tool's
# datum step does not name: QGIS's transform takes it to the map.
ogr2ogr("-update", gpkg, path("points.csv"), "-nln", "crs84", "-a_srs", "+proj=longlat +datum=WGS84 +no_defs",
        *points_csv)
ogr2ogr("-update", gpkg, gpkg, "wgs84", "-nln", "utm", "-t_srs", "EPSG:32618")
ogr2ogr("-update", gpkg, path("points.csv"), "-nln", "nad83", "-a_srs", "EPSG:4269", *points_csv)
with open(path("mixed.csv"), "w", newline="") as f:
    w = csv.writer(f)
    w.writerow(["id", "wkt"])
    # As quadconv locate refuses them, in GDAL's names of the types.
    mixed = [
        ("POINT (-77.080556 41.877778)", None),
        ("POINT Z (-77.080556 41.877778 250)", None),
        ("MULTIPOINT ((-77.080556 41.877778))", "the feature is not a point but a Multi Point"),
        ("LINESTRING (-77.1 41.9,-77.0 41.8)", "the feature is not a point but a Line String"),
        ("POLYGON ((-77.1 41.9,-77.0 41.9,-77.0 41.8,-77.1 41.9))", "the feature is not a point but a Polygon"),
        ("LINESTRING Z (-77.1 41.9 1,-77.0 41.8 2)", "the feature is not a point but a 3D Line String"),
        ("", "the feature has no geometry"),
    ]
    for i, (wkt, _) in enumerate(mixed, 1):
        w.writerow([i, wkt])
ogr2ogr("-update", gpkg, path("mixed.csv"), "-nln", "mixed", "-a_srs", "EPSG:4326", "-nlt", "GEOMETRY",
        "-oo", "GEOM_POSSIBLE_NAMES=wkt", "-oo", "KEEP_GEOM_COLUMNS=NO")

# ---- the plugin installed, with metadata as QGIS's plugin repository asks --
stage = path("stage")
install = subprocess.run([cmake, "--install", build, "--component", "Python", "--prefix", stage],
                         capture_output=True, text=True)
check(install.returncode == 0, f"cmake --install --component Python {install.stderr}")
installed = os.path.join(stage, plugin_subdir)
metadata = {}
try:
    with open(os.path.join(installed, "quad_grid", "metadata.txt")) as f:
        metadata = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
except OSError as e:
    check(False, f"installed metadata.txt: {e}")
required = ["name", "qgisMinimumVersion", "description", "about", "version", "author", "email", "repository"]
check(all(metadata.get(k) for k in required) and metadata["version"] == quadloc_version()
      and metadata.get("hasProcessingProvider") == "yes"
      and all(os.path.isfile(os.path.join(installed, "quad_grid", f)) for f in ("LICENSE", metadata.get("icon", "?"))),
      f"installed metadata.txt has QGIS's required fields, the project's version, a provider; the icon and "
      f"LICENSE beside it: {metadata}")
installed_env = dict(env, QGIS_PLUGINPATH=installed, PYTHONPATH=os.path.join(stage, python_subdir))

# ---- every run at once, after the plugin is enabled in the profile ---------
enable = subprocess.run([program, "plugins", "enable", "quad_grid"], env=env, capture_output=True, text=True)
check(enable.returncode == 0, f"qgis_process plugins enable quad_grid ({enable.stderr.strip()[-300:]})")
db = f"DATABASE={database}"
runs = {
    "list": ["list"],
    "wgs84": ["run", "quadgrid:locatepoints", "--", f"INPUT={gpkg}|layername=wgs84", "NAMES=true", db],
    "nad27": ["run", "quadgrid:locatepoints", "--", f"INPUT={gpkg}|layername=nad27"],
    # A grid read on NAD 1983: the layer's numbers are the map's.
    "nad83 map": ["run", "quadgrid:locatepoints", "--", f"INPUT={gpkg}|layername=nad83", "MAP_DATUM=1"],
    "crs84": ["run", "quadgrid:locatepoints", "--", f"INPUT={gpkg}|layername=crs84", "NAMES=true", db],
    "nocrs": ["run", "quadgrid:locatepoints", "--", f"INPUT={gpkg}|layername=nocrs"],
    "utm": ["run", "quadgrid:locatepoints", "--", f"INPUT={gpkg}|layername=utm", "NAMES=true", db],
    "nad83": ["run", "quadgrid:locatepoints", "--", f"INPUT={gpkg}|layername=nad83", "NAMES=true", db],
    "mixed": ["run", "quadgrid:locatepoints", "--", f"INPUT={gpkg}|layername=mixed"],
    "sections": ["run", "quadgrid:gridlayer", "--", "KIND=2", "EXTENT=-77.2,-76.9,41.8,42.1 [EPSG:4267]",
                 "NAMES=true", db],
    "named": ["run", "quadgrid:gridlayer", "--", "KIND=0", "NAMED_ONLY=true", db],
    "by zem": ["run", "quadgrid:findquad", "--", "BY=0", "VALUE=329"],
    "by wq": ["run", "quadgrid:findquad", "--", "BY=1", "VALUE=1151", "NAMES=true", db],
    "by cell id": ["run", "quadgrid:findquad", "--", "BY=2", "VALUE=41077-h1"],
    "by name": ["run", "quadgrid:findquad", "--", "BY=3", "VALUE=Jackson Smt", db],
    "off the grid": ["run", "quadgrid:findquad", "--", "BY=0", "VALUE=99"],
}
for name, args in runs.items():
    if args[0] == "run":
        args.append(f"OUTPUT={path(name.replace(' ', '_') + '.gpkg')}")
# quadconv's own layers of the same, beside them: locate on each layer
# (named as the plugin's run, "qc " first), and the grid.
quads = ["--quads", database]
sheet = quadloc.quad_sheet(np.arange(100, 10000))
codes = np.arange(100, 10000)
inside = (-sheet["west"] < -76.9) & (-sheet["east"] > -77.2) & (sheet["south"] < 42.1) & (sheet["north"] > 41.8)
rows_in, columns_in = codes[inside] // 100, codes[inside] % 100
# From the extent's north-west quad to its south-east one (rows count
# southwards, columns eastwards).
extent_codes = f"{rows_in.min() * 100 + columns_in.min()}-{rows_in.max() * 100 + columns_in.max()}"
quadconv_runs = {
    "qc wgs84": [*quads, "locate", gpkg, "--layer", "wgs84"],
    "qc nad27": ["locate", gpkg, "--layer", "nad27"],
    "qc nad83 map": ["--map-datum", "NAD83", "locate", gpkg, "--layer", "nad83"],
    "qc crs84": [*quads, "locate", gpkg, "--layer", "crs84"],
    "qc utm": [*quads, "locate", gpkg, "--layer", "utm"],
    "qc nad83": [*quads, "locate", gpkg, "--layer", "nad83"],
    "qc mixed": ["locate", gpkg, "--layer", "mixed"],
    "qc sections": [*quads, "grid", "--sections", "--codes", extent_codes],
    "qc named": [*quads, "grid", "--named"],
}
for name, args in quadconv_runs.items():
    args += ["-o", path(name.replace(" ", "_") + ".gpkg")]
procs = {name: subprocess.Popen([program, *args], env=installed_env if name == "list" else env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
         for name, args in runs.items()}
procs.update({name: subprocess.Popen([quadconv, *args], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
              for name, args in quadconv_runs.items()})
# The way the QGIS application starts and stops the plugin (classFactory,
# initGui, unload), with no window: the provider comes and goes with it.
desktop = """
import sys
from qgis.core import QgsApplication
app = QgsApplication([], False)
app.initQgis()
sys.path.insert(0, sys.argv[1])
import quad_grid
plugin = quad_grid.classFactory(None)
plugin.initGui()
provider = QgsApplication.processingRegistry().providerById("quadgrid")
print(provider.name(), sorted(a.id() for a in provider.algorithms()))
plugin.unload()
print(QgsApplication.processingRegistry().providerById("quadgrid") is None)
"""
procs["desktop"] = subprocess.Popen([sys.executable, "-c", desktop, os.path.join(build, "qgis", "plugins")], env=env,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
# communicate() reads both pipes as the process writes, so a long listing
# cannot fill one and stall it.
done = {}
for name, p in procs.items():
    out, err = p.communicate(timeout=240)
    done[name] = (p.returncode, out, err)
for name, (status, out, err) in done.items():
    if name == "desktop":
        want = "Quad grid ['quadgrid:findquad', 'quadgrid:gridlayer', 'quadgrid:locatepoints']\nTrue"
        check(out.strip() == want, f"the plugin as the QGIS application starts and unloads it: {out}{err[-1000:]}")
        continue
    if name.startswith("qc "):
        # quadconv's status says whether every feature was located.
        check(os.path.isfile(path(name.replace(" ", "_") + ".gpkg")), f"quadconv {name[3:]}: the layer written ({err})")
        continue
    expected = 1 if name == "off the grid" else 0
    check(status == expected, f"qgis_process {name}: exit status {status}" + ("" if status == expected else f"\n{out}{err}"))


# ---- reading a GeoPackage back: attributes, types and exact coordinates -----
def read_gpkg(file):
    if not os.path.isfile(file):
        return [], {}, []  # a run that wrote nothing, told by its own check
    con = sqlite3.connect(file)
    table = con.execute("SELECT table_name FROM gpkg_contents").fetchone()[0]
    columns = con.execute(f'PRAGMA table_info("{table}")').fetchall()
    names = [c[1] for c in columns if c[1] not in ("fid", "geom")]
    types = {c[1]: c[2] for c in columns}
    rows = [dict(zip(names, r[1:]), geom=ring_of(r[0]))
            for r in con.execute(f'SELECT geom, {", ".join(chr(34) + n + chr(34) for n in names)} FROM "{table}" ORDER BY fid')]
    con.close()
    return names, types, rows


def gpkg_layer(name):
    """A layer of the test's GeoPackage, as a file read_gpkg reads."""
    file = path(f"input_{name}.gpkg")
    if not os.path.isfile(file):
        subprocess.run(["ogr2ogr", "-f", "GPKG", file, gpkg, name], check=True, env=env)
    return file


def ring_of(blob):
    """A GeoPackage polygon's outer ring, or a point, as (x, y) doubles."""
    if blob is None:
        return None
    flags = blob[3]
    envelope = {0: 0, 1: 32, 2: 48, 3: 48, 4: 64}[(flags >> 1) & 7]
    wkb = blob[8 + envelope:]
    order = "<" if wkb[0] == 1 else ">"
    kind = struct.unpack(order + "I", wkb[1:5])[0] % 1000
    if kind == 1:
        return struct.unpack(order + "2d", wkb[5:21])
    if kind == 3:
        count = struct.unpack(order + "I", wkb[9:13])[0]
        return [struct.unpack(order + "2d", wkb[13 + 16 * i:29 + 16 * i]) for i in range(count)]
    return kind


# ---- list -------------------------------------------------------------------
listing = done["list"][1]
for line in ("quadgrid:locatepoints\tLocate points on the quad grid", "quadgrid:gridlayer\tQuad grid layer",
             "quadgrid:findquad\tFind quad"):
    check(line in listing and "Quad grid\n" in listing, f"qgis_process list shows {line!r} under Quad grid"
          + ("" if line in listing else f" (the installed plugin did not load: {done['list'][2][-2000:]})"))

# ---- locate -----------------------------------------------------------------
# What quadconv gives for the same points on WGS 84 and on NAD 1983 (its
# own datum step, through PROJ), with names.


def quadconv_table(datum):
    table = subprocess.run([quadconv, "--point-datum", datum, "--quads", database, "--columns", "lat=lat,lon=lon",
                            "--csv", path("points.csv")], capture_output=True, text=True, env=env)
    return {int(r["id"]): r for r in csv.DictReader(io.StringIO(table.stdout))}


quadconv_tables = {"WGS84": quadconv_table("WGS84"), "NAD83": quadconv_table("NAD83")}
by_quadconv = quadconv_tables["WGS84"]
located = ["wq", "zem", "section", "feet_south", "feet_west"]
# The module reads each point as quadconv locate does: its shortest
# decimals, so an east longitude is refused as no point of the grid.
module = quadloc.latlong_to_offsets(np.array([repr(c[1]) for c in cases], dtype=object),
                                    np.array([repr(c[2]) for c in cases], dtype=object), east_positive=True)


def number(v):
    return "" if v is None else str(v)


def module_row(i):
    ok = module["status"][i] == 0
    want = {k: number(int(module[k][i]) if ok and not np.isnan(module[k][i]) else None) for k in located}
    want["usgs_cell_id"] = quadloc.cell_id(module["zem"][i])["cell_id"] if ok and module["warning"][i] == 0 else ""
    want["status"] = "ok" if ok else "refused"
    want["message"] = quadloc.warning_message(module["warning"][i]) if ok else quadloc.status_message(module["status"][i])
    return want


unshifted = ("nad27", "nad83 map")
check(module["status"][[c[2] > 0 for c in cases]].tolist() == [quadloc.POINT_UNREADABLE],
      "the module refuses the east longitude as quadconv does")
for layer, names in (("wgs84", True), ("utm", True), ("nad83", True), ("crs84", True), ("nad27", False),
                     ("nad83 map", False)):
    cols, types, rows = read_gpkg(path(layer.replace(" ", "_") + ".gpkg"))
    expected = ["id", "site", "input_zem", "input_status", "lat", "lon", *located, "usgs_cell_id",
                *(["quadrangle"] if names else []), "status", "message",
                *(["datum_operation", "datum_accuracy_m"] if layer not in unshifted else [])]
    check(cols == expected, f"locate {layer}: the input's fields, then quadconv locate's: {cols}")
    check(all(types[c] in ("INTEGER", "MEDIUMINT", "BIGINT") for c in located),
          f"locate {layer}: codes and feet are integer fields ({[types[c] for c in located]})")
    check([r["id"] for r in rows] == list(range(1, len(cases) + 1))
          and all(r["input_zem"] == f"carried {r['id']}" for r in rows), f"locate {layer}: every feature, its fields kept")
    differ = []
    for r in rows:
        i = r["id"]
        if layer in unshifted:
            # Already on the map datum: the module's numbers.
            want = module_row(i - 1)
            got = {k: number(r[k]) for k in want}
        else:
            q = quadconv_tables["NAD83" if layer == "nad83" else "WGS84"][i]
            want = {k: q[k] for k in [*located, "usgs_cell_id", "quadrangle", "status", "datum_operation",
                                      "datum_accuracy_m"]}
            # A refusal in the module's words (quadconv's has the text read);
            # a quad the database has no record of told as locate tells it.
            want["message"] = q["message"] if q["status"] == "ok" else module_row(i - 1)["message"]
            if q["status"] == "ok" and q["usgs_cell_id"] and not q["quadrangle"]:
                want["message"] = quadloc.status_message(quadloc.NOT_A_VALID_QUAD)
            got = {k: number(r[k]) for k in want}
            if r["datum_accuracy_m"] is not None:
                got["datum_accuracy_m"] = f"{r['datum_accuracy_m']:g}"
            # QGIS names its whole operation, OGC:CRS84's axis order first.
            if layer == "crs84" and got["datum_operation"].endswith(" + " + want["datum_operation"]):
                got["datum_operation"] = want["datum_operation"]
        if got != want:
            differ.append((cases[i - 1][0], got, want))
    check(not differ, f"locate {layer}: every feature's results as " + ("the module's" if layer in unshifted else "quadconv's")
          + "".join(f"\n    {d}" for d in differ[:3]))

cols, types, rows = read_gpkg(path("nocrs.gpkg"))
check(len(rows) == len(cases) and all(r["status"] == "refused" and r["zem"] is None
                                      and "could not be taken from its layer's CRS" in r["message"] for r in rows),
      f"locate, a layer without a CRS: every feature kept, refused: {rows[0]['message']}")

cols, types, rows = read_gpkg(path("mixed.gpkg"))
got = [(r["status"], r["message"]) for r in rows]
want_ok = by_quadconv[1]
for (wkt, refusal), r in zip(mixed, rows):
    if refusal is None:
        check(r["status"] == "ok" and [number(r[k]) for k in located] == [want_ok[k] for k in located],
              f"locate mixed: {wkt} located as quadconv locates the point")
    else:
        check(r["status"] == "refused" and r["message"] == refusal and r["zem"] is None,
              f"locate mixed: {wkt or 'no geometry'} refused, kept: {r['message']}")
check(len(rows) == len(mixed), f"locate mixed: every feature kept ({len(rows)})")

# ---- every located feature as quadconv locate writes it ---------------------
for layer in ("wgs84", "utm", "nad83", "crs84", "nad27", "nad83 map", "mixed"):
    cols, types, rows = read_gpkg(path(layer.replace(" ", "_") + ".gpkg"))
    qc_cols, qc_types, qc_rows = read_gpkg(path("qc_" + layer.replace(" ", "_") + ".gpkg"))
    check(cols == qc_cols and all(types[c] == qc_types[c] for c in cols),
          f"locate {layer}: quadconv locate's fields and types, in its order ({cols} {qc_cols})")
    given_cols, _, given = read_gpkg(gpkg_layer(layer.split()[0]))
    carried = cols[:len(given_cols)]  # the input's fields come first, some renamed
    check(given and [[r[c] for c in carried] for r in rows] == [[g[c] for c in given_cols] for g in given],
          f"locate {layer}: the input's fields carried exactly, as {carried}")
    differ = []
    for r, q in zip(rows, qc_rows):
        # quadconv writes a carried real to 15 digits; the plugin keeps the
        # input's own, checked above.
        got = {c: r[c] for c in qc_cols if c not in carried}
        want = {c: q[c] for c in qc_cols if c not in carried}
        if q["status"] == "refused" and r["message"] == quadloc.status_message(quadloc.POINT_UNREADABLE):
            got["message"] = want["message"]  # quadconv's words add the text it read
        elif r["message"] and q["message"].startswith(r["message"] + " ("):
            got["message"] = want["message"]  # and the code it looked up
        # QGIS names its whole operation, OGC:CRS84's axis order first.
        if layer == "crs84" and r["datum_operation"].endswith(" + " + q["datum_operation"]):
            got["datum_operation"] = want["datum_operation"]
        if got != want:
            differ.append((r["id"], {c: (got[c], want[c]) for c in got if got[c] != want[c]}))
    check(len(rows) == len(qc_rows) and not differ, f"locate {layer}: every feature as quadconv locate writes it"
          + "".join(f"\n    {d}" for d in differ[:3]))

# ---- the grid layer ---------------------------------------------------------
names_all = quadloc.quad_names(codes, database)["name"]


def corners(n, s, w, e):
    c = [(-w, s), (-e, s), (-e, n), (-w, n)]
    return c + c[:1]


cols, types, rows = read_gpkg(path("sections.gpkg"))
want = []
for i in np.flatnonzero(inside):
    for section in range(10):
        edges = sheet["sections"][i, section - 1] if section else (sheet["north"][i], sheet["south"][i], sheet["west"][i], sheet["east"][i])
        want.append((int(codes[i]), int(sheet["wq"][i]), sheet["cell_id"][i], section or None, names_all[i] or None,
                     corners(*(float(e) for e in edges))))
got = [(r["zem"], r["wq"], r["usgs_cell_id"], r["section"], r["quadrangle"], r["geom"]) for r in rows]
check(cols == ["zem", "wq", "usgs_cell_id", "section", "quadrangle"], f"grid layer: quadconv grid's fields {cols}")
check(got == want and len(want) == 90, f"grid layer: the extent's {len(want) // 10} quads and their sections, "
      "corners exactly the module's sheets")
for layer in ("sections", "named"):
    cols, types, rows = read_gpkg(path(layer + ".gpkg"))
    qc_cols, qc_types, qc_rows = read_gpkg(path("qc_" + layer + ".gpkg"))
    check(cols == qc_cols and types == qc_types and rows == qc_rows and rows,
          f"grid layer {layer}: quadconv grid's features, fields, types and corners ({len(rows)}, {len(qc_rows)})")
cols, types, rows = read_gpkg(path("named.gpkg"))
check([r["zem"] for r in rows] == [int(c) for c, n in zip(codes, names_all) if n] and len(rows) == 1089,
      f"grid layer, named only: the database's {len(rows)} quads")

# ---- find quad --------------------------------------------------------------
jackson = corners(42.0, 41.875, 77.125, 77.0)
for run, fields, want in (
    ("by zem", ["zem", "wq", "usgs_cell_id"], [(329, 1151, "41077-H1")]),
    ("by wq", ["zem", "wq", "usgs_cell_id", "quadrangle"], [(329, 1151, "41077-H1", "Jackson Summit")]),
    ("by cell id", ["zem", "wq", "usgs_cell_id"], [(329, 1151, "41077-H1")]),
    ("by name", ["zem", "wq", "usgs_cell_id", "quadrangle", "match"], [(329, 1151, "41077-H1", "Jackson Summit", "exact")]),
):
    cols, types, rows = read_gpkg(path(run.replace(" ", "_") + ".gpkg"))
    got = [tuple(r[c] for c in cols) for r in rows]
    check(cols == fields and got == want and rows[0]["geom"] == jackson, f"find quad {run}: {got}")
message = quadloc.warning_message(quadloc.ZEM_OUTSIDE_GRID)
check(message in done["off the grid"][2], "find quad 99: refused with the module's words")

shutil.rmtree(tmp, ignore_errors=True)
print(f"{len(failures)} failed" if failures else "all passed")
sys.exit(1 if failures else 0)
