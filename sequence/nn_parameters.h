// Nearest-neighbour thermodynamic parameters of five published DNA parameter
// sets (Breslauer 1986, Sugimoto 1996, SantaLucia 1996, the unified set of
// SantaLucia 1998, Tanaka), with internal-mismatch and triplet tables.
//
// Units: enthalpy and free energy in kcal/mol, entropy in cal/(K mol).
// Step tables are keyed by lower-case letters: table[first][second] holds the
// value of the step whose 5' letter is `first`.
#ifndef SEQUENCE_NN_PARAMETERS_H
#define SEQUENCE_NN_PARAMETERS_H

#include <map>

class NNParameters {
public:
    typedef std::map<char, std::map<char, double>> StepTable;
    typedef std::map<char, std::map<char, std::map<char, double>>> TripletTable;

    // Builds every table and fills it with the published values.
    NNParameters();
    ~NNParameters();
    NNParameters(const NNParameters&) = delete;
    NNParameters& operator=(const NNParameters&) = delete;

    // The process-wide store, complete before main starts and read-only
    // afterwards; it is destroyed at exit.
    static const NNParameters& Store();

    // The value of the step (first, second), or 0.0 when the table has no such
    // step. Never adds an entry, so a shared store stays unchanged.
    static double Step(const StepTable& table, char first, char second);
    // The value of the key (first, second, third), or 0.0 when it is missing.
    static double Triplet(const TripletTable& table, char first, char second, char third);

    // Step tables: dH, dS and dG of each set.
    StepTable m_mapBreslauerH;
    StepTable m_mapBreslauerS;
    StepTable m_mapBreslauerG;
    StepTable m_mapSugimotoH;
    StepTable m_mapSugimotoS;
    StepTable m_mapSugimotoG;
    StepTable m_mapSantaLuciaH;
    StepTable m_mapSantaLuciaS;
    StepTable m_mapSantaLuciaG;
    StepTable m_mapUnifiedH;
    StepTable m_mapUnifiedS;
    StepTable m_mapUnifiedG;
    StepTable m_mapTanakaH;
    StepTable m_mapTanakaS;
    StepTable m_mapTanakaG;

    // Initiation, terminal and symmetry terms. "GC" terms apply when the
    // sequence holds at least one c or g (or to a G·C end), "AT" terms when it
    // holds none (or to an A·T end); symmetry terms apply to a sequence that
    // equals its own reverse complement.
    double m_dBreslauerInitGCG;
    double m_dBreslauerInitATG;
    double m_dBreslauerSymG;
    double m_dSugimotoInitH;
    double m_dSugimotoInitS;
    double m_dSugimotoSymS;
    double m_dSugimotoInitG;
    double m_dSugimotoSymG;
    double m_dSantaLuciaTermTH;  // once for a first letter t, once for a last letter a
    double m_dSantaLuciaInitGCS;
    double m_dSantaLuciaInitATS;
    double m_dSantaLuciaSymS;
    double m_dSantaLuciaInitGCG;
    double m_dSantaLuciaInitATG;
    double m_dSantaLuciaSymG;
    double m_dSantaLuciaTermTG;  // once for a first letter t, once for a last letter a
    double m_dUnifiedTermGCH;
    double m_dUnifiedTermATH;
    double m_dUnifiedSymH;
    double m_dUnifiedTermGCS;
    double m_dUnifiedTermATS;
    double m_dUnifiedSymS;
    double m_dUnifiedTermGCG;
    double m_dUnifiedTermATG;
    double m_dUnifiedSymG;
    double m_dTanakaTermATH;
    double m_dTanakaTermGCH;
    double m_dTanakaSymH;
    double m_dTanakaTermATS;
    double m_dTanakaTermGCS;
    double m_dTanakaSymS;
    double m_dTanakaTermATG;
    double m_dTanakaTermGCG;
    double m_dTanakaSymG;

    // Internal mismatches, keyed by (first letter, second letter, letter of the
    // opposite strand facing the second letter), and triplets. Only the
    // published entries listed in the fill are present; nothing reads them.
    TripletTable m_mapMismatchH;
    TripletTable m_mapMismatchS;
    TripletTable m_mapMismatchG;
    TripletTable m_mapTripletH;
    TripletTable m_mapTripletS;
    TripletTable m_mapTripletG;

private:
    void FillAll();
    void FillBreslauer();
    void FillSugimoto();
    void FillSantaLucia();
    void FillUnified();
    void FillTanaka();
    void FillMismatchTables();
};

#endif
