/*
 * Gives a generator its starting state and stores the caller's settings in it; no graph is built
 * and no sequence generated here. Each setter replaces the whole earlier value, so settings don't
 * accumulate over calls. Vectors, maps and sets are copied in, whereas the pool and the base
 * origins stay the caller's objects and are reached through a pointer. The random source is the
 * one setting that is computed, in two seeding passes.
 */
#include "generator/mvl_generator.h"

// The defaults restrict nothing: a base-strand GC window of 0.0 to 1.0 counts as inactive, and a
// homology maximum of 1.0 turns that test off. The base-strand length of 0 is deliberately no
// usable value, as BuildBaseStrandGraph throws until a length from 1 to 15 and its matching node
// count are set.
MVLGenerator::MVLGenerator()
    : m_pPool(nullptr),
      m_pMaskedStrands(nullptr),
      m_nSeedUsed(0),
      m_pOptions(nullptr),
      m_nBaseStrandLength(0),
      m_dNodeCount(0.0),
      m_dDefaultGCMin(0.0),
      m_dDefaultGCMax(1.0),
      m_dDefaultTmMin(0.0),
      m_dDefaultTmMax(150.0),
      m_dDefaultDGMin(-1e10),
      m_dDefaultDGMax(1e10),
      m_dBaseStrandGCMin(0.0),
      m_dBaseStrandGCMax(1.0),
      m_dHomologyMax(1.0),
      m_bNoGGG(false),
      m_bNoFraying(false),
      m_bNoAuG(false),
      m_bNoGUG(false),
      m_bNoUUG(false),
      m_bNoShorties(false),
      m_nVerbosity(0),
      m_dSampleConc(1e-9),
      m_dNaConc(0.12),
      m_dMgConc(0.0),
      m_dFormamideConc(0.0),
      m_nTmMethod(5),
      m_nSaltMethod(3),
      m_nSequenceCount(0),
      m_pBaseOrigins(nullptr),
      m_nWorkBudget(kDefaultWorkBudget),
      m_nSearchWork(0),
      m_bBudgetExhausted(false) {}

MVLGenerator::~MVLGenerator() = default;

// The pool must outlive its use here. With null, ExtraxtBaseStrands throws, while
// BuildBaseStrandGraph merely skips the no_shorties patterns.
void MVLGenerator::SetPool(std::vector<Sequence>* pool) { m_pPool = pool; }

// At the initial 0, an id k and its complement's id k + N would coincide.
void MVLGenerator::SetSequenceCount(const int32_t& count) { m_nSequenceCount = count; }

void MVLGenerator::SetBaseOrigins(const std::vector<std::vector<uint32_t>>* origins) {
    m_pBaseOrigins = origins;
}

// Passing two empty vectors brings the default bounds back for every member.
void MVLGenerator::SetGCBounds(const std::vector<double>& lower, const std::vector<double>& upper) {
    m_vecGCMin = lower;
    m_vecGCMax = upper;
}

void MVLGenerator::SetTmBounds(const std::vector<double>& lower, const std::vector<double>& upper) {
    m_vecTmMin = lower;
    m_vecTmMax = upper;
}

void MVLGenerator::SetDGBounds(const std::vector<double>& lower, const std::vector<double>& upper) {
    m_vecDGMin = lower;
    m_vecDGMax = upper;
}

// Independent of the bounds: setting those leaves these flags as they were.
void MVLGenerator::SetGCGiven(const std::vector<bool>& given) { m_vecGCGiven = given; }

void MVLGenerator::SetTmGiven(const std::vector<bool>& given) { m_vecTmGiven = given; }

void MVLGenerator::SetDGGiven(const std::vector<bool>& given) { m_vecDGGiven = given; }

void MVLGenerator::SetSameSeq5End(const std::vector<std::vector<uint32_t>>& links) {
    vecSameSeq5End = links;
}

void MVLGenerator::SetSameSeq3End(const std::vector<std::vector<uint32_t>>& links) {
    vecSameSeq3End = links;
}

void MVLGenerator::SetSameBase3End(const std::multimap<int32_t, int32_t>& map) {
    mapSameBase3End = map;
}

void MVLGenerator::SetSameBase5End(const std::multimap<int32_t, int32_t>& map) {
    mapSameBase5End = map;
}

void MVLGenerator::SetComplBase3End(const std::multimap<int32_t, int32_t>& map) {
    mapComplBase3End = map;
}

void MVLGenerator::SetComplBase5End(const std::multimap<int32_t, int32_t>& map) {
    mapComplBase5End = map;
}

void MVLGenerator::SetInterSeqPair3End(const std::set<PathTriple>& pairs) {
    setInterSeqPair3End = pairs;
}

void MVLGenerator::SetInterSeqPair5End(const std::set<PathTriple>& pairs) {
    setInterSeqPair5End = pairs;
}

// As a multimap, it can link one end to several others.
void MVLGenerator::SetSameOrientationEnds(
    const std::multimap<MemberPosition, MemberPosition>& ends) {
    mmpSameOrientationEnd = ends;
}

void MVLGenerator::SetMixedOrientationEnds(
    const std::multimap<MemberPosition, MemberPosition>& ends) {
    mmpMixedOrientationEnd = ends;
}

void MVLGenerator::SetFixedEndBases(const std::multimap<MemberPosition, char>& bases) {
    mmpFixedEndBase = bases;
}

void MVLGenerator::SetRandomSeed(const int32_t& seed) {
    // Start from a fresh source: the key of an earlier negative seed would
    // otherwise survive a later zero or positive seed, and the same seed would
    // not always give the same draws.
    m_rng = RandomGenerator();
    m_rng.SetSeed(seed);
    // For example, a draw of 0.25 gives the derived seed 536870912.
    const double x = m_rng.NextDouble();
    // x lies in [0, 1 - 2^-23], so the product is below 2^31 and fits.
    const int32_t derived = static_cast<int32_t>(x * 2147483648.0);
    m_rng.SetSeed(derived);
    // Keeps the caller's seed, not the derived one, so passing it in again repeats the draws.
    m_nSeedUsed = seed;
}

void MVLGenerator::SetThermoParameters(double sampleConc, double naConc, double mgConc,
                                       double formamideConc, int32_t tmMethod,
                                       int32_t saltMethod) {
    m_dSampleConc = sampleConc;
    m_dNaConc = naConc;
    m_dMgConc = mgConc;
    m_dFormamideConc = formamideConc;
    m_nTmMethod = tmMethod;
    m_nSaltMethod = saltMethod;
}
