#!/usr/bin/env python3
"""Inputs that cannot be read and outputs that cannot be written.

Standard output on a full device must end each program with status 1 and an
error line, never with a success; standard input that is a directory must end
sivlet's prompt loop with an error; quennit's rank file leaves no temporary
file behind. Also the runs whose output is not fixed:
drovask's clock seed.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile


def run(binary, args, cwd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE):
    return subprocess.run([binary] + args, cwd=cwd, stdin=stdin, stdout=stdout,
                          stderr=subprocess.PIPE, timeout=60)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--tests-bin")
    opts = ap.parse_args()
    opts.bin = os.path.abspath(opts.bin)
    if not os.path.exists("/dev/full"):
        print("no /dev/full here")
        return 77
    b = lambda name: os.path.join(opts.bin, name)
    failures = []

    def check(label, ok, detail=""):
        if not ok:
            failures.append(label)
            print("FAILED:", label, detail)

    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "seqs.txt"), "w") as f:
            f.write("acgt\nttgg\n")
        with open(os.path.join(work, "table.txt"), "w") as f:
            f.write("h\n1 1 2\n2 2 1\n3 3 3\n")
        full_runs = [
            ("sivlet", ["seqs.txt"], subprocess.DEVNULL),
            ("sivlet", [], "acgt\n@\n"),
            ("pelmora", ["-c", "seqs.txt"], subprocess.DEVNULL),
            ("drovask", ["-s", "1", "-n", "3"], subprocess.DEVNULL),
            ("drovask", ["-s", "1", "-n", "100000", "-l", "100"], subprocess.DEVNULL),
            ("quennit", ["-r", "3", "-c", "2", "table.txt"], subprocess.DEVNULL),
            ("faldrin", ["-r", "3", "-c", "2", "table.txt"], subprocess.DEVNULL),
        ]
        for program, args, stdin in full_runs:
            with open("/dev/full", "wb") as full:
                if isinstance(stdin, str):
                    proc = subprocess.run([b(program)] + args, cwd=work, input=stdin.encode(),
                                          stdout=full, stderr=subprocess.PIPE, timeout=60)
                else:
                    proc = run(b(program), args, work, stdin=stdin, stdout=full)
            want = f"{program}: Error: could not write output\n".encode()
            check(f"{program} {args} > /dev/full", proc.returncode == 1 and proc.stderr == want,
                  f"status {proc.returncode}, stderr {proc.stderr!r}")

        # A directory as standard input: an error at the prompt, not an end.
        fd = os.open(work, os.O_RDONLY)
        try:
            proc = run(b("sivlet"), [], work, stdin=fd)
        finally:
            os.close(fd)
        check("sivlet < directory",
              proc.returncode == 1 and proc.stdout == b"Enter sequence (@ to exit):\n"
              and proc.stderr == b"sivlet: Error: could not read standard input\n",
              f"status {proc.returncode}, stdout {proc.stdout!r}, stderr {proc.stderr!r}")

    # "ranks.txt" is written through a temporary file beside it: none may be
    # left behind, whether the rename over the old file succeeds or fails.
    for ranks_is_directory in (False, True):
        with tempfile.TemporaryDirectory() as work:
            with open(os.path.join(work, "table.txt"), "w") as f:
                f.write("h\n1 1 2\n2 2 1\n3 3 3\n")
            if ranks_is_directory:
                os.mkdir(os.path.join(work, "ranks.txt"))
            else:
                with open(os.path.join(work, "ranks.txt"), "w") as f:
                    f.write("old\n" * 10)
            proc = run(b("quennit"), ["-r", "3", "-c", "2", "table.txt"], work)
            left = sorted(os.listdir(work))
            ranks = os.path.join(work, "ranks.txt")
            if ranks_is_directory:
                ok = (proc.returncode == 1 and left == ["ranks.txt", "table.txt"]
                      and os.path.isdir(ranks))
            else:
                ok = (proc.returncode == 0 and left == ["ranks.txt", "table.txt"]
                      and open(ranks).read() == "1\t2\t\n2\t1\t\n3\t3\t\n")
            check(f"quennit temporary rank file, ranks.txt a directory: {ranks_is_directory}",
                  ok, f"status {proc.returncode}, files {left}, stderr {proc.stderr!r}")

    with tempfile.TemporaryDirectory() as work:
        # No arguments: 100 sequences of 20 lower-case bases, seeded from the clock.
        proc = run(b("drovask"), [], work)
        lines = proc.stdout.decode().split("\n")
        check("drovask defaults",
              proc.returncode == 0 and lines[-1] == "" and len(lines) == 101
              and all(re.fullmatch("[acgt]{20}", l) for l in lines[:-1]), proc.stdout[:100])
        # Without a seed the lengths still come from their fixed recurrence.
        proc = run(b("drovask"), ["-l", "10", "-u", "30", "-n", "4", "-i"], work)
        state, want = 1, []
        for k in range(1, 5):
            state = (state * 214013 + 2531011) & 0xFFFFFFFF
            want.append(10 + ((state >> 16) & 0x7FFF) % 21)
        got = [re.fullmatch(r"(\d+)\t([acgt]*)", l) for l in proc.stdout.decode().splitlines()]
        check("drovask lengths without seed",
              proc.returncode == 0 and all(got)
              and [int(m.group(1)) for m in got] == [1, 2, 3, 4]
              and [len(m.group(2)) for m in got] == want, proc.stdout)

    print(f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
