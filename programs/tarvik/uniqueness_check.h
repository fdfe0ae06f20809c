// The check of a plain pool for n_b-uniqueness.
#ifndef TARVIK_UNIQUENESS_CHECK_H
#define TARVIK_UNIQUENESS_CHECK_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "sequence/sequence.h"

// For every n_b from lower to upper writes to `out` the groups of base strands
// of length n_b that occur, counted together with their reverse complement,
// at least twice in the pool (a self-complementary strand already once).
// `ids` labels the sequences (empty: sequence numbers). The pool must be
// cleaned: letters a, c, g and t in either case only. Bounds above 16 or
// upper below lower (as unsigned numbers) are refused with an error line,
// nothing is written, and the result is false.
// Pools of narrowLimit letters or sequences and more are counted with 64-bit
// places and counts instead of 32-bit ones; tests lower the limit to run that
// form on small pools.
bool AnalyzeUniqueness(const std::vector<std::string>& ids, const std::vector<Sequence>& pool,
                       std::FILE* out, const uint32_t& lower, const uint32_t& upper,
                       const bool& separate, const bool& rtf,
                       uint64_t narrowLimit = uint64_t(1) << 31);

#endif
