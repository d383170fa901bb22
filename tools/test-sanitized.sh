#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in
# ./build-asan and runs the whole test suite there, leak checking on; then
# lists each skipped test with its reason.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUADLOC_ASAN_BUILD_DIR:-$root/build-asan}
QUADLOC_BUILD_DIR=$build "$root/tools/build.sh" -DQUADLOC_SANITIZE=ON -DQUADLOC_BENCHMARKS=OFF -DQUADLOC_PYTHON=OFF "$@"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
report="$build/Testing/junit.xml"
status=0
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --output-junit "$report" || status=$?
python3 "$root/tools/skip-summary.py" "$report" || true
exit "$status"
