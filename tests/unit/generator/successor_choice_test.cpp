#include "generator/mvl_generator.h"

#include <gtest/gtest.h>

#include "group_fixture.h"

#include <cmath>
#include <string>
#include <vector>

#include "language/properties.h"

namespace {

uint32_t Code(const std::string& text) { return MVLGenerator::EncodeBaseStrand(Dna(text)); }

// A hand-made step: np paths, members given by their first paths. Every path
// is relevant, links to itself and shows the letter n unless a test says
// otherwise. The fields name the parts of the walk and of the step that the
// choice reads.
struct Step {
    std::vector<Sequence> pool;
    MVLGenerator g;
    ExtensionWalk walk;
    WalkStep step;
    std::vector<uint32_t>& vecNode = walk.vecNode;
    std::vector<uint32_t>& vecNextNode = walk.vecNextNode;
    std::vector<uint32_t>& vecMemberStart = walk.vecMemberStart;
    std::vector<char>& vecLetter = step.vecLetter;
    std::vector<bool>& vecRelevant = step.vecRelevant;
    std::vector<bool>& vecFixed = step.vecFixed;
    std::vector<bool>& vecResting = step.vecResting;
    uint32_t& p = step.p;
    std::vector<uint32_t>& vecPos = walk.vecPos;
    std::vector<uint32_t>& vecLengths = walk.vecLengths;
    uint32_t& maxLen = walk.maxLen;
    std::vector<Sequence>& vecSequence = walk.vecSequence;
    std::vector<uint32_t>& vecSameSeq = step.vecSameSeq;
    bool& fraying = step.bFraying;
    bool& outer = step.bOuterTolerance;
    bool& inner = step.bInnerTolerance;
    bool& core = step.bCore;

    Step(uint32_t n, const std::vector<std::string>& nodes, const std::vector<uint32_t>& starts) {
        g.SetPool(&pool);
        g.m_nBaseStrandLength = static_cast<int32_t>(n);
        g.m_dNodeCount = std::pow(4.0, n);
        g.BuildBaseStrandGraph();
        const uint32_t np = static_cast<uint32_t>(nodes.size());
        for (const std::string& node : nodes) vecNode.push_back(Code(node));
        vecNextNode.assign(np, 0xDEADu);
        vecMemberStart = starts;
        vecLetter.assign(np, 'n');
        vecRelevant.assign(np, true);
        vecFixed.assign(np, false);
        p = 5;
        maxLen = 10;
        const size_t m = starts.size();
        vecResting.assign(m, false);
        vecPos.assign(m, 5);
        vecLengths.assign(m, 10);
        vecSequence.assign(m, Dna(std::string(10 + 2 * n - 1, 'a')));
        for (uint32_t l = 0; l < np; ++l) vecSameSeq.push_back(l);
        g.ResetTested(np, 20);
        g.m_vecGuilty.assign(m, false);
        g.m_vecComplete.assign(m, false);
        g.m_vecFrozenUntil.assign(m, 0);
    }

    bool Choose() { return g.ChooseSuccessors(walk, step); }
    uint32_t Last(uint32_t path) const { return vecNextNode[path] & 3u; }
};

TEST(SuccessorChoice, FreeChoiceTakesOneDrawAndItsIndex) {
    for (int32_t seed = 1; seed <= 40; ++seed) {
        Step s(3, {"acg"}, {0});
        s.g.SetRandomSeed(seed);
        RandomGenerator copy = s.g.m_rng;
        const double r = copy.NextDouble();
        ASSERT_TRUE(s.Choose());
        // acg followed by a, c, g or t: none is forbidden or used.
        EXPECT_EQ(s.Last(0), static_cast<uint32_t>(std::floor(4 * r))) << seed;
        EXPECT_EQ(s.vecNextNode[0], (Code("cg") << 2) | s.Last(0));
        // Exactly one draw was taken.
        EXPECT_EQ(s.g.m_rng.NextDouble(), copy.NextDouble());
        EXPECT_TRUE(s.g.m_vecTested[s.Last(0)][0][s.p]);
    }
}

TEST(SuccessorChoice, FrayingAllowsOnlyCAndGUnlessGiven) {
    for (int32_t seed = 1; seed <= 40; ++seed) {
        Step s(3, {"aaa"}, {0});
        s.g.SetRandomSeed(seed);
        s.fraying = true;
        ASSERT_TRUE(s.Choose());
        EXPECT_TRUE(s.Last(0) == 1 || s.Last(0) == 2);
    }
    Step s(3, {"aaa"}, {0});
    s.fraying = true;
    s.vecLetter[0] = 'A';
    ASSERT_TRUE(s.Choose());
    EXPECT_EQ(s.Last(0), 0u);
    // With no_fraying the member's own first or last base is c or g at any
    // step: a short member places its last base before step maxLen - 1.
    for (uint32_t position : {0u, 5u}) {
        for (int32_t seed = 1; seed <= 40; ++seed) {
            Step t(3, {"aaa"}, {0});
            t.g.SetRandomSeed(seed);
            t.g.m_bNoFraying = true;
            t.vecPos = {position};
            t.vecLengths = {6};
            ASSERT_TRUE(t.Choose());
            EXPECT_TRUE(t.Last(0) == 1 || t.Last(0) == 2) << position << " " << seed;
        }
    }
}

TEST(SuccessorChoice, LetterMatchingNoBaseBlamesTheMember) {
    Step s(3, {"acg", "acg"}, {0});
    s.vecLetter = {'u', 'n'};
    const RandomGenerator before = s.g.m_rng;
    EXPECT_FALSE(s.Choose());
    EXPECT_TRUE(s.g.m_vecGuilty[0]);
    // No candidate, no draw.
    RandomGenerator after = s.g.m_rng, copy = before;
    EXPECT_EQ(after.NextDouble(), copy.NextDouble());
}

TEST(SuccessorChoice, GivenLettersPerPath) {
    // One path shows g, the other a wildcard: that one places t.
    Step s(3, {"acg", "ttt"}, {0});
    s.vecLetter = {'g', 'r'};
    ASSERT_TRUE(s.Choose());
    EXPECT_EQ(s.vecNextNode[0], Code("cgg"));
    EXPECT_EQ(s.vecNextNode[1], Code("ttt"));
}

TEST(SuccessorChoice, UsedNodes) {
    // Free: a used node is refused on a relevant path, accepted otherwise.
    {
        Step s(3, {"acg"}, {0});
        for (const char* used : {"cga", "cgc", "cgg"}) s.g.MarkUsed(Code(used));
        ASSERT_TRUE(s.Choose());
        EXPECT_EQ(s.vecNextNode[0], Code("cgt"));
        Step t(3, {"acg"}, {0});
        for (const char* used : {"cga", "cgc", "cgg", "cgt"}) t.g.MarkUsed(Code(used));
        EXPECT_FALSE(t.Choose());
        t.vecRelevant[0] = false;
        t.g.m_vecGuilty[0] = false;
        EXPECT_TRUE(t.Choose());
    }
    // Given: a used node is refused unless the member is frozen at this step
    // or the window is fixed by the template.
    {
        Step s(3, {"acg"}, {0});
        s.vecLetter[0] = 'c';
        s.g.MarkUsed(Code("cgc"));
        EXPECT_FALSE(s.Choose());
        s.g.m_vecFrozenUntil[0] = s.p + 1;
        EXPECT_TRUE(s.Choose());
        s.g.ResetTested(1, 20);
        s.g.m_vecFrozenUntil[0] = s.p;
        EXPECT_FALSE(s.Choose());
        s.vecFixed[0] = true;
        EXPECT_TRUE(s.Choose());
    }
}

TEST(SuccessorChoice, TestedBasesAreNotTriedAgain) {
    Step s(3, {"acg"}, {0});
    s.g.m_vecTested[0][0][s.p] = s.g.m_vecTested[1][0][s.p] = s.g.m_vecTested[3][0][s.p] = true;
    ASSERT_TRUE(s.Choose());
    EXPECT_EQ(s.Last(0), 2u);
    s.vecLetter[0] = 'g';
    EXPECT_FALSE(s.Choose());
}

TEST(SuccessorChoice, FoldCentreMayBeSelfComplementary) {
    // n = 4, the 5' context is the member's own complement next to it: at step
    // n/2 - 1 the window is its own reverse complement and is accepted.
    Step s(4, {"tcga"}, {0});
    s.g.SetComplBase5End({{0, 0}});
    s.p = 1;
    s.vecLetter[0] = 'g';
    ASSERT_TRUE(s.Choose());
    // Placing g after ...a makes the window's first two letters the
    // complements of its last two: cg + ag read back -> ctag.
    EXPECT_EQ(s.vecNextNode[0], Code("ctag"));
    EXPECT_FALSE(s.g.IsAllowed(Code("ctag")));
    // One step earlier the window is just as self-complementary (cgcg) but it
    // is not the centre: refused.
    Step t(4, {"tcga"}, {0});
    t.g.SetComplBase5End({{0, 0}});
    t.p = 0;
    t.vecLetter[0] = 'g';
    EXPECT_FALSE(t.Choose());
    EXPECT_FALSE(t.g.IsAllowed(Code("cgcg")));
    // The centre is excused only for being its own complement: ctag outside
    // the base-strand GC window stays forbidden.
    Step u(4, {"tcga"}, {0});
    u.g.SetComplBase5End({{0, 0}});
    u.g.m_dBaseStrandGCMin = 0.6;
    u.g.BuildBaseStrandGraph();
    u.p = 1;
    u.vecLetter[0] = 'g';
    EXPECT_FALSE(u.Choose());
    EXPECT_TRUE(u.g.IsAllowedAtFoldCentre(Code("cgcg")));
    EXPECT_FALSE(u.g.IsAllowedAtFoldCentre(Code("ctag")));
}

TEST(SuccessorChoice, FixedEndBaseIsNotPlacedFreely) {
    for (int32_t seed = 1; seed <= 40; ++seed) {
        Step s(3, {"aca"}, {0});
        s.g.SetRandomSeed(seed);
        s.vecPos[0] = 0;
        s.g.SetFixedEndBases({{{0, 0}, 'g'}});
        ASSERT_TRUE(s.Choose());
        EXPECT_NE(s.Last(0), 2u);
        // Also on a path whose window does not count for uniqueness.
        Step t(3, {"aca"}, {0});
        t.g.SetRandomSeed(seed);
        t.vecPos[0] = 9;  // the member's last base
        t.vecRelevant[0] = false;
        t.g.SetFixedEndBases({{{0, 9}, 'g'}});
        ASSERT_TRUE(t.Choose());
        EXPECT_NE(t.Last(0), 2u);
    }
    // A given g is placed all the same.
    Step s(3, {"aca"}, {0});
    s.vecPos[0] = 0;
    s.vecLetter[0] = 'g';
    s.g.SetFixedEndBases({{{0, 0}, 'g'}});
    ASSERT_TRUE(s.Choose());
    EXPECT_EQ(s.Last(0), 2u);
}

TEST(SuccessorChoice, RestingMembers) {
    Step s(3, {"acg", "ttc"}, {0, 1});
    s.vecResting[0] = true;
    s.vecLetter[1] = 'a';
    ASSERT_TRUE(s.Choose());
    EXPECT_EQ(s.vecNextNode[0], 0xDEADu);
    // A resting path counts its last base as tried at this step.
    EXPECT_TRUE(s.g.m_vecTested[2][0][s.p]);
    EXPECT_TRUE(s.g.m_vecTested[0][1][s.p]);
    s.g.m_vecGuilty[0] = true;
    s.g.ResetTested(2, 20);
    EXPECT_FALSE(s.Choose());
}

TEST(SuccessorChoice, ConflictsWithEarlierMembers) {
    // Two members on different contexts reach the same node: the second one is
    // refused, unless the paths are linked and repetition is tolerated.
    {
        Step s(3, {"acg", "gcg"}, {0, 1});
        s.vecLetter = {'t', 't'};
        EXPECT_FALSE(s.Choose());
        EXPECT_TRUE(s.g.m_vecGuilty[1]);
        Step t(3, {"acg", "gcg"}, {0, 1});
        t.vecLetter = {'t', 't'};
        t.vecSameSeq = {1, 0};
        t.outer = true;
        EXPECT_TRUE(t.Choose());
        t.outer = false;
        t.g.m_vecGuilty.assign(2, false);
        t.g.ResetTested(2, 20);
        EXPECT_FALSE(t.Choose());
    }
    // The complement of a node chosen before: acg, then cgt.
    {
        Step s(3, {"aac", "acg"}, {0, 1});
        s.vecLetter = {'g', 't'};
        EXPECT_FALSE(s.Choose());
        EXPECT_TRUE(s.g.m_vecGuilty[1]);
    }
}

TEST(SuccessorChoice, EarlierRestingMemberDoesNotShiftTheRelevanceLookup) {
    // Member 0 rests; members 1 and 2 reach the same node on relevant paths
    // while member 0's first path is not relevant: still a repeat.
    Step s(3, {"aaa", "acg", "gcg"}, {0, 1, 2});
    s.vecResting[0] = true;
    s.vecRelevant[0] = false;
    s.vecLetter = {'n', 't', 't'};
    EXPECT_FALSE(s.Choose());
    EXPECT_TRUE(s.g.m_vecGuilty[2]);
}

TEST(SuccessorChoice, UsedNodeIsNotExcusedByAWindowThatDoesNotCount) {
    // Member 0 reaches cgt on a path whose window does not count; member 1
    // reaches the used node cgt on a counting path: refused.
    Step s(3, {"acg", "gcg"}, {0, 1});
    s.vecRelevant[0] = false;
    s.vecLetter = {'t', 't'};
    s.g.MarkUsed(Code("cgt"));
    EXPECT_FALSE(s.Choose());
    EXPECT_TRUE(s.g.m_vecGuilty[1]);
}

TEST(SuccessorChoice, CandidateBasesDoNotConflictWithEachOther) {
    // Two unlinked paths of one member: with base a they reach tca and gga;
    // with base c path 0 reaches tcc, the complement of gga, which must not
    // count against c. All four bases are candidates.
    for (int32_t seed = 1; seed <= 60; ++seed) {
        Step s(3, {"atc", "agg"}, {0});
        s.g.SetRandomSeed(seed);
        RandomGenerator copy = s.g.m_rng;
        const uint32_t want = static_cast<uint32_t>(std::floor(4 * copy.NextDouble()));
        ASSERT_TRUE(s.Choose());
        EXPECT_EQ(s.Last(0), want) << seed;
        EXPECT_EQ(s.Last(1), want);
    }
}

TEST(SuccessorChoice, LinkWalkEndsOnACycleWithoutThePath) {
    // Path 1's links run into the cycle 2 -> 3 -> 2 that never reaches path 1.
    Step s(3, {"acg", "gcg", "aaa", "ccc"}, {0, 1, 2, 3});
    s.vecLetter = {'t', 't', 'a', 'a'};
    s.vecSameSeq = {0, 2, 3, 2};
    s.outer = true;
    EXPECT_FALSE(s.Choose());
    EXPECT_TRUE(s.g.m_vecGuilty[1]);
}

TEST(SuccessorChoice, WeightedChoiceOfModeTwo) {
    // Weights 1.0, 0.5 and 1.0 (total 2.5): a reuse weighs the acceptance value.
    ToolProperties options;
    options.m_nAcceptanceMode = 2;
    options.m_dAcceptanceValue = 0.5;
    for (int32_t seed = 1; seed <= 60; ++seed) {
        Step s(3, {"acg"}, {0});
        s.g.m_pOptions = &options;
        s.g.SetRandomSeed(seed);
        s.g.m_vecTested[0][0][s.p] = true;  // candidates c, g, t
        s.g.MarkUsed(Code("cgg"));          // g is a reuse
        RandomGenerator copy = s.g.m_rng;
        const double product = copy.NextDouble() * 2.5;
        const uint32_t want = product < 1.0 ? 1 : (product < 1.5 ? 2 : 3);
        ASSERT_TRUE(s.Choose());
        EXPECT_EQ(s.Last(0), want) << seed;
    }
}

}  // namespace
