// Test-only tool: prints the thermodynamic values of sequences so that
// scripts can compare them with other implementations.
//
//   thermo_probe            reads lines of
//                             <letters or -> <type> <Tm method> <sample conc> <Na> <Mg> <formamide> <salt method>
//                           ("-" is the empty sequence) and writes for each, tab-separated in
//                           full precision: GCRatio, Tm, TmNearestNeighbor, TmWallace, TmPercentGC,
//                           DeltaH, DeltaS and DeltaG (the last three with the Tm method as the
//                           parameter set).
//   thermo_probe --tables   writes every step table as lines "<set> <H|S|G> <step> <value>".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "sequence/nn_parameters.h"
#include "sequence/sequence.h"

namespace {

void PrintTable(const char* set, const char* quantity, const NNParameters::StepTable& table) {
    for (const auto& outer : table) {
        for (const auto& inner : outer.second) {
            std::printf("%s %s %c%c %.17g\n", set, quantity, outer.first, inner.first, inner.second);
        }
    }
}

void PrintTables() {
    const NNParameters& p = NNParameters::Store();
    PrintTable("Breslauer", "H", p.m_mapBreslauerH);
    PrintTable("Breslauer", "S", p.m_mapBreslauerS);
    PrintTable("Breslauer", "G", p.m_mapBreslauerG);
    PrintTable("Sugimoto", "H", p.m_mapSugimotoH);
    PrintTable("Sugimoto", "S", p.m_mapSugimotoS);
    PrintTable("Sugimoto", "G", p.m_mapSugimotoG);
    PrintTable("SantaLucia", "H", p.m_mapSantaLuciaH);
    PrintTable("SantaLucia", "S", p.m_mapSantaLuciaS);
    PrintTable("SantaLucia", "G", p.m_mapSantaLuciaG);
    PrintTable("Unified", "H", p.m_mapUnifiedH);
    PrintTable("Unified", "S", p.m_mapUnifiedS);
    PrintTable("Unified", "G", p.m_mapUnifiedG);
    PrintTable("Tanaka", "H", p.m_mapTanakaH);
    PrintTable("Tanaka", "S", p.m_mapTanakaS);
    PrintTable("Tanaka", "G", p.m_mapTanakaG);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--tables") == 0) {
        PrintTables();
        return 0;
    }
    if (argc != 1) {
        std::cerr << "usage: thermo_probe [--tables]\n";
        return 2;
    }
    std::string line;
    unsigned long number = 0;
    while (std::getline(std::cin, line)) {
        ++number;
        std::istringstream fields(line);
        std::string letters;
        int32_t type = 0, method = 0, salt = 0;
        double conc = 0.0, na = 0.0, mg = 0.0, formamide = 0.0;
        std::string rest;
        if (!(fields >> letters >> type >> method >> conc >> na >> mg >> formamide >> salt) ||
            (fields >> rest)) {
            std::cerr << "thermo_probe: line " << number << " not understood\n";
            return 2;
        }
        const Sequence s(letters == "-" ? std::string() : letters, type);
        std::printf("%.17g\t%.17g\t%.17g\t%.17g\t%.17g\t%.17g\t%.17g\t%.17g\n", s.GCRatio(),
                    s.Tm(method, conc, na, mg, formamide, salt),
                    s.TmNearestNeighbor(method, conc, na, mg, salt), s.TmWallace(), s.TmPercentGC(),
                    s.DeltaH(method), s.DeltaS(method, na, mg, salt), s.DeltaG(method, na, mg, salt));
    }
    return 0;
}
