/*
 * Turns a textual selection of measures into the records that the calculations run on.
 * ParseSelection splits the text into codes, complement flags and one flat list of parameters,
 * guided by a table from CalculatorMeasures. SelectedMeasures then joins these into one record per
 * measure, with a printable label. Both steps must use the same table, because a code is a row
 * number and the two tables number some measures differently.
 */
#include "distance/selection.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sequence/sequence.h"

namespace distance {

const MeasureInfo* MeasureTable::ByCode(uint32_t code) const {
    for (size_t i = 0; i < count; ++i) {
        if (rows[i].code == code) return &rows[i];
    }
    return nullptr;
}

namespace {

// Every measure, in the order of the tables; codes follow this order.
const MeasureInfo kAllMeasures[] = {
    {"ham", 0, MeasureKind::Hamming, 0, "Hamming", "Ham (Hamming distance)"},
    {"hme", 0, MeasureKind::HMeasure, 0, "HMeasure", "Hme (H-Measure)"},
    {"hdi", 0, MeasureKind::HDistance, 0, "HDistance", "Hdi (H-Distance)"},
    {"hom", 0, MeasureKind::Homology, 0, "Homology", "Hom (Homology)"},
    {"edi", 0, MeasureKind::Edit, 0, "Edit", "Edi (Edit distance)"},
    {"gal", 0, MeasureKind::GlobalAlignment, 4, "Global.Al.(",
     "Gal (Global alignment), 4 parameters: match, mismatch, gap open, gap"},
    {"lz1", 0, MeasureKind::LZ1, 0, "LZ-d*", "LZ1 (Lempel-Ziv based distance 1)"},
    {"lz2", 0, MeasureKind::LZ2, 0, "LZ-d1**", "LZ2 (Lempel-Ziv based distance 2)"},
    {"lz3", 0, MeasureKind::LZ3, 1, "LZ-d*(", "LZ3 (Lempel-Ziv based distance 3), 1 parameter: min. entry length"},
    {"lz4", 0, MeasureKind::LZ4, 1, "LZ-d1**(", "LZ4 (Lempel-Ziv based distance 4), 1 parameter: min. entry length"},
    {"le1", 0, MeasureKind::LE1, 1, "d^E(", "LE1 (L-tuple based distance d^E), 1 parameter: tuple length"},
    {"le2", 0, MeasureKind::LE2, 2, "d^2(",
     "LE2 (L-tuple based distance d^2), 2 parameters: lower/upper length bound"},
    {"lse", 0, MeasureKind::LSE, 1, "d^SE(", "LSE (L-tuple based distance d^SE), 1 parameter: tuple length"},
    {"ls2", 0, MeasureKind::LS2, 2, "d^SE2(",
     "LS2 (L-tuple based distance d^SE*), 2 parameters: lower/upper length bound"},
    {"llc", 0, MeasureKind::LLC, 1, "d^LCC(", "LLC (L-tuple based distance d^LCC), 1 parameter: tuple length"},
    {"lco", 0, MeasureKind::Lco, 1, "d^cos(", "Lco (L-tuple based distance d^cos), 1 parameter: tuple length"},
    {"lev", 0, MeasureKind::Lev, 1, "d^evol(", "Lev (L-tuple based distance d^evol), 1 parameter: tuple length"},
    {"lcm", 0, MeasureKind::Lcm, 1, "d^com(", "Lcm (common L-tuples), 1 parameter: tuple length"},
    {"lcr", 0, MeasureKind::LCR, 0, "LCSubStr", "LCR (Longest Common substRing)"},
    {"lcq", 0, MeasureKind::LCQ, 0, "LCSubSeq", "LCQ (Longest Common subseQuence)"},
};

// Codes are given after filtering, so they have no gaps: lcr is 18 in the table with lcm and 17 in
// the one without.
std::vector<MeasureInfo> NumberedMeasures(bool withCommonTuples) {
    std::vector<MeasureInfo> rows;
    for (const MeasureInfo& info : kAllMeasures) {
        if (info.kind == MeasureKind::Lcm && !withCommonTuples) continue;
        rows.push_back(info);
        rows.back().code = static_cast<uint32_t>(rows.size() - 1);
    }
    return rows;
}

bool IsC(char c) { return c == 'c' || c == 'C'; }

}  // namespace

const MeasureTable& CalculatorMeasures(bool withCommonTuples) {
    // The tables below point into these vectors, so the vectors are static too and must be built
    // first.
    static const std::vector<MeasureInfo> withRows = NumberedMeasures(true);
    static const std::vector<MeasureInfo> withoutRows = NumberedMeasures(false);
    static const MeasureTable with{withRows.data(), withRows.size()};
    static const MeasureTable without{withoutRows.data(), withoutRows.size()};
    return withCommonTuples ? with : without;
}

// Appends to the outputs without clearing them, and after false they may hold part of the
// selection. An empty selection succeeds and adds nothing. In "lz3c 4 ham" the first item has its
// c at index 3 and its parameter at 5, and the next item starts at 7.
bool ParseSelection(const std::string& selection, const MeasureTable& table,
                    std::vector<uint32_t>& vecMeasure, std::vector<char>& vecCompl,
                    std::list<double>& lstParam) {
    const Sequence lowerCaser(0);
    const size_t n = selection.size();
    size_t pos = 0;
    while (pos < n) {
        if (n - pos < 3) return false;
        const bool complement = pos + 3 < n && IsC(selection[pos + 3]);
        vecCompl.push_back(complement ? 1 : 0);
        const std::string abbreviation = lowerCaser.ToLowerCopy(selection.substr(pos, 3));
        const MeasureInfo* info = nullptr;
        for (size_t i = 0; i < table.count && info == nullptr; ++i) {
            if (abbreviation == table.rows[i].abbreviation) info = &table.rows[i];
        }
        if (info == nullptr) return false;
        vecMeasure.push_back(info->code);
        // One character after the abbreviation (or its c) is skipped unread:
        // the separator.
        size_t p = pos + (complement ? 5 : 4);
        // p may already lie past the end here; that is how a last measure without a trailing
        // separator ends the loop.
        if (info->parameters == 0) {
            pos = p;
            continue;
        }
        const bool scores = info->kind == MeasureKind::GlobalAlignment;
        const char* alphabet = scores ? "-0123456789." : "0123456789";
        for (uint32_t k = 0; k < info->parameters; ++k) {
            // Too few parameters end up here. After a run that reaches the end of the text, p is n
            // + 1, so a test for equality would miss it.
            if (p >= n) return false;
            // The run stops at the first character outside the alphabet. strchr also finds the
            // alphabet's own terminating zero, so a zero character in the text has to be excluded
            // separately.
            size_t end = p;
            while (end < n && std::strchr(alphabet, selection[end]) != nullptr && selection[end] != '\0') ++end;
            const std::string run = selection.substr(p, end - p);
            const double value = std::strtod(run.c_str(), nullptr);
            // Lengths must fit the measures' unsigned 32-bit integers; scores
            // must be numbers (a run of hundreds of digits converts to infinity).
            if (scores ? !std::isfinite(value) : !(value < 4294967296.0)) return false;
            lstParam.push_back(value);
            // Every parameter takes one following separator with it, the last one too, which
            // leaves p at the start of the next abbreviation.
            p = end + 1;
        }
        pos = p;
    }
    return true;
}

// Expects the results of a successful ParseSelection with this same table: the row pointer is used
// without a null test, and param moves on from measure to measure without an end check.
std::vector<SelectedMeasure> SelectedMeasures(const MeasureTable& table,
                                              const std::vector<uint32_t>& vecMeasure,
                                              const std::vector<char>& vecCompl,
                                              const std::list<double>& lstParam) {
    std::vector<SelectedMeasure> measures;
    auto param = lstParam.begin();
    for (size_t m = 0; m < vecMeasure.size(); ++m) {
        const MeasureInfo* info = table.ByCode(vecMeasure[m]);
        // Scores and lengths that the measure does not take stay 0.
        SelectedMeasure s{info->kind, vecCompl[m] != 0, {0, 0, 0, 0}, {0, 0}, info->label};
        for (uint32_t k = 0; k < info->parameters; ++k, ++param) {
            if (info->kind == MeasureKind::GlobalAlignment) {
                s.scores[k] = *param;
            } else {
                s.lengths[k] = static_cast<uint32_t>(*param);  // whole numbers below 2^32
            }
            // The table's label already ends in an opening bracket when there are parameters, so
            // lz3 with length 4 and a complement becomes "LZ-d*(4)(compl.)".
            s.label += (k == 0 ? "" : ",") + FormatDouble(*param);
        }
        if (info->parameters > 0) s.label += ")";
        if (s.complement) s.label += "(compl.)";
        measures.push_back(s);
    }
    return measures;
}

// Homology is left out although it starts from a match count, because that count is divided by the
// longer length.
bool IsIntegerMeasure(MeasureKind kind) {
    switch (kind) {
        case MeasureKind::Hamming:
        case MeasureKind::HMeasure:
        case MeasureKind::HDistance:
        case MeasureKind::Edit:
        case MeasureKind::Lcm:
        case MeasureKind::LCR:
        case MeasureKind::LCQ:
            return true;
        default:
            return false;
    }
}

// The %g format keeps six significant digits and drops trailing zeros: 4.0 becomes 4, and 1234567
// becomes 1.23457e+06.
std::string FormatDouble(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace distance
