#!/usr/bin/env bash
# What a player sees on the terminal: one version line from a plain start and from --version,
# nothing else; an unknown option is refused with the usage on standard error and exit status 2.
set -u
program="$1"
unset QELVANE_DEBUG_OUTPUT
fail() { echo "FAIL: $*" >&2; exit 1; }
version='^qelvane v\.12\.08\.01\.[0-9]+ \([^)]*\)$'

out=$("$program" 2>&1) || fail "a plain start exited with $?"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "a plain start printed more than one line: $out"
[[ $out =~ $version ]] || fail "a plain start printed '$out', not the version line"

out=$("$program" --version 2>&1) || fail "--version exited with $?"
[[ $out =~ $version ]] || fail "--version printed '$out'"

errors=$(mktemp)
stdout=$("$program" --bogus 2>"$errors"); status=$?
stderr=$(cat "$errors"); rm -f "$errors"
[ "$status" -eq 2 ] || fail "--bogus exited with $status, not 2"
[ -z "$stdout" ] || fail "--bogus wrote to standard output: $stdout"
[[ $stderr == *"unknown option"*"--bogus"* ]] || fail "--bogus did not name the unknown option: $stderr"
[[ $stderr == *"usage: qelvane"* ]] || fail "--bogus did not print the usage: $stderr"
echo "command line: ok"
