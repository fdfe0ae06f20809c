// Test driver of the generation run: parses a Morvel design file, runs the
// design compiler's generation with a given seed (and optionally a group
// mode, and a work budget for each group in place of the generator's
// own), and prints the outcome and every declared sequence's final text.
//
//     mvlrun <design file> <seed> [<group mode> [<work budget>]]
//
// Output, one item a line:
//     result 1            (or 0 when a group could not be generated)
//     error <text>        the failure text (empty after success)
//     seed <seed>         the seed the run used
//     <name>\t<text>      per declared sequence in id order: its fixed or
//                         generated text (as its type writes it: u for t in
//                         an RNA sequence), else its mask, else nothing
// The seed, the group mode and the budget are whole decimal numbers (seed
// and mode may be negative and fit 32 bits; the budget is unsigned and fits
// 64 bits); seed 0 takes the clock, as in the designtool block.
//
// Exit status: 0 after a run that generated the design, 1 after a run that
// failed (the lines above are printed all the same), 2 for a usage error (too
// few arguments, a seed, mode or budget that is not such a number, a file
// that cannot be read or does not parse), 3 when the compiler or the
// generator threw (the text on standard error).
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>

#include "compiler/mvl_compiler.h"
#include "language/mvl_description.h"
#include "language/mvl_parser.h"
#include "sequence/console.h"

namespace {

// Reads the whole of `text` as a decimal number of type T; false for an empty
// text, any other character (a leading + or space included) or a value T
// cannot hold.
template <typename T>
bool ReadNumber(const char* text, T& value) {
    const char* const end = text + std::strlen(text);
    const std::from_chars_result read = std::from_chars(text, end, value);
    return text != end && read.ec == std::errc() && read.ptr == end;
}

}  // namespace

int main(int argc, char** argv) {
    programName = "mvlrun";
    if (argc < 3) {
        std::cerr << "usage: mvlrun <design file> <seed> [<group mode> [<work budget>]]\n";
        return 2;
    }
    int32_t seed = 0;
    int32_t mode = 0;
    uint64_t budget = 0;
    if (!ReadNumber(argv[2], seed)) {
        std::cerr << "mvlrun: the seed is not a number: " << argv[2] << "\n";
        return 2;
    }
    if (argc > 3 && !ReadNumber(argv[3], mode)) {
        std::cerr << "mvlrun: the group mode is not a number: " << argv[3] << "\n";
        return 2;
    }
    if (argc > 4 && !ReadNumber(argv[4], budget)) {
        std::cerr << "mvlrun: the work budget is not a number: " << argv[4] << "\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "mvlrun: cannot open " << argv[1] << "\n";
        return 2;
    }
    MVLDescription description;
    MVLParser parser(description, &in);
    if (parser.yyparse() != 0 || !parser.Succeeded()) {
        std::cerr << "mvlrun: the design file does not parse\n";
        return 2;
    }

    MVLCompiler compiler;
    bool generated = false;
    try {
        compiler.SetDescription(&description);
        ToolProperties options = description.m_toolProperties;
        options.m_nRandomSeed = seed;
        if (argc > 3) options.m_nGroupMode = mode;
        compiler.SetOptions(options);
        if (argc > 4) compiler.m_generator.m_nWorkBudget = budget;
        generated = compiler.Run();
        std::cout << "result " << (generated ? 1 : 0) << "\n";
        std::cout << "error " << compiler.m_strError << "\n";
        std::cout << "seed " << compiler.m_nSeedUsed << "\n";
    } catch (const std::string& text) {
        std::cerr << text << "\n";
        return 3;
    }
    for (size_t i = 0; i < description.m_vecSequenceDecls.size(); ++i) {
        const uint32_t id = static_cast<uint32_t>(i);
        std::string text;
        if (compiler.m_vecIsFixed[i]) {
            text = compiler.WrittenText(id);
        } else if (description.m_vecSequenceDecls[i]->HasSeqMask()) {
            text = description.m_vecSequenceDecls[i]->m_seqMask.bases;
        }
        std::cout << description.GetSequenceName(id) << "\t" << text << "\n";
    }
    return generated ? 0 : 1;
}
