#!/usr/bin/env bash
# Builds the suite and runs every test twice: as it ships, and under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh test

jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8
echo "== build (release)"
bash scripts/build.sh build -DSUITE_TESTS=ON
echo "== tests (release)"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== build (sanitizers)"
bash scripts/build.sh build-asan -DSUITE_TESTS=ON -DSUITE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
echo "== tests (sanitizers)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan --output-on-failure -j "$jobs"
