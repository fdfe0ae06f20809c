// Uniform random doubles in [0,1): a counter hashed under a key by a
// four-round pseudo-DES hash; the same seed gives the same stream everywhere.
#ifndef SEQUENCE_RANDOM_GENERATOR_H
#define SEQUENCE_RANDOM_GENERATOR_H

#include <cstdint>

class RandomGenerator {
public:
    RandomGenerator();
    ~RandomGenerator();

    // Sets the counter; the key stays. A negative value asks for the key |value|
    // at the next draw.
    void SetSeed(const int32_t& seed);
    double NextDouble();
    static void Psdes(uint32_t& leftWord, uint32_t& rightWord);

    int32_t Counter() const { return m_nCounter; }
    uint32_t Key() const { return m_nKey; }

private:
    int32_t m_nCounter;
    uint32_t m_nKey;
};

#endif
