#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "compiler/mvl_compiler.h"
#include "design_fixture.h"

namespace {

using Rows = std::vector<std::vector<uint32_t>>;
using O = MVLCompiler::Origins;

// Numbers the paths of one side in order and closes their cycles.
Rows SameSeq(const MVLCompiler& compiler, const std::vector<O>& origins, bool fivePrime) {
    Rows rows;
    MVLCompiler::PathByOrigins first, last;
    std::set<O> distinct;
    for (const O& o : origins) {
        if (fivePrime) {
            compiler.NumberPathPrefixes5End(o, rows, first, last);
        } else {
            compiler.NumberPathPrefixes3End(o, rows, first, last);
        }
        distinct.insert(o);
    }
    if (fivePrime) {
        compiler.BuildSameSeq5End(distinct, rows, first, last);
    } else {
        compiler.BuildSameSeq3End(distinct, rows, first, last);
    }
    return rows;
}

TEST(PathRelations, SameSequenceCyclesByTailsAndHeads) {
    MVLCompiler compiler;
    // N = 3, so 6 is the fill of a short context.
    struct Case {
        const char* what;
        std::vector<O> origins;
        Rows five;   // by tails (the junction is at the end)
        Rows three;  // by heads (the junction is at the start)
    };
    const Case cases[] = {
        {"alone", {{0, 1, 2}}, {{0, 0, 0}}, {{0, 0, 0}}},
        {"two equal chains",
         {{1, 1, 2}, {1, 1, 2}},
         {{1, 1, 1}, {0, 0, 0}},
         {{1, 1, 1}, {0, 0, 0}}},
        // Agreeing only in the entry next to the junction: a cycle 2 -> 1 -> 0 -> 2 there.
        {"last entry shared",
         {{0, 1, 2}, {1, 0, 2}, {2, 2, 2}},
         {{0, 0, 2}, {1, 1, 0}, {2, 2, 1}},
         {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}},
        {"first entry shared",
         {{2, 0, 1}, {2, 1, 0}, {2, 2, 2}},
         {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}},
         {{2, 0, 0}, {0, 1, 1}, {1, 2, 2}}},
        // Empty contexts (all fill) form one cycle at every position.
        {"empty contexts",
         {{6, 6, 6}, {0, 1, 2}, {6, 6, 6}, {6, 6, 6}},
         {{3, 3, 3}, {1, 1, 1}, {0, 0, 0}, {2, 2, 2}},
         {{3, 3, 3}, {1, 1, 1}, {0, 0, 0}, {2, 2, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SameSeq(compiler, c.origins, true), c.five);
        EXPECT_EQ(SameSeq(compiler, c.origins, false), c.three);
    }
    // A context without origins (n_b 0) gives an empty row.
    EXPECT_EQ(SameSeq(compiler, {{}}, false), Rows{{}});
}

TEST(PathRelations, WindowPairsNeedMirroredSpacersAtOneEnd) {
    MVLDescription d;
    for (const char* name : {"a", "b", "c"}) design::Masked(d, name, "acgt");
    MVLCompiler compiler;
    compiler.SetDescription(&d);
    using Triple = MVLGenerator::PathTriple;

    // An empty spacer is its own mirror.
    EXPECT_EQ(compiler.BuildInterSeqPairs({{{{}, 1}, 4}}), (std::set<Triple>{Triple(4, 1, 4)}));
    // (0, 4) reversed and swapped with its complement is (1, 3).
    MVLCompiler::WindowMap windows{{{{0, 4}, 2}, 5}, {{{1, 3}, 2}, 7}, {{{1, 3}, 3}, 8}};
    EXPECT_EQ(compiler.BuildInterSeqPairs(windows),
              (std::set<Triple>{Triple(5, 2, 7), Triple(7, 2, 5)}));
    // A self-mirrored spacer pairs a key with itself; different ends never pair.
    windows = {{{{0, 3}, 6}, 1}, {{{2}, 6}, 2}, {{{5}, 7}, 3}};
    EXPECT_EQ(compiler.BuildInterSeqPairs(windows), (std::set<Triple>{Triple(1, 6, 1)}));
}

}  // namespace
