// Worked values of the distance measures and of homology.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <map>
#include <sstream>
#include <string>

#include "reference.h"
#include "sequence/sequence.h"

namespace {

const int32_t kDNA = 0;

Sequence S(const char* text) { return Sequence(text, kDNA); }

// The default stream form of a double, as the distance tables print it.
std::string Printed(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

std::string HomologyPrintout(const Sequence& x, const Sequence& y, double* value = nullptr) {
    std::ostringstream captured;
    std::streambuf* old = std::cout.rdbuf(captured.rdbuf());
    const double h = x.Homology(y, false, true);
    std::cout.rdbuf(old);
    if (value != nullptr) *value = h;
    return captured.str();
}

TEST(Homology, WorkedValues) {
    EXPECT_EQ(S("acgt").Homology(S("ACGT"), false, false), 1.0);
    EXPECT_EQ(S("acgt").Homology(S("ACGT"), true, false), 1.0);
    EXPECT_EQ(S("aaac").Homology(S("cggg"), false, false), 0.25);
    EXPECT_EQ(S("acg").Homology(S("ttacgtt"), true, false), 1.0);
    EXPECT_EQ(S("acg").Homology(S("ttacgtt"), false, false), 3.0 / 7.0);
    EXPECT_EQ(S("ttacgtt").Homology(S("acg"), false, false), 3.0 / 7.0);
    EXPECT_EQ(S("n").Homology(S("N"), false, false), 1.0);
    EXPECT_EQ(S("").Homology(S(""), false, false), 0.0);
    EXPECT_EQ(S("").Homology(S(""), true, false), 0.0);
    // An empty shorter sequence: nothing overlaps.
    EXPECT_EQ(S("").Homology(S("acgt"), false, false), 0.0);
    EXPECT_EQ(S("acgt").Homology(S(""), true, false), 0.0);
}

TEST(Homology, PrintsTheFirstBestPlacement) {
    struct Case {
        const char* x;
        const char* y;
        const char* printout;
    };
    const Case cases[] = {
        // s inside l (phase 2), offset 2.
        {"acg", "ttacgtt", "ttacgtt\n  |||\n  acg\n\n"},
        // s entering from the left (phase 1): the last c of ac over the first c of cggg.
        {"ac", "cggg", " cggg\n |\nac\n\n"},
        // Equal lengths: s is the other sequence; s leaving to the right (phase 3).
        {"aaac", "cggg", "aaac\n   |\n   cggg\n\n"},
        // The full overlap at the left end wins ties over later shifts.
        {"acgt", "acgt", "acgt\n||||\nacgt\n\n"},
        // Case is ignored; an early partial overlap loses to the later full one.
        {"GTa", "ttgtacc", "ttgtacc\n  |||\n  GTa\n\n"},
        // No match anywhere: the full overlap at the left end, no marks.
        {"aa", "cc", "aa\n  \ncc\n\n"},
    };
    for (const Case& c : cases) {
        double value = -1;
        EXPECT_EQ(HomologyPrintout(S(c.x), S(c.y), &value), c.printout) << c.x << " " << c.y;
        EXPECT_EQ(value, S(c.x).Homology(S(c.y), false, false));
    }
}

TEST(Distance, EmptySequences) {
    const Sequence empty = S("");
    const Sequence abc = S("acgta");
    EXPECT_EQ(empty.HammingDistance(abc), 5u);
    EXPECT_EQ(abc.HammingDistance(empty), 5u);
    EXPECT_EQ(empty.EditDistance(abc), 5u);
    EXPECT_EQ(abc.EditDistance(empty), 5u);
    EXPECT_EQ(empty.HMeasure(abc), 5u);
    EXPECT_EQ(abc.HMeasure(empty), 5u);
    EXPECT_EQ(empty.HDistance(abc), 5u);
    EXPECT_EQ(empty.HMeasure(empty), 0u);
    EXPECT_EQ(empty.HDistance(empty), 0u);
    EXPECT_EQ(empty.LongestCommonSubstring(abc), 0u);
    EXPECT_EQ(abc.LongestCommonSubsequence(empty), 0u);
    EXPECT_EQ(empty.GlobalAlignment(empty, 1, -3, -11, -1), 0.0);
    EXPECT_EQ(empty.GlobalAlignment(abc, 1, -3, -11, -1), -15.0);
    EXPECT_EQ(abc.GlobalAlignment(empty, 1, -3, -11, -1), -15.0);
    EXPECT_EQ(S("a").GlobalAlignment(empty, 1, -3, -11, -1), -11.0);
}

TEST(Distance, CaseRules) {
    // Hamming ignores case; edit distance and the longest common measures do not.
    const Sequence lower = S("acgt");
    const Sequence upper = S("ACGT");
    EXPECT_EQ(lower.HammingDistance(upper), 0u);
    EXPECT_EQ(lower.EditDistance(upper), 4u);
    EXPECT_EQ(lower.LongestCommonSubstring(upper), 0u);
    EXPECT_EQ(lower.LongestCommonSubsequence(upper), 0u);
    EXPECT_EQ(lower.GlobalAlignment(upper, 1, -3, -11, -1), -12.0);
    EXPECT_EQ(S("acgt").HammingDistance(S("ac")), 2u);
    // The order ignores case: neither is before the other.
    EXPECT_FALSE(lower < upper);
    EXPECT_FALSE(upper < lower);
    EXPECT_TRUE(S("ACG") < S("acgt"));
    EXPECT_TRUE(S("aCa") < S("Acg"));
    EXPECT_FALSE(lower < lower);
    // Bytes compare unsigned: a high byte comes after every letter.
    EXPECT_TRUE(S("z") < S("\xff"));
}

TEST(Distance, HMeasureAgainstReverseComplement) {
    // acgt is its own reverse complement.
    EXPECT_EQ(S("acgt").HMeasure(S("acgt")), 0u);
    EXPECT_EQ(S("acgt").HDistance(S("acgt")), 0u);
    // aacc against itself: the reverse complement ggtt shares nothing.
    EXPECT_EQ(S("aacc").HMeasure(S("aacc")), 4u);
    EXPECT_EQ(S("aacc").HMeasure(S("aacc").ReverseComplement()), 0u);
    EXPECT_EQ(S("aacc").HDistance(S("aacc")), 0u);
    // Case is ignored: ggtt against the reverse complement of AACC.
    EXPECT_EQ(S("ggtt").HMeasure(S("AACC")), 0u);
    // Shifted: aaag against cttt (reverse complement aaag) 0; against ctt, 1.
    EXPECT_EQ(S("aaag").HMeasure(S("cttt")), 0u);
    EXPECT_EQ(S("aaag").HMeasure(S("ctt")), 1u);
}

TEST(Distance, GlobalAlignmentRecurrence) {
    // aaa against a: the border gives -11, -12, -13; the best is one match
    // after a gap of two.
    EXPECT_EQ(S("aaa").GlobalAlignment(S("a"), 1, -3, -11, -1), -11.0);
    // Gaps are extended only from a cell whose own move continues them, so a
    // tie at the start of a gap loses the cheaper extension: -15, where the
    // best affine alignment scores -11.
    EXPECT_EQ(S("a").GlobalAlignment(S("aac"), 1, -3, -11, -1), -15.0);
    EXPECT_EQ(reference::GlobalAlignment(S("a"), S("aac"), 1, -3, -11, -1), -15.0);
    // Not symmetric.
    EXPECT_EQ(S("aa").GlobalAlignment(S("caa"), -1, -4, -1, 0), -2.0);
    EXPECT_EQ(S("caa").GlobalAlignment(S("aa"), -1, -4, -1, 0), -3.0);
    // Fractional scores.
    EXPECT_EQ(S("acgt").GlobalAlignment(S("acgt"), 0.5, -1, -2, -0.25), 2.0);
}

TEST(Distance, LongestCommonMeasures) {
    EXPECT_EQ(S("acgt").LongestCommonSubstring(S("cg")), 2u);
    EXPECT_EQ(S("acgt").LongestCommonSubsequence(S("agt")), 3u);
    EXPECT_EQ(S("a").LongestCommonSubstring(S("c")), 0u);
    EXPECT_EQ(S("a").LongestCommonSubsequence(S("c")), 0u);
    EXPECT_EQ(S("ttacgtaacgtacc").LongestCommonSubstring(S("gacgtacg")), 6u);
}

TEST(Distance, DefaultSelectionOnEqualPair) {
    // The reverse complement of aacc is ggtt.
    const Sequence x = S("aacc");
    const Sequence y = S("aacc");
    const Sequence r = y.ReverseComplement();
    EXPECT_EQ(x.HammingDistance(r), 4u);
    EXPECT_EQ(x.HMeasure(y), 4u);
    EXPECT_EQ(x.HMeasure(r), 0u);
    EXPECT_EQ(x.HDistance(y), 0u);
    EXPECT_EQ(x.Homology(r, false, false), 0.0);
    EXPECT_EQ(x.EditDistance(r), 4u);
}

TEST(LempelZiv, PlainComplexity) {
    const std::map<std::string, uint32_t> cases = {
        {"", 0},          {"a", 1},         {"aaaa", 2},     {"acgt", 4},
        {"acgtacgt", 5},  {"atatatat", 3},  {"aaaacccc", 3}, {"ACGTacgt", 5},
    };
    for (const auto& [text, count] : cases) {
        EXPECT_EQ(S(text.c_str()).LZComplexity(), count) << text;
        EXPECT_EQ(reference::LZComplexity(S(text.c_str())), count) << text;
    }
}

TEST(LempelZiv, ComplexityWithMinimumEntryLength) {
    struct Case {
        const char* text;
        uint32_t m;
        uint32_t count;
    };
    const Case cases[] = {
        {"acgt", 2, 2}, {"acgt", 4, 1}, {"aaaa", 3, 2}, {"acg", 3, 1}, {"ac", 7, 1},
        {"acgt", 0, 0}, {"", 3, 0},     {"acgtacgt", 1, 5}, {"aaaacccc", 1, 3},
        // A phrase that starts fewer than m letters before the end counts once.
        {"acgtacgac", 4, 3},
        // A known phrase may run to the end.
        {"acgtacgta", 4, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(S(c.text).LZComplexityMin(c.m), c.count) << c.text << " m=" << c.m;
        EXPECT_EQ(reference::LZComplexityMin(S(c.text), c.m), c.count) << c.text << " m=" << c.m;
    }
}

TEST(LempelZiv, Distances) {
    EXPECT_EQ(S("acgt").LZDistance1(S("acgt")), 0.25);
    EXPECT_EQ(S("acgt").LZDistance2(S("acgt")), 0.5);
    EXPECT_EQ(S("aaaa").LZDistance1(S("cccc")), 0.5);
    EXPECT_EQ(S("aaaa").LZDistance2(S("cccc")), 1.0);
    const uint32_t one = 1, two = 2, zero = 0, big = 50;
    // One sequence empty.
    EXPECT_EQ(S("").LZDistance1(S("acg")), 1.0);
    EXPECT_EQ(S("acg").LZDistance2(S("")), 2.0);
    EXPECT_EQ(S("acg").LZDistance3(S(""), two), 1.0);
    EXPECT_EQ(S("").LZDistance4(S("acg"), one), 2.0);
    // Both empty.
    EXPECT_EQ(S("").LZDistance1(S("")), 0.0);
    EXPECT_EQ(S("").LZDistance2(S("")), 0.0);
    EXPECT_EQ(S("").LZDistance3(S(""), zero), 0.0);
    EXPECT_EQ(S("").LZDistance4(S(""), zero), 0.0);
    // m = 0 divides 0 by 0.
    EXPECT_TRUE(std::isnan(S("acg").LZDistance3(S("t"), zero)));
    EXPECT_TRUE(std::isnan(S("acg").LZDistance4(S("t"), zero)));
    // m beyond both lengths: every complexity is 1.
    EXPECT_EQ(S("acg").LZDistance3(S("tt"), big), 0.0);
    EXPECT_EQ(S("acg").LZDistance4(S("tt"), big), 0.0);
}

TEST(LTuples, Counting) {
    std::map<Sequence, uint32_t> table;
    const uint32_t zero = 0, two = 2, nine = 9;
    S("acgt").CountLTuples(zero, table);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table.begin()->first.bases, "");
    EXPECT_EQ(table.begin()->second, 5u);
    S("acgt").CountLTuples(nine, table);
    EXPECT_TRUE(table.empty());
    // Keys ignore case and keep the letters of the first occurrence.
    S("AcaCcA").CountLTuples(two, table);
    ASSERT_EQ(table.size(), 3u);
    auto it = table.begin();
    EXPECT_EQ(it->first.bases, "Ac");
    EXPECT_EQ(it->first.naType, 0);
    EXPECT_EQ(it->second, 2u);
    ++it;
    EXPECT_EQ(it->first.bases, "ca");
    EXPECT_EQ(it->second, 2u);
    ++it;
    EXPECT_EQ(it->first.bases, "Cc");
    EXPECT_EQ(it->second, 1u);
    // The table is cleared first.
    S("gg").CountLTuples(two, table);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table.begin()->second, 1u);
}

TEST(LTuples, WorkedValues) {
    const uint32_t zero = 0, one = 1, two = 2, three = 3, five = 5;
    EXPECT_EQ(S("aaaa").LTupleDistanceE(S("aaca"), two), 6.0);
    EXPECT_EQ(Printed(S("aacg").LTupleDistanceSE(S("acgt"), one)), "2.66667");
    EXPECT_EQ(S("aacg").LTupleDistanceSE(S("acgt"), one), 2.0 / 0.75);
    EXPECT_EQ(Printed(S("aaaa").LTupleDistanceSE(S("aaca"), two)), "30.4527");
    EXPECT_EQ(S("").LTupleDistanceSE(S("acgt"), one), std::numeric_limits<double>::infinity());
    EXPECT_EQ(Printed(S("aacg").LTupleDistanceLCC(S("aacg"), one)), "1");
    EXPECT_TRUE(std::isnan(S("aacg").LTupleDistanceLCC(S("acgt"), one)));
    EXPECT_TRUE(std::isnan(S("aa").LTupleDistanceLCC(S("acgt"), three)));
    EXPECT_EQ(Printed(S("aacg").LTupleDistanceCos(S("acgt"), one)), "0.61548");
    EXPECT_EQ(Printed(S("aacg").LTupleDistanceEvol(S("acgt"), one)), "0.0962375");
    EXPECT_EQ(S("").LTupleDistanceCos(S("acgt"), one), 0.0);
    EXPECT_EQ(S("acgt").LTupleDistanceEvol(S(""), one), 0.0);
    EXPECT_TRUE(std::isnan(S("ac").LTupleDistanceCos(S("acgt"), three)));
    EXPECT_TRUE(std::isnan(S("acgt").LTupleDistanceEvol(S("ac"), three)));
    const double evol = S("acgt").LTupleDistanceEvol(S("acgt"), one);
    EXPECT_EQ(evol, 0.0);
    EXPECT_TRUE(std::signbit(evol));
    EXPECT_EQ(Printed(evol), "-0");
    EXPECT_EQ(S("acgtacgt").CommonLTuples(S("cgta"), three), 2u);
    EXPECT_EQ(S("acg").CommonLTuples(S("acgacgacg"), five), 0u);
    EXPECT_EQ(S("acg").CommonLTuples(S("acgacgacg"), zero), 10u);
    EXPECT_EQ(S("").CommonLTuples(S("acg"), zero), 4u);
    EXPECT_EQ(S("acgt").LTupleDistance2(S("aaca"), three, two), 0.0);
    EXPECT_EQ(S("acgt").LTupleDistanceSEStar(S("aaca"), three, two), 0.0);
}

TEST(LTuples, CosineOfEqualCountsIsLimitedToOne) {
    // The quotient for acg against itself rounds just above 1; limited, the
    // angle is 0 instead of not-a-number.
    const uint32_t one = 1;
    EXPECT_EQ(S("acg").LTupleDistanceCos(S("acg"), one), 0.0);
    EXPECT_EQ(Printed(S("acg").LTupleDistanceEvol(S("acg"), one)), "-0");
    // For ac the quotient rounds below 1 and stays as computed.
    EXPECT_EQ(Printed(S("ac").LTupleDistanceCos(S("ac"), one)), "2.10734e-08");
    EXPECT_EQ(Printed(S("ac").LTupleDistanceEvol(S("ac"), one)), "1.11022e-16");
}

TEST(LTuples, TupleLengthZeroInVarianceMeasure) {
    // No overlap terms exist for L = 0: the measure ends at once.
    const uint32_t zero = 0;
    EXPECT_EQ(S("acgt").LTupleDistanceSE(S("acgt"), zero), 0.0);
    EXPECT_EQ(S("acgt").LTupleDistanceSE(S("ac"), zero), 0.4);
    EXPECT_EQ(S("acgt").LTupleDistanceSEStar(S("ac"), zero, zero), 0.4);
}

TEST(LTuples, TupleLengthBeyondEveryTextTakesNoMemory) {
    // No sequence has a tuple of these lengths: every term is 0, and nothing
    // may be sized by the tuple length itself.
    const uint32_t huge = std::numeric_limits<uint32_t>::max() - 1, most = huge + 1;
    EXPECT_EQ(S("acgt").LTupleDistanceSE(S("aaaa"), huge), 0.0);
    EXPECT_EQ(S("acgt").LTupleDistanceSE(S("aaaa"), most), 0.0);
    EXPECT_EQ(S("acgt").LTupleDistanceSEStar(S("aaaa"), huge, most), 0.0);
    EXPECT_EQ(S("acgt").CommonLTuples(S("aaaa"), huge), 0u);
}

TEST(LTuples, RangeUpToLargestUnsignedEnds) {
    const Sequence x = S("acgtacgttgca");
    const Sequence y = S("ttgcaacg");
    const uint32_t one = 1, longest = 12, most = std::numeric_limits<uint32_t>::max();
    EXPECT_EQ(x.LTupleDistance2(y, one, most), x.LTupleDistance2(y, one, longest));
    EXPECT_EQ(x.LTupleDistanceSEStar(y, one, most), x.LTupleDistanceSEStar(y, one, longest));
    EXPECT_EQ(x.LTupleDistance2(y, most, most), 0.0);
    EXPECT_EQ(x.LTupleDistance2(y, one, longest), reference::Distance2(x, y, 1, 12));
}

TEST(LTuples, VarianceForShortFirstSequence) {
    // x = acg with L = 3: one position. The count of a tuple among one
    // position is a single draw: p(1 - p).
    const uint32_t three = 3;
    const double p = 1.0 / 64;
    EXPECT_DOUBLE_EQ(S("acg").LTupleDistanceSE(S("ttt"), three), 1 / (p * (1 - p)) * 2);
    // x = aaaa, L = 3: two positions that overlap by two letters.
    const double var = p * (2 * (1 - 2 * p) + 2 * (1.0 / 4));
    EXPECT_DOUBLE_EQ(S("aaaa").LTupleDistanceSE(S("aaaa"), three), 0.0);
    EXPECT_DOUBLE_EQ(S("aaaa").LTupleDistanceSE(S("ccc"), three), 4 / var + 1 / var);
}

}  // namespace
