#!/usr/bin/env python3
"""Compares the distance measures of Sequence with tools written elsewhere,
where the definitions agree:

  edit distance                 python3-levenshtein
  longest common substring      difflib.SequenceMatcher
  longest common subsequence    Biopython PairwiseAligner (match 1, the rest 0)
  global alignment              Biopython PairwiseAligner, gap open = extension
                                (with open != extension the suite's recurrence
                                never beats the optimal affine alignment)
  d^E, d^2                      scipy squared Euclidean distance of counts
  d^LCC                         scipy Pearson correlation of 4^L frequencies
  d^cos, d^evol                 scipy cosine distance of counts
  common L-tuples               Python sets

The measures run in the test tool distance_probe. Exits 77 when a tool is
missing.
"""
import argparse
import math
import os
import random
import subprocess
import sys
import warnings

try:
    import difflib
    import Levenshtein
    import numpy
    from Bio.Align import PairwiseAligner
    from scipy.spatial import distance
    from scipy import stats
except ImportError as missing:
    print(f"skipped: {missing}")
    sys.exit(77)

PAIRS = 1500


def random_text(rng, length, alphabet):
    return "".join(rng.choice(alphabet) for _ in range(length))


def mutated(rng, text, alphabet):
    letters = list(text)
    for _ in range(rng.randrange(10)):
        pos = rng.randrange(len(letters) + 1)
        kind = rng.randrange(3)
        if kind == 0 and pos < len(letters):
            letters[pos] = rng.choice(alphabet)
        elif kind == 1:
            letters.insert(pos, rng.choice(alphabet))
        elif pos < len(letters):
            del letters[pos]
    return "".join(letters)


def pairs(rng, count, alphabets, min_length=0, max_length=200):
    for _ in range(count):
        alphabet = rng.choice(alphabets)
        x = random_text(rng, rng.randint(min_length, max_length), alphabet)
        if rng.random() < 0.5:
            y = mutated(rng, x, alphabet)
        else:
            y = random_text(rng, rng.randint(min_length, max_length), alphabet)
        if len(y) < min_length:
            y += random_text(rng, min_length - len(y), alphabet)
        yield x, y


def counts(text, L):
    text = text.lower()
    result = {}
    for i in range(len(text) - L + 1):
        w = text[i:i + L]
        result[w] = result.get(w, 0) + 1
    return result


def count_vectors(x, y, L):
    cx, cy = counts(x, L), counts(y, L)
    keys = sorted(set(cx) | set(cy))
    return (numpy.array([cx.get(k, 0) for k in keys], dtype=float),
            numpy.array([cy.get(k, 0) for k in keys], dtype=float))


def frequency_vectors(x, y, L):
    """Frequencies of every one of the 4^L tuples of a, c, g, t."""
    cx, cy = counts(x, L), counts(y, L)
    nx, ny = len(x) - L + 1, len(y) - L + 1
    keys = [""]
    for _ in range(L):
        keys = [k + c for k in keys for c in "acgt"]
    return ([cx.get(k, 0) / nx for k in keys], [cy.get(k, 0) / ny for k in keys])


def aligner(match, mismatch, gap_open, gap_extension):
    a = PairwiseAligner()
    a.mode = "global"
    a.match_score = match
    a.mismatch_score = mismatch
    a.open_gap_score = gap_open
    a.extend_gap_score = gap_extension
    return a


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin")
    ap.add_argument("--tests-bin", required=True)
    opts = ap.parse_args()
    probe = os.path.join(opts.tests_bin, "distance_probe")
    rng = random.Random(2024)
    mixed = ["acgt", "acgtACGT", "acgtnN-x", "ac"]
    dna = ["acgt", "acgtACGT"]

    # (measure, parameters, x, y, check) where check(value) -> error text or None
    cases = []

    def add(measure, params, x, y, check):
        cases.append((measure, ",".join(str(p) for p in params), x, y, check))

    def exact(expected):
        return lambda v: None if v == expected else f"expected {expected}"

    def near(expected, tolerance):
        def check(v):
            if math.isnan(expected) or math.isnan(v):
                return None if math.isnan(expected) and math.isnan(v) else f"expected {expected}"
            return None if abs(v - expected) <= tolerance else f"expected {expected}"
        return check

    for x, y in pairs(rng, PAIRS, mixed):
        add("Edi", [], x, y, exact(Levenshtein.distance(x, y)))
        matcher = difflib.SequenceMatcher(None, x, y, autojunk=False)
        add("LCR", [], x, y, exact(matcher.find_longest_match(0, len(x), 0, len(y)).size))
        if x and y:
            add("LCQ", [], x, y, exact(int(aligner(1, 0, 0, 0).score(x, y))))

    for x, y in pairs(rng, PAIRS, mixed, min_length=1):
        ma, mi = rng.choice([1, 2, 5]), rng.choice([-1, -3, -4, 0])
        gap = rng.choice([-1, -2, -5, 0])
        add("Gal", [ma, mi, gap, gap], x, y, exact(aligner(ma, mi, gap, gap).score(x, y)))
        go, ge = rng.choice([-11, -5, -3]), rng.choice([-1, -2, 0])
        best = aligner(ma, mi, go, ge).score(x, y)
        add("Gal", [ma, mi, go, ge], x, y,
            lambda v, best=best: None if v <= best else f"above the optimum {best}")

    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        for x, y in pairs(rng, PAIRS, mixed):
            L = rng.randrange(0, 6)
            u, v = count_vectors(x, y, L)
            add("LE1", [L], x, y, exact(float(distance.sqeuclidean(u, v)) if len(u) else 0.0))
            lo, hi = rng.randrange(0, 4), rng.randrange(0, 6)
            total = 0.0
            for length in range(lo, hi + 1):
                u, v = count_vectors(x, y, length)
                total += float(distance.sqeuclidean(u, v)) if len(u) else 0.0
            add("LE2", [lo, hi], x, y, exact(total))
            tx = set(counts(x, L))
            add("Lcm", [L], x, y, exact(sum(1 for j in range(len(y) - L + 1)
                                            if y[j:j + L].lower() in tx)))
        for x, y in pairs(rng, PAIRS, dna, min_length=12):
            L = rng.randrange(1, 4)
            fx, fy = frequency_vectors(x, y, L)
            add("LLC", [L], x, y, near(float(stats.pearsonr(fx, fy)[0]), 1e-9))
            u, v = count_vectors(x, y, L)
            c = 1.0 - float(distance.cosine(u, v))
            c = max(-1.0, min(1.0, c))
            add("Lco", [L], x, y, near(math.acos(c), 1e-6))
            add("Lev", [L], x, y, near(-math.log((c + 1) * 0.5), 1e-9))

    lines = "".join(f"{m}\t{p}\t{x}\t{y}\n" for m, p, x, y, _ in cases)
    run = subprocess.run([probe], input=lines.encode(), stdout=subprocess.PIPE, check=True)
    values = run.stdout.decode().split("\n")[:-1]
    if len(values) != len(cases):
        print(f"expected {len(cases)} values, got {len(values)}")
        return 1
    failures = 0
    for (m, p, x, y, check), text in zip(cases, values):
        error = check(float(text))
        if error:
            failures += 1
            if failures <= 20:
                print(f"{m}({p}) {x!r} {y!r}: got {text}, {error}")
    print(f"{len(cases)} comparisons, {failures} differences")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
