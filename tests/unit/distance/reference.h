// Literal implementations of the distance measures, step by step as the
// measures are defined (full tables, dictionaries of sequences, tuple tables
// keyed by sequence), slow but plain. The fast members of Sequence are
// compared against them.
#ifndef TESTS_UNIT_DISTANCE_REFERENCE_H
#define TESTS_UNIT_DISTANCE_REFERENCE_H

#include <cstdint>
#include <map>
#include <string>

#include "sequence/sequence.h"

namespace reference {

// The case-insensitive order: lower-cased copies compared as unsigned bytes.
// The dictionaries and tuple tables below use Sequence's own order, which the
// tests check against this one.
struct Less {
    bool operator()(const Sequence& a, const Sequence& b) const;
};
using TupleTable = std::map<Sequence, uint32_t>;

// Homology by the three phases of shifts; also reports the phase (1 to 3) and
// shift of the first best placement (phase 0 when no shift matches).
struct HomologyResult {
    double value;
    uint32_t best;
    int phase;
    uint32_t shift;
};
HomologyResult Homology(const Sequence& x, const Sequence& y, bool relativeToShorter);

uint32_t Hamming(const Sequence& x, const Sequence& y);
uint32_t HMeasure(const Sequence& x, const Sequence& y);
uint32_t HDistance(const Sequence& x, const Sequence& y);
uint32_t Edit(const Sequence& x, const Sequence& y);
double GlobalAlignment(const Sequence& x, const Sequence& y, double match, double mismatch,
                       double gapOpen, double gapExtension);
uint32_t LongestCommonSubstring(const Sequence& x, const Sequence& y);
uint32_t LongestCommonSubsequence(const Sequence& x, const Sequence& y);

// Lempel-Ziv complexities with a dictionary of every piece entered, as a set
// of sequences (cubic: for short texts).
uint32_t LZComplexity(const Sequence& s);
uint32_t LZComplexityMin(const Sequence& s, uint32_t m);
// The same steps with the dictionary lookup done as a search of the text
// read so far (quadratic), for long texts.
uint32_t LZComplexitySearch(const Sequence& s);
uint32_t LZComplexityMinSearch(const Sequence& s, uint32_t m);
// The distances from four complexities; empty pair gives 0.
double LZDistanceOfMax(const Sequence& x, const Sequence& y, uint32_t cx, uint32_t cy,
                       uint32_t cxy, uint32_t cyx);
double LZDistanceOfMean(const Sequence& x, const Sequence& y, uint32_t cx, uint32_t cy,
                        uint32_t cxy, uint32_t cyx);

// Tuple tables and the L-tuple measures over them.
TupleTable CountLTuples(const Sequence& s, uint32_t L);
double DistanceE(const Sequence& x, const Sequence& y, uint32_t L);
double Distance2(const Sequence& x, const Sequence& y, uint32_t lower, uint32_t upper);
double DistanceSE(const Sequence& x, const Sequence& y, uint32_t L);
double DistanceSEStar(const Sequence& x, const Sequence& y, uint32_t lower, uint32_t upper);
double DistanceLCC(const Sequence& x, const Sequence& y, uint32_t L);
double DistanceCos(const Sequence& x, const Sequence& y, uint32_t L);
double DistanceEvol(const Sequence& x, const Sequence& y, uint32_t L);
uint32_t CommonLTuples(const Sequence& x, const Sequence& y, uint32_t L);

// The same measures on tables already counted (x's and y's for one L), so a
// test can count once and check every measure.
double DistanceE(const TupleTable& tx, const TupleTable& ty);
double DistanceSE(const Sequence& x, uint32_t L, const TupleTable& tx, const TupleTable& ty);
double DistanceLCC(const Sequence& x, const Sequence& y, uint32_t L, const TupleTable& tx,
                   const TupleTable& ty);
double Cosine(const TupleTable& tx, const TupleTable& ty);
double DistanceCos(const Sequence& x, const Sequence& y, const TupleTable& tx, const TupleTable& ty);
double DistanceEvol(const Sequence& x, const Sequence& y, const TupleTable& tx, const TupleTable& ty);

}  // namespace reference

#endif
