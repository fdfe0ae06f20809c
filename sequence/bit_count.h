// Bit counting for the bit-parallel measures. Loops that count bits are built
// twice on x86-64, with and without the processor's population-count
// instruction, and the loader picks the one the processor supports.
#ifndef SEQUENCE_BIT_COUNT_H
#define SEQUENCE_BIT_COUNT_H

#include <cstdint>

#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__)
#define SUITE_BIT_COUNT_CLONES __attribute__((target_clones("popcnt", "default")))
#else
#define SUITE_BIT_COUNT_CLONES
#endif

inline uint32_t BitCount(uint64_t word) { return static_cast<uint32_t>(__builtin_popcountll(word)); }

#endif
