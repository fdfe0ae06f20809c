// faldrin: the correlation coefficient of every pair of columns of a table,
// from the sample means and covariances.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "sequence/console.h"
#include "table_front_end.h"

namespace {

void PrintHelp() {
    PrintTableHelp("correlation coefficient calculation",
                   "The correlation coefficient for each pair of variables is written in tabular\n"
                   "form to cout.\n");
}

bool IsConstant(const Table& table, size_t column) {
    for (size_t r = 1; r < table.rows; ++r) {
        if (table.At(r, column) != table.At(0, column)) return false;
    }
    return true;
}

// r(a, b) = cov(a, b) / sqrt(cov(a, a) cov(b, b)), covariances with divisor
// n - 1. Each column is first scaled by a power of two that brings its largest
// magnitude into [0.5, 1): the coefficient does not change (such scaling is
// exact), but neither the squares, the variances nor their product can
// overflow or underflow any more. A column of exactly equal values has no
// coefficient: its row and column, diagonal included, are not a number.
Matrix Correlations(const Table& table) {
    const size_t n = table.rows;
    const size_t columns = table.columns;
    std::vector<double> scaled(table.values.size());
    std::vector<bool> constant(columns);
    for (size_t c = 0; c < columns; ++c) {
        constant[c] = IsConstant(table, c);
        double largest = 0.0;
        for (size_t r = 0; r < n; ++r) largest = std::fmax(largest, std::fabs(table.At(r, c)));
        int exponent = 0;
        std::frexp(largest, &exponent);
        for (size_t r = 0; r < n; ++r) {
            scaled[r * columns + c] = std::ldexp(table.At(r, c), -exponent);
        }
    }
    auto x = [&](size_t r, size_t c) { return scaled[r * columns + c]; };

    std::vector<double> mean(columns, 0.0);
    for (size_t c = 0; c < columns; ++c) {
        double sum = 0.0;
        for (size_t r = 0; r < n; ++r) sum += x(r, c);
        mean[c] = sum / static_cast<double>(n);
    }

    Matrix covariance(columns);
    for (size_t a = 0; a < columns; ++a) {
        for (size_t b = 0; b <= a; ++b) {
            double sum = 0.0;
            for (size_t r = 0; r < n; ++r) sum += (x(r, a) - mean[a]) * (x(r, b) - mean[b]);
            covariance.At(b, a) = sum / static_cast<double>(n - 1);
            covariance.At(a, b) = covariance.At(b, a);
        }
    }

    Matrix coefficient(columns);
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    for (size_t a = 0; a < columns; ++a) {
        for (size_t b = 0; b <= a; ++b) {
            double value = notANumber;
            if (!constant[a] && !constant[b]) {
                value = covariance.At(a, b) /
                        std::sqrt(covariance.At(b, b) * covariance.At(a, a));
            }
            coefficient.At(b, a) = value;
            coefficient.At(a, b) = value;
        }
    }
    return coefficient;
}

int Run(int argc, char** argv) {
    const TableSettings settings = ParseTableCommandLine(argc, argv, PrintHelp);
    WriteCoefficientMatrix(Correlations(ReadTable(settings)));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    programName = "faldrin";
    std::exit(RunGuardingMemory(Run, argc, argv, "not enough memory for the table"));
}
