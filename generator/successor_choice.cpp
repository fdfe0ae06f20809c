#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "generator/mvl_generator.h"
#include "sequence/base_codes.h"
#include "sequence/console.h"

namespace {

// The nodes chosen so far at this step, each with the paths that chose it in
// the order they chose it. A conflict concerns only the paths that chose the
// node itself or its complement, so a look-up replaces a scan of all of them.
// An open-addressed table of at least twice as many slots as entries holds
// the first entry of every node; entries of one node are chained in order.
class ChosenNodes {
public:
    explicit ChosenNodes(uint32_t capacity) {
        uint32_t slots = 16;
        while (slots < 2 * capacity) slots *= 2;
        m_heads.assign(slots, kNone);
        m_tails.assign(slots, kNone);
    }
    void Add(uint32_t node, uint32_t path) {
        const uint32_t index = static_cast<uint32_t>(m_entries.size());
        const uint32_t slot = Slot(node);
        m_entries.push_back({node, path, kNone, slot});
        if (m_heads[slot] == kNone) {
            m_heads[slot] = index;
        } else {
            m_entries[m_tails[slot]].next = index;
        }
        m_tails[slot] = index;
    }
    void Clear() {
        for (const Entry& e : m_entries) m_heads[e.slot] = kNone;
        m_entries.clear();
    }
    // Calls f with every path that chose node, in order.
    template <typename F>
    void ForEachPath(uint32_t node, F f) const {
        for (uint32_t e = m_heads[Slot(node)]; e != kNone; e = m_entries[e].next) f(m_entries[e].path);
    }
    bool Holds(uint32_t node) const { return m_heads[Slot(node)] != kNone; }

private:
    struct Entry {
        uint32_t node, path, next, slot;
    };
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    // The slot of node's chain, or the free slot where it would begin
    // (linear probing; a slot is freed only by Clear, which frees all).
    uint32_t Slot(uint32_t node) const {
        const uint32_t mask = static_cast<uint32_t>(m_heads.size()) - 1;
        uint32_t slot = (node * 2654435761u) & mask;
        while (m_heads[slot] != kNone && m_entries[m_heads[slot]].node != node) slot = (slot + 1) & mask;
        return slot;
    }
    std::vector<uint32_t> m_heads, m_tails;
    std::vector<Entry> m_entries;
};

const char* YesNo(bool value) { return value ? "yes" : "no"; }

// Conflicts of a node on a relevant path with the nodes chosen so far.
struct Conflicts {
    bool shared = false, complementTaken = false, overused = false;
};

// The choice of one step's successors: member by member, a resting member
// keeps its nodes, a member whose template shows a base places it on every
// path, and any other draws one base among those every path can take.
class SuccessorChoice {
public:
    SuccessorChoice(MVLGenerator& g, ExtensionWalk& w, const WalkStep& step)
        : m_g(g),
          m_w(w),
          m_step(step),
          m_n(static_cast<uint32_t>(g.m_nBaseStrandLength)),
          m_np(static_cast<uint32_t>(w.vecNode.size())),
          m_m(static_cast<uint32_t>(w.vecMemberStart.size())),
          m_mode(g.AcceptanceMode()),
          m_value(g.AcceptanceValue()),
          m_dump(g.m_nVerbosity >= 4),
          m_dna(0),
          m_vecChosenNodes(m_np),
          m_vecChosenBase(m_np, 0),
          m_vecMemberPairs(m_np) {
        for (int b = 0; b < 4; ++b) m_vecNextByBase[b].assign(m_np, 0);
    }

    // False when a member was blamed.
    bool Choose() {
        for (uint32_t k = 0; k < m_m; ++k) {
            if (!ServeMember(k)) return false;
        }
        MarkTried();
        if (m_dump) TraceChosen();
        return true;
    }

private:
    uint32_t EndPath(uint32_t k) const { return k + 1 < m_m ? m_w.vecMemberStart[k + 1] : m_np; }

    bool ServeMember(uint32_t k) {
        const uint32_t first = m_w.vecMemberStart[k];
        const uint32_t end = EndPath(k);
        if (m_step.vecResting[k]) return KeepResting(k);
        bool given = false;
        for (uint32_t i = first; i < end && !given; ++i) given = IsConcreteLetter(m_step.vecLetter[i]);
        m_vecMemberPairs.Clear();
        if (!(given ? PlaceGivenBases(k) : ChooseFreeBase(k))) return false;
        for (uint32_t i = first; i < end; ++i) m_vecChosenNodes.Add(m_w.vecNextNode[i], i);
        m_vecMemberPairs.Clear();
        return true;
    }

    // A resting member keeps its nodes; a guilty one fails the step.
    bool KeepResting(uint32_t k) {
        const uint32_t first = m_w.vecMemberStart[k];
        if (m_g.m_vecGuilty[k]) {
            Trace("path = " + std::to_string(first) + ":  (resting & guilty)", 4);
            return false;
        }
        for (uint32_t i = first; i < EndPath(k); ++i) {
            m_vecChosenBase[i] = m_w.vecNode[i] & 3u;
            if (m_dump) Trace("path = " + std::to_string(i) + ":  (resting)", 4);
        }
        return true;
    }

    // Path i is linked to t when the walk along the same-sequence links from
    // i ends at t; at most np links are followed.
    bool Linked(uint32_t i, uint32_t t) const {
        const std::vector<uint32_t>& vecSameSeq = m_step.vecSameSeq;
        uint32_t x = vecSameSeq[i];
        for (uint32_t guard = 0; x != i && x > t && guard < m_np; ++guard) {
            x = vecSameSeq[x];
            ++m_g.m_nSearchWork;
        }
        return x == t;
    }

    bool InCycle(const std::vector<std::vector<uint32_t>>& links, uint32_t i, uint32_t h, uint32_t r) const {
        uint32_t x = i;
        for (uint32_t guard = 0; guard < m_np; ++guard) {
            if (x >= links.size() || r >= links[x].size()) return false;
            x = links[x][r];
            ++m_g.m_nSearchWork;
            if (x == h) return true;
            if (x == i) return false;
        }
        return false;
    }

    // Whether paths i and h of member k reach one place with this step's
    // window: they must share every context letter that it covers, the 5'
    // letters from the window's first one to the junction and the 3' letters
    // from the junction to its last one. (vecSameSeq names the links of one
    // side chosen by the step alone, which misjudges a window on the other
    // side, or on both sides, of a short member.)
    bool SamePlace(uint32_t i, uint32_t h, uint32_t k) const {
        const MVLGenerator& g = m_g;
        if (g.vecSameSeq5End.size() != m_np || g.vecSameSeq3End.size() != m_np) return Linked(i, h);
        const uint32_t q = m_w.vecPos[k];
        if (q + 1 < m_n && !InCycle(g.vecSameSeq5End, i, h, q + 1)) return false;
        if (q >= m_w.vecLengths[k] && !InCycle(g.vecSameSeq3End, i, h, q - m_w.vecLengths[k])) return false;
        return true;
    }

    // Acceptance of a used node (reuse acceptance; mode 1 draws).
    bool Accepts() {
        if (m_mode == 1) return m_g.m_rng.NextDouble() < m_value;
        if (m_mode == 2) return m_value > 0.0;
        return false;
    }

    // The node reached by base b on path i, and the fold-centre exemption.
    uint32_t NodeFor(uint32_t b, uint32_t i, bool& exempt) const {
        const MVLGenerator& g = m_g;
        const uint32_t n = m_n, p = m_step.p;
        uint32_t y = g.m_vecSuccessor[b][m_w.vecNode[i]];
        exempt = false;
        ++m_g.m_nSearchWork;
        const auto compl5 = g.mapComplBase5End.find(static_cast<int32_t>(i));
        if (compl5 != g.mapComplBase5End.end()) {
            const uint32_t e = static_cast<uint32_t>(compl5->second);
            if (p + e + 1 < n) {
                // The window's letters that fall on the complemented stretch of
                // the context become the complements of the member's own bases.
                Sequence s = MVLGenerator::DecodeBaseStrand(y, n);
                const uint32_t last = std::min(p, n - p - e - 2);
                for (uint32_t j = 0; j <= last; ++j)
                    s[n - p - e - 2 - j] = m_dna.ComplementBase(s[n - p - 1 + j]);
                y = MVLGenerator::EncodeBaseStrand(s);
            }
            if (n % 2 == 0 && e == 0 && p == n / 2 - 1) exempt = g.IsAllowedAtFoldCentre(y);
        }
        return y;
    }

    // Conflicts of node y on relevant path i of member k (at its position
    // qk) with the nodes chosen so far.
    Conflicts ConflictsOf(uint32_t y, uint32_t i, uint32_t k, uint32_t qk) const {
        const MVLGenerator& g = m_g;
        const std::vector<bool>& vecRelevant = m_step.vecRelevant;
        Conflicts c;
        const uint32_t cy = g.m_vecComplement[y];
        // Only a node that a relevant path chose stands for a real window.
        m_vecChosenNodes.ForEachPath(y, [&](uint32_t path) {
            if (!vecRelevant[path]) return;
            c.shared = true;
            if (!c.overused) c.overused = !(Linked(i, path) && m_step.bOuterTolerance);
        });
        if (m_vecChosenNodes.Holds(cy)) c.complementTaken = c.overused = true;
        if (m_step.bCore || c.overused) return c;
        // The member's own paths; a node that is its own complement counts
        // as the complement only.
        if (cy != y) {
            m_vecMemberPairs.ForEachPath(y, [&](uint32_t path) {
                if (!c.overused && vecRelevant[path] && !(SamePlace(i, path, k) || m_step.bInnerTolerance))
                    c.overused = true;
            });
        }
        m_vecMemberPairs.ForEachPath(cy, [&](uint32_t path) {
            const MVLGenerator::PathTriple pair(path, qk, i);
            if (!c.overused && g.setInterSeqPair5End.count(pair) == 0 && g.setInterSeqPair3End.count(pair) == 0)
                c.overused = true;
        });
        return c;
    }

    // Junction-arm ends: whether base b may not stand at member k's end.
    bool BarredAtJunctionEnd(uint32_t k, uint32_t b) const {
        const MVLGenerator& g = m_g;
        const uint32_t qk = m_w.vecPos[k];
        if (qk != 0 && qk + 1 != m_w.vecLengths[k]) return false;
        const MVLGenerator::MemberPosition key(k, qk);
        const auto fixed = g.mmpFixedEndBase.equal_range(key);
        for (auto it = fixed.first; it != fixed.second; ++it) {
            if (MVLGenerator::MatchesIupac(static_cast<int32_t>(b), &it->second)) return true;
        }
        for (int mixed = 0; mixed < 2; ++mixed) {
            const auto& ends = mixed == 0 ? g.mmpSameOrientationEnd : g.mmpMixedOrientationEnd;
            const auto range = ends.equal_range(key);
            for (auto it = range.first; it != range.second; ++it) {
                const uint32_t j = it->second.first;
                const uint32_t q = it->second.second;
                if (q == qk && j < k) {
                    // The partner was served earlier at this very step.
                    const uint32_t partner = m_vecChosenBase[m_w.vecMemberStart[j]];
                    if (b == (mixed == 0 ? partner : 3 - partner)) return true;
                } else if (q < qk || m_step.p < g.m_vecFrozenUntil[j]) {
                    char letter = m_w.vecSequence[j][m_n + q];
                    if (mixed == 1) letter = m_dna.ComplementBase(letter);
                    if (MVLGenerator::MatchesIupac(static_cast<int32_t>(b), &letter)) return true;
                }
            }
        }
        return false;
    }

    std::string NodeText(uint32_t node) const { return MVLGenerator::DecodeBaseStrand(node, m_n).bases; }

    // A free successor: every base the template letter allows and every
    // path of the member can take is a candidate; one draw chooses.
    bool ChooseFreeBase(uint32_t k) {
        MVLGenerator& g = m_g;
        const uint32_t first = m_w.vecMemberStart[k];
        const uint32_t end = EndPath(k);
        const uint32_t qk = m_w.vecPos[k];
        const uint32_t p = m_step.p;
        // With no_fraying only c and g may be chosen freely for the first and
        // the last base of a member. That is the base placed at step 0 or
        // maxLen - 1 for most members, but a member of at most n - 1 bases
        // places its last base earlier (and with n = 1 a short member its
        // first base later), so its own position decides too.
        const bool fraying = m_step.bFraying || (g.m_bNoFraying && (qk == 0 || qk + 1 == m_w.vecLengths[k]));
        const uint32_t firstOpen = fraying ? 1 : 0;
        const uint32_t lastOpen = fraying ? 2 : 3;
        std::vector<uint32_t> vecCandidates;
        std::vector<double> vecWeights;
        for (uint32_t b = firstOpen; b <= lastOpen; ++b) {
            if (!MVLGenerator::MatchesIupac(static_cast<int32_t>(b), &m_step.vecLetter[first])) continue;
            const bool accept = Accepts();
            // The junction-arm rule concerns the member's base, whatever the
            // relevance of its windows.
            const bool mustNotBe = BarredAtJunctionEnd(k, b);
            // Nodes of one candidate base are not in conflict with those of another.
            m_vecMemberPairs.Clear();
            bool passed = !mustNotBe;
            bool reuse = false;
            for (uint32_t i = first; i < end && passed; ++i) {
                bool exempt = false;
                const uint32_t y = NodeFor(b, i, exempt);
                const bool tested = g.m_vecTested[b][i][p];
                if (m_dump) {
                    Trace("path = " + std::to_string(i) + ":" + (m_step.vecRelevant[i] ? "" : "  (not relevant)"),
                          4);
                }
                if (m_step.vecRelevant[i]) {
                    const Conflicts c = ConflictsOf(y, i, k, qk);
                    m_vecMemberPairs.Add(y, i);
                    const bool used = g.m_vecUsed[y];
                    const bool forbidden = g.m_vecForbidden[y];
                    const bool kept = !g.m_vecJunctionWays.empty() && g.TakesLastWay(m_w, y, k);
                    passed = !((used && !c.shared && !accept) || (kept && !accept) || tested || (c.overused && !accept) ||
                               (c.complementTaken && !accept) || (forbidden && !exempt));
                    if (m_dump) {
                        Trace("free successor" + NodeText(y) + " tested? " + YesNo(tested) + " used? " +
                                  YesNo(used) + " forbidden? " + YesNo(forbidden) + " overused? " +
                                  YesNo(c.overused) + " must not be? " + YesNo(mustNotBe) +
                                  " ignored if used? " + YesNo(accept),
                              4);
                    }
                    if (passed && m_mode == 2 && m_value > 0.0 &&
                        ((used && !c.shared) || c.overused || c.complementTaken))
                        reuse = true;
                } else {
                    passed = !tested;
                }
                if (passed) m_vecNextByBase[b][i] = y;
            }
            if (passed) {
                vecCandidates.push_back(b);
                vecWeights.push_back(reuse ? m_value : 1.0);
            }
        }
        if (vecCandidates.empty()) {
            g.m_vecGuilty[k] = true;
            return false;
        }
        const uint32_t chosen = vecCandidates[DrawCandidate(vecWeights)];
        for (uint32_t i = first; i < end; ++i) {
            m_w.vecNextNode[i] = m_vecNextByBase[chosen][i];
            m_vecChosenBase[i] = chosen;
        }
        return true;
    }

    // One draw chooses among the candidates: by their weights with reuse
    // acceptance mode 2, else evenly.
    size_t DrawCandidate(const std::vector<double>& vecWeights) {
        const double r = m_g.m_rng.NextDouble();
        const size_t count = vecWeights.size();
        if (m_mode == 2) {
            double total = 0.0;
            for (double w : vecWeights) total += w;
            const double target = r * total;
            double sum = 0.0;
            for (size_t c = 0; c < count; ++c) {
                sum += vecWeights[c];
                if (sum > target) return c;
            }
            return count - 1;
        }
        const size_t index = static_cast<size_t>(r * static_cast<double>(count));
        return index >= count ? count - 1 : index;
    }

    // A given successor: every path places its own letter.
    bool PlaceGivenBases(uint32_t k) {
        MVLGenerator& g = m_g;
        const uint32_t n = m_n, p = m_step.p;
        const uint32_t qk = m_w.vecPos[k];
        m_vecMemberPairs.Clear();
        for (uint32_t i = m_w.vecMemberStart[k]; i < EndPath(k); ++i) {
            // A path whose own letter is not a base places t.
            const int32_t own = BaseOfLetter(m_step.vecLetter[i]);
            const uint32_t b = own < 0 ? 3u : static_cast<uint32_t>(own);
            const bool accept = Accepts();
            bool exempt = false;
            const uint32_t y = NodeFor(b, i, exempt);
            const auto compl3 = g.mapComplBase3End.find(static_cast<int32_t>(i));
            if (compl3 != g.mapComplBase3End.end() && compl3->second == 0 && n % 2 == 0 &&
                p == m_w.maxLen + n / 2 - 1)
                exempt = g.IsAllowedAtFoldCentre(y);
            const bool tested = g.m_vecTested[b][i][p];
            if (m_dump) {
                Trace("path = " + std::to_string(i) + ":" + (m_step.vecRelevant[i] ? "" : "  (not relevant)") +
                          (m_step.vecFixed[i] ? "  (fixed)" : ""),
                      4);
            }
            bool failed;
            if (m_step.vecRelevant[i] && !g.m_vecComplete[k]) {
                const Conflicts c = ConflictsOf(y, i, k, qk);
                const bool used = g.m_vecUsed[y];
                const bool frozen = p < g.m_vecFrozenUntil[k];
                const bool forbidden = g.m_vecForbidden[y];
                // A window of given letters and of bases the member chose
                // earlier: those bases must change if it takes a last way.
                const bool kept = !m_step.vecFixed[i] && !g.m_vecJunctionWays.empty() &&
                                  g.TakesLastWay(m_w, y, k);
                failed = (used && !frozen && !c.shared && !m_step.vecFixed[i] && !accept) ||
                         (kept && !accept) || tested ||
                         (c.overused && !accept) || (c.complementTaken && !accept) || (forbidden && !exempt);
                if (m_dump) {
                    Trace("given successor" + NodeText(y) + " tested? " + YesNo(tested) + " used? " +
                              YesNo(used) + " frozen? " + YesNo(frozen) + " forbidden? " + YesNo(forbidden) +
                              " overused? " + YesNo(c.overused) + " ignored if used? " + YesNo(accept),
                          4);
                }
                if (!failed) m_vecMemberPairs.Add(y, i);
            } else {
                failed = tested;
            }
            if (failed) {
                g.m_vecGuilty[k] = true;
                return false;
            }
            m_w.vecNextNode[i] = y;
            m_vecChosenBase[i] = b;
        }
        return true;
    }

    // Every path's base counts as tried at this step.
    void MarkTried() {
        for (uint32_t i = 0; i < m_np; ++i) m_g.m_vecTested[m_vecChosenBase[i]][i][m_step.p] = true;
    }

    void TraceChosen() const {
        Trace("chosen successor:", 4);
        for (uint32_t k = 0; k < m_m; ++k) {
            for (uint32_t i = m_w.vecMemberStart[k]; i < EndPath(k); ++i) {
                const uint32_t next = m_step.vecResting[k] ? m_w.vecNode[i] : m_w.vecNextNode[i];
                Trace(std::to_string(i) + "\t" + NodeText(m_w.vecNode[i]) + "\t" + NodeText(next), 4);
            }
        }
    }

    MVLGenerator& m_g;
    ExtensionWalk& m_w;
    const WalkStep& m_step;
    const uint32_t m_n, m_np, m_m;
    const int32_t m_mode;
    const double m_value;
    const bool m_dump;
    const Sequence m_dna;
    // Per step: the nodes chosen so far with their paths, each path's base,
    // per base the node it gives each path, and the nodes of the member
    // being served.
    ChosenNodes m_vecChosenNodes;
    std::vector<uint32_t> m_vecChosenBase;
    std::vector<uint32_t> m_vecNextByBase[4];
    ChosenNodes m_vecMemberPairs;
};

}  // namespace

bool MVLGenerator::ChooseSuccessors(ExtensionWalk& walk, const WalkStep& step) {
    return SuccessorChoice(*this, walk, step).Choose();
}
