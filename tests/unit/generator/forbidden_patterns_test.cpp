#include "generator/mvl_generator.h"

#include <gtest/gtest.h>

#include "group_fixture.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "sequence/random_generator.h"

namespace {

TEST(ForbiddenPatterns, MatchesIupacTruthTable) {
    // For every letter, the bases a, c, g, t it stands for.
    struct Case { char letter; const char* bases; };
    const Case cases[] = {
        {'a', "a"}, {'c', "c"}, {'g', "g"}, {'t', "t"}, {'r', "ag"}, {'y', "ct"},
        {'m', "ac"}, {'k', "gt"}, {'s', "cg"}, {'w', "at"}, {'b', "cgt"}, {'d', "agt"},
        {'h', "act"}, {'v', "acg"}, {'n', "acgt"}, {'u', ""}, {'x', ""}, {'-', ""},
        {'\0', ""}, {'N', "acgt"}, {'R', "ag"}, {'U', ""}, {'T', "t"},
    };
    for (const Case& c : cases) {
        for (int32_t base = 0; base < 4; ++base) {
            const bool want = std::string(c.bases).find("acgt"[base]) != std::string::npos;
            EXPECT_EQ(MVLGenerator::MatchesIupac(base, &c.letter), want) << c.letter << base;
        }
        const int32_t beyond = 4;
        EXPECT_FALSE(MVLGenerator::MatchesIupac(beyond, &c.letter));
    }
}

TEST(ForbiddenPatterns, MatchesMask) {
    EXPECT_TRUE(MVLGenerator::MatchesMask(Dna("acgt"), Dna("nnnn")));
    EXPECT_FALSE(MVLGenerator::MatchesMask(Dna("acgu"), Dna("nnnu")));
    EXPECT_TRUE(MVLGenerator::MatchesMask(Dna("ACGT"), Dna("mSkT")));
    EXPECT_FALSE(MVLGenerator::MatchesMask(Dna("acgt"), Dna("nnn")));
    EXPECT_FALSE(MVLGenerator::MatchesMask(Dna("ncgt"), Dna("nnnn")));
    EXPECT_TRUE(MVLGenerator::MatchesMask(Dna(""), Dna("")));
}

// Feeds text letter by letter; returns the positions at which a pattern
// was completed.
std::vector<uint32_t> Feed(const MVLGenerator& g, const std::string& text,
                           const std::vector<std::set<uint32_t>>& fixed = {}) {
    MVLGenerator::MatcherStates states = g.FreshMatcherStates();
    std::vector<uint32_t> hits;
    for (uint32_t i = 0; i < text.size(); ++i) {
        const std::set<uint32_t> none;
        if (g.AdvanceForbiddenMatchers(states, &text[i], i < fixed.size() ? fixed[i] : none))
            hits.push_back(i);
        for (const std::vector<uint32_t>& list : states) {
            // One entry 0 always remains.
            EXPECT_EQ(std::count(list.begin(), list.end(), 0u), 1);
        }
    }
    return hits;
}

TEST(ForbiddenPatterns, MatcherExamples) {
    MVLGenerator g;
    g.m_vecForbiddenPatterns = {Dna("ggs")};
    EXPECT_EQ(Feed(g, "ggc"), std::vector<uint32_t>({2}));
    EXPECT_EQ(Feed(g, "gaggc"), std::vector<uint32_t>({4}));
    // A letter other than a, c, g, t is not fed: the states stay.
    EXPECT_EQ(Feed(g, "ggnc"), std::vector<uint32_t>({3}));
    g.m_vecForbiddenPatterns = {Dna("nnn")};
    EXPECT_EQ(Feed(g, "acgta"), std::vector<uint32_t>({2, 3, 4}));
    // A pattern letter that matches no base can never be completed, nor an
    // empty pattern.
    g.m_vecForbiddenPatterns = {Dna("aua"), Dna("")};
    EXPECT_TRUE(Feed(g, "aaaaaaaa").empty());
    // Completion is tolerated where the pattern's index is in the set.
    g.m_vecForbiddenPatterns = {Dna("cgt"), Dna("gt")};
    std::vector<std::set<uint32_t>> fixed(8);
    fixed[3] = {0};
    EXPECT_EQ(Feed(g, "acgt", fixed), std::vector<uint32_t>({3}));  // gt is not tolerated
    fixed[3] = {0, 1};
    EXPECT_TRUE(Feed(g, "acgt", fixed).empty());
}

TEST(ForbiddenPatterns, MatcherAgreesWithMaskOverRandomPatterns) {
    const std::string alphabet = "acgtrymkswbdhvnacgtACGTNu";
    RandomGenerator rng;
    rng.SetSeed(-2024);
    auto pick = [&](const std::string& from) {
        return from[static_cast<size_t>(rng.NextDouble() * from.size())];
    };
    for (int round = 0; round < 2000; ++round) {
        MVLGenerator g;
        const int patternCount = 1 + static_cast<int>(rng.NextDouble() * 3);
        for (int p = 0; p < patternCount; ++p) {
            std::string pattern;
            const int length = 1 + static_cast<int>(rng.NextDouble() * 6);
            for (int i = 0; i < length; ++i) pattern += pick(alphabet);
            g.m_vecForbiddenPatterns.push_back(Dna(pattern));
        }
        std::string stream;
        for (int i = 0; i < 40; ++i) stream += pick("acgtacgtACGTn");
        // The oracle: a completion at fed letter i means that some pattern fits
        // the window of fed letters ending there.
        std::string fed;
        std::vector<uint32_t> want;
        for (uint32_t i = 0; i < stream.size(); ++i) {
            if (std::string("acgtACGT").find(stream[i]) == std::string::npos) continue;
            fed += stream[i];
            for (const Sequence& p : g.m_vecForbiddenPatterns) {
                if (p.length() <= fed.size() &&
                    MVLGenerator::MatchesMask(Dna(fed.substr(fed.size() - p.length())), p)) {
                    want.push_back(i);
                    break;
                }
            }
        }
        ASSERT_EQ(Feed(g, stream), want) << stream;
    }
}

TEST(ForbiddenPatterns, FixedRunMatches) {
    MVLGenerator g;
    g.m_nBaseStrandLength = 4;
    g.m_vecForbiddenPatterns = {Dna("cgt"), Dna(""), Dna("nn")};
    g.FindForbiddenInFixedRuns(Dna("nnnnacgtnn"), true);
    ASSERT_EQ(g.m_vecFixedRunMatches.size(), 10u);
    std::vector<std::set<uint32_t>> want(10);
    want[5] = {2};
    want[6] = {2};
    want[7] = {0, 2};
    EXPECT_EQ(g.m_vecFixedRunMatches, want);
    // Matches ending inside the 5' context (positions below n) are recorded
    // only when asked for.
    g.FindForbiddenInFixedRuns(Dna("acgtnACGT"), true);
    want.assign(9, {});
    want[6] = {2};
    want[7] = {2};
    want[8] = {0, 2};
    EXPECT_EQ(g.m_vecFixedRunMatches, want);
    g.FindForbiddenInFixedRuns(Dna("acgtnACGT"), false);
    want[1] = {2};
    want[2] = {2};
    want[3] = {0, 2};
    EXPECT_EQ(g.m_vecFixedRunMatches, want);
    g.FindForbiddenInFixedRuns(Dna(""), false);
    EXPECT_TRUE(g.m_vecFixedRunMatches.empty());
}

TEST(ForbiddenPatterns, WriteBaseStrand) {
    MVLGenerator g;
    g.m_nBaseStrandLength = 3;
    const uint32_t cgt = MVLGenerator::EncodeBaseStrand(Dna("cgt"));
    Sequence s = Dna("aaaaaa");
    g.WriteBaseStrand(s, 2, cgt);
    EXPECT_EQ(s.bases, "aacgta");
    // Nothing is written at or beyond the end.
    s = Dna("GGGGG");
    g.WriteBaseStrand(s, 3, cgt);
    EXPECT_EQ(s.bases, "GGGcg");
    g.WriteBaseStrand(s, 9, cgt);
    EXPECT_EQ(s.bases, "GGGcg");
    // A sequence shorter than n takes the last letters of the code.
    s = Dna("GG");
    g.WriteBaseStrand(s, 0, cgt);
    EXPECT_EQ(s.bases, "gt");
}

}  // namespace
