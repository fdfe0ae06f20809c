/*
 * Checks three property records: their default values, what copying, assigning and resetting them
 * preserve, and how a range edit rewrites a sequence mask. The copy tests fill a source with
 * values unlike the defaults, send it through the copy constructor and the assignment operator,
 * and compare field by field, so a checked field that either one drops shows up. The mask tests go
 * through SetMaskRange, which replaces an inclusive range of letters and sets both length bounds
 * to the new mask size. Flags ending in Given are kept apart from the values they belong to.
 */
#include "language/properties.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SequenceProperties, Defaults) {
    const SequenceProperties p;
    EXPECT_EQ(p.m_nNAType, 0);
    EXPECT_EQ(p.m_nLengthMin, 0u);
    EXPECT_EQ(p.GetLengthMax(), 0u);
    EXPECT_EQ(p.GetGCMin(), 0.0);
    EXPECT_EQ(p.GetGCMax(), 1.0);
    EXPECT_EQ(p.GetTmMin(), 0.0);
    EXPECT_EQ(p.GetTmMax(), 100.0);
    EXPECT_EQ(p.GetDGMin(), -1e10);
    EXPECT_EQ(p.GetDGMax(), 1e10);
    EXPECT_EQ(p.GetSeqMask().bases, "");
    EXPECT_EQ(p.GetSeqMask().naType, 0);
    EXPECT_TRUE(p.m_vecForbiddenList.empty());
    EXPECT_FALSE(p.m_bNATypeGiven || p.m_bLengthGiven || p.m_bGCGiven || p.m_bTmGiven ||
                 p.m_bDGGiven || p.m_bForbiddenGiven);
    EXPECT_FALSE(p.HasSeqMask());
}

TEST(PoolProperties, Defaults) {
    const PoolProperties p;
    EXPECT_TRUE(p.m_vecSequences.empty());
    EXPECT_EQ(p.m_nUniquenessMin, 4);
    EXPECT_EQ(p.m_nUniquenessMax, 4);
    EXPECT_EQ(p.m_nHammingMin, 0);
    EXPECT_EQ(p.m_nHammingMax, 0);
    EXPECT_EQ(p.m_nHDistanceMin, 0);
    EXPECT_EQ(p.m_nHDistanceMax, 0);
    EXPECT_EQ(p.m_dHomologyMin, 0.0);
    EXPECT_EQ(p.m_dHomologyMax, 1.0);
    EXPECT_EQ(p.m_dSampleConc, 1e-9);
    EXPECT_EQ(p.m_dNaConc, 0.12);
    EXPECT_EQ(p.m_dMgConc, 0.0);
    EXPECT_EQ(p.m_dFormamideConc, 0.0);
    EXPECT_EQ(p.m_nTmMethod, 5);
    EXPECT_EQ(p.m_nSaltMethod, 3);
    EXPECT_EQ(p.m_nViolationTolerance, 0);
    EXPECT_TRUE(p.GetForbidden().empty());
    EXPECT_FALSE(p.m_bNoShorties || p.m_bNoGGG || p.m_bNoAuG || p.m_bNoGUG || p.m_bNoUUG ||
                 p.m_bNoFraying);
    EXPECT_EQ(p.m_dBaseStrandGCMin, 0.0);
    EXPECT_EQ(p.m_dBaseStrandGCMax, 1.0);
    // These flags are separate from the values checked above. For example, m_bNoGGG holds the
    // setting and m_bNoGGGGiven holds whether it was stated, so both must start false
    // independently.
    const bool flags[] = {p.m_bSequencesGiven,     p.m_bUniquenessGiven,
                          p.m_bHammingGiven,       p.m_bHDistanceGiven,
                          p.m_bHomologyGiven,      p.m_bSampleConcGiven,
                          p.m_bNaConcGiven,        p.m_bMgConcGiven,
                          p.m_bFormamideConcGiven, p.m_bTmMethodGiven,
                          p.m_bSaltMethodGiven,    p.m_bViolationToleranceGiven,
                          p.m_bForbiddenGiven,     p.m_bNoShortiesGiven,
                          p.m_bNoGGGGiven,         p.m_bNoAuGGiven,
                          p.m_bNoGUGGiven,         p.m_bNoUUGGiven,
                          p.m_bNoFrayingGiven,     p.m_bBaseStrandGCGiven};
    for (bool flag : flags) EXPECT_FALSE(flag);
}

// Shared by the construction check and the Reset check, so both are held to one set of defaults. A
// new field needs a line here and a differing value in ChangedTool.
void ExpectToolDefaults(const ToolProperties& t) {
    EXPECT_EQ(t.m_nRandomSeed, 0);
    EXPECT_FALSE(t.m_bIDInTable);
    EXPECT_FALSE(t.m_bAnalyzeUniqueness);
    EXPECT_EQ(t.m_nGroupMode, 1);
    EXPECT_EQ(t.GetAcceptanceMode(), 0);
    EXPECT_EQ(t.m_dAcceptanceValue, 0.0);
    EXPECT_FALSE(t.IsRtf());
    EXPECT_FALSE(t.IsSeparateGroups());
}

// Each value differs from the one ExpectToolDefaults wants, for example group mode 3 against 1. A
// field that Reset or assignment skipped would therefore fail its check instead of passing by
// coincidence.
ToolProperties ChangedTool() {
    ToolProperties t;
    t.m_nRandomSeed = 77;
    t.m_bIDInTable = true;
    t.m_bAnalyzeUniqueness = true;
    t.m_nGroupMode = 3;
    t.m_nAcceptanceMode = 2;
    t.m_dAcceptanceValue = 0.5;
    t.m_bRtf = true;
    t.m_bSeparateGroups = true;
    return t;
}

TEST(ToolProperties, DefaultsAndReset) {
    ExpectToolDefaults(ToolProperties());
    ToolProperties t = ChangedTool();
    t.Reset();
    ExpectToolDefaults(t);
}

TEST(ToolProperties, AssignmentCopiesEveryField) {
    ToolProperties t;
    t = ChangedTool();
    EXPECT_EQ(t.m_nRandomSeed, 77);
    EXPECT_TRUE(t.m_bIDInTable);
    EXPECT_TRUE(t.m_bAnalyzeUniqueness);
    EXPECT_EQ(t.m_nGroupMode, 3);
    EXPECT_EQ(t.GetAcceptanceMode(), 2);
    EXPECT_EQ(t.m_dAcceptanceValue, 0.5);
    EXPECT_TRUE(t.IsRtf());
    EXPECT_TRUE(t.IsSeparateGroups());
    // Assigning through a reference to the same object exercises self-assignment: the values must
    // survive when source and target are one.
    ToolProperties& self = t;
    t = self;
    EXPECT_EQ(t.m_nRandomSeed, 77);
    EXPECT_TRUE(t.IsSeparateGroups());
}

// A record with every property changed from its default and every flag set.
SequenceProperties DeclaredRecord() {
    SequenceProperties p;
    p.m_nNAType = 1;
    p.m_nLengthMin = 12;
    p.m_nLengthMax = 18;
    p.m_dGCMin = 0.4;
    p.m_dGCMax = 0.6;
    p.m_dTmMin = 50.0;
    p.m_dTmMax = 60.0;
    p.m_dDGMin = -20.0;
    p.m_dDGMax = -5.0;
    p.m_seqMask = std::string("ACgtn");
    // AddForbidden raises m_bForbiddenGiven itself, which is why that flag is missing from the
    // assignments below although ExpectDeclared requires it.
    p.AddForbidden("ggg");
    p.AddForbidden("cccc");
    p.m_bNATypeGiven = p.m_bLengthGiven = p.m_bGCGiven = p.m_bTmGiven = p.m_bDGGiven = true;
    p.m_bSeqMaskGiven = true;
    return p;
}

void ExpectDeclared(const SequenceProperties& p) {
    EXPECT_EQ(p.m_nNAType, 1);
    EXPECT_EQ(p.m_nLengthMin, 12u);
    EXPECT_EQ(p.m_nLengthMax, 18u);
    EXPECT_EQ(p.m_dGCMin, 0.4);
    EXPECT_EQ(p.m_dGCMax, 0.6);
    EXPECT_EQ(p.m_dTmMin, 50.0);
    EXPECT_EQ(p.m_dTmMax, 60.0);
    EXPECT_EQ(p.m_dDGMin, -20.0);
    EXPECT_EQ(p.m_dDGMax, -5.0);
    EXPECT_EQ(p.m_seqMask.bases, "ACgtn");
    // The size must hold before the elements are indexed. A failed ASSERT leaves only this helper,
    // so the calling test carries on with its next statement.
    ASSERT_EQ(p.m_vecForbiddenList.size(), 2u);
    EXPECT_EQ(p.m_vecForbiddenList[0].bases, "ggg");
    EXPECT_EQ(p.m_vecForbiddenList[1].bases, "cccc");
    EXPECT_TRUE(p.m_bNATypeGiven && p.m_bLengthGiven && p.m_bGCGiven && p.m_bTmGiven &&
                p.m_bDGGiven && p.m_bSeqMaskGiven && p.m_bForbiddenGiven);
}

TEST(SequenceProperties, CopyAndAssignmentCarryEveryFieldAndFlag) {
    const SequenceProperties source = DeclaredRecord();
    const SequenceProperties copy(source);
    ExpectDeclared(copy);
    SequenceProperties assigned;
    assigned = source;
    ExpectDeclared(assigned);
    // The RNA type of the record does not reach the mask or the patterns.
    EXPECT_EQ(assigned.m_seqMask.naType, 0);
    EXPECT_EQ(assigned.m_vecForbiddenList[1].naType, 0);
    SequenceProperties& self = assigned;
    assigned = self;
    ExpectDeclared(assigned);
}

TEST(SequenceProperties, AssignmentKeepsTargetTypesCopyKeepsSourceTypes) {
    // Types other than DNA never arise from the writers; force them to see
    // which rule each operation follows.
    SequenceProperties odd;
    // The type is set before the letters on purpose: assigning a string replaces only the bases,
    // so the mask still has type 1 when it is copied below.
    odd.m_seqMask.naType = 1;
    odd.m_seqMask = std::string("acgu");
    odd.AddForbidden("uu");
    odd.m_vecForbiddenList[0].naType = 1;

    const SequenceProperties copy(odd);
    EXPECT_EQ(copy.m_seqMask.naType, 1);
    EXPECT_EQ(copy.m_vecForbiddenList[0].naType, 1);

    SequenceProperties target;
    // The target starts with one pattern of its own so that the size check can tell replacing from
    // appending: the result must be the single entry "uu", not "aaaa" followed by "uu".
    target.AddForbidden("aaaa");
    target = odd;
    EXPECT_EQ(target.m_seqMask.naType, 0);
    EXPECT_EQ(target.m_seqMask.bases, "acgu");
    ASSERT_EQ(target.m_vecForbiddenList.size(), 1u);
    EXPECT_EQ(target.m_vecForbiddenList[0].naType, 0);
    EXPECT_EQ(target.m_vecForbiddenList[0].bases, "uu");
}

// The record's own type is 1 here, yet each stored pattern gets type 0. Equal patterns are not
// merged, and adding one raises the forbidden flag without touching the mask flag.
TEST(SequenceProperties, AddForbiddenKeepsDuplicatesAsDNA) {
    SequenceProperties p;
    p.m_nNAType = 1;
    p.AddForbidden("GGG");
    p.AddForbidden("GGG");
    ASSERT_EQ(p.m_vecForbiddenList.size(), 2u);
    for (const Sequence& s : p.m_vecForbiddenList) {
        EXPECT_EQ(s.bases, "GGG");
        EXPECT_EQ(s.naType, 0);
    }
    EXPECT_TRUE(p.m_bForbiddenGiven);
    EXPECT_FALSE(p.m_bSeqMaskGiven);
}

// One edit: the mask before it, the zero-based range with both ends included, the replacement
// text, and the mask expected afterwards. The text may be shorter or longer than the range.
struct MaskRangeCase {
    const char* before;
    int32_t lo;
    int32_t hi;
    const char* text;
    const char* after;
};

// The result is the old letters before lo, then the text, then the old letters after hi. In the
// second row, lo 2 and hi 4 keep two letters, drop three, insert "a" and keep the last five, so
// ten letters become eight. An empty text deletes the range, and the row covering 0 to 9 leaves an
// empty mask.
TEST(SequenceProperties, SetMaskRange) {
    const MaskRangeCase cases[] = {
        {"nnnnnnnnnn", 2, 4, "acg", "nnacgnnnnn"},
        {"nnnnnnnnnn", 2, 4, "a", "nnannnnn"},
        {"", 0, 3, "acgt", "acgt"},
        {"nnnnnnnnnn", 2, 4, "acgtacg", "nnacgtacgnnnnn"},
        {"nnnnnnnnnn", 0, 9, "", ""},
        {"nnnnnnnnnn", 9, 9, "GT", "nnnnnnnnnGT"},
        // Case of the new letters and of the old ones is kept.
        {"ACGTAC", 1, 1, "tt", "AttGTAC"},
        // A range reaching past the end keeps nothing after lo but the text.
        {"acgtac", 4, 9, "t", "acgtt"},
        // Starting at the end appends.
        {"acg", 3, 3, "tt", "acgtt"},
        // Starting past the end: the gap stays wildcards.
        {"acgt", 6, 7, "gg", "acgtnngg"},
        {"", 3, 3, "a", "nnna"},
        // A negative lo counts as 0.
        {"acgtacgt", -3, 1, "TT", "TTgtacgt"},
        // Only lo matters past the end: hi may be huge without cost.
        {"", 0, 2000000000, "acgt", "acgt"},
        {"acgt", 2, 2147483647, "c", "acc"},
    };
    for (const MaskRangeCase& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " [" + std::to_string(c.lo) + ";" +
                     std::to_string(c.hi) + "] = " + c.text);
        SequenceProperties p;
        p.m_seqMask = std::string(c.before);
        // No row ends with a mask of 1 or 99 letters, so the length checks below pass only if the
        // edit overwrites both bounds.
        p.m_nLengthMin = 1;
        p.m_nLengthMax = 99;
        EXPECT_TRUE(p.SetMaskRange(Sequence(c.text, 0), c.lo, c.hi));
        EXPECT_EQ(p.m_seqMask.bases, c.after);
        EXPECT_EQ(p.m_seqMask.naType, 0);
        // This holds even for the row whose mask ends up empty: the answer reflects that a mask
        // was set, not that it has letters.
        EXPECT_TRUE(p.HasSeqMask());
        const uint32_t length = static_cast<uint32_t>(std::string(c.after).size());
        EXPECT_EQ(p.m_nLengthMin, length);
        EXPECT_EQ(p.GetLengthMax(), length);
    }
}

// Both the record and the text have type 1, but the mask keeps type 0. The letter u is stored as
// given and is not turned into t.
TEST(SequenceProperties, SetMaskRangeKeepsDNAMaskForRNAText) {
    SequenceProperties p;
    p.m_nNAType = 1;
    ASSERT_TRUE(p.SetMaskRange(Sequence("acgu", 1), 0, 3));
    EXPECT_EQ(p.m_seqMask.naType, 0);
    EXPECT_EQ(p.m_seqMask.bases, "acgu");
}

// A refused edit returns false and must change nothing: mask, mask flag and maximum length all
// keep their earlier values. The last row starts exactly at kMaxMaskLength, so even a single
// letter there would make the mask one letter too long.
TEST(SequenceProperties, SetMaskRangeRefusesRangesItCannotPlace) {
    const struct {
        int32_t lo;
        int32_t hi;
    } refused[] = {
        {-5, -1},                  // wholly before the mask
        {4, 2},                    // reversed
        {2000000000, 2000000000},  // would need two billion filler letters
        {static_cast<int32_t>(SequenceProperties::kMaxMaskLength), 2147483647},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(std::to_string(r.lo) + ";" + std::to_string(r.hi));
        SequenceProperties p;
        // Writing the mask directly does not raise its flag, so HasSeqMask can still be expected
        // to be false after the refusal although the mask holds four letters.
        p.m_seqMask = std::string("acgt");
        p.m_nLengthMax = 30;
        EXPECT_FALSE(p.SetMaskRange(Sequence("a", 0), r.lo, r.hi));
        EXPECT_EQ(p.m_seqMask.bases, "acgt");
        EXPECT_FALSE(p.HasSeqMask());
        EXPECT_EQ(p.GetLengthMax(), 30u);
    }
}

TEST(SequenceProperties, SetMaskRangeAcceptsUpToTheLimit) {
    SequenceProperties p;
    // The highest zero-based position that fits. Starting from an empty mask, the edit writes this
    // many n fillers and then one letter, giving exactly kMaxMaskLength letters, so the first
    // letter other than n sits at this index.
    const int32_t last = static_cast<int32_t>(SequenceProperties::kMaxMaskLength) - 1;
    ASSERT_TRUE(p.SetMaskRange(Sequence("a", 0), last, last));
    EXPECT_EQ(p.GetLengthMax(), SequenceProperties::kMaxMaskLength);
    EXPECT_EQ(p.m_seqMask.bases.back(), 'a');
    EXPECT_EQ(p.m_seqMask.bases.find_first_not_of('n'), static_cast<size_t>(last));
    // One letter more is refused and leaves the mask alone.
    EXPECT_FALSE(p.SetMaskRange(Sequence("ac", 0), last, last));
    EXPECT_EQ(p.GetLengthMax(), SequenceProperties::kMaxMaskLength);
}

TEST(SequenceProperties, LaterMaskOrLengthWins) {
    SequenceProperties p;
    p.m_nLengthMin = p.m_nLengthMax = 20;
    p.m_bLengthGiven = true;
    // The six-letter mask replaces the earlier length of 20, even though that length was flagged
    // as given.
    ASSERT_TRUE(p.SetMaskRange(Sequence("acgtac", 0), 0, 5));
    EXPECT_EQ(p.GetLengthMax(), 6u);
    // Setting the bounds directly leaves the mask alone, so a length of 30 can stand beside a mask
    // of six letters. Code that reads both must not assume that they agree.
    p.m_nLengthMin = p.m_nLengthMax = 30;
    EXPECT_EQ(p.GetLengthMax(), 30u);
    EXPECT_EQ(p.m_seqMask.bases, "acgtac");
}

// Every minimum differs from its maximum and from the default, so a copy that skips a field or
// crosses a pair is caught. The sequence list repeats 2 to show that order and duplicates survive.
TEST(PoolProperties, CopyAndAssignmentCarryEveryFieldAndFlag) {
    PoolProperties source;
    source.m_vecSequences = {2, 0, 2};
    source.m_nUniquenessMin = 6;
    source.m_nUniquenessMax = 8;
    source.m_nHammingMin = 1;
    source.m_nHammingMax = 2;
    source.m_nHDistanceMin = 3;
    source.m_nHDistanceMax = 4;
    source.m_dHomologyMin = 0.1;
    source.m_dHomologyMax = 0.7;
    source.m_dSampleConc = 5e-7;
    source.m_dNaConc = 0.05;
    source.m_dMgConc = 0.01;
    source.m_dFormamideConc = 0.2;
    source.m_nTmMethod = 4;
    source.m_nSaltMethod = 1;
    source.m_nViolationTolerance = 2;
    source.m_vecForbiddenList = {Sequence("gggg", 0), Sequence("aaaa", 0)};
    source.m_bNoShorties = source.m_bNoGGG = source.m_bNoAuG = true;
    source.m_bNoGUG = source.m_bNoUUG = source.m_bNoFraying = true;
    source.m_dBaseStrandGCMin = 0.25;
    source.m_dBaseStrandGCMax = 0.75;
    source.m_bSequencesGiven = source.m_bUniquenessGiven = source.m_bHammingGiven = true;
    source.m_bHDistanceGiven = source.m_bHomologyGiven = source.m_bSampleConcGiven = true;
    source.m_bNaConcGiven = source.m_bMgConcGiven = source.m_bFormamideConcGiven = true;
    source.m_bTmMethodGiven = source.m_bSaltMethodGiven = true;
    source.m_bViolationToleranceGiven = source.m_bForbiddenGiven = true;
    source.m_bNoShortiesGiven = source.m_bNoGGGGiven = source.m_bNoAuGGiven = true;
    source.m_bNoGUGGiven = source.m_bNoUUGGiven = source.m_bNoFrayingGiven = true;
    source.m_bBaseStrandGCGiven = true;

    PoolProperties assigned;
    // Gives the target a pattern to lose: assignment must end with the two source patterns and not
    // with three.
    assigned.m_vecForbiddenList = {Sequence("c", 0)};
    assigned = source;
    const PoolProperties copy(source);
    const PoolProperties* const both[] = {&assigned, &copy};
    for (const PoolProperties* p : both) {
        EXPECT_EQ(p->m_vecSequences, (std::vector<uint32_t>{2, 0, 2}));
        EXPECT_EQ(p->m_nUniquenessMin, 6);
        EXPECT_EQ(p->m_nUniquenessMax, 8);
        EXPECT_EQ(p->m_nHammingMin, 1);
        EXPECT_EQ(p->m_nHammingMax, 2);
        EXPECT_EQ(p->m_nHDistanceMin, 3);
        EXPECT_EQ(p->m_nHDistanceMax, 4);
        EXPECT_EQ(p->m_dHomologyMin, 0.1);
        EXPECT_EQ(p->m_dHomologyMax, 0.7);
        EXPECT_EQ(p->m_dSampleConc, 5e-7);
        EXPECT_EQ(p->m_dNaConc, 0.05);
        EXPECT_EQ(p->m_dMgConc, 0.01);
        EXPECT_EQ(p->m_dFormamideConc, 0.2);
        EXPECT_EQ(p->m_nTmMethod, 4);
        EXPECT_EQ(p->m_nSaltMethod, 1);
        EXPECT_EQ(p->m_nViolationTolerance, 2);
        const std::vector<Sequence> forbidden = p->GetForbidden();
        // Guards the two index accesses below. GetForbidden must return the patterns in the order
        // in which the source listed them.
        ASSERT_EQ(forbidden.size(), 2u);
        EXPECT_EQ(forbidden[0].bases, "gggg");
        EXPECT_EQ(forbidden[1].bases, "aaaa");
        EXPECT_TRUE(p->m_bNoShorties && p->m_bNoGGG && p->m_bNoAuG && p->m_bNoGUG &&
                    p->m_bNoUUG && p->m_bNoFraying);
        EXPECT_EQ(p->m_dBaseStrandGCMin, 0.25);
        EXPECT_EQ(p->m_dBaseStrandGCMax, 0.75);
        EXPECT_TRUE(p->m_bSequencesGiven && p->m_bUniquenessGiven && p->m_bHammingGiven &&
                    p->m_bHDistanceGiven && p->m_bHomologyGiven && p->m_bSampleConcGiven &&
                    p->m_bNaConcGiven && p->m_bMgConcGiven && p->m_bFormamideConcGiven &&
                    p->m_bTmMethodGiven && p->m_bSaltMethodGiven &&
                    p->m_bViolationToleranceGiven && p->m_bForbiddenGiven &&
                    p->m_bNoShortiesGiven && p->m_bNoGGGGiven && p->m_bNoAuGGiven &&
                    p->m_bNoGUGGiven && p->m_bNoUUGGiven && p->m_bNoFrayingGiven &&
                    p->m_bBaseStrandGCGiven);
    }
    PoolProperties& self = assigned;
    assigned = self;
    EXPECT_EQ(assigned.m_nUniquenessMin, 6);
    EXPECT_EQ(assigned.GetForbidden().size(), 2u);
}

}  // namespace
