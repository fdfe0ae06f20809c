// A short member whose walk found no text, or one whose strands repeat. A
// member joined to itself has contexts that run through the member, and the
// walk reads the letters of them that it has not chosen yet as unknown, so
// it cannot steer the strands through those loops; a member of at most
// n_b - 2 letters has strands from every 5' context across it into every 3'
// context. Such a member has few texts: each of them is tried, from a place
// drawn from the seed on, until one passes the check of every strand it
// completes; where none does, that is the reason the group fails.

#include <algorithm>
#include <string>
#include <vector>

#include "compiler/mvl_compiler.h"
#include "sequence/base_codes.h"

namespace {

// Texts of at most this many letters are tried one by one (4^6 of them).
const uint32_t kMaxTriedLength = 6;

}  // namespace

bool MVLCompiler::JoinedToItself(uint32_t id) const {
    const uint32_t count = static_cast<uint32_t>(m_pDescription->m_vecSequenceDecls.size());
    for (const JunctionSide& side : JunctionSides(id)) {
        if (side.neighbours == nullptr) continue;
        for (const uint32_t x : *side.neighbours) {
            if (x == id || x == id + count) return true;
        }
    }
    return false;
}

std::string MVLCompiler::TryShortMember(uint32_t id, std::string* why, bool* everyTextTried) {
    const MVLDescription& description = *m_pDescription;
    const SequenceProperties& record = *description.m_vecSequenceDecls[id];
    const uint32_t length = record.GetLengthMax();
    const uint32_t nb = ContextLength();
    if (length == 0 || length >= nb || (length + 2 > nb && !JoinedToItself(id))) return std::string();
    const std::string name = description.GetSequenceName(id);
    // The constraints that only the walk keeps: the member's own windows of
    // GC, Tm and DG, homology, no_fraying and letters fixed at junction-arm
    // ends. A member under any of them is left to the walk.
    bool walkOnly = m_vecGCGiven[id] || m_vecTmGiven[id] || m_vecDGGiven[id] ||
                    m_generator.m_dHomologyMax < 1.0 || m_generator.m_bNoFraying || length > kMaxTriedLength ||
                    FirstPool().m_nViolationTolerance > 0;
    for (const uint32_t end : {0u, length - 1}) {
        const MVLDescription::ArmEnd key(id, end);
        walkOnly = walkOnly || !description.GetSameOrientationPairs(key).empty() ||
                   !description.GetMixedOrientationPairs(key).empty();
    }
    if (walkOnly) {
        *why = JoinedToItself(id) ? "no text of " + name + " found through its junctions with itself"
                                  : std::string();
        return std::string();
    }

    // A mask shorter than the member leaves its last letters open.
    std::string letters = GenerationMask(id).bases;
    if (letters.size() < length) letters.append(length - letters.size(), 'n');
    const Sequence mask(letters, 0);
    const uint32_t texts = 1u << (2u * length);
    const uint32_t first = std::min(texts - 1, static_cast<uint32_t>(m_generator.m_rng.NextDouble() * texts));
    const bool wasFixed = m_vecIsFixed[id];
    const auto held = m_mapFixedSequences.find(id);
    const bool hadText = held != m_mapFixedSequences.end();
    const Sequence oldText = hadText ? held->second : Sequence(0);
    for (uint32_t i = 0; i < texts; ++i) {
        const uint32_t code = (first + i) % texts;
        std::string text(length, 'a');
        for (uint32_t q = 0; q < length; ++q) text[q] = LetterOfCode(code >> (2u * (length - 1 - q)));
        if (!MVLGenerator::MatchesMask(Sequence(text, 0), mask)) continue;
        m_mapFixedSequences.erase(id);
        m_mapFixedSequences.emplace(id, Sequence(text, 0));
        m_vecIsFixed[id] = true;
        const std::string problem = CheckGeneratedGroup({id}, nullptr, true);
        m_vecIsFixed[id] = wasFixed;
        m_mapFixedSequences.erase(id);
        if (hadText) m_mapFixedSequences.emplace(id, oldText);
        if (problem.empty()) return text;
    }
    *why = "no text of " + name + " passes the checks of its strands";
    *everyTextTried = true;
    return std::string();
}
