// A nucleic-acid sequence: its type (0 DNA, 1 RNA; every other value behaves
// as DNA) and its letters, stored unchanged, case included.
#ifndef SEQUENCE_SEQUENCE_H
#define SEQUENCE_SEQUENCE_H

#include <cstdint>
#include <map>
#include <ostream>
#include <string>

class RandomGenerator;

// The three alphabets that cleaning keeps.
extern const char* const kAlphabetDNA;    // "acgtACGT"
extern const char* const kAlphabetRNA;    // "acguACGU"
extern const char* const kAlphabetIUPAC;  // "acgturymkswbdhvACGTURYMKSWBDHV"

// The marker for "no position": all bits set.
constexpr uint32_t kNoPosition = 0xFFFFFFFFu;

class Sequence {
public:
    // Nucleic-acid type: 0 DNA, 1 RNA (2 PNA and any other value behave as DNA).
    int32_t naType;
    // The letters.
    std::string bases;

    explicit Sequence(const int32_t& type);
    Sequence(const Sequence& other);
    // Moving hands the letters over cheaply (growing vectors of sequences).
    Sequence(Sequence&& other) noexcept;
    Sequence(const std::string& text, const int32_t& type);
    Sequence(const char* text, const int32_t& type);
    Sequence(uint32_t count, char letter, const int32_t& type);
    virtual ~Sequence();

    // Copies the other's letters only; this sequence keeps its type.
    Sequence& operator=(const Sequence& other);
    Sequence& operator=(Sequence&& other) noexcept;
    Sequence& operator=(const std::string& text);
    // This sequence's type, its letters followed by the other's.
    Sequence operator+(const Sequence& other) const;
    Sequence& operator+=(const Sequence& other);

    // Always of type DNA. Throws std::out_of_range when pos > length().
    Sequence SubSequence(uint32_t pos, uint32_t len) const;
    const char* c_str() const;
    uint32_t length() const;
    // pos == length() refers to the terminating zero; a read beyond it yields
    // a zero letter (and nothing may be written there).
    char& operator[](uint32_t pos);
    const char& operator[](uint32_t pos) const;
    uint32_t find_first_not_of(const char* set, uint32_t pos) const;
    uint32_t find_last_not_of(const char* set, uint32_t pos) const;

    bool EqualsIgnoringCase(const Sequence& other) const;
    std::string ToLowerCopy(const std::string& text) const;
    void Clean(bool iupac);
    bool IsConcrete() const;
    char ComplementBase(const char& letter) const;
    Sequence ReverseComplement() const;

    // Thermodynamics.
    double GCRatio() const;
    double Tm(const int32_t& tmMethod, const double& sampleConc, const double& na,
              const double& mg, const double& formamide, const int32_t& saltMethod) const;
    double TmNearestNeighbor(const int32_t& tmMethod, const double& sampleConc, const double& na,
                             const double& mg, const int32_t& saltMethod) const;
    double TmWallace() const;
    double TmPercentGC() const;
    double DeltaH(const int32_t& method) const;
    double DeltaS(const int32_t& method, const double& na, const double& mg,
                  const int32_t& saltMethod) const;
    double DeltaG(const int32_t& method, const double& na, const double& mg,
                  const int32_t& saltMethod) const;
    double DeltaHBreslauer() const;
    double DeltaSBreslauer() const;
    double DeltaGBreslauer() const;
    double DeltaHSugimoto() const;
    double DeltaSSugimoto() const;
    double DeltaGSugimoto() const;
    double DeltaHSantaLucia() const;
    double DeltaSSantaLucia() const;
    double DeltaGSantaLucia() const;
    double DeltaHUnified() const;
    double DeltaSUnified() const;
    double DeltaGUnified() const;
    double DeltaHTanaka() const;
    double DeltaSTanaka() const;
    double DeltaGTanaka() const;

    // Gap-free similarity, 0 to 1.
    double Homology(const Sequence& other, const bool& relativeToShorter, const bool& print) const;

    // Distance measures.
    bool operator<(const Sequence& other) const;
    uint32_t HammingDistance(const Sequence& other) const;
    uint32_t HMeasure(const Sequence& other) const;
    uint32_t HDistance(const Sequence& other) const;
    uint32_t EditDistance(const Sequence& other) const;
    double GlobalAlignment(const Sequence& other, const double& match, const double& mismatch,
                           const double& gapOpen, const double& gapExtension) const;
    uint32_t LongestCommonSubstring(const Sequence& other) const;
    uint32_t LongestCommonSubsequence(const Sequence& other) const;

    uint32_t LZComplexity() const;
    uint32_t LZComplexityMin(const uint32_t& m) const;
    double LZDistance1(const Sequence& other) const;
    double LZDistance2(const Sequence& other) const;
    double LZDistance3(const Sequence& other, const uint32_t& m) const;
    double LZDistance4(const Sequence& other, const uint32_t& m) const;

    void CountLTuples(const uint32_t& L, std::map<Sequence, uint32_t>& table) const;
    double LTupleDistanceE(const Sequence& other, const uint32_t& L) const;
    double LTupleDistance2(const Sequence& other, const uint32_t& lower, const uint32_t& upper) const;
    double LTupleDistanceSE(const Sequence& other, const uint32_t& L) const;
    double LTupleDistanceSEStar(const Sequence& other, const uint32_t& lower,
                                const uint32_t& upper) const;
    double LTupleDistanceLCC(const Sequence& other, const uint32_t& L) const;
    double LTupleDistanceCos(const Sequence& other, const uint32_t& L) const;
    double LTupleDistanceEvol(const Sequence& other, const uint32_t& L) const;
    uint32_t CommonLTuples(const Sequence& other, const uint32_t& L) const;

    // Replaces the letters by `length` random bases; keeps the type.
    void Randomize(uint32_t length, RandomGenerator& generator);
};

// Writes the letters only.
std::ostream& operator<<(std::ostream& out, const Sequence& sequence);

#endif
