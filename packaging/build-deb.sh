#!/usr/bin/env bash
# Builds the Debian package: a Release build configured for /usr with
# Debian's hardening flags, in ./build-deb (or $QUADLOC_DEB_BUILD_DIR), then
# `cpack -G DEB` there.  The database path is given too: it is a cache
# variable, so a build folder first configured for another prefix would keep
# its old one.  Extra arguments go to CMake's configure step, e.g.
#   packaging/build-deb.sh -DQUADLOC_INSTALL_QUADS_CSV=$PWD/../shared/data/quads-grid-region.csv
# for a package that brings a ready quadrangle database.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
build=${QUADLOC_DEB_BUILD_DIR:-$root/build-deb}

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX=/usr \
  -DQUADLOC_QUAD_DATABASE=/usr/share/velkor/Quads2.Mdb \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DBUILD_TESTING=OFF -DQUADLOC_BENCHMARKS=OFF "$@"
cmake --build "$build" --parallel
(cd "$build" && cpack -G DEB)
ls -l "$build"/*.deb
