#!/usr/bin/env python3
"""Property test of the generation run, end to end.

Every design of a fixed set (CONCAT chains, 3WJ and 4WJ, complemented arms,
self-complementary junctions, wildcard masks, forbidden lists, each switch,
Tm and DG windows, a violation tolerance) is generated with many seeds
through the test driver `mvlrun`. After every successful run:

- every generated text has its length, holds only a, c, g and t (a, c, g and
  u for an RNA sequence, whose masks may use u for t), matches its mask,
  keeps its GC, Tm and DG windows, contains no forbidden pattern and no strand
  a switch rules out outside its given letters;
- no forbidden pattern with a generated letter in it stands across a
  junction, in any strand the pool report lists (a junction with a
  complemented arm is read from both of its sides), with as many letters on
  either side as the pattern needs; inside one sequence only its own reading
  counts;
- with no_shorties, no sequence shorter than n_b and no forbidden-list entry
  that short stands, either way round, anywhere but in its own place where a
  letter of it or of the place is generated;
- with a Homology bound, no two sequences of which one has a generated
  letter are more alike than the bound, in either orientation (the best
  overlap without gaps, counted against the longer one);
- `tarvik -d`, run on the design with the generated texts as masks, reports
  no base strand of length n_b that reappears with a generated letter in it
  (only repeats inside letters known beforehand, and with a tolerance t
  repeats whose generated letters lie within t letters of a sequence end);
- the checker of random_designs.py, which reads the texts on the design's
  graph of readings alone (every place once, loops of a sequence joined to
  itself included), finds nothing (without a tolerance).

A run that reports failure must say why (the failure text).

The runs use group mode 1 (the colouring, the run's default) and mode 0 (one
sequence a group), which never generate two neighbours together; every design
must come out of at least one of them. Then mode 2 (all sequences in one
group) and mode 3 (the x/y groups, on the design with its sequences renamed
x..., then y...), which do generate neighbours together: the strands across
their junctions are checked once the group is known and fail the group, so
these runs may fail more often, but a run that succeeds must hold the same
properties. Mode 3 on the design as it is named must fail, naming the
sequences whose names begin with neither x nor y.
"""
import argparse
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import design_report_model as model  # noqa: E402
import random_designs  # noqa: E402

IUPAC = {
    "a": "a", "c": "c", "g": "g", "t": "t", "u": "t",
    "r": "ag", "y": "ct", "s": "cg", "w": "at", "k": "gt", "m": "ac",
    "b": "cgt", "d": "agt", "h": "act", "v": "acg", "n": "acgt",
}


class Seq:
    def __init__(self, name, mask=None, length=None, gc=None, tm=None, dg=None, rna=False):
        self.name = name
        self.mask = mask
        self.length = len(mask) if mask is not None and length is None else (length or 0)
        self.gc, self.tm, self.dg = gc, tm, dg
        self.rna = rna

    def declaration(self):
        props = ["NA_type = RNA;"] if self.rna else []
        if self.mask is not None:
            props.append('seq_mask = "%s";' % self.mask)
        if self.length and (self.mask is None or self.length != len(self.mask)):
            props.append("length = %d;" % self.length)
        for key, window in (("GC_ratio", self.gc), ("Tm", self.tm), ("DG", self.dg)):
            if window is not None:
                props.append("%s = [%s;%s];" % (key, window[0], window[1]))
        if not props or props == ["NA_type = RNA;"]:
            props.append("GC_ratio = [0;1];")
        return "sequence %s { %s }\n" % (self.name, " ".join(props))


class Case:
    def __init__(self, name, seqs, junctions, nb, pool="", forbidden=(), switches=(),
                 tolerance=0, tm_method=5, base_gc=None, homology=None):
        self.name, self.seqs, self.junctions, self.nb = name, seqs, junctions, nb
        self.pool, self.forbidden, self.switches = pool, list(forbidden), list(switches)
        self.tolerance, self.tm_method, self.base_gc = tolerance, tm_method, base_gc
        self.homology = homology

    def text(self, masks=None):
        out = []
        for s in self.seqs:
            if masks is not None and masks.get(s.name):
                out.append('sequence %s { seq_mask = "%s"; }\n' % (s.name, masks[s.name]))
            elif masks is not None:
                out.append("sequence %s { GC_ratio = [0;1]; }\n" % s.name)
            else:
                out.append(s.declaration())
        props = ["n_uniqueness = %d;" % self.nb]
        if self.forbidden:
            props.append("forbidden = %s;" % ", ".join('"%s"' % f for f in self.forbidden))
        for sw in self.switches:
            props.append("%s = true;" % sw)
        if self.tolerance:
            props.append("violation_tolerance = %d;" % self.tolerance)
        if self.tm_method != 5:
            props.append("Tm_method = %s;" % ["Wallace", "PercentGC", "NNBreslauer", "NNSugimoto",
                                               "NNSantaLucia", "NNUnified", "NNTanaka"][self.tm_method])
        if self.base_gc is not None:
            props.append("Base_strand_GC = [%s;%s];" % self.base_gc)
        if self.homology is not None:
            props.append("Homology = [0;%s];" % self.homology)
        out.append("pool p { %s }\n" % " ".join(props))
        keyword = {2: "CONCAT", 3: "3WJ", 4: "4WJ"}
        for arms in self.junctions:
            parts = ["complement(%s)" % a[1:] if a.startswith("/") else a for a in arms]
            out.append("%s %s;\n" % (keyword[len(arms)], ", ".join(parts)))
        return "".join(out)


def cases():
    S = Seq
    return [
        Case("chain", [S("a", length=10), S("b", length=10), S("c", length=10)],
             [("a", "b"), ("b", "c")], 5),
        Case("three-way", [S("x", length=8, gc=(0.25, 0.75)), S("y", length=8), S("z", length=8)],
             [("x", "/y", "z")], 4),
        Case("four-way", [S("a", length=8), S("b", length=8), S("c", length=8), S("d", length=8)],
             [("a", "b", "c", "d")], 4),
        Case("complemented-arms", [S("a", length=9), S("b", length=9), S("c", length=9)],
             [("/a", "/b"), ("/c", "b"), ("a", "/c")], 5),
        Case("self-junctions-even", [S("s", length=10), S("t", length=10)],
             [("s", "/s"), ("/t", "t")], 4),
        Case("self-junctions-odd", [S("s", length=11), S("t", length=11)],
             [("s", "/s"), ("/t", "t"), ("s", "t")], 5),
        Case("wildcard-masks", [S("f", "ggaatc"), S("m1", "nnsswwnnrryy"), S("m2", "aacgnnnnnn"),
                                S("m3", "nnnnkkmm")],
             [("f", "m1"), ("m1", "m2"), ("m2", "/m3")], 4),
        Case("fixed-between", [S("left", length=8), S("f", "acgttgca"), S("right", length=8)],
             [("left", "f"), ("f", "right")], 4),
        Case("forbidden", [S("a", length=12), S("b", length=12)], [("a", "b")], 5,
             forbidden=["gggg", "aatt", "ccwcc"]),
        Case("no-GGG", [S("a", length=12), S("b", length=12)], [("a", "b")], 5, switches=["no_GGG"]),
        Case("no-AuG", [S("a", length=12), S("b", length=12)], [("a", "b")], 5, switches=["no_AuG"]),
        Case("no-GUG", [S("a", length=12), S("b", length=12)], [("a", "b")], 5, switches=["no_GUG"]),
        Case("no-UUG", [S("a", length=12), S("b", length=12)], [("a", "b")], 5, switches=["no_UUG"]),
        Case("no-shorties", [S("a", length=12), S("b", length=12), S("short", "acg")],
             [("a", "b")], 5, switches=["no_shorties"]),
        Case("no-fraying", [S("a", length=12), S("b", length=12)], [("a", "b")], 5,
             switches=["no_fraying"]),
        Case("base-strand-gc", [S("a", length=12), S("b", length=12)], [("a", "b")], 5,
             base_gc=(0.4, 0.6)),
        Case("tm-and-dg", [S("a", length=14, tm=(30, 60)), S("b", length=14, dg=(-22, -12))],
             [("a", "b")], 5, tm_method=4),
        Case("tolerance", [S("a", length=10), S("b", length=10), S("c", length=10)],
             [("a", "b"), ("b", "c"), ("c", "a")], 4, tolerance=1),
        Case("short-linker", [S("a", length=8), S("s", length=2), S("b", length=8)],
             [("a", "s"), ("s", "b")], 5),
        Case("forbidden-across-junctions", [S("a", length=8), S("b", length=12), S("c", length=9),
                                            S("d", length=10)],
             [("a", "/b"), ("/c", "a"), ("b", "d"), ("/d", "/c")], 6, forbidden=["cat", "ssssss"]),
        Case("long-pattern-across-junctions", [S("a", length=10), S("b", length=10), S("c", length=10)],
             [("a", "b"), ("/b", "c")], 4, forbidden=["sssss", "wwwwww"]),
        Case("no-shorties-short-members", [S("a", length=14), S("b", length=12), S("s", length=3),
                                           S("t", length=2), S("f", "acg")],
             [("a", "b"), ("b", "t")], 5, switches=["no_shorties"], forbidden=["gc"]),
        Case("rna-masks", [S("f", "ccuugaa", rna=True), S("m1", "aagunnnnnnnu", rna=True),
                           S("m2", length=10, rna=True), S("d", "unnnnnnn")],
             [("f", "m1"), ("m1", "/m2"), ("m2", "d")], 4, forbidden=["uuuu"]),
        gc_window_chain(6, 20, 10),
        # Members of 1 to n_b - 2 letters beside long fixed texts: the strands
        # that run across such a member from both of its sides, or through a
        # loop of a member joined to itself, must not repeat a strand of the
        # fixed text, of the other sequences or of their own.
        Case("short-member-ring-beside-fixed", [S("a", length=8), S("b", length=8), S("m", length=1),
                                                S("c", fixed_text(300, 1))],
             [("a", "m"), ("m", "b"), ("b", "m")], 6),
        Case("short-self-complement-beside-fixed", [S("a", length=2), S("y", length=10),
                                                    S("c", fixed_text(300, 1))],
             [("/a", "a"), ("a", "y")], 6),
        Case("short-member-loops-beside-fixed", [S("s0", length=3), S("c", fixed_text(262, 2))],
             [("s0", "s0"), ("/s0", "s0")], 5),
        Case("short-member-joined-to-its-3-end", [S("s0", length=4), S("c", fixed_text(200, 3))],
             [("/s0", "/s0"), ("s0", "/s0")], 6),
        Case("short-members-ring-beside-fixed", [S("r1", length=1), S("r2", length=2), S("r3", length=4),
                                                 S("f", fixed_text(200, 5))],
             [("r1", "r2"), ("r2", "r3"), ("r3", "r1")], 6),
        Case("short-members-crossing-ring", [S("r1", length=1), S("r2", length=3), S("a", length=9),
                                             S("f", fixed_text(200, 6))],
             [("a", "r1"), ("r1", "r2"), ("r2", "a"), ("r2", "r1")], 6),
        Case("short-three-way-arms-beside-fixed", [S("x", length=1), S("y", length=4), S("z", length=8),
                                                   S("f", fixed_text(200, 4))],
             [("x", "/y", "z"), ("z", "x")], 6),
        # Concrete starts with a length: the letters after the start are
        # generated, and the start alone is no sequence of the pool.
        Case("concrete-start-no-shorties", [S("a", "ac", length=20), S("b", length=10), S("f", "tga")],
             [("b", "a"), ("a", "/b")], 6, switches=["no_shorties"]),
        Case("concrete-start-homology", [S("a", "caagtcatggtc", length=16), S("b", length=12),
                                         S("c", "ggatcc")],
             [("c", "a"), ("a", "b")], 6, homology=0.7),
        Case("concrete-start-self-joins", [S("s0", "ccaaa", length=6), S("t", "gca", length=9)],
             [("/s0", "/s0"), ("s0", "/s0"), ("t", "t")], 4),
        # The colouring generates every other member first; the rest then
        # join given neighbours on both sides (seeds 21 and 45 of the
        # colouring too: there a member's junction was taken through the
        # given letters of another's).
        gc_window_chain(300, 40, 8, extra_runs=[(21, 1), (45, 1)]),
    ]


def fixed_text(length, seed):
    """A text of a, c, g and t drawn with a seed of its own."""
    rng = random.Random(seed)
    return "".join(rng.choice("acgt") for _ in range(length))


def gc_window_chain(count, length, nb, extra_runs=()):
    """count sequences of one length, each with GC_ratio [0.4;0.6], joined
    one after another. Ten random texts of such a chain mostly keep the
    design, so every run of modes 0 and 1 must generate it."""
    seqs = [Seq("g%d" % i, length=length, gc=(0.4, 0.6)) for i in range(count)]
    junctions = [("g%d" % i, "g%d" % (i + 1)) for i in range(count - 1)]
    case = Case("gc-window-chain-%d-%d-%d" % (count, length, nb), seqs, junctions, nb)
    case.extra_runs = list(extra_runs)  # (seed, mode) beyond the usual runs
    return case


def filled_case(case):
    """The design with every mask shorter than its length written out with n
    up to that length; None when there is no such mask."""
    if not any(s.mask is not None and len(s.mask) < s.length for s in case.seqs):
        return None
    seqs = [Seq(s.name, s.mask + "n" * (s.length - len(s.mask)) if s.mask is not None else None,
                s.length, s.gc, s.tm, s.dg, s.rna) for s in case.seqs]
    return Case(case.name + "-filled", seqs, case.junctions, case.nb, case.pool, case.forbidden,
                case.switches, case.tolerance, case.tm_method, case.base_gc, case.homology)


def xy_case(case):
    """The design with its sequences renamed for the x/y groups: the first
    half x..., the rest y..., so that each group holds neighbours."""
    half = (len(case.seqs) + 1) // 2
    rename = {s.name: ("x" if i < half else "y") + s.name for i, s in enumerate(case.seqs)}
    seqs = [Seq(rename[s.name], s.mask, s.length, s.gc, s.tm, s.dg, s.rna) for s in case.seqs]
    junctions = [tuple(("/" if a.startswith("/") else "") + rename[a.lstrip("/")] for a in arms)
                 for arms in case.junctions]
    return Case(case.name, seqs, junctions, case.nb, case.pool, case.forbidden, case.switches,
                case.tolerance, case.tm_method, case.base_gc, case.homology)


def matches(letter, mask_letter):
    return letter in IUPAC.get(mask_letter.lower(), "")


def given(case, name, pos):
    """The letter at pos of sequence name was known before the run."""
    s = next(x for x in case.seqs if x.name == name)
    return s.mask is not None and pos < len(s.mask) and s.mask[pos].lower() in "acgtu"


def thermo(probe, text, method):
    line = "%s 0 %d 1e-9 0.12 0 0 3\n" % (text, method)
    out = subprocess.run([probe], input=line.encode(), capture_output=True, check=True).stdout
    fields = out.decode().split("\t")
    return float(fields[1]), float(fields[7])  # Tm, DeltaG


def check_texts(case, texts, probe):
    """Problems of the generated texts themselves."""
    problems = []
    rules = {"no_GGG": ("ggg", "ccc"), "no_AuG": ("atg", "cat"), "no_GUG": ("gtg", "cac"),
             "no_UUG": ("ttg", "caa")}
    for s in case.seqs:
        text = texts.get(s.name, "")
        if s.length == 0:
            continue
        if len(text) != s.length:
            problems.append("%s: length %d, wanted %d" % (s.name, len(text), s.length))
            continue
        if any(c not in "acgt" for c in text.lower()):
            problems.append("%s: letters other than a, c, g, t: %s" % (s.name, text))
        if s.mask is not None:
            bad = [i for i, (c, m) in enumerate(zip(text.lower(), s.mask)) if not matches(c, m)]
            if bad:
                problems.append("%s: %s does not match its mask %s" % (s.name, text, s.mask))
        if s.gc is not None:
            gc = sum(c in "gc" for c in text.lower()) / len(text)
            if not s.gc[0] <= gc <= s.gc[1]:
                problems.append("%s: GC %.3f outside %s" % (s.name, gc, s.gc))
        if s.tm is not None or s.dg is not None:
            tm, _ = thermo(probe, text, case.tm_method)
            _, dg = thermo(probe, text, 5 if case.tm_method in (0, 1) else case.tm_method)
            tm = min(max(tm, 0.0), 100.0)
            if s.tm is not None and not s.tm[0] <= tm <= s.tm[1]:
                problems.append("%s: Tm %.2f outside %s" % (s.name, tm, s.tm))
            if s.dg is not None and not s.dg[0] <= dg <= s.dg[1]:
                problems.append("%s: DG %.2f outside %s" % (s.name, dg, s.dg))

        def free(start, length):
            return any(not given(case, s.name, p) for p in range(start, start + length))

        for pattern in case.forbidden:
            for i in range(len(text) - len(pattern) + 1):
                if all(matches(c, m) for c, m in zip(text[i:].lower(), pattern)) and free(i, len(pattern)):
                    problems.append("%s: forbidden %s at %d in %s" % (s.name, pattern, i, text))
        for switch in case.switches:
            for bad in rules.get(switch, ()):
                # The rule forbids every window of n_b holding the triple.
                for i in range(len(text) - 2):
                    if text[i:i + 3].lower() == bad and free(i, 3):
                        problems.append("%s: %s holds %s at %d under %s" % (s.name, text, bad, i, switch))
        if case.base_gc is not None:
            nb = case.nb
            for i in range(len(text) - nb + 1):
                w = text[i:i + nb].lower()
                gc = sum(c in "gc" for c in w) / nb
                if not case.base_gc[0] <= gc <= case.base_gc[1] and free(i, nb):
                    problems.append("%s: window %s has GC %.2f" % (s.name, w, gc))
    return problems


def homology(x, y):
    """The most letters two texts share at one overlap without gaps, over
    the length of the longer one."""
    if not x or not y:
        return 0.0
    best = 0
    for shift in range(-len(y) + 1, len(x)):
        best = max(best, sum(x[i] == y[i - shift] for i in range(max(0, shift), min(len(x), shift + len(y)))))
    return best / max(len(x), len(y))


def check_homology(case, texts):
    """Pairs of sequences more alike than the pool's Homology bound. Each
    sequence is compared, when it is generated, with every one known before
    it and with the others of its group, so every pair with a generated
    letter is bound."""
    if case.homology is None:
        return []
    problems = []
    named = [s for s in case.seqs if texts.get(s.name)]
    for i, x in enumerate(named):
        for y in named[i + 1:]:
            if all(given(case, x.name, p) for p in range(x.length)) and \
                    all(given(case, y.name, p) for p in range(y.length)):
                continue
            tx, ty = texts[x.name].lower(), texts[y.name].lower()
            for reading in (tx, model.revcomp(tx)):
                h = homology(reading, ty)
                if h > case.homology:
                    problems.append("homology %.3f of %s and %s: %s, %s" % (h, x.name, y.name, tx, ty))
    return problems


def provenance_entries(case, texts, reach=None):
    """The report's pool entries with, for every letter, (sequence, position).
    With reach, the junction strands take reach - 1 letters of either side
    instead of n_b - 1."""
    d = model.Design()
    for s in case.seqs:
        d.names.append(s.name)
        t = texts.get(s.name, "")
        d.masks.append(t if t else None)
        d.lengths.append(len(t))
    index = {n: i for i, n in enumerate(d.names)}
    for arms in case.junctions:
        d.junction([index[a.lstrip("/")] for a in arms], [a.startswith("/") for a in arms])
    n = d.n
    nb = reach or case.nb

    def letters(node):
        i = node if node < n else node - n
        t = d.masks[i] or ""
        # (letter, node, sequence name, position in the sequence)
        own = [(c, node, d.names[i], p) for p, c in enumerate(t)]
        if node < n:
            return own
        return [(model.COMPLEMENT[c], node, name, p) for c, _, name, p in reversed(own)]

    def contexts(s, compl, upstream):
        # The walk of the report, on letters that remember where they came from.
        start = s + n if compl else s
        stack = [(start, letters(start), [start], [] if letters(start) else [start])]
        out = []
        while stack:
            node, text, path, tail = stack.pop()
            if len(text) >= nb:
                out.append((text, path))
                continue
            pushed = 0
            for y in d.neighbours(node, upstream):
                u = letters(y)
                if not u and y in tail:
                    continue
                ntail = tail + [y] if not u else []
                if upstream:
                    stack.append((y, u + text, [y] + path, ntail))
                else:
                    stack.append((y, text + u, path + [y], ntail))
                pushed += 1
            if pushed == 0:
                out.append((text, path))
        return [((t[len(t) - nb:] if len(t) > nb else t) if upstream else t[:nb], p) for t, p in out]

    entries = []
    for i in range(n):
        entries.append((d.names[i], letters(i)))
    side = nb - 1
    for u in range(n):
        m = letters(u)
        for key, compl, five in (("pred", False, True), ("p5", True, True),
                                 ("succ", False, False), ("p3", True, False)):
            for x in d.get(key, u) or []:
                for c, p in contexts(x, compl, five):
                    full = len(c) == nb
                    if five:
                        strand = (c[1:] if full else c) + m[:side]
                        drop = full and len(p) >= 2 and c[0][1] != c[1][1]
                        names = p[1:] if drop else p
                        label = " - ".join(d.node_name(v) for v in names) + " - " + d.names[u]
                    else:
                        strand = m[len(m) - min(side, len(m)):] + c[:side]
                        drop = full and len(p) >= 2 and c[-1][1] != c[-2][1]
                        names = p[:-1] if drop else p
                        label = d.names[u] + "".join(" - " + d.node_name(v) for v in names)
                    entries.append((label, strand))
    return entries


def one_stretch(letters, count):
    """The letters follow one another in one sequence's text (backwards for
    its reverse complement)."""
    for (_, n1, _, p1), (_, n2, _, p2) in zip(letters, letters[1:]):
        if n1 != n2 or (p2 != p1 + 1 if n1 < count else p1 != p2 + 1):
            return False
    return True


def check_junctions(case, texts):
    """Forbidden patterns across junctions, and short sequences anywhere, in
    the strands of the pool report (taken as wide as the longest pattern)."""
    problems = []
    count = len(case.seqs)
    reach = max([case.nb] + [len(f) for f in case.forbidden])
    entries = provenance_entries(case, texts, reach)
    for label, letters in entries[count:]:
        text = "".join(letter[0] for letter in letters).lower()
        for pattern in case.forbidden:
            for i in range(len(letters) - len(pattern) + 1):
                window = letters[i:i + len(pattern)]
                if one_stretch(window, count) or any(c not in "acgt" for c in text[i:i + len(pattern)]):
                    continue
                if all(given(case, name, p) for _, _, name, p in window):
                    continue
                if all(matches(c, m) for c, m in zip(text[i:], pattern)):
                    problems.append("forbidden %s across %s: %s" % (pattern, label, text))
    if "no_shorties" not in case.switches:
        return problems
    shorts = [(texts[s.name].lower(), s.name) for s in case.seqs if 0 < len(texts.get(s.name, "")) < case.nb]
    shorts += [(f, None) for f in case.forbidden if len(f) < case.nb and all(c in "acgt" for c in f)]
    for label, letters in entries:
        text = "".join(letter[0] for letter in letters).lower()
        for short, name in shorts:
            length = len(short)
            for i in range(len(letters) - length + 1):
                if text[i:i + length] not in (short, model.revcomp(short)):
                    continue
                window = letters[i:i + length]
                first = window[0]
                if (name is not None and one_stretch(window, count) and first[2] == name
                        and first[3] == (0 if first[1] < count else length - 1)):
                    continue  # its own place
                generated = any(not given(case, nm, p) for _, _, nm, p in window)
                if name is not None:
                    generated = generated or any(not given(case, name, p) for p in range(length))
                if generated:
                    problems.append("short sequence %s stands in %s: %s" % (short, label, text))
    return problems


def checked_by_random_designs(case, texts, probe):
    """Problems that the checker of random_designs.py finds in the texts,
    from the design alone (on its graph of readings, every place counted
    once)."""
    d = random_designs.Design.__new__(random_designs.Design)
    d.names = [s.name for s in case.seqs]
    d.nb = case.nb
    d.rna = [s.rna for s in case.seqs]
    d.lengths = [s.length for s in case.seqs]
    d.masks = [s.mask for s in case.seqs]
    d.gc = [s.gc for s in case.seqs]
    d.tm = [s.tm for s in case.seqs]
    d.dg = [s.dg for s in case.seqs]
    d.forbidden = list(case.forbidden)
    d.switches = list(case.switches)
    d.base_gc = case.base_gc
    d.tm_method = case.tm_method
    d.edges = set()
    index = {n: i for i, n in enumerate(d.names)}
    for arms in case.junctions:
        ids = [index[a.lstrip("/")] for a in arms]
        flags = [a.startswith("/") for a in arms]
        if len(ids) == 2:
            d.adjacency(ids[0], ids[1], flags[0], flags[1])
        else:
            for a in range(len(ids)):
                b = (a + 1) % len(ids)
                d.adjacency(ids[a], ids[b], not flags[a], flags[b])
    if case.tolerance:
        return []  # that checker knows no tolerance
    return random_designs.check_success(d, texts, probe)


def check_uniqueness(case, texts, tarvik, tmp):
    """Problems in tarvik's report of the generated design."""
    path = os.path.join(tmp, "generated.mvl")
    with open(path, "w") as f:
        f.write(case.text(texts))
    run = subprocess.run([tarvik, "-s", "-d", path], capture_output=True, timeout=60)
    if run.returncode != 0:
        return ["tarvik -d failed: %s" % run.stderr.decode()]
    out = run.stdout.decode()
    table = out[out.index("Length\tBase strand"):].split("\n")[2:]
    entries = provenance_entries(case, texts)
    by_key = {}
    for label, strand in entries:
        by_key.setdefault((label, "".join(letter[0] for letter in strand)), strand)
    lengths = {s.name: len(texts.get(s.name, "")) for s in case.seqs}
    t = case.tolerance

    def tolerated(name, pos):
        return t > 0 and (pos < t or pos >= lengths[name] - t)

    count = len(case.seqs)

    def mirror(place):
        # The same letters read on the other strand.
        return tuple((node + count if node < count else node - count, name, p)
                     for node, name, p in reversed(place))

    problems = []
    group = []
    for line in table + [""]:
        if line:
            group.append(line.split("\t"))
            continue
        # The places of the design that the group's occurrences stand for: an
        # occurrence read in several strands, or on the other strand, is one
        # place.
        places = {}
        for row in group:
            _, strand, _, label, pos, sequence, _ = row
            letters = by_key.get((label, sequence))
            if letters is None:
                problems.append("row without an entry: %s" % "\t".join(row))
                continue
            place = tuple((node, name, p) for _, node, name, p in letters[int(pos):int(pos) + case.nb])
            places.setdefault(min(place, mirror(place)), place)
        generated = []
        for place in places.values():
            free = [(name, p) for _, name, p in place if not given(case, name, p)]
            if free and not all(tolerated(name, p) for name, p in free):
                generated.append(place)
        # One place is no repeat: a place that is its own mirror (the middle
        # of a junction of a sequence with its own reverse complement) is
        # self-complementary by the design, and a loop of a sequence joined
        # to itself lists one place in several strands. A strand equal to
        # its reverse complement anywhere else is its own repeat.
        self_complementary = any(row[-1] == "yes" for row in group)
        repeats = len(places) > 1 or (self_complementary and any(p != mirror(p) for p in places.values()))
        if generated and repeats:
            problems.append("reappearing base strand with generated letters:\n  " +
                            "\n  ".join("\t".join(r) for r in group))
        group = []
    return problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--tests-bin", required=True)
    ap.add_argument("--seeds", type=int, default=12)
    opts = ap.parse_args()
    tarvik = os.path.join(opts.bin, "tarvik")
    driver = os.path.join(opts.tests_bin, "mvlrun")
    probe = os.path.join(opts.tests_bin, "thermo_probe")
    failures = []
    together = {2: 0, 3: 0}  # successful runs that generated neighbours together
    with tempfile.TemporaryDirectory() as tmp:
        for plain in cases():
            generated = 0
            runs = [(seed, seed % 2) for seed in range(1, opts.seeds + 1)]  # breadth first, colouring
            runs += [(seed, mode) for mode in (2, 3) for seed in range(1, opts.seeds // 2 + 1)]
            runs += getattr(plain, "extra_runs", [])
            for seed, mode in runs:
                case = xy_case(plain) if mode == 3 else plain
                design = os.path.join(tmp, "%s-%d.mvl" % (case.name, mode))
                with open(design, "w") as f:
                    f.write(case.text())
                run = subprocess.run([driver, design, str(seed), str(mode)], capture_output=True,
                                     timeout=120)
                where = "%s seed %d mode %d" % (case.name, seed, mode)
                lines = run.stdout.decode().split("\n")
                # Status 0 after a generated design, 1 after a failed run.
                if run.returncode not in (0, 1) or lines[0] != "result %d" % (1 - run.returncode):
                    failures.append("%s: driver status %d, %r: %s" % (
                        where, run.returncode, lines[0], run.stderr.decode()))
                    continue
                # A short mask reads as the same mask written out with n: the
                # same seed gives the same outcome and, after a success, the
                # same texts.
                filled = filled_case(case)
                if filled is not None:
                    other = os.path.join(tmp, "%s-%d.mvl" % (filled.name, mode))
                    with open(other, "w") as f:
                        f.write(filled.text())
                    again = subprocess.run([driver, other, str(seed), str(mode)], capture_output=True,
                                           timeout=120).stdout.decode().split("\n")
                    keep = None if lines[0] == "result 1" else 2
                    if again[:keep] != lines[:keep]:
                        failures.append("%s: with the mask written out: %r, as written: %r" % (
                            where, again[:4], lines[:4]))
                result = lines[0] == "result 1"
                error = lines[1][len("error "):]
                texts = dict(line.split("\t", 1) for line in lines[3:] if "\t" in line)
                written = dict(texts)
                # An RNA sequence is written with u, where every other check
                # reads t.
                bad_letters = []
                for s in case.seqs:
                    text = texts.get(s.name, "")
                    if result and any(c in ("t" if s.rna else "u") for c in text.lower()):
                        bad_letters.append("%s: %s written as %s" % (s.name, text, "RNA" if s.rna else "DNA"))
                    texts[s.name] = text.replace("u", "t").replace("U", "T")
                failures.extend("%s: %s" % (where, p) for p in bad_letters)
                if not result:
                    if not error.startswith("failed to generate sequences "):
                        failures.append("%s: failed without saying why: %r" % (where, error))
                    elif mode < 2 and case.name.startswith("gc-window-chain"):
                        failures.append("%s: a feasible chain failed: %s" % (where, error))
                    continue
                if mode < 2:
                    generated += 1
                else:
                    together[mode] += 1
                problems = (check_texts(case, texts, probe) + check_junctions(case, texts) +
                            check_homology(case, texts) + check_uniqueness(case, texts, tarvik, tmp) +
                            checked_by_random_designs(case, written, probe))
                for p in problems:
                    failures.append("%s: %s" % (where, p))
            if generated == 0:
                failures.append("%s: no seed generated the design" % plain.name)
            # Mode 3 on the design as named: a sequence outside both groups
            # would never get its text.
            outside = [s.name for s in plain.seqs if s.name[0] not in "xXyY" and s.length > 0
                       and not (s.mask is not None and len(s.mask) == s.length
                                and all(c in "acgtuACGTU" for c in s.mask))]
            if outside:
                design = os.path.join(tmp, "%s-named.mvl" % plain.name)
                with open(design, "w") as f:
                    f.write(plain.text())
                run = subprocess.run([driver, design, "1", "3"], capture_output=True, timeout=120)
                want = "result 0\nerror sequences whose names begin with neither x nor y: %s\n" % (
                    " ".join(outside))
                if run.returncode != 1 or not run.stdout.decode().startswith(want):
                    failures.append("%s mode 3 as named: %r" % (plain.name, run.stdout.decode()[:200]))
    for mode, count in together.items():
        if count == 0:
            failures.append("mode %d: no design was generated" % mode)
    for f in failures[:20]:
        print(f)
    if failures:
        print("%d problems" % len(failures))
        return 1
    print("%d designs hold their constraints (generated together: %d runs in mode 2, %d in mode 3)"
          % (len(cases()), together[2], together[3]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
