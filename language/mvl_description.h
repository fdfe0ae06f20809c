// The parsed Morvel design: declared sequences, sequence types and pools with
// their property records, the tool settings, the names of all three kinds of
// declaration in one name space, and the relations that the junction
// statements (CONCAT, 3WJ, 4WJ) establish between sequences.
//
// The parser's actions write it through the operations below; the design
// compiler and the checker read it. A program holds one instance for its whole
// run, but nothing here depends on that: tests build fresh ones.
#ifndef LANGUAGE_MVL_DESCRIPTION_H
#define LANGUAGE_MVL_DESCRIPTION_H

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "language/properties.h"
#include "sequence/sequence.h"

class MVLDescription {
public:
    // A list of sequence ids: each id at most once, in order of first insertion.
    typedef std::list<uint32_t> IdList;
    // Relation maps: a key has a list only when the list holds an id.
    typedef std::map<uint32_t, std::unique_ptr<IdList>> RelationMap;
    // (sequence id, position) of a junction-arm end.
    typedef std::pair<uint32_t, uint32_t> ArmEnd;
    typedef std::multimap<ArmEnd, ArmEnd> ArmEndMap;

    // IndexOfSequence's answer for a name that is no sequence name.
    static constexpr uint32_t kUnknownSequence = 0xFFFFFFFFu;
    // Kinds in m_vecDeclarationOrder.
    static constexpr int32_t kKindSequence = 0;
    static constexpr int32_t kKindType = 1;
    static constexpr int32_t kKindPool = 2;
    // The most names one ExpandNameRange call appends; a larger range is
    // refused so that a range such as x[1;2000000000] cannot exhaust memory.
    static constexpr uint32_t kMaxNameRange = 100000;

    // Data, in this order. Readers may read it directly; writers should go
    // through the operations, which keep the invariants above.
    std::vector<std::unique_ptr<SequenceProperties>> m_vecSequenceDecls;  // index = sequence id
    std::vector<SequenceProperties> m_vecSequenceTypes;                    // index = type index
    std::vector<PoolProperties> m_vecPools;  // every reader uses element 0, the first pool
    RelationMap m_mapSuccessors;      // X -> sequences joined to the 3' end of X
    RelationMap m_mapPredecessors;    // X -> sequences joined to the 5' end of X
    RelationMap m_map3EndPartners;    // X -> sequences whose 3' end meets the 3' end of X
    RelationMap m_map5EndPartners;    // X -> sequences whose 5' end meets the 5' end of X
    ToolProperties m_toolProperties;  // the designtool settings
    std::vector<std::string> m_vecSequenceNames;  // name of every sequence id ("" if unnamed)
    std::vector<std::string> m_vecTypeNames;      // name of every type index
    std::vector<std::string> m_vecPoolNames;      // name of every pool index
    std::map<std::string, int32_t> m_mapSequenceIndex;  // name -> id of the last record so named
    std::map<std::string, int32_t> m_mapTypeIndex;
    std::map<std::string, int32_t> m_mapPoolIndex;
    std::vector<std::pair<int32_t, int32_t>> m_vecDeclarationOrder;  // (kind, index), creation order
    std::vector<std::pair<uint32_t, uint32_t>> m_vecConcatPairs;     // (first, second) per CONCAT
    std::vector<uint16_t> m_vecConcatFlags;  // per CONCAT: first arm's flag + 256 * second's
    ArmEndMap m_mmpSameOrientationPairs;     // arm ends of equally oriented arms, both directions
    ArmEndMap m_mmpMixedOrientationPairs;    // arm ends of one plain and one complemented arm
    std::vector<std::pair<int32_t, bool>> m_vecJunctionArms;  // (id, complemented) per arm
    std::vector<int32_t> m_vecJunctionSizes;                 // 3 or 4 per junction statement

    MVLDescription();
    ~MVLDescription();
    MVLDescription(const MVLDescription&) = delete;
    MVLDescription& operator=(const MVLDescription&) = delete;

    // --- Declarations ---
    // A new default sequence record; the pointer stays valid until Clear.
    SequenceProperties* NewSequence();
    // A new sequence record holding a copy of the named type; nullptr (and
    // nothing created) when the name is no type name.
    SequenceProperties* NewSequenceOfType(const std::string& typeName);
    // A new default type record; valid until the next NewSequenceType.
    SequenceProperties* NewSequenceType();
    // A new default pool; valid until the next NewPool.
    PoolProperties* NewPool();
    // Registers the names of the declaration that the last sequence record
    // started: the first name names that record, every further name a new
    // record that copies it. Does nothing for an empty list.
    void AddSequences(const std::vector<std::string>& names);
    // The same for the last type record.
    void AddSequenceTypes(const std::vector<std::string>& names);
    // Names the last pool.
    void AddPool(const std::string& name);
    // Takes back a declaration that named nothing (an empty name range): when
    // `record` is the last sequence record and has no name yet, deletes it
    // with its entry in m_vecDeclarationOrder and returns true; otherwise
    // changes nothing and returns false.
    bool RemoveUnnamedSequence(const SequenceProperties* record);
    // Appends the ids of the names to the pool, in order, setting its
    // m_bSequencesGiven; stops at the first name that is no sequence name and
    // returns it, else returns "".
    std::string SetPoolSequences(PoolProperties& pool, const std::vector<std::string>& names);

    // --- Name space (sequences, types and pools share it; case counts) ---
    bool IsNameUnused(const std::string& name) const;
    // True when no name of the list is registered (true for an empty list).
    bool AreNamesUnused(const std::vector<std::string>& names) const;
    // The id registered for a sequence name, or kUnknownSequence.
    uint32_t IndexOfSequence(const std::string& name) const;

    // --- Relations ---
    // Records that a statement joins X (complemented when cX) to Y
    // (complemented when cY): 00 X before Y, 01 3' ends meet, 10 5' ends
    // meet, 11 Y before X. With `record`, also appends the CONCAT pair and
    // flags. A nonzero flag counts as 1.
    void AddAdjacency(uint32_t x, uint32_t y, uint8_t cX, uint8_t cY, bool record);
    // AddAdjacency for two names; false and nothing recorded when either is
    // no sequence name.
    bool AddConcat(const std::string& nameA, const std::string& nameB, uint8_t cA, uint8_t cB,
                   bool record);
    // A three-way junction of declared sequence ids: arm-end pairs, then the
    // adjacencies of neighbouring arms, then the arms. False and nothing
    // recorded when an id is no declared sequence.
    bool Add3WJ(uint32_t a, uint32_t b, uint32_t c, uint8_t cA, uint8_t cB, uint8_t cC);
    // A four-way junction: only opposite arms pair their ends.
    bool Add4WJ(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint8_t cA, uint8_t cB,
                uint8_t cC, uint8_t cD);
    // By name: false and nothing recorded when any name is unknown.
    bool Add3WJByName(const std::string& a, const std::string& b, const std::string& c,
                      uint8_t cA, uint8_t cB, uint8_t cC);
    bool Add4WJByName(const std::string& a, const std::string& b, const std::string& c,
                      const std::string& d, uint8_t cA, uint8_t cB, uint8_t cC, uint8_t cD);

    // Single-list updates: add id to the key's list unless it is there.
    void AddSuccessor(uint32_t key, uint32_t id);
    void AddPredecessor(uint32_t key, uint32_t id);
    void Add3EndPartner(uint32_t key, uint32_t id);
    void Add5EndPartner(uint32_t key, uint32_t id);
    // Store first -> second and second -> first.
    void AddSameOrientationPair(const ArmEnd& first, const ArmEnd& second);
    void AddMixedOrientationPair(const ArmEnd& first, const ArmEnd& second);

    // The sequence's list, or nullptr when it has none (a list is never empty).
    const IdList* GetSuccessors(uint32_t id) const;
    const IdList* GetPredecessors(uint32_t id) const;
    const IdList* Get3EndPartners(uint32_t id) const;
    const IdList* Get5EndPartners(uint32_t id) const;
    // Every arm end stored under the key, in order of insertion.
    std::vector<ArmEnd> GetSameOrientationPairs(const ArmEnd& key) const;
    std::vector<ArmEnd> GetMixedOrientationPairs(const ArmEnd& key) const;

    // --- Masks and names for the parser ---
    // The mask letters of the named sequence ("" without a mask); "error" when
    // the name is no sequence name.
    std::string GetMaskText(const std::string& name) const;
    // The mask letters at positions lo to hi (from 0, both included), clipped
    // to the mask: a negative lo counts as 0, letters past the end are
    // missing, and a range wholly outside the mask gives "". "error" for an
    // unknown name.
    std::string GetMaskPart(const std::string& name, int32_t lo, int32_t hi) const;
    // The reverse complement of the text as a DNA sequence (IUPAC-aware).
    std::string ReverseComplementText(const std::string& text) const;
    // Appends prefix + i for i = lo..hi, zero-padded to the digits of hi.
    // Appends nothing and returns true when lo > hi. Appends nothing and
    // returns false when lo is negative or the range holds more than
    // kMaxNameRange names.
    bool ExpandNameRange(const std::string& prefix, int32_t lo, int32_t hi,
                         std::vector<std::string>& names) const;

    // --- Readers ---
    std::vector<PoolProperties> GetPools() const { return m_vecPools; }
    // The name of the id; "" for an id without a name.
    std::string GetSequenceName(uint32_t id) const;

    // Deletes every record and relation, empties everything and resets the
    // tool properties.
    void Clear();

private:
    // The arm end of an arm: position 0 when plain, else the record's
    // m_nLengthMax - 1 (unsigned: a length of 0 gives 4294967295).
    ArmEnd ArmEndOf(uint32_t id, bool complemented) const;
    void AddArmPair(uint32_t first, bool cFirst, uint32_t second, bool cSecond);
    static void AddToList(RelationMap& map, uint32_t key, uint32_t id);
    static const IdList* FindList(const RelationMap& map, uint32_t id);
};

#endif
