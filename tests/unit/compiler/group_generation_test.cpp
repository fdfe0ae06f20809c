#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "compiler/mvl_compiler.h"
#include "design_fixture.h"

namespace {

using design::Concat;
using design::Masked;
using design::Unmasked;
using Rows = std::vector<std::vector<uint32_t>>;
using Triple = MVLGenerator::PathTriple;

// What a run does before its groups: the strand lists and the generator's
// pool, seed and pointers.
void Prepare(MVLCompiler& compiler, const MVLDescription& d) {
    compiler.SetDescription(&d);
    compiler.PrepareJunctionStrands();
    compiler.m_generator.SetRandomSeed(7);
    compiler.m_generator.m_pPool = &compiler.m_vecConcreteStrands;
    compiler.m_generator.m_pMaskedStrands = &compiler.m_vecMaskedStrands;
}

bool OnlyBases(const std::string& text) {
    return text.find_first_not_of("acgt") == std::string::npos;
}

bool Contains(const std::vector<Sequence>& list, const std::string& text) {
    for (const Sequence& s : list) {
        if (s.bases == text) return true;
    }
    return false;
}

TEST(GroupGeneration, GroupsThatNeedNothingLeaveTheGeneratorAlone) {
    MVLDescription d;
    const uint32_t fixed = Masked(d, "fixed", "acgtt");
    const uint32_t zero = Unmasked(d, "zero", 0);
    design::Pool(d, 4);
    MVLCompiler compiler;
    compiler.SetDescription(&d);  // no pool pointer: a call of the generator would throw
    EXPECT_TRUE(compiler.GenerateSequenceGroup({}));
    EXPECT_TRUE(compiler.GenerateSequenceGroup({fixed}));
    EXPECT_TRUE(compiler.GenerateSequenceGroup({zero, fixed}));
    EXPECT_FALSE(compiler.m_vecIsFixed[zero]);
    EXPECT_TRUE(compiler.m_generator.m_vecGCMin.empty());
    EXPECT_EQ(compiler.m_nGenerated, 0);
    EXPECT_THROW(compiler.GenerateSequenceGroup({9}), std::string);
}

TEST(GroupGeneration, MembersSharingAFixedPredecessor) {
    MVLDescription d;
    const uint32_t a = Masked(d, "A", "ccaattgg");
    const uint32_t b = Unmasked(d, "B", 6);
    const uint32_t c = Unmasked(d, "C", 6);
    Concat(d, a, b);
    Concat(d, a, c);
    design::Pool(d, 4);
    MVLCompiler compiler;
    Prepare(compiler, d);

    ASSERT_TRUE(compiler.GenerateSequenceGroup({b, c})) << compiler.m_strError;
    // C is generated too, so it is no companion of B: paths 0 (B) and 1 (C),
    // both behind A's last four letters and before an empty 3' context.
    EXPECT_EQ(compiler.m_generator.vecSameSeq5End, (Rows{{1, 1, 1, 1}, {0, 0, 0, 0}}));
    EXPECT_EQ(compiler.m_generator.vecSameSeq3End, (Rows{{1, 1, 1, 1}, {0, 0, 0, 0}}));
    EXPECT_EQ(compiler.m_generator.m_vecGCMin.size(), 2u);
    EXPECT_EQ(compiler.m_nGenerated, 2);
    for (const uint32_t id : {b, c}) {
        EXPECT_TRUE(compiler.m_vecIsFixed[id]);
        const std::string& text = compiler.m_mapFixedSequences.at(id).bases;
        EXPECT_EQ(text.size(), 6u);
        EXPECT_TRUE(OnlyBases(text)) << text;
        // The strand across the new junction: A's context and n_b letters of the text.
        EXPECT_TRUE(Contains(compiler.m_vecConcreteStrands, "ttgg" + text.substr(0, 4)));
    }
}

TEST(GroupGeneration, CompanionsComeFirstWithTheirKnownLetters) {
    struct Case {
        const char* mask;  // C's mask
        size_t entries;    // companions and members handed over
    };
    // C fixed, C whose concrete letters start its mask, C that starts with wildcards.
    const Case cases[] = {{"ttgca", 2}, {"acnnn", 2}, {"nnnac", 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mask);
        MVLDescription d;
        const uint32_t a = Masked(d, "A", "ccaattgg");
        const uint32_t b = Unmasked(d, "B", 6);
        const uint32_t c = Masked(d, "C", k.mask);
        d.m_vecSequenceDecls[b]->m_dGCMin = 0.2;
        d.m_vecSequenceDecls[c]->m_dGCMin = 0.1;
        Concat(d, a, b);
        Concat(d, a, c);
        design::Pool(d, 4);
        MVLCompiler compiler;
        Prepare(compiler, d);
        compiler.GenerateSequenceGroup({b});
        const std::vector<double> expected =
            k.entries == 2 ? std::vector<double>{0.1, 0.2} : std::vector<double>{0.2};
        EXPECT_EQ(compiler.m_generator.m_vecGCMin, expected);
        EXPECT_EQ(compiler.m_generator.vecSameSeq5End.size(), k.entries);
    }
}

// A companion read through its reverse complement on a 5' side shows the
// letters at the end of its sequence. After a concrete mask shorter than its
// sequence those are still unknown: no companion, where the mask read as the
// whole sequence would give one with the template tttgg.
TEST(GroupGeneration, NoCompanionFromTheUnknownEndAfterAShortMask) {
    MVLDescription d;
    const uint32_t x = Masked(d, "X", "ccaattgg");
    const uint32_t j = Unmasked(d, "J", 6);
    const uint32_t r = Masked(d, "R", "ccaaa");
    d.m_vecSequenceDecls[r]->m_nLengthMax = 8;
    Concat(d, x, j);
    Concat(d, x, r, false, true);
    design::Pool(d, 4);
    MVLCompiler compiler;
    Prepare(compiler, d);
    ASSERT_TRUE(compiler.GenerateSequenceGroup({j})) << compiler.m_strError;
    EXPECT_EQ(compiler.m_generator.m_vecGCMin.size(), 1u);
    EXPECT_EQ(compiler.m_generator.vecSameSeq5End.size(), 1u);
}

TEST(GroupGeneration, SelfJunctionsMirrorTheirWindows) {
    struct Case {
        int32_t nb;
        bool fivePrime;  // complement(j), j; else j, complement(j)
        std::multimap<int32_t, int32_t> compl5, compl3;
        std::set<Triple> pairs5, pairs3;
    };
    const Case cases[] = {
        {4, true, {{0, 0}}, {}, {Triple(0, 1, 0)}, {}},
        {5, true, {{0, 0}}, {}, {}, {}},
        {4, false, {}, {{0, 0}}, {}, {Triple(0, 7, 0)}},  // 6 + 4 / 2 - 1
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.nb) + (k.fivePrime ? " 5'" : " 3'"));
        MVLDescription d;
        const uint32_t j = Unmasked(d, "j", 6);
        Concat(d, j, j, k.fivePrime, !k.fivePrime);
        design::Pool(d, k.nb);
        MVLCompiler compiler;
        Prepare(compiler, d);
        compiler.GenerateSequenceGroup({j});
        EXPECT_EQ(compiler.m_generator.mapComplBase5End, k.compl5);
        EXPECT_EQ(compiler.m_generator.mapComplBase3End, k.compl3);
        EXPECT_TRUE(compiler.m_generator.mapSameBase5End.empty());
        EXPECT_EQ(compiler.m_generator.setInterSeqPair5End, k.pairs5);
        EXPECT_EQ(compiler.m_generator.setInterSeqPair3End, k.pairs3);
    }
}

TEST(GroupGeneration, JunctionArmEnds) {
    using End = MVLGenerator::MemberPosition;
    // 3WJ a, b, c with b fixed: a and c are members 0 and 1.
    {
        MVLDescription d;
        const uint32_t a = Unmasked(d, "a", 6);
        const uint32_t b = Masked(d, "b", "gttacg");
        const uint32_t c = Unmasked(d, "c", 6);
        d.Add3WJ(a, b, c, 0, 0, 0);
        design::Pool(d, 4);
        MVLCompiler compiler;
        Prepare(compiler, d);
        compiler.GenerateSequenceGroup({a, c});
        EXPECT_EQ(compiler.m_generator.mmpFixedEndBase,
                  (std::multimap<End, char>{{End(0, 0), 'g'}, {End(1, 0), 'g'}}));
        EXPECT_EQ(compiler.m_generator.mmpSameOrientationEnd,
                  (std::multimap<End, End>{{End(0, 0), End(1, 0)}, {End(1, 0), End(0, 0)}}));
        EXPECT_TRUE(compiler.m_generator.mmpMixedOrientationEnd.empty());
    }
    // 3WJ a, complement(b), c: b's arm end is its last letter, g, complemented.
    // With b's length above its mask the arm end names no letter.
    for (const uint32_t length : {6u, 10u}) {
        MVLDescription d;
        const uint32_t a = Unmasked(d, "a", 6);
        const uint32_t b = Masked(d, "b", "gttacg");
        d.m_vecSequenceDecls[b]->m_nLengthMax = length;
        const uint32_t c = Unmasked(d, "c", 6);
        d.Add3WJ(a, b, c, 0, 1, 0);
        design::Pool(d, 4);
        MVLCompiler compiler;
        Prepare(compiler, d);
        compiler.GenerateSequenceGroup({a, c});
        const std::multimap<End, char> letters =
            length == 6 ? std::multimap<End, char>{{End(0, 0), 'c'}, {End(1, 0), 'c'}}
                        : std::multimap<End, char>{};
        EXPECT_EQ(compiler.m_generator.mmpFixedEndBase, letters) << length;
        EXPECT_EQ(compiler.m_generator.mmpSameOrientationEnd,
                  (std::multimap<End, End>{{End(0, 0), End(1, 0)}, {End(1, 0), End(0, 0)}}));
    }
}

// A partner arm end whose sequence is a companion (only its known letters
// are handed over) relates to no entry: its letter there is unknown.
TEST(GroupGeneration, ArmEndsOfACompanionBeyondItsKnownLetters) {
    using End = MVLGenerator::MemberPosition;
    MVLDescription d;
    const uint32_t a = Unmasked(d, "a", 6);
    const uint32_t c = Masked(d, "c", "acgnnn");  // companion of a through x: acg
    const uint32_t x = Masked(d, "x", "ggggtt");
    const uint32_t b = Masked(d, "b", "tatata");
    Concat(d, x, a);
    Concat(d, x, c);
    d.Add3WJ(a, c, b, 0, 1, 0);  // (a, 0) meets (c, 5), where c holds an n
    design::Pool(d, 4);
    MVLCompiler compiler;
    Prepare(compiler, d);
    ASSERT_NO_THROW(compiler.GenerateSequenceGroup({a}));
    // Entries: c (acg), b (tatata), then the member a.
    ASSERT_EQ(compiler.m_generator.m_vecGCMin.size(), 3u);
    EXPECT_TRUE(compiler.m_generator.mmpMixedOrientationEnd.empty());
    EXPECT_EQ(compiler.m_generator.mmpSameOrientationEnd,
              (std::multimap<End, End>{{End(1, 0), End(2, 0)}}));
    EXPECT_EQ(compiler.m_generator.mmpFixedEndBase, (std::multimap<End, char>{{End(2, 0), 't'}}));
}

TEST(GroupGeneration, FailureNamesTheWholeGroup) {
    MVLDescription d;
    const uint32_t a = Masked(d, "a", "acgtt");
    Masked(d, "spare", "aacc");
    const uint32_t b = Masked(d, "b", "ssss");  // only g or c, but no GC at all
    SequenceProperties& rb = *d.m_vecSequenceDecls[b];
    rb.m_dGCMin = rb.m_dGCMax = 0.0;
    rb.m_bGCGiven = true;
    design::Pool(d, 4);
    MVLCompiler compiler;
    Prepare(compiler, d);
    EXPECT_FALSE(compiler.GenerateSequenceGroup({b, a}));
    EXPECT_EQ(compiler.m_strError, "failed to generate sequences  b a");
    EXPECT_FALSE(compiler.m_vecIsFixed[b]);
    EXPECT_EQ(compiler.m_nGenerated, 0);
}

TEST(GroupGeneration, FailureSaysWhenTheSearchGaveUp) {
    // b: eight letters of g and c only. The first texts drawn hardly ever
    // are, so the search takes many steps back; with too small a budget it
    // gives up and says so. A search that ends on its own, without a
    // solution, says nothing of the kind (FailureNamesTheWholeGroup).
    MVLDescription d;
    const uint32_t a = Masked(d, "a", "acgtt");
    const uint32_t b = Unmasked(d, "b", 8);
    SequenceProperties& rb = *d.m_vecSequenceDecls[b];
    rb.m_dGCMin = rb.m_dGCMax = 1.0;
    rb.m_bGCGiven = true;
    design::Pool(d, 4);
    struct Row {
        uint64_t budget;
        bool generated;
        const char* error;
    };
    for (const Row& row : {Row{5, false, "failed to generate sequences  b a: search budget exhausted"},
                           Row{MVLGenerator::kDefaultWorkBudget, true, ""}}) {
        SCOPED_TRACE(row.budget);
        MVLCompiler compiler;
        Prepare(compiler, d);
        compiler.m_generator.m_nWorkBudget = row.budget;
        EXPECT_EQ(compiler.GenerateSequenceGroup({b, a}), row.generated);
        EXPECT_EQ(compiler.m_strError, row.error);
        EXPECT_EQ(compiler.m_vecIsFixed[b], row.generated);
    }
}

TEST(GroupGeneration, GeneratedTextKeepsItsMaskAndItsStrandsJoinThePool) {
    MVLDescription d;
    const uint32_t a = Masked(d, "A", "gggg");
    const uint32_t b = Masked(d, "B", "caagttcn");
    Concat(d, a, b);
    design::Pool(d, 4);
    MVLCompiler compiler;
    Prepare(compiler, d);
    ASSERT_TRUE(compiler.GenerateSequenceGroup({b})) << compiler.m_strError;
    const std::string text = compiler.m_mapFixedSequences.at(b).bases;
    EXPECT_EQ(text.substr(0, 7), "caagttc");
    EXPECT_TRUE(OnlyBases(text)) << text;
    EXPECT_TRUE(Contains(compiler.m_vecConcreteStrands, "ggggcaag"));
}

TEST(GroupGeneration, LengthsBeyondTheLimitFail) {
    MVLDescription d;
    const uint32_t big = Unmasked(d, "big", 4294967295u);
    design::Pool(d, 4);
    MVLCompiler compiler;
    Prepare(compiler, d);
    EXPECT_FALSE(compiler.GenerateSequenceGroup({big}));
    EXPECT_EQ(compiler.m_strError, "length of big above 1000000");
}

// seq_mask = "aacgnnnn"; length = 5;  The group fails with a text instead of
// the generator's exception; a mask shorter than the length is filled up.
TEST(GroupGeneration, MaskAndLaterLengthDisagree) {
    for (const uint32_t length : {5u, 12u}) {
        SCOPED_TRACE(length);
        MVLDescription d;
        const uint32_t s = Masked(d, "s", "aacgnnnn");
        d.m_vecSequenceDecls[s]->m_nLengthMax = length;
        design::Pool(d, 4);
        MVLCompiler compiler;
        Prepare(compiler, d);
        const size_t pool = compiler.m_vecConcreteStrands.size();
        bool generated = false;
        ASSERT_NO_THROW(generated = compiler.GenerateSequenceGroup({s}));
        if (length == 5) {
            EXPECT_FALSE(generated);
            EXPECT_EQ(compiler.m_strError, "mask of s longer than its length 5");
            EXPECT_FALSE(compiler.m_vecIsFixed[s]);
            EXPECT_EQ(compiler.m_vecConcreteStrands.size(), pool);
        } else {
            ASSERT_TRUE(generated) << compiler.m_strError;
            const std::string& text = compiler.m_mapFixedSequences.at(s).bases;
            EXPECT_EQ(text.size(), 12u);
            EXPECT_EQ(text.substr(0, 4), "aacg");
            EXPECT_TRUE(OnlyBases(text)) << text;
        }
    }
}

}  // namespace

namespace {

using design::Concat;
using design::Masked;
using design::Unmasked;

// Puts texts in place as if the group had just generated them, with no
// strand marked used or ruled out yet (n_b 4).
void AsGenerated(MVLCompiler& compiler,
                 const std::vector<std::pair<uint32_t, const char*>>& texts) {
    for (const auto& text : texts) {
        compiler.m_mapFixedSequences.emplace(text.first, Sequence(text.second, 0));
        compiler.m_vecIsFixed[text.first] = true;
    }
    compiler.m_generator.m_vecUsed.Assign(256);
    compiler.m_generator.m_vecForbidden.Assign(256);
}

uint32_t Code(const char* strand) { return MVLGenerator::EncodeBaseStrand(Sequence(strand, 0)); }

// Two members generated together are unknown letters to each other: the
// strands across their junction are checked once both are known.
TEST(CoGeneratedJunctions, StrandsTakingLettersFromTwoMembers) {
    MVLDescription d;
    const uint32_t a = Masked(d, "a", "ggnn");
    const uint32_t b = Masked(d, "b", "nnaa");
    Concat(d, a, b);
    design::Pool(d, 4);
    MVLCompiler compiler;
    compiler.SetDescription(&d);
    MVLGenerator& g = compiler.m_generator;

    struct Case {
        const char* what;
        const char* used;       // a strand marked used, or null
        const char* forbidden;  // a strand ruled out, or null
        const char* pattern;    // a forbidden pattern, or null
        const char* problem;
    };
    const Case cases[] = {
        {"nothing in the way", nullptr, nullptr, nullptr, ""},
        {"the complement of taga is used", "tcta", nullptr, nullptr,
         "base strand taga between a and b reappears"},
        {"a strand inside a member is used", "ggct", nullptr, nullptr, ""},
        {"ctag is ruled out", nullptr, "ctag", nullptr, "base strand ctag between a and b is ruled out"},
        {"a pattern across the junction", nullptr, nullptr, "ctrg",
         "forbidden pattern ctrg between a and b"},
        {"a pattern inside a member", nullptr, nullptr, "ggc", "forbidden pattern ggc in a"},
        {"a pattern inside a member's given letters", nullptr, nullptr, "gg", ""},
        {"the reverse complement of a pattern inside a member", nullptr, nullptr, "gcc", ""},
        {"the reverse complement of a pattern across the junction", nullptr, nullptr, "tagc", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // As generated: ggCT and AGaa (capitals: the generated letters). Across
        // the junction: gcta, ctag and taga take generated letters of both.
        AsGenerated(compiler, {{a, "ggct"}, {b, "agaa"}});
        g.m_vecForbiddenPatterns.clear();
        if (c.used != nullptr) g.m_vecUsed.Set(Code(c.used));
        if (c.forbidden != nullptr) g.m_vecForbidden.Set(Code(c.forbidden));
        if (c.pattern != nullptr) g.m_vecForbiddenPatterns.emplace_back(c.pattern, 0);
        EXPECT_EQ(compiler.CheckGeneratedGroup({a, b}), c.problem);
    }
    // A member alone has no such strands.
    g.m_vecForbiddenPatterns.clear();
    g.m_vecUsed.Set(Code("tcta"));
    EXPECT_EQ(compiler.CheckGeneratedGroup({a}), "");
    // b's first letters known beforehand: taga takes generated letters of a alone.
    d.m_vecSequenceDecls[b]->m_seqMask = Sequence("agaa", 0);
    EXPECT_EQ(compiler.CheckGeneratedGroup({a, b}), "");
}

TEST(CoGeneratedJunctions, TheSameStrandAtTwoJunctionsReappears) {
    MVLDescription d;
    std::vector<uint32_t> ids;
    for (const char* name : {"a", "b", "c", "e"}) ids.push_back(Unmasked(d, name, 4));
    Concat(d, ids[0], ids[1]);
    Concat(d, ids[2], ids[3]);
    design::Pool(d, 4);
    MVLCompiler compiler;
    compiler.SetDescription(&d);
    // a - b and c - e both read aaac|gtca.
    AsGenerated(compiler, {{ids[0], "aaac"}, {ids[1], "gtca"}, {ids[2], "aaac"}, {ids[3], "gtca"}});
    EXPECT_EQ(compiler.CheckGeneratedGroup(ids), "base strand aacg between a and b reappears");
    // c and e known beforehand: their junction is the pool's (its marks), not the group's.
    EXPECT_EQ(compiler.CheckGeneratedGroup({ids[0], ids[1]}), "");
}

// Each junction is read from both of its sides, on either strand: one place
// each time, whatever the orientation of the arms.
TEST(CoGeneratedJunctions, BothSidesOfAJunctionAreOnePlace) {
    struct Case {
        const char* what;
        bool ca, cb;  // CONCAT [complement(]a[)], [complement(]b[)]
        const char* a;
        const char* b;
    };
    // Every design reads aaac|gtca across the junction.
    const Case cases[] = {
        {"a, b", false, false, "aaac", "gtca"},
        {"a, complement(b)", false, true, "aaac", "tgac"},
        {"complement(a), b", true, false, "gttt", "gtca"},
        {"complement(a), complement(b)", true, true, "gtca", "aaac"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MVLDescription d;
        const uint32_t a = Unmasked(d, "a", 4);
        const uint32_t b = Unmasked(d, "b", 4);
        Concat(d, a, b, c.ca, c.cb);
        design::Pool(d, 4);
        MVLCompiler compiler;
        compiler.SetDescription(&d);
        AsGenerated(compiler, {{a, c.a}, {b, c.b}});
        EXPECT_EQ(compiler.CheckGeneratedGroup({a, b}), "");
        // The strand across the middle is the one that takes two letters of each.
        compiler.m_generator.m_vecForbidden.Set(Code("acgt"));
        EXPECT_EQ(compiler.CheckGeneratedGroup({a, b}),
                  "base strand acgt between a and b is ruled out");
    }

    // A member shorter than n_b - 1 stands whole between its neighbours'
    // contexts: aaac|g|tcaa, where cgtc and gtca take letters of all three.
    MVLDescription d;
    const uint32_t a = Unmasked(d, "a", 4);
    const uint32_t s = Unmasked(d, "s", 1);
    const uint32_t b = Unmasked(d, "b", 4);
    Concat(d, a, s);
    Concat(d, s, b);
    design::Pool(d, 4);
    MVLCompiler compiler;
    compiler.SetDescription(&d);
    AsGenerated(compiler, {{a, "aaac"}, {s, "g"}, {b, "tcaa"}});
    EXPECT_EQ(compiler.CheckGeneratedGroup({a, s, b}), "");
    compiler.m_generator.m_vecUsed.Set(Code("tgac"));
    EXPECT_EQ(compiler.CheckGeneratedGroup({a, s, b}),
              "base strand gtca between s and b reappears");
}

// A member shorter than n_b - 1 with two 5' contexts and one 3' context: its
// walk pairs the 3' context with the first 5' context only, so the strand
// across the member from the second one was never chosen by it. p1 - s - b
// and p2 - s - b read ..ac|g|c.. and ..Xc|g|c.. (X the second letter from
// the end of p2).
TEST(CoGeneratedJunctions, StrandsAcrossAShortMemberFromEveryPairOfContexts) {
    struct Case {
        const char* what;
        const char* p2;
        int32_t tolerance;
        const char* ruledOut;  // a strand ruled out, or null
        const char* used;      // a strand marked used (by the pool or the walk), or null
        const char* problem;
    };
    const Case cases[] = {
        {"two different strands", "gggt", 0, nullptr, nullptr, ""},
        {"the same strand from both 5' contexts", "ttac", 0, nullptr, nullptr,
         "base strand acgc between p1 and s reappears"},
        {"a tolerance lets strands near the ends repeat", "ttac", 1, nullptr, nullptr, ""},
        {"the strand of the unpaired contexts is ruled out", "gggt", 0, "gtgc", nullptr,
         "base strand gtgc between p2 and s is ruled out"},
        {"the strand its walk chose is marked by that choice", "gggt", 0, nullptr, "acgc", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MVLDescription d;
        const uint32_t p1 = Masked(d, "p1", "aaac");
        const uint32_t p2 = Masked(d, "p2", c.p2);
        const uint32_t s = Unmasked(d, "s", 1);
        const uint32_t b = Masked(d, "b", "ctta");
        Concat(d, p1, s);
        Concat(d, p2, s);
        Concat(d, s, b);
        design::Pool(d, 4).m_nViolationTolerance = c.tolerance;
        MVLCompiler compiler;
        compiler.SetDescription(&d);
        AsGenerated(compiler, {{s, "g"}});
        if (c.ruledOut != nullptr) compiler.m_generator.m_vecForbidden.Set(Code(c.ruledOut));
        if (c.used != nullptr) compiler.m_generator.m_vecUsed.Set(Code(c.used));
        EXPECT_EQ(compiler.CheckGeneratedGroup({s}), c.problem);
    }
}

// A two-letter member joined to itself reads ca|ca|ca.. plainly: a strand in
// that run is not the middle of a fold, though it reads the same letters of
// the same sequence backwards. Here the walk pairs the run before the member
// with the run after it, and complement(a) with nothing after it; a - s
// reads X|ca|ca with X the complement of a's letter.
TEST(CoGeneratedJunctions, StrandsOfAShortMemberJoinedToItself) {
    struct Case {
        const char* a;
        const char* problem;
    };
    const Case cases[] = {
        {"c", ""},  // gcaca: not in the run
        {"t", "base strand acaca between a and s reappears"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        MVLDescription d;
        const uint32_t a = Masked(d, "a", c.a);
        const uint32_t s = Unmasked(d, "s", 2);
        Concat(d, s, s);
        Concat(d, a, s, true, false);
        design::Pool(d, 5);
        MVLCompiler compiler;
        compiler.SetDescription(&d);
        AsGenerated(compiler, {{s, "ca"}});
        compiler.m_generator.m_vecUsed.Assign(1024);
        compiler.m_generator.m_vecForbidden.Assign(1024);
        EXPECT_EQ(compiler.CheckGeneratedGroup({s}), c.problem);
    }
}

// The strands the walk never compared meet what stood before the walk: the
// pool, the fixed texts and the strands of earlier groups, as the marks were
// when the walk began. A strand the walk compared along one of its paths is
// left to it.
TEST(CoGeneratedJunctions, UnseenStrandsMeetTheMarksFromBeforeTheWalk) {
    struct Case {
        const char* what;
        bool loop;           // s joined to itself (s = "ca"), else p1 - s, p2 - s, s - b (s = "g")
        const char* before;  // a strand marked when the walk began
        const char* problem;
    };
    const Case cases[] = {
        {"across a one-letter member from its unpaired contexts", false, "gtgc",
         "base strand gtgc between p2 and s reappears"},
        {"its reverse complement", false, "gcac", "base strand gtgc between p2 and s reappears"},
        {"a strand from one context into the member only", false, "ggtg", ""},
        {"through a loop of a member joined to itself", true, "gtgtg",
         "base strand cacac between s and s reappears"},
        {"nothing of the group marked", true, "ggggg", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MVLDescription d;
        MVLCompiler compiler;
        uint32_t s = 0;
        if (c.loop) {
            s = Unmasked(d, "s", 2);
            Concat(d, s, s);
            design::Pool(d, 5);
            compiler.SetDescription(&d);
            AsGenerated(compiler, {{s, "ca"}});
            compiler.m_generator.m_vecUsed.Assign(1024);
            compiler.m_generator.m_vecForbidden.Assign(1024);
            compiler.m_generator.m_vecUsedAtWalkStart.Assign(1024);
        } else {
            const uint32_t p1 = Masked(d, "p1", "aaac");
            const uint32_t p2 = Masked(d, "p2", "gggt");
            s = Unmasked(d, "s", 1);
            const uint32_t b = Masked(d, "b", "ctta");
            Concat(d, p1, s);
            Concat(d, p2, s);
            Concat(d, s, b);
            design::Pool(d, 4);
            compiler.SetDescription(&d);
            AsGenerated(compiler, {{s, "g"}});
            compiler.m_generator.m_vecUsedAtWalkStart.Assign(256);
        }
        compiler.m_generator.m_vecUsedAtWalkStart.Set(Code(c.before));
        std::vector<uint32_t> completed;
        EXPECT_EQ(compiler.CheckGeneratedGroup({s}, &completed), c.problem);
        // Every strand the group completed is handed back, to be marked.
        if (!c.loop) {
            for (const char* strand : {"acgc", "gtgc", "cgct", "gctt"}) {
                EXPECT_NE(std::find(completed.begin(), completed.end(), Code(strand)), completed.end())
                    << strand;
            }
        }
    }
}

// Every dinucleotide is in the fixed f: two one-letter neighbours generated
// together cannot both be unique. One group for all used to report success.
TEST(CoGeneratedJunctions, OneGroupRefusesWhatTheColouringCannotGenerate) {
    MVLDescription d;
    Masked(d, "f", "aacagatccgctggtta");
    const uint32_t a = Unmasked(d, "a", 1);
    const uint32_t b = Unmasked(d, "b", 1);
    Concat(d, a, b);
    design::Pool(d, 2);
    MVLCompiler prepared;
    prepared.SetDescription(&d);
    prepared.PrepareJunctionStrands();

    for (const int32_t mode : {2, 1}) {
        SCOPED_TRACE(mode);
        MVLCompiler compiler;
        compiler.SetDescription(&d);
        ToolProperties options;
        options.m_nRandomSeed = 11;
        options.m_nGroupMode = mode;
        compiler.SetOptions(options);
        EXPECT_FALSE(compiler.Run());
        if (mode == 2) {
            // Nothing of the group is kept.
            const std::string& error = compiler.m_strError;
            EXPECT_EQ(error.substr(0, 44), "failed to generate sequences  f a b: base st");
            EXPECT_EQ(error.substr(error.size() - 26), " between a and b reappears");
            EXPECT_FALSE(compiler.m_vecIsFixed[b]);
            EXPECT_EQ(compiler.m_mapFixedSequences.count(b), 0u);
            EXPECT_EQ(design::Texts(compiler.m_vecConcreteStrands),
                      design::Texts(prepared.m_vecConcreteStrands));
            // Nor does any strand its walk chose stay marked used.
            EXPECT_EQ(compiler.m_generator.m_vecUsed.Count(), 0u);
        } else {
            // b comes first, with f, and finds taken every strand that a
            // letter of a before it would complete: no b leaves a a way in,
            // so that group fails already, and a is never tried.
            EXPECT_EQ(compiler.m_strError, "failed to generate sequences  f b");
            EXPECT_FALSE(compiler.m_vecIsFixed[b]);
        }
        EXPECT_FALSE(compiler.m_vecIsFixed[a]);
        EXPECT_EQ(compiler.m_mapFixedSequences.count(a), 0u);
    }
}

}  // namespace

namespace {

using design::Concat;
using design::Masked;
using design::Unmasked;

// A sequence generated earlier (a wildcard mask: its letters are generated,
// but not by the group checked) or by the group, with its text in place.
void Place(MVLCompiler& compiler, uint32_t id, const char* text) {
    compiler.m_mapFixedSequences.erase(id);
    compiler.m_mapFixedSequences.emplace(id, Sequence(text, 0));
    compiler.m_vecIsFixed[id] = true;
}

// A forbidden pattern counts across a junction as the pool report reads it
// from either side (a junction with a complemented arm reads differently from
// its two sides), as far from the junction as the pattern reaches, and inside
// one sequence only in the sequence's own reading. Only b is the group: a was
// generated before it.
TEST(GeneratedGroupCheck, ForbiddenPatternsAcrossJunctions) {
    struct Case {
        const char* what;
        bool complementB;  // CONCAT a, complement(b) instead of CONCAT a, b
        const char* a;
        const char* b;
        const char* pattern;
        const char* problem;
    };
    const Case cases[] = {
        // a - /b reads aaaaggca|tttttttt; b's own side reads aaaaaaaa|tgcctttt.
        {"across a - /b, which b's own side reads as atg", true, "aaaaggca", "aaaaaaaa", "cat",
         "forbidden pattern cat between a and b"},
        {"across a plain junction", false, "aaaaggca", "tttttttt", "cat",
         "forbidden pattern cat between a and b"},
        {"its reverse complement across a plain junction", false, "aaaaggaa", "tgcccccc", "cat", ""},
        {"inside the complemented stretch of b", true, "gggggggg", "gggatggg", "cat", ""},
        {"inside b in its own reading", true, "gggggggg", "gggatggg", "atg",
         "forbidden pattern atg in b"},
        {"further from the junction than n_b - 1 letters", false, "aaaaggca", "tttttttt",
         "aggcattt", "forbidden pattern aggcattt between a and b"},
        {"only in letters of a", false, "aggcaaaa", "tttttttt", "ggca", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MVLDescription d;
        const uint32_t a = Masked(d, "a", "nnnnnnnn");
        const uint32_t b = Unmasked(d, "b", 8);
        Concat(d, a, b, false, c.complementB);
        design::Pool(d, 4);
        MVLCompiler compiler;
        compiler.SetDescription(&d);
        compiler.m_generator.m_vecForbiddenPatterns = {Sequence(c.pattern, 0)};
        Place(compiler, a, c.a);
        Place(compiler, b, c.b);
        EXPECT_EQ(compiler.CheckGeneratedGroup({b}), c.problem);
    }
}

// With no_shorties a sequence shorter than n_b stands nowhere but in its own
// place, whether it comes from the same group or an earlier one, and no
// short forbidden-list entry stands where the group generated a letter.
TEST(GeneratedGroupCheck, ShortSequencesStandOnlyInTheirOwnPlace) {
    struct Case {
        const char* what;
        const char* s;       // the short sequence's text
        const char* a;       // the long one's
        bool sFirst;         // CONCAT s, a instead of CONCAT a, s
        std::vector<int> group;  // 0 s, 1 a, 2 the fixed f
        const char* problem;
    };
    const Case cases[] = {
        // s - a reads acg|aaa...: in its own place only.
        {"in its own place across the junction", "acg", "aaaaaaaaaaaa", true, {0, 1}, ""},
        // (Not aaacgaaaaaaa: s - a would then read acgaa at two places.)
        {"in a member of its group", "acg", "aaacgtaaaaaa", true, {0, 1},
         "short sequence acg stands in a"},
        {"complemented in a member of its group", "acg", "gcgtaaaaaaaa", true, {0, 1},
         "reverse complement of short sequence acg stands in a"},
        // a - s reads ...tacg|cgc.
        {"partly in its own place", "cgc", "tttttttttacg", false, {0, 1},
         "short sequence cgc stands between s and a"},
        {"in a sequence generated before it", "acg", "aaacgaaaaaaa", true, {0},
         "short sequence acg stands in a"},
        {"in a sequence known from the design", "gat", "aaaaaaaaaaaa", true, {0},
         "short sequence gat stands in f"},
        {"a member holds the short entry of the forbidden list", "ccc", "ttggtttttttt", true, {1},
         "short sequence gg stands in a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MVLDescription d;
        const uint32_t s = Unmasked(d, "s", 3);
        const uint32_t a = Masked(d, "a", "nnnnnnnnnnnn");
        const uint32_t f = Masked(d, "f", "ccgatgg");
        if (c.sFirst) {
            Concat(d, s, a);
        } else {
            Concat(d, a, s);
        }
        PoolProperties& pool = design::Pool(d, 5);
        pool.m_vecForbiddenList = {Sequence("gg", 0)};
        MVLCompiler compiler;
        compiler.SetDescription(&d);
        compiler.m_generator.m_bNoShorties = true;
        Place(compiler, s, c.s);
        Place(compiler, a, c.a);
        const uint32_t ids[] = {s, a, f};
        std::vector<uint32_t> group;
        for (const int k : c.group) group.push_back(ids[k]);
        EXPECT_EQ(compiler.CheckGeneratedGroup(group), c.problem);
        // The switch off: nothing of this is looked for.
        compiler.m_generator.m_bNoShorties = false;
        EXPECT_EQ(compiler.CheckGeneratedGroup(group), "");
    }
    // Letters the design gives are the design's own: gg in a's mask.
    MVLDescription d;
    Unmasked(d, "s", 3);
    const uint32_t a = Masked(d, "a", "ttggnnnnnnnn");
    design::Pool(d, 5).m_vecForbiddenList = {Sequence("gg", 0)};
    MVLCompiler compiler;
    compiler.SetDescription(&d);
    compiler.m_generator.m_bNoShorties = true;
    Place(compiler, a, "ttggtttttttt");
    EXPECT_EQ(compiler.CheckGeneratedGroup({a}), "");
}

}  // namespace
