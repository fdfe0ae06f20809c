/*
 * Gives command-line distance calculators their common front and back end: option parsing,
 * sequence input and buffered table output. A CalculatorProgram supplies what differs between
 * them, such as the synopsis, the measure table and the selection parser. The expected order is
 * ReadCommandLine, ReadPoolOrExit, table rows through a TableOutput, then FinishOrExit. Errors on
 * that path print a message and end the process with status 1, so callers have no failure to
 * handle.
 */
#include "distance/calculator.h"

#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <utility>

#include "sequence/console.h"
#include "sequence/text_input.h"

namespace distance {

// Goes through the same parser as an -m argument. PrintHelp spells this list out in its own text,
// so a change here has to be repeated there.
const char* const kDefaultSelection = "Hamc;Hme;Hmec;Hdi;Homc;Edic";

// Goes to stderr, which keeps stdout for tables and requested help.
void PrintUsage(const CalculatorProgram& program) {
    std::cerr << "usage: " << programName << program.synopsis << std::endl;
}

void PrintHelp(const CalculatorProgram& program) {
    std::ostream& out = std::cout;
    out << programName << '\n'
        << "version 1.01\n"
        << "distance calculation for DNA sequences\n"
        << '\n'
        << "USAGE\n"
        << programName << program.synopsis << '\n'
        << '\n'
        << "DESCRIPTION\n"
        << programName << " reads DNA sequences from an input file (which contains one\n"
        << program.helpCompares << '\n'
        << program.helpPairs << '\n'
        << "The results of the comparisons are written to stdout in tabular form.\n"
        << programName << " understands the following options:\n"
        << '\n'
        << "-h  Displays this help.\n"
        << "-?  Displays this help.\n"
        << "-i  First column of input file contains sequence IDs.\n"
        << "-m <string>  Selects the distance measure that should be computed. The string\n"
        << "    consists of abbriviations for the measures seperated by ; and, if needed,\n"
        << "    numerical parameters for certain measures seperated by ,. The measures are:\n";
    for (size_t i = 0; i < program.table->count; ++i) {
        const MeasureInfo& info = program.table->rows[i];
        out << "    " << info.help << '\n';
        if (info.kind == MeasureKind::GlobalAlignment) out << "        extension\n";
    }
    out << "    An additional c behind an abbriviation indicates that the distance is\n"
        << "    is measured between the first sequence and the complement of the second\n"
        << "    one.\n"
        << "    E.g. brennic -m Ham;Hme;Edic;Gal,1,-3,-11,-1 seqs.txt computes Hamming\n"
        << "    distance, H-Measure, Edit distance vs. complement, and global alignment\n"
        << "    with the given numbers as scores.\n"
        << "    Abbriviation can be used more than once so that the same distance\n"
        << "    measure can be computed with different parameters. \n"
        << "    Default is Hamc;Hme;Hmec;Hdi;Homc;Edic.\n";
    // Shown under the same condition on which ReadCommandLine accepts -t.
    if (program.tablesOption) {
        out << "-t {1|n} Selects the number of output tables. 1 means that only one table is\n"
            << "    produced, with the sequence pairs as row and the selected distance \n"
            << "    measures as columns. n means that there is one table for each distance\n"
            << "    measure, with the sequences as rows and columns. Default is 1.\n";
    }
    out.flush();
}

// Looks only at the letter after the dash, so "-ix" acts as -i, and a lone "-" ends as an illegal
// option. The first argument without a dash is the input name and stops the scan, so options must
// precede it.
CalculatorOptions ReadCommandLine(int argc, char** argv, const CalculatorProgram& program) {
    CalculatorOptions options;
    bool selectionGiven = false;
    for (int a = 1; a < argc; ++a) {
        const char* arg = argv[a];
        if (arg[0] != '-') {
            options.inputName = arg;  // later arguments are not read
            break;
        }
        const char option = arg[1];
        if (option == 'h' || option == '?') {
            PrintHelp(program);
            std::exit(HelpExitStatus());
        } else if (option == 'i') {
            options.identifiers = true;
        } else if (option == 'm') {
            if (a + 1 >= argc) {
                PrintError("measure selection string missing", nullptr);
                PrintUsage(program);
                std::exit(1);
            }
            // Consumes the next argument whatever it looks like, even one that begins with a dash.
            if (!program.parse(argv[++a], options.vecMeasure, options.vecCompl, options.lstParam)) {
                PrintError("invalid measure selection string", nullptr);
                std::exit(1);
            }
            selectionGiven = true;
        } else if (option == 't' && program.tablesOption) {
            if (a + 1 >= argc) {
                PrintError("number of tables missing", nullptr);
                std::exit(1);
            }
            // Only the first character counts: "10" selects one table just as "1" does, and an
            // empty argument is rejected below.
            const char first = argv[++a][0];
            if (first == '1') {
                options.perMeasureTables = false;
            } else if (first == 'n') {
                options.perMeasureTables = true;
            } else {
                PrintError("number of tables not valid", nullptr);
                std::exit(1);
            }
        } else {
            PrintError("illegal option", arg);
            PrintUsage(program);
            std::exit(1);
        }
    }
    // Applied after the scan, so the default measures are not mixed into a selection the user
    // gave.
    if (!selectionGiven) {
        program.parse(kDefaultSelection, options.vecMeasure, options.vecCompl, options.lstParam);
    }
    // Catches an empty name argument as well as an absent one.
    if (options.inputName.empty()) {
        PrintError("no input file name given", nullptr);
        std::exit(1);
    }
    return options;
}

// Appends to both lists and returns false before touching either when the file cannot be opened or
// its records cannot be read. Without identifiers vecID is left as it was, which
// WriteSequenceLabel takes as the sign to print numbers.
bool ReadSequenceFile(const std::string& name, bool identifiers, LineRule rule,
                      std::vector<Sequence>& vecSeq, std::vector<std::string>& vecID) {
    std::ifstream in;
    if (!OpenInputFile(in, name)) return false;
    std::vector<std::string> ids;
    std::vector<std::string> texts;
    if (!ReadSequenceRecords(in, identifiers, ids, texts)) return false;
    for (size_t r = 0; r < texts.size(); ++r) {
        Sequence sequence(texts[r], 0);
        sequence.Clean(false);
        // A record that cleaning empties is kept as an empty sequence, or
        // dropped with its identifier.
        if (rule == LineRule::CleanThenKeep && sequence.length() == 0) continue;
        // A dropped record has skipped both appends, so the identifiers stay in step with the
        // sequences.
        vecSeq.push_back(std::move(sequence));
        if (identifiers) vecID.push_back(ids[r]);
    }
    return true;
}

void ReadPoolOrExit(const CalculatorOptions& options, LineRule rule, std::vector<Sequence>& vecSeq,
                    std::vector<std::string>& vecID) {
    if (!ReadSequenceFile(options.inputName, options.identifiers, rule, vecSeq, vecID)) {
        PrintError("could not open input file", options.inputName.c_str());
        std::exit(1);
    }
}

namespace {

// Size at which EndLine hands the collected text to stdout: 1 shifted by 20 is 1048576 bytes.
const size_t kBufferBytes = size_t{1} << 20;

}  // namespace

// On a terminal each line appears at once; otherwise lines collect up to the threshold. The extra
// 4096 bytes leave room for the line that crosses it without a reallocation.
TableOutput::TableOutput() : m_lineByLine(isatty(STDOUT_FILENO) == 1) { m_buffer.reserve(kBufferBytes + 4096); }

// Writes what is left but cannot report a failure; Finish does that.
TableOutput::~TableOutput() { Flush(); }

void TableOutput::Unsigned(uint64_t value) {
    // Room enough for the 20 digits of the largest 64-bit value; to_chars adds no terminator, so
    // result.ptr marks the end.
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    m_buffer.append(text, result.ptr);
}

void TableOutput::Double(double value) {
    char text[64];
    // %g keeps six significant digits: 0.1234567 becomes 0.123457 and 1234567 becomes 1.23457e+06.
    const int length = std::snprintf(text, sizeof text, "%g", value);
    m_buffer.append(text, static_cast<size_t>(length));
}

// Integer measures avoid %g, so 1234567 prints in full. The cast drops any fraction and needs a
// value from 0 to 4294967295, since converting one outside that range is undefined.
void TableOutput::Value(MeasureKind kind, double value) {
    if (IsIntegerMeasure(kind)) {
        Unsigned(static_cast<uint32_t>(value));
    } else {
        Double(value);
    }
}

// The size is checked only here, so a flush triggered by it ends on a whole line.
void TableOutput::EndLine() {
    m_buffer += '\n';
    if (m_lineByLine || m_buffer.size() >= kBufferBytes) Flush();
}

// After a failure later text is discarded instead of written, which keeps the buffer from growing;
// m_failed holds the result until Finish reports it.
void TableOutput::Flush() {
    if (m_buffer.empty()) return;
    if (!m_failed && std::fwrite(m_buffer.data(), 1, m_buffer.size(), stdout) != m_buffer.size()) m_failed = true;
    if (!m_failed && m_lineByLine && std::fflush(stdout) != 0) m_failed = true;
    m_buffer.clear();
}

bool TableOutput::Finish() {
    Flush();
    // Text accepted by fwrite may still sit in the stdio buffer, so an error such as a full disk
    // can first show up here.
    if (std::fflush(stdout) != 0) m_failed = true;
    return !m_failed && !std::ferror(stdout);
}

void WritePairHeader(TableOutput& out, const std::vector<SelectedMeasure>& measures) {
    out.Text("pair");
    for (const SelectedMeasure& s : measures) {
        // The tab precedes each label, so the row has no trailing tab; two measures give three
        // columns.
        out.Char('\t');
        out.Text(s.label);
    }
    out.EndLine();
}

// Numbers start at 1, so index 0 prints as 1. With identifiers present, i must be a valid index
// into vecID.
void WriteSequenceLabel(TableOutput& out, const std::vector<std::string>& vecID, size_t i) {
    if (vecID.empty()) {
        out.Unsigned(i + 1);
    } else {
        out.Text(vecID[i]);
    }
}

// Does not return. std::exit skips the destructors of local objects, so the explicit Finish is
// what gets the last buffered lines out, and its result decides the exit status.
void FinishOrExit(TableOutput& out) {
    if (!out.Finish()) {
        PrintError("could not write output", nullptr);
        std::exit(1);
    }
    std::exit(0);
}

}  // namespace distance
