#!/usr/bin/env python3
"""Whole brennic2 tables of random pools against tools written elsewhere:
python3-levenshtein (edit distance), difflib (longest common substring),
Biopython's PairwiseAligner (longest common subsequence, global alignment
with gap open equal to extension), scipy (squared Euclidean, correlation and
cosine of the L-tuple counts) and plain Python for the rest (Hamming,
H-measure, H-distance, homology). Every ordered pair, with and without the
reverse complement; the square tables (-t n) must hold the same values, and
brennic's consecutive pairs too.

Also: a failed write to standard output is an error, and a terminal receives
the same bytes as a pipe. Exits 77 when a tool is missing.
"""
import argparse
import difflib
import math
import os
import pty
import random
import subprocess
import sys
import tempfile
import tty
import warnings

try:
    import Levenshtein
    import numpy
    from Bio.Align import PairwiseAligner
    from scipy.spatial import distance
    from scipy import stats
except ImportError as missing:
    print(f"skipped: {missing}")
    sys.exit(77)

SELECTION = ("Ham;Hamc;Hme;Hmec;Hdi;Hdic;Hom;Homc;Edi;Edic;LCR;LCRc;LCQ;LCQc;"
             "Gal,2,-1,-3,-3;Galc,1,-2,-2.5,-2.5;LE1,2;LE1c,3;LE2,1,3;LE2c,0,2;"
             "LLC,2;LLCc,1;Lco,2;Lcoc,1;Lev,3;Levc,2")
COMPLEMENT = str.maketrans("acgtACGT", "tgcaTGCA")


def rc(s):
    return s.translate(COMPLEMENT)[::-1]


def best_shift(a, b):
    """Most case-insensitive matches over every overlapping placement."""
    a, b = a.lower(), b.lower()
    best = 0
    for d in range(-(len(a) - 1), len(b)):
        best = max(best, sum(1 for j in range(len(a)) if 0 <= j + d < len(b) and a[j] == b[j + d]))
    return best


def counts(text, L):
    text = text.lower()
    c = {}
    for i in range(len(text) - L + 1):
        c[text[i:i + L]] = c.get(text[i:i + L], 0) + 1
    return c


def vectors(x, y, L):
    cx, cy = counts(x, L), counts(y, L)
    keys = sorted(set(cx) | set(cy))
    return (numpy.array([cx.get(k, 0) for k in keys], float), numpy.array([cy.get(k, 0) for k in keys], float))


def squared_euclidean(x, y, L):
    u, v = vectors(x, y, L)
    return float(distance.sqeuclidean(u, v)) if len(u) else 0.0


def correlation(x, y, L):
    if len(x) < L or len(y) < L:
        return math.nan
    cx, cy = counts(x, L), counts(y, L)
    keys = [""]
    for _ in range(L):
        keys = [k + c for k in keys for c in "acgt"]
    fx = [cx.get(k, 0) / (len(x) - L + 1) for k in keys]
    fy = [cy.get(k, 0) / (len(y) - L + 1) for k in keys]
    if len(set(fx)) == 1 or len(set(fy)) == 1:
        return math.nan
    return float(stats.pearsonr(fx, fy)[0])


def cosine(x, y, L):
    if not x or not y:
        return None
    if len(x) < L or len(y) < L:
        return math.nan
    u, v = vectors(x, y, L)
    return max(-1.0, min(1.0, 1.0 - float(distance.cosine(u, v))))


def aligner(match, mismatch, gap):
    a = PairwiseAligner()
    a.mode = "global"
    a.match_score, a.mismatch_score = match, mismatch
    a.open_gap_score = a.extend_gap_score = gap
    return a


LCQ = aligner(1, 0, 0)
GAL = aligner(2, -1, -3)
GALC = aligner(1, -2, -2.5)


def expected(x, y):
    """The row of SELECTION for the pair (x, y), as numbers (None: skip)."""
    r = rc(y)
    longer = max(len(x), len(y))
    m0, m1 = best_shift(x, y), best_shift(x, r)
    hamming = lambda a, b: max(len(a), len(b)) - sum(1 for p, q in zip(a.lower(), b.lower()) if p == q)
    lcr = lambda a, b: difflib.SequenceMatcher(None, a, b, autojunk=False).find_longest_match(0, len(a), 0, len(b)).size
    lcq = lambda a, b: int(LCQ.score(a, b)) if a and b else 0
    if x and y:
        gal, galc = GAL.score(x, y), GALC.score(x, r)
    else:
        n = len(x) + len(y)
        gal = -3 * n if n else 0.0
        galc = -2.5 * n if n else 0.0
    # An empty sequence gives 0; one shorter than L not a number.
    angle = lambda c: 0.0 if c is None else (math.nan if math.isnan(c) else math.acos(c))
    evol = lambda c: 0.0 if c is None else (math.nan if math.isnan(c) else -math.log((c + 1) * 0.5))
    return [
        hamming(x, y), hamming(x, r),
        longer - m1, longer - m0,
        longer - max(m0, m1), longer - max(m0, m1),
        m0 / longer if longer else 0.0, m1 / longer if longer else 0.0,
        Levenshtein.distance(x, y), Levenshtein.distance(x, r),
        lcr(x, y), lcr(x, r), lcq(x, y), lcq(x, r),
        gal, galc,
        squared_euclidean(x, y, 2), squared_euclidean(x, r, 3),
        sum(squared_euclidean(x, y, L) for L in range(1, 4)),
        sum(squared_euclidean(x, r, L) for L in range(0, 3)),
        correlation(x, y, 2), correlation(x, r, 1),
        angle(cosine(x, y, 2)), angle(cosine(x, r, 1)),
        evol(cosine(x, y, 3)), evol(cosine(x, r, 2)),
    ]


def agrees(text, want):
    got = float(text)
    if want is None:
        return True
    if isinstance(want, float) and math.isnan(want):
        return math.isnan(got)
    if math.isnan(got):
        return False
    return abs(got - want) <= 1e-6 + 1e-5 * abs(want)


def random_pool(rng, size):
    lines = []
    for _ in range(size):
        kind = rng.randrange(4)
        length = rng.randrange(0, 90)
        alphabet = "acgt" if kind < 2 else ("acgtACGT" if kind == 2 else "acgtACGTnx-")
        text = "".join(rng.choice(alphabet) for _ in range(length))
        if lines and rng.random() < 0.3:  # a relative of an earlier line
            base = list(rng.choice(lines))
            for _ in range(rng.randrange(6)):
                if base:
                    base[rng.randrange(len(base))] = rng.choice("acgt")
            text = "".join(base)
        lines.append(text)
    return lines


def clean(text):
    return "".join(c for c in text if c in "acgtACGT")


def run(binary, *args):
    return subprocess.run([binary, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True).stdout.decode()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--tests-bin")
    opts = ap.parse_args()
    brennic2 = os.path.join(opts.bin, "brennic2")
    brennic = os.path.join(opts.bin, "brennic")
    rng = random.Random(77)
    failures = 0
    compared = 0
    with tempfile.TemporaryDirectory() as work, warnings.catch_warnings():
        warnings.simplefilter("ignore")
        for round_ in range(4):
            lines = random_pool(rng, rng.randrange(8, 16))
            path = os.path.join(work, f"pool{round_}.txt")
            with open(path, "w") as f:
                f.write("\n".join(lines) + "\n")
            pool = [clean(t) for t in lines if clean(t)]
            table = run(brennic2, "-m", SELECTION, path).split("\n")
            rows = table[1:-1]
            if len(rows) != len(pool) ** 2:
                print(f"pool {round_}: {len(rows)} rows for {len(pool)} sequences")
                return 1
            values = {}
            for row in rows:
                cells = row.split("\t")
                j, k = (int(v) - 1 for v in cells[0].split(","))
                values[(j, k)] = cells[1:]
                want = expected(pool[j], pool[k])
                for column, (text, w) in enumerate(zip(cells[1:], want)):
                    compared += 1
                    if not agrees(text, w):
                        failures += 1
                        if failures <= 20:
                            label = table[0].split("\t")[column + 1]
                            print(f"{label} {pool[j]!r} {pool[k]!r}: got {text}, expected {w}")
            # The square tables hold the same values.
            blocks = run(brennic2, "-t", "n", "-m", SELECTION, path).split("\n\n")[:-1]
            for m, block in enumerate(blocks):
                for i, line in enumerate(block.split("\n")[1:]):
                    for k, text in enumerate(line.split("\t")[1:]):
                        if text != values[(i, k)][m]:
                            failures += 1
                            print(f"square table {m} ({i},{k}): {text} against {values[(i, k)][m]}")
            # brennic's pairs are rows of the same table when no line is dropped.
            kept = [t for t in lines if t]
            if all(clean(t) for t in kept):
                for row in run(brennic, "-m", SELECTION, path).split("\n")[1:-1]:
                    cells = row.split("\t")
                    j, k = (int(v) - 1 for v in cells[0].split(","))
                    if cells[1:] != values[(j, k)]:
                        failures += 1
                        print(f"brennic row {cells[0]} differs from brennic2")

        # Writing to a full device is an error, not a success.
        if os.path.exists("/dev/full"):
            with open("/dev/full", "w") as full:
                r = subprocess.run([brennic2, "-m", "Ham", path], stdout=full, stderr=subprocess.PIPE)
            if r.returncode != 1 or r.stderr != b"brennic2: Error: could not write output\n":
                failures += 1
                print(f"write failure: status {r.returncode}, {r.stderr!r}")

        # A terminal receives the same bytes, line by line.
        piped = subprocess.run([brennic2, path], stdout=subprocess.PIPE, check=True).stdout
        master, slave = pty.openpty()
        tty.setraw(slave)
        child = subprocess.Popen([brennic2, path], stdout=slave)
        os.close(slave)
        got = b""
        while True:
            try:
                chunk = os.read(master, 65536)
            except OSError:
                break
            if not chunk:
                break
            got += chunk
        child.wait()
        os.close(master)
        if got != piped:
            failures += 1
            print("terminal output differs from piped output")

    print(f"{compared} table cells compared, {failures} differences")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
