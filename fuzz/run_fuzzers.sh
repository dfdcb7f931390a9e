#!/usr/bin/env bash
# The fuzz gate. Builds the fuzz targets, then:
#  1. replays every input kept in the repository, the corpus of each target
#     (fuzz/corpus/TARGET) and the inputs of its past findings
#     (fuzz/findings/TARGET), once each: the same inputs, the same verdict;
#  2. fuzzes each target for SECONDS (default 60) on a copy of its corpus.
# Fails on the first input that breaks a target; a new finding is kept in
# build-fuzz/findings.
set -euo pipefail
seconds=${1:-60}
cd "$(dirname "$0")/.."

# New targets are added here, with a directory of seed inputs in fuzz/corpus.
targets=(run_log config whole_board format_using bulletin_view record_search)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for target in "${targets[@]}"; do
  inputs=(fuzz/corpus/$target)
  [ -d fuzz/findings/$target ] && inputs+=(fuzz/findings/$target)
  count=$(find "${inputs[@]}" -type f | wc -l)
  echo "== fuzz_$target: replaying $count kept inputs"
  # The first directory receives what a run would add; it stays empty here.
  mkdir -p "$work/replay-$target"
  if ! ./build-fuzz/fuzz/fuzz_$target -runs=0 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$work/replay-$target-" "$work/replay-$target" "${inputs[@]}" \
      >"$work/replay-$target.log" 2>&1; then
    grep -E 'invariant|ERROR|SUMMARY|Test unit written' "$work/replay-$target.log" || tail -n 20 "$work/replay-$target.log"
    echo "fuzz_$target fails on a kept input"
    exit 1
  fi
done

for target in "${targets[@]}"; do
  mkdir -p "$work/$target"
  cp fuzz/corpus/$target/* "$work/$target/"
  echo "== fuzz_$target for ${seconds}s"
  ./build-fuzz/fuzz/fuzz_$target -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$work/$target-" -print_final_stats=1 "$work/$target" 2>&1 |
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|==|SUMMARY|Done)|invariant|ERROR' || true
  if ls "$work/$target-"* >/dev/null 2>&1; then
    mkdir -p build-fuzz/findings
    cp "$work/$target-"* build-fuzz/findings/
    echo "finding in fuzz_$target, kept in build-fuzz/findings:"; ls build-fuzz/findings
    exit 1
  fi
done
