#!/usr/bin/env python3
"""Design reports of fan-out designs: short sequences joined at random.

The designs in fan_out/ were written by bench/fan_out_designs.py: one- and
two-letter sequences without masks (runs of n), joined by random CONCAT
statements, some with a complemented arm, n_b 6 to 8. Their junctions fan
out into hundreds of thousands of junction strands, each shorter than n_b.

- fan-22-85, fan-150-900 and fan-200-800 report in full, text and RTF
  (16 to 98 MB each). The SHA-256 sums below were taken of the reports that
  the earlier build 3888a75 wrote for the same files; the reports must stay
  byte for byte the same, with status 0 and nothing on standard error.
- fan-100-500 makes a report of about 900 MB; the earlier build, which held
  every junction strand, ran out of memory at 2.3 GB. Under an address-space
  limit of 1 GiB it must end either with its whole report (status 0) or with
  the limit's error line and status 1 after whole lines. The same design with
  masks of one or two letters gives junction strands of n_b letters and more,
  which the table needs; it must end the same way.

Under the sanitizers a memory limit does not apply (their shadow memory does
not fit it), so those two runs are skipped there; the sums are checked.
"""
import argparse
import hashlib
import os
import re
import resource
import subprocess
import sys
import tempfile

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fan_out")

# (design, options, SHA-256 of the earlier build's standard output)
REPORTS = [
    ("fan-22-85.mvl", [], "4d4b694ab726ba8e3356dcdbdab97c6d3d45751370d5b3354b7188023f864bc8"),
    ("fan-22-85.mvl", ["-r"], "45013a5cd7c1c1227651f51cb791f6d1394ac4b9b7045a2704b7e123f90c46eb"),
    ("fan-150-900.mvl", [], "4e76633bd217f678517ef1a9b8ec05720ae99f6566578cc6cfb75c6751af7528"),
    ("fan-150-900.mvl", ["-r"],
     "15f2a51f0899dfbf43732f3070c11ad71ab1191d12b4cbe44be8092554875448"),
    ("fan-200-800.mvl", [], "36f6ba18626a0475efbbf8ce684da0745c2edf3770c4f8c28c3f1cb5c3456fca"),
    ("fan-200-800.mvl", ["-r"],
     "8e61c53f24f590316ac02ee72b273805b05f968c1baeea00f3f775c2cacaac17"),
]

LIMIT = 1 << 30  # bytes of address space for the large fan-outs

LIMIT_ERROR = re.compile(
    rb"tarvik: Error: MVLCompiler::Get(Same|Compl)(5|3)EndContexts\(\): "
    rb"Junction contexts exceed the enumeration limit!\n")
# The heading of the table, which a whole report writes after its last
# junction strand.
TABLE_HEAD = b"Length\tBase strand\tFrequency\tSeq-No\tPos\tSequence\tself-comp\n"


def sanitized(binary):
    with open(binary, "rb") as f:
        return b"__asan_init" in f.read()


def limit_memory():
    resource.setrlimit(resource.RLIMIT_AS, (LIMIT, LIMIT))


def run(tarvik, args, limited=False):
    """Status, SHA-256, size, whether the table's heading was written, the
    last 4 KB of standard output, standard error."""
    proc = subprocess.Popen([tarvik, "-d"] + args, cwd=HERE, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE,
                            preexec_fn=limit_memory if limited else None)
    digest = hashlib.sha256()
    size = 0
    tail = b""
    table = False
    while True:
        block = proc.stdout.read(1 << 20)
        if not block:
            break
        digest.update(block)
        size += len(block)
        table = table or TABLE_HEAD in tail + block
        tail = (tail + block)[-4096:]
    err = proc.stderr.read()
    return proc.wait(), digest.hexdigest(), size, table, tail, err


def masked_copy(work):
    """fan-100-500 with a mask of its length for every sequence."""
    letters = "acgt"
    out = []
    with open(os.path.join(HERE, "fan-100-500.mvl")) as f:
        for k, line in enumerate(f):
            m = re.match(r"sequence (\w+) \{ length = (\d); \}", line)
            if m:
                mask = "".join(letters[(k * 7 + i * 3) % 4] for i in range(int(m.group(2))))
                line = 'sequence %s { seq_mask = "%s"; }\n' % (m.group(1), mask)
            out.append(line)
    path = os.path.join(work, "fan-100-500-masked.mvl")
    with open(path, "w") as f:
        f.write("".join(out))
    return path


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--tests-bin")
    opts = ap.parse_args()
    tarvik = os.path.join(os.path.abspath(opts.bin), "tarvik")
    failures = 0

    for design, options, want in REPORTS:
        status, digest, size, _, _, err = run(tarvik, options + [design])
        if (status, digest, err) != (0, want, b""):
            failures += 1
            print(f"FAILED: tarvik -d {' '.join(options + [design])}: status {status}, "
                  f"{size} bytes, sha256 {digest}, stderr {err[:300]!r}")

    if sanitized(tarvik):
        print("sanitizer build: memory limits do not apply, large fan-outs skipped")
    else:
        with tempfile.TemporaryDirectory() as work:
            for design in (os.path.join(HERE, "fan-100-500.mvl"), masked_copy(work)):
                status, _, size, table, tail, err = run(tarvik, [design], limited=True)
                whole = status == 0 and err == b"" and table and tail.endswith(b"\n")
                refused = (status == 1 and LIMIT_ERROR.fullmatch(err) is not None
                           and (size == 0 or tail.endswith(b"\n")))
                print(f"{os.path.basename(design)}: status {status}, {size} bytes")
                if not (whole or refused):
                    failures += 1
                    print(f"FAILED: tarvik -d {design} under {LIMIT >> 20} MiB: status "
                          f"{status}, {size} bytes, ends {tail[-200:]!r}, stderr {err[:300]!r}")

    print(f"{failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
