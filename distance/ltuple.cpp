// The L-tuple measures: distances between the counts of the pieces of L
// consecutive letters of two sequences, case ignored.
//
// Every sum runs over the tuples in the suite's case-insensitive order (the
// order of a tuple table keyed by Sequence): first the tuples of x, then those
// of y that x lacks, so that the floating-point sums come out the same as
// over such tables.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <utility>

#include "distance/kernels.h"
#include "sequence/base_codes.h"
#include "sequence/sequence.h"

namespace distance {

namespace {

// Up to this length the tuples of a long enough text are counted in a table
// of every possible tuple (4^12 entries at most).
const uint32_t kMaxCountedLength = 12;

bool OnlyNucleotides(const std::string& lowerText) {
    for (const char c : lowerText) {
        if (!IsConcreteLetter(c)) return false;
    }
    return true;
}

}  // namespace

void TupleProfile::Assign(const std::string& lowerText, uint32_t L) {
    m_text = lowerText.c_str();
    m_textLength = static_cast<uint32_t>(lowerText.size());
    m_L = L;
    m_sumOfSquares = 0;
    m_vecPos.clear();
    m_vecCount.clear();
    m_vecKey.clear();
    m_vecBorderStart.clear();
    m_vecBorder.clear();
    if (lowerText.size() < L) return;
    const size_t starts = lowerText.size() - L + 1;
    // Sorted by tuple, then by position, so each group begins with its first occurrence.
    const bool packed = L <= kMaxPackedLength && OnlyNucleotides(lowerText);
    if (packed && L > 0 && L <= kMaxCountedLength && (uint64_t{1} << (2 * L)) <= starts) {
        // No more possible tuples than starts: counted in a table indexed by
        // key, which then lists them in order, each with its first start.
        const size_t width = size_t{1} << (2 * L);
        const uint64_t mask = width - 1;
        std::vector<uint32_t> counts(width, 0);
        std::vector<uint32_t> first(width);
        uint64_t key = 0;
        size_t distinct = 0;
        for (size_t i = 0; i < lowerText.size(); ++i) {
            key = ((key << 2) | BaseCode(lowerText[i])) & mask;
            if (i + 1 < L) continue;
            if (counts[key]++ == 0) {
                first[key] = static_cast<uint32_t>(i + 1 - L);
                ++distinct;
            }
        }
        m_vecPos.reserve(distinct);
        m_vecCount.reserve(distinct);
        m_vecKey.reserve(distinct);
        for (size_t k = 0; k < width; ++k) {
            if (counts[k] == 0) continue;
            m_vecPos.push_back(first[k]);
            m_vecCount.push_back(counts[k]);
            m_vecKey.push_back(k);
        }
    } else if (packed || L <= 8) {
        // Tuples of a, c, g and t as two bits a letter, or up to eight bytes
        // of any letters, packed first letter highest, compare like their bytes.
        const unsigned shift = packed ? 2 : 8;
        const unsigned bits = shift * L;
        const uint64_t mask = bits == 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
        std::vector<std::pair<uint64_t, uint32_t>> keys(starts);
        uint64_t key = 0;
        for (size_t i = 0; i < lowerText.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(lowerText[i]);
            key = ((key << shift) | (packed ? BaseCode(static_cast<char>(c)) : c)) & mask;
            if (i + 1 >= L) keys[i + 1 - L] = {key, static_cast<uint32_t>(i + 1 - L)};
        }
        // With L = 0 every start holds the empty tuple, key 0; start 0 keeps its zero entry.
        std::sort(keys.begin(), keys.end());
        for (size_t i = 0; i < starts; ++i) {
            if (i == 0 || keys[i].first != keys[i - 1].first) {
                m_vecPos.push_back(keys[i].second);
                m_vecCount.push_back(1);
                if (packed) m_vecKey.push_back(keys[i].first);
            } else {
                ++m_vecCount.back();
            }
        }
    } else {
        std::vector<uint32_t> order(starts);
        std::iota(order.begin(), order.end(), 0u);
        const char* text = m_text;
        std::sort(order.begin(), order.end(), [text, L](uint32_t a, uint32_t b) {
            const int c = std::memcmp(text + a, text + b, L);
            return c != 0 ? c < 0 : a < b;
        });
        for (size_t i = 0; i < starts; ++i) {
            if (i == 0 || std::memcmp(text + order[i - 1], text + order[i], L) != 0) {
                m_vecPos.push_back(order[i]);
                m_vecCount.push_back(1);
            } else {
                ++m_vecCount.back();
            }
        }
    }
    for (const uint32_t count : m_vecCount) {
        const uint64_t square = uint64_t{count} * count;
        // Saturates; only a sum below 2^52 is ever used as it is.
        m_sumOfSquares = square > ~uint64_t{0} - m_sumOfSquares ? ~uint64_t{0} : m_sumOfSquares + square;
    }
}

void TupleProfile::ComputeBorders() {
    m_vecBorderStart.assign(1, 0);
    m_vecBorder.clear();
    // Without tuples there is nothing to link; with them L is at most the
    // text length, so the links of a tuple length beyond every text (up to
    // the largest unsigned value) are never allocated.
    if (m_vecPos.empty()) return;
    std::vector<uint32_t> fail(static_cast<size_t>(m_L) + 1);
    for (size_t t = 0; t < m_vecPos.size(); ++t) {
        // Failure links of the tuple; the chain from its full length gives
        // every proper prefix that is also a suffix.
        const char* w = Tuple(t);
        if (m_L > 0) {
            fail[0] = 0;
            fail[1] = 0;
            uint32_t k = 0;
            for (uint32_t i = 1; i < m_L; ++i) {
                while (k > 0 && w[i] != w[k]) k = fail[k];
                if (w[i] == w[k]) ++k;
                fail[i + 1] = k;
            }
            for (uint32_t j = fail[m_L]; j > 0; j = fail[j]) m_vecBorder.push_back(j);
        }
        m_vecBorderStart.push_back(static_cast<uint32_t>(m_vecBorder.size()));
    }
}

namespace {

constexpr size_t kNone = ~size_t{0};

// Orders tuple i of x against tuple j of y (negative, 0, positive): by their
// packed keys when both profiles have them, else by their letters.
struct KeyOrder {
    int operator()(const TupleProfile& x, size_t i, const TupleProfile& y, size_t j) const {
        const uint64_t a = x.Key(i), b = y.Key(j);
        return a < b ? -1 : (a > b ? 1 : 0);
    }
};
struct TextOrder {
    int operator()(const TupleProfile& x, size_t i, const TupleProfile& y, size_t j) const {
        return std::memcmp(x.Tuple(i), y.Tuple(j), x.TupleLength());
    }
};

// Calls both(i, j) for the tuples of x in order, with the index j of the
// same tuple in y (kNone when y lacks it).
template <class Order, class Both>
void WalkX(const TupleProfile& x, const TupleProfile& y, Order order, Both& both) {
    size_t j = 0;
    for (size_t i = 0; i < x.Size(); ++i) {
        int c = 1;
        while (j < y.Size() && (c = order(x, i, y, j)) > 0) ++j;
        if (j < y.Size() && c == 0) {
            both(i, j);
            ++j;
        } else {
            both(i, kNone);
        }
    }
}

// Calls onlyY(j) for the tuples of y that x lacks, in order.
template <class Order, class OnlyY>
void WalkOnlyY(const TupleProfile& x, const TupleProfile& y, Order order, OnlyY& onlyY) {
    size_t i = 0;
    for (size_t j = 0; j < y.Size(); ++j) {
        int c = -1;
        while (i < x.Size() && (c = order(x, i, y, j)) < 0) ++i;
        if (i < x.Size() && c == 0) {
            ++i;
        } else {
            onlyY(j);
        }
    }
}

// Walks the tuples of x in order, calling both(i, j) with the index j of the
// same tuple in y (kNone when y lacks it), then the tuples of y that x lacks,
// in order, calling onlyY(j).
template <class Both, class OnlyY>
void WalkTuples(const TupleProfile& x, const TupleProfile& y, Both both, OnlyY onlyY) {
    if (x.Packed() && y.Packed()) {
        WalkX(x, y, KeyOrder(), both);
        WalkOnlyY(x, y, KeyOrder(), onlyY);
    } else {
        WalkX(x, y, TextOrder(), both);
        WalkOnlyY(x, y, TextOrder(), onlyY);
    }
}

// Calls both(i, j) for the tuples present in x and in y, in order.
template <class Both>
void WalkCommon(const TupleProfile& x, const TupleProfile& y, Both both) {
    auto common = [&both](size_t i, size_t j) {
        if (j != kNone) both(i, j);
    };
    if (x.Packed() && y.Packed()) {
        WalkX(x, y, KeyOrder(), common);
    } else {
        WalkX(x, y, TextOrder(), common);
    }
}

double Square(uint64_t value) { return static_cast<double>(value * value); }

double Variance(const TupleProfile& profile, size_t t, int64_t n) {
    size_t count;
    const uint32_t* borders = profile.Borders(t, count);
    return TupleCountVariance(n, profile.TupleLength(), borders, count);
}

}  // namespace

double TupleCountVariance(int64_t n, uint32_t L, const uint32_t* borders, size_t borderCount) {
    if (n <= 0) return 0.0;
    const double p = 1.0 / std::pow(4.0, L);
    const double nd = static_cast<double>(n);
    const double Ld = static_cast<double>(L);
    // Overlapping occurrences at distance k < L are possible only where the
    // tuple overlaps itself by L - k letters; only distances below n exist.
    double s = 0.0;
    for (size_t b = 0; b < borderCount; ++b) {
        const int64_t k = static_cast<int64_t>(L) - borders[b];
        if (k >= n) break;
        s += static_cast<double>(n - k) / std::pow(4.0, static_cast<double>(k));
    }
    // Pairs of positions at least L apart: none when n < L.
    const double apart = n >= static_cast<int64_t>(L) ? p * (nd - Ld) * (nd - Ld + 1) : 0.0;
    return p * (nd * (1 - nd * p) + apart + 2 * s);
}

uint64_t CommonCountProduct(const TupleProfile& x, const TupleProfile& y) {
    uint64_t sum = 0;
    WalkCommon(x, y, [&](size_t i, size_t j) { sum += uint64_t{x.Count(i)} * y.Count(j); });
    return sum;
}

bool ExactCountSums(const TupleProfile& x, const TupleProfile& y) {
    return x.SumOfSquares() < kExactSumOfSquares && y.SumOfSquares() < kExactSumOfSquares;
}

double TupleDistanceE(const TupleProfile& x, const TupleProfile& y) {
    // Sum (nx - ny)^2 = Sum nx^2 + Sum ny^2 - 2 Sum nx ny, in whole numbers.
    if (ExactCountSums(x, y)) return TupleDistanceEOfProduct(x, y, CommonCountProduct(x, y));
    double sum = 0.0;
    WalkTuples(
        x, y,
        [&](size_t i, size_t j) {
            const int64_t d = static_cast<int64_t>(x.Count(i)) - (j == kNone ? 0 : y.Count(j));
            sum += Square(static_cast<uint64_t>(d < 0 ? -d : d));
        },
        [&](size_t j) { sum += Square(y.Count(j)); });
    return sum;
}

double TupleDistanceEOfProduct(const TupleProfile& x, const TupleProfile& y, uint64_t commonProduct) {
    return static_cast<double>(x.SumOfSquares() + y.SumOfSquares() - 2 * commonProduct);
}

double TupleDistanceSE(const TupleProfile& x, const TupleProfile& y) {
    // The positions of the first sequence serve the variance of every tuple.
    const int64_t n = static_cast<int64_t>(x.TextLength()) - x.TupleLength() + 1;
    double sum = 0.0;
    WalkTuples(
        x, y,
        [&](size_t i, size_t j) {
            const int64_t d = static_cast<int64_t>(x.Count(i)) - (j == kNone ? 0 : y.Count(j));
            sum += Square(static_cast<uint64_t>(d < 0 ? -d : d)) / Variance(x, i, n);
        },
        [&](size_t j) { sum += Square(y.Count(j)) / Variance(y, j, n); });
    return sum;
}

double TupleDistanceLCC(const TupleProfile& x, const TupleProfile& y) {
    const double L = static_cast<double>(x.TupleLength());
    const double nx = static_cast<double>(x.TextLength()) - L + 1;
    const double ny = static_cast<double>(y.TextLength()) - L + 1;
    double sfx = 0.0, sfx2 = 0.0, sfy = 0.0, sfy2 = 0.0, sfxfy = 0.0;
    for (size_t i = 0; i < x.Size(); ++i) {
        sfx += x.Count(i) / nx;
        sfx2 += Square(x.Count(i)) / (nx * nx);
    }
    for (size_t j = 0; j < y.Size(); ++j) {
        sfy += y.Count(j) / ny;
        sfy2 += Square(y.Count(j)) / (ny * ny);
    }
    WalkCommon(x, y, [&](size_t i, size_t j) {
        sfxfy += static_cast<double>(uint64_t{x.Count(i)} * y.Count(j)) / (ny * nx);
    });
    const double u = std::pow(4.0, L);
    return (u * sfxfy - sfx * sfy) / (std::sqrt(u * sfy2 - sfy * sfy) * std::sqrt(u * sfx2 - sfx * sfx));
}

double TupleCosine(const TupleProfile& x, const TupleProfile& y) {
    if (ExactCountSums(x, y)) return TupleCosineOfProduct(x, y, CommonCountProduct(x, y));
    double sxy = 0.0, sx2 = 0.0, sy2 = 0.0;
    for (size_t i = 0; i < x.Size(); ++i) sx2 += Square(x.Count(i));
    for (size_t j = 0; j < y.Size(); ++j) sy2 += Square(y.Count(j));
    WalkCommon(x, y, [&](size_t i, size_t j) { sxy += static_cast<double>(uint64_t{x.Count(i)} * y.Count(j)); });
    return sxy / (std::sqrt(sy2) * std::sqrt(sx2));
}

double TupleCosineOfProduct(const TupleProfile& x, const TupleProfile& y, uint64_t commonProduct) {
    // The common product is at most (Sum nx^2 + Sum ny^2) / 2: all three are exact.
    return static_cast<double>(commonProduct) /
           (std::sqrt(static_cast<double>(y.SumOfSquares())) * std::sqrt(static_cast<double>(x.SumOfSquares())));
}

bool TupleCountRow::Assign(const TupleProfile& x) {
    // Only the entries of the tuples held before are cleared.
    for (const uint64_t key : m_vecHeld) m_vecCount[key] = 0;
    m_vecHeld.clear();
    if (!x.Packed() || x.TupleLength() > kMaxLength) return false;
    const size_t width = size_t{1} << (2 * x.TupleLength());
    if (m_vecCount.size() < width) m_vecCount.resize(width, 0);
    for (size_t i = 0; i < x.Size(); ++i) {
        m_vecCount[x.Key(i)] = x.Count(i);
        m_vecHeld.push_back(x.Key(i));
    }
    return true;
}

uint64_t TupleCountRow::Product(const TupleProfile& y) const {
    uint64_t sum = 0;
    for (size_t j = 0; j < y.Size(); ++j) sum += uint64_t{m_vecCount[y.Key(j)]} * y.Count(j);
    return sum;
}

namespace {

// Rounding can put the cosine of equal count vectors just above 1, where the
// arc cosine is not defined; not-a-number stays as it is.
double Clamped(double cosine) {
    if (cosine > 1.0) return 1.0;
    if (cosine < -1.0) return -1.0;
    return cosine;
}

}  // namespace

double AngleOfCosine(double cosine) { return std::acos(Clamped(cosine)); }

double EvolutionOfCosine(double cosine) { return -std::log((Clamped(cosine) + 1) * 0.5); }

uint32_t CommonTuplePositions(const TupleProfile& x, const TupleProfile& y) {
    uint32_t count = 0;
    WalkCommon(x, y, [&](size_t, size_t j) { count += y.Count(j); });
    return count;
}

}  // namespace distance

namespace {

using distance::TupleProfile;

// The profiles of both sequences of a pair for one tuple length; they keep
// the lower-cased texts they point into.
struct PairProfiles {
    std::string x, y;
    TupleProfile px, py;
    PairProfiles(const Sequence& a, const Sequence& b)
        : x(distance::LowerText(a.bases)), y(distance::LowerText(b.bases)) {}
    void Assign(uint32_t L, bool borders) {
        px.Assign(x, L);
        py.Assign(y, L);
        if (borders) {
            px.ComputeBorders();
            py.ComputeBorders();
        }
    }
};

// The sum of a measure over the lengths lower to upper. Beyond the longer
// sequence neither has a tuple and every term is 0, so the sum stops there
// (also when upper is the largest unsigned value).
template <class Measure>
double SumOverLengths(PairProfiles& pair, uint32_t lower, uint32_t upper, bool borders,
                      Measure measure) {
    double sum = 0.0;
    const uint64_t longest = std::max(pair.x.size(), pair.y.size());
    for (uint64_t L = lower; L <= upper && L <= longest; ++L) {
        pair.Assign(static_cast<uint32_t>(L), borders);
        sum += measure(pair.px, pair.py);
    }
    return sum;
}

}  // namespace

void Sequence::CountLTuples(const uint32_t& L, std::map<Sequence, uint32_t>& table) const {
    table.clear();
    const std::string lower = distance::LowerText(bases);
    TupleProfile profile;
    profile.Assign(lower, L);
    // The profile is already in the table's order; each key keeps the letters
    // of the tuple's first occurrence.
    for (size_t i = 0; i < profile.Size(); ++i) {
        table.emplace_hint(table.end(), SubSequence(profile.Position(i), L), profile.Count(i));
    }
}

double Sequence::LTupleDistanceE(const Sequence& other, const uint32_t& L) const {
    PairProfiles pair(*this, other);
    pair.Assign(L, false);
    return distance::TupleDistanceE(pair.px, pair.py);
}

double Sequence::LTupleDistance2(const Sequence& other, const uint32_t& lower,
                                 const uint32_t& upper) const {
    PairProfiles pair(*this, other);
    return SumOverLengths(pair, lower, upper, false, distance::TupleDistanceE);
}

double Sequence::LTupleDistanceSE(const Sequence& other, const uint32_t& L) const {
    PairProfiles pair(*this, other);
    pair.Assign(L, true);
    return distance::TupleDistanceSE(pair.px, pair.py);
}

double Sequence::LTupleDistanceSEStar(const Sequence& other, const uint32_t& lower,
                                      const uint32_t& upper) const {
    PairProfiles pair(*this, other);
    return SumOverLengths(pair, lower, upper, true, distance::TupleDistanceSE);
}

double Sequence::LTupleDistanceLCC(const Sequence& other, const uint32_t& L) const {
    PairProfiles pair(*this, other);
    pair.Assign(L, false);
    return distance::TupleDistanceLCC(pair.px, pair.py);
}

double Sequence::LTupleDistanceCos(const Sequence& other, const uint32_t& L) const {
    if (bases.empty() || other.bases.empty()) return 0.0;
    PairProfiles pair(*this, other);
    pair.Assign(L, false);
    return distance::AngleOfCosine(distance::TupleCosine(pair.px, pair.py));
}

double Sequence::LTupleDistanceEvol(const Sequence& other, const uint32_t& L) const {
    if (bases.empty() || other.bases.empty()) return 0.0;
    PairProfiles pair(*this, other);
    pair.Assign(L, false);
    return distance::EvolutionOfCosine(distance::TupleCosine(pair.px, pair.py));
}

uint32_t Sequence::CommonLTuples(const Sequence& other, const uint32_t& L) const {
    PairProfiles pair(*this, other);
    pair.Assign(L, false);
    return distance::CommonTuplePositions(pair.px, pair.py);
}
