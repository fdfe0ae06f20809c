// The parts the two distance calculator programs share: the command line,
// help and usage, the sequence-file reader and the buffered table output.
#ifndef DISTANCE_CALCULATOR_H
#define DISTANCE_CALCULATOR_H

#include <cstdint>
#include <cstdio>
#include <list>
#include <string>
#include <vector>

#include "distance/selection.h"
#include "sequence/sequence.h"

namespace distance {

extern const char* const kDefaultSelection;  // "Hamc;Hme;Hmec;Hdi;Homc;Edic"

// What sets one calculator program apart from the other.
struct CalculatorProgram {
    const char* synopsis;
    const MeasureTable* table;
    const char* helpCompares;  // help line: how pairs are formed
    const char* helpPairs;     // help line: which pairs
    bool tablesOption;         // the program has -t
    bool (*parse)(const std::string&, std::vector<uint32_t>&, std::vector<char>&, std::list<double>&);
};

struct CalculatorOptions {
    bool identifiers = false;
    bool perMeasureTables = false;  // -t n
    std::vector<uint32_t> vecMeasure;
    std::vector<char> vecCompl;
    std::list<double> lstParam;
    std::string inputName;
};

// Reads the arguments, parses the default selection when no -m string was
// given and checks that there is an input file name. Help ends the process
// with status 0, every error with its message and status 1.
CalculatorOptions ReadCommandLine(int argc, char** argv, const CalculatorProgram& program);

void PrintUsage(const CalculatorProgram& program);
void PrintHelp(const CalculatorProgram& program);

// How a line's letters become a sequence.
enum class LineRule {
    KeepRawThenClean,  // every non-empty line is kept and cleaned; it may end up empty
    CleanThenKeep,     // a line is kept only if cleaning leaves a letter
};

// Reads a sequence file, one sequence a line; with identifiers the first
// word of a line is the identifier of that line's sequence, and a line that
// gives no sequence gives no identifier either. Every sequence is cleaned to
// the DNA letters. Returns false when the file cannot be opened or read.
bool ReadSequenceFile(const std::string& name, bool identifiers, LineRule rule,
                      std::vector<Sequence>& vecSeq, std::vector<std::string>& vecID);

// Reads the input file of the options, ending the process with "could not
// open input file" and status 1 when that fails.
void ReadPoolOrExit(const CalculatorOptions& options, LineRule rule, std::vector<Sequence>& vecSeq,
                    std::vector<std::string>& vecID);

// Standard output through one large buffer; on a terminal every line is
// written at once.
class TableOutput {
public:
    TableOutput();
    ~TableOutput();
    void Text(const std::string& text) { m_buffer += text; }
    void Text(const char* text) { m_buffer += text; }
    void Char(char c) { m_buffer += c; }
    void Unsigned(uint64_t value);
    void Double(double value);
    // A measure's value in its form: unsigned decimal or the default double form.
    void Value(MeasureKind kind, double value);
    void EndLine();
    // Writes what is left; false when standard output failed.
    bool Finish();

private:
    void Flush();
    std::string m_buffer;
    bool m_lineByLine;
    bool m_failed = false;
};

// The header of the one-table form: "pair", then a tab and the label of
// every measure.
void WritePairHeader(TableOutput& out, const std::vector<SelectedMeasure>& measures);

// The label of sequence i (0-based): its number from 1, or its identifier.
void WriteSequenceLabel(TableOutput& out, const std::vector<std::string>& vecID, size_t i);

// Writes the rest of the output and ends the process: status 0, or after a
// failed write "could not write output" and status 1.
[[noreturn]] void FinishOrExit(TableOutput& out);

}  // namespace distance

#endif
