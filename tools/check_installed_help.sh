#!/bin/bash
# Installs a build into a prefix whose name holds a blank, as
# cmake --install --prefix does, and checks that the installed dayscan's
# --help names the manual installed beside it; a copy of the program
# outside any bin/ names where an installation keeps it.
# Usage: check_installed_help.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/board tools"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; exit 1; }
manual="$prefix/share/doc/dayscan/README.md"
[ -f "$manual" ] || { echo "not installed: $manual"; exit 1; }
help=$("$prefix/bin/dayscan" --help)
grep -qxF "The sysop's manual: $manual" <<<"$help" ||
  { echo "the installed program's help names another manual:"; echo "$help"; exit 1; }
cp "$prefix/bin/dayscan" "$work/dayscan"
help=$("$work/dayscan" --help)
grep -qx "The sysop's manual: README.md in share/doc/dayscan beside the bin/ of dayscan, or README.TXT" \
  <<<"$help" || { echo "a program outside bin/ names a manual:"; echo "$help"; exit 1; }
echo "the installed help names $manual"
