// The pool calculator against the Sequence members, and the symmetry it
// relies on to compute a pair once for both orders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <list>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "distance/pool_measures.h"
#include "distance/selection.h"

namespace {

using distance::MeasureKind;
using distance::SelectedMeasure;

// The measure computed by the member of Sequence that the measure table names.
double Direct(const SelectedMeasure& s, const Sequence& x, const Sequence& y) {
    // A complement measure changes only the second argument: x stays as given and y is turned
    // round, so one switch serves both the plain and the complement form of each measure.
    const Sequence partner = s.complement ? y.ReverseComplement() : y;
    // Both lengths are read whatever the kind. The range measures LE2 and LS2 are the only cases
    // that use upper; measures without a length ignore both.
    const uint32_t L = s.lengths[0], upper = s.lengths[1];
    switch (s.kind) {
        case MeasureKind::Hamming: return x.HammingDistance(partner);
        case MeasureKind::HMeasure: return x.HMeasure(partner);
        case MeasureKind::HDistance: return x.HDistance(partner);
        case MeasureKind::Homology: return x.Homology(partner, false, false);
        case MeasureKind::Edit: return x.EditDistance(partner);
        case MeasureKind::GlobalAlignment:
            return x.GlobalAlignment(partner, s.scores[0], s.scores[1], s.scores[2], s.scores[3]);
        case MeasureKind::LZ1: return x.LZDistance1(partner);
        case MeasureKind::LZ2: return x.LZDistance2(partner);
        case MeasureKind::LZ3: return x.LZDistance3(partner, L);
        case MeasureKind::LZ4: return x.LZDistance4(partner, L);
        case MeasureKind::LE1: return x.LTupleDistanceE(partner, L);
        case MeasureKind::LE2: return x.LTupleDistance2(partner, L, upper);
        case MeasureKind::LSE: return x.LTupleDistanceSE(partner, L);
        case MeasureKind::LS2: return x.LTupleDistanceSEStar(partner, L, upper);
        case MeasureKind::LLC: return x.LTupleDistanceLCC(partner, L);
        case MeasureKind::Lco: return x.LTupleDistanceCos(partner, L);
        case MeasureKind::Lev: return x.LTupleDistanceEvol(partner, L);
        case MeasureKind::Lcm: return x.CommonLTuples(partner, L);
        case MeasureKind::LCR: return x.LongestCommonSubstring(partner);
        case MeasureKind::LCQ: return x.LongestCommonSubsequence(partner);
    }
    // Reached only by a kind that has no case above.
    return 0;
}

// Comparing the bytes is stricter than ==, which would take 0.0 and -0.0 as equal. Not-a-number
// needs its own line because its bit pattern may differ between two computations that both yield
// it.
bool Same(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Turns a selection text into measures in two steps: the parser fills codes, flags and params, and
// the table then resolves them. A refused text is reported together with the text itself.
std::vector<SelectedMeasure> Selection(const std::string& text) {
    const distance::MeasureTable& table = distance::CalculatorMeasures(true);
    std::vector<uint32_t> codes;
    std::vector<char> flags;
    std::list<double> params;
    EXPECT_TRUE(distance::ParseSelection(text, table, codes, flags, params)) << text;
    return distance::SelectedMeasures(table, codes, flags, params);
}

// Every measure, plain and against the reverse complement.
const char* const kEverything =
    "Ham;Hamc;Hme;Hmec;Hdi;Hdic;Hom;Homc;Edi;Edic;Gal,1,-3,-11,-1;Galc,2,-1,-1,0;Gal,-1,-4,-1,0;"
    "LZ1;LZ1c;LZ2;LZ2c;LZ3,2;LZ3c,3;LZ4,0;LZ4c,2;LE1,2;LE1c,1;LE2,0,3;LE2c,2,4294967295;LSE,1;LSEc,3;"
    "LS2,0,2;LS2c,1,3;LLC,1;LLCc,2;Lco,2;Lcoc,1;Lev,1;Levc,3;Lcm,2;Lcmc,0;LCR;LCRc;LCQ;LCQc";

// Builds sequences of 0 to 69 letters, a third of them in mixed case and a third from two letters
// only, which makes repeats frequent. The standard fixes the output of mt19937, so a seed names
// the same draws everywhere.
std::vector<Sequence> RandomPool(std::mt19937& random, size_t count) {
    std::vector<Sequence> pool;
    for (size_t i = 0; i < count; ++i) {
        const char* alphabet = random() % 3 == 0 ? "acgtACGT" : (random() % 2 ? "acgt" : "ac");
        const size_t letters = std::strlen(alphabet);
        std::string text(random() % 70, 'a');
        for (char& c : text) c = alphabet[random() % letters];
        // About one in four later sequences is the tail of an earlier one, which gives the pool
        // related pairs with long common runs.
        if (i > 0 && random() % 4 == 0) text = pool[random() % i].bases.substr(random() % 5);
        pool.emplace_back(text, 0);
    }
    return pool;
}

// Every value of the pool calculator equals the member's, pair by pair; the
// first sequence of the pair changes slowest, or fastest.
void ExpectMembersValues(const std::vector<Sequence>& pool, const std::vector<SelectedMeasure>& measures,
                         bool firstChangesFastest) {
    distance::PoolMeasures calculator(pool, measures);
    for (size_t a = 0; a < pool.size(); ++a) {
        for (size_t b = 0; b < pool.size(); ++b) {
            const size_t j = firstChangesFastest ? b : a, k = firstChangesFastest ? a : b;
            for (size_t m = 0; m < measures.size(); ++m) {
                const double fast = calculator.Value(m, j, k);
                const double direct = Direct(measures[m], pool[j], pool[k]);
                ASSERT_TRUE(Same(fast, direct)) << measures[m].label << " on " << pool[j] << " / " << pool[k]
                                                << ": " << fast << " vs " << direct;
            }
        }
    }
}

TEST(PoolMeasures, EqualsTheSequenceMembers) {
    std::mt19937 random(5);
    const std::vector<SelectedMeasure> measures = Selection(kEverything);
    for (int round = 0; round < 6; ++round) ExpectMembersValues(RandomPool(random, 9), measures, false);
}

TEST(PoolMeasures, SymmetricMeasuresAreSymmetric) {
    std::mt19937 random(6);
    const std::vector<SelectedMeasure> measures = Selection(kEverything);
    // Counted in the first round only, as the same measures are asked again in each later round.
    size_t claimed = 0;
    for (int round = 0; round < 6; ++round) {
        const std::vector<Sequence> pool = RandomPool(random, 12);
        distance::PoolMeasures calculator(pool, measures);
        for (size_t m = 0; m < measures.size(); ++m) {
            // Complement measures can lose the symmetry of their plain form. For Hamc, a against
            // ta compares a with ta and gives 2, while ta against a compares ta with t and gives
            // 1.
            if (!calculator.Symmetric(m)) continue;
            if (round == 0) ++claimed;
            for (size_t j = 0; j < pool.size(); ++j) {
                for (size_t k = j + 1; k < pool.size(); ++k) {
                    ASSERT_TRUE(Same(calculator.Value(m, j, k), calculator.Value(m, k, j)))
                        << measures[m].label << " on " << pool[j] << " / " << pool[k];
                }
            }
        }
    }
    // Hme, Hmec, Hdi, Hdic, Hom, Homc, Edi, Edic, LE1, LE1c, LE2, LE2c, Lco,
    // Lcoc, Lev, Levc, LCR, LCRc, LCQ, LCQc, Ham, LZ1 to LZ4, LLC.
    EXPECT_EQ(claimed, 26u);
}

TEST(PoolMeasures, LargePoolsKeepTheValuesOfTheMembers) {
    // From 16 sequences on, the tuple measures look the first sequence's
    // counts up in a row indexed by tuple; pairs are visited with the first
    // sequence changing at every step, and tuple lengths to past the row's
    // limit, also repeated with other lengths in between.
    std::mt19937 random(7);
    const std::vector<SelectedMeasure> measures =
        Selection("LE1,1;LE1c,4;LE1,8;LE1,9;LE2,2,9;LE2c,0,4294967295;Lco,3;Levc,8;Lco,12;LE1,4;Lev,1");
    ExpectMembersValues(RandomPool(random, 24), measures, true);
}

TEST(PoolMeasures, RefusesLettersOutsideDna) {
    const std::vector<Sequence> pool = {Sequence("acgt", 0), Sequence("acnt", 0)};
    // No value is asked for, so the n in the second sequence has to be refused while the
    // calculator is built.
    EXPECT_THROW(distance::PoolMeasures(pool, Selection("Ham")), std::invalid_argument);
}

TEST(MirrorStore, KeepsOnePlacePerUnorderedPair) {
    // Four sequences form six pairs of distinct members, twelve values for two measures, well
    // within the budget.
    distance::MirrorStore store(4, 2, 1 << 20);
    ASSERT_TRUE(store.Active());
    store.At(0, 3, 1) = 7;
    store.At(2, 1, 0) = 5;
    // Written as (0, 3) and read as (3, 0): the order of the first two indices must not matter.
    EXPECT_EQ(store.At(3, 0, 1), 7);
    EXPECT_EQ(store.At(1, 2, 0), 5);
    // Measure 1 of this pair was never written. It reads 0 although measure 0 holds 5, so measures
    // do not share a place.
    EXPECT_EQ(store.At(1, 2, 1), 0);
    // Beyond its budget the store stays empty and every pair is computed.
    EXPECT_FALSE(distance::MirrorStore(100000, 4, 1 << 20).Active());
    // A pool of one has no pair of distinct sequences, so the store stays inactive even with
    // budget to spare.
    EXPECT_FALSE(distance::MirrorStore(1, 4, 1 << 20).Active());
}

}  // namespace
