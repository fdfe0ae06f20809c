#!/usr/bin/env python3
"""Option errors of drovask, pelmora, quennit and faldrin: one row per case.

Each row gives the program, its arguments and the message of the one error
line it must write; every row must end with status 1 and write nothing to
standard output.
"""
import argparse
import os
import subprocess
import sys
import tempfile

DROVASK = [
    (["-l"], "length missing"),
    (["-l", "x"], "length not valid"),
    (["-l", "-3"], "no negative length, please"),
    (["-l", "99999999999"], "length not valid"),     # beyond 32 bits: refused, not wrapped
    (["-u"], "upper bound missing"),
    (["-u", "-"], "upper bound not valid"),
    (["-u", "-1"], "no negative upper bound, please"),
    (["-n"], "number of sequences missing"),
    (["-n", "abc"], "number of sequences not valid"),
    (["-n", "-1"], "no negative number of sequences, please"),
    (["-n", "-l"], "number of sequences not valid"),  # a value is taken whatever it looks like
    (["-s"], "random seed missing"),
    (["-s", "seed"], "random seed not valid"),
    (["-s", "2147483648"], "random seed not valid"),
    (["-o"], "output file name"),
    (["-n", "3", "-o", "out.txt", "-l"], "length missing"),  # nothing is opened before the checks
]

PELMORA = [
    (["-n"], "Spacer length missing"),
    (["-n", "x", "f.txt"], "Spacer length not valid"),
    (["-n", "-2", "f.txt"], "no negative spacer length, please"),
]

TABLE = [
    ([], "number of rows missing"),
    (["-r"], "number of rows missing"),
    (["-r", "-c", "1", "f.txt"], "number of rows not valid"),
    (["-r", "0", "-c", "1", "f.txt"], "number of rows missing"),
    (["-r", "1", "-c", "1", "f.txt"], "number of rows < 2 does not make sense"),
    (["-r", "-3", "-c", "1", "f.txt"], "number of rows not valid"),
    (["-r", "3000000000", "-c", "1", "f.txt"], "number of rows not valid"),
    (["-r", "2", "f.txt"], "number of columns missing"),
    (["-r", "2", "-c"], "number of columns missing"),
    (["-r", "2", "-c", "x", "f.txt"], "number of columns not valid"),
    (["-r", "2", "-c", "-1", "f.txt"], "number of columns not valid"),
    (["-r", "2", "-c", "1"], "input file name missing"),
    (["-r", "2", "-c", "1", ""], "input file name missing"),
    (["-r", "2", "-c", "1", "nofile.txt"], "could not open input file  nofile.txt"),
    (["-R"], "number missing after -R"),
    (["-R", "x"], "number not valid after -R"),
    (["-C"], "number missing after -C"),
    (["-C", "+"], "number not valid after -C"),
]

ROWS = ([("drovask", a, m) for a, m in DROVASK] + [("pelmora", a, m) for a, m in PELMORA]
        + [(p, a, m) for p in ("quennit", "faldrin") for a, m in TABLE])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--tests-bin")
    opts = ap.parse_args()
    opts.bin = os.path.abspath(opts.bin)
    failures = 0
    for program, args, message in ROWS:
        with tempfile.TemporaryDirectory() as work:
            proc = subprocess.run([os.path.join(opts.bin, program)] + args, cwd=work,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, timeout=60)
            created = os.listdir(work)
        want = f"{program}: Error: {message}\n".encode()
        if proc.returncode != 1 or proc.stdout or proc.stderr != want or created:
            failures += 1
            print(f"{program} {args}: status {proc.returncode}, stdout {proc.stdout[:80]!r}, "
                  f"stderr {proc.stderr!r}, files {created}; expected {want!r}")
    print(f"{len(ROWS)} cases, {failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
