// The four junction-context enumerators: one depth-first walk over the
// neighbours of a sequence, reading their texts up to n_b letters.
//
// Two guards keep the walk finite and small on every design:
// - A chain that comes back to a sequence without a single letter gained
//   since its last visit would repeat itself forever (a closed ring of
//   sequences without text). Such a neighbour is not entered again; a chain
//   that can enter no neighbour ends there as at a dead end. Only walks that
//   would never end are changed by this.
// - The work of one call (letters and ids copied) is bounded by
//   kContextBudget; short linkers with many neighbours fan out
//   exponentially, and such a design is refused with an exception.
// Texts are cut to n_b letters as soon as they are formed (keeping the letters
// next to the junction), which gives the same contexts as cutting at the end.

#include <algorithm>
#include <string>

#include "compiler/mvl_compiler.h"

namespace {

struct WalkEntry {
    uint32_t node;
    std::string text;                  // at most n_b letters
    MVLCompiler::IdPath path;          // every node of the chain, 5' to 3'
    MVLCompiler::Origins origins;      // one per letter of text
    std::vector<uint32_t> letterless;  // nodes entered since the chain last gained a letter
};

}  // namespace

std::vector<Sequence> MVLCompiler::GetSame5EndContexts(const uint32_t& s,
                                                       std::vector<IdPath>* idPaths,
                                                       std::vector<Origins>* origins) const {
    return EnumerateContexts("GetSame5EndContexts", s, false, Direction::kUpstream, idPaths,
                             origins, ContextLength());
}

std::vector<Sequence> MVLCompiler::GetCompl5EndContexts(const uint32_t& s,
                                                        std::vector<IdPath>* idPaths,
                                                        std::vector<Origins>* origins) const {
    return EnumerateContexts("GetCompl5EndContexts", s, true, Direction::kUpstream, idPaths,
                             origins, ContextLength());
}

std::vector<Sequence> MVLCompiler::GetSame3EndContexts(const uint32_t& s,
                                                       std::vector<IdPath>* idPaths,
                                                       std::vector<Origins>* origins) const {
    return EnumerateContexts("GetSame3EndContexts", s, false, Direction::kDownstream, idPaths,
                             origins, ContextLength());
}

std::vector<Sequence> MVLCompiler::GetCompl3EndContexts(const uint32_t& s,
                                                        std::vector<IdPath>* idPaths,
                                                        std::vector<Origins>* origins) const {
    return EnumerateContexts("GetCompl3EndContexts", s, true, Direction::kDownstream, idPaths,
                             origins, ContextLength());
}

std::array<MVLCompiler::JunctionSide, 4> MVLCompiler::JunctionSides(uint32_t id) const {
    const MVLDescription& description = *m_pDescription;
    return {{{description.GetPredecessors(id), &MVLCompiler::GetSame5EndContexts, true, false,
              "GetSame5EndContexts"},
             {description.Get5EndPartners(id), &MVLCompiler::GetCompl5EndContexts, true, true,
              "GetCompl5EndContexts"},
             {description.GetSuccessors(id), &MVLCompiler::GetSame3EndContexts, false, false,
              "GetSame3EndContexts"},
             {description.Get3EndPartners(id), &MVLCompiler::GetCompl3EndContexts, false, true,
              "GetCompl3EndContexts"}}};
}

void MVLCompiler::SpendContextWork(ContextWork& work, const char* method, uint64_t units) {
    work.spent += units;
    if (work.spent > work.limit) {
        throw std::string("MVLCompiler::") + method +
            "(): Junction contexts exceed the enumeration limit!";
    }
}

std::vector<Sequence> MVLCompiler::SideContexts(const JunctionSide& side, uint32_t x, uint32_t keep,
                                                std::vector<IdPath>* idPaths,
                                                std::vector<Origins>* origins) const {
    return EnumerateContexts(side.method, x, side.complemented,
                             side.fivePrime ? Direction::kUpstream : Direction::kDownstream,
                             idPaths, origins, keep);
}

uint32_t MVLCompiler::ContextLength() const {
    // A negative n_b is read as 0: every context is empty.
    const int32_t nb = BaseStrandLength();
    return nb > 0 ? static_cast<uint32_t>(nb) : 0;
}

Sequence MVLCompiler::NodeText(uint32_t node, uint32_t limit) const {
    const MVLDescription& description = *m_pDescription;
    const uint32_t count = static_cast<uint32_t>(description.m_vecSequenceDecls.size());
    const bool complemented = node >= count;
    const uint32_t id = complemented ? node - count : node;
    const SequenceProperties& record = *description.m_vecSequenceDecls[id];

    Sequence text(0);
    if (id < m_vecIsFixed.size() && m_vecIsFixed[id]) {
        const auto fixed = m_mapFixedSequences.find(id);
        if (fixed != m_mapFixedSequences.end()) text = fixed->second;
    } else if (record.HasSeqMask()) {
        // The mask as the compiler holds it: as written, or during a
        // generation run as the generation reads it (u standing for t, a
        // short mask filled up with n to its length).
        const auto masked = m_mapMaskedSequences.find(id);
        text = masked != m_mapMaskedSequences.end() ? masked->second : record.m_seqMask;
    } else {
        // A run of n as long as the length upper bound, which may be
        // 4294967295; a context never keeps more than n_b of its letters.
        return Sequence(std::min(record.GetLengthMax(), limit), 'n', 0);
    }
    return complemented ? text.ReverseComplement() : text;
}

std::vector<Sequence> MVLCompiler::EnumerateContexts(const char* method, uint32_t s,
                                                     bool complemented, Direction direction,
                                                     std::vector<IdPath>* idPaths,
                                                     std::vector<Origins>* origins,
                                                     uint32_t keep) const {
    const MVLDescription& description = Description(method);
    const uint32_t count = static_cast<uint32_t>(description.m_vecSequenceDecls.size());
    if (s >= count) throw std::string("MVLCompiler::") + method + "(): Invalid sequence id!";
    const uint32_t filler = 2 * count;
    const bool upstream = direction == Direction::kUpstream;

    if (idPaths != nullptr) idPaths->clear();
    if (origins != nullptr) origins->clear();
    std::vector<Sequence> contexts;

    ContextWork work = {0, kContextBudget};
    auto spend = [&](uint64_t units) { SpendContextWork(work, method, units); };

    // Cuts text and origins to the n_b letters next to the junction.
    auto cut = [&](WalkEntry& entry) {
        if (entry.text.size() <= keep) return;
        const size_t excess = entry.text.size() - keep;
        if (upstream) {
            entry.text.erase(0, excess);
            entry.origins.erase(entry.origins.begin(), entry.origins.begin() + excess);
        } else {
            entry.text.resize(keep);
            entry.origins.resize(keep);
        }
    };

    auto emit = [&](WalkEntry& entry) {
        contexts.emplace_back(entry.text, 0);
        if (idPaths != nullptr) idPaths->push_back(entry.path);
        if (origins != nullptr) {
            const size_t fill = keep > entry.origins.size() ? keep - entry.origins.size() : 0;
            spend(fill);
            if (upstream) {
                entry.origins.insert(entry.origins.begin(), fill, filler);
            } else {
                entry.origins.insert(entry.origins.end(), fill, filler);
            }
            origins->push_back(std::move(entry.origins));
        }
    };

    std::vector<WalkEntry> stack;

    // Pushes one chain that continues `from` into neighbour y; false when y
    // would close a ring without letters.
    auto push = [&](const WalkEntry& from, uint32_t y) -> bool {
        if (y >= 2 * count)
            throw std::string("MVLCompiler::") + method + "(): Invalid sequence id!";
        const Sequence whole = NodeText(y, keep);
        const bool gainsLetters = whole.length() > 0;
        if (!gainsLetters &&
            std::find(from.letterless.begin(), from.letterless.end(), y) != from.letterless.end()) {
            return false;
        }
        // Only the letters next to the chain can survive the cut.
        const size_t take = std::min<size_t>(whole.length(), keep);
        WalkEntry next;
        next.node = y;
        if (upstream) {
            next.text = whole.bases.substr(whole.length() - take) + from.text;
            next.path.reserve(from.path.size() + 1);
            next.path.push_back(y);
            next.path.insert(next.path.end(), from.path.begin(), from.path.end());
            next.origins.assign(take, y);
            next.origins.insert(next.origins.end(), from.origins.begin(), from.origins.end());
        } else {
            next.text = from.text + whole.bases.substr(0, take);
            next.path = from.path;
            next.path.push_back(y);
            next.origins = from.origins;
            next.origins.insert(next.origins.end(), take, y);
        }
        if (!gainsLetters) {
            next.letterless = from.letterless;
            next.letterless.push_back(y);
        }
        cut(next);
        spend(next.text.size() + next.path.size() + next.origins.size() + next.letterless.size() +
              1);
        stack.push_back(std::move(next));
        return true;
    };

    // Pushes every neighbour of the entry's node in the order of its two
    // relations; returns how many were pushed.
    auto expand = [&](const WalkEntry& entry) -> size_t {
        const bool plain = entry.node < count;
        const uint32_t id = plain ? entry.node : entry.node - count;
        const MVLDescription::IdList* first;
        const MVLDescription::IdList* second;
        bool firstComplemented;
        bool secondComplemented;
        if (upstream) {
            first = plain ? description.GetPredecessors(id) : description.GetSuccessors(id);
            second = plain ? description.Get5EndPartners(id) : description.Get3EndPartners(id);
        } else {
            first = plain ? description.GetSuccessors(id) : description.GetPredecessors(id);
            second = plain ? description.Get3EndPartners(id) : description.Get5EndPartners(id);
        }
        // The first relation keeps the node's orientation, the second flips it.
        firstComplemented = !plain;
        secondComplemented = plain;
        size_t pushed = 0;
        if (first != nullptr) {
            for (const uint32_t y : *first) {
                if (push(entry, firstComplemented ? y + count : y)) ++pushed;
            }
        }
        if (second != nullptr) {
            for (const uint32_t y : *second) {
                if (push(entry, secondComplemented ? y + count : y)) ++pushed;
            }
        }
        return pushed;
    };

    WalkEntry start;
    start.node = complemented ? s + count : s;
    start.text = NodeText(start.node, keep).bases;
    start.path.push_back(start.node);
    start.origins.assign(start.text.size(), start.node);
    if (start.text.empty()) start.letterless.push_back(start.node);
    cut(start);
    spend(start.text.size() + start.origins.size() + 2);
    stack.push_back(std::move(start));

    while (!stack.empty()) {
        WalkEntry entry = std::move(stack.back());
        stack.pop_back();
        if (entry.text.size() >= keep) {
            emit(entry);
        } else if (expand(entry) == 0) {
            // A dead end, or every neighbour would close a ring without letters.
            emit(entry);
        }
    }
    return contexts;
}
