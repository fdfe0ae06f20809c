#!/usr/bin/env bash
# Benchmarks of the distance measures (per pair, fast against literal and the
# edit distance against edlib). Usage: bench/distance.sh [seconds per figure]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh bench
bash scripts/build.sh build-bench -DSUITE_TESTS=OFF
g++ -std=c++17 -O2 -I "$root" -I "$root/tests/unit/distance" \
    bench/distance/measures_bench.cpp tests/unit/distance/reference.cpp \
    build-bench/distance/libdistance.a build-bench/sequence/libsequence.a -ledlib \
    -o build-bench/measures_bench
./build-bench/measures_bench "$@"
