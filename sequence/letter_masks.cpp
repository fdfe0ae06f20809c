#include "sequence/letter_masks.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "sequence/bit_count.h"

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

// The masks of the letters that p and q share, p's mask first; returns how many.
size_t SharedLetters(const LetterMasks& p, const LetterMasks& q, MaskPair* pairs) {
    size_t count = 0;
    for (unsigned char c : p.Letters()) {
        if (q.Has(c)) pairs[count++] = MaskPair(p.Mask(c), q.Mask(c));
    }
    return count;
}

// Word w of the matches of p[j] against q[j + e], with e = 64 q0 + r: bit i
// is set when p[64 w + i] equals q[64 w + i + e].
inline uint64_t Hits(const MaskPair* pairs, size_t count, size_t q0, unsigned r, size_t w) {
    uint64_t hits = 0;
    for (size_t k = 0; k < count; ++k) {
        const uint64_t* q = pairs[k].second + q0 + w;
        const uint64_t shifted = r != 0 ? (q[0] >> r) | (q[1] << (64 - r)) : q[0];
        hits |= pairs[k].first[w] & shifted;
    }
    return hits;
}

// Matches of p[j] against q[j + e] for j below overlap, where overlap is at
// most min(|p|, |q| - e). Bits of p beyond the overlap face zero bits of q
// (q's letters end there, and every mask has a zero word after its last).
inline uint32_t CountShifted(const MaskPair* pairs, size_t count, size_t e, size_t overlap) {
    const size_t words = (overlap + 63) / 64;
    uint32_t total = 0;
    for (size_t w = 0; w < words; ++w) total += BitCount(Hits(pairs, count, e / 64, e % 64, w));
    return total;
}

SUITE_BIT_COUNT_CLONES
uint32_t CountAt(const MaskPair* pairs, size_t count, size_t e, size_t overlap) {
    return CountShifted(pairs, count, e, overlap);
}

// The longest run of consecutive matches of p[j] against q[j + e] for j
// below overlap. A run may cross words: `carry` holds the ones at the top of
// the previous word.
inline uint32_t LongestRunShifted(const MaskPair* pairs, size_t count, size_t e, size_t overlap) {
    const size_t words = (overlap + 63) / 64;
    uint32_t longest = 0;
    uint32_t carry = 0;
    for (size_t w = 0; w < words; ++w) {
        const uint64_t hits = Hits(pairs, count, e / 64, e % 64, w);
        if (hits == ~uint64_t{0}) {
            carry += 64;
            longest = std::max(longest, carry);
            continue;
        }
        longest = std::max(longest, carry + static_cast<uint32_t>(__builtin_ctzll(~hits)));
        // Each step shortens every run by one: the steps count the longest.
        uint32_t inner = 0;
        for (uint64_t g = hits; g != 0; g &= g >> 1) ++inner;
        longest = std::max(longest, inner);
        carry = static_cast<uint32_t>(__builtin_clzll(~hits));
    }
    return longest;
}

// The best value of a per-offset measure over every offset with overlap;
// ab pairs a's masks with b's, ba the reverse. A measure never exceeds the
// overlap, so an offset whose overlap cannot beat the best is skipped.
template <class PerOffset>
inline uint32_t BestOverOffsets(PerOffset measure, const MaskPair* ab, const MaskPair* ba, size_t count,
                                size_t la, size_t lb) {
    const uint32_t ceiling = static_cast<uint32_t>(std::min(la, lb));
    uint32_t best = 0;
    // a[j] against b[j + e]: the overlaps shrink as e grows past lb - la.
    for (size_t e = 0; e < lb && best < ceiling; ++e) {
        const size_t overlap = std::min(la, lb - e);
        if (overlap <= best) continue;
        best = std::max(best, measure(ab, count, e, overlap));
    }
    // b[j] against a[j + e]: a entering from the left of b.
    for (size_t e = 1; e < la && best < ceiling; ++e) {
        const size_t overlap = std::min(lb, la - e);
        if (overlap <= best) break;
        best = std::max(best, measure(ba, count, e, overlap));
    }
    return best;
}

SUITE_BIT_COUNT_CLONES
uint32_t BestCount(const MaskPair* ab, const MaskPair* ba, size_t count, size_t la, size_t lb) {
    return BestOverOffsets(CountShifted, ab, ba, count, la, lb);
}

SUITE_BIT_COUNT_CLONES
uint32_t LongestRun(const MaskPair* ab, const MaskPair* ba, size_t count, size_t la, size_t lb) {
    return BestOverOffsets(LongestRunShifted, ab, ba, count, la, lb);
}

}  // namespace

uint32_t ShiftMatchCount(const LetterMasks& a, const LetterMasks& b, int64_t offset) {
    MaskPair pairs[256];
    if (offset >= 0) {
        const size_t e = static_cast<size_t>(offset);
        if (e >= b.Length() || a.Length() == 0) return 0;
        const size_t count = SharedLetters(a, b, pairs);
        return CountAt(pairs, count, e, std::min<size_t>(a.Length(), b.Length() - e));
    }
    const size_t e = static_cast<size_t>(-offset);
    if (e >= a.Length() || b.Length() == 0) return 0;
    const size_t count = SharedLetters(b, a, pairs);
    return CountAt(pairs, count, e, std::min<size_t>(b.Length(), a.Length() - e));
}

namespace {

using BestFunction = uint32_t (*)(const MaskPair*, const MaskPair*, size_t, size_t, size_t);

uint32_t Best(BestFunction best, const LetterMasks& a, const LetterMasks& b) {
    if (a.Length() == 0 || b.Length() == 0) return 0;
    MaskPair ab[256];
    MaskPair ba[256];
    const size_t count = SharedLetters(a, b, ab);
    if (count == 0) return 0;
    for (size_t k = 0; k < count; ++k) ba[k] = MaskPair(ab[k].second, ab[k].first);
    return best(ab, ba, count, a.Length(), b.Length());
}

}  // namespace

uint32_t MaxShiftMatches(const LetterMasks& a, const LetterMasks& b) { return Best(BestCount, a, b); }

uint32_t LongestCommonRun(const LetterMasks& a, const LetterMasks& b) { return Best(LongestRun, a, b); }
