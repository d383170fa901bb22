#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program, which reads the
# quadrangle database the build made from the region's list (tools/build.sh
# says where).  The windows need a display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/build.sh"
build=${QUADLOC_BUILD_DIR:-$root/build}
if [ ! -x "$build/bin/quadloc" ]; then
  echo "The windows are not built yet; running the conversion examples instead." >&2
  exec ctest --test-dir "$build" --output-on-failure -R 'WorkedExamples'
fi
exec "$build/bin/quadloc"
