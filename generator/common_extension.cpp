#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "generator/mvl_generator.h"
#include "sequence/base_codes.h"
#include "sequence/console.h"

namespace {

const char kInvalidParameters[] = "MVLGenerator::CommonExtension(): Invalid parameters!";

[[noreturn]] void Refuse(const char* text) { throw std::string(text); }

// Sequence::IsConcrete of X.SubSequence(pos, len), the cut made at X's end.
bool ConcreteStretch(const Sequence& x, uint32_t pos, uint32_t len) {
    return x.SubSequence(pos, len).IsConcrete();
}

// Every map key a path index and every value a context position below n.
bool ValidPositionMap(const std::multimap<int32_t, int32_t>& map, uint32_t np, uint32_t n) {
    for (const auto& entry : map) {
        if (entry.first < 0 || static_cast<uint32_t>(entry.first) >= np) return false;
        if (entry.second < 0 || static_cast<uint32_t>(entry.second) >= n) return false;
    }
    return true;
}

bool ValidLinks(const std::vector<std::vector<uint32_t>>& links, uint32_t np, uint32_t n) {
    if (links.size() != np) return false;
    for (const std::vector<uint32_t>& row : links) {
        if (row.size() < n) return false;
        for (uint32_t target : row) {
            if (target >= np) return false;
        }
    }
    return true;
}

bool ValidPartners(const std::multimap<MVLGenerator::MemberPosition, MVLGenerator::MemberPosition>& ends,
                   const std::vector<uint32_t>& lengths) {
    for (const auto& entry : ends) {
        const uint32_t j = entry.second.first;
        if (j >= lengths.size() || entry.second.second >= lengths[j]) return false;
    }
    return true;
}

// A tolerance arrives as an unsigned copy of a signed pool setting: a value
// that was negative tolerates nothing, and no value reaches past the walk.
uint32_t ClampTolerance(uint32_t value, uint32_t limit) {
    if (static_cast<int32_t>(value) < 0) return 0;
    return value < limit ? value : limit;
}

}  // namespace

void MVLGenerator::CheckExtensionArguments(const std::vector<Sequence>& vec5EndSeq,
                                           std::vector<Sequence>& vecExtensions,
                                           const std::vector<Sequence>& vec3EndSeq,
                                           const std::vector<uint32_t>& vecGroupStart,
                                           const std::vector<uint32_t>& vecLengths,
                                           const uint32_t& n_b) {
    if (m_pPool == nullptr) Refuse("MVLGenerator::CommonExtension(): Invalid pool pointer!");
    // 4^16 nodes do not fit the graph's 32-bit node count: n_b 16 is refused too.
    if (vec5EndSeq.empty() || vec3EndSeq.empty() || vec5EndSeq.size() != vec3EndSeq.size() ||
        n_b == 0 || n_b >= 16) {
        Refuse(kInvalidParameters);
    }
    const size_t m = vecGroupStart.size() + 1;
    if (vecExtensions.empty()) {
        vecExtensions.assign(m, Sequence(0));
    } else if (vecExtensions.size() != m) {
        Refuse(kInvalidParameters);
    }
    if (vecLengths.size() != vecExtensions.size()) Refuse(kInvalidParameters);
    for (size_t k = 0; k < m; ++k) {
        if (!vecExtensions[k].bases.empty() && vecExtensions[k].length() > vecLengths[k])
            Refuse("MVLGenerator::CommonExtension(): Pregenerated sequence has invalid length!");
    }
    const std::vector<double>* bounds[6] = {&m_vecGCMin, &m_vecGCMax, &m_vecTmMin,
                                            &m_vecTmMax, &m_vecDGMin, &m_vecDGMax};
    static const char* const kBoundTexts[6] = {
        "MVLGenerator::CommonExtension(): Invalid length of m_vecGCMin!",
        "MVLGenerator::CommonExtension(): Invalid length of m_vecGCMax!",
        "MVLGenerator::CommonExtension(): Invalid length of m_vecTmMin!",
        "MVLGenerator::CommonExtension(): Invalid length of m_vecTmMax!",
        "MVLGenerator::CommonExtension(): Invalid length of m_vecDGMin!",
        "MVLGenerator::CommonExtension(): Invalid length of m_vecDGMax!"};
    for (int i = 0; i < 6; ++i) {
        if (!bounds[i]->empty() && bounds[i]->size() != m) Refuse(kBoundTexts[i]);
    }

    // What the walk reads without further checks: one given-flag per member,
    // members that own at least one path each and take at least one step,
    // path relations that name paths, context positions below n_b, and
    // junction-arm partners inside their members.
    const uint32_t np = static_cast<uint32_t>(vec5EndSeq.size());
    if (m_vecGCGiven.size() != m || m_vecTmGiven.size() != m || m_vecDGGiven.size() != m)
        Refuse(kInvalidParameters);
    uint32_t previous = 0;
    for (uint32_t start : vecGroupStart) {
        if (start <= previous || start >= np) Refuse(kInvalidParameters);
        previous = start;
    }
    for (uint32_t length : vecLengths) {
        if (length == 0) Refuse(kInvalidParameters);
    }
    if (!ValidLinks(vecSameSeq5End, np, n_b) || !ValidLinks(vecSameSeq3End, np, n_b))
        Refuse(kInvalidParameters);
    if (!ValidPositionMap(mapSameBase3End, np, n_b) || !ValidPositionMap(mapSameBase5End, np, n_b) ||
        !ValidPositionMap(mapComplBase3End, np, n_b) || !ValidPositionMap(mapComplBase5End, np, n_b))
        Refuse(kInvalidParameters);
    if (!ValidPartners(mmpSameOrientationEnd, vecLengths) ||
        !ValidPartners(mmpMixedOrientationEnd, vecLengths))
        Refuse(kInvalidParameters);
}

bool MVLGenerator::MemberRests(const ExtensionWalk& walk, uint32_t k, uint32_t p) {
    const uint32_t length = walk.vecLengths[k];
    const uint32_t restFrom = std::min(length, walk.n - 1);
    if (p >= restFrom && p < walk.vecResumeStep[k]) return true;
    // A member whose paths have all taken their steps waits for the others.
    return p >= walk.vecFinishStep[k];
}

void MVLGenerator::ResetTested(uint32_t paths, uint32_t steps) {
    for (int b = 0; b < 4; ++b) m_vecTested[b].assign(paths, std::vector<bool>(steps, false));
}

void MVLGenerator::PrepareExtension(ExtensionWalk& w, const std::vector<Sequence>& vec5EndSeq,
                                    const std::vector<Sequence>& vecExtensions,
                                    const std::vector<Sequence>& vec3EndSeq,
                                    const std::vector<uint32_t>& vecGroupStart,
                                    const std::vector<uint32_t>& vecLengths, uint32_t n_b,
                                    uint32_t nOuterTolerance, uint32_t nInnerTolerance) {
    const uint32_t n = n_b;
    // The graph and the used marks of the pool and of the masked strands.
    m_nBaseStrandLength = static_cast<int32_t>(n);
    m_dNodeCount = std::pow(4.0, static_cast<double>(n));
    BuildBaseStrandGraph();
    MarkPoolBaseStrandsUsed();
    MarkBaseStrandsUsed(m_pMaskedStrands);

    // Sizes, members and their paths.
    w = ExtensionWalk();
    w.n = n;
    w.np = static_cast<uint32_t>(vec5EndSeq.size());
    w.m = static_cast<uint32_t>(vecGroupStart.size() + 1);
    w.vecLengths = vecLengths;
    w.maxLen = *std::max_element(vecLengths.begin(), vecLengths.end());
    w.vecNode.assign(w.np, 0);
    w.vecNextNode.assign(w.np, 0);
    w.vecPos.assign(w.m, 0);
    w.vecMemberStart.push_back(0);
    w.vecMemberStart.insert(w.vecMemberStart.end(), vecGroupStart.begin(), vecGroupStart.end());
    w.vecPathMember.assign(w.np, 0);
    for (uint32_t k = 0; k < w.m; ++k) {
        const uint32_t end = k + 1 < w.m ? w.vecMemberStart[k + 1] : w.np;
        for (uint32_t l = w.vecMemberStart[k]; l < end; ++l) w.vecPathMember[l] = k;
    }
    const uint32_t maxLen = w.maxLen;
    w.nOuterTolerance = ClampTolerance(nOuterTolerance, maxLen + n);
    w.nInnerTolerance = ClampTolerance(nInnerTolerance, maxLen + n);

    // Templates: a member template shorter than its member is filled up with n,
    // so that every path covers its member's whole length.
    std::vector<Sequence> templates;
    for (uint32_t k = 0; k < w.m; ++k) {
        Sequence t(vecExtensions[k]);
        if (!t.bases.empty() && t.length() < vecLengths[k]) t.bases.append(vecLengths[k] - t.length(), 'n');
        templates.push_back(t);
    }

    // Per-member state of the walk.
    m_vecFrozenUntil.assign(w.m, 0);
    m_vecGuilty.assign(w.m, false);
    m_vecComplete.assign(w.m, false);
    for (uint32_t k = 0; k < w.m; ++k) {
        if (!templates[k].bases.empty() && templates[k].IsConcrete()) {
            m_vecComplete[k] = true;
            ++w.c0;
        }
    }
    w.vecCompleteAtStart = m_vecComplete;

    // Default bounds for empty bound vectors (emptied again by the caller).
    if (m_vecGCMin.empty()) m_vecGCMin.assign(w.m, m_dDefaultGCMin);
    if (m_vecGCMax.empty()) m_vecGCMax.assign(w.m, m_dDefaultGCMax);
    if (m_vecTmMin.empty()) m_vecTmMin.assign(w.m, m_dDefaultTmMin);
    if (m_vecTmMax.empty()) m_vecTmMax.assign(w.m, m_dDefaultTmMax);
    if (m_vecDGMin.empty()) m_vecDGMin.assign(w.m, m_dDefaultDGMin);
    if (m_vecDGMax.empty()) m_vecDGMax.assign(w.m, m_dDefaultDGMax);

    // Working sequences and the step at which a resting member resumes.
    for (uint32_t k = 0; k < w.m; ++k) {
        w.vecSequence.push_back(Sequence(vecLengths[k] + 2 * n - 1, 'a', 0));
        w.vecResumeStep.push_back(vecLengths[k] < n - 1 ? maxLen : maxLen + n - 1 - vecLengths[k]);
    }
    w.vecResult.assign(w.m, Sequence(0));

    // Node lists and path templates: n letters of 5' context, the member,
    // n letters of 3' context. Missing context letters are n: nothing is known
    // of them (the walk never places them).
    w.vecNodeStack.assign(w.np, std::vector<uint32_t>());
    for (uint32_t l = 0; l < w.np; ++l) {
        const uint32_t k = w.vecPathMember[l];
        const Sequence& c5 = vec5EndSeq[l];
        const Sequence& c3 = vec3EndSeq[l];
        std::string text;
        if (c5.length() >= n) {
            text = c5.bases.substr(c5.length() - n);
        } else {
            text = std::string(n - c5.length(), 'n') + c5.bases;
        }
        text += templates[k].bases.empty() ? std::string(vecLengths[k], 'n') : templates[k].bases;
        const uint32_t c3Letters = std::min(c3.length(), n);
        text += c3.bases.substr(0, c3Letters);
        text.append(n - c3Letters, 'n');
        w.vecPathTemplates.push_back(Sequence(text, 0));
        w.vec3EndLength.push_back(c3.length());
    }

    // Steps: every path covers its member and up to n - 1 letters of its 3'
    // context; a member enters its 3' context at step maxLen whatever its
    // length, so the walk lasts until the last 3' window of every path.
    uint32_t longest3End = 0;
    w.vecFinishStep.assign(w.m, maxLen);
    for (uint32_t l = 0; l < w.np; ++l) {
        const uint32_t k = w.vecPathMember[l];
        const uint32_t into3End = std::min(w.vec3EndLength[l], n - 1);
        w.vecPathSteps.push_back(vecLengths[k] + into3End);
        w.vecFinishStep[k] = std::max(w.vecFinishStep[k], maxLen + into3End);
        longest3End = std::max(longest3End, into3End);
    }
    w.T = maxLen + longest3End;
    ResetTested(w.np, w.T);

    // Initial nodes: the 5' context, missing letters counting as a.
    for (uint32_t l = 0; l < w.np; ++l) {
        const Sequence& c5 = vec5EndSeq[l];
        const Sequence tail = c5.length() < n ? c5 : c5.SubSequence(c5.length() - n, n);
        w.vecNode[l] = EncodeBaseStrand(tail);
        w.vecNodeStack[l].push_back(w.vecNode[l]);
    }

    // Working sequences start with the first path's context.
    for (uint32_t k = 0; k < w.m; ++k) {
        WriteBaseStrand(w.vecSequence[k], 0, w.vecNode[w.vecMemberStart[k]]);
        if (!templates[k].bases.empty()) w.vecSequence[k].bases.replace(n, vecLengths[k], templates[k].bases);
    }

    // Forbidden-pattern matchers: fresh states for every path and step,
    // the tolerated matches of every template, and the initial context fed.
    // A context letter that is not known resets the states instead: a pattern
    // cannot be judged across it.
    m_vecForbiddenMatchers.assign(w.np, std::vector<MatcherStates>(w.T + 1, FreshMatcherStates()));
    for (uint32_t l = 0; l < w.np; ++l) {
        FindForbiddenInFixedRuns(w.vecPathTemplates[l], true);
        w.vecFixedRuns.push_back(m_vecFixedRunMatches);
        MatcherStates& states = m_vecForbiddenMatchers[l][0];
        for (uint32_t i = 0; i < n; ++i) {
            const char letter = w.vecPathTemplates[l][i];
            if (IsConcreteLetter(letter)) {
                AdvanceForbiddenMatchers(states, &letter, w.vecFixedRuns[l][i]);
            } else {
                states = FreshMatcherStates();
            }
        }
    }

    // Relevance and fixing of the window that every path reaches with each
    // of its steps.
    w.vecRelevanceMatrix.assign(w.T, std::vector<bool>(w.np, false));
    w.vecFixingMatrix.assign(w.T, std::vector<bool>(w.np, false));
    for (uint32_t l = 0; l < w.np; ++l) {
        const uint32_t k = w.vecPathMember[l];
        const Sequence& x = w.vecPathTemplates[l];
        const uint32_t L = vecLengths[k];
        const uint32_t c5 = vec5EndSeq[l].length();
        const auto same5 = mapSameBase5End.find(static_cast<int32_t>(l));
        const auto compl5 = mapComplBase5End.find(static_cast<int32_t>(l));
        const auto same3 = mapSameBase3End.find(static_cast<int32_t>(l));
        const auto compl3 = mapComplBase3End.find(static_cast<int32_t>(l));
        for (uint32_t row = 0; row < w.T; ++row) {
            if (row >= w.vecPathSteps[l]) continue;
            w.vecFixingMatrix[row][l] = ConcreteStretch(x, row + 1, n);
            bool relevant = true;
            if (c5 < n && row + 1 < n - c5) relevant = false;
            if (relevant && row + 1 < n) {
                const uint32_t fromContext = n - row - 1;
                if (same5 != mapSameBase5End.end()) {
                    const uint32_t e = static_cast<uint32_t>(same5->second);
                    if (row + 1 < n - e) {
                        relevant = false;
                    } else {
                        relevant = ConcreteStretch(x, row + 1, fromContext);
                    }
                } else if (compl5 != mapComplBase5End.end()) {
                    const uint32_t e = static_cast<uint32_t>(compl5->second);
                    if (row + 1 < n - e) {
                        if (n - e > 1 && row < (n - e - 1) / 2) relevant = false;
                        if (!ConcreteStretch(x, n - e, e)) relevant = false;
                    } else {
                        relevant = ConcreteStretch(x, row + 1, fromContext);
                    }
                } else {
                    relevant = ConcreteStretch(x, row + 1, fromContext);
                }
            }
            if (relevant && row >= L) {
                const uint32_t into3End = row - L + 1;
                if (same3 != mapSameBase3End.end() || compl3 != mapComplBase3End.end()) {
                    const bool same = same3 != mapSameBase3End.end();
                    const uint32_t e = static_cast<uint32_t>(same ? same3->second : compl3->second);
                    if (row < e + L) {
                        relevant = ConcreteStretch(x, n + L, into3End);
                    } else {
                        relevant = ConcreteStretch(x, n + L, e);
                    }
                    // A context that runs on beyond the letters the member
                    // supplies takes its further letters from the template.
                    const uint32_t own = OwnLetters3End(l);
                    if (relevant && into3End > e && into3End - e > own)
                        relevant = ConcreteStretch(x, n + L + e + own, into3End - e - own);
                    if (!same && row - L >= (e + n) / 2) relevant = false;
                } else {
                    relevant = ConcreteStretch(x, n + L, into3End);
                }
            }
            w.vecRelevanceMatrix[row][l] = relevant;
        }
    }

    // Used marks: every path holds nothing yet.
    w.usedBefore = m_vecUsed;
    w.vecHeld.assign(w.np, std::vector<uint32_t>(w.T, ExtensionWalk::kNone));

    // Dumps of the working structures.
    if (m_nVerbosity >= 3) {
        for (int matrix = 0; matrix < 2; ++matrix) {
            const std::vector<std::vector<bool>>& rows =
                matrix == 0 ? w.vecRelevanceMatrix : w.vecFixingMatrix;
            Trace(matrix == 0 ? "vecRelevanceMatrix:" : "vecFixingMatrix:", 3);
            for (uint32_t l = 0; l < w.np; ++l) {
                std::string line;
                for (uint32_t row = 0; row < w.T; ++row) line += rows[row][l] ? '1' : '0';
                Trace(line, 3);
            }
        }
        Trace("vecPathTemplates:", 3);
        for (const Sequence& t : w.vecPathTemplates) Trace(t.bases, 3);
        Trace("vecSequence:", 3);
        for (const Sequence& s : w.vecSequence) Trace(s.bases, 3);
    }
}

uint32_t MVLGenerator::OwnLetters3End(uint32_t path) const {
    const auto it = mapOwnLetters3End.find(static_cast<int32_t>(path));
    return it == mapOwnLetters3End.end() ? UINT32_MAX : it->second;
}
