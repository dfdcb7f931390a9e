#!/usr/bin/env bash
# Runs dayscan.exe under wine on the example board as a Windows board runs
# it: two runs of one bulletin that overlap must both end with status 0 and
# leave a whole bulletin; a caller's program holding the old bulletin open
# for 10 seconds is waited for, and one holding it for 70 seconds ends the
# run with status 1, the old bulletin kept; no file of the run's own or of
# the system's is left beside the bulletins.
#
#   wine_replace_test.sh DAYSCAN_EXE DAYSCAN_EXAMPLE_EXE TEST_HOLD_FILE_EXE
#
# Exits 77 (skipped) when wine or an .exe is missing.
set -euo pipefail
export WINEDEBUG=-all

exe=$(realpath -m "$1")
example_exe=$(realpath -m "$2")
hold_exe=$(realpath -m "$3")

skip() {
  echo "skipped: $*"
  exit 77
}
command -v wine >/dev/null || skip "wine is not installed"
for program in "$exe" "$example_exe" "$hold_exe"; do
  [ -f "$program" ] || skip "$program is not built"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
board=$work/board
wine "$example_exe" "$(winepath -w "$board")" </dev/null >/dev/null
cd "$board"

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

run() {
  wine "$exe" 'DISPLAY\today' </dev/null >"$work/$1.txt" 2>&1
}

# Nothing but the bulletins in their directory.
only_bulletins() {
  local left
  left=$(cd DISPLAY && ls -A | grep -v -x -e TODAY.BBS -e TODAY.RIP || true)
  [ -z "$left" ] || fail "$1: left in DISPLAY: $left"
}

# A run beside a caller's program that holds yesterday's bulletin open for
# SECONDS; its status is the run's.
run_beside_a_reader() {
  local seconds=$1 holder status=0
  printf 'yesterday\r\n' >DISPLAY/TODAY.BBS
  wine "$hold_exe" 'DISPLAY\TODAY.BBS' "$seconds" >"$work/hold.txt" &
  holder=$!
  until grep -q held "$work/hold.txt" 2>/dev/null; do sleep 0.2; done
  run "held-$seconds" || status=$?
  wait $holder
  return $status
}

printf 'yesterday\r\n' >DISPLAY/TODAY.BBS
status_a=0
status_b=0
run first & first=$!
sleep 0.3
run second || status_b=$?
wait $first || status_a=$?
[ $status_a -eq 0 ] || fail "overlapping runs: the first ended with status $status_a"
[ $status_b -eq 0 ] || fail "overlapping runs: the second ended with status $status_b"
grep -q '@PAUSE@' DISPLAY/TODAY.BBS || fail "overlapping runs: the bulletin is not whole"
only_bulletins "overlapping runs"
whole=$(cat DISPLAY/TODAY.BBS)

status=0
run_beside_a_reader 10 || status=$?
[ $status -eq 0 ] || fail "a reader for 10 s: status $status"
[ "$(cat DISPLAY/TODAY.BBS)" = "$whole" ] || fail "a reader for 10 s: the bulletin not replaced"
only_bulletins "a reader for 10 s"

status=0
run_beside_a_reader 70 || status=$?
[ $status -eq 1 ] || fail "a reader for 70 s: status $status"
grep -q 'in use by another program, not replaced' "$work/held-70.txt" ||
  fail "a reader for 70 s: no cause: $(cat "$work/held-70.txt")"
[ "$(cat DISPLAY/TODAY.BBS)" = $'yesterday\r' ] || fail "a reader for 70 s: the old bulletin not kept"
only_bulletins "a reader for 70 s"

if [ $failures -gt 0 ]; then
  exit 1
fi
echo "overlapping runs and readers holding the old bulletin: as they should be"
