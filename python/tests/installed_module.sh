#!/usr/bin/env bash
# Installs the Python component alone into a temporary prefix and imports
# the module from there, outside the build tree: it must find its extension
# beside itself and give a worked example's numbers.
#   installed_module.sh BUILD_DIR PYTHON INSTALL_SUBDIR
set -euo pipefail
build=$1 python=$2 subdir=$3
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cmake --install "$build" --component Python --prefix "$stage" >/dev/null
cd "$stage"
PYTHONPATH="$stage/$subdir" PYTHONDONTWRITEBYTECODE=1 "$python" - "$stage/$subdir" <<'PY'
import sys
import quadloc
assert quadloc.__file__.startswith(sys.argv[1]), quadloc.__file__
r = quadloc.dms_to_offsets(41, 52, 40, 77, 4, 50)
got = [quadloc.number_text(r[k]) for k in ("wq", "zem", "section", "feet_south", "feet_west")]
assert got == ["1151", "329", "8", "14171", "10591"], got
print("installed module:", quadloc.__file__)
PY
