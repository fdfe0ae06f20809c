/*
 * Keeps the declared sequences, sequence types and pools as records, together with their names and
 * the relations between sequences. A record is created first and can be filled through the
 * returned pointer; the naming methods then attach a name to the latest record and, for sequences
 * and types, clone it for further names. Name maps turn names into positions, and sequence
 * positions serve as the ids in pools and relations. Concatenations and junctions both end up in
 * neighbour lists kept per sequence, while junctions also store pairs of arm ends.
 */
#include "language/mvl_description.h"

#include <algorithm>
#include <iterator>

MVLDescription::MVLDescription() = default;

MVLDescription::~MVLDescription() { Clear(); }

// --- Declarations ---

SequenceProperties* MVLDescription::NewSequence() {
    // The entry is a kind and an index within that kind. The size is read before the record is
    // added, so it equals the index the record will get: with two sequences present, the entry
    // says 2.
    m_vecDeclarationOrder.emplace_back(kKindSequence,
                                       static_cast<int32_t>(m_vecSequenceDecls.size()));
    m_vecSequenceDecls.push_back(std::make_unique<SequenceProperties>());
    return m_vecSequenceDecls.back().get();
}

// An unknown type name gives a null pointer and leaves no record and no order entry behind,
// because the lookup comes first.
SequenceProperties* MVLDescription::NewSequenceOfType(const std::string& typeName) {
    const auto it = m_mapTypeIndex.find(typeName);
    if (it == m_mapTypeIndex.end()) return nullptr;
    // Copy the type first: the index is valid, but take no reference across
    // the allocation of the new record.
    const SequenceProperties type = m_vecSequenceTypes.at(static_cast<size_t>(it->second));
    SequenceProperties* record = NewSequence();
    *record = type;
    return record;
}

// Use the returned pointer only until the next type is added: types are held by value and may
// move, unlike sequence records.
SequenceProperties* MVLDescription::NewSequenceType() {
    m_vecDeclarationOrder.emplace_back(kKindType,
                                       static_cast<int32_t>(m_vecSequenceTypes.size()));
    m_vecSequenceTypes.emplace_back();
    return &m_vecSequenceTypes.back();
}

// As with types, do not keep this pointer across the creation of another pool.
PoolProperties* MVLDescription::NewPool() {
    m_vecDeclarationOrder.emplace_back(kKindPool, static_cast<int32_t>(m_vecPools.size()));
    m_vecPools.emplace_back();
    return &m_vecPools.back();
}

namespace {

// Names `index` in a name array that must stay in step with its records: a
// record left unnamed by a failed declaration gets an empty name, so later
// names are not shifted against their records.
void NameIndex(std::vector<std::string>& names, size_t index, const std::string& name) {
    // With one name stored and index 3, places 1 and 2 are filled with empty names and the new
    // name lands at 3. If the place already exists, its name is replaced.
    if (names.size() < index) names.resize(index);
    if (names.size() == index) {
        names.push_back(name);
    } else {
        names[index] = name;
    }
}

}  // namespace

// The first name goes to the latest record, so fill that record before the call: the clones copy
// its fields as they are now. With records 0 to 4 and three names, the names get ids 4, 5 and 6.
// If there is no record at all, a default one is created.
void MVLDescription::AddSequences(const std::vector<std::string>& names) {
    if (names.empty()) return;
    if (m_vecSequenceDecls.empty()) NewSequence();
    const size_t firstId = m_vecSequenceDecls.size() - 1;
    NameIndex(m_vecSequenceNames, firstId, names[0]);
    // A name already in the map is redirected to this record; AreNamesUnused is the test to make
    // beforehand.
    m_mapSequenceIndex[names[0]] = static_cast<int32_t>(firstId);
    // The first record lives on the heap, so its address survives new records.
    const SequenceProperties* first = m_vecSequenceDecls[firstId].get();
    for (size_t i = 1; i < names.size(); ++i) {
        SequenceProperties* clone = NewSequence();
        *clone = *first;
        const size_t id = m_vecSequenceDecls.size() - 1;
        NameIndex(m_vecSequenceNames, id, names[i]);
        m_mapSequenceIndex[names[i]] = static_cast<int32_t>(id);
    }
}

// Works like AddSequences, but types are numbered on their own, so a type and a sequence can share
// the same index.
void MVLDescription::AddSequenceTypes(const std::vector<std::string>& names) {
    if (names.empty()) return;
    if (m_vecSequenceTypes.empty()) NewSequenceType();
    const size_t firstIndex = m_vecSequenceTypes.size() - 1;
    NameIndex(m_vecTypeNames, firstIndex, names[0]);
    m_mapTypeIndex[names[0]] = static_cast<int32_t>(firstIndex);
    // Types are held by value: copy the first before any clone can move it.
    const SequenceProperties first = m_vecSequenceTypes[firstIndex];
    for (size_t i = 1; i < names.size(); ++i) {
        *NewSequenceType() = first;
        const size_t index = m_vecSequenceTypes.size() - 1;
        NameIndex(m_vecTypeNames, index, names[i]);
        m_mapTypeIndex[names[i]] = static_cast<int32_t>(index);
    }
}

// Names the latest pool, creating an empty one when none exists. Nothing is cloned, as a pool
// takes a single name.
void MVLDescription::AddPool(const std::string& name) {
    if (m_vecPools.empty()) NewPool();
    const size_t index = m_vecPools.size() - 1;
    NameIndex(m_vecPoolNames, index, name);
    m_mapPoolIndex[name] = static_cast<int32_t>(index);
}

// Only the last record can be taken back, since removing an earlier one would shift the ids behind
// it. The pointer is compared but not followed, and after a true result it no longer points to a
// live record.
bool MVLDescription::RemoveUnnamedSequence(const SequenceProperties* record) {
    if (record == nullptr || m_vecSequenceDecls.empty() ||
        m_vecSequenceDecls.back().get() != record) {
        return false;
    }
    // Names fill the array without gaps from index 0, so its length decides: with four records and
    // three names, id 3 is unnamed and may go.
    const size_t id = m_vecSequenceDecls.size() - 1;
    // A named record is referred to by the name index, pools and relations.
    if (id < m_vecSequenceNames.size()) return false;
    const std::pair<int32_t, int32_t> entry(kKindSequence, static_cast<int32_t>(id));
    // The search runs from the back because the entry is near the end, though types or pools
    // declared later may follow it.
    const auto order = std::find(m_vecDeclarationOrder.rbegin(), m_vecDeclarationOrder.rend(), entry);
    // A reverse iterator's base() points one element further on, hence the step by next() to erase
    // the entry that was found.
    if (order != m_vecDeclarationOrder.rend()) m_vecDeclarationOrder.erase(std::next(order).base());
    m_vecSequenceDecls.pop_back();
    return true;
}

// Returns the first unknown name, or an empty string when all were found. Names before the unknown
// one stay in the pool: for a, x, b with x unknown, a is added, x is returned and b is not looked
// up. Ids are appended, so repeats are kept and a second call extends the pool.
std::string MVLDescription::SetPoolSequences(PoolProperties& pool,
                                             const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        const auto it = m_mapSequenceIndex.find(name);
        if (it == m_mapSequenceIndex.end()) return name;
        pool.m_vecSequences.push_back(static_cast<uint32_t>(it->second));
        pool.m_bSequencesGiven = true;
    }
    return std::string();
}

// --- Name space ---

bool MVLDescription::IsNameUnused(const std::string& name) const {
    // The index maps hold every registered name; the unnamed placeholders
    // ("") are no names, and no identifier is empty.
    return m_mapSequenceIndex.count(name) == 0 && m_mapTypeIndex.count(name) == 0 &&
           m_mapPoolIndex.count(name) == 0;
}

// Names are compared with the registered ones, not with each other, so a list holding the same new
// name twice still gives true. An empty list gives true as well.
bool MVLDescription::AreNamesUnused(const std::vector<std::string>& names) const {
    return std::all_of(names.begin(), names.end(),
                       [this](const std::string& name) { return IsNameUnused(name); });
}

// Compare the result with kUnknownSequence before using it as an index.
uint32_t MVLDescription::IndexOfSequence(const std::string& name) const {
    const auto it = m_mapSequenceIndex.find(name);
    return it == m_mapSequenceIndex.end() ? kUnknownSequence : static_cast<uint32_t>(it->second);
}

// --- Relations ---

void MVLDescription::AddToList(RelationMap& map, uint32_t key, uint32_t id) {
    std::unique_ptr<IdList>& list = map[key];
    // The list lives on the heap, so a pointer handed out by a getter survives the growth of the
    // map. Ids keep their order of first insertion, and a repeated id is dropped.
    if (!list) list = std::make_unique<IdList>();
    if (std::find(list->begin(), list->end(), id) == list->end()) list->push_back(id);
}

void MVLDescription::AddSuccessor(uint32_t key, uint32_t id) { AddToList(m_mapSuccessors, key, id); }

void MVLDescription::AddPredecessor(uint32_t key, uint32_t id) {
    AddToList(m_mapPredecessors, key, id);
}

void MVLDescription::Add3EndPartner(uint32_t key, uint32_t id) {
    AddToList(m_map3EndPartners, key, id);
}

void MVLDescription::Add5EndPartner(uint32_t key, uint32_t id) {
    AddToList(m_map5EndPartners, key, id);
}

// Records that x is followed directly by y, where a nonzero flag means the reverse complement of
// that sequence. Plain x before complemented y brings two 3' ends together, and the opposite case
// two 5' ends; both relations are symmetric and stored under each id. If both are complemented,
// the other strand reads y then x, so for ids 1 and 2 sequence 1 becomes a successor of 2.
void MVLDescription::AddAdjacency(uint32_t x, uint32_t y, uint8_t cX, uint8_t cY, bool record) {
    const bool complementX = cX != 0;
    const bool complementY = cY != 0;
    if (!complementX && !complementY) {
        AddSuccessor(x, y);
        AddPredecessor(y, x);
    } else if (!complementX && complementY) {
        Add3EndPartner(x, y);
        Add3EndPartner(y, x);
    } else if (complementX && !complementY) {
        Add5EndPartner(x, y);
        Add5EndPartner(y, x);
    } else {
        AddSuccessor(y, x);
        AddPredecessor(x, y);
    }
    // Junctions pass false here, so their neighbours reach the lists but not the recorded pairs.
    // Flags stay parallel to pairs, with x in the low byte and y in the high one: 1 for x only,
    // 256 for y only, 257 for both. Repeated pairs are kept.
    if (record) {
        m_vecConcatPairs.emplace_back(x, y);
        m_vecConcatFlags.push_back(
            static_cast<uint16_t>((complementX ? 1u : 0u) + 256u * (complementY ? 1u : 0u)));
    }
}

// Both names are resolved before anything is stored, so a false result changes nothing.
bool MVLDescription::AddConcat(const std::string& nameA, const std::string& nameB, uint8_t cA,
                               uint8_t cB, bool record) {
    const uint32_t a = IndexOfSequence(nameA);
    const uint32_t b = IndexOfSequence(nameB);
    if (a == kUnknownSequence || b == kUnknownSequence) return false;
    AddAdjacency(a, b, cA, cB, record);
    return true;
}

// Gives the position, in the sequence as declared, of the base where the arm starts. A
// complemented arm is read backwards, so with a maximum length of 20 it starts at 19. The length
// is read now, so it must be set before the junction is added; later changes do not reach stored
// ends.
MVLDescription::ArmEnd MVLDescription::ArmEndOf(uint32_t id, bool complemented) const {
    if (!complemented) return ArmEnd(id, 0);
    // Unsigned on purpose: a length still 0 gives 4294967295.
    return ArmEnd(id, m_vecSequenceDecls[id]->m_nLengthMax - 1u);
}

// Stored in both directions so that a lookup from either end finds the other. Repeats are kept,
// unlike in the neighbour lists.
void MVLDescription::AddSameOrientationPair(const ArmEnd& first, const ArmEnd& second) {
    m_mmpSameOrientationPairs.emplace(first, second);
    m_mmpSameOrientationPairs.emplace(second, first);
}

void MVLDescription::AddMixedOrientationPair(const ArmEnd& first, const ArmEnd& second) {
    m_mmpMixedOrientationPairs.emplace(first, second);
    m_mmpMixedOrientationPairs.emplace(second, first);
}

void MVLDescription::AddArmPair(uint32_t first, bool cFirst, uint32_t second, bool cSecond) {
    const ArmEnd endFirst = ArmEndOf(first, cFirst);
    const ArmEnd endSecond = ArmEndOf(second, cSecond);
    // Equal flags mean that both arms are read in the same direction, whether both plain or both
    // complemented.
    if (cFirst == cSecond) {
        AddSameOrientationPair(endFirst, endSecond);
    } else {
        AddMixedOrientationPair(endFirst, endSecond);
    }
}

// Each arm is paired with both others, and the arms are then linked in a ring a, b, c, a. All ids
// are checked before the first change, so false leaves the description as it was.
bool MVLDescription::Add3WJ(uint32_t a, uint32_t b, uint32_t c, uint8_t cA, uint8_t cB,
                            uint8_t cC) {
    const size_t count = m_vecSequenceDecls.size();
    if (a >= count || b >= count || c >= count) return false;
    const bool fA = cA != 0, fB = cB != 0, fC = cC != 0;
    AddArmPair(a, fA, b, fB);
    AddArmPair(a, fA, c, fC);
    AddArmPair(b, fB, c, fC);
    // A strand leaves arm a on its complement and enters b as given, hence the inverted first
    // flag. With all flags 0, each step joins a complement to a plain arm, which makes the two
    // sequences 5' end partners.
    AddAdjacency(a, b, !fA, fB, false);
    AddAdjacency(b, c, !fB, fC, false);
    AddAdjacency(c, a, !fC, fA, false);
    m_vecJunctionArms.emplace_back(static_cast<int32_t>(a), fA);
    m_vecJunctionArms.emplace_back(static_cast<int32_t>(b), fB);
    m_vecJunctionArms.emplace_back(static_cast<int32_t>(c), fC);
    // Arms of all junctions share one flat list, and the sizes tell where each begins: after a
    // three-way and a four-way junction the sizes are 3 and 4, and the second one owns entries 3
    // to 6.
    m_vecJunctionSizes.push_back(3);
    return true;
}

bool MVLDescription::Add4WJ(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint8_t cA,
                            uint8_t cB, uint8_t cC, uint8_t cD) {
    const size_t count = m_vecSequenceDecls.size();
    if (a >= count || b >= count || c >= count || d >= count) return false;
    const bool fA = cA != 0, fB = cB != 0, fC = cC != 0, fD = cD != 0;
    // Only opposite arms are paired here, a with c and b with d, whereas a three-way junction
    // pairs every two arms.
    AddArmPair(a, fA, c, fC);
    AddArmPair(b, fB, d, fD);
    AddAdjacency(a, b, !fA, fB, false);
    AddAdjacency(b, c, !fB, fC, false);
    AddAdjacency(c, d, !fC, fD, false);
    // The last step closes the ring from d back to a.
    AddAdjacency(d, a, !fD, fA, false);
    m_vecJunctionArms.emplace_back(static_cast<int32_t>(a), fA);
    m_vecJunctionArms.emplace_back(static_cast<int32_t>(b), fB);
    m_vecJunctionArms.emplace_back(static_cast<int32_t>(c), fC);
    m_vecJunctionArms.emplace_back(static_cast<int32_t>(d), fD);
    m_vecJunctionSizes.push_back(4);
    return true;
}

// An unknown name ends the call before any relation is added; the flags are passed on unchanged.
bool MVLDescription::Add3WJByName(const std::string& a, const std::string& b,
                                  const std::string& c, uint8_t cA, uint8_t cB, uint8_t cC) {
    const uint32_t idA = IndexOfSequence(a);
    const uint32_t idB = IndexOfSequence(b);
    const uint32_t idC = IndexOfSequence(c);
    if (idA == kUnknownSequence || idB == kUnknownSequence || idC == kUnknownSequence) {
        return false;
    }
    return Add3WJ(idA, idB, idC, cA, cB, cC);
}

bool MVLDescription::Add4WJByName(const std::string& a, const std::string& b,
                                  const std::string& c, const std::string& d, uint8_t cA,
                                  uint8_t cB, uint8_t cC, uint8_t cD) {
    const uint32_t idA = IndexOfSequence(a);
    const uint32_t idB = IndexOfSequence(b);
    const uint32_t idC = IndexOfSequence(c);
    const uint32_t idD = IndexOfSequence(d);
    if (idA == kUnknownSequence || idB == kUnknownSequence || idC == kUnknownSequence ||
        idD == kUnknownSequence) {
        return false;
    }
    return Add4WJ(idA, idB, idC, idD, cA, cB, cC, cD);
}

// Null means that no relation was stored for this id. The lookup uses find, so it leaves no empty
// entry behind, and the list still belongs to the map, so the pointer ends with Clear.
const MVLDescription::IdList* MVLDescription::FindList(const RelationMap& map, uint32_t id) {
    const auto it = map.find(id);
    return it == map.end() ? nullptr : it->second.get();
}

const MVLDescription::IdList* MVLDescription::GetSuccessors(uint32_t id) const {
    return FindList(m_mapSuccessors, id);
}

const MVLDescription::IdList* MVLDescription::GetPredecessors(uint32_t id) const {
    return FindList(m_mapPredecessors, id);
}

const MVLDescription::IdList* MVLDescription::Get3EndPartners(uint32_t id) const {
    return FindList(m_map3EndPartners, id);
}

const MVLDescription::IdList* MVLDescription::Get5EndPartners(uint32_t id) const {
    return FindList(m_map5EndPartners, id);
}

namespace {

// The partners are copied out, so the result stays usable after the map changes. No match gives an
// empty vector.
std::vector<MVLDescription::ArmEnd> PairsUnder(const MVLDescription::ArmEndMap& map,
                                               const MVLDescription::ArmEnd& key) {
    std::vector<MVLDescription::ArmEnd> result;
    // Equal keys keep their order of insertion in a multimap.
    const auto range = map.equal_range(key);
    for (auto it = range.first; it != range.second; ++it) result.push_back(it->second);
    return result;
}

}  // namespace

// The key must match in id and position, so it has to be formed as ArmEndOf does: position 0 for a
// plain arm, maximum length minus one for a complemented one.
std::vector<MVLDescription::ArmEnd> MVLDescription::GetSameOrientationPairs(
    const ArmEnd& key) const {
    return PairsUnder(m_mmpSameOrientationPairs, key);
}

std::vector<MVLDescription::ArmEnd> MVLDescription::GetMixedOrientationPairs(
    const ArmEnd& key) const {
    return PairsUnder(m_mmpMixedOrientationPairs, key);
}

// --- Masks and names ---

std::string MVLDescription::GetMaskText(const std::string& name) const {
    // An unknown name yields the word "error", while an empty string means that the mask itself is
    // empty.
    const uint32_t id = IndexOfSequence(name);
    if (id == kUnknownSequence) return "error";
    return m_vecSequenceDecls[id]->m_seqMask.bases;
}

// Both bounds are 0-based and inclusive. For the mask NNACGT, 2 to 4 gives ACG, -3 to 1 is clamped
// to 0 to 1 and gives NN, and 2 to 99 stops at the end and gives ACGT.
std::string MVLDescription::GetMaskPart(const std::string& name, int32_t lo, int32_t hi) const {
    const uint32_t id = IndexOfSequence(name);
    if (id == kUnknownSequence) return "error";
    const std::string& mask = m_vecSequenceDecls[id]->m_seqMask.bases;
    if (hi < 0 || lo > hi) return std::string();
    const size_t start = static_cast<size_t>(std::max<int32_t>(lo, 0));
    // A start beyond the end has to be caught here, since substr would throw for it; a count that
    // is too large is simply cut.
    if (start >= mask.size()) return std::string();
    const size_t count = static_cast<size_t>(hi) - start + 1;
    return mask.substr(start, count);
}

// Works on a temporary sequence, so the text need not belong to a declared one and nothing is
// registered.
std::string MVLDescription::ReverseComplementText(const std::string& text) const {
    return Sequence(text, 0).ReverseComplement().bases;
}

// Appends numbered names padded to the width of the upper bound: prefix S with 8 to 11 gives S08,
// S09, S10, S11. A reversed range is valid and adds nothing, and this is tested first, so it holds
// for negative bounds too. On false the list is unchanged.
bool MVLDescription::ExpandNameRange(const std::string& prefix, int32_t lo, int32_t hi,
                                     std::vector<std::string>& names) const {
    if (lo > hi) return true;
    if (lo < 0) return false;
    // Needs 64 bits: the range 0 to 2147483647 has 2147483648 members, one more than int32_t can
    // hold. The loop counter is as wide, so it can step past the largest hi and end.
    const int64_t count = static_cast<int64_t>(hi) - static_cast<int64_t>(lo) + 1;
    if (count > static_cast<int64_t>(kMaxNameRange)) return false;
    // Width: the number of decimal digits of hi (0 has one digit).
    const size_t width = std::to_string(hi).size();
    names.reserve(names.size() + static_cast<size_t>(count));
    for (int64_t i = lo; i <= hi; ++i) {
        const std::string digits = std::to_string(i);
        names.push_back(prefix + std::string(width - digits.size(), '0') + digits);
    }
    return true;
}

// --- Readers and lifecycle ---

std::string MVLDescription::GetSequenceName(uint32_t id) const {
    // An id without a name and an id out of range both give an empty string.
    return id < m_vecSequenceNames.size() ? m_vecSequenceNames[id] : std::string();
}

// Names, relations and order entries refer to records by position, so they must be emptied
// together with the records; a container added to the class belongs in this list too. Pointers to
// records and lists obtained earlier are invalid afterwards.
void MVLDescription::Clear() {
    m_vecSequenceDecls.clear();
    m_vecSequenceTypes.clear();
    m_vecPools.clear();
    m_mapSuccessors.clear();
    m_mapPredecessors.clear();
    m_map3EndPartners.clear();
    m_map5EndPartners.clear();
    m_toolProperties.Reset();
    m_vecSequenceNames.clear();
    m_vecTypeNames.clear();
    m_vecPoolNames.clear();
    m_mapSequenceIndex.clear();
    m_mapTypeIndex.clear();
    m_mapPoolIndex.clear();
    m_vecDeclarationOrder.clear();
    m_vecConcatPairs.clear();
    m_vecConcatFlags.clear();
    m_mmpSameOrientationPairs.clear();
    m_mmpMixedOrientationPairs.clear();
    m_vecJunctionArms.clear();
    m_vecJunctionSizes.clear();
}
