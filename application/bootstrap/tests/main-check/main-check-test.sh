#!/usr/bin/env bash
# The start-up as the program's entry runs it, in its own process: the pack the build put beside
# qelvane (in the folder of qelvane's stamped revision) boots, runs its tree and shuts down with
# exit status 0 and no message.
set -u
check="$1"
program="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }
digits=$(grep -a -o -m1 '####SVNREVISION####[0-9]*####SVNREVISION####' "$program" | head -1 | tr -dc 0-9)
[ -n "$digits" ] || fail "no revision stamp in $program"
pack="$(dirname "$program")/Data/PC/$((10#$digits))/ZZ_PlovarNotPatchableWin.dat"
[ -f "$pack" ] || fail "no pack at $pack"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
"$check" "$pack" "$folder" || fail "the start-up exited with $?"
echo "main check: ok"
