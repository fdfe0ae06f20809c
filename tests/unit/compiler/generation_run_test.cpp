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

namespace {

using design::Concat;
using design::Masked;
using design::Unmasked;

// Runs a design with a seed and a group mode.
bool RunWith(MVLCompiler& compiler, const MVLDescription& d, int32_t seed, int32_t mode) {
    compiler.SetDescription(&d);
    ToolProperties options;
    options.m_nRandomSeed = seed;
    options.m_nGroupMode = mode;
    compiler.SetOptions(options);
    return compiler.Run();
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Complement(const std::string& text) {
    return Sequence(Lower(text), 0).ReverseComplement().bases;
}

// Whether a pattern of plain letters stands in left + right with letters of
// both sides.
bool Across(const std::string& left, const std::string& right, const std::string& pattern) {
    const std::string text = Lower(left + right);
    for (size_t i = 0; i + pattern.size() <= text.size(); ++i) {
        if (i < left.size() && i + pattern.size() > left.size() &&
            text.compare(i, pattern.size(), pattern) == 0) {
            return true;
        }
    }
    return false;
}

// A design that cannot be generated as written fails before anything is
// generated, and says why.
TEST(GenerationRun, DesignsThatCannotBeGeneratedAsWrittenSayWhy) {
    struct Case {
        const char* what;
        const char* mask;  // of s, or null
        uint32_t length;   // of s, stated after the mask
        const char* name;  // of s
        int32_t mode;
        const char* error;
    };
    const Case cases[] = {
        {"a name outside the x/y groups", nullptr, 8, "z1", 3,
         "sequences whose names begin with neither x nor y: z1"},
        {"length 0 after a wildcard mask", "nnnn", 0, "s", 1, "mask of s longer than its length 0"},
        {"a concrete mask longer than its length", "acgtacgt", 5, "s", 1,
         "mask of s longer than its length 5"},
        {"a wildcard mask longer than its length", "acgtnnnn", 5, "s", 0,
         "mask of s longer than its length 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MVLDescription d;
        const uint32_t x = Unmasked(d, "x1", 8);
        const uint32_t s = c.mask != nullptr ? Masked(d, c.name, c.mask) : Unmasked(d, c.name, c.length);
        d.m_vecSequenceDecls[s]->m_nLengthMax = c.length;
        Unmasked(d, "y1", 8);
        design::Pool(d, 4);
        MVLCompiler compiler;
        EXPECT_FALSE(RunWith(compiler, d, 5, c.mode));
        EXPECT_EQ(compiler.m_strError, c.error);
        EXPECT_FALSE(compiler.m_bGenerated);
        EXPECT_FALSE(compiler.m_vecIsFixed[x]);
        EXPECT_FALSE(compiler.m_vecIsFixed[s]);
        EXPECT_EQ(compiler.m_nGenerated, 0);
    }
}

// A length stated after a concrete mask leaves the letters beyond the mask
// to generate; a mask as long as its sequence is its text.
TEST(GenerationRun, ConcreteMaskShorterThanItsLengthIsFilledUp) {
    MVLDescription d;
    const uint32_t s = Masked(d, "s", "ggaac");
    d.m_vecSequenceDecls[s]->m_nLengthMax = 12;
    const uint32_t f = Masked(d, "f", "ccgtta");
    design::Pool(d, 4);
    MVLCompiler compiler;
    ASSERT_TRUE(RunWith(compiler, d, 3, 1)) << compiler.m_strError;
    const std::string text = compiler.m_mapFixedSequences.at(s).bases;
    EXPECT_EQ(text.size(), 12u);
    EXPECT_EQ(text.substr(0, 5), "ggaac");
    EXPECT_EQ(text.find_first_not_of("acgt"), std::string::npos) << text;
    EXPECT_EQ(compiler.m_mapFixedSequences.at(f).bases, "ccgtta");
    EXPECT_EQ(compiler.m_nGenerated, 1);
}

// A concrete mask shorter than its length is a start, not the sequence: it
// neither rules out the sequence's own windows as a short pool entry, nor is
// it a pool entry the sequence is compared with for homology, nor does a
// junction read it as the sequence's end. Each design generated in no seed
// while the mask stood in the pool as a text of its own.
TEST(GenerationRun, ConcreteStartWithALengthGenerates) {
    struct Case {
        const char* what;
        const char* mask;
        uint32_t length;
        int32_t nb;
        bool noShorties;
        double homology;
        bool selfJoins;  // CONCAT complement(s), complement(s); CONCAT s, complement(s)
    };
    const Case cases[] = {
        {"no_shorties", "ac", 20, 6, true, 1.0, false},
        {"homology", "caagtcatggtc", 16, 6, false, 0.7, false},
        {"joined to itself", "ccaaa", 6, 4, false, 1.0, true},
    };
    for (const Case& c : cases) {
        MVLDescription d;
        const uint32_t s = Masked(d, "s", c.mask);
        d.m_vecSequenceDecls[s]->m_nLengthMax = c.length;
        if (c.selfJoins) {
            Concat(d, s, s, true, true);
            Concat(d, s, s, false, true);
        }
        PoolProperties& pool = design::Pool(d, c.nb);
        pool.m_bNoShorties = c.noShorties;
        pool.m_dHomologyMax = c.homology;
        for (const int32_t mode : {0, 1}) {
            for (int32_t seed = 1; seed <= 5; ++seed) {
                SCOPED_TRACE(testing::Message() << c.what << " mode " << mode << " seed " << seed);
                MVLCompiler compiler;
                if (!RunWith(compiler, d, seed, mode)) {
                    ADD_FAILURE() << compiler.m_strError;
                    continue;
                }
                const std::string text = compiler.m_mapFixedSequences.at(s).bases;
                EXPECT_EQ(text.size(), c.length);
                EXPECT_EQ(text.compare(0, std::string(c.mask).size(), c.mask), 0) << text;
                EXPECT_EQ(text.find_first_not_of("acgt"), std::string::npos) << text;
            }
        }
    }
}

// The strands around a short concrete mask before its sequence is generated
// (n_b 4): the letters after the mask are unknown, so the strand into the
// successor is masked, and the mask itself is a masked strand. Read as the
// whole sequence, the mask would put ccaaa and aaaggg into the pool.
TEST(GenerationRun, ShortConcreteMaskIsAMaskedStrandUntilGenerated) {
    MVLDescription d;
    const uint32_t before = Masked(d, "before", "ttacgt");
    const uint32_t s = Masked(d, "s", "ccaaa");
    d.m_vecSequenceDecls[s]->m_nLengthMax = 8;
    const uint32_t after = Masked(d, "after", "gggtta");
    Concat(d, before, s);
    Concat(d, s, after);
    design::Pool(d, 4);
    MVLCompiler compiler;
    ASSERT_TRUE(RunWith(compiler, d, 1, 1)) << compiler.m_strError;
    // Before the generated text and its strands: the fixed texts, and the
    // strand into s seen from either side.
    const std::vector<std::string> concrete = Texts(compiler.m_vecConcreteStrands);
    ASSERT_GE(concrete.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(concrete.begin(), concrete.begin() + 5),
              (std::vector<std::string>{"ttacgt", "gggtta", "cgtcca", "cgtcca",
                                        compiler.m_mapFixedSequences.at(s).bases}));
    EXPECT_EQ(Texts(compiler.m_vecMaskedStrands),
              (std::vector<std::string>{"ccaaannn", "nnnggg", "nnnggg"}));
}

// u in masks and forbidden patterns stands for the base t; an RNA sequence's
// text is written with u, its letters stay t for the pool.
TEST(GenerationRun, RnaMasksReadUAsT) {
    MVLDescription d;
    const uint32_t s = Masked(d, "s", "aagunnnnnnnu");
    const uint32_t r = Unmasked(d, "r", 10);
    const uint32_t f = Masked(d, "f", "ccUuga");  // concrete as RNA: a fixed text
    const uint32_t dna = Masked(d, "dna", "unnnnnnn");
    for (const uint32_t id : {s, r, f}) d.m_vecSequenceDecls[id]->m_nNAType = 1;
    Concat(d, s, r);
    Concat(d, r, f);
    PoolProperties& pool = design::Pool(d, 4);
    pool.m_vecForbiddenList = {Sequence("uuu", 0)};
    pool.m_bForbiddenGiven = true;
    for (const int32_t seed : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(seed);
        MVLCompiler compiler;
        ASSERT_TRUE(RunWith(compiler, d, seed, 1)) << compiler.m_strError;
        const std::string ts = compiler.WrittenText(s);
        EXPECT_EQ(ts.size(), 12u);
        EXPECT_EQ(ts.substr(0, 4), "aagu");
        EXPECT_EQ(ts.back(), 'u');
        EXPECT_EQ(compiler.WrittenText(f), "ccUuga");
        EXPECT_EQ(compiler.m_mapFixedSequences.at(f).bases, "ccTtga");
        const std::string whole = compiler.WrittenText(s) + compiler.WrittenText(r) + "ccuuga";
        EXPECT_EQ(whole.find_first_not_of("acgu"), std::string::npos) << whole;
        EXPECT_EQ(whole.find("uuu"), std::string::npos) << whole;
        // A DNA sequence's u is written as t.
        EXPECT_EQ(compiler.WrittenText(dna)[0], 't');
        EXPECT_EQ(compiler.m_mapFixedSequences.at(s).bases.find('u'), std::string::npos);
    }
}

// CONCAT a, complement(b): the pool report reads the junction as a - /b and
// as b - /a. A forbidden pattern may stand across it in neither reading.
TEST(GenerationRun, ForbiddenPatternAcrossAJunctionReadFromEitherSide) {
    MVLDescription d;
    const uint32_t a = Unmasked(d, "a", 8);
    const uint32_t b = Unmasked(d, "b", 12);
    Concat(d, a, b, false, true);
    PoolProperties& pool = design::Pool(d, 6);
    pool.m_vecForbiddenList = {Sequence("cat", 0)};
    pool.m_bForbiddenGiven = true;
    int generated = 0;
    for (const int32_t mode : {0, 1}) {
        for (int32_t seed = 1; seed <= 30; ++seed) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " seed " << seed);
            MVLCompiler compiler;
            if (!RunWith(compiler, d, seed, mode)) {
                EXPECT_NE(compiler.m_strError.find("forbidden pattern cat between a and b"),
                          std::string::npos)
                    << compiler.m_strError;
                continue;
            }
            ++generated;
            const std::string ta = compiler.m_mapFixedSequences.at(a).bases;
            const std::string tb = compiler.m_mapFixedSequences.at(b).bases;
            EXPECT_FALSE(Across(ta, Complement(tb), "cat")) << ta << " - /" << tb;
            EXPECT_FALSE(Across(tb, Complement(ta), "cat")) << tb << " - /" << ta;
        }
    }
    EXPECT_GT(generated, 30);
}

// no_shorties with a short sequence generated in the same group as a long one,
// or after it: the long one holds it in neither orientation.
TEST(GenerationRun, ShortSequenceStandsInNoOtherOfTheSameRun) {
    for (const bool shortFirst : {true, false}) {
        MVLDescription d;
        const uint32_t s = shortFirst ? Unmasked(d, "s", 3) : Unmasked(d, "a", 30);
        const uint32_t a = shortFirst ? Unmasked(d, "a", 30) : Unmasked(d, "s", 3);
        design::Pool(d, 6).m_bNoShorties = true;
        for (const int32_t mode : {0, 1}) {
            for (int32_t seed = 1; seed <= 10; ++seed) {
                SCOPED_TRACE(testing::Message() << shortFirst << " mode " << mode << " seed " << seed);
                MVLCompiler compiler;
                ASSERT_TRUE(RunWith(compiler, d, seed, mode)) << compiler.m_strError;
                const std::string ts = compiler.m_mapFixedSequences.at(s).bases;
                const std::string ta = compiler.m_mapFixedSequences.at(a).bases;
                EXPECT_EQ(ta.find(ts), std::string::npos) << ts << " in " << ta;
                EXPECT_EQ(ta.find(Complement(ts)), std::string::npos) << ts << " in " << ta;
            }
        }
    }
}

}  // namespace
