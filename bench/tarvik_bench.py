#!/usr/bin/env python3
"""Times tarvik's uniqueness report beside jellyfish's count and dump.

Makes random pools with a fixed seed, builds tarvik in build-bench/ (Release)
unless --tarvik names a binary, and for every case:
  1. checks the answers first: the (n_b, strand class, frequency) of every
     group tarvik writes must be exactly the canonical k-mers that
     jellyfish counts at least twice (or once, when self-complementary), with
     their counts (compared as an order-free digest of both lists);
  2. runs tarvik -l N -u M on the pool, output to /dev/null, and jellyfish
     count -C -t 1 -m n plus jellyfish dump to /dev/null for every n from N to
     M (summed), in turn (tarvik, jellyfish, tarvik, ...), each under
     /usr/bin/time -v for wall time and peak memory.
It prints, per case, the medians of both, the median of the pairwise time
ratios, and the time per byte of tarvik's report for both.
Usage: bench/tarvik_bench.py [--sequences 100000] [--large 1000000] [--small 1000]
       [--length 100] [--repeat 3] [--tarvik PATH] [--only NAME]
Installs jellyfish and time when missing (scripts/setup.sh bench).
"""
import argparse
import hashlib
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
COMPLEMENT = bytes.maketrans(b"acgtACGT", b"tgcaTGCA")


def make_pool(path, fasta, count, length, seed):
    rng = random.Random(seed)
    with open(path, "w") as plain, open(fasta, "w") as fa:
        for i in range(count):
            s = "".join(rng.choice("acgt") for _ in range(length))
            plain.write(s + "\n")
            fa.write(">s%d\n%s\n" % (i, s.upper()))


def timed(cmd):
    """Wall seconds and peak resident kilobytes of one run."""
    proc = subprocess.run(["/usr/bin/time", "-v"] + cmd, stdout=subprocess.DEVNULL,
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


class Digest:
    """An order-free digest of a list of (n_b, class, frequency) entries."""

    def __init__(self):
        self.count = self.total = self.mixed = 0

    def add(self, nb, canonical, frequency):
        h = int.from_bytes(hashlib.blake2b(b"%d %s %d" % (nb, canonical, frequency),
                                           digest_size=8).digest(), "little")
        self.count += 1
        self.total = (self.total + h) % (1 << 64)
        self.mixed ^= h

    def __eq__(self, other):
        return (self.count, self.total, self.mixed) == (other.count, other.total, other.mixed)


def canonical(strand):
    strand = strand.lower()
    return min(strand, strand.translate(COMPLEMENT)[::-1])


def tarvik_groups(tarvik, pool, lower, upper):
    """Digest of tarvik's groups: the first three columns of every row, with
    repeats dropped by uniq (a group's strand rows, then its complement's)."""
    digest = Digest()
    producer = subprocess.Popen([tarvik, "-l", str(lower), "-u", str(upper), pool],
                                stdout=subprocess.PIPE)
    cut = subprocess.Popen(["cut", "-f1-3"], stdin=producer.stdout, stdout=subprocess.PIPE)
    uniq = subprocess.Popen(["uniq"], stdin=cut.stdout, stdout=subprocess.PIPE)
    producer.stdout.close()
    cut.stdout.close()
    seen = None
    for line in uniq.stdout:
        fields = line.rstrip(b"\n").split(b"\t")
        if fields[0] == b"Length":
            continue
        key = (int(fields[0]), canonical(fields[1]), int(fields[2]))
        if key != seen:  # the complement's rows of the same group
            digest.add(*key)
        seen = key
    for proc in (uniq, cut, producer):
        if proc.wait() != 0:
            raise SystemExit("tarvik's report could not be read")
    return digest


def jellyfish_groups(jellyfish, fasta, lower, upper, hash_size, work):
    digest = Digest()
    for nb in range(lower, upper + 1):
        db = os.path.join(work, "check.jf")
        subprocess.run([jellyfish, "count", "-C", "-t", "1", "-m", str(nb), "-s", hash_size,
                        "-o", db, fasta], check=True)
        dump = subprocess.Popen([jellyfish, "dump", "-c", db], stdout=subprocess.PIPE)
        for line in dump.stdout:
            mer, n = line.split()
            n = int(n)
            mer = mer.lower()
            if n >= 2 or mer == mer.translate(COMPLEMENT)[::-1]:
                digest.add(nb, canonical(mer), n)
        if dump.wait() != 0:
            raise SystemExit("jellyfish dump failed")
    return digest


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sequences", type=int, default=100000)
    ap.add_argument("--large", type=int, default=1000000)
    ap.add_argument("--small", type=int, default=1000)
    ap.add_argument("--length", type=int, default=100)
    ap.add_argument("--repeat", type=int, default=3)
    ap.add_argument("--seed", type=int, default=12345)
    ap.add_argument("--tarvik", help="time this binary instead of building one")
    ap.add_argument("--only", help="run only the cases whose pool name contains this")
    opts = ap.parse_args()

    subprocess.run(["bash", os.path.join(ROOT, "scripts/setup.sh"), "bench"], check=True)
    if opts.tarvik:
        tarvik = os.path.abspath(opts.tarvik)
    else:
        build = os.path.join(ROOT, "build-bench")
        subprocess.run(["bash", os.path.join(ROOT, "scripts/build.sh"), build,
                        "-DCMAKE_BUILD_TYPE=Release", "-DSUITE_TESTS=OFF"], check=True,
                       stdout=subprocess.DEVNULL)
        tarvik = os.path.join(build, "bin", "tarvik")
    jellyfish = shutil.which("jellyfish")

    rows = []
    with tempfile.TemporaryDirectory() as work:
        pools = {}
        for name, count, seed in (("big", opts.sequences, opts.seed),
                                  ("large", opts.large, opts.seed + 2),
                                  ("small", opts.small, opts.seed + 1)):
            pools[name] = (os.path.join(work, name + ".txt"), os.path.join(work, name + ".fa"),
                           count, seed)
        cases = [("big", 12, 12), ("big", 16, 16), ("big", 4, 10), ("large", 12, 12),
                 ("small", 4, 16)]
        made = set()
        for key, lower, upper in cases:
            pool, fasta, count, seed = pools[key]
            name = "%d x %d" % (count, opts.length)
            if opts.only and opts.only not in name:
                continue
            if key not in made:
                make_pool(pool, fasta, count, opts.length, seed)
                made.add(key)
            windows = sum(max(0, opts.length - n + 1) for n in range(lower, upper + 1))
            hash_size = str(windows * count)
            if jellyfish:
                mine = tarvik_groups(tarvik, pool, lower, upper)
                theirs = jellyfish_groups(jellyfish, fasta, lower, upper, hash_size, work)
                if mine != theirs:
                    raise SystemExit("%s, -l %d -u %d: tarvik's groups differ from jellyfish's "
                                     "counts (%d against %d)" % (name, lower, upper, mine.count,
                                                                 theirs.count))
            lines, size = output_size([tarvik, "-l", str(lower), "-u", str(upper), pool])
            runs, jruns = [], []
            for _ in range(opts.repeat):
                runs.append(timed([tarvik, "-l", str(lower), "-u", str(upper), pool]))
                if jellyfish:
                    total, peak = 0.0, 0
                    for n in range(lower, upper + 1):
                        db = os.path.join(work, "mers.jf")
                        c = timed([jellyfish, "count", "-C", "-t", "1", "-m", str(n), "-s",
                                   hash_size, "-o", db, fasta])
                        d = timed([jellyfish, "dump", db])
                        total += c[0] + d[0]
                        peak = max(peak, c[1], d[1])
                    jruns.append((total, peak))
            rows.append((name, lower, upper, lines, size, runs, jruns))

    print("| pool | bounds | report rows | report MB | tarvik s | tarvik peak MB "
          "| jellyfish s | jellyfish peak MB | time ratio | tarvik ns/byte | jellyfish ns/byte |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    for name, lower, upper, lines, size, runs, jruns in rows:
        t = statistics.median(r[0] for r in runs)
        tpeak = max(r[1] for r in runs) / 1024
        if jruns:
            j = statistics.median(r[0] for r in jruns)
            jpeak = max(r[1] for r in jruns) / 1024
            ratio = statistics.median(a[0] / b[0] for a, b in zip(runs, jruns))
            jf = "%.2f | %.0f | %.2f | %.2f | %.2f" % (j, jpeak, ratio, t / size * 1e9,
                                                       j / size * 1e9)
        else:
            jf = "n/a | n/a | n/a | %.2f | n/a" % (t / size * 1e9)
        print("| %s | -l %d -u %d | %d | %.1f | %.2f | %.0f | %s |" % (
            name, lower, upper, lines - 1, size / 1e6, t, tpeak, jf))
    return 0


if __name__ == "__main__":
    sys.exit(main())
