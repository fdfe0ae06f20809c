// The order of sequences and the positional and alignment measures.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include "distance/kernels.h"
#include "sequence/base_codes.h"
#include "sequence/bit_count.h"
#include "sequence/sequence.h"

namespace distance {

std::string LowerText(const std::string& text) {
    std::string result(text);
    for (char& c : result) c = LowerLetter(c);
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

namespace {

enum : int64_t { kNone, kDiagonal, kUp, kLeft };

#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__)
#define SUITE_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define SUITE_VECTOR_CLONES
#endif

typedef double Doubles __attribute__((vector_size(32)));
typedef int64_t Longs __attribute__((vector_size(32)));

// The inner cells first .. last of one anti-diagonal: cell i is (i, d - i),
// its diagonal neighbour is s2[i - 1], its upper s1[i - 1] and its left s1[i];
// it compares x[i - 1] (xs[i - 1]) with y[d - i - 1] (ys[i + shift]). Four cells at a
// time in vector lanes, each lane computing exactly what one cell computes;
// scores: match, mismatch, gap open, gap extension.
SUITE_VECTOR_CLONES
void AlignmentCells(const double* s2, const double* s1, const int64_t* m1, double* s0, int64_t* m0,
                    const int64_t* xs, const int64_t* ys, ptrdiff_t shift, size_t first, size_t last,
                    const double* scores) {
    const Doubles match = {scores[0], scores[0], scores[0], scores[0]};
    const Doubles mismatch = {scores[1], scores[1], scores[1], scores[1]};
    const Doubles open = {scores[2], scores[2], scores[2], scores[2]};
    const Doubles extension = {scores[3], scores[3], scores[3], scores[3]};
    const Longs up = {kUp, kUp, kUp, kUp};
    const Longs left = {kLeft, kLeft, kLeft, kLeft};
    const Longs diagonal = {kDiagonal, kDiagonal, kDiagonal, kDiagonal};
    size_t i = first;
    for (; i + 3 <= last; i += 4) {
        Doubles d2, u1, l1;
        Longs mu, ml, xa, yb;
        std::memcpy(&d2, s2 + i - 1, sizeof d2);
        std::memcpy(&u1, s1 + i - 1, sizeof u1);
        std::memcpy(&l1, s1 + i, sizeof l1);
        std::memcpy(&mu, m1 + i - 1, sizeof mu);
        std::memcpy(&ml, m1 + i, sizeof ml);
        std::memcpy(&xa, xs + i - 1, sizeof xa);
        std::memcpy(&yb, ys + (static_cast<ptrdiff_t>(i) + shift), sizeof yb);
        const Longs same = xa == yb;
        const Doubles fromDiagonal = d2 + (Doubles)(((Longs)match & same) | ((Longs)mismatch & ~same));
        const Longs extendUp = mu == up;
        const Doubles fromUp = u1 + (Doubles)(((Longs)extension & extendUp) | ((Longs)open & ~extendUp));
        const Longs extendLeft = ml == left;
        const Doubles fromLeft = l1 + (Doubles)(((Longs)extension & extendLeft) | ((Longs)open & ~extendLeft));
        const Longs takeUp = (fromUp > fromDiagonal) & (fromUp > fromLeft);
        const Longs takeLeft = ~takeUp & (fromLeft > fromDiagonal);
        const Longs takeDiagonal = ~(takeUp | takeLeft);
        const Doubles score = (Doubles)(((Longs)fromUp & takeUp) | ((Longs)fromLeft & takeLeft) |
                                        ((Longs)fromDiagonal & takeDiagonal));
        const Longs move = (up & takeUp) | (left & takeLeft) | (diagonal & takeDiagonal);
        std::memcpy(s0 + i, &score, sizeof score);
        std::memcpy(m0 + i, &move, sizeof move);
    }
    for (; i <= last; ++i) {
        const double fromDiagonal =
            s2[i - 1] + (xs[i - 1] == ys[static_cast<ptrdiff_t>(i) + shift] ? scores[0] : scores[1]);
        const double fromUp = s1[i - 1] + (m1[i - 1] == kUp ? scores[3] : scores[2]);
        const double fromLeft = s1[i] + (m1[i] == kLeft ? scores[3] : scores[2]);
        if (fromUp > fromDiagonal && fromUp > fromLeft) {
            s0[i] = fromUp;
            m0[i] = kUp;
        } else if (fromLeft > fromDiagonal) {
            s0[i] = fromLeft;
            m0[i] = kLeft;
        } else {
            s0[i] = fromDiagonal;
            m0[i] = kDiagonal;
        }
    }
}

}  // namespace

double GlobalAlignment(const std::string& x, const std::string& y, double match, double mismatch,
                       double gapOpen, double gapExtension, AlignmentRows& rows) {
    const size_t nx = x.size();
    const size_t ny = y.size();
    for (int r = 0; r < 3; ++r) {
        rows.score[r].resize(nx + 1);
        rows.move[r].resize(nx + 1);
    }
    rows.xLetters.resize(nx + 1);
    for (size_t i = 0; i < nx; ++i) rows.xLetters[i] = static_cast<unsigned char>(x[i]);
    // y reversed, so that the cells of a diagonal read it forwards: y[j - 1]
    // is reversedY[ny - j].
    rows.reversedY.resize(ny + 1);
    for (size_t j = 0; j < ny; ++j) rows.reversedY[ny - 1 - j] = static_cast<unsigned char>(y[j]);
    const double scores[4] = {match, mismatch, gapOpen, gapExtension};
    // Diagonal d holds the cells (i, d - i), indexed by i.
    double* s2 = rows.score[0].data();
    double* s1 = rows.score[1].data();
    double* s0 = rows.score[2].data();
    int64_t* m2 = rows.move[0].data();
    int64_t* m1 = rows.move[1].data();
    int64_t* m0 = rows.move[2].data();
    for (size_t d = 0; d <= nx + ny; ++d) {
        // The borders: the first gap cell holds the opening score, every
        // further one its neighbour's score plus the extension score.
        if (d == 0) {
            s0[0] = 0.0;
            m0[0] = kNone;
        } else {
            if (d <= ny) {
                s0[0] = d == 1 ? gapOpen : s1[0] + gapExtension;  // (0, d)
                m0[0] = kLeft;
            }
            if (d <= nx) {
                s0[d] = d == 1 ? gapOpen : s1[d - 1] + gapExtension;  // (d, 0)
                m0[d] = kUp;
            }
        }
        if (d >= 2) {
            const size_t first = d > ny ? d - ny : 1;
            const size_t last = std::min(nx, d - 1);
            AlignmentCells(s2, s1, m1, s0, m0, rows.xLetters.data(), rows.reversedY.data(),
                           static_cast<ptrdiff_t>(ny) - static_cast<ptrdiff_t>(d), first, last, scores);
        }
        std::swap(s2, s1);
        std::swap(s1, s0);
        std::swap(m2, m1);
        std::swap(m1, m0);
    }
    return s1[nx];
}

}  // namespace distance

bool Sequence::operator<(const Sequence& other) const {
    if (this == &other) return false;
    const base_codes::ByteTable& lower = base_codes::kLower;
    const size_t shorter = std::min(bases.size(), other.bases.size());
    for (size_t i = 0; i < shorter; ++i) {
        const unsigned char a = lower.of[static_cast<unsigned char>(bases[i])];
        const unsigned char b = lower.of[static_cast<unsigned char>(other.bases[i])];
        if (a != b) return a < b;
    }
    return bases.size() < other.bases.size();
}

uint32_t Sequence::HammingDistance(const Sequence& other) const {
    const base_codes::ByteTable& lower = base_codes::kLower;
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
