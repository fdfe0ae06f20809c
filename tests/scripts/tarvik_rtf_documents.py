#!/usr/bin/env python3
"""Reads tarvik's RTF reports the way a word processor does.

1. Identifiers that hold RTF's own syntax (braces, backslashes, control words,
   a field) must stay text: the report is one group that closes with its last
   brace, the only control words in it are those of the report's form, and
   every row's Seq-No cell shows the identifier of the row's sequence as it
   was read.
2. A design report whose n_b is refused is a whole document too, followed by
   the error line on standard error and status 1.
"""
import argparse
import os
import subprocess
import sys
import tempfile

# The control words of the report's frame, table and colour switches.
FORM_WORDS = {"rtf1", "ansi", "fonttbl", "f0", "fmodern", "fprq1", "fcharset0", "colortbl",
              "red255", "green0", "blue0", "red0", "fs24", "tab", "par", "cf1", "cf2"}

# Identifiers are words: no white space in them.
IDENTIFIERS = [b"bad}}z", b"{\\field{\\*\\fldinst{HYPERLINK}}{\\fldrslt{y}}}", b"a\\par",
               b"\\", b"}{", b"x\\'41", b"plain"]

DESIGN = b"""sequence p { seq_mask = "ggggg"; }
sequence q { seq_mask = "ccc"; }
sequence u { seq_mask = "atatat"; }
pool main { n_uniqueness = 4; }
CONCAT p, q;
CONCAT q, u;
CONCAT u, complement(p);
"""


def parse(rtf):
    """Lines of cells of shown text, the control words used, and a verdict on
    the document's frame (None when it is whole)."""
    lines, cells, text = [], [], []
    words = set()
    depth = 0
    i = 0
    closed_at = None
    while i < len(rtf):
        c = rtf[i:i + 1]
        if c == b"\\":
            nxt = rtf[i + 1:i + 2]
            if nxt in (b"{", b"}", b"\\"):
                text.append(nxt)
                i += 2
                continue
            j = i + 1
            while j < len(rtf) and rtf[j:j + 1].isalpha():
                j += 1
            if j == i + 1:
                # A control symbol other than the three escapes.
                words.add(b"\\" + nxt)
                i += 2
                continue
            while j < len(rtf) and (rtf[j:j + 1].isdigit() or rtf[j:j + 1] == b"-"):
                j += 1
            word = rtf[i + 1:j].decode("latin-1")
            if rtf[j:j + 1] == b" ":
                j += 1
            words.add(word)
            if word == "tab":
                cells.append(b"".join(text))
                text = []
            elif word == "par":
                cells.append(b"".join(text))
                lines.append(cells)
                cells, text = [], []
            i = j
            continue
        if c == b"{":
            depth += 1
        elif c == b"}":
            depth -= 1
            if depth == 0:
                closed_at = i
                break
        elif c != b"\n":
            if depth == 0:
                return lines, words, "text outside the document at byte %d" % i
            text.append(c)
        i += 1
    if closed_at is None:
        return lines, words, "the document is never closed"
    if rtf[closed_at + 1:] != b"\n":
        return lines, words, "bytes behind the closing brace: %r" % rtf[closed_at + 1:][:60]
    return lines, words, None


def check_identifiers(binary, work):
    path = os.path.join(work, "ids.txt")
    # Every sequence holds aaaa and acgt, so every identifier stands in rows.
    sequences = {}
    with open(path, "wb") as f:
        for n, ident in enumerate(IDENTIFIERS):
            seq = b"acgt" + b"cg" * n + b"aaaa"
            sequences[ident] = seq
            f.write(ident + b" " + seq + b"\n")
    failures = 0
    for extra in ([], ["-s"]):
        got = subprocess.run([binary, "-i", "-r", "-l", "4", "-u", "4"] + extra + [path],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        lines, words, verdict = parse(got.stdout)
        problems = []
        if got.returncode != 0 or got.stderr:
            problems.append("status %d, stderr %r" % (got.returncode, got.stderr))
        if verdict:
            problems.append(verdict)
        if not words <= FORM_WORDS:
            problems.append("control words from the input: %s" % sorted(map(str, words - FORM_WORDS)))
        rows = [cells for cells in lines if len(cells) == 7 and cells[0] == b"4"]
        shown = set()
        for cells in rows:
            label, sequence = cells[3], cells[5]
            shown.add(label)
            if sequences.get(label) != sequence:
                problems.append("row names %r beside %r" % (label, sequence))
        if shown != set(IDENTIFIERS):
            problems.append("identifiers shown: %r" % sorted(shown))
        if problems:
            failures += 1
            print("tarvik -i -r %s: %s" % (" ".join(extra), "; ".join(problems[:5])))
    return failures


def check_refused_design(binary, work):
    path = os.path.join(work, "design.mvl")
    with open(path, "wb") as f:
        f.write(DESIGN)
    got = subprocess.run([binary, "-d", "-r", "-l", "17", path], stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE)
    _, _, verdict = parse(got.stdout)
    want_error = b"tarvik: Error: MVLGenerator::AnalyzeUniqueness(): Invalid parameter!\n"
    if verdict or got.returncode != 1 or got.stderr != want_error:
        print("tarvik -d -r -l 17: %s, status %d, stderr %r" % (verdict, got.returncode, got.stderr))
        return 1
    return 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--tests-bin")
    opts = ap.parse_args()
    binary = os.path.join(os.path.abspath(opts.bin), "tarvik")
    with tempfile.TemporaryDirectory() as work:
        failures = check_identifiers(binary, work) + check_refused_design(binary, work)
    if failures:
        print("%d check(s) failed" % failures)
        return 1
    print("tarvik's RTF reports are whole documents that show the input as text")
    return 0


if __name__ == "__main__":
    sys.exit(main())
