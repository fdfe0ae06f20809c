/*
 * Turns a command line into checked settings, reads the table of numbers they describe, and prints
 * a square matrix of coefficients. A program passes its arguments to ParseTableCommandLine and the
 * result to ReadTable, then hands a matrix it has filled to WriteCoefficientMatrix. The checks in
 * the first step matter to the second, which converts the counts to unsigned sizes without testing
 * them again. Errors do not come back to the caller: they write an error line and end the process
 * with status 1, so a table that is returned has all its cells.
 */
#include "table_front_end.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <istream>

#include "sequence/console.h"
#include "sequence/text_input.h"

namespace {

const char* const kSynopsis =
    " {[-{h|?}] | -r <number> -c <number> [-R <number>] [-C <number>] <input_file>}";

// Reads the value of a numeric option from the next argument.
void ReadOptionValue(int argc, char** argv, int& i, int32_t& setting, const char* missing,
                     const char* invalid) {
    // The references let this function move the caller's index onto the value, so the caller's own
    // ++i then steps past it. In "-r 12 -c 3", i goes from "-r" to "12" here and the loop
    // continues at "-c".
    if (i + 1 >= argc) FailTable(missing, nullptr);
    ++i;
    int32_t value = 0;
    switch (ScanOptionInt(argv[i], value)) {
        case OptionScan::kValue:
            setting = value;
            break;
        // Nothing to convert leaves the setting alone: an empty value after -r keeps 0 and is
        // later reported as missing, while one after -R keeps the default of 1.
        case OptionScan::kNothing:
            break;
        case OptionScan::kInvalid:
            FailTable(invalid, nullptr);
    }
}

// Where a row could not be completed, for the error line.
[[noreturn]] void FailCell(const char* what, size_t row, size_t column, const std::string& file) {
    // Indexes count from 0 and the message from 1, so row 0, column 2 is reported as "row 1,
    // column 3". Skipped lines and skipped words are not part of these numbers.
    const std::string message = std::string("number ") + what + " in row " +
                                std::to_string(row + 1) + ", column " + std::to_string(column + 1);
    FailTable(message.c_str(), file.c_str());
}

// Skips white space; false when the input ends (or fails) before a token.
bool AtToken(std::istream& in) {
    in >> std::ws;
    // Peeking does not consume the token. A false result covers both the end of input and a read
    // error, so callers that must tell them apart test in.bad() afterwards.
    return !in.bad() && in.peek() != std::char_traits<char>::eof();
}

}  // namespace

void FailTable(const char* message, const char* detail) {
    PrintError(message, detail);
    // Callers go on without a return statement after this call, so it must not come back.
    std::exit(1);
}

void PrintUsage() { std::cerr << "usage: " << programName << kSynopsis << '\n'; }

// The caller's whatItWrites gets a single line end here; a blank line before the option list has
// to be part of that text.
void PrintTableHelp(const char* title, const char* whatItWrites) {
    const std::string& name = programName;
    std::cout << name << '\n'
              << "version 1.0\n"
              << title << '\n'
              << '\n'
              << "USAGE\n"
              << name << kSynopsis << '\n'
              << '\n'
              << "DESCRIPTION\n"
              << name << " reads a table of measurements from an input file\n"
              << "where each column contains the measurements for one variable and each\n"
              << "row contains the measurements for one sample.\n"
              << whatItWrites << '\n'
              << name << " understands the following options:\n"
              << '\n'
              << "-h  Displays this help.\n"
              << "-?  Displays this help.\n"
              << "-r <number>  gives the number of rows (samples) in the input file.\n"
              << "-c <number>  gives the number of columns (variables) in the input file.\n"
              << "-R <number>  gives the number of lines in the input file to be ignored (such\n"
              << "             as a table header. Default is 1\n"
              << "-C <number>  gives the number of columns in the input file to be ignored (such\n"
              << "             as a running index. Default is 1\n"
              << "The rows and columns given under -R and -C are not counted under -r and -c!\n";
    std::cout.flush();
}

TableSettings ParseTableCommandLine(int argc, char** argv, void (*printHelp)()) {
    TableSettings settings;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] != '-') {
            settings.inputFile = arg;
            // Arguments behind the input file name are not looked at, so all options must come
            // before it.
            break;
        }
        if (arg[1] == 'h' || arg[1] == '?') {
            // The caller supplies the help because the title and description differ by program,
            // while the option scan is shared.
            printHelp();
            std::exit(HelpExitStatus());
        }
        if (std::strcmp(arg, "-r") == 0) {
            ReadOptionValue(argc, argv, i, settings.rows, "number of rows missing",
                            "number of rows not valid");
        } else if (std::strcmp(arg, "-c") == 0) {
            ReadOptionValue(argc, argv, i, settings.columns, "number of columns missing",
                            "number of columns not valid");
        } else if (std::strcmp(arg, "-R") == 0) {
            ReadOptionValue(argc, argv, i, settings.skipLines, "number missing after -R",
                            "number not valid after -R");
        } else if (std::strcmp(arg, "-C") == 0) {
            ReadOptionValue(argc, argv, i, settings.skipWords, "number missing after -C",
                            "number not valid after -C");
        } else {
            PrintError("illegal option", arg);
            PrintUsage();
            std::exit(1);
        }
    }

    // Zero is the initial value and stands for "not given", so an explicit "-r 0" gets the same
    // message.
    if (settings.rows == 0) FailTable("number of rows missing", nullptr);
    if (settings.rows == 1) FailTable("number of rows < 2 does not make sense", nullptr);
    // A negative count cannot size a table.
    if (settings.rows < 0) FailTable("number of rows not valid", nullptr);
    if (settings.columns == 0) FailTable("number of columns missing", nullptr);
    if (settings.columns < 0) FailTable("number of columns not valid", nullptr);
    if (settings.inputFile.empty()) FailTable("input file name missing", nullptr);
    return settings;
}

// Line ends count as white space here. After the skipped lines, a row is simply the next skipWords
// + columns tokens, wherever the lines break: with one skipped word and three columns, each row
// takes four tokens. Anything behind the last row is not read.
Table ReadTable(const TableSettings& settings) {
    std::ifstream in;
    if (!OpenInputFile(in, settings.inputFile)) {
        FailTable("could not open input file", settings.inputFile.c_str());
    }

    for (int32_t k = 0; k < settings.skipLines; ++k) {
        std::string skipped;
        // A file with fewer lines than skipLines is not reported here; the first cell then turns
        // out to be missing.
        if (!ReadLine(in, skipped)) break;
    }

    Table table;
    table.rows = static_cast<size_t>(settings.rows);
    table.columns = static_cast<size_t>(settings.columns);
    // The rows are stored as they are read, so a count far beyond the file's
    // contents ends with the error line instead of a huge allocation.
    for (size_t r = 0; r < table.rows; ++r) {
        for (int32_t k = 0; k < settings.skipWords; ++k) {
            // Input that ends among the skipped words is left for the column loop, which runs at
            // least once and names the row and column.
            if (!AtToken(in)) break;
            std::string word;
            ExtractKeepingMemoryFailures(in, [&] { in >> word; });
        }
        for (size_t c = 0; c < table.columns; ++c) {
            if (in.bad()) FailTable("could not read input file", settings.inputFile.c_str());
            if (!AtToken(in)) {
                // Looking for the token can itself hit the read error, so the test is repeated
                // before the cell is called missing.
                if (in.bad()) FailTable("could not read input file", settings.inputFile.c_str());
                FailCell("missing", r, c, settings.inputFile);
            }
            double value = 0.0;
            ExtractKeepingMemoryFailures(in, [&] { in >> value; });
            // Tests fail() and not eof(), because a valid last number directly at the end of the
            // file also sets the end-of-file state.
            if (in.fail()) FailCell("not valid", r, c, settings.inputFile);
            table.values.push_back(value);
        }
    }
    in.close();
    return table;
}

void WriteCoefficientMatrix(const Matrix& matrix) {
    std::ostream& out = std::cout;
    // In the default floating-point format this means significant digits, not decimals: 0.12345
    // prints as 0.12, 0.056789 as 0.057 and 1.0 as 1. The setting stays on std::cout afterwards.
    out.precision(2);
    out << "r\t";
    // Variables are labelled from 1, and a tab follows every cell including the last, so two
    // variables give "r", "1" and "2", each with a tab behind it.
    for (size_t b = 0; b < matrix.size; ++b) out << b + 1 << '\t';
    out << std::endl;
    for (size_t a = 0; a < matrix.size; ++a) {
        out << a + 1 << '\t';
        for (size_t b = 0; b < matrix.size; ++b) {
            const double value = matrix.At(a, b);
            // One spelling for every not-a-number, whatever its sign bit.
            if (std::isnan(value)) {
                out << "nan";
            } else {
                out << value;
            }
            out << '\t';
        }
        out << std::endl;
        // std::endl has flushed the row, so a failed write is usually visible by now and the
        // remaining rows are not attempted; the test after the loop reports it.
        if (!out) break;
    }
    if (!out) FailTable("could not write output", nullptr);
}
