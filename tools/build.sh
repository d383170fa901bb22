#!/usr/bin/env bash
# Configures and builds the project in ./build (Release), after making sure
# every package it needs is installed.  Extra arguments go to CMake's
# configure step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
if [ -x "$root/tools/install-node-deps.sh" ]; then
  "$root/tools/install-node-deps.sh"
fi
build=${QUADLOC_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build "$build" --parallel
