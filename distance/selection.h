// The measure selection string of the distance calculators: three-letter
// abbreviations separated by ';', each optionally followed by 'c' (compare
// with the reverse complement of the second sequence) and, for measures with
// parameters, by ',' and the numbers separated by ','.
#ifndef DISTANCE_SELECTION_H
#define DISTANCE_SELECTION_H

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace distance {

enum class MeasureKind {
    Hamming,
    HMeasure,
    HDistance,
    Homology,
    Edit,
    GlobalAlignment,
    LZ1,
    LZ2,
    LZ3,
    LZ4,
    LE1,
    LE2,
    LSE,
    LS2,
    LLC,
    Lco,
    Lev,
    Lcm,
    LCR,
    LCQ,
};

// One row of a program's measure table.
struct MeasureInfo {
    const char* abbreviation;  // lower case
    uint32_t code;
    MeasureKind kind;
    uint32_t parameters;
    const char* label;
    const char* help;
};

struct MeasureTable {
    const MeasureInfo* rows;
    size_t count;
    const MeasureInfo* ByCode(uint32_t code) const;
};

// The measure table of a distance calculator: with the count of common
// L-tuples (the consecutive-pairs program, Lcm code 17, LCR 18, LCQ 19) or
// without it (the all-pairs program, LCR 17, LCQ 18).
const MeasureTable& CalculatorMeasures(bool withCommonTuples);

// Reads a selection string into the three outputs, appending to them.
// Returns false at the first error (an abbreviation missing or unknown, a
// parameter beginning at the end of the string, or a parameter that the
// measure cannot take: 2^32 or more for a whole-number parameter, not finite
// for an alignment score); the outputs then hold what came before it.
bool ParseSelection(const std::string& selection, const MeasureTable& table,
                    std::vector<uint32_t>& vecMeasure, std::vector<char>& vecCompl,
                    std::list<double>& lstParam);

// A selected measure ready to compute: its kind, complement flag, parameters
// (the alignment scores as doubles, every other parameter as an unsigned
// integer) and column label.
struct SelectedMeasure {
    MeasureKind kind;
    bool complement;
    double scores[4];
    uint32_t lengths[2];
    std::string label;
};

// Walks the parsed outputs in step and builds the measures with their labels.
std::vector<SelectedMeasure> SelectedMeasures(const MeasureTable& table,
                                              const std::vector<uint32_t>& vecMeasure,
                                              const std::vector<char>& vecCompl,
                                              const std::list<double>& lstParam);

// Whether a measure's values are unsigned integers (written in decimal) or
// doubles (written in the stream's default form).
bool IsIntegerMeasure(MeasureKind kind);

// The default form of the output stream for a double: at most six
// significant digits, as "%g" writes it.
std::string FormatDouble(double value);

}  // namespace distance

#endif
