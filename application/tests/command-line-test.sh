#!/usr/bin/env bash
# What a player sees on the terminal: one version line from a plain start, nothing else. Arguments
# the program does not know are skipped, never refused: the start goes on, from any folder.
set -u
program="$1"
unset QELVANE_DEBUG_OUTPUT
fail() { echo "FAIL: $*" >&2; exit 1; }
version='^qelvane v\.12\.08\.01\.[0-9]+ \([^)]*\)$'

out=$("$program" 2>&1) || fail "a plain start exited with $?"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "a plain start printed more than one line: $out"
[[ $out =~ $version ]] || fail "a plain start printed '$out', not the version line"

for arguments in "--version" "--bogus" "-ialevel abc -mapid {bad} +connect_lobby 12x"; do
  # shellcheck disable=SC2086
  out=$(cd / && "$program" $arguments 2>&1) || fail "'$arguments' exited with $?"
  [[ $out =~ $version ]] || fail "'$arguments' printed '$out'"
done
echo "command line: ok"
