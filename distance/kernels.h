// The computations behind the distance members of Sequence, on prepared
// texts and masks, so that a caller comparing many pairs can prepare every
// sequence once. Each gives exactly the value of the member it serves.
#ifndef DISTANCE_KERNELS_H
#define DISTANCE_KERNELS_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sequence/letter_masks.h"

namespace distance {

// A copy with every byte lower-cased by the standard single-character
// lower-casing of the current locale.
std::string LowerText(const std::string& text);

// max(|x|, |y|) minus the positions below the shorter length where the
// (already lower-cased) letters agree.
uint32_t HammingLower(const std::string& xLower, const std::string& yLower);

// The longest common substring is LongestCommonRun (letter_masks.h) of the
// exact masks of both sequences.

// Levenshtein distance with unit costs, bytes compared exactly; pattern holds
// the masks of one sequence, text is the other (the shorter as pattern is
// faster, the result is the same).
uint32_t EditDistance(const LetterMasks& pattern, const std::string& text);

// Length of the longest common subsequence, bytes compared exactly.
uint32_t LongestCommonSubsequence(const LetterMasks& pattern, const std::string& text);

// Global alignment score of x (rows) against y (columns) by the suite's
// recurrence: a gap is extended only from a cell whose own move continues it,
// equal scores prefer the diagonal, then the left move. The table is filled
// by anti-diagonals (the cells of one depend only on the two before it), in
// three reused diagonals of scores and moves.
struct AlignmentRows {
    std::vector<double> score[3];
    std::vector<int64_t> move[3];
    std::vector<int64_t> xLetters;
    std::vector<int64_t> reversedY;
};
double GlobalAlignment(const std::string& x, const std::string& y, double match, double mismatch,
                       double gapOpen, double gapExtension, AlignmentRows& rows);

// Lempel-Ziv phrase counts of a (lower-cased) text. The first phrase is the
// first m letters; every later one runs to the first letter at which it no
// longer occurs earlier in the text (an earlier occurrence may overlap it),
// but takes at least m letters (fewer only at the end of the text). m = 1 is
// the plain complexity, m = 0 gives 0. The counter keeps its
// suffix automaton between calls to save allocations.
class LZCounter {
public:
    LZCounter();
    ~LZCounter();
    LZCounter(const LZCounter&) = delete;
    LZCounter& operator=(const LZCounter&) = delete;
    uint32_t Count(const char* text, size_t n, uint32_t m);
    uint32_t Count(const std::string& text, uint32_t m) { return Count(text.data(), text.size(), m); }

private:
    class Automata;  // the suffix automata, one per kind of transition store
    std::vector<unsigned char> m_vecCode;  // the text as letter numbers 0 .. letters - 1
    std::unique_ptr<Automata> m_automata;
};

// The four Lempel-Ziv distances from the phrase counts of x, y, xy and yx.
double LZRatioOfMax(uint32_t cx, uint32_t cy, uint32_t cxy, uint32_t cyx);
double LZRatioOfMean(uint32_t cx, uint32_t cy, uint32_t cxy, uint32_t cyx);

// The distinct L-tuples of a lower-cased text in the order of the suite's
// case-insensitive sequence order, each with the position of its first
// occurrence and its count. The text must outlive the profile.
class TupleProfile {
public:
    void Assign(const std::string& lowerText, uint32_t L);
    // For the variance of d^SE: the overlap lengths j (0 < j < L) at which a
    // tuple's first j letters equal its last j, longest first.
    void ComputeBorders();

    uint32_t TupleLength() const { return m_L; }
    uint32_t TextLength() const { return m_textLength; }
    size_t Size() const { return m_vecPos.size(); }
    const char* Tuple(size_t i) const { return m_text + m_vecPos[i]; }
    uint32_t Position(size_t i) const { return m_vecPos[i]; }
    uint32_t Count(size_t i) const { return m_vecCount[i]; }
    // Texts of only a, c, g and t and tuples of at most kMaxPackedLength
    // letters: every tuple also as a whole number of two bits a letter, first
    // letter highest, which orders like its letters. A profile without
    // tuples has no keys.
    static constexpr uint32_t kMaxPackedLength = 32;
    bool Packed() const { return !m_vecKey.empty(); }
    uint64_t Key(size_t i) const { return m_vecKey[i]; }
    // The sum of the squared counts (the largest unsigned value when it does not fit).
    uint64_t SumOfSquares() const { return m_sumOfSquares; }
    const uint32_t* Borders(size_t i, size_t& count) const {
        count = m_vecBorderStart[i + 1] - m_vecBorderStart[i];
        return m_vecBorder.data() + m_vecBorderStart[i];
    }

private:
    const char* m_text = nullptr;
    uint32_t m_textLength = 0;
    uint32_t m_L = 0;
    std::vector<uint32_t> m_vecPos;
    std::vector<uint32_t> m_vecCount;
    std::vector<uint64_t> m_vecKey;
    uint64_t m_sumOfSquares = 0;
    std::vector<uint32_t> m_vecBorderStart;
    std::vector<uint32_t> m_vecBorder;
};

// The L-tuple measures on the profiles of x and y for the same L; for d^SE
// both profiles need their borders.
//
// d^E and the cosine are sums of whole numbers. While both sums of squares
// stay below kExactSumOfSquares every partial sum stays below 2^53, so the
// sums in doubles are exact in any order and equal the sums in whole
// numbers, which are taken instead; otherwise the doubles are summed in
// the tuples' order.
constexpr uint64_t kExactSumOfSquares = uint64_t{1} << 52;
bool ExactCountSums(const TupleProfile& x, const TupleProfile& y);
// The sum of nx(w) ny(w) over the tuples present in both.
uint64_t CommonCountProduct(const TupleProfile& x, const TupleProfile& y);
double TupleDistanceE(const TupleProfile& x, const TupleProfile& y);
// d^E from the common product, for profiles with ExactCountSums.
double TupleDistanceEOfProduct(const TupleProfile& x, const TupleProfile& y, uint64_t commonProduct);
double TupleDistanceSE(const TupleProfile& x, const TupleProfile& y);
double TupleDistanceLCC(const TupleProfile& x, const TupleProfile& y);
// The cosine of the two count vectors (not limited to [-1, 1]).
double TupleCosine(const TupleProfile& x, const TupleProfile& y);
// The cosine from the common product, for profiles with ExactCountSums.
double TupleCosineOfProduct(const TupleProfile& x, const TupleProfile& y, uint64_t commonProduct);

// The counts of one packed profile of at most kMaxLength letters a tuple,
// indexed by key, so that its common product with any profile of the same
// length is one lookup per tuple of that profile. Assigning another profile
// clears only the entries of the last one.
class TupleCountRow {
public:
    static constexpr uint32_t kMaxLength = 8;
    // False (and nothing held) when the profile is not packed or its tuples are too long.
    bool Assign(const TupleProfile& x);
    // CommonCountProduct of the profile held with y, which must be packed
    // and of the same tuple length.
    uint64_t Product(const TupleProfile& y) const;

private:
    std::vector<uint32_t> m_vecCount;
    std::vector<uint64_t> m_vecHeld;
};
double AngleOfCosine(double cosine);
double EvolutionOfCosine(double cosine);
uint32_t CommonTuplePositions(const TupleProfile& x, const TupleProfile& y);

// The variance of the count of a tuple of length L with the given
// self-overlaps among n positions of a random text of equal letter
// probabilities; 0 when there is no position.
double TupleCountVariance(int64_t n, uint32_t L, const uint32_t* borders, size_t borderCount);

}  // namespace distance

#endif
