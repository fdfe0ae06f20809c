#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "sequence/sequence.h"

namespace {

const int32_t kDNA = 0;
const int32_t kRNA = 1;

const int32_t kWallace = 0;
const int32_t kPercentGC = 1;
const int32_t kBreslauer = 2;
const int32_t kSugimoto = 3;
const int32_t kSantaLucia = 4;
const int32_t kUnified = 5;
const int32_t kTanaka = 6;

const int32_t kWetmur = 0;
const int32_t kSaltSantaLucia = 1;
const int32_t kCantorSchimmel = 2;
const int32_t kSaltUnified = 3;

struct SetCase {
    const char* text;
    int32_t method;
    double dH, dS, dG;
};

// Hand sums over the published steps and terms, written in the order the
// terms are added. acgt: c/g present, self-complementary, a first, t last.
// tgac: c/g present, not self-complementary, t first, c last. aata: no c/g,
// not self-complementary, a first and last.
const SetCase kSetCases[] = {
    {"acgt", kBreslauer, -6.5 - 11.9 - 6.5, -17.3 - 27.8 - 17.3, -1.3 - 3.6 - 1.3 + 5.0 + 0.4},
    {"acgt", kSugimoto, -9.4 - 11.8 - 9.4 + 0.6, -25.5 - 29.0 - 25.5 - 9.0 - 1.4,
     -1.5 - 2.8 - 1.5 + 3.4 + 0.4},
    {"acgt", kSantaLucia, -8.6 - 10.1 - 8.6, -23.0 - 25.5 - 23.0 - 5.9 - 1.4,
     -1.43 - 2.09 - 1.43 + 1.82 + 0.4},
    {"acgt", kUnified, -8.4 - 10.6 - 8.4 + 0.0 + 2.3 + 2.3, -22.4 - 27.2 - 22.4 - 1.4 + 4.1 + 4.1,
     -1.44 - 2.17 - 1.44 + 0.4 + 1.03 + 1.03},
    {"acgt", kTanaka, -9.5 - 11.4 - 9.5 + 0.0 + 4.4 + 4.4, -26.0 - 29.7 - 26.0 - 1.4 + 10.7 + 10.7,
     -1.49 - 2.25 - 1.49 + 0.4 + 1.19 + 1.19},
    {"tgac", kBreslauer, -5.8 - 5.6 - 6.5, -12.9 - 13.5 - 17.3, -1.9 - 1.6 - 1.3 + 5.0},
    {"tgac", kSugimoto, -8.2 - 8.8 - 9.4 + 0.6, -21.0 - 23.5 - 25.5 - 9.0, -1.7 - 1.5 - 1.5 + 3.4},
    {"tgac", kSantaLucia, -7.4 - 7.7 - 8.6 + 0.4, -19.3 - 20.3 - 23.0 - 5.9,
     -1.38 - 1.46 - 1.43 + 1.82 + 0.4},
    {"tgac", kUnified, -8.5 - 8.2 - 8.4 + 2.3 + 0.1, -22.7 - 22.2 - 22.4 + 4.1 - 2.8,
     -1.45 - 1.3 - 1.44 + 1.03 + 0.98},
    {"tgac", kTanaka, -8.9 - 8.7 - 9.5 + 4.4 + 1.7, -24.3 - 23.6 - 26.0 + 10.7 + 2.4,
     -1.51 - 1.35 - 1.49 + 1.19 + 1.12},
    {"aata", kBreslauer, -9.1 - 8.6 - 6.0, -24.0 - 23.9 - 16.9, -1.9 - 1.5 - 0.9 + 6.0},
    {"aata", kSugimoto, -8.0 - 5.6 - 6.6 + 0.6, -21.9 - 15.2 - 18.4 - 9.0, -1.2 - 0.9 - 0.9 + 3.4},
    {"aata", kSantaLucia, -8.4 - 6.5 - 6.3 + 0.4, -23.6 - 18.8 - 18.5 - 9.0,
     -1.02 - 0.73 - 0.6 + 2.8 + 0.4},
    {"aata", kUnified, -7.9 - 7.2 - 7.2 + 2.3 + 2.3, -22.2 - 20.4 - 21.3 + 4.1 + 4.1,
     -1.0 - 0.88 - 0.58 + 1.03 + 1.03},
    {"aata", kTanaka, -8.3 - 8.5 - 6.5 + 4.4 + 4.4, -23.3 - 24.6 - 19.0 + 10.7 + 10.7,
     -1.04 - 0.91 - 0.6 + 1.19 + 1.19},
    // Worked values.
    {"aaaa", kBreslauer, -9.1 * 3, -24.0 * 3, -1.9 - 1.9 - 1.9 + 6.0},
    {"ta", kSantaLucia, -6.3 + 0.4 + 0.4, -18.5 - 9.0 - 1.4, -0.6 + 2.8 + 0.4 + 0.4 + 0.4},
    // One letter: first and last are the same letter and count twice.
    {"t", kSantaLucia, 0.4, -9.0, 2.8 + 0.4},
    {"a", kUnified, 2.3 + 2.3, 4.1 + 4.1, 1.03 + 1.03},
    {"c", kTanaka, 1.7 + 1.7, 2.4 + 2.4, 1.12 + 1.12},
    // Letters outside a, c, g, t add nothing to the steps that hold them but
    // still take part in the symmetry and end tests: acngt is its own
    // reverse complement, u and n are G·C ends.
    {"acngt", kUnified, -8.4 + 0.0 + 0.0 - 8.4 + 0.0 + 2.3 + 2.3, -22.4 - 22.4 - 1.4 + 4.1 + 4.1,
     -1.44 - 1.44 + 0.4 + 1.03 + 1.03},
    {"ugca", kUnified, -9.8 - 8.5 + 0.1 + 2.3, -24.4 - 22.7 - 2.8 + 4.1, -2.24 - 1.45 + 0.98 + 1.03},
    {"anna", kTanaka, 0.0 + 4.4 + 4.4, 0.0 + 10.7 + 10.7, 0.0 + 1.19 + 1.19},
    {"nnnn", kSantaLucia, 0.0, -9.0 - 1.4, 2.8 + 0.4},  // nnnn is its own reverse complement
};

TEST(Thermodynamics, PerSetSumsThroughMethodNumbers) {
    for (const SetCase& c : kSetCases) {
        const Sequence s(c.text, kDNA);
        SCOPED_TRACE(std::string(c.text) + " method " + std::to_string(c.method));
        // Exact: the sums are written in the order the terms are added, and
        // another order rounds differently for most of these cases.
        EXPECT_EQ(s.DeltaH(c.method), c.dH);
        // Salt methods other than 3 leave the entropy and free energy plain.
        for (int32_t salt : {kWetmur, kSaltSantaLucia, kCantorSchimmel, 7, -1}) {
            EXPECT_EQ(s.DeltaS(c.method, 0.05, 0.0, salt), c.dS);
            EXPECT_EQ(s.DeltaG(c.method, 0.05, 0.0, salt), c.dG);
        }
    }
}

TEST(Thermodynamics, MixedCaseMatchesLowerCase) {
    const char* pairs[][2] = {{"acgt", "AcGt"}, {"tgac", "TGAC"}, {"aata", "aAtA"}, {"tagcatg", "TaGcAtG"}};
    for (const auto& pair : pairs) {
        const Sequence lower(pair[0], kDNA);
        const Sequence mixed(pair[1], kDNA);
        SCOPED_TRACE(pair[1]);
        EXPECT_EQ(mixed.GCRatio(), lower.GCRatio());
        EXPECT_EQ(mixed.TmWallace(), lower.TmWallace());
        for (int32_t method = kBreslauer; method <= kTanaka; ++method) {
            EXPECT_EQ(mixed.DeltaH(method), lower.DeltaH(method));
            EXPECT_EQ(mixed.DeltaS(method, 0.12, 0.001, kSaltUnified),
                      lower.DeltaS(method, 0.12, 0.001, kSaltUnified));
            EXPECT_EQ(mixed.DeltaG(method, 0.12, 0.001, kSaltUnified),
                      lower.DeltaG(method, 0.12, 0.001, kSaltUnified));
        }
        for (int32_t method = kWallace; method <= kTanaka; ++method) {
            EXPECT_EQ(mixed.Tm(method, 1e-6, 0.05, 0.0, 1.0, kWetmur),
                      lower.Tm(method, 1e-6, 0.05, 0.0, 1.0, kWetmur));
        }
    }
}

TEST(Thermodynamics, SymmetryFollowsTheSequenceType) {
    // As RNA, acgu is its own reverse complement; as DNA, u complements to n.
    const Sequence rna("acgu", kRNA);
    const Sequence dna("acgu", kDNA);
    const double plain = -22.4 - 27.2 + 0.0 + 4.1 - 2.8;
    EXPECT_DOUBLE_EQ(rna.DeltaSUnified(), -22.4 - 27.2 + 0.0 - 1.4 + 4.1 - 2.8);
    EXPECT_DOUBLE_EQ(dna.DeltaSUnified(), plain);
    EXPECT_DOUBLE_EQ(rna.DeltaGSugimoto(), -1.5 - 2.8 + 0.0 + 3.4 + 0.4);
    EXPECT_DOUBLE_EQ(dna.DeltaGSugimoto(), -1.5 - 2.8 + 0.0 + 3.4);
}

TEST(Thermodynamics, EmptySequenceGivesZeroEverywhere) {
    const Sequence empty("", kDNA);
    EXPECT_EQ(empty.GCRatio(), 0.0);
    EXPECT_EQ(empty.TmWallace(), 0.0);
    EXPECT_EQ(empty.TmPercentGC(), 0.0);
    for (int32_t method = -1; method <= 7; ++method) {
        EXPECT_EQ(empty.Tm(method, 1e-6, 0.05, 0.0, 2.0, kSaltUnified), 0.0) << method;
        EXPECT_EQ(empty.TmNearestNeighbor(method, 1e-6, 0.05, 0.0, kSaltUnified), 0.0) << method;
        EXPECT_EQ(empty.DeltaH(method), 0.0) << method;
        EXPECT_EQ(empty.DeltaS(method, 0.05, 0.0, kSaltUnified), 0.0) << method;
        EXPECT_EQ(empty.DeltaG(method, 0.05, 0.0, kSaltUnified), 0.0) << method;
    }
    // The empty sequence equals its reverse complement, yet no set adds its
    // initiation or symmetry terms to it.
    const double sums[] = {
        empty.DeltaHBreslauer(),  empty.DeltaSBreslauer(),  empty.DeltaGBreslauer(),
        empty.DeltaHSugimoto(),   empty.DeltaSSugimoto(),   empty.DeltaGSugimoto(),
        empty.DeltaHSantaLucia(), empty.DeltaSSantaLucia(), empty.DeltaGSantaLucia(),
        empty.DeltaHUnified(),    empty.DeltaSUnified(),    empty.DeltaGUnified(),
        empty.DeltaHTanaka(),     empty.DeltaSTanaka(),     empty.DeltaGTanaka(),
    };
    for (double value : sums) EXPECT_EQ(value, 0.0);
}

TEST(Thermodynamics, MethodsOutOfRange) {
    const Sequence s("acgtacgtgg", kDNA);
    for (int32_t method : {-1, 7, 100, INT32_MIN}) {
        EXPECT_EQ(s.Tm(method, 1e-6, 0.05, 0.0, 0.0, kWetmur), 0.0) << method;
        EXPECT_EQ(s.TmNearestNeighbor(method, 1e-6, 0.05, 0.0, kSaltUnified), 0.0) << method;
    }
    for (int32_t method : {-1, kWallace, kPercentGC, 7}) {
        EXPECT_EQ(s.DeltaH(method), 0.0) << method;
        EXPECT_EQ(s.DeltaS(method, 0.05, 0.0, kSaltUnified), 0.0) << method;
        EXPECT_EQ(s.DeltaG(method, 0.05, 0.0, kSaltUnified), 0.0) << method;
        EXPECT_EQ(s.TmNearestNeighbor(method, 1e-6, 0.05, 0.0, kSaltUnified), 0.0) << method;
    }
}

TEST(Thermodynamics, GCRatioWallaceAndPercentGC) {
    struct Case {
        const char* text;
        double gc, wallace;
    };
    const Case cases[] = {
        {"acgt", 0.5, 12.0}, {"an", 0.0, 4.0}, {"a-", 0.0, 4.0},  {"GGCC", 1.0, 16.0},
        {"gCuU", 0.5, 12.0}, {"x", 0.0, 2.0},  {"cNnN", 0.25, 10.0},
    };
    for (const Case& c : cases) {
        const Sequence s(c.text, kDNA);
        EXPECT_DOUBLE_EQ(s.GCRatio(), c.gc) << c.text;
        EXPECT_DOUBLE_EQ(s.TmWallace(), c.wallace) << c.text;
    }
    EXPECT_DOUBLE_EQ(Sequence("acgtacgtacgtacgtacgt", kDNA).TmPercentGC(), 77.0);
    EXPECT_DOUBLE_EQ(Sequence(std::string(30, 'a'), kDNA).TmPercentGC(), 81.5 - 500.0 / 30.0);
    EXPECT_NEAR(Sequence(std::string(30, 't'), kDNA).TmPercentGC(), 64.8333333333, 1e-9);
}

TEST(Thermodynamics, SaltTermsOfTheMeltingTemperature) {
    const Sequence s("acgtacgtacgtacgtacgt", kDNA);  // Wallace 60, percent-GC 77
    const double na = 0.05;
    struct Case {
        int32_t method;
        int32_t salt;
        double expected;
    };
    const Case cases[] = {
        {kWallace, kWetmur, 60.0 + 16.6 * std::log10(na / (1.0 + 0.7 * na)) - 0.72 * 2.0},
        {kWallace, kSaltSantaLucia, 60.0 + 12.5 * std::log10(na) - 0.72 * 2.0},
        {kWallace, kCantorSchimmel, 60.0 + 16.6 * std::log10(na) - 0.72 * 2.0},
        {kWallace, kSaltUnified, 60.0 - 0.72 * 2.0},
        {kWallace, 9, 60.0 - 0.72 * 2.0},
        {kPercentGC, kSaltSantaLucia, 77.0 + 12.5 * std::log10(na) - 0.72 * 2.0},
        {kPercentGC, kSaltUnified, 77.0 - 0.72 * 2.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(s.Tm(c.method, 1e-6, na, 0.0, 2.0, c.salt), c.expected)
            << c.method << " " << c.salt;
    }
    // Na 0 with Mg 0.01 computes with Na_eq = 0 + 4 x 0.1 = 0.4.
    EXPECT_DOUBLE_EQ(s.Tm(kWallace, 1e-6, 0.0, 0.01, 0.0, kSaltSantaLucia),
                     60.0 + 12.5 * std::log10(0.4));
    // Na and Mg both 0 give 0 for every method, whatever the salt method.
    for (int32_t method = kWallace; method <= kTanaka; ++method) {
        for (int32_t salt = kWetmur; salt <= kSaltUnified; ++salt) {
            EXPECT_EQ(s.Tm(method, 1e-6, 0.0, 0.0, 2.0, salt), 0.0) << method << " " << salt;
        }
    }
    // The nearest-neighbour methods get the same Tm-level salt terms.
    const double nn = s.TmNearestNeighbor(kSantaLucia, 1e-6, na, 0.0, kCantorSchimmel);
    EXPECT_DOUBLE_EQ(s.Tm(kSantaLucia, 1e-6, na, 0.0, 0.5, kCantorSchimmel),
                     nn + 16.6 * std::log10(na) - 0.72 * 0.5);
    // The unified correction reaches them only through the entropy.
    EXPECT_DOUBLE_EQ(s.Tm(kUnified, 1e-6, na, 0.0, 0.5, kSaltUnified),
                     s.TmNearestNeighbor(kUnified, 1e-6, na, 0.0, kSaltUnified) - 0.72 * 0.5);
}

TEST(Thermodynamics, UnifiedSaltCorrectionOfEntropyAndFreeEnergy) {
    const Sequence s("agcttgacca", kDNA);
    for (int32_t method = kBreslauer; method <= kTanaka; ++method) {
        const double plainS = s.DeltaS(method, 0.12, 0.0, kWetmur);
        const double plainG = s.DeltaG(method, 0.12, 0.0, kWetmur);
        EXPECT_DOUBLE_EQ(s.DeltaS(method, 0.12, 0.0, kSaltUnified), plainS + 0.368 * 9 * std::log(0.12));
        EXPECT_DOUBLE_EQ(s.DeltaG(method, 0.12, 0.0, kSaltUnified), plainG - 0.114 * 9 * std::log(0.12));
        // Na_eq = 0.12 + 4 x sqrt(0.0025) = 0.32.
        EXPECT_DOUBLE_EQ(s.DeltaS(method, 0.12, 0.0025, kSaltUnified),
                         plainS + 0.368 * 9 * std::log(0.32));
    }
    EXPECT_DOUBLE_EQ(s.DeltaS(kUnified, 0.12, 0.0, kSaltUnified),
                     -21.0 - 24.4 - 21.0 - 22.2 - 22.7 - 22.2 - 22.4 - 19.9 - 22.7 + 4.1 + 4.1 +
                         0.368 * 9 * std::log(0.12));
}

TEST(Thermodynamics, StrandFactorOfTheNearestNeighbourTm) {
    const double conc = 2e-6;
    const Sequence symmetric("acgt", kDNA);
    const Sequence plain("acga", kDNA);
    for (int32_t method = kBreslauer; method <= kTanaka; ++method) {
        SCOPED_TRACE(method);
        const double factor = method == kBreslauer ? 0.25 : 1.0;
        EXPECT_DOUBLE_EQ(symmetric.TmNearestNeighbor(method, conc, 0.05, 0.0, kSaltUnified),
                         1000.0 * symmetric.DeltaH(method) /
                                 (symmetric.DeltaS(method, 0.05, 0.0, kSaltUnified) +
                                  1.987 * std::log(factor * conc)) -
                             273.15);
        EXPECT_DOUBLE_EQ(plain.TmNearestNeighbor(method, conc, 0.05, 0.0, kWetmur),
                         1000.0 * plain.DeltaH(method) /
                                 (plain.DeltaS(method, 0.05, 0.0, kWetmur) + 1.987 * std::log(0.25 * conc)) -
                             273.15);
    }
    // A worked unified value: dH -22.8, dS -65.2 + 0.368 x 3 x ln(0.05), f = 1.
    EXPECT_NEAR(symmetric.TmNearestNeighbor(kUnified, 1e-6, 0.05, 0.0, kSaltUnified),
                1000.0 * -22.8 / (-65.2 + 0.368 * 3 * std::log(0.05) + 1.987 * std::log(1e-6)) - 273.15,
                1e-9);
}

TEST(Thermodynamics, ImpossibleConcentrationsGiveNaN) {
    const Sequence s("acgtacgtgg", kDNA);
    // The logarithm of a strand concentration that is 0 or negative.
    for (double conc : {0.0, -1e-6}) {
        EXPECT_TRUE(std::isnan(s.TmNearestNeighbor(kUnified, conc, 0.05, 0.0, kSaltUnified))) << conc;
        EXPECT_TRUE(std::isnan(s.Tm(kSugimoto, conc, 0.05, 0.0, 0.0, kWetmur))) << conc;
    }
    // The rules that read no strand concentration are unaffected.
    EXPECT_DOUBLE_EQ(s.Tm(kWallace, 0.0, 0.05, 0.0, 0.0, kSaltUnified), s.TmWallace());

    // The logarithm of a salt equivalent that is 0 or negative (a negative Mg
    // has no square root).
    struct Salt {
        double na, mg;
    };
    const Salt impossible[] = {{-0.05, 0.0}, {-1.0, 0.04}, {0.05, -0.01}};
    for (const Salt& salt : impossible) {
        SCOPED_TRACE(std::to_string(salt.na) + " " + std::to_string(salt.mg));
        for (int32_t method = kWallace; method <= kTanaka; ++method) {
            for (int32_t saltMethod = kWetmur; saltMethod <= kCantorSchimmel; ++saltMethod) {
                EXPECT_TRUE(std::isnan(s.Tm(method, 1e-6, salt.na, salt.mg, 0.0, saltMethod)));
            }
        }
        for (int32_t method = kBreslauer; method <= kTanaka; ++method) {
            EXPECT_TRUE(std::isnan(s.DeltaS(method, salt.na, salt.mg, kSaltUnified)));
            EXPECT_TRUE(std::isnan(s.DeltaG(method, salt.na, salt.mg, kSaltUnified)));
            EXPECT_TRUE(std::isnan(s.Tm(method, 1e-6, salt.na, salt.mg, 0.0, kSaltUnified)));
        }
        // No logarithm is taken for the simple rules under the unified method.
        EXPECT_DOUBLE_EQ(s.Tm(kPercentGC, 1e-6, salt.na, salt.mg, 0.0, kSaltUnified), s.TmPercentGC());
    }
    // Na and Mg both 0: the melting temperature is 0 by rule, but the entropy
    // and free energy under the unified method, and the nearest-neighbour Tm
    // called directly, meet ln(0).
    EXPECT_EQ(s.Tm(kUnified, 1e-6, 0.0, 0.0, 0.0, kSaltUnified), 0.0);
    EXPECT_TRUE(std::isnan(s.DeltaS(kUnified, 0.0, 0.0, kSaltUnified)));
    EXPECT_TRUE(std::isnan(s.DeltaG(kUnified, 0.0, 0.0, kSaltUnified)));
    EXPECT_TRUE(std::isnan(s.TmNearestNeighbor(kUnified, 1e-6, 0.0, 0.0, kSaltUnified)));
    EXPECT_TRUE(std::isnan(Sequence("a", kDNA).DeltaS(kUnified, 0.0, 0.0, kSaltUnified)));
    // Without the unified method the entropy needs no salt at all.
    EXPECT_DOUBLE_EQ(s.DeltaS(kUnified, 0.0, 0.0, kWetmur), s.DeltaSUnified());

    // A zero denominator: Breslauer entropy of a sequence without any known
    // step is 0, and ln(0.25 x 4) is 0.
    EXPECT_TRUE(std::isnan(Sequence("nnnn", kDNA).TmNearestNeighbor(kBreslauer, 4.0, 0.05, 0.0, kWetmur)));
}

}  // namespace
