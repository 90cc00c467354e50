#!/usr/bin/env bash
# Runs every fuzz target for a bounded time (seconds, default 60), side by side, each from
# its seed corpus. Fails when a target finds a crash or a broken check; the input it found
# is kept in build-fuzz/findings/.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
# Every path absolute: a target works inside its board directory.
root="$PWD"
findings="$root/build-fuzz/findings"
mkdir -p "$findings"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

pids=()
names=()
for seeds in "$root"/fuzz/corpus/*/; do
  name="$(basename "$seeds")"
  mkdir -p "$scratch/$name"
  NATALGEN_FUZZ_DIR="$scratch" "$root"/build-fuzz/fuzz/fuzz_"$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/$name-" \
    "$scratch/$name" "$seeds" >"$scratch/$name.log" 2>&1 &
  pids+=("$!")
  names+=("$name")
done

failed=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$scratch/${names[$i]}.log" | grep -o '[0-9]*$')"
    echo "fuzz ${names[$i]}: ${runs:-?} inputs in ${seconds} s, no finding"
  else
    failed=1
    echo "fuzz ${names[$i]}: FINDING (kept in build-fuzz/findings/)"
    grep -v '^#' "$scratch/${names[$i]}.log" | tail -40
  fi
done
exit "$failed"
