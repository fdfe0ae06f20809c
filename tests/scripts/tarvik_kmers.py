#!/usr/bin/env python3
"""Compares tarvik's uniqueness report with independent counts.

1. On random pools (mixed case, stray characters, short lines, CR LF line
   ends, identifiers, some holding RTF's special characters), a
   straightforward Python model of the report (count every strand in a sorted
   map, list the distinct strands in order of first occurrence, pair each
   with its reverse complement) must give exactly tarvik's bytes, in text and
   RTF, with and without -s and -i.
2. When jellyfish is installed, the frequency of every group must equal
   jellyfish's canonical count of that strand, and every canonical strand that
   jellyfish counts at least twice (or once, when it is its own reverse
   complement) must have a group. Without jellyfish the script ends with the
   skip status 77 once the other parts have passed.
3. Lines longer than the reader's block read as one line each.
4. A report that cannot be written (standard output on /dev/full) ends with an
   error line and status 1.
"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile

COMP = {"a": "t", "c": "g", "g": "c", "t": "a", "A": "T", "C": "G", "G": "C", "T": "A"}
CODE = {"c": 1, "g": 2, "t": 3, "C": 1, "G": 2, "T": 3}
SPACE = b" \t\n\v\f\r"


def key_of(strand):
    k = 0
    for ch in strand:
        k = (4 * k + CODE.get(ch, 0)) & 0xFFFFFFFF
    return k


def revcomp(strand):
    return "".join(COMP.get(ch, "N") for ch in reversed(strand))


def rtf_escape(text):
    """RTF shows {, } and \\ as text only with a backslash before them."""
    return text.replace(b"\\", b"\\\\").replace(b"{", b"\\{").replace(b"}", b"\\}")


def read_pool(data, identifiers):
    """The pool as the reader takes it: lists of (label, cleaned text)."""
    lines = data.split(b"\n")
    ended = data.endswith(b"\n")
    if ended:
        lines.pop()
    pool = []
    for i, line in enumerate(lines):
        if (i < len(lines) - 1 or ended) and line.endswith(b"\r"):
            line = line[:-1]
        label = None
        if identifiers:
            stripped = line.lstrip(SPACE)
            if not stripped:
                continue
            cut = len(stripped)
            for j, b in enumerate(stripped):
                if b in SPACE:
                    cut = j
                    break
            label, line = stripped[:cut], stripped[cut:]
        if not line:
            continue
        text = bytes(b for b in line if b in b"acgtACGT").decode()
        pool.append((label, text))
    return pool


def model_report(pool, lower, upper, separate, rtf, identifiers):
    out = []
    tab = b"\\tab " if rtf else b"\t"
    eol = b"\\par\n" if rtf else b"\n"
    sep = b"\\par\n" if rtf else b"\n"
    if rtf:
        out.append(b"{\\rtf1\\ansi{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 Courier New;}}\n"
                   b"{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue0;}\n\\f0\\fs24\n")
    out.append(tab.join([b"Length", b"Base strand", b"Frequency", b"Seq-No", b"Pos",
                         b"Sequence", b"self-comp"]) + eol)
    if separate:
        out.append(sep)
    for nb in range(lower, upper + 1):
        count, seqs, poss, distinct = {}, {}, {}, []
        for k, (_, text) in enumerate(pool):
            for j in range(len(text) - nb + 1):
                w = text[j:j + nb]
                key = key_of(w)
                if key in count:
                    count[key] += 1
                else:
                    count[key] = 1
                    seqs[key], poss[key] = [], []
                    distinct.append(w)
                seqs[key].append(k)
                poss[key].append(j)

        def rows(strand, key, freq, self):
            for k, j in zip(seqs.get(key, []), poss.get(key, [])):
                label, text = pool[k]
                seqno = label if identifiers else str(k).encode()
                if rtf:
                    seqno = rtf_escape(seqno)
                    column = (text[:j] + "\\cf1 " + text[j:j + nb] + "\\cf2 " + text[j + nb:])
                else:
                    column = text
                out.append(str(nb).encode() + tab + strand.encode() + tab + str(freq).encode()
                           + tab + seqno + tab + str(j).encode() + tab + column.encode()
                           + tab + (b"yes" if self else b"no") + eol)

        for s in distinct:
            rc = revcomp(s)
            ks, kr = key_of(s), key_of(rc)
            cs, cr = count.get(ks, 0), count.get(kr, 0)
            if cs + cr < 2:
                continue
            self = s.lower() == rc.lower()
            rows(s, ks, cs if self else cs + cr, self)
            if not self:
                rows(rc, kr, cs + cr, False)
                count[ks] = 0
                count[kr] = 0
            if separate:
                out.append(sep)
    if rtf:
        out.append(b"\\par }\n")
    return b"".join(out)


def random_pool(rng, identifiers):
    lines = []
    for n in range(rng.randint(0, 30)):
        length = rng.choice([0, 1, 3, 5, 8, 12, 20, 40])
        alphabet = rng.choice(["acgt", "aacgtt", "ACGTacgt", "acgtnN-x \xff\x00", "at"])
        text = "".join(rng.choice(alphabet) for _ in range(length))
        if identifiers:
            ident = rng.choice(["", "id%d" % n, "  s%d" % n, "x%d\t" % n, "b{%d}}\\par" % n])
            text = ident + rng.choice([" ", "\t", ""]) + text
        lines.append(text.encode("latin-1"))
    ends = [rng.choice([b"\n", b"\r\n", b"\n\n"]) for _ in lines]
    data = b"".join(l + e for l, e in zip(lines, ends))
    if lines and rng.random() < 0.3:
        data = data.rstrip(b"\n")
    return data


def run(binary, args, path):
    return subprocess.run([binary] + args + [path], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE)


def check_model(binary, work, rng):
    path = os.path.join(work, "pool.txt")
    failures = 0
    for trial in range(300):
        identifiers = rng.random() < 0.3
        data = random_pool(rng, identifiers)
        with open(path, "wb") as f:
            f.write(data)
        lower = rng.randint(0, 14)
        upper = rng.randint(lower, min(16, lower + rng.randint(0, 4)))
        separate = rng.random() < 0.5
        rtf = rng.random() < 0.4
        args = ["-l", str(lower), "-u", str(upper)]
        args += ["-s"] if separate else []
        args += ["-r"] if rtf else []
        args += ["-i"] if identifiers else []
        pool = read_pool(data, identifiers)
        want = model_report(pool, lower, upper, separate, rtf, identifiers)
        got = run(binary, args, path)
        if got.returncode != 0 or got.stderr or got.stdout != want:
            failures += 1
            if failures <= 3:
                print("mismatch for args %s on pool %r" % (args, data[:300]))
                print("status %d, stderr %r" % (got.returncode, got.stderr))
                print("first differing byte at %d" % next(
                    (i for i, (a, b) in enumerate(zip(want, got.stdout)) if a != b),
                    min(len(want), len(got.stdout))))
    return failures


def parse_groups(report):
    """Frequency of each group, keyed by the canonical (lower-case) strand."""
    groups = {}
    for line in report.decode().split("\n")[1:]:
        if not line:
            continue
        fields = line.split("\t")
        strand = fields[1].lower()
        canon = min(strand, revcomp(strand))
        groups[(int(fields[0]), canon)] = int(fields[2])
    return groups


def check_jellyfish(binary, work, rng):
    jellyfish = shutil.which("jellyfish")
    if jellyfish is None:
        print("jellyfish not installed: count comparison skipped")
        return 0
    failures = 0
    for trial in range(4):
        seqs = []
        for _ in range(rng.randint(50, 400)):
            length = rng.randint(1, 60)
            alphabet = rng.choice(["acgt", "aacgtt", "ACGTacgt", "atat"])
            seqs.append("".join(rng.choice(alphabet) for _ in range(length)))
        pool_path = os.path.join(work, "jf.txt")
        fasta = os.path.join(work, "jf.fa")
        with open(pool_path, "w") as f:
            f.write("".join(s + "\n" for s in seqs))
        with open(fasta, "w") as f:
            # jellyfish reads upper-case bases; tarvik ignores case anyway.
            f.write("".join(">s%d\n%s\n" % (i, s.upper()) for i, s in enumerate(seqs)))
        lower, upper = rng.choice([(1, 6), (5, 9), (10, 16)])
        got = run(binary, ["-l", str(lower), "-u", str(upper)], pool_path)
        groups = parse_groups(got.stdout)
        expected = {}
        for nb in range(lower, upper + 1):
            db = os.path.join(work, "jf%d.jf" % nb)
            subprocess.run([jellyfish, "count", "-C", "-t", "1", "-m", str(nb), "-s", "100000",
                            "-o", db, fasta], check=True)
            dump = subprocess.run([jellyfish, "dump", "-c", db], check=True,
                                  stdout=subprocess.PIPE).stdout.decode()
            for line in dump.split("\n"):
                if not line:
                    continue
                mer, n = line.split()
                mer = mer.lower()
                n = int(n)
                if n >= 2 or mer == revcomp(mer):
                    expected[(nb, min(mer, revcomp(mer)))] = n
        if groups != expected:
            failures += 1
            missing = sorted(set(expected) - set(groups))[:5]
            extra = sorted(set(groups) - set(expected))[:5]
            wrong = [k for k in expected if k in groups and groups[k] != expected[k]][:5]
            print("jellyfish disagrees: missing %s extra %s wrong %s" % (missing, extra, wrong))
    return failures


def check_long_lines(binary, work):
    """Lines longer than the reader's block, with a carriage return as the
    last byte of a block and its line feed as the first of the next."""
    block = 1 << 20
    pools = [
        (False, b"x" * (block - 1) + b"\r\n" + b"acgtac" + b"n" * (3 * block) + b"gt\n"
         + b"acgt\r\n"),
        (True, b"id" + b"x" * (2 * block) + b" acgt\nid2\t" + b"-" * block + b"ACGT"),
    ]
    path = os.path.join(work, "long.txt")
    failures = 0
    for identifiers, data in pools:
        with open(path, "wb") as f:
            f.write(data)
        args = ["-l", "2", "-u", "4"] + (["-i"] if identifiers else [])
        want = model_report(read_pool(data, identifiers), 2, 4, False, False, identifiers)
        got = run(binary, args, path)
        if got.returncode != 0 or got.stdout != want:
            print("long lines (identifiers %s): status %d, %d bytes instead of %d" % (
                identifiers, got.returncode, len(got.stdout), len(want)))
            failures += 1
    return failures


def check_write_error(binary, work):
    if not os.path.exists("/dev/full"):
        return 0
    path = os.path.join(work, "w.txt")
    with open(path, "w") as f:
        f.write("acgtacgt\n" * 1000)
    with open("/dev/full", "wb") as full:
        got = subprocess.run([binary, "-l", "1", "-u", "8", path], stdout=full,
                             stderr=subprocess.PIPE)
    if got.returncode != 1 or got.stderr != b"tarvik: Error: could not write output\n":
        print("write error: status %d, stderr %r" % (got.returncode, got.stderr))
        return 1
    return 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--tests-bin")
    opts = ap.parse_args()
    binary = os.path.join(opts.bin, "tarvik")
    if not os.access(binary, os.X_OK):
        print("no tarvik in", opts.bin)
        return 1
    rng = random.Random(20240611)
    with tempfile.TemporaryDirectory() as work:
        failures = check_model(binary, work, rng)
        failures += check_jellyfish(binary, work, rng)
        failures += check_long_lines(binary, work)
        failures += check_write_error(binary, work)
    if failures:
        print("%d comparison(s) failed" % failures)
        return 1
    if shutil.which("jellyfish") is None:
        print("tarvik agrees with the model; jellyfish missing, so skipping")
        return 77
    print("tarvik agrees with the model and with jellyfish")
    return 0


if __name__ == "__main__":
    sys.exit(main())
