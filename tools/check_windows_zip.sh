#!/bin/bash
# Lists the Windows .zip and checks it as a Windows user meets it: the three
# programs, the README, the copyright file, the manual pages as text and the
# event scheduler's batch file, every text file with CR LF line ends; then
# dayscan-example.exe from it under wine, which must show cmd's commands.
# Usage: check_windows_zip.sh ZIP   (wine uses WINEPREFIX when it is set)
set -euo pipefail
export WINEDEBUG=-all
zip=${1:?usage: $0 ZIP}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -l "$zip"
unzip -q "$zip" -d "$work"
top=$(find "$work" -mindepth 1 -maxdepth 1 -type d)
status=0
for name in bin/dayscan.exe bin/bbsview.exe bin/dayscan-example.exe README.TXT COPYRIGHT.TXT \
  DAYSCAN.TXT BBSVIEW.TXT DAYSCAN-EXAMPLE.TXT DAYSCAN-EVENT.BAT; do
  [ -s "$top/$name" ] || { echo "missing from the .zip: $name"; status=1; }
done
for text in "$top"/*.TXT "$top"/*.BAT; do
  # Every line, the last among them, ends in CR LF.
  if grep -qv $'\r$' "$text" || [ "$(tail -c 1 "$text" | od -An -c | tr -d ' ')" != '\n' ]; then
    echo "$(basename "$text"): not every line ends in CR LF"
    status=1
  fi
done
for page in DAYSCAN BBSVIEW DAYSCAN-EXAMPLE; do
  grep -q $'^SYNOPSIS\r$' "$top/$page.TXT" || { echo "$page.TXT: no manual page"; status=1; }
  # Plain text: no overstriking and no escape sequences.
  if grep -q $'[\b\e]' "$top/$page.TXT"; then
    echo "$page.TXT: not plain text"
    status=1
  fi
done
grep -q $'^CD /D ' "$top/DAYSCAN-EVENT.BAT" || { echo "DAYSCAN-EVENT.BAT: no CD /D"; status=1; }
grep -q 'bin\\dayscan.exe ' "$top/DAYSCAN-EVENT.BAT" ||
  { echo "DAYSCAN-EVENT.BAT: no dayscan.exe by its path"; status=1; }
grep -q 'Permission is hereby granted' "$top/COPYRIGHT.TXT" || { echo "COPYRIGHT.TXT"; status=1; }
if command -v wine >/dev/null; then
  shown=$(cd "$work" && wine "$top/bin/dayscan-example.exe" board | tr -d '\r')
  grep -q '^  cd /d "board"$' <<<"$shown" || { echo "dayscan-example.exe: $shown"; status=1; }
  grep -q '^  dayscan DISPLAY\\TODAY$' <<<"$shown" || { echo "dayscan-example.exe: $shown"; status=1; }
else
  echo "wine is not installed: dayscan-example.exe not run"
  status=1
fi
[ "$status" -eq 0 ] && echo "the .zip holds what a Windows user expects, every text with CR LF"
exit "$status"
