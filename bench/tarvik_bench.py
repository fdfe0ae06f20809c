#!/usr/bin/env python3
"""Times tarvik's uniqueness report beside jellyfish's count and dump.

Makes random pools with a fixed seed, builds tarvik in build-bench/ (Release),
and runs, each with /usr/bin/time -v for wall time and peak memory:
  - tarvik -l N -u N on the big pool, output to /dev/null;
  - jellyfish count -C -t 1 -m N on the same pool (as FASTA), then
    jellyfish dump of its database to /dev/null; the two are summed (time)
    and maxed (memory).
Usage: bench/tarvik_bench.py [--sequences 100000] [--length 100] [--repeat 3]
Installs jellyfish and time when missing (scripts/setup.sh bench).
"""
import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def make_pool(path, fasta, count, length, seed):
    rng = random.Random(seed)
    with open(path, "w") as plain, open(fasta, "w") as fa:
        for i in range(count):
            s = "".join(rng.choice("acgt") for _ in range(length))
            plain.write(s + "\n")
            fa.write(">s%d\n%s\n" % (i, s.upper()))


def timed(cmd, stdout=subprocess.DEVNULL):
    """Wall seconds and peak resident kilobytes of one run."""
    proc = subprocess.run(["/usr/bin/time", "-v"] + cmd, stdout=stdout,
                          stderr=subprocess.PIPE, check=True)
    err = proc.stderr.decode()
    wall = re.search(r"Elapsed \(wall clock\) time \(h:mm:ss or m:ss\): (\S+)", err).group(1)
    seconds = 0.0
    for part in wall.split(":"):
        seconds = seconds * 60 + float(part)
    rss = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", err).group(1))
    return seconds, rss


def output_size(cmd):
    """Lines and bytes that a run writes, counted as they stream by."""
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE)
    lines = size = 0
    while True:
        chunk = proc.stdout.read(1 << 20)
        if not chunk:
            break
        lines += chunk.count(b"\n")
        size += len(chunk)
    if proc.wait() != 0:
        raise SystemExit("%s failed" % cmd)
    return lines, size


def best(runs):
    return min(r[0] for r in runs), max(r[1] for r in runs)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sequences", type=int, default=100000)
    ap.add_argument("--length", type=int, default=100)
    ap.add_argument("--small", type=int, default=1000)
    ap.add_argument("--repeat", type=int, default=3)
    ap.add_argument("--seed", type=int, default=12345)
    opts = ap.parse_args()

    subprocess.run(["bash", os.path.join(ROOT, "scripts/setup.sh"), "bench"], check=True)
    build = os.path.join(ROOT, "build-bench")
    subprocess.run(["bash", os.path.join(ROOT, "scripts/build.sh"), build,
                    "-DCMAKE_BUILD_TYPE=Release", "-DSUITE_TESTS=OFF"], check=True,
                   stdout=subprocess.DEVNULL)
    tarvik = os.path.join(build, "bin", "tarvik")
    jellyfish = shutil.which("jellyfish")

    rows = []
    with tempfile.TemporaryDirectory() as work:
        big, big_fa = os.path.join(work, "big.txt"), os.path.join(work, "big.fa")
        small, small_fa = os.path.join(work, "small.txt"), os.path.join(work, "small.fa")
        make_pool(big, big_fa, opts.sequences, opts.length, opts.seed)
        make_pool(small, small_fa, opts.small, opts.length, opts.seed + 1)
        cases = [("%d x %d" % (opts.sequences, opts.length), big, big_fa, 12, 12),
                 ("%d x %d" % (opts.sequences, opts.length), big, big_fa, 16, 16),
                 ("%d x %d" % (opts.small, opts.length), small, small_fa, 4, 16)]
        for name, pool, fasta, lower, upper in cases:
            lines, size = output_size([tarvik, "-l", str(lower), "-u", str(upper), pool])
            t = best([timed([tarvik, "-l", str(lower), "-u", str(upper), pool])
                      for _ in range(opts.repeat)])
            j = None
            if jellyfish:
                windows = sum(max(0, opts.length - n + 1) for n in range(lower, upper + 1))
                hash_size = str(windows * (opts.sequences if pool == big else opts.small))
                runs = []
                for _ in range(opts.repeat):
                    total, peak = 0.0, 0
                    for n in range(lower, upper + 1):
                        db = os.path.join(work, "mers.jf")
                        c = timed([jellyfish, "count", "-C", "-t", "1", "-m", str(n), "-s", hash_size,
                                   "-o", db, fasta])
                        d = timed([jellyfish, "dump", db])
                        total += c[0] + d[0]
                        peak = max(peak, c[1], d[1])
                    runs.append((total, peak))
                j = best(runs)
            rows.append((name, lower, upper, lines, size, t, j))

    print("| pool | bounds | report rows | report MB | tarvik s | tarvik peak MB "
          "| jellyfish s | jellyfish peak MB |")
    print("|---|---|---|---|---|---|---|---|")
    for name, lower, upper, lines, size, t, j in rows:
        jf = ("%.2f | %.0f" % (j[0], j[1] / 1024)) if j else "n/a | n/a"
        print("| %s | -l %d -u %d | %d | %.0f | %.2f | %.0f | %s |" % (
            name, lower, upper, lines - 1, size / 1e6, t[0], t[1] / 1024, jf))
    return 0


if __name__ == "__main__":
    sys.exit(main())
