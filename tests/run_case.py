#!/usr/bin/env python3
"""Runs one end-to-end case and compares its results byte for byte.

A case is a folder tests/cases/<program>/<case>/ holding:
  args     the arguments, one per line (an empty line is an empty argument);
           missing means no arguments
  stdin    bytes fed to standard input (missing: empty input)
  stdout   expected standard output (missing: must be empty)
  stderr   expected standard error (missing: must be empty)
  status   expected exit status (missing: 0)
  files/   copied into the working folder before the run (input files)
  expect/  files that must exist in the working folder after the run, with
           exactly these bytes
  program  optional: the binary to run instead of <program>
The run happens in a fresh temporary folder, so relative names in args refer
to files/ entries.
"""
import argparse
import difflib
import os
import shutil
import subprocess
import sys
import tempfile


def read(path, default=b""):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return default


def show_diff(label, expected, actual):
    print(f"--- {label} differs")
    exp = expected.decode("utf-8", "backslashreplace").splitlines(keepends=True)
    act = actual.decode("utf-8", "backslashreplace").splitlines(keepends=True)
    diff = list(difflib.unified_diff(exp, act, "expected", "actual"))
    shown = diff[:200]
    sys.stdout.write("".join(repr_line(l) for l in shown))
    if len(diff) > len(shown):
        print(f"... {len(diff) - len(shown)} more diff lines")


def repr_line(line):
    # Make tabs, carriage returns and missing final newlines visible.
    body = line.rstrip("\n")
    visible = body.replace("\t", "\\t").replace("\r", "\\r")
    return visible + ("\n" if line.endswith("\n") else "  <no newline>\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", action="append", default=[])
    ap.add_argument("case")
    opts = ap.parse_args()

    case = os.path.abspath(opts.case)
    program = os.path.basename(os.path.dirname(case))
    override = read(os.path.join(case, "program")).decode().strip()
    if override:
        program = override
    binary = None
    for d in opts.bin:
        candidate = os.path.join(d, program)
        if os.access(candidate, os.X_OK):
            binary = candidate
            break
    if binary is None:
        print(f"no binary {program} in {opts.bin}")
        return 1

    args_path = os.path.join(case, "args")
    args = []
    if os.path.exists(args_path):
        text = read(args_path).decode("utf-8", "surrogateescape")
        if text.endswith("\n"):
            text = text[:-1]
        args = text.split("\n") if text != "" or read(args_path) == b"\n" else []
    stdin = read(os.path.join(case, "stdin"))
    want_out = read(os.path.join(case, "stdout"))
    want_err = read(os.path.join(case, "stderr"))
    want_status = int(read(os.path.join(case, "status"), b"0").strip() or b"0")

    with tempfile.TemporaryDirectory() as work:
        files = os.path.join(case, "files")
        if os.path.isdir(files):
            shutil.copytree(files, work, dirs_exist_ok=True, symlinks=True)
        env = dict(os.environ)
        env.setdefault("ASAN_OPTIONS", "detect_leaks=1")
        env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
        proc = subprocess.run([binary] + [a.encode("utf-8", "surrogateescape") for a in args],
                              input=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              cwd=work, env=env, timeout=300)
        ok = True
        if proc.stdout != want_out:
            show_diff("stdout", want_out, proc.stdout)
            ok = False
        if proc.stderr != want_err:
            show_diff("stderr", want_err, proc.stderr)
            ok = False
        if proc.returncode != want_status:
            print(f"--- status: expected {want_status}, got {proc.returncode}")
            ok = False
        expect = os.path.join(case, "expect")
        if os.path.isdir(expect):
            for root, _, names in os.walk(expect):
                for name in names:
                    rel = os.path.relpath(os.path.join(root, name), expect)
                    got_path = os.path.join(work, rel)
                    if not os.path.exists(got_path):
                        print(f"--- file {rel} was not written")
                        ok = False
                        continue
                    want = read(os.path.join(root, name))
                    got = read(got_path)
                    if want != got:
                        show_diff(f"file {rel}", want, got)
                        ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
