/*
 * Computes each sequence measure directly from its definition, with full tables, sets and plain
 * scans, to give the tests their expected values. Positional measures compare letters at each
 * overlap, alignment measures fill a table over prefixes, and the complexities share two step
 * routines that receive their dictionary as callbacks. The tuple distances first count tuples and
 * then sum over both tables, the tuples of x before those found in y alone. Nothing is kept
 * between calls. The tests compare doubles bit for bit, so the order of the floating-point
 * operations is part of each result.
 */
#include "reference.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string_view>
#include <vector>

namespace reference {

namespace {

const int32_t kDNA = 0;

// tolower is defined for unsigned char values and EOF only, so a negative char has to pass through
// unsigned char first.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

using Dictionary = std::set<Sequence>;

// A table of (rows + 1) x (columns + 1) cells.
template <class T>
class Table {
public:
    // The extra row and column stand for the empty prefix, so the recurrences can read i - 1 and j
    // - 1 without a special case.
    Table(size_t rows, size_t columns, T fill = T()) : m_columns(columns + 1), m_cells((rows + 1) * (columns + 1), fill) {}
    T& operator()(size_t i, size_t j) { return m_cells[i * m_columns + j]; }

private:
    size_t m_columns;
    std::vector<T> m_cells;
};

// The product is taken in 64 bits, where the square of any 32-bit count fits, and is rounded at
// most once on conversion.
double Square(uint64_t v) { return static_cast<double>(v * v); }

// A tuple missing from the table counts 0. The lookup goes through find, since the table is const
// and must not gain entries.
uint32_t CountOf(const TupleTable& table, const Sequence& w) {
    const auto it = table.find(w);
    return it == table.end() ? 0 : it->second;
}

// Rounding can push a cosine slightly past 1, where acos would give not-a-number. Not-a-number
// itself fails both comparisons and passes through unchanged.
double Clamp(double c) {
    if (c > 1.0) return 1.0;
    if (c < -1.0) return -1.0;
    return c;
}

}  // namespace

// Letters are compared in lower case and as unsigned values, and a prefix comes before the longer
// text: ac before aca. AC and ac are less in neither direction, so a table ordered this way holds
// them under one key.
bool Less::operator()(const Sequence& a, const Sequence& b) const {
    const std::string la = a.ToLowerCopy(a.bases);
    const std::string lb = b.ToLowerCopy(b.bases);
    const size_t shorter = std::min(la.size(), lb.size());
    for (size_t i = 0; i < shorter; ++i) {
        const unsigned char ca = static_cast<unsigned char>(la[i]);
        const unsigned char cb = static_cast<unsigned char>(lb[i]);
        if (ca != cb) return ca < cb;
    }
    return la.size() < lb.size();
}

HomologyResult Homology(const Sequence& x, const Sequence& y, bool relativeToShorter) {
    // On equal lengths y takes the part of the shorter sequence. This affects the reported phase
    // and shift, not the best count.
    const Sequence& s = x.length() < y.length() ? x : y;
    const Sequence& l = x.length() < y.length() ? y : x;
    const uint32_t n = s.length();
    const uint32_t L = l.length();
    HomologyResult r{0.0, 0, 0, 0};
    if (relativeToShorter && n == 0) return r;
    if (!relativeToShorter && L == 0) return r;
    const std::string ls = s.ToLowerCopy(s.bases);
    const std::string ll = l.ToLowerCopy(l.bases);
    // Only a strictly larger count replaces the best, so the first of several equal placements is
    // reported and the order of the three phases matters.
    auto consider = [&](uint32_t count, int phase, uint32_t shift) {
        if (count > r.best) {
            r.best = count;
            r.phase = phase;
            r.shift = shift;
        }
    };
    // Phase 1 lays the last k letters of the shorter sequence on the first k of the longer; k = n
    // puts it flush with the start.
    for (uint32_t k = 1; k <= n; ++k) {
        uint32_t c = 0;
        for (uint32_t j = 0; j < k; ++j) c += ls[n - k + j] == ll[j];
        consider(c, 1, k - 1);
    }
    // Phase 2 has the shorter sequence fully inside. For n = 3 and L = 5 only f = 1 remains:
    // offset 0 belongs to phase 1 and offset 2 to phase 3.
    for (uint32_t f = 1; f + n < L; ++f) {
        uint32_t c = 0;
        for (uint32_t j = 0; j < n; ++j) c += ls[j] == ll[f + j];
        consider(c, 2, f);
    }
    // Phase 3 lets the shorter sequence run out over the end, its first k letters on the last k of
    // the longer. For equal lengths k = n repeats the placement of phase 1, which keeps its place
    // because a tie does not replace it.
    for (uint32_t k = n; k >= 1; --k) {
        uint32_t c = 0;
        for (uint32_t j = 0; j < k; ++j) c += ls[j] == ll[L - k + j];
        consider(c, 3, k);
    }
    // The divisor cannot be 0 after the early returns. A best count of 2 for lengths 3 and 5 gives
    // 2/3 relative to the shorter and 0.4 otherwise.
    r.value = static_cast<double>(r.best) / static_cast<double>(relativeToShorter ? n : L);
    return r;
}

// Positions beyond the shorter sequence count as differences: acgt against AC has two matches out
// of four and gives 2.
uint32_t Hamming(const Sequence& x, const Sequence& y) {
    const uint32_t m = std::max(x.length(), y.length());
    uint32_t c = 0;
    for (uint32_t i = 0; i < std::min(x.length(), y.length()); ++i) c += Lower(x[i]) == Lower(y[i]);
    return m - c;
}

uint32_t HMeasure(const Sequence& x, const Sequence& y) {
    // Complementing y first turns base pairing into plain equality, so acgt, which is its own
    // reverse complement, has measure 0 against itself.
    const Sequence R = y.ReverseComplement();
    const Sequence& P = x.length() < y.length() ? x : R;
    const Sequence& Q = x.length() < y.length() ? R : x;
    const std::string lp = P.ToLowerCopy(P.bases);
    const std::string lq = Q.ToLowerCopy(Q.bases);
    const int64_t n = P.length();
    const int64_t L = Q.length();
    uint32_t result = static_cast<uint32_t>(L);
    // The offset runs over all placements that share at least one position: for n = 2 and L = 3
    // from -1 to 2. It must be signed, as it starts below 0. An empty shorter sequence finds no
    // matches and leaves the result at L.
    for (int64_t d = -(n - 1); d <= L - 1; ++d) {
        uint32_t c = 0;
        for (int64_t j = 0; j < n; ++j) {
            if (d + j >= 0 && d + j < L) c += lp[j] == lq[d + j];
        }
        result = std::min(result, static_cast<uint32_t>(L) - c);
    }
    return result;
}

uint32_t HDistance(const Sequence& x, const Sequence& y) {
    // HMeasure complements its second argument itself. Handing it the complement therefore
    // compares x with y as written, and the smaller of both strands wins.
    return std::min(HMeasure(x, y), HMeasure(x, y.ReverseComplement()));
}

// D(i, j) is the least number of edits that turn the first i letters of x into the first j of y.
// Letters are compared as the sequences give them, without the Lower that Hamming applies.
uint32_t Edit(const Sequence& x, const Sequence& y) {
    const size_t nx = x.length(), ny = y.length();
    Table<uint32_t> D(nx, ny);
    // Against an empty prefix the only way is to delete or insert every letter, hence i and j.
    for (size_t i = 0; i <= nx; ++i) D(i, 0) = static_cast<uint32_t>(i);
    for (size_t j = 0; j <= ny; ++j) D(0, j) = static_cast<uint32_t>(j);
    for (size_t i = 1; i <= nx; ++i) {
        for (size_t j = 1; j <= ny; ++j) {
            const uint32_t up = D(i - 1, j) + 1;
            const uint32_t diagonal = D(i - 1, j - 1) + (x[i - 1] == y[j - 1] ? 0 : 1);
            const uint32_t left = D(i, j - 1) + 1;
            D(i, j) = std::min({up, diagonal, left});
        }
    }
    return D(nx, ny);
}

// Each cell keeps one score and the one move that reached it. A gap is charged as an extension
// only if the neighbour's kept move has the same direction, so the choice between equal moves can
// change later scores.
double GlobalAlignment(const Sequence& x, const Sequence& y, double match, double mismatch,
                       double gapOpen, double gapExtension) {
    enum Move { kNone, kDiagonal, kUp, kLeft };
    const size_t nx = x.length(), ny = y.length();
    Table<double> S(nx, ny);
    Table<Move> M(nx, ny, kNone);
    S(0, 0) = 0;
    for (size_t i = 1; i <= nx; ++i) {
        // The first gap letter costs gapOpen alone and each further one gapExtension: with -11 and
        // -1, three letters score -13.
        S(i, 0) = i == 1 ? gapOpen : S(i - 1, 0) + gapExtension;
        M(i, 0) = kUp;
    }
    for (size_t j = 1; j <= ny; ++j) {
        S(0, j) = j == 1 ? gapOpen : S(0, j - 1) + gapExtension;
        M(0, j) = kLeft;
    }
    for (size_t i = 1; i <= nx; ++i) {
        for (size_t j = 1; j <= ny; ++j) {
            const double diagonal = S(i - 1, j - 1) + (x[i - 1] == y[j - 1] ? match : mismatch);
            const double up = S(i - 1, j) + (M(i - 1, j) == kUp ? gapExtension : gapOpen);
            const double left = S(i, j - 1) + (M(i, j - 1) == kLeft ? gapExtension : gapOpen);
            // Up must beat both others, left only the diagonal. A tie with the diagonal therefore
            // goes to the diagonal, and a tie between up and left above it goes to left. Any other
            // rule would store different moves and could change the final score.
            if (up > diagonal && up > left) {
                S(i, j) = up;
                M(i, j) = kUp;
            } else if (left > diagonal) {
                S(i, j) = left;
                M(i, j) = kLeft;
            } else {
                S(i, j) = diagonal;
                M(i, j) = kDiagonal;
            }
        }
    }
    return S(nx, ny);
}

uint32_t LongestCommonSubstring(const Sequence& x, const Sequence& y) {
    const size_t nx = x.length(), ny = y.length();
    Table<uint32_t> T(nx, ny, 0);
    uint32_t best = 0;
    for (size_t i = 1; i <= nx; ++i) {
        for (size_t j = 1; j <= ny; ++j) {
            // T(i, j) is the length of the common run that ends at both letters, so a mismatch
            // resets it to 0. The longest run may end anywhere, which is why best is updated at
            // every cell.
            T(i, j) = x[i - 1] == y[j - 1] ? T(i - 1, j - 1) + 1 : 0;
            best = std::max(best, T(i, j));
        }
    }
    return best;
}

uint32_t LongestCommonSubsequence(const Sequence& x, const Sequence& y) {
    const size_t nx = x.length(), ny = y.length();
    Table<uint32_t> T(nx, ny, 0);
    for (size_t i = 1; i <= nx; ++i) {
        for (size_t j = 1; j <= ny; ++j) {
            // Equal letters extend the best of both shorter prefixes; otherwise one of the two
            // last letters is dropped. acgt and agt give 3.
            T(i, j) = x[i - 1] == y[j - 1] ? T(i - 1, j - 1) + 1 : std::max(T(i - 1, j), T(i, j - 1));
        }
    }
    return T(nx, ny);
}

namespace {

// The complexity steps, with the dictionary reached through two callbacks:
// enter(j, i) enters the piece s[j .. i] (cut at the end of s), known(phrase,
// i) asks whether the phrase is in the dictionary at position i.
template <class Enter, class Known>
uint32_t PlainSteps(const Sequence& s, Enter enter, Known known) {
    const uint32_t n = s.length();
    if (n == 0) return 0;
    // The first letter is a phrase of its own, as nothing stands before it. For acac the phrases
    // are a, c and ac, a count of 3.
    enter(0, 0);
    uint32_t count = 1;
    Sequence phrase(kDNA);
    for (uint32_t i = 1; i < n; ++i) {
        phrase += s.SubSequence(i, 1);
        if (!known(phrase, i)) {
            ++count;
            phrase = std::string();
        }
        // The pieces ending at i enter only after the question about the phrase. The phrase itself
        // ends at i, so entering them earlier would make every phrase known.
        for (uint32_t j = 0; j <= i; ++j) enter(j, i);
    }
    // A phrase still known when the text ends has not been counted yet.
    if (phrase.length() > 0) ++count;
    return count;
}

template <class Enter, class Known>
uint32_t MinSteps(const Sequence& s, uint32_t m, Enter enter, Known known) {
    const uint32_t n = s.length();
    if (n == 0 || m == 0) return 0;
    // The first phrase is the first m letters, or all of a shorter text, which then has complexity
    // 1.
    enter(0, m - 1);
    uint32_t count = 1;
    Sequence phrase(kDNA);
    // In 64 bits i can step past the end for any m without wrapping.
    uint64_t i = m;
    while (i < n) {
        if (phrase.length() == 0) {
            phrase = s.SubSequence(static_cast<uint32_t>(i), m);
            // A new phrase takes m letters at once. This loop moves i on to the last of them and
            // enters the pieces that end at the positions passed over, so that the dictionary
            // misses none. The bound on j keeps pieces at m letters or more.
            for (uint32_t t = 0; t + 1 < m; ++t) {
                for (uint64_t j = 0; j <= i - m + 1; ++j) enter(j, i);
                ++i;
            }
        } else {
            phrase += s.SubSequence(static_cast<uint32_t>(i), 1);
        }
        if (!known(phrase, i)) {
            ++count;
            phrase = std::string();
        }
        for (uint64_t j = 0; j <= i - m + 1; ++j) enter(j, i);
        ++i;
    }
    // A known phrase left over has at least m letters. A shorter tail was already counted in the
    // loop as unknown: acg with m = 2 gives ac and g, a count of 2.
    if (phrase.length() >= m) ++count;
    return count;
}

}  // namespace

// Stores every piece of the text in a set. Lookups use the operator< of Sequence itself, which the
// random test checks against Less.
uint32_t LZComplexity(const Sequence& s) {
    Dictionary dictionary;
    return PlainSteps(
        s, [&](uint64_t j, uint64_t i) { dictionary.insert(s.SubSequence(j, i - j + 1)); },
        [&](const Sequence& phrase, uint64_t) { return dictionary.count(phrase) > 0; });
}

uint32_t LZComplexityMin(const Sequence& s, uint32_t m) {
    Dictionary dictionary;
    return MinSteps(
        s, m,
        [&](uint64_t j, uint64_t i) {
            dictionary.insert(s.SubSequence(static_cast<uint32_t>(j), static_cast<uint32_t>(i - j + 1)));
        },
        [&](const Sequence& phrase, uint64_t) { return dictionary.count(phrase) > 0; });
}

namespace {

// Before position i the dictionary holds the pieces of s[0 .. i - 1] (of at
// least m letters); a phrase that reaches past the end is shorter than every
// entry and never known.
bool OccursBefore(const std::string& lower, const Sequence& phrase, uint64_t i) {
    if (i >= lower.size()) return false;
    const std::string p = phrase.ToLowerCopy(phrase.bases);
    // The search covers s[0 .. i - 1] and leaves out the letter at i, just as the dictionary holds
    // no piece ending at i when the question is asked.
    return std::string_view(lower).substr(0, i).find(p) != std::string_view::npos;
}

}  // namespace

// Enters nothing and answers each question by a search, which saves the cubic dictionary and makes
// texts of several hundred letters practical.
uint32_t LZComplexitySearch(const Sequence& s) {
    const std::string lower = s.ToLowerCopy(s.bases);
    return PlainSteps(
        s, [](uint64_t, uint64_t) {},
        [&](const Sequence& phrase, uint64_t i) { return OccursBefore(lower, phrase, i); });
}

uint32_t LZComplexityMinSearch(const Sequence& s, uint32_t m) {
    const std::string lower = s.ToLowerCopy(s.bases);
    return MinSteps(
        s, m, [](uint64_t, uint64_t) {},
        [&](const Sequence& phrase, uint64_t i) { return OccursBefore(lower, phrase, i); });
}

double LZDistanceOfMax(const Sequence& x, const Sequence& y, uint32_t cx, uint32_t cy,
                       uint32_t cxy, uint32_t cyx) {
    if (x.length() == 0 && y.length() == 0) return 0.0;
    // The subtractions are unsigned and rely on a joined text never having fewer phrases than its
    // first part. For x = y = ac the counts are 2, 2, 3 and 3, which gives 1 / 2.
    return static_cast<double>(std::max(cxy - cx, cyx - cy)) / static_cast<double>(std::max(cx, cy));
}

double LZDistanceOfMean(const Sequence& x, const Sequence& y, uint32_t cx, uint32_t cy,
                        uint32_t cxy, uint32_t cyx) {
    if (x.length() == 0 && y.length() == 0) return 0.0;
    // Adds both increases and divides by the mean of the single counts: 2, 2, 3 and 3 give 2 / 2 =
    // 1.
    return static_cast<double>(cxy + cyx - cx - cy) / (static_cast<double>(cx + cy) * 0.5);
}

TupleTable CountLTuples(const Sequence& s, uint32_t L) {
    TupleTable table;
    // A sequence shorter than L yields an empty table. acaca with L = 2 has four windows: ac twice
    // and ca twice.
    if (s.length() >= L) {
        for (uint32_t i = 0; i + L <= s.length(); ++i) {
            const Sequence w = s.SubSequence(i, L);
            const auto it = table.find(w);
            if (it == table.end()) {
                // The key keeps the spelling of the first occurrence; later ones in another case
                // only raise its count.
                table.emplace(w, 1);
            } else {
                ++it->second;
            }
        }
    }
    return table;
}

double DistanceE(const TupleTable& tx, const TupleTable& ty) {
    double sum = 0.0;
    for (const auto& [w, nx] : tx) {
        // The difference is signed, as y may hold the tuple more often than x.
        const int64_t d = static_cast<int64_t>(nx) - CountOf(ty, w);
        sum += static_cast<double>(d * d);
    }
    // The second pass adds only tuples absent from x, since shared ones are already in the sum.
    // Counts ac 2, ca 1 against ac 1, gt 3 give 1 + 1 + 9 = 11.
    for (const auto& [w, ny] : ty) {
        if (tx.count(w) == 0) sum += Square(ny);
    }
    return sum;
}

double DistanceE(const Sequence& x, const Sequence& y, uint32_t L) {
    return DistanceE(CountLTuples(x, L), CountLTuples(y, L));
}

double Distance2(const Sequence& x, const Sequence& y, uint32_t lower, uint32_t upper) {
    double sum = 0.0;
    // Both ends belong to the range, and a lower above upper leaves the sum at 0.
    for (uint64_t L = lower; L <= upper; ++L) {
        if (L > std::max(x.length(), y.length())) break;  // no tuples any more: terms of 0
        sum += DistanceE(x, y, static_cast<uint32_t>(L));
    }
    return sum;
}

namespace {

// The variance of the number of occurrences of w at n positions of a random text whose four
// letters are equally likely. p is the chance of w at one position.
double Variance(const Sequence& w, uint32_t L, int64_t n) {
    if (n <= 0) return 0.0;
    const double p = 1.0 / std::pow(4.0, L);
    const double nd = static_cast<double>(n);
    // eps[j]: the first j letters equal the last j, case ignored.
    const std::string lw = w.ToLowerCopy(w.bases);
    std::vector<double> eps(L + 1, 0.0);
    // For aca, eps[1] is 1 because it begins and ends with a, and eps[2] is 0 because ac differs
    // from ca.
    for (uint32_t j = 1; j < L; ++j) eps[j] = lw.compare(0, j, lw, L - j, j) == 0 ? 1.0 : 0.0;
    double S = 0.0;
    // Two occurrences k apart share L - k letters, possible only if w overlaps itself by that
    // much. There are n - k such placements, and the k new letters match with chance 1 / 4^k.
    for (int64_t k = 1; k <= static_cast<int64_t>(L) - 1 && k <= n - 1; ++k) {
        // A term without overlap adds exactly 0.
        if (eps[L - k] != 0) S += static_cast<double>(n - k) * eps[L - k] / std::pow(4.0, static_cast<double>(k));
    }
    // Counts the ordered pairs of positions at least L apart, which are independent: n = 5 and L =
    // 2 give 3 * 4 = 12.
    const double apart = n >= static_cast<int64_t>(L)
                             ? p * (nd - static_cast<double>(L)) * (nd - static_cast<double>(L) + 1)
                             : 0.0;
    return p * (nd * (1 - nd * p) + apart + 2 * S);
}

}  // namespace

double DistanceSE(const Sequence& x, uint32_t L, const TupleTable& tx, const TupleTable& ty) {
    // Only the length of x sets the variance, so swapping x and y can change the result. If x is
    // shorter than L, n is 0 or negative and the variance 0, and tuples of y then make the sum
    // infinite.
    const int64_t n = static_cast<int64_t>(x.length()) - L + 1;
    double sum = 0.0;
    for (const auto& [w, nx] : tx) {
        const int64_t d = static_cast<int64_t>(nx) - CountOf(ty, w);
        sum += static_cast<double>(d * d) / Variance(w, L, n);
    }
    for (const auto& [w, ny] : ty) {
        if (tx.count(w) == 0) sum += Square(ny) / Variance(w, L, n);
    }
    return sum;
}

double DistanceSE(const Sequence& x, const Sequence& y, uint32_t L) {
    return DistanceSE(x, L, CountLTuples(x, L), CountLTuples(y, L));
}

double DistanceSEStar(const Sequence& x, const Sequence& y, uint32_t lower, uint32_t upper) {
    double sum = 0.0;
    for (uint64_t L = lower; L <= upper; ++L) {
        if (L > std::max(x.length(), y.length())) break;
        sum += DistanceSE(x, y, static_cast<uint32_t>(L));
    }
    return sum;
}

double DistanceLCC(const Sequence& x, const Sequence& y, uint32_t L, const TupleTable& tx,
                   const TupleTable& ty) {
    // The numbers of windows turn counts into frequencies. They are computed as doubles, so a
    // sequence shorter than L gives 0 or a negative number without wrapping.
    const double Nx = static_cast<double>(x.length()) - static_cast<double>(L) + 1;
    const double Ny = static_cast<double>(y.length()) - static_cast<double>(L) + 1;
    double sfx = 0, sfx2 = 0, sfy = 0, sfy2 = 0, sfxfy = 0;
    for (const auto& [w, nx] : tx) {
        sfx += nx / Nx;
        sfx2 += Square(nx) / (Nx * Nx);
        const uint32_t ny = CountOf(ty, w);
        if (ny > 0) sfxfy += static_cast<double>(uint64_t{nx} * ny) / (Ny * Nx);
    }
    for (const auto& [w, ny] : ty) {
        sfy += ny / Ny;
        sfy2 += Square(ny) / (Ny * Ny);
    }
    // The correlation runs over all 4^L possible tuples. Absent ones add nothing to the sums and
    // enter only through this factor.
    const double u = std::pow(4.0, static_cast<double>(L));
    // If one table is empty, its sums are 0 and the result is 0 / 0, not-a-number, which the fast
    // measure must give as well.
    return (u * sfxfy - sfx * sfy) / (std::sqrt(u * sfy2 - sfy * sfy) * std::sqrt(u * sfx2 - sfx * sfx));
}

double DistanceLCC(const Sequence& x, const Sequence& y, uint32_t L) {
    return DistanceLCC(x, y, L, CountLTuples(x, L), CountLTuples(y, L));
}

double Cosine(const TupleTable& tx, const TupleTable& ty) {
    double sxy = 0, sx2 = 0, sy2 = 0;
    for (const auto& [w, nx] : tx) {
        sx2 += Square(nx);
        // The product is widened to 64 bits before multiplying, as two 32-bit counts can exceed 32
        // bits.
        sxy += static_cast<double>(uint64_t{nx} * CountOf(ty, w));
    }
    for (const auto& [w, ny] : ty) sy2 += Square(ny);
    return sxy / (std::sqrt(sy2) * std::sqrt(sx2));
}

double DistanceCos(const Sequence& x, const Sequence& y, const TupleTable& tx, const TupleTable& ty) {
    if (x.length() == 0 || y.length() == 0) return 0.0;
    // The angle between the count vectors: about 0 for proportional counts, half of pi for no
    // common tuple. A non-empty sequence shorter than L has no tuples and gives not-a-number.
    return std::acos(Clamp(Cosine(tx, ty)));
}

double DistanceEvol(const Sequence& x, const Sequence& y, const TupleTable& tx, const TupleTable& ty) {
    if (x.length() == 0 || y.length() == 0) return 0.0;
    // Maps a cosine of 1 to 0 and a cosine of 0 to -log(0.5), about 0.693.
    return -std::log((Clamp(Cosine(tx, ty)) + 1) * 0.5);
}

double DistanceCos(const Sequence& x, const Sequence& y, uint32_t L) {
    return DistanceCos(x, y, CountLTuples(x, L), CountLTuples(y, L));
}

double DistanceEvol(const Sequence& x, const Sequence& y, uint32_t L) {
    return DistanceEvol(x, y, CountLTuples(x, L), CountLTuples(y, L));
}

uint32_t CommonLTuples(const Sequence& x, const Sequence& y, uint32_t L) {
    std::set<Sequence> tuples;
    for (uint32_t i = 0; i + L <= x.length(); ++i) tuples.insert(x.SubSequence(i, L));
    uint32_t count = 0;
    // Counts positions of y, so a repeated tuple counts each time: for L = 2, ac against acac
    // gives 2, and acac against ac gives 1.
    for (uint32_t j = 0; j + L <= y.length(); ++j) count += tuples.count(y.SubSequence(j, L)) > 0;
    return count;
}

}  // namespace reference
