// The parts the two distance calculator programs share: the command line,
// help and usage, the sequence-file reader and the buffered table output.
#ifndef DISTANCE_CALCULATOR_H
#define DISTANCE_CALCULATOR_H

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <list>
#include <memory>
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

// The default floating-point form of an output stream (at most six
// significant digits, as "%g" writes it) of value, into text (at least 32
// bytes, not terminated); returns the number of bytes.
size_t FormatDouble(double value, char* text);

// Standard output through one large buffer. On a terminal every line is
// written at once; into a file or a pipe the complete lines are written
// when the buffer is full and whenever about a fifth of a second has passed,
// so that a slow table shows its rows as they come.
class TableOutput {
public:
    TableOutput();
    ~TableOutput();
    TableOutput(const TableOutput&) = delete;
    TableOutput& operator=(const TableOutput&) = delete;
    void Text(const std::string& text) { Append(text.data(), text.size()); }
    void Text(const char* text) { Append(text, std::strlen(text)); }
    void Char(char c) {
        *Room(1) = c;
        ++m_used;
    }
    void Unsigned(uint64_t value) {
        char* text = Room(kNumberBytes);
        m_used += static_cast<size_t>(std::to_chars(text, text + kNumberBytes, value).ptr - text);
    }
    void Double(double value) { m_used += FormatDouble(value, Room(kNumberBytes)); }
    // A measure's value in its form: unsigned decimal or the default double form.
    void Value(MeasureKind kind, double value);
    void EndLine();
    // Writes what is left; false when standard output failed.
    bool Finish();

private:
    static constexpr size_t kNumberBytes = 32;
    char* Room(size_t bytes) {
        if (m_buffer.size() - m_used < bytes) m_buffer.resize(std::max(2 * m_buffer.size(), m_used + bytes));
        return m_buffer.data() + m_used;
    }
    void Append(const char* text, size_t bytes) {
        std::memcpy(Room(bytes), text, bytes);
        m_used += bytes;
    }
    void Flush();
    std::vector<char> m_buffer;
    size_t m_used = 0;
    bool m_lineByLine;
    bool m_failed = false;
    int64_t m_lastFlush;  // clock milliseconds of the last flush into a file or pipe
};

// The header of the one-table form: "pair", then a tab and the label of
// every measure.
void WritePairHeader(TableOutput& out, const std::vector<SelectedMeasure>& measures);

// The label of sequence i (0-based): its number from 1, or its identifier.
void WriteSequenceLabel(TableOutput& out, const std::vector<std::string>& vecID, size_t i);
// The labels of the first n sequences as texts.
std::vector<std::string> SequenceLabels(const std::vector<std::string>& vecID, size_t n);

// Writes the rest of the output and ends the process: status 0, or after a
// failed write "could not write output" and status 1.
[[noreturn]] void FinishOrExit(TableOutput& out);

}  // namespace distance

#endif
