// brennic2: the distance measures of every ordered pair of sequences, each
// sequence with itself included, as one table of pairs or one square table
// per measure.
#include <cstdlib>
#include <list>
#include <string>
#include <vector>

#include "distance/calculator.h"
#include "distance/pool_measures.h"
#include "sequence/console.h"

namespace {

bool ParseMeasureSelection(const std::string& selection, std::vector<uint32_t>& vecMeasure,
                           std::vector<char>& vecCompl, std::list<double>& lstParam) {
    return distance::ParseSelection(selection, distance::CalculatorMeasures(false), vecMeasure, vecCompl, lstParam);
}

const distance::CalculatorProgram kProgram = {
    " [-{h|?}] [-i] [-m <string>] [-t {1|n}] <input_file>",
    &distance::CalculatorMeasures(false),
    "sequence in each line) and compares each possible pair of sequences using several",
    "distance measures, excluding comparison of a sequence with itself.",
    true,
    ParseMeasureSelection,
};

// The values of symmetric measures for (j, k), j < k, are kept for (k, j)
// while they fit this much memory; beyond it both are computed.
const size_t kMirrorBudget = size_t{256} << 20;

// The value of measure m for (j, k): for a symmetric measure with a store,
// computed once for j < k and taken from the store for k < j.
double Mirrored(distance::PoolMeasures& pool, distance::MirrorStore& mirror, long slot, size_t m, size_t j,
                size_t k) {
    if (slot < 0 || !mirror.Active() || j == k) return pool.Value(m, j, k);
    double& kept = mirror.At(j, k, static_cast<size_t>(slot));
    if (k > j) kept = pool.Value(m, j, k);
    return kept;
}

// One row per ordered pair (j, k), j outer, k inner.
void WritePairTable(distance::PoolMeasures& pool, const std::vector<std::string>& vecID, size_t n,
                    distance::TableOutput& out) {
    const std::vector<distance::SelectedMeasure>& measures = pool.Measures();
    std::vector<long> slot(measures.size(), -1);
    size_t symmetric = 0;
    for (size_t m = 0; m < measures.size(); ++m) {
        if (pool.Symmetric(m)) slot[m] = static_cast<long>(symmetric++);
    }
    distance::MirrorStore mirror(n, symmetric, kMirrorBudget);
    const std::vector<std::string> labels = distance::SequenceLabels(vecID, n);
    distance::WritePairHeader(out, measures);
    for (size_t j = 0; j < n; ++j) {
        for (size_t k = 0; k < n; ++k) {
            out.Text(labels[j]);
            out.Char(',');
            out.Text(labels[k]);
            for (size_t m = 0; m < measures.size(); ++m) {
                out.Char('\t');
                out.Value(measures[m].kind, Mirrored(pool, mirror, slot[m], m, j, k));
            }
            out.EndLine();
        }
    }
}

// One square table per measure: x along the rows, y along the columns.
void WriteSquareTables(distance::PoolMeasures& pool, const std::vector<std::string>& vecID, size_t n,
                       distance::TableOutput& out) {
    const std::vector<distance::SelectedMeasure>& measures = pool.Measures();
    for (size_t m = 0; m < measures.size(); ++m) {
        const bool symmetric = pool.Symmetric(m);
        distance::MirrorStore mirror(n, symmetric ? 1 : 0, kMirrorBudget);
        out.Text(measures[m].label);
        for (size_t i = 0; i < n; ++i) {
            out.Char('\t');
            distance::WriteSequenceLabel(out, vecID, i);
        }
        out.EndLine();
        for (size_t i = 0; i < n; ++i) {
            distance::WriteSequenceLabel(out, vecID, i);
            for (size_t k = 0; k < n; ++k) {
                out.Char('\t');
                out.Value(measures[m].kind, Mirrored(pool, mirror, symmetric ? 0 : -1, m, i, k));
            }
            out.EndLine();
        }
        out.EndLine();
    }
}

int Run(int argc, char** argv) {
    const distance::CalculatorOptions options = distance::ReadCommandLine(argc, argv, kProgram);
    std::vector<Sequence> vecSeq;
    std::vector<std::string> vecID;
    // A line is a sequence only if cleaning leaves a letter.
    distance::ReadPoolOrExit(options, distance::LineRule::CleanThenKeep, vecSeq, vecID);

    const std::vector<distance::SelectedMeasure> measures =
        distance::SelectedMeasures(*kProgram.table, options.vecMeasure, options.vecCompl, options.lstParam);
    distance::PoolMeasures pool(vecSeq, measures);
    distance::TableOutput out;
    if (options.perMeasureTables) {
        WriteSquareTables(pool, vecID, vecSeq.size(), out);
    } else {
        WritePairTable(pool, vecID, vecSeq.size(), out);
    }
    distance::FinishOrExit(out);
}

}  // namespace

int main(int argc, char** argv) {
    programName = "brennic2";
    std::exit(RunGuardingMemory(Run, argc, argv));
}
