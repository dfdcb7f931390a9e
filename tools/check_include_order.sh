#!/bin/bash
# Fails on an include that points against the order of the folders: run/
# may include scan/, bulletin/, screen/ and platform/; scan/ may include
# screen/ and platform/; bulletin/, screen/ and view/ only platform/; every
# folder may include run/run_state.h, which itself includes only platform/.
# Tests may also include the shared test helpers in test_util.h.
# Usage: check_include_order.sh SRC_DIR
set -u
cd "${1:?usage: $0 SRC_DIR}" || exit 2

allowed() {  # folder of the including file, included path
  local from=$1 included=$2
  case $from/$included in
    */platform/*) return 0 ;;
    */run/run_state.h) [ "$from" != platform ] && return 0 ;;
  esac
  case $from in
    run) [[ $included == @(run|scan|bulletin|screen)/* ]] ;;
    scan) [[ $included == @(scan|screen)/* ]] ;;
    bulletin | screen | view) [[ $included == $from/* ]] ;;
    *) return 1 ;;
  esac
}

shopt -s extglob
broken=0
checked=0
for file in */*.h */*.cc */*.h.in; do
  [ -e "$file" ] || continue
  from=${file%%/*}
  while IFS= read -r line; do
    included=$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' <<<"$line")
    [ -n "$included" ] || continue
    checked=$((checked + 1))
    ok=1
    if [ "$included" = test_util.h ]; then
      [[ $file == *test* ]] || ok=0
    elif [ "$file" = run/run_state.h ]; then
      [[ $included == platform/* ]] || ok=0
    else
      allowed "$from" "$included" || ok=0
    fi
    if [ $ok = 0 ]; then
      echo "$file: #include \"$included\" points against the order of the folders"
      broken=1
    fi
  done < <(grep -h '^[[:space:]]*#[[:space:]]*include' "$file")
done
# The root's test helpers are included from every folder, so they take
# only platform/ themselves.
while IFS= read -r included; do
  checked=$((checked + 1))
  if [[ $included != platform/* ]]; then
    echo "test_util.h: #include \"$included\" points against the order of the folders"
    broken=1
  fi
done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' test_util.h)
echo "$checked includes checked"
exit $broken
