// drovask: writes random DNA sequences of a fixed length, or of lengths drawn
// between two bounds, one a line, to standard output or to a file.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "sequence/base_codes.h"
#include "sequence/console.h"
#include "sequence/random_generator.h"
#include "sequence/sequence.h"
#include "sequence/text_input.h"

// Turns command line options into random DNA sequences, written one to a line. Run reads the
// options, seeds a RandomGenerator, and for each sequence fixes a length, has Randomize refill one
// reused Sequence, and writes it out. Letters come from the seeded RandomGenerator, lengths from a
// separate LengthGenerator that the seed does not touch. Faults in the options end the program
// with status 1 before any sequence is written, and a failed write stops the loop and is reported
// after it.
void Sequence::Randomize(uint32_t length, RandomGenerator& generator) {
    // Resizing first makes each index below valid and drops letters left from a longer earlier
    // sequence. Each letter then takes one draw, so the letters depend only on the seed and on the
    // lengths generated before.
    bases.resize(length);
    for (uint32_t i = 0; i < length; ++i) {
        // NextDouble is below 1, so 4x is below 4.
        bases[i] = LetterOfCode(static_cast<uint32_t>(4.0 * generator.NextDouble()));
    }
}

namespace {

const char* const kSynopsis =
    " [-{h|?}] [-n <number>] [-l <number> [-u <number>]] [-s <number>] [-o <output_file>] [-i]";

void PrintUsage() { std::cerr << "usage: " << programName << kSynopsis << '\n'; }

void PrintHelp() {
    const std::string& name = programName;
    std::cout << name << '\n'
              << "version 1.01\n"
              << "random DNA sequences generator\n"
              << '\n'
              << "USAGE\n"
              << name << kSynopsis << '\n'
              << '\n'
              << "DESCRIPTION\n"
              << name << " generates a number of random DNA sequences with a given length.\n"
              << name << " understands the following options:\n"
              << '\n'
              << "-h  Displays this help.\n"
              << "-?  Displays this help.\n"
              << "-n <number>  Set number of sequences to be generated to <number> (default 100).\n"
              << "-l <number>  Set length (or lower bound for length) of sequences to be generated\n"
              << "    to <number> (default 20).\n"
              << "-u <number>  Set upper bound for length of sequences to be generated to <number>.\n"
              << "    If this parameter is set, the length of each sequence is chosen randomly between\n"
              << "    the number given by -l and <number>.\n"
              << "-s <number>  Initialize pseudo random number generator with <number> as seed.\n"
              << "    If <number> is 0 (default), system time is taken as random seed.\n"
              << "-o <output_file>  Write output to file <output_file>. If no output file name\n"
              << "    is given, " << name << " writes its output to standard output.\n"
              << "-i  Add sequence IDs as first column to output.\n";
    // Brings any write error into the state of std::cout before the caller goes on to
    // HelpExitStatus.
    std::cout.flush();
}

[[noreturn]] void Fail(const char* message) {
    PrintError(message, nullptr);
    std::exit(1);
}

// The lengths' own linear congruential generator: the same lengths on every
// platform and in every run.
class LengthGenerator {
public:
    // Advances the state modulo 2^32 and returns its bits 16 to 30, a value from 0 to 32767. The
    // first call turns state 1 into 214013 + 2531011 = 2745024 and returns 2745024 >> 16 = 41.
    uint32_t Next() {
        m_nState = m_nState * 214013u + 2531011u;
        return (m_nState >> 16) & 0x7FFFu;
    }

private:
    // The fixed start makes the lengths repeat from run to run, whatever -s says.
    uint32_t m_nState = 1;
};

// A numeric option: the next argument scanned as a 32-bit integer. Returns
// true when a value was read; an empty value leaves everything unchanged.
bool ReadNumber(int argc, char** argv, int& i, int32_t& value, const char* missing,
                const char* invalid, const char* negative) {
    if (i + 1 >= argc) Fail(missing);
    // i is the caller's loop index, so the loop in Run does not meet the value again as an option.
    // The argument is taken whatever it starts with, which lets a value such as -5 reach the scan.
    ++i;
    int32_t scanned = 0;
    const OptionScan scan = ScanOptionInt(argv[i], scanned);
    if (scan == OptionScan::kInvalid) Fail(invalid);
    if (scan == OptionScan::kNothing) return false;
    // A null message means that negative numbers are allowed, as for the seed.
    if (negative != nullptr && scanned < 0) Fail(negative);
    value = scanned;
    return true;
}

int Run(int argc, char** argv) {
    int32_t count = 100;
    int32_t lower = 20;
    int32_t upper = 0;
    bool drawLengths = false;
    int32_t seed = 0;
    std::string outputName;
    bool withIds = false;

    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "-?") == 0) {
            PrintHelp();
            std::exit(HelpExitStatus());
        } else if (std::strcmp(arg, "-l") == 0) {
            ReadNumber(argc, argv, i, lower, "length missing", "length not valid",
                       "no negative length, please");
        } else if (std::strcmp(arg, "-u") == 0) {
            // Lengths are drawn only if a number was really read. An empty value leaves
            // drawLengths as it was, so every sequence keeps the length given by -l unless another
            // -u supplies a number.
            if (ReadNumber(argc, argv, i, upper, "upper bound missing", "upper bound not valid",
                           "no negative upper bound, please")) {
                drawLengths = true;
            }
        } else if (std::strcmp(arg, "-n") == 0) {
            ReadNumber(argc, argv, i, count, "number of sequences missing",
                       "number of sequences not valid", "no negative number of sequences, please");
        } else if (std::strcmp(arg, "-s") == 0) {
            ReadNumber(argc, argv, i, seed, "random seed missing", "random seed not valid", nullptr);
        } else if (std::strcmp(arg, "-o") == 0) {
            if (i + 1 >= argc) Fail("output file name");
            outputName = argv[++i];
        } else if (std::strcmp(arg, "-i") == 0) {
            withIds = true;
        } else {
            PrintError("illegal option", arg);
            PrintUsage();
            std::exit(1);
        }
    }

    // Checked after all options are read, so -l and -u may come in either order. The default lower
    // bound counts too: -u 10 alone fails against 20. Passing this check also guarantees that span
    // is at least 1 wherever it is used as a divisor.
    if (drawLengths && upper < lower) Fail("upper bound lower than lower bound");

    std::ofstream file;
    if (!outputName.empty()) {
        file.open(outputName, std::ios::out | std::ios::trunc);
        if (!file.is_open()) {
            std::cerr << programName << ": could not open output file" << outputName << '\n';
            std::exit(1);
        }
    }
    // An empty name, given or by default, selects standard output; the same test decides below
    // whether there is a file to close.
    std::ostream& out = outputName.empty() ? std::cout : file;

    RandomGenerator generator;
    // The time seed is used for one draw only, and that draw, scaled to 31 bits, becomes the real
    // seed. As x is below 1, the product stays below 2^31 and fits an int32_t; x = 0.5 gives
    // 1073741824.
    if (seed == 0) {
        generator.SetSeed(TimeSeed());
        const double x = generator.NextDouble();
        generator.SetSeed(static_cast<int32_t>(x * 2147483648.0));
    } else {
        generator.SetSeed(seed);
    }

    LengthGenerator lengths;
    // The span and the counter in 64 bits: l = 0 with u = 2^31 - 1 spans 2^31
    // lengths, and k runs up to 2^31 - 1 inclusive.
    const int64_t span = static_cast<int64_t>(upper) - lower + 1;
    Sequence working(0);
    for (int64_t k = 1; k <= count; ++k) {
        int64_t length = lower;
        // Both bounds can occur. With -l 20 -u 30 the span is 11, and the first draw, 41, gives 41
        // % 11 = 8 and so a length of 28. Without -u the span may be zero or negative, but it is
        // not used then.
        if (drawLengths) length += lengths.Next() % span;
        working.Randomize(static_cast<uint32_t>(length), generator);
        if (withIds) out << k << '\t';
        out << working.bases << '\n';
        // Flushing after each sequence makes a write error visible to the test below at once,
        // rather than after many more sequences.
        out.flush();
        if (!out) break;
    }

    // Closed by hand because std::exit does not destroy local objects, and because a failing close
    // sets the stream's fail bit, which the next test reads.
    if (!outputName.empty()) file.close();
    if (!out || (!outputName.empty() && file.fail())) {
        PrintError(outputName.empty() ? "could not write output" : "could not write output file",
                   outputName.empty() ? nullptr : outputName.c_str());
        std::exit(1);
    }
    std::exit(0);
}

}  // namespace

// The name is set first because the usage, help and error texts printed during Run use it.
int main(int argc, char** argv) {
    programName = "drovask";
    std::exit(RunGuardingMemory(Run, argc, argv));
}
