/*
 * Finds the number for a method name by scanning one of two constant tables; the two public
 * parsers differ only in the table they pass to the shared search, which writes its result on a
 * match alone.
 */
#include "sequence/method_names.h"

#include <cstddef>

namespace {

struct MethodName {
    const char* name;
    int32_t number;
};

const MethodName kTmMethods[] = {
    {"Wallace", 0},     {"PercentGC", 1},    {"NNBreslauer", 2},  {"Breslauer", 2},
    {"NNSugimoto", 3},  {"Sugimoto", 3},     {"NNSantaLucia", 4}, {"SantaLucia", 4},
    {"NNUnified", 5},   {"Unified", 5},      {"NNTanaka", 6},     {"Tanaka", 6},
};

// The tables must stay separate, because "SantaLucia" is 1 here but 4 among the
// melting-temperature methods, and "Unified" is 3 here but 5 there.
const MethodName kSaltMethods[] = {
    {"Wetmur", 0},
    {"SantaLucia", 1},
    {"CantorSchimmel", 2},
    {"Unified", 3},
};

bool Lookup(const MethodName* table, size_t count, const std::string& name, int32_t& method) {
    for (size_t i = 0; i < count; ++i) {
        // Whole string against whole string, byte for byte; the first equal name decides.
        if (name == table[i].name) {
            method = table[i].number;
            return true;
        }
    }
    return false;
}

}  // namespace

bool ParseTmMethod(const std::string& name, int32_t& method) {
    return Lookup(kTmMethods, sizeof kTmMethods / sizeof kTmMethods[0], name, method);
}

bool ParseSaltMethod(const std::string& name, int32_t& method) {
    return Lookup(kSaltMethods, sizeof kSaltMethods / sizeof kSaltMethods[0], name, method);
}
