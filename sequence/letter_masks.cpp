#include "sequence/letter_masks.h"

#include <algorithm>
#include <cstring>
#include <utility>

LetterMasks::LetterMasks() : m_length(0), m_words(0) {
    std::memset(m_slot, 0, sizeof m_slot);
    m_vecBits.assign(1, 0);
}

LetterMasks::LetterMasks(const std::string& text) : LetterMasks() { Assign(text); }

void LetterMasks::Assign(const std::string& text) {
    m_length = static_cast<uint32_t>(text.size());
    m_words = (text.size() + 63) / 64;
    std::memset(m_slot, 0, sizeof m_slot);
    m_vecLetters.clear();
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (m_slot[c] == 0) {
            m_vecLetters.push_back(c);
            m_slot[c] = static_cast<uint16_t>(m_vecLetters.size());
        }
    }
    const size_t stride = m_words + 1;
    m_vecBits.assign((m_vecLetters.size() + 1) * stride, 0);
    for (size_t j = 0; j < text.size(); ++j) {
        const unsigned char c = static_cast<unsigned char>(text[j]);
        m_vecBits[m_slot[c] * stride + j / 64] |= uint64_t{1} << (j % 64);
    }
}

namespace {

using MaskPair = std::pair<const uint64_t*, const uint64_t*>;

// The masks of the letters that p and q share, p's mask first.
std::vector<MaskPair> SharedLetters(const LetterMasks& p, const LetterMasks& q) {
    std::vector<MaskPair> pairs;
    for (unsigned char c : p.Letters()) {
        if (q.Has(c)) pairs.emplace_back(p.Mask(c), q.Mask(c));
    }
    return pairs;
}

// Matches of p[j] against q[j + e] for j below overlap, where overlap is at
// most min(|p|, |q| - e). Bits of p beyond the overlap face zero bits of q
// (q's letters end there, and every mask has a zero word after its last).
uint32_t CountShifted(const std::vector<MaskPair>& pairs, size_t e, size_t overlap) {
    const size_t words = (overlap + 63) / 64;
    const size_t q0 = e / 64;
    const unsigned r = static_cast<unsigned>(e % 64);
    uint32_t total = 0;
    for (size_t w = 0; w < words; ++w) {
        uint64_t hits = 0;
        for (const MaskPair& pair : pairs) {
            const uint64_t* q = pair.second + q0 + w;
            const uint64_t shifted = r != 0 ? (q[0] >> r) | (q[1] << (64 - r)) : q[0];
            hits |= pair.first[w] & shifted;
        }
        total += static_cast<uint32_t>(__builtin_popcountll(hits));
    }
    return total;
}

}  // namespace

uint32_t ShiftMatchCount(const LetterMasks& a, const LetterMasks& b, int64_t offset) {
    if (offset >= 0) {
        const size_t e = static_cast<size_t>(offset);
        if (e >= b.Length() || a.Length() == 0) return 0;
        return CountShifted(SharedLetters(a, b), e, std::min<size_t>(a.Length(), b.Length() - e));
    }
    const size_t e = static_cast<size_t>(-offset);
    if (e >= a.Length() || b.Length() == 0) return 0;
    return CountShifted(SharedLetters(b, a), e, std::min<size_t>(b.Length(), a.Length() - e));
}

uint32_t MaxShiftMatches(const LetterMasks& a, const LetterMasks& b) {
    const size_t la = a.Length();
    const size_t lb = b.Length();
    if (la == 0 || lb == 0) return 0;
    const std::vector<MaskPair> ab = SharedLetters(a, b);
    if (ab.empty()) return 0;
    const uint32_t ceiling = static_cast<uint32_t>(std::min(la, lb));
    uint32_t best = 0;
    // a[j] against b[j + e]: the overlaps shrink as e grows past lb - la, so
    // the later offsets are skipped once they cannot beat the best.
    for (size_t e = 0; e < lb && best < ceiling; ++e) {
        const size_t overlap = std::min(la, lb - e);
        if (overlap <= best) continue;
        best = std::max(best, CountShifted(ab, e, overlap));
    }
    if (best == ceiling) return best;
    const std::vector<MaskPair> ba = SharedLetters(b, a);
    // b[j] against a[j + e]: a enters from the left of b.
    for (size_t e = 1; e < la && best < ceiling; ++e) {
        const size_t overlap = std::min(lb, la - e);
        if (overlap <= best) break;
        best = std::max(best, CountShifted(ba, e, overlap));
    }
    return best;
}
