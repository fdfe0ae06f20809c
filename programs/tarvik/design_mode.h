// tarvik's design-file mode (-d): parses a Morvel design file and writes the
// design compiler's sequence-pool report to standard output.
#ifndef PROGRAMS_TARVIK_DESIGN_MODE_H
#define PROGRAMS_TARVIK_DESIGN_MODE_H

#include <cstdint>
#include <string>

// What the command line gives the mode.
struct DesignModeOptions {
    std::string inputFile;     // empty when no file name was given
    std::string lastArgument;  // the detail of "cannot open input file"
    bool rtf = false;          // -r
    bool separate = false;     // -s
    bool lowerRead = false;    // -l was given (also with an empty value)
    int32_t lower = 4;         // the -l value
};

// Runs the mode and returns the exit status: 0 after the report, 1 when the
// file cannot be opened or read, the parse fails, or the compiler or the generator
// refuses the design (an n_b the analysis cannot take, a design whose
// junction contexts exceed the enumeration limit). Every failure has its
// error line on standard error; what was written to standard output stays.
int RunDesignMode(const DesignModeOptions& options);

#endif
