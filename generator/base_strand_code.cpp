#include <string>
#include <unordered_map>

#include "generator/mvl_generator.h"
#include "sequence/base_codes.h"

namespace {

// Case-insensitive comparison of n letters at text with a stored strand of n
// letters, without building a window.
bool SameLetters(const char* text, const Sequence& strand, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
        if (LowerLetter(text[i]) != LowerLetter(strand.bases[i])) return false;
    }
    return true;
}

}  // namespace

uint32_t MVLGenerator::EncodeBaseStrand(const Sequence& strand) {
    uint32_t code = 0;
    for (char letter : strand.bases) code = (code << 2) | BaseDigit(letter);
    return code;
}

Sequence MVLGenerator::DecodeBaseStrand(const uint32_t& code, const uint32_t& n) {
    Sequence strand(n, 'a', 0);
    uint32_t rest = code;
    // From the last position towards the first; stops at the strand's start,
    // so digits beyond the n-th are never written.
    for (uint32_t i = n; i > 0 && rest != 0; --i) {
        strand.bases[i - 1] = LetterOfCode(rest);
        rest >>= 2;
    }
    return strand;
}

int32_t MVLGenerator::ExtraxtBaseStrands(const uint32_t& n,
                                         std::vector<Sequence>::const_iterator first,
                                         std::vector<Sequence>::const_iterator last) {
    if (m_pPool == nullptr) throw std::string("MVLGenerator::ExtraxtBaseStrands(): Invalid pool pointer!");
    m_vecBaseStrands.clear();
    // Distinct strands are found through a hash on their code (the last 16
    // letters; other letters read as a) and confirmed letter by letter without
    // regard to case, so the order and spelling are those of a linear scan of
    // the list while the work stays proportional to the number of windows.
    std::unordered_multimap<uint32_t, uint32_t> byCode;
    const uint32_t mask = n >= 16 ? 0xFFFFFFFFu : (1u << (2u * n)) - 1u;
    for (auto it = first; it != last; ++it) {
        const Sequence& sequence = *it;
        const uint32_t length = sequence.length();
        if (length < n) continue;
        const char* text = sequence.bases.data();
        uint32_t code = 0;
        for (uint32_t i = 0; i + 1 < n; ++i) code = ((code << 2) | BaseDigit(text[i])) & mask;
        for (uint32_t start = 0; start + n <= length; ++start) {
            if (n > 0) code = ((code << 2) | BaseDigit(text[start + n - 1])) & mask;
            bool found = false;
            auto range = byCode.equal_range(code);
            for (auto hit = range.first; hit != range.second && !found; ++hit) {
                found = SameLetters(text + start, m_vecBaseStrands[hit->second], n);
            }
            if (!found) {
                byCode.emplace(code, static_cast<uint32_t>(m_vecBaseStrands.size()));
                m_vecBaseStrands.push_back(sequence.SubSequence(start, n));
            }
        }
    }
    return static_cast<int32_t>(m_vecBaseStrands.size());
}

int32_t MVLGenerator::ExtraxtBaseStrands(const uint32_t& n) {
    if (m_pPool == nullptr) throw std::string("MVLGenerator::ExtraxtBaseStrands(): Invalid pool pointer!");
    return ExtraxtBaseStrands(n, m_pPool->cbegin(), m_pPool->cend());
}
