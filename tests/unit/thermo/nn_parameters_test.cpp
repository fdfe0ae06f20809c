/*
 * Compares the tables inside NNParameters with a second copy of the numbers kept here. An array of
 * member pointers names the fifteen step tables in the same order as the value columns of
 * kPublished, so single loops can check the values, the strand symmetry and the handling of
 * unknown steps for each table. Lookups go through Step and Triplet, mostly on the shared object
 * from Store, and results are compared exactly, without a tolerance.
 */
#include "sequence/nn_parameters.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace {

typedef NNParameters::StepTable StepTable;

// Holds a pointer to member instead of a pointer to a table, so the list needs no NNParameters
// object until a test applies it to one. The name serves only the failure messages.
struct NamedTable {
    const char* name;
    const StepTable NNParameters::*table;
};

// The fifteen step tables in the column order of the published table below.
const NamedTable kTables[15] = {
    {"BreslauerH", &NNParameters::m_mapBreslauerH},   {"BreslauerS", &NNParameters::m_mapBreslauerS},
    {"BreslauerG", &NNParameters::m_mapBreslauerG},   {"SugimotoH", &NNParameters::m_mapSugimotoH},
    {"SugimotoS", &NNParameters::m_mapSugimotoS},     {"SugimotoG", &NNParameters::m_mapSugimotoG},
    {"SantaLuciaH", &NNParameters::m_mapSantaLuciaH}, {"SantaLuciaS", &NNParameters::m_mapSantaLuciaS},
    {"SantaLuciaG", &NNParameters::m_mapSantaLuciaG}, {"UnifiedH", &NNParameters::m_mapUnifiedH},
    {"UnifiedS", &NNParameters::m_mapUnifiedS},       {"UnifiedG", &NNParameters::m_mapUnifiedG},
    {"TanakaH", &NNParameters::m_mapTanakaH},         {"TanakaS", &NNParameters::m_mapTanakaS},
    {"TanakaG", &NNParameters::m_mapTanakaG},
};

// The position in values is the index into kTables, so both orders must change together. For the
// step cg, values[11] is -2.17, and kTables[11] is UnifiedG.
struct PublishedRow {
    const char* step;
    double values[15];
};

// One row per step: Breslauer dH, dS, dG, then Sugimoto, SantaLucia, unified
// and Tanaka, as published.
const PublishedRow kPublished[16] = {
    {"aa", {-9.1, -24.0, -1.9, -8.0, -21.9, -1.2, -8.4, -23.6, -1.02, -7.9, -22.2, -1.0, -8.3, -23.3, -1.04}},
    {"ac", {-6.5, -17.3, -1.3, -9.4, -25.5, -1.5, -8.6, -23.0, -1.43, -8.4, -22.4, -1.44, -9.5, -26.0, -1.49}},
    {"ag", {-7.8, -20.8, -1.6, -6.6, -16.4, -1.5, -6.1, -16.1, -1.16, -7.8, -21.0, -1.28, -8.2, -22.3, -1.33}},
    {"at", {-8.6, -23.9, -1.5, -5.6, -15.2, -0.9, -6.5, -18.8, -0.73, -7.2, -20.4, -0.88, -8.5, -24.6, -0.91}},
    {"ca", {-5.8, -12.9, -1.9, -8.2, -21.0, -1.7, -7.4, -19.3, -1.38, -8.5, -22.7, -1.45, -8.9, -24.3, -1.51}},
    {"cc", {-11.0, -26.6, -3.1, -10.9, -28.4, -2.1, -6.7, -15.6, -1.77, -8.0, -19.9, -1.84, -8.8, -21.7, -1.9}},
    {"cg", {-11.9, -27.8, -3.6, -11.8, -29.0, -2.8, -10.1, -25.5, -2.09, -10.6, -27.2, -2.17, -11.4, -29.7, -2.25}},
    {"ct", {-7.8, -20.8, -1.6, -6.6, -16.4, -1.5, -6.1, -16.1, -1.16, -7.8, -21.0, -1.28, -8.2, -22.3, -1.33}},
    {"ga", {-5.6, -13.5, -1.6, -8.8, -23.5, -1.5, -7.7, -20.3, -1.46, -8.2, -22.2, -1.3, -8.7, -23.6, -1.35}},
    {"gc", {-11.1, -26.7, -3.1, -10.5, -26.4, -2.3, -11.1, -28.4, -2.28, -9.8, -24.4, -2.24, -10.1, -25.4, -2.28}},
    {"gg", {-11.0, -26.6, -3.1, -10.9, -28.4, -2.1, -6.7, -15.6, -1.77, -8.0, -19.9, -1.84, -8.8, -21.7, -1.9}},
    {"gt", {-6.5, -17.3, -1.3, -9.4, -25.5, -1.5, -8.6, -23.0, -1.43, -8.4, -22.4, -1.44, -9.5, -26.0, -1.49}},
    {"ta", {-6.0, -16.9, -0.9, -6.6, -18.4, -0.9, -6.3, -18.5, -0.6, -7.2, -21.3, -0.58, -6.5, -19.0, -0.6}},
    {"tc", {-5.6, -13.5, -1.6, -8.8, -23.5, -1.5, -7.7, -20.3, -1.46, -8.2, -22.2, -1.3, -8.7, -23.6, -1.35}},
    {"tg", {-5.8, -12.9, -1.9, -8.2, -21.0, -1.7, -7.4, -19.3, -1.38, -8.5, -22.7, -1.45, -8.9, -24.3, -1.51}},
    {"tt", {-9.1, -24.0, -1.9, -8.0, -21.9, -1.2, -8.4, -23.6, -1.02, -7.9, -22.2, -1.0, -8.3, -23.3, -1.04}},
};

// Handles lower-case letters only. The default branch serves t, and would also turn any other
// character into a, so callers must pass nothing outside a, c, g and t.
char Complement(char c) {
    switch (c) {
        case 'a': return 't';
        case 'c': return 'g';
        case 'g': return 'c';
        default: return 'a';
    }
}

TEST(NNParameters, StepTablesHoldThePublishedValues) {
    const NNParameters& store = NNParameters::Store();
    for (size_t column = 0; column < 15; ++column) {
        // Indexing and the dot bind tighter than .*, so the member pointer is fetched from the row
        // first and then applied to store.
        const StepTable& table = store.*kTables[column].table;
        // Counting the entries catches surplus keys, which the row lookups below would never
        // touch. Four first letters with sixteen entries in all leave room for exactly the sixteen
        // published steps.
        size_t entries = 0;
        for (const auto& outer : table) entries += outer.second.size();
        EXPECT_EQ(entries, 16u) << kTables[column].name;
        EXPECT_EQ(table.size(), 4u) << kTables[column].name;
        for (const PublishedRow& row : kPublished) {
            // Exact: the stored doubles are the decimal numbers as written.
            EXPECT_EQ(NNParameters::Step(table, row.step[0], row.step[1]), row.values[column])
                << kTables[column].name << " " << row.step;
        }
    }
}

TEST(NNParameters, StepTablesAreSymmetricUnderReverseComplement) {
    const NNParameters& store = NNParameters::Store();
    const std::string letters = "acgt";
    for (const NamedTable& named : kTables) {
        const StepTable& table = store.*named.table;
        for (char first : letters) {
            for (char second : letters) {
                // The opposite strand is read backwards, so the letters swap places as well as
                // being complemented: ac becomes gt, and both hold -6.5 in BreslauerH. The steps
                // at, cg, gc and ta map to themselves and so compare with their own entry.
                EXPECT_EQ(NNParameters::Step(table, first, second),
                          NNParameters::Step(table, Complement(second), Complement(first)))
                    << named.name << " " << first << second;
            }
        }
    }
}

TEST(NNParameters, MissingStepsReadAsZeroAndAddNothing) {
    const NNParameters& store = NNParameters::Store();
    // The misses cover both letters of a step: in na the first letter is unknown, in an the
    // second. Upper case counts as unknown too, so callers must lower the letters before a lookup.
    const char* missing[] = {"an", "na", "nn", "AC", "aC", "ua", "-a", "a-"};
    for (const NamedTable& named : kTables) {
        const StepTable& table = store.*named.table;
        for (const char* step : missing) {
            EXPECT_EQ(NNParameters::Step(table, step[0], step[1]), 0.0) << named.name << " " << step;
        }
        // A lookup through operator[] of a std::map would insert each missing key. The sizes must
        // still be four by four after the misses, since the store is shared by its users.
        EXPECT_EQ(table.size(), 4u) << named.name;
        for (const auto& outer : table) EXPECT_EQ(outer.second.size(), 4u) << named.name;
    }
    // Known steps must still give their own values after the misses.
    EXPECT_EQ(NNParameters::Step(store.m_mapUnifiedG, 'c', 'g'), -2.17);
    EXPECT_EQ(NNParameters::Step(store.m_mapUnifiedG, 't', 'a'), -0.58);
}

TEST(NNParameters, StoreIsOneCompleteInstance) {
    const NNParameters& first = NNParameters::Store();
    // Comparing addresses shows that both calls return the same object, not two equal copies.
    EXPECT_EQ(&first, &NNParameters::Store());
    // A fresh store is filled just like the shared one.
    const NNParameters fresh;
    // Tables are compared by keys and values, so the constructor alone must have filled fresh.
    EXPECT_EQ(fresh.m_mapTanakaS, first.m_mapTanakaS);
    EXPECT_EQ(fresh.m_dTanakaTermATS, first.m_dTanakaTermATS);
    EXPECT_EQ(fresh.m_mapTripletG, first.m_mapTripletG);
}

TEST(NNParameters, MismatchAndTripletEntries) {
    const NNParameters& store = NNParameters::Store();
    // Each key is passed to Triplet letter by letter. A zero result does not prove a key absent:
    // acc is listed with a dH of 0.0, the same value an unknown key gives.
    struct Entry {
        const char* key;
        double dH, dS, dG;
    };
    const Entry mismatches[] = {
        {"aaa", 1.2, 1.7, 0.61},   {"caa", -0.9, -4.2, 0.43}, {"gaa", -2.9, -9.8, 0.17},
        {"taa", 4.7, 12.9, 0.69},  {"acc", 0.0, -4.4, 1.33},  {"agt", 1.0, 0.9, 0.71},
        {"atg", -2.5, -8.3, 0.07}, {"aac", 2.3, 4.6, 0.88},   {"aag", -0.6, -2.3, 0.14},
    };
    for (const Entry& e : mismatches) {
        EXPECT_EQ(NNParameters::Triplet(store.m_mapMismatchH, e.key[0], e.key[1], e.key[2]), e.dH) << e.key;
        EXPECT_EQ(NNParameters::Triplet(store.m_mapMismatchS, e.key[0], e.key[1], e.key[2]), e.dS) << e.key;
        EXPECT_EQ(NNParameters::Triplet(store.m_mapMismatchG, e.key[0], e.key[1], e.key[2]), e.dG) << e.key;
    }
    const Entry triplets[] = {
        {"aaa", -4.0, -17.5, 1.66}, {"aac", 10.2, 25.8, 1.95}, {"acg", -1.2, -7.4, 1.07},
        {"cgc", -4.4, -17.8, 1.29}, {"gga", 2.7, 3.6, 1.5},    {"ttt", -8.2, -30.1, 0.96},
    };
    // The same letters mean different entries in the two families: aaa has a dH of 1.2 as a
    // mismatch and -4.0 here, so a lookup in the wrong table shows.
    for (const Entry& e : triplets) {
        EXPECT_EQ(NNParameters::Triplet(store.m_mapTripletH, e.key[0], e.key[1], e.key[2]), e.dH) << e.key;
        EXPECT_EQ(NNParameters::Triplet(store.m_mapTripletS, e.key[0], e.key[1], e.key[2]), e.dS) << e.key;
        EXPECT_EQ(NNParameters::Triplet(store.m_mapTripletG, e.key[0], e.key[1], e.key[2]), e.dG) << e.key;
    }
    // A mismatch key whose third letter complements the second is no mismatch.
    EXPECT_EQ(NNParameters::Triplet(store.m_mapMismatchH, 'a', 'a', 't'), 0.0);
    // The unknown letter stands last here and first in the next check, so a miss at either end of
    // the key must read as zero.
    EXPECT_EQ(NNParameters::Triplet(store.m_mapTripletS, 'a', 'a', 'n'), 0.0);
    EXPECT_EQ(NNParameters::Triplet(store.m_mapTripletS, 'n', 'a', 'a'), 0.0);
}

}  // namespace
