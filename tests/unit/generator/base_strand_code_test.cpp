/*
 * Checks how strands turn into 32-bit codes and back, and how the distinct windows of a set of
 * sequences are collected. A code holds two bits per letter with the first letter highest (a 0, c
 * 1, g 2, t 3), and the strand length is not part of it, so decoding needs the length as well.
 * Extraction fills the generator's m_vecBaseStrands and returns its size. It needs a pool set
 * beforehand, even when the windows come from another range.
 */
#include "generator/mvl_generator.h"

#include <gtest/gtest.h>

#include "group_fixture.h"

#include <string>
#include <vector>

namespace {

// Each letter shifts the code left by two bits and adds its digit: acgt gives 0*64 + 1*16 + 2*4 +
// 3 = 27. Letters other than a, c, g and t count as 0. From the 17th letter on, the earliest
// digits fall off the top of the 32 bits.
TEST(BaseStrandCode, EncodeKnownValues) {
    struct Case { const char* strand; uint32_t code; };
    const Case cases[] = {
        {"acgt", 27}, {"ACGT", 27}, {"tttt", 255}, {"", 0}, {"c", 1},
        {"acnt", 3 * 1 + 0 * 4 + 1 * 16}, {"uUNx", 0}, {"gg", 10},
        // Longer than 16 letters: only the last 16 remain.
        {"tacgtacgtacgtacgta", MVLGenerator::EncodeBaseStrand(Dna("cgtacgtacgtacgta"))},
        {"tttttttttttttttt", 0xFFFFFFFFu},
    };
    for (const Case& c : cases) EXPECT_EQ(MVLGenerator::EncodeBaseStrand(Dna(c.strand)), c.code) << c.strand;
    // The type does not matter: u reads as a in an RNA strand too.
    EXPECT_EQ(MVLGenerator::EncodeBaseStrand(Sequence("acgu", 1)), 24u);
}

// Digits are read from the low end and n fixes how many, so code 27 gives acgt for n = 4 and is
// padded with leading a's to aaacgt for n = 6.
TEST(BaseStrandCode, DecodeKnownValues) {
    struct Case { uint32_t code, n; const char* strand; };
    const Case cases[] = {
        {27, 4, "acgt"}, {0, 3, "aaa"}, {1, 3, "aac"}, {5, 0, ""}, {0, 0, ""},
        // Digits beyond the n-th are not written.
        {0xFFu, 2, "tt"}, {0xFFFFFFFFu, 16, "tttttttttttttttt"}, {27, 6, "aaacgt"},
    };
    for (const Case& c : cases) {
        const Sequence s = MVLGenerator::DecodeBaseStrand(c.code, c.n);
        EXPECT_EQ(s.bases, c.strand) << c.code << " " << c.n;
        EXPECT_EQ(s.naType, 0);
    }
}

// Goes through all 4^n codes per length, 65536 of them for n = 8. The fatal checks stop at the
// first mismatch instead of reporting thousands.
TEST(BaseStrandCode, RoundTripsEveryStrandUpToEightLetters) {
    for (uint32_t n = 1; n <= 8; ++n) {
        const uint32_t count = 1u << (2 * n);
        for (uint32_t v = 0; v < count; ++v) {
            const Sequence s = MVLGenerator::DecodeBaseStrand(v, n);
            ASSERT_EQ(s.length(), n);
            ASSERT_EQ(MVLGenerator::EncodeBaseStrand(s), v);
        }
    }
    // Upper-case strands decode to lower case.
    const Sequence upper = Dna("GATTACA");
    EXPECT_EQ(MVLGenerator::DecodeBaseStrand(MVLGenerator::EncodeBaseStrand(upper), 7).bases,
              "gattaca");
}

std::vector<std::string> Texts(const std::vector<Sequence>& list) {
    std::vector<std::string> out;
    for (const Sequence& s : list) out.push_back(s.bases);
    return out;
}

// Windows are compared without regard to case, and the spelling met first is the one kept: GaT and
// aTc add nothing after gAt and AtC. Sequences shorter than n give no window, and n = 0 gives a
// single empty strand however many sequences there are.
TEST(BaseStrandExtraction, DistinctWindowsInOrderOfFirstOccurrence) {
    struct Case {
        std::vector<std::string> pool;
        uint32_t n;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {{"ACA", "aca"}, 2, {"AC", "CA"}},
        {{"ac", "gt"}, 3, {}},
        {{"acgt", ""}, 0, {""}},
        {{""}, 0, {""}},
        // A window and its reverse complement are two strands.
        {{"aaaa", "tttt"}, 2, {"aa", "tt"}},
        // Letters other than a, c, g, t share a code with a but are distinct.
        {{"anaa", "aaan"}, 2, {"an", "na", "aa"}},
        {{"gAtC", "GaTc", "atcg"}, 3, {"gAt", "AtC", "tcg"}},
    };
    for (const Case& c : cases) {
        std::vector<Sequence> pool;
        for (const std::string& t : c.pool) pool.push_back(Dna(t));
        MVLGenerator g;
        g.SetPool(&pool);
        EXPECT_EQ(g.ExtraxtBaseStrands(c.n), static_cast<int32_t>(c.want.size()));
        EXPECT_EQ(Texts(g.m_vecBaseStrands), c.want);
        for (const Sequence& s : g.m_vecBaseStrands) EXPECT_EQ(s.naType, 0);
    }
}

// Both strands have the same 32-bit code, since the leading a or g is shifted out by the sixteen
// c's. Telling windows apart by code alone would merge them and return 1.
TEST(BaseStrandExtraction, LongStrandsSharingTheirLastSixteenLettersStayDistinct) {
    std::vector<Sequence> pool = {Dna("a" + std::string(16, 'c')), Dna("g" + std::string(16, 'c'))};
    MVLGenerator g;
    g.SetPool(&pool);
    EXPECT_EQ(g.ExtraxtBaseStrands(17), 2);
}

TEST(BaseStrandExtraction, RangeFormAndReplacedList) {
    std::vector<Sequence> pool = {Dna("acgt"), Dna("ttttt")};
    const std::vector<Sequence> other = {Dna("gggg"), Dna("ccc")};
    MVLGenerator g;
    g.SetPool(&pool);
    // ac, cg, gt and tt; the repeated tt windows of ttttt count once.
    EXPECT_EQ(g.ExtraxtBaseStrands(2), 4);
    // The range need not be the pool; the list is replaced.
    EXPECT_EQ(g.ExtraxtBaseStrands(3, other.cbegin(), other.cend()), 2);
    EXPECT_EQ(Texts(g.m_vecBaseStrands), std::vector<std::string>({"ggg", "ccc"}));
}

TEST(BaseStrandExtraction, RefusedWithoutPool) {
    const std::vector<Sequence> other = {Dna("gggg")};
    MVLGenerator g;
    // A marker entry that shows whether the refused calls below clear or change the list.
    g.m_vecBaseStrands.push_back(Dna("kept"));
    // The exception is a plain std::string, not a std::exception, so a handler has to catch that
    // type.
    try {
        g.ExtraxtBaseStrands(2, other.cbegin(), other.cend());
        FAIL() << "no exception";
    } catch (const std::string& text) {
        EXPECT_EQ(text, "MVLGenerator::ExtraxtBaseStrands(): Invalid pool pointer!");
    }
    EXPECT_THROW(g.ExtraxtBaseStrands(2), std::string);
    // Raised before the list is touched.
    ASSERT_EQ(g.m_vecBaseStrands.size(), 1u);
    EXPECT_EQ(g.m_vecBaseStrands[0].bases, "kept");
}

}  // namespace
