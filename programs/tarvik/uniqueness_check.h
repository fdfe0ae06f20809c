// The check of a plain pool for n_b-uniqueness.
#ifndef TARVIK_UNIQUENESS_CHECK_H
#define TARVIK_UNIQUENESS_CHECK_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "sequence/sequence.h"

// Sizes that choose among the ways the report is worked out; tests lower
// them so that every way runs on small pools.
struct UniquenessCheckLimits {
    // Pools of this many letters or sequences, or more, are counted with
    // 64-bit places and counts instead of 32-bit ones; below it, a pool
    // whose sequences cannot each take the places of the longest one is
    // laid out as one text.
    uint64_t narrowPlaces = uint64_t(1) << 31;
    // The occurrences stored at a time; beyond this, groups are collected and
    // written in chunks, each with a scan of the pool of its own.
    uint64_t chunkBytes = uint64_t(3) << 26;
};

// For every n_b from lower to upper writes to `out` the groups of base strands
// of length n_b that occur, counted together with their reverse complement,
// at least twice in the pool (a self-complementary strand already once).
// `ids` labels the sequences (empty: sequence numbers). The pool must be
// cleaned: letters a, c, g and t in either case only. Bounds above 16 or
// upper below lower (as unsigned numbers) are refused with an error line,
// nothing is written, and the result is false.
bool AnalyzeUniqueness(const std::vector<std::string>& ids, const std::vector<Sequence>& pool,
                       std::FILE* out, const uint32_t& lower, const uint32_t& upper,
                       const bool& separate, const bool& rtf,
                       const UniquenessCheckLimits& limits = UniquenessCheckLimits());

#endif
