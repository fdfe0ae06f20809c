#!/usr/bin/env python3
"""Runs that need more memory than the process may have.

Each run gets an address-space limit (as `ulimit -v` sets it) far below
what its input asks for: a spacer or sequence length of 2^31 - 1, a line of
a gigabyte without a line feed (a sparse file, so it costs no disk), a design
whose masks do not fit. Every program must end with its error line and
status 1, never with an abort, and write nothing else. Under the sanitizers
an allocation that fails ends the process inside the sanitizer, and its
shadow memory does not fit such a limit, so that build skips the script.
"""
import argparse
import os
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
]

# Six masks of 16,777,216 letters: within what the parser lets a design
# hold, beyond the limit above.
DESIGN = (b'sequence a { seq_mask [16777215;16777215] = "a"; }\n'
          b"sequence b[5] { seq_mask = a; }\n")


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
            want_err = f"{program}: Error: out of memory\n".encode()
            label = " ".join([program] + args) + (f" < {stdin_name}" if stdin_name else "")
            if (proc.returncode, proc.stdout, proc.stderr) != (1, want_out, want_err):
                failures.append(label)
                print(f"FAILED: {label}: status {proc.returncode}, stdout {proc.stdout[:200]!r}, "
                      f"stderr {proc.stderr[:300]!r}")
    print(f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
