#!/usr/bin/env python3
"""A help text that cannot be written is an error, not a success.

Every program writes its help to standard output and ends with status 0; when
standard output is a full device the text is lost, so the program must end
with status 1 and the error line "could not write output" instead. The same
help to a pipe still ends with status 0 and writes nothing on standard error.
"""
import argparse
import os
import subprocess
import sys

PROGRAMS = ["tarvik", "brennic", "brennic2", "sivlet", "drovask", "pelmora", "quennit", "faldrin"]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--tests-bin")
    opts = ap.parse_args()
    if not os.path.exists("/dev/full"):
        print("no /dev/full here")
        return 77
    failures = 0
    for name in PROGRAMS:
        binary = os.path.join(os.path.abspath(opts.bin), name)
        for option in ("-h", "-?"):
            ok = subprocess.run([binary, option], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, timeout=60)
            if ok.returncode != 0 or ok.stderr != b"" or not ok.stdout.startswith(name.encode() + b"\n"):
                print(f"FAILED: {name} {option} to a pipe: status {ok.returncode}, stderr {ok.stderr!r}")
                failures += 1
            with open("/dev/full", "wb") as full:
                lost = subprocess.run([binary, option], stdin=subprocess.DEVNULL, stdout=full,
                                      stderr=subprocess.PIPE, timeout=60)
            want = f"{name}: Error: could not write output\n".encode()
            if lost.returncode != 1 or lost.stderr != want:
                print(f"FAILED: {name} {option} to a full device: status {lost.returncode}, "
                      f"stderr {lost.stderr!r}")
                failures += 1
    print(f"{len(PROGRAMS) * 4 - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
