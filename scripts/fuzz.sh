#!/usr/bin/env bash
# Builds the design-language fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs it on the seed corpus.
# Usage: scripts/fuzz.sh [SECONDS] [extra libFuzzer options...]   (default 600)
# Seeds: tests/fuzz/corpus/ and the design files of tests/cases/mvlparse/.
# New inputs collect in build-fuzz/corpus/, findings in build-fuzz/ as crash-*,
# leak-*, timeout-* or oom-*; copy each finding into tests/fuzz/corpus/ once it
# is fixed, so that the test suite replays it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${1:-600}
shift || true
dir=build-fuzz
cmake -S . -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSUITE_TESTS=OFF -DSUITE_SANITIZE=ON -DSUITE_FUZZ=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" >/dev/null
cmake --build "$dir" --target mvlparse_fuzz -j 8
mkdir -p "$dir/corpus" "$dir/seeds"
# The design files of the parser's data cases seed the run as well.
for f in tests/cases/mvlparse/*/stdin; do
  if [ "$(stat -c %s "$f")" -le 4096 ]; then cp "$f" "$dir/seeds/$(basename "$(dirname "$f")")"; fi
done
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"$dir/bin/mvlparse_fuzz" -max_len=4096 -close_fd_mask=2 -timeout=20 -rss_limit_mb=2560 \
  -max_total_time="$seconds" -artifact_prefix="$dir/" "$@" "$dir/corpus" tests/fuzz/corpus "$dir/seeds"
