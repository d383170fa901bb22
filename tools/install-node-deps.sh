#!/usr/bin/env bash
# Installs the Node.js modules of the independent checks, each folder's
# versions pinned by its lock file:
#   companions/quadsdb/tests/mdbreader-check   reads our database files back
#   companions/quadconv/tests/geojson-check    validates quadconv's GeoJSON layers
#   tests/core/geographiclib-check             GeographicLib's DMS spellings for the point reader
# Does nothing for a folder whose module is already there, nor when npm is
# missing. When npm cannot install a module (its registry out of reach, say),
# the check it serves is skipped with that reason in the test summary: those
# checks serve a few tests and should not stop a user's build. Under CI
# (CI=true) they are required and a failed install stops the build.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

install_dir() {
  local dir="$1" module="$2"
  if [ -d "$dir/node_modules/$module" ]; then
    return 0
  fi
  if ! command -v npm >/dev/null 2>&1; then
    echo "install-node-deps: npm not found; the check in $dir will be skipped" >&2
    return 0
  fi
  # Prefer the exact lock file; fall back when this npm cannot use it as it is.
  if (cd "$dir" && { npm ci --no-audit --no-fund || npm install --no-audit --no-fund; }); then
    return 0
  fi
  if [ "${CI:-}" = "true" ]; then
    echo "install-node-deps: npm could not install $module in $dir, and CI requires its check" >&2
    return 1
  fi
  echo "install-node-deps: npm could not install $module; the check in $dir will be skipped" >&2
}

install_dir "$root/companions/quadsdb/tests/mdbreader-check" mdb-reader
install_dir "$root/companions/quadconv/tests/geojson-check" @placemarkio/check-geojson
install_dir "$root/tests/core/geographiclib-check" geographiclib-dms
