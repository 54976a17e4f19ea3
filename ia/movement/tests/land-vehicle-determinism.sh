#!/usr/bin/env bash
# Determinism of land-vehicle movement: the per-tick traces (position, heading, speed, events) of
# a tank driving to a point, alone and round a parked tank, must not depend on the process, on
# runs made before in the same process, on memory addresses or on the build. Other movement
# milestones (a group of tanks) are checked alike by naming their tests and the prefix of their
# QEL_<prefix>_TRACE and QEL_<prefix>_PERTURB variables.
#   land-vehicle-determinism.sh <ia_tests> <build root> [<gtest filter> <variable prefix>]
set -euo pipefail
tests=$1
builds=$2
filter=${3:-'LandVehicleMilestone.*'}
prefix=${4:-LAND_VEHICLE}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

trace() { # trace <name> <command...>: the traces the command's milestone tests write
  local name=$1
  shift
  if ! env "QEL_${prefix}_TRACE=$work/$name.trace" "$@" --gtest_filter="$filter" \
    >"$work/$name.log" 2>&1; then
    echo "$name: the milestone tests failed"
    tail -20 "$work/$name.log"
    exit 1
  fi
  [[ -s $work/$name.trace ]] || { echo "$name: no trace written"; exit 1; }
}

same() { # same <reference file> <other file>
  if ! cmp -s "$1" "$2"; then
    echo "traces differ: $(basename "$1") and $(basename "$2")"
    diff "$1" "$2" | head -5
    exit 1
  fi
}

trace reference "$tests"
trace again "$tests"
same "$work/reference.trace" "$work/again.trace"
trace twice "$tests" --gtest_repeat=2
cat "$work/reference.trace" "$work/reference.trace" >"$work/double.trace"
same "$work/double.trace" "$work/twice.trace"
if setarch "$(uname -m)" -R true 2>/dev/null; then
  trace fixed_layout setarch "$(uname -m)" -R "$tests"
  same "$work/reference.trace" "$work/fixed_layout.trace"
fi
trace perturbed env "QEL_${prefix}_PERTURB=1" "$tests"
same "$work/reference.trace" "$work/perturbed.trace"
# Every other preset's build that has the milestone gives the same traces.
for other in "$builds"/*/ia/ia_tests; do
  [[ -x $other && $(realpath "$other") != $(realpath "$tests") ]] || continue
  "$other" --gtest_list_tests --gtest_filter="$filter" 2>/dev/null | grep -q '^  ' || continue
  name=$(basename "$(dirname "$(dirname "$other")")")
  trace "$name" "$other"
  same "$work/reference.trace" "$work/$name.trace"
done
exit 0
