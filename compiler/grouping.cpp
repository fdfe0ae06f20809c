// The grouping strategies: which sequences the generator extends together,
// and in which order the groups follow each other.

#include <algorithm>
#include <deque>
#include <map>
#include <string>

#include "compiler/mvl_compiler.h"
#include "sequence/console.h"

// Turns the design's junction relations into an ordered list of sequence groups and passes the
// groups one by one to GenerateSequenceGroup. BreadthFirstGroups, ColourGroups and XYGroups only
// form groups of ids, while the Generate methods run them through AnnounceAndGenerate, which
// traces the names first. All groups are formed before the first one is generated, and a group
// that fails ends the run, so later groups are not attempted. A description must be set
// beforehand, or Description throws with the name of the strategy.
bool MVLCompiler::AnnounceAndGenerate(const std::vector<uint32_t>& group) {
    std::string text = "Now generating seq(s) ";
    for (const uint32_t id : group) text += m_pDescription->GetSequenceName(id) + " ";
    Trace(text, 2);
    return GenerateSequenceGroup(group);
}

// Walks the junction relations outwards from the lowest unvisited id and makes each sequence a
// group of its own, in the order of the visit. With the neighbour lists {2}, {} and {0} the groups
// are {0}, {2}, {1}.
std::vector<std::vector<uint32_t>> MVLCompiler::BreadthFirstGroups() const {
    const MVLDescription& description = Description("GenerateGroupsBreadthFirst");
    const uint32_t count = static_cast<uint32_t>(description.m_vecSequenceDecls.size());

    std::vector<std::vector<uint32_t>> neighbours(count);
    for (uint32_t i = 0; i < count; ++i) {
        for (const MVLDescription::IdList* list :
             {description.GetSuccessors(i), description.Get3EndPartners(i),
              description.GetPredecessors(i), description.Get5EndPartners(i)}) {
            if (list == nullptr) continue;
            for (const uint32_t x : *list) {
                // Two sequences can be related in more than one way; the first relation that names
                // x fixes its place in the visiting order.
                if (std::find(neighbours[i].begin(), neighbours[i].end(), x) ==
                    neighbours[i].end()) {
                    neighbours[i].push_back(x);
                }
            }
        }
    }

    // 0 means not visited; the numbers start at 1 and give the position in the walk.
    std::vector<uint32_t> visit(count, 0);
    uint32_t counter = 0;
    std::vector<std::vector<uint32_t>> groups;
    // Each unvisited root starts another walk, so sequences without a connection to the earlier
    // ones get their group too.
    for (uint32_t root = 0; root < count; ++root) {
        if (visit[root] != 0) continue;
        visit[root] = ++counter;
        groups.push_back({root});
        std::deque<uint32_t> queue(neighbours[root].begin(), neighbours[root].end());
        while (!queue.empty()) {
            const uint32_t x = queue.front();
            queue.pop_front();
            // Ids are marked when they leave the queue, not when they enter it, so the same id can
            // wait there several times; only its first turn counts. The range test comes first
            // because it guards the index into visit.
            if (x >= count || visit[x] != 0) continue;
            visit[x] = ++counter;
            groups.push_back({x});
            for (const uint32_t y : neighbours[x]) {
                if (y < count && visit[y] == 0) queue.push_back(y);
            }
        }
    }

    if (m_nVerbosity > 2) {
        Trace("BFS:", 3);
        for (uint32_t i = 0; i < count; ++i) {
            Trace(std::to_string(i) + "\t" + std::to_string(visit[i]), 3);
        }
    }
    return groups;
}

// A greedy colouring: sequences that share a colour form one group. With the neighbour lists {1},
// {0, 2} and {1}, sequence 1 comes first and gets colour 1, then 2 and 0 both get colour 2, which
// gives the groups {1} and {0, 2}.
std::vector<std::vector<uint32_t>> MVLCompiler::ColourGroups() {
    const MVLDescription& description = Description("GenerateColourGroups");
    const uint32_t count = static_cast<uint32_t>(description.m_vecSequenceDecls.size());

    // Neighbours: every sequence on the id paths of a sequence's contexts,
    // through its successors, 3'-3' partners, predecessors and 5'-5' partners.
    std::vector<std::vector<uint32_t>> neighbours(count);
    for (uint32_t i = 0; i < count; ++i) {
        const std::array<JunctionSide, 4> sides = JunctionSides(i);
        for (const size_t which : {2, 3, 0, 1}) {
            const JunctionSide& side = sides[which];
            if (side.neighbours == nullptr) continue;
            for (const uint32_t x : *side.neighbours) {
                std::vector<IdPath> paths;
                (this->*side.contexts)(x, &paths, nullptr);
                for (const IdPath& path : paths) {
                    for (const uint32_t v : path) {
                        // Nodes from count on are reverse complements; folding them back lets both
                        // strands count as one sequence. With count 5, node 7 is sequence 2.
                        const uint32_t id = v >= count ? v - count : v;
                        if (std::find(neighbours[i].begin(), neighbours[i].end(), id) ==
                            neighbours[i].end()) {
                            neighbours[i].push_back(id);
                        }
                    }
                }
            }
        }
    }

    // Equal degrees stay in insertion order.
    std::multimap<uint32_t, uint32_t> mmpDegree2Seq;
    for (uint32_t i = 0; i < count; ++i) {
        mmpDegree2Seq.emplace(static_cast<uint32_t>(neighbours[i].size()), i);
    }
    if (m_nVerbosity > 3) {
        Trace("mmpDegree2Seq", 4);
        for (auto it = mmpDegree2Seq.rbegin(); it != mmpDegree2Seq.rend(); ++it) {
            Trace(std::to_string(it->first) + "\t" + std::to_string(it->second), 4);
        }
    }

    // Highest degree first (among equal degrees the higher id): the smallest
    // colour that no coloured neighbour has.
    std::vector<uint32_t> colour(count, 0);
    m_nColours = 0;
    for (auto it = mmpDegree2Seq.rbegin(); it != mmpDegree2Seq.rend(); ++it) {
        const uint32_t i = it->second;
        // The neighbours can block at most as many colours as there are neighbours, so one colour
        // from 1 to size + 1 is free and the search below ends inside the vector. Larger colours
        // cannot affect the choice and are skipped.
        std::vector<bool> taken(neighbours[i].size() + 2, false);
        for (const uint32_t x : neighbours[i]) {
            // A sequence can stand on its own context paths and must not block itself. Uncoloured
            // neighbours only mark entry 0, which the search never reads.
            if (x != i && colour[x] < taken.size()) taken[colour[x]] = true;
        }
        uint32_t c = 1;
        while (taken[c]) ++c;
        colour[i] = c;
        if (c > m_nColours) m_nColours = c;
    }

    if (m_nVerbosity > 2) {
        Trace("Welsh-Powell:", 3);
        for (uint32_t i = 0; i < count; ++i) {
            Trace(std::to_string(i) + "\t" + std::to_string(colour[i]), 3);
        }
        Trace("number of colors: " + std::to_string(m_nColours), 3);
    }

    std::vector<std::vector<uint32_t>> groups(m_nColours);
    // Colours start at 1 and groups at 0; ids within a group stay ascending.
    for (uint32_t i = 0; i < count; ++i) groups[colour[i] - 1].push_back(i);
    return groups;
}

// Always returns two groups, x before y, and either may be empty. Other names, and empty ones, are
// left out without notice, so GenerateXYGroups checks for them beforehand.
std::vector<std::vector<uint32_t>> MVLCompiler::XYGroups() const {
    const MVLDescription& description = Description("GenerateXYGroups");
    const uint32_t count = static_cast<uint32_t>(description.m_vecSequenceDecls.size());
    std::vector<std::vector<uint32_t>> groups(2);
    for (uint32_t i = 0; i < count; ++i) {
        const std::string name = description.GetSequenceName(i);
        if (name.empty()) continue;
        if (name[0] == 'x' || name[0] == 'X') groups[0].push_back(i);
        if (name[0] == 'y' || name[0] == 'Y') groups[1].push_back(i);
    }
    return groups;
}

bool MVLCompiler::GenerateGroupsBreadthFirst() {
    for (const std::vector<uint32_t>& group : BreadthFirstGroups()) {
        if (!AnnounceAndGenerate(group)) return false;
    }
    return true;
}

bool MVLCompiler::GenerateColourGroups() {
    for (const std::vector<uint32_t>& group : ColourGroups()) {
        if (!AnnounceAndGenerate(group)) return false;
    }
    return true;
}

// Puts every declared id into the group, including sequences whose text is already fixed;
// GenerateSequenceGroup sorts out which ones need letters.
bool MVLCompiler::GenerateAsOneGroup() {
    const uint32_t count =
        static_cast<uint32_t>(Description("GenerateAsOneGroup").m_vecSequenceDecls.size());
    std::vector<uint32_t> group(count);
    for (uint32_t i = 0; i < count; ++i) group[i] = i;
    return AnnounceAndGenerate(group);
}

bool MVLCompiler::GenerateXYGroups() {
    // A sequence in neither group would never get its text: the design
    // cannot be generated this way, and nothing is generated.
    const std::string outside = SequencesWithoutText(true);
    // Only sequences that still need a text count here, so a fixed sequence with another name does
    // not stop the run.
    if (!outside.empty()) {
        m_strError = "sequences whose names begin with neither x nor y:" + outside;
        return false;
    }
    const std::vector<std::vector<uint32_t>> groups = XYGroups();
    // The y group starts only after the x group has succeeded, when the x texts are already fixed.
    if (!AnnounceAndGenerate(groups[0])) return false;
    return AnnounceAndGenerate(groups[1]);
}
