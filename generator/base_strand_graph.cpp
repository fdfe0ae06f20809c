#include <string>
#include <vector>

#include "generator/mvl_generator.h"
#include "language/properties.h"
#include "sequence/base_codes.h"

namespace {

const char kInvalidGraph[] = "MVLGenerator::BuildBaseStrandGraph(): Invalid parameters!";

// Codes of the strands of length 3 in the triplet rules: ggg, and cat, cac and
// caa, the reverse complements of atg, gtg and ttg.
const uint32_t kCodeGGG = 42, kCodeCAT = 19, kCodeCAC = 17, kCodeCAA = 16;

}  // namespace

int32_t MVLGenerator::AcceptanceMode() const {
    return m_pOptions == nullptr ? 0 : m_pOptions->GetAcceptanceMode();
}

double MVLGenerator::AcceptanceValue() const {
    return m_pOptions == nullptr ? 0.0 : m_pOptions->m_dAcceptanceValue;
}

void MVLGenerator::BuildBaseStrandGraph() {
    // 4^16 does not fit the 32-bit node count, and n = 0 has no successors.
    if (m_nBaseStrandLength < 1 || m_nBaseStrandLength > 15) throw std::string(kInvalidGraph);
    const uint32_t n = static_cast<uint32_t>(m_nBaseStrandLength);
    const uint32_t count = 1u << (2u * n);
    if (m_dNodeCount != static_cast<double>(count)) throw std::string(kInvalidGraph);
    const bool gcWindow = m_dBaseStrandGCMin > 0.0 || m_dBaseStrandGCMax < 1.0;

    m_vecComplement.Reset(n);
    m_vecSuccessor.Reset(n);
    m_vecForbidden.Assign(count);
    m_vecFoldCentreForbidden.Assign(n % 2 == 0 ? 1u << n : 0u);
    m_vecUsed.Resize(count);
    if (AcceptanceMode() != 0) m_vecUsageCount.assign(count, 0u);

    // The strands whose occurrence anywhere in a node (or in its complement)
    // forbids it, as one code table per strand length 1 to n.
    std::vector<NodeFlags> patterns(n + 1);
    bool anyPattern = false;
    auto addPattern = [&](uint32_t length, uint32_t code) {
        if (patterns[length].empty()) patterns[length].Assign(1u << (2u * length));
        patterns[length].Set(code);
        anyPattern = true;
    };
    if (n > 2) {
        if (m_bNoGGG) addPattern(3, kCodeGGG);
        if (m_bNoAuG) addPattern(3, kCodeCAT);
        if (m_bNoGUG) addPattern(3, kCodeCAC);
        if (m_bNoUUG) addPattern(3, kCodeCAA);
    }
    if (m_bNoShorties && m_pPool != nullptr) {
        // An empty entry would forbid every node, and one with other letters
        // (a wildcard, u) would be read as if they were a: neither names a base
        // strand, so both are left out.
        for (const Sequence& entry : *m_pPool) {
            const uint32_t length = entry.length();
            if (length == 0 || length >= n || !IsConcreteText(entry.bases)) continue;
            addPattern(length, EncodeBaseStrand(entry));
        }
    }

    // contains[v] for the strands of length L = 1 .. n: v holds one of the
    // patterns, either in its first L - 1 letters (the node v >> 2 of length
    // L - 1) or as a suffix.
    NodeFlags contains;
    if (anyPattern) {
        std::vector<uint32_t> lengths;
        for (uint32_t l = 1; l <= n; ++l) {
            if (!patterns[l].empty()) lengths.push_back(l);
        }
        NodeFlags shorter;
        for (uint32_t length = lengths.front(); length <= n; ++length) {
            const uint32_t size = 1u << (2u * length);
            NodeFlags current;
            current.Assign(size);
            for (uint32_t v = 0; v < size; ++v) {
                bool hit = !shorter.empty() && shorter[v >> 2];
                for (size_t i = 0; i < lengths.size() && !hit && lengths[i] <= length; ++i) {
                    const uint32_t l = lengths[i];
                    hit = patterns[l][v & ((1u << (2u * l)) - 1u)];
                }
                if (hit) current.Set(v);
            }
            shorter = std::move(current);
        }
        contains = std::move(shorter);
    }

    // The GC verdict depends only on the number of c and g among the n letters;
    // each count is judged once on a strand of that composition.
    std::vector<bool> gcOutside(n + 1, false);
    if (gcWindow) {
        for (uint32_t gc = 0; gc <= n; ++gc) {
            const Sequence strand(std::string(gc, 'c') + std::string(n - gc, 'a'), 0);
            const double ratio = strand.GCRatio();
            gcOutside[gc] = ratio < m_dBaseStrandGCMin || ratio > m_dBaseStrandGCMax;
        }
    }
    const uint32_t gcDigits = 0x55555555u & (count - 1u);

    for (uint32_t v = 0; v < count; ++v) {
        const uint32_t w = m_vecComplement[v];
        bool byRule = anyPattern && (contains[v] || contains[w]);
        // A digit is c (01) or g (10) exactly when its two bits differ.
        if (!byRule && gcWindow) byRule = gcOutside[__builtin_popcount((v ^ (v >> 1)) & gcDigits)];
        if (v == w || byRule) m_vecForbidden.Set(v);
        if (v == w && byRule) m_vecFoldCentreForbidden.Set(v >> n);
    }
}

void MVLGenerator::MarkPoolBaseStrandsUsed() {
    const uint32_t n = static_cast<uint32_t>(m_nBaseStrandLength);
    ExtraxtBaseStrands(n);
    for (const Sequence& strand : m_vecBaseStrands) {
        // A window with a wildcard letter, n included, would be read as if the
        // letter were a; it names no base strand.
        if (!IsConcreteText(strand.bases)) continue;
        const uint32_t code = EncodeBaseStrand(strand);
        MarkUsed(code);
        MarkUsed(m_vecComplement[code]);
    }
}

void MVLGenerator::MarkBaseStrandsUsed(const std::vector<Sequence>* list) {
    if (list == nullptr) return;
    const uint32_t n = static_cast<uint32_t>(m_nBaseStrandLength);
    const uint32_t mask = (1u << (2u * n)) - 1u;
    for (const Sequence& sequence : *list) {
        const uint32_t length = sequence.length();
        if (length < n) continue;
        // Rolling code of the window and the position of its last letter that
        // is not a, c, g or t.
        uint32_t code = 0;
        int64_t lastOther = -1;
        for (uint32_t i = 0; i < length; ++i) {
            const int32_t d = BaseOfLetter(sequence.bases[i]);
            if (d < 0) lastOther = i;
            code = ((code << 2) | static_cast<uint32_t>(d < 0 ? 0 : d)) & mask;
            if (i + 1 >= n && lastOther < static_cast<int64_t>(i + 1 - n)) {
                MarkUsed(code);
                MarkUsed(m_vecComplement[code]);
            }
        }
    }
}

void MVLGenerator::MarkUsed(const uint32_t& code) { m_vecUsed.Set(code); }

void MVLGenerator::ClearUsed(const uint32_t& code) { m_vecUsed.Reset(code); }

void MVLGenerator::Forbid(const uint32_t& code) { m_vecForbidden.Set(code); }

bool MVLGenerator::IsAllowed(const uint32_t& code) const { return !m_vecForbidden[code]; }

bool MVLGenerator::IsAllowedAtFoldCentre(const uint32_t& code) const {
    if (!m_vecForbidden[code]) return true;
    if (code != m_vecComplement[code]) return false;
    const uint32_t n = static_cast<uint32_t>(m_nBaseStrandLength);
    return !m_vecFoldCentreForbidden[code >> n];
}
