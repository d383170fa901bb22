#!/usr/bin/env bash
# Runs a test program under a small window manager (openbox) on the display
# in DISPLAY, which run-under-xvfb.sh provides, and stops the manager
# afterwards.  Exits 77 (skipped) with the reason when openbox is missing.
set -u
if ! command -v openbox >/dev/null 2>&1; then
  echo "SKIP: openbox is not installed (tools/install-deps.sh installs it)"
  exit 77
fi
dir=$(mktemp -d)
wm=
stop() {
  if [ -n "$wm" ]; then
    kill "$wm" 2>/dev/null
    wait "$wm" 2>/dev/null
  fi
  rm -rf "$dir"
}
trap stop EXIT
# Its own empty settings: no user configuration, no session manager.  It
# names itself on the display early, but gives new windows the focus only
# once its start-up has ended, when it runs the --startup command.
HOME="$dir" XDG_CONFIG_HOME="$dir/config" openbox --sm-disable --startup "touch $dir/ready" >"$dir/log" 2>&1 &
wm=$!
for _ in $(seq 100); do
  [ -e "$dir/ready" ] && break
  kill -0 "$wm" 2>/dev/null || break
  sleep 0.1
done
if [ ! -e "$dir/ready" ]; then
  echo "SKIP: openbox could not start:"
  cat "$dir/log"
  exit 77
fi
"$@"
status=$?
if [ "$status" -ne 0 ]; then
  echo "openbox said:"
  cat "$dir/log"
fi
exit "$status"
