/*
 * Checks the exact text of error lines written to standard error and that the time-based seed
 * follows the clock.
 */
#include "sequence/console.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

namespace {

std::string CaptureError(const char* message, const char* detail) {
    std::ostringstream captured;
    // The old buffer must return before captured is destroyed, or cerr would point at a dead
    // buffer.
    std::streambuf* old = std::cerr.rdbuf(captured.rdbuf());
    PrintError(message, detail);
    std::cerr.rdbuf(old);
    return captured.str();
}

TEST(Console, PrintErrorLine) {
    const std::string saved = programName;
    programName = "tarvik";
    EXPECT_EQ(CaptureError("illegal option", "-x"), "tarvik: Error: illegal option  -x\n");
    EXPECT_EQ(CaptureError("lower bound missing", nullptr), "tarvik: Error: lower bound missing\n");
    EXPECT_EQ(CaptureError("m", ""), "tarvik: Error: m  \n");
    programName = saved;
}

TEST(Console, TimeSeedIsClockSeconds) {
    const int32_t a = TimeSeed();
    const int32_t b = TimeSeed();
    // The clock may tick once between the calls.
    EXPECT_LE(b - a, 1);
    EXPECT_GT(a, 1600000000);
}

}  // namespace
