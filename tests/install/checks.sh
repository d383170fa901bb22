# Sourced by the install checks: each check prints "ok: ..." or "FAIL: ...",
# every check runs, and check_finish fails the test if any one failed.
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# Stops at once unless every variable named is set (CTest passes them).
require_check_variables() {
  local v
  for v in "$@"; do
    if [ -z "${!v:-}" ]; then
      echo "FAIL: $v is not set (run this through ctest)"
      exit 1
    fi
  done
}

# Ends the script: the count of failed checks, or else the closing line $1.
check_finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "$1"
}
