/*
 * Checks what MVLCompiler derives from a description when it is handed over, before any
 * generation. The tests build descriptions by hand, pass them to SetDescription and read the
 * compiler's own members, whose vectors are indexed by sequence id, that is, by order of
 * declaration. Later calls on the same compiler show which state is rebuilt and which survives.
 * The compiler keeps a pointer to the description, so the description has to stay alive while the
 * compiler uses it.
 */
#include <gtest/gtest.h>

#include <string>

#include "compiler/mvl_compiler.h"
#include "design_fixture.h"

namespace {

using design::Masked;
using design::Unmasked;

TEST(CompilerIntake, MasksSortIntoFixedAndMaskedSequences) {
    MVLDescription d;
    Masked(d, "upper", "ACgt");  // concrete, case kept
    Masked(d, "wild", "acgn");   // a wildcard
    const uint32_t rna = Masked(d, "rna", "acgu");
    d.m_vecSequenceDecls[rna]->m_nNAType = 1;  // still judged as DNA: u is no base there
    Masked(d, "empty", "");                    // an empty mask is concrete
    const uint32_t plain = Unmasked(d, "plain", 12);
    d.m_vecSequenceDecls[plain]->m_bGCGiven = true;

    MVLCompiler compiler;
    compiler.SetDescription(&d);

    // The ids run upper 0, wild 1, rna 2, empty 3, plain 4. Having no mask, plain is not fixed and
    // appears in neither map.
    EXPECT_EQ(compiler.m_vecIsFixed, (std::vector<bool>{true, false, false, true, false}));
    ASSERT_EQ(compiler.m_mapFixedSequences.size(), 2u);
    EXPECT_EQ(compiler.m_mapFixedSequences.at(0).bases, "ACgt");
    EXPECT_EQ(compiler.m_mapFixedSequences.at(3).bases, "");
    ASSERT_EQ(compiler.m_mapMaskedSequences.size(), 2u);
    EXPECT_EQ(compiler.m_mapMaskedSequences.at(1).bases, "acgn");
    EXPECT_EQ(compiler.m_mapMaskedSequences.at(2).bases, "acgu");
    // The stored mask keeps type 0 although the declaration of rna now says 1.
    EXPECT_EQ(compiler.m_mapMaskedSequences.at(2).naType, 0);
    EXPECT_EQ(compiler.m_vecGCGiven, (std::vector<bool>{false, false, false, false, true}));
    EXPECT_EQ(compiler.m_vecTmGiven, std::vector<bool>(5, false));
    EXPECT_EQ(compiler.m_vecDGGiven, std::vector<bool>(5, false));
}

TEST(CompilerIntake, SecondDescriptionReplacesTheDerivedState) {
    MVLDescription first;
    Masked(first, "a", "acgt");
    Masked(first, "b", "nnnn");
    // With one unmasked sequence against two masked ones, any leftover shows: id 0 was fixed in
    // the first description and must not be here.
    MVLDescription second;
    const uint32_t c = Unmasked(second, "c", 5);
    second.m_vecSequenceDecls[c]->m_bTmGiven = true;
    second.m_vecSequenceDecls[c]->m_bDGGiven = true;

    MVLCompiler compiler;
    compiler.SetDescription(&first);
    compiler.SetDescription(&second);
    EXPECT_EQ(compiler.m_pDescription, &second);
    EXPECT_EQ(compiler.m_vecIsFixed, std::vector<bool>{false});
    EXPECT_TRUE(compiler.m_mapFixedSequences.empty());
    EXPECT_TRUE(compiler.m_mapMaskedSequences.empty());
    EXPECT_EQ(compiler.m_vecTmGiven, std::vector<bool>{true});
    EXPECT_EQ(compiler.m_vecDGGiven, std::vector<bool>{true});

    // An empty description must shrink the per-sequence vectors to nothing.
    MVLDescription none;
    compiler.SetDescription(&none);
    EXPECT_TRUE(compiler.m_vecIsFixed.empty());
    EXPECT_TRUE(compiler.m_vecGCGiven.empty());
}

TEST(CompilerIntake, ForbiddenPatternsComeOnlyFromAGivenList) {
    MVLCompiler compiler;
    // Planted directly in the generator, so that a list left alone can be told from one that was
    // cleared.
    compiler.m_generator.m_vecForbiddenPatterns = {Sequence("gggg", 0)};

    MVLDescription silent;
    PoolProperties& quiet = design::Pool(silent, 4);
    quiet.m_vecForbiddenList = {Sequence("aaaa", 0)};  // present but not given
    compiler.SetDescription(&silent);
    ASSERT_EQ(compiler.m_generator.m_vecForbiddenPatterns.size(), 1u);
    EXPECT_EQ(compiler.m_generator.m_vecForbiddenPatterns[0].bases, "gggg");

    MVLDescription given;
    PoolProperties& pool = design::Pool(given, 4);
    pool.m_vecForbiddenList = {Sequence("ccn", 0), Sequence("tt", 0)};
    pool.m_bForbiddenGiven = true;
    compiler.SetDescription(&given);
    // The given list replaces gggg instead of being appended, which would make three patterns.
    ASSERT_EQ(compiler.m_generator.m_vecForbiddenPatterns.size(), 2u);
    EXPECT_EQ(compiler.m_generator.m_vecForbiddenPatterns[0].bases, "ccn");
    EXPECT_EQ(compiler.m_generator.m_vecForbiddenPatterns[1].bases, "tt");
}

TEST(CompilerIntake, OptionsReplaceTheDescriptionsToolPropertiesUntilTheNextDescription) {
    MVLDescription d;
    d.m_toolProperties.m_nRandomSeed = 7;
    d.m_toolProperties.m_bIDInTable = true;

    MVLCompiler compiler;
    compiler.SetDescription(&d);
    EXPECT_EQ(compiler.m_options.m_nRandomSeed, 7);
    // SetDescription alone does not connect the generator to the options; SetOptions does.
    EXPECT_EQ(compiler.m_generator.m_pOptions, nullptr);

    ToolProperties options;
    options.m_bRtf = true;
    options.m_nGroupMode = 2;
    compiler.SetOptions(options);
    // The whole structure is replaced, not merged: seed 7 and the table flag fall back to the
    // defaults of the new options.
    EXPECT_EQ(compiler.m_options.m_nRandomSeed, 0);
    EXPECT_FALSE(compiler.m_options.m_bIDInTable);
    EXPECT_EQ(compiler.m_options.m_nGroupMode, 2);
    EXPECT_TRUE(compiler.m_options.IsRtf());
    // The generator points at the compiler's own copy, so it does not depend on the caller's local
    // variable.
    EXPECT_EQ(compiler.m_generator.m_pOptions, &compiler.m_options);

    compiler.SetDescription(&d);
    EXPECT_EQ(compiler.m_options.m_nRandomSeed, 7);
    // The description never set a group mode, so 1 is the default returning in place of 2.
    EXPECT_EQ(compiler.m_options.m_nGroupMode, 1);
    EXPECT_FALSE(compiler.m_options.IsRtf());
}

TEST(CompilerIntake, DesignWithoutPoolRunsWithPoolDefaults) {
    MVLDescription d;
    Masked(d, "a", "acgtacgt");
    MVLCompiler compiler;
    compiler.SetDescription(&d);
    EXPECT_EQ(compiler.FirstPool().m_nUniquenessMin, 4);
    EXPECT_FALSE(compiler.FirstPool().m_bForbiddenGiven);
    EXPECT_EQ(compiler.GetSame3EndContexts(0, nullptr, nullptr)[0].bases, "acgt");

    // A pool declared later is read from then on: n_b is read at every call.
    design::Pool(d, 6);
    // The context is the start of the text: the first six letters of acgtacgt are acgtac, while
    // the last six would be gtacgt. At four letters both ends read acgt.
    EXPECT_EQ(compiler.GetSame3EndContexts(0, nullptr, nullptr)[0].bases, "acgtac");
}

TEST(CompilerIntake, OperationsBeforeADescriptionThrow) {
    MVLCompiler compiler;
    EXPECT_EQ(compiler.m_pDescription, nullptr);
    EXPECT_EQ(compiler.m_nVerbosity, 1);
    EXPECT_FALSE(compiler.m_bGenerated);
    // The exception is a plain std::string, so a handler for std::exception would not catch it.
    EXPECT_THROW(compiler.GetSame5EndContexts(0, nullptr, nullptr), std::string);
    EXPECT_THROW(compiler.SetDescription(nullptr), std::string);
}

}  // namespace
