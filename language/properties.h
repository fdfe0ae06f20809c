// The property records of a Morvel design: one declared sequence or sequence
// type (SequenceProperties), one pool (PoolProperties) and the tool settings
// (ToolProperties). They are plain data: writers store a value and set its
// given-flag, so readers can tell a declared value from a default.
#ifndef LANGUAGE_PROPERTIES_H
#define LANGUAGE_PROPERTIES_H

#include <cstdint>
#include <string>
#include <vector>

#include "sequence/sequence.h"

// The properties of one declared sequence or one sequence type. The mask and
// every forbidden pattern are DNA sequences (type 0) whatever m_nNAType says.
class SequenceProperties {
public:
    // The largest mask SetMaskRange builds. A range that would make the mask
    // longer is refused, so a position such as 2000000000 cannot exhaust
    // memory with filler letters.
    static constexpr uint32_t kMaxMaskLength = 1u << 24;
    // The letter that fills positions a range skips past the end of the mask:
    // they stay wildcards rather than invented bases.
    static constexpr char kMaskFiller = 'n';

    int32_t m_nNAType;                       // NA_type: 0 DNA, 1 RNA, 2 PNA (0)
    uint32_t m_nLengthMin;                   // length, lower bound (0)
    uint32_t m_nLengthMax;                   // length, upper bound (0)
    double m_dGCMin;                         // GC_ratio, lower bound (0.0)
    double m_dGCMax;                         // GC_ratio, upper bound (1.0)
    double m_dTmMin;                         // Tm, lower bound (0.0)
    double m_dTmMax;                         // Tm, upper bound (100.0)
    double m_dDGMin;                         // DG, lower bound (-1e10)
    double m_dDGMax;                         // DG, upper bound (1e10)
    Sequence m_seqMask;                      // seq_mask: IUPAC mask, case as written (empty)
    std::vector<Sequence> m_vecForbiddenList;  // forbidden patterns (empty)
    bool m_bNATypeGiven;
    bool m_bLengthGiven;
    bool m_bGCGiven;
    bool m_bTmGiven;
    bool m_bDGGiven;
    bool m_bSeqMaskGiven;
    bool m_bForbiddenGiven;

    SequenceProperties();
    // Copies every field and flag; mask and patterns keep their own types.
    SequenceProperties(const SequenceProperties& other);
    // Copies every field and flag; the mask and each pattern take the other's
    // letters (a Sequence assignment keeps the target's type).
    SequenceProperties& operator=(const SequenceProperties& other);
    ~SequenceProperties();

    // Writes the letters of `mask` over positions lo to hi (from 0, both
    // included) of the mask: the result is the first lo letters of the mask
    // (filled with kMaskFiller when the mask is shorter), then every letter of
    // `mask`, then the letters that followed hi. Sets m_bSeqMaskGiven and both
    // length bounds to the new length. A negative lo counts as 0. Returns
    // false and changes nothing when lo > hi, when hi is negative (the range
    // lies before the mask) or when the result would exceed kMaxMaskLength.
    bool SetMaskRange(const Sequence& mask, int32_t lo, int32_t hi);
    // Appends a DNA pattern of the text and sets m_bForbiddenGiven.
    void AddForbidden(const std::string& text);

    Sequence GetSeqMask() const { return m_seqMask; }
    bool HasSeqMask() const { return m_bSeqMaskGiven; }
    uint32_t GetLengthMax() const { return m_nLengthMax; }
    double GetGCMin() const { return m_dGCMin; }
    double GetGCMax() const { return m_dGCMax; }
    double GetTmMin() const { return m_dTmMin; }
    double GetTmMax() const { return m_dTmMax; }
    double GetDGMin() const { return m_dDGMin; }
    double GetDGMax() const { return m_dDGMax; }
};

// The properties of one pool. Range properties hold their bounds as written;
// nothing checks that the lower bound is not above the upper one.
class PoolProperties {
public:
    std::vector<uint32_t> m_vecSequences;  // member ids in the order given, duplicates kept
    int32_t m_nUniquenessMin;              // n_uniqueness, lower bound (4): the report's n_b
    int32_t m_nUniquenessMax;              // n_uniqueness, upper bound (4)
    int32_t m_nHammingMin;                 // Hamming (0)
    int32_t m_nHammingMax;                 // (0)
    int32_t m_nHDistanceMin;               // H_distance (0)
    int32_t m_nHDistanceMax;               // (0)
    double m_dHomologyMin;                 // Homology (0.0)
    double m_dHomologyMax;                 // (1.0)
    double m_dSampleConc;                  // sample_conc (1e-9)
    double m_dNaConc;                      // Na_conc (0.12)
    double m_dMgConc;                      // Mg_conc (0.0)
    double m_dFormamideConc;               // formamide_conc (0.0)
    int32_t m_nTmMethod;                   // Tm_method number (5, NNUnified)
    int32_t m_nSaltMethod;                 // Salt_method number (3, Unified)
    int32_t m_nViolationTolerance;         // violation_tolerance (0)
    std::vector<Sequence> m_vecForbiddenList;  // forbidden patterns, DNA (empty)
    bool m_bNoShorties;                    // no_shorties (false)
    bool m_bNoGGG;                         // no_GGG (false)
    bool m_bNoAuG;                         // no_AuG (false)
    bool m_bNoGUG;                         // no_GUG (false)
    bool m_bNoUUG;                         // no_UUG (false)
    bool m_bNoFraying;                     // no_fraying (false)
    double m_dBaseStrandGCMin;             // Base_strand_GC (0.0)
    double m_dBaseStrandGCMax;             // (1.0)

    bool m_bSequencesGiven;
    bool m_bUniquenessGiven;
    bool m_bHammingGiven;
    bool m_bHDistanceGiven;
    bool m_bHomologyGiven;
    bool m_bSampleConcGiven;
    bool m_bNaConcGiven;
    bool m_bMgConcGiven;
    bool m_bFormamideConcGiven;
    bool m_bTmMethodGiven;
    bool m_bSaltMethodGiven;
    bool m_bViolationToleranceGiven;
    bool m_bForbiddenGiven;
    bool m_bNoShortiesGiven;
    bool m_bNoGGGGiven;
    bool m_bNoAuGGiven;
    bool m_bNoGUGGiven;
    bool m_bNoUUGGiven;
    bool m_bNoFrayingGiven;
    bool m_bBaseStrandGCGiven;

    PoolProperties();
    PoolProperties(const PoolProperties& other);
    // Every field and flag; the forbidden list element by element.
    PoolProperties& operator=(const PoolProperties& other);
    ~PoolProperties();

    std::vector<Sequence> GetForbidden() const { return m_vecForbiddenList; }
};

// The tool settings; no given-flags.
class ToolProperties {
public:
    int32_t m_nRandomSeed;       // random_seed; 0 means the time seed (0)
    bool m_bIDInTable;           // ID_in_table, stored only (false)
    bool m_bAnalyzeUniqueness;   // Analyze_Uniqueness, stored only (false)
    int32_t m_nGroupMode;        // grouping mode 0 to 3 (1, colouring)
    int32_t m_nAcceptanceMode;   // reuse-acceptance mode 0 to 2 (0, never)
    double m_dAcceptanceValue;   // reuse-acceptance value (0.0)
    bool m_bRtf;                 // RTF output (false)
    bool m_bSeparateGroups;      // separate groups (false)

    ToolProperties();
    ToolProperties(const ToolProperties& other);
    ToolProperties& operator=(const ToolProperties& other);
    // Puts every field back to the constructor's value.
    void Reset();

    bool IsRtf() const { return m_bRtf; }
    bool IsSeparateGroups() const { return m_bSeparateGroups; }
    int32_t GetAcceptanceMode() const { return m_nAcceptanceMode; }
};

#endif
