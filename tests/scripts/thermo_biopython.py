"""Differential test of the thermodynamic values against Biopython's
Bio.SeqUtils.MeltingTemp, where both compute the same formula.

Compared (1e-9 relative): the Breslauer, Sugimoto and unified dH and dS step
tables against DNA_NN1, DNA_NN2 and DNA_NN3; dH of those three sets; dS, Tm
and the nearest-neighbour Tm of the Sugimoto and unified sets with every salt
method at Mg 0; the Wallace and GC-content rules with their salt terms; the
formamide term; the GC ratio. Biopython gives no dH or dS directly, so they are
solved from its Tm at two strand concentrations. Everything else is reported
as skipped, with the reason.
"""

import argparse
import math
import os
import random
import subprocess
import sys

try:
    from Bio.SeqUtils import MeltingTemp as mt
    from Bio.SeqUtils import gc_fraction
except ImportError:
    print("SKIP: Bio.SeqUtils.MeltingTemp cannot be imported (install python3-biopython)")
    sys.exit(77)

REL = 1e-9
R = 1.987
COMPLEMENT = {"A": "T", "C": "G", "G": "C", "T": "A"}

WALLACE, PERCENT_GC, BRESLAUER, SUGIMOTO, SANTALUCIA, UNIFIED, TANAKA = range(7)
# Our salt method -> Biopython's salt_correction method.
BIO_SALT = {0: 2, 1: 3, 2: 1, 3: 5}
BIO_TABLE = {BRESLAUER: mt.DNA_NN1, SUGIMOTO: mt.DNA_NN2, UNIFIED: mt.DNA_NN3}
SET_NAME = {BRESLAUER: "Breslauer", SUGIMOTO: "Sugimoto", UNIFIED: "Unified"}


def revcomp(seq):
    return "".join(COMPLEMENT[c] for c in reversed(seq.upper()))


def is_symmetric(seq):
    return seq.upper() == revcomp(seq)


class Checker:
    def __init__(self):
        self.failures = 0
        self.compared = 0
        self.largest = 0.0

    def close(self, what, ours, theirs):
        self.compared += 1
        scale = max(abs(ours), abs(theirs))
        if scale > 0 and not math.isnan(ours):
            self.largest = max(self.largest, abs(ours - theirs) / scale)
        if math.isnan(ours) or abs(ours - theirs) > REL * scale + 1e-12:
            self.failures += 1
            if self.failures <= 25:
                print("MISMATCH %s: ours %.17g, Biopython %.17g" % (what, ours, theirs))


def run_probe(tool, lines):
    result = subprocess.run([tool], input="".join(lines), capture_output=True, text=True, check=True)
    rows = [[float(v) for v in row.split("\t")] for row in result.stdout.splitlines()]
    if len(rows) != len(lines):
        raise SystemExit("thermo_probe answered %d of %d lines" % (len(rows), len(lines)))
    return rows


def bio_nn_tm(seq, method, conc, na, saltcorr, symmetric):
    """Biopython's Tm with our strand factor: the whole concentration for a
    self-complementary strand of methods 3 to 6, a quarter otherwise."""
    if symmetric and method != BRESLAUER:
        strands = dict(dnac1=conc * 1e9, dnac2=0, selfcomp=True)
    else:
        strands = dict(dnac1=conc * 0.5e9, dnac2=conc * 0.5e9, selfcomp=False)
    return mt.Tm_NN(seq, nn_table=BIO_TABLE[method], Na=na * 1000.0, Mg=0, saltcorr=saltcorr,
                    **strands)


def bio_dh_ds(seq, method, na, salt, symmetric):
    """dH and dS of Biopython's sums, solved from its Tm at the strand
    concentrations k = 1 and k = 1e-20 mol/L (T = 1000 dH / (dS + R ln k))."""
    selfcomp = symmetric and method != BRESLAUER
    bio_salt = 5 if salt == 3 else 0
    temps = []
    logs = []
    for k in (1.0, 1e-20):
        if selfcomp:
            dnac1, dnac2 = k * 1e9, 0.0
            used = dnac1 * 1e-9
        else:
            dnac1 = dnac2 = 2.0 * k * 1e9
            used = (dnac1 - dnac2 / 2.0) * 1e-9
        tm = mt.Tm_NN(seq, nn_table=BIO_TABLE[method], Na=na * 1000.0, Mg=0, saltcorr=bio_salt,
                      dnac1=dnac1, dnac2=dnac2, selfcomp=selfcomp)
        temps.append(tm + 273.15)
        logs.append(math.log(used))
    dh = R * (logs[0] - logs[1]) / (1000.0 * (1.0 / temps[0] - 1.0 / temps[1]))
    ds = 1000.0 * dh / temps[0] - R * logs[0]
    return dh, ds


def bio_simple_tm(seq, method, na, formamide, salt):
    if method == WALLACE:
        tm = mt.Tm_Wallace(seq)
        if salt != 3:
            tm += mt.salt_correction(Na=na * 1000.0, method=BIO_SALT[salt])
    else:
        tm = mt.Tm_GC(seq, userset=(81.5, 0.41, 500, 0), Na=na * 1000.0,
                      saltcorr=0 if salt == 3 else BIO_SALT[salt], mismatch=False)
    return mt.chem_correction(tm, fmd=formamide, fmdfactor=0.72)


def random_cases(rng):
    seqs = []
    for _ in range(300):
        n = rng.randint(1, 60)
        seqs.append("".join(rng.choice("acgtACGT") for _ in range(n)))
    # Self-complementary strands take the symmetry terms and strand factor 1.
    for _ in range(80):
        half = "".join(rng.choice("acgt") for _ in range(rng.randint(1, 20)))
        seqs.append(half + revcomp(half).lower())
    cases = []
    for seq in seqs:
        conc = rng.choice((1e-6, 2.5e-7, 5e-5, 1e-3))
        na = rng.choice((0.01, 0.05, 0.12, 1.0))
        formamide = rng.choice((0.0, 0.0, 3.5))
        cases.append((seq, conc, na, formamide))
    return cases


def check_tables(tool, checker):
    out = subprocess.run([tool, "--tables"], capture_output=True, text=True, check=True).stdout
    ours = {}
    for line in out.splitlines():
        name, quantity, step, value = line.split()
        ours[(name, quantity, step)] = float(value)
    for method, table in BIO_TABLE.items():
        for first in "ACGT":
            for second in "ACGT":
                key = first + second + "/" + COMPLEMENT[first] + COMPLEMENT[second]
                if key not in table:
                    key = key[::-1]
                dh, ds = table[key]
                step = (first + second).lower()
                checker.close("%s dH table %s" % (SET_NAME[method], step),
                              ours[(SET_NAME[method], "H", step)], dh)
                checker.close("%s dS table %s" % (SET_NAME[method], step),
                              ours[(SET_NAME[method], "S", step)], ds)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--tests-bin", required=True)
    args = parser.parse_args()
    tool = os.path.join(args.tests_bin, "thermo_probe")

    checker = Checker()
    check_tables(tool, checker)

    rng = random.Random(20240610)
    cases = random_cases(rng)
    queries = []
    lines = []
    for seq, conc, na, formamide in cases:
        for method in (WALLACE, PERCENT_GC, BRESLAUER, SUGIMOTO, UNIFIED):
            for salt in range(4):
                queries.append((seq, method, conc, na, formamide, salt))
                lines.append("%s 0 %d %.17g %.17g 0 %.17g %d\n" % (seq, method, conc, na, formamide, salt))
    rows = run_probe(tool, lines)

    for (seq, method, conc, na, formamide, salt), row in zip(queries, rows):
        gc, tm, tm_nn, _wallace, _percent, dh, ds, _dg = row
        what = "%s method %d salt %d c %g Na %g fmd %g" % (seq, method, salt, conc, na, formamide)
        checker.close("GC ratio of " + what, gc, gc_fraction(seq, "ignore"))
        if method in (WALLACE, PERCENT_GC):
            checker.close("Tm of " + what, tm, bio_simple_tm(seq, method, na, formamide, salt))
            continue
        symmetric = is_symmetric(seq)
        if len(seq) >= 2:
            bio_dh, bio_ds = bio_dh_ds(seq, method, na, salt, symmetric)
            checker.close("dH of " + what, dh, bio_dh)
            if method != BRESLAUER:
                checker.close("dS of " + what, ds, bio_ds)
        if method == BRESLAUER:
            continue
        # The nearest-neighbour Tm carries only the unified (entropy) correction;
        # Tm adds the other salt terms and the formamide term.
        checker.close("TmNearestNeighbor of " + what, tm_nn,
                      bio_nn_tm(seq, method, conc, na, 5 if salt == 3 else 0, symmetric))
        bio_tm = bio_nn_tm(seq, method, conc, na, BIO_SALT[salt], symmetric)
        checker.close("Tm of " + what, tm, mt.chem_correction(bio_tm, fmd=formamide, fmdfactor=0.72))

    print("SKIP: Breslauer dS and Tm: Biopython's DNA_NN1 adds initiation (-16.8 with G/C, -20.1 "
          "without) and symmetry (-1.3) entropy terms that this set does not have")
    print("SKIP: SantaLucia (1996) and Tanaka sets: Biopython has no such tables")
    print("SKIP: dG of every set: Biopython computes no free energy")
    print("SKIP: Mg above 0: Biopython's salt equivalent is Na + 120 sqrt(Mg) in mmol/L, "
          "not Na + 4 sqrt(Mg) in mol/L")
    print("SKIP: letters outside a, c, g, t and RNA: Biopython rejects or converts them")
    print("compared %d values, %d mismatches, largest relative difference %.3g"
          % (checker.compared, checker.failures, checker.largest))
    return 1 if checker.failures else 0


if __name__ == "__main__":
    sys.exit(main())
