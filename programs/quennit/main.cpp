// quennit: the Spearman rank correlation of every pair of columns of a table,
// with the table of ranks written to the file "ranks.txt".
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <new>
#include <numeric>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "sequence/console.h"
#include "table_front_end.h"

namespace {

const char* const kRankFile = "ranks.txt";

void PrintHelp() {
    PrintTableHelp("rank correlation analysis",
                   "The Spearman rank correlation coefficient for each pair of variables is written\n"
                   "in tabular form to cout. The ranks are written to the file ranks.txt.\n");
}

// The rank of every sample in every column: the values in ascending order take
// the positions 1 to n, and equal values (a zero and a negative zero included)
// share the mean of their positions.
Table RankColumns(const Table& table) {
    Table ranks;
    ranks.rows = table.rows;
    ranks.columns = table.columns;
    ranks.values.assign(table.values.size(), 0.0);
    std::vector<size_t> order(table.rows);
    for (size_t c = 0; c < table.columns; ++c) {
        std::iota(order.begin(), order.end(), size_t{0});
        // Stable, so that equal values keep their row order.
        std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
            return table.At(x, c) < table.At(y, c);
        });
        size_t runStart = 0;
        while (runStart < order.size()) {
            size_t runEnd = runStart + 1;
            double positionSum = static_cast<double>(runStart + 1);
            while (runEnd < order.size() &&
                   table.At(order[runEnd], c) == table.At(order[runEnd - 1], c)) {
                positionSum += static_cast<double>(runEnd + 1);
                ++runEnd;
            }
            const double rank = positionSum / static_cast<double>(runEnd - runStart);
            for (size_t k = runStart; k < runEnd; ++k) ranks.values[order[k] * ranks.columns + c] = rank;
            runStart = runEnd;
        }
    }
    return ranks;
}

// rho = 1 - 6 S / (n (n^2 - 1)) with S the sum of squared rank differences,
// also with ties. The denominator is formed in double precision, so it never
// overflows: it is exact while n (n^2 - 1) stays below 2^53 (n up to 208063)
// and the exact value rounded once while n^2 does.
Matrix RankCorrelations(const Table& ranks) {
    const double n = static_cast<double>(ranks.rows);
    const double denominator = n * (n * n - 1.0);
    Matrix rho(ranks.columns);
    for (size_t a = 0; a < ranks.columns; ++a) {
        for (size_t b = 0; b <= a; ++b) {
            double sum = 0.0;
            for (size_t r = 0; r < ranks.rows; ++r) {
                const double d = ranks.At(r, a) - ranks.At(r, b);
                sum += d * d;
            }
            const double value = 1.0 - 6.0 * sum / denominator;
            rho.At(a, b) = value;
            rho.At(b, a) = value;
        }
    }
    return rho;
}

// Writes the whole text and closes the file; false when any of it failed.
bool WriteAndClose(std::FILE* file, const std::string& contents) {
    const bool written = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    return written && flushed && closed;
}

// Writes "ranks.txt" itself, replacing its contents: the file keeps its
// permission bits.
void WriteRankFileInPlace(const std::string& contents) {
    std::FILE* file = std::fopen(kRankFile, "w");
    if (file == nullptr) FailTable("could not open output file ranks.txt", nullptr);
    if (!WriteAndClose(file, contents)) FailTable("could not write output file ranks.txt", nullptr);
}

// Replaces "ranks.txt" whole: the table goes to a new file beside it, which is
// renamed over the old one only once it is completely written. The new file
// takes the permission bits of the file it replaces, so a private rank file
// stays private. An existing ranks.txt that cannot be opened for writing is
// refused and left alone. Where no new file can be made beside it (a
// directory that does not let one be created) or put in its place, the table
// is written into the existing file in place, which a full disk leaves cut.
void WriteRankFile(const Table& ranks) {
    std::ostringstream text;  // default precision: 6 significant digits
    for (size_t r = 0; r < ranks.rows; ++r) {
        for (size_t c = 0; c < ranks.columns; ++c) text << ranks.At(r, c) << '\t';
        text << '\n';
    }
    // A string stream that cannot grow only sets its bad bit and drops the
    // rest of the text: that is memory running out, not a shorter table.
    if (!text) throw std::bad_alloc();
    const std::string contents = text.str();

    std::error_code error;
    const std::filesystem::file_status old = std::filesystem::status(kRankFile, error);
    const bool replacesFile = std::filesystem::is_regular_file(old);
    // A rank file its user may not write (read-only, or another user's) is
    // refused as opening it for writing would refuse it, and stays as it
    // was: the rename below would replace it all the same. Opened to append,
    // so that nothing of it is cut.
    if (replacesFile) {
        std::FILE* existing = std::fopen(kRankFile, "a");
        if (existing == nullptr) FailTable("could not open output file ranks.txt", nullptr);
        std::fclose(existing);
    }

    std::string tempName;
    std::FILE* file = nullptr;
    for (int attempt = 0; attempt < 100 && file == nullptr; ++attempt) {
        tempName = std::string(kRankFile) + "." + std::to_string(attempt) + ".tmp";
        // "x": never take over a file that already exists under that name.
        file = std::fopen(tempName.c_str(), "wx");
    }
    if (file != nullptr && replacesFile) {
        // Before anything is written into it.
        std::filesystem::permissions(tempName, old.permissions() & std::filesystem::perms::all,
                                     std::filesystem::perm_options::replace, error);
        if (error) {
            std::fclose(file);
            std::remove(tempName.c_str());
            file = nullptr;
        }
    }
    if (file == nullptr) {
        if (!replacesFile) FailTable("could not open output file ranks.txt", nullptr);
        WriteRankFileInPlace(contents);
        return;
    }
    if (!WriteAndClose(file, contents)) {
        std::remove(tempName.c_str());
        FailTable("could not write output file ranks.txt", nullptr);
    }
    if (std::rename(tempName.c_str(), kRankFile) != 0) {
        std::remove(tempName.c_str());
        if (!replacesFile) FailTable("could not open output file ranks.txt", nullptr);
        WriteRankFileInPlace(contents);
    }
}

int Run(int argc, char** argv) {
    const TableSettings settings = ParseTableCommandLine(argc, argv, PrintHelp);
    const Table table = ReadTable(settings);
    const Table ranks = RankColumns(table);
    WriteCoefficientMatrix(RankCorrelations(ranks));
    WriteRankFile(ranks);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    programName = "quennit";
    std::exit(RunGuardingMemory(Run, argc, argv, "not enough memory for the table"));
}
