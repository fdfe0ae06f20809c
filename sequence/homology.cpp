// Gap-free similarity of two sequences: the best case-insensitive match count
// over every shift of the shorter sequence along the longer one.
#include <iostream>
#include <string>

#include "sequence/letter_masks.h"
#include "sequence/sequence.h"

namespace {

// The marks line of one placement: '|' where the letters agree ignoring case.
std::string Marks(const std::string& sLower, const std::string& lLower, int64_t offset) {
    std::string marks;
    for (int64_t j = 0; j < static_cast<int64_t>(sLower.size()); ++j) {
        const int64_t i = j + offset;
        if (i < 0 || i >= static_cast<int64_t>(lLower.size())) continue;
        marks += sLower[j] == lLower[i] ? '|' : ' ';
    }
    return marks;
}

// Writes the placement of s (shorter) at `offset` along l, as three lines and
// an empty one: s entering from the left puts blanks before l, s inside or
// leaving to the right puts blanks before the marks and s.
void PrintPlacement(const Sequence& s, const Sequence& l, const std::string& marks, int64_t offset) {
    if (offset <= 0) {
        const std::string pad(static_cast<size_t>(-offset), ' ');
        std::cout << pad << l << std::endl << pad << marks << std::endl << s << std::endl;
    } else {
        const std::string pad(static_cast<size_t>(offset), ' ');
        std::cout << l << std::endl << pad << marks << std::endl << pad << s << std::endl;
    }
    std::cout << std::endl;
}

}  // namespace

double Sequence::Homology(const Sequence& other, const bool& relativeToShorter,
                          const bool& print) const {
    const bool thisShorter = length() < other.length();
    const Sequence& s = thisShorter ? *this : other;
    const Sequence& l = thisShorter ? other : *this;
    const uint32_t n = s.length();
    const uint32_t L = l.length();
    if (relativeToShorter && n == 0) return 0.0;
    if (!relativeToShorter && L == 0) return 0.0;

    const std::string sLower = ToLowerCopy(s.bases);
    const std::string lLower = ToLowerCopy(l.bases);
    const LetterMasks sMasks(sLower);
    const LetterMasks lMasks(lLower);
    const uint32_t best = MaxShiftMatches(sMasks, lMasks);

    if (print) {
        // The shifts run from s entering at the left end of l (offset -(n-1))
        // to s leaving at its right end (offset L-1); the earliest best wins.
        // Without any match the full overlap at the left end is shown with an
        // empty marks line.
        int64_t chosen = 0;
        if (best > 0) {
            for (int64_t d = -static_cast<int64_t>(n) + 1; d < static_cast<int64_t>(L); ++d) {
                if (ShiftMatchCount(sMasks, lMasks, d) == best) {
                    chosen = d;
                    break;
                }
            }
        }
        std::string marks = Marks(sLower, lLower, chosen);
        if (best == 0) marks.assign(marks.size(), ' ');
        PrintPlacement(s, l, marks, chosen);
    }
    return static_cast<double>(best) / static_cast<double>(relativeToShorter ? n : L);
}
