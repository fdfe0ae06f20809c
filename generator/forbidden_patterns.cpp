#include <set>
#include <vector>

#include "generator/mvl_generator.h"
#include "sequence/base_codes.h"

namespace {

// Whether the length letters at text fit the mask letter by letter.
bool TextMatchesMask(const char* text, const Sequence& mask) {
    // The text must hold at least as many letters as the mask, since its end is not checked here.
    for (uint32_t i = 0; i < mask.length(); ++i) {
        const int32_t base = BaseOfLetter(text[i]);
        // An ambiguous letter in the text fits nothing, not even an n in the mask.
        if (base < 0 || !MVLGenerator::MatchesIupac(base, &mask.bases[i])) return false;
    }
    return true;
}

}  // namespace

bool MVLGenerator::MatchesIupac(const int32_t& base, const char* letter) {
    const char c = LowerLetter(*letter);
    if (c == 'n') return base >= 0 && base <= 3;
    switch (base) {
        case 0: return c == 'a' || c == 'r' || c == 'm' || c == 'w' || c == 'h' || c == 'v' || c == 'd';
        case 1: return c == 'c' || c == 'y' || c == 'm' || c == 's' || c == 'h' || c == 'b' || c == 'v';
        case 2: return c == 'g' || c == 'r' || c == 'k' || c == 's' || c == 'b' || c == 'v' || c == 'd';
        case 3: return c == 't' || c == 'y' || c == 'k' || c == 'w' || c == 'h' || c == 'b' || c == 'd';
        default: return false;
    }
}

bool MVLGenerator::MatchesMask(const Sequence& sequence, const Sequence& mask) {
    // This must come first, as the comparison below reads as many letters as the mask has.
    if (sequence.length() != mask.length()) return false;
    return TextMatchesMask(sequence.c_str(), mask);
}

// Replaces m_vecFixedRunMatches with, for each template index, the patterns whose occurrence ends
// there. In acggnt the pattern gg is recorded at index 3.
void MVLGenerator::FindForbiddenInFixedRuns(const Sequence& tpl, const bool& onlyBeyondContext) {
    const uint32_t length = tpl.length();
    m_vecFixedRunMatches.assign(length, std::set<uint32_t>());
    const uint32_t n = m_nBaseStrandLength > 0 ? static_cast<uint32_t>(m_nBaseStrandLength) : 0u;
    uint32_t start = 0;
    while (start < length) {
        if (BaseOfLetter(tpl.bases[start]) < 0) {
            ++start;
            continue;
        }
        uint32_t end = start;
        while (end < length && BaseOfLetter(tpl.bases[end]) >= 0) ++end;
        const uint32_t run = end - start;
        for (uint32_t f = 0; f < m_vecForbiddenPatterns.size(); ++f) {
            const Sequence& pattern = m_vecForbiddenPatterns[f];
            const uint32_t l = pattern.length();
            // An empty pattern is never completed by the matchers; it is not
            // looked for here either.
            if (l == 0 || l > run) continue;
            for (uint32_t h = 0; h + l <= run; ++h) {
                if (!TextMatchesMask(tpl.c_str() + start + h, pattern)) continue;
                const uint32_t last = start + h + l - 1;
                // With onlyBeyondContext, occurrences ending within the first n letters are left
                // out.
                if (!onlyBeyondContext || last >= n) m_vecFixedRunMatches[last].insert(f);
            }
        }
        start = end;
    }
}

MVLGenerator::MatcherStates MVLGenerator::FreshMatcherStates() const {
    // The single 0 per pattern means that no letter has matched yet.
    return MatcherStates(m_vecForbiddenPatterns.size(), std::vector<uint32_t>(1, 0u));
}

// Each list holds the matched lengths of all overlapping partial occurrences. For gg, feeding g
// turns {0} into {0, 1}, and a second g gives {0, 1, 2} and completes it.
bool MVLGenerator::AdvanceForbiddenMatchers(MatcherStates& states, const char* letter,
                                            const std::set<uint32_t>& fixedHere) const {
    const int32_t base = BaseOfLetter(*letter);
    // An unknown letter leaves the states as they were; resetting them is up to the caller.
    if (base < 0) return false;
    bool completed = false;
    for (uint32_t f = 0; f < states.size() && f < m_vecForbiddenPatterns.size(); ++f) {
        const Sequence& pattern = m_vecForbiddenPatterns[f];
        const uint32_t l = pattern.length();
        std::vector<uint32_t>& list = states[f];
        std::vector<uint32_t> next;
        next.reserve(list.size() + 1);
        bool started = false;
        for (uint32_t matched : list) {
            // The position just past the pattern's end matches nothing.
            if (matched < l && MatchesIupac(base, &pattern.bases[matched])) {
                next.push_back(matched + 1);
                if (matched == 0) started = true;
                if (matched + 1 == l && fixedHere.count(f) == 0) completed = true;
            } else if (matched == 0) {
                next.push_back(0);
            }
        }
        // A started occurrence leaves a fresh 0 in front for the next letter.
        if (started) next.insert(next.begin(), 0u);
        list.swap(next);
    }
    return completed;
}

void MVLGenerator::WriteBaseStrand(Sequence& sequence, const uint32_t& pos,
                                   const uint32_t& code) const {
    const uint32_t n = m_nBaseStrandLength > 0 ? static_cast<uint32_t>(m_nBaseStrandLength) : 0u;
    const uint32_t length = sequence.length();
    const uint32_t k = n < length ? n : length;
    for (uint32_t i = 0; i < k; ++i) {
        // Letter i of k comes from the digit k - 1 - i (the last from the lowest bits).
        const uint32_t shift = 2u * (k - 1u - i);
        const uint32_t digit = shift < 32u ? (code >> shift) & 3u : 0u;
        if (pos < length && i < length - pos) sequence.bases[pos + i] = LetterOfCode(digit);
    }
}
