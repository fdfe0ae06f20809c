// Test driver of the generation run: parses a Morvel design file, runs the
// design compiler's generation with a given seed (and optionally a group
// mode, and a backtrack budget for each group in place of the generator's
// own), and prints the outcome and every declared sequence's final text.
//
//     mvlrun <design file> <seed> [<group mode> [<backtrack budget>]]
//
// Output, one item a line:
//     result 1            (or 0 when a group could not be generated)
//     error <text>        the failure text (empty after success)
//     seed <seed>         the seed the run used
//     <name>\t<text>      per declared sequence in id order: its fixed or
//                         generated text (as its type writes it: u for t in
//                         an RNA sequence), else its mask, else nothing
// Exit status: 0 after the run (whatever its result), 2 when the file cannot
// be read or parsed, 3 when the compiler or the generator threw (the text on
// standard error).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "compiler/mvl_compiler.h"
#include "language/mvl_description.h"
#include "language/mvl_parser.h"
#include "sequence/console.h"

int main(int argc, char** argv) {
    programName = "mvlrun";
    if (argc < 3) {
        std::cerr << "usage: mvlrun <design file> <seed> [<group mode> [<backtrack budget>]]\n";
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
    try {
        compiler.SetDescription(&description);
        ToolProperties options = description.m_toolProperties;
        options.m_nRandomSeed = static_cast<int32_t>(std::strtol(argv[2], nullptr, 10));
        if (argc > 3)
            options.m_nGroupMode = static_cast<int32_t>(std::strtol(argv[3], nullptr, 10));
        compiler.SetOptions(options);
        if (argc > 4) compiler.m_generator.m_nBacktrackBudget = std::strtoull(argv[4], nullptr, 10);
        const bool generated = compiler.Run();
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
    return 0;
}
