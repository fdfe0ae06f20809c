// The table writer's number form against the C library's "%g".
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "distance/calculator.h"

namespace {

std::string Formatted(double value) {
    char text[64];
    const size_t length = distance::FormatDouble(value, text);
    return std::string(text, length);
}

std::string Printed(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

TEST(FormatDouble, WritesWhatPrintfWrites) {
    const double inf = std::numeric_limits<double>::infinity();
    // Whole numbers on both sides of one million (where the exponent form
    // begins), zeros of both signs, fractions, rounding to six digits, and
    // the values that are not numbers.
    const double values[] = {0.0,      -0.0,      1.0,        -1.0,      7.0,         999999.0, -999999.0,
                             1e6,      -1e6,      999999.5,   999999.4,  1000001.0,   123456.0, 1234567.0,
                             0.5,      -0.25,     2.66667,    1e-5,      0.0001,      1e300,    4294967295.0,
                             9007199254740993.0, 65536.0, 30.452675, inf, -inf, std::nan(""), -std::nan("")};
    for (const double v : values) EXPECT_EQ(Formatted(v), Printed(v)) << v;
}

TEST(FormatDouble, RandomValuesOfEveryMagnitude) {
    std::mt19937_64 random(3);
    for (int t = 0; t < 200000; ++t) {
        double v;
        switch (t % 3) {
            case 0: v = static_cast<double>(static_cast<int64_t>(random() % 4000000) - 2000000); break;
            case 1: v = std::ldexp(static_cast<double>(random() % 1000000), static_cast<int>(random() % 80) - 40); break;
            default: {
                const uint64_t bits = random();
                std::memcpy(&v, &bits, sizeof v);
            }
        }
        if (random() % 2) v = -v;
        ASSERT_EQ(Formatted(v), Printed(v)) << v;
    }
}

}  // namespace
