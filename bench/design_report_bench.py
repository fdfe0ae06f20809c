#!/usr/bin/env python3
"""Time, peak memory and output of `tarvik -d` on fan-out designs and chains.

The designs: the four fan-out designs of tests/scripts/fan_out/ (written by
bench/fan_out_designs.py), fan-100-500 with masks of one or two letters, and
plain chains of 100,000 and 300,000 sequences with 20-letter masks at n_b 8.
Every build named with --tarvik (LABEL=PATH, in turn) runs every design
REPEAT times under `/usr/bin/time -v` with its report sent to a counter, and
an address-space limit of 3 GiB so that a build that holds every junction
strand runs out of memory instead of taking the machine. "s" is the median
wall time, "peak MB" the largest resident set, "MB out" the report written,
"end" the status and, for status 1, the error's last words.

    /usr/bin/python3 bench/design_report_bench.py --tarvik old=PATH --tarvik new=PATH [--repeat R]
"""
import argparse
import os
import random
import re
import resource
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FAN_OUT = os.path.join(ROOT, "tests", "scripts", "fan_out")
sys.path.insert(0, os.path.join(ROOT, "tests", "scripts"))
from design_fan_out import masked_copy  # noqa: E402  the masked design the test runs
LIMIT = 3 << 30


def chain(path, count):
    rng = random.Random(count)
    with open(path, "w") as f:
        for i in range(count):
            mask = "".join(rng.choice("acgt") for _ in range(20))
            f.write('sequence s%d { seq_mask = "%s"; }\n' % (i, mask))
        f.write("pool p { n_uniqueness = 8; }\n")
        for i in range(count - 1):
            f.write("CONCAT s%d, s%d;\n" % (i, i + 1))


def limit_memory():
    resource.setrlimit(resource.RLIMIT_AS, (LIMIT, LIMIT))


def run(tarvik, design):
    """(seconds, peak MB, bytes written, status, error line)"""
    proc = subprocess.Popen(["/usr/bin/time", "-v", tarvik, "-d", design],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            preexec_fn=limit_memory)
    size = 0
    while True:
        block = proc.stdout.read(1 << 20)
        if not block:
            break
        size += len(block)
    err = proc.stderr.read().decode(errors="replace")
    proc.wait()
    wall = re.search(r"Elapsed \(wall clock\) time \(h:mm:ss or m:ss\): (\S+)", err).group(1)
    seconds = sum(float(p) * 60 ** i for i, p in enumerate(reversed(wall.split(":"))))
    peak = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", err).group(1)) / 1024
    status = int(re.search(r"Exit status: (\d+)", err).group(1))
    error = next((l for l in err.splitlines() if l.startswith("tarvik:")), "")
    return seconds, peak, size, status, error


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tarvik", action="append", required=True, help="LABEL=PATH")
    ap.add_argument("--repeat", type=int, default=3)
    opts = ap.parse_args()
    builds = [t.split("=", 1) for t in opts.tarvik]
    with tempfile.TemporaryDirectory() as work:
        designs = [(name[:-4], os.path.join(FAN_OUT, name)) for name in
                   ("fan-22-85.mvl", "fan-150-900.mvl", "fan-200-800.mvl", "fan-100-500.mvl")]
        designs.append(("fan-100-500 masked", masked_copy(work)))
        for count in (100000, 300000):
            designs.append(("chain %d" % count, os.path.join(work, "chain%d.mvl" % count)))
            chain(designs[-1][1], count)
        print("| design | build | s | peak MB | MB out | end |")
        print("|---|---|---|---|---|---|")
        for name, design in designs:
            for label, tarvik in builds:
                runs = [run(tarvik, design) for _ in range(opts.repeat)]
                seconds = statistics.median(r[0] for r in runs)
                peak = max(r[1] for r in runs)
                _, _, size, status, error = runs[-1]
                end = "0" if status == 0 else "%d, %s" % (status, error.split(": ")[-1])
                print("| %s | %s | %.2f | %.0f | %.1f | %s |"
                      % (name, label, seconds, peak, size / 1e6, end))
                sys.stdout.flush()


if __name__ == "__main__":
    main()
