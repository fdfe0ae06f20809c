// Path relations of a group: which paths share the letters next to their
// member (by the base origins of their contexts), and which windows mirror
// each other across a member's junction with its own reverse complement.

#include <string>

#include "compiler/mvl_compiler.h"

namespace {

// Enters path b under key: row entry = the previous path with that key, or b.
uint32_t Link(const MVLCompiler::Origins& key, uint32_t b, MVLCompiler::PathByOrigins& firstPath,
              MVLCompiler::PathByOrigins& lastPath) {
    uint32_t previous = b;
    const auto last = lastPath.find(key);
    if (last == lastPath.end()) {
        firstPath[key] = b;
    } else {
        previous = last->second;
    }
    lastPath[key] = b;
    return previous;
}

// Closes the cycle of key at position i: its first path names its last one.
void Close(const MVLCompiler::Origins& key, size_t i, std::vector<std::vector<uint32_t>>& sameSeq,
           const MVLCompiler::PathByOrigins& firstPath,
           const MVLCompiler::PathByOrigins& lastPath) {
    const auto first = firstPath.find(key);
    const auto last = lastPath.find(key);
    if (first == firstPath.end() || last == lastPath.end()) return;
    std::vector<uint32_t>& row = sameSeq.at(first->second);
    if (i < row.size()) row[i] = last->second;
}

}  // namespace

void MVLCompiler::NumberPathPrefixes5End(const Origins& origins,
                                         std::vector<std::vector<uint32_t>>& sameSeq,
                                         PathByOrigins& firstPath, PathByOrigins& lastPath) const {
    const uint32_t b = static_cast<uint32_t>(sameSeq.size());
    std::vector<uint32_t> row(origins.size());
    for (size_t i = 0; i < origins.size(); ++i) {
        row[i] = Link(Origins(origins.begin() + i, origins.end()), b, firstPath, lastPath);
    }
    sameSeq.push_back(std::move(row));
}

void MVLCompiler::NumberPathPrefixes3End(const Origins& origins,
                                         std::vector<std::vector<uint32_t>>& sameSeq,
                                         PathByOrigins& firstPath, PathByOrigins& lastPath) const {
    const uint32_t b = static_cast<uint32_t>(sameSeq.size());
    std::vector<uint32_t> row(origins.size());
    // Heads from the longest down to the one entry at the junction.
    for (size_t k = origins.size(); k-- > 0;) {
        row[k] = Link(Origins(origins.begin(), origins.begin() + k + 1), b, firstPath, lastPath);
    }
    sameSeq.push_back(std::move(row));
}

void MVLCompiler::BuildSameSeq5End(const std::set<Origins>& origins,
                                   std::vector<std::vector<uint32_t>>& sameSeq,
                                   const PathByOrigins& firstPath,
                                   const PathByOrigins& lastPath) const {
    for (const Origins& a : origins) {
        for (size_t i = 0; i < a.size(); ++i) {
            Close(Origins(a.begin() + i, a.end()), i, sameSeq, firstPath, lastPath);
        }
    }
}

void MVLCompiler::BuildSameSeq3End(const std::set<Origins>& origins,
                                   std::vector<std::vector<uint32_t>>& sameSeq,
                                   const PathByOrigins& firstPath,
                                   const PathByOrigins& lastPath) const {
    for (const Origins& a : origins) {
        for (size_t k = 0; k < a.size(); ++k) {
            Close(Origins(a.begin(), a.begin() + k + 1), k, sameSeq, firstPath, lastPath);
        }
    }
}

std::set<MVLGenerator::PathTriple> MVLCompiler::BuildInterSeqPairs(const WindowMap& windows) const {
    const uint32_t count =
        static_cast<uint32_t>(Description("BuildInterSeqPairs").m_vecSequenceDecls.size());
    std::set<MVLGenerator::PathTriple> pairs;
    for (const auto& entry : windows) {
        const Origins& spacer = entry.first.first;
        Origins mirrored(spacer.rbegin(), spacer.rend());
        for (uint32_t& node : mirrored) node = node < count ? node + count : node - count;
        const auto partner = windows.find(WindowKey(mirrored, entry.first.second));
        if (partner != windows.end()) {
            pairs.emplace(entry.second, entry.first.second, partner->second);
        }
    }
    return pairs;
}
