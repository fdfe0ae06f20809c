#include "sequence/console.h"

#include <cstdio>
#include <ctime>
#include <iostream>
#include <new>
#include <stdexcept>

std::string programName;

void PrintError(const char* message, const char* detail) {
    std::cerr << programName << ": Error: " << message;
    if (detail != nullptr) std::cerr << "  " << detail;
    std::cerr << '\n';
    std::cerr.flush();
}

int HelpExitStatus() {
    std::cout.flush();
    if (std::cout) return 0;
    PrintError("could not write output", nullptr);
    return 1;
}

int RunGuardingMemory(int (*work)(int, char**), int argc, char** argv, const char* message) {
    try {
        return work(argc, argv);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    std::cout.flush();
    std::fflush(stdout);
    PrintError(message, nullptr);
    return 1;
}

void Trace(const std::string& /*message*/, const int32_t& /*level*/) {}

int32_t TimeSeed() {
    // The low 32 bits of the clock, reinterpreted as signed (well defined in C++17
    // through the unsigned conversion; wraps after 2038 instead of overflowing).
    const uint32_t bits = static_cast<uint32_t>(static_cast<uint64_t>(std::time(nullptr)));
    return static_cast<int32_t>(bits);
}
