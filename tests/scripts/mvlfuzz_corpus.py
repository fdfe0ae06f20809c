#!/usr/bin/env python3
"""Replays the design-language fuzz corpus (tests/fuzz/corpus/) through the
fuzz target's entry point, built as the ordinary tool mvlfuzz."""
import argparse
import os
import subprocess
import sys


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin")
    ap.add_argument("--tests-bin", required=True)
    opts = ap.parse_args()
    corpus = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fuzz", "corpus")
    tool = os.path.join(opts.tests_bin, "mvlfuzz")
    proc = subprocess.run([tool, os.path.normpath(corpus)], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=600)
    if proc.returncode != 0:
        # The last file named on stdout is the input that failed.
        sys.stdout.write(proc.stdout.decode(errors="replace")[-2000:])
        sys.stdout.write(proc.stderr.decode(errors="replace")[-20000:])
        print(f"mvlfuzz exited with {proc.returncode}")
        return 1
    print(proc.stdout.decode(errors="replace").splitlines()[-1])
    return 0


if __name__ == "__main__":
    sys.exit(main())
