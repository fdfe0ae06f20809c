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
#include "sequence/base_codes.h"
#include "sequence/console.h"

// Everything one call builds for the generator.
struct MVLCompiler::GroupBuild {
    GroupBuild(const MVLCompiler& compiler, uint32_t count, uint32_t nb)
        : compiler(compiler), nb(nb), none(2 * count), emptyOrigins(nb, none) {}

    const MVLCompiler& compiler;
    const uint32_t nb;
    // The node of no sequence, and the origins of an empty context.
    const uint32_t none;
    const Origins emptyOrigins;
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
    // Path relations.
    std::set<MVLCompiler::Origins> setOrigins5End, setOrigins3End;
    MVLCompiler::PathByOrigins mapFirstPath5End, mapLastPath5End, mapFirstPath3End, mapLastPath3End;
    std::vector<std::vector<uint32_t>> vecSameSeq5End, vecSameSeq3End;
    std::multimap<int32_t, int32_t> mapSameBase5End, mapComplBase5End, mapSameBase3End,
        mapComplBase3End;
    MVLCompiler::WindowMap mapWindow5End, mapWindow3End;
    std::map<int32_t, uint32_t> mapOwnLetters3End;
    std::set<MVLGenerator::PathTriple> setInterSeqPair5End, setInterSeqPair3End;
    std::multimap<MVLGenerator::MemberPosition, MVLGenerator::MemberPosition> mmpSameOrientationEnd,
        mmpMixedOrientationEnd;
    std::multimap<MVLGenerator::MemberPosition, char> mmpFixedEndBase;
    // Entries before this one are companions, the rest members.
    size_t companions = 0;

    // Paths so far: every entry has as many 5' as 3' contexts.
    uint32_t Paths() const { return static_cast<uint32_t>(vec5EndSeq.size()); }
    // Paths of the entry being built on one side.
    size_t OwnPaths(const std::vector<Sequence>& side) const {
        return side.size() - (vecGroupStart.empty() ? 0 : vecGroupStart.back());
    }

    void Add5(const Sequence& context, const IdPath& path, const Origins& origins) {
        vec5EndSeq.push_back(context);
        vec5EndPaths.push_back(path);
        compiler.NumberPathPrefixes5End(origins, vecSameSeq5End, mapFirstPath5End, mapLastPath5End);
        setOrigins5End.insert(origins);
    }
    void Add3(const Sequence& context, const IdPath& path, const Origins& origins) {
        vec3EndSeq.push_back(context);
        vec3EndPaths.push_back(path);
        compiler.NumberPathPrefixes3End(origins, vecSameSeq3End, mapFirstPath3End, mapLastPath3End);
        setOrigins3End.insert(origins);
    }
    void AddEmpty5() { Add5(Sequence(0), IdPath{none}, emptyOrigins); }
    void AddEmpty3() { Add3(Sequence(0), IdPath{none}, emptyOrigins); }

    // An entry for node (sequence id, or id + N for its reverse complement)
    // with its template and length; the windows of a member only are checked.
    void AddEntry(const Sequence& templ, uint32_t length, uint32_t node, uint32_t id, bool member) {
        const SequenceProperties& r = *compiler.m_pDescription->m_vecSequenceDecls[id];
        vecExtensions.push_back(templ);
        vecLengths.push_back(length);
        vecGroupStart.push_back(Paths());
        vecMemberIds.push_back(node);
        vecGCMin.push_back(r.GetGCMin());
        vecGCMax.push_back(r.GetGCMax());
        vecTmMin.push_back(r.GetTmMin());
        vecTmMax.push_back(r.GetTmMax());
        vecDGMin.push_back(r.GetDGMin());
        vecDGMax.push_back(r.GetDGMax());
        vecGCGiven.push_back(member && compiler.m_vecGCGiven[id]);
        vecTmGiven.push_back(member && compiler.m_vecTmGiven[id]);
        vecDGGiven.push_back(member && compiler.m_vecDGGiven[id]);
    }
};

namespace {

// Paths of one member that pair every 5' context with every 3' context.
const size_t kMaxPairedPaths = 64;

// The run of concrete letters at the start (or the end) of a text.
std::string ConcreteRun(const std::string& text, bool atStart) {
    size_t n = 0;
    if (atStart) {
        while (n < text.size() && IsConcreteLetter(text[n])) ++n;
        return text.substr(0, n);
    }
    while (n < text.size() && IsConcreteLetter(text[text.size() - 1 - n])) ++n;
    return text.substr(text.size() - n);
}

std::string JoinPath(const MVLCompiler::IdPath& path) {
    std::string text;
    for (size_t i = 0; i < path.size(); ++i) text += (i ? "-" : "") + std::to_string(path[i]);
    return text;
}

}  // namespace

bool MVLCompiler::GenerateSequenceGroup(const std::vector<uint32_t>& group) {
    const MVLDescription& description = Description("GenerateSequenceGroup");
    const uint32_t count = static_cast<uint32_t>(description.m_vecSequenceDecls.size());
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

    const std::vector<bool> toGenerate = SequencesToGenerate(group);
    GroupBuild b(*this, count, nb);
    AddGroupCompanions(group, toGenerate, b);
    b.companions = b.vecExtensions.size();
    size_t members = 0;
    if (!AddGroupMembers(group, toGenerate, b, members)) return false;
    if (members == 0) return true;
    b.vecGroupStart.pop_back();

    SetGeneratorRelations(b);
    RelateJunctionArmEnds(b);
    if (m_nVerbosity > 2) TraceGroupBuild(b);

    // The pool and the marks as they were, for a group that the check of
    // its strands refuses.
    std::vector<Sequence>* const pool = m_generator.m_pPool;
    const size_t poolBefore = pool != nullptr ? pool->size() : 0;
    const NodeFlags usedBefore = m_generator.m_vecUsed;
    const std::vector<uint32_t> usageBefore = m_generator.m_vecUsageCount;
    uint32_t generated =
        m_generator.CommonExtension(b.vec5EndSeq, b.vecExtensions, b.vec3EndSeq, b.vecGroupStart,
                                    b.vecLengths, nb, tolerance, tolerance);
    const bool walkFailed = generated < members;
    // A short member alone in its group: its few texts in turn.
    std::string why;
    bool everyTextTried = false;
    const bool tryTexts = members == 1 && pool != nullptr;
    auto takeTriedText = [&]() {
        const std::string text = TryShortMember(b.vecMemberIds.back(), &why, &everyTextTried);
        if (text.empty()) return false;
        b.vecExtensions.back() = Sequence(text, 0);
        pool->push_back(b.vecExtensions.back());
        return true;
    };
    if (walkFailed && tryTexts) {
        m_generator.m_vecUsedAtWalkStart = m_generator.m_vecUsed;  // as the failed walk left them
        if (takeTriedText()) generated = 1;
    }
    m_nGenerated += static_cast<int32_t>(generated);
    if (generated < members) {
        m_strError = GroupFailureText(group);
        // A search that gave up has not shown that the group is impossible.
        if (m_generator.m_bBudgetExhausted && !everyTextTried) {
            m_strError += ": search budget exhausted";
        } else if (!why.empty()) {
            m_strError += ": " + why;
        }
        return false;
    }
    if (m_nVerbosity > 2) TraceExtensions(b);

    // Nothing of a refused group joins the pool, its members included, and
    // none of the strands it chose stays marked.
    auto restore = [&]() {
        if (pool != nullptr && pool->size() > poolBefore) {
            pool->erase(pool->begin() + static_cast<std::ptrdiff_t>(poolBefore), pool->end());
        }
        m_generator.m_vecUsed = usedBefore;
        m_generator.m_vecUsageCount = usageBefore;
    };
    std::vector<uint32_t> completed;
    std::string problem = FixCheckedResults(b, &completed);
    if (!problem.empty()) {
        restore();
        // A short member whose walk led to a strand that repeats: its few
        // texts in turn, against the marks as that walk found them.
        if (!walkFailed && tryTexts) {
            if (takeTriedText()) {
                problem = FixCheckedResults(b, &completed);
                if (!problem.empty()) restore();
            } else if (everyTextTried) {
                problem = why;
            }
        }
    }
    if (!problem.empty()) {
        m_strError = GroupFailureText(group) + ": " + problem;
        return false;
    }
    // Every strand the group completed stays marked, so that the groups
    // after it keep away from it: the junction strands appended below hold
    // only the strands that reach no further than n_b - 1 letters into
    // either side.
    for (const uint32_t code : completed) {
        m_generator.MarkUsed(code);
        m_generator.MarkUsed(m_generator.m_vecComplement[code]);
    }
    AppendGeneratedStrands(b, nb);
    return true;
}

std::string MVLCompiler::GroupFailureText(const std::vector<uint32_t>& group) const {
    std::string text = "failed to generate sequences ";
    for (const uint32_t id : group) text += " " + NodeName(id);
    return text;
}

std::vector<bool> MVLCompiler::SequencesToGenerate(const std::vector<uint32_t>& group) const {
    // A sequence still to be generated: not fixed, and without a mask that
    // gives all of its letters (a concrete mask shorter than its length
    // leaves letters to generate, one longer fails later).
    std::vector<bool> toGenerate(m_pDescription->m_vecSequenceDecls.size(), false);
    for (const uint32_t id : group) {
        const SequenceProperties& record = *m_pDescription->m_vecSequenceDecls[id];
        const Sequence mask = GenerationMask(id);
        if (!m_vecIsFixed[id] && (!record.HasSeqMask() || !mask.IsConcrete() ||
                                  mask.length() != record.GetLengthMax())) {
            toGenerate[id] = true;
        }
    }
    return toGenerate;
}

void MVLCompiler::AddGroupCompanions(const std::vector<uint32_t>& group,
                                     const std::vector<bool>& toGenerate, GroupBuild& b) const {
    const MVLDescription& description = *m_pDescription;
    const uint32_t count = static_cast<uint32_t>(description.m_vecSequenceDecls.size());
    auto record = [&](uint32_t id) -> const SequenceProperties& {
        return *description.m_vecSequenceDecls[id];
    };
    auto fixed = [&](uint32_t id) { return m_vecIsFixed[id]; };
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
                                b.Add5(contexts[k], paths[k], origins[k]);
                                b.AddEmpty3();
                            } else {
                                b.AddEmpty5();
                                b.Add3(contexts[k], paths[k], origins[k]);
                            }
                        }
                        b.AddEntry(Sequence(known, 0), static_cast<uint32_t>(known.size()), c, r,
                                   false);
                    }
                }
            }
        }
    }
}

bool MVLCompiler::AddGroupMembers(const std::vector<uint32_t>& group,
                                  const std::vector<bool>& toGenerate, GroupBuild& b,
                                  size_t& members) {
    const MVLDescription& description = *m_pDescription;
    std::vector<bool> memberTaken(description.m_vecSequenceDecls.size(), false);
    for (const uint32_t j : group) {
        const SequenceProperties& record = *description.m_vecSequenceDecls[j];
        const uint32_t length = record.GetLengthMax();
        if (m_vecIsFixed[j] || memberTaken[j] || length == 0 || !toGenerate[j]) continue;
        if (length > kMaxGeneratedLength) {
            m_strError = "length of " + description.GetSequenceName(j) + " above " +
                         std::to_string(kMaxGeneratedLength);
            return false;
        }
        // A length stated after the mask may cut it short; the mask's letters
        // beyond that length have no place in the sequence.
        if (record.HasSeqMask() && GenerationMask(j).length() > length) {
            m_strError = "mask of " + description.GetSequenceName(j) + " longer than its length " +
                         std::to_string(length);
            return false;
        }
        memberTaken[j] = true;
        AddMemberPaths(j, length, b);
        b.AddEntry(GenerationMask(j), length, j, j, true);
        ++members;
    }
    return true;
}

void MVLCompiler::AddMemberPaths(uint32_t j, uint32_t length, GroupBuild& b) const {
    const uint32_t count = static_cast<uint32_t>(m_pDescription->m_vecSequenceDecls.size());
    const uint32_t nb = b.nb;
    // The member's contexts on each side, in the order of its junction
    // sides, with the letter nearest to the member that comes from it or
    // from its reverse complement.
    struct OwnContext {
        Sequence context;
        IdPath path;
        Origins origins;
        int32_t same, complement;  // that letter's distance, or -1
        bool fold;                 // a window mirrored across the fold
        WindowKey window;
        // On the 3' side: the letters from there on that the member supplies
        // in the walk's reading, where the context runs on beyond them;
        // UINT32_MAX otherwise.
        uint32_t ownLetters;
    };
    std::vector<OwnContext> own[2];  // 5', 3'
    for (const JunctionSide& side : JunctionSides(j)) {
        const bool fivePrime = side.fivePrime;
        if (side.neighbours == nullptr) continue;
        for (const uint32_t x : *side.neighbours) {
            std::vector<IdPath> paths;
            std::vector<Origins> origins;
            const std::vector<Sequence> contexts = (this->*side.contexts)(x, &paths, &origins);
            for (size_t k = 0; k < contexts.size(); ++k) {
                const Origins& o = origins[k];
                OwnContext c{contexts[k], paths[k], o, -1, -1, false, WindowKey(), UINT32_MAX};
                // The letter nearest to the member that comes from it or
                // from its reverse complement, d letters away.
                for (size_t d = 0; d < o.size(); ++d) {
                    const uint32_t origin = fivePrime ? o[o.size() - 1 - d] : o[d];
                    const int32_t distance = static_cast<int32_t>(d);
                    if (!fivePrime && (origin == j || origin == j + count)) {
                        // The walk reads the member's letters on from there:
                        // its own text, or its reverse complement, and then
                        // the same again without a gap. That holds while the
                        // context's letters come from the same reading in
                        // turn, once for the reverse complement, or after d
                        // letters of another sequence.
                        size_t run = d;
                        while (run < contexts[k].length() && o[run] == origin) ++run;
                        uint32_t supplied = static_cast<uint32_t>(run - d);
                        if (origin != j || d > 0) supplied = std::min(supplied, length);
                        if (d + supplied < contexts[k].length()) c.ownLetters = supplied;
                    }
                    if (origin == j) {
                        c.same = distance;
                        break;
                    }
                    if (origin == j + count) {
                        c.complement = distance;
                        if ((nb - d) % 2 == 0) {
                            c.fold = true;
                            if (fivePrime) {
                                c.window = WindowKey(Origins(o.end() - d, o.end()),
                                                     static_cast<uint32_t>((nb - d) / 2 - 1));
                            } else {
                                c.window = WindowKey(Origins(o.begin(), o.begin() + d),
                                                     static_cast<uint32_t>(length + (nb + d) / 2 - 1));
                            }
                        }
                        break;
                    }
                }
                own[fivePrime ? 0 : 1].push_back(std::move(c));
            }
        }
    }
    auto emit = [&](const OwnContext& c, bool fivePrime) {
        const int32_t l = static_cast<int32_t>(fivePrime ? b.vec5EndSeq.size() : b.vec3EndSeq.size());
        if (c.same >= 0) (fivePrime ? b.mapSameBase5End : b.mapSameBase3End).emplace(l, c.same);
        if (c.complement >= 0) (fivePrime ? b.mapComplBase5End : b.mapComplBase3End).emplace(l, c.complement);
        if (c.fold) {
            (fivePrime ? b.mapWindow5End : b.mapWindow3End).emplace(c.window, static_cast<uint32_t>(l));
        }
        if (c.ownLetters != UINT32_MAX) b.mapOwnLetters3End.emplace(l, c.ownLetters);
        if (fivePrime) {
            b.Add5(c.context, c.path, c.origins);
        } else {
            b.Add3(c.context, c.path, c.origins);
        }
    };
    // A member of at most n_b - 2 letters has strands that run from a 5'
    // context across it into a 3' context: a path for every pair of them
    // lets the walk compare each such strand, where the pairs stay few.
    // Otherwise the k-th 5' context goes with the k-th 3' context.
    const size_t pairs = own[0].size() * own[1].size();
    if (length + 2 <= nb && pairs > 1 && pairs <= kMaxPairedPaths) {
        for (const OwnContext& c5 : own[0]) {
            for (const OwnContext& c3 : own[1]) {
                emit(c5, true);
                emit(c3, false);
            }
        }
    } else {
        for (const OwnContext& c : own[0]) emit(c, true);
        for (const OwnContext& c : own[1]) emit(c, false);
    }
    // Every member has at least one 5' and one 3' context, as many of each.
    if (b.OwnPaths(b.vec5EndSeq) == 0) b.AddEmpty5();
    if (b.OwnPaths(b.vec3EndSeq) == 0) b.AddEmpty3();
    while (b.OwnPaths(b.vec3EndSeq) < b.OwnPaths(b.vec5EndSeq)) b.AddEmpty3();
    while (b.OwnPaths(b.vec5EndSeq) < b.OwnPaths(b.vec3EndSeq)) b.AddEmpty5();
}

void MVLCompiler::SetGeneratorRelations(GroupBuild& b) {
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
    b.setInterSeqPair5End = BuildInterSeqPairs(b.mapWindow5End);
    b.setInterSeqPair3End = BuildInterSeqPairs(b.mapWindow3End);
    m_generator.SetInterSeqPair5End(b.setInterSeqPair5End);
    m_generator.SetInterSeqPair3End(b.setInterSeqPair3End);
    m_generator.SetSameBase5End(b.mapSameBase5End);
    m_generator.SetSameBase3End(b.mapSameBase3End);
    m_generator.SetComplBase5End(b.mapComplBase5End);
    m_generator.SetComplBase3End(b.mapComplBase3End);
    m_generator.mapOwnLetters3End = b.mapOwnLetters3End;
}

void MVLCompiler::RelateJunctionArmEnds(GroupBuild& b) {
    const MVLDescription& description = *m_pDescription;
    const uint32_t count = static_cast<uint32_t>(description.m_vecSequenceDecls.size());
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
                if (m_vecIsFixed[s]) {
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
                    b.vecMemberIds.begin() + static_cast<std::ptrdiff_t>(b.companions);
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
}

void MVLCompiler::TraceExtensions(const GroupBuild& b) const {
    Trace("vecExtensions:", 3);
    for (size_t a = 0; a < b.vecExtensions.size(); ++a) {
        Trace(std::to_string(b.vecMemberIds[a]) + "\t" + b.vecExtensions[a].bases, 3);
    }
}

void MVLCompiler::TraceGroupBuild(const GroupBuild& b) const {
    Trace("GenerateSequenceGroup:", 3);
    Trace("vec5EndSeq:", 3);
    for (size_t l = 0; l < b.vec5EndSeq.size(); ++l)
        Trace(JoinPath(b.vec5EndPaths[l]) + "\t" + b.vec5EndSeq[l].bases, 3);
    TraceExtensions(b);
    Trace("vec3EndSeq:", 3);
    for (size_t l = 0; l < b.vec3EndSeq.size(); ++l)
        Trace(JoinPath(b.vec3EndPaths[l]) + "\t" + b.vec3EndSeq[l].bases, 3);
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
    for (const auto* pairs : {&b.setInterSeqPair5End, &b.setInterSeqPair3End}) {
        Trace(pairs == &b.setInterSeqPair5End ? "setInterSeqPair5End:" : "setInterSeqPair3End:", 3);
        for (const auto& t : *pairs) {
            Trace(std::to_string(std::get<0>(t)) + "\t" + std::to_string(std::get<1>(t)) + "\t" +
                      std::to_string(std::get<2>(t)),
                  3);
        }
    }
}

std::string MVLCompiler::FixCheckedResults(const GroupBuild& b, std::vector<uint32_t>* completed) {
    std::vector<uint32_t> generatedIds;
    std::map<uint32_t, Sequence> replaced;  // fixed texts the results overwrite
    for (size_t a = b.companions; a < b.vecExtensions.size(); ++a) {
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
    completed->clear();
    const std::string problem = CheckGeneratedGroup(generatedIds, completed);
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
    }
    return problem;
}

void MVLCompiler::AppendGeneratedStrands(const GroupBuild& b, uint32_t nb) {
    for (size_t a = b.companions; a < b.vecExtensions.size(); ++a) {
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
}
