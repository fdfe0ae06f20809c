// Letters read as bases: a 0, c 1, g 2, t 3, in either case. Every other
// letter (u, IUPAC wildcards, anything else) is no base.
#ifndef GENERATOR_BASE_LETTERS_H
#define GENERATOR_BASE_LETTERS_H

#include <cstdint>
#include <string>

// The base of a letter, or -1 for a letter that is none of a, c, g, t.
inline int32_t BaseOfLetter(char c) {
    switch (c) {
        case 'a': case 'A': return 0;
        case 'c': case 'C': return 1;
        case 'g': case 'G': return 2;
        case 't': case 'T': return 3;
        default: return -1;
    }
}

inline bool IsConcreteLetter(char c) { return BaseOfLetter(c) >= 0; }

inline bool IsConcreteText(const std::string& text) {
    for (char c : text) {
        if (!IsConcreteLetter(c)) return false;
    }
    return true;
}

#endif
