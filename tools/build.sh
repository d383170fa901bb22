#!/usr/bin/env bash
# Configures and builds the project in ./build (Release), after making sure
# every package it needs is installed.  Extra arguments go to CMake's
# configure step.
#
# The program has the path of its quadrangle database built in.  This build
# is for running here, not for installing, so it is configured with the path
# of the database it makes itself from data/quads-grid-region.csv, in the
# build folder: the windows, quadconv --names and the Python module name
# quads on the first run.  A -DQUADLOC_QUAD_DATABASE=... argument overrides it.
#
# The build's options are those of a configure preset (CMakePresets.json,
# where they are written once): release, or the one in QUADLOC_PRESET.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
if [ -x "$root/tools/install-node-deps.sh" ]; then
  "$root/tools/install-node-deps.sh"
fi
build=${QUADLOC_BUILD_DIR:-$root/build}
database="$build/packaging/database/Quads2.Mdb"
echo "build: the programs of $build read the quadrangle database it makes, $database"
cd "$root"
cmake --preset "${QUADLOC_PRESET:-release}" -B "$build" -DQUADLOC_QUAD_DATABASE="$database" "$@"
cmake --build "$build" --parallel
