#!/usr/bin/env python3
"""Success rate and time of the generation run on GC-window chains.

A chain is N sequences of one length, each with GC_ratio = [0.4;0.6], joined
one after another by CONCAT, at n_uniqueness n_b. Every chain is generated
with several seeds through the test driver `mvlrun` (group mode 1, the run's
default, unless --mode says otherwise); a run succeeds when the driver says
"result 1" and every text has its length, only a, c, g, t and its GC window.
Times are whole-process wall times (python timing around the driver).

With --peer, a second driver (for instance one built from an earlier commit)
runs every case too, alternating with the first (A B A B), and the table
gives both and the ratio of their total times.

    /usr/bin/python3 bench/generation_chains.py [--driver PATH] [--peer PATH]
        [--sizes 5,10,20,40] [--lengths 20,40] [--nbs 8,10,12] [--seeds 5]
        [--mode 1] [--timeout 120]

The driver is built in build/ (release, with the tests) when it is missing.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LOW, HIGH = 0.4, 0.6


def chain(count, length, nb):
    out = ["sequence s%d { length = %d; GC_ratio = [%s;%s]; }\n" % (i, length, LOW, HIGH)
           for i in range(count)]
    out.append("pool p { n_uniqueness = %d; }\n" % nb)
    out += ["CONCAT s%d, s%d;\n" % (i, i + 1) for i in range(count - 1)]
    return "".join(out)


def run(driver, design, seed, mode, count, length, timeout):
    """(succeeded, seconds, note) of one run."""
    start = time.perf_counter()
    try:
        done = subprocess.run([driver, design, str(seed), str(mode)], capture_output=True,
                              timeout=timeout)
    except subprocess.TimeoutExpired:
        return False, time.perf_counter() - start, "timeout"
    seconds = time.perf_counter() - start
    lines = done.stdout.decode().split("\n")
    # Status 1 is a run that failed; the driver names the reason. A driver
    # built before it ended so reports a failed run with status 0.
    if done.returncode not in (0, 1) or not lines[0].startswith("result "):
        return False, seconds, "status %d" % done.returncode
    if lines[0] != "result 1":
        return False, seconds, lines[1][len("error "):] if len(lines) > 1 else ""
    texts = [line.split("\t", 1)[1] for line in lines[3:] if "\t" in line]
    if len(texts) != count:
        return False, seconds, "wrong number of texts"
    for text in texts:
        gc = sum(c in "gc" for c in text) / length if length else 0.0
        if len(text) != length or set(text) - set("acgt") or not LOW <= gc <= HIGH:
            return False, seconds, "text breaks its design: " + text
    return True, seconds, ""


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--driver", default=os.path.join(ROOT, "build", "tests", "bin", "mvlrun"))
    ap.add_argument("--peer")
    ap.add_argument("--sizes", default="5,10,20,40")
    ap.add_argument("--lengths", default="20,40")
    ap.add_argument("--nbs", default="8,10,12")
    ap.add_argument("--seeds", type=int, default=5)
    ap.add_argument("--mode", type=int, default=1)
    ap.add_argument("--timeout", type=float, default=120.0)
    opts = ap.parse_args()
    if not os.access(opts.driver, os.X_OK):
        subprocess.run(["bash", os.path.join(ROOT, "scripts", "build.sh"),
                        os.path.join(ROOT, "build"), "-DSUITE_TESTS=ON"], check=True)
    drivers = [("driver", opts.driver)] + ([("peer", opts.peer)] if opts.peer else [])
    sizes = [int(x) for x in opts.sizes.split(",")]
    lengths = [int(x) for x in opts.lengths.split(",")]
    nbs = [int(x) for x in opts.nbs.split(",")]

    head = "| N | length | n_b |"
    rule = "|---|---|---|"
    for name, _ in drivers:
        head += " %s ok | %s median s | %s max s |" % (name, name, name)
        rule += "---|---|---|"
    if opts.peer:
        head += " peer/driver time |"
        rule += "---|"
    print("mode %d, seeds 1..%d, GC_ratio [%s;%s]" % (opts.mode, opts.seeds, LOW, HIGH))
    print(head)
    print(rule)
    totals = {name: [0, 0, []] for name, _ in drivers}
    notes = []
    with tempfile.TemporaryDirectory() as tmp:
        for length in lengths:
            for nb in nbs:
                for count in sizes:
                    design = os.path.join(tmp, "chain.mvl")
                    with open(design, "w") as f:
                        f.write(chain(count, length, nb))
                    results = {name: [] for name, _ in drivers}
                    for seed in range(1, opts.seeds + 1):
                        for name, driver in drivers:
                            ok, seconds, note = run(driver, design, seed, opts.mode, count, length,
                                                    opts.timeout)
                            results[name].append((ok, seconds))
                            if not ok:
                                notes.append("%s N %d length %d n_b %d seed %d: %s (%.2f s)"
                                             % (name, count, length, nb, seed, note, seconds))
                    row = "| %d | %d | %d |" % (count, length, nb)
                    for name, _ in drivers:
                        times = [s for _, s in results[name]]
                        good = sum(ok for ok, _ in results[name])
                        row += " %d/%d | %.3f | %.3f |" % (good, len(times), statistics.median(times),
                                                          max(times))
                        totals[name][0] += good
                        totals[name][1] += len(times)
                        totals[name][2] += times
                    if opts.peer:
                        row += " %.1f |" % (sum(s for _, s in results["peer"]) /
                                            sum(s for _, s in results["driver"]))
                    print(row)
                    sys.stdout.flush()
    for name, _ in drivers:
        good, runs, times = totals[name]
        print("%s: %d of %d runs succeeded, median %.3f s, max %.3f s, total %.1f s"
              % (name, good, runs, statistics.median(times), max(times), sum(times)))
    for note in notes:
        print("  " + note)
    return 0


if __name__ == "__main__":
    sys.exit(main())
