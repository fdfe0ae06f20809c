#!/usr/bin/env python3
"""The README's examples, run as they are written.

Every line `$ command` of an indented block of README.md is run with bash,
in order, from a folder laid out like the repository root (a copy of
examples/, and build/ standing for the build under test); the lines below it,
up to the next command or the end of the block, are what it must print on
standard output, with status 0 and nothing on standard error. Afterwards the
folder must hold nothing the examples left behind, and examples/ must be as
shipped: run in a checkout, the examples leave no file in it.
"""
import argparse
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def examples(readme):
    """(line number, command, expected output) for every `$` line."""
    found = []
    current = None
    with open(readme, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for number, line in enumerate(lines, 1):
        indented = line.startswith("    ")
        if not indented and line.strip() != "":
            current = None  # the block ends
            continue
        if indented and line[4:].startswith("$ "):
            current = [number, line[6:], []]
            found.append(current)
        elif current is not None:
            current[2].append(line[4:] if indented else "")
    result = []
    for number, command, output in found:
        while output and output[-1] == "":
            output.pop()
        result.append((number, command, "".join(o + "\n" for o in output)))
    return result


def leftovers(work):
    """Paths under work that the layout did not put there."""
    left = []
    for dirpath, dirnames, filenames in os.walk(work):
        rel = os.path.relpath(dirpath, work)
        if rel == ".":
            dirnames[:] = [d for d in dirnames if d != "build"]
            names = [n for n in filenames + dirnames if n not in ("examples", "build")]
            left += names
            continue
        for name in filenames + dirnames:
            shipped = os.path.join(ROOT, rel, name)
            if not os.path.exists(shipped):
                left.append(os.path.join(rel, name))
            elif os.path.isfile(shipped) and not filecmp.cmp(shipped, os.path.join(dirpath, name),
                                                             shallow=False):
                left.append(os.path.join(rel, name) + " (changed)")
    return sorted(left)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--tests-bin")
    opts = ap.parse_args()
    build = os.path.dirname(os.path.abspath(opts.bin))
    runs = examples(os.path.join(ROOT, "README.md"))
    failures = []
    if not runs:
        failures.append("no `$` example found in README.md")
    with tempfile.TemporaryDirectory() as work:
        shutil.copytree(os.path.join(ROOT, "examples"), os.path.join(work, "examples"))
        os.symlink(build, os.path.join(work, "build"))
        for number, command, want in runs:
            proc = subprocess.run(["bash", "-c", command], cwd=work, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
            got = proc.stdout.decode("utf-8", "backslashreplace")
            if proc.returncode != 0 or got != want or proc.stderr:
                failures.append(f"README.md:{number}")
                print(f"FAILED: README.md:{number}: $ {command}\n  status {proc.returncode}, "
                      f"stderr {proc.stderr!r}\n  expected {want!r}\n  printed  {got!r}")
        left = leftovers(work)
        if left:
            failures.append("files left behind")
            print("FAILED: the examples leave behind:", ", ".join(left))
    print(f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
