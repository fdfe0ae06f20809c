// The front end that quennit and faldrin share: command line, checks, the
// table reader and the layout of the coefficient matrix.
#ifndef PROGRAMS_TABLE_STATISTICS_TABLE_FRONT_END_H
#define PROGRAMS_TABLE_STATISTICS_TABLE_FRONT_END_H

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

struct TableSettings {
    int32_t rows = 0;       // -r: samples to read, at least 2
    int32_t columns = 0;    // -c: variables in every row, at least 1
    int32_t skipLines = 1;  // -R: lines at the top that are not read
    int32_t skipWords = 1;  // -C: words at the start of every row that are not read
    std::string inputFile;
};

// A table of measurements: rows are samples, columns variables, row-major.
struct Table {
    size_t rows = 0;
    size_t columns = 0;
    std::vector<double> values;

    double At(size_t row, size_t column) const { return values[row * columns + column]; }
};

// A square matrix of coefficients, indexed by variable from 0, row-major.
struct Matrix {
    size_t size = 0;
    std::vector<double> values;

    explicit Matrix(size_t n) : size(n), values(n * n, 0.0) {}
    double& At(size_t a, size_t b) { return values[a * size + b]; }
    double At(size_t a, size_t b) const { return values[a * size + b]; }
};

void PrintUsage();

// Writes a program's help: the shared text with the program's title line and
// the lines that say what it writes.
void PrintTableHelp(const char* title, const char* whatItWrites);

// Reads the options and makes the checks. Writes the help and ends with status
// 0 on -h or -?; writes the error line and ends with status 1 on an error.
TableSettings ParseTableCommandLine(int argc, char** argv, void (*printHelp)());

// Reads the table that the settings describe. Every row must be complete: a
// number that is missing or cannot be read writes the error line and ends with
// status 1, as does a file that cannot be opened or read.
Table ReadTable(const TableSettings& settings);

// Writes the header line and one line per variable to standard output, with
// two significant digits. Ends with status 1 if standard output fails.
void WriteCoefficientMatrix(const Matrix& matrix);

// Writes the error line and ends with status 1.
[[noreturn]] void FailTable(const char* message, const char* detail);

#endif
