#!/usr/bin/env bash
# Determinism of the simulation: simrun's per-tick trace must not depend on the process, on runs
# made before in the same process, on frame lengths, on memory addresses or on the build; a
# replay must play back its battle tick for tick (with the command delay it was recorded with),
# and two processes in lockstep must agree turn for turn, noticing a side changed behind their
# back at the next compared turn; a battle saved and loaded again must go on as the original.
# Every run makes the same fixture units (modular ones and base units of the compiled kinds with
# drawn names), whose handles, modules and states the trace covers.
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

says() { # says <name> <text>: the run's messages hold the text
  if ! grep -qF "$2" "$work/$1.err"; then
    echo "$1: no message \"$2\""
    grep '^simrun:' "$work/$1.err"
    exit 1
  fi
}

never() { # never <name> <text>: the run's messages do not hold the text
  if grep -qF "$2" "$work/$1.err"; then
    echo "$1: unexpected message \"$2\""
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
# Every fixture unit was made and stays for the whole run: each modular fixture unit has a base
# unit of a compiled kind beside it, with a drawn name.
if awk -v units=$((units * 2)) '$3 != units { exit 1 }' "$work/reference.out"; then :; else
  echo "reference: the trace does not count $((units * 2)) units on every tick"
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
  replay)
    # Synthetic commands every 50 ticks in a one-player session with a delay of 4.
    run recorded "$simrun" --ticks 3000 --commands 50 --delay 4 --record "$work/battle.rep"
    run played "$simrun" --ticks 3000 --replay "$work/battle.rep"
    same recorded played
    says played "the stream recorded in playback equals the replay's"
    never played "diverges"
    ;;
  replay_delay)
    run recorded "$simrun" --ticks $ticks --commands 50 --delay 4 --record "$work/battle.rep"
    run restored "$simrun" --ticks $ticks --replay "$work/battle.rep"
    same recorded restored
    never restored "diverges"
    # The first command was sent after tick 50 and ran at turn 50: tick 55 with the recorded
    # delay, tick 52 with a delay of 1, where the forced playback leaves the recorded trace.
    run forced "$simrun" --ticks $ticks --replay "$work/battle.rep" --delay 1
    says forced "the replay diverges at tick 52"
    ;;
  save_continue)
    run whole "$simrun" --ticks 3000 --commands 50 --delay 4 --save-at "1500:$work/battle.sav"
    run continued "$simrun" --ticks 1500 --commands 50 --load "$work/battle.sav"
    tail -n +1501 "$work/whole.out" >"$work/whole_after.out"
    same whole_after continued
    ;;
  lockstep)
    run host "$simrun" --ticks $ticks --peers 2 --commands 7 --peer-trace "$work/second.out"
    same host second
    never host "desynchronisation"
    # The second peer's side changes after tick 500: its digest of turn 500 differs, which both
    # peers compare when they run turn 500, before tick 505.
    run faulty "$simrun" --ticks $ticks --peers 2 --commands 7 --inject-fault 500 \
      --peer-trace "$work/faulty_second.out"
    [[ $(grep -c 'desynchronisation seen at tick 505$' "$work/faulty.err") -eq 2 ]] || {
      echo "faulty: the peers did not both see the desynchronisation at tick 505"
      grep '^simrun:' "$work/faulty.err"
      exit 1
    }
    head -n 500 "$work/faulty.out" >"$work/faulty_head.out"
    head -n 500 "$work/faulty_second.out" >"$work/faulty_second_head.out"
    same faulty_head faulty_second_head
    ;;
  defeat)
    # Kill commands for side 1's three units after tick 100 run at turn 100 with the delay of 4:
    # its army is gone and the side beaten (state 2, observer mode 2, alliance 1, reason 2).
    battle=(--ticks $ticks --delay 4 --kill 100:1)
    run killed "$simrun" "${battle[@]}" --record "$work/defeat.rep"
    says killed "simrun: side 1 state 2 observer 2 "
    says killed "simrun: alliance 1 beaten reason 2"
    # A plain kill credits nobody: side 0's score is still its starting money's.
    says killed "simrun: side 0 state 6 observer 0 money 1000 score 1000 units 3"
    awk '$1 == 104 && $3 != 6 || $1 == 105 && $3 != 3 { exit 1 }' "$work/killed.out" || {
      echo "killed: the three units are not gone by the tick after their turn"
      exit 1
    }
    run again "$simrun" "${battle[@]}"
    same killed again
    run twice "$simrun" "${battle[@]}" --repeat 2
    head -n $ticks "$work/twice.out" >"$work/first.out"
    tail -n +$((ticks + 1)) "$work/twice.out" >"$work/second.out"
    same killed first
    same killed second
    if setarch "$(uname -m)" -R true 2>/dev/null; then
      run fixed_layout setarch "$(uname -m)" -R "$simrun" "${battle[@]}"
      same killed fixed_layout
    fi
    run perturbed "$simrun" "${battle[@]}" --alloc-perturb
    same killed perturbed
    run played "$simrun" --ticks $ticks --armies --replay "$work/defeat.rep"
    same killed played
    says played "the stream recorded in playback equals the replay's"
    says played "simrun: alliance 1 beaten reason 2"
    never played "diverges"
    ;;
  defeat_saved)
    # Saved before the Kill commands (with the sides' armies) and loaded again, the battle goes
    # on as the original and side 1 is beaten alike; the kinds of the armies are loaded with
    # --armies.
    run whole "$simrun" --ticks 2000 --delay 4 --kill 1200:1 --save-at "1000:$work/battle.sav"
    run continued "$simrun" --ticks 1000 --armies --kill 1200:1 --load "$work/battle.sav"
    tail -n +1001 "$work/whole.out" >"$work/whole_after.out"
    same whole_after continued
    says continued "simrun: side 1 state 2 observer 2 "
    says continued "simrun: alliance 1 beaten reason 2"
    ;;
  surrender)
    # Side 1 surrenders after tick 100: state 3, its units killed as eliminated (cause 6), which
    # credits side 0 with their prices (150 + 150 + 40), its alliance beaten (reason 3).
    battle=(--ticks $ticks --delay 4 --surrender 100:1)
    run surrendered "$simrun" "${battle[@]}" --record "$work/surrender.rep"
    says surrendered "simrun: side 1 state 3 observer 2 "
    says surrendered "simrun: alliance 1 beaten reason 3"
    says surrendered "simrun: side 0 state 6 observer 0 money 1000 score 1340 units 3"
    says surrendered "simrun: side 1 state 3 observer 2 money 1000 score 1000 units 0"
    run again "$simrun" "${battle[@]}"
    same surrendered again
    run played "$simrun" --ticks $ticks --armies --replay "$work/surrender.rep"
    same surrendered played
    never played "diverges"
    ;;
  *)
    echo "unknown check $check"
    exit 2
    ;;
esac
