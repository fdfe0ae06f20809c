#!/usr/bin/env python3
"""Runs that need more memory than the process may have.

Each run gets an address-space limit (as `ulimit -v` sets it) far below
what its input asks for: a spacer or sequence length of 2^31 - 1, a line of
a gigabyte without a line feed (a sparse file, so it costs no disk), a design
whose masks do not fit. Every program must end with its error line and
status 1, never with an abort, and write nothing else.

Then runs of moderate size are repeated under a range of limits, so that
memory runs out at every stage of the work: each run must either complete
(the whole output, and for quennit the whole ranks.txt) or end with the
error line and status 1 after whole lines of the output only.

Under the sanitizers an allocation that fails ends the process inside the
sanitizer, and its shadow memory does not fit such a limit, so that build
skips the script.
"""
import argparse
import os
import random
import resource
import subprocess
import sys
import tempfile

LIMIT = 96 << 20  # bytes of address space

# (program, arguments, standard input file or None, expected standard output)
RUNS = [
    ("pelmora", ["-n", "2147483647", "-c", "pool.txt"], None, b""),
    ("drovask", ["-n", "1", "-l", "2147483647"], None, b""),
    ("drovask", ["-n", "1", "-l", "2147483647", "-o", "out.txt"], None, b""),
    ("tarvik", ["huge.txt"], None, b""),
    ("tarvik", ["-i", "huge.txt"], None, b""),
    ("tarvik", ["-d", "masks.mvl"], None, b""),
    ("brennic", ["huge.txt"], None, b""),
    ("brennic2", ["-i", "huge.txt"], None, b""),
    ("sivlet", ["huge.txt"], None, b""),
    ("sivlet", [], "huge.txt", b"Enter sequence (@ to exit):\n"),
    ("pelmora", ["-i", "huge.txt"], None, b""),
    # A leading word of a table row (here the gigabyte without white space).
    ("quennit", ["-R", "0", "-r", "2", "-c", "1", "huge.txt"], None, b""),
    ("faldrin", ["-R", "0", "-r", "2", "-c", "1", "huge.txt"], None, b""),
]

# Runs repeated under limits from a little above what the program needs to
# start, in steps of SWEEP_STEP, up to the first limit where they complete:
# (program, arguments).
SWEEP_STEP = 96 << 10
SWEEP_UNTIL = 160 << 20
SWEEPS = [
    ("quennit", ["-r", "30000", "-c", "4", "values.txt"]),
    ("faldrin", ["-r", "30000", "-c", "4", "values.txt"]),
    ("pelmora", ["-c", "-n", "4", "long.txt"]),
    ("brennic", ["-m", "Ham;LZ1", "pairs.txt"]),
    ("brennic2", ["-m", "Ham;LZ2", "short.txt"]),
    ("tarvik", ["-l", "8", "-u", "9", "pool.txt"]),
]

# Six masks of 16,777,216 letters: within what the parser lets a design
# hold, beyond the limit above.
DESIGN = (b'sequence a { seq_mask [16777215;16777215] = "a"; }\n'
          b"sequence b[5] { seq_mask = a; }\n")


def error_line(program):
    if program in ("quennit", "faldrin"):
        return f"{program}: Error: not enough memory for the table\n".encode()
    return f"{program}: Error: out of memory\n".encode()


def write_sweep_inputs(work):
    rng = random.Random(5)
    with open(os.path.join(work, "values.txt"), "w") as f:
        f.write("id a b c d\n")
        for r in range(30000):
            f.write(" ".join([f"s{r}"] + [str(rng.randint(0, 999)) for _ in range(4)]) + "\n")
    # Sequences that grow: the first rows are cheap, the last ones need most.
    for name, lengths in (("long.txt", (50, 60, 20000, 30000, 150000, 200000)),
                          ("pairs.txt", (50, 60, 20000, 30000, 60000, 80000)),
                          ("short.txt", (50, 20000, 60000)),
                          ("pool.txt", (60,) * 2000)):
        with open(os.path.join(work, name), "w") as f:
            for length in lengths:
                f.write("".join(rng.choice("acgt") for _ in range(length)) + "\n")


def starting_limit(b, program):
    """A limit a little above the least under which the program starts."""
    limit = 4 << 20
    while limit < SWEEP_UNTIL:
        proc = subprocess.run([b(program), "-h"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL,
                              preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_AS, (limit, limit)))
        if proc.returncode == 0:
            break
        limit += 256 << 10
    return limit + (1 << 20)


def sweep(b, work, program, args):
    """The problems of one run repeated under growing limits."""
    ranks = os.path.join(work, "ranks.txt")

    def run(limit):
        if os.path.exists(ranks):
            os.remove(ranks)
        proc = subprocess.run([b(program)] + args, cwd=work, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              preexec_fn=(lambda: resource.setrlimit(resource.RLIMIT_AS, (limit, limit)))
                              if limit else None, timeout=120)
        rank_text = None
        if os.path.exists(ranks):
            with open(ranks, "rb") as f:
                rank_text = f.read()
        return proc, rank_text

    full, full_ranks = run(None)
    if full.returncode != 0:
        return [f"{program}: status {full.returncode} without a limit: {full.stderr[:200]!r}"]
    problems = []
    limit = starting_limit(b, program)
    while limit <= SWEEP_UNTIL:
        proc, rank_text = run(limit)
        if proc.returncode == 0:
            if proc.stdout != full.stdout or proc.stderr != full.stderr or rank_text != full_ranks:
                problems.append(f"{program} under {limit >> 10} KiB: status 0 with "
                                f"{len(proc.stdout)} of {len(full.stdout)} bytes of output, ranks.txt "
                                f"{None if rank_text is None else len(rank_text)} of "
                                f"{None if full_ranks is None else len(full_ranks)} bytes")
            else:
                break
        elif proc.returncode == 1:
            whole_lines = proc.stdout == b"" or proc.stdout.endswith(b"\n")
            if (proc.stderr != error_line(program) or not full.stdout.startswith(proc.stdout)
                    or not whole_lines):
                problems.append(f"{program} under {limit >> 10} KiB: stderr {proc.stderr[:200]!r}, "
                                f"output ends {proc.stdout[-40:]!r}")
        else:
            problems.append(f"{program} under {limit >> 10} KiB: status {proc.returncode}, "
                            f"stderr {proc.stderr[:200]!r}")
        limit += SWEEP_STEP
    else:
        problems.append(f"{program}: did not complete under {SWEEP_UNTIL >> 20} MiB")
    return problems


def sanitized(binary):
    with open(binary, "rb") as f:
        return b"__asan_init" in f.read()


def limit_memory():
    resource.setrlimit(resource.RLIMIT_AS, (LIMIT, LIMIT))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--tests-bin")
    opts = ap.parse_args()
    b = lambda name: os.path.join(os.path.abspath(opts.bin), name)
    if sanitized(b("tarvik")):
        print("sanitizer build: memory limits do not apply")
        return 77
    failures = []
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "pool.txt"), "wb") as f:
            f.write(b"acgt\nttgg\n")
        with open(os.path.join(work, "huge.txt"), "wb") as f:
            f.truncate(1 << 30)
        with open(os.path.join(work, "masks.mvl"), "wb") as f:
            f.write(DESIGN)
        for program, args, stdin_name, want_out in RUNS:
            stdin = open(os.path.join(work, stdin_name), "rb") if stdin_name else subprocess.DEVNULL
            try:
                proc = subprocess.run([b(program)] + args, cwd=work, stdin=stdin,
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                      preexec_fn=limit_memory, timeout=120)
            finally:
                if stdin_name:
                    stdin.close()
            want_err = error_line(program)
            label = " ".join([program] + args) + (f" < {stdin_name}" if stdin_name else "")
            if (proc.returncode, proc.stdout, proc.stderr) != (1, want_out, want_err):
                failures.append(label)
                print(f"FAILED: {label}: status {proc.returncode}, stdout {proc.stdout[:200]!r}, "
                      f"stderr {proc.stderr[:300]!r}")
        write_sweep_inputs(work)
        for program, args in SWEEPS:
            problems = sweep(b, work, program, args)
            for problem in problems:
                print("FAILED:", problem)
            if problems:
                failures.append(" ".join([program] + args))
    print(f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
