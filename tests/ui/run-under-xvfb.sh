#!/usr/bin/env bash
# Runs a test program on an Xvfb server of its own, on whatever display
# number is free, and stops the server afterwards.  Exits 77 (skipped) with
# the reason when no server can be started.
set -u
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "SKIP: Xvfb is not installed (tools/install-deps.sh installs it)"
  exit 77
fi
dir=$(mktemp -d)
xvfb=
stop() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
  fi
  rm -rf "$dir"
}
trap stop EXIT
# -displayfd: the server picks a free display and writes its number when ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$dir/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$dir/display" ]; then
  echo "SKIP: Xvfb could not start:"
  cat "$dir/log"
  exit 77
fi
display=":$(head -n 1 "$dir/display")"
# Under the sanitizers: libxkbcommon-x11, which reads the keyboard map when
# the xcb platform starts, gives strndup a name that ends right at the end of
# its buffer; valid for strndup, but not for ASan's strict string checks.
if [ -n "${ASAN_OPTIONS:-}" ]; then
  export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
fi
# No session bus: Qt's accessibility bridge would otherwise try to start one
# on the private display (and libdbus keeps what it read from the attempt).
env -u WAYLAND_DISPLAY -u XAUTHORITY DISPLAY="$display" DBUS_SESSION_BUS_ADDRESS=disabled: \
  QT_QPA_PLATFORM=xcb "$@"
