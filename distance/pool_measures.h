// The selected measures over the pairs of a pool, with everything that does
// not depend on the pair prepared once per sequence: lower-cased texts, the
// reverse complements, letter masks, Lempel-Ziv complexities and L-tuple
// profiles. The values are those of the Sequence members.
#ifndef DISTANCE_POOL_MEASURES_H
#define DISTANCE_POOL_MEASURES_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "distance/kernels.h"
#include "distance/selection.h"
#include "sequence/letter_masks.h"
#include "sequence/sequence.h"

namespace distance {

class PoolMeasures {
public:
    // The pool must hold only the letters acgtACGT (the programs clean every
    // sequence to them), so that the reverse complement of a reverse
    // complement is the sequence itself; std::invalid_argument otherwise.
    PoolMeasures(const std::vector<Sequence>& pool, const std::vector<SelectedMeasure>& measures);
    ~PoolMeasures();

    // The value of measure m for x = pool[j] and y = pool[k] (or its reverse
    // complement when the measure is complemented); integer measures give
    // their unsigned value as a double.
    double Value(size_t m, size_t j, size_t k);

    // Whether the value of measure m is the same for (j, k) and (k, j).
    bool Symmetric(size_t m) const;

    const std::vector<SelectedMeasure>& Measures() const { return m_measures; }

private:
    // What one orientation (the sequence, or its reverse complement) of a
    // pool sequence carries.
    struct Side {
        std::string exact;
        std::string lower;
        LetterMasks exactMasks;
        LetterMasks lowerMasks;
    };
    struct TupleSet {
        std::vector<TupleProfile> profiles;
        bool borders = false;
    };

    const Side& SideOf(size_t i, bool complement) const { return complement ? m_rc[i] : m_fwd[i]; }
    uint32_t Complexity(size_t i, bool complement, uint32_t m);
    uint32_t Complexity(const std::string& a, const std::string& b, uint32_t m);
    const TupleProfile& Profile(size_t i, bool complement, uint32_t L, bool borders);
    // The common count product of x = pool[j] with y, through the count row
    // of x where the pool is large enough for rows to pay.
    uint64_t CommonProduct(size_t j, const TupleProfile& x, const TupleProfile& y);
    double DistanceE(size_t j, const TupleProfile& x, const TupleProfile& y);
    // The best case-insensitive match counts of x against y and against the
    // reverse complement of y, shared by H-measure, H-distance and homology.
    uint32_t BestMatches(size_t j, size_t k, bool againstComplement);
    double Compute(const SelectedMeasure& s, size_t j, size_t k);
    template <class Measure>
    double SumOverLengths(size_t j, size_t k, bool complement, uint32_t lower, uint32_t upper,
                          bool borders, Measure measure);

    const std::vector<Sequence>& m_pool;
    std::vector<SelectedMeasure> m_measures;
    std::vector<Side> m_fwd;
    std::vector<Side> m_rc;
    uint64_t m_longest = 0;
    std::map<std::pair<uint32_t, bool>, std::vector<uint32_t>> m_mapComplexity;
    std::map<std::pair<uint32_t, bool>, std::unique_ptr<TupleSet>> m_mapTuples;
    // Per tuple length up to TupleCountRow::kMaxLength: the count row of one
    // first sequence, and which (~0 for none).
    struct HeldRow {
        TupleCountRow row;
        size_t sequence = ~size_t{0};
        bool usable = false;
    };
    std::vector<HeldRow> m_vecRow;
    LZCounter m_counter;
    std::string m_joined;
    AlignmentRows m_rows;
    // The last pair whose best match counts were computed.
    size_t m_matchPair[2] = {~size_t{0}, ~size_t{0}};
    uint32_t m_matches[2] = {0, 0};
    bool m_matchKnown[2] = {false, false};
};

// Values of the symmetric measures of the pairs (j, k) with j < k, kept for
// the pairs (k, j) written later, as long as they fit a memory budget.
class MirrorStore {
public:
    MirrorStore(size_t sequences, size_t measures, size_t budgetBytes);
    bool Active() const { return !m_values.empty(); }
    // The slot of measure slot s of the pair {j, k}, j != k.
    double& At(size_t j, size_t k, size_t s);

private:
    size_t m_n;
    size_t m_measures;
    std::vector<double> m_values;
};

}  // namespace distance

#endif
