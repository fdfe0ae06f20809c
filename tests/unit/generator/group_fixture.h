// Helpers shared by the generator's unit tests: texts as DNA sequences and a
// group of paths as the compiler hands it to MVLGenerator::CommonExtension.
#ifndef TESTS_UNIT_GENERATOR_GROUP_FIXTURE_H
#define TESTS_UNIT_GENERATOR_GROUP_FIXTURE_H

#include <cctype>
#include <string>
#include <vector>

#include "generator/mvl_generator.h"

inline Sequence Dna(const std::string& text) { return Sequence(text, 0); }

inline std::vector<Sequence> Texts(const std::vector<std::string>& texts) {
    std::vector<Sequence> out;
    for (const std::string& t : texts) out.push_back(Dna(t));
    return out;
}

inline std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

inline bool Concrete(const std::string& s) {
    return s.find_first_not_of("acgtACGT") == std::string::npos;
}

inline std::string ReverseComplementText(const std::string& s) {
    return Dna(Lower(s)).ReverseComplement().bases;
}

// A group: per path its contexts, per member its template and length.
struct Group {
    std::vector<std::string> c5, c3, templates;
    std::vector<uint32_t> lengths, groupStart;
    uint32_t nb = 4;
    uint32_t tolerance = 0;
};

// Loads, where a test has not set them itself, what the compiler hands over
// for a group whose paths share nothing: every path links to itself and no
// member has a GC, Tm or DeltaG constraint.
inline void LoadIsolated(MVLGenerator& g, const Group& group) {
    const size_t np = group.c5.size();
    std::vector<std::vector<uint32_t>> links(np);
    for (size_t l = 0; l < np; ++l) links[l].assign(group.nb, static_cast<uint32_t>(l));
    if (g.vecSameSeq5End.empty()) g.SetSameSeq5End(links);
    if (g.vecSameSeq3End.empty()) g.SetSameSeq3End(links);
    const std::vector<bool> none(group.lengths.size(), false);
    if (g.m_vecGCGiven.empty()) g.SetGCGiven(none);
    if (g.m_vecTmGiven.empty()) g.SetTmGiven(none);
    if (g.m_vecDGGiven.empty()) g.SetDGGiven(none);
}

#endif
