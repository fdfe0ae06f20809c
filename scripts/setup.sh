#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when missing.
# Usage: scripts/setup.sh [build|test|bench]   (default: test)
set -euo pipefail
what=${1:-test}

packages=(g++ cmake ninja-build)
case "$what" in
  build) ;;
  test) packages+=(libgtest-dev python3 python3-biopython python3-scipy python3-levenshtein jellyfish clang libclang-rt-dev) ;;
  bench) packages+=(libgtest-dev python3 jellyfish libedlib-dev libbenchmark-dev time) ;;
  *) echo "usage: $0 [build|test|bench]" >&2; exit 2 ;;
esac
# The design-language parser and scanner are generated.
packages+=(flex bison)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them (for example: sudo apt-get install ${missing[*]}) and run again." >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
