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

namespace {

// Transitions as one row of `Width` entries per state (at least as many as
// the text has letters): fast for the few letters of nucleic acids. The rows
// stay allocated from count to count; only the rows of the states in use are
// set.
template <size_t Width>
class RowEdges {
public:
    void Reset(size_t, size_t states) {
        m_states = 0;
        if (m_vecNext.size() < states * Width) m_vecNext.resize(states * Width);
    }
    void AddState() {
        int32_t* row = &m_vecNext[m_states++ * Width];
        for (size_t c = 0; c < Width; ++c) row[c] = -1;
    }
    int32_t Get(int32_t state, unsigned char letter) const { return m_vecNext[state * Width + letter]; }
    void Set(int32_t state, unsigned char letter, int32_t to) { m_vecNext[state * Width + letter] = to; }
    void Copy(int32_t from, int32_t to) {
        for (size_t c = 0; c < Width; ++c) m_vecNext[to * Width + c] = m_vecNext[from * Width + c];
    }

private:
    size_t m_states = 0;
    std::vector<int32_t> m_vecNext;
};

// Transitions as a list per state: memory in proportion to the transitions
// however many letters the text has.
class ListEdges {
public:
    void Reset(size_t, size_t states) {
        m_vecFirst.clear();
        m_vecEdge.clear();
        m_vecFirst.reserve(states);
        m_vecEdge.reserve(3 * states / 2 + 1);
    }
    void AddState() { m_vecFirst.push_back(-1); }
    int32_t Get(int32_t state, unsigned char letter) const {
        for (int32_t e = m_vecFirst[state]; e >= 0; e = m_vecEdge[e].next) {
            if (m_vecEdge[e].letter == letter) return m_vecEdge[e].to;
        }
        return -1;
    }
    void Set(int32_t state, unsigned char letter, int32_t to) {
        for (int32_t e = m_vecFirst[state]; e >= 0; e = m_vecEdge[e].next) {
            if (m_vecEdge[e].letter == letter) {
                m_vecEdge[e].to = to;
                return;
            }
        }
        m_vecEdge.push_back(Edge{letter, to, m_vecFirst[state]});
        m_vecFirst[state] = static_cast<int32_t>(m_vecEdge.size() - 1);
    }
    void Copy(int32_t from, int32_t to) {
        for (int32_t e = m_vecFirst[from]; e >= 0; e = m_vecEdge[e].next) Set(to, m_vecEdge[e].letter, m_vecEdge[e].to);
    }

private:
    struct Edge {
        unsigned char letter;
        int32_t to;
        int32_t next;
    };
    std::vector<int32_t> m_vecFirst;
    std::vector<Edge> m_vecEdge;
};

// The suffix automaton of the text read so far. A text of n letters needs at
// most 2n + 1 states; the arrays keep their size between counts.
template <class Edges>
class SuffixAutomaton {
public:
    void Reset(size_t letters, size_t n) {
        const size_t states = 2 * n + 1;
        if (m_vecLen.size() < states) {
            m_vecLen.resize(states);
            m_vecLink.resize(states);
        }
        m_states = 0;
        m_edges.Reset(letters, states);
        NewState(0, -1);
        m_last = 0;
    }
    int32_t Next(int32_t state, unsigned char letter) const { return m_edges.Get(state, letter); }

    // Appends a letter; `tracked` (a state standing for a string of
    // trackedLen letters) moves to the clone when a split takes it there.
    void Extend(unsigned char letter, int32_t& tracked, int32_t trackedLen) {
        const int32_t cur = NewState(m_vecLen[m_last] + 1, -1);
        int32_t p = m_last;
        while (p >= 0 && m_edges.Get(p, letter) < 0) {
            m_edges.Set(p, letter, cur);
            p = m_vecLink[p];
        }
        if (p < 0) {
            m_vecLink[cur] = 0;
        } else {
            const int32_t q = m_edges.Get(p, letter);
            if (m_vecLen[p] + 1 == m_vecLen[q]) {
                m_vecLink[cur] = q;
            } else {
                const int32_t clone = NewState(m_vecLen[p] + 1, m_vecLink[q]);
                m_edges.Copy(q, clone);
                while (p >= 0 && m_edges.Get(p, letter) == q) {
                    m_edges.Set(p, letter, clone);
                    p = m_vecLink[p];
                }
                m_vecLink[q] = clone;
                m_vecLink[cur] = clone;
                // The shorter strings of q now belong to the clone.
                if (tracked == q && trackedLen <= m_vecLen[clone]) tracked = clone;
            }
        }
        m_last = cur;
    }

private:
    int32_t NewState(int32_t len, int32_t link) {
        const size_t state = m_states++;
        m_vecLen[state] = len;
        m_vecLink[state] = link;
        m_edges.AddState();
        return static_cast<int32_t>(state);
    }

    std::vector<int32_t> m_vecLen;
    std::vector<int32_t> m_vecLink;
    size_t m_states = 0;
    Edges m_edges;
    int32_t m_last = 0;
};

// The phrase count of a text given as letter numbers.
template <class Automaton>
uint32_t CountPhrases(Automaton& automaton, const unsigned char* text, size_t n, size_t letters, uint32_t m) {
    automaton.Reset(letters, n);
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
                automaton.Extend(text[built], state, static_cast<int32_t>(k));
                ++built;
            }
            const int32_t next = automaton.Next(state, text[start + k]);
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

// Texts of up to four letters (lower-cased nucleic acids) use rows of four
// transitions, texts of up to 16 rows of 16; texts with more letters keep
// their transitions in lists.
const size_t kNarrowRow = 4;
const size_t kWideRow = 16;

}  // namespace

class LZCounter::Automata {
public:
    SuffixAutomaton<RowEdges<kNarrowRow>> narrow;
    SuffixAutomaton<RowEdges<kWideRow>> wide;
    SuffixAutomaton<ListEdges> lists;
};

LZCounter::LZCounter() : m_automata(new Automata) {}

LZCounter::~LZCounter() = default;

uint32_t LZCounter::Count(const char* text, size_t n, uint32_t m) {
    if (n == 0 || m == 0) return 0;
    // Number the letters in order of first appearance.
    int16_t number[256];
    std::fill(number, number + 256, int16_t{-1});
    size_t letters = 0;
    if (m_vecCode.size() < n) m_vecCode.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (number[c] < 0) number[c] = static_cast<int16_t>(letters++);
        m_vecCode[i] = static_cast<unsigned char>(number[c]);
    }
    if (letters <= kNarrowRow) return CountPhrases(m_automata->narrow, m_vecCode.data(), n, letters, m);
    if (letters <= kWideRow) return CountPhrases(m_automata->wide, m_vecCode.data(), n, letters, m);
    return CountPhrases(m_automata->lists, m_vecCode.data(), n, letters, m);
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
