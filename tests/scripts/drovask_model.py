#!/usr/bin/env python3
"""Compares drovask's output with an independent model of its two generators.

The model follows the published scheme: the bases come from a counter hashed
under a key by four rounds of a pseudo-DES hash (23 bits of the hash as a double
in [0, 1)); the lengths from a fixed linear congruential recurrence. Every run
uses a fixed nonzero seed, so the expected bytes are fully determined.
"""
import argparse
import os
import random
import subprocess
import sys

MASK = 0xFFFFFFFF
C1 = (0xBAA96887, 0x1E17D32C, 0x03BCDC3C, 0x0F33D1B2)
C2 = (0x4B0F3B58, 0xE874F0C3, 0x6955C5A6, 0x55A7CA46)


def psdes(left, right):
    for i in range(4):
        a = right ^ C1[i]
        lo, hi = a & 0xFFFF, a >> 16
        b = (lo * lo + (~(hi * hi) & MASK)) & MASK
        t = (((b >> 16) | (b << 16)) & MASK) ^ C2[i]
        left, right = right, left ^ ((t + lo * hi) & MASK)
    return left, right


class Ran4:
    def __init__(self):
        self.counter = 1  # signed 32-bit
        self.key = 0

    def seed(self, value):
        self.counter = value

    def next(self):
        if self.counter < 0:
            self.key = (-self.counter) & MASK
            self.counter = 1
        _, right = psdes(self.key, self.counter & MASK)
        k = right & 0x7FFFFF
        value = k / 2.0 ** 23
        c = (self.counter + 1) & MASK
        self.counter = c - (1 << 32) if c >= 1 << 31 else c
        return value


def lengths():
    state = 1
    while True:
        state = (state * 214013 + 2531011) & MASK
        yield (state >> 16) & 0x7FFF


def expected(n, lower, upper, seed, ids):
    gen = Ran4()
    gen.seed(seed)
    draw = lengths()
    out = []
    for k in range(1, n + 1):
        length = lower if upper is None else lower + next(draw) % (upper - lower + 1)
        bases = "".join("acgt"[int(4 * gen.next())] for _ in range(length))
        out.append((f"{k}\t" if ids else "") + bases + "\n")
    return "".join(out).encode()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--tests-bin")
    opts = ap.parse_args()
    drovask = os.path.join(opts.bin, "drovask")

    # Known values of the two generators, as published.
    assert psdes(1, 1) == (0x604D1DCE, 0x509C0C23), "psdes model"
    assert psdes(99, 99) == (0xD7F376F0, 0x59BA89EB), "psdes model"
    draw = lengths()
    assert [next(draw) for _ in range(4)] == [41, 18467, 6334, 26500], "length model"

    rng = random.Random(20240917)
    runs = [
        (3, 20, None, 1, False),
        (5, 0, None, 7, True),
        (4, 0, 2147483647, 1, False),         # the widest span of lengths
        (6, 5, 5, 123, True),                 # fixed by bounds, still one draw each
        (3, 10, 12, -2147483648, False),      # the most negative seed
        (3, 10, 12, 2147483647, False),       # the counter wraps to negative
    ]
    for _ in range(25):
        lower = rng.randrange(0, 40)
        upper = None if rng.random() < 0.3 else lower + rng.randrange(0, 60)
        seed = rng.choice([rng.randrange(1, 2**31), -rng.randrange(1, 2**31)])
        runs.append((rng.randrange(0, 30), lower, upper, seed, rng.random() < 0.5))

    failures = 0
    for n, lower, upper, seed, ids in runs:
        args = [drovask, "-n", str(n), "-l", str(lower), "-s", str(seed)]
        if upper is not None:
            args += ["-u", str(upper)]
        if ids:
            args.append("-i")
        proc = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        want = expected(n, lower, upper, seed, ids)
        if proc.returncode != 0 or proc.stderr or proc.stdout != want:
            failures += 1
            print("mismatch:", " ".join(args[1:]))
            print("  expected", want[:200])
            print("  got     ", proc.stdout[:200], proc.stderr[:200], proc.returncode)
    print(f"{len(runs)} runs, {failures} mismatches")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
