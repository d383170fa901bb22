#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a given time on its
# seed corpus, then prints executions, coverage and crashes per target.
#   fuzz/run.sh [SECONDS_PER_TARGET] [TARGET...]
# New corpus entries go to a work folder (build-fuzz/corpus), not into the
# seeds; crashing inputs are kept in build-fuzz/crashes/TARGET.
# Exits non-zero when any target found a crash, leak or timeout.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
build=${QUADLOC_FUZZ_BUILD_DIR:-$root/build-fuzz}

# The options are the fuzz preset's (CMakePresets.json).
(cd "$root" && cmake --preset fuzz -B "$build" >/dev/null)
cmake --build "$build" --parallel >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for exe in "$build"/bin/fuzz_*; do targets+=("$(basename "$exe" | sed 's/^fuzz_//')"); done
fi

status=0
printf '%-16s %12s %8s %8s %8s\n' target executions cov features crashes
for t in "${targets[@]}"; do
  exe="$build/bin/fuzz_$t"
  seeds="$root/fuzz/corpus/$t"
  work="$build/corpus/$t"
  crashes="$build/crashes/$t"
  mkdir -p "$work" "$crashes"
  log="$build/fuzz-$t.log"
  set +e
  "$exe" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$crashes/" "$work" "$seeds" >"$log" 2>&1
  rc=$?
  set -e
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{print $2}' | tail -1)
  cov=$(grep -oE '(DONE|INITED|pulse|NEW|REDUCE) +cov: [0-9]+ ft: [0-9]+' "$log" | tail -1 | awk '{print $3, $5}')
  found=$(find "$crashes" -type f | wc -l)
  printf '%-16s %12s %8s %8s %8s\n' "$t" "${execs:-?}" ${cov:-? ?} "$found"
  if [ "$rc" -ne 0 ] || [ "$found" -ne 0 ]; then
    status=1
    echo "  fuzz_$t failed (exit $rc); see $log and $crashes" >&2
  fi
done
exit $status
