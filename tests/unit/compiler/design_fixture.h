// Hand-made designs for the compiler's unit tests: sequences with or without
// masks, junctions through the description's own relation operations, and an
// optional first pool.
#ifndef TESTS_UNIT_COMPILER_DESIGN_FIXTURE_H
#define TESTS_UNIT_COMPILER_DESIGN_FIXTURE_H

#include <cstdint>
#include <string>
#include <vector>

#include "language/mvl_description.h"

namespace design {

// Declares a sequence with a mask and returns its id.
inline uint32_t Masked(MVLDescription& d, const std::string& name, const std::string& mask) {
    SequenceProperties* record = d.NewSequence();
    record->m_seqMask = mask;
    record->m_bSeqMaskGiven = true;
    record->m_nLengthMin = record->m_nLengthMax = static_cast<uint32_t>(mask.size());
    record->m_bLengthGiven = true;
    d.AddSequences({name});
    return static_cast<uint32_t>(d.m_vecSequenceDecls.size() - 1);
}

// Declares a sequence without a mask, with the given length upper bound
// (0: no length at all).
inline uint32_t Unmasked(MVLDescription& d, const std::string& name, uint32_t length) {
    SequenceProperties* record = d.NewSequence();
    if (length > 0) {
        record->m_nLengthMin = record->m_nLengthMax = length;
        record->m_bLengthGiven = true;
    }
    d.AddSequences({name});
    return static_cast<uint32_t>(d.m_vecSequenceDecls.size() - 1);
}

// CONCAT a, b with the arms' complement flags.
inline void Concat(MVLDescription& d, uint32_t a, uint32_t b, bool ca = false, bool cb = false) {
    d.AddAdjacency(a, b, ca ? 1 : 0, cb ? 1 : 0, true);
}

// The letters of a list of sequences.
inline std::vector<std::string> Texts(const std::vector<Sequence>& list) {
    std::vector<std::string> texts;
    for (const Sequence& s : list) texts.push_back(s.bases);
    return texts;
}

// Declares the first pool with the given n_uniqueness lower bound.
inline PoolProperties& Pool(MVLDescription& d, int32_t nb) {
    PoolProperties* pool = d.NewPool();
    pool->m_nUniquenessMin = pool->m_nUniquenessMax = nb;
    pool->m_bUniquenessGiven = true;
    d.AddPool("pool");
    return d.m_vecPools.front();
}

}  // namespace design

#endif
