#!/usr/bin/env python3
"""quennit and faldrin against scipy over random tables.

quennit: without ties its coefficient is Spearman's, compared with spearmanr;
with ties it is 1 - 6 S / (n (n^2 - 1)) over mean ranks, recomputed here from
scipy's rankdata with the same operations, so the printed digits must agree
exactly. "ranks.txt" must hold rankdata of every column. faldrin is compared
with pearsonr; a column of equal values has no coefficient (nan). Values close
to a rounding boundary of the two printed digits are not compared.
"""
import argparse
import math
import os
import random
import subprocess
import sys
import tempfile
import warnings

try:
    import numpy as np
    from scipy import stats
except ImportError:
    print("scipy is not installed")
    sys.exit(77)


def two_digits(v):
    return "nan" if math.isnan(v) else "%.2g" % v


def near_boundary(v):
    return not math.isnan(v) and two_digits(v - 1e-9) != two_digits(v + 1e-9)


def write_table(path, columns):
    n = len(columns[0])
    with open(path, "w") as f:
        f.write("index " + " ".join(f"v{c}" for c in range(len(columns))) + "\n")
        for r in range(n):
            f.write(f"s{r} " + " ".join(repr(float(col[r])) for col in columns) + "\n")


def run(binary, columns, work):
    path = os.path.join(work, "table.txt")
    write_table(path, columns)
    ranks = os.path.join(work, "ranks.txt")
    if os.path.exists(ranks):
        os.remove(ranks)
    proc = subprocess.run([binary, "-r", str(len(columns[0])), "-c", str(len(columns)), path],
                          cwd=work, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
    if proc.returncode != 0 or proc.stderr:
        raise AssertionError(f"{binary}: status {proc.returncode}, {proc.stderr!r}")
    lines = proc.stdout.decode().split("\n")
    N = len(columns)
    assert lines[0] == "r\t" + "".join(f"{b}\t" for b in range(1, N + 1)), lines[0]
    assert len(lines) == N + 2 and lines[-1] == "", "matrix lines"
    cells = []
    for a in range(1, N + 1):
        fields = lines[a].split("\t")
        assert fields[0] == str(a) and fields[-1] == "" and len(fields) == N + 2, lines[a]
        cells.append(fields[1:-1])
    rank_text = open(ranks).read() if os.path.exists(ranks) else None
    return cells, rank_text


def random_columns(rng, ties):
    n = rng.randrange(2, 80)
    N = rng.randrange(1, 6)
    cols = []
    for _ in range(N):
        kind = rng.random()
        if ties:
            levels = rng.randrange(1, 6)
            cols.append([float(rng.randrange(levels)) for _ in range(n)])
        elif kind < 0.2:
            # Correlated with the first column, to reach coefficients near +-1.
            base = cols[0] if cols else [rng.gauss(0, 1) for _ in range(n)]
            sign = rng.choice([1, -1])
            cols.append([sign * x + rng.gauss(0, 0.1) for x in base])
        else:
            cols.append([rng.uniform(-1000, 1000) for _ in range(n)])
    if not ties:
        for col in cols:
            if len(set(col)) != len(col):
                return random_columns(rng, ties)
    return cols


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--tests-bin")
    opts = ap.parse_args()
    quennit = os.path.abspath(os.path.join(opts.bin, "quennit"))
    faldrin = os.path.abspath(os.path.join(opts.bin, "faldrin"))
    warnings.simplefilter("ignore")  # pearsonr warns about constant input
    rng = random.Random(4711)
    failures = 0
    compared = 0

    def mismatch(what):
        nonlocal failures
        failures += 1
        if failures <= 20:
            print("mismatch:", what)

    with tempfile.TemporaryDirectory() as work:
        for trial in range(150):
            ties = trial % 3 == 0
            cols = random_columns(rng, ties)
            n, N = len(cols[0]), len(cols)
            ranks = [stats.rankdata(c) for c in cols]

            cells, rank_text = run(quennit, cols, work)
            want_ranks = "".join("".join("%g\t" % ranks[c][r] for c in range(N)) + "\n"
                                 for r in range(n))
            if rank_text != want_ranks:
                mismatch(f"ranks.txt, trial {trial}")
            for a in range(N):
                for b in range(N):
                    if ties:
                        s = 0.0
                        for r in range(n):
                            d = float(ranks[a][r]) - float(ranks[b][r])
                            s += d * d
                        want = two_digits(1.0 - 6.0 * s / (n * (n * n - 1.0)))
                    else:
                        rho = 1.0 if a == b else float(stats.spearmanr(cols[a], cols[b])[0])
                        if near_boundary(rho):
                            continue
                        want = two_digits(rho)
                    compared += 1
                    if cells[a][b] != want:
                        mismatch(f"quennit trial {trial} ({a + 1},{b + 1}): {cells[a][b]} vs {want}")

            # faldrin, on the same table and on it scaled far beyond the range
            # in which squares of the values stay finite.
            for scale in (1.0, 1e200, 1e-200):
                scaled = [[x * scale for x in c] for c in cols]
                cells, _ = run(faldrin, scaled, work)
                for a in range(N):
                    for b in range(N):
                        if len(set(cols[a])) == 1 or len(set(cols[b])) == 1:
                            want = "nan"
                        else:
                            r = float(stats.pearsonr(np.array(cols[a]), np.array(cols[b]))[0])
                            if near_boundary(r):
                                continue
                            want = two_digits(r)
                        compared += 1
                        if cells[a][b] != want:
                            mismatch(f"faldrin trial {trial} scale {scale} ({a + 1},{b + 1}): "
                                     f"{cells[a][b]} vs {want}")
    print(f"{compared} coefficients compared, {failures} mismatches")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
