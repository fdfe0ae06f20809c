// The junctions between two members of one group, checked after the group is
// generated.
//
// The generator sees every other member of the group as unknown letters (its
// mask, or a run of n) in a member's junction contexts, so a base strand that
// takes generated letters from two members of the group is constrained on
// neither path: it may repeat a strand of the pool or of the group, be a
// strand the pool's switches rule out, or hold a forbidden pattern. One group
// a colour never puts two such neighbours together; one group for all
// sequences, and the x/y groups, do. Such a strand fails the group instead of
// leaving a pool that breaks its constraints.

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "compiler/mvl_compiler.h"
#include "generator/base_strand_tables.h"

namespace {

const char kConcrete[] = "acgtACGT";

// One letter of a strand and the place it comes from: the declared sequence
// and the position in that sequence's own text.
struct Letter {
    char letter;
    uint32_t id;
    uint32_t pos;
};

typedef std::vector<std::pair<uint32_t, uint32_t>> Place;

}  // namespace

std::string MVLCompiler::CheckCoGeneratedJunctions(const std::vector<uint32_t>& members) const {
    const MVLDescription& description = *m_pDescription;
    const uint32_t count = static_cast<uint32_t>(description.m_vecSequenceDecls.size());
    const int32_t nbValue = BaseStrandLength();
    if (members.size() < 2 || nbValue < 1) return std::string();
    const uint32_t nb = static_cast<uint32_t>(nbValue);
    const std::vector<Sequence>& patterns = m_generator.m_vecForbiddenPatterns;

    std::vector<bool> isMember(count, false);
    for (const uint32_t id : members) isMember[id] = true;

    // A letter the generator chose: a member's letter where its mask shows
    // no concrete base.
    auto generated = [&](const Letter& l) {
        if (l.id >= count || !isMember[l.id]) return false;
        const SequenceProperties& record = *description.m_vecSequenceDecls[l.id];
        if (!record.HasSeqMask() || l.pos >= record.m_seqMask.length()) return true;
        return std::string(kConcrete).find(record.m_seqMask.bases[l.pos]) == std::string::npos;
    };
    // The length of the text a node contributes (its fixed text, its mask,
    // or its run of n).
    auto textLength = [&](uint32_t id) -> uint32_t {
        if (m_vecIsFixed[id]) {
            const auto fixed = m_mapFixedSequences.find(id);
            return fixed == m_mapFixedSequences.end()
                       ? 0
                       : static_cast<uint32_t>(fixed->second.length());
        }
        const SequenceProperties& record = *description.m_vecSequenceDecls[id];
        return record.HasSeqMask() ? static_cast<uint32_t>(record.m_seqMask.length())
                                   : record.GetLengthMax();
    };
    // The letters of a context with their places. Every sequence of a chain
    // gives its whole text except the outermost one, so the positions follow
    // from the base origins, counted from the junction outwards.
    auto places = [&](const Sequence& context, const Origins& origins, bool upstream) {
        const size_t letters = context.length();
        std::vector<Letter> out(letters);
        const size_t first = upstream ? origins.size() - letters : 0;
        uint32_t previous = 2 * count;
        uint32_t pos = 0;
        for (size_t step = 0; step < letters; ++step) {
            const size_t i = upstream ? letters - 1 - step : step;
            const uint32_t node = origins[first + i];
            const uint32_t id = node < count ? node : node - count;
            const uint32_t length = std::max<uint32_t>(textLength(id), 1);
            if (node != previous) {
                pos = upstream ? length - 1 : 0;
            } else if (upstream) {
                pos = pos == 0 ? length - 1 : pos - 1;
            } else {
                pos = pos + 1 == length ? 0 : pos + 1;
            }
            previous = node;
            out[i] = Letter{context.bases[i], id, node < count ? pos : length - 1 - pos};
        }
        return out;
    };

    // The longest stretch a check reads: a base strand or a forbidden pattern.
    size_t reach = nb;
    for (const Sequence& pattern : patterns) reach = std::max<size_t>(reach, pattern.length());

    // Strands across the junctions of every member: each 5' context followed
    // by the member's first letters, the member's last letters followed by
    // each 3' context; a member too short to keep its two sides apart stands
    // whole between every pair of contexts.
    std::vector<std::vector<Letter>> strands;
    for (const uint32_t j : members) {
        const std::string& text = m_mapFixedSequences.at(j).bases;
        std::vector<Letter> own(text.size());
        for (size_t q = 0; q < text.size(); ++q) {
            own[q] = Letter{text[q], j, static_cast<uint32_t>(q)};
        }
        std::vector<std::vector<Letter>> sides[2];
        for (const JunctionSide& side : JunctionSides(j)) {
            if (side.neighbours == nullptr) continue;
            for (const uint32_t x : *side.neighbours) {
                std::vector<Origins> origins;
                const std::vector<Sequence> contexts = (this->*side.contexts)(x, nullptr, &origins);
                for (size_t k = 0; k < contexts.size(); ++k) {
                    sides[side.fivePrime ? 0 : 1].push_back(
                        places(contexts[k], origins[k], side.fivePrime));
                }
            }
        }
        for (auto& side : sides) {
            if (side.empty()) side.emplace_back();
        }
        if (own.size() + 1 >= reach) {
            const size_t part = std::min(own.size(), reach - 1);
            for (const std::vector<Letter>& c : sides[0]) {
                std::vector<Letter> strand(c);
                strand.insert(strand.end(), own.begin(), own.begin() + part);
                strands.push_back(std::move(strand));
            }
            for (const std::vector<Letter>& c : sides[1]) {
                std::vector<Letter> strand(own.end() - part, own.end());
                strand.insert(strand.end(), c.begin(), c.end());
                strands.push_back(std::move(strand));
            }
        } else {
            for (const std::vector<Letter>& c5 : sides[0]) {
                for (const std::vector<Letter>& c3 : sides[1]) {
                    std::vector<Letter> strand(c5);
                    strand.insert(strand.end(), own.begin(), own.end());
                    strand.insert(strand.end(), c3.begin(), c3.end());
                    strands.push_back(std::move(strand));
                }
            }
        }
    }

    // The members whose generated letters a stretch holds; none unless every
    // letter is a base.
    auto generatedMembers = [&](const std::vector<Letter>& strand, size_t start, size_t length) {
        std::vector<uint32_t> ids;
        for (size_t i = start; i < start + length; ++i) {
            if (std::string(kConcrete).find(strand[i].letter) == std::string::npos) return ids;
        }
        for (size_t i = start; i < start + length; ++i) {
            if (generated(strand[i]) &&
                std::find(ids.begin(), ids.end(), strand[i].id) == ids.end()) {
                ids.push_back(strand[i].id);
            }
        }
        return ids;
    };
    // The first two of those members, in id order.
    auto between = [&](std::vector<uint32_t> ids) {
        std::sort(ids.begin(), ids.end());
        return " between " + description.GetSequenceName(ids[0]) + " and " +
               description.GetSequenceName(ids[1]);
    };

    // Base strands: by the smaller code of strand and reverse complement,
    // every place (read on either strand) it stands at.
    struct Occurrence {
        uint32_t code;
        std::string strand;
        std::vector<uint32_t> ids;
    };
    std::map<Place, Occurrence> crossing;
    std::map<uint32_t, std::set<Place>> placesByCode;
    for (const std::vector<Letter>& strand : strands) {
        for (size_t start = 0; start + nb <= strand.size(); ++start) {
            const std::vector<uint32_t> ids = generatedMembers(strand, start, nb);
            if (ids.size() < 2) continue;
            Place place;
            std::string letters;
            for (size_t i = start; i < start + nb; ++i) {
                place.emplace_back(strand[i].id, strand[i].pos);
                letters += strand[i].letter;
            }
            Place mirror(place.rbegin(), place.rend());
            // The middle of a junction of a stretch with its own reverse
            // complement is its own reverse complement by the design.
            if (mirror == place) continue;
            const uint32_t code = MVLGenerator::EncodeBaseStrand(Sequence(letters, 0));
            const uint32_t key = std::min(code, ReverseComplementCode(code, nb));
            const Place canonical = std::min(place, mirror);
            crossing.emplace(canonical, Occurrence{code, letters, ids});
            placesByCode[key].insert(canonical);
        }
        for (const Sequence& pattern : patterns) {
            const size_t length = pattern.length();
            if (length == 0) continue;
            for (size_t start = 0; start + length <= strand.size(); ++start) {
                const std::vector<uint32_t> ids = generatedMembers(strand, start, length);
                if (ids.size() < 2) continue;
                std::string letters;
                for (size_t i = start; i < start + length; ++i) letters += strand[i].letter;
                if (MVLGenerator::MatchesMask(Sequence(letters, 0), pattern)) {
                    return "forbidden pattern " + pattern.bases + between(ids);
                }
            }
        }
    }

    for (const auto& entry : crossing) {
        const Occurrence& o = entry.second;
        const uint32_t key = std::min(o.code, ReverseComplementCode(o.code, nb));
        // Used marks hold the pool, the fully known windows of the masked
        // strands and every strand the generator chose; none of them stands
        // at a place that takes generated letters of two members.
        const uint32_t complement = ReverseComplementCode(o.code, nb);
        const NodeFlags& marks = m_generator.m_vecUsed;
        const bool used = (o.code < marks.size() && marks[o.code]) ||
                          (complement < marks.size() && marks[complement]);
        if (used || placesByCode[key].size() > 1) {
            return "base strand " + o.strand + between(o.ids) + " reappears";
        }
        if (o.code < m_generator.m_vecForbidden.size() && m_generator.m_vecForbidden[o.code]) {
            return "base strand " + o.strand + between(o.ids) + " is ruled out";
        }
    }
    return std::string();
}
