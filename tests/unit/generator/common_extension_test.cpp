#include "generator/mvl_generator.h"

#include <gtest/gtest.h>

#include "group_fixture.h"

#include <string>
#include <vector>

namespace {

std::string Refusal(MVLGenerator& g, const Group& group, std::vector<Sequence>* extensions = nullptr) {
    std::vector<Sequence> own = Texts(group.templates);
    std::vector<Sequence>& ext = extensions != nullptr ? *extensions : own;
    try {
        g.CheckExtensionArguments(Texts(group.c5), ext, Texts(group.c3), group.groupStart,
                                  group.lengths, group.nb);
    } catch (const std::string& text) {
        return text;
    }
    return "";
}

const char kInvalid[] = "MVLGenerator::CommonExtension(): Invalid parameters!";

Group TwoMembers() {
    Group group;
    group.c5 = {"acgt", "", "ggtt"};
    group.c3 = {"", "tt", "caca"};
    group.templates = {"nnnnnn", ""};
    group.lengths = {6, 5};
    group.groupStart = {2};
    return group;
}

TEST(CommonExtensionChecks, RefusalsInOrder) {
    std::vector<Sequence> pool;
    MVLGenerator g;
    Group group = TwoMembers();
    LoadIsolated(g, group);
    // The pool comes first, whatever else is wrong.
    group.nb = 0;
    EXPECT_EQ(Refusal(g, group), "MVLGenerator::CommonExtension(): Invalid pool pointer!");
    g.SetPool(&pool);
    EXPECT_EQ(Refusal(g, group), kInvalid);
    for (uint32_t nb : {16u, 17u}) {
        group.nb = nb;
        EXPECT_EQ(Refusal(g, group), kInvalid) << nb;
    }
    group.nb = 4;
    EXPECT_EQ(Refusal(g, group), "");

    struct Case {
        void (*change)(Group&);
        std::string text;
    };
    const Case cases[] = {
        {[](Group& x) { x.c5.clear(); }, kInvalid},
        {[](Group& x) { x.c3.clear(); }, kInvalid},
        {[](Group& x) { x.c3.pop_back(); }, kInvalid},
        {[](Group& x) { x.templates.push_back(""); }, kInvalid},
        {[](Group& x) { x.lengths.push_back(3); }, kInvalid},
        // Sizes come before template lengths.
        {[](Group& x) { x.templates[1] = "acgtacg"; x.lengths.push_back(1); }, kInvalid},
        {[](Group& x) { x.templates[1] = "acgtac"; }, "MVLGenerator::CommonExtension(): Pregenerated sequence has invalid length!"},
        // Inputs the walk would read out of range: group starts that do not
        // increase inside the paths, a member without steps.
        {[](Group& x) { x.groupStart = {3}; }, kInvalid},
        {[](Group& x) { x.groupStart = {0}; }, kInvalid},
        {[](Group& x) { x.groupStart = {1, 1}; x.templates.push_back(""); x.lengths.push_back(2); }, kInvalid},
        {[](Group& x) { x.lengths[1] = 0; }, kInvalid},
    };
    for (const Case& c : cases) {
        Group changed = TwoMembers();
        c.change(changed);
        MVLGenerator h;
        h.SetPool(&pool);
        LoadIsolated(h, TwoMembers());
        EXPECT_EQ(Refusal(h, changed), c.text);
    }

    // An empty template list is filled with one empty DNA template per member.
    std::vector<Sequence> empty;
    EXPECT_EQ(Refusal(g, group, &empty), "");
    ASSERT_EQ(empty.size(), 2u);
    EXPECT_TRUE(empty[0].bases.empty() && empty[1].bases.empty());
    EXPECT_EQ(empty[0].naType, 0);
}

TEST(CommonExtensionChecks, BoundVectorsInOrder) {
    std::vector<Sequence> pool;
    const Group group = TwoMembers();
    struct Case {
        int wrongFrom;  // this bound vector and the ones after it have one entry
        const char* text;
    };
    const Case cases[] = {
        {0, "MVLGenerator::CommonExtension(): Invalid length of m_vecGCMin!"},
        {1, "MVLGenerator::CommonExtension(): Invalid length of m_vecGCMax!"},
        {2, "MVLGenerator::CommonExtension(): Invalid length of m_vecTmMin!"},
        {3, "MVLGenerator::CommonExtension(): Invalid length of m_vecTmMax!"},
        {4, "MVLGenerator::CommonExtension(): Invalid length of m_vecDGMin!"},
        {5, "MVLGenerator::CommonExtension(): Invalid length of m_vecDGMax!"},
    };
    for (const Case& c : cases) {
        MVLGenerator g;
        g.SetPool(&pool);
        LoadIsolated(g, group);
        std::vector<double>* bounds[6] = {&g.m_vecGCMin, &g.m_vecGCMax, &g.m_vecTmMin,
                                          &g.m_vecTmMax, &g.m_vecDGMin, &g.m_vecDGMax};
        for (int i = 0; i < 6; ++i) *bounds[i] = i < c.wrongFrom ? std::vector<double>(2, 1.0)
                                                                  : std::vector<double>(1, 1.0);
        EXPECT_EQ(Refusal(g, group), c.text);
        // Empty vectors are accepted.
        for (int i = c.wrongFrom; i < 6; ++i) bounds[i]->clear();
        EXPECT_EQ(Refusal(g, group), "");
    }
}

TEST(CommonExtensionChecks, RelationsTheWalkReadsAreChecked) {
    std::vector<Sequence> pool;
    const Group group = TwoMembers();
    struct Case {
        void (*change)(MVLGenerator&);
    };
    const Case cases[] = {
        {[](MVLGenerator& g) { g.SetGCGiven({true}); }},
        {[](MVLGenerator& g) { g.SetTmGiven({}); }},
        {[](MVLGenerator& g) { g.vecSameSeq5End.pop_back(); }},
        {[](MVLGenerator& g) { g.vecSameSeq3End[1].resize(3); }},
        {[](MVLGenerator& g) { g.vecSameSeq5End[0][2] = 3; }},
        {[](MVLGenerator& g) { g.SetComplBase5End({{0, 4}}); }},
        {[](MVLGenerator& g) { g.SetSameBase3End({{3, 0}}); }},
        {[](MVLGenerator& g) { g.SetSameBase5End({{-1, 0}}); }},
        {[](MVLGenerator& g) { g.SetSameOrientationEnds({{{0, 0}, {2, 0}}}); }},
        {[](MVLGenerator& g) { g.SetMixedOrientationEnds({{{0, 0}, {1, 5}}}); }},
    };
    for (const Case& c : cases) {
        MVLGenerator g;
        g.SetPool(&pool);
        LoadIsolated(g, group);
        EXPECT_EQ(Refusal(g, group), "");
        c.change(g);
        EXPECT_EQ(Refusal(g, group), kInvalid);
    }
    MVLGenerator g;
    g.SetPool(&pool);
    LoadIsolated(g, group);
    g.SetMixedOrientationEnds({{{0, 0}, {1, 4}}});
    g.SetComplBase5End({{2, 3}});
    EXPECT_EQ(Refusal(g, group), "");
}

// Builds the walk state of a checked group.
struct Prepared {
    std::vector<Sequence> pool;
    MVLGenerator g;
    ExtensionWalk walk;

    explicit Prepared(const Group& group, std::vector<Sequence> poolEntries = {})
        : pool(std::move(poolEntries)) {
        g.SetPool(&pool);
        LoadIsolated(g, group);
    }
    void Prepare(const Group& group) {
        std::vector<Sequence> ext = Texts(group.templates);
        g.CheckExtensionArguments(Texts(group.c5), ext, Texts(group.c3), group.groupStart,
                                  group.lengths, group.nb);
        g.PrepareExtension(walk, Texts(group.c5), ext, Texts(group.c3), group.groupStart,
                           group.lengths, group.nb, 0, 0);
    }
    std::string Line(const std::vector<std::vector<bool>>& matrix, uint32_t path) const {
        std::string line;
        for (const std::vector<bool>& row : matrix) line += row[path] ? '1' : '0';
        return line;
    }
};

TEST(CommonExtensionPreparation, PathsTemplatesAndSteps) {
    Group group = TwoMembers();
    Prepared p(group);
    p.Prepare(group);
    const ExtensionWalk& w = p.walk;
    EXPECT_EQ(w.m, 2u);
    EXPECT_EQ(w.np, 3u);
    EXPECT_EQ(w.maxLen, 6u);
    EXPECT_EQ(w.vecPathMember, std::vector<uint32_t>({0, 0, 1}));
    // Missing context letters are n on both sides.
    EXPECT_EQ(w.vecPathTemplates[0].bases, "acgtnnnnnnnnnn");
    EXPECT_EQ(w.vecPathTemplates[1].bases, "nnnnnnnnnnttnn");
    EXPECT_EQ(w.vecPathTemplates[2].bases, "ggttnnnnncaca");
    // Steps: the member and up to n - 1 letters of the 3' context; the walk
    // lasts until the last 3' step of every path, which member 1 takes from
    // step maxLen on.
    EXPECT_EQ(w.vecPathSteps, std::vector<uint32_t>({6, 8, 8}));
    EXPECT_EQ(w.T, 9u);
    EXPECT_EQ(w.vecFinishStep, std::vector<uint32_t>({8, 9}));
    EXPECT_EQ(w.vecNode[0], MVLGenerator::EncodeBaseStrand(Dna("acgt")));
    EXPECT_EQ(w.vecNode[1], 0u);
    EXPECT_EQ(w.vecSequence[0].bases, "acgtnnnnnnaaa");
    EXPECT_EQ(w.vecSequence[1].bases, "ggttaaaaaaaa");
    EXPECT_EQ(w.c0, 0u);
    // Bounds default for every member.
    EXPECT_EQ(p.g.m_vecTmMax, std::vector<double>(2, 150.0));
    EXPECT_EQ(p.g.m_vecTested[3].size(), 3u);
    EXPECT_EQ(p.g.m_vecTested[3][2].size(), 9u);
    EXPECT_EQ(p.g.m_vecForbiddenMatchers.size(), 3u);
    EXPECT_EQ(p.g.m_vecForbiddenMatchers[0].size(), 10u);
}

TEST(CommonExtensionPreparation, CompleteAndPaddedTemplates) {
    Group group;
    group.c5 = {"", ""};
    group.c3 = {"", ""};
    group.templates = {"ACGTAC", "ac"};
    group.lengths = {6, 5};
    group.groupStart = {1};
    Prepared p(group);
    p.Prepare(group);
    // A concrete template of full length is complete; a shorter one is filled
    // with n and generated.
    EXPECT_EQ(p.g.m_vecComplete, std::vector<bool>({true, false}));
    EXPECT_EQ(p.walk.c0, 1u);
    EXPECT_EQ(p.walk.vecPathTemplates[1].bases, "nnnnacnnnnnnn");
    EXPECT_EQ(p.walk.vecSequence[1].bases, "aaaaacnnnaaa");
    EXPECT_EQ(p.walk.vecPathSteps, std::vector<uint32_t>({6, 5}));
}

TEST(CommonExtensionPreparation, RelevanceLines) {
    struct Case {
        std::string c5, c3, tpl;
        uint32_t length, nb;
        const char* relevance;
        const char* fixing;
    };
    const Case cases[] = {
        // Both contexts concrete and at least n long: every window counts.
        {"aaaa", "cccc", "", 6, 4, "111111111", "000000000"},
        // Contexts of n letters n: only the member's own windows.
        {"nnnn", "nnnn", "", 6, 4, "000111000", "000000000"},
        // Two context letters: row 0 starts before the context, row 1 does not.
        {"ac", "", "", 6, 4, "011111", "000000"},
        {"", "", "", 6, 4, "000111", "000000"},
        // A fixed template: its windows that lie inside it are fixing.
        {"gggg", "tt", "acgtac", 6, 4, "11111111", "11111111"},
        {"gggg", "tn", "acgtac", 6, 4, "11111110", "11111110"},
        // n = 1: a window is one base.
        {"", "", "", 3, 1, "111", "000"},
        {"a", "g", "cg", 2, 1, "11", "11"},
    };
    for (const Case& c : cases) {
        Group group;
        group.c5 = {c.c5};
        group.c3 = {c.c3};
        group.templates = {c.tpl};
        group.lengths = {c.length};
        group.nb = c.nb;
        Prepared p(group);
        p.Prepare(group);
        EXPECT_EQ(p.Line(p.walk.vecRelevanceMatrix, 0), c.relevance) << c.c5 << "|" << c.c3;
        EXPECT_EQ(p.Line(p.walk.vecFixingMatrix, 0), c.fixing) << c.c5 << "|" << c.c3;
    }
}

TEST(CommonExtensionPreparation, RelevanceWhereTheContextRunsIntoTheMember) {
    // n = 4, one member of length 6 whose 5' context is its own reverse
    // complement right next to it (distance 0): the context letters become
    // known as the member's bases are placed, so row 0 (three context letters,
    // only one of them known) does not count, rows 1 and 2 do.
    Group group;
    group.c5 = {"nnnn"};
    group.c3 = {""};
    group.templates = {""};
    group.lengths = {6};
    Prepared p(group);
    p.g.SetComplBase5End({{0, 0}});
    p.Prepare(group);
    EXPECT_EQ(p.Line(p.walk.vecRelevanceMatrix, 0), "011111");
    // The same context holding the member itself (a cycle) at distance 1.
    Prepared q(group);
    q.g.SetSameBase5End({{0, 1}});
    q.Prepare(group);
    EXPECT_EQ(q.Line(q.walk.vecRelevanceMatrix, 0), "000111");
    // 3' side: the member's complement at distance 0 of a context of n letters
    // n; the windows that reach past the fold centre are left out.
    Group back;
    back.c5 = {"aaaa"};
    back.c3 = {"nnnn"};
    back.templates = {""};
    back.lengths = {6};
    Prepared r(back);
    r.g.SetComplBase3End({{0, 0}});
    r.Prepare(back);
    EXPECT_EQ(r.Line(r.walk.vecRelevanceMatrix, 0), "111111110");
}

TEST(CommonExtensionPreparation, ShortMemberRestsUntilTheLongOneEnds) {
    // n = 4, lengths 6 and 3: the short member moves at steps 0 to 2, rests at
    // 3 to 5 and moves again at 6 to 8 in its 3' context; the long one, without
    // a 3' context, is done after step 5.
    Group group;
    group.c5 = {"aaaa", "cccc"};
    group.c3 = {"", "gggg"};
    group.templates = {"", ""};
    group.lengths = {6, 3};
    group.groupStart = {1};
    Prepared p(group);
    p.Prepare(group);
    ASSERT_EQ(p.walk.T, 9u);
    std::string longRests, shortRests;
    for (uint32_t step = 0; step < p.walk.T; ++step) {
        longRests += MVLGenerator::MemberRests(p.walk, 0, step) ? 'r' : 'm';
        shortRests += MVLGenerator::MemberRests(p.walk, 1, step) ? 'r' : 'm';
    }
    EXPECT_EQ(longRests, "mmmmmmrrr");
    EXPECT_EQ(shortRests, "mmmrrrmmm");
}

}  // namespace
