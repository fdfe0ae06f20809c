#!/usr/bin/env bash
# Configures and builds one tree. Usage: scripts/build.sh DIR [cmake options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S "$root" -B "$dir" -G Ninja -DSUITE_WERROR=$werror "$@" >/dev/null
# At most 8 jobs: the machine is shared.
jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8
cmake --build "$dir" -j "$jobs"
