#!/bin/bash
# Fails on an include that points against the order of the folders of src/.
# The platform's rooms point one way, support <- system <- files <- console;
# above them state (the run's values and records), then screen, then scan
# and bulletin, then run, each including only what lies below it. view/
# (bbsview) and example/ stand on the platform alone, never on run/. testing/ lies above everything and is included only
# by tests and test helpers (a file whose name holds "test"); a room's tests
# may include any room of the platform.
# Usage: check_include_order.sh SRC_DIR
set -u
cd "${1:?usage: $0 SRC_DIR}" || exit 2

rooms=(platform/support platform/system platform/files platform/console)

# The folder a file lies in, as the rules below name it.
unit_of() {
  case $1 in
    platform/*/*) echo "${1%/*}" ;;
    */*) echo "${1%%/*}" ;;
    *) echo . ;;
  esac
}

# The platform's rooms up to and including the given one, as a pattern.
rooms_up_to() {
  local pattern="" room
  for room in "${rooms[@]}"; do
    pattern+="${pattern:+|}$room"
    [ "$room" = "$1" ] && break
  done
  echo "@($pattern)/*"
}

platform_room="@(platform/support|platform/system|platform/files|platform/console)/*"

allowed() {  # folder of the including file, the file, included path
  local from=$1 file=$2 included=$3
  if [[ $included == testing/* ]]; then
    [[ $from == testing || $file == *test* ]]
    return
  fi
  case $from in
    platform/*)
      # A room's tests run it with the console and the files of the others.
      [[ $file == *test* && $included == $platform_room ]] && return 0
      local below; below=$(rooms_up_to "$from"); [[ $included == $below ]] ;;
    state) [[ $included == @($platform_room|state/*) ]] ;;
    screen) [[ $included == @($platform_room|state/*|screen/*) ]] ;;
    scan) [[ $included == @($platform_room|state/*|screen/*|scan/*) ]] ;;
    bulletin) [[ $included == @($platform_room|state/*|bulletin/*) ]] ;;
    run) [[ $included == @($platform_room|state/*|screen/*|scan/*|bulletin/*|run/*) ]] ;;
    view | example) [[ $included == @($platform_room|$from/*) ]] ;;
    testing) [[ $included == @($platform_room|state/*|screen/*|scan/*|bulletin/*|run/*) ]] ;;
    .) [[ $included == @(run/run.h|view/bulletin_view.h) ]] ;;
    *) return 1 ;;
  esac
}

shopt -s extglob globstar nullglob
broken=0
checked=0
for file in **/*.h **/*.cc **/*.h.in; do
  from=$(unit_of "$file")
  while IFS= read -r included; do
    checked=$((checked + 1))
    if ! allowed "$from" "$file" "$included"; then
      echo "$file: #include \"$included\" points against the order of the folders"
      broken=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done
echo "$checked includes checked"
exit $broken
