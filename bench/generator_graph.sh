#!/usr/bin/env bash
# Time and peak memory of the generator's base-strand graph build (with the
# pool's used marks) for n = 8, 10, 12, 14, without and with every switch.
# Usage: bench/generator_graph.sh [BUILD_DIR]   (default: build, release)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build}
[ -x "$dir/tests/bin/graph_bench" ] || bash "$root/scripts/build.sh" "$dir" -DSUITE_TESTS=ON
for mode in plain switches; do
  for n in 8 10 12 14; do
    repeats=3
    [ "$n" -ge 14 ] && repeats=1
    printf '%-8s ' "$mode"
    "$dir/tests/bin/graph_bench" "$n" "$repeats" "$mode"
  done
done
