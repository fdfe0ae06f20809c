#!/usr/bin/env python3
"""Differential test of `tarvik -d` against an independent model.

Random Morvel designs (masked, unmasked and textless sequences; CONCAT, 3WJ
and 4WJ statements with complemented arms; a pool or none) are written to
files, run through `tarvik -d` with random -r, -s and -l, and the output is
compared byte for byte with what this model of the design report computes:
the junction-context walk, the junction strands and labels, and the table of
reappearing base strands counted once per place of the design.
"""
import argparse
import os
import random
import subprocess
import sys
import tempfile

COMPLEMENT = {
    "a": "t", "c": "g", "g": "c", "t": "a", "n": "n",
    "A": "T", "C": "G", "G": "C", "T": "A", "N": "N",
}


def revcomp(text):
    return "".join(COMPLEMENT[c] for c in reversed(text))


def base_code(c):
    return {"c": 1, "g": 2, "t": 3}.get(c.lower(), 0)


def key_of(strand):
    k = 0
    for c in strand:
        k = (4 * k + base_code(c)) & 0xFFFFFFFF
    return k


class Design:
    def __init__(self):
        self.names = []
        self.masks = []      # text or None
        self.lengths = []    # length upper bound
        self.rel = {"succ": {}, "pred": {}, "p3": {}, "p5": {}}
        self.nb = None       # None: no pool
        self.statements = []

    def add(self, key, x, y):
        lst = self.rel[key].setdefault(x, [])
        if y not in lst:
            lst.append(y)

    def adjacency(self, x, y, cx, cy):
        if not cx and not cy:
            self.add("succ", x, y)
            self.add("pred", y, x)
        elif not cx and cy:
            self.add("p3", x, y)
            self.add("p3", y, x)
        elif cx and not cy:
            self.add("p5", x, y)
            self.add("p5", y, x)
        else:
            self.add("succ", y, x)
            self.add("pred", x, y)

    def junction(self, ids, flags):
        """A CONCAT (two arms) or a 3WJ or 4WJ: neighbouring arms meet."""
        if len(ids) == 2:
            self.adjacency(ids[0], ids[1], flags[0], flags[1])
            return
        for a in range(len(ids)):
            b = (a + 1) % len(ids)
            self.adjacency(ids[a], ids[b], not flags[a], flags[b])

    def get(self, key, x):
        return self.rel[key].get(x)

    def neighbours(self, x, upstream):
        """The nodes a chain enters from node x, in the walk's order."""
        n = self.n
        plain = x < n
        i = x if plain else x - n
        if upstream:
            first = self.get("pred", i) if plain else self.get("succ", i)
            second = self.get("p5", i) if plain else self.get("p3", i)
        else:
            first = self.get("succ", i) if plain else self.get("pred", i)
            second = self.get("p3", i) if plain else self.get("p5", i)
        return [y if plain else y + n for y in first or []] + \
               [y + n if plain else y for y in second or []]

    @property
    def n(self):
        return len(self.names)

    def text(self, node):
        n = self.n
        i = node if node < n else node - n
        if self.masks[i] is not None:
            t = self.masks[i]
        else:
            t = "n" * self.lengths[i]
        return t if node < n else revcomp(t)

    def node_name(self, node):
        return self.names[node] if node < self.n else "/" + self.names[node - self.n]


def contexts(d, nb, s, compl, upstream):
    """The enumeration walk as the report needs it: (text, path, origins)."""
    n = d.n
    keep = max(nb, 0)
    start = s + n if compl else s
    t0 = d.text(start)
    stack = [(start, t0, [start], [start] * len(t0), [] if t0 else [start])]
    out = []

    while stack:
        node, text, path, orig, tail = stack.pop()
        if len(text) >= keep:
            out.append((text, path, orig))
            continue
        pushed = 0
        for y in d.neighbours(node, upstream):
            u = d.text(y)
            if not u and y in tail:
                continue  # a ring without letters
            ntail = tail + [y] if not u else []
            if upstream:
                stack.append((y, u + text, [y] + path, [y] * len(u) + orig, ntail))
            else:
                stack.append((y, text + u, path + [y], orig + [y] * len(u), ntail))
            pushed += 1
        if pushed == 0:
            out.append((text, path, orig))
    result = []
    for text, path, orig in out:
        if len(orig) < keep:
            fill = [2 * n] * (keep - len(orig))
            orig = fill + orig if upstream else orig + fill
        if upstream:
            text = text[len(text) - keep:] if len(text) > keep else text
            orig = orig[len(orig) - keep:] if len(orig) > keep else orig
        else:
            text, orig = text[:keep], orig[:keep]
        result.append((text, path, orig))
    return result


def report(d, nb, rtf, separate):
    end = "\\par\n" if rtf else "\n"
    lines = []
    if rtf:
        lines.append("{\\rtf1\\ansi{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 Courier New;}}\n"
                     "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue0;}\n"
                     "\\f0\\fs24\n")
    lines.append("Sequence pool:" + end + "==============" + end +
                 "/ marks a complementary sequence," + end +
                 "- marks a junction between two sequences." +
                 ("\\par\\par\n" if rtf else "\n\n"))
    pool, labels, origins = [], [], []

    def line(label, strand, orig):
        lines.append("Seq %d = %s = %s%s" % (len(pool), label, strand, end))
        pool.append(strand)
        labels.append(label)
        origins.append(orig)

    n = d.n
    mask = [m if m is not None else "" for m in d.masks]
    for i in range(n):
        line(d.names[i], mask[i], [i] * len(mask[i]))
    if nb >= 0:
        side = max(nb - 1, 0)
        for u in range(n):
            m = mask[u]
            for key, compl, five in (("pred", False, True), ("p5", True, True),
                                     ("succ", False, False), ("p3", True, False)):
                for x in d.get(key, u) or []:
                    for c, p, o in contexts(d, nb, x, compl, five):
                        full = nb > 0 and len(c) == nb
                        fm = min(side, len(m))
                        if five:
                            kept = c[1:] if full else c
                            strand = kept + m[:fm]
                            orig = (o[len(o) - len(kept):] if kept else []) + [u] * fm
                            drop = full and len(o) >= 2 and o[0] != o[1] and len(p) >= 2
                            names = p[1:] if drop else p
                            label = " - ".join(d.node_name(v) for v in names) + " - " + d.names[u]
                        else:
                            fc = min(side, len(c))
                            strand = m[len(m) - fm:] + c[:fc]
                            orig = [u] * fm + o[:fc]
                            drop = full and len(o) >= 2 and o[-1] != o[-2] and len(p) >= 2
                            names = p[:-1] if drop else p
                            label = d.names[u] + "".join(" - " + d.node_name(v) for v in names)
                        line(label, strand, orig)
    if rtf:
        lines.append("\\par\\par Base strands (n_b = %d)\\par\n========================\\par\\par\n" % nb)
    else:
        lines.append("\n\nBase strands (n_b = %d)\n========================\n\n" % nb)
    if nb < 0 or nb > 16:
        # The refusal ends the report: its RTF is closed before the error line.
        if rtf:
            lines.append("\\par }\n")
        return "".join(lines), "tarvik: Error: MVLGenerator::AnalyzeUniqueness(): Invalid parameter!\n", 1
    lines.append(table(pool, labels, origins, n, nb, rtf, separate))
    if rtf:
        lines.append("\\par }\n")
    return "".join(lines), "", 0


def table(pool, labels, origins, n, nb, rtf, separate):
    t = "\\tab " if rtf else "\t"
    end = "\\par\n" if rtf else "\n"
    sep = end if separate else ""
    out = ["Length" + t + "Base strand" + t + "Frequency" + t + "Seq-No" + t + "Pos" + t +
           "Sequence" + t + "self-comp" + end + sep]
    seen = set()
    count, rows, distinct = {}, {}, []

    def compl(w):
        return tuple(x + n if x < n else x - n for x in reversed(w))

    def uniform(w):
        return all(x == w[0] for x in w)

    for k, seq in enumerate(pool):
        for j in range(len(seq) - nb + 1):
            w = seq[j:j + nb]
            key = key_of(w)
            u = tuple(origins[k][j:j + nb])
            cu = compl(u)
            if key not in count and cu not in seen:
                distinct.append(w)
                count[key] = 1
                rows[key] = [(k, j)]
            elif u in seen or cu in seen:
                continue
            else:
                count[key] += 1
                rows[key].append((k, j))
            if not uniform(u):
                seen.add(u)

    def row(strand, freq, k, j, selfcomp):
        seq = pool[k]
        if rtf:
            shown = seq[:j] + "\\cf1 " + seq[j:j + nb] + "\\cf2 " + seq[j + nb:]
        else:
            shown = seq
        return "%d%s%s%s%d%s%s%s%d%s%s%s%s%s" % (nb, t, strand, t, freq, t, labels[k], t, j, t,
                                               shown, t, "yes" if selfcomp else "no", end)

    for s in distinct:
        rc = revcomp(s)
        ks, kr = key_of(s), key_of(rc)
        cs, cr = count.get(ks, 0), count.get(kr, 0)
        if cs + cr < 2:
            continue
        selfc = s.lower() == rc.lower()
        freq = cs if selfc else cs + cr
        # The rows come from the occurrence lists, which outlive a count set
        # to 0: with n counted as a, another window can share the key of rc.
        for k, j in rows[ks]:
            out.append(row(s, freq, k, j, selfc))
        if not selfc:
            for k, j in rows.get(kr, []):
                out.append(row(rc, freq, k, j, False))
            count[ks] = 0
            count[kr] = 0
        out.append(sep)
    return "".join(out)


def random_design(rng):
    d = Design()
    n = rng.randint(1, 6)
    for i in range(n):
        d.names.append("s%d" % i)
        kind = rng.random()
        if kind < 0.6:
            letters = "acgt" if rng.random() < 0.7 else "acgtn"
            mask = "".join(rng.choice(letters) for _ in range(rng.randint(1, 9)))
            if rng.random() < 0.2:
                mask = mask.upper()
            d.masks.append(mask)
            d.lengths.append(len(mask))
        elif kind < 0.85:
            d.masks.append(None)
            d.lengths.append(rng.randint(1, 7))
        else:
            d.masks.append(None)
            d.lengths.append(0)
    for _ in range(rng.randint(0, 6)):
        kind = rng.random()
        if kind < 0.6:
            arms = 2
        elif kind < 0.8:
            arms = 3
        else:
            arms = 4
        ids = [rng.randrange(n) for _ in range(arms)]
        flags = [rng.random() < 0.35 for _ in range(arms)]
        d.statements.append((arms, ids, flags))
        d.junction(ids, flags)
    d.nb = None if rng.random() < 0.15 else rng.randint(1, 6)
    return d


def design_file(d):
    out = []
    for i, name in enumerate(d.names):
        if d.masks[i] is not None:
            out.append('sequence %s { seq_mask = "%s"; }\n' % (name, d.masks[i]))
        elif d.lengths[i] > 0:
            out.append("sequence %s { length = %d; }\n" % (name, d.lengths[i]))
        else:
            out.append("sequence %s { GC_ratio = [0.4;0.6]; }\n" % name)
    if d.nb is not None:
        out.append("pool p { n_uniqueness = %d; }\n" % d.nb)
    keyword = {2: "CONCAT", 3: "3WJ", 4: "4WJ"}
    for arms, ids, flags in d.statements:
        parts = ["complement(%s)" % d.names[i] if f else d.names[i] for i, f in zip(ids, flags)]
        out.append("%s %s;\n" % (keyword[arms], ", ".join(parts)))
    return "".join(out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--tests-bin")
    ap.add_argument("--rounds", type=int, default=300)
    ap.add_argument("--seed", type=int, default=20240611)
    opts = ap.parse_args()
    tarvik = os.path.join(opts.bin, "tarvik")
    rng = random.Random(opts.seed)
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "design.mvl")
        for round_ in range(opts.rounds):
            d = random_design(rng)
            text = design_file(d)
            with open(path, "w") as f:
                f.write(text)
            args = [tarvik]
            rtf = rng.random() < 0.3
            separate = rng.random() < 0.3
            nb = 4 if d.nb is None else d.nb
            if rtf:
                args.append("-r")
            if separate:
                args.append("-s")
            if rng.random() < 0.2:
                nb = rng.choice([0, 1, 2, 3, 5, 7, -1])
                args += ["-l", str(nb)]
            args += ["-d", path]
            want_out, want_err, want_status = report(d, nb, rtf, separate)
            got = subprocess.run(args, capture_output=True, timeout=60)
            if (got.stdout.decode(), got.stderr.decode(), got.returncode) != (
                    want_out, want_err, want_status):
                failures += 1
                if failures <= 3:
                    print("mismatch in round %d: %s" % (round_, " ".join(args[1:-1])))
                    print(text)
                    print("--- expected (status %d)\n%s%s" % (want_status, want_out, want_err))
                    print("--- got (status %d)\n%s%s" % (got.returncode, got.stdout.decode(),
                                                        got.stderr.decode()))
    if failures:
        print("%d of %d designs differ" % (failures, opts.rounds))
        return 1
    print("%d designs agree" % opts.rounds)
    return 0


if __name__ == "__main__":
    sys.exit(main())
