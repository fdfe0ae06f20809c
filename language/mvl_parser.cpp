/*
 * Turns the steps of the grammar into changes to an MVLDescription while keeping a rough count of
 * the bytes the design costs. A Start action makes the current record or pool, setters fill it,
 * and an End action files it under its names and clears the pointer. Between these steps, values
 * travel through shared members: one name list, one mask list, one integer range and one real
 * range. Each must be used before the next of its kind is collected. A false or null result ends
 * the parse, whereas an error that is only reported lets it go on.
 */
#include "language/mvl_parser.h"

#include <algorithm>
#include <memory>

#include "sequence/method_names.h"
#include "sequence/sequence.h"

namespace {

// Takes ownership of a text that the grammar hands over as a raw pointer, so that it is freed on
// every way out of an action, early returns included.
typedef std::unique_ptr<std::string> Text;

// Rough sizes of what the actions make, for the growth limit.
const uint64_t kNameBytes = sizeof(std::string) + 64;  // a name with its index entry
const uint64_t kPatternBytes = sizeof(Sequence);

// Two patterns of 4 and 6 letters count as 2 * kPatternBytes + 10.
uint64_t PatternBytes(const std::vector<Sequence>& patterns) {
    uint64_t bytes = 0;
    for (const Sequence& pattern : patterns) bytes += kPatternBytes + pattern.bases.size();
    return bytes;
}

// The price of one full copy of a record. The mask letters and patterns live outside the object,
// so sizeof alone would miss them.
uint64_t RecordBytes(const SequenceProperties& record) {
    return sizeof(SequenceProperties) + record.m_seqMask.bases.size() +
           PatternBytes(record.m_vecForbiddenList);
}

// Digits of a number in decimal: 7 gives 1 and 120 gives 3. AddNameRange uses it on the upper
// bound, since names are padded to that width.
uint64_t DecimalDigits(int32_t value) { return std::to_string(value).size(); }

// Changes ASCII letters only and does not depend on the locale; any other byte passes through
// unchanged.
char LowerCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

MVLParser::MVLParser(MVLDescription& description, std::istream* input)
    : m_value(),
      m_lexer(input),
      m_description(description),
      m_vecNames(),
      m_vecMasks(),
      m_strMessage(),
      m_pRecord(nullptr),
      m_pPool(nullptr),
      m_nRangeMin(0),
      m_nRangeMax(0),
      m_nSavedRangeMin(0),
      m_nSavedRangeMax(0),
      m_dRangeMin(0.0),
      m_dRangeMax(0.0),
      m_nSpent(0),
      m_bTooLarge(false) {
    m_value.text = nullptr;
}

MVLParser::~MVLParser() = default;

int MVLParser::yyparse() { return mvlparse(*this); }

// Goes through the lexer because the success flag that Succeeded reads is kept there.
void MVLParser::ReportError(const char* message, const char* detail) {
    m_lexer.ReportError(message, detail);
}

void MVLParser::yyerror(const char* /*message*/) {}

int MVLParser::yylex() { return m_lexer.yylex(&m_value); }

// Charges before the memory is taken, so a refused action can stop without having grown anything.
// Once one charge is refused, all later ones are too, even if Release has made room in between.
bool MVLParser::Spend(uint64_t bytes) {
    if (m_bTooLarge) return false;
    // The allowance rises as input is read: after 1000 characters it is 134217728 + 64000 =
    // 134281728 bytes.
    const uint64_t limit =
        kMaxDesignSize + kGrowthPerInputCharacter * m_lexer.CharactersRead();
    // Compares by subtraction because m_nSpent + bytes could wrap around. The first test ensures
    // that limit - bytes cannot go below zero. With a limit of 100 and 70 spent, a charge of 40 is
    // refused because 70 > 60.
    if (bytes > limit || m_nSpent > limit - bytes) {
        m_bTooLarge = true;
        ReportError("design too large");
        return false;
    }
    m_nSpent += bytes;
    return true;
}

// Stops at zero, since the count is unsigned and would otherwise wrap to a huge value and block
// every later charge. Releasing 50 when 30 are spent leaves 0.
void MVLParser::Release(uint64_t bytes) { m_nSpent -= std::min(bytes, m_nSpent); }

// Null is accepted, since the mask actions return it when a charge is refused. The size has to be
// read before the text is deleted.
void MVLParser::DropText(std::string* text) {
    if (text != nullptr) Release(text->size());
    delete text;
}

// The result is signed and 64 bits wide so that -1 for an unknown name stays distinct from 0, the
// length of a declared sequence with no mask.
int64_t MVLParser::MaskLength(const std::string& name) const {
    const uint32_t id = m_description.IndexOfSequence(name);
    if (id == MVLDescription::kUnknownSequence) return -1;
    return static_cast<int64_t>(m_description.m_vecSequenceDecls[id]->m_seqMask.bases.size());
}

// Pays back the price that AddName and AddNameRange charged for each name; the formulas must stay
// in step or the count drifts.
void MVLParser::DropNames() {
    for (const std::string& name : m_vecNames) Release(kNameBytes + name.size());
    m_vecNames.clear();
}

// Covers both charges for a mask in the list: the string object charged by AddMask and the letters
// charged when the text was made.
void MVLParser::DropMasks() {
    for (const std::string& mask : m_vecMasks) Release(sizeof(std::string) + mask.size());
    m_vecMasks.clear();
}

void MVLParser::ClearLists() {
    DropNames();
    DropMasks();
}

// ---- Declarations ----

bool MVLParser::StartSequence() {
    if (!Spend(sizeof(SequenceProperties))) return false;
    m_pRecord = m_description.NewSequence();
    return true;
}

bool MVLParser::StartTypedSequence(std::string* typeName) {
    const Text name(typeName);
    const auto type = m_description.m_mapTypeIndex.find(*name);
    if (type == m_description.m_mapTypeIndex.end()) {
        ReportError("unknown identifier");
        return false;
    }
    const SequenceProperties& typeRecord =
        m_description.m_vecSequenceTypes.at(static_cast<size_t>(type->second));
    // A sequence made from a type starts as a copy with its mask and forbidden patterns, so the
    // whole type record is charged, not just an empty one.
    if (!Spend(RecordBytes(typeRecord))) return false;
    m_pRecord = m_description.NewSequenceOfType(*name);
    return m_pRecord != nullptr;
}

bool MVLParser::StartSequenceType() {
    if (!Spend(sizeof(SequenceProperties))) return false;
    m_pRecord = m_description.NewSequenceType();
    return true;
}

bool MVLParser::StartPool() {
    if (!Spend(sizeof(PoolProperties))) return false;
    m_pPool = m_description.NewPool();
    return true;
}

bool MVLParser::AddName(std::string* name, bool first) {
    Text text(name);
    // The old list is dropped before the new name is charged, so its bytes are free again for this
    // charge.
    if (first) DropNames();
    if (!Spend(kNameBytes + text->size())) return false;
    m_vecNames.push_back(std::move(*text));
    return true;
}

// Returns false only when the size limit is hit; a bad range is reported and the parse continues
// with the names collected so far.
bool MVLParser::AddNameRange(std::string* prefix, int32_t lo, int32_t hi, bool first) {
    const Text text(prefix);
    if (first) DropNames();
    if (lo <= hi) {
        // Widened to 64 bits because the difference of two int32_t values can overflow:
        // -2147483648 to 2147483647 holds 4294967296 names.
        const uint64_t count = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo + 1);
        // A count above kMaxNameRange is not charged, since ExpandNameRange refuses it and makes
        // no names. For s1 to s10 the charge is 10 * (kNameBytes + 1 + 2), matching names such as
        // s01 that DropNames later pays back.
        if (count <= MVLDescription::kMaxNameRange &&
            !Spend(count * (kNameBytes + text->size() + DecimalDigits(hi)))) {
            return false;
        }
    }
    if (!m_description.ExpandNameRange(*text, lo, hi, m_vecNames)) {
        // A negative start or more names than a range may hold.
        ReportError("error in range");
    }
    return true;
}

// Only reports: the declaration goes on, and the names stay in the list for the End action.
void MVLParser::CheckNamesUnused() {
    if (!m_description.AreNamesUnused(m_vecNames)) ReportError("redefinition of identifier");
}

void MVLParser::CheckNameUnused(const std::string& name) {
    if (!m_description.IsNameUnused(name)) ReportError("redefinition of identifier");
}

bool MVLParser::EndSequenceDeclaration() {
    if (m_vecNames.empty()) {
        // An empty name range declares nothing: drop the record that the
        // declaration started, so that no sequence is left without a name.
        m_description.RemoveUnnamedSequence(m_pRecord);
        // With a null pointer the sequence setters do nothing, so a later property cannot write to
        // the removed record.
        m_pRecord = nullptr;
        return true;
    }
    // The first record was paid for at the start and as its properties grew, so only the further
    // copies are charged: three names cost two more records plus three index entries. The list is
    // not empty here, so size() - 1 cannot wrap.
    if (m_pRecord != nullptr &&
        !Spend((m_vecNames.size() - 1) * RecordBytes(*m_pRecord) +
               m_vecNames.size() * kNameBytes)) {
        return false;
    }
    m_description.AddSequences(m_vecNames);
    // Cleared directly rather than through DropNames: the names now live in the description, so
    // their bytes must stay counted.
    m_vecNames.clear();
    m_pRecord = nullptr;
    return true;
}

bool MVLParser::EndTypeDeclaration() {
    // The test for an empty list is needed here because size() - 1 would wrap to the largest
    // size_t. Unlike a sequence declaration, an empty list still goes on to AddSequenceTypes.
    if (m_pRecord != nullptr && !m_vecNames.empty() &&
        !Spend((m_vecNames.size() - 1) * RecordBytes(*m_pRecord) +
               m_vecNames.size() * kNameBytes)) {
        return false;
    }
    m_description.AddSequenceTypes(m_vecNames);
    m_vecNames.clear();
    m_pRecord = nullptr;
    return true;
}

// A pool gets its name only at the end of its declaration. Once m_pPool is null, the pool setters
// have no effect until the next StartPool.
void MVLParser::EndPoolDeclaration(std::string* name) {
    const Text text(name);
    m_description.AddPool(*text);
    m_pPool = nullptr;
}

void MVLParser::StatementFailed(const char* message) {
    ReportError(message);
    ClearLists();
}

void MVLParser::PropertyFailed(const char* message, bool inPool) {
    ReportError(message);
    // A failed property leaves its own mask list, and in a pool its own name
    // list; the names of an enclosing sequence declaration stay.
    DropMasks();
    if (inPool) DropNames();
}

// ---- Sequence properties ----

void MVLParser::SetNAType(std::string* kind) {
    const Text text(kind);
    if (m_pRecord == nullptr) return;
    std::string lower(*text);
    std::transform(lower.begin(), lower.end(), lower.begin(), LowerCase);
    // Case does not matter: RNA, Rna and rna all give 1. Any text other than rna or pna gives 0,
    // the number for DNA.
    m_pRecord->m_nNAType = lower == "rna" ? 1 : lower == "pna" ? 2 : 0;
    m_pRecord->m_bNATypeGiven = true;
}

// Reads the range left by SetIntRange, which must therefore have run for this property. A bound of
// -1 is stored as 4294967295.
void MVLParser::SetLength() {
    if (m_pRecord == nullptr) return;
    // A negative bound is stored as its unsigned 32-bit value.
    m_pRecord->m_nLengthMin = static_cast<uint32_t>(m_nRangeMin);
    m_pRecord->m_nLengthMax = static_cast<uint32_t>(m_nRangeMax);
    m_pRecord->m_bLengthGiven = true;
}

// Like SetTm and SetDG, stores the bounds left by SetRealRange as they are, without checking their
// order or size.
void MVLParser::SetGCRatio() {
    if (m_pRecord == nullptr) return;
    m_pRecord->m_dGCMin = m_dRangeMin;
    m_pRecord->m_dGCMax = m_dRangeMax;
    m_pRecord->m_bGCGiven = true;
}

void MVLParser::SetTm() {
    if (m_pRecord == nullptr) return;
    m_pRecord->m_dTmMin = m_dRangeMin;
    m_pRecord->m_dTmMax = m_dRangeMax;
    m_pRecord->m_bTmGiven = true;
}

void MVLParser::SetDG() {
    if (m_pRecord == nullptr) return;
    m_pRecord->m_dDGMin = m_dRangeMin;
    m_pRecord->m_dDGMax = m_dRangeMax;
    m_pRecord->m_bDGGiven = true;
}

bool MVLParser::SetMask(std::string* mask) {
    // The text was counted when it was made; the record now holds it in
    // place of its former mask.
    Text text(mask);
    if (m_pRecord == nullptr) {
        // Ownership passes to DropText, which also pays back the letters; letting Text free it
        // would leave them counted.
        DropText(text.release());
        return true;
    }
    // Must come before the assignment, while the old mask still has its size.
    Release(m_pRecord->m_seqMask.bases.size());
    // The mask keeps its type (DNA); only its letters change.
    m_pRecord->m_seqMask = *text;
    // A mask fixes the length: 20 letters set both bounds to 20, replacing any length given
    // earlier. A length property that follows the mask replaces them in turn. m_bLengthGiven is
    // not touched.
    m_pRecord->m_nLengthMin = static_cast<uint32_t>(text->size());
    m_pRecord->m_nLengthMax = m_pRecord->m_nLengthMin;
    m_pRecord->m_bSeqMaskGiven = true;
    return true;
}

// Sets the target range aside, because the mask expression to be written there may contain a range
// of its own, which would overwrite m_nRangeMin and m_nRangeMax before SetMaskRange runs.
void MVLParser::SaveMaskRange() {
    m_nSavedRangeMin = m_nRangeMin;
    m_nSavedRangeMax = m_nRangeMax;
}

bool MVLParser::SetMaskRange(std::string* mask) {
    // The text is copied into the mask and released; the mask is counted
    // by what it grows.
    const Text text(mask);
    Release(text->size());
    if (m_pRecord == nullptr) return true;
    const uint64_t before = m_pRecord->m_seqMask.bases.size();
    // Writing 5 letters over positions 2 to 4 of a 10-letter mask keeps 2 letters, adds 5 and
    // keeps the last 5. The mask then has 12 letters, and the growth of 2 is charged below.
    if (m_nSavedRangeMin > m_nSavedRangeMax ||
        !m_pRecord->SetMaskRange(Sequence(*text, 0), m_nSavedRangeMin, m_nSavedRangeMax)) {
        // Also a range wholly before the mask, or one that would make the mask
        // longer than a mask may be.
        ReportError("error in seq_mask range definition");
        return true;
    }
    const uint64_t after = m_pRecord->m_seqMask.bases.size();
    if (after > before) return Spend(after - before);
    Release(before - after);
    return true;
}

// Charges the patterns as copies while the mask texts are still held; DropMasks pays the texts
// back at the end. When the charge is refused, the record keeps its former patterns.
bool MVLParser::SetForbidden(bool append) {
    if (m_pRecord == nullptr) {
        DropMasks();
        return true;
    }
    uint64_t bytes = 0;
    for (const std::string& mask : m_vecMasks) bytes += kPatternBytes + mask.size();
    if (!Spend(bytes)) return false;
    // When appending, the former patterns stay in the record and stay counted. When replacing,
    // their price has to be taken before clear() empties the list.
    if (!append) {
        Release(PatternBytes(m_pRecord->m_vecForbiddenList));
        m_pRecord->m_vecForbiddenList.clear();
    }
    for (const std::string& mask : m_vecMasks) m_pRecord->AddForbidden(mask);
    // A list replaced by an empty one cannot arise: a mask list has one entry at least.
    m_pRecord->m_bForbiddenGiven = true;
    DropMasks();
    return true;
}

// ---- Pool properties ----

bool MVLParser::SetPoolSequences() {
    // Stays 0 without a current pool, so that the names are still dropped and nothing is charged
    // for ids.
    size_t added = 0;
    if (m_pPool != nullptr) {
        const size_t before = m_pPool->m_vecSequences.size();
        // The result names what could not be found and is empty when every name was known. An
        // unknown name is reported but does not end the parse.
        m_strMessage = m_description.SetPoolSequences(*m_pPool, m_vecNames);
        if (!m_strMessage.empty()) {
            ReportError("unknown sequence identifier", m_strMessage.c_str());
        }
        added = m_pPool->m_vecSequences.size() - before;
    }
    // The pool holds ids, not the names: a name range listed over and over
    // adds its ids each time.
    DropNames();
    // Charged last, after the names have been paid back, and only for ids really added: 300 ids
    // cost 1200 bytes.
    return Spend(added * sizeof(uint32_t));
}

// Takes the range left by SetIntRange, as do SetHamming and SetHDistance. The bounds stay signed
// here, unlike those of SetLength.
void MVLParser::SetUniqueness() {
    if (m_pPool == nullptr) return;
    m_pPool->m_nUniquenessMin = m_nRangeMin;
    m_pPool->m_nUniquenessMax = m_nRangeMax;
    m_pPool->m_bUniquenessGiven = true;
}

void MVLParser::SetHamming() {
    if (m_pPool == nullptr) return;
    m_pPool->m_nHammingMin = m_nRangeMin;
    m_pPool->m_nHammingMax = m_nRangeMax;
    m_pPool->m_bHammingGiven = true;
}

void MVLParser::SetHDistance() {
    if (m_pPool == nullptr) return;
    m_pPool->m_nHDistanceMin = m_nRangeMin;
    m_pPool->m_nHDistanceMax = m_nRangeMax;
    m_pPool->m_bHDistanceGiven = true;
}

// Takes the range left by SetRealRange, as SetBaseStrandGC does.
void MVLParser::SetHomology() {
    if (m_pPool == nullptr) return;
    m_pPool->m_dHomologyMin = m_dRangeMin;
    m_pPool->m_dHomologyMax = m_dRangeMax;
    m_pPool->m_bHomologyGiven = true;
}

void MVLParser::SetBaseStrandGC() {
    if (m_pPool == nullptr) return;
    m_pPool->m_dBaseStrandGCMin = m_dRangeMin;
    m_pPool->m_dBaseStrandGCMax = m_dRangeMax;
    m_pPool->m_bBaseStrandGCGiven = true;
}

void MVLParser::SetSampleConc(double value) {
    if (m_pPool == nullptr) return;
    m_pPool->m_dSampleConc = value;
    m_pPool->m_bSampleConcGiven = true;
}

void MVLParser::SetNaConc(double value) {
    if (m_pPool == nullptr) return;
    m_pPool->m_dNaConc = value;
    m_pPool->m_bNaConcGiven = true;
}

void MVLParser::SetMgConc(double value) {
    if (m_pPool == nullptr) return;
    m_pPool->m_dMgConc = value;
    m_pPool->m_bMgConcGiven = true;
}

void MVLParser::SetFormamideConc(double value) {
    if (m_pPool == nullptr) return;
    m_pPool->m_dFormamideConc = value;
    m_pPool->m_bFormamideConcGiven = true;
}

void MVLParser::SetTmMethod(std::string* name) {
    const Text text(name);
    if (m_pPool == nullptr) return;
    // The parsed number goes straight into the pool. The given-flag is set only when the name is
    // known, and an unknown name does not end the parse.
    if (ParseTmMethod(*text, m_pPool->m_nTmMethod)) {
        m_pPool->m_bTmMethodGiven = true;
    } else {
        ReportError("unknown Tm_method");
    }
}

void MVLParser::SetSaltMethod(std::string* name) {
    const Text text(name);
    if (m_pPool == nullptr) return;
    if (ParseSaltMethod(*text, m_pPool->m_nSaltMethod)) {
        m_pPool->m_bSaltMethodGiven = true;
    } else {
        ReportError("unknown Salt_method");
    }
}

void MVLParser::SetViolationTolerance(int32_t value) {
    if (m_pPool == nullptr) return;
    m_pPool->m_nViolationTolerance = value;
    m_pPool->m_bViolationToleranceGiven = true;
}

// A pool's list is replaced each time, with no append form as SetForbidden has. The new patterns
// are charged before the old ones are paid back, so both must fit within the limit for a moment.
bool MVLParser::SetPoolForbidden() {
    if (m_pPool == nullptr) {
        DropMasks();
        return true;
    }
    uint64_t bytes = 0;
    for (const std::string& mask : m_vecMasks) bytes += kPatternBytes + mask.size();
    if (!Spend(bytes)) return false;
    Release(PatternBytes(m_pPool->m_vecForbiddenList));
    m_pPool->m_vecForbiddenList.clear();
    for (const std::string& mask : m_vecMasks) m_pPool->m_vecForbiddenList.push_back(Sequence(mask, 0));
    m_pPool->m_bForbiddenGiven = true;
    DropMasks();
    return true;
}

// The given-flag is set for false as well as true, so a switch written as off can be told from one
// never mentioned.
void MVLParser::SetSwitch(Switch which, bool value) {
    if (m_pPool == nullptr) return;
    switch (which) {
    case kNoShorties:
        m_pPool->m_bNoShorties = value;
        m_pPool->m_bNoShortiesGiven = true;
        break;
    case kNoGGG:
        m_pPool->m_bNoGGG = value;
        m_pPool->m_bNoGGGGiven = true;
        break;
    case kNoAuG:
        m_pPool->m_bNoAuG = value;
        m_pPool->m_bNoAuGGiven = true;
        break;
    case kNoGUG:
        m_pPool->m_bNoGUG = value;
        m_pPool->m_bNoGUGGiven = true;
        break;
    case kNoUUG:
        m_pPool->m_bNoUUG = value;
        m_pPool->m_bNoUUGGiven = true;
        break;
    case kNoFraying:
        m_pPool->m_bNoFraying = value;
        m_pPool->m_bNoFrayingGiven = true;
        break;
    }
}

// ---- Tool properties ----

void MVLParser::SetRandomSeed(int32_t value) { m_description.m_toolProperties.m_nRandomSeed = value; }

// Tool settings need no current record or pool; a repeated setting replaces the earlier one.
void MVLParser::SetIDInTable(bool value) { m_description.m_toolProperties.m_bIDInTable = value; }

void MVLParser::SetAnalyzeUniqueness(bool value) {
    m_description.m_toolProperties.m_bAnalyzeUniqueness = value;
}

// ---- Junctions ----

void MVLParser::ReportUnknownArms(const std::string* const* names, int count) {
    // The buffer is shared with SetPoolSequences, so text from an earlier diagnostic must be
    // cleared first.
    m_strMessage.clear();
    for (int i = 0; i < count; ++i) {
        // Arms a, b and c give "a or b or c". All arms are listed, because the failed call returns
        // only false and does not tell which name was unknown.
        if (i > 0) m_strMessage += " or ";
        m_strMessage += *names[i];
    }
    ReportError("unknown sequence identifier", m_strMessage.c_str());
}

void MVLParser::Concat(std::string* a, bool ca, std::string* b, bool cb) {
    const Text ta(a), tb(b);
    // Each complement flag is passed as 1 or 0 beside its name. A failure is reported, and the
    // parse goes on without ending.
    if (!m_description.AddConcat(*ta, *tb, ca ? 1 : 0, cb ? 1 : 0, true)) {
        const std::string* names[] = {ta.get(), tb.get()};
        ReportUnknownArms(names, 2);
    }
}

void MVLParser::Junction3(std::string* a, bool ca, std::string* b, bool cb, std::string* c,
                          bool cc) {
    const Text ta(a), tb(b), tc(c);
    if (!m_description.Add3WJByName(*ta, *tb, *tc, ca ? 1 : 0, cb ? 1 : 0, cc ? 1 : 0)) {
        const std::string* names[] = {ta.get(), tb.get(), tc.get()};
        ReportUnknownArms(names, 3);
    }
}

void MVLParser::Junction4(std::string* a, bool ca, std::string* b, bool cb, std::string* c,
                          bool cc, std::string* d, bool cd) {
    // All four texts are owned before the call, so they live long enough for the diagnostic and
    // are freed afterwards.
    const Text ta(a), tb(b), tc(c), td(d);
    if (!m_description.Add4WJByName(*ta, *tb, *tc, *td, ca ? 1 : 0, cb ? 1 : 0, cc ? 1 : 0,
                                    cd ? 1 : 0)) {
        const std::string* names[] = {ta.get(), tb.get(), tc.get(), td.get()};
        ReportUnknownArms(names, 4);
    }
}

// ---- Ranges ----

void MVLParser::SetIntRange(int32_t lo, int32_t hi) {
    // Bounds are kept in the order written, even when lo > hi. The mask actions test for that
    // themselves; setters such as SetHamming store them as they are.
    m_nRangeMin = lo;
    m_nRangeMax = hi;
}

void MVLParser::SetRealRange(double lo, double hi) {
    m_dRangeMin = lo;
    m_dRangeMax = hi;
}

// ---- Masks ----

std::string* MVLParser::MaskError() {
    // Returns an empty text rather than null, since null means the size limit was hit and would
    // end the parse.
    ReportError("invalid sequence mask");
    return new std::string();
}

std::string* MVLParser::MaskOf(std::string* name) {
    const Text text(name);
    const int64_t length = MaskLength(*text);
    if (length < 0) {
        ReportError("unknown sequence identifier", text->c_str());
        return new std::string();
    }
    // The length is looked up first so that the copy can be charged before it is made.
    if (!Spend(static_cast<uint64_t>(length))) return nullptr;
    return new std::string(m_description.GetMaskText(*text));
}

std::string* MVLParser::MaskPart(std::string* name) {
    const Text text(name);
    if (m_nRangeMin > m_nRangeMax) {
        ReportError("error in seqmask range definition");
        return new std::string();
    }
    const int64_t length = MaskLength(*text);
    if (length < 0) {
        ReportError("unknown sequence identifier", text->c_str());
        return new std::string();
    }
    // The charge is capped at the mask's length, since a range may run past its end. On a
    // 10-letter mask, 2 to 4 costs 3 and 0 to 99 costs 10. The 64-bit arithmetic keeps the + 1
    // from overflowing for 0 to 2147483647.
    const uint64_t part = std::min<uint64_t>(
        static_cast<uint64_t>(length), static_cast<uint64_t>(int64_t(m_nRangeMax) - m_nRangeMin + 1));
    if (!Spend(part)) return nullptr;
    return new std::string(m_description.GetMaskPart(*text, m_nRangeMin, m_nRangeMax));
}

// A complement and a concatenation take the place of their operands, which
// were counted when they were made: the letters in hand stay the same.
std::string* MVLParser::MaskComplement(std::string* mask) {
    const Text text(mask);
    return new std::string(m_description.ReverseComplementText(*text));
}

std::string* MVLParser::MaskConcat(std::string* left, std::string* right) {
    // The left text is extended in place and handed back to the caller through release(); only the
    // right one is freed here.
    Text first(left);
    const Text second(right);
    first->append(*second);
    return first.release();
}

bool MVLParser::AddMask(std::string* mask, bool first) {
    Text text(mask);
    if (first) DropMasks();
    // Charges just the string object, because the letters were counted when the text was made. If
    // this is refused, the text is freed and does not enter the list.
    if (!Spend(sizeof(std::string))) return false;
    m_vecMasks.push_back(std::move(*text));
    return true;
}
