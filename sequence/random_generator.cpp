/*
 * Each draw hashes the key and the counter together, makes a double from 23 bits of the result and
 * advances the counter. A negative counter is first turned into a new key, and counting restarts
 * at 1.
 */
#include "sequence/random_generator.h"

#include <cstring>

RandomGenerator::RandomGenerator() : m_nCounter(1), m_nKey(0) {}

RandomGenerator::~RandomGenerator() = default;

void RandomGenerator::SetSeed(const int32_t& seed) { m_nCounter = seed; }

void RandomGenerator::Psdes(uint32_t& leftWord, uint32_t& rightWord) {
    static const uint32_t c1[4] = {0xBAA96887u, 0x1E17D32Cu, 0x03BCDC3Cu, 0x0F33D1B2u};
    static const uint32_t c2[4] = {0x4B0F3B58u, 0xE874F0C3u, 0x6955C5A6u, 0x55A7CA46u};
    for (int i = 0; i < 4; ++i) {
        const uint32_t a = rightWord ^ c1[i];
        const uint32_t lo = a & 0xFFFFu;
        const uint32_t hi = a >> 16;
        // Unsigned arithmetic wraps modulo 2^32, which the hash relies on.
        const uint32_t b = lo * lo + ~(hi * hi);
        const uint32_t t = ((b >> 16) | (b << 16)) ^ c2[i];
        const uint32_t newRight = leftWord ^ (t + lo * hi);
        leftWord = rightWord;
        rightWord = newRight;
    }
}

double RandomGenerator::NextDouble() {
    if (m_nCounter < 0) {
        // Two's-complement negation on the unsigned pattern: the most negative
        // value keeps its bit pattern, with no signed overflow.
        m_nKey = 0u - static_cast<uint32_t>(m_nCounter);
        m_nCounter = 1;
    }
    uint32_t left = m_nKey;
    uint32_t right = static_cast<uint32_t>(m_nCounter);
    Psdes(left, right);
    // The exponent bits of 1.0 with 23 random fraction bits give a float in [1,2): fraction
    // 0x400000 is 1.5, so the draw returns 0.5.
    const uint32_t pattern = 0x3F800000u | (right & 0x007FFFFFu);
    float one_to_two;
    static_assert(sizeof(float) == sizeof(uint32_t), "IEEE single precision expected");
    std::memcpy(&one_to_two, &pattern, sizeof one_to_two);
    const double value = static_cast<double>(one_to_two) - 1.0;
    // Adding as unsigned avoids signed overflow; past the largest value the counter turns negative
    // and the next draw rekeys.
    m_nCounter = static_cast<int32_t>(static_cast<uint32_t>(m_nCounter) + 1u);
    return value;
}
