#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in
# ./build-asan and runs the whole test suite there, leak checking on; then
# lists each skipped test with its reason.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUADLOC_ASAN_BUILD_DIR:-$root/build-asan}
# The sanitize presets hold the build's options and the sanitizers' run-time
# settings (ctest --preset would test the preset's own folder, not $build).
QUADLOC_PRESET=sanitize QUADLOC_BUILD_DIR=$build "$root/tools/build.sh" "$@"
eval "$(python3 "$root/tools/preset-environment.py" sanitize)"
report="$build/Testing/junit.xml"
status=0
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --output-junit "$report" || status=$?
python3 "$root/tools/skip-summary.py" "$report" || true
exit "$status"
