#!/usr/bin/env bash
# The program before its windows: --help and --version print and end with
# no display at all, and without a display the program says it needs one
# and ends with status 1, rather than Qt's advice to reinstall it.
# Usage: command_line_test.sh QUADLOC VERSION DATABASE
set -uo pipefail
program=$1 version=$2 database=$3
failures=0
tmp=$(mktemp -d "${TMPDIR:-/tmp}/quadloc-cli.XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT

# Runs the program with no display of any kind, plus the settings given.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$program" "${args[@]}" >"$tmp/out" 2>"$tmp/err"
  status=$?
}

expect() {
  local label=$1 want_status=$2 want_out=$3 want_err=$4
  if [ "$status" != "$want_status" ]; then
    echo "FAIL $label: exit $status, not $want_status"; failures=$((failures + 1))
  fi
  if [ "$(cat "$tmp/out")" != "$want_out" ]; then
    echo "FAIL $label: standard output"; diff <(printf '%s\n' "$want_out") "$tmp/out"; failures=$((failures + 1))
  fi
  if [ "$(tail -n 1 "$tmp/err")" != "$want_err" ]; then
    echo "FAIL $label: standard error"; cat "$tmp/err"; failures=$((failures + 1))
  fi
  echo "ok $label"
}

args=(--version); run
expect "--version without a display" 0 "quadloc $version" ""

args=(--version --help); run
expect "only the first argument counts" 0 "quadloc $version" ""

args=(--help); run
help_first=$(head -n 1 "$tmp/out")
grep -q -x -F "  $database" "$tmp/out" || { echo "FAIL --help names no database path $database"; failures=$((failures + 1)); }
[ "$help_first" = "usage: quadloc" ] || { echo "FAIL --help starts with '$help_first'"; failures=$((failures + 1)); }
[ "$status" = 0 ] && [ ! -s "$tmp/err" ] || { echo "FAIL --help: exit $status, $(cat "$tmp/err")"; failures=$((failures + 1)); }
echo "ok --help without a display"

none="quadloc: the windows need a display, and none is set (DISPLAY or WAYLAND_DISPLAY is empty); start quadloc in a desktop session, or under a virtual one (xvfb-run quadloc)"
args=(); run
expect "no display" 1 "" "$none"
args=(--verbose); run
expect "another argument is ignored" 1 "" "$none"
args=(); run DISPLAY=
expect "an empty DISPLAY is none" 1 "" "$none"

# A display that is set but cannot be opened: no X server listens there.
args=(); run DISPLAY=:4711
expect "a display that cannot be opened" 1 "" \
  "quadloc: the windows need a display, and the one set (DISPLAY=:4711) could not be opened"

exit $((failures > 0))
