#!/usr/bin/env bash
# On a bare Debian system the build needs more than a compiler: the version stamp runs python3 and
# reads the revision with git, and the link uses lld. The package list must name them, and every
# name on it must be a Debian package (the build machine has them all installed).
set -u
script="$1"
fail() { echo "FAIL: $*" >&2; exit 1; }
list=$("$script" --list) || fail "install-deps --list exited with $?"
for needed in python3 git cmake ninja-build g++ lld libgtest-dev libpython3.11-dev; do
  grep -qx -- "$needed" <<<"$list" || fail "install-deps does not install $needed"
done
# shellcheck disable=SC2086
installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' $list 2>/dev/null | awk '$2 == "installed" { print $1 }')
for package in $list; do
  grep -qx -- "$package" <<<"$installed" ||
    fail "$package is listed but not an installed Debian package here"
done
echo "install-deps list: ok"
