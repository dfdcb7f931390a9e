#!/bin/bash
# Keeps the tree as clean as it is: clang-format with the committed
# .clang-format finds nothing to change, and clang-tidy with the committed
# .clang-tidy nothing to report, over src/, tools/, fuzz/ and bench/; the
# Windows files through the mingw-w64 build's compile commands, with the
# mingw headers and clang's own in place of GCC's built-in ones, which clang
# cannot parse. Whatever clang-tidy reports, errors included, is shown.
# Usage: check_style.sh BUILD_DIR [FUZZ_BUILD_DIR [WINDOWS_BUILD_DIR]]
#        (their compile_commands.json)
set -uo pipefail
build=${1:?usage: $0 BUILD_DIR [FUZZ_BUILD_DIR [WINDOWS_BUILD_DIR]]}
fuzz_build=${2:-}
windows_build=${3:-}
cd "$(dirname "$0")/.." || exit 2
status=0

mapfile -t sources < <(git ls-files 'src/*.cc' 'src/*.h' 'tools/*.cc' 'tools/*.h' 'fuzz/*.cc' \
  'fuzz/*.h' 'bench/*.cc' 'bench/*.h')
if ! clang-format --dry-run -Werror "${sources[@]}"; then
  echo "clang-format: the files above are not formatted as .clang-format says"
  status=1
fi

# Each file through the build that compiles it; the other system's files
# are compiled only there.
# The count of warnings clang-tidy suppressed in headers of the system is
# its only other output.
tidy() {
  local db=$1
  shift
  local -a extra=()
  while [ "${1:-}" != "--" ]; do
    extra+=("$1")
    shift
  done
  shift
  [ $# -gt 0 ] || return 0
  printf '%s\n' "$@" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$db" --quiet "${extra[@]}" 2>&1 |
    grep -E 'warning:|error:|Error while' | sort -u
}
mapfile -t units < <(printf '%s\n' "${sources[@]}" | grep '\.cc$' | grep -v '_win32' |
  grep -v '^fuzz/')
report=$(tidy "$build" -- "${units[@]}")
if [ -n "$fuzz_build" ]; then
  mapfile -t fuzz_units < <(printf '%s\n' "${sources[@]}" | grep '^fuzz/.*\.cc$')
  report+=$(tidy "$fuzz_build" -- "${fuzz_units[@]}")
fi
if [ -n "$windows_build" ]; then
  gcc_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
  windows_flags=(--extra-arg=--target=x86_64-w64-mingw32 --extra-arg=-nostdinc)
  for include in "$gcc_dir/include/c++" "$gcc_dir/include/c++/x86_64-w64-mingw32" \
    "$gcc_dir/include/c++/backward" "$(clang++ -print-resource-dir)/include" \
    /usr/x86_64-w64-mingw32/include; do
    windows_flags+=("--extra-arg=-isystem$include")
  done
  mapfile -t windows_units < <(printf '%s\n' "${sources[@]}" | grep '_win32\.cc$')
  report+=$(tidy "$windows_build" "${windows_flags[@]}" -- "${windows_units[@]}")
fi
if [ -n "$report" ]; then
  echo "$report"
  echo "clang-tidy: the findings above"
  status=1
fi
[ $status -eq 0 ] && echo "clang-format and clang-tidy: the tree is clean"
exit $status
