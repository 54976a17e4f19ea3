#!/usr/bin/env bash
# Installs what is missing, builds the release program (showing its progress) and runs it;
# arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/qelvane-ccache}"
# Let clones in other folders and the several build folders share cached objects.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake --preset release >/dev/null
# The build shows its progress on standard error (on a terminal, one line that updates itself),
# so that standard output carries only the program's own output.
echo "run.sh: building the release program and its data (a first build takes minutes)" >&2
# The program boots from the data packed beside it: both are built.
cmake --build --preset release --target qelvane qelvane_data >&2
exec build/release/application/qelvane "$@"
