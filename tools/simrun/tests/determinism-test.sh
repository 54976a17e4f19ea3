#!/usr/bin/env bash
# Determinism of the simulation: simrun's per-tick trace must not depend on the process, on runs
# made before in the same process, on frame lengths, on memory addresses or on the build. Every
# run makes the same fixture units, whose handles, modules and states the trace covers.
#   determinism-test.sh <check> <simrun> <build root>
# Exits 77 (skipped) when what a check compares against is not there.
set -euo pipefail
check=$1
simrun=$2
builds=$3
ticks=1000
units=24
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() { # run <name> <simrun arguments...>
  local name=$1
  shift
  "$@" 2>"$work/$name.err" >"$work/$name.out"
  local lines
  lines=$(wc -l <"$work/$name.out")
  if [[ $lines -lt $ticks ]]; then
    echo "$name: $lines lines, expected $ticks or more"
    cat "$work/$name.err"
    exit 1
  fi
  # The synchronisation queue is drained every tick: a handful of items at most.
  local most
  most=$(sed -n 's/^simrun: at most \([0-9]*\) synchronisation items pending$/\1/p' \
    "$work/$name.err" | sort -n | tail -1)
  if [[ -z $most || $most -gt 4 ]]; then
    echo "$name: synchronisation items not bounded (${most:-none reported})"
    exit 1
  fi
}

same() { # same <reference> <other>
  if ! cmp -s "$work/$1.out" "$work/$2.out"; then
    echo "traces differ: $1 and $2"
    diff "$work/$1.out" "$work/$2.out" | head -5
    exit 1
  fi
}

run reference "$simrun" --ticks $ticks --units $units
# Every fixture unit was made and stays for the whole run.
if awk -v units=$units '$3 != units { exit 1 }' "$work/reference.out"; then :; else
  echo "reference: the trace does not count $units units on every tick"
  exit 1
fi
case $check in
  processes)
    run again "$simrun" --ticks $ticks --units $units
    same reference again
    ;;
  sequential)
    run twice "$simrun" --ticks $ticks --units $units --repeat 2
    head -n $ticks "$work/twice.out" >"$work/first.out"
    tail -n +$((ticks + 1)) "$work/twice.out" >"$work/second.out"
    same reference first
    same reference second
    ;;
  frames)
    run fixed "$simrun" --ticks $ticks --units $units --dt fixed:0.2
    run fast "$simrun" --ticks $ticks --units $units --dt fixed:0.05
    run jitter "$simrun" --ticks $ticks --units $units --dt jitter:7
    same reference fixed
    same reference fast
    same reference jitter
    ;;
  addresses)
    if setarch "$(uname -m)" -R true 2>/dev/null; then
      run fixed_layout setarch "$(uname -m)" -R "$simrun" --ticks $ticks --units $units
      same reference fixed_layout
    fi
    run perturbed "$simrun" --ticks $ticks --units $units --alloc-perturb
    same reference perturbed
    ;;
  builds)
    # The same trace from every other preset's build that has a simrun.
    compared=0
    for other in "$builds"/*/tools/simrun/simrun; do
      [[ -x $other && $(realpath "$other") != $(realpath "$simrun") ]] || continue
      # A build older than the fixture units cannot take part.
      "$other" --ticks 1 --units 1 >/dev/null 2>&1 || continue
      name=$(basename "$(dirname "$(dirname "$(dirname "$other")")")")
      run "$name" "$other" --ticks $ticks --units $units
      same reference "$name"
      compared=$((compared + 1))
    done
    [[ $compared -gt 0 ]] || exit 77
    ;;
  *)
    echo "unknown check $check"
    exit 2
    ;;
esac
