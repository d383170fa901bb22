#!/usr/bin/env bash
# Builds the Debian package: a Release build configured for /usr with
# Debian's hardening flags, in ./build-deb (or $QUADLOC_DEB_BUILD_DIR), then
# `cpack -G DEB` there.  The database path is given too: it is a cache
# variable, so a build folder first configured for another prefix would keep
# its old one.  The package brings a quadrangle database built from the
# region's list in the tree, data/quads-grid-region.csv (or from the list
# named by QUADLOC_INSTALL_QUADS_CSV).  Extra arguments go to
# CMake's configure step, e.g.
#   packaging/build-deb.sh -DQUADLOC_INSTALL_QUADS_CSV=/path/quads.csv
# for another list, or -DQUADLOC_INSTALL_QUADS_CSV=OFF for none.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
build=${QUADLOC_DEB_BUILD_DIR:-$root/build-deb}

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)

# The package preset (CMakePresets.json) holds the prefix, the database's
# path and what the package leaves out; Debian's flags come from dpkg.
cd "$root"
cmake --preset package -B "$build" \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" "$@"
cmake --build "$build" --parallel
(cd "$build" && cpack -G DEB)
ls -l "$build"/*.deb
