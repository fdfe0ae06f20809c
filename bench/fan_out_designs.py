#!/usr/bin/env python3
"""Writes a fan-out design: short sequences without masks joined at random.

Every sequence is one or two letters long (a run of n in the design report;
TWO percent of them, 50 unless given, two letters),
and STATEMENTS random CONCAT statements join them, a quarter of them with one
arm complemented. Such junctions fan out: every chain of short neighbours up
to n_b letters is a junction strand of the report. The same arguments always
write the same design.

    /usr/bin/python3 bench/fan_out_designs.py SEQUENCES STATEMENTS NB SEED [TWO] > design.mvl
"""
import random
import sys


def design(sequences, statements, nb, seed, two=50):
    rng = random.Random(seed)
    lines = ["// %d sequences, %d junctions, n_b %d (seed %d, %d %% two letters)"
             % (sequences, statements, nb, seed, two)]
    for i in range(sequences):
        lines.append("sequence s%d { length = %d; }" % (i, 2 if rng.random() * 100 < two else 1))
    lines.append("pool p { n_uniqueness = %d; }" % nb)
    for _ in range(statements):
        a = "s%d" % rng.randrange(sequences)
        b = "s%d" % rng.randrange(sequences)
        if rng.random() < 0.25:
            if rng.random() < 0.5:
                a = "complement(%s)" % a
            else:
                b = "complement(%s)" % b
        lines.append("CONCAT %s, %s;" % (a, b))
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) not in (5, 6):
        sys.exit(__doc__)
    sys.stdout.write(design(*(int(a) for a in sys.argv[1:])))


if __name__ == "__main__":
    main()
