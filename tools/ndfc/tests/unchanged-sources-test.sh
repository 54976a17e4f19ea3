#!/usr/bin/env bash
# usage: unchanged-sources-test.sh <ninja> <build folder> <generated file>
# After a build, asking for the generated file again must not run ndfc: its sources, the
# catalogues it imports and ndfc itself are unchanged. (A dry run cannot tell: the build's
# check of globbed folders always reports work.)
set -euo pipefail
output=$("$1" -C "$2" "$3")
echo "$output"
if grep -q "Compiling NDF transaction" <<<"$output"; then
  echo "ndfc ran again for unchanged sources" >&2
  exit 1
fi
