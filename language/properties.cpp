/*
 * Holds the default values and copy rules of the sequence, pool and tool settings, and the one
 * operation with real logic, replacing a range of letters in a sequence mask. The parser fills
 * these objects field by field, and the Given flags start false so that stated values can be told
 * from defaults.
 */
#include "language/properties.h"

#include <algorithm>

// The GC, Tm and dG ranges start wide, while the length starts at 0 to 0 until a length or mask is
// set.
SequenceProperties::SequenceProperties()
    : m_nNAType(0),
      m_nLengthMin(0),
      m_nLengthMax(0),
      m_dGCMin(0.0),
      m_dGCMax(1.0),
      m_dTmMin(0.0),
      m_dTmMax(100.0),
      m_dDGMin(-1e10),
      m_dDGMax(1e10),
      m_seqMask(0),
      m_vecForbiddenList(),
      m_bNATypeGiven(false),
      m_bLengthGiven(false),
      m_bGCGiven(false),
      m_bTmGiven(false),
      m_bDGGiven(false),
      m_bSeqMaskGiven(false),
      m_bForbiddenGiven(false) {}

// Construction uses Sequence's copy constructor for the mask and patterns, so the letters-only
// rule of the assignment below does not apply here.
SequenceProperties::SequenceProperties(const SequenceProperties& other) = default;

// Member-wise assignment gives exactly the required rule: Sequence assignment
// copies letters only, and the vector assigns its existing elements (keeping
// their types) and copies any further ones.
SequenceProperties& SequenceProperties::operator=(const SequenceProperties& other) = default;

SequenceProperties::~SequenceProperties() = default;

// Replaces the letters at zero-based positions lo to hi, both included, with the whole of `mask`,
// whose length may differ from the range. On "ACGTACGT", 2 to 4 with "TT" keeps "AC" and "CGT" and
// gives "ACTTCGT". A false return leaves the record unchanged.
bool SequenceProperties::SetMaskRange(const Sequence& mask, int32_t lo, int32_t hi) {
    // Past this test hi is not negative, so the casts below keep their values; a negative lo is
    // cut to 0.
    if (hi < 0 || lo > hi) return false;
    // Work in 64 bits: positions come from the design file as written.
    const uint64_t start = static_cast<uint64_t>(std::max<int32_t>(lo, 0));
    const uint64_t last = static_cast<uint64_t>(hi);
    const uint64_t oldLength = m_seqMask.bases.size();
    // Letters that follow position hi survive only when the mask reaches past it.
    const uint64_t tailLength = last + 1 < oldLength ? oldLength - (last + 1) : 0;
    const uint64_t newLength = start + mask.bases.size() + tailLength;
    // Tested before anything is allocated, since a large lo would otherwise demand a huge run of
    // filler.
    if (newLength > kMaxMaskLength) return false;

    std::string result;
    result.reserve(static_cast<size_t>(newLength));
    if (start <= oldLength) {
        result.append(m_seqMask.bases, 0, static_cast<size_t>(start));
    } else {
        // A range that starts behind the mask leaves a gap: with 3 old letters and lo = 5, two
        // fillers take positions 3 and 4. The tail is empty then, as hi is not below lo.
        result.append(m_seqMask.bases);
        result.append(static_cast<size_t>(start - oldLength), kMaskFiller);
    }
    result.append(mask.bases);
    if (tailLength > 0) result.append(m_seqMask.bases, static_cast<size_t>(last + 1), std::string::npos);

    // The old letters are needed until the result is complete, hence the separate string and the
    // swap at the end.
    m_seqMask.bases.swap(result);
    m_bSeqMaskGiven = true;
    m_nLengthMin = static_cast<uint32_t>(m_seqMask.bases.size());
    m_nLengthMax = m_nLengthMin;
    return true;
}

// Patterns are added as they come, so a repeated one is stored twice.
void SequenceProperties::AddForbidden(const std::string& text) {
    m_vecForbiddenList.push_back(Sequence(text, 0));
    m_bForbiddenGiven = true;
}

// These values hold for whatever a pool leaves unstated, so a change here alters designs that do
// not mention the property.
PoolProperties::PoolProperties()
    : m_vecSequences(),
      m_nUniquenessMin(4),
      m_nUniquenessMax(4),
      m_nHammingMin(0),
      m_nHammingMax(0),
      m_nHDistanceMin(0),
      m_nHDistanceMax(0),
      m_dHomologyMin(0.0),
      m_dHomologyMax(1.0),
      m_dSampleConc(1e-9),
      m_dNaConc(0.12),
      m_dMgConc(0.0),
      m_dFormamideConc(0.0),
      m_nTmMethod(5),
      m_nSaltMethod(3),
      m_nViolationTolerance(0),
      m_vecForbiddenList(),
      m_bNoShorties(false),
      m_bNoGGG(false),
      m_bNoAuG(false),
      m_bNoGUG(false),
      m_bNoUUG(false),
      m_bNoFraying(false),
      m_dBaseStrandGCMin(0.0),
      m_dBaseStrandGCMax(1.0),
      m_bSequencesGiven(false),
      m_bUniquenessGiven(false),
      m_bHammingGiven(false),
      m_bHDistanceGiven(false),
      m_bHomologyGiven(false),
      m_bSampleConcGiven(false),
      m_bNaConcGiven(false),
      m_bMgConcGiven(false),
      m_bFormamideConcGiven(false),
      m_bTmMethodGiven(false),
      m_bSaltMethodGiven(false),
      m_bViolationToleranceGiven(false),
      m_bForbiddenGiven(false),
      m_bNoShortiesGiven(false),
      m_bNoGGGGiven(false),
      m_bNoAuGGiven(false),
      m_bNoGUGGiven(false),
      m_bNoUUGGiven(false),
      m_bNoFrayingGiven(false),
      m_bBaseStrandGCGiven(false) {}

PoolProperties::PoolProperties(const PoolProperties& other) = default;
PoolProperties& PoolProperties::operator=(const PoolProperties& other) = default;
PoolProperties::~PoolProperties() = default;

ToolProperties::ToolProperties()
    : m_nRandomSeed(0),
      m_bIDInTable(false),
      m_bAnalyzeUniqueness(false),
      m_nGroupMode(1),
      m_nAcceptanceMode(0),
      m_dAcceptanceValue(0.0),
      m_bRtf(false),
      m_bSeparateGroups(false) {}

ToolProperties::ToolProperties(const ToolProperties& other) = default;
ToolProperties& ToolProperties::operator=(const ToolProperties& other) = default;

// Assigning a fresh object keeps the defaults in the constructor alone; a new field needs its
// initial value only there.
void ToolProperties::Reset() { *this = ToolProperties(); }
