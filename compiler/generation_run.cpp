// The generation run: seeding, the strands around the junctions of the
// sequences known beforehand, the first pool's settings for the generator,
// and the groups generated one after another.

#include <algorithm>
#include <string>

#include "compiler/mvl_compiler.h"
#include "sequence/console.h"

// Nodes below count are the declared sequences; node count + i is the reverse complement of
// sequence i and gets a leading slash. With 5 sequences, node 7 is written as "/" and the name of
// sequence 2.
std::string MVLCompiler::NodeName(uint32_t node) const {
    const MVLDescription& description = *m_pDescription;
    const uint32_t count = static_cast<uint32_t>(description.m_vecSequenceDecls.size());
    return node < count ? description.GetSequenceName(node)
                        : "/" + description.GetSequenceName(node - count);
}

// Files a strand by its letters: fully concrete ones go to the vector that serves as the
// generator's pool, those with unknown letters to the masked strands. Empty strands are dropped.
void MVLCompiler::AppendStrand(const Sequence& strand) {
    if (strand.length() == 0) return;
    const Sequence dna(strand.bases, 0);
    if (dna.IsConcrete()) {
        m_vecConcreteStrands.push_back(dna);
    } else {
        m_vecMaskedStrands.push_back(dna);
    }
}

bool MVLCompiler::Run() {
    Description("Run");
    // The generator's graph holds base strands of 1 to 15 letters; refuse any
    // other length before anything changes.
    const int32_t nb = BaseStrandLength();
    if (nb < 1 || nb > 15) throw std::string("MVLCompiler::Run(): Invalid parameters!");

    m_strError.clear();
    m_bGenerated = false;
    m_nGenerated = 0;

    int32_t seed = m_options.m_nRandomSeed;
    if (seed == 0) {
        seed = TimeSeed();
        m_generator.SetRandomSeed(seed);
        m_nSeedUsed = seed;
        m_options.m_nRandomSeed = seed;
    }
    m_generator.SetRandomSeed(seed);
    m_nSeedUsed = seed;
    Trace("Random seed used = " + std::to_string(seed), 2);

    // A design that cannot be generated as written fails before anything
    // is added to the pool.
    m_strError = MaskLengthProblem();
    if (!m_strError.empty()) return false;
    ReadUAsT();
    PrepareJunctionStrands();

    const PoolProperties& pool = FirstPool();
    m_generator.m_nVerbosity = m_nVerbosity;
    m_generator.m_dHomologyMax = pool.m_dHomologyMax;
    m_generator.m_pPool = &m_vecConcreteStrands;
    m_generator.m_pMaskedStrands = &m_vecMaskedStrands;
    m_generator.SetThermoParameters(pool.m_dSampleConc, pool.m_dNaConc, pool.m_dMgConc,
                                    pool.m_dFormamideConc, pool.m_nTmMethod, pool.m_nSaltMethod);
    m_generator.m_bNoShorties = pool.m_bNoShorties;
    m_generator.m_bNoGGG = pool.m_bNoGGG;
    m_generator.m_bNoAuG = pool.m_bNoAuG;
    m_generator.m_bNoGUG = pool.m_bNoGUG;
    m_generator.m_bNoUUG = pool.m_bNoUUG;
    m_generator.m_bNoFraying = pool.m_bNoFraying;
    m_generator.m_dBaseStrandGCMin = pool.m_dBaseStrandGCMin;
    m_generator.m_dBaseStrandGCMax = pool.m_dBaseStrandGCMax;

    if (!GenerateAllSequences()) return false;
    // Success means every declared sequence has its whole text.
    const std::string left = SequencesWithoutText(false);
    if (!left.empty()) {
        m_strError = "sequences left without a text:" + left;
        return false;
    }
    m_generator.m_pPool = nullptr;
    m_bGenerated = true;
    return true;
}

void MVLCompiler::PrepareJunctionStrands() {
    const MVLDescription& description = Description("PrepareJunctionStrands");
    const uint32_t count = static_cast<uint32_t>(description.m_vecSequenceDecls.size());
    const int32_t nb = BaseStrandLength();
    // Letters a strand takes from each side of its junction.
    const size_t side = nb > 1 ? static_cast<size_t>(nb) - 1 : 0;

    for (const auto& fixed : m_mapFixedSequences) AppendStrand(fixed.second);
    for (const auto& masked : m_mapMaskedSequences) AppendStrand(masked.second);

    for (uint32_t i = 0; i < count; ++i) {
        const SequenceProperties& record = *description.m_vecSequenceDecls[i];
        if (!record.HasSeqMask()) continue;
        const std::string m = GenerationMask(i).bases;
        const size_t fromMask = std::min(side, m.size());
        for (const JunctionSide& junction : JunctionSides(i)) {
            if (junction.neighbours == nullptr) continue;
            for (const uint32_t x : *junction.neighbours) {
                for (const Sequence& c : (this->*junction.contexts)(x, nullptr, nullptr)) {
                    const size_t fromContext = std::min(side, static_cast<size_t>(c.length()));
                    if (junction.fivePrime) {
                        AppendStrand(Sequence(
                            c.bases.substr(c.length() - fromContext) + m.substr(0, fromMask), 0));
                    } else {
                        AppendStrand(Sequence(
                            m.substr(m.size() - fromMask) + c.bases.substr(0, fromContext), 0));
                    }
                }
            }
        }
    }

    for (const Sequence& pattern : FirstPool().m_vecForbiddenList) {
        // Whatever its letters: the pool marks its windows as used.
        if (pattern.length() > 0) m_vecConcreteStrands.emplace_back(BasesOf(pattern.bases), 0);
    }
}

std::string MVLCompiler::BasesOf(const std::string& text) {
    std::string bases = text;
    for (char& c : bases) {
        if (c == 'u') c = 't';
        if (c == 'U') c = 'T';
    }
    return bases;
}

Sequence MVLCompiler::GenerationMask(uint32_t id) const {
    const SequenceProperties& record = *m_pDescription->m_vecSequenceDecls[id];
    if (!record.HasSeqMask()) return Sequence(0);
    std::string mask = BasesOf(record.m_seqMask.bases);
    // The letters after a mask shorter than its sequence are still to be
    // generated: until then they are unknown, as if the mask named them n.
    // A sequence longer than any group generates is filled only that far;
    // its group fails, and no reading of its ends takes more letters.
    const size_t length = std::min<size_t>(record.GetLengthMax(), kMaxGeneratedLength);
    if (mask.size() < length) mask.append(length - mask.size(), 'n');
    return Sequence(mask, 0);
}

std::string MVLCompiler::WrittenText(uint32_t id) const {
    const auto fixed = m_mapFixedSequences.find(id);
    if (id >= m_vecIsFixed.size() || !m_vecIsFixed[id] || fixed == m_mapFixedSequences.end()) {
        return std::string();
    }
    std::string text = fixed->second.bases;
    if (m_pDescription->m_vecSequenceDecls[id]->m_nNAType == 1) {
        for (char& c : text) {
            if (c == 't') c = 'u';
            if (c == 'T') c = 'U';
        }
    }
    return text;
}

std::string MVLCompiler::MaskLengthProblem() const {
    const MVLDescription& description = *m_pDescription;
    for (uint32_t i = 0; i < description.m_vecSequenceDecls.size(); ++i) {
        const SequenceProperties& record = *description.m_vecSequenceDecls[i];
        // A length stated after the mask may cut it short (length = 0
        // included); the mask's letters beyond that length have no place in
        // the sequence, whether they are bases or wildcards.
        if (record.HasSeqMask() && record.m_seqMask.length() > record.GetLengthMax()) {
            return "mask of " + description.GetSequenceName(i) + " longer than its length " +
                   std::to_string(record.GetLengthMax());
        }
    }
    return std::string();
}

void MVLCompiler::ReadUAsT() {
    for (auto it = m_mapMaskedSequences.begin(); it != m_mapMaskedSequences.end();) {
        const uint32_t id = it->first;
        const Sequence bases(BasesOf(it->second.bases), 0);
        if (!m_vecIsFixed[id] && bases.IsConcrete() &&
            bases.length() == m_pDescription->m_vecSequenceDecls[id]->GetLengthMax()) {
            m_mapFixedSequences.erase(id);
            m_mapFixedSequences.emplace(id, bases);
            m_vecIsFixed[id] = true;
            it = m_mapMaskedSequences.erase(it);
            continue;
        }
        it->second = GenerationMask(id);
        ++it;
    }
    for (Sequence& pattern : m_generator.m_vecForbiddenPatterns) pattern.bases = BasesOf(pattern.bases);
}

std::string MVLCompiler::SequencesWithoutText(bool onlyOutside) const {
    const MVLDescription& description = *m_pDescription;
    const uint32_t count = static_cast<uint32_t>(description.m_vecSequenceDecls.size());
    std::vector<bool> grouped(count, false);
    if (onlyOutside) {
        for (const std::vector<uint32_t>& group : XYGroups()) {
            for (const uint32_t id : group) grouped[id] = true;
        }
    }
    std::string names;
    for (uint32_t i = 0; i < count; ++i) {
        if (m_vecIsFixed[i] || grouped[i] || description.m_vecSequenceDecls[i]->GetLengthMax() == 0) {
            continue;
        }
        names += " " + description.GetSequenceName(i);
    }
    return names;
}

// The mode decides how sequences are split into groups. The result of the chosen method is passed
// on, and Run stops without marking the pool as generated when it is false.
bool MVLCompiler::GenerateAllSequences() {
    switch (m_options.m_nGroupMode) {
        case 0: return GenerateGroupsBreadthFirst();
        case 1: return GenerateColourGroups();
        case 2: return GenerateAsOneGroup();
        case 3: return GenerateXYGroups();
        default: throw std::string("MVLCompiler::GenerateAllSequences(): invalid group size");
    }
}
