/*
 * Checks which spellings ParseTmMethod and ParseSaltMethod accept and the number each one yields.
 * One table drives both functions, since a name may be known to one, to both or to neither:
 * "SantaLucia" gives 4 for Tm and 1 for salt. A refused name must also leave the output argument
 * untouched.
 */
#include "sequence/method_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* name;
    bool tmKnown;
    int32_t tm;
    bool saltKnown;
    int32_t salt;
};

// Every name of both tables, and near misses that must be refused.
const Case kCases[] = {
    {"Wallace", true, 0, false, 0},       {"PercentGC", true, 1, false, 0},
    {"NNBreslauer", true, 2, false, 0},   {"Breslauer", true, 2, false, 0},
    {"NNSugimoto", true, 3, false, 0},    {"Sugimoto", true, 3, false, 0},
    {"NNSantaLucia", true, 4, false, 0},  {"SantaLucia", true, 4, true, 1},
    {"NNUnified", true, 5, false, 0},     {"Unified", true, 5, true, 3},
    {"NNTanaka", true, 6, false, 0},      {"Tanaka", true, 6, false, 0},
    {"Wetmur", false, 0, true, 0},        {"CantorSchimmel", false, 0, true, 2},
    {"PercentGc", false, 0, false, 0},    {"unified", false, 0, false, 0},
    {"santalucia", false, 0, false, 0},   {"", false, 0, false, 0},
    {" Wallace", false, 0, false, 0},     {"Wallace ", false, 0, false, 0},
    {"NN", false, 0, false, 0},           {"NNWetmur", false, 0, false, 0},
    {"Unified2", false, 0, false, 0},     {"CantorSchimmelX", false, 0, false, 0},
};

TEST(MethodNames, TableOfNames) {
    for (const Case& c : kCases) {
        // 77 is no value in the table, so finding it afterwards shows that a refused name wrote
        // nothing.
        int32_t tm = 77;
        EXPECT_EQ(ParseTmMethod(c.name, tm), c.tmKnown) << c.name;
        EXPECT_EQ(tm, c.tmKnown ? c.tm : 77) << c.name;
        int32_t salt = 77;
        EXPECT_EQ(ParseSaltMethod(c.name, salt), c.saltKnown) << c.name;
        EXPECT_EQ(salt, c.saltKnown ? c.salt : 77) << c.name;
    }
}

TEST(MethodNames, EmbeddedZeroIsNoMatch) {
    int32_t method = 9;
    // The explicit length 9 keeps the zero and the x; without it the string would end at "Wallace"
    // and match.
    EXPECT_FALSE(ParseTmMethod(std::string("Wallace\0x", 9), method));
    EXPECT_FALSE(ParseSaltMethod(std::string("Wetmur\0", 7), method));
    EXPECT_EQ(method, 9);
}

}  // namespace
