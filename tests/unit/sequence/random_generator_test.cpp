/*
 * Checks a generator that hashes a key and a counter with Psdes and turns the low 23 bits of the
 * right word into a double from 0 up to but not including 1. Each draw advances the counter. A
 * negative counter makes the next draw take its negation as the key and restart counting at 1, so
 * SetSeed and overflow share one path.
 */
#include "sequence/random_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

std::vector<double> Draw(RandomGenerator& g, int n) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(g.NextDouble());
    return v;
}

TEST(RandomGenerator, PsdesPublishedValues) {
    struct Case { uint32_t left, right, wantLeft, wantRight; };
    const Case cases[] = {
        {1, 1, 0x604D1DCEu, 0x509C0C23u},
        {1, 99, 0xD97F8571u, 0xA66CB41Au},
        {99, 1, 0x7822309Du, 0x64300984u},
        {99, 99, 0xD7F376F0u, 0x59BA89EBu},
    };
    for (const Case& c : cases) {
        uint32_t l = c.left, r = c.right;
        RandomGenerator::Psdes(l, r);
        EXPECT_EQ(l, c.wantLeft);
        EXPECT_EQ(r, c.wantRight);
    }
}

TEST(RandomGenerator, NewEqualsSeedOne) {
    RandomGenerator a, b;
    // A new generator has key 0 and counter 1, and a positive seed sets only the counter.
    b.SetSeed(1);
    EXPECT_EQ(Draw(a, 20), Draw(b, 20));
}

TEST(RandomGenerator, NegativeSeedRestartsAndRekeys) {
    RandomGenerator g;
    g.SetSeed(-5);
    const std::vector<double> first = Draw(g, 10);
    EXPECT_EQ(g.Key(), 5u);
    g.SetSeed(-5);
    EXPECT_EQ(Draw(g, 10), first);
    RandomGenerator h;
    h.SetSeed(5);
    EXPECT_NE(Draw(h, 10), first);

    RandomGenerator k;
    k.SetSeed(-7);
    k.NextDouble();
    // The draw used counter 1 and then advanced it.
    EXPECT_EQ(k.Counter(), 2);
    EXPECT_EQ(k.Key(), 7u);
}

TEST(RandomGenerator, ValuesAreMultiplesOfTwoToMinus23) {
    RandomGenerator g;
    g.SetSeed(-12345);
    for (int i = 0; i < 10000; ++i) {
        const double v = g.NextDouble();
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
        const double scaled = v * 8388608.0;
        ASSERT_EQ(scaled, std::floor(scaled));
    }
}

// Drawing at INT32_MAX wraps the counter to INT32_MIN. That is negative, so the second draw
// rekeys, uses counter 1 and leaves 2.
TEST(RandomGenerator, CounterWrapsAndRekeys) {
    RandomGenerator g;
    g.SetSeed(INT32_MAX);
    g.NextDouble();
    EXPECT_EQ(g.Counter(), INT32_MIN);
    g.NextDouble();
    // The most negative value negates to its own bit pattern.
    EXPECT_EQ(g.Key(), 0x80000000u);
    EXPECT_EQ(g.Counter(), 2);
}

TEST(RandomGenerator, FirstValueMatchesHash) {
    RandomGenerator g;
    g.SetSeed(-1);
    uint32_t l = 1, r = 1;
    RandomGenerator::Psdes(l, r);
    EXPECT_EQ(g.NextDouble(), static_cast<double>(r & 0x7FFFFFu) / 8388608.0);
}


// Recomputes a draw independently of generator state, so expected streams can be written as key
// and counter pairs.
double HashValue(uint32_t key, uint32_t counter) {
    uint32_t l = key, r = counter;
    RandomGenerator::Psdes(l, r);
    return static_cast<double>(r & 0x7FFFFFu) / 8388608.0;
}

TEST(RandomGenerator, StreamIsTheHashOfKeyAndCounter) {
    // A negative seed: key |s|, counter 1, 2, ...
    RandomGenerator g;
    g.SetSeed(-5);
    for (uint32_t c = 1; c <= 5; ++c) EXPECT_EQ(g.NextDouble(), HashValue(5, c)) << c;
    // A zero or positive seed only moves the counter; the key stays 5.
    g.SetSeed(3);
    EXPECT_EQ(g.NextDouble(), HashValue(5, 3));
    EXPECT_EQ(g.NextDouble(), HashValue(5, 4));
    EXPECT_EQ(g.Key(), 5u);
    // On a new generator the key is 0.
    RandomGenerator h;
    h.SetSeed(0);
    EXPECT_EQ(h.NextDouble(), HashValue(0, 0));
    EXPECT_EQ(h.NextDouble(), HashValue(0, 1));
}

}  // namespace
