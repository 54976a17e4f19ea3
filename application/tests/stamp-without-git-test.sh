#!/usr/bin/env bash
# A source tree without git history (an unpacked archive, or git not installed) still gives a
# well-formed version line: revision 0 on branch "unknown".
set -u
program="$1"
stamp="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$program" "$work/qelvane"
mkdir "$work/tree"
PATH="/nonexistent" /usr/bin/python3 "$stamp" "$work/qelvane" --source-dir "$work/tree" >/dev/null ||
  fail "stamping without git failed"
out=$("$work/qelvane" --version 2>&1) || fail "the program exited with $?"
[[ $out =~ ^qelvane\ v\.12\.08\.01\.0\ \(unknown\)$ ]] || fail "version line '$out'"
echo "stamp without git: ok"
