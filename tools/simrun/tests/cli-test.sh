#!/usr/bin/env bash
# simrun as a user meets it: a command line that names what the battle does not have (a starting
# unit, a playing side, a unit kind) or a folder that does not exist is refused before the first
# tick, with one message naming it, and the exit status says how the run ended (2 a bad command
# line, 1 a failed run).
#   cli-test.sh <simrun> <maps folder>
set -euo pipefail
simrun=$1
maps=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

refused() { # refused <status> <message> <simrun arguments...>
  local expected=$1 message=$2 status=0
  shift 2
  "$simrun" "$@" >"$work/out" 2>"$work/err" || status=$?
  if [[ $status -ne $expected ]]; then
    echo "simrun $*: status $status, expected $expected"
    cat "$work/err"
    exit 1
  fi
  if ! grep -qxF "simrun: $message" "$work/err"; then
    echo "simrun $*: no message \"$message\""
    grep '^simrun:' "$work/err"
    exit 1
  fi
  if [[ -s $work/out ]]; then
    echo "simrun $*: ticks ran before the refusal"
    exit 1
  fi
}

refused 2 "--order names unit 99, but the battle has 6 starting units" --ticks 5 --order 10:99:4:0:0
refused 2 "--group-order names unit 6, but the battle has 6 starting units" \
  --ticks 5 --group-order 10:0,6:4:0:0
refused 2 "--watch names unit 9, but the battle has 6 starting units" --ticks 5 --armies --watch 9
refused 2 "--kill names side 99, which is no playing side of the battle" --ticks 5 --kill 10:99
refused 2 "--surrender names side 7, which is no playing side of the battle" --ticks 5 \
  --surrender 10:7
refused 2 "--army names unit kind 12345, which is no compiled kind" --ticks 5 --army 0:12345
refused 2 "--army names side 5, but the battle has 2 playing sides" --ticks 5 --army 5:8001
refused 2 "bad value for --order: 10:0:9999:0:0" --ticks 5 --order 10:0:9999:0:0
refused 2 "bad value for --ticks: 4294967295" --ticks 4294967295
refused 1 "--map $work/nowhere: no such folder" --ticks 5 --map "$work/nowhere"
[[ -f $maps/testflat/MapInfo.win ]] || exit 0
refused 2 "bad value for --paths: 4000000000" --map "$maps/testflat" --paths 4000000000
# A watched unit's position every 10 ticks, and a squad that no move order can move says so.
"$simrun" --ticks 20 --map "$maps/testflat" --armies --watch 0,2 --watch-every 10 \
  >"$work/out" 2>"$work/err"
for line in "unit 0 tick 10 at 4000 25600" "unit 0 tick 20 at 4000 25600" \
  "unit 2 cannot move: it has no movement handler"; do
  grep -qxF "simrun: $line" "$work/err" || { echo "watch: no line \"$line\""; grep '^simrun: unit' "$work/err"; exit 1; }
done
[[ $(grep -c "^simrun: unit 0 tick [0-9]* at " "$work/err") -eq 2 ]] || {
  echo "watch: positions not every 10 ticks"; exit 1; }
