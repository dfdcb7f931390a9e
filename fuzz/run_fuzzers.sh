#!/usr/bin/env bash
# The fuzz gate. Builds the fuzz targets, then:
#  1. replays every input kept in the repository, the corpus of each target
#     (fuzz/corpus/TARGET) and the inputs of its past findings
#     (fuzz/findings/TARGET), once each: the same inputs, the same verdict;
#  2. fuzzes every target for SECONDS (default 60) on a copy of its corpus,
#     all of them side by side, one process each.
# A run of a target passes only when it ends with status 0 and leaves no
# artifact. libFuzzer ends a finding with status 77 (a crash, a sanitizer's
# report, a leak), 70 (a timeout) or 71 (out of memory) and writes its input
# as an artifact; a new finding is kept in build-fuzz/findings. Any other end
# (a death before libFuzzer holds the process, a kill, a finding's status
# with no artifact) fails the gate too, with the target's output shown.
set -euo pipefail
seconds=${1:-60}
cd "$(dirname "$0")/.."

# New targets are added here, with a directory of seed inputs in fuzz/corpus.
targets=(run_log config whole_board format_using bulletin_view record_search)

# The sanitizers end with libFuzzer's status for a finding, not their own 1,
# so that status 1 is never taken for one.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}exitcode=77
export UBSAN_OPTIONS=${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}exitcode=77
flags=(-error_exitcode=77 -timeout_exitcode=70 -timeout=10 -rss_limit_mb=2048)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Judges one run of a target from its status, its log and the artifacts
# under its prefix. Returns 0 for a clean end, 1 for a finding (its report
# shown) and 2 for any other end (the end of its output shown).
judge() {
  local what=$1 status=$2 log=$3 prefix=$4 artifacts
  artifacts=$(compgen -G "$prefix*" || true)
  if [ "$status" -eq 0 ] && [ -z "$artifacts" ]; then
    return 0
  fi
  case "$status" in
    70 | 71 | 77)
      if [ -n "$artifacts" ]; then
        grep -E 'invariant|ERROR|SUMMARY|Test unit written' "$log" || tail -n 20 "$log"
        echo "$what: a finding (status $status): $(basename -a $artifacts | tr '\n' ' ')"
        return 1
      fi
      ;;
  esac
  echo "--- the last lines of $what's output:"
  if [ -s "$log" ]; then tail -n 30 "$log"; else echo "(none)"; fi
  echo "---"
  echo "$what ended with status $status and ${artifacts:+artifacts }${artifacts:-no artifact}:" \
    "not a clean end, not a finding"
  return 2
}

for target in "${targets[@]}"; do
  inputs=(fuzz/corpus/$target)
  [ -d fuzz/findings/$target ] && inputs+=(fuzz/findings/$target)
  count=$(find "${inputs[@]}" -type f | wc -l)
  echo "== fuzz_$target: replaying $count kept inputs"
  # The first directory receives what a run would add; it stays empty here.
  mkdir -p "$work/replay-$target"
  status=0
  ./build-fuzz/fuzz/fuzz_$target -runs=0 "${flags[@]}" \
    -artifact_prefix="$work/replay-$target-" "$work/replay-$target" "${inputs[@]}" \
    >"$work/replay-$target.log" 2>&1 || status=$?
  if ! judge "fuzz_$target" "$status" "$work/replay-$target.log" "$work/replay-$target-"; then
    echo "fuzz_$target fails on its kept inputs"
    exit 1
  fi
done

declare -A pids
for target in "${targets[@]}"; do
  mkdir -p "$work/$target"
  cp fuzz/corpus/$target/* "$work/$target/"
  ./build-fuzz/fuzz/fuzz_$target -max_total_time="$seconds" "${flags[@]}" \
    -artifact_prefix="$work/$target-" -print_final_stats=1 "$work/$target" \
    >"$work/$target.log" 2>&1 &
  pids[$target]=$!
done
echo "== every target fuzzed for ${seconds}s, side by side"
failed=0
for target in "${targets[@]}"; do
  status=0
  wait "${pids[$target]}" || status=$?
  echo "== fuzz_$target: status $status"
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done)' "$work/$target.log" || true
  verdict=0
  judge "fuzz_$target" "$status" "$work/$target.log" "$work/$target-" || verdict=$?
  if [ "$verdict" -eq 1 ]; then
    mkdir -p build-fuzz/findings
    cp "$work/$target-"* build-fuzz/findings/
    echo "kept in build-fuzz/findings"
  fi
  [ "$verdict" -eq 0 ] || failed=$((failed + 1))
done
if [ "$failed" -gt 0 ]; then
  echo "the fuzz gate fails: $failed of ${#targets[@]} targets did not end cleanly"
  exit 1
fi
echo "the fuzz gate passes: every kept input replayed, every target fuzzed for ${seconds}s"
