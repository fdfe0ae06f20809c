// Method names of the design language: the names that a pool's Tm_method and
// Salt_method properties give, turned into the method numbers that the
// thermodynamic evaluation takes.
#ifndef SEQUENCE_METHOD_NAMES_H
#define SEQUENCE_METHOD_NAMES_H

#include <cstdint>
#include <string>

// Melting-temperature method: "Wallace" 0, "PercentGC" 1, "NNBreslauer" or
// "Breslauer" 2, "NNSugimoto" or "Sugimoto" 3, "NNSantaLucia" or "SantaLucia" 4,
// "NNUnified" or "Unified" 5, "NNTanaka" or "Tanaka" 6. The whole name must
// match, case included. Returns true and writes the number for a known name;
// returns false and leaves `method` untouched otherwise.
bool ParseTmMethod(const std::string& name, int32_t& method);

// Salt correction: "Wetmur" 0, "SantaLucia" 1, "CantorSchimmel" 2, "Unified" 3;
// the same rules as ParseTmMethod.
bool ParseSaltMethod(const std::string& name, int32_t& method);

#endif
