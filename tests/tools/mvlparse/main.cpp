// Test tool: parses a design file from standard input into a fresh description
// and prints the result of yyparse, Succeeded and a readable dump of the
// description. Diagnostics go to standard error as the parse writes them.
//
// A property is printed when its given-flag is set or its value differs from
// the default; a changed value without its flag is marked "(not given)".
#include <cstdio>
#include <string>
#include <vector>

#include "language/mvl_description.h"
#include "language/mvl_parser.h"
#include "language/properties.h"
#include "sequence/console.h"

namespace {

// Fifteen significant digits keep decimal input readable: 0.1 prints as 0.1, where 17 digits would
// show 0.10000000000000001.
std::string Real(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

std::string Number(int64_t value) { return std::to_string(value); }

// Long masks are shortened to their first letters and their length.
std::string Quoted(const std::string& text) {
    // Up to 64 letters are shown whole. A text of 100 letters becomes its first 32, then "..." and
    // "(100 letters)", so two long texts that differ only after letter 32 print alike if their
    // lengths match.
    if (text.size() <= 64) return "\"" + text + "\"";
    return "\"" + text.substr(0, 32) + "...\" (" + std::to_string(text.size()) + " letters)";
}

// Joins the patterns in stored order. An empty list gives empty text, so a list that was given
// without patterns prints nothing after the equals sign.
std::string Patterns(const std::vector<Sequence>& patterns) {
    std::string text;
    for (size_t i = 0; i < patterns.size(); ++i) {
        if (i > 0) text += ", ";
        text += Quoted(patterns[i].bases);
        // Patterns are DNA; anything else would be a fault worth seeing.
        if (patterns[i].naType != 0) text += " (type " + Number(patterns[i].naType) + ")";
    }
    return text;
}

// The given-flag wins over the comparison: a value that was given prints without a mark even when
// it equals the default, and only an unset flag with a changed value gets the mark.
void Property(const char* name, bool given, bool changed, const std::string& value) {
    if (!given && !changed) return;
    std::printf("  %s = %s%s\n", name, value.c_str(), given ? "" : " (not given)");
}

// The bounds are printed as stored, without ordering them, so a reversed range stays visible in
// the dump.
std::string Range(const std::string& lo, const std::string& hi) { return "[" + lo + ";" + hi + "]"; }

// Borrowed, not owned. Dump sets it before it prints any record, and SequenceName reads it without
// a null check, so the helpers that print names must run only after that.
const MVLDescription* gDescription = nullptr;

// An id that is out of range or has no name becomes "#" and the number, such as "#7", so a
// relation to an undeclared sequence can still be printed instead of reading past the names.
std::string SequenceName(uint32_t id) {
    const auto& names = gDescription->m_vecSequenceNames;
    if (id < names.size() && !names[id].empty()) return names[id];
    return "#" + std::to_string(id);
}

// Serves both sequences and sequence types. The defaults come from a freshly constructed record,
// so they follow the constructor and need no second list here.
void DumpSequenceRecord(const SequenceProperties& r) {
    const SequenceProperties d;
    Property("NA_type", r.m_bNATypeGiven, r.m_nNAType != d.m_nNAType, Number(r.m_nNAType));
    // One flag covers both bounds, and a change in either one is enough to print the whole range.
    Property("length", r.m_bLengthGiven,
             r.m_nLengthMin != d.m_nLengthMin || r.m_nLengthMax != d.m_nLengthMax,
             Range(Number(r.m_nLengthMin), Number(r.m_nLengthMax)));
    Property("GC_ratio", r.m_bGCGiven, r.m_dGCMin != d.m_dGCMin || r.m_dGCMax != d.m_dGCMax,
             Range(Real(r.m_dGCMin), Real(r.m_dGCMax)));
    Property("Tm", r.m_bTmGiven, r.m_dTmMin != d.m_dTmMin || r.m_dTmMax != d.m_dTmMax,
             Range(Real(r.m_dTmMin), Real(r.m_dTmMax)));
    Property("DG", r.m_bDGGiven, r.m_dDGMin != d.m_dDGMin || r.m_dDGMax != d.m_dDGMax,
             Range(Real(r.m_dDGMin), Real(r.m_dDGMax)));
    std::string mask = Quoted(r.m_seqMask.bases);
    if (r.m_seqMask.naType != 0) mask += " (type " + Number(r.m_seqMask.naType) + ")";
    // An empty mask with a type other than 0 also counts as changed, so a wrong type shows even
    // without letters.
    Property("seq_mask", r.m_bSeqMaskGiven, !r.m_seqMask.bases.empty() || r.m_seqMask.naType != 0,
             mask);
    Property("forbidden", r.m_bForbiddenGiven, !r.m_vecForbiddenList.empty(),
             Patterns(r.m_vecForbiddenList));
}

void DumpPool(const PoolProperties& p) {
    const PoolProperties d;
    std::string ids;
    for (size_t i = 0; i < p.m_vecSequences.size(); ++i) {
        if (i > 0) ids += ", ";
        // Name and number are printed together, as in "a(0), b(1)"; an undeclared id 9 appears as
        // "#9(9)".
        ids += SequenceName(p.m_vecSequences[i]) + "(" + std::to_string(p.m_vecSequences[i]) + ")";
    }
    Property("sequences", p.m_bSequencesGiven, !p.m_vecSequences.empty(), ids);
    Property("n_uniqueness", p.m_bUniquenessGiven,
             p.m_nUniquenessMin != d.m_nUniquenessMin || p.m_nUniquenessMax != d.m_nUniquenessMax,
             Range(Number(p.m_nUniquenessMin), Number(p.m_nUniquenessMax)));
    Property("Hamming", p.m_bHammingGiven,
             p.m_nHammingMin != d.m_nHammingMin || p.m_nHammingMax != d.m_nHammingMax,
             Range(Number(p.m_nHammingMin), Number(p.m_nHammingMax)));
    Property("H_distance", p.m_bHDistanceGiven,
             p.m_nHDistanceMin != d.m_nHDistanceMin || p.m_nHDistanceMax != d.m_nHDistanceMax,
             Range(Number(p.m_nHDistanceMin), Number(p.m_nHDistanceMax)));
    Property("Homology", p.m_bHomologyGiven,
             p.m_dHomologyMin != d.m_dHomologyMin || p.m_dHomologyMax != d.m_dHomologyMax,
             Range(Real(p.m_dHomologyMin), Real(p.m_dHomologyMax)));
    Property("sample_conc", p.m_bSampleConcGiven, p.m_dSampleConc != d.m_dSampleConc,
             Real(p.m_dSampleConc));
    Property("Na_conc", p.m_bNaConcGiven, p.m_dNaConc != d.m_dNaConc, Real(p.m_dNaConc));
    Property("Mg_conc", p.m_bMgConcGiven, p.m_dMgConc != d.m_dMgConc, Real(p.m_dMgConc));
    Property("formamide_conc", p.m_bFormamideConcGiven, p.m_dFormamideConc != d.m_dFormamideConc,
             Real(p.m_dFormamideConc));
    Property("Tm_method", p.m_bTmMethodGiven, p.m_nTmMethod != d.m_nTmMethod,
             Number(p.m_nTmMethod));
    Property("Salt_method", p.m_bSaltMethodGiven, p.m_nSaltMethod != d.m_nSaltMethod,
             Number(p.m_nSaltMethod));
    Property("violation_tolerance", p.m_bViolationToleranceGiven,
             p.m_nViolationTolerance != d.m_nViolationTolerance, Number(p.m_nViolationTolerance));
    Property("forbidden", p.m_bForbiddenGiven, !p.m_vecForbiddenList.empty(),
             Patterns(p.m_vecForbiddenList));
    // The table order is the output order. A new switch needs one row with its value and its
    // given-flag.
    const struct {
        const char* name;
        bool value;
        bool given;
    } switches[] = {
        {"no_shorties", p.m_bNoShorties, p.m_bNoShortiesGiven},
        {"no_GGG", p.m_bNoGGG, p.m_bNoGGGGiven},
        {"no_AuG", p.m_bNoAuG, p.m_bNoAuGGiven},
        {"no_GUG", p.m_bNoGUG, p.m_bNoGUGGiven},
        {"no_UUG", p.m_bNoUUG, p.m_bNoUUGGiven},
        {"no_fraying", p.m_bNoFraying, p.m_bNoFrayingGiven},
    };
    // The value itself serves as the changed test, which takes false as the default: a switch that
    // is false prints only when its flag is set.
    for (const auto& s : switches) Property(s.name, s.given, s.value, s.value ? "true" : "false");
    Property("Base_strand_GC", p.m_bBaseStrandGCGiven,
             p.m_dBaseStrandGCMin != d.m_dBaseStrandGCMin ||
                 p.m_dBaseStrandGCMax != d.m_dBaseStrandGCMax,
             Range(Real(p.m_dBaseStrandGCMin), Real(p.m_dBaseStrandGCMax)));
}

// Tool properties have no given-flags: a value is shown when it differs from
// the default.
void ToolProperty(const char* name, bool changed, const std::string& value) {
    if (changed) std::printf("  %s = %s\n", name, value.c_str());
}

void DumpTool(const ToolProperties& t) {
    const ToolProperties d;
    // This test decides whether the heading and the lines below appear at all. It must cover each
    // property printed below, or a change in the one left out would stay hidden when nothing else
    // differs.
    const bool changed = t.m_nRandomSeed != d.m_nRandomSeed || t.m_bIDInTable != d.m_bIDInTable ||
                         t.m_bAnalyzeUniqueness != d.m_bAnalyzeUniqueness ||
                         t.m_nGroupMode != d.m_nGroupMode ||
                         t.m_nAcceptanceMode != d.m_nAcceptanceMode ||
                         t.m_dAcceptanceValue != d.m_dAcceptanceValue || t.m_bRtf != d.m_bRtf ||
                         t.m_bSeparateGroups != d.m_bSeparateGroups;
    if (!changed) return;
    std::printf("designtool\n");
    ToolProperty("random_seed", t.m_nRandomSeed != d.m_nRandomSeed, Number(t.m_nRandomSeed));
    ToolProperty("ID_in_table", t.m_bIDInTable != d.m_bIDInTable,
             t.m_bIDInTable ? "true" : "false");
    ToolProperty("Analyze_Uniqueness", t.m_bAnalyzeUniqueness != d.m_bAnalyzeUniqueness,
             t.m_bAnalyzeUniqueness ? "true" : "false");
    ToolProperty("group mode", t.m_nGroupMode != d.m_nGroupMode, Number(t.m_nGroupMode));
    ToolProperty("acceptance mode", t.m_nAcceptanceMode != d.m_nAcceptanceMode,
             Number(t.m_nAcceptanceMode));
    ToolProperty("acceptance value", t.m_dAcceptanceValue != d.m_dAcceptanceValue,
             Real(t.m_dAcceptanceValue));
    ToolProperty("rtf", t.m_bRtf != d.m_bRtf, t.m_bRtf ? "true" : "false");
    ToolProperty("separate groups", t.m_bSeparateGroups != d.m_bSeparateGroups,
             t.m_bSeparateGroups ? "true" : "false");
}

// The map iterates in key order, so the names come out sorted, not in order of declaration. An
// empty index prints no line.
void DumpIndex(const char* label, const std::map<std::string, int32_t>& index) {
    if (index.empty()) return;
    std::printf("%s:", label);
    for (const auto& entry : index) std::printf(" %s=%d", entry.first.c_str(), entry.second);
    std::printf("\n");
}

void DumpRelation(const char* label, const MVLDescription::RelationMap& map) {
    for (const auto& entry : map) {
        std::printf("%s %s:", label, SequenceName(entry.first).c_str());
        // A null list and an empty one print the same text; the pointer is tested again before the
        // loop so that a null list is never followed.
        if (!entry.second || entry.second->empty()) std::printf(" (empty list)");
        if (entry.second) {
            for (uint32_t id : *entry.second) std::printf(" %s", SequenceName(id).c_str());
        }
        std::printf("\n");
    }
}

// Each line shows one entry, key to value. Only the sequence id of each side is turned into a
// name; the number beside it is printed as stored.
void DumpPairs(const char* label, const MVLDescription::ArmEndMap& map) {
    for (const auto& entry : map) {
        std::printf("%s (%s,%u) -> (%s,%u)\n", label, SequenceName(entry.first.first).c_str(),
                    entry.first.second, SequenceName(entry.second.first).c_str(),
                    entry.second.second);
    }
}

std::string Arm(uint32_t id, bool complemented) {
    return complemented ? "complement(" + SequenceName(id) + ")" : SequenceName(id);
}

void Dump(const MVLDescription& description) {
    // Has to come first, because the pool and relation lines below look up names through this
    // pointer.
    gDescription = &description;
    const auto& sequences = description.m_vecSequenceDecls;
    for (size_t i = 0; i < sequences.size(); ++i) {
        const auto& names = description.m_vecSequenceNames;
        // Names and records are separate vectors matched by index, so the index is checked against
        // the names before use; a missing name must not stop the record from being shown.
        const std::string name = i < names.size() && !names[i].empty() ? names[i] : "(no name)";
        std::printf("sequence %zu %s\n", i, name.c_str());
        DumpSequenceRecord(*sequences[i]);
    }
    // The loop above stops at the last record and would hide surplus names. With 5 names and 3
    // records this prints 2.
    if (description.m_vecSequenceNames.size() > sequences.size()) {
        std::printf("sequence names beyond the records: %zu\n",
                    description.m_vecSequenceNames.size() - sequences.size());
    }
    const auto& types = description.m_vecSequenceTypes;
    for (size_t i = 0; i < types.size(); ++i) {
        const auto& names = description.m_vecTypeNames;
        const std::string name = i < names.size() && !names[i].empty() ? names[i] : "(no name)";
        std::printf("sequencetype %zu %s\n", i, name.c_str());
        DumpSequenceRecord(types[i]);
    }
    const auto& pools = description.m_vecPools;
    for (size_t i = 0; i < pools.size(); ++i) {
        const auto& names = description.m_vecPoolNames;
        const std::string name = i < names.size() && !names[i].empty() ? names[i] : "(no name)";
        std::printf("pool %zu %s\n", i, name.c_str());
        DumpPool(pools[i]);
    }
    DumpTool(description.m_toolProperties);
    DumpIndex("sequence index", description.m_mapSequenceIndex);
    DumpIndex("type index", description.m_mapTypeIndex);
    DumpIndex("pool index", description.m_mapPoolIndex);
    if (!description.m_vecDeclarationOrder.empty()) {
        static const char* const kinds[] = {"sequence", "type", "pool"};
        std::printf("declaration order:");
        for (const auto& entry : description.m_vecDeclarationOrder) {
            // A kind outside 0 to 2 prints as "?" instead of indexing past the table, and its
            // number is still shown.
            const char* kind = entry.first >= 0 && entry.first <= 2 ? kinds[entry.first] : "?";
            std::printf(" %s %d", kind, entry.second);
        }
        std::printf("\n");
    }
    // Both directions are dumped from their own maps, so a link entered on one side only can be
    // seen.
    DumpRelation("successors of", description.m_mapSuccessors);
    DumpRelation("predecessors of", description.m_mapPredecessors);
    DumpRelation("3'-3' partners of", description.m_map3EndPartners);
    DumpRelation("5'-5' partners of", description.m_map5EndPartners);
    DumpPairs("same orientation", description.m_mmpSameOrientationPairs);
    DumpPairs("mixed orientation", description.m_mmpMixedOrientationPairs);
    const auto& pairs = description.m_vecConcatPairs;
    const auto& flags = description.m_vecConcatFlags;
    for (size_t i = 0; i < pairs.size(); ++i) {
        // The low byte marks the first arm as complemented, the bits above it the second: 1
        // complements the first, 256 the second, 257 both. A pair without a flag counts as 0, so
        // both arms print plain.
        const unsigned flag = i < flags.size() ? flags[i] : 0u;
        std::printf("CONCAT %s, %s (flags %u)\n", Arm(pairs[i].first, (flag & 0xFF) != 0).c_str(),
                    Arm(pairs[i].second, (flag >> 8) != 0).c_str(), flag);
    }
    const auto& arms = description.m_vecJunctionArms;
    // The arms of all junctions lie in one flat list, and this position carries on from one
    // junction to the next. Sizes 3 and 4 take arms 0 to 2 and 3 to 6; with only 5 arms stored,
    // the second junction prints two and stops.
    size_t next = 0;
    for (int32_t size : description.m_vecJunctionSizes) {
        std::printf("%dWJ", size);
        for (int32_t k = 0; k < size && next < arms.size(); ++k, ++next) {
            std::printf("%s %s", k == 0 ? "" : ",",
                        Arm(static_cast<uint32_t>(arms[next].first), arms[next].second).c_str());
        }
        std::printf("\n");
    }
}

}  // namespace

int main() {
    programName = "mvlparse";
    MVLDescription description;
    MVLParser parser(description);
    const int result = parser.yyparse();
    std::printf("yyparse: %d\n", result);
    // Printed beside the result because the two can differ: a grammar may accept the input and
    // return 0 although diagnostics were reported.
    std::printf("Succeeded: %s\n", parser.Succeeded() ? "true" : "false");
    // Runs whatever the result, so the state left by a failed parse can be inspected too. The exit
    // code is 0 in either case; callers must read the two lines above to learn the outcome.
    Dump(description);
    return 0;
}
