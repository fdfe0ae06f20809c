#!/usr/bin/env python3
"""d^E of every ordered pair of a sequence file, the all-pairs sum written
with numpy: the L-tuple counts of every sequence as one matrix C, then
|c_x|^2 + |c_y|^2 - 2 c_x . c_y for all pairs at once (one matrix product).

It reads the file as brennic2 does without -i (one sequence a line, only the
letters acgtACGT kept, lines without one dropped).

    bench/ltuple_numpy.py POOL L            compute the matrix, print its sum
    bench/ltuple_numpy.py POOL L --table    also write brennic2's table for
                                            -m LE1,L to standard output
"""
import argparse
import re
import sys

import numpy

CODE = numpy.full(256, 255, dtype=numpy.uint8)
for letter, code in zip(b"acgtACGT", (0, 1, 2, 3, 0, 1, 2, 3)):
    CODE[letter] = code


def read_pool(name):
    with open(name, "rb") as f:
        lines = f.read().split(b"\n")
    pool = []
    for line in lines:
        kept = re.sub(rb"[^acgtACGT]", b"", line)
        if kept:
            pool.append(CODE[numpy.frombuffer(kept, dtype=numpy.uint8)].astype(numpy.int64))
    return pool


def count_matrix(pool, L):
    """Row i: how often each of the 4^L tuples occurs in sequence i."""
    width = 4 ** L
    counts = numpy.zeros((len(pool), width), dtype=numpy.float64)
    for i, codes in enumerate(pool):
        if len(codes) < L:
            continue
        keys = numpy.zeros(len(codes) - L + 1, dtype=numpy.int64)
        for offset in range(L):
            keys = keys * 4 + codes[offset:len(codes) - L + 1 + offset]
        counts[i] = numpy.bincount(keys, minlength=width)
    return counts


def all_pairs_de(counts):
    squares = (counts * counts).sum(axis=1)
    return squares[:, None] + squares[None, :] - 2.0 * (counts @ counts.T)


def write_table(matrix, L):
    out = sys.stdout
    out.write(f"pair\td^E({L})\n")
    n = matrix.shape[0]
    for j in range(n):
        row = matrix[j]
        out.write("".join(f"{j + 1},{k + 1}\t{row[k]:g}\n" for k in range(n)))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("pool")
    ap.add_argument("L", type=int)
    ap.add_argument("--table", action="store_true")
    opts = ap.parse_args()
    matrix = all_pairs_de(count_matrix(read_pool(opts.pool), opts.L))
    if opts.table:
        write_table(matrix, opts.L)
    else:
        print(f"{matrix.shape[0]} sequences, sum of d^E over all ordered pairs {matrix.sum():.0f}")


if __name__ == "__main__":
    main()
