/*
 * Counts how often base strands of each length from lower to upper occur in the pool and writes a
 * table of the repeated ones. Each length takes two rounds: the first slides a window over the
 * pool entries and skips windows whose origins show a place already counted, the second joins a
 * strand with its reverse complement into one class and hands the group to the table writer. Pool,
 * base origins and sequence count must be set beforehand.
 */
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "generator/mvl_generator.h"
#include "generator/uniqueness_table.h"

namespace {

// Counted occurrences of one key in one pass.
struct KeyOccurrences {
    // Set back to zero once the key is reported together with its complement; rows keeps its
    // entries.
    uint32_t count = 0;
    std::vector<UniquenessOccurrence> rows;
};

const char kInvalidParameter[] = "MVLGenerator::AnalyzeUniqueness(): Invalid parameter!";

}  // namespace

// A window such as {3, 3, 3} has the same ids at every offset inside one sequence, so they cannot
// tell its places apart.
bool MVLGenerator::IsUniformOrigin(const std::vector<uint32_t>& window) {
    for (uint32_t id : window) {
        if (id != window.front()) return false;
    }
    return true;
}

// With N = 10 the window {3, 4, 12} is reversed to {12, 4, 3} and becomes {2, 14, 13}. Ids must
// lie below 2N, or a second call would not restore the window.
std::vector<uint32_t> MVLGenerator::ComplementOrigins(const std::vector<uint32_t>& window) const {
    const uint32_t n = static_cast<uint32_t>(m_nSequenceCount);
    std::vector<uint32_t> result(window.rbegin(), window.rend());
    for (uint32_t& id : result) id = id < n ? id + n : id - n;
    return result;
}

void MVLGenerator::AnalyzeUniqueness(std::pair<uint32_t, uint32_t>& result,
                                     const std::vector<std::string>& labels, FILE* out,
                                     const uint32_t& lower, const uint32_t& upper,
                                     const bool& separate, const bool& rtf) {
    if (m_pPool == nullptr) throw std::string("MVLGenerator::AnalyzeUniqueness(): Invalid pool pointer!");
    // Sixteen letters at two bits each fill the 32-bit key; a longer window would lose its first
    // letters.
    if (upper < lower || lower > 16 || upper > 16) throw std::string(kInvalidParameter);
    const std::vector<Sequence>& pool = *m_pPool;
    // The caller always hands one label list entry and one base origin per
    // letter of every pool entry; anything shorter would be read out of range.
    if (!labels.empty() && labels.size() != pool.size()) throw std::string(kInvalidParameter);
    // An empty pool needs no origins: the header is still written and the result is (0, 0).
    if (!pool.empty()) {
        if (m_pBaseOrigins == nullptr || m_pBaseOrigins->size() < pool.size()) {
            throw std::string(kInvalidParameter);
        }
        for (size_t k = 0; k < pool.size(); ++k) {
            if ((*m_pBaseOrigins)[k].size() < pool[k].length()) throw std::string(kInvalidParameter);
        }
    }

    uint32_t classes = 0;
    uint32_t occurrences = 0;
    // Cleared after the checks, so a rejected call leaves the earlier list in place.
    m_vecBaseStrands.clear();
    UniquenessTableWriter table(out, pool, labels, rtf, separate);
    table.WriteHeader();

    // The origin windows of counted occurrences, over the whole call; windows
    // of different passes differ in length and never match.
    std::set<std::vector<uint32_t>> recorded;
    for (uint32_t nb = lower; nb <= upper; ++nb) {
        // New for each length, because keys do not carry it: ac and aac both encode to 1.
        std::unordered_map<uint32_t, KeyOccurrences> byKey;
        const size_t passStart = m_vecBaseStrands.size();
        for (size_t k = 0; k < pool.size(); ++k) {
            const Sequence& entry = pool[k];
            const uint32_t length = entry.length();
            if (length < nb) continue;
            const std::vector<uint32_t>& origins = (*m_pBaseOrigins)[k];
            for (uint32_t j = 0; j + nb <= length; ++j) {
                const Sequence window = entry.SubSequence(j, nb);
                const uint32_t key = EncodeBaseStrand(window);
                const std::vector<uint32_t> u(origins.begin() + j, origins.begin() + j + nb);
                const std::vector<uint32_t> cu = ComplementOrigins(u);
                auto found = byKey.find(key);
                // With N = 10 the windows {3, 3, 4} and {14, 13, 13} are the two strands of one
                // place, so whichever comes second is skipped.
                const bool complementRecorded = recorded.count(cu) != 0;
                if (found == byKey.end() && !complementRecorded) {
                    m_vecBaseStrands.push_back(window);
                    KeyOccurrences& first = byKey[key];
                    first.count = 1;
                    first.rows.push_back({static_cast<uint32_t>(k), j});
                } else if (complementRecorded || recorded.count(u) != 0) {
                    continue;  // this place of the design was counted already
                } else {
                    // Neither origin window is recorded here, so the first test can only have
                    // failed on a known key and found is valid.
                    ++found->second.count;
                    found->second.rows.push_back({static_cast<uint32_t>(k), j});
                }
                // Uniform windows stay out of the record and count at every occurrence; for nb = 1
                // that is each base.
                if (!IsUniformOrigin(u)) recorded.insert(u);
                ++occurrences;
            }
        }

        for (size_t i = passStart; i < m_vecBaseStrands.size(); ++i) {
            const Sequence& strand = m_vecBaseStrands[i];
            const Sequence complement = strand.ReverseComplement();
            auto strandKey = byKey.find(EncodeBaseStrand(strand));
            auto complementKey = byKey.find(EncodeBaseStrand(complement));
            const uint32_t strandCount = strandKey == byKey.end() ? 0 : strandKey->second.count;
            const uint32_t complementCount =
                complementKey == byKey.end() ? 0 : complementKey->second.count;
            // With aac twice and gtt once, aac adds one class, writes a group of 3 and zeroes both
            // counts, so gtt later adds nothing. A single occurrence is a class without a group.
            if (strandCount > 0 || complementCount > 0) ++classes;
            if (strandCount + complementCount < 2) continue;
            // For a strand like acgt both lookups hit the same entry, so the sum above is twice
            // its count and one occurrence already makes a group.
            const bool self = strand.EqualsIgnoringCase(complement);
            static const std::vector<UniquenessOccurrence> kNoRows;
            const std::vector<UniquenessOccurrence>& strandRows =
                strandKey == byKey.end() ? kNoRows : strandKey->second.rows;
            if (self) {
                table.WriteGroup(nb, strand.c_str(), complement.c_str(), strandCount, true,
                                 strandRows.data(), strandRows.size(), nullptr, 0);
            } else {
                const std::vector<UniquenessOccurrence>* complementRows =
                    complementKey == byKey.end() ? nullptr : &complementKey->second.rows;
                table.WriteGroup(nb, strand.c_str(), complement.c_str(),
                                 strandCount + complementCount, false, strandRows.data(),
                                 strandRows.size(),
                                 complementRows == nullptr ? nullptr : complementRows->data(),
                                 complementRows == nullptr ? 0 : complementRows->size());
                if (strandKey != byKey.end()) strandKey->second.count = 0;
                if (complementKey != byKey.end()) complementKey->second.count = 0;
            }
        }
    }
    table.Flush();
    result = std::make_pair(classes, occurrences);
}
