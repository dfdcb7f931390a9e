#!/bin/bash
# Fails when a program holds a symbol of the testing library (the file
# system in memory, the hold points, the test helpers): each global symbol
# that the library defines in the dayscan namespace is looked for, by nm -C,
# among those that the program defines.
# Usage: check_testing_symbols.sh LIBDAYSCAN_TESTING.A PROGRAM...
set -euo pipefail
library=${1:?usage: $0 LIBDAYSCAN_TESTING.A PROGRAM...}
shift
[ $# -gt 0 ] || { echo "usage: $0 LIBDAYSCAN_TESTING.A PROGRAM..."; exit 2; }

# The global symbols an object or a program defines in the dayscan namespace.
defined() {
  [ -f "$1" ] || { echo "$1: no such file" >&2; return 2; }
  nm -C --defined-only "$1" | awk '$2 ~ /^[TDBR]$/ { $1 = $2 = ""; print substr($0, 3) }' |
    grep '^dayscan::' | sort -u
}

testing=$(defined "$library")
[ -n "$testing" ] || { echo "no symbols read from $library"; exit 2; }
status=0
for program in "$@"; do
  symbols=$(defined "$program")
  found=$(comm -12 <(echo "$symbols") <(echo "$testing"))
  if [ -n "$found" ]; then
    echo "$program holds symbols of the testing library:"
    echo "$found"
    status=1
  fi
done
[ $status = 0 ] && echo "$# programs hold none of the $(wc -l <<<"$testing") symbols of $library"
exit $status
