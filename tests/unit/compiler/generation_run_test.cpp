#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/mvl_compiler.h"
#include "design_fixture.h"

namespace {

using design::Concat;
using design::Texts;
using design::Masked;
using design::Unmasked;
using Groups = std::vector<std::vector<uint32_t>>;

TEST(GenerationRun, JunctionStrandsOfKnownSequences) {
    // n_b 4: a strand takes up to 3 letters of either side.
    MVLDescription d;
    const uint32_t before = Masked(d, "before", "ttacgt");
    const uint32_t wild = Masked(d, "wild", "nnnnnn");
    const uint32_t fixed3 = Masked(d, "fixed3", "ggg");
    const uint32_t shortMask = Masked(d, "short", "ac");
    const uint32_t two = Masked(d, "two", "gt");
    const uint32_t plain = Unmasked(d, "plain", 6);
    Concat(d, before, wild);
    Concat(d, before, fixed3);
    Concat(d, before, shortMask);
    Concat(d, two, wild);
    Concat(d, plain, fixed3);
    PoolProperties& pool = design::Pool(d, 4);
    pool.m_vecForbiddenList = {Sequence("ggnn", 0), Sequence("", 0), Sequence("aattt", 0)};
    MVLCompiler compiler;
    compiler.SetDescription(&d);
    compiler.PrepareJunctionStrands();

    // before supplies the 5' context acgt to wild, fixed3 and short; two
    // supplies gt to wild; plain (no mask) a run of n to fixed3, and has no
    // strands of its own.
    EXPECT_EQ(Texts(compiler.m_vecConcreteStrands),
              (std::vector<std::string>{"ttacgt", "ggg", "ac", "gt",  // fixed texts in id order
                                        "cgtggg", "cgtac",            // seen from before
                                        "cgtggg",                     // seen from fixed3
                                        "cgtac",                      // seen from short
                                        "ggnn", "aattt"}));           // the forbidden list
    EXPECT_EQ(Texts(compiler.m_vecMaskedStrands),
              (std::vector<std::string>{"nnnnnn",           // the mask of wild
                                        "cgtnnn",           // before - wild, seen from before
                                        "cgtnnn", "gtnnn",  // seen from wild
                                        "nnnggg",           // plain - fixed3, seen from fixed3
                                        "gtnnn"}));         // two - wild, seen from two
}

TEST(GenerationRun, StrategiesFormTheirGroups) {
    // A chain A - B - C of long sequences.
    MVLDescription chain;
    const uint32_t a = Masked(chain, "A", "nnnnnnnn");
    const uint32_t b = Masked(chain, "B", "nnnnnnnn");
    const uint32_t c = Masked(chain, "C", "nnnnnnnn");
    Concat(chain, a, b);
    Concat(chain, b, c);
    design::Pool(chain, 4);
    MVLCompiler compiler;
    compiler.SetDescription(&chain);
    EXPECT_EQ(compiler.BreadthFirstGroups(), (Groups{{0}, {1}, {2}}));
    EXPECT_EQ(compiler.ColourGroups(), (Groups{{1}, {0, 2}}));
    EXPECT_EQ(compiler.m_nColours, 2u);

    // Breadth first from the root: A's neighbour C comes before B.
    MVLDescription bfs;
    Masked(bfs, "A", "acgt");
    Masked(bfs, "B", "acgt");
    Masked(bfs, "C", "acgt");
    Masked(bfs, "D", "acgt");
    Concat(bfs, 0, 2);
    Concat(bfs, 2, 1);
    MVLCompiler breadth;
    breadth.SetDescription(&bfs);
    EXPECT_EQ(breadth.BreadthFirstGroups(), (Groups{{0}, {2}, {1}, {3}}));

    // Without junctions, and with a sequence joined to itself, one colour.
    MVLDescription loose;
    const uint32_t self = Masked(loose, "x1", "nnnn");
    Masked(loose, "X2", "nnnn");
    Masked(loose, "y1", "nnnn");
    Masked(loose, "z1", "nnnn");
    Concat(loose, self, self);
    MVLCompiler colours;
    colours.SetDescription(&loose);
    EXPECT_EQ(colours.ColourGroups(), (Groups{{0, 1, 2, 3}}));
    EXPECT_EQ(colours.m_nColours, 1u);
    EXPECT_EQ(colours.XYGroups(), (Groups{{0, 1}, {2}}));

    MVLDescription empty;
    MVLCompiler nothing;
    nothing.SetDescription(&empty);
    EXPECT_TRUE(nothing.ColourGroups().empty());
    EXPECT_TRUE(nothing.BreadthFirstGroups().empty());
    for (const int32_t mode : {0, 1, 2, 3}) {
        nothing.m_options.m_nGroupMode = mode;
        EXPECT_TRUE(nothing.Run()) << mode;
        EXPECT_EQ(nothing.m_nGenerated, 0);
    }
}

TEST(GenerationRun, GCWindowBeforeAnUnknownNeighbour) {
    // CONCAT a, b; both 40 letters with GC_ratio [0.4;0.6] at n_b 12, one
    // sequence a group: a is generated first, with eleven letters of b not
    // known yet after it. A GC ratio out of its window must send the search
    // back into a's own letters (seed 5 drew one at first).
    MVLDescription d;
    const uint32_t a = Unmasked(d, "a", 40);
    const uint32_t b = Unmasked(d, "b", 40);
    for (const uint32_t id : {a, b}) {
        SequenceProperties& record = *d.m_vecSequenceDecls[id];
        record.m_dGCMin = 0.4;
        record.m_dGCMax = 0.6;
        record.m_bGCGiven = true;
    }
    Concat(d, a, b);
    design::Pool(d, 12);
    for (int32_t seed = 4; seed <= 6; ++seed) {
        MVLCompiler compiler;
        compiler.SetDescription(&d);
        ToolProperties options;
        options.m_nRandomSeed = seed;
        options.m_nGroupMode = 0;
        compiler.SetOptions(options);
        ASSERT_TRUE(compiler.Run()) << seed << ": " << compiler.m_strError;
        for (const uint32_t id : {a, b}) {
            const double gc = compiler.m_mapFixedSequences.at(id).GCRatio();
            EXPECT_TRUE(gc >= 0.4 && gc <= 0.6) << seed << " " << gc;
        }
    }
}

TEST(GenerationRun, SeedsAndRefusals) {
    MVLDescription d;
    Masked(d, "a", "acgtta");
    PoolProperties& pool = design::Pool(d, 4);
    MVLCompiler compiler;
    compiler.SetDescription(&d);

    ToolProperties options;
    options.m_nRandomSeed = -5;
    compiler.SetOptions(options);
    EXPECT_TRUE(compiler.Run());  // everything is fixed
    EXPECT_TRUE(compiler.m_bGenerated);
    EXPECT_EQ(compiler.m_nGenerated, 0);
    EXPECT_EQ(compiler.m_nSeedUsed, -5);
    EXPECT_EQ(compiler.m_options.m_nRandomSeed, -5);
    EXPECT_EQ(compiler.m_generator.m_nSeedUsed, -5);
    EXPECT_EQ(compiler.m_generator.m_pPool, nullptr);

    options.m_nRandomSeed = 0;
    compiler.SetOptions(options);
    EXPECT_TRUE(compiler.Run());
    EXPECT_NE(compiler.m_nSeedUsed, 0);
    EXPECT_EQ(compiler.m_options.m_nRandomSeed, compiler.m_nSeedUsed);

    options.m_nGroupMode = 7;
    compiler.SetOptions(options);
    try {
        compiler.Run();
        FAIL() << "no exception";
    } catch (const std::string& text) {
        EXPECT_EQ(text, "MVLCompiler::GenerateAllSequences(): invalid group size");
    }

    // A length the generator cannot take is refused before anything changes.
    for (const int32_t nb : {0, -1, 16}) {
        pool.m_nUniquenessMin = nb;
        compiler.m_strError = "kept";
        const size_t strands = compiler.m_vecConcreteStrands.size();
        EXPECT_THROW(compiler.Run(), std::string) << nb;
        EXPECT_EQ(compiler.m_strError, "kept");
        EXPECT_EQ(compiler.m_vecConcreteStrands.size(), strands);
    }
}

}  // namespace
