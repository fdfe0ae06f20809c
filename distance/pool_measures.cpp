/*
 * Computes a chosen list of pairwise measures over one pool, so that a pair costs only the work
 * that depends on both sequences. The constructor prepares texts and letter masks; Value passes
 * through Compute, which picks the kernel and fills the other caches on first use. Those caches
 * change during Value, so concurrent calls on one object need outside locking. Calls run cheapest
 * with j fixed while k varies, and with all measures of a pair taken together. MirrorStore is a
 * separate triangular table of finished values.
 */
#include "distance/pool_measures.h"

#include <algorithm>
#include <stdexcept>

namespace distance {

namespace {

// Pools of at least this many sequences use count rows.
const size_t kRowPool = 16;

// H-measure and H-distance read the reverse complement even when the measure is not marked
// complemented, because BestMatches is asked for that side.
bool NeedsComplement(const SelectedMeasure& s) {
    return s.complement || s.kind == MeasureKind::HMeasure || s.kind == MeasureKind::HDistance;
}

// Must list every kind that Compute sends to BestMatches, since the masks it reads are filled only
// on this answer.
bool NeedsLowerMasks(MeasureKind kind) {
    return kind == MeasureKind::HMeasure || kind == MeasureKind::HDistance || kind == MeasureKind::Homology;
}

bool NeedsExactMasks(MeasureKind kind) {
    return kind == MeasureKind::Edit || kind == MeasureKind::LCR || kind == MeasureKind::LCQ;
}

}  // namespace

// The pool is held by reference and must outlive this object unchanged: cached values are indexed
// by position and are not refreshed. The measures are copied.
PoolMeasures::PoolMeasures(const std::vector<Sequence>& pool, const std::vector<SelectedMeasure>& measures)
    : m_pool(pool), m_measures(measures) {
    bool complement = false, lowerMasks = false, exactMasks = false;
    for (const SelectedMeasure& s : measures) {
        complement = complement || NeedsComplement(s);
        lowerMasks = lowerMasks || NeedsLowerMasks(s.kind);
        exactMasks = exactMasks || NeedsExactMasks(s.kind);
    }
    m_fwd.resize(pool.size());
    // Without a measure that needs it, m_rc stays empty, so SideOf may be asked for a complement
    // only where NeedsComplement said yes.
    if (complement) m_rc.resize(pool.size());
    for (size_t i = 0; i < pool.size(); ++i) {
        const Sequence& s = pool[i];
        if (s.find_first_not_of(kAlphabetDNA, 0) != kNoPosition) {
            throw std::invalid_argument("PoolMeasures: a sequence holds letters other than acgtACGT");
        }
        m_longest = std::max<uint64_t>(m_longest, s.length());
        auto prepare = [&](Side& side, const std::string& text) {
            side.exact = text;
            side.lower = LowerText(text);
            if (exactMasks) side.exactMasks.Assign(side.exact);
            if (lowerMasks) side.lowerMasks.Assign(side.lower);
        };
        prepare(m_fwd[i], s.bases);
        if (complement) prepare(m_rc[i], s.ReverseComplement().bases);
    }
}

PoolMeasures::~PoolMeasures() = default;

bool PoolMeasures::Symmetric(size_t m) const {
    // Proven equal for (j, k) and (k, j) on sequences of acgtACGT: the
    // complement is a bijection of letters that keeps case and equality, and
    // every sum below is either of whole numbers or taken in the same order.
    const SelectedMeasure& s = m_measures[m];
    switch (s.kind) {
        case MeasureKind::HMeasure:
        case MeasureKind::HDistance:
        case MeasureKind::Homology:
        case MeasureKind::Edit:
        case MeasureKind::LCR:
        case MeasureKind::LCQ:
        case MeasureKind::LE1:
        case MeasureKind::LE2:
        case MeasureKind::Lco:
        case MeasureKind::Lev:
            return true;
        // Complementing the partner breaks symmetry here. For Hamming with x = ac and y = g, x
        // against c gives 2, but y against gt gives 1.
        case MeasureKind::Hamming:
        case MeasureKind::LZ1:
        case MeasureKind::LZ2:
        case MeasureKind::LZ3:
        case MeasureKind::LZ4:
        case MeasureKind::LLC:
            return !s.complement;
        // False makes no claim of equality, so both orders have to be computed. In GlobalAlignment
        // a tie between up and left goes to left, which can change later gap costs when the
        // sequences are swapped.
        default:
            return false;
    }
}

uint32_t PoolMeasures::Complexity(size_t i, bool complement, uint32_t m) {
    std::vector<uint32_t>& counts = m_mapComplexity[{m, complement}];
    // An empty vector means this key has not been counted yet; the first request counts the whole
    // pool.
    if (counts.empty() && !m_pool.empty()) {
        counts.resize(m_pool.size());
        for (size_t t = 0; t < m_pool.size(); ++t) counts[t] = m_counter.Count(SideOf(t, complement).lower, m);
    }
    return counts[i];
}

// Counts the text a followed by b. The order matters, so Compute asks for both joins; the member
// buffer is reused between calls.
uint32_t PoolMeasures::Complexity(const std::string& a, const std::string& b, uint32_t m) {
    m_joined.assign(a);
    m_joined.append(b);
    return m_counter.Count(m_joined, m);
}

// The returned reference stays valid through later calls: each set sits behind its own pointer and
// its profiles are not resized once built.
const TupleProfile& PoolMeasures::Profile(size_t i, bool complement, uint32_t L, bool borders) {
    std::unique_ptr<TupleSet>& set = m_mapTuples[{L, complement}];
    if (!set) {
        set = std::make_unique<TupleSet>();
        set->profiles.resize(m_pool.size());
        for (size_t t = 0; t < m_pool.size(); ++t) set->profiles[t].Assign(SideOf(t, complement).lower, L);
    }
    // Borders are added in place when first wanted, so a set built earlier for a measure without
    // them can still serve one that needs them.
    if (borders && !set->borders) {
        for (TupleProfile& p : set->profiles) p.ComputeBorders();
        set->borders = true;
    }
    return set->profiles[i];
}

// x must be the uncomplemented profile of pool[j], because a held row is recognised by j and the
// tuple length alone.
uint64_t PoolMeasures::CommonProduct(size_t j, const TupleProfile& x, const TupleProfile& y) {
    // A row costs 4^L entries once and pays when one first sequence meets
    // many others, as in the all-pairs table.
    const uint32_t L = x.TupleLength();
    if (m_pool.size() < kRowPool || L > TupleCountRow::kMaxLength || !x.Packed() || !y.Packed()) {
        return CommonCountProduct(x, y);
    }
    if (m_vecRow.size() <= L) m_vecRow.resize(L + 1);
    HeldRow& held = m_vecRow[L];
    // Only one first sequence is held per length, so changing j rebuilds the row. A failed Assign
    // is remembered too and not retried for the same j.
    if (held.sequence != j) {
        held.usable = held.row.Assign(x);
        held.sequence = j;
    }
    return held.usable ? held.row.Product(y) : CommonCountProduct(x, y);
}

double PoolMeasures::DistanceE(size_t j, const TupleProfile& x, const TupleProfile& y) {
    if (!ExactCountSums(x, y)) return TupleDistanceE(x, y);
    return TupleDistanceEOfProduct(x, y, CommonProduct(j, x, y));
}

uint32_t PoolMeasures::BestMatches(size_t j, size_t k, bool againstComplement) {
    // A new pair discards both counts; within the same pair, H-distance can reuse what H-measure
    // or homology already found.
    if (m_matchPair[0] != j || m_matchPair[1] != k) {
        m_matchPair[0] = j;
        m_matchPair[1] = k;
        m_matchKnown[0] = m_matchKnown[1] = false;
    }
    const int which = againstComplement ? 1 : 0;
    if (!m_matchKnown[which]) {
        m_matches[which] = MaxShiftMatches(m_fwd[j].lowerMasks, SideOf(k, againstComplement).lowerMasks);
        m_matchKnown[which] = true;
    }
    return m_matches[which];
}

template <class Measure>
double PoolMeasures::SumOverLengths(size_t j, size_t k, bool complement, uint32_t lower, uint32_t upper,
                                    bool borders, Measure measure) {
    // Beyond the longer sequence of the pair every term is 0.
    const uint64_t longest = std::max(m_pool[j].length(), m_pool[k].length());
    double sum = 0.0;
    // The 64-bit counter cannot wrap even if upper is the largest 32-bit value. With lengths 5 and
    // 7 and a range of 2 to 10, the sum stops after L = 7.
    for (uint64_t L = lower; L <= upper && L <= longest; ++L) {
        const uint32_t length = static_cast<uint32_t>(L);
        sum += measure(Profile(j, false, length, borders), Profile(k, complement, length, borders));
    }
    return sum;
}

double PoolMeasures::Value(size_t m, size_t j, size_t k) { return Compute(m_measures[m], j, k); }

double PoolMeasures::Compute(const SelectedMeasure& s, size_t j, size_t k) {
    const Side& x = m_fwd[j];
    const Side& y = SideOf(k, s.complement);
    const bool c = s.complement;
    const uint32_t longer = static_cast<uint32_t>(std::max(x.exact.size(), y.exact.size()));
    const bool xShorter = x.exact.size() < y.exact.size();
    const uint32_t L = s.lengths[0];
    switch (s.kind) {
        case MeasureKind::Hamming:
            return HammingLower(x.lower, y.lower);
        case MeasureKind::HMeasure:
            // Against the reverse complement of the partner: for a
            // complemented partner that is the second sequence itself.
            return longer - BestMatches(j, k, !c);
        case MeasureKind::HDistance:
            // The smaller distance comes from the larger match count: longer 10 with counts 6 and
            // 8 gives 2. The complement flag makes no difference.
            return longer - std::max(BestMatches(j, k, false), BestMatches(j, k, true));
        case MeasureKind::Homology:
            return longer == 0 ? 0.0 : static_cast<double>(BestMatches(j, k, c)) / static_cast<double>(longer);
        case MeasureKind::Edit:
            // The shorter text becomes the bit pattern, which saves mask words: for 60 and 70
            // letters one word suffices instead of two. The exact texts keep case significant.
            return xShorter ? EditDistance(x.exactMasks, y.exact) : EditDistance(y.exactMasks, x.exact);
        case MeasureKind::GlobalAlignment:
            return GlobalAlignment(x.exact, y.exact, s.scores[0], s.scores[1], s.scores[2], s.scores[3], m_rows);
        case MeasureKind::LZ1:
        case MeasureKind::LZ2:
        case MeasureKind::LZ3:
        case MeasureKind::LZ4: {
            // Two empty sequences are settled before any ratio is formed.
            if (x.exact.empty() && y.exact.empty()) return 0.0;
            const bool plain = s.kind == MeasureKind::LZ1 || s.kind == MeasureKind::LZ2;
            // LZ1 and LZ2 ignore the configured length and use 1, so they share cached
            // complexities.
            const uint32_t minimum = plain ? 1 : L;
            const uint32_t cx = Complexity(j, false, minimum);
            const uint32_t cy = Complexity(k, c, minimum);
            const uint32_t cxy = Complexity(x.lower, y.lower, minimum);
            const uint32_t cyx = Complexity(y.lower, x.lower, minimum);
            const bool ofMax = s.kind == MeasureKind::LZ1 || s.kind == MeasureKind::LZ3;
            return ofMax ? LZRatioOfMax(cx, cy, cxy, cyx) : LZRatioOfMean(cx, cy, cxy, cyx);
        }
        case MeasureKind::LE1:
            return DistanceE(j, Profile(j, false, L, false), Profile(k, c, L, false));
        case MeasureKind::LE2:
            return SumOverLengths(j, k, c, s.lengths[0], s.lengths[1], false,
                                  [this, j](const TupleProfile& px, const TupleProfile& py) {
                                      return DistanceE(j, px, py);
                                  });
        case MeasureKind::LSE:
            return TupleDistanceSE(Profile(j, false, L, true), Profile(k, c, L, true));
        case MeasureKind::LS2:
            return SumOverLengths(j, k, c, s.lengths[0], s.lengths[1], true, TupleDistanceSE);
        case MeasureKind::LLC:
            return TupleDistanceLCC(Profile(j, false, L, false), Profile(k, c, L, false));
        case MeasureKind::Lco:
        case MeasureKind::Lev: {
            // An empty sequence has no tuples to form a cosine from, so the result is fixed at 0.
            if (x.exact.empty() || y.exact.empty()) return 0.0;
            const TupleProfile& px = Profile(j, false, L, false);
            const TupleProfile& py = Profile(k, c, L, false);
            const double cosine =
                ExactCountSums(px, py) ? TupleCosineOfProduct(px, py, CommonProduct(j, px, py)) : TupleCosine(px, py);
            return s.kind == MeasureKind::Lco ? AngleOfCosine(cosine) : EvolutionOfCosine(cosine);
        }
        case MeasureKind::Lcm:
            return CommonTuplePositions(Profile(j, false, L, false), Profile(k, c, L, false));
        case MeasureKind::LCR:
            return LongestCommonRun(x.exactMasks, y.exactMasks);
        case MeasureKind::LCQ:
            return xShorter ? LongestCommonSubsequence(x.exactMasks, y.exact)
                            : LongestCommonSubsequence(y.exactMasks, x.exact);
    }
    return 0.0;
}

// The store stays inactive for no measures, fewer than two sequences, or a table over budget. For
// 1000 sequences and 2 measures it needs 499500 * 2 * 8 = 7992000 bytes.
MirrorStore::MirrorStore(size_t sequences, size_t measures, size_t budgetBytes)
    : m_n(sequences), m_measures(measures) {
    if (measures == 0 || sequences < 2) return;
    // The estimate uses doubles so that a huge pool cannot wrap the product and slip under the
    // budget.
    const double pairs = static_cast<double>(sequences) * static_cast<double>(sequences - 1) / 2;
    if (pairs * static_cast<double>(measures) * sizeof(double) > static_cast<double>(budgetBytes)) return;
    m_values.resize(sequences * (sequences - 1) / 2 * measures);
}

// Requires Active() and j != k. Either order reaches the same slot: with 2 measures, {3, 1} is
// pair 3 * 2 / 2 + 1 = 4, so slot 1 is element 9. Unwritten slots read as 0, with no mark to tell
// them from stored zeros.
double& MirrorStore::At(size_t j, size_t k, size_t s) {
    const size_t a = std::min(j, k);
    const size_t b = std::max(j, k);
    return m_values[(b * (b - 1) / 2 + a) * m_measures + s];
}

}  // namespace distance
