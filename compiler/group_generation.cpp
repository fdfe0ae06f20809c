// Generation of one group: the paths of every member (a 5' context, the
// member, a 3' context), companions for the known letters that share a
// junction neighbour with a member, the relations between the paths, the
// bounds and the letters fixed at junction-arm ends; then the generator, and
// on success (once the strands across junctions between two members have
// passed their check) the generated texts fixed with the strands around them.

#include <algorithm>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "compiler/mvl_compiler.h"
#include "sequence/console.h"

namespace {

const char kConcrete[] = "acgtACGT";

// Ambiguity letters such as n answer false, which is how the code below tells a known letter from
// one still to be chosen.
bool IsConcreteLetter(char c) {
    return c != '\0' && std::string(kConcrete).find(c) != std::string::npos;
}

// Everything one call builds for the generator.
struct GroupBuild {
    // Per extension entry.
    std::vector<Sequence> vecExtensions;
    std::vector<uint32_t> vecLengths;
    std::vector<uint32_t> vecMemberIds;
    std::vector<double> vecGCMin, vecGCMax, vecTmMin, vecTmMax, vecDGMin, vecDGMax;
    std::vector<bool> vecGCGiven, vecTmGiven, vecDGGiven;
    std::vector<uint32_t> vecGroupStart;
    // Per path.
    std::vector<Sequence> vec5EndSeq, vec3EndSeq;
    std::vector<MVLCompiler::IdPath> vec5EndPaths, vec3EndPaths;
    // Per path: the context letter next to the member belongs to a sequence
    // that a later group generates.
    std::vector<bool> vecLater5End, vecLater3End;
    // Path relations.
    std::set<MVLCompiler::Origins> setOrigins5End, setOrigins3End;
    MVLCompiler::PathByOrigins mapFirstPath5End, mapLastPath5End, mapFirstPath3End, mapLastPath3End;
    std::vector<std::vector<uint32_t>> vecSameSeq5End, vecSameSeq3End;
    // Path index to the distance, in letters from the junction, of the nearest letter that comes
    // from the member itself (Same) or from its reverse complement (Compl).
    std::multimap<int32_t, int32_t> mapSameBase5End, mapComplBase5End, mapSameBase3End,
        mapComplBase3End;
    // Paths filed under the spacer between a member and its own reverse complement, together with
    // the position where the window centred on that spacer ends.
    MVLCompiler::WindowMap mapWindow5End, mapWindow3End;
    std::multimap<MVLGenerator::MemberPosition, MVLGenerator::MemberPosition> mmpSameOrientationEnd,
        mmpMixedOrientationEnd;
    // Position in an entry to a letter it must take because its partner at a junction-arm end is
    // already known.
    std::multimap<MVLGenerator::MemberPosition, char> mmpFixedEndBase;

    // Paths so far: every entry has as many 5' as 3' contexts.
    uint32_t Paths() const { return static_cast<uint32_t>(vec5EndSeq.size()); }
    // Paths of the entry being built on one side.
    size_t OwnPaths(const std::vector<Sequence>& side) const {
        // The last stored start is the end of the previous entry, so the difference counts the
        // paths added since then. Before the first entry there is nothing to subtract.
        return side.size() - (vecGroupStart.empty() ? 0 : vecGroupStart.back());
    }
};

// The run of concrete letters at the start (or the end) of a text.
std::string ConcreteRun(const std::string& text, bool atStart) {
    // For "acgnnta" the run is "acg" at the start and "ta" at the end. A fully concrete text is
    // returned whole, and one whose outer letter is unknown gives an empty string.
    size_t n = 0;
    if (atStart) {
        while (n < text.size() && IsConcreteLetter(text[n])) ++n;
        return text.substr(0, n);
    }
    while (n < text.size() && IsConcreteLetter(text[text.size() - 1 - n])) ++n;
    return text.substr(text.size() - n);
}

}  // namespace

bool MVLCompiler::GenerateSequenceGroup(const std::vector<uint32_t>& group) {
    const MVLDescription& description = Description("GenerateSequenceGroup");
    const uint32_t count = static_cast<uint32_t>(description.m_vecSequenceDecls.size());
    const uint32_t none = 2 * count;
    const int32_t nbValue = BaseStrandLength();
    const uint32_t nb = nbValue > 0 ? static_cast<uint32_t>(nbValue) : 0;
    // A negative tolerance would read as a huge unsigned one and switch the
    // uniqueness test off; it tolerates nothing.
    const int32_t toleranceValue = FirstPool().m_nViolationTolerance;
    const uint32_t tolerance = toleranceValue > 0 ? static_cast<uint32_t>(toleranceValue) : 0;

    for (const uint32_t id : group) {
        if (id >= count)
            throw std::string("MVLCompiler::GenerateSequenceGroup(): Invalid sequence id!");
    }
    if (std::all_of(group.begin(), group.end(), [&](uint32_t id) { return m_vecIsFixed[id]; })) {
        return true;
    }

    auto record = [&](uint32_t id) -> const SequenceProperties& {
        return *description.m_vecSequenceDecls[id];
    };
    auto fixed = [&](uint32_t id) { return m_vecIsFixed[id]; };

    // A sequence still to be generated: not fixed, and without a mask that
    // gives all of its letters (a concrete mask shorter than its length
    // leaves letters to generate, one longer fails below).
    std::vector<bool> toGenerate(count, false);
    for (const uint32_t id : group) {
        const Sequence mask = GenerationMask(id);
        if (!fixed(id) && (!record(id).HasSeqMask() || !mask.IsConcrete() ||
                           mask.length() != record(id).GetLengthMax())) {
            toGenerate[id] = true;
        }
    }

    GroupBuild b;
    const Origins emptyOrigins(nb, none);
    auto later = [&](uint32_t origin) {
        if (origin >= none) return false;
        const uint32_t id = origin >= count ? origin - count : origin;
        return !fixed(id) && !toGenerate[id];
    };

    auto add5 = [&](const Sequence& context, const IdPath& path, const Origins& origins) {
        b.vecLater5End.push_back(!origins.empty() && later(origins.back()));
        b.vec5EndSeq.push_back(context);
        b.vec5EndPaths.push_back(path);
        NumberPathPrefixes5End(origins, b.vecSameSeq5End, b.mapFirstPath5End, b.mapLastPath5End);
        b.setOrigins5End.insert(origins);
    };
    auto add3 = [&](const Sequence& context, const IdPath& path, const Origins& origins) {
        b.vecLater3End.push_back(!origins.empty() && later(origins.front()));
        b.vec3EndSeq.push_back(context);
        b.vec3EndPaths.push_back(path);
        NumberPathPrefixes3End(origins, b.vecSameSeq3End, b.mapFirstPath3End, b.mapLastPath3End);
        b.setOrigins3End.insert(origins);
    };
    auto addEntry = [&](const Sequence& templ, uint32_t length, uint32_t node, uint32_t id,
                        bool member) {
        const SequenceProperties& r = record(id);
        b.vecExtensions.push_back(templ);
        b.vecLengths.push_back(length);
        b.vecGroupStart.push_back(b.Paths());
        b.vecMemberIds.push_back(node);
        b.vecGCMin.push_back(r.GetGCMin());
        b.vecGCMax.push_back(r.GetGCMax());
        b.vecTmMin.push_back(r.GetTmMin());
        b.vecTmMax.push_back(r.GetTmMax());
        b.vecDGMin.push_back(r.GetDGMin());
        b.vecDGMax.push_back(r.GetDGMax());
        b.vecGCGiven.push_back(member && m_vecGCGiven[id]);
        b.vecTmGiven.push_back(member && m_vecTmGiven[id]);
        b.vecDGGiven.push_back(member && m_vecDGGiven[id]);
    };

    // ---- companions ----
    // The relations of a shared neighbour x that name the companions, per
    // side of JunctionSides: the sequences that share x as j does, as nodes.
    struct Relation {
        const MVLDescription::IdList* (MVLDescription::*list)(uint32_t) const;
        bool complemented;
    };
    const Relation companionRelations[4][2] = {
        {{&MVLDescription::GetSuccessors, false}, {&MVLDescription::Get3EndPartners, true}},
        {{&MVLDescription::GetPredecessors, true}, {&MVLDescription::Get5EndPartners, false}},
        {{&MVLDescription::GetPredecessors, false}, {&MVLDescription::Get5EndPartners, true}},
        {{&MVLDescription::GetSuccessors, true}, {&MVLDescription::Get3EndPartners, false}},
    };
    std::vector<bool> companionTaken(2 * static_cast<size_t>(count), false);
    for (const uint32_t j : group) {
        if (fixed(j) || record(j).GetLengthMax() == 0) continue;
        const std::array<JunctionSide, 4> sides = JunctionSides(j);
        for (size_t which = 0; which < sides.size(); ++which) {
            const JunctionSide& side = sides[which];
            if (side.neighbours == nullptr) continue;
            for (const uint32_t x : *side.neighbours) {
                if (x == j) continue;
                std::vector<IdPath> paths;
                std::vector<Origins> origins;
                const std::vector<Sequence> contexts = (this->*side.contexts)(x, &paths, &origins);
                if (!fixed(x) && !record(x).HasSeqMask()) continue;
                for (const Relation& relation : companionRelations[which]) {
                    const MVLDescription::IdList* candidates = (description.*relation.list)(x);
                    if (candidates == nullptr) continue;
                    for (const uint32_t r : *candidates) {
                        const uint32_t c = relation.complemented ? r + count : r;
                        if (r == j || companionTaken[c]) continue;
                        if (!relation.complemented && toGenerate[r]) continue;
                        companionTaken[c] = true;

                        std::string known;
                        if (fixed(r)) {
                            const Sequence& text = m_mapFixedSequences.at(r);
                            known =
                                relation.complemented ? text.ReverseComplement().bases : text.bases;
                        } else if (record(r).HasSeqMask()) {
                            const Sequence mask = GenerationMask(r);
                            const std::string m =
                                relation.complemented ? mask.ReverseComplement().bases : mask.bases;
                            known = ConcreteRun(m, side.fivePrime);
                        }
                        // Nothing known, or a fixed text without letters: no
                        // entry (an empty entry would be generated and leave
                        // an empty strand in the pool).
                        if (known.empty()) continue;

                        for (size_t k = 0; k < contexts.size(); ++k) {
                            if (side.fivePrime) {
                                add5(contexts[k], paths[k], origins[k]);
                                add3(Sequence(0), IdPath{none}, emptyOrigins);
                            } else {
                                add5(Sequence(0), IdPath{none}, emptyOrigins);
                                add3(contexts[k], paths[k], origins[k]);
                            }
                        }
                        addEntry(Sequence(known, 0), static_cast<uint32_t>(known.size()), c, r,
                                 false);
                    }
                }
            }
        }
    }
    const size_t companions = b.vecExtensions.size();

    // ---- members ----
    std::vector<bool> memberTaken(count, false);
    size_t members = 0;
    for (const uint32_t j : group) {
        const uint32_t length = record(j).GetLengthMax();
        if (fixed(j) || memberTaken[j] || length == 0 || !toGenerate[j]) continue;
        if (length > kMaxGeneratedLength) {
            m_strError = "length of " + description.GetSequenceName(j) + " above " +
                         std::to_string(kMaxGeneratedLength);
            return false;
        }
        // A length stated after the mask may cut it short; the mask's letters
        // beyond that length have no place in the sequence.
        if (record(j).HasSeqMask() && GenerationMask(j).length() > length) {
            m_strError = "mask of " + description.GetSequenceName(j) + " longer than its length " +
                         std::to_string(length);
            return false;
        }
        memberTaken[j] = true;

        for (const JunctionSide& side : JunctionSides(j)) {
            const bool fivePrime = side.fivePrime;
            if (side.neighbours == nullptr) continue;
            for (const uint32_t x : *side.neighbours) {
                std::vector<IdPath> paths;
                std::vector<Origins> origins;
                const std::vector<Sequence> contexts = (this->*side.contexts)(x, &paths, &origins);
                for (size_t k = 0; k < contexts.size(); ++k) {
                    const Origins& o = origins[k];
                    const int32_t l =
                        static_cast<int32_t>(fivePrime ? b.vec5EndSeq.size() : b.vec3EndSeq.size());
                    // The letter nearest to the member that comes from it or
                    // from its reverse complement, d letters away.
                    for (size_t d = 0; d < o.size(); ++d) {
                        const uint32_t origin = fivePrime ? o[o.size() - 1 - d] : o[d];
                        const int32_t distance = static_cast<int32_t>(d);
                        if (origin == j) {
                            (fivePrime ? b.mapSameBase5End : b.mapSameBase3End)
                                .emplace(l, distance);
                            break;
                        }
                        if (origin == j + count) {
                            (fivePrime ? b.mapComplBase5End : b.mapComplBase3End)
                                .emplace(l, distance);
                            if ((nb - d) % 2 == 0) {
                                if (fivePrime) {
                                    const Origins spacer(o.end() - d, o.end());
                                    const uint32_t end = static_cast<uint32_t>((nb - d) / 2 - 1);
                                    b.mapWindow5End.emplace(WindowKey(spacer, end),
                                                            static_cast<uint32_t>(l));
                                } else {
                                    const Origins spacer(o.begin(), o.begin() + d);
                                    const uint32_t end =
                                        static_cast<uint32_t>(length + (nb + d) / 2 - 1);
                                    b.mapWindow3End.emplace(WindowKey(spacer, end),
                                                            static_cast<uint32_t>(l));
                                }
                            }
                            break;
                        }
                    }
                    if (fivePrime) {
                        add5(contexts[k], paths[k], o);
                    } else {
                        add3(contexts[k], paths[k], o);
                    }
                }
            }
        }
        if (b.OwnPaths(b.vec5EndSeq) == 0) add5(Sequence(0), IdPath{none}, emptyOrigins);
        if (b.OwnPaths(b.vec3EndSeq) == 0) add3(Sequence(0), IdPath{none}, emptyOrigins);
        while (b.OwnPaths(b.vec3EndSeq) < b.OwnPaths(b.vec5EndSeq))
            add3(Sequence(0), IdPath{none}, emptyOrigins);
        while (b.OwnPaths(b.vec5EndSeq) < b.OwnPaths(b.vec3EndSeq))
            add5(Sequence(0), IdPath{none}, emptyOrigins);

        const Sequence templ = GenerationMask(j);
        addEntry(templ, length, j, j, true);
        ++members;
    }
    if (members == 0) return true;
    b.vecGroupStart.pop_back();

    // ---- the generator's settings ----
    m_generator.SetGCBounds(b.vecGCMin, b.vecGCMax);
    m_generator.SetTmBounds(b.vecTmMin, b.vecTmMax);
    m_generator.SetDGBounds(b.vecDGMin, b.vecDGMax);
    m_generator.SetGCGiven(b.vecGCGiven);
    m_generator.SetTmGiven(b.vecTmGiven);
    m_generator.SetDGGiven(b.vecDGGiven);
    BuildSameSeq5End(b.setOrigins5End, b.vecSameSeq5End, b.mapFirstPath5End, b.mapLastPath5End);
    BuildSameSeq3End(b.setOrigins3End, b.vecSameSeq3End, b.mapFirstPath3End, b.mapLastPath3End);
    m_generator.SetSameSeq5End(b.vecSameSeq5End);
    m_generator.SetSameSeq3End(b.vecSameSeq3End);
    const std::set<MVLGenerator::PathTriple> pairs5 = BuildInterSeqPairs(b.mapWindow5End);
    const std::set<MVLGenerator::PathTriple> pairs3 = BuildInterSeqPairs(b.mapWindow3End);
    m_generator.SetInterSeqPair5End(pairs5);
    m_generator.SetInterSeqPair3End(pairs3);
    m_generator.SetSameBase5End(b.mapSameBase5End);
    m_generator.SetSameBase3End(b.mapSameBase3End);
    m_generator.SetComplBase5End(b.mapComplBase5End);
    m_generator.SetComplBase3End(b.mapComplBase3End);
    m_generator.m_vecLaterNeighbour5End = b.vecLater5End;
    m_generator.m_vecLaterNeighbour3End = b.vecLater3End;

    // ---- junction-arm ends ----
    for (size_t a = 0; a < b.vecExtensions.size(); ++a) {
        const uint32_t v = b.vecMemberIds[a];
        const uint32_t last = b.vecLengths[a] - 1;
        const uint32_t entry = static_cast<uint32_t>(a);
        const std::pair<bool, uint32_t> ends[] = {
            {false, 0}, {false, last}, {true, 0}, {true, last}};
        for (const auto& end : ends) {
            const bool mixed = end.first;
            const MVLDescription::ArmEnd key(v, end.second);
            const std::vector<MVLDescription::ArmEnd> partners =
                mixed ? description.GetMixedOrientationPairs(key)
                      : description.GetSameOrientationPairs(key);
            const MVLGenerator::MemberPosition here(entry, end.second);
            for (const MVLDescription::ArmEnd& partner : partners) {
                const uint32_t s = partner.first;
                const uint32_t q = partner.second;
                if (s >= count) continue;
                // A partner position beyond the partner's letters names no letter.
                const std::string* letters = nullptr;
                const Sequence mask = GenerationMask(s);
                if (fixed(s)) {
                    letters = &m_mapFixedSequences.at(s).bases;
                } else if (q < mask.length() && IsConcreteLetter(mask.bases[q])) {
                    letters = &mask.bases;
                }
                if (letters != nullptr) {
                    if (q < letters->size()) {
                        const char letter = (*letters)[q];
                        b.mmpFixedEndBase.emplace(
                            here, mixed ? Sequence(0).ComplementBase(letter) : letter);
                    }
                    continue;
                }
                // A partner that is generated in this group. A companion entry
                // holds only the partner's known letters (already taken above),
                // from its 5' or its 3' end, so a position of the partner names
                // no letter of that entry: relating it would read another
                // letter, or one beyond the entry.
                const auto firstMember =
                    b.vecMemberIds.begin() + static_cast<std::ptrdiff_t>(companions);
                const auto k = std::find(firstMember, b.vecMemberIds.end(), s);
                if (k != b.vecMemberIds.end()) {
                    const MVLGenerator::MemberPosition there(
                        static_cast<uint32_t>(k - b.vecMemberIds.begin()), q);
                    (mixed ? b.mmpMixedOrientationEnd : b.mmpSameOrientationEnd)
                        .emplace(here, there);
                }
            }
        }
    }
    m_generator.SetSameOrientationEnds(b.mmpSameOrientationEnd);
    m_generator.SetMixedOrientationEnds(b.mmpMixedOrientationEnd);
    m_generator.SetFixedEndBases(b.mmpFixedEndBase);

    // ---- dump ----
    auto join = [](const IdPath& path) {
        std::string text;
        for (size_t i = 0; i < path.size(); ++i) text += (i ? "-" : "") + std::to_string(path[i]);
        return text;
    };
    auto dumpExtensions = [&]() {
        Trace("vecExtensions:", 3);
        for (size_t a = 0; a < b.vecExtensions.size(); ++a) {
            Trace(std::to_string(b.vecMemberIds[a]) + "\t" + b.vecExtensions[a].bases, 3);
        }
    };
    if (m_nVerbosity > 2) {
        Trace("GenerateSequenceGroup:", 3);
        Trace("vec5EndSeq:", 3);
        for (size_t l = 0; l < b.vec5EndSeq.size(); ++l)
            Trace(join(b.vec5EndPaths[l]) + "\t" + b.vec5EndSeq[l].bases, 3);
        dumpExtensions();
        Trace("vec3EndSeq:", 3);
        for (size_t l = 0; l < b.vec3EndSeq.size(); ++l)
            Trace(join(b.vec3EndPaths[l]) + "\t" + b.vec3EndSeq[l].bases, 3);
        Trace("vecGroupStart:", 3);
        for (const uint32_t start : b.vecGroupStart) Trace(std::to_string(start), 3);
        for (const auto* rows : {&b.vecSameSeq5End, &b.vecSameSeq3End}) {
            Trace(rows == &b.vecSameSeq5End ? "vecSameSeq5End:" : "vecSameSeq3End:", 3);
            for (const auto& row : *rows) {
                std::string text;
                for (const uint32_t v : row) text += std::to_string(v) + " ";
                Trace(text, 3);
            }
        }
        const std::pair<const char*, const std::multimap<int32_t, int32_t>*> maps[] = {
            {"mapSameBase5End:", &b.mapSameBase5End},
            {"mapComplBase5End:", &b.mapComplBase5End},
            {"mapSameBase3End:", &b.mapSameBase3End},
            {"mapComplBase3End:", &b.mapComplBase3End}};
        for (const auto& map : maps) {
            Trace(map.first, 3);
            for (const auto& entry : *map.second) {
                Trace(std::to_string(entry.first) + "\t" + std::to_string(entry.second), 3);
            }
        }
        for (const auto* pairs : {&pairs5, &pairs3}) {
            Trace(pairs == &pairs5 ? "setInterSeqPair5End:" : "setInterSeqPair3End:", 3);
            for (const auto& t : *pairs) {
                Trace(std::to_string(std::get<0>(t)) + "\t" + std::to_string(std::get<1>(t)) +
                          "\t" + std::to_string(std::get<2>(t)),
                      3);
            }
        }
    }

    // ---- generation ----
    std::vector<Sequence>* const pool = m_generator.m_pPool;
    const size_t poolBefore = pool != nullptr ? pool->size() : 0;
    // The marks as they were, for a group that the check below refuses.
    const NodeFlags usedBefore = m_generator.m_vecUsed;
    const std::vector<uint32_t> usageBefore = m_generator.m_vecUsageCount;
    const uint32_t generated =
        m_generator.CommonExtension(b.vec5EndSeq, b.vecExtensions, b.vec3EndSeq, b.vecGroupStart,
                                    b.vecLengths, nb, tolerance, tolerance);
    m_nGenerated += static_cast<int32_t>(generated);
    if (generated < members) {
        m_strError = "failed to generate sequences ";
        for (const uint32_t id : group) m_strError += " " + NodeName(id);
        // A search that gave up has not shown that the group is impossible.
        if (m_generator.m_bBudgetExhausted) m_strError += ": search budget exhausted";
        return false;
    }
    if (m_nVerbosity > 2) dumpExtensions();

    // ---- results ----
    std::vector<uint32_t> generatedIds;
    std::map<uint32_t, Sequence> replaced;  // fixed texts the results overwrite
    for (size_t a = companions; a < b.vecExtensions.size(); ++a) {
        const uint32_t id = b.vecMemberIds[a];
        generatedIds.push_back(id);
        auto it = m_mapFixedSequences.find(id);
        if (it == m_mapFixedSequences.end()) {
            m_mapFixedSequences.emplace(id, Sequence(b.vecExtensions[a].bases, 0));
        } else {
            replaced.emplace(id, it->second);
            it->second = b.vecExtensions[a];
        }
    }
    // Every strand that takes the group's letters, read with all of them in
    // place: the generator saw each other member as unknown letters, and
    // read every junction in its member's orientation only.
    for (const uint32_t id : generatedIds) m_vecIsFixed[id] = true;
    const std::string problem = CheckGeneratedGroup(generatedIds);
    for (const uint32_t id : generatedIds) m_vecIsFixed[id] = false;
    if (!problem.empty()) {
        for (const uint32_t id : generatedIds) {
            const auto old = replaced.find(id);
            if (old == replaced.end()) {
                m_mapFixedSequences.erase(id);
            } else {
                m_mapFixedSequences.at(id) = old->second;
            }
        }
        // Nothing of the group joins the pool, its members included, and
        // none of the strands it chose stays marked.
        if (pool != nullptr && pool->size() > poolBefore) {
            pool->erase(pool->begin() + static_cast<std::ptrdiff_t>(poolBefore), pool->end());
        }
        m_generator.m_vecUsed = usedBefore;
        m_generator.m_vecUsageCount = usageBefore;
        m_strError = "failed to generate sequences ";
        for (const uint32_t id : group) m_strError += " " + NodeName(id);
        m_strError += ": " + problem;
        return false;
    }
    for (size_t a = companions; a < b.vecExtensions.size(); ++a) {
        const uint32_t id = b.vecMemberIds[a];
        if (m_vecIsFixed[id]) continue;
        m_vecIsFixed[id] = true;
        const std::string& t = m_mapFixedSequences.at(id).bases;
        const size_t take = std::min<size_t>(nb, t.size());
        const std::string head = t.substr(0, take);
        const std::string tail = t.substr(t.size() - take);
        for (const JunctionSide& side : JunctionSides(id)) {
            if (side.neighbours == nullptr) continue;
            for (const uint32_t x : *side.neighbours) {
                for (const Sequence& c : (this->*side.contexts)(x, nullptr, nullptr)) {
                    AppendStrand(Sequence(side.fivePrime ? c.bases + head : tail + c.bases, 0));
                }
            }
        }
    }
    return true;
}
