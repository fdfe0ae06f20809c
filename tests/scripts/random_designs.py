#!/usr/bin/env python3
"""Random designs through the generation run, each pool checked on its own.

Designs are drawn at random: up to seven sequences of DNA or RNA, with or
without masks (wildcards, given letters, u for t), GC, Tm and DG windows,
joined by CONCAT (either arm complemented), 3WJ and 4WJ; the pool with an
n_uniqueness of 3 to 8, forbidden patterns shorter and longer than it (u for
t, IUPAC letters), the switches and a base-strand GC window. Each design is
generated through the test driver `mvlrun` with a seed in group modes 0 to 3
(mode 3 on names of x and y, sometimes with a name of neither).

The checks are made from the design and the texts alone. The structure is a
graph of readings: every sequence plain or as its reverse complement, and an
edge from one reading to the next for every junction (the mirror edge read
on the other strand). After a success:

- every declared sequence with a length has a text of that length, of a, c,
  g and t (u instead of t for RNA), that fits its mask and keeps its GC, Tm
  and DG windows;
- no forbidden pattern stands with a generated letter in it in a sequence's
  own reading, nor in any strand that runs from a plain sequence across its
  junctions (as far on either side as the longest pattern); inside one
  sequence read as its reverse complement a pattern may stand;
- no base strand of length n_b with a generated letter stands at two places
  of the structure (a place and its reading on the other strand are one),
  none holds a triple a switch rules out or lies outside the base-strand GC
  window;
- with no_shorties no sequence shorter than n_b, and no forbidden-list entry
  that short, stands either way round anywhere but in its own place;
- with no_fraying a first base that the mask leaves open is c or g.

A failure must give its reason; group mode 3 must fail, naming them, when a
sequence to generate begins with neither x nor y; a mask longer than its
length must fail.
"""
import argparse
import os
import random
import subprocess
import sys
import tempfile

IUPAC = {
    "a": "a", "c": "c", "g": "g", "t": "t", "u": "t",
    "r": "ag", "y": "ct", "s": "cg", "w": "at", "k": "gt", "m": "ac",
    "b": "cgt", "d": "agt", "h": "act", "v": "acg", "n": "acgt",
}
COMPLEMENT = {"a": "t", "c": "g", "g": "c", "t": "a"}
SWITCH_TRIPLES = {"no_GGG": ("ggg", "ccc"), "no_AuG": ("atg", "cat"),
                  "no_GUG": ("gtg", "cac"), "no_UUG": ("ttg", "caa")}
TM_METHODS = ["Wallace", "PercentGC", "NNBreslauer", "NNSugimoto", "NNSantaLucia", "NNUnified",
              "NNTanaka"]


def revcomp(text):
    return "".join(COMPLEMENT[c] for c in reversed(text))


def fits(letter, mask_letter):
    return letter in IUPAC.get(mask_letter.lower(), "")


class Design:
    def __init__(self, rng, mode):
        self.mode = mode
        self.nb = rng.randint(3, 8)
        count = rng.randint(1, 7)
        if mode == 3:
            self.names = [("x" if i < (count + 1) // 2 else "y") + "s%d" % i for i in range(count)]
            if rng.random() < 0.15:
                self.names[rng.randrange(count)] = "z%d" % rng.randrange(100)
        else:
            self.names = ["s%d" % i for i in range(count)]
        self.rna = [rng.random() < 0.2 for _ in range(count)]
        self.lengths, self.masks, self.lines = [], [], []
        self.gc, self.tm, self.dg = [], [], []
        self.misfit = False  # a mask longer than its length
        for i in range(count):
            short = rng.random() < 0.25
            length = rng.randint(1, self.nb) if short else rng.randint(self.nb, 24)
            mask = None
            kind = rng.random()
            if kind < 0.35:
                letters = []
                for _ in range(length):
                    r = rng.random()
                    if r < 0.5:
                        letters.append("n")
                    elif r < 0.75:
                        letters.append(rng.choice("rywskmbdhv"))
                    else:
                        letters.append(rng.choice("acg" + ("u" if self.rna[i] else "t")))
                mask = "".join(letters)
            elif kind < 0.45:
                mask = "".join(rng.choice("acg" + ("u" if self.rna[i] else "t")) for _ in range(length))
            props = ["NA_type = RNA;"] if self.rna[i] else []
            stated = length
            if mask is not None:
                props.append('seq_mask = "%s";' % mask)
                r = rng.random()
                if r < 0.05:
                    stated = len(mask) - 1  # the mask no longer fits
                    self.misfit = True
                elif r < 0.15 and all(c in "acgu" + "t" for c in mask):
                    stated = len(mask) + rng.randint(1, 4)  # letters left to generate
                if stated != len(mask):
                    props.append("length = %d;" % stated)
            else:
                props.append("length = %d;" % length)
            gc = tm = dg = None
            if rng.random() < 0.25 and stated >= 8:
                gc = rng.choice([(0.4, 0.6), (0.3, 0.7), (0.5, 0.5), (0.2, 0.5)])
                props.append("GC_ratio = [%s;%s];" % gc)
            if rng.random() < 0.05 and stated >= 10:
                tm = (20.0, 70.0)
                props.append("Tm = [%s;%s];" % tm)
            if rng.random() < 0.05 and stated >= 10:
                dg = (-30.0, -5.0)
                props.append("DG = [%s;%s];" % dg)
            self.lengths.append(max(stated, 0))
            self.masks.append(mask)
            self.gc.append(gc)
            self.tm.append(tm)
            self.dg.append(dg)
            self.lines.append("sequence %s { %s }\n" % (self.names[i], " ".join(props)))

        # Junctions: each records (X, cX) -> (Y, cY) edges as AddAdjacency does.
        self.junctions = []
        self.edges = set()
        usable = [i for i in range(count) if self.lengths[i] > 0]
        for _ in range(rng.randint(0, count + 1)):
            r = rng.random()
            size = 2 if r < 0.75 or len(usable) < 3 else (3 if r < 0.9 or len(usable) < 4 else 4)
            if len(usable) < 1 or (size > 2 and len(usable) < size):
                break
            if size == 2:
                arms = [rng.choice(usable), rng.choice(usable)]
            else:
                arms = rng.sample(usable, size)
            flags = [rng.random() < 0.35 for _ in arms]
            self.junctions.append((arms, flags))
            if size == 2:
                self.adjacency(arms[0], arms[1], flags[0], flags[1])
            else:
                for a in range(size):
                    b = (a + 1) % size
                    self.adjacency(arms[a], arms[b], not flags[a], flags[b])

        self.forbidden = []
        for _ in range(rng.choice([0, 0, 1, 2, 3])):
            length = rng.randint(2, self.nb + 3)
            letters = "".join(rng.choice("acgt" if rng.random() < 0.8 else "acgtuswn")
                              for _ in range(length))
            self.forbidden.append(letters)
        self.switches = [s for s in ("no_GGG", "no_AuG", "no_GUG", "no_UUG", "no_shorties",
                                     "no_fraying") if rng.random() < 0.12]
        self.base_gc = (0.2, 0.8) if rng.random() < 0.1 else None
        self.tm_method = rng.choice([4, 5])

    def adjacency(self, x, y, cx, cy):
        self.edges.add(((x, int(cx)), (y, int(cy))))
        self.edges.add(((y, 1 - int(cy)), (x, 1 - int(cx))))

    def text(self):
        out = list(self.lines)
        props = ["n_uniqueness = %d;" % self.nb]
        if self.forbidden:
            props.append("forbidden = %s;" % ", ".join('"%s"' % f for f in self.forbidden))
        props += ["%s = true;" % s for s in self.switches]
        if self.base_gc:
            props.append("Base_strand_GC = [%s;%s];" % self.base_gc)
        props.append("Tm_method = %s;" % TM_METHODS[self.tm_method])
        out.append("pool p { %s }\n" % " ".join(props))
        keyword = {2: "CONCAT", 3: "3WJ", 4: "4WJ"}
        for arms, flags in self.junctions:
            parts = ["complement(%s)" % self.names[a] if f else self.names[a] for a, f in zip(arms, flags)]
            out.append("%s %s;\n" % (keyword[len(arms)], ", ".join(parts)))
        return "".join(out)


class Structure:
    """The generated texts on the graph of readings."""

    def __init__(self, design, texts):
        self.d = design
        self.texts = texts
        self.out = {}
        self.into = {}
        for a, b in design.edges:
            self.out.setdefault(a, []).append(b)
            self.into.setdefault(b, []).append(a)

    def given(self, i, pos):
        m = self.d.masks[i]
        return m is not None and pos < len(m) and m[pos].lower() in "acgtu"

    def letters(self, node):
        """(letter, sequence, position, reading) for every letter of a reading."""
        i, c = node
        t = self.texts[i]
        if not c:
            return [(t[p], i, p, 0) for p in range(len(t))]
        return [(COMPLEMENT[t[p]], i, p, 1) for p in reversed(range(len(t)))]

    def walks(self, node, reach, upstream):
        """Every chain of readings next to `node`, up to reach letters."""
        result = []
        stack = [(y, []) for y in (self.into if upstream else self.out).get(node, [])]
        while stack:
            y, acc = stack.pop()
            u = self.letters(y)
            acc = u + acc if upstream else acc + u
            nexts = (self.into if upstream else self.out).get(y, [])
            if len(acc) >= reach or not nexts:
                result.append(acc[-reach:] if upstream else acc[:reach])
                continue
            for z in nexts:
                stack.append((z, acc))
        return result

    def strands_from_plain(self, reach):
        """Every sequence in its own reading with its chains on either side."""
        for i in range(len(self.texts)):
            own = self.letters((i, 0))
            ups = self.walks((i, 0), reach, True) or [[]]
            downs = self.walks((i, 0), reach, False) or [[]]
            for up in ups:
                for down in downs:
                    yield up + own + down

    def all_windows(self, length):
        """Every stretch of `length` letters of the structure, in any reading."""
        seen = set()
        for i in range(len(self.texts)):
            for c in (0, 1):
                own = self.letters((i, c))
                for down in self.walks((i, c), length, False) or [[]]:
                    strand = own + down
                    for s in range(min(len(own), len(strand) - length + 1)):
                        w = tuple(strand[s:s + length])
                        if w not in seen:
                            seen.add(w)
                            yield w


def one_stretch(window):
    for a, b in zip(window, window[1:]):
        if a[1] != b[1] or a[3] != b[3]:
            return False
        if (b[2] != a[2] + 1) if a[3] == 0 else (b[2] != a[2] - 1):
            return False
    return True


def thermo(probe, text, method):
    line = "%s 0 %d 1e-9 0.12 0 0 3\n" % (text, method)
    out = subprocess.run([probe], input=line.encode(), capture_output=True, check=True).stdout
    fields = out.decode().split("\t")
    return float(fields[1]), float(fields[7])


def check_success(d, written, probe):
    problems = []
    count = len(d.names)
    texts = []
    for i in range(count):
        t = written.get(d.names[i], "")
        if d.lengths[i] > 0 and len(t) != d.lengths[i]:
            problems.append("%s: text %r, length %d wanted" % (d.names[i], t, d.lengths[i]))
        if d.rna[i] and "t" in t.lower():
            problems.append("%s: RNA text with t: %s" % (d.names[i], t))
        if not d.rna[i] and "u" in t.lower():
            problems.append("%s: DNA text with u: %s" % (d.names[i], t))
        t = t.lower().replace("u", "t")
        if any(c not in "acgt" for c in t):
            problems.append("%s: letters other than bases: %s" % (d.names[i], t))
            t = "".join(c if c in "acgt" else "a" for c in t)
        texts.append(t)
    if problems:
        return problems
    s = Structure(d, texts)
    nb = d.nb
    for i, t in enumerate(texts):
        m = d.masks[i]
        if m is not None and any(not fits(c, ml) for c, ml in zip(t, m)):
            problems.append("%s: %s does not fit %s" % (d.names[i], t, m))
        # The windows bind what is generated; a text the mask gives whole is
        # taken as it stands.
        if all(s.given(i, p) for p in range(len(t))):
            continue
        if d.gc[i] and t:
            gc = sum(c in "gc" for c in t) / len(t)
            if not d.gc[i][0] <= gc <= d.gc[i][1]:
                problems.append("%s: GC %.3f outside %s" % (d.names[i], gc, d.gc[i]))
        if (d.tm[i] or d.dg[i]) and t:
            tm, _ = thermo(probe, t, d.tm_method)
            _, dg = thermo(probe, t, d.tm_method)
            tm = min(max(tm, 0.0), 100.0)
            if d.tm[i] and not d.tm[i][0] <= tm <= d.tm[i][1]:
                problems.append("%s: Tm %.2f outside %s" % (d.names[i], tm, d.tm[i]))
            if d.dg[i] and not d.dg[i][0] <= dg <= d.dg[i][1]:
                problems.append("%s: DG %.2f outside %s" % (d.names[i], dg, d.dg[i]))
        if "no_fraying" in d.switches and t and (m is None or m[0].lower() not in "acgtu"):
            if t[0] not in "cg":
                problems.append("%s: no_fraying, first base %s" % (d.names[i], t))

    def generated(window):
        return any(not s.given(i, p) for _, i, p, _ in window)

    # Forbidden patterns in every reading the structure has from a plain sequence.
    patterns = [f.lower().replace("u", "t") for f in d.forbidden]
    reach = max([nb] + [len(f) for f in patterns])
    reported = set()
    for strand in s.strands_from_plain(reach):
        for f in patterns:
            for a in range(len(strand) - len(f) + 1):
                w = strand[a:a + len(f)]
                if not all(fits(x[0], ml) for x, ml in zip(w, f)) or not generated(w):
                    continue
                if one_stretch(w) and w[0][3] == 1:
                    continue  # inside a sequence read the other way round
                key = (f, tuple((x[1], x[2], x[3]) for x in w))
                if key not in reported:
                    reported.add(key)
                    problems.append("forbidden %s at %s" % (f, [(d.names[x[1]], x[2], x[3]) for x in w]))

    # Base strands of length n_b.
    places = {}
    for w in s.all_windows(nb):
        if len(w) < nb:
            continue
        text = "".join(x[0] for x in w)
        place = tuple((x[1], x[2], x[3]) for x in w)
        mirror = tuple((i, p, 1 - c) for i, p, c in reversed(place))
        canonical = min(place, mirror)
        key = min(text, revcomp(text))
        places.setdefault(key, {})[canonical] = generated(w)
        if generated(w):
            for sw in d.switches:
                for bad in SWITCH_TRIPLES.get(sw, ()):
                    if bad in text:
                        problems.append("%s holds %s under %s" % (text, bad, sw))
            if d.base_gc:
                gc = sum(c in "gc" for c in text) / nb
                if not d.base_gc[0] <= gc <= d.base_gc[1]:
                    problems.append("base strand %s has GC %.2f" % (text, gc))
            if text == revcomp(text) and place != mirror:
                problems.append("base strand %s is its own reverse complement at %s" % (text, place))
    for key, at in places.items():
        if len(at) > 1 and any(at.values()):
            problems.append("base strand %s reappears at %s" % (
                key, [[(d.names[i], p, c) for i, p, c in pl] for pl in at]))

    if "no_shorties" in d.switches:
        shorts = [(texts[i], i) for i in range(count) if 0 < len(texts[i]) < nb]
        shorts += [(f, None) for f in patterns if len(f) < nb and all(c in "acgt" for c in f)]
        for short, owner in shorts:
            owner_generated = owner is not None and any(not s.given(owner, p) for p in range(len(short)))
            for w in s.all_windows(len(short)):
                text = "".join(x[0] for x in w)
                if text not in (short, revcomp(short)):
                    continue
                if owner is not None and all(x[1] == owner for x in w) and one_stretch(w) and \
                        sorted(x[2] for x in w) == list(range(len(short))):
                    continue  # its own place
                if generated(w) or owner_generated:
                    problems.append("short %s stands at %s" % (short, [(d.names[x[1]], x[2], x[3]) for x in w]))
    return problems


def run_one(mvlrun, probe, d, seed, tmp, budget=None):
    path = os.path.join(tmp, "d.mvl")
    with open(path, "w") as f:
        f.write(d.text())
    try:
        command = [mvlrun, path, str(seed), str(d.mode)] + ([str(budget)] if budget else [])
        run = subprocess.run(command, capture_output=True, timeout=300)
    except subprocess.TimeoutExpired:
        return "timeout", ["no end within 300 s"]
    lines = run.stdout.decode().split("\n")
    # Status 0 after a generated design, 1 after a failed run.
    if run.returncode not in (0, 1) or lines[0] != "result %d" % (1 - run.returncode):
        return "error", ["status %d, %r: %s" % (run.returncode, lines[0],
                                                run.stderr.decode().strip())]
    result = lines[0] == "result 1"
    error = lines[1][len("error "):]
    written = {}
    for line in lines[3:]:
        if "\t" in line:
            name, text = line.split("\t", 1)
            written[name] = text
    outside = [d.names[i] for i in range(len(d.names))
               if d.mode == 3 and d.names[i][0] not in "xXyY" and d.lengths[i] > 0
               and not (d.masks[i] is not None and all(c in "acgtu" for c in d.masks[i].lower())
                        and len(d.masks[i]) == d.lengths[i])]
    if not result:
        if not error.strip():
            return "failed", ["failure without a reason"]
        if d.misfit and "longer than its length" not in error:
            return "failed", ["a mask longer than its length, but: " + error]
        if outside and not d.misfit and not all(n in error for n in outside):
            return "failed", ["mode 3 failure does not name %s: %s" % (outside, error)]
        reason = error.split(":", 1)[1].split()[:2] if ":" in error else ["no", "detail"]
        return "failed (%s)" % " ".join(reason), []
    if d.misfit:
        return "success", ["a mask longer than its length generated"]
    if outside:
        return "success", ["mode 3 left %s without a text and succeeded" % outside]
    return "success", check_success(d, written, probe)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--tests-bin", required=True)
    ap.add_argument("--designs", type=int, default=400)
    ap.add_argument("--first", type=int, default=1)
    # Work a group's search may do (about as much as 20,000 steps back of a
    # small design); the generator's own budget lets a few hard designs
    # search for seconds.
    ap.add_argument("--budget", type=int, default=1000000)
    ap.add_argument("--verbose", action="store_true")
    args = ap.parse_args()
    mvlrun = os.path.join(args.tests_bin, "mvlrun")
    probe = os.path.join(args.tests_bin, "thermo_probe")
    tally = {}
    bad = 0
    with tempfile.TemporaryDirectory() as tmp:
        for number in range(args.first, args.first + args.designs):
            rng = random.Random(number)
            d = Design(rng, number % 4)
            outcome, problems = run_one(mvlrun, probe, d, number, tmp, args.budget)
            tally[outcome] = tally.get(outcome, 0) + 1
            if problems:
                bad += 1
                print("design %d (mode %d, %s):" % (number, d.mode, outcome))
                for p in problems[:5]:
                    print("  " + p)
                if args.verbose:
                    print(d.text())
    print("outcomes: %s" % ", ".join("%s %d" % kv for kv in sorted(tally.items())))
    print("%d passed, %d failed" % (args.designs - bad, bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
