// Fuzz target of the design-language parser: parses arbitrary bytes with a
// fresh description and parser each time and checks what a parse promises.
// scripts/fuzz.sh links it with libFuzzer; replay_main.cpp runs it over the
// seed corpus in the ordinary test builds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "language/mvl_description.h"
#include "language/mvl_parser.h"

namespace {

// Inputs stay well below the scanner's buffer, whose overflow ends the process.
const size_t kMaxInput = 4096;

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "mvlfuzz: broken promise: %s\n", what);
    std::abort();
}

// A parse without any diagnostic that was accepted leaves every record named
// and every relation pointing at declared sequences.
void CheckAccepted(const MVLDescription& d) {
    const size_t count = d.m_vecSequenceDecls.size();
    Require(d.m_vecSequenceNames.size() == count, "a name for every sequence");
    for (const std::string& name : d.m_vecSequenceNames) Require(!name.empty(), "no empty name");
    Require(d.m_vecTypeNames.size() == d.m_vecSequenceTypes.size(), "a name for every type");
    Require(d.m_vecPoolNames.size() == d.m_vecPools.size(), "a name for every pool");
    for (const auto& entry : d.m_mapSequenceIndex) {
        Require(entry.second >= 0 && static_cast<size_t>(entry.second) < count, "index in range");
        Require(d.m_vecSequenceNames[static_cast<size_t>(entry.second)] == entry.first,
                "index names its record");
    }
    const MVLDescription::RelationMap* maps[] = {&d.m_mapSuccessors, &d.m_mapPredecessors,
                                                 &d.m_map3EndPartners, &d.m_map5EndPartners};
    for (const MVLDescription::RelationMap* map : maps) {
        for (const auto& entry : *map) {
            Require(entry.first < count, "relation key declared");
            Require(entry.second && !entry.second->empty(), "relation list not empty");
            for (uint32_t id : *entry.second) Require(id < count, "relation id declared");
        }
    }
    for (const PoolProperties& pool : d.m_vecPools) {
        for (uint32_t id : pool.m_vecSequences) Require(id < count, "pool member declared");
    }
    for (const auto& record : d.m_vecSequenceDecls) {
        Require(record->m_seqMask.naType == 0, "mask is DNA");
        for (const Sequence& pattern : record->m_vecForbiddenList) {
            Require(pattern.naType == 0, "pattern is DNA");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxInput) return 0;
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    MVLDescription description;
    MVLParser parser(description, &input);
    const int result = parser.yyparse();
    Require(result == 0 || result == 1 || result == 2, "result 0, 1 or 2");
    if (result == 0 && parser.Succeeded()) CheckAccepted(description);
    return 0;
}
