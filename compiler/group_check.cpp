// The check of a generated group: every strand of the structure that takes
// letters the group generated, read once all of them are in place.
//
// The walk reads each member's junctions in the member's own orientation,
// with at most n_b - 1 letters of context, and sees every other member of
// its group as unknown letters (its mask, or a run of n). So a forbidden
// pattern across a junction that the pool report reads the other way round
// (a junction with a complemented arm is read from both of its sides), or
// further from the junction than the context reaches, a short sequence
// generated in the same group or standing in a sequence generated before it,
// a base strand across the junction of two members, a base strand across a
// member too short to keep its sides apart between a 5' and a 3' context
// that no path of it pairs, and a base strand through a loop of a member
// joined to itself, are not kept out of the pool by the walk. They are
// looked for here, against everything that stood before the walk too, and
// fail the group instead of leaving a pool that breaks its constraints.

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "compiler/mvl_compiler.h"
#include "generator/base_strand_tables.h"
#include "sequence/base_codes.h"

namespace {

// One letter of a strand: the node it is read from (a sequence id, or id + N
// for the sequence's reverse complement), the sequence and the position in
// that sequence's own text, whether the run generated it (its mask shows no
// base there) and whether this group did.
struct Letter {
    char letter;
    uint32_t node;
    uint32_t id;
    uint32_t pos;
    bool generated;
    bool inGroup;
};

typedef std::vector<Letter> Strand;
// Where a stretch stands: per letter the sequence, the position in its text
// and whether it is read as the reverse complement.
typedef std::vector<std::array<uint32_t, 3>> Place;

Place PlaceOf(const Strand& strand, size_t start, size_t length) {
    Place place;
    for (size_t i = start; i < start + length; ++i) {
        place.push_back({strand[i].id, strand[i].pos, strand[i].node != strand[i].id ? 1u : 0u});
    }
    return place;
}

// The same letters read on the other strand.
Place Mirror(const Place& place) {
    Place mirror(place.rbegin(), place.rend());
    for (auto& letter : mirror) letter[2] = 1u - letter[2];
    return mirror;
}

// Whether the letters [start, start + length) follow one another in one
// sequence's text: forward for a plain reading, backward for a complemented
// one. A junction of a sequence with itself starts a new stretch.
bool OneStretch(const Strand& strand, size_t start, size_t length) {
    for (size_t i = start + 1; i < start + length; ++i) {
        const Letter& a = strand[i - 1];
        const Letter& b = strand[i];
        if (a.node != b.node) return false;
        const bool plain = a.node == a.id;
        if (plain ? b.pos != a.pos + 1 : a.pos != b.pos + 1) return false;
    }
    return true;
}

// Whether the letters of the group's members among [start, start + length)
// follow one another in one member's text: a strand that the walk of that
// member read along one of its paths. Letters of two members, or of one
// member read twice (a loop of a member joined to itself), were never
// compared by it.
bool OneMemberStretch(const Strand& strand, size_t start, size_t length, const std::vector<bool>& isMember) {
    size_t first = start + length, last = start;
    for (size_t i = start; i < start + length; ++i) {
        if (!isMember[strand[i].id]) continue;
        first = std::min(first, i);
        last = i;
    }
    return first > last || OneStretch(strand, first, last - first + 1);
}

bool AllBases(const Strand& strand, size_t start, size_t length) {
    for (size_t i = start; i < start + length; ++i) {
        if (!IsConcreteLetter(strand[i].letter)) return false;
    }
    return true;
}

bool AnyInGroup(const Strand& strand, size_t start, size_t length) {
    for (size_t i = start; i < start + length; ++i) {
        if (strand[i].inGroup) return true;
    }
    return false;
}

std::string LowerLetters(const Strand& strand, size_t start, size_t length) {
    std::string text;
    for (size_t i = start; i < start + length; ++i) {
        text += LowerLetter(strand[i].letter);
    }
    return text;
}

// A short sequence that no_shorties keeps out of the rest of the pool: its
// letters (lower case), their reverse complement, the declared sequence
// whose text it is (none for a forbidden-list entry) and whether this group
// generated it.
struct ShortSequence {
    std::string text, complement;
    uint32_t id;
    bool inGroup;
};

// Where a stretch stands: in one sequence, or across junctions between the
// first two of its sequences in id order.
std::string WhereStands(const MVLDescription& description, const Strand& strand, size_t start,
                        size_t length) {
    if (OneStretch(strand, start, length)) {
        return " in " + description.GetSequenceName(strand[start].id);
    }
    std::vector<uint32_t> ids;
    for (size_t i = start; i < start + length; ++i) ids.push_back(strand[i].id);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    const uint32_t second = ids.size() > 1 ? ids[1] : ids[0];
    return " between " + description.GetSequenceName(ids[0]) + " and " +
           description.GetSequenceName(second);
}

// Forbidden patterns with a generated letter of the group in them. Inside
// one sequence only its own reading counts: the reverse complement of a
// pattern may stand in a sequence.
std::string ForbiddenPatternInStrands(const MVLDescription& description, const std::vector<Strand>& strands,
                                      const std::vector<Sequence>& patterns) {
    for (const Strand& strand : strands) {
        for (const Sequence& pattern : patterns) {
            const size_t length = pattern.length();
            if (length == 0) continue;
            for (size_t start = 0; start + length <= strand.size(); ++start) {
                if (!AnyInGroup(strand, start, length) || !AllBases(strand, start, length)) continue;
                if (OneStretch(strand, start, length) && strand[start].node != strand[start].id) continue;
                std::string letters;
                for (size_t i = start; i < start + length; ++i) letters += strand[i].letter;
                if (MVLGenerator::MatchesMask(Sequence(letters, 0), pattern)) {
                    return "forbidden pattern " + pattern.bases +
                           WhereStands(description, strand, start, length);
                }
            }
        }
    }
    return std::string();
}

// Short sequences, either way round, anywhere but in their own place, where
// the group generated a letter or the short sequence itself.
std::string ShortSequenceOutOfPlace(const MVLDescription& description, const std::vector<Strand>& strands,
                                    const std::vector<ShortSequence>& shorties) {
    for (const Strand& strand : strands) {
        for (const ShortSequence& s : shorties) {
            const size_t length = s.text.size();
            for (size_t start = 0; start + length <= strand.size(); ++start) {
                if (!s.inGroup && !AnyInGroup(strand, start, length)) continue;
                const std::string letters = LowerLetters(strand, start, length);
                const bool direct = letters == s.text;
                if (!direct && letters != s.complement) continue;
                const Letter& first = strand[start];
                const bool own = first.id == s.id && OneStretch(strand, start, length) &&
                                 first.pos == (first.node == first.id ? 0 : length - 1);
                if (own) continue;
                return std::string(direct ? "" : "reverse complement of ") + "short sequence " + s.text +
                       " stands" + WhereStands(description, strand, start, length);
            }
        }
    }
    return std::string();
}

// Base strands that the group completes: every stretch of n_b letters that
// takes a letter the group generated. The walk compared the strands along
// its own paths with the pool and with one another. It saw every other
// member of the group as unknown letters, it pairs each 5' context of a
// member with one 3' context only, and it reads a context that runs through
// the member itself (a member joined to itself) as the member's own letters
// in turn; so a strand across two members, across a member too short to
// keep its two sides apart (wholeMember: per strand, the letters [first,
// end) where a member stands whole between two contexts), or through a
// member twice, was never compared as it stands. By the smaller code of
// strand and reverse complement, every place (read on either strand) of
// every completed strand; such an unseen strand (with `everyStrand`, any
// completed strand) fails where its code stands at another place of the
// group, or was marked before the walk (the pool, the fixed texts and every
// strand of the groups before), or is ruled out. A violation tolerance lets
// the walk repeat strands near a member's ends, so then only strands across
// two members count. With `completed`, the codes of every completed strand
// are added to it.
std::string RepeatedBaseStrand(const MVLDescription& description, const MVLGenerator& generator,
                               const std::vector<Strand>& strands,
                               const std::vector<std::pair<size_t, size_t>>& wholeMember,
                               const std::vector<bool>& isMember, uint32_t nb, bool tolerance, bool everyStrand,
                               std::vector<uint32_t>* completed) {
    auto generatedMembers = [&](const Strand& strand, size_t start, size_t length) {
        std::vector<uint32_t> ids;
        if (!AllBases(strand, start, length)) return ids;
        for (size_t i = start; i < start + length; ++i) {
            if (strand[i].inGroup && std::find(ids.begin(), ids.end(), strand[i].id) == ids.end()) {
                ids.push_back(strand[i].id);
            }
        }
        return ids;
    };
    struct Occurrence {
        uint32_t code;
        std::string strand;
        std::vector<uint32_t> ids;  // the members whose generated letters it takes
        std::string at;             // where it stands, for the failure text
        bool unseen;                // a strand the walk did not compare
        // The middle of a junction of a stretch with its own reverse
        // complement: its own reverse complement by the design, where only a
        // switch or the GC window rules it out.
        bool foldCentre;
    };
    std::map<Place, Occurrence> crossing;
    std::map<uint32_t, std::set<Place>> placesByCode;
    for (size_t s = 0; s < strands.size(); ++s) {
        const Strand& strand = strands[s];
        const size_t first = wholeMember[s].first, end = wholeMember[s].second;
        for (size_t start = 0; start + nb <= strand.size(); ++start) {
            const std::vector<uint32_t> ids = generatedMembers(strand, start, nb);
            if (ids.empty()) continue;
            const bool bothSides = end > first && start < first && start + nb > end;
            const bool unseen =
                everyStrand || ids.size() > 1 || bothSides || !OneMemberStretch(strand, start, nb, isMember);
            if (tolerance && ids.size() < 2) continue;
            const Place place = PlaceOf(strand, start, nb);
            std::string letters;
            for (size_t i = start; i < start + nb; ++i) letters += strand[i].letter;
            const Place mirror = Mirror(place);
            const uint32_t code = MVLGenerator::EncodeBaseStrand(Sequence(letters, 0));
            const uint32_t key = std::min(code, ReverseComplementCode(code, nb));
            const Place canonical = std::min(place, mirror);
            placesByCode[key].insert(canonical);
            std::vector<uint32_t> sorted = ids;
            std::sort(sorted.begin(), sorted.end());
            const std::string at = sorted.size() > 1 ? " between " + description.GetSequenceName(sorted[0]) +
                                                           " and " + description.GetSequenceName(sorted[1])
                                                     : WhereStands(description, strand, start, nb);
            crossing.emplace(canonical, Occurrence{code, letters, ids, at, unseen, mirror == place});
        }
    }
    if (completed != nullptr) {
        for (const auto& entry : crossing) completed->push_back(entry.second.code);
    }
    const NodeFlags& marks = generator.m_vecUsed;
    const NodeFlags& before = generator.m_vecUsedAtWalkStart;
    auto marked = [](const NodeFlags& flags, uint32_t code) { return code < flags.size() && flags[code]; };
    for (const auto& entry : crossing) {
        const Occurrence& o = entry.second;
        if (!o.unseen) continue;
        const uint32_t complement = ReverseComplementCode(o.code, nb);
        const uint32_t key = std::min(o.code, complement);
        // Used marks hold the pool, the fully known windows of the masked
        // strands and every strand the generator chose; none of them stands
        // at a place that takes generated letters of two members. (A strand
        // across one member may be marked by the walk's own choice there,
        // so for it only the marks from before the walk count.)
        const bool used = (o.ids.size() > 1 && (marked(marks, o.code) || marked(marks, complement))) ||
                          marked(before, o.code) || marked(before, complement);
        if (used || placesByCode[key].size() > 1) {
            return "base strand " + o.strand + o.at + " reappears";
        }
        // At the middle of a fold only a switch or the GC window rules a
        // strand out (the graph's table of those, by the first n_b / 2 letters).
        const NodeFlags& centre = generator.m_vecFoldCentreForbidden;
        const bool ruledOut = o.foldCentre ? (o.code >> nb) < centre.size() && centre[o.code >> nb]
                                           : marked(generator.m_vecForbidden, o.code);
        if (ruledOut) {
            return "base strand " + o.strand + o.at + " is ruled out";
        }
    }
    return std::string();
}

}  // namespace

// The strands that the check of a generated group scans, each letter with
// its place, and with no_shorties the short sequences that must not stand
// elsewhere.
class MVLCompiler::GroupStrandReader {
public:
    GroupStrandReader(const MVLCompiler& compiler, const std::vector<uint32_t>& members, uint32_t nb)
        : m_c(compiler),
          m_description(*compiler.m_pDescription),
          m_count(static_cast<uint32_t>(m_description.m_vecSequenceDecls.size())),
          m_nb(nb),
          m_isMember(m_count, false),
          m_masks(m_count) {
        for (const uint32_t id : members) m_isMember[id] = true;
        for (uint32_t id = 0; id < m_count; ++id) m_masks[id] = compiler.GenerationMask(id).bases;
    }

    // With no_shorties: the known sequences shorter than n_b, and the
    // forbidden-list entries that short, as the generator reads the pool.
    void CollectShortSequences() {
        if (!m_c.m_generator.m_bNoShorties) return;
        auto add = [&](const std::string& text, uint32_t id, bool inGroup) {
            if (text.empty() || text.size() >= m_nb || !IsConcreteText(text)) return;
            const std::string lower = Sequence(0).ToLowerCopy(text);
            shorties.push_back({lower, Sequence(lower, 0).ReverseComplement().bases, id, inGroup});
            shortMember = shortMember || inGroup;
        };
        for (uint32_t id = 0; id < m_count; ++id) {
            if (m_c.m_vecIsFixed[id]) add(OwnText(id, m_nb), id, m_isMember[id]);
        }
        for (const Sequence& entry : m_c.FirstPool().m_vecForbiddenList) {
            add(BasesOf(entry.bases), m_count, false);
        }
    }

    // The strands of the members, then of every sequence next to them (a
    // junction with a complemented arm reads differently from its other
    // side), reach letters on either side at most. A short sequence of the
    // group must not stand anywhere else: then of all of them.
    void ReadStrands(const std::vector<uint32_t>& members, size_t reachLetters) {
        std::vector<bool> seen(m_count, false);
        std::vector<bool> done(m_count, false);
        for (const uint32_t j : members) {
            if (!done[j]) Read(j, reachLetters, &seen);
            done[j] = true;
        }
        for (uint32_t id = 0; id < m_count; ++id) {
            if (!done[id] && (seen[id] || shortMember)) Read(id, reachLetters, nullptr);
        }
    }

    // Per sequence id: a member of the group.
    const std::vector<bool>& IsMember() const { return m_isMember; }

    std::vector<ShortSequence> shorties;
    // A short sequence is one of the group's members.
    bool shortMember = false;
    std::vector<Strand> strands;
    // Per strand, where a member stands whole between two contexts in it:
    // the letters [first, end) of the strand; empty otherwise.
    std::vector<std::pair<size_t, size_t>> wholeMember;

private:
    // A letter the design gives: a base of the sequence's mask.
    bool Given(uint32_t id, uint32_t pos) const {
        return pos < m_masks[id].size() && IsConcreteLetter(m_masks[id][pos]);
    }

    Letter LetterAt(char c, uint32_t node, uint32_t id, uint32_t pos) const {
        const bool generated = !Given(id, pos);
        return Letter{c, node, id, pos, generated, generated && m_isMember[id]};
    }

    // The text a sequence stands for in a strand: its fixed or generated
    // text, else its mask or a run of n.
    std::string OwnText(uint32_t id, uint32_t limit) const {
        if (m_c.m_vecIsFixed[id]) {
            const auto fixed = m_c.m_mapFixedSequences.find(id);
            if (fixed != m_c.m_mapFixedSequences.end()) return fixed->second.bases;
        }
        return m_c.NodeText(id, limit).bases;
    }

    uint32_t TextLength(uint32_t id) const {
        if (m_c.m_vecIsFixed[id]) {
            const auto fixed = m_c.m_mapFixedSequences.find(id);
            return fixed == m_c.m_mapFixedSequences.end() ? 0 : static_cast<uint32_t>(fixed->second.length());
        }
        const SequenceProperties& record = *m_description.m_vecSequenceDecls[id];
        return record.HasSeqMask() ? static_cast<uint32_t>(m_masks[id].size()) : record.GetLengthMax();
    }

    // The letters of a context with their places. Every sequence of a chain
    // gives its whole text except the outermost one, so the positions follow
    // from the base origins, counted from the junction outwards.
    Strand Places(const Sequence& context, const Origins& origins, bool upstream) const {
        const uint32_t count = m_count;
        const size_t letters = context.length();
        Strand out(letters);
        const size_t first = upstream ? origins.size() - letters : 0;
        uint32_t previous = 2 * count;
        uint32_t pos = 0;
        for (size_t step = 0; step < letters; ++step) {
            const size_t i = upstream ? letters - 1 - step : step;
            const uint32_t node = origins[first + i];
            const uint32_t id = node < count ? node : node - count;
            const uint32_t length = std::max<uint32_t>(TextLength(id), 1);
            if (node != previous) {
                pos = upstream ? length - 1 : 0;
            } else if (upstream) {
                pos = pos == 0 ? length - 1 : pos - 1;
            } else {
                pos = pos + 1 == length ? 0 : pos + 1;
            }
            previous = node;
            out[i] = LetterAt(context.bases[i], node, id, node < count ? pos : length - 1 - pos);
        }
        return out;
    }

    // The strands of sequence j as the pool report reads them from j's side:
    // j itself, each 5' context followed by j's first letters, j's last
    // letters followed by each 3' context; a sequence too short to keep its
    // two sides apart stands whole between every pair of contexts. With
    // `seenHere`, every sequence on a context is marked there.
    void Read(uint32_t j, size_t reachLetters, std::vector<bool>* seenHere) {
        const uint32_t count = m_count;
        const uint32_t reach = static_cast<uint32_t>(reachLetters);
        const std::string text = OwnText(j, reach);
        Strand own(text.size());
        for (size_t q = 0; q < text.size(); ++q) own[q] = LetterAt(text[q], j, j, static_cast<uint32_t>(q));
        std::vector<Strand> sides[2];
        for (const JunctionSide& side : m_c.JunctionSides(j)) {
            if (side.neighbours == nullptr) continue;
            for (const uint32_t x : *side.neighbours) {
                std::vector<Origins> origins;
                const std::vector<Sequence> contexts = m_c.SideContexts(side, x, reach, nullptr, &origins);
                for (size_t k = 0; k < contexts.size(); ++k) {
                    for (const uint32_t node : origins[k]) {
                        if (seenHere != nullptr && node < 2 * count)
                            (*seenHere)[node < count ? node : node - count] = true;
                    }
                    sides[side.fivePrime ? 0 : 1].push_back(Places(contexts[k], origins[k], side.fivePrime));
                }
            }
        }
        for (auto& side : sides) {
            if (side.empty()) side.emplace_back();
        }
        if (own.size() + 1 >= reach) {
            const size_t part = std::min(own.size(), reachLetters - 1);
            for (const Strand& c : sides[0]) {
                Strand strand(c);
                strand.insert(strand.end(), own.begin(), own.begin() + part);
                strands.push_back(std::move(strand));
                wholeMember.emplace_back(0, 0);
            }
            for (const Strand& c : sides[1]) {
                Strand strand(own.end() - part, own.end());
                strand.insert(strand.end(), c.begin(), c.end());
                strands.push_back(std::move(strand));
                wholeMember.emplace_back(0, 0);
            }
        } else {
            // A stretch over the whole sequence takes at most reach - |j|
            // letters of its two contexts together. Each context is read
            // with j on its own side, and only the distinct ends of the
            // contexts that such a stretch can take are paired: pairing the
            // whole contexts would read the same stretches again for every
            // pair, and a short member joined to itself has a number of
            // contexts that grows exponentially with n_b.
            for (const Strand& c5 : sides[0]) AddAround(j, c5, own, Strand());
            for (const Strand& c3 : sides[1]) AddAround(j, Strand(), own, c3);
            const size_t both = reachLetters - own.size();
            for (size_t before = 1; before < both; ++before) {
                const std::vector<Strand> ends5 = DistinctEnds(sides[0], before, false);
                const std::vector<Strand> ends3 = DistinctEnds(sides[1], both - before, true);
                for (const Strand& e5 : ends5) {
                    for (const Strand& e3 : ends3) AddAround(j, e5, own, e3);
                }
            }
        }
        strands.push_back(std::move(own));
        wholeMember.emplace_back(0, 0);
    }

    // The strand c5, own, c3 of sequence j; for a member, where it stands
    // whole in it.
    void AddAround(uint32_t j, const Strand& c5, const Strand& own, const Strand& c3) {
        Strand strand(c5);
        strand.insert(strand.end(), own.begin(), own.end());
        strand.insert(strand.end(), c3.begin(), c3.end());
        strands.push_back(std::move(strand));
        if (m_isMember[j]) {
            wholeMember.emplace_back(c5.size(), c5.size() + own.size());
        } else {
            wholeMember.emplace_back(0, 0);
        }
    }

    // The last (a 5' context) or first (a 3' context) `letters` letters of
    // every non-empty context, each distinct end once, in the order the
    // contexts come.
    static std::vector<Strand> DistinctEnds(const std::vector<Strand>& contexts, size_t letters, bool first) {
        std::vector<Strand> ends;
        std::set<std::vector<std::array<uint32_t, 3>>> seen;
        for (const Strand& c : contexts) {
            if (c.empty()) continue;
            const size_t n = std::min(letters, c.size());
            Strand end = first ? Strand(c.begin(), c.begin() + n) : Strand(c.end() - n, c.end());
            std::vector<std::array<uint32_t, 3>> key;
            for (const Letter& l : end) key.push_back({static_cast<uint32_t>(l.letter), l.node, l.pos});
            if (seen.insert(std::move(key)).second) ends.push_back(std::move(end));
        }
        return ends;
    }

    const MVLCompiler& m_c;
    const MVLDescription& m_description;
    const uint32_t m_count, m_nb;
    std::vector<bool> m_isMember;
    // Per sequence: its mask as the generation reads it.
    std::vector<std::string> m_masks;
};

std::string MVLCompiler::CheckGeneratedGroup(const std::vector<uint32_t>& members,
                                             std::vector<uint32_t>* completed, bool everyStrand) const {
    const MVLDescription& description = *m_pDescription;
    const uint32_t nb = ContextLength();
    if (members.empty() || nb == 0) return std::string();
    const std::vector<Sequence>& patterns = m_generator.m_vecForbiddenPatterns;

    GroupStrandReader reader(*this, members, nb);
    reader.CollectShortSequences();
    // The longest stretch a check reads: a base strand or a forbidden pattern.
    size_t reachLetters = nb;
    for (const Sequence& pattern : patterns) reachLetters = std::max<size_t>(reachLetters, pattern.length());
    reader.ReadStrands(members, reachLetters);

    std::string problem = ForbiddenPatternInStrands(description, reader.strands, patterns);
    if (problem.empty()) problem = ShortSequenceOutOfPlace(description, reader.strands, reader.shorties);
    if (problem.empty()) {
        problem = RepeatedBaseStrand(description, m_generator, reader.strands, reader.wholeMember,
                                     reader.IsMember(), nb, FirstPool().m_nViolationTolerance > 0,
                                     everyStrand, completed);
    }
    return problem;
}
