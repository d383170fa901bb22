#!/usr/bin/env bash
# Installs the Debian packages this project needs to build, run and test.
# Packages already present are skipped, so a warm machine does nothing here.
# The one list of packages lives in this file.
set -euo pipefail

packages=(
  # building
  build-essential cmake ninja-build pkg-config
  # a decimal-comma locale for the tests that prove numbers ignore the locale
  locales
  # numeric core tests and benchmarks
  libgtest-dev libbenchmark-dev
  # the windows
  qt6-base-dev libgl-dev fonts-liberation
  # a quad's drawing as SVG (Qt SVG; PDF, PNG and printing are qt6-base-dev's),
  # and the tests' reading of its PDF (pdfinfo, pdftoppm)
  qt6-svg-dev poppler-utils
  # quads found by name as people write them (Unicode folding)
  libicu-dev
  # the quadrangle database reader and its independent checkers; the
  # reader's system-call filter
  libmdb3 mdbtools-dev mdbtools libseccomp-dev
  # headless window tests, screenshots; real mouse and keyboard input on Xvfb,
  # under a small window manager
  xvfb xauth libxtst-dev openbox
  # what a screen reader hears, read from the accessibility bus on a private
  # session bus
  at-spi2-core python3-pyatspi dbus-daemon
  # fuzzing and sanitizers
  clang libclang-rt-14-dev
  # the layout check of every C++ file (tools/check-format.sh)
  clang-format
  # quadconv's manual page and help, made from docs/quadconv.md at build
  # time; groff renders the page for its tests as man shows it
  pandoc groff-base
  # packaging checks
  desktop-file-utils appstream lintian dpkg-dev file
  # the menu icon's 48-pixel picture, drawn from its SVG at build time
  librsvg2-bin
  # geodesics on the ellipsoid and UTM and MGRS (GeographicLib: the
  # services' grid references, the quad heights' check, and GeoConvert, which
  # the grid references' tests compare with)
  libgeographiclib-dev geographiclib-tools
  # datum shifts (PROJ, its data and its command-line tools for the tests)
  libproj-dev proj-data proj-bin
  # SQLite: the tests copy PROJ's database without NAD 1927's transformations
  libsqlite3-dev
  # xmllint: the KML layers are checked well-formed (no package ships OGC's schema)
  libxml2-utils
  # GDAL/OGR: quadconv's layers are written and read through its library (a
  # module of quadconv's links it); ogrinfo and ogr2ogr read them back and
  # make the tests' inputs
  libgdal-dev gdal-bin
  # the Python module and its tests (Debian's interpreter)
  python3-dev pybind11-dev python3-pybind11 python3-numpy python3-pytest
  # its DataFrame functions, on pandas and on Dask with a local cluster
  python3-pandas python3-dask python3-distributed
  # the QGIS plugin, run headless by its test (qgis_process)
  qgis python3-qgis
)

# Node.js runs one independent check of the database files we write. A machine
# that already has node and npm (from anywhere) keeps them; Debian's come otherwise.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
