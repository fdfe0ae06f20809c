// Randomized check of what the extension search reports as generated. Designs
// of one or two groups (several members, companions known from the start,
// junction contexts shared between paths, members joined to themselves or to
// their own reverse complement, masks, forbidden patterns, switches, GC, Tm,
// DeltaG and homology windows) are generated, and every success is verified
// from the texts alone: each constraint is tested by brute force, without the
// generator's tables, matchers or marks.
#include "generator/mvl_generator.h"

#include <gtest/gtest.h>

#include "group_fixture.h"
#include "sequence/random_generator.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The bases an IUPAC letter stands for; u and every other letter stand for none.
std::string IupacBases(char letter) {
    switch (std::tolower(static_cast<unsigned char>(letter))) {
        case 'a': return "a";
        case 'c': return "c";
        case 'g': return "g";
        case 't': return "t";
        case 'r': return "ag";
        case 'y': return "ct";
        case 'm': return "ac";
        case 'k': return "gt";
        case 's': return "cg";
        case 'w': return "at";
        case 'b': return "cgt";
        case 'd': return "agt";
        case 'h': return "act";
        case 'v': return "acg";
        case 'n': return "acgt";
        default: return "";
    }
}

// Whether the lower-case bases fit the mask letter by letter.
bool Fits(const std::string& bases, const std::string& mask) {
    if (bases.size() != mask.size()) return false;
    for (size_t i = 0; i < bases.size(); ++i) {
        if (IupacBases(mask[i]).find(bases[i]) == std::string::npos) return false;
    }
    return true;
}

std::string Complement(const std::string& text) { return ReverseComplementText(text); }

// The switches, windows and lists of one design, as the compiler loads them.
struct Settings {
    uint32_t n = 4;
    bool noGGG = false, noAuG = false, noGUG = false, noUUG = false, noShorties = false,
         noFraying = false;
    double strandGCMin = 0.0, strandGCMax = 1.0;
    double homologyMax = 1.0;
    std::vector<std::string> forbidden;
};

// What stands next to a member on one side of a path: a context of the
// group (the compiler's letters up to n), the member itself (a cycle), or
// the member's own reverse complement (a fold). The last two hold n letters n.
enum class Side { kContext, kCycle, kFold };

struct Member {
    std::string tmpl;  // as handed in; may be shorter than the member
    uint32_t length = 0;
    bool complete = false;
    std::vector<size_t> c5, c3;  // per path: index into the group's contexts
    Side side5 = Side::kContext, side3 = Side::kContext;  // of its only path when not contexts
    bool gcGiven = false, tmGiven = false, dgGiven = false;
    double gcMin = 0.0, gcMax = 1.0, tmMin = 0.0, tmMax = 150.0, dgMin = -1e10, dgMax = 1e10;

    std::string Padded() const {
        if (tmpl.empty()) return std::string(length, 'n');
        return tmpl + std::string(length - tmpl.size(), 'n');
    }
};

// Context 0 is the empty context, which every path without a neighbour shares.
struct GroupPlan {
    std::vector<std::string> contexts;
    std::vector<Member> members;
};

struct Random {
    RandomGenerator rng;
    explicit Random(int32_t seed) { rng.SetSeed(seed); }
    uint32_t Below(uint32_t count) {
        const uint32_t v = static_cast<uint32_t>(rng.NextDouble() * count);
        return v < count ? v : count - 1;
    }
    bool Chance(double p) { return rng.NextDouble() < p; }
    std::string Text(uint32_t length, const std::string& letters) {
        std::string t;
        for (uint32_t i = 0; i < length; ++i) t += letters[Below(static_cast<uint32_t>(letters.size()))];
        return t;
    }
};

// One place of the design: a window inside a member, or across one of its
// junctions on a particular path.
struct Window {
    std::string text;  // lower case
    std::string place;
    size_t member;
    bool design;          // every letter given by a template or a context
    bool foldCentre;      // the self-complementary middle of a fold
};

// The letters before and after the member on a path, as far as they are
// known once it is complete (unknown letters n): up to leftLetters before it
// and rightLetters after it.
struct Surroundings {
    std::string left, right;
};

Surroundings Around(const GroupPlan& plan, size_t k, size_t path, const std::string& text,
                    size_t leftLetters, size_t rightLetters) {
    const Member& m = plan.members[k];
    const std::string t = Lower(text);
    Surroundings s;
    switch (m.side5) {
        case Side::kContext: {
            const std::string& c5 = plan.contexts[m.c5[path]];
            s.left = Lower(c5.size() > leftLetters ? c5.substr(c5.size() - leftLetters) : c5);
            break;
        }
        // The walk judges a cycle's junction from its 3' side.
        case Side::kCycle: s.left = ""; break;
        case Side::kFold: s.left = Complement(t.substr(0, std::min<size_t>(leftLetters, t.size()))); break;
    }
    switch (m.side3) {
        case Side::kContext: s.right = Lower(plan.contexts[m.c3[path]].substr(0, rightLetters)); break;
        case Side::kCycle: s.right = t.substr(0, std::min<size_t>(rightLetters, t.size())); break;
        case Side::kFold:
            s.right = Complement(t).substr(0, std::min<size_t>(rightLetters, t.size()));
            break;
    }
    return s;
}

// The windows of n letters with every letter known that a path of member k
// reaches: at least one letter of the member, up to n - 1 letters of each
// side. Of a fold only the half up to its centre counts: the other half are
// the reverse complements of these.
std::vector<Window> PathWindows(uint32_t n, const GroupPlan& plan, size_t k, size_t path,
                                const std::string& text) {
    const Member& member = plan.members[k];
    const Surroundings s = Around(plan, k, path, text, n - 1, n - 1);
    const std::string full = s.left + Lower(text) + s.right;
    const std::string mask = member.Padded();
    std::vector<bool> given(full.size(), true);
    for (size_t i = 0; i < mask.size(); ++i) given[s.left.size() + i] = Concrete(mask.substr(i, 1));
    if (member.side5 != Side::kContext) std::fill(given.begin(), given.begin() + s.left.size(), false);
    if (member.side3 != Side::kContext) std::fill(given.end() - s.right.size(), given.end(), false);
    std::vector<Window> out;
    for (size_t i = 0; i + n <= full.size(); ++i) {
        if (i + n <= s.left.size() || i >= s.left.size() + text.size()) continue;
        const std::string w = full.substr(i, n);
        if (!Concrete(w)) continue;
        const bool touches5 = i < s.left.size();
        const bool touches3 = i + n > s.left.size() + text.size();
        bool centre = false;
        if (touches5 && member.side5 == Side::kFold) {
            if (i < (n - 1) / 2) continue;
            centre = n % 2 == 0 && i == n / 2 - 1;
        }
        if (touches3 && member.side3 == Side::kFold) {
            const size_t e = i + n - 1 - (s.left.size() + text.size());
            if (e >= n / 2) continue;
            centre = n % 2 == 0 && e == n / 2 - 1;
        }
        std::ostringstream place;
        place << k << ':' << static_cast<long>(i) - static_cast<long>(s.left.size()) << ':'
              << (touches5 ? static_cast<long>(member.c5[path]) : -1L) << ':'
              << (touches3 ? static_cast<long>(member.c3[path]) : -1L);
        bool design = true;
        for (size_t j = i; j < i + n; ++j) design = design && given[j];
        out.push_back({w, place.str(), k, design, centre});
    }
    return out;
}

bool ForbiddenNode(const std::string& w, const Settings& s, const std::vector<std::string>& pool,
                   bool foldCentre) {
    const std::string rc = Complement(w);
    if (w == rc && !foldCentre) return true;
    auto has = [&](const char* a, const char* b) {
        return w.find(a) != std::string::npos || w.find(b) != std::string::npos;
    };
    if (s.n > 2) {
        if (s.noGGG && has("ggg", "ccc")) return true;
        if (s.noAuG && has("cat", "atg")) return true;
        if (s.noGUG && has("cac", "gtg")) return true;
        if (s.noUUG && has("caa", "ttg")) return true;
    }
    if (s.noShorties) {
        for (const std::string& entry : pool) {
            if (entry.empty() || entry.size() >= s.n || !Concrete(entry)) continue;
            const std::string e = Lower(entry);
            if (w.find(e) != std::string::npos || rc.find(e) != std::string::npos) return true;
        }
    }
    if (s.strandGCMin > 0.0 || s.strandGCMax < 1.0) {
        const double gc = static_cast<double>(std::count(w.begin(), w.end(), 'c') +
                                              std::count(w.begin(), w.end(), 'g')) /
                          static_cast<double>(w.size());
        if (gc < s.strandGCMin || gc > s.strandGCMax) return true;
    }
    return false;
}

// Every violation of the texts that a successful call left in results.
std::vector<std::string> Violations(const Settings& s, const GroupPlan& plan,
                                    const std::vector<std::string>& results,
                                    const std::vector<std::string>& poolBefore,
                                    const std::vector<std::string>& masked,
                                    const std::set<std::string>& taken) {
    std::vector<std::string> v;
    const uint32_t n = s.n;
    auto fail = [&](size_t k, const std::string& what) {
        v.push_back("member " + std::to_string(k) + " " + results[k] + ": " + what);
    };

    // Windows that are there already: the pool's, the masked strands' fully
    // known ones, those of earlier groups, and the given ones of this group.
    std::set<std::string> fixed = taken;
    auto addFixed = [&](const std::string& text) {
        for (size_t i = 0; i + n <= text.size(); ++i) {
            const std::string w = Lower(text.substr(i, n));
            if (!Concrete(w)) continue;
            fixed.insert(w);
            fixed.insert(Complement(w));
        }
    };
    for (const std::string& e : poolBefore) addFixed(e);
    for (const std::string& e : masked) addFixed(e);

    std::vector<Window> generated;
    for (size_t k = 0; k < plan.members.size(); ++k) {
        const Member& member = plan.members[k];
        for (size_t path = 0; path < member.c5.size(); ++path) {
            for (const Window& w : PathWindows(n, plan, k, path, results[k])) {
                if (member.complete || w.design) {
                    fixed.insert(w.text);
                    fixed.insert(Complement(w.text));
                }
                if (member.complete) continue;
                if (ForbiddenNode(w.text, s, poolBefore, w.foldCentre))
                    fail(k, "forbidden window " + w.text + " at " + w.place);
                if (!w.design) generated.push_back(w);
            }
        }
    }
    // Uniqueness: no generated window is its own complement (but the centre
    // of a fold), repeats a window that was there, or repeats another place's
    // window in either orientation.
    std::map<std::string, std::string> seen;
    for (const Window& w : generated) {
        const std::string rc = Complement(w.text);
        if (w.text == rc && !w.foldCentre) fail(w.member, "self-complementary window " + w.text);
        if (fixed.count(w.text)) fail(w.member, "window " + w.text + " was there already");
        for (const std::string& key : {w.text, rc}) {
            const auto it = seen.find(key);
            if (it != seen.end() && it->second != w.place)
                fail(w.member, "window " + w.text + " at " + w.place + " repeats " + key + " at " + it->second);
        }
        seen[w.text] = w.place;
    }

    for (size_t k = 0; k < plan.members.size(); ++k) {
        const Member& member = plan.members[k];
        const std::string& r = results[k];
        const std::string mask = member.Padded();
        if (member.complete) {
            if (r != member.tmpl) fail(k, "complete member changed");
            continue;
        }
        if (r.size() != member.length) fail(k, "wrong length");
        if (!Concrete(r)) fail(k, "not concrete");
        if (!Fits(Lower(r), mask)) fail(k, "does not fit its mask " + mask);
        if (s.noFraying && !r.empty()) {
            for (size_t end : {size_t(0), r.size() - 1}) {
                const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(r[end])));
                if (!Concrete(mask.substr(end, 1)) && c != 'c' && c != 'g')
                    fail(k, "frays at " + std::to_string(end));
            }
        }
        const Sequence seq = Dna(r);
        if (member.gcGiven) {
            const double gc = seq.GCRatio();
            if (!(gc >= member.gcMin && gc <= member.gcMax)) fail(k, "GC ratio " + std::to_string(gc));
        }
        if (member.tmGiven) {
            const double tm = std::min(100.0, std::max(0.0, seq.Tm(5, 1e-9, 0.12, 0.0, 0.0, 3)));
            if (!(tm >= member.tmMin && tm <= member.tmMax)) fail(k, "Tm " + std::to_string(tm));
        }
        if (member.dgGiven) {
            const double dg = seq.DeltaG(5, 0.12, 0.0, 3);
            if (!(dg >= member.dgMin && dg <= member.dgMax)) fail(k, "DeltaG " + std::to_string(dg));
        }
        // Forbidden patterns on every path: an occurrence that ends in the
        // member or in the n - 1 letters after it (n letters of a context
        // lead into it), unless every one of its letters is given by the design.
        for (size_t path = 0; path < member.c5.size(); ++path) {
            const Surroundings around = Around(plan, k, path, r, n, n - 1);
            const std::string& left = around.left;
            const std::string full = left + Lower(r) + around.right;
            std::vector<bool> given(full.size(), true);
            for (size_t i = 0; i < mask.size(); ++i) given[left.size() + i] = Concrete(mask.substr(i, 1));
            if (member.side5 != Side::kContext) std::fill(given.begin(), given.begin() + left.size(), false);
            if (member.side3 != Side::kContext) std::fill(given.end() - around.right.size(), given.end(), false);
            for (const std::string& pattern : s.forbidden) {
                const size_t l = pattern.size();
                if (l == 0) continue;
                for (size_t end = left.size(); end < full.size(); ++end) {
                    if (end + 1 < l) continue;
                    const size_t start = end + 1 - l;
                    const std::string occ = full.substr(start, l);
                    if (!Concrete(occ) || !Fits(occ, pattern)) continue;
                    bool design = true;
                    for (size_t j = start; j <= end; ++j) design = design && given[j];
                    if (!design) fail(k, "holds forbidden " + pattern + " in " + full);
                }
            }
        }
        // Homology with every pool entry and every other member, both orientations.
        if (s.homologyMax < 1.0) {
            const Sequence rc = seq.ReverseComplement();
            auto check = [&](const std::string& other, const std::string& what) {
                const Sequence o = Dna(other);
                if (!(seq.Homology(o, false, false) <= s.homologyMax) ||
                    !(rc.Homology(o, false, false) <= s.homologyMax))
                    fail(k, "homology with " + what + " " + other);
            };
            for (const std::string& e : poolBefore) check(e, "pool entry");
            for (size_t j = 0; j < results.size(); ++j) {
                if (j != k) check(results[j], "member");
            }
        }
    }
    return v;
}

std::string Describe(const Settings& s, const GroupPlan& plan, const std::vector<std::string>& pool) {
    static const char* const kSides[] = {"", " cycle", " fold"};
    std::ostringstream out;
    out << "n " << s.n << " GGG " << s.noGGG << " AuG " << s.noAuG << " GUG " << s.noGUG << " UUG "
        << s.noUUG << " shorties " << s.noShorties << " fraying " << s.noFraying << " strandGC "
        << s.strandGCMin << ".." << s.strandGCMax << " homology " << s.homologyMax << "\nforbidden";
    for (const std::string& f : s.forbidden) out << ' ' << f;
    out << "\npool";
    for (const std::string& e : pool) out << " '" << e << "'";
    for (size_t k = 0; k < plan.members.size(); ++k) {
        const Member& m = plan.members[k];
        out << "\nmember " << k << " len " << m.length << " tmpl '" << m.tmpl << "'"
            << (m.complete ? " complete" : "") << (m.gcGiven ? " GC" : "") << (m.tmGiven ? " Tm" : "")
            << (m.dgGiven ? " DG" : "");
        for (size_t p = 0; p < m.c5.size(); ++p)
            out << " ['" << plan.contexts[m.c5[p]] << "'#" << m.c5[p] << kSides[int(m.side5)] << " | '"
                << plan.contexts[m.c3[p]] << "'#" << m.c3[p] << kSides[int(m.side3)] << "]";
    }
    return out.str();
}

// Loads a group into the generator as the compiler does and runs it.
uint32_t RunGroup(MVLGenerator& g, const Settings& s, const GroupPlan& plan,
                  std::vector<Sequence>& extensions, int32_t seed) {
    std::vector<Sequence> c5, c3;
    std::vector<size_t> c5Of, c3Of;
    std::vector<uint32_t> groupStart, lengths;
    std::vector<bool> gcGiven, tmGiven, dgGiven;
    std::vector<double> gcMin, gcMax, tmMin, tmMax, dgMin, dgMax;
    std::multimap<int32_t, int32_t> same5, same3, compl5, compl3;
    std::set<MVLGenerator::PathTriple> pairs5, pairs3;
    extensions.clear();
    for (size_t k = 0; k < plan.members.size(); ++k) {
        const Member& m = plan.members[k];
        if (k > 0) groupStart.push_back(static_cast<uint32_t>(c5.size()));
        for (size_t p = 0; p < m.c5.size(); ++p) {
            const int32_t l = static_cast<int32_t>(c5.size());
            if (m.side5 == Side::kCycle) same5.insert({l, 0});
            if (m.side3 == Side::kCycle) same3.insert({l, 0});
            if (m.side5 == Side::kFold) {
                compl5.insert({l, 0});
                if (s.n % 2 == 0) pairs5.insert(MVLGenerator::PathTriple(l, s.n / 2 - 1, l));
            }
            if (m.side3 == Side::kFold) {
                compl3.insert({l, 0});
                if (s.n % 2 == 0) pairs3.insert(MVLGenerator::PathTriple(l, m.length + s.n / 2 - 1, l));
            }
            c5.push_back(Dna(plan.contexts[m.c5[p]]));
            c3.push_back(Dna(plan.contexts[m.c3[p]]));
            c5Of.push_back(m.c5[p]);
            c3Of.push_back(m.c3[p]);
        }
        extensions.push_back(Dna(m.tmpl));
        lengths.push_back(m.length);
        gcGiven.push_back(m.gcGiven);
        tmGiven.push_back(m.tmGiven);
        dgGiven.push_back(m.dgGiven);
        gcMin.push_back(m.gcMin);
        gcMax.push_back(m.gcMax);
        tmMin.push_back(m.tmMin);
        tmMax.push_back(m.tmMax);
        dgMin.push_back(m.dgMin);
        dgMax.push_back(m.dgMax);
    }
    // Paths with the same context share its letters: each names the one before
    // it among them, the first the last, at every position.
    auto links = [&](const std::vector<size_t>& of) {
        std::vector<std::vector<uint32_t>> rows(of.size());
        for (size_t l = 0; l < of.size(); ++l) {
            uint32_t before = static_cast<uint32_t>(l);
            for (size_t j = 0; j < l; ++j) {
                if (of[j] == of[l]) before = static_cast<uint32_t>(j);
            }
            if (before == l) {
                for (size_t j = of.size(); j-- > l + 1;) {
                    if (of[j] == of[l]) {
                        before = static_cast<uint32_t>(j);
                        break;
                    }
                }
            }
            rows[l].assign(s.n, before);
        }
        return rows;
    };
    g.SetGCBounds(gcMin, gcMax);
    g.SetTmBounds(tmMin, tmMax);
    g.SetDGBounds(dgMin, dgMax);
    g.SetGCGiven(gcGiven);
    g.SetTmGiven(tmGiven);
    g.SetDGGiven(dgGiven);
    g.SetSameSeq5End(links(c5Of));
    g.SetSameSeq3End(links(c3Of));
    g.SetInterSeqPair5End(pairs5);
    g.SetInterSeqPair3End(pairs3);
    g.SetSameBase5End(same5);
    g.SetSameBase3End(same3);
    g.SetComplBase5End(compl5);
    g.SetComplBase3End(compl3);
    g.SetRandomSeed(seed);
    return g.CommonExtension(c5, extensions, c3, groupStart, lengths, s.n, 0, 0);
}

// A random group of one to three members to generate, sometimes after a
// companion known from the start, over a few shared contexts.
GroupPlan RandomGroup(Random& r, const Settings& s, const std::vector<std::string>& earlier) {
    const std::string maskLetters = "nnnnnnacgtrymkswbdhvACGT";
    GroupPlan plan;
    plan.contexts.push_back("");
    for (uint32_t c = 0, count = 1 + r.Below(4); c < count; ++c) {
        const uint32_t kind = r.Below(6);
        if (kind == 0 && !earlier.empty()) {
            // Next to a member of an earlier group.
            const std::string& e = earlier[r.Below(static_cast<uint32_t>(earlier.size()))];
            plan.contexts.push_back(r.Chance(0.5) ? e.substr(e.size() > s.n ? e.size() - s.n : 0)
                                                  : e.substr(0, s.n));
        } else if (kind == 1) {
            plan.contexts.push_back(r.Text(1 + r.Below(s.n + 1), "acgtn"));
        } else {
            plan.contexts.push_back(r.Text(1 + r.Below(s.n + 1), r.Chance(0.2) ? "ACGT" : "acgt"));
        }
    }
    const size_t shared = plan.contexts.size();
    auto context = [&]() {
        return r.Chance(0.3) ? size_t(0) : 1 + r.Below(static_cast<uint32_t>(shared - 1));
    };
    const bool companion = r.Chance(0.25);
    const uint32_t memberCount = (companion ? 1 : 0) + 1 + r.Below(3);
    for (uint32_t k = 0; k < memberCount; ++k) {
        Member m;
        m.complete = companion && k == 0;
        m.length = 1 + r.Below(s.n <= 2 ? 3 : k == 0 ? 10 : 8);
        // A member joined to itself or to its own reverse complement: one
        // path, no mask, at least n bases (its contexts are its own letters).
        const uint32_t joined = !m.complete && s.n > 1 && r.Chance(0.25) ? 1 + r.Below(3) : 0;
        if (joined > 0) {
            m.length = std::max(m.length, s.n);
            m.side5 = joined == 1 ? Side::kCycle : joined == 2 ? Side::kFold : Side::kContext;
            m.side3 = joined == 1 ? Side::kCycle : joined == 3 ? Side::kFold : Side::kContext;
            plan.contexts.push_back(std::string(s.n, 'n'));
            const size_t own = plan.contexts.size() - 1;
            m.c5.push_back(m.side5 == Side::kContext ? context() : own);
            m.c3.push_back(m.side3 == Side::kContext ? context() : own);
        } else {
            if (m.complete) {
                m.tmpl = r.Text(m.length, "acgtACGT");
            } else if (r.Chance(0.5)) {
                m.tmpl = r.Text(m.length - (r.Chance(0.2) ? r.Below(m.length) : 0), maskLetters);
                if (Concrete(m.tmpl)) m.tmpl[0] = 'n';
            }
            for (uint32_t p = 0, paths = 1 + r.Below(2); p < paths; ++p) {
                m.c5.push_back(context());
                m.c3.push_back(context());
            }
        }
        if (!m.complete && r.Chance(0.3)) {
            m.gcGiven = true;
            m.gcMin = 0.3;
            m.gcMax = 0.7;
        }
        if (!m.complete && m.length >= 6 && r.Chance(0.3)) {
            m.tmGiven = true;
            m.tmMin = 0.0;
            m.tmMax = 20.0;
        }
        if (!m.complete && m.length >= 6 && r.Chance(0.3)) {
            m.dgGiven = true;
            m.dgMin = -9.0;
            m.dgMax = 1.0;
        }
        plan.members.push_back(m);
    }
    return plan;
}

TEST(ExtensionProperty, EveryReportedMemberMeetsEveryConstraint) {
    Random r(-4711);
    int successes = 0, groups = 0;
    for (int round = 0; round < 600; ++round) {
        Settings s;
        const uint32_t nChoices[] = {1, 2, 3, 3, 4, 4, 4, 4, 5, 6};
        s.n = nChoices[r.Below(10)];
        s.noGGG = r.Chance(0.3);
        s.noAuG = r.Chance(0.2);
        s.noGUG = r.Chance(0.2);
        s.noUUG = r.Chance(0.2);
        s.noShorties = r.Chance(0.2);
        s.noFraying = r.Chance(0.4);
        if (r.Chance(0.2)) {
            s.strandGCMin = 0.25;
            s.strandGCMax = 0.75;
        }
        if (r.Chance(0.3)) s.homologyMax = 0.75 + 0.05 * r.Below(4);
        for (uint32_t i = 0, count = r.Below(3); i < count; ++i)
            s.forbidden.push_back(r.Text(3 + r.Below(2), "acgtacgtacgtrysw"));

        // The compiler's lists: concrete strands (the pool, with the
        // forbidden list in it) and strands with wildcard letters.
        std::vector<Sequence> pool;
        for (uint32_t i = 0, count = r.Below(3); i < count; ++i)
            pool.push_back(Dna(r.Text(2 + r.Below(s.n + 4), "acgt")));
        for (const std::string& f : s.forbidden) pool.push_back(Dna(f));
        std::vector<Sequence> masked;

        MVLGenerator g;
        g.SetPool(&pool);
        g.m_pMaskedStrands = &masked;
        g.m_bNoGGG = s.noGGG;
        g.m_bNoAuG = s.noAuG;
        g.m_bNoGUG = s.noGUG;
        g.m_bNoUUG = s.noUUG;
        g.m_bNoShorties = s.noShorties;
        g.m_bNoFraying = s.noFraying;
        g.m_dBaseStrandGCMin = s.strandGCMin;
        g.m_dBaseStrandGCMax = s.strandGCMax;
        g.m_dHomologyMax = s.homologyMax;
        g.m_nWorkBudget = 80000;
        for (const std::string& f : s.forbidden) g.m_vecForbiddenPatterns.push_back(Dna(f));

        std::set<std::string> taken;       // the known windows of earlier groups
        std::vector<std::string> earlier;  // the texts they generated
        for (uint32_t group = 0, count = 1 + r.Below(2); group < count; ++group) {
            const GroupPlan plan = RandomGroup(r, s, earlier);
            // What the compiler puts into its lists before the group: the
            // fixed texts into the pool, every mask, and every strand across a
            // junction of a known or masked text, among the masked strands.
            for (const Member& m : plan.members) {
                if (m.complete) pool.push_back(Dna(m.tmpl));
                if (m.tmpl.empty()) continue;
                masked.push_back(Dna(m.Padded()));
                for (size_t p = 0; p < m.c5.size(); ++p) {
                    const std::string& c5 = plan.contexts[m.c5[p]];
                    const std::string& c3 = plan.contexts[m.c3[p]];
                    masked.push_back(Dna(c5.substr(c5.size() > s.n - 1 ? c5.size() - (s.n - 1) : 0) +
                                         m.Padded() + c3.substr(0, s.n - 1)));
                }
            }
            std::vector<std::string> poolBefore, maskedBefore;
            for (const Sequence& e : pool) poolBefore.push_back(e.bases);
            for (const Sequence& e : masked) maskedBefore.push_back(e.bases);

            std::vector<Sequence> extensions;
            const uint32_t result =
                RunGroup(g, s, plan, extensions, round * 7 + static_cast<int32_t>(group) + 1);
            ++groups;
            const std::string description = Describe(s, plan, poolBefore);
            if (result == 0) {
                // Nothing of a failed group reaches the pool or the templates.
                ASSERT_EQ(pool.size(), poolBefore.size()) << description;
                for (size_t k = 0; k < plan.members.size(); ++k)
                    ASSERT_EQ(extensions[k].bases, plan.members[k].tmpl) << description;
                break;
            }
            ++successes;
            uint32_t toGenerate = 0;
            for (const Member& m : plan.members) toGenerate += m.complete ? 0 : 1;
            ASSERT_EQ(result, toGenerate) << description;
            std::vector<std::string> results;
            for (const Sequence& e : extensions) results.push_back(e.bases);
            const std::vector<std::string> v = Violations(s, plan, results, poolBefore, maskedBefore, taken);
            for (const std::string& text : v) ADD_FAILURE() << text << "\n" << description;
            if (!v.empty()) return;
            // The generated members, and only they, joined the pool.
            ASSERT_EQ(pool.size(), poolBefore.size() + toGenerate) << description;
            size_t next = poolBefore.size();
            for (size_t k = 0; k < plan.members.size(); ++k) {
                if (plan.members[k].complete) continue;
                EXPECT_EQ(pool[next++].bases, results[k]) << description;
                earlier.push_back(results[k]);
                for (size_t p = 0; p < plan.members[k].c5.size(); ++p) {
                    for (const Window& w : PathWindows(s.n, plan, k, p, results[k])) {
                        taken.insert(w.text);
                        taken.insert(Complement(w.text));
                    }
                }
            }
        }
    }
    // The designs are meant to be feasible often enough to test many successes.
    EXPECT_GE(successes * 5, groups * 2) << successes << " of " << groups;
}

}  // namespace
