// brennic: the distance measures of consecutive pairs of sequences (the
// first with the second, the third with the fourth, ...), as one table.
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
    return distance::ParseSelection(selection, distance::CalculatorMeasures(true), vecMeasure, vecCompl, lstParam);
}

const distance::CalculatorProgram kProgram = {
    " [-{h|?}] [-i] [-m <string>] <input_file>",
    &distance::CalculatorMeasures(true),
    "sequence in each line) and compares each pair of consecutive sequences with several",
    "distance measures (so that if n sequences are read n/2 pairs are compared).",
    false,
    ParseMeasureSelection,
};

int Run(int argc, char** argv) {
    const distance::CalculatorOptions options = distance::ReadCommandLine(argc, argv, kProgram);
    std::vector<Sequence> vecSeq;
    std::vector<std::string> vecID;
    // Every non-empty line is a sequence, even one that cleaning empties.
    distance::ReadPoolOrExit(options, distance::LineRule::KeepRawThenClean, vecSeq, vecID);

    const std::vector<distance::SelectedMeasure> measures =
        distance::SelectedMeasures(*kProgram.table, options.vecMeasure, options.vecCompl, options.lstParam);
    distance::TableOutput out;
    distance::WritePairHeader(out, measures);
    for (size_t j = 0; j + 1 < vecSeq.size(); j += 2) {
        // Each sequence takes part in one pair only: its preparation lives
        // as long as the pair.
        const std::vector<Sequence> pair = {vecSeq[j], vecSeq[j + 1]};
        distance::PoolMeasures calculator(pair, measures);
        distance::WriteSequenceLabel(out, vecID, j);
        out.Char(',');
        distance::WriteSequenceLabel(out, vecID, j + 1);
        for (size_t m = 0; m < measures.size(); ++m) {
            out.Char('\t');
            out.Value(measures[m].kind, calculator.Value(m, 0, 1));
        }
        out.EndLine();
    }
    distance::FinishOrExit(out);
}

}  // namespace

int main(int argc, char** argv) {
    programName = "brennic";
    std::exit(RunGuardingMemory(Run, argc, argv));
}
