// GC ratio, melting temperature and nearest-neighbour enthalpy, entropy and
// free energy of a sequence taken as one strand of a perfectly paired duplex.
//
// Where a formula meets an impossible value (the logarithm of a concentration
// that is 0 or negative, a division by zero) the result is NaN, which fails
// every bound test written as "min <= v && v <= max".
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "sequence/nn_parameters.h"
#include "sequence/sequence.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
// Gas constant in cal/(K mol).
const double kGasConstant = 1.987;
const double kKelvinOffset = 273.15;

const int32_t kTmWallace = 0;
const int32_t kTmPercentGC = 1;
const int32_t kBreslauer = 2;
const int32_t kSugimoto = 3;
const int32_t kSantaLucia = 4;
const int32_t kUnified = 5;
const int32_t kTanaka = 6;

const int32_t kSaltWetmur = 0;
const int32_t kSaltSantaLucia = 1;
const int32_t kSaltCantorSchimmel = 2;
const int32_t kSaltUnified = 3;

bool IsGC(char c) { return c == 'c' || c == 'C' || c == 'g' || c == 'G'; }

bool IsATEnd(char c) { return c == 'a' || c == 'A' || c == 't' || c == 'T'; }

bool IsNearestNeighborMethod(int32_t method) { return method >= kBreslauer && method <= kTanaka; }

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool HasGC(const std::string& bases) {
    for (char c : bases) {
        if (IsGC(c)) return true;
    }
    return false;
}

// The sum of the table's step values over all neighbouring letter pairs,
// compared in lower case; a step the table lacks adds 0.
double StepSum(const std::string& bases, const NNParameters::StepTable& table) {
    double sum = 0.0;
    for (size_t i = 0; i + 1 < bases.size(); ++i) {
        sum += NNParameters::Step(table, Lower(bases[i]), Lower(bases[i + 1]));
    }
    return sum;
}

// Na + 4 sqrt(Mg) in mol/L.
double SaltEquivalent(double na, double mg) { return na + 4.0 * std::sqrt(mg); }

// ln(Na_eq), or NaN when Na_eq is not positive (a negative Mg gives NaN too).
double LogSaltEquivalent(double na, double mg) {
    const double naEq = SaltEquivalent(na, mg);
    return naEq > 0.0 ? std::log(naEq) : kNaN;
}

// The sequence equals its own reverse complement, ignoring case.
bool IsSymmetric(const Sequence& sequence) {
    return sequence.EqualsIgnoringCase(sequence.ReverseComplement());
}

const NNParameters& Parameters() { return NNParameters::Store(); }

// The sums of the sets with per-end terms (unified, Tanaka): step sum, the
// symmetry term, then one end term for the first and one for the last letter.
// Only a, A, t, T are A·T ends; every other letter is a G·C end.
double EndTermSum(const Sequence& sequence, const NNParameters::StepTable& table, double symmetry,
                  double atEnd, double gcEnd) {
    const std::string& bases = sequence.bases;
    if (bases.empty()) return 0.0;
    double sum = StepSum(bases, table);
    if (IsSymmetric(sequence)) sum += symmetry;
    sum += IsATEnd(bases.front()) ? atEnd : gcEnd;
    sum += IsATEnd(bases.back()) ? atEnd : gcEnd;
    return sum;
}

}  // namespace

double Sequence::GCRatio() const {
    if (bases.empty()) return 0.0;
    uint32_t count = 0;
    for (char c : bases) {
        if (IsGC(c)) ++count;
    }
    return static_cast<double>(count) / static_cast<double>(bases.size());
}

double Sequence::Tm(const int32_t& tmMethod, const double& sampleConc, const double& na,
                    const double& mg, const double& formamide, const int32_t& saltMethod) const {
    if (bases.empty() || (na == 0.0 && mg == 0.0) || static_cast<uint32_t>(tmMethod) > 6u) {
        return 0.0;
    }
    double base;
    if (tmMethod == kTmWallace) {
        base = TmWallace();
    } else if (tmMethod == kTmPercentGC) {
        base = TmPercentGC();
    } else {
        base = TmNearestNeighbor(tmMethod, sampleConc, na, mg, saltMethod);
    }

    double salt = 0.0;
    if (saltMethod == kSaltWetmur || saltMethod == kSaltSantaLucia ||
        saltMethod == kSaltCantorSchimmel) {
        const double naEq = SaltEquivalent(na, mg);
        if (!(naEq > 0.0)) return kNaN;
        if (saltMethod == kSaltWetmur) {
            salt = 16.6 * std::log10(naEq / (1.0 + 0.7 * naEq));
        } else if (saltMethod == kSaltSantaLucia) {
            salt = 12.5 * std::log10(naEq);
        } else {
            salt = 16.6 * std::log10(naEq);
        }
    }
    // The unified correction (and every unknown salt method) adds nothing here:
    // it is part of the nearest-neighbour entropy.
    return base + salt - 0.72 * formamide;
}

double Sequence::TmNearestNeighbor(const int32_t& tmMethod, const double& sampleConc,
                                   const double& na, const double& mg,
                                   const int32_t& saltMethod) const {
    if (bases.empty()) return 0.0;
    if (!IsNearestNeighborMethod(tmMethod)) return 0.0;
    // Self-complementary strands pair with themselves, so the whole sample
    // concentration counts; otherwise a quarter of it. Breslauer always uses
    // the quarter.
    const double strandFactor =
        (tmMethod != kBreslauer && IsSymmetric(*this)) ? 1.0 : 0.25;
    const double concentration = strandFactor * sampleConc;
    if (!(concentration > 0.0)) return kNaN;
    const double denominator = DeltaS(tmMethod, na, mg, saltMethod) +
                               kGasConstant * std::log(concentration);
    if (denominator == 0.0) return kNaN;
    return 1000.0 * DeltaH(tmMethod) / denominator - kKelvinOffset;
}

double Sequence::TmWallace() const {
    double tm = 0.0;
    for (char c : bases) tm += IsGC(c) ? 4.0 : 2.0;
    return tm;
}

double Sequence::TmPercentGC() const {
    if (bases.empty()) return 0.0;
    return 81.5 + 0.41 * (100.0 * GCRatio()) - 500.0 / static_cast<double>(bases.size());
}

double Sequence::DeltaH(const int32_t& method) const {
    if (bases.empty()) return 0.0;
    switch (method) {
        case kBreslauer: return DeltaHBreslauer();
        case kSugimoto: return DeltaHSugimoto();
        case kSantaLucia: return DeltaHSantaLucia();
        case kUnified: return DeltaHUnified();
        case kTanaka: return DeltaHTanaka();
        default: return 0.0;
    }
}

double Sequence::DeltaS(const int32_t& method, const double& na, const double& mg,
                        const int32_t& saltMethod) const {
    if (bases.empty()) return 0.0;
    double s;
    switch (method) {
        case kBreslauer: s = DeltaSBreslauer(); break;
        case kSugimoto: s = DeltaSSugimoto(); break;
        case kSantaLucia: s = DeltaSSantaLucia(); break;
        case kUnified: s = DeltaSUnified(); break;
        case kTanaka: s = DeltaSTanaka(); break;
        default: return 0.0;
    }
    if (saltMethod == kSaltUnified) {
        const double steps = static_cast<double>(bases.size() - 1);
        s += 0.368 * steps * LogSaltEquivalent(na, mg);
    }
    return s;
}

double Sequence::DeltaG(const int32_t& method, const double& na, const double& mg,
                        const int32_t& saltMethod) const {
    if (bases.empty()) return 0.0;
    double g;
    switch (method) {
        case kBreslauer: g = DeltaGBreslauer(); break;
        case kSugimoto: g = DeltaGSugimoto(); break;
        case kSantaLucia: g = DeltaGSantaLucia(); break;
        case kUnified: g = DeltaGUnified(); break;
        case kTanaka: g = DeltaGTanaka(); break;
        default: return 0.0;
    }
    if (saltMethod == kSaltUnified) {
        const double steps = static_cast<double>(bases.size() - 1);
        g -= 0.114 * steps * LogSaltEquivalent(na, mg);
    }
    return g;
}

// Per-set sums. Terms are added in a fixed order: step sum, initiation,
// symmetry, first-letter term, last-letter term. The first and last letters
// are compared as stored; a one-letter sequence has the same first and last
// letter, which then counts twice. An empty sequence gives 0 (it would
// otherwise count as symmetric and collect the initiation terms).

double Sequence::DeltaHBreslauer() const {
    if (bases.empty()) return 0.0;
    return StepSum(bases, Parameters().m_mapBreslauerH);
}

double Sequence::DeltaSBreslauer() const {
    if (bases.empty()) return 0.0;
    return StepSum(bases, Parameters().m_mapBreslauerS);
}

double Sequence::DeltaGBreslauer() const {
    if (bases.empty()) return 0.0;
    const NNParameters& p = Parameters();
    double g = StepSum(bases, p.m_mapBreslauerG);
    g += HasGC(bases) ? p.m_dBreslauerInitGCG : p.m_dBreslauerInitATG;
    if (IsSymmetric(*this)) g += p.m_dBreslauerSymG;
    return g;
}

double Sequence::DeltaHSugimoto() const {
    if (bases.empty()) return 0.0;
    const NNParameters& p = Parameters();
    return StepSum(bases, p.m_mapSugimotoH) + p.m_dSugimotoInitH;
}

double Sequence::DeltaSSugimoto() const {
    if (bases.empty()) return 0.0;
    const NNParameters& p = Parameters();
    double s = StepSum(bases, p.m_mapSugimotoS) + p.m_dSugimotoInitS;
    if (IsSymmetric(*this)) s += p.m_dSugimotoSymS;
    return s;
}

double Sequence::DeltaGSugimoto() const {
    if (bases.empty()) return 0.0;
    const NNParameters& p = Parameters();
    double g = StepSum(bases, p.m_mapSugimotoG) + p.m_dSugimotoInitG;
    if (IsSymmetric(*this)) g += p.m_dSugimotoSymG;
    return g;
}

double Sequence::DeltaHSantaLucia() const {
    if (bases.empty()) return 0.0;
    const NNParameters& p = Parameters();
    double h = StepSum(bases, p.m_mapSantaLuciaH);
    if (bases.front() == 't' || bases.front() == 'T') h += p.m_dSantaLuciaTermTH;
    if (bases.back() == 'a' || bases.back() == 'A') h += p.m_dSantaLuciaTermTH;
    return h;
}

double Sequence::DeltaSSantaLucia() const {
    if (bases.empty()) return 0.0;
    const NNParameters& p = Parameters();
    double s = StepSum(bases, p.m_mapSantaLuciaS);
    s += HasGC(bases) ? p.m_dSantaLuciaInitGCS : p.m_dSantaLuciaInitATS;
    if (IsSymmetric(*this)) s += p.m_dSantaLuciaSymS;
    return s;
}

double Sequence::DeltaGSantaLucia() const {
    if (bases.empty()) return 0.0;
    const NNParameters& p = Parameters();
    double g = StepSum(bases, p.m_mapSantaLuciaG);
    g += HasGC(bases) ? p.m_dSantaLuciaInitGCG : p.m_dSantaLuciaInitATG;
    if (IsSymmetric(*this)) g += p.m_dSantaLuciaSymG;
    if (bases.front() == 't' || bases.front() == 'T') g += p.m_dSantaLuciaTermTG;
    if (bases.back() == 'a' || bases.back() == 'A') g += p.m_dSantaLuciaTermTG;
    return g;
}

double Sequence::DeltaHUnified() const {
    const NNParameters& p = Parameters();
    return EndTermSum(*this, p.m_mapUnifiedH, p.m_dUnifiedSymH, p.m_dUnifiedTermATH,
                      p.m_dUnifiedTermGCH);
}

double Sequence::DeltaSUnified() const {
    const NNParameters& p = Parameters();
    return EndTermSum(*this, p.m_mapUnifiedS, p.m_dUnifiedSymS, p.m_dUnifiedTermATS,
                      p.m_dUnifiedTermGCS);
}

double Sequence::DeltaGUnified() const {
    const NNParameters& p = Parameters();
    return EndTermSum(*this, p.m_mapUnifiedG, p.m_dUnifiedSymG, p.m_dUnifiedTermATG,
                      p.m_dUnifiedTermGCG);
}

double Sequence::DeltaHTanaka() const {
    const NNParameters& p = Parameters();
    return EndTermSum(*this, p.m_mapTanakaH, p.m_dTanakaSymH, p.m_dTanakaTermATH,
                      p.m_dTanakaTermGCH);
}

double Sequence::DeltaSTanaka() const {
    const NNParameters& p = Parameters();
    return EndTermSum(*this, p.m_mapTanakaS, p.m_dTanakaSymS, p.m_dTanakaTermATS,
                      p.m_dTanakaTermGCS);
}

double Sequence::DeltaGTanaka() const {
    const NNParameters& p = Parameters();
    return EndTermSum(*this, p.m_mapTanakaG, p.m_dTanakaSymG, p.m_dTanakaTermATG,
                      p.m_dTanakaTermGCG);
}
