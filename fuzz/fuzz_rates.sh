#!/usr/bin/env bash
# Prints the runs a second of every fuzz target, all of them side by side,
# one process each, each fuzzing a copy of its corpus for SECONDS (default
# 60). Run it under `taskset -c CPUS` to keep it to some cores. Builds the
# targets first, as the gate does.
#
#   fuzz/fuzz_rates.sh [SECONDS [TARGET...]]
set -euo pipefail
seconds=${1:-60}
shift || true
cd "$(dirname "$0")/.."
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  # The gate's list of targets.
  eval "$(grep '^targets=' fuzz/run_fuzzers.sh)"
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in "${targets[@]}"; do
  mkdir -p "$work/$target"
  cp fuzz/corpus/$target/* "$work/$target/"
  ./build-fuzz/fuzz/fuzz_$target -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$work/$target-" -print_final_stats=1 "$work/$target" >"$work/$target.log" 2>&1 &
done
wait
printf '%-22s %12s %10s\n' target runs 'runs/s'
for target in "${targets[@]}"; do
  runs=$(awk '/^stat::number_of_executed_units/ {print $2}' "$work/$target.log")
  printf '%-22s %12s %10s\n' "fuzz_$target" "$runs" "$((runs / seconds))"
done
