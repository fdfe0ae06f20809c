#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "generator/mvl_generator.h"
#include "sequence/base_codes.h"
#include "sequence/console.h"

namespace {

bool MatchesSomeBase(char letter) {
    for (int32_t b = 0; b < 4; ++b) {
        if (MVLGenerator::MatchesIupac(b, &letter)) return true;
    }
    return false;
}

// A value passes a window only when it lies inside it; NaN lies nowhere.
bool Inside(double value, double lower, double upper) { return value >= lower && value <= upper; }

// The fewest letters of a member whose change can bring its GC ratio into
// [lower, upper] (each letter changes the count of g and c by one at most);
// its length when no count fits.
uint32_t GCChangesNeeded(const Sequence& member, double lower, double upper) {
    const uint32_t length = member.length();
    uint32_t count = 0;
    for (char c : member.bases) count += (c == 'c' || c == 'g' || c == 'C' || c == 'G') ? 1 : 0;
    for (uint32_t j = 1; j < length; ++j) {
        for (const int64_t other : {static_cast<int64_t>(count) - j, static_cast<int64_t>(count) + j}) {
            if (other < 0 || other > length) continue;
            if (Inside(static_cast<double>(other) / static_cast<double>(length), lower, upper)) return j;
        }
    }
    return length;
}

// The step at which member k places its base q (T when it places none there).
uint32_t StepOfBase(const ExtensionWalk& w, uint32_t k, uint32_t q) {
    for (uint32_t p = 0, placed = 0; p < w.T; ++p) {
        if (MVLGenerator::MemberRests(w, k, p)) continue;
        if (placed++ == q) return p;
    }
    return w.T;
}

// Whether a forbidden pattern runs into member k from a 5' context that holds
// the member's own reverse complement. Those context letters are the
// complements of the member's first bases, known only once it is complete, so
// the matchers, fed at the start with what the template shows there, never
// see them. Each occurrence that holds one of them and reaches the member is
// judged here, with the member and its 3' letters as the walk placed them
// (the member's own bases where the 3' context runs into the member itself).
// As at a step, an occurrence whose every letter the template shows is the
// design's own.
bool ForbiddenAcrossFivePrimeFold(const MVLGenerator& g, const ExtensionWalk& w, uint32_t k) {
    const uint32_t n = w.n;
    const uint32_t first = w.vecMemberStart[k];
    const uint32_t end = k + 1 < w.m ? w.vecMemberStart[k + 1] : w.np;
    const std::string& member = w.vecResult[k].bases;
    const uint32_t L = static_cast<uint32_t>(member.size());
    const Sequence dna(0);
    auto mapped = [](const std::multimap<int32_t, int32_t>& map, uint32_t l, uint32_t& e) {
        const auto it = map.find(static_cast<int32_t>(l));
        if (it == map.end()) return false;
        e = static_cast<uint32_t>(it->second);
        return true;
    };
    for (uint32_t l = first; l < end; ++l) {
        uint32_t e = 0, same3 = 0, compl3 = 0;
        if (!mapped(g.mapComplBase5End, l, e)) continue;
        const bool hasSame3 = mapped(g.mapSameBase3End, l, same3);
        const bool hasCompl3 = mapped(g.mapComplBase3End, l, compl3);
        const Sequence& tpl = w.vecPathTemplates[l];
        // n letters before the member (letter i lies n - 1 - i letters from
        // the junction), the member, then n - 1 letters after it.
        std::string text;
        std::vector<bool> given;
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t d = n - 1 - i;
            text += d < e ? tpl[i] : d - e < L ? dna.ComplementBase(member[d - e]) : 'n';
            given.push_back(IsConcreteLetter(tpl[i]));
        }
        text += member;
        for (uint32_t i = 0; i < L; ++i) given.push_back(IsConcreteLetter(tpl[n + i]));
        for (uint32_t j = 0; j + 1 < n; ++j) {
            char letter = tpl[n + L + j];
            if (hasSame3 && j >= same3 && j - same3 < L) letter = member[j - same3];
            if (hasCompl3 && j >= compl3 && j - compl3 < L)
                letter = dna.ComplementBase(member[L - 1 - (j - compl3)]);
            text += letter;
            given.push_back(IsConcreteLetter(tpl[n + L + j]));
        }
        for (const Sequence& pattern : g.m_vecForbiddenPatterns) {
            const uint32_t length = pattern.length();
            if (length == 0) continue;
            // Occurrences that begin at a complemented letter and end past the junction.
            for (uint32_t start = 0; start + e < n; ++start) {
                if (start + length <= n || start + length > text.size()) continue;
                if (!MVLGenerator::MatchesMask(Sequence(text.substr(start, length), 0), pattern)) continue;
                bool design = true;
                for (uint32_t j = start; j < start + length; ++j) design = design && given[j];
                if (!design) return true;
            }
        }
    }
    return false;
}

// With no_shorties: whether member k, shorter than n, stands (either way
// round) in another member generated with it or in a pool entry. The graph
// keeps the pool's short entries out of every new base strand, but a member
// joins the pool only after its group, and nothing keeps it out of what was
// generated before; without this check it could stand in a longer member of
// the same walk or of an earlier one. The forbidden list, which the pool
// holds as well, names no strand of the design and is left out.
bool ShortMemberStandsElsewhere(const MVLGenerator& g, const ExtensionWalk& w, uint32_t k) {
    const uint32_t length = w.vecLengths[k];
    if (length == 0 || length >= w.n) return false;
    auto lower = [](const std::string& text) { return Sequence(0).ToLowerCopy(text); };
    const std::string text = lower(w.vecResult[k].bases);
    const std::string complement = lower(Sequence(text, 0).ReverseComplement().bases);
    auto holds = [&](const std::string& other) {
        const std::string letters = lower(other);
        return letters.find(text) != std::string::npos ||
               letters.find(complement) != std::string::npos;
    };
    for (uint32_t j = 0; j < w.m; ++j) {
        if (j != k && !w.vecCompleteAtStart[j] && holds(w.vecResult[j].bases)) return true;
    }
    if (g.m_pPool == nullptr) return false;
    std::vector<std::string> patterns;
    for (const Sequence& pattern : g.m_vecForbiddenPatterns) patterns.push_back(lower(pattern.bases));
    for (const Sequence& entry : *g.m_pPool) {
        if (std::find(patterns.begin(), patterns.end(), lower(entry.bases)) != patterns.end()) continue;
        if (holds(entry.bases)) return true;
    }
    return false;
}

}  // namespace

namespace {

// The used marks of one walk: every window that a path holds for one of its
// steps marks its node and the node's complement; a mark disappears when the
// last window holding it is given up, unless it was there before the walk.
class WalkMarks {
public:
    WalkMarks(MVLGenerator& g, ExtensionWalk& w) : m_g(g), m_w(w) {}

    void Hold(uint32_t path, uint32_t row, uint32_t node) {
        uint32_t& held = m_w.vecHeld[path][row];
        if (held == node) return;
        if (held != ExtensionWalk::kNone) Release(path, row);
        held = node;
        Add(node);
        Add(m_g.m_vecComplement[node]);
    }

    void Release(uint32_t path, uint32_t row) {
        uint32_t& held = m_w.vecHeld[path][row];
        if (held == ExtensionWalk::kNone) return;
        Remove(held);
        Remove(m_g.m_vecComplement[held]);
        held = ExtensionWalk::kNone;
    }

private:
    void Add(uint32_t node) {
        if (m_w.mapHoldCount[node]++ == 0) m_g.MarkUsed(node);
    }
    void Remove(uint32_t node) {
        auto it = m_w.mapHoldCount.find(node);
        if (it == m_w.mapHoldCount.end()) return;
        if (--it->second == 0) {
            m_w.mapHoldCount.erase(it);
            if (!m_w.usedBefore[node]) m_g.ClearUsed(node);
        }
    }

    MVLGenerator& m_g;
    ExtensionWalk& m_w;
};

}  // namespace

uint32_t MVLGenerator::CommonExtension(const std::vector<Sequence>& vec5EndSeq,
                                       std::vector<Sequence>& vecExtensions,
                                       const std::vector<Sequence>& vec3EndSeq,
                                       const std::vector<uint32_t>& vecGroupStart,
                                       const std::vector<uint32_t>& vecLengths,
                                       const uint32_t& n_b, const uint32_t& nOuterTolerance,
                                       const uint32_t& nInnerTolerance) {
    CheckExtensionArguments(vec5EndSeq, vecExtensions, vec3EndSeq, vecGroupStart, vecLengths, n_b);

    // The bound vectors that the preparation fills with defaults are emptied
    // again when the call ends, whatever its outcome; so are the tried flags.
    std::vector<double>* bounds[6] = {&m_vecGCMin, &m_vecGCMax, &m_vecTmMin,
                                      &m_vecTmMax, &m_vecDGMin, &m_vecDGMax};
    bool defaulted[6];
    for (int i = 0; i < 6; ++i) defaulted[i] = bounds[i]->empty();
    struct EndOfCall {
        MVLGenerator& g;
        std::vector<double>** bounds;
        bool* defaulted;
        ~EndOfCall() {
            for (int b = 0; b < 4; ++b) g.m_vecTested[b].clear();
            g.m_vecJunctionWays.clear();
            g.m_mmpJunctionOfNode.clear();
            for (int i = 0; i < 6; ++i) {
                if (defaulted[i]) bounds[i]->clear();
            }
        }
    } end{*this, bounds, defaulted};

    ExtensionWalk walk;
    PrepareExtension(walk, vec5EndSeq, vecExtensions, vec3EndSeq, vecGroupStart, vecLengths, n_b,
                     nOuterTolerance, nInnerTolerance);
    const bool found = SearchExtension(walk);
    if (!found) {
        // Nothing of a failed group stays marked.
        m_vecUsed = walk.usedBefore;
        return 0;
    }
    for (uint32_t k = 0; k < walk.m; ++k) {
        vecExtensions[k].bases = walk.vecResult[k].bases;
        // Members known from the start are in the pool already, or are
        // partial texts of sequences still to be generated.
        if (!walk.vecCompleteAtStart[k]) m_pPool->push_back(vecExtensions[k]);
    }
    m_vecComplete.assign(walk.m, true);
    m_vecUsedAtWalkStart = std::move(walk.usedBefore);
    return walk.m - walk.c0;
}

namespace {

// A member letter that fits no base (u, or a letter outside the IUPAC set)
// leaves that step without any choice: the group cannot succeed.
bool TemplateLettersFitBases(const MVLGenerator& g, const ExtensionWalk& w) {
    const uint32_t n = w.n, m = w.m, np = w.np, maxLen = w.maxLen;
    for (uint32_t k = 0; k < m; ++k) {
        if (w.vecCompleteAtStart[k]) continue;
        const uint32_t first = w.vecMemberStart[k];
        const uint32_t end = k + 1 < m ? w.vecMemberStart[k + 1] : np;
        const uint32_t steps = w.vecFinishStep[k] - maxLen + w.vecLengths[k];
        for (uint32_t s = 0; s < steps; ++s) {
            bool given = false;
            for (uint32_t l = first; l < end && !given; ++l) {
                if (s >= w.vecPathSteps[l]) continue;
                const char letter = w.vecPathTemplates[l][n + s];
                given = IsConcreteLetter(letter);
                // 3' letters that the member's own bases supply are always known.
                const uint32_t j = s - w.vecLengths[k];
                if (s >= w.vecLengths[k]) {
                    for (const auto* map : {&g.mapSameBase3End, &g.mapComplBase3End}) {
                        const auto e = map->find(static_cast<int32_t>(l));
                        if (e != map->end() && j >= static_cast<uint32_t>(e->second) &&
                            j - static_cast<uint32_t>(e->second) < g.OwnLetters3End(l))
                            given = true;
                    }
                }
            }
            const char firstLetter = s < w.vecPathSteps[first] ? w.vecPathTemplates[first][n + s] : 'n';
            if (!given && !MatchesSomeBase(firstLetter)) {
                Trace("Template letter matches no base!", 4);
                return false;
            }
        }
    }
    return true;
}

// One search over a prepared walk: a step at a time, each choosing the
// successors of every path, taking the step and feeding the pattern
// matchers, with the final checks after the last step and backtracking
// after every failure.
class ExtensionSearch {
public:
    ExtensionSearch(MVLGenerator& g, ExtensionWalk& w)
        : m_g(g),
          m_w(w),
          m_marks(g, w),
          m_mode(g.AcceptanceMode()),
          m_nPassWork(static_cast<uint64_t>(w.np) * (1 + g.m_vecForbiddenPatterns.size()) + w.m) {
        m_step.vecLetter.resize(w.np);
        m_step.vecRelevant.resize(w.np);
        m_step.vecFixed.resize(w.np);
        m_step.vecResting.resize(w.m);
        m_step.vecMoving.resize(w.m);
        m_step.vecSameSeq.resize(w.np);
        m_vecPassed.assign(w.m, false);
        m_vecChanges.assign(w.m, 1);
    }

    // True when every member passed.
    bool Run() {
        uint32_t& p = m_step.p;
        while (p < m_w.T) {
            // A member failed a check of its finished bases (GC, Tm, DG,
            // homology, patterns across its 5' fold).
            bool memberFailed = false;
            m_g.m_nSearchWork += m_nPassWork;
            ReadLetters();
            SetStepFlags();
            TraceStep();
            bool failed = !m_g.ChooseSuccessors(m_w, m_step);
            if (!failed) {
                TakeStep();
                failed = FeedForbiddenMatchers();
                if (p == m_w.T) CheckFinishedMembers(failed, memberFailed);
                if (!failed) continue;
            }
            if (!Backtrack(memberFailed)) return false;
        }
        return true;
    }

private:
    uint32_t EndPath(uint32_t k) const { return k + 1 < m_w.m ? m_w.vecMemberStart[k + 1] : m_w.np; }

    // The letter every path shows at this step: the member's kept base below
    // its frozen step, else the template's, and past the members the bases
    // that a 3' context takes from its own member.
    void ReadLetters() {
        const ExtensionWalk& w = m_w;
        const uint32_t n = w.n, maxLen = w.maxLen, p = m_step.p;
        for (uint32_t l = 0; l < w.np; ++l) {
            const uint32_t k = w.vecPathMember[l];
            const uint32_t pos = w.vecPos[k] + n;
            char letter = (p < m_g.m_vecFrozenUntil[k] && p < maxLen) ? w.vecSequence[k][pos]
                                                                      : w.vecPathTemplates[l][pos];
            if (p >= maxLen) {
                // The member's own letters, from the e-th letter of the 3'
                // context on, as far as the member supplies them.
                auto supplies = [&](const std::multimap<int32_t, int32_t>& map, int32_t& e) {
                    const auto it = map.find(static_cast<int32_t>(l));
                    if (it == map.end() || p < it->second + maxLen) return false;
                    e = it->second;
                    return p - maxLen - static_cast<uint32_t>(e) < m_g.OwnLetters3End(l);
                };
                int32_t e = 0;
                if (supplies(m_g.mapSameBase3End, e)) letter = w.vecSequence[k][n - e - maxLen + p];
                if (supplies(m_g.mapComplBase3End, e))
                    letter = w.vecSequence[k].ReverseComplement()[n - e - maxLen + p - 1];
            }
            m_step.vecLetter[l] = letter;
        }
    }

    // The switches and tolerances of this step, the resting members, and per
    // path its relevance, fixing and same-sequence link.
    void SetStepFlags() {
        const ExtensionWalk& w = m_w;
        const uint32_t n = w.n, maxLen = w.maxLen, T = w.T, p = m_step.p;
        m_step.bFraying = m_g.m_bNoFraying && (p == 0 || p + 1 == maxLen);
        const uint64_t ends = static_cast<uint64_t>(maxLen) + n - 1;
        m_step.bOuterTolerance =
            p < w.nOuterTolerance || (p + static_cast<uint64_t>(w.nOuterTolerance) >= ends && p < ends);
        m_step.bInnerTolerance =
            (w.nInnerTolerance < n && p + 1 + w.nInnerTolerance >= n && p + 1 < n) ||
            (p >= maxLen && p - maxLen < w.nInnerTolerance);
        m_step.bCore = p + 1 >= n && p < maxLen;
        for (uint32_t k = 0; k < w.m; ++k) {
            m_step.vecResting[k] = MVLGenerator::MemberRests(w, k, p);
            m_step.vecMoving[k] = !m_step.vecResting[k];
        }
        for (uint32_t l = 0; l < w.np; ++l) {
            const uint32_t row = w.vecPos[w.vecPathMember[l]];
            m_step.vecRelevant[l] = row < T && w.vecRelevanceMatrix[row][l];
            m_step.vecFixed[l] = row < T && w.vecFixingMatrix[row][l];
            if (p > maxLen / 2) {
                m_step.vecSameSeq[l] = m_g.vecSameSeq3End[l][p >= maxLen ? p - maxLen : 0];
            } else {
                m_step.vecSameSeq[l] = m_g.vecSameSeq5End[l][p + 1 < n ? p + 1 : n - 1];
            }
        }
    }

    void TraceStep() const {
        if (m_g.m_nVerbosity < 4) return;
        Trace("Pos = " + std::to_string(m_step.p), 4);
        for (uint32_t k = 0; k < m_w.m; ++k)
            Trace("vecPos[" + std::to_string(k) + "] = " + std::to_string(m_w.vecPos[k]), 4);
    }

    // The chosen successors become the paths' nodes: the windows that count
    // are held, every moving member advances and writes its new base, and
    // reuse acceptance counts the uses.
    void TakeStep() {
        ExtensionWalk& w = m_w;
        MVLGenerator& g = m_g;
        const uint32_t m = w.m, np = w.np;
        const bool bCore = m_step.bCore;
        const std::vector<bool>& vecMoving = m_step.vecMoving;
        std::fill(g.m_vecGuilty.begin(), g.m_vecGuilty.end(), false);
        // Mark the windows that count and move on.
        for (uint32_t l = 0; l < np; ++l) {
            const uint32_t k = w.vecPathMember[l];
            if (!vecMoving[k]) continue;
            if (m_step.vecRelevant[l] && (!w.vecCompleteAtStart[k] || !bCore))
                m_marks.Hold(l, w.vecPos[k], w.vecNextNode[l]);
            w.vecNode[l] = w.vecNextNode[l];
            w.vecNodeStack[l].push_back(w.vecNode[l]);
        }
        const uint32_t p = ++m_step.p;
        for (uint32_t k = 0; k < m; ++k) {
            if (vecMoving[k]) ++w.vecPos[k];
        }
        // The new base lands at index n + m_k - 1.
        for (uint32_t k = 0; k < m; ++k) {
            if (!w.vecCompleteAtStart[k] && vecMoving[k])
                g.WriteBaseStrand(w.vecSequence[k], w.vecPos[k], w.vecNode[w.vecMemberStart[k]]);
        }
        // Usage counts of reuse acceptance.
        if (m_mode != 0 && !g.m_vecUsageCount.empty()) {
            for (uint32_t k = 0; k < m; ++k) {
                if (w.vecCompleteAtStart[k] || !vecMoving[k] || g.m_vecFrozenUntil[k] >= p) continue;
                const uint32_t first = w.vecMemberStart[k];
                const uint32_t end = EndPath(k);
                for (uint32_t l = first; l < (bCore ? first + 1 : end); ++l) {
                    if (!m_step.vecRelevant[l]) continue;
                    ++g.m_vecUsageCount[w.vecNode[l]];
                    ++g.m_vecUsageCount[g.m_vecComplement[w.vecNode[l]]];
                }
            }
        }
    }

    // Forbidden patterns: a placed letter is fed; a context letter that is
    // not known resets the states, since no pattern can be judged across it.
    // True when a pattern was completed (its member is blamed).
    bool FeedForbiddenMatchers() {
        ExtensionWalk& w = m_w;
        MVLGenerator& g = m_g;
        const uint32_t n = w.n, p = m_step.p;
        bool failed = false;
        for (uint32_t l = 0; l < w.np; ++l) {
            const uint32_t k = w.vecPathMember[l];
            MVLGenerator::MatcherStates& states = g.m_vecForbiddenMatchers[l][p];
            states = g.m_vecForbiddenMatchers[l][p - 1];
            if (!m_step.vecMoving[k]) continue;
            const uint32_t pos = w.vecPos[k] + n - 1;
            const bool memberPart = pos < n + w.vecLengths[k];
            if (!memberPart && !IsConcreteLetter(m_step.vecLetter[l])) {
                states = g.FreshMatcherStates();
                continue;
            }
            const char letter = LetterOfCode(w.vecNode[l]);
            if (g.AdvanceForbiddenMatchers(states, &letter, w.vecFixedRuns[l][pos])) {
                failed = true;
                Trace("(Sub)sequence is forbidden!", 4);
                g.m_vecGuilty[k] = true;
            }
            if (memberPart && g.ShutsOutNeighbour(w, l)) {
                failed = true;
                Trace("Neighbour shut out!", 4);
                g.m_vecGuilty[k] = true;
            }
        }
        return failed;
    }

    // A member that fails here is blamed; it fails the step and the member.
    void BlameMember(uint32_t k, bool& failed, bool& memberFailed) {
        m_g.m_vecGuilty[k] = true;
        failed = true;
        memberFailed = true;
    }

    // The final checks of every generated member once the last step is
    // taken: its windows of GC ratio, Tm and DG, the patterns across its 5'
    // fold, no_shorties, then homology to the pool and between members.
    void CheckFinishedMembers(bool& failed, bool& memberFailed) {
        ExtensionWalk& w = m_w;
        const uint32_t m = w.m;
        for (uint32_t k = 0; k < m; ++k) w.vecResult[k] = w.vecSequence[k].SubSequence(w.n, w.vecLengths[k]);
        // Each check reads the member's letters; homology reads every
        // partner's letters with them, both ways round.
        for (uint32_t k = 0; k < m; ++k) m_g.m_nSearchWork += 4 * static_cast<uint64_t>(w.vecLengths[k]);
        m_vecChanges.assign(m, 1);
        for (uint32_t k = 0; k < m; ++k) {
            if (w.vecCompleteAtStart[k]) continue;
            uint32_t gcChanges = 1;
            bool otherFailed = false;
            const bool passed = MemberPassesChecks(k, gcChanges, otherFailed);
            if (!passed) {
                BlameMember(k, failed, memberFailed);
                if (!otherFailed) m_vecChanges[k] = gcChanges;
            }
            m_vecPassed[k] = passed;
        }
        if (m_g.m_dHomologyMax < 1.0 && !failed) CheckHomology(failed, memberFailed);
    }

    // Whether member k keeps its windows, the patterns across its 5' fold
    // and no_shorties. After a failed GC ratio, gcChanges is the fewest
    // letters whose change can mend it; otherFailed tells that a check other
    // than the GC ratio failed, whose verdict may turn with the last base
    // already.
    bool MemberPassesChecks(uint32_t k, uint32_t& gcChanges, bool& otherFailed) const {
        const MVLGenerator& g = m_g;
        const Sequence& result = m_w.vecResult[k];
        bool passed = true;
        if (g.m_vecGCGiven[k] && !Inside(result.GCRatio(), g.m_vecGCMin[k], g.m_vecGCMax[k])) {
            passed = false;
            gcChanges = GCChangesNeeded(result, g.m_vecGCMin[k], g.m_vecGCMax[k]);
            Trace("GC ratio out of bounds!", 4);
        }
        if (g.m_vecTmGiven[k]) {
            double tm = result.Tm(g.m_nTmMethod, g.m_dSampleConc, g.m_dNaConc, g.m_dMgConc,
                                  g.m_dFormamideConc, g.m_nSaltMethod);
            if (tm < 0.0) tm = 0.0;
            if (tm > 100.0) tm = 100.0;
            if (!Inside(tm, g.m_vecTmMin[k], g.m_vecTmMax[k])) {
                passed = false;
                otherFailed = true;
                Trace("Tm out of bounds!", 4);
            }
        }
        if (g.m_vecDGGiven[k]) {
            const int32_t method = (g.m_nTmMethod == 0 || g.m_nTmMethod == 1) ? 5 : g.m_nTmMethod;
            const double dg = result.DeltaG(method, g.m_dNaConc, g.m_dMgConc, g.m_nSaltMethod);
            if (!Inside(dg, g.m_vecDGMin[k], g.m_vecDGMax[k])) {
                passed = false;
                otherFailed = true;
                Trace("DeltaG out of bounds!", 4);
            }
        }
        if (ForbiddenAcrossFivePrimeFold(g, m_w, k)) {
            passed = false;
            otherFailed = true;
            Trace("(Sub)sequence is forbidden!", 4);
        }
        if (g.m_bNoShorties && ShortMemberStandsElsewhere(g, m_w, k)) {
            passed = false;
            Trace("(Sub)sequence is forbidden!", 4);
        }
        return passed;
    }

    // Homology of every generated member to every pool entry, then between
    // members. Between members both orientations count, as against the
    // pool: once generated, each is the other's pool partner for every later
    // group.
    void CheckHomology(bool& failed, bool& memberFailed) {
        const ExtensionWalk& w = m_w;
        const double most = m_g.m_dHomologyMax;
        const bool off = false;
        auto similar = [&](const Sequence& result, const Sequence& reverse, const Sequence& other) {
            m_g.m_nSearchWork += 2 * (static_cast<uint64_t>(result.length()) + other.length());
            return !(result.Homology(other, off, off) <= most) ||
                   !(reverse.Homology(other, off, off) <= most);
        };
        for (uint32_t k = 0; k < w.m; ++k) {
            if (w.vecCompleteAtStart[k]) continue;
            const Sequence& result = w.vecResult[k];
            const Sequence reverse = result.ReverseComplement();
            for (const Sequence& entry : *m_g.m_pPool) {
                if (similar(result, reverse, entry)) {
                    BlameMember(k, failed, memberFailed);
                    m_vecPassed[k] = false;
                    Trace("Homology out of bounds!", 4);
                    break;
                }
            }
        }
        for (uint32_t k = 0; k < w.m; ++k) {
            if (w.vecCompleteAtStart[k] || !m_vecPassed[k]) continue;
            const Sequence reverse = w.vecResult[k].ReverseComplement();
            for (uint32_t j = 0; j < k; ++j) {
                if (similar(w.vecResult[k], reverse, w.vecResult[j])) {
                    BlameMember(k, failed, memberFailed);
                    m_vecPassed[k] = false;
                    Trace("Homology out of bounds!", 4);
                    break;
                }
            }
        }
    }

    // The step down to which a failure at this step takes the walk back. A
    // member that failed a check of its finished bases can pass only with
    // other bases of its own; with a GC ratio that needs d letters changed,
    // only when a base up to the d-th from its end changes, since d letters
    // must be left to change. The steps after the one that placed that base
    // (its last base when d is 1) cannot change the verdict, so they are all
    // taken back at once, without a try of their other choices; that base
    // then stays tried. Of several guilty members the latest such step
    // counts, at which every one of them is bound to fail.
    uint32_t BacktrackTarget(bool memberFailed) const {
        const ExtensionWalk& w = m_w;
        const uint32_t p = m_step.p;
        if (!memberFailed) return p;
        uint32_t backTo = 0;
        for (uint32_t k = 0; k < w.m; ++k) {
            if (!m_g.m_vecGuilty[k]) continue;
            const uint32_t changes = std::min(std::max(m_vecChanges[k], 1u), w.vecLengths[k]);
            backTo = std::max(backTo, StepOfBase(w, k, w.vecLengths[k] - changes) + 1);
        }
        return backTo == 0 ? p : backTo;
    }

    // Takes steps back down to the backtrack target. False when the search
    // budget is spent or the walk is back before its first step (no
    // solution).
    bool Backtrack(bool memberFailed) {
        const uint32_t backTo = BacktrackTarget(memberFailed);
        uint32_t& p = m_step.p;
        do {
            ++m_w.nBacktracks;
            m_g.m_nSearchWork += m_w.np;
            if (m_g.m_nSearchWork > m_g.m_nWorkBudget) {
                Trace("Search budget exhausted!", 4);
                m_g.m_bBudgetExhausted = true;
                return false;
            }
            for (uint32_t k = 0; k < m_w.m; ++k)
                m_step.vecMoving[k] = !(p >= 1 && MVLGenerator::MemberRests(m_w, k, p - 1));
            FreeGuiltyMembers();
            UndoUsageCounts();
            if (p == 0) return false;
            StepBack();
        } while (p >= backTo);
        return true;
    }

    // A guilty member loses its frozen bases, its holds on the windows of
    // this step and later ones, and its tries at this step; an innocent one
    // keeps its bases below this step.
    void FreeGuiltyMembers() {
        ExtensionWalk& w = m_w;
        MVLGenerator& g = m_g;
        const uint32_t p = m_step.p, T = w.T;
        for (uint32_t k = 0; k < w.m; ++k) {
            if (g.m_vecGuilty[k]) {
                g.m_vecFrozenUntil[k] = 0;
                // The windows this member gave up on earlier ways back, while
                // it was innocent and kept them, are free again; so are its
                // tries at this step, resting or not.
                const uint32_t first = w.vecMemberStart[k];
                const uint32_t end = EndPath(k);
                const uint32_t kept = w.vecPos[k] - (m_step.vecMoving[k] && w.vecPos[k] > 0 ? 1 : 0);
                g.m_nSearchWork += static_cast<uint64_t>(end - first) * (T - std::min(kept, T));
                for (uint32_t l = first; l < end; ++l) {
                    for (uint32_t row = kept; row < T; ++row) {
                        if (!w.vecFixingMatrix[row][l]) m_marks.Release(l, row);
                    }
                    if (p < T) {
                        for (int b = 0; b < 4; ++b) g.m_vecTested[b][l][p] = false;
                    }
                }
            } else if (g.m_vecFrozenUntil[k] < p) {
                g.m_vecFrozenUntil[k] = p;
            }
        }
    }

    // Usage counts of reuse acceptance: the guilty members' last windows
    // count no longer.
    void UndoUsageCounts() {
        const ExtensionWalk& w = m_w;
        MVLGenerator& g = m_g;
        if (m_mode == 0 || g.m_vecUsageCount.empty()) return;
        const uint32_t p = m_step.p;
        const bool bCore = p + 1 >= w.n && p < w.maxLen;
        for (uint32_t k = 0; k < w.m; ++k) {
            if (!m_step.vecMoving[k] || !g.m_vecGuilty[k] || w.vecPos[k] == 0) continue;
            const uint32_t row = w.vecPos[k] - 1;
            const uint32_t first = w.vecMemberStart[k];
            const uint32_t end = EndPath(k);
            for (uint32_t l = first; l < (bCore ? first + 1 : end); ++l) {
                if (!w.vecRelevanceMatrix[row][l] || w.vecFixingMatrix[row][l]) continue;
                for (uint32_t node : {w.vecNode[l], g.m_vecComplement[w.vecNode[l]]}) {
                    if (g.m_vecUsageCount[node] > 0) --g.m_vecUsageCount[node];
                }
            }
        }
    }

    // One step back: the moving members and their paths return to the nodes
    // before it; an innocent path may try its last base again.
    void StepBack() {
        ExtensionWalk& w = m_w;
        const uint32_t p = --m_step.p;
        for (uint32_t k = 0; k < w.m; ++k) {
            if (m_step.vecMoving[k]) --w.vecPos[k];
        }
        for (uint32_t l = 0; l < w.np; ++l) {
            const uint32_t k = w.vecPathMember[l];
            if (!m_step.vecMoving[k]) continue;
            const uint32_t x = w.vecNodeStack[l].back();
            w.vecNodeStack[l].pop_back();
            w.vecNode[l] = w.vecNodeStack[l].back();
            if (!m_g.m_vecGuilty[k]) m_g.m_vecTested[x & 3u][l][p] = false;
        }
    }

    MVLGenerator& m_g;
    ExtensionWalk& m_w;
    WalkMarks m_marks;
    const int32_t m_mode;
    // What a pass costs besides the choice itself: every path's letter,
    // flags and matcher states (a copy of every pattern's states).
    const uint64_t m_nPassWork;
    WalkStep m_step;
    // Per member, after the final checks: whether it passed them, and the
    // fewest of its last bases that must change before it can pass them.
    std::vector<bool> m_vecPassed;
    std::vector<uint32_t> m_vecChanges;
};

}  // namespace

void MVLGenerator::FindJunctionWays(const ExtensionWalk& w) {
    m_vecJunctionWays.clear();
    m_mmpJunctionOfNode.clear();
    const uint32_t n = w.n;
    if (n < 2) return;
    const uint32_t mask = n >= 16 ? 0xFFFFFFFFu : (1u << (2 * n)) - 1;
    auto given = [](const Sequence& tpl, uint32_t pos, uint32_t count) {
        for (uint32_t i = pos; i < pos + count; ++i) {
            if (i >= tpl.length() || !IsConcreteLetter(tpl[i])) return false;
        }
        return true;
    };
    for (uint32_t l = 0; l < w.np; ++l) {
        const uint32_t k = w.vecPathMember[l];
        if (w.vecCompleteAtStart[k] || w.vecLengths[k] == 0) continue;
        const Sequence& tpl = w.vecPathTemplates[l];
        const int32_t path = static_cast<int32_t>(l);
        // The n - 1 context letters next to the member, given and not the
        // member's own (a junction of the member with itself is left out).
        const bool own5 = mapSameBase5End.count(path) != 0 || mapComplBase5End.count(path) != 0;
        const bool own3 = mapSameBase3End.count(path) != 0 || mapComplBase3End.count(path) != 0;
        // A member letter that the template gives leaves the junction no
        // choice to keep.
        auto add = [&](uint32_t row, char letter, auto window) {
            if (IsConcreteLetter(letter)) return;
            JunctionWays ways{k, l, row, 0, {}};
            for (uint32_t b = 0; b < 4; ++b) {
                if (MatchesIupac(static_cast<int32_t>(b), &letter)) ways.nodes[ways.count++] = window(b);
            }
            if (ways.count > 0) m_vecJunctionWays.push_back(ways);
        };
        if (!own5 && given(tpl, 1, n - 1)) {
            const uint32_t context = EncodeBaseStrand(tpl.SubSequence(1, n - 1));
            add(0, tpl[n], [&](uint32_t b) { return ((context << 2) | b) & mask; });
        }
        const uint32_t end = n + w.vecLengths[k];
        if (!own3 && w.vec3EndLength[l] + 1 >= n && given(tpl, end, n - 1)) {
            const uint32_t context = EncodeBaseStrand(tpl.SubSequence(end, n - 1));
            add(w.vecLengths[k] + n - 2, tpl[end - 1], [&](uint32_t b) { return (b << (2 * (n - 1))) | context; });
        }
    }
    for (uint32_t j = 0; j < m_vecJunctionWays.size(); ++j) {
        const JunctionWays& ways = m_vecJunctionWays[j];
        for (uint32_t i = 0; i < ways.count; ++i) m_mmpJunctionOfNode.emplace(ways.nodes[i], j);
    }
}

bool MVLGenerator::TakesLastWay(const ExtensionWalk& w, uint32_t node, uint32_t k) const {
    const uint32_t complement = m_vecComplement[node];
    for (const uint32_t taken : {node, complement}) {
        const auto range = m_mmpJunctionOfNode.equal_range(taken);
        for (auto it = range.first; it != range.second; ++it) {
            const JunctionWays& ways = m_vecJunctionWays[it->second];
            if (ways.member == k) continue;
            // A member that holds its window there has reached the neighbour.
            if (ways.path < w.vecHeld.size() && ways.row < w.vecHeld[ways.path].size() &&
                w.vecHeld[ways.path][ways.row] != ExtensionWalk::kNone)
                continue;
            bool free = false;
            for (uint32_t i = 0; i < ways.count; ++i) {
                const uint32_t way = ways.nodes[i];
                if (way != node && way != complement && !m_vecUsed[way] && !m_vecForbidden[way]) free = true;
            }
            if (!free) return true;
        }
    }
    return false;
}

bool MVLGenerator::ShutsOutNeighbour(const ExtensionWalk& w, uint32_t l) const {
    const uint32_t n = w.n;
    const uint32_t k = w.vecPathMember[l];
    const uint32_t length = w.vecLengths[k];
    const uint32_t placed = w.vecPos[k];
    if (n < 2 || length + 1 < n || w.vecCompleteAtStart[k]) return false;
    // Repeats that the design tolerates or accepts are no dead end.
    if (w.nOuterTolerance > 0 || w.nInnerTolerance > 0 || AcceptanceMode() != 0) return false;
    const Sequence& tpl = w.vecPathTemplates[l];
    const int32_t path = static_cast<int32_t>(l);
    const uint32_t node = w.vecNode[l];
    const uint32_t shift = 2 * (n - 1);
    auto blocked = [&](char letter, auto window) {
        if (IsConcreteLetter(letter)) return false;
        bool any = false;
        for (uint32_t b = 0; b < 4; ++b) {
            if (!MatchesIupac(static_cast<int32_t>(b), &letter)) continue;
            any = true;
            const uint32_t y = window(b);
            if (!m_vecUsed[y] && !m_vecForbidden[y]) return false;
        }
        return any;
    };
    if (placed == n - 1 && l < m_vecLaterNeighbour5End.size() && m_vecLaterNeighbour5End[l] &&
        mapSameBase5End.count(path) == 0 && mapComplBase5End.count(path) == 0) {
        const uint32_t member = node & ((1u << shift) - 1);
        if (blocked(tpl[n - 1], [&](uint32_t b) { return (b << shift) | member; })) return true;
    }
    if (placed == length && l < m_vecLaterNeighbour3End.size() && m_vecLaterNeighbour3End[l] &&
        mapSameBase3End.count(path) == 0 && mapComplBase3End.count(path) == 0) {
        if (blocked(tpl[n + length], [&](uint32_t b) { return m_vecSuccessor[b][node]; })) return true;
    }
    return false;
}

bool MVLGenerator::SearchExtension(ExtensionWalk& w) {
    m_bBudgetExhausted = false;
    m_nSearchWork = 0;
    if (!TemplateLettersFitBases(*this, w)) return false;
    FindJunctionWays(w);
    ExtensionSearch search(*this, w);
    return search.Run();
}
