#!/usr/bin/env bash
# The programs run as a user runs them, without a display: what they print, on which stream, and
# the status they end with.
#   program-test.sh <case> <qelvane> [<simrun> <mapgen> <generated data folder>]
# Cases:
#   help, version          the two questions answered before anything starts
#   unknown_options        options the program does not know are skipped, each named on stderr
#   empty_folder           qelvane copied alone into a folder: the missing data is reported
#   damaged_pack           the data pack cut to 300 bytes: the damage is reported
#   second_copy            a copy already runs (its lock is held): refused with status 5
#   second_copy_elsewhere  the same without XDG_RUNTIME_DIR, the copies with different TMPDIR
#   store_unreachable      the store session cannot be opened: status 1
#   store_interface        a store interface is missing: status 12
#   no_leak_report         qelvane, simrun --ticks 10 and mapgen end without any leak report
#   simrun_lines           simrun's standard output and error merged keep whole lines
set -u
unset QELVANE_DEBUG_OUTPUT DISPLAY WAYLAND_DISPLAY
case_name="$1"
program="$2"
fail() { echo "FAIL ($case_name): $*" >&2; exit 1; }
version='^qelvane v\.12\.08\.01\.[0-9]+ \([^)]*\)$'

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
# Every run keeps its single-instance lock apart from other tests and from a game on the machine.
export XDG_RUNTIME_DIR="$folder/runtime"
mkdir -p "$XDG_RUNTIME_DIR"
lock_file="QelSysTolvekSingleInstance.lock"

# The data folder of the program's stamped revision, as the program looks for it.
revision=$(grep -a -o -m1 '####SVNREVISION####[0-9]*####SVNREVISION####' "$program" | head -1 |
           tr -dc 0-9)
[ -n "$revision" ] || fail "no revision stamp in $program"
revision=$((10#$revision))
pack_folder="$(dirname "$program")/Data/PC/$revision"

# A copy of the program, alone or with its data, in a folder of its own.
install_copy() { # <with data: yes|no>
  mkdir -p "$folder/game"
  cp "$program" "$folder/game/qelvane"
  if [ "$1" = yes ]; then
    [ -d "$pack_folder" ] || fail "no data beside $program (looked in $pack_folder)"
    mkdir -p "$folder/game/Data/PC"
    cp -r "$pack_folder" "$folder/game/Data/PC/"
  fi
}

# Runs the copy from another folder; sets status, out and err.
run_copy() {
  (cd / && "$folder/game/qelvane" "$@" >"$folder/out" 2>"$folder/err")
  status=$?
  out=$(cat "$folder/out")
  err=$(cat "$folder/err")
}

expect_status() { [ "$status" -eq "$1" ] || fail "status $status, not $1; stdout: $out; stderr: $err"; }
expect_err() { grep -qF -- "$1" "$folder/err" || fail "stderr lacks '$1': $err"; }
expect_no_leak_report() { # <file> <program>
  if grep -E 'leak|contient encore' "$1"; then fail "$2 reported leaks at its end"; fi
}

case "$case_name" in
help)
  install_copy no
  run_copy --help
  expect_status 0
  [ -z "$err" ] || fail "--help wrote to stderr: $err"
  for option in -mapid -ialevel -optionfile -benchmarkfile -quitaftermap -replay \
                -ignoresteamcloudfiles -gamename +connect_lobby --help --version; do
    grep -qF -- "$option" "$folder/out" || fail "the usage does not name $option: $out"
  done
  ;;
version)
  install_copy no
  run_copy --version
  expect_status 0
  [[ $out =~ $version ]] || fail "--version printed '$out'"
  [ -z "$err" ] || fail "--version wrote to stderr (nothing may start): $err"
  ;;
unknown_options)
  install_copy yes
  run_copy --bogus -ialevel abc -mapid '{bad}' /IALEVEL 3 -replay
  expect_status 0
  [[ $(head -1 "$folder/out") =~ $version ]] || fail "the start printed '$out'"
  for skipped in "'--bogus'" "'abc'" "'{bad}'" "'-replay'"; do
    expect_err "$skipped"
  done
  [ "$(wc -l <"$folder/err")" -eq 4 ] || fail "not one line per skipped argument: $err"
  ;;
empty_folder)
  install_copy no
  run_copy
  [ "$status" -ne 0 ] || fail "a start without data ended with status 0; stderr: $err"
  expect_err "Fatal Error: Some datas are missing, you should reinstall the game"
  ;;
damaged_pack)
  install_copy yes
  truncate -s 300 "$folder/game/Data/PC/$revision/ZZ_PlovarNotPatchableWin.dat"
  run_copy
  [ "$status" -ne 0 ] || fail "a start with a damaged pack ended with status 0; stderr: $err"
  expect_err "ZZ_PlovarNotPatchableWin.dat"
  ;;
second_copy)
  install_copy yes
  exec 9>"$XDG_RUNTIME_DIR/$lock_file"
  flock -n 9 || fail "cannot take the lock"
  run_copy
  expect_status 5
  expect_err "Only one instance of game can be launched at a time."
  # A replay may run beside the game (it then fails on its missing replay file, not on the lock).
  run_copy -replay missing.rpl
  [ "$status" -ne 5 ] || fail "a replay run was refused as a second copy: $err"
  ;;
second_copy_elsewhere)
  # Without XDG_RUNTIME_DIR the lock is the user's own under /tmp, whatever TMPDIR says.
  install_copy yes
  unset XDG_RUNTIME_DIR
  user_folder="/tmp/qelvane-$(id -u)"
  mkdir -p -m 700 "$user_folder"
  exec 9>"$user_folder/$lock_file"
  flock -n 9 || fail "cannot take $user_folder/$lock_file (is a game running?)"
  mkdir -p "$folder/tmp1" "$folder/tmp2"
  TMPDIR="$folder/tmp2" run_copy
  expect_status 5
  expect_err "Only one instance of game can be launched at a time."
  ;;
store_unreachable)
  install_copy yes
  QELVANE_STORE_UNREACHABLE=1 run_copy
  expect_status 1
  expect_err "Fatal Error: Connection to Steam client failed."
  ;;
store_interface)
  install_copy yes
  QELVANE_STORE_MISSING_INTERFACE=SteamUser016 run_copy
  expect_status 12
  expect_err "Corrupted installation detected."
  ;;
no_leak_report)
  simrun="$3" mapgen="$4" generated="$5"
  install_copy yes
  QELVANE_DEBUG_OUTPUT=1 run_copy
  expect_status 0
  expect_no_leak_report "$folder/err" qelvane
  "$simrun" --ticks 10 >"$folder/out" 2>"$folder/err" || fail "simrun ended with $?: $(cat "$folder/err")"
  expect_no_leak_report "$folder/err" simrun
  "$mapgen" "$generated" Maps/TestFlat '$/Maps/TestFlat/Map' "$folder/map" \
    >"$folder/out" 2>"$folder/err" || fail "mapgen ended with $?: $(cat "$folder/err")"
  expect_no_leak_report "$folder/err" mapgen
  ;;
simrun_lines)
  simrun="$3"
  # Enough ticks that the standard output's buffer fills while the error lines are written.
  "$simrun" --ticks 400 >"$folder/merged" 2>&1 || fail "simrun ended with $?"
  if grep -v -E '^simrun: |^[0-9]+ [0-9a-f]{32} [0-9]+$' "$folder/merged"; then
    fail "lines of the two streams were cut into each other"
  fi
  ;;
*)
  fail "unknown case"
  ;;
esac
echo "$case_name: ok"
