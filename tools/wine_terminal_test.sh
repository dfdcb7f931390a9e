#!/usr/bin/env bash
# Runs dayscan.exe under wine in a detached 80 by 25 tmux pane on the example
# board with its logs dated today, and checks the screen it leaves: the
# title bar, the status words in place, the prompt on row 12, and, when the
# Linux program is at hand, every cell and colour the same as it shows, also
# with NO_COLOR and in a pane of 40 by 12, and the same for bbsview.exe
# beside the Linux viewer. Then pages a tall bulletin with bbsview.exe, and
# runs dayscan.exe with output to a file, which must get the run line and the
# plain final screen.
#
#   wine_terminal_test.sh DAYSCAN_EXE DAYSCAN_EXAMPLE_EXE [LINUX_DAYSCAN]
#
# LINUX_DAYSCAN, when given, must be built, with bbsview beside it.
#
# Exits 77 (skipped) when wine, tmux or the .exe is missing.
set -euo pipefail
export LANG=C.UTF-8 LC_ALL=C.UTF-8 WINEDEBUG=-all

# The program runs in a directory of its own, so every path is made absolute.
exe=$(realpath -m "$1")
example_exe=$(realpath -m "$2")
linux=${3:+$(realpath -m "$3")}

skip() {
  echo "skipped: $*"
  exit 77
}
command -v wine >/dev/null || skip "wine is not installed"
command -v tmux >/dev/null || skip "tmux is not installed"
[ -f "$exe" ] || skip "$exe is not built"
[ -f "$example_exe" ] || skip "$example_exe is not built"
# A Linux program named but missing is a fault of the build, not a reason
# to compare less.
if [ -n "$linux" ] && { [ ! -x "$linux" ] || [ ! -x "$(dirname "$linux")/bbsview" ]; }; then
  echo "FAILED: the Linux programs $linux and bbsview beside it are not built"
  exit 1
fi

work=$(mktemp -d)
socket=$work/tmux.socket
trap 'tmux -S "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# The example board with its logs dated today, as dayscan-example.exe sets
# it up.
make_board() {
  wine "$example_exe" "$(winepath -w "$1")" </dev/null >/dev/null
}

# Waits until a line of the pane matches the grep pattern, two minutes at
# most.
wait_for_line() {
  local name=$1 pattern=$2 waited=0
  until tmux -S "$socket" capture-pane -p -t "$name" | grep -q -- "$pattern"; do
    waited=$((waited + 1))
    if [ $waited -gt 240 ]; then
      fail "$name: no line matching '$pattern' within two minutes"
      return
    fi
    sleep 0.5
  done
}

# Runs a command in a fresh pane (80 by 25, or PANE_COLUMNS by PANE_ROWS)
# and prints the pane once the command has
# ended: the screen text, or with colours (-e) when asked. Keys, when given,
# are typed once a line matches the pattern given with them: typed earlier,
# the terminal would echo them before the program holds them. The status is
# shown a second after the end: wine's console writes the last of a
# program's output to the terminal on its own, after the program has gone.
run_in_pane() {
  local name=$1 board=$2 command=$3 colours=${4:-} keys=${5:-} keys_when=${6:-}
  tmux -S "$socket" new-session -d -s "$name" -x "${PANE_COLUMNS:-80}" -y "${PANE_ROWS:-25}" \
    "cd '$board' && $command; status=\$?; sleep 1; echo EXIT=\$status; sleep 600"
  if [ -n "$keys" ]; then
    wait_for_line "$name" "$keys_when"
    tmux -S "$socket" send-keys -t "$name" -l "$keys"
  fi
  wait_for_line "$name" '^EXIT='
  tmux -S "$socket" capture-pane -p $colours -t "$name"
}

# The cells of a `capture-pane -p -e -N` dump, one row a line, each cell as
# "{fore/back}" where the colours change, then its character: colours that the
# pane leaves at their default count as light grey on black, so that two
# terminals that paint the same cells by other sequences compare equal.
describe_cells() {
  python3 -c '
import re, sys
ansi = [0, 4, 2, 6, 1, 5, 3, 7]  # ANSI colour n is DOS colour ansi[n]
rows = sys.stdin.read().split("\n")[:25]
for line in rows + [""] * (25 - len(rows)):
    fore, back, cells = 7, 0, []
    for part in re.split(r"(\x1b\[[0-9;]*m)", line):
        if part.startswith("\x1b["):
            codes = [int(c) if c else 0 for c in part[2:-1].split(";")]
            for code in codes:
                if code == 0: fore, back = 7, 0
                elif code == 39: fore = 7
                elif code == 49: back = 0
                elif 30 <= code <= 37: fore = ansi[code - 30]
                elif 90 <= code <= 97: fore = 8 + ansi[code - 90]
                elif 40 <= code <= 47: back = ansi[code - 40]
            continue
        cells += [(fore, back, ch) for ch in part]
    cells = (cells + [(7, 0, " ")] * 80)[:80]  # cells past the text are default
    shown, text = None, ""
    for fore, back, ch in cells:
        if (fore, back) != shown:
            text += "{%d/%d}" % (fore, back)
            shown = (fore, back)
        text += ch
    print(text)
'
}

row() { sed -n "${2}p" <<<"$1"; }
# Characters from column $3, $4 of them, of row $2 (columns count from 1).
cells() {
  local line
  line=$(row "$1" "$2")
  printf '%s' "${line:$(($3 - 1)):$4}"
}
expect() {
  if [ "$2" != "$3" ]; then
    fail "$1: expected '$3', got '$2'"
  fi
}

board=$work/wine
make_board "$board"
screen=$(run_in_pane wine "$board" "wine '$exe' 'DISPLAY\\today'")
echo "$screen"
expect "title bar on row 2" "$(cells "$screen" 2 10 57)" \
  "DAYSCAN v2.00 - Today's Callers Bulletin for WILDCAT! BBS"
expect "status word at row 8, column 49" "$(cells "$screen" 8 49 20)" "That's All Folks!!!!"
expect "last log name at row 8, column 32" "$(cells "$screen" 8 32 12)" "ACTIVITY.003"
expect "the prompt after the run on row 12" "$(cells "$screen" 12 1 6)" "EXIT=0"
[ -s "$board/DISPLAY/TODAY.BBS" ] || fail "no bulletin DISPLAY/TODAY.BBS"

if [ -n "$linux" ] && [ -x "$linux" ]; then
  make_board "$work/wine2"
  make_board "$work/linux"
  wine_cells=$(run_in_pane wine-colours "$work/wine2" "wine '$exe' 'DISPLAY\\today'" "-e -N" |
    describe_cells)
  linux_cells=$(run_in_pane linux "$work/linux" "'$linux' 'DISPLAY\\today'" "-e -N" |
    describe_cells)
  if [ "$wine_cells" != "$linux_cells" ]; then
    fail "the screen differs from the Linux program's (< Linux, > wine)"
    diff <(echo "$linux_cells") <(echo "$wine_cells") || true
  fi
  expect "the bulletin the same as the Linux program's" \
    "$(cmp -s "$work/wine2/DISPLAY/TODAY.BBS" "$work/linux/DISPLAY/TODAY.BBS" && echo same)" same

  # The viewer beside each program shows the bulletin alike. The bulletin
  # fits on the screen and its pause is its end, so the view does not wait.
  viewer=$(dirname "$exe")/bbsview.exe
  linux_viewer=$(dirname "$linux")/bbsview
  if [ -f "$viewer" ] && [ -x "$linux_viewer" ]; then
    wine_view=$(run_in_pane wine-view "$work/wine2" \
      "wine '$viewer' 'DISPLAY\\TODAY.BBS'" "-e -N" | describe_cells)
    linux_view=$(run_in_pane linux-view "$work/linux" \
      "'$linux_viewer' DISPLAY/TODAY.BBS" "-e -N" | describe_cells)
    if [ "$wine_view" != "$linux_view" ]; then
      fail "the viewer shows the bulletin otherwise than on Linux (< Linux, > wine)"
      diff <(echo "$linux_view") <(echo "$wine_view") || true
    fi
    echo "the viewer's screen compared with the Linux viewer's:"
    sed 's/{[0-9]*\/[0-9]*}//g' <<<"$wine_view" | sed -n 1,12p
  fi

  # NO_COLOR: the same screen as the Linux program's, all in the default
  # colours.
  for program in wine linux; do
    make_board "$work/nocolor-$program"
  done
  wine_cells=$(run_in_pane wine-nocolor "$work/nocolor-wine" \
    "NO_COLOR=1 wine '$exe' 'DISPLAY\\today'" "-e -N" | describe_cells)
  linux_cells=$(run_in_pane linux-nocolor "$work/nocolor-linux" \
    "NO_COLOR=1 '$linux' 'DISPLAY\\today'" "-e -N" | describe_cells)
  expect "NO_COLOR: the screen as the Linux program's" \
    "$([ "$wine_cells" = "$linux_cells" ] && echo same)" same
  expect "NO_COLOR: only the default colours" \
    "$(grep -o '{[0-9]*/[0-9]*}' <<<"$wine_cells" | sort -u | tr -d '\n')" "{7/0}"

  # A pane of 40 by 12 shows the part of the screen that fits, as on Linux.
  for program in wine linux; do
    make_board "$work/small-$program"
  done
  wine_cells=$(PANE_COLUMNS=40 PANE_ROWS=12 run_in_pane wine-small "$work/small-wine" \
    "wine '$exe' 'DISPLAY\\today'" "-e -N" | describe_cells)
  linux_cells=$(PANE_COLUMNS=40 PANE_ROWS=12 run_in_pane linux-small "$work/small-linux" \
    "'$linux' 'DISPLAY\\today'" "-e -N" | describe_cells)
  if [ "$wine_cells" != "$linux_cells" ]; then
    fail "40 by 12: the screen differs from the Linux program's (< Linux, > wine)"
    diff <(echo "$linux_cells") <(echo "$wine_cells") || true
  fi
else
  echo "note: no Linux program given, the screen is not compared with its screen"
fi

# The viewer pages a bulletin taller than the screen: the prompt on the last
# row, Space for the next screen, Q to stop with status 0.
viewer=$(dirname "$exe")/bbsview.exe
if [ -f "$viewer" ]; then
  mkdir -p "$work/tall"
  for n in $(seq -w 1 60); do printf '@0E@line %s\r\n' "$n"; done >"$work/tall/TALL.BBS"
  tmux -S "$socket" new-session -d -s tall -x 80 -y 25 \
    "cd '$work/tall' && wine '$viewer' TALL.BBS; echo EXIT=\$?; sleep 600"
  wait_for_line tall '^More?'
  expect "the first screen's last line" "$(tmux -S "$socket" capture-pane -p -t tall | sed -n 24p)" \
    "line 24"
  tmux -S "$socket" send-keys -t tall Space
  wait_for_line tall '^line 48'
  tmux -S "$socket" send-keys -t tall q
  wait_for_line tall '^EXIT='
  expect "the viewer's status after Q" \
    "$(tmux -S "$socket" capture-pane -p -t tall | grep -o 'EXIT=[0-9]*')" "EXIT=0"
fi

# Output to a file: the final screen as plain text, and no escape sequences.
board=$work/plain
make_board "$board"
(cd "$board" && wine "$exe" 'DISPLAY\today' </dev/null >plain.txt)
plain=$(cat "$board/plain.txt")
# The run line first, then the screen's rows.
if ! row "$plain" 1 | grep -Eq '^dayscan 2\.00, run of [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8}, exit status 0$'; then
  fail "the run line, got '$(row "$plain" 1)'"
fi
expect "plain text row 8, column 49" "$(cells "$plain" 9 49 20)" "That's All Folks!!!!"
if grep -q $'\x1b' "$board/plain.txt"; then
  fail "escape sequences in the plain text"
fi

# Ctrl-C in the pause before the closing section: the old bulletin stays as
# it was, and the new one being written beside it goes.
board=$work/interrupted
make_board "$board"
printf 'yesterday\r\n' >"$board/DISPLAY/TODAY.BBS"
tmux -S "$socket" new-session -d -s interrupted -x 80 -y 25 \
  "cd '$board' && wine '$exe' 'DISPLAY\\today'; echo EXIT=\$?; sleep 600"
wait_for_line interrupted "Writing Output Files"
if [ ! -f "$board/DISPLAY/TODAY.BB\$" ]; then
  fail "no DISPLAY/TODAY.BB\$ while the bulletin is written"
fi
tmux -S "$socket" send-keys -t interrupted C-c
wait_for_line interrupted '^EXIT='
expect "the old bulletin after Ctrl-C" "$(cat "$board/DISPLAY/TODAY.BBS")" $'yesterday\r'
if [ -e "$board/DISPLAY/TODAY.BB\$" ]; then
  fail "DISPLAY/TODAY.BB\$ left after Ctrl-C"
fi

if [ $failures -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
