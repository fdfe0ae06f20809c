// tarvik: checks a pool of sequences for n_b-uniqueness.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "programs/tarvik/design_mode.h"
#include "programs/tarvik/uniqueness_check.h"
#include "sequence/console.h"
#include "sequence/sequence.h"
#include "sequence/text_input.h"

namespace {

const char kSynopsis[] = " [-{h|?}] [-l <number>] [-u <number>] [-i] [-r] [-s] [-d] <input_file>";

// What the command line asks for.
struct Options {
    std::string inputFile;
    int32_t lower = 4;
    int32_t upper = 10;
    bool identifiers = false;
    bool rtf = false;
    bool separate = false;
    bool designFile = false;
    bool lowerRead = false;
    // The last argument of the command line (empty without arguments): the
    // design-file mode names it when the file cannot be opened.
    std::string lastArgument;
};

void PrintUsage() {
    std::cerr << "usage: " << programName << kSynopsis << std::endl;
}

void PrintHelp() {
    const char* const lines[] = {
        "version 1.03",
        "check for n_b-uniqueness",
        "",
        "USAGE",
        nullptr,  // program name and synopsis
        "",
        "DESCRIPTION",
        nullptr,  // program name and the first line of the description
        "sequence in each line) and checks this pool for n_b-uniqueness, where n_b runs",
        "from a lower to an upper bound. For each value of n_b, all base strands of",
        "length n_b are extracted, and those appearing more than once (incl. complement)",
        "are written to stdout, along with number of appearances, numbers of sequences",
        "and positions in these sequences.",
        nullptr,  // program name and the options line
        "",
        "-h  Displays this help.",
        "-?  Displays this help.",
        "-l <number>  Sets the lower bound for n_b to <number>. Default is 4.",
        "-u <number>  Sets the upper bound for n_b to <number>. Default is 10.",
        "-i  the first column in the input file contains sequence IDs.",
        "-r  output is in rich text format (RTF).",
        "-s  seperate groups of occurences by empty lines.",
        "-d  input is in Morvel format.",
    };
    const char* const named[] = {
        kSynopsis,
        " reads DNA sequences from an input file (which contains one",
        " understands the following options:",
    };
    std::cout << programName << std::endl;
    size_t next = 0;
    for (const char* line : lines) {
        if (line == nullptr) {
            std::cout << programName << named[next++] << std::endl;
        } else {
            std::cout << line << std::endl;
        }
    }
}

// Reads the value of -l or -u from argv[i + 1]. Returns false (after the
// error line) when it is missing or unreadable; an empty value leaves the
// bound as it is.
bool ReadBound(int argc, char** argv, int& i, int32_t& bound, const char* missing,
               const char* invalid) {
    if (i + 1 >= argc) {
        PrintError(missing, nullptr);
        return false;
    }
    ++i;
    int32_t value = 0;
    switch (ScanOptionInt(argv[i], value)) {
        case OptionScan::kValue:
            bound = value;
            return true;
        case OptionScan::kNothing:
            return true;
        case OptionScan::kInvalid:
            break;
    }
    PrintError(invalid, nullptr);
    return false;
}

// Reads the options. Returns -1 to go on, or the exit status.
int ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] != '-') {
            // The input file; anything behind it is ignored.
            options.inputFile = arg;
            break;
        }
        switch (arg[1]) {
            case 'h':
            case '?':
                PrintHelp();
                return HelpExitStatus();
            case 'l':
                if (!ReadBound(argc, argv, i, options.lower, "lower bound missing",
                               "lower bound not valid"))
                    return 1;
                options.lowerRead = true;
                break;
            case 'u':
                if (!ReadBound(argc, argv, i, options.upper, "upper bound missing",
                               "upper bound not valid"))
                    return 1;
                break;
            case 'i':
                options.identifiers = true;
                break;
            case 'r':
                options.rtf = true;
                break;
            case 's':
                options.separate = true;
                break;
            case 'd':
                options.designFile = true;
                break;
            default:
                PrintError("illegal option", arg);
                PrintUsage();
                return 1;
        }
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Design-file mode (-d). It receives the options as read (input file name,
// -r, -s, -l and whether -l was read, the last argument) and returns the
// exit status.
int RunDesignFile(const Options& options) {
    DesignModeOptions design;
    design.inputFile = options.inputFile;
    design.lastArgument = options.lastArgument;
    design.rtf = options.rtf;
    design.separate = options.separate;
    design.lowerRead = options.lowerRead;
    design.lower = options.lower;
    return RunDesignMode(design);
}
// ---------------------------------------------------------------------------

// The plain road: read the pool, clean it, write the report.
int RunPlainPool(const Options& options) {
    if (options.inputFile.empty()) {
        PrintError("no input file name given", nullptr);
        return 1;
    }
    std::ifstream in;
    // A directory opens but cannot be read; it counts as a file that does not open.
    if (!OpenInputFile(in, options.inputFile)) {
        PrintError("could not open input file", options.inputFile.c_str());
        return 1;
    }
    // Each identifier stays with the sequence of its own line.
    std::vector<std::string> vecID;
    std::vector<std::string> vecText;
    const bool readAll = ReadSequenceRecords(in, options.identifiers, vecID, vecText);
    in.close();
    if (!readAll) {
        PrintError("could not open input file", options.inputFile.c_str());
        return 1;
    }
    std::vector<Sequence> vecSeq;
    vecSeq.reserve(vecText.size());
    for (std::string& text : vecText) {
        vecSeq.emplace_back(0);
        vecSeq.back().bases = std::move(text);
        vecSeq.back().Clean(false);
    }
    std::vector<std::string>().swap(vecText);

    // The report reads the bounds as unsigned, so a negative one is refused.
    const uint32_t lower = static_cast<uint32_t>(options.lower);
    const uint32_t upper = static_cast<uint32_t>(options.upper);
    // Refused bounds are a failure like any other.
    if (!AnalyzeUniqueness(vecID, vecSeq, stdout, lower, upper, options.separate, options.rtf))
        return 1;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        PrintError("could not write output", nullptr);
        return 1;
    }
    return 0;
}

int Run(int argc, char** argv) {
    Options options;
    if (argc > 1) options.lastArgument = argv[argc - 1];
    const int status = ParseOptions(argc, argv, options);
    if (status >= 0) return status;
    if (options.designFile) return RunDesignFile(options);
    return RunPlainPool(options);
}

}  // namespace

int main(int argc, char** argv) {
    programName = "tarvik";
    std::exit(RunGuardingMemory(Run, argc, argv));
}
