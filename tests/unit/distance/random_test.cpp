// The fast measures against the literal ones on many random pairs: lengths 0
// to 300, mixed case, letters outside acgt, and pairs that are mutated copies
// of each other (long common runs, small distances).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <utility>

#include "reference.h"
#include "sequence/sequence.h"

namespace {

const int32_t kDNA = 0;
// The literal measures are slow without optimisation; the sanitizer build
// checks memory on fewer pairs, the release build compares 10,000.
#if defined(__SANITIZE_ADDRESS__)
const int kPairs = 300;
#else
const int kPairs = 10000;
#endif

// Makes the random input of the tests below. All draws come from one seeded generator, so adding
// or removing a draw changes every later pair of that test. The standard leaves the algorithm of
// uniform_int_distribution open, so another library may produce other pairs from the same seed.
class PairMaker {
public:
    explicit PairMaker(uint32_t seed) : m_random(seed) {}

    // Gives 0 to n - 1. n must be at least 1, because n - 1 would wrap to the largest value for 0.
    uint32_t Below(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(m_random); }

    // The alphabet must not be empty, since its size is the bound passed to Below.
    std::string Text(uint32_t length, const std::string& alphabet) {
        std::string text(length, 'a');
        for (char& c : text) c = alphabet[Below(static_cast<uint32_t>(alphabet.size()))];
        return text;
    }

    std::string Alphabet() {
        // The alphabets are equally likely. Letters that repeat within one are drawn more often:
        // in the default, n comes up once in fifteen. With aA all letters are equal once case is
        // ignored, and \xff is negative where char is signed, which shows up any comparison that
        // forgets unsigned char.
        switch (Below(7)) {
            case 0: return "acgt";
            case 6: return "abcdefghijklmnopqrstuvwxyz0123";
            case 1: return "acgtACGT";
            case 2: return "aA";
            case 3: return "ac";
            case 4: return "acgtACGTnN-x\xff";
            default: return "acgtacgtacgtAGn";
        }
    }

    // A copy with a few substitutions, insertions, deletions and case changes.
    std::string Mutated(std::string text, const std::string& alphabet) {
        // Zero edits are possible and leave an exact copy, so identical pairs occur too.
        const uint32_t edits = Below(8);
        for (uint32_t e = 0; e < edits; ++e) {
            // The position may be one past the last letter. An insertion there appends and also
            // works on an empty text; the other edits have no letter to act on and do nothing.
            const uint32_t pos = Below(static_cast<uint32_t>(text.size()) + 1);
            const char letter = alphabet[Below(static_cast<uint32_t>(alphabet.size()))];
            switch (Below(4)) {
                case 0:
                    if (pos < text.size()) text[pos] = letter;
                    break;
                case 1: text.insert(text.begin() + pos, letter); break;
                case 2:
                    if (pos < text.size()) text.erase(pos, 1);
                    break;
                default:
                    if (pos < text.size()) text[pos] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[pos])));
            }
        }
        // Seven insertions can bring 300 letters to 307, so the result is cut back to keep the
        // promised bound.
        return text.size() > 300 ? text.substr(0, 300) : text;
    }

    // Draws a mutated copy, an unrelated text or a mutated tail, each a third of the time.
    // maxLength bounds the fresh texts only: a mutated one can be up to seven letters longer, as
    // Mutated cuts at 300 and not at maxLength.
    std::pair<Sequence, Sequence> Pair(uint32_t maxLength) {
        const std::string alphabet = Alphabet();
        std::string x = Text(Below(maxLength + 1), alphabet);
        std::string y;
        switch (Below(3)) {
            case 0: y = Mutated(x, alphabet); break;
            case 1: y = Text(Below(maxLength + 1), alphabet); break;
            // The tail may start at the very end of x, so y can grow from nothing.
            default: y = Mutated(x.substr(Below(static_cast<uint32_t>(x.size()) + 1)), alphabet);
        }
        // Without the swap the edited or shortened text would always be the second argument, and
        // code that treats the shorter or the first sequence specially would see one arrangement
        // far more often.
        if (Below(2) == 0) std::swap(x, y);
        return {Sequence(x, kDNA), Sequence(y, kDNA)};
    }

private:
    std::mt19937 m_random;
};

// Doubles must agree bit for bit (not-a-number with not-a-number).
bool Same(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Needs x and y in scope. Both arguments are evaluated again for the message when the check fails,
// so they must be free of side effects; a draw from the maker belongs before the call.
#define EXPECT_SAME(fast, literal) \
    EXPECT_TRUE(Same((fast), (literal))) << (fast) << " vs " << (literal) << " on " << x << " / " << y

TEST(RandomPairs, PositionalMeasures) {
    PairMaker maker(11);
    // These are all multiples of a quarter, which doubles add without rounding, so the bit
    // comparison does not hang on the order of additions. The draws below take any value for any
    // role, so a gap may score better than a match.
    const double scores[] = {1, -3, -11, -1, 0, 2, -2, 0.5, -0.25, -4};
    for (int t = 0; t < kPairs; ++t) {
        const auto [x, y] = maker.Pair(300);
        ASSERT_EQ(x.HammingDistance(y), reference::Hamming(x, y)) << x << " / " << y;
        ASSERT_EQ(x.HMeasure(y), reference::HMeasure(x, y)) << x << " / " << y;
        ASSERT_EQ(x.HDistance(y), reference::HDistance(x, y)) << x << " / " << y;
        ASSERT_EQ(x.EditDistance(y), reference::Edit(x, y)) << x << " / " << y;
        ASSERT_EQ(x.LongestCommonSubstring(y), reference::LongestCommonSubstring(x, y)) << x << " / " << y;
        ASSERT_EQ(x.LongestCommonSubsequence(y), reference::LongestCommonSubsequence(x, y)) << x << " / " << y;
        // The flag picks the divisor: the longer length for false, the shorter for true.
        for (bool shorter : {false, true}) {
            EXPECT_SAME(x.Homology(y, shorter, false), reference::Homology(x, y, shorter).value);
        }
        const double ma = scores[maker.Below(10)], mi = scores[maker.Below(10)];
        const double go = scores[maker.Below(10)], ge = scores[maker.Below(10)];
        EXPECT_SAME(x.GlobalAlignment(y, ma, mi, go, ge), reference::GlobalAlignment(x, y, ma, mi, go, ge));
        // Asking both ways also covers equality: texts that differ only in case must be less in
        // neither direction.
        ASSERT_EQ(x < y, reference::Less()(x, y)) << x << " / " << y;
        ASSERT_EQ(y < x, reference::Less()(y, x)) << x << " / " << y;
    }
}

TEST(RandomPairs, LempelZivShortAgainstDictionary) {
    // The dictionary of every piece is cubic: short texts, every m.
    PairMaker maker(12);
    for (int t = 0; t < kPairs; ++t) {
        // The joined text has at most 47 letters: 20, and 27 for a mutated copy.
        const auto [x, y] = maker.Pair(20);
        const Sequence xy = x + y;
        const uint32_t m = maker.Below(6);
        ASSERT_EQ(xy.LZComplexity(), reference::LZComplexity(xy)) << xy;
        ASSERT_EQ(xy.LZComplexityMin(m), reference::LZComplexityMin(xy, m)) << xy << " m=" << m;
        // Ties the search form to the dictionary form here, so that the next test can rely on the
        // search form for lengths where the dictionary would be too slow.
        ASSERT_EQ(reference::LZComplexityMinSearch(xy, m), reference::LZComplexityMin(xy, m)) << xy;
    }
}

TEST(RandomPairs, LempelZivDistances) {
    PairMaker maker(13);
    for (int t = 0; t < kPairs; ++t) {
        const auto [x, y] = maker.Pair(300);
        const Sequence xy = x + y, yx = y + x;
        // The order x, y, xy, yx is the one in which the distance functions take their counts.
        const uint32_t c[4] = {reference::LZComplexitySearch(x), reference::LZComplexitySearch(y),
                               reference::LZComplexitySearch(xy), reference::LZComplexitySearch(yx)};
        ASSERT_EQ(x.LZComplexity(), c[0]) << x;
        EXPECT_SAME(x.LZDistance1(y), reference::LZDistanceOfMax(x, y, c[0], c[1], c[2], c[3]));
        EXPECT_SAME(x.LZDistance2(y), reference::LZDistanceOfMean(x, y, c[0], c[1], c[2], c[3]));
        // For m of 0 every complexity is 0 and the distance of a non-empty pair becomes 0 / 0.
        // Both sides must then give not-a-number, which Same accepts.
        const uint32_t m = maker.Below(8);
        const uint32_t cm[4] = {reference::LZComplexityMinSearch(x, m), reference::LZComplexityMinSearch(y, m),
                                reference::LZComplexityMinSearch(xy, m),
                                reference::LZComplexityMinSearch(yx, m)};
        ASSERT_EQ(xy.LZComplexityMin(m), cm[2]) << xy << " m=" << m;
        EXPECT_SAME(x.LZDistance3(y, m), reference::LZDistanceOfMax(x, y, cm[0], cm[1], cm[2], cm[3]));
        EXPECT_SAME(x.LZDistance4(y, m), reference::LZDistanceOfMean(x, y, cm[0], cm[1], cm[2], cm[3]));
    }
}

TEST(RandomPairs, LTupleMeasures) {
    PairMaker maker(14);
    for (int t = 0; t < kPairs; ++t) {
        const auto [x, y] = maker.Pair(300);
        // Mostly short tuples, sometimes long ones and lengths beyond the sequences.
        const uint32_t L = maker.Below(8) == 0 ? maker.Below(40) : maker.Below(9);
        const reference::TupleTable tx = reference::CountLTuples(x, L);
        const reference::TupleTable ty = reference::CountLTuples(y, L);
        std::map<Sequence, uint32_t> table;
        x.CountLTuples(L, table);
        ASSERT_EQ(table.size(), tx.size());
        // Both tables are ordered without regard to case, so they can be walked in step; the equal
        // sizes checked above keep b inside its table. Comparing bases also checks which spelling
        // of a tuple is kept as the key.
        auto b = tx.begin();
        for (auto a = table.begin(); a != table.end(); ++a, ++b) {
            ASSERT_EQ(a->first.bases, b->first.bases);
            ASSERT_EQ(a->second, b->second);
        }
        EXPECT_SAME(x.LTupleDistanceE(y, L), reference::DistanceE(tx, ty));
        EXPECT_SAME(x.LTupleDistanceSE(y, L), reference::DistanceSE(x, L, tx, ty));
        EXPECT_SAME(x.LTupleDistanceLCC(y, L), reference::DistanceLCC(x, y, L, tx, ty));
        EXPECT_SAME(x.LTupleDistanceCos(y, L), reference::DistanceCos(x, y, tx, ty));
        EXPECT_SAME(x.LTupleDistanceEvol(y, L), reference::DistanceEvol(x, y, tx, ty));
        ASSERT_EQ(x.CommonLTuples(y, L), reference::CommonLTuples(x, y, L));
        // A range to the largest unsigned value runs to the longer length, which
        // the literal measures reach only slowly: short pairs only.
        const uint32_t lower = maker.Below(6);
        const bool open = std::max(x.length(), y.length()) <= 24 && maker.Below(2) == 0;
        // With lower at 3 and a closed range, upper falls between 2 and 5. An upper of 2 is an
        // empty range, for which both sums must stay 0.
        const uint32_t upper = open ? std::numeric_limits<uint32_t>::max() : lower + maker.Below(4) - 1;
        // The range sums, term by term over the same tables.
        double sumE = 0.0, sumSE = 0.0;
        // The terms are added from the smallest length upward. The variance terms are rounded, so
        // another order could change the last bits and fail the comparison.
        for (uint64_t l = lower; l <= upper && l <= std::max(x.length(), y.length()); ++l) {
            const uint32_t length = static_cast<uint32_t>(l);
            const reference::TupleTable rx = reference::CountLTuples(x, length);
            const reference::TupleTable ry = reference::CountLTuples(y, length);
            sumE += reference::DistanceE(rx, ry);
            sumSE += reference::DistanceSE(x, length, rx, ry);
        }
        EXPECT_SAME(x.LTupleDistance2(y, lower, upper), sumE);
        EXPECT_SAME(x.LTupleDistanceSEStar(y, lower, upper), sumSE);
    }
}

}  // namespace
