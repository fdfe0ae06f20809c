// Lempel-Ziv complexity and the four distances built on it.
//
// A phrase that starts at position l is known as long as it occurs as a piece
// of the text before its last letter. The counter finds the longest known
// prefix with a suffix automaton of the text read so far, grown one letter
// ahead of the phrase, so a whole count takes time linear in the length.
#include <algorithm>

#include "distance/kernels.h"
#include "sequence/sequence.h"

namespace distance {

int32_t LZCounter::Next(int32_t state, unsigned char letter) const {
    for (int32_t e = m_vecState[state].firstEdge; e >= 0; e = m_vecEdge[e].next) {
        if (m_vecEdge[e].letter == letter) return m_vecEdge[e].to;
    }
    return -1;
}

void LZCounter::SetNext(int32_t state, unsigned char letter, int32_t to) {
    for (int32_t e = m_vecState[state].firstEdge; e >= 0; e = m_vecEdge[e].next) {
        if (m_vecEdge[e].letter == letter) {
            m_vecEdge[e].to = to;
            return;
        }
    }
    m_vecEdge.push_back(Edge{letter, to, m_vecState[state].firstEdge});
    m_vecState[state].firstEdge = static_cast<int32_t>(m_vecEdge.size() - 1);
}

int32_t LZCounter::NewState(int32_t len, int32_t link) {
    m_vecState.push_back(State{len, link, -1});
    return static_cast<int32_t>(m_vecState.size() - 1);
}

void LZCounter::Extend(unsigned char letter, int32_t& tracked, int32_t trackedLen) {
    const int32_t cur = NewState(m_vecState[m_last].len + 1, -1);
    int32_t p = m_last;
    while (p >= 0 && Next(p, letter) < 0) {
        SetNext(p, letter, cur);
        p = m_vecState[p].link;
    }
    if (p < 0) {
        m_vecState[cur].link = 0;
    } else {
        const int32_t q = Next(p, letter);
        if (m_vecState[p].len + 1 == m_vecState[q].len) {
            m_vecState[cur].link = q;
        } else {
            const int32_t clone = NewState(m_vecState[p].len + 1, m_vecState[q].link);
            for (int32_t e = m_vecState[q].firstEdge; e >= 0; e = m_vecEdge[e].next) {
                SetNext(clone, m_vecEdge[e].letter, m_vecEdge[e].to);
            }
            while (p >= 0 && Next(p, letter) == q) {
                SetNext(p, letter, clone);
                p = m_vecState[p].link;
            }
            m_vecState[q].link = clone;
            m_vecState[cur].link = clone;
            // The shorter strings of q now belong to the clone.
            if (tracked == q && trackedLen <= m_vecState[clone].len) tracked = clone;
        }
    }
    m_last = cur;
}

uint32_t LZCounter::Count(const char* text, size_t n, uint32_t m) {
    if (n == 0 || m == 0) return 0;
    m_vecState.clear();
    m_vecEdge.clear();
    m_vecState.reserve(2 * n + 1);
    m_vecEdge.reserve(3 * n + 1);
    NewState(0, -1);
    m_last = 0;
    size_t built = 0;  // the automaton holds text[0 .. built - 1]

    // The first phrase is the first m letters, however they look.
    uint32_t count = 1;
    size_t start = std::min<size_t>(m, n);
    while (start < n) {
        if (n - start < m) {
            // A last phrase shorter than m letters is always new.
            ++count;
            break;
        }
        // The longest k for which text[start .. start + k - 1] occurs in
        // text[0 .. start + k - 2].
        int32_t state = 0;
        size_t k = 0;
        while (start + k < n) {
            while (built < start + k) {
                Extend(static_cast<unsigned char>(text[built]), state, static_cast<int32_t>(k));
                ++built;
            }
            const int32_t next = Next(state, static_cast<unsigned char>(text[start + k]));
            if (next < 0) break;
            state = next;
            ++k;
        }
        ++count;
        if (start + k == n) break;  // known to the end: the last phrase
        start += std::max<size_t>(m, k + 1);
    }
    return count;
}

double LZRatioOfMax(uint32_t cx, uint32_t cy, uint32_t cxy, uint32_t cyx) {
    // The parse of xy begins as the parse of x, so neither difference is negative.
    return static_cast<double>(std::max(cxy - cx, cyx - cy)) /
           static_cast<double>(std::max(cx, cy));
}

double LZRatioOfMean(uint32_t cx, uint32_t cy, uint32_t cxy, uint32_t cyx) {
    return static_cast<double>(cxy + cyx - cx - cy) / (static_cast<double>(cx + cy) * 0.5);
}

}  // namespace distance

namespace {

struct LZCounts {
    uint32_t x, y, xy, yx;
};

LZCounts CountPair(const Sequence& a, const Sequence& b, uint32_t m) {
    const std::string x = distance::LowerText(a.bases);
    const std::string y = distance::LowerText(b.bases);
    distance::LZCounter counter;
    return LZCounts{counter.Count(x, m), counter.Count(y, m), counter.Count(x + y, m),
                    counter.Count(y + x, m)};
}

}  // namespace

uint32_t Sequence::LZComplexity() const {
    return distance::LZCounter().Count(distance::LowerText(bases), 1);
}

uint32_t Sequence::LZComplexityMin(const uint32_t& m) const {
    return distance::LZCounter().Count(distance::LowerText(bases), m);
}

double Sequence::LZDistance1(const Sequence& other) const {
    if (bases.empty() && other.bases.empty()) return 0.0;
    const LZCounts c = CountPair(*this, other, 1);
    return distance::LZRatioOfMax(c.x, c.y, c.xy, c.yx);
}

double Sequence::LZDistance2(const Sequence& other) const {
    if (bases.empty() && other.bases.empty()) return 0.0;
    const LZCounts c = CountPair(*this, other, 1);
    return distance::LZRatioOfMean(c.x, c.y, c.xy, c.yx);
}

double Sequence::LZDistance3(const Sequence& other, const uint32_t& m) const {
    if (bases.empty() && other.bases.empty()) return 0.0;
    const LZCounts c = CountPair(*this, other, m);
    return distance::LZRatioOfMax(c.x, c.y, c.xy, c.yx);
}

double Sequence::LZDistance4(const Sequence& other, const uint32_t& m) const {
    if (bases.empty() && other.bases.empty()) return 0.0;
    const LZCounts c = CountPair(*this, other, m);
    return distance::LZRatioOfMean(c.x, c.y, c.xy, c.yx);
}
