#!/usr/bin/env bash
# Start-up benchmark: runs the program's start-up (bench_startup_quadloc) and
# a minimal Qt Widgets program (bench_startup_minimal) alternately, N times
# each, and prints the median wall time and median peak resident memory of
# each, and their ratios.  Both stop at the first expose of their window and
# report their own peak resident memory (getrusage) on the way out.
#
#   run-startup-bench.sh [N]          on the current display, or offscreen
#                                     when there is none
#   xvfb-run -a run-startup-bench.sh  on a virtual X display
set -euo pipefail

runs=${1:-30}
here=$(cd "$(dirname "$0")" && pwd)
programs=(bench_startup_quadloc bench_startup_minimal)
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
fi

declare -A times memories
for program in "${programs[@]}"; do
  "$here/$program" >/dev/null 2>&1  # warm the file cache once
  times[$program]=""
  memories[$program]=""
done

for ((i = 0; i < runs; i++)); do
  for program in "${programs[@]}"; do
    start=$(date +%s%N)
    report=$("$here/$program" 2>/dev/null)
    end=$(date +%s%N)
    times[$program]+="$(((end - start) / 1000)) "
    memories[$program]+="${report#peak_rss_kib=} "
  done
done

median() {
  tr ' ' '\n' | grep -v '^$' | sort -n |
    awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

platform=${QT_QPA_PLATFORM:-xcb on ${DISPLAY:-?}}
echo "platform: $platform; $runs runs of each, alternating"
declare -A mt mm
for program in "${programs[@]}"; do
  mt[$program]=$(echo "${times[$program]}" | median)
  mm[$program]=$(echo "${memories[$program]}" | median)
  awk -v p="$program" -v t="${mt[$program]}" -v m="${mm[$program]}" \
    'BEGIN { printf "%-24s median %8.1f ms   median peak RSS %8.0f KiB\n", p, t / 1000, m }'
done
awk -v a="${mt[bench_startup_quadloc]}" -v b="${mt[bench_startup_minimal]}" \
  'BEGIN { printf "time ratio    %.3f (goal: at most 1.25)\n", a / b }'
awk -v a="${mm[bench_startup_quadloc]}" -v b="${mm[bench_startup_minimal]}" \
  'BEGIN { printf "memory ratio  %.3f (goal: at most 1.2)\n", a / b }'
