#include "compiler/mvl_compiler.h"

#include <string>

MVLCompiler::MVLCompiler()
    : m_pDescription(nullptr),
      m_options(),
      m_bGenerated(false),
      m_generator(),
      m_nSeedUsed(0),
      m_nVerbosity(1),
      m_nColours(0),
      m_nGenerated(0) {}

MVLCompiler::~MVLCompiler() = default;

void MVLCompiler::SetDescription(const MVLDescription* description) {
    if (description == nullptr)
        throw std::string("MVLCompiler::SetDescription(): Invalid description!");
    m_pDescription = description;
    const size_t count = description->m_vecSequenceDecls.size();

    m_vecIsFixed.assign(count, false);
    m_vecGCGiven.assign(count, false);
    m_vecTmGiven.assign(count, false);
    m_vecDGGiven.assign(count, false);
    m_mapFixedSequences.clear();
    m_mapMaskedSequences.clear();

    for (size_t i = 0; i < count; ++i) {
        const SequenceProperties& record = *description->m_vecSequenceDecls[i];
        const uint32_t id = static_cast<uint32_t>(i);
        if (record.HasSeqMask()) {
            // Stored as DNA whatever the declared type: an RNA mask of a, c, g
            // and u is therefore not concrete and stays a mask (a generation
            // run reads its u as t). A concrete mask is the sequence's text
            // only when it is as long as the sequence: a later length leaves
            // letters to generate, or a mask that does not fit.
            const Sequence mask(record.m_seqMask.bases, 0);
            if (mask.IsConcrete() && mask.length() == record.GetLengthMax()) {
                m_mapFixedSequences.emplace(id, mask);
                m_vecIsFixed[i] = true;
            } else {
                m_mapMaskedSequences.emplace(id, mask);
            }
        }
        m_vecGCGiven[i] = record.m_bGCGiven;
        m_vecTmGiven[i] = record.m_bTmGiven;
        m_vecDGGiven[i] = record.m_bDGGiven;
    }

    const PoolProperties& pool = FirstPool();
    if (pool.m_bForbiddenGiven) m_generator.m_vecForbiddenPatterns = pool.GetForbidden();

    m_options = description->m_toolProperties;
}

void MVLCompiler::SetOptions(const ToolProperties& options) {
    // Copied into the member so that the generator's pointer outlives the caller's object; a later
    // SetDescription overwrites the same member in place.
    m_options = options;
    m_generator.m_pOptions = &m_options;
}

const PoolProperties& MVLCompiler::FirstPool() const {
    if (m_pDescription != nullptr && !m_pDescription->m_vecPools.empty()) {
        return m_pDescription->m_vecPools.front();
    }
    return m_defaultPool;
}

const MVLDescription& MVLCompiler::Description(const char* method) const {
    if (m_pDescription == nullptr) {
        throw std::string("MVLCompiler::") + method + "(): No description set!";
    }
    return *m_pDescription;
}

int32_t MVLCompiler::BaseStrandLength() const {
    return FirstPool().m_nUniquenessMin;
}
