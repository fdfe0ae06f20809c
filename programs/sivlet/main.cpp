// sivlet: removes every character outside the chosen alphabet from sequences
// read from a file, or typed one at a time at a prompt.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "sequence/console.h"
#include "sequence/sequence.h"
#include "sequence/text_input.h"

namespace {

// Starts with a space because the usage and help texts print it directly behind programName.
const char* const kSynopsis = " [-{h|?}] [-i] [-{dna|rna|iupac}] [<input_file>]";

void PrintUsage() { std::cerr << "usage: " << programName << kSynopsis << '\n'; }

void PrintHelp() {
    const std::string& name = programName;
    std::cout << name << '\n'
              << "version 1.0\n"
              << "sequence cleaner for DNA sequences\n"
              << '\n'
              << "USAGE\n"
              << name << kSynopsis << '\n'
              << '\n'
              << "DESCRIPTION\n"
              << name << " reads DNA sequences from an input file (which contains one\n"
              << "sequence in each line) and writes the sequences without whitespaces etc. to \n"
              << "stdout.\n"
              << "If no input file name is given, " << name << " works interactively:\n"
              << "The user enters a single sequence and " << name
              << "writes the cleaned sequence\n"
              << "to stdout. Entering @ exits the program.\n"
              << '\n'
              << name << " understands the following options:\n"
              << '\n'
              << "-h  Displays this help.\n"
              << "-?  Displays this help.\n"
              << "-i  First column of input file contains sequence IDs.\n"
              << "-dna  Sequences are DNA (default).\n"
              << "-rna  Sequences are RNA, containing U instead of T.\n"
              << "-iupac  Sequences contain incompletely specified bases (according to IUPAC-IUB\n"
              << "    recommendation).\n";
    std::cout.flush();
}

// Ends the run with status 1 when standard output could not take what was written.
void CheckOutput() {
    // The flush forces buffered text out now, so that a failed write shows in the stream state
    // before the test below instead of after the status has been chosen.
    std::cout.flush();
    if (!std::cout) {
        PrintError("could not write output", nullptr);
        std::exit(1);
    }
}

// Cleaning and writing start only after the whole file has been read, so a read error gives status
// 1 and no sequences on standard output. With withIds, vecID[k] must belong to texts[k], because
// the output loop pairs them by index alone.
int RunFileMode(const std::string& fileName, Sequence& working, bool iupac, bool withIds) {
    std::ifstream in;
    if (!OpenInputFile(in, fileName)) {
        std::cerr << programName << ": could not open input file" << fileName << '\n';
        return 1;
    }
    std::vector<std::string> vecID;
    std::vector<std::string> texts;
    const bool complete = ReadSequenceRecords(in, withIds, vecID, texts);
    in.close();
    if (!complete) {
        PrintError("could not read input file", fileName.c_str());
        return 1;
    }
    std::vector<Sequence> vecSeq;
    vecSeq.reserve(texts.size());
    for (const std::string& text : texts) {
        // Each text passes through the one object whose naType the options have set. The copies
        // get no type of their own here, so they depend on this assignment leaving naType as it
        // was.
        working = text;
        vecSeq.push_back(working);
    }
    for (Sequence& sequence : vecSeq) sequence.Clean(iupac);
    for (size_t k = 0; k < vecSeq.size(); ++k) {
        if (withIds) std::cout << vecID[k] << '\t';
        std::cout << vecSeq[k].bases << '\n';
    }
    CheckOutput();
    return 0;
}

// Standard input failed (rather than ended) when its stream or the C stream
// under it reports an error.
bool InputFailed() { return std::cin.bad() || std::ferror(stdin) != 0; }

int RunInteractive(Sequence& working, bool iupac) {
    for (;;) {
        std::cout << "Enter sequence (@ to exit):" << '\n';
        // Flushes the prompt before the program waits for input, and ends the run if nobody can
        // receive it.
        CheckOutput();
        std::string line;
        const bool any = ReadLine(std::cin, line);
        // Comes before the end-of-input test because a failed read may also deliver no line, which
        // would otherwise return status 0.
        if (InputFailed()) {
            PrintError("could not read standard input", nullptr);
            return 1;
        }
        if (!any) return 0;
        // The whole line must be @; a line such as "@acgt" is treated as a sequence.
        if (line == "@") return 0;
        working = line;
        working.Clean(iupac);
        std::cout << working.bases << '\n';
        CheckOutput();
        std::cout << '\n';
        CheckOutput();
        // A last line without a line feed is still cleaned and written; this then ends the loop
        // without another prompt.
        if (std::cin.eof()) return 0;
    }
}

// Leaves through std::exit on its normal paths instead of returning a status. The options act on
// working, iupac and withIds, and withIds matters only in file mode.
int Run(int argc, char** argv) {
    Sequence working(0);
    bool iupac = false;
    bool withIds = false;
    std::string fileName;

    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] != '-') {
            // The first argument without a leading dash ends the option scan, so options behind
            // the file name are ignored. An empty argument also lands here and leads to
            // interactive mode.
            fileName = arg;
            break;
        }
        // Looks at the second character only, so "-help" asks for help too. A lone "-" has the
        // terminating null there and ends up as an illegal option.
        if (arg[1] == 'h' || arg[1] == '?') {
            PrintHelp();
            std::exit(HelpExitStatus());
        }
        if (std::strcmp(arg, "-i") == 0) {
            withIds = true;
        } else if (std::strcmp(arg, "-dna") == 0) {
            working.naType = 0;
        } else if (std::strcmp(arg, "-rna") == 0) {
            working.naType = 1;
        } else if (std::strcmp(arg, "-iupac") == 0) {
            iupac = true;
        } else {
            PrintError("illegal option", arg);
            PrintUsage();
            std::exit(1);
        }
    }

    const int status = fileName.empty() ? RunInteractive(working, iupac)
                                        : RunFileMode(fileName, working, iupac, withIds);
    std::exit(status);
}

}  // namespace

int main(int argc, char** argv) {
    // Must be set first, since the usage, help and error lines print it.
    programName = "sivlet";
    std::exit(RunGuardingMemory(Run, argc, argv));
}
