#!/usr/bin/env bash
# Installs the Node.js module that one independent check of our database
# files uses (companions/quadsdb/tests/mdbreader-check, versions pinned by its lock file).
# Does nothing when the module is already there or Node.js is missing (the
# check then skips with a message).
set -euo pipefail

dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/companions/quadsdb/tests/mdbreader-check"

if [ -d "$dir/node_modules/mdb-reader" ]; then
  exit 0
fi
if ! command -v npm >/dev/null 2>&1; then
  echo "install-node-deps: npm not found; the mdb-reader check will be skipped" >&2
  exit 0
fi
cd "$dir"
# Prefer the exact lock file; fall back when this npm cannot use it as it is.
npm ci --no-audit --no-fund || npm install --no-audit --no-fund
