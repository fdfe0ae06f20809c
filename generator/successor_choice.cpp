#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "generator/base_letters.h"
#include "generator/mvl_generator.h"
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

}  // namespace

bool MVLGenerator::ChooseSuccessors(
    const std::vector<uint32_t>& vecNode, std::vector<uint32_t>& vecNextNode,
    const std::vector<uint32_t>& vecMemberStart, const std::vector<char>& vecLetter,
    const std::vector<bool>& vecRelevant, const std::vector<bool>& vecFixed,
    const std::vector<bool>& vecResting, const uint32_t& p, const std::vector<uint32_t>& vecPos,
    const uint32_t& maxLen, const std::vector<uint32_t>& vecLengths,
    const std::vector<Sequence>& vecSequence, const std::vector<uint32_t>& vecSameSeq,
    const bool& bFraying, const bool& bOuterTolerance, const bool& bInnerTolerance,
    const bool& bCore) {
    const uint32_t n = static_cast<uint32_t>(m_nBaseStrandLength);
    const uint32_t np = static_cast<uint32_t>(vecNode.size());
    const uint32_t m = static_cast<uint32_t>(vecMemberStart.size());
    const int32_t mode = AcceptanceMode();
    const double value = AcceptanceValue();
    const bool dump = m_nVerbosity >= 4;
    const Sequence dna(0);

    // 2.
    ChosenNodes vecChosenNodes(np);
    std::vector<uint32_t> vecChosenBase(np, 0);
    std::vector<uint32_t> vecNextByBase[4];
    for (int b = 0; b < 4; ++b) vecNextByBase[b].assign(np, 0);
    ChosenNodes vecMemberPairs(np);

    auto endPath = [&](uint32_t k) { return k + 1 < m ? vecMemberStart[k + 1] : np; };

    // Path i is linked to t when the walk along the same-sequence links from
    // i ends at t; at most np links are followed.
    auto linked = [&](uint32_t i, uint32_t t) {
        uint32_t x = vecSameSeq[i];
        for (uint32_t guard = 0; x != i && x > t && guard < np; ++guard) {
            x = vecSameSeq[x];
            ++m_nSearchWork;
        }
        return x == t;
    };

    // Whether paths i and h of member k reach one place with this step's
    // window: they must share every context letter that it covers, the 5'
    // letters from the window's first one to the junction and the 3' letters
    // from the junction to its last one. (vecSameSeq names the links of one
    // side chosen by the step alone, which misjudges a window on the other
    // side, or on both sides, of a short member.)
    auto inCycle = [&](const std::vector<std::vector<uint32_t>>& links, uint32_t i, uint32_t h,
                       uint32_t r) {
        uint32_t x = i;
        for (uint32_t guard = 0; guard < np; ++guard) {
            if (x >= links.size() || r >= links[x].size()) return false;
            x = links[x][r];
            ++m_nSearchWork;
            if (x == h) return true;
            if (x == i) return false;
        }
        return false;
    };
    auto samePlace = [&](uint32_t i, uint32_t h, uint32_t k) {
        if (vecSameSeq5End.size() != np || vecSameSeq3End.size() != np) return linked(i, h);
        const uint32_t q = vecPos[k];
        if (q + 1 < n && !inCycle(vecSameSeq5End, i, h, q + 1)) return false;
        if (q >= vecLengths[k] && !inCycle(vecSameSeq3End, i, h, q - vecLengths[k])) return false;
        return true;
    };

    // 8. Acceptance of a used node.
    auto acceptance = [&]() {
        if (mode == 1) return m_rng.NextDouble() < value;
        if (mode == 2) return value > 0.0;
        return false;
    };

    // 6. The node reached by base b on path i, and the fold-centre exemption.
    auto nodeFor = [&](uint32_t b, uint32_t i, bool& exempt) {
        uint32_t y = m_vecSuccessor[b][vecNode[i]];
        exempt = false;
        ++m_nSearchWork;
        const auto compl5 = mapComplBase5End.find(static_cast<int32_t>(i));
        if (compl5 != mapComplBase5End.end()) {
            const uint32_t e = static_cast<uint32_t>(compl5->second);
            if (p + e + 1 < n) {
                // The window's letters that fall on the complemented stretch of
                // the context become the complements of the member's own bases.
                Sequence s = DecodeBaseStrand(y, n);
                const uint32_t last = std::min(p, n - p - e - 2);
                for (uint32_t j = 0; j <= last; ++j) s[n - p - e - 2 - j] = dna.ComplementBase(s[n - p - 1 + j]);
                y = EncodeBaseStrand(s);
            }
            if (n % 2 == 0 && e == 0 && p == n / 2 - 1) exempt = IsAllowedAtFoldCentre(y);
        }
        return y;
    };

    // 9. Conflicts of node y on relevant path i with the nodes chosen so far.
    struct Conflicts {
        bool shared = false, complementTaken = false, overused = false;
    };
    auto conflicts = [&](uint32_t y, uint32_t i, uint32_t k, uint32_t qk) {
        Conflicts c;
        const uint32_t cy = m_vecComplement[y];
        // Only a node that a relevant path chose stands for a real window.
        vecChosenNodes.ForEachPath(y, [&](uint32_t path) {
            if (!vecRelevant[path]) return;
            c.shared = true;
            if (!c.overused) c.overused = !(linked(i, path) && bOuterTolerance);
        });
        if (vecChosenNodes.Holds(cy)) c.complementTaken = c.overused = true;
        if (bCore || c.overused) return c;
        // The member's own paths; a node that is its own complement counts
        // as the complement only.
        if (cy != y) {
            vecMemberPairs.ForEachPath(y, [&](uint32_t path) {
                if (!c.overused && vecRelevant[path] && !(samePlace(i, path, k) || bInnerTolerance))
                    c.overused = true;
            });
        }
        vecMemberPairs.ForEachPath(cy, [&](uint32_t path) {
            const PathTriple pair(path, qk, i);
            if (!c.overused && setInterSeqPair5End.count(pair) == 0 && setInterSeqPair3End.count(pair) == 0)
                c.overused = true;
        });
        return c;
    };

    // 7. Junction-arm ends: whether base b may not stand at member k's end.
    auto junctionEnd = [&](uint32_t k, uint32_t b) {
        const uint32_t qk = vecPos[k];
        if (qk != 0 && qk + 1 != vecLengths[k]) return false;
        const MemberPosition key(k, qk);
        const auto fixed = mmpFixedEndBase.equal_range(key);
        for (auto it = fixed.first; it != fixed.second; ++it) {
            if (MatchesIupac(static_cast<int32_t>(b), &it->second)) return true;
        }
        for (int mixed = 0; mixed < 2; ++mixed) {
            const auto& ends = mixed == 0 ? mmpSameOrientationEnd : mmpMixedOrientationEnd;
            const auto range = ends.equal_range(key);
            for (auto it = range.first; it != range.second; ++it) {
                const uint32_t j = it->second.first;
                const uint32_t q = it->second.second;
                if (q == qk && j < k) {
                    // The partner was served earlier at this very step.
                    const uint32_t partner = vecChosenBase[vecMemberStart[j]];
                    if (b == (mixed == 0 ? partner : 3 - partner)) return true;
                } else if (q < qk || p < m_vecFrozenUntil[j]) {
                    char letter = vecSequence[j][n + q];
                    if (mixed == 1) letter = dna.ComplementBase(letter);
                    if (MatchesIupac(static_cast<int32_t>(b), &letter)) return true;
                }
            }
        }
        return false;
    };

    auto nodeText = [&](uint32_t node) { return DecodeBaseStrand(node, n).bases; };

    // 3. Every member in order.
    for (uint32_t k = 0; k < m; ++k) {
        const uint32_t first = vecMemberStart[k];
        const uint32_t end = endPath(k);
        if (vecResting[k]) {
            if (m_vecGuilty[k]) {
                Trace("path = " + std::to_string(first) + ":  (resting & guilty)", 4);
                return false;
            }
            for (uint32_t i = first; i < end; ++i) {
                vecChosenBase[i] = vecNode[i] & 3u;
                if (dump) Trace("path = " + std::to_string(i) + ":  (resting)", 4);
            }
            continue;
        }
        bool given = false;
        for (uint32_t i = first; i < end && !given; ++i) given = IsConcreteLetter(vecLetter[i]);
        const uint32_t qk = vecPos[k];
        vecMemberPairs.Clear();

        if (!given) {
            // 1. With no_fraying only c and g may be chosen freely for the
            // first and the last base of a member. That is the base placed at
            // step 0 or maxLen - 1 for most members, but a member of at most
            // n - 1 bases places its last base earlier (and with n = 1 a short
            // member its first base later), so its own position decides too.
            const bool fraying =
                bFraying || (m_bNoFraying && (qk == 0 || qk + 1 == vecLengths[k]));
            const uint32_t firstOpen = fraying ? 1 : 0;
            const uint32_t lastOpen = fraying ? 2 : 3;
            // 4. Free successor.
            std::vector<uint32_t> vecCandidates;
            std::vector<double> vecWeights;
            for (uint32_t b = firstOpen; b <= lastOpen; ++b) {
                if (!MatchesIupac(static_cast<int32_t>(b), &vecLetter[first])) continue;
                const bool accept = acceptance();
                // The junction-arm rule concerns the member's base, whatever
                // the relevance of its windows.
                const bool mustNotBe = junctionEnd(k, b);
                // Nodes of one candidate base are not in conflict with those of another.
                vecMemberPairs.Clear();
                bool passed = !mustNotBe;
                bool reuse = false;
                for (uint32_t i = first; i < end && passed; ++i) {
                    bool exempt = false;
                    const uint32_t y = nodeFor(b, i, exempt);
                    const bool tested = m_vecTested[b][i][p];
                    if (dump) Trace("path = " + std::to_string(i) + ":" + (vecRelevant[i] ? "" : "  (not relevant)"), 4);
                    if (vecRelevant[i]) {
                        const Conflicts c = conflicts(y, i, k, qk);
                        vecMemberPairs.Add(y, i);
                        const bool used = m_vecUsed[y];
                        const bool forbidden = m_vecForbidden[y];
                        const bool kept = !m_vecJunctionWays.empty() && TakesLastWay(y, k);
                        passed = !((used && !c.shared && !accept) || (kept && !accept) || tested || (c.overused && !accept) ||
                                   (c.complementTaken && !accept) || (forbidden && !exempt));
                        if (dump) {
                            Trace("free successor" + nodeText(y) + " tested? " + YesNo(tested) +
                                      " used? " + YesNo(used) + " forbidden? " + YesNo(forbidden) +
                                      " overused? " + YesNo(c.overused) + " must not be? " +
                                      YesNo(mustNotBe) + " ignored if used? " + YesNo(accept),
                                  4);
                        }
                        if (passed && mode == 2 && value > 0.0 &&
                            ((used && !c.shared) || c.overused || c.complementTaken))
                            reuse = true;
                    } else {
                        passed = !tested;
                    }
                    if (passed) vecNextByBase[b][i] = y;
                }
                if (passed) {
                    vecCandidates.push_back(b);
                    vecWeights.push_back(reuse ? value : 1.0);
                }
            }
            if (vecCandidates.empty()) {
                m_vecGuilty[k] = true;
                return false;
            }
            // 10. One draw chooses among the candidates.
            size_t index = 0;
            const double r = m_rng.NextDouble();
            if (mode == 2) {
                double total = 0.0;
                for (double w : vecWeights) total += w;
                const double target = r * total;
                double sum = 0.0;
                index = vecCandidates.size() - 1;
                for (size_t c = 0; c < vecWeights.size(); ++c) {
                    sum += vecWeights[c];
                    if (sum > target) {
                        index = c;
                        break;
                    }
                }
            } else {
                index = static_cast<size_t>(r * static_cast<double>(vecCandidates.size()));
                if (index >= vecCandidates.size()) index = vecCandidates.size() - 1;
            }
            const uint32_t chosen = vecCandidates[index];
            for (uint32_t i = first; i < end; ++i) {
                vecNextNode[i] = vecNextByBase[chosen][i];
                vecChosenBase[i] = chosen;
            }
        } else {
            // 5. Given successor: every path places its own letter.
            vecMemberPairs.Clear();
            for (uint32_t i = first; i < end; ++i) {
                // A path whose own letter is not a base places t.
                const int32_t own = BaseOfLetter(vecLetter[i]);
                const uint32_t b = own < 0 ? 3u : static_cast<uint32_t>(own);
                const bool accept = acceptance();
                bool exempt = false;
                const uint32_t y = nodeFor(b, i, exempt);
                const auto compl3 = mapComplBase3End.find(static_cast<int32_t>(i));
                if (compl3 != mapComplBase3End.end() && compl3->second == 0 && n % 2 == 0 &&
                    p == maxLen + n / 2 - 1)
                    exempt = IsAllowedAtFoldCentre(y);
                const bool tested = m_vecTested[b][i][p];
                if (dump) {
                    Trace("path = " + std::to_string(i) + ":" + (vecRelevant[i] ? "" : "  (not relevant)") +
                              (vecFixed[i] ? "  (fixed)" : ""),
                          4);
                }
                bool failed;
                if (vecRelevant[i] && !m_vecComplete[k]) {
                    const Conflicts c = conflicts(y, i, k, qk);
                    const bool used = m_vecUsed[y];
                    const bool frozen = p < m_vecFrozenUntil[k];
                    const bool forbidden = m_vecForbidden[y];
                    failed = (used && !frozen && !c.shared && !vecFixed[i] && !accept) || tested ||
                             (c.overused && !accept) || (c.complementTaken && !accept) ||
                             (forbidden && !exempt);
                    if (dump) {
                        Trace("given successor" + nodeText(y) + " tested? " + YesNo(tested) + " used? " +
                                  YesNo(used) + " frozen? " + YesNo(frozen) + " forbidden? " +
                                  YesNo(forbidden) + " overused? " + YesNo(c.overused) +
                                  " ignored if used? " + YesNo(accept),
                              4);
                    }
                    if (!failed) vecMemberPairs.Add(y, i);
                } else {
                    failed = tested;
                }
                if (failed) {
                    m_vecGuilty[k] = true;
                    return false;
                }
                vecNextNode[i] = y;
                vecChosenBase[i] = b;
            }
        }
        for (uint32_t i = first; i < end; ++i) vecChosenNodes.Add(vecNextNode[i], i);
        vecMemberPairs.Clear();
    }

    // 11. Every path's base counts as tried at this step.
    for (uint32_t i = 0; i < np; ++i) m_vecTested[vecChosenBase[i]][i][p] = true;
    if (dump) {
        Trace("chosen successor:", 4);
        for (uint32_t k = 0; k < m; ++k) {
            for (uint32_t i = vecMemberStart[k]; i < endPath(k); ++i) {
                const uint32_t next = vecResting[k] ? vecNode[i] : vecNextNode[i];
                Trace(std::to_string(i) + "\t" + nodeText(vecNode[i]) + "\t" + nodeText(next), 4);
            }
        }
    }
    return true;
}
