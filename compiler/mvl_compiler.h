// The design compiler: takes a parsed Morvel description, derives the junction
// contexts of its sequences, writes the sequence-pool report with the table of
// reappearing base strands, and drives the generator group by group.
//
// The compiler borrows the description for its whole life and owns its
// generator. The generator keeps a pointer to m_options once SetOptions has
// run, so a compiler is neither copied nor moved.
//
// Failures of preconditions are thrown as a std::string that names the class
// and the method, as the generator does.
#ifndef COMPILER_MVL_COMPILER_H
#define COMPILER_MVL_COMPILER_H

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "generator/mvl_generator.h"
#include "language/mvl_description.h"
#include "language/properties.h"
#include "sequence/sequence.h"

class MVLCompiler {
public:
    // An id path: the nodes whose letters make up a context, 5' to 3'.
    typedef std::vector<uint32_t> IdPath;
    // Base origins: one node id per letter (2N where a short context was filled).
    typedef std::vector<uint32_t> Origins;

    // The most work one context enumeration may do, counted in letters and
    // ids copied onto its stack and into its results. A design whose short
    // linkers fan out into more chains than this is refused (the enumerators
    // throw) instead of exhausting time and memory.
    static constexpr uint64_t kContextBudget = 20000000;
    // The most the sequence-pool report keeps for its table, counted in
    // letters, label letters and origins of the junction lines it keeps (the
    // lines with a base strand), plus 16 for each entry: kReportBudget,
    // raised by kReportBudgetPerDesignUnit for every sequence, letter of a
    // name and relation entry of the design. A long plain chain keeps much,
    // but a few kilobytes of design whose junctions fan out never more than
    // this; lines shorter than n_b are written and not kept, so they cost
    // nothing however many there are.
    static constexpr uint64_t kReportBudget = 160000000;
    static constexpr uint64_t kReportBudgetPerDesignUnit = 256;

    MVLCompiler();
    virtual ~MVLCompiler();
    MVLCompiler(const MVLCompiler&) = delete;
    MVLCompiler& operator=(const MVLCompiler&) = delete;

    // Borrows the description and builds the derived state: fixed texts,
    // masks, the per-sequence given-flags, the generator's forbidden patterns
    // (when the first pool gives them) and the tool properties.
    void SetDescription(const MVLDescription* description);
    // Replaces the tool properties in force and points the generator at them.
    void SetOptions(const ToolProperties& options);

    // The full generation run; true when every group was generated.
    virtual bool Run();

    // Writes the sequence-pool report: the declared sequences, every junction
    // strand with its label, then the table of base strands of length n_b that
    // reappear. `description` must be the one handed to SetDescription. With
    // out null, writes "ReappearingBaseStrands.rtf" or ".txt" in the current
    // directory and returns silently when that file cannot be created.
    // Exceptions of the generator (an n_b it refuses) and of the enumerators
    // pass through; the generator's pointers into the report's pool are reset
    // either way. Each enumeration keeps its own limit; the junction lines
    // the report keeps for its table share kReportBudget, so that a small
    // design whose junctions fan out into lines with base strands is refused
    // with the enumerators' exception instead of growing beyond memory.
    void WriteReappearingBaseStrands(const MVLDescription& description, FILE* out);

    // The junction contexts next to sequence s (below N): every chain of
    // neighbouring sequences read as text up to n_b letters, upstream (5') or
    // downstream (3'), starting from s or from its reverse complement (s + N).
    // idPaths and origins, when given, are emptied and receive one entry per
    // context. Throws when s is no declared sequence or the enumeration
    // exceeds kContextBudget.
    std::vector<Sequence> GetSame5EndContexts(const uint32_t& s, std::vector<IdPath>* idPaths,
                                              std::vector<Origins>* origins) const;
    std::vector<Sequence> GetCompl5EndContexts(const uint32_t& s, std::vector<IdPath>* idPaths,
                                               std::vector<Origins>* origins) const;
    std::vector<Sequence> GetSame3EndContexts(const uint32_t& s, std::vector<IdPath>* idPaths,
                                              std::vector<Origins>* origins) const;
    std::vector<Sequence> GetCompl3EndContexts(const uint32_t& s, std::vector<IdPath>* idPaths,
                                               std::vector<Origins>* origins) const;

    // ---- generation run ----

    // The longest sequence a group generation takes on; a longer `length`
    // (up to 4294967295) fails the group with a failure text instead of
    // exhausting memory.
    static constexpr uint32_t kMaxGeneratedLength = 1000000;

    // Fills the two strand lists from the sequences known before generation
    // starts: fixed texts, masks, the strands around their junctions and the
    // first pool's forbidden list. Empty strands are left out: they hold no
    // base strand, and with no_shorties an empty pool entry would forbid
    // every one.
    void PrepareJunctionStrands();
    // Runs the grouping strategy of the group mode; throws for an unknown mode.
    bool GenerateAllSequences();
    // The four strategies: one sequence a group in breadth-first order; one
    // group a colour of a Welsh-Powell colouring; all in one group; names
    // beginning with x or X, then with y or Y.
    bool GenerateGroupsBreadthFirst();
    bool GenerateColourGroups();
    bool GenerateAsOneGroup();
    bool GenerateXYGroups();
    // The groups the strategies form, in order (ColourGroups sets m_nColours).
    std::vector<std::vector<uint32_t>> BreadthFirstGroups() const;
    std::vector<std::vector<uint32_t>> ColourGroups();
    std::vector<std::vector<uint32_t>> XYGroups() const;
    // Generates one group; true when it needed nothing or was generated,
    // false (with m_strError) when it could not be.
    bool GenerateSequenceGroup(const std::vector<uint32_t>& group);
    // After a group is generated, with its members' texts fixed: every strand
    // of the structure that takes letters the group generated (where the
    // mask shows no base): each member in its own reading, and every strand
    // across a junction as the pool report reads it, from each side, with as
    // many letters on either side as the longest check needs. Returns why one
    // of them breaks the pool's constraints, or an empty text:
    // - a forbidden pattern stands in a member, or across a junction, with a
    //   generated letter in it (inside one sequence only its own reading
    //   counts: the reverse complement of a pattern may stand there);
    // - with no_shorties, a declared sequence shorter than n_b, or a
    //   forbidden-list entry that short, stands (either way round) anywhere
    //   but in its own place, where a letter of the group or the short
    //   sequence itself is generated;
    // - a base strand that the walk did not compare stands at another place
    //   of the strands the group completes, or was marked used before the
    //   walk (the pool, the fixed texts, the strands of earlier groups), or
    //   is ruled out by the switches: a strand that takes generated letters
    //   of two members (the walk saw each of them only as unknown letters of
    //   the other), one across a member shorter than n_b - 1 from one of its
    //   5' contexts to one of its 3' contexts, and one that runs through a
    //   member twice (a loop of a member joined to itself); with a violation
    //   tolerance only strands across two members.
    // A place and its reading on the other strand are one place. Reads the
    // generator's used and forbidden marks of the group's walk, and the
    // marks from before it (m_vecUsedAtWalkStart).
    // With `completed`, the codes of every base strand that the group
    // completes (taking a letter it generated) are added to it.
    // With `everyStrand`, every completed strand is compared, not only
    // those the walk did not compare.
    std::string CheckGeneratedGroup(const std::vector<uint32_t>& members,
                                    std::vector<uint32_t>* completed = nullptr,
                                    bool everyStrand = false) const;
    // Whether a junction joins the sequence to itself or to its reverse
    // complement.
    bool JoinedToItself(uint32_t id) const;
    // A member alone in its group, shorter than n_b and joined to itself or
    // of at most n_b - 2 letters, whose walk found no text or one that the
    // group check refused: its texts in turn, from one drawn with the seed,
    // until one passes the check of every strand it completes against the
    // used marks from before the walk (m_vecUsedAtWalkStart). Returns that
    // text. Returns empty when none passes (`everyTextTried` set, the reason
    // in `why`), or when the member is under a constraint only the walk
    // keeps (its GC, Tm or DG window, homology, no_fraying, letters fixed at
    // a junction-arm end, a violation tolerance, more than six letters;
    // `why` says so for a member joined to itself), or for any other member.
    std::string TryShortMember(uint32_t id, std::string* why, bool* everyTextTried);
    // The mask of a sequence as the generation reads it: a DNA sequence in
    // which u and U stand for the bases t and T, and which a mask shorter
    // than the sequence's length fills up with n to that length (to at most
    // kMaxGeneratedLength letters): concrete or not, such a mask is a masked
    // strand until its sequence is generated, never a text of its own.
    // Empty without a mask.
    Sequence GenerationMask(uint32_t id) const;
    // The known text of a declared sequence as its type writes it: its fixed
    // or generated letters, with u and U for t and T in an RNA sequence;
    // empty while the sequence has no complete text.
    std::string WrittenText(uint32_t id) const;

    // ---- path relations of a group's paths ----

    // A base-origin tail (5') or head (3') to a path index.
    typedef std::map<Origins, uint32_t> PathByOrigins;
    // A window key: the spacer between a member and the nearest letter of its
    // own reverse complement, and the end position of the window centred on it.
    typedef std::pair<Origins, uint32_t> WindowKey;
    typedef std::map<WindowKey, uint32_t> WindowMap;

    // Numbers one new path (the next row of sameSeq) by the tails O[i..] of
    // its 5' origins: entry i names the path entered last before it with the
    // same tail, or the path itself when it is the first with that tail.
    void NumberPathPrefixes5End(const Origins& origins, std::vector<std::vector<uint32_t>>& sameSeq,
                                PathByOrigins& firstPath, PathByOrigins& lastPath) const;
    // The same by the heads O[0..k] of its 3' origins.
    void NumberPathPrefixes3End(const Origins& origins, std::vector<std::vector<uint32_t>>& sameSeq,
                                PathByOrigins& firstPath, PathByOrigins& lastPath) const;
    // Closes every class of paths into a cycle: the first path of a tail (or
    // head) names the last one.
    void BuildSameSeq5End(const std::set<Origins>& origins,
                          std::vector<std::vector<uint32_t>>& sameSeq,
                          const PathByOrigins& firstPath, const PathByOrigins& lastPath) const;
    void BuildSameSeq3End(const std::set<Origins>& origins,
                          std::vector<std::vector<uint32_t>>& sameSeq,
                          const PathByOrigins& firstPath, const PathByOrigins& lastPath) const;
    // (P, e, Q) for every key (S, e) of path P whose reverse-complemented
    // spacer S' (reversed, x and x + N swapped) is the key (S', e) of path Q.
    std::set<MVLGenerator::PathTriple> BuildInterSeqPairs(const WindowMap& windows) const;

    // The first pool of the description, or a default pool record when the
    // design declares none (n_b 4, no forbidden list, default settings).
    const PoolProperties& FirstPool() const;

    // ---- state, in declaration order (read by tests and the generation run) ----

    const MVLDescription* m_pDescription;
    ToolProperties m_options;
    bool m_bGenerated;
    MVLGenerator m_generator;
    std::vector<bool> m_vecIsFixed;
    std::map<uint32_t, Sequence> m_mapFixedSequences;
    std::map<uint32_t, Sequence> m_mapMaskedSequences;
    std::vector<Sequence> m_vecConcreteStrands;
    std::vector<Sequence> m_vecMaskedStrands;
    int32_t m_nSeedUsed;
    std::vector<bool> m_vecGCGiven;
    std::vector<bool> m_vecTmGiven;
    std::vector<bool> m_vecDGGiven;
    int32_t m_nVerbosity;
    uint32_t m_nColours;
    int32_t m_nGenerated;
    std::string m_strError;

private:
    // One side of a sequence's junctions: its neighbours in one relation and
    // the enumerator of their contexts away from the sequence.
    typedef std::vector<Sequence> (MVLCompiler::*ContextEnumerator)(const uint32_t&,
                                                                    std::vector<IdPath>*,
                                                                    std::vector<Origins>*) const;
    struct JunctionSide {
        const MVLDescription::IdList* neighbours;  // null when the relation has no entry
        ContextEnumerator contexts;
        bool fivePrime;
        bool complemented;  // the neighbours are read as their reverse complements
        const char* method;  // the enumerator's name
    };
    // The four sides of a sequence, in this order: predecessors
    // (GetSame5EndContexts), 5'-5' partners (GetCompl5EndContexts),
    // successors (GetSame3EndContexts), 3'-3' partners (GetCompl3EndContexts).
    std::array<JunctionSide, 4> JunctionSides(uint32_t id) const;

    // Announces a group to the trace sink and generates it.
    bool AnnounceAndGenerate(const std::vector<uint32_t>& group);

    // The strands that CheckGeneratedGroup scans, read with their places.
    class GroupStrandReader;

    // ---- the parts of GenerateSequenceGroup ----
    // Everything one group's generation builds for the generator: the
    // entries (companions first, then members), their paths and the
    // relations between them.
    struct GroupBuild;
    // "failed to generate sequences " followed by the group's names.
    std::string GroupFailureText(const std::vector<uint32_t>& group) const;
    // Per sequence id: a sequence of the group that is neither fixed nor
    // given whole by a concrete mask.
    std::vector<bool> SequencesToGenerate(const std::vector<uint32_t>& group) const;
    // The companion entries: the known letters (a fixed text, or the
    // concrete run of a mask at the junction) of the sequences that share a
    // junction neighbour with a member, each with the paths through that
    // neighbour.
    void AddGroupCompanions(const std::vector<uint32_t>& group, const std::vector<bool>& toGenerate,
                            GroupBuild& b) const;
    // An entry for every member to generate, with its paths; counts them in
    // `members`. False, with m_strError, for a member longer than
    // kMaxGeneratedLength or with a mask longer than its length.
    bool AddGroupMembers(const std::vector<uint32_t>& group, const std::vector<bool>& toGenerate,
                         GroupBuild& b, size_t& members);
    // The 5' and 3' paths of member j, with the letters of contexts that the
    // member itself or its reverse complement gives, as many on either side
    // and at least one; for a member of at most n_b - 2 letters every 5'
    // context with every 3' context, where they make at most 64 pairs.
    void AddMemberPaths(uint32_t j, uint32_t length, GroupBuild& b) const;
    // Hands the bounds and the path relations to the generator.
    void SetGeneratorRelations(GroupBuild& b);
    // The letters and the partner members that junction-arm ends rule out
    // at the entries' ends, handed to the generator.
    void RelateJunctionArmEnds(GroupBuild& b);
    // The build as the trace sink gets it, and its entries alone.
    void TraceGroupBuild(const GroupBuild& b) const;
    void TraceExtensions(const GroupBuild& b) const;
    // Fixes the generated members' texts and checks every strand that takes
    // them (CheckGeneratedGroup); after a failed check the texts are as
    // before. Returns the check's failure, or an empty text; `completed`
    // gets the codes of the strands the group completes.
    std::string FixCheckedResults(const GroupBuild& b, std::vector<uint32_t>* completed);
    // Marks the generated members fixed and appends the junction strands
    // around them.
    void AppendGeneratedStrands(const GroupBuild& b, uint32_t nb);
    // Why the design cannot be generated as written: the first sequence, in
    // id order, whose mask is longer than its length; empty when none is.
    std::string MaskLengthProblem() const;
    // Reads u and U as t and T in the masks and the forbidden patterns the
    // generation uses; a mask that becomes concrete and is as long as its
    // sequence is its fixed text, every other one is held as GenerationMask
    // reads it, so that the junction contexts read n after a short mask.
    void ReadUAsT();
    // The names of the sequences, in id order, that still need a text
    // (neither fixed nor of length 0), each after one blank; with
    // onlyOutside, only those a group of the x/y grouping leaves out.
    std::string SequencesWithoutText(bool onlyOutside) const;
    // Appends a junction strand to the concrete or the masked list.
    void AppendStrand(const Sequence& strand);
    // The name of a node: a sequence's name, "/" and the name for id + N.
    std::string NodeName(uint32_t node) const;

    // Which walk an enumerator runs.
    enum class Direction { kUpstream, kDownstream };

    // Work counted against an enumeration limit.
    struct ContextWork {
        uint64_t spent;
        uint64_t limit;
    };
    // Adds units to the work; past its limit, throws the enumeration-limit
    // exception that names `method`.
    static void SpendContextWork(ContextWork& work, const char* method, uint64_t units);

    // keep: the letters a context holds at most (n_b for every reader but
    // the check of a generated group, which may need more).
    std::vector<Sequence> EnumerateContexts(const char* method, uint32_t s, bool complemented,
                                            Direction direction, std::vector<IdPath>* idPaths,
                                            std::vector<Origins>* origins, uint32_t keep) const;
    // The contexts of neighbour x on one side of a sequence, up to keep letters.
    std::vector<Sequence> SideContexts(const JunctionSide& side, uint32_t x, uint32_t keep,
                                       std::vector<IdPath>* idPaths,
                                       std::vector<Origins>* origins) const;
    // n_b as the number of letters a context holds (0 for n_b below 1).
    uint32_t ContextLength() const;
    // The letters of a text as the generation reads them: u and U stand for
    // the bases t and T.
    static std::string BasesOf(const std::string& text);
    // The text of a node (a declared sequence or, from N on, its reverse
    // complement); an unmasked sequence gives at most `limit` letters of its
    // run of n, which is all a context keeps of it.
    Sequence NodeText(uint32_t node, uint32_t limit) const;
    // The description, or the exception naming `method` when there is none.
    const MVLDescription& Description(const char* method) const;
    // n_b: the first pool's n_uniqueness lower bound, read at every call.
    int32_t BaseStrandLength() const;

    // The pool used when the description declares none.
    PoolProperties m_defaultPool;
};

#endif
