#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then lists each
# skipped test with its reason.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/build.sh"
build=${QUADLOC_BUILD_DIR:-$root/build}
report="$build/Testing/junit.xml"
status=0
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --output-junit "$report" || status=$?
python3 "$root/tools/skip-summary.py" "$report" || true
exit "$status"
