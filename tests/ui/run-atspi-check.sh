#!/usr/bin/env bash
# Runs tests/ui/atspi_check.py (or the check named as $2) against the
# program $1 on a session bus of its own, with the accessibility bus that the bus starts on demand.  Meant
# to run inside run-under-xvfb.sh.  Exits 77 (skipped) with the reason when
# a piece is missing.
set -u
python=/usr/bin/python3
if ! command -v dbus-run-session >/dev/null 2>&1; then
  echo "SKIP: dbus-run-session is not installed (tools/install-deps.sh installs dbus-daemon)"
  exit 77
fi
if [ ! -x /usr/libexec/at-spi-bus-launcher ]; then
  echo "SKIP: the accessibility bus is not installed (tools/install-deps.sh installs at-spi2-core)"
  exit 77
fi
if ! "$python" -c 'import pyatspi' 2>/dev/null; then
  echo "SKIP: $python has no pyatspi (tools/install-deps.sh installs python3-pyatspi)"
  exit 77
fi
# run-under-xvfb.sh turns the session bus off; this one is private and ends
# with the check.
unset DBUS_SESSION_BUS_ADDRESS
exec dbus-run-session -- "$python" "${2:-$(dirname "$0")/atspi_check.py}" "$1"
