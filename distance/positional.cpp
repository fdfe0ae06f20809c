// The order of sequences and the positional and alignment measures.
#include <algorithm>
#include <cctype>

#include "distance/kernels.h"
#include "sequence/bit_count.h"
#include "sequence/sequence.h"

namespace distance {

namespace {

// The standard lower-casing of every byte, taken once: the programs never
// change the locale.
struct LowerTable {
    unsigned char of[256];
    LowerTable() {
        for (int c = 0; c < 256; ++c) of[c] = static_cast<unsigned char>(std::tolower(c));
    }
};

const LowerTable& Lower() {
    static const LowerTable table;
    return table;
}

}  // namespace

std::string LowerText(const std::string& text) {
    const LowerTable& lower = Lower();
    std::string result(text);
    for (char& c : result) c = static_cast<char>(lower.of[static_cast<unsigned char>(c)]);
    return result;
}

uint32_t HammingLower(const std::string& xLower, const std::string& yLower) {
    const size_t shorter = std::min(xLower.size(), yLower.size());
    uint32_t same = 0;
    for (size_t i = 0; i < shorter; ++i) same += xLower[i] == yLower[i];
    return static_cast<uint32_t>(std::max(xLower.size(), yLower.size())) - same;
}

namespace {

// One step of the bit-parallel edit distance (Myers, in Hyyro's block form)
// over a block of 64 rows: Pv/Mv are the vertical +1/-1 differences of the
// column, eq the rows whose pattern letter equals the text letter, hin the
// horizontal difference entering at the top row. Returns the horizontal
// +1/-1 differences leaving each row before the shift, through ph and mh.
inline void EditBlock(uint64_t& pv, uint64_t& mv, uint64_t eq, int hin, uint64_t& ph,
                      uint64_t& mh) {
    const uint64_t xv = eq | mv;
    if (hin < 0) eq |= 1;
    const uint64_t xh = (((eq & pv) + pv) ^ pv) | eq;
    ph = mv | ~(xh | pv);
    mh = pv & xh;
    uint64_t phs = ph << 1;
    uint64_t mhs = mh << 1;
    if (hin < 0) {
        mhs |= 1;
    } else if (hin > 0) {
        phs |= 1;
    }
    pv = mhs | ~(xv | phs);
    mv = phs & xv;
}

}  // namespace

uint32_t EditDistance(const LetterMasks& pattern, const std::string& text) {
    const uint32_t m = pattern.Length();
    if (m == 0) return static_cast<uint32_t>(text.size());
    if (text.empty()) return m;
    const size_t words = pattern.Words();
    const uint64_t lastRow = uint64_t{1} << ((m - 1) % 64);
    uint32_t score = m;
    if (words == 1) {
        uint64_t pv = ~uint64_t{0};
        uint64_t mv = 0;
        for (char c : text) {
            uint64_t ph;
            uint64_t mh;
            EditBlock(pv, mv, pattern.Mask(static_cast<unsigned char>(c))[0], 1, ph, mh);
            if (ph & lastRow) {
                ++score;
            } else if (mh & lastRow) {
                --score;
            }
        }
        return score;
    }
    std::vector<uint64_t> pv(words, ~uint64_t{0});
    std::vector<uint64_t> mv(words, 0);
    for (char c : text) {
        const uint64_t* eq = pattern.Mask(static_cast<unsigned char>(c));
        int hin = 1;  // row 0 grows by one per text letter
        for (size_t w = 0; w + 1 < words; ++w) {
            uint64_t ph;
            uint64_t mh;
            EditBlock(pv[w], mv[w], eq[w], hin, ph, mh);
            hin = static_cast<int>(ph >> 63) - static_cast<int>(mh >> 63);
        }
        uint64_t ph;
        uint64_t mh;
        EditBlock(pv[words - 1], mv[words - 1], eq[words - 1], hin, ph, mh);
        if (ph & lastRow) {
            ++score;
        } else if (mh & lastRow) {
            --score;
        }
    }
    return score;
}

uint32_t LongestCommonSubsequence(const LetterMasks& pattern, const std::string& text) {
    // Bit-parallel LCS: a zero bit in v marks a row where the common
    // subsequence grows; v' = (v + (v & eq)) | (v & ~eq), with carries.
    const uint32_t m = pattern.Length();
    if (m == 0 || text.empty()) return 0;
    const size_t words = pattern.Words();
    std::vector<uint64_t> v(words, ~uint64_t{0});
    for (char c : text) {
        const uint64_t* eq = pattern.Mask(static_cast<unsigned char>(c));
        uint64_t carry = 0;
        for (size_t w = 0; w < words; ++w) {
            const uint64_t old = v[w];
            const uint64_t u = old & eq[w];
            const uint64_t sum1 = old + u;
            const uint64_t sum2 = sum1 + carry;
            carry = static_cast<uint64_t>(sum1 < old) | static_cast<uint64_t>(sum2 < sum1);
            v[w] = sum2 | (old & ~eq[w]);
        }
    }
    uint32_t ones = 0;
    for (size_t w = 0; w < words; ++w) {
        uint64_t bits = v[w];
        if (w + 1 == words && m % 64 != 0) bits &= (uint64_t{1} << (m % 64)) - 1;
        ones += BitCount(bits);
    }
    return m - ones;
}

double GlobalAlignment(const std::string& x, const std::string& y, double match, double mismatch,
                       double gapOpen, double gapExtension, AlignmentRows& rows) {
    enum : unsigned char { kNone, kDiagonal, kUp, kLeft };
    const size_t ny = y.size();
    for (int r = 0; r < 2; ++r) {
        rows.score[r].resize(ny + 1);
        rows.move[r].resize(ny + 1);
    }
    double* prevScore = rows.score[0].data();
    unsigned char* prevMove = rows.move[0].data();
    double* curScore = rows.score[1].data();
    unsigned char* curMove = rows.move[1].data();
    // Row 0: the empty prefix of x against y, a gap growing to the left.
    prevScore[0] = 0.0;
    prevMove[0] = kNone;
    for (size_t j = 1; j <= ny; ++j) {
        prevScore[j] = j == 1 ? gapOpen : prevScore[j - 1] + gapExtension;
        prevMove[j] = kLeft;
    }
    for (size_t i = 1; i <= x.size(); ++i) {
        curScore[0] = i == 1 ? gapOpen : prevScore[0] + gapExtension;
        curMove[0] = kUp;
        const char xi = x[i - 1];
        for (size_t j = 1; j <= ny; ++j) {
            const double diagonal = prevScore[j - 1] + (xi == y[j - 1] ? match : mismatch);
            const double up = prevScore[j] + (prevMove[j] == kUp ? gapExtension : gapOpen);
            const double left = curScore[j - 1] + (curMove[j - 1] == kLeft ? gapExtension : gapOpen);
            // Written without branches: the choice is hard to predict.
            const bool takeUp = up > diagonal && up > left;
            const bool takeLeft = !takeUp && left > diagonal;
            const double other = takeLeft ? left : diagonal;
            curScore[j] = takeUp ? up : other;
            curMove[j] = static_cast<unsigned char>(takeUp ? kUp : (takeLeft ? kLeft : kDiagonal));
        }
        std::swap(prevScore, curScore);
        std::swap(prevMove, curMove);
    }
    return prevScore[ny];
}

}  // namespace distance

bool Sequence::operator<(const Sequence& other) const {
    if (this == &other) return false;
    const distance::LowerTable& lower = distance::Lower();
    const size_t shorter = std::min(bases.size(), other.bases.size());
    for (size_t i = 0; i < shorter; ++i) {
        const unsigned char a = lower.of[static_cast<unsigned char>(bases[i])];
        const unsigned char b = lower.of[static_cast<unsigned char>(other.bases[i])];
        if (a != b) return a < b;
    }
    return bases.size() < other.bases.size();
}

uint32_t Sequence::HammingDistance(const Sequence& other) const {
    const distance::LowerTable& lower = distance::Lower();
    const size_t shorter = std::min(bases.size(), other.bases.size());
    uint32_t same = 0;
    for (size_t i = 0; i < shorter; ++i) {
        same += lower.of[static_cast<unsigned char>(bases[i])] ==
                lower.of[static_cast<unsigned char>(other.bases[i])];
    }
    return std::max(length(), other.length()) - same;
}

uint32_t Sequence::HMeasure(const Sequence& other) const {
    // The best placement of x against the reverse complement of y; every
    // letter of the longer sequence outside the matches counts.
    const LetterMasks xMasks(ToLowerCopy(bases));
    const LetterMasks rMasks(ToLowerCopy(other.ReverseComplement().bases));
    const uint32_t longer = std::max(length(), other.length());
    return longer - MaxShiftMatches(xMasks, rMasks);
}

uint32_t Sequence::HDistance(const Sequence& other) const {
    return std::min(HMeasure(other), HMeasure(other.ReverseComplement()));
}

uint32_t Sequence::EditDistance(const Sequence& other) const {
    const bool thisShorter = length() < other.length();
    const LetterMasks pattern(thisShorter ? bases : other.bases);
    return distance::EditDistance(pattern, thisShorter ? other.bases : bases);
}

double Sequence::GlobalAlignment(const Sequence& other, const double& match,
                                 const double& mismatch, const double& gapOpen,
                                 const double& gapExtension) const {
    distance::AlignmentRows rows;
    return distance::GlobalAlignment(bases, other.bases, match, mismatch, gapOpen, gapExtension,
                                     rows);
}

uint32_t Sequence::LongestCommonSubstring(const Sequence& other) const {
    return LongestCommonRun(LetterMasks(bases), LetterMasks(other.bases));
}

uint32_t Sequence::LongestCommonSubsequence(const Sequence& other) const {
    const bool thisShorter = length() < other.length();
    const LetterMasks pattern(thisShorter ? bases : other.bases);
    return distance::LongestCommonSubsequence(pattern, thisShorter ? other.bases : bases);
}
