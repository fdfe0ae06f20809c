/*
 * Checks the plain state of MVLGenerator: the values a new object holds, what its setters leave
 * behind, and how a seed determines the random draws. Each test builds its own generator and reads
 * the public members directly, so no state passes from one test to another. The seed tests compare
 * sequences of draws, which depend on the order of calls because every draw advances the generator
 * it is taken from.
 */
#include "generator/mvl_generator.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Takes the generator by reference, so the caller's random source moves on by count draws; a
// second call continues the stream instead of repeating it.
std::vector<double> Draws(RandomGenerator& g, int count) {
    std::vector<double> v;
    for (int i = 0; i < count; ++i) v.push_back(g.NextDouble());
    return v;
}

TEST(MVLGeneratorSettings, FreshGeneratorHoldsInitialValues) {
    const MVLGenerator g;
    EXPECT_EQ(g.m_pPool, nullptr);
    EXPECT_EQ(g.m_pMaskedStrands, nullptr);
    EXPECT_EQ(g.m_pOptions, nullptr);
    EXPECT_EQ(g.m_pBaseOrigins, nullptr);
    EXPECT_TRUE(g.m_vecBaseStrands.empty());
    EXPECT_TRUE(g.m_vecUsed.empty());
    EXPECT_TRUE(g.m_vecComplement.empty());
    EXPECT_TRUE(g.m_vecSuccessor[0].empty());
    EXPECT_EQ(g.m_nBaseStrandLength, 0);
    EXPECT_EQ(g.m_dDefaultGCMin, 0.0);
    EXPECT_EQ(g.m_dDefaultGCMax, 1.0);
    EXPECT_EQ(g.m_dDefaultTmMin, 0.0);
    EXPECT_EQ(g.m_dDefaultTmMax, 150.0);
    EXPECT_EQ(g.m_dDefaultDGMin, -1e10);
    EXPECT_EQ(g.m_dDefaultDGMax, 1e10);
    EXPECT_EQ(g.m_dBaseStrandGCMin, 0.0);
    EXPECT_EQ(g.m_dBaseStrandGCMax, 1.0);
    EXPECT_EQ(g.m_dHomologyMax, 1.0);
    // One expectation covers all six flags: a single true flag fails it, but the message does not
    // tell which one.
    EXPECT_FALSE(g.m_bNoGGG || g.m_bNoFraying || g.m_bNoAuG || g.m_bNoGUG || g.m_bNoUUG ||
                 g.m_bNoShorties);
    EXPECT_EQ(g.m_dSampleConc, 1e-9);
    EXPECT_EQ(g.m_dNaConc, 0.12);
    EXPECT_EQ(g.m_dMgConc, 0.0);
    EXPECT_EQ(g.m_dFormamideConc, 0.0);
    EXPECT_EQ(g.m_nTmMethod, 5);
    EXPECT_EQ(g.m_nSaltMethod, 3);
    // The random source is as its own constructor leaves it.
    EXPECT_EQ(g.m_rng.Counter(), 1);
    EXPECT_EQ(g.m_rng.Key(), 0u);
}

// Most list setters are called twice, the second time with less content, so that appending or
// merging instead of replacing would show up in the size or the values.
TEST(MVLGeneratorSettings, SettersReplaceWholeContent) {
    MVLGenerator g;
    g.SetGCBounds({0.1, 0.2, 0.3}, {0.9, 0.8, 0.7});
    // The empty upper list must clear the three earlier values, even though the lower list still
    // gets one entry.
    g.SetGCBounds({0.4}, {});
    EXPECT_EQ(g.m_vecGCMin, std::vector<double>({0.4}));
    EXPECT_TRUE(g.m_vecGCMax.empty());
    g.SetTmBounds({50, 51}, {60, 61});
    g.SetDGBounds({-20}, {-5});
    EXPECT_EQ(g.m_vecTmMax, std::vector<double>({60, 61}));
    EXPECT_EQ(g.m_vecDGMin, std::vector<double>({-20}));
    g.SetGCGiven({true, false, true});
    g.SetGCGiven({false});
    EXPECT_EQ(g.m_vecGCGiven, std::vector<bool>({false}));
    g.SetSameSeq5End({{0, 0, 0}, {1, 1, 1}});
    g.SetSameSeq5End({{2}});
    EXPECT_EQ(g.vecSameSeq5End, std::vector<std::vector<uint32_t>>({{2}}));
    g.SetComplBase5End({{0, 1}, {0, 2}, {3, 4}});
    // Key 5 does not occur in the first call, so a merge would leave more than one entry.
    g.SetComplBase5End({{5, 0}});
    EXPECT_EQ(g.mapComplBase5End.size(), 1u);
    EXPECT_TRUE(g.mapSameBase5End.empty());
    g.SetInterSeqPair3End({MVLGenerator::PathTriple(1, 2, 1), MVLGenerator::PathTriple(0, 3, 2)});
    g.SetInterSeqPair3End({MVLGenerator::PathTriple(4, 4, 4)});
    EXPECT_EQ(g.setInterSeqPair3End.size(), 1u);
    g.SetFixedEndBases({{{0, 0}, 'g'}, {{1, 5}, 'c'}});
    g.SetFixedEndBases({{{2, 0}, 'a'}});
    ASSERT_EQ(g.mmpFixedEndBase.size(), 1u);
    EXPECT_EQ(g.mmpFixedEndBase.begin()->second, 'a');

    std::vector<Sequence> pool;
    const std::vector<std::vector<uint32_t>> origins;
    g.SetPool(&pool);
    g.SetBaseOrigins(&origins);
    g.SetSequenceCount(7);
    // Equal addresses show that the generator refers to the caller's vectors and holds no copy;
    // they must outlive its use of them.
    EXPECT_EQ(g.m_pPool, &pool);
    EXPECT_EQ(g.m_pBaseOrigins, &origins);
    EXPECT_EQ(g.m_nSequenceCount, 7);

    // All six arguments differ from each other and from the initial values, so a swapped or
    // ignored one is noticed.
    g.SetThermoParameters(2e-6, 0.05, 0.01, 0.1, 2, 1);
    EXPECT_EQ(g.m_dSampleConc, 2e-6);
    EXPECT_EQ(g.m_dNaConc, 0.05);
    EXPECT_EQ(g.m_dMgConc, 0.01);
    EXPECT_EQ(g.m_dFormamideConc, 0.1);
    EXPECT_EQ(g.m_nTmMethod, 2);
    EXPECT_EQ(g.m_nSaltMethod, 1);
}

TEST(MVLGeneratorSettings, RandomSeedDerivesSecondSeed) {
    // Seed, draw x, reseed with x * 2^31 truncated.
    for (int32_t seed : {0, 1, 12345, -5, INT32_MAX, INT32_MIN}) {
        RandomGenerator reference;
        reference.SetSeed(seed);
        const double x = reference.NextDouble();
        // For example, x = 0.25 gives the second seed 536870912. With x below 1 the product stays
        // below 2^31 and fits int32_t.
        reference.SetSeed(static_cast<int32_t>(x * 2147483648.0));

        MVLGenerator g;
        g.SetRandomSeed(seed);
        // The recorded seed is the caller's, not the derived one.
        EXPECT_EQ(g.m_nSeedUsed, seed);
        // The counters are compared first, since the draws below advance both generators.
        EXPECT_EQ(g.m_rng.Counter(), reference.Counter()) << seed;
        EXPECT_EQ(Draws(g.m_rng, 10), Draws(reference, 10)) << seed;
    }
}

TEST(MVLGeneratorSettings, SameSeedRestoresSameDraws) {
    MVLGenerator g;
    g.SetRandomSeed(42);
    const std::vector<double> first = Draws(g.m_rng, 8);
    // A negative seed changes the key; seeding with 42 again must not keep it.
    g.SetRandomSeed(-9);
    EXPECT_NE(Draws(g.m_rng, 8), first);
    g.SetRandomSeed(42);
    EXPECT_EQ(Draws(g.m_rng, 8), first);
    EXPECT_EQ(g.m_nSeedUsed, 42);
}

}  // namespace
