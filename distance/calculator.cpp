/*
 * Carries a distance program from its arguments to its finished table. ReadCommandLine turns the
 * arguments into options, ReadPoolOrExit loads the sequences they name, and the caller then sends
 * labels and values to a TableOutput and closes with FinishOrExit. An empty identifier list is the
 * shared sign that sequences are labelled by number. Rows collect in the buffer and go out at line
 * ends; a write error is remembered and reported at the end, while errors in arguments or input
 * end the process on the spot.
 */
#include "distance/calculator.h"

#include <time.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <utility>

#include "sequence/console.h"
#include "sequence/text_input.h"

namespace distance {

// PrintHelp spells this selection out again in its text, so a change here has to be made there
// too. ReadCommandLine ignores the parse result for it, so the parser of every program must accept
// it.
const char* const kDefaultSelection = "Hamc;Hme;Hmec;Hdi;Homc;Edic";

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
    if (program.tablesOption) {
        out << "-t {1|n} Selects the number of output tables. 1 means that only one table is\n"
            << "    produced, with the sequence pairs as row and the selected distance \n"
            << "    measures as columns. n means that there is one table for each distance\n"
            << "    measure, with the sequences as rows and columns. Default is 1.\n";
    }
    out.flush();
}

// Options are known by their second character alone, so "-help" acts as -h, and a lone "-" is an
// illegal option. Options have to stand before the file name, since reading stops there.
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
            // The increment consumes the string, so the loop does not take it for the input file
            // name or, if it starts with "-", for an option.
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
            // The first character decides: "10" counts as 1 and "none" as n. An empty argument
            // yields the terminator and is refused as not valid.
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
    if (!selectionGiven) {
        program.parse(kDefaultSelection, options.vecMeasure, options.vecCompl, options.lstParam);
    }
    // Also reached when the file argument is an empty string, which ends the loop like any other
    // name.
    if (options.inputName.empty()) {
        PrintError("no input file name given", nullptr);
        std::exit(1);
    }
    return options;
}

// Appends to both lists without clearing them, and leaves them untouched when opening or reading
// fails. Without identifiers vecID gains nothing, which the label functions take as the request
// for numbers.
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
        // Both lists grow after the emptiness test, so index i means the same record in each. If
        // the second of three records is dropped, two sequences and two identifiers remain, and
        // numeric labels run 1, 2 over the kept ones.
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

// The fill level that makes EndLine flush, not a hard limit: a row is finished first, and the 4096
// spare bytes of the constructor usually take its end without growing the buffer.
const size_t kBufferBytes = size_t{1} << 20;
const std::chrono::milliseconds kFlushPeriod(200);

}  // namespace

// The short path stops below one million because "%g" turns to exponents there: 999999 stays as it
// is, 1000000 becomes 1e+06. NaN and infinity fail the first comparison and go to snprintf.
size_t FormatDouble(double value, char* text) {
    // A whole number below one million in magnitude is written as its
    // decimal digits (and -0 as -0): the same bytes, without the general
    // conversion.
    if (std::fabs(value) < 1e6 && value == std::trunc(value)) {
        // The sign is written separately because the digits come from an unsigned magnitude: -42
        // gives "-", then "42", and returns 3. Testing the sign bit instead of value < 0 is what
        // keeps the minus of -0.
        char* end = text;
        if (std::signbit(value)) *end++ = '-';
        return static_cast<size_t>(std::to_chars(end, text + 31, static_cast<uint64_t>(std::fabs(value))).ptr - text);
    }
    return static_cast<size_t>(std::snprintf(text, 32, "%g", value));
}

// Milliseconds of a monotonic clock. It is read after every line, so the
// coarse clock is taken where the system has one (a few nanoseconds a read,
// ticking every few milliseconds, which is fine enough for the flush period).
static int64_t ClockMilliseconds() {
#ifdef CLOCK_MONOTONIC_COARSE
    timespec now;
    if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) == 0) {
        // 12 s and 345678901 ns give 12345.
        return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    }
#endif
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Starting the flush clock here means the first timed flush comes one period after construction,
// not at the first line.
TableOutput::TableOutput()
    : m_buffer(kBufferBytes + 4096),
      m_lineByLine(isatty(STDOUT_FILENO) == 1),
      m_lastFlush(ClockMilliseconds()) {}

// EndLine flushes just after a newline, so what is already written ends with a whole row. With
// "a\t1\nb\t" in the buffer, m_used falls from 6 to 4 and the first row is kept.
TableOutput::~TableOutput() {
    // Reached only when the run is cut short (the normal end goes through
    // Finish): the row under way is dropped, so that only whole rows remain.
    while (m_used > 0 && m_buffer[m_used - 1] != '\n') --m_used;
    Flush();
}

// A value of an integer measure must lie in the range of uint32_t, since converting one outside it
// is undefined; a fraction would be cut off.
void TableOutput::Value(MeasureKind kind, double value) {
    if (IsIntegerMeasure(kind)) {
        Unsigned(static_cast<uint32_t>(value));
    } else {
        Double(value);
    }
}

// The newline goes in before the test so that a flush includes it. No timer runs: with the last
// flush at 1000 ms, a line ended at 1150 waits, and one ended at 1200 sends both.
void TableOutput::EndLine() {
    Char('\n');
    if (m_lineByLine || m_used >= kBufferBytes ||
        ClockMilliseconds() - m_lastFlush >= kFlushPeriod.count()) {
        Flush();
    }
}

void TableOutput::Flush() {
    if (!m_lineByLine) m_lastFlush = ClockMilliseconds();
    if (m_used == 0) return;
    // A failure is permanent: later calls skip writing but still empty the buffer, so it does not
    // pile up output that cannot be delivered.
    if (!m_failed && std::fwrite(m_buffer.data(), 1, m_used, stdout) != m_used) m_failed = true;
    if (!m_failed && std::fflush(stdout) != 0) m_failed = true;
    m_used = 0;
}

bool TableOutput::Finish() {
    Flush();
    // Flush returns early on an empty buffer, so this call and ferror also catch trouble with text
    // that reached stdout by another way.
    if (std::fflush(stdout) != 0) m_failed = true;
    return !m_failed && !std::ferror(stdout);
}

void WritePairHeader(TableOutput& out, const std::vector<SelectedMeasure>& measures) {
    out.Text("pair");
    for (const SelectedMeasure& s : measures) {
        out.Char('\t');
        out.Text(s.label);
    }
    out.EndLine();
}

void WriteSequenceLabel(TableOutput& out, const std::vector<std::string>& vecID, size_t i) {
    if (vecID.empty()) {
        out.Unsigned(i + 1);
    } else {
        out.Text(vecID[i]);
    }
}

// With identifiers, n must not exceed their number. Without them, n = 3 gives "1", "2", "3",
// matching WriteSequenceLabel.
std::vector<std::string> SequenceLabels(const std::vector<std::string>& vecID, size_t n) {
    if (!vecID.empty()) return std::vector<std::string>(vecID.begin(), vecID.begin() + static_cast<std::ptrdiff_t>(n));
    std::vector<std::string> labels(n);
    for (size_t i = 0; i < n; ++i) labels[i] = std::to_string(i + 1);
    return labels;
}

// std::exit does not destroy the caller's local objects, so the destructor of a local TableOutput
// would not write the remaining rows; Finish has to come first.
void FinishOrExit(TableOutput& out) {
    if (!out.Finish()) {
        PrintError("could not write output", nullptr);
        std::exit(1);
    }
    std::exit(0);
}

}  // namespace distance
