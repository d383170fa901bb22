#!/usr/bin/env bash
# The damaged-file campaign: COUNT mutants of the tool-made fixtures and of
# the Access-made files in the shared material (classic damage, damage aimed
# at the file's structure, rewrites during the read), each through the whole
# quadrangle lookup with the reader built under AddressSanitizer and
# UndefinedBehaviorSanitizer, every read that succeeds judged against the
# original file, then the counts table.
#   fuzz/damaged-campaign.sh [COUNT] [JOBS]
# Environment: QUADLOC_CAMPAIGN_BUILD_DIR (default ./build-campaign, a
# sanitizer build of its own), QUADLOC_CAMPAIGN_SEED (default 1),
# QUADLOC_CAMPAIGN_FIRST (first mutant number, default 0),
# QUADLOC_CAMPAIGN_GENERATION (2, or 1 for the first campaign's mutants),
# QUADLOC_CAMPAIGN_CHECK (all, the default; names: crashes and the names of
# "Quads" only; or crashes),
# QUADLOC_CAMPAIGN_OUT (default <build>/campaign-<seed>).
# Exits 1 when a fault of our own code or of the windows' side was found,
# or (check all) a silent wrong or lost name, value or row outside stored text.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
count=${1:-25000}
jobs=${2:-8}
build=${QUADLOC_CAMPAIGN_BUILD_DIR:-$root/build-campaign}
seed=${QUADLOC_CAMPAIGN_SEED:-1}
first=${QUADLOC_CAMPAIGN_FIRST:-0}
generation=${QUADLOC_CAMPAIGN_GENERATION:-2}
case ${QUADLOC_CAMPAIGN_CHECK:-all} in
  all) check=--check ;;
  names) check=--check-names ;;
  crashes) check=--check-crashes ;;
  *) echo "QUADLOC_CAMPAIGN_CHECK is all, names or crashes" >&2; exit 2 ;;
esac
out=${QUADLOC_CAMPAIGN_OUT:-$build/campaign-$seed}

"$root/tools/install-deps.sh"
# The sanitize preset's build (CMakePresets.json), without the windows.
(cd "$root" && cmake --preset sanitize -B "$build" -DQUADLOC_WINDOWS=OFF >/dev/null)
cmake --build "$build" --parallel "$jobs" --target quadloc-damaged-campaign quadloc-mdb-reader quads_fixtures >/dev/null

access=(--access-made "$root/tests/fixtures/access-made")
# The driver's own sanitizer settings; it sets the reader's per run.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
rm -rf "$out"
exec "$build/bin/quadloc-damaged-campaign" --count "$count" --jobs "$jobs" --seed "$seed" --first "$first" \
  --generation "$generation" --tool-made "$build/fixtures" "${access[@]}" --out "$out" "$check"
