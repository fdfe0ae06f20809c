/*
 * Checks the graph whose nodes are all 4^n base strands of length n, addressed by their code.
 * Building it fills tables for the reverse complement, the four successors and the forbidden
 * nodes, using the generator's switches, GC limits and pool as they stand at that moment. A later
 * change to any of these therefore takes effect only with another build. Used marks are kept apart
 * from the forbidden ones: they are set after a build and outlive the next one. The forbidden
 * nodes are compared with a slow reading of the rules on decoded text.
 */
#include "generator/mvl_generator.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "group_fixture.h"
#include "language/properties.h"

namespace {

// Length and node count have to agree before the build, which refuses other pairs. The shift
// limits this helper to n from 0 to 15, as 1u << 32 is undefined.
void Build(MVLGenerator& g, int32_t n) {
    g.m_nBaseStrandLength = n;
    g.m_dNodeCount = static_cast<double>(1u << (2 * n));
    g.BuildBaseStrandGraph();
}

struct Switches {
    bool ggg, aug, gug, uug, shorties;
    double gcMin, gcMax;
};

// The rules read directly: decode the node, search its text and that of its
// reverse complement. Empty pool entries and entries with letters other than
// a, c, g, t name no base strand and forbid nothing.
bool OracleForbidden(uint32_t v, uint32_t n, const Switches& s, const std::vector<Sequence>& pool) {
    const std::string text = MVLGenerator::DecodeBaseStrand(v, n).bases;
    const std::string rc = Dna(text).ReverseComplement().bases;
    if (text == rc) return true;
    auto holds = [&](const std::string& part) {
        return text.find(part) != std::string::npos || rc.find(part) != std::string::npos;
    };
    if (n > 2) {
        if (s.ggg && holds("ggg")) return true;
        // The switches name RNA triplets, while decoded strands are written with t, so aug is
        // searched as atg.
        if (s.aug && holds("atg")) return true;
        if (s.gug && holds("gtg")) return true;
        if (s.uug && holds("ttg")) return true;
    }
    if (s.shorties) {
        for (const Sequence& e : pool) {
            // Only entries strictly shorter than n count; one of length n does not forbid its own
            // node.
            if (!e.bases.empty() && e.length() < n && Concrete(e.bases) && holds(Lower(e.bases)))
                return true;
        }
    }
    if (s.gcMin > 0.0 || s.gcMax < 1.0) {
        // Both limits are inclusive. The reverse complement needs no check of its own because it
        // has the same share of g and c.
        const double gc = Dna(text).GCRatio();
        if (gc < s.gcMin || gc > s.gcMax) return true;
    }
    return false;
}

// Compares every node for n from 1 to 6 under all 32 switch combinations and four GC windows. The
// ten-letter pool entry is never shorter than n and so must not forbid anything.
TEST(BaseStrandGraph, ForbiddenNodesMatchTheRulesForEverySwitchSet) {
    std::vector<Sequence> pool = {Dna("AC"), Dna("t"), Dna(""), Dna("nn"), Dna("gga"),
                                  Dna("acgtacgtac")};
    // The first window switches the GC rule off. The second admits exactly one half, which no
    // strand of odd length can reach, so every node is then forbidden for odd n.
    const double windows[][2] = {{0.0, 1.0}, {0.5, 0.5}, {0.0, 0.25}, {0.3, 0.8}};
    for (uint32_t n = 1; n <= 6; ++n) {
        for (uint32_t bits = 0; bits < 32; ++bits) {
            for (const auto& window : windows) {
                const Switches s = {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0,
                                    (bits & 8) != 0, (bits & 16) != 0, window[0], window[1]};
                // A fresh generator per combination keeps switches and tables of the previous one
                // from leaking in.
                MVLGenerator g;
                g.SetPool(&pool);
                g.m_bNoGGG = s.ggg;
                g.m_bNoAuG = s.aug;
                g.m_bNoGUG = s.gug;
                g.m_bNoUUG = s.uug;
                g.m_bNoShorties = s.shorties;
                g.m_dBaseStrandGCMin = s.gcMin;
                g.m_dBaseStrandGCMax = s.gcMax;
                Build(g, static_cast<int32_t>(n));
                ASSERT_EQ(g.m_vecForbidden.size(), 1u << (2 * n));
                for (uint32_t v = 0; v < (1u << (2 * n)); ++v) {
                    ASSERT_EQ(!g.IsAllowed(v), OracleForbidden(v, n, s, pool))
                        << "n " << n << " switches " << bits << " gc " << window[0] << "-"
                        << window[1] << " node " << MVLGenerator::DecodeBaseStrand(v, n).bases;
                }
            }
        }
    }
}

TEST(BaseStrandGraph, InvariantsOfComplementAndSuccessors) {
    for (uint32_t n = 1; n <= 7; ++n) {
        MVLGenerator g;
        g.m_bNoGGG = g.m_bNoAuG = true;
        g.m_dBaseStrandGCMin = 0.25;
        Build(g, static_cast<int32_t>(n));
        const uint32_t count = 1u << (2 * n);
        ASSERT_EQ(g.m_vecComplement.size(), count);
        for (uint32_t v = 0; v < count; ++v) {
            const Sequence s = MVLGenerator::DecodeBaseStrand(v, n);
            const uint32_t w = g.m_vecComplement[v];
            // Taking the complement twice leads back to the start; a self-complementary node is
            // its own partner, so v and w may be equal.
            ASSERT_EQ(g.m_vecComplement[w], v);
            ASSERT_EQ(w, MVLGenerator::EncodeBaseStrand(s.ReverseComplement()));
            ASSERT_EQ(g.IsAllowed(v), g.IsAllowed(w));
            for (uint32_t b = 0; b < 4; ++b) {
                // A successor drops the first letter and appends one of the four: acg (6) followed
                // by t gives cgt, (6*4 + 3) mod 64 = 27. For n = 1, substr(1) is the empty string,
                // so only the new letter remains.
                const std::string next = s.bases.substr(1) + "acgt"[b];
                ASSERT_EQ(g.m_vecSuccessor[b][v], MVLGenerator::EncodeBaseStrand(Dna(next)));
            }
        }
    }
}

TEST(BaseStrandGraph, KnownSmallGraphs) {
    MVLGenerator g;
    Build(g, 1);
    for (uint32_t v = 0; v < 4; ++v) {
        EXPECT_TRUE(g.IsAllowed(v));
        for (uint32_t b = 0; b < 4; ++b) EXPECT_EQ(g.m_vecSuccessor[b][v], b);
    }
    // n = 2: at, ta, cg and gc are their own reverse complements.
    Build(g, 2);
    std::set<uint32_t> forbidden;
    for (uint32_t v = 0; v < 16; ++v) {
        if (!g.IsAllowed(v)) forbidden.insert(v);
    }
    // In codes, at is 3, cg is 1*4 + 2 = 6, gc is 2*4 + 1 = 9 and ta is 3*4 = 12.
    EXPECT_EQ(forbidden, std::set<uint32_t>({3, 6, 9, 12}));
    // n = 3, no_GGG: exactly ggg and ccc; odd n has no self-complementary node.
    g.m_bNoGGG = true;
    // The same generator is built again, so the nodes forbidden for n = 2 must be gone: 3, 6, 9
    // and 12 are allowed here. With odd n the middle letter would have to pair with itself, which
    // leaves only ccc (21) and ggg (42).
    Build(g, 3);
    forbidden.clear();
    for (uint32_t v = 0; v < 64; ++v) {
        if (!g.IsAllowed(v)) forbidden.insert(v);
    }
    EXPECT_EQ(forbidden, std::set<uint32_t>({21, 42}));
    // Forbid leaves a forbidden node forbidden.
    g.Forbid(0);
    g.Forbid(0);
    EXPECT_FALSE(g.IsAllowed(0));
}

TEST(BaseStrandGraph, MendedShortEntries) {
    // An empty pool entry would forbid every node, and nn would be read as aa.
    std::vector<Sequence> pool = {Dna(""), Dna("nn"), Dna("acgu")};
    MVLGenerator g;
    g.SetPool(&pool);
    g.m_bNoShorties = true;
    Build(g, 5);
    // aacca contains aa, so it would be forbidden if the n's of nn were taken by their code 0.
    EXPECT_TRUE(g.IsAllowed(MVLGenerator::EncodeBaseStrand(Dna("aacca"))));
    EXPECT_TRUE(g.IsAllowed(MVLGenerator::EncodeBaseStrand(Dna("ccacg"))));
    // A concrete short entry forbids the nodes holding it or its complement.
    pool.push_back(Dna("CgA"));
    Build(g, 5);
    // acgaa holds cga and atcgc holds its reverse complement tcg; acgca holds neither.
    EXPECT_FALSE(g.IsAllowed(MVLGenerator::EncodeBaseStrand(Dna("acgaa"))));
    EXPECT_FALSE(g.IsAllowed(MVLGenerator::EncodeBaseStrand(Dna("atcgc"))));
    EXPECT_TRUE(g.IsAllowed(MVLGenerator::EncodeBaseStrand(Dna("acgca"))));
}

// 4^16 = 4294967296 is the right count for n = 16 but does not fit 32 bits, so the length alone
// has to cause the refusal there. The fields are set by hand because the shift in Build is
// undefined for 16 and -1.
TEST(BaseStrandGraph, RefusesLengthsTheNodeCountCannotHold) {
    for (int32_t n : {0, 16, -1}) {
        MVLGenerator g;
        g.m_nBaseStrandLength = n;
        g.m_dNodeCount = 4294967296.0;
        try {
            g.BuildBaseStrandGraph();
            ADD_FAILURE() << n;
        } catch (const std::string& text) {
            EXPECT_EQ(text, "MVLGenerator::BuildBaseStrandGraph(): Invalid parameters!");
        }
    }
    MVLGenerator g;
    g.m_nBaseStrandLength = 4;
    // One less than 4^4 = 256: a valid length with the wrong count is refused too.
    g.m_dNodeCount = 255.0;
    EXPECT_THROW(g.BuildBaseStrandGraph(), std::string);
}

std::set<uint32_t> UsedNodes(const MVLGenerator& g) {
    std::set<uint32_t> used;
    for (uint32_t v = 0; v < g.m_vecUsed.size(); ++v) {
        if (g.m_vecUsed[v]) used.insert(v);
    }
    return used;
}

TEST(BaseStrandGraph, PoolAndMaskedStrandsMarkNodeAndComplement) {
    std::vector<Sequence> pool = {Dna("ACGT"), Dna("aacgn"), Dna("nnn")};
    MVLGenerator g;
    g.SetPool(&pool);
    Build(g, 3);
    g.MarkPoolBaseStrandsUsed();
    // ACG/cgt (6, 27) and aac/gtt (1, 47); windows with n mark nothing.
    EXPECT_EQ(UsedNodes(g), std::set<uint32_t>({1, 6, 27, 47}));
    // The distinct windows stay in the list.
    EXPECT_EQ(g.m_vecBaseStrands.size(), 5u);

    MVLGenerator h;
    h.SetPool(&pool);
    Build(h, 3);
    const std::vector<Sequence> masked = {Dna("acgNNacg"), Dna("ccUc"), Dna("tt")};
    // Only acg marks anything: windows touching N or U are skipped and tt is shorter than n. Nodes
    // 1 and 47 stay unmarked although the pool is set, so the marks come from the given list
    // alone.
    h.MarkBaseStrandsUsed(&masked);
    EXPECT_EQ(UsedNodes(h), std::set<uint32_t>({6, 27}));
    // A null list adds no marks and leaves the earlier ones in place.
    h.MarkBaseStrandsUsed(nullptr);
    EXPECT_EQ(UsedNodes(h), std::set<uint32_t>({6, 27}));
}

TEST(BaseStrandGraph, UsedMarksSurviveRebuild) {
    std::vector<Sequence> pool;
    MVLGenerator g;
    g.SetPool(&pool);
    Build(g, 4);
    // Marks this single node only; the complement of taga (200), tcta (220), stays unmarked,
    // unlike with the pool and masked strands.
    g.MarkUsed(200);
    g.MarkUsed(3);
    g.ClearUsed(3);
    g.m_bNoGGG = true;
    Build(g, 4);
    EXPECT_EQ(UsedNodes(g), std::set<uint32_t>({200}));
    // The usage counts are sized only when reuse acceptance is on.
    EXPECT_TRUE(g.m_vecUsageCount.empty());
    ToolProperties options;
    options.m_nAcceptanceMode = 1;
    g.m_pOptions = &options;
    Build(g, 4);
    // One zero count for each of the 4^4 = 256 nodes.
    EXPECT_EQ(g.m_vecUsageCount, std::vector<uint32_t>(256, 0u));
    EXPECT_EQ(UsedNodes(g), std::set<uint32_t>({200}));
}

}  // namespace
