/*
 * Fills one shared store with thermodynamic constants and looks values up in its nested maps. The
 * constructor runs one fill method per parameter set, each copying a constant row array into three
 * parallel maps (enthalpy, entropy, free energy) and then setting the set's single terms. A
 * reference at namespace level forces that construction during static initialisation, and later
 * calls of Store() return the same object. Step and Triplet are static: the caller picks a table
 * from the store and passes it in, and a missing key reads as 0.0.
 */
#include "sequence/nn_parameters.h"

#include <cstddef>

namespace {

// One step with its enthalpy, entropy and free energy.
struct StepRow {
    // Two lower-case letters: the first becomes the outer map key, the second the inner one.
    const char* step;
    double dH;
    double dS;
    double dG;
};

// The sixteen steps of a set, in the order aa, ac, ..., tt.
typedef StepRow StepRows[16];

// Taking a reference to an array of sixteen rows lets the loop run without a count. A set must
// list all sixteen steps: a shorter initialiser would leave rows whose step pointer is null, and
// the loop would read through it.
void FillSet(const StepRows& rows, NNParameters::StepTable& tableH, NNParameters::StepTable& tableS,
             NNParameters::StepTable& tableG) {
    for (const StepRow& row : rows) {
        // The subscript creates the inner map when a first letter is new. The Breslauer row "ac"
        // thus puts -6.5 at tableH['a']['c']; a step listed twice would keep its last value.
        tableH[row.step[0]][row.step[1]] = row.dH;
        tableS[row.step[0]][row.step[1]] = row.dS;
        tableG[row.step[0]][row.step[1]] = row.dG;
    }
}

struct TripletRow {
    const char* key;
    double dH;
    double dS;
    double dG;
};

// Takes a count, unlike FillSet, because the two callers' arrays differ in length: nine mismatch
// rows and six triplet rows.
void FillTriplets(const TripletRow* rows, size_t count, NNParameters::TripletTable& tableH,
                  NNParameters::TripletTable& tableS, NNParameters::TripletTable& tableG) {
    for (size_t i = 0; i < count; ++i) {
        const TripletRow& row = rows[i];
        tableH[row.key[0]][row.key[1]][row.key[2]] = row.dH;
        tableS[row.key[0]][row.key[1]][row.key[2]] = row.dS;
        tableG[row.key[0]][row.key[1]][row.key[2]] = row.dG;
    }
}

// Built during static initialisation of this library, so the store is
// complete before main starts.
[[maybe_unused]] const NNParameters& builtBeforeMain = NNParameters::Store();

}  // namespace

// The plain double members have no initialisers, so each one gets its value only from the fill
// methods. A new term must be assigned there too, or it would be read uninitialised.
NNParameters::NNParameters() { FillAll(); }

// The members are destroyed in reverse order of declaration.
NNParameters::~NNParameters() = default;

const NNParameters& NNParameters::Store() {
    // Built on first use, so a caller during another library's static
    // initialisation still finds it complete.
    static const NNParameters store;
    return store;
}

// Uses find because the subscript operator would insert and is not available on a const map. Keys
// match exactly, so 'A' finds nothing where 'a' does. The 0.0 for an unknown step adds nothing to
// a sum, but the caller gets no other sign that the step was missing.
double NNParameters::Step(const StepTable& table, char first, char second) {
    const auto outer = table.find(first);
    if (outer == table.end()) return 0.0;
    const auto inner = outer->second.find(second);
    return inner == outer->second.end() ? 0.0 : inner->second;
}

// A lookup can stop at any of the three levels. In the mismatch enthalpies (a,c,g) fails at the
// last level and gives 0.0, while (a,c,c) is present with a stored 0.0, so the result alone does
// not tell the two apart.
double NNParameters::Triplet(const TripletTable& table, char first, char second, char third) {
    const auto outer = table.find(first);
    if (outer == table.end()) return 0.0;
    const auto middle = outer->second.find(second);
    if (middle == outer->second.end()) return 0.0;
    const auto inner = middle->second.find(third);
    return inner == middle->second.end() ? 0.0 : inner->second;
}

// The fill methods write to separate members, so their order does not matter, but each must run
// for the store to be complete.
void NNParameters::FillAll() {
    FillBreslauer();
    FillSugimoto();
    FillSantaLucia();
    FillUnified();
    FillTanaka();
    FillMismatchTables();
}

void NNParameters::FillBreslauer() {
    // A step and its reverse complement describe the same pair of strands, so they carry equal
    // values: aa and tt, ac and gt, ag and ct, ca and tg, cc and gg, ga and tc. This holds in all
    // five sets; change both rows together.
    static const StepRows rows = {
        {"aa", -9.1, -24.0, -1.9},  {"ac", -6.5, -17.3, -1.3},  {"ag", -7.8, -20.8, -1.6},
        {"at", -8.6, -23.9, -1.5},  {"ca", -5.8, -12.9, -1.9},  {"cc", -11.0, -26.6, -3.1},
        {"cg", -11.9, -27.8, -3.6}, {"ct", -7.8, -20.8, -1.6},  {"ga", -5.6, -13.5, -1.6},
        {"gc", -11.1, -26.7, -3.1}, {"gg", -11.0, -26.6, -3.1}, {"gt", -6.5, -17.3, -1.3},
        {"ta", -6.0, -16.9, -0.9},  {"tc", -5.6, -13.5, -1.6},  {"tg", -5.8, -12.9, -1.9},
        {"tt", -9.1, -24.0, -1.9},
    };
    FillSet(rows, m_mapBreslauerH, m_mapBreslauerS, m_mapBreslauerG);
    // These free energies fit 25 °C: for aa, -9.1 + 298.15 * 24.0 / 1000 is about -1.9. The
    // Sugimoto and unified rows fit 37 °C instead, so free energies are not directly comparable
    // across the sets. Initiation and symmetry have only a free-energy term here.
    m_dBreslauerInitGCG = 5.0;
    m_dBreslauerInitATG = 6.0;
    m_dBreslauerSymG = 0.4;
}

void NNParameters::FillSugimoto() {
    static const StepRows rows = {
        {"aa", -8.0, -21.9, -1.2},  {"ac", -9.4, -25.5, -1.5},  {"ag", -6.6, -16.4, -1.5},
        {"at", -5.6, -15.2, -0.9},  {"ca", -8.2, -21.0, -1.7},  {"cc", -10.9, -28.4, -2.1},
        {"cg", -11.8, -29.0, -2.8}, {"ct", -6.6, -16.4, -1.5},  {"ga", -8.8, -23.5, -1.5},
        {"gc", -10.5, -26.4, -2.3}, {"gg", -10.9, -28.4, -2.1}, {"gt", -9.4, -25.5, -1.5},
        {"ta", -6.6, -18.4, -0.9},  {"tc", -8.8, -23.5, -1.5},  {"tg", -8.2, -21.0, -1.7},
        {"tt", -8.0, -21.9, -1.2},
    };
    FillSet(rows, m_mapSugimotoH, m_mapSugimotoS, m_mapSugimotoG);
    // Initiation is a single value per quantity, with no split by c or g content. The terms agree
    // at 37 °C: 0.6 + 310.15 * 9.0 / 1000 is about 3.4.
    m_dSugimotoInitH = 0.6;
    m_dSugimotoInitS = -9.0;
    m_dSugimotoSymS = -1.4;
    m_dSugimotoInitG = 3.4;
    m_dSugimotoSymG = 0.4;
}

void NNParameters::FillSantaLucia() {
    static const StepRows rows = {
        {"aa", -8.4, -23.6, -1.02}, {"ac", -8.6, -23.0, -1.43},  {"ag", -6.1, -16.1, -1.16},
        {"at", -6.5, -18.8, -0.73}, {"ca", -7.4, -19.3, -1.38},  {"cc", -6.7, -15.6, -1.77},
        {"cg", -10.1, -25.5, -2.09}, {"ct", -6.1, -16.1, -1.16}, {"ga", -7.7, -20.3, -1.46},
        {"gc", -11.1, -28.4, -2.28}, {"gg", -6.7, -15.6, -1.77}, {"gt", -8.6, -23.0, -1.43},
        {"ta", -6.3, -18.5, -0.6},  {"tc", -7.7, -20.3, -1.46},  {"tg", -7.4, -19.3, -1.38},
        {"tt", -8.4, -23.6, -1.02},
    };
    FillSet(rows, m_mapSantaLuciaH, m_mapSantaLuciaS, m_mapSantaLuciaG);
    // Initiation has entropy and free-energy terms but no enthalpy term, so the free energy comes
    // from entropy alone: 310.15 * 9.0 / 1000 is about 2.8, the AT value.
    m_dSantaLuciaTermTH = 0.4;
    m_dSantaLuciaInitGCS = -5.9;
    m_dSantaLuciaInitATS = -9.0;
    m_dSantaLuciaSymS = -1.4;
    m_dSantaLuciaInitGCG = 1.82;
    m_dSantaLuciaInitATG = 2.8;
    m_dSantaLuciaSymG = 0.4;
    m_dSantaLuciaTermTG = 0.4;
}

void NNParameters::FillUnified() {
    static const StepRows rows = {
        {"aa", -7.9, -22.2, -1.0},   {"ac", -8.4, -22.4, -1.44}, {"ag", -7.8, -21.0, -1.28},
        {"at", -7.2, -20.4, -0.88},  {"ca", -8.5, -22.7, -1.45}, {"cc", -8.0, -19.9, -1.84},
        {"cg", -10.6, -27.2, -2.17}, {"ct", -7.8, -21.0, -1.28}, {"ga", -8.2, -22.2, -1.3},
        {"gc", -9.8, -24.4, -2.24},  {"gg", -8.0, -19.9, -1.84}, {"gt", -8.4, -22.4, -1.44},
        {"ta", -7.2, -21.3, -0.58},  {"tc", -8.2, -22.2, -1.3},  {"tg", -8.5, -22.7, -1.45},
        {"tt", -7.9, -22.2, -1.0},
    };
    FillSet(rows, m_mapUnifiedH, m_mapUnifiedS, m_mapUnifiedG);
    m_dUnifiedTermGCH = 0.1;
    m_dUnifiedTermATH = 2.3;
    // The symmetry term is purely entropic: 310.15 * 1.4 / 1000 is about 0.4, the free-energy term
    // below.
    m_dUnifiedSymH = 0.0;
    m_dUnifiedTermGCS = -2.8;
    m_dUnifiedTermATS = 4.1;
    m_dUnifiedSymS = -1.4;
    m_dUnifiedTermGCG = 0.98;
    m_dUnifiedTermATG = 1.03;
    m_dUnifiedSymG = 0.4;
}

void NNParameters::FillTanaka() {
    static const StepRows rows = {
        {"aa", -8.3, -23.3, -1.04},  {"ac", -9.5, -26.0, -1.49}, {"ag", -8.2, -22.3, -1.33},
        {"at", -8.5, -24.6, -0.91},  {"ca", -8.9, -24.3, -1.51}, {"cc", -8.8, -21.7, -1.9},
        {"cg", -11.4, -29.7, -2.25}, {"ct", -8.2, -22.3, -1.33}, {"ga", -8.7, -23.6, -1.35},
        {"gc", -10.1, -25.4, -2.28}, {"gg", -8.8, -21.7, -1.9},  {"gt", -9.5, -26.0, -1.49},
        {"ta", -6.5, -19.0, -0.6},   {"tc", -8.7, -23.6, -1.35}, {"tg", -8.9, -24.3, -1.51},
        {"tt", -8.3, -23.3, -1.04},
    };
    FillSet(rows, m_mapTanakaH, m_mapTanakaS, m_mapTanakaG);
    // The AT terms come before the GC terms here, the reverse of the order in FillUnified; mind
    // this when copying values between the two.
    m_dTanakaTermATH = 4.4;
    m_dTanakaTermGCH = 1.7;
    m_dTanakaSymH = 0.0;
    m_dTanakaTermATS = 10.7;
    m_dTanakaTermGCS = 2.4;
    m_dTanakaSymS = -1.4;
    m_dTanakaTermATG = 1.19;
    m_dTanakaTermGCG = 1.12;
    m_dTanakaSymG = 0.4;
}

void NNParameters::FillMismatchTables() {
    // Only the entries with published values here; the remaining keys are
    // left out and read as 0.0.
    static const TripletRow mismatches[] = {
        {"aaa", 1.2, 1.7, 0.61},   {"caa", -0.9, -4.2, 0.43}, {"gaa", -2.9, -9.8, 0.17},
        {"taa", 4.7, 12.9, 0.69},  {"acc", 0.0, -4.4, 1.33},  {"agt", 1.0, 0.9, 0.71},
        {"atg", -2.5, -8.3, 0.07}, {"aac", 2.3, 4.6, 0.88},   {"aag", -0.6, -2.3, 0.14},
    };
    // Keys such as "aaa" and "aac" also occur among the mismatches with other values, which is why
    // the two arrays fill separate maps.
    static const TripletRow triplets[] = {
        {"aaa", -4.0, -17.5, 1.66}, {"aac", 10.2, 25.8, 1.95}, {"acg", -1.2, -7.4, 1.07},
        {"cgc", -4.4, -17.8, 1.29}, {"gga", 2.7, 3.6, 1.5},    {"ttt", -8.2, -30.1, 0.96},
    };
    FillTriplets(mismatches, sizeof mismatches / sizeof mismatches[0], m_mapMismatchH,
                 m_mapMismatchS, m_mapMismatchG);
    FillTriplets(triplets, sizeof triplets / sizeof triplets[0], m_mapTripletH, m_mapTripletS,
                 m_mapTripletG);
}
