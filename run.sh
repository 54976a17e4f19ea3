#!/usr/bin/env bash
# Installs what is missing, builds the release program and runs it; arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/qelvane-ccache}"
# Let clones in other folders and the several build folders share cached objects.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake --preset release >/dev/null
# The player sees only the program's output: the build speaks up only when it fails.
log=$(mktemp)
# The program boots from the data packed beside it: both are built.
if ! cmake --build --preset release --target qelvane qelvane_data >"$log" 2>&1; then
  cat "$log" >&2
  rm -f "$log"
  exit 1
fi
rm -f "$log"
exec build/release/application/qelvane "$@"
