#!/usr/bin/env bash
# Benchmarks of the distance measures and of brennic2.
#   measures: time per pair of every measure at lengths 20, 100 and 200, fast
#             against the literal implementation, and the edit distance
#             against edlib's edlibAlign;
#   brennic2: the default selection and -m Edi on 1,000 random sequences of
#             100 letters (time and peak memory), beside a loop over
#             edlibAlign that writes the same table; -m LE1,4 on 3,000
#             random sequences of 100 letters beside the numpy version of the
#             same all-pairs sum (bench/ltuple_numpy.py), after checking that
#             both give the same table.
# Usage: bench/distance.sh [seconds per measure figure]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh bench
bash scripts/build.sh build-bench-distance -DSUITE_TESTS=OFF
out=build-bench-distance
g++ -std=c++17 -O2 -I "$root" -I "$root/tests/unit/distance" \
    bench/distance/measures_bench.cpp tests/unit/distance/reference.cpp \
    $out/distance/libdistance.a $out/sequence/libsequence.a -ledlib -o $out/measures_bench
g++ -std=c++17 -O2 bench/distance/edlib_table.cpp -ledlib -o $out/edlib_table

echo "## measures"
$out/measures_bench "$@"

# random_pool N FILE: N random acgt sequences of 100 letters, always the same.
random_pool() {
    /usr/bin/python3 -c '
import random, sys
rng = random.Random(1)
for _ in range(int(sys.argv[1])):
    print("".join(rng.choice("acgt") for _ in range(100)))' "$1" > "$2"
}

echo
echo "## brennic2 on 1,000 sequences of 100 letters"
pool=$out/pool-1000x100.txt
random_pool 1000 "$pool"
measure() {
    local name=$1; shift
    /usr/bin/time -f "| $name | %e s | %M KB |" "$@" > $out/table.txt 2> $out/time.txt || { cat $out/time.txt; exit 1; }
    tail -1 $out/time.txt
}
echo "| run | time | peak memory |"
echo "|---|---|---|"
measure "brennic2 (default selection)" ./build-bench-distance/bin/brennic2 "$pool"
measure "brennic2 -m Edi" ./build-bench-distance/bin/brennic2 -m Edi "$pool"
cp $out/table.txt $out/edi.txt
measure "edlibAlign loop, same table" $out/edlib_table "$pool"
cmp $out/edi.txt $out/table.txt && echo "(the two edit-distance tables are identical)"

echo
echo "## brennic2 -m LE1,4 on 3,000 sequences of 100 letters, beside numpy (best of 3)"
pool3=$out/pool-3000x100.txt
random_pool 3000 "$pool3"
./build-bench-distance/bin/brennic2 -m LE1,4 "$pool3" > $out/le.txt
/usr/bin/python3 bench/ltuple_numpy.py "$pool3" 4 --table > $out/le-numpy.txt
cmp $out/le.txt $out/le-numpy.txt && echo "(brennic2 and numpy write the same table)"
best() {
    local name=$1; shift
    for _ in 1 2 3; do
        /usr/bin/time -f "%e %M" "$@" > $out/table.txt 2> $out/time.txt || { cat $out/time.txt; exit 1; }
        tail -1 $out/time.txt
    done | sort -n | head -1 | awk -v name="$name" '{ printf "| %s | %s s | %s KB |\n", name, $1, $2 }'
}
echo "| run | time | peak memory |"
echo "|---|---|---|"
best "brennic2 -m LE1,4, whole table" ./build-bench-distance/bin/brennic2 -m LE1,4 "$pool3"
best "numpy: the matrix of all pairs only" /usr/bin/python3 bench/ltuple_numpy.py "$pool3" 4
best "numpy: the same table written" /usr/bin/python3 bench/ltuple_numpy.py "$pool3" 4 --table
best "brennic2 -m Ham (a fast table), whole table" ./build-bench-distance/bin/brennic2 -m Ham "$pool3"
