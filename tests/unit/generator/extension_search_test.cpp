#include "generator/mvl_generator.h"

#include <gtest/gtest.h>

#include "group_fixture.h"
#include "sequence/random_generator.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

struct Design {
    std::vector<Sequence> pool;
    MVLGenerator g;
    std::vector<Sequence> extensions;
    uint32_t result = 0;

    explicit Design(std::vector<std::string> poolTexts = {}) {
        for (const std::string& t : poolTexts) pool.push_back(Dna(t));
        g.SetPool(&pool);
    }

    uint32_t Extend(const Group& group, int32_t seed) {
        LoadIsolated(g, group);
        g.SetRandomSeed(seed);
        extensions.clear();
        for (const std::string& t : group.templates) extensions.push_back(Dna(t));
        std::vector<Sequence> c5, c3;
        for (const std::string& t : group.c5) c5.push_back(Dna(t));
        for (const std::string& t : group.c3) c3.push_back(Dna(t));
        result = g.CommonExtension(c5, extensions, c3, group.groupStart, group.lengths, group.nb,
                                   group.tolerance, group.tolerance);
        return result;
    }
};

// Every window of length n that holds a base of a generated member and whose
// letters are all known, on every path; together with the concrete windows
// of the pool before the call, no two may be equal or complementary, and none
// may be its own complement.
void ExpectUnique(const Group& group, const std::vector<Sequence>& extensions,
                  const std::vector<std::string>& poolBefore, const std::set<uint32_t>& skipMembers = {}) {
    const uint32_t n = group.nb;
    std::set<std::string> seen;
    for (const std::string& entry : poolBefore) {
        for (size_t i = 0; i + n <= entry.size(); ++i) {
            const std::string w = Lower(entry.substr(i, n));
            if (Concrete(w)) {
                seen.insert(w);
                seen.insert(ReverseComplementText(w));
            }
        }
    }
    // Windows inside a member are one place whatever its paths; windows that
    // reach into a context are one place per path.
    std::set<std::string> groupWindows;
    auto add = [&](const std::string& w, const std::string& text) {
        if (!Concrete(w)) return;
        const std::string rc = ReverseComplementText(w);
        EXPECT_NE(w, rc) << "self-complementary " << w << " in " << text;
        EXPECT_EQ(seen.count(w), 0u) << "repeated " << w << " in " << text;
        EXPECT_TRUE(groupWindows.insert(w).second) << "repeated " << w << " in " << text;
        seen.insert(w);
        seen.insert(rc);
    };
    for (size_t k = 0; k < extensions.size(); ++k) {
        if (skipMembers.count(static_cast<uint32_t>(k))) continue;
        const std::string text = Lower(extensions[k].bases);
        for (size_t i = 0; i + n <= text.size(); ++i) add(text.substr(i, n), text);
    }
    for (size_t l = 0; l < group.c5.size(); ++l) {
        size_t k = 0;
        while (k < group.groupStart.size() && group.groupStart[k] <= l) ++k;
        if (skipMembers.count(static_cast<uint32_t>(k))) continue;
        const std::string& c5 = group.c5[l];
        const std::string before = c5.size() > n - 1 ? c5.substr(c5.size() - (n - 1)) : c5;
        const std::string after = group.c3[l].substr(0, n - 1);
        const std::string text = Lower(before + extensions[k].bases + after);
        const size_t memberStart = before.size();
        const size_t memberEnd = memberStart + extensions[k].length();
        for (size_t i = 0; i + n <= text.size(); ++i) {
            const bool reachesMember = i + n > memberStart && i < memberEnd;
            const bool insideMember = i >= memberStart && i + n <= memberEnd;
            if (reachesMember && !insideMember) add(text.substr(i, n), text);
        }
    }
}

// Members without templates, one path each, with empty contexts.
Group Apart(const std::vector<uint32_t>& lengths, uint32_t nb) {
    Group group;
    group.lengths = lengths;
    group.nb = nb;
    for (size_t k = 0; k < lengths.size(); ++k) {
        if (k > 0) group.groupStart.push_back(static_cast<uint32_t>(k));
        group.c5.push_back("");
        group.c3.push_back("");
        group.templates.push_back("");
    }
    return group;
}

Group Single(uint32_t length, uint32_t nb) { return Apart({length}, nb); }

TEST(ExtensionSearch, SeededSingleMemberIsReproducibleAndUnique) {
    const std::vector<std::string> pool = {"acgtgcaattcg", "ggatccaa"};
    const Group group = Single(20, 4);
    std::set<std::string> outputs;
    for (int32_t seed : {1, 2, 3, 77, -5}) {
        Design a(pool), b(pool);
        ASSERT_EQ(a.Extend(group, seed), 1u) << seed;
        ASSERT_EQ(b.Extend(group, seed), 1u);
        const std::string text = a.extensions[0].bases;
        EXPECT_EQ(text, b.extensions[0].bases);
        EXPECT_EQ(text.size(), 20u);
        EXPECT_TRUE(Concrete(text)) << text;
        ExpectUnique(group, a.extensions, pool);
        // The member joins the pool, its windows and their complements stay used.
        ASSERT_EQ(a.pool.size(), 3u);
        EXPECT_EQ(a.pool.back().bases, text);
        for (size_t i = 0; i + 4 <= text.size(); ++i) {
            const uint32_t code = MVLGenerator::EncodeBaseStrand(Dna(text.substr(i, 4)));
            EXPECT_TRUE(a.g.m_vecUsed[code]);
            EXPECT_TRUE(a.g.m_vecUsed[a.g.m_vecComplement[code]]);
        }
        // The bound vectors filled with defaults are empty again.
        EXPECT_TRUE(a.g.m_vecGCMin.empty() && a.g.m_vecDGMax.empty());
        outputs.insert(text);
    }
    EXPECT_GT(outputs.size(), 1u);
}

TEST(ExtensionSearch, InfeasibleGroupFailsAndLeavesThePool) {
    // n = 1: the pool uses every base.
    Design a({"acgt"});
    Group group = Single(3, 1);
    group.templates = {"nnn"};
    EXPECT_EQ(a.Extend(group, 4), 0u);
    ASSERT_EQ(a.pool.size(), 1u);
    EXPECT_EQ(a.extensions[0].bases, "nnn");
    EXPECT_FALSE(a.g.m_bBudgetExhausted);  // impossible from the first step
    // A GC ratio that no strand of ten letters of this graph can reach (ten
    // of g and c, with four pairs of strands of them): each failed GC check
    // goes back as far as the letters that must change, so the search shows
    // the group impossible within its budget, and nothing of it stays marked.
    Design b({"aaaa"});
    Group hard = Single(10, 3);
    b.g.SetGCGiven({true});
    b.g.SetGCBounds({0.95}, {1.0});
    b.g.m_nWorkBudget = 400000;
    b.g.m_nBaseStrandLength = 3;
    EXPECT_EQ(b.Extend(hard, 9), 0u);
    EXPECT_FALSE(b.g.m_bBudgetExhausted);
    ASSERT_EQ(b.pool.size(), 1u);
    EXPECT_EQ(b.g.m_vecUsed.Count(), 2u);  // aaa and ttt of the pool
    EXPECT_EQ(b.g.m_vecGCMin, std::vector<double>({0.95}));
    // No homology at all with a pool entry: every text of ten letters fails,
    // but only a search through all of them could show it; the search gives
    // up at its budget and tells so.
    Design c({"acgt"});
    c.g.m_dHomologyMax = 0.0;
    c.g.m_nWorkBudget = 400000;
    EXPECT_EQ(c.Extend(Single(10, 4), 9), 0u);
    EXPECT_TRUE(c.g.m_bBudgetExhausted);
    ASSERT_EQ(c.pool.size(), 1u);
    // The next search, which fails without giving up, says so again.
    Group unknown = Single(4, 3);
    unknown.templates = {"nnun"};
    EXPECT_EQ(c.Extend(unknown, 9), 0u);
    EXPECT_FALSE(c.g.m_bBudgetExhausted);
}

// The walk of a group run directly, so that its steps taken back can be read.
bool SearchDirectly(Design& d, const Group& group, int32_t seed, ExtensionWalk& walk) {
    LoadIsolated(d.g, group);
    d.g.SetRandomSeed(seed);
    std::vector<Sequence> ext = Texts(group.templates), c5 = Texts(group.c5), c3 = Texts(group.c3);
    d.g.CheckExtensionArguments(c5, ext, c3, group.groupStart, group.lengths, group.nb);
    d.g.PrepareExtension(walk, c5, ext, c3, group.groupStart, group.lengths, group.nb, 0, 0);
    return d.g.SearchExtension(walk);
}

TEST(ExtensionSearch, FailedMemberCheckGoesBackIntoTheMembersOwnLetters) {
    // Members of 12 bases, each followed by a neighbour not known yet (n = 10:
    // nine context steps of unknown letters). A member's GC, Tm, DeltaG and
    // homology depend on its own bases alone, so a failed check must lead
    // straight back to them: within a budget far below the 4^9 choices of
    // the unknown letters every seed finds a member that passes, and most
    // seeds need more than one try.
    const std::string partner = "ggatccaagtca";
    struct Row {
        const char* check;
        std::vector<uint32_t> lengths;
        void (*set)(MVLGenerator&);
        bool (*holds)(const Sequence&, const std::string&);
    };
    const Row rows[] = {
        {"GC", {12},
         [](MVLGenerator& g) {
             g.SetGCGiven({true});
             g.SetGCBounds({0.5}, {0.5});
         },
         [](const Sequence& s, const std::string&) { return s.GCRatio() == 0.5; }},
        {"Tm", {12},
         [](MVLGenerator& g) {
             g.SetTmGiven({true});
             g.SetTmBounds({34.0}, {36.0});
         },
         [](const Sequence& s, const std::string&) {
             const double tm = s.Tm(5, 1e-9, 0.12, 0.0, 0.0, 3);
             return tm >= 34.0 && tm <= 36.0;
         }},
        {"DeltaG", {12},
         [](MVLGenerator& g) {
             g.SetDGGiven({true});
             g.SetDGBounds({-15.0}, {-13.0});
         },
         [](const Sequence& s, const std::string&) {
             const double dg = s.DeltaG(5, 0.12, 0.0, 3);
             return dg >= -15.0 && dg <= -13.0;
         }},
        {"homology", {12},
         [](MVLGenerator& g) { g.m_dHomologyMax = 0.34; },
         [](const Sequence& s, const std::string& other) {
             return s.Homology(Dna(other), false, false) <= 0.34 &&
                    s.ReverseComplement().Homology(Dna(other), false, false) <= 0.34;
         }},
        // The second of two members fails; the first keeps its bases.
        {"GC of the second member", {12, 12},
         [](MVLGenerator& g) {
             g.SetGCGiven({false, true});
             g.SetGCBounds({0.0, 0.5}, {1.0, 0.5});
         },
         [](const Sequence& s, const std::string&) { return s.GCRatio() == 0.5; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.check);
        Group group = Apart(row.lengths, 10);
        for (std::string& c3 : group.c3) c3 = std::string(10, 'n');
        int retried = 0;
        for (int32_t seed = 1; seed <= 12; ++seed) {
            Design a({partner});
            row.set(a.g);
            a.g.m_nWorkBudget = 400000;
            ExtensionWalk walk;
            ASSERT_TRUE(SearchDirectly(a, group, seed, walk)) << seed;
            EXPECT_FALSE(a.g.m_bBudgetExhausted);
            if (walk.nBacktracks > 0) ++retried;
            const Sequence& checked = walk.vecResult.back();
            EXPECT_TRUE(row.holds(checked, partner)) << seed << " " << checked.bases;
        }
        EXPECT_GE(retried, 6);
    }
}

TEST(ExtensionSearch, GCRatioFarOutOfItsWindowGoesBackToTheLettersThatMustChange) {
    // 16 bases with a GC ratio of 0.7 to 0.8 (12 of g and c) before a
    // neighbour not known yet (n = 8): a first draw near half g and c needs
    // about four of its last bases changed, so no try of the last three alone
    // can help. Going back that far at once, every seed succeeds within a
    // budget that tries from the last base on would exceed.
    Group group = Single(16, 8);
    group.c3 = {"nnnnnnnn"};
    for (int32_t seed = 1; seed <= 12; ++seed) {
        Design a;
        a.g.SetGCGiven({true});
        a.g.SetGCBounds({0.7}, {0.8});
        a.g.m_nWorkBudget = 200000;
        ExtensionWalk walk;
        ASSERT_TRUE(SearchDirectly(a, group, seed, walk)) << seed;
        const double gc = walk.vecResult[0].GCRatio();
        EXPECT_TRUE(gc >= 0.7 && gc <= 0.8) << walk.vecResult[0].bases;
    }
}

TEST(ExtensionSearch, LetterWithoutBaseFailsAtOnce) {
    Design a;
    Group group = Single(8, 4);
    group.templates = {"acgunnnn"};
    LoadIsolated(a.g, group);
    std::vector<Sequence> ext = {Dna("acgunnnn")};
    ExtensionWalk walk;
    a.g.CheckExtensionArguments({Dna("")}, ext, {Dna("")}, {}, {8}, 4);
    a.g.PrepareExtension(walk, {Dna("")}, ext, {Dna("")}, {}, {8}, 4, 0, 0);
    EXPECT_FALSE(a.g.SearchExtension(walk));
    EXPECT_EQ(walk.nBacktracks, 0u);
}

TEST(ExtensionSearch, ShortMemberKeepsItsJunctionWindowsUnique) {
    // Lengths 10 (no 3' context) and 6 (3' context gg): the short member takes
    // its two junction windows after the long one has ended.
    Group group;
    group.c5 = {"", ""};
    group.c3 = {"", "gg"};
    group.templates = {"", ""};
    group.lengths = {10, 6};
    group.groupStart = {1};
    group.nb = 3;
    // The search keeps an innocent member's bases, so some seeds end without
    // a solution; every solution found must hold the junction windows.
    int found = 0;
    for (int32_t seed = 1; seed <= 30; ++seed) {
        Design a({"ccgtag"});
        if (a.Extend(group, seed) == 0) continue;
        ++found;
        ExpectUnique(group, a.extensions, {"ccgtag"});
    }
    EXPECT_GE(found, 10);
}

TEST(ExtensionSearch, SharedContextNeedsDifferentJunctionWindows) {
    // Two members after the same fixed sequence (its last letters acg): their
    // paths are linked, and without tolerance the windows across the two
    // junctions must differ.
    Group group;
    group.c5 = {"ttacg", "ttacg"};
    group.c3 = {"", ""};
    group.templates = {"", ""};
    group.lengths = {7, 7};
    group.groupStart = {1};
    for (int32_t seed = 1; seed <= 30; ++seed) {
        Design a;
        a.g.SetSameSeq5End({{1, 1, 1, 1}, {0, 0, 0, 0}});
        ASSERT_EQ(a.Extend(group, seed), 2u) << seed;
        ExpectUnique(group, a.extensions, {});
    }
}

TEST(ExtensionSearch, PathsOfOneMemberShareAWindowOnlyWhereTheyShareItsContextLetters) {
    // One base between two paths: 5' contexts ccat and ggat, one 3' context
    // gtac (the paths are linked on the 3' side only). The windows at, base, g
    // and t, base, gt lie on both paths but at two places, so no base will do.
    Group apart;
    apart.c5 = {"ccat", "ggat"};
    apart.c3 = {"gtac", "gtac"};
    apart.templates = {""};
    apart.lengths = {1};
    for (int32_t seed = 1; seed <= 10; ++seed) {
        Design a;
        a.g.SetSameSeq5End({{0, 0, 0, 0}, {1, 1, 1, 1}});
        a.g.SetSameSeq3End({{1, 1, 1, 1}, {0, 0, 0, 0}});
        EXPECT_EQ(a.Extend(apart, seed), 0u) << a.extensions[0].bases;
    }
    // Three bases after one context acgta (linked on the 5' side), 3'
    // contexts gg and cc: the windows from the context into the member are
    // one place on both paths, also at the steps past maxLen / 2.
    Group shared;
    shared.nb = 5;
    shared.c5 = {"acgta", "acgta"};
    shared.c3 = {"gg", "cc"};
    shared.templates = {""};
    shared.lengths = {3};
    for (int32_t seed = 1; seed <= 10; ++seed) {
        Design a;
        a.g.SetSameSeq5End({{1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}});
        a.g.SetSameSeq3End({{0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}});
        ASSERT_EQ(a.Extend(shared, seed), 1u) << seed;
        EXPECT_TRUE(Concrete(a.extensions[0].bases));
    }
}

TEST(ExtensionSearch, ThermodynamicWindowsAreEnforced) {
    int found = 0;
    for (int32_t seed = 1; seed <= 8; ++seed) {
        Design a;
        const Group group = Single(20, 4);
        a.g.SetGCGiven({true});
        a.g.SetTmGiven({true});
        a.g.SetDGGiven({true});
        a.g.SetGCBounds({0.45}, {0.55});
        a.g.SetTmBounds({50.0}, {60.0});
        a.g.SetDGBounds({-28.0}, {-20.0});
        a.g.m_nWorkBudget = 2000000;
        if (a.Extend(group, seed) == 0) continue;
        ++found;
        const Sequence& s = a.extensions[0];
        EXPECT_GE(s.GCRatio(), 0.45);
        EXPECT_LE(s.GCRatio(), 0.55);
        const double tm = s.Tm(5, 1e-9, 0.12, 0.0, 0.0, 3);
        EXPECT_GE(tm, 50.0);
        EXPECT_LE(tm, 60.0);
        const double dg = s.DeltaG(5, 0.12, 0.0, 3);
        EXPECT_GE(dg, -28.0);
        EXPECT_LE(dg, -20.0);
    }
    EXPECT_GE(found, 4);
    // A melting temperature above 100 counts as 100: a window reaching past
    // 100 accepts it.
    Design b;
    Group gc = Single(24, 4);
    b.g.SetTmGiven({true});
    b.g.SetTmBounds({60.0}, {110.0});
    b.g.m_dSampleConc = 1.0;
    b.g.m_dNaConc = 1.0;
    ASSERT_EQ(b.Extend(gc, 3), 1u);
    // A value that is not a number fails every window.
    Design c;
    c.g.SetTmGiven({true});
    c.g.SetTmBounds({0.0}, {100.0});
    c.g.m_dSampleConc = -1.0;
    c.g.m_nWorkBudget = 60000;
    EXPECT_EQ(c.Extend(Single(8, 4), 3), 0u);
}

TEST(ExtensionSearch, BudgetBoundsTheWorkNotTheStepsBack) {
    // No homology at all with a pool entry: no text passes, and only a
    // search through all of them could show it, so every search here ends
    // on its budget. The budget counts work: a step of eight members costs
    // about eight times a step of one, so the wide walk stops after far
    // fewer steps back, and neither goes on past its budget by more than
    // the work of a step.
    const uint64_t budget = 400000;
    uint64_t stepsBack[2] = {0, 0};
    for (const uint32_t members : {1u, 8u}) {
        SCOPED_TRACE(members);
        Design a({"acgt"});
        a.g.m_dHomologyMax = 0.0;
        a.g.m_nWorkBudget = budget;
        ExtensionWalk walk;
        EXPECT_FALSE(SearchDirectly(a, Apart(std::vector<uint32_t>(members, 10), 4), 3, walk));
        EXPECT_TRUE(a.g.m_bBudgetExhausted);
        EXPECT_GT(a.g.m_nSearchWork, budget);
        EXPECT_LE(a.g.m_nSearchWork, budget + 1000);
        stepsBack[members == 1 ? 0 : 1] = walk.nBacktracks;
    }
    EXPECT_GT(stepsBack[0], 4 * stepsBack[1]);
}

TEST(ExtensionSearch, NoMemberTakesTheOnlyWayIntoAnothersGivenNeighbour) {
    // a (8 bases) ends before the given letters cgta; of the windows that
    // join it to them with its last base, acgt is its own complement and
    // ccgt and gcgt stand in the pool, which leaves tcgt (complement acga).
    // b (40 bases) places its windows long before a reaches that junction;
    // taking tcgt or acga, it would shut a out, and going back over a's own
    // bases would never free them. So b leaves both to a, and every seed
    // generates the group.
    Group group = Apart({8, 40}, 4);
    group.c3[0] = "cgta";
    for (int32_t seed = 1; seed <= 24; ++seed) {
        Design d({"ccgt", "gcgt"});
        d.g.m_nWorkBudget = 20000000;
        ASSERT_EQ(d.Extend(group, seed), 2u) << seed;
        EXPECT_EQ(d.extensions[0].bases.back(), 't') << d.extensions[0].bases;
        const std::string other = d.extensions[1].bases;
        EXPECT_EQ(other.find("tcgt"), std::string::npos) << other;
        EXPECT_EQ(other.find("acga"), std::string::npos) << other;
        ExpectUnique(group, d.extensions, {"ccgt", "gcgt"});
    }
}

TEST(ExtensionSearch, MemberLeavesALaterNeighbourAWayIn) {
    // The pool holds every window that begins with g, and so (as their
    // complements) every one that ends with c. A member of 8 bases is
    // followed by a neighbour that a later group generates: ending on g and
    // two more letters it would leave that neighbour no first base, so it
    // never does. Without the later neighbour nothing keeps it from it.
    std::vector<std::string> pool;
    for (const char* x : {"a", "c", "g", "t"}) {
        for (const char* y : {"a", "c", "g", "t"}) {
            for (const char* z : {"a", "c", "g", "t"}) pool.push_back(std::string("g") + x + y + z);
        }
    }
    Group group = Single(8, 4);
    group.c3[0] = "nnn";
    int ending = 0;
    for (int32_t seed = 1; seed <= 30; ++seed) {
        for (const bool later : {true, false}) {
            Design d(pool);
            if (later) {
                d.g.m_vecLaterNeighbour3End = {true};
                d.g.m_vecLaterNeighbour5End = {false};
            }
            ASSERT_EQ(d.Extend(group, seed), 1u) << seed;
            const std::string text = d.extensions[0].bases;
            const bool shutOut = text[5] == 'g';
            if (later) {
                EXPECT_FALSE(shutOut) << seed << " " << text;
            } else if (shutOut) {
                ++ending;
            }
        }
    }
    EXPECT_GT(ending, 0);
}

TEST(ExtensionSearch, HomologyBoundAndCompanionsInThePool) {
    const std::string partner = "acgtgcaattcggatccaagtcatg";
    for (int32_t seed = 1; seed <= 5; ++seed) {
        Design a({partner});
        a.g.m_dHomologyMax = 0.6;
        ASSERT_EQ(a.Extend(Single(16, 3), seed), 1u);
        const Sequence& s = a.extensions[0];
        EXPECT_LE(s.Homology(Dna(partner), false, false), 0.6);
        EXPECT_LE(s.ReverseComplement().Homology(Dna(partner), false, false), 0.6);
    }
    // Between members of one group both orientations count, as they do
    // against the pool: a member close to another's reverse complement fails.
    const Group pair = Apart({6, 6}, 3);
    int checked = 0;
    for (int32_t seed = 1; seed <= 60; ++seed) {
        Design c;
        c.g.m_dHomologyMax = 0.5;
        if (c.Extend(pair, seed) == 0) continue;
        ++checked;
        const Sequence& first = c.extensions[0];
        const Sequence& second = c.extensions[1];
        EXPECT_LE(first.Homology(second, false, false), 0.5);
        EXPECT_LE(first.ReverseComplement().Homology(second, false, false), 0.5)
            << first.bases << " " << second.bases;
    }
    EXPECT_GE(checked, 30);
    // A companion known from the start is in the pool as well: it is not
    // compared with its own copy.
    Group group;
    group.c5 = {"", ""};
    group.c3 = {"", ""};
    group.templates = {"GATTACAGAT", ""};
    group.lengths = {10, 8};
    group.groupStart = {1};
    Design b({"GATTACAGAT"});
    b.g.m_dHomologyMax = 0.8;
    ASSERT_EQ(b.Extend(group, 11), 1u);
    EXPECT_EQ(b.extensions[0].bases, "GATTACAGAT");
    // Only the generated member joins the pool.
    ASSERT_EQ(b.pool.size(), 2u);
    EXPECT_EQ(b.pool[1].bases, b.extensions[1].bases);
}

TEST(ExtensionSearch, MaskForbiddenPatternsAndFraying) {
    for (int32_t seed = 1; seed <= 20; ++seed) {
        Design a;
        Group group = Single(14, 4);
        group.templates = {"nnnnrrrryyyynn"};
        a.g.m_vecForbiddenPatterns = {Dna("aaa"), Dna("gsg")};
        a.g.m_bNoFraying = true;
        ASSERT_EQ(a.Extend(group, seed), 1u) << seed;
        const std::string s = a.extensions[0].bases;
        EXPECT_TRUE(MVLGenerator::MatchesMask(a.extensions[0], Dna("nnnnrrrryyyynn"))) << s;
        for (size_t i = 0; i + 3 <= s.size(); ++i) {
            EXPECT_FALSE(MVLGenerator::MatchesMask(Dna(s.substr(i, 3)), Dna("aaa"))) << s;
            EXPECT_FALSE(MVLGenerator::MatchesMask(Dna(s.substr(i, 3)), Dna("gsg"))) << s;
        }
        EXPECT_TRUE(s.front() == 'c' || s.front() == 'g') << s;
        EXPECT_TRUE(s.back() == 'c' || s.back() == 'g') << s;
        ExpectUnique(group, a.extensions, {});
    }
}

TEST(ExtensionSearch, FrayingHoldsAtBothEndsOfEveryMember) {
    // maxLen 9 and n 4: the members of two and three bases place their last
    // base at steps 1 and 2, not at step maxLen - 1.
    const Group group = Apart({9, 2, 3}, 4);
    for (int32_t seed = 1; seed <= 20; ++seed) {
        Design a;
        a.g.m_bNoFraying = true;
        ASSERT_EQ(a.Extend(group, seed), 3u) << seed;
        for (const Sequence& member : a.extensions) {
            const std::string s = member.bases;
            EXPECT_TRUE(s.front() == 'c' || s.front() == 'g') << s;
            EXPECT_TRUE(s.back() == 'c' || s.back() == 'g') << s;
        }
        ExpectUnique(group, a.extensions, {});
    }
}

TEST(ExtensionSearch, FoldCentreKeepsTheBaseStrandGCWindow) {
    // A member followed by its own reverse complement (n = 6): the windows
    // across the fold up to its centre count, and the centre, its own
    // complement, may be chosen, but only inside the base-strand GC window.
    const uint32_t n = 6;
    int found = 0;
    for (uint32_t length = 6; length <= 9; ++length) {
        for (int32_t seed = 1; seed <= 15; ++seed) {
            Group group = Single(length, n);
            group.c3 = {"nnnnnn"};
            Design a;
            a.g.SetComplBase3End({{0, 0}});
            a.g.SetInterSeqPair3End({MVLGenerator::PathTriple(0, length + n / 2 - 1, 0)});
            a.g.m_dBaseStrandGCMin = 0.3;
            a.g.m_dBaseStrandGCMax = 0.6;
            if (a.Extend(group, seed) == 0) continue;
            ++found;
            const std::string s = a.extensions[0].bases;
            const std::string folded = s + ReverseComplementText(s).substr(0, n / 2);
            for (size_t i = 0; i + n <= folded.size(); ++i) {
                const std::string w = folded.substr(i, n);
                const double gc = Dna(w).GCRatio();
                EXPECT_TRUE(gc >= 0.3 && gc <= 0.6) << w << " in " << folded;
            }
        }
    }
    EXPECT_GE(found, 20);
}

TEST(ExtensionSearch, ForbiddenPatternsAcrossAFivePrimeFold) {
    // The member's own reverse complement stands before it (n = 4): the
    // letters before the junction are the complements of its first bases,
    // and a pattern across the junction counts like any other.
    int found = 0;
    for (int32_t seed = 1; seed <= 60; ++seed) {
        Group group = Single(7, 4);
        group.c5 = {"nnnn"};
        Design a;
        a.g.SetComplBase5End({{0, 0}});
        a.g.SetInterSeqPair5End({MVLGenerator::PathTriple(0, 1, 0)});
        a.g.m_vecForbiddenPatterns = {Dna("gatc"), Dna("cca")};
        if (a.Extend(group, seed) == 0) continue;
        ++found;
        const std::string s = a.extensions[0].bases;
        const std::string folded = ReverseComplementText(s.substr(0, 3)) + s;
        for (const std::string pattern : {"gatc", "cca"}) {
            EXPECT_EQ(s.find(pattern), std::string::npos) << s;
            // Occurrences across the junction, which lies after letter 3.
            for (size_t start = 0; start < 3; ++start) {
                const bool across = start + pattern.size() > 3;
                EXPECT_FALSE(across && folded.compare(start, pattern.size(), pattern) == 0) << folded;
            }
        }
    }
    EXPECT_GE(found, 30);
    // With n = 2 and a member of two bases, an occurrence can run from the
    // complemented letters over the whole member into the 3' context.
    found = 0;
    for (int32_t seed = 1; seed <= 40; ++seed) {
        Group group = Single(2, 2);
        group.c5 = {"nn"};
        group.c3 = {"ga"};
        Design a;
        a.g.SetComplBase5End({{0, 0}});
        a.g.SetInterSeqPair5End({MVLGenerator::PathTriple(0, 0, 0)});
        a.g.m_vecForbiddenPatterns = {Dna("wrrg")};
        if (a.Extend(group, seed) == 0) continue;
        ++found;
        const std::string s = a.extensions[0].bases;
        const std::string folded = ReverseComplementText(s) + s + "g";
        for (size_t start = 0; start < 2; ++start)
            EXPECT_FALSE(MVLGenerator::MatchesMask(Dna(folded.substr(start, 4)), Dna("wrrg"))) << folded;
    }
    EXPECT_GE(found, 10);
}

TEST(ExtensionSearch, FixedStretchOfTheDesignIsTolerated) {
    // The template itself holds the forbidden aaa: that occurrence is the
    // design's, not the generator's.
    Design a;
    Group group = Single(10, 4);
    group.templates = {"nnnaaannnn"};
    a.g.m_vecForbiddenPatterns = {Dna("aaa")};
    ASSERT_EQ(a.Extend(group, 5), 1u);
    const std::string s = a.extensions[0].bases;
    EXPECT_EQ(s.substr(3, 3), "aaa");
    EXPECT_EQ(s.find("aaa", 4), std::string::npos) << s;
    EXPECT_NE(s[2], 'a') << s;
}

TEST(ExtensionSearch, RandomGroupsGiveOnlyUniqueSolutions) {
    // Groups of one to three members with contexts of their own, masks of
    // wildcards and a small pool: whatever solution is found must keep every
    // counted window unique.
    RandomGenerator rng;
    rng.SetSeed(-31);
    auto below = [&](uint32_t count) { return static_cast<uint32_t>(rng.NextDouble() * count); };
    auto text = [&](uint32_t length, const char* letters) {
        std::string t;
        const uint32_t choices = static_cast<uint32_t>(std::string(letters).size());
        for (uint32_t i = 0; i < length; ++i) t += letters[below(choices)];
        return t;
    };
    int found = 0;
    for (int round = 0; round < 300; ++round) {
        Group group;
        group.nb = 3 + below(2);
        const uint32_t members = 1 + below(3);
        for (uint32_t k = 0; k < members; ++k) {
            if (k > 0) group.groupStart.push_back(static_cast<uint32_t>(group.c5.size()));
            const uint32_t paths = 1 + below(2);
            for (uint32_t l = 0; l < paths; ++l) {
                group.c5.push_back(below(3) == 0 ? "" : text(below(6), "acgt"));
                group.c3.push_back(below(3) == 0 ? "" : text(below(6), "acgt"));
            }
            group.lengths.push_back(2 + below(8));
            group.templates.push_back(below(2) == 0 ? "" : text(group.lengths.back(), "nnrykmsw"));
        }
        const std::vector<std::string> pool = {text(8, "acgt"), text(5, "acgt")};
        Design a(pool);
        a.g.m_nWorkBudget = 400000;
        if (a.Extend(group, round + 1) == 0) continue;
        ++found;
        ASSERT_EQ(a.result, members);
        for (uint32_t k = 0; k < members; ++k) {
            ASSERT_EQ(a.extensions[k].length(), group.lengths[k]);
            if (!group.templates[k].empty()) {
                EXPECT_TRUE(MVLGenerator::MatchesMask(a.extensions[k], Dna(group.templates[k])));
            }
        }
        ExpectUnique(group, a.extensions, pool);
        if (::testing::Test::HasFailure()) {
            std::string dump;
            for (size_t l = 0; l < group.c5.size(); ++l) dump += group.c5[l] + "|" + group.c3[l] + " ";
            FAIL() << "round " << round << " n " << group.nb << " paths " << dump;
        }
    }
    EXPECT_GE(found, 100);
}

}  // namespace

namespace {

// With no_shorties, a member shorter than n_b stands, either way round, in
// no other member of its walk and in no pool entry; the forbidden list that
// the pool holds too names no strand of the design.
TEST(ExtensionSearch, ShortMemberStandsInNoOtherMemberNorPoolEntry) {
    auto holds = [](const std::string& text, const std::string& s) {
        return Lower(text).find(Lower(s)) != std::string::npos ||
               Lower(text).find(ReverseComplementText(s)) != std::string::npos;
    };
    const std::string earlier = "acgttgcaagctagtccatgg";
    for (int32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        Design together;
        together.g.m_bNoShorties = true;
        ASSERT_EQ(together.Extend(Apart({3, 30}, 6), seed), 2u);
        EXPECT_FALSE(holds(together.extensions[1].bases, together.extensions[0].bases))
            << together.extensions[0].bases << " in " << together.extensions[1].bases;

        Design after({earlier});
        after.g.m_bNoShorties = true;
        ASSERT_EQ(after.Extend(Single(3, 6), seed), 1u);
        EXPECT_FALSE(holds(earlier, after.extensions[0].bases)) << after.extensions[0].bases;
    }
    // A pool entry that is a forbidden pattern and holds every strand of
    // three letters: the member still takes one of them.
    std::string all;
    for (uint32_t code = 0; code < 64; ++code) all += MVLGenerator::DecodeBaseStrand(code, 3).bases;
    Design forbidden({all});
    forbidden.g.m_bNoShorties = true;
    forbidden.g.m_vecForbiddenPatterns = {Dna(all)};
    ASSERT_EQ(forbidden.Extend(Single(3, 6), 5), 1u);
    EXPECT_TRUE(holds(all, forbidden.extensions[0].bases));
}

}  // namespace
