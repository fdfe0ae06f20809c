#!/usr/bin/env bash
# Builds the programs and checks the example pool for reappearing base strands.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh build
bash scripts/build.sh build -DSUITE_TESTS=OFF
./build/bin/tarvik -i -l 6 -u 8 examples/pool.txt
