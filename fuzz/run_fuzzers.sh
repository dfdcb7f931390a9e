#!/usr/bin/env bash
# Builds the fuzz targets and runs each for the given number of seconds on a
# copy of its seed corpus; fails on the first finding.
set -euo pipefail
seconds=${1:-60}
cd "$(dirname "$0")/.."
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
# Every run writes its bulletin to the disk itself (fsync); a board in
# memory keeps that from costing most of the runs.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in run_log config format_using bulletin_view record_search; do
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
