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
using Paths = std::vector<MVLCompiler::IdPath>;
using Origins = std::vector<MVLCompiler::Origins>;

// s has two predecessors and a 5'-5' partner; the partner enters
// complemented, and the later neighbour of a relation is explored first.
TEST(JunctionContexts, UpstreamExampleOrderAndOrigins) {
    MVLDescription d;
    const uint32_t s = Masked(d, "s", "ac");
    const uint32_t p = Masked(d, "p", "gggggg");
    const uint32_t q = Masked(d, "q", "tttttt");
    const uint32_t r = Masked(d, "r", "aaccgg");
    const uint32_t z = Masked(d, "z", "cacaca");
    Concat(d, p, s);
    Concat(d, q, s);
    Concat(d, s, r, true, false);  // 5' ends of s and r meet
    Concat(d, z, p);               // never reached: p already supplies n_b letters
    design::Pool(d, 4);

    MVLCompiler compiler;
    compiler.SetDescription(&d);
    Paths paths;
    Origins origins;
    const std::vector<Sequence> contexts = compiler.GetSame5EndContexts(s, &paths, &origins);
    EXPECT_EQ(Texts(contexts), (std::vector<std::string>{"ttac", "ttac", "ggac"}));
    EXPECT_EQ(paths, (Paths{{8, 0}, {2, 0}, {1, 0}}));
    EXPECT_EQ(origins, (Origins{{8, 8, 0, 0}, {2, 2, 0, 0}, {1, 1, 0, 0}}));
    for (const Sequence& c : contexts) EXPECT_EQ(c.naType, 0);
}

TEST(JunctionContexts, ClosedChainPassesThroughTheStartAgain) {
    MVLDescription d;
    const uint32_t a = Masked(d, "a", "ac");
    const uint32_t b = Masked(d, "b", "gt");
    Concat(d, a, b);
    Concat(d, b, a);
    design::Pool(d, 5);

    MVLCompiler compiler;
    compiler.SetDescription(&d);
    Paths paths;
    Origins origins;
    EXPECT_EQ(Texts(compiler.GetSame5EndContexts(a, &paths, &origins)),
              std::vector<std::string>{"cgtac"});
    EXPECT_EQ(paths, (Paths{{0, 1, 0}}));
    EXPECT_EQ(origins, (Origins{{0, 1, 1, 0, 0}}));
}

// A start text of n_b letters or more is cut on the side away from the
// junction; short dead ends are filled with 2N on that side.
TEST(JunctionContexts, StartTextAloneForEveryOperation) {
    struct Case {
        const char* mask;
        int which;  // 0 Same5, 1 Compl5, 2 Same3, 3 Compl3
        const char* context;
        MVLCompiler::IdPath path;
        MVLCompiler::Origins origins;
    };
    // N = 2 (s and a neighbour that is never consulted), so 2N = 4.
    const Case cases[] = {
        {"acgtac", 0, "gtac", {0}, {0, 0, 0, 0}},
        {"acgtac", 1, "acgt", {2}, {2, 2, 2, 2}},  // reverse complement gtacgt
        {"acgtac", 2, "acgt", {0}, {0, 0, 0, 0}},
        {"acgtac", 3, "gtac", {2}, {2, 2, 2, 2}},
        {"aC", 0, "aC", {0}, {4, 4, 0, 0}},
        {"aC", 1, "Gt", {2}, {4, 4, 2, 2}},
        {"aC", 2, "aC", {0}, {0, 0, 4, 4}},
        {"aC", 3, "Gt", {2}, {2, 2, 4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " operation " + std::to_string(c.which));
        MVLDescription d;
        const uint32_t s = Masked(d, "s", c.mask);
        const uint32_t far = Masked(d, "far", "gggggggg");
        if (std::string(c.mask).size() >= 4) {
            // Neighbours on every side: a long start text never consults them.
            Concat(d, far, s);
            Concat(d, s, far);
            Concat(d, s, far, true, false);
            Concat(d, s, far, false, true);
        }
        design::Pool(d, 4);
        MVLCompiler compiler;
        compiler.SetDescription(&d);
        Paths paths;
        Origins origins;
        std::vector<Sequence> contexts;
        switch (c.which) {
            case 0: contexts = compiler.GetSame5EndContexts(s, &paths, &origins); break;
            case 1: contexts = compiler.GetCompl5EndContexts(s, &paths, &origins); break;
            case 2: contexts = compiler.GetSame3EndContexts(s, &paths, &origins); break;
            default: contexts = compiler.GetCompl3EndContexts(s, &paths, &origins); break;
        }
        EXPECT_EQ(Texts(contexts), std::vector<std::string>{c.context});
        EXPECT_EQ(paths, Paths{c.path});
        EXPECT_EQ(origins, Origins{c.origins});
    }
}

// The neighbours of a plain and of a complemented node, in both directions.
TEST(JunctionContexts, NeighbourRelationsAndOrientation) {
    MVLDescription d;
    const uint32_t s = Masked(d, "s", "a");
    const uint32_t succ1 = Masked(d, "succ1", "cc");
    const uint32_t succ2 = Masked(d, "succ2", "tt");
    const uint32_t part3 = Masked(d, "part3", "aacg");  // 3' ends meet: enters as cgtt
    const uint32_t pred = Masked(d, "pred", "ccg");
    const uint32_t part5 = Masked(d, "part5", "gat");  // 5' ends meet: enters as atc
    Concat(d, s, succ1);
    Concat(d, s, succ2);
    Concat(d, s, part3, false, true);
    Concat(d, pred, s);
    Concat(d, s, part5, true, false);
    design::Pool(d, 3);
    const uint32_t n = 6;

    MVLCompiler compiler;
    compiler.SetDescription(&d);
    Paths paths;

    // Downstream from s: successors plain, then 3'-3' partners complemented.
    EXPECT_EQ(Texts(compiler.GetSame3EndContexts(s, &paths, nullptr)),
              (std::vector<std::string>{"acg", "att", "acc"}));
    EXPECT_EQ(paths, (Paths{{s, part3 + n}, {s, succ2}, {s, succ1}}));

    // Upstream from s: predecessors plain, then 5'-5' partners complemented.
    EXPECT_EQ(Texts(compiler.GetSame5EndContexts(s, &paths, nullptr)),
              (std::vector<std::string>{"tca", "cga"}));
    EXPECT_EQ(paths, (Paths{{part5 + n, s}, {pred, s}}));

    // Downstream from s + N (text t): predecessors of s complemented, then
    // 5'-5' partners plain.
    EXPECT_EQ(Texts(compiler.GetCompl3EndContexts(s, &paths, nullptr)),
              (std::vector<std::string>{"tga", "tcg"}));
    EXPECT_EQ(paths, (Paths{{s + n, part5}, {s + n, pred + n}}));

    // Upstream from s + N: successors of s complemented, then 3'-3' partners plain.
    EXPECT_EQ(Texts(compiler.GetCompl5EndContexts(s, &paths, nullptr)),
              (std::vector<std::string>{"cgt", "aat", "ggt"}));
    EXPECT_EQ(paths, (Paths{{part3, s + n}, {succ2 + n, s + n}, {succ1 + n, s + n}}));
}

TEST(JunctionContexts, SequencesWithoutTextStayOnThePath) {
    MVLDescription d;
    const uint32_t a = Masked(d, "a", "acg");
    const uint32_t gap = Unmasked(d, "gap", 0);  // neither mask nor length
    const uint32_t c = Masked(d, "c", "tt");
    const uint32_t runs = Unmasked(d, "runs", 3);  // a run of n, also complemented
    Concat(d, a, gap);
    Concat(d, gap, c);
    Concat(d, c, runs, false, true);
    design::Pool(d, 4);

    MVLCompiler compiler;
    compiler.SetDescription(&d);
    Paths paths;
    Origins origins;
    EXPECT_EQ(Texts(compiler.GetSame5EndContexts(c, &paths, &origins)),
              std::vector<std::string>{"cgtt"});
    EXPECT_EQ(paths, (Paths{{a, gap, c}}));
    EXPECT_EQ(origins, (Origins{{a, a, c, c}}));

    EXPECT_EQ(Texts(compiler.GetSame3EndContexts(c, &paths, &origins)),
              std::vector<std::string>{"ttnn"});
    EXPECT_EQ(paths, (Paths{{c, runs + 4}}));
    EXPECT_EQ(origins, (Origins{{c, c, runs + 4, runs + 4}}));
}

TEST(JunctionContexts, RingsWithoutLettersEnd) {
    // a and b without text joined both ways; c leads into the ring.
    MVLDescription d;
    const uint32_t a = Unmasked(d, "a", 0);
    const uint32_t b = Unmasked(d, "b", 0);
    const uint32_t self = Unmasked(d, "self", 0);
    const uint32_t c = Masked(d, "c", "acgt");
    Concat(d, a, b);
    Concat(d, b, a);
    Concat(d, self, self);
    design::Pool(d, 4);

    MVLCompiler compiler;
    compiler.SetDescription(&d);
    Paths paths;
    Origins origins;
    EXPECT_EQ(Texts(compiler.GetSame5EndContexts(a, &paths, &origins)),
              std::vector<std::string>{""});
    EXPECT_EQ(paths, (Paths{{b, a}}));
    EXPECT_EQ(origins, (Origins{{8, 8, 8, 8}}));
    EXPECT_EQ(Texts(compiler.GetCompl3EndContexts(a, &paths, nullptr)),
              std::vector<std::string>{""});
    EXPECT_EQ(paths, (Paths{{a + 4, b + 4}}));
    EXPECT_EQ(Texts(compiler.GetSame3EndContexts(self, &paths, nullptr)),
              std::vector<std::string>{""});
    EXPECT_EQ(paths, (Paths{{self}}));

    // With a way out of the ring, the chain leaves through it.
    Concat(d, c, b);
    EXPECT_EQ(Texts(compiler.GetSame5EndContexts(a, &paths, nullptr)),
              std::vector<std::string>{"acgt"});
    EXPECT_EQ(paths, (Paths{{c, b, a}}));

    // A ring that gains letters on every round is walked until n_b letters.
    MVLDescription ring;
    const uint32_t x = Masked(ring, "x", "a");
    const uint32_t y = Unmasked(ring, "y", 0);
    Concat(ring, x, y);
    Concat(ring, y, x);
    design::Pool(ring, 3);
    MVLCompiler walker;
    walker.SetDescription(&ring);
    EXPECT_EQ(Texts(walker.GetSame3EndContexts(x, &paths, nullptr)),
              std::vector<std::string>{"aaa"});
    EXPECT_EQ(paths, (Paths{{x, y, x, y, x}}));
}

TEST(JunctionContexts, FanOutBeyondTheBudgetIsRefused) {
    // Four one-letter sequences, each joined to every one: 4^15 chains of 16 letters.
    MVLDescription d;
    for (const char* name : {"a", "c", "g", "t"}) Masked(d, name, std::string(1, name[0]));
    for (uint32_t i = 0; i < 4; ++i) {
        for (uint32_t j = 0; j < 4; ++j) Concat(d, i, j);
    }
    design::Pool(d, 16);
    MVLCompiler compiler;
    compiler.SetDescription(&d);
    try {
        compiler.GetSame5EndContexts(0, nullptr, nullptr);
        FAIL() << "no exception";
    } catch (const std::string& text) {
        EXPECT_EQ(text,
                  "MVLCompiler::GetSame5EndContexts(): Junction contexts exceed the enumeration "
                  "limit!");
    }
    // At n_b 6 the same design gives 4^5 contexts.
    d.m_vecPools[0].m_nUniquenessMin = 6;
    EXPECT_EQ(compiler.GetSame5EndContexts(0, nullptr, nullptr).size(), 1024u);
}

TEST(JunctionContexts, LongRunsOfNAreNeverBuilt) {
    MVLDescription d;
    const uint32_t s = Masked(d, "s", "ac");
    const uint32_t huge = Unmasked(d, "huge", 4294967295u);
    Concat(d, huge, s);
    design::Pool(d, 4);
    MVLCompiler compiler;
    compiler.SetDescription(&d);
    Origins origins;
    EXPECT_EQ(Texts(compiler.GetSame5EndContexts(s, nullptr, &origins)),
              std::vector<std::string>{"nnac"});
    EXPECT_EQ(origins, (Origins{{huge, huge, s, s}}));
    EXPECT_EQ(Texts(compiler.GetCompl3EndContexts(huge, nullptr, &origins)),
              std::vector<std::string>{"nnnn"});
}

TEST(JunctionContexts, FixedTextTakesPrecedenceOverMaskAndLength) {
    MVLDescription d;
    const uint32_t s = Unmasked(d, "s", 6);
    const uint32_t t = Masked(d, "t", "nnnnnn");
    Concat(d, s, t);
    design::Pool(d, 4);
    MVLCompiler compiler;
    compiler.SetDescription(&d);
    EXPECT_EQ(Texts(compiler.GetSame5EndContexts(t, nullptr, nullptr)),
              std::vector<std::string>{"nnnn"});
    // A generated text is fixed in the compiler and read from then on.
    compiler.m_mapFixedSequences.emplace(t, Sequence("acgtAC", 0));
    compiler.m_vecIsFixed[t] = true;
    compiler.m_mapFixedSequences.emplace(s, Sequence("ggcc", 0));
    compiler.m_vecIsFixed[s] = true;
    EXPECT_EQ(Texts(compiler.GetSame5EndContexts(t, nullptr, nullptr)),
              std::vector<std::string>{"gtAC"});
    EXPECT_EQ(Texts(compiler.GetCompl3EndContexts(s, nullptr, nullptr)),
              std::vector<std::string>{"ggcc"});
}

TEST(JunctionContexts, LengthZeroOrBelowGivesEmptyContexts) {
    for (const int32_t nb : {0, -1, -2147483647 - 1}) {
        SCOPED_TRACE(nb);
        MVLDescription d;
        const uint32_t a = Masked(d, "a", "acgt");
        const uint32_t b = Masked(d, "b", "");
        Concat(d, a, b);
        Concat(d, b, a);
        design::Pool(d, nb);
        MVLCompiler compiler;
        compiler.SetDescription(&d);
        Paths paths;
        Origins origins;
        EXPECT_EQ(Texts(compiler.GetSame5EndContexts(b, &paths, &origins)),
                  std::vector<std::string>{""});
        EXPECT_EQ(paths, Paths{{b}});
        EXPECT_EQ(origins, Origins{{}});
    }
}

TEST(JunctionContexts, OutputArraysAreEmptiedAndIdsChecked) {
    MVLDescription d;
    const uint32_t a = Masked(d, "a", "ac");
    design::Pool(d, 4);
    MVLCompiler compiler;
    compiler.SetDescription(&d);
    Paths paths{{7, 7}, {9}};
    Origins origins{{1}};
    EXPECT_EQ(compiler.GetSame5EndContexts(a, &paths, &origins).size(), 1u);
    EXPECT_EQ(paths, Paths{{a}});
    EXPECT_EQ(origins, (Origins{{2, 2, 0, 0}}));
    EXPECT_THROW(compiler.GetSame3EndContexts(1, &paths, &origins), std::string);
}

}  // namespace
