#include "programs/tarvik/design_mode.h"

#include <cstdio>
#include <string>

#include "compiler/mvl_compiler.h"
#include "language/mvl_description.h"
#include "language/mvl_parser.h"
#include "language/properties.h"
#include "sequence/console.h"

namespace {

// Process-wide: the design description, then the parser that fills it from
// standard input.
MVLDescription g_description;
MVLParser g_parser(g_description);

// Writes the failure as an error line behind whatever the report has written.
int Fail(const char* message) {
    std::fflush(stdout);
    PrintError(message, nullptr);
    return 1;
}

}  // namespace

int RunDesignMode(const DesignModeOptions& options) {
    MVLCompiler compiler;
    ToolProperties tools;

    // The design file becomes standard input for the parser, until exit.
    if (std::freopen(options.inputFile.c_str(), "r", stdin) == nullptr) {
        PrintError("cannot open input file", options.lastArgument.c_str());
        return 1;
    }
    // A parse can also end early without a diagnostic (input ending inside a
    // statement, stacks full); its description is incomplete and must not be
    // compiled either.
    const int parsed = g_parser.yyparse();
    // A read error (a directory, a failing device) ends the input like its
    // end would; the design read so far is not the file's.
    if (std::ferror(stdin)) {
        PrintError("cannot open input file", options.lastArgument.c_str());
        return 1;
    }
    if (parsed != 0 || !g_parser.Succeeded()) {
        PrintError("Error found in input file.", nullptr);
        return 1;
    }

    // A design without a pool runs with the pool defaults; the pool record
    // made for it takes a -l value like a declared one.
    if (g_description.m_vecPools.empty()) g_description.NewPool();

    try {
        compiler.SetDescription(&g_description);
        tools.m_bRtf = options.rtf;
        tools.m_bSeparateGroups = options.separate;
        compiler.SetOptions(tools);
        if (options.lowerRead) {
            PoolProperties& pool = g_description.m_vecPools.front();
            pool.m_nUniquenessMin = options.lower;
            pool.m_bUniquenessGiven = true;
        }
        compiler.WriteReappearingBaseStrands(g_description, stdout);
    } catch (const std::string& text) {
        return Fail(text.c_str());
    }

    if (std::fflush(stdout) != 0 || std::ferror(stdout)) return Fail("could not write output");
    return 0;
}
