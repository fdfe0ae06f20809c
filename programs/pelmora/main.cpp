// pelmora: joins every pair of consecutive sequences of a file by a spacer of
// 'n' letters into one hairpin, optionally with a constraint line for RNAfold.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "sequence/console.h"
#include "sequence/sequence.h"
#include "sequence/text_input.h"

namespace {

// Joins consecutive sequences two by two through a spacer and prints each result as one line,
// followed on request by a constraint line of equal length. Run parses the options, reads the
// whole input, cleans the sequences and only then starts writing, so a failed read produces no
// output. Options must come before the file name, because parsing stops there.
const char* const kSynopsis = " [-{h|?}] [-n <number>] [-i] [-c] <input_file>";

void PrintUsage() { std::cerr << "usage: " << programName << kSynopsis << '\n'; }

void PrintHelp() {
    const std::string& name = programName;
    std::cout << name << '\n'
              << "version 1.0\n"
              << "conversion of duplexes to hairpin loops\n"
              << '\n'
              << "USAGE\n"
              << name << kSynopsis << '\n'
              << '\n'
              << "DESCRIPTION\n"
              << name << " reads DNA sequences from an input file (which contains one\n"
              << "sequence in each line) and concatenates each pair of consecutive sequences with\n"
              << "a spacer sequence that will build a hairpin loop with the two sequences as stem\n"
              << "(so that if n sequences are read n/2 hairpin loops are built).\n"
              << "The hairpin sequences are written to stdout.\n"
              << name << " understands the following options:\n"
              << '\n'
              << "-h  Displays this help.\n"
              << "-?  Displays this help.\n"
              << "-n <number>  Sets the number of spacer bases in the loop to <number>. Default is 16.\n"
              << "-i  First column of input file contains sequence IDs (which will be ignored).\n"
              << "-c  Constraint lines for RNAfold are added to the output.\n";
    std::cout.flush();
}

[[noreturn]] void Fail(const char* message, const char* detail) {
    PrintError(message, detail);
    std::exit(1);
}

// Each path ends in std::exit, so control does not return to main from here.
int Run(int argc, char** argv) {
    int32_t spacerLength = 16;
    bool withIds = false;
    bool constraints = false;
    std::string fileName;

    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // The first argument without a leading dash is the file name, and whatever follows it is
        // ignored. An empty argument also ends up here and is then reported as a missing name.
        if (arg[0] != '-') {
            fileName = arg;
            break;
        }
        // Only the letter after the dash counts: -ic acts as -i alone. A single dash has the
        // terminating zero here and falls to the illegal option case.
        switch (arg[1]) {
            case 'h':
            case '?':
                PrintHelp();
                std::exit(HelpExitStatus());
            case 'n': {
                if (i + 1 >= argc) Fail("Spacer length missing", nullptr);
                int32_t value = 0;
                const OptionScan scan = ScanOptionInt(argv[++i], value);
                if (scan == OptionScan::kInvalid) Fail("Spacer length not valid", nullptr);
                // An empty value keeps the length set so far. Zero is accepted and joins the two
                // sequences directly; refusing negative values keeps the later casts to size_t
                // from yielding huge lengths.
                if (scan == OptionScan::kValue) {
                    if (value < 0) Fail("no negative spacer length, please", nullptr);
                    spacerLength = value;
                }
                break;
            }
            case 'i':
                withIds = true;
                break;
            case 'c':
                constraints = true;
                break;
            default:
                PrintError("illegal option", arg);
                PrintUsage();
                std::exit(1);
        }
    }

    if (fileName.empty()) Fail("no input file name given", nullptr);
    std::ifstream in;
    if (!OpenInputFile(in, fileName)) Fail("could not open input file", fileName.c_str());
    std::vector<std::string> ids;  // read past, never used
    std::vector<std::string> texts;
    const bool complete = ReadSequenceRecords(in, withIds, ids, texts);
    in.close();
    if (!complete) Fail("could not read input file", fileName.c_str());

    std::vector<Sequence> vecSeq;
    vecSeq.reserve(texts.size());
    for (const std::string& text : texts) vecSeq.emplace_back(text, 0);
    // Cleaning works in place and removes no entry from the vector, so the pairs are still those
    // of the records read.
    for (Sequence& sequence : vecSeq) sequence.Clean(false);

    const std::string spacer(static_cast<size_t>(spacerLength), 'n');
    const std::string loopMarks(constraints ? static_cast<size_t>(spacerLength) : 0, 'x');
    // Written as i + 1 < size() so that an empty vector does not wrap around. With five sequences
    // i takes 0 and 2, and the fifth, having no partner, is left out.
    for (size_t i = 0; i + 1 < vecSeq.size(); i += 2) {
        const Sequence& first = vecSeq[i];
        const Sequence& second = vecSeq[i + 1];
        std::cout << first.bases << spacer << second.bases << '\n';
        // The hairpin is flushed before the marks below are allocated, so it is already out if
        // that allocation fails.
        std::cout.flush();
        if (constraints) {
            // Made before any of the line is written, so that running out of
            // memory leaves no half line.
            const std::string opening(first.length(), '<');
            const std::string closing(second.length(), '>');
            // In RNAfold's notation < pairs with a later base, > with an earlier one, and x stays
            // unpaired. Two sequences of four letters with -n 3 give <<<<xxx>>>>, one mark for
            // each letter of the hairpin above it.
            std::cout << opening << loopMarks << closing << '\n';
            std::cout.flush();
        }
        if (!std::cout) break;
    }
    std::cout.flush();
    // The stream keeps its error state, so a failure that broke the loop is still seen here. Fewer
    // than two sequences give no output and status 0.
    if (!std::cout) Fail("could not write output", nullptr);
    std::exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    programName = "pelmora";
    std::exit(RunGuardingMemory(Run, argc, argv));
}
