/*
 * Checks the error line written to std::cerr, the guard that turns memory exhaustion into that
 * line and a status, and the clock seed. Output is caught by lending std::cerr a string buffer for
 * the length of one call. Expected lines start with the global programName, so the tests that
 * print save it, set their own name and put it back at the end.
 */
#include "sequence/console.h"

#include <gtest/gtest.h>

#include <iostream>
#include <new>
#include <sstream>
#include <vector>

namespace {

std::string CaptureError(const char* message, const char* detail) {
    std::ostringstream captured;
    std::streambuf* old = std::cerr.rdbuf(captured.rdbuf());
    PrintError(message, detail);
    // The old buffer must return before `captured` is destroyed, or std::cerr would keep a pointer
    // to a dead one.
    std::cerr.rdbuf(old);
    return captured.str();
}

TEST(Console, PrintErrorLine) {
    const std::string saved = programName;
    programName = "tarvik";
    EXPECT_EQ(CaptureError("illegal option", "-x"), "tarvik: Error: illegal option  -x\n");
    EXPECT_EQ(CaptureError("lower bound missing", nullptr), "tarvik: Error: lower bound missing\n");
    // An empty detail still brings its two separating spaces; only null leaves them out.
    EXPECT_EQ(CaptureError("m", ""), "tarvik: Error: m  \n");
    programName = saved;
}

int RunsOutOfMemory(int, char**) { throw std::bad_alloc(); }
int OutgrowsAnyMemory(int, char**) {
    std::vector<int> huge;
    // One element past max_size() makes reserve throw before it allocates, so the test needs no
    // real memory.
    huge.reserve(huge.max_size() + 1);  // std::length_error
    return 0;
}
int Returns(int argc, char**) { return argc; }

TEST(Console, MemoryExhaustionEndsWithErrorLineAndStatusOne) {
    const std::string saved = programName;
    programName = "drovask";
    struct Case {
        int (*work)(int, char**);
        const char* message;  // null: the default text
        int status;
        std::string stderrText;
    };
    const Case cases[] = {
        {RunsOutOfMemory, nullptr, 1, "drovask: Error: out of memory\n"},
        {OutgrowsAnyMemory, nullptr, 1, "drovask: Error: out of memory\n"},
        {RunsOutOfMemory, "not enough memory for the table", 1,
         "drovask: Error: not enough memory for the table\n"},
        {Returns, nullptr, 3, ""},
    };
    for (const Case& c : cases) {
        std::ostringstream captured;
        std::streambuf* old = std::cerr.rdbuf(captured.rdbuf());
        // Null selects the call without a message, which exercises the default text. The 3 is the
        // argc that Returns hands back as its status.
        const int status = c.message == nullptr ? RunGuardingMemory(c.work, 3, nullptr)
                                                : RunGuardingMemory(c.work, 3, nullptr, c.message);
        std::cerr.rdbuf(old);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(captured.str(), c.stderrText);
    }
    programName = saved;
}

TEST(Console, TimeSeedIsClockSeconds) {
    const int32_t a = TimeSeed();
    const int32_t b = TimeSeed();
    // Two calls may straddle a second boundary, so a difference of 1 is allowed.
    EXPECT_LE(b - a, 1);
    EXPECT_GT(a, 1600000000);
}

}  // namespace
