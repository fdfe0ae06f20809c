#!/usr/bin/env python3
"""A slow distance table shows its rows as they come.

Into a pipe or a file, brennic and brennic2 collect their output in a large
buffer, but whenever about a fifth of a second has passed they write the
complete lines they have. A table whose rows take a long time (global
alignment of long sequences) must therefore show its first rows while the
program is still running, and a program killed in the middle must leave only
complete lines behind.
"""
import argparse
import os
import random
import select
import subprocess
import sys
import tempfile
import time

# Seconds to wait for the first row; the whole table takes far longer.
FIRST_ROW_WITHIN = 20.0


def slow_pool(path, count, length):
    rng = random.Random(17)
    with open(path, "w") as f:
        for _ in range(count):
            f.write("".join(rng.choices("acgt", k=length)) + "\n")


def lines(data):
    return data.count(b"\n")


def complete_lines(data, columns):
    """Whether data is whole lines, each empty (the end of a square table) or
    with the given number of tab-separated fields."""
    if not data.endswith(b"\n"):
        return False
    return all(not line or len(line.split(b"\t")) == columns for line in data[:-1].split(b"\n"))


def verdict(where, running, data, columns):
    """The problems of one run: no row while it ran, or a line cut off."""
    problems = []
    if not running:
        problems.append(f"no row {where} while running ({lines(data)} lines)")
    if data and not complete_lines(data, columns):
        problems.append(f"incomplete lines {where} after a kill: {data[-60:]!r}")
    return problems


def through_pipe(command, columns, total):
    """Reads the output until a header and a row came or the wait ends; kills
    the program. The whole table would have `total` lines."""
    proc = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL)
    data = b""
    deadline = time.monotonic() + FIRST_ROW_WITHIN
    running_at_second_row = False
    try:
        while lines(data) < 2 and time.monotonic() < deadline:
            ready, _, _ = select.select([proc.stdout], [], [], 0.05)
            if ready:
                chunk = os.read(proc.stdout.fileno(), 65536)
                if not chunk:
                    break
                data += chunk
        # Rows written only at the end would come all at once.
        running_at_second_row = 2 <= lines(data) < total and proc.poll() is None
    finally:
        proc.kill()
        data += proc.stdout.read()
        proc.stdout.close()
        proc.wait()
    return verdict("through the pipe", running_at_second_row, data, columns)


def into_file(command, columns, total, folder):
    """Kills the program once its file holds a row; the file must hold
    complete lines only. The whole table would have `total` lines."""
    path = os.path.join(folder, "table.txt")
    with open(path, "wb") as out:
        proc = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + FIRST_ROW_WITHIN
        try:
            seen = 0
            while time.monotonic() < deadline and proc.poll() is None:
                with open(path, "rb") as f:
                    seen = lines(f.read())
                if seen >= 2:
                    break
                time.sleep(0.05)
            running = 2 <= seen < total and proc.poll() is None
        finally:
            proc.kill()
            proc.wait()
    with open(path, "rb") as f:
        data = f.read()
    return verdict("in the file", running, data, columns)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--tests-bin")
    opts = ap.parse_args()
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        # Each global alignment fills 4,000 x 4,000 cells: a pair table takes
        # one a row, a square table one for every sequence.
        pairs = os.path.join(folder, "pairs.txt")
        slow_pool(pairs, 400, 4000)
        squares = os.path.join(folder, "squares.txt")
        slow_pool(squares, 12, 4000)
        # program, options, pool, fields a line, lines of the whole table
        cases = (
            ("brennic", [], pairs, 2, 1 + 200),
            ("brennic2", [], pairs, 2, 1 + 400 * 400),
            ("brennic2", ["-t", "n"], squares, 13, 1 + 12 + 1),
        )
        for program, extra, pool, columns, total in cases:
            binary = os.path.join(os.path.abspath(opts.bin), program)
            command = [binary] + extra + ["-m", "Gal,1,-3,-11,-1", pool]
            for check in (lambda: through_pipe(command, columns, total),
                          lambda: into_file(command, columns, total, folder)):
                for problem in check():
                    print(f"FAILED: {' '.join([program] + extra)}: {problem}")
                    failures += 1
    if failures == 0:
        print("slow tables show their rows as they come, and a kill leaves complete lines")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
