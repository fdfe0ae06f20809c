// The sequence generator of the design compiler: the graph of all base strands
// of length n, the constrained extension of a group of sequences base by base,
// base-strand extraction and the uniqueness analysis of a designed pool.
//
// The data members are public: the compiler writes several of them directly
// (pool pointers, switches, windows, verbosity, options, forbidden patterns),
// and tests build and inspect the walk state by hand. All pointer members are
// non-owning.
//
// Failures of preconditions are thrown as a std::string that names the class
// and the method, e.g. "MVLGenerator::CommonExtension(): Invalid parameters!".
#ifndef GENERATOR_MVL_GENERATOR_H
#define GENERATOR_MVL_GENERATOR_H

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "generator/base_strand_tables.h"
#include "sequence/random_generator.h"
#include "sequence/sequence.h"

class ToolProperties;

// The working state of one MVLGenerator::CommonExtension call: the paths and
// their templates, the relevance and fixing matrices and the walk's position.
// MVLGenerator::PrepareExtension fills it; tests can also build one by hand.
struct ExtensionWalk {
    uint32_t n = 0;       // n_b
    uint32_t m = 0;       // members
    uint32_t np = 0;      // paths
    uint32_t maxLen = 0;  // the longest member
    uint32_t T = 0;       // steps of the walk
    uint32_t c0 = 0;      // members complete at the start
    uint32_t nOuterTolerance = 0, nInnerTolerance = 0;
    std::vector<uint32_t> vecLengths;        // per member
    std::vector<uint32_t> vecMemberStart;    // per member: its first path
    std::vector<uint32_t> vecPathMember;     // per path: its member
    std::vector<Sequence> vecPathTemplates;  // per path: 5' part, member part, 3' part
    std::vector<uint32_t> vec3EndLength;     // per path: letters of its 3' context
    std::vector<Sequence> vecSequence;       // per member: n context letters, then its bases
    std::vector<Sequence> vecResult;         // per member: the generated bases
    std::vector<uint32_t> vecPathSteps;      // per path
    std::vector<uint32_t> vecResumeStep;     // per member: end of its rest inside the walk
    std::vector<uint32_t> vecFinishStep;     // per member: from here on every path is done
    std::vector<uint32_t> vecPos;            // per member: steps taken
    std::vector<uint32_t> vecNode, vecNextNode;          // per path
    std::vector<std::vector<uint32_t>> vecNodeStack;     // per path, initial node first
    std::vector<std::vector<bool>> vecRelevanceMatrix;   // [row][path], T rows
    std::vector<std::vector<bool>> vecFixingMatrix;      // [row][path], T rows
    std::vector<std::vector<std::set<uint32_t>>> vecFixedRuns;  // per path and template position
    std::vector<bool> vecCompleteAtStart;    // per member
    // Used marks of the walk: the marks before it, the node (or kNone) that
    // each path holds for each of its steps, and how many holds every node has.
    NodeFlags usedBefore;
    std::vector<std::vector<uint32_t>> vecHeld;
    std::unordered_map<uint32_t, uint32_t> mapHoldCount;
    uint64_t nBacktracks = 0;

    static constexpr uint32_t kNone = 0xFFFFFFFFu;
};

// The state of one step of the walk that its parts share: the step, what
// every path shows and may do there, and the switches and tolerances that
// hold at it. MVLGenerator::SearchExtension fills it before each choice of
// successors.
struct WalkStep {
    uint32_t p = 0;                    // the step
    std::vector<char> vecLetter;       // per path: its template's letter at the step
    std::vector<bool> vecRelevant;     // per path: its window counts for uniqueness
    std::vector<bool> vecFixed;        // per path: the design fixes its window
    std::vector<bool> vecResting;      // per member: it places no base at the step
    std::vector<bool> vecMoving;       // per member: it places a base (or did, backtracking)
    std::vector<uint32_t> vecSameSeq;  // per path: the path whose window is the same place
    bool bFraying = false;             // no_fraying holds for the base placed
    bool bOuterTolerance = false;      // the violation tolerance at a member's outer ends
    bool bInnerTolerance = false;      // the violation tolerance next to the junctions
    bool bCore = false;                // every window lies inside the members
};

class MVLGenerator {
public:
    // A triple (path, position, path) of the inter-sequence pair sets, ordered
    // by the first element, then the second, then the third.
    typedef std::tuple<uint32_t, uint32_t, uint32_t> PathTriple;
    // (member, position) of a junction-arm end.
    typedef std::pair<uint32_t, uint32_t> MemberPosition;
    // Matcher states of one path at one step: for every forbidden pattern, in
    // pattern order, the lengths of its partial matches (always holding one 0).
    typedef std::vector<std::vector<uint32_t>> MatcherStates;
    // The work a common extension may do before it gives up (see
    // m_nWorkBudget).
    static constexpr uint64_t kDefaultWorkBudget = 500000000;

    // ---- data members, in declaration order ----

    // The pool: its base strands count as used, its entries are homology
    // partners; also the pool of the extraction and of the uniqueness analysis.
    std::vector<Sequence>* m_pPool;
    // Junction strands that still hold wildcard letters.
    const std::vector<Sequence>* m_pMaskedStrands;
    // Base-strand code to the code of its reverse complement (computed).
    BaseStrandComplements m_vecComplement;
    // m_vecSuccessor[b][v]: (4v mod 4^n) + b (computed).
    BaseStrandSuccessors m_vecSuccessor;
    // Base strand already used in the pool or the group, one bit a node.
    NodeFlags m_vecUsed;
    // After a common extension that succeeded: the used marks as its walk
    // found them, before any strand of its own (the pool and every strand
    // chosen or marked before it).
    NodeFlags m_vecUsedAtWalkStart;
    // Uses per base strand; sized only when reuse acceptance is on.
    std::vector<uint32_t> m_vecUsageCount;
    // m_vecTested[b][path][step]: base b already tried on that path at that step.
    std::vector<std::vector<bool>> m_vecTested[4];
    // Base strand forbidden, one bit a node.
    NodeFlags m_vecForbidden;
    // Per member: already complete (fixed).
    std::vector<bool> m_vecComplete;
    // Per member: blamed for the last failure.
    std::vector<bool> m_vecGuilty;
    // Per member: the step below which its bases are kept from an earlier way down.
    std::vector<uint32_t> m_vecFrozenUntil;
    // The distinct base strands of the extraction or of the uniqueness analysis.
    std::vector<Sequence> m_vecBaseStrands;
    // Random source of the successor choice.
    RandomGenerator m_rng;
    // The seed of the last SetRandomSeed.
    int32_t m_nSeedUsed;
    // The compiler's tool properties (reuse-acceptance mode and value); null
    // means reuse acceptance mode 0.
    const ToolProperties* m_pOptions;
    // Per path and step: the states of the forbidden-pattern matchers.
    std::vector<std::vector<MatcherStates>> m_vecForbiddenMatchers;
    // Per template position: the forbidden patterns found inside fixed runs.
    std::vector<std::set<uint32_t>> m_vecFixedRunMatches;
    // n, the base-strand length of the graph.
    int32_t m_nBaseStrandLength;
    // 4^n.
    double m_dNodeCount;
    // Bounds used for a member when the per-member vector is empty.
    double m_dDefaultGCMin, m_dDefaultGCMax;
    double m_dDefaultTmMin, m_dDefaultTmMax;
    double m_dDefaultDGMin, m_dDefaultDGMax;
    // GC window of a base strand; active when min > 0.0 or max < 1.0.
    double m_dBaseStrandGCMin, m_dBaseStrandGCMax;
    // Homology threshold; the test runs only when it is below 1.0.
    double m_dHomologyMax;
    // The pool switches.
    bool m_bNoGGG, m_bNoFraying, m_bNoAuG, m_bNoGUG, m_bNoUUG, m_bNoShorties;
    // Per member: whether it has a Tm, DG or GC_ratio constraint.
    std::vector<bool> m_vecTmGiven, m_vecDGGiven, m_vecGCGiven;
    // The first pool's forbidden IUPAC patterns.
    std::vector<Sequence> m_vecForbiddenPatterns;
    // Per path: path relations on the 5' and the 3' side.
    std::vector<std::vector<uint32_t>> vecSameSeq5End, vecSameSeq3End;
    // Path to positions of its 3' or 5' context whose origin is the member itself
    // or its complement.
    std::multimap<int32_t, int32_t> mapSameBase3End, mapSameBase5End, mapComplBase3End,
        mapComplBase5End;
    // Path to the number of letters of its 3' context, from that position on,
    // that the member supplies, where the context runs on beyond them into
    // other letters (a member shorter than n_b joined to itself); the walk
    // reads the letters after them from the path's template. A path without
    // an entry takes the member's letters up to the end of its context.
    std::map<int32_t, uint32_t> mapOwnLetters3End;
    // Pairs of paths that may share a base strand at a position.
    std::set<PathTriple> setInterSeqPair5End, setInterSeqPair3End;
    // Junction-arm ends of equal and of mixed orientation within the group.
    std::multimap<MemberPosition, MemberPosition> mmpSameOrientationEnd, mmpMixedOrientationEnd;
    // Junction-arm end letters fixed by a concrete partner.
    std::multimap<MemberPosition, char> mmpFixedEndBase;
    // Per-member bounds; empty means the default for every member.
    std::vector<double> m_vecGCMin, m_vecGCMax, m_vecTmMin, m_vecTmMax, m_vecDGMin, m_vecDGMax;
    // Trace verbosity: dumps above 2 and above 3.
    int32_t m_nVerbosity;
    // Concentrations for the Tm and DeltaG checks.
    double m_dSampleConc, m_dNaConc, m_dMgConc, m_dFormamideConc;
    // Melting-temperature method and salt correction.
    int32_t m_nTmMethod, m_nSaltMethod;
    // N, the number of declared sequences; id k + N is the complement of id k.
    int32_t m_nSequenceCount;
    // Base origins of the uniqueness analysis's pool: one id per base.
    const std::vector<std::vector<uint32_t>>* m_pBaseOrigins;
    // Work after which a common extension gives up, so that no group can keep
    // the search running without end. Work is counted in the units a step
    // spends, whatever the group's size: a path looked at, a candidate node
    // weighed, a link followed between paths, a window given back, a letter
    // of a final check, so the budget bounds the time a search can take.
    uint64_t m_nWorkBudget;
    // The work the current (or last) common extension has done.
    uint64_t m_nSearchWork;
    // Whether the last common extension gave up because it spent that
    // budget, rather than finding that its group has no solution.
    bool m_bBudgetExhausted;
    // The nodes that are their own reverse complement and are forbidden by a
    // switch or the base-strand GC window as well, indexed by their first
    // n / 2 letters (code >> n): the centre of a fold may be self-complementary,
    // but the other rules hold for it like for every node.
    NodeFlags m_vecFoldCentreForbidden;
    // A junction of a member of the walk with a neighbour whose letters are
    // given: the member, the path and the row of the window that joins them
    // holding one letter of the member (its first or its last, which its
    // template leaves open), and the windows that can stand there, one per
    // base the template allows: the member's only ways to the neighbour.
    struct JunctionWays {
        uint32_t member, path, row, count;
        uint32_t nodes[4];
    };
    // The junctions of the walk, and per node the junctions it joins. No
    // other member takes the last free window of a junction, nor its
    // complement, by a free choice or through given letters: that would shut
    // the member out, and taking back the member's own bases would never
    // free it. Filled by SearchExtension, emptied when the common extension
    // ends.
    std::vector<JunctionWays> m_vecJunctionWays;
    std::multimap<uint32_t, uint32_t> m_mmpJunctionOfNode;
    // Per path: whether the letter of its 5' (3') context next to the member
    // belongs to a sequence that a later group generates. Empty: no path's.
    std::vector<bool> m_vecLaterNeighbour5End, m_vecLaterNeighbour3End;

    // ---- object and settings ----

    MVLGenerator();
    ~MVLGenerator();
    MVLGenerator(const MVLGenerator&) = delete;
    MVLGenerator& operator=(const MVLGenerator&) = delete;

    void SetPool(std::vector<Sequence>* pool);
    void SetSequenceCount(const int32_t& count);
    void SetBaseOrigins(const std::vector<std::vector<uint32_t>>* origins);
    void SetGCBounds(const std::vector<double>& lower, const std::vector<double>& upper);
    void SetTmBounds(const std::vector<double>& lower, const std::vector<double>& upper);
    void SetDGBounds(const std::vector<double>& lower, const std::vector<double>& upper);
    void SetGCGiven(const std::vector<bool>& given);
    void SetTmGiven(const std::vector<bool>& given);
    void SetDGGiven(const std::vector<bool>& given);
    void SetSameSeq5End(const std::vector<std::vector<uint32_t>>& links);
    void SetSameSeq3End(const std::vector<std::vector<uint32_t>>& links);
    void SetSameBase3End(const std::multimap<int32_t, int32_t>& map);
    void SetSameBase5End(const std::multimap<int32_t, int32_t>& map);
    void SetComplBase3End(const std::multimap<int32_t, int32_t>& map);
    void SetComplBase5End(const std::multimap<int32_t, int32_t>& map);
    // The letters of a path's 3' context that the member supplies (see
    // mapOwnLetters3End): without an entry, all of them.
    uint32_t OwnLetters3End(uint32_t path) const;
    void SetInterSeqPair3End(const std::set<PathTriple>& pairs);
    void SetInterSeqPair5End(const std::set<PathTriple>& pairs);
    void SetSameOrientationEnds(const std::multimap<MemberPosition, MemberPosition>& ends);
    void SetMixedOrientationEnds(const std::multimap<MemberPosition, MemberPosition>& ends);
    void SetFixedEndBases(const std::multimap<MemberPosition, char>& bases);

    // Seeds the random source with seed, draws one value x and reseeds it with
    // x * 2^31; the same seed always gives the same draws afterwards.
    void SetRandomSeed(const int32_t& seed);
    void SetThermoParameters(double sampleConc, double naConc, double mgConc,
                             double formamideConc, int32_t tmMethod, int32_t saltMethod);

    // ---- base-strand code and extraction ----

    // Two bits a base (a 0, c 1, g 2, t 3; case ignored; any other letter 0),
    // first letter most significant; a longer strand keeps its last 16 letters.
    static uint32_t EncodeBaseStrand(const Sequence& strand);
    // The n lower-case letters of a code (a DNA sequence); digits beyond the
    // n-th are not written.
    static Sequence DecodeBaseStrand(const uint32_t& code, const uint32_t& n);
    // Collects the distinct windows of length n of [first, last) (case ignored,
    // first spelling kept, in order of first occurrence) into m_vecBaseStrands
    // and returns their number. Throws when no pool is set.
    int32_t ExtraxtBaseStrands(const uint32_t& n, std::vector<Sequence>::const_iterator first,
                               std::vector<Sequence>::const_iterator last);
    // The same over the whole pool.
    int32_t ExtraxtBaseStrands(const uint32_t& n);

    // ---- uniqueness analysis ----

    // Writes the uniqueness table of the pool for n_b = lower .. upper, counting
    // every occurrence once per place of the design (by its base origins).
    // result receives (classes, occurrences).
    void AnalyzeUniqueness(std::pair<uint32_t, uint32_t>& result,
                           const std::vector<std::string>& labels, FILE* out,
                           const uint32_t& lower, const uint32_t& upper, const bool& separate,
                           const bool& rtf);
    // True when the window is empty or all its ids equal the first.
    static bool IsUniformOrigin(const std::vector<uint32_t>& window);
    // The origin window of the reverse complement of the same stretch.
    std::vector<uint32_t> ComplementOrigins(const std::vector<uint32_t>& window) const;

    // ---- base-strand graph ----

    // Sizes the node tables for n = m_nBaseStrandLength (1 to 15; m_dNodeCount
    // must be 4^n) and forbids self-complementary nodes and, for a node and its
    // complement alike, those hit by the switches no_GGG, no_AuG, no_GUG,
    // no_UUG, no_shorties and the base-strand GC window. Used marks survive.
    void BuildBaseStrandGraph();
    // Marks every distinct window of length n of the pool, and its complement,
    // used; windows with letters other than a, c, g, t are skipped.
    void MarkPoolBaseStrandsUsed();
    // The same for every fully determined window of the list; null is an
    // empty list.
    void MarkBaseStrandsUsed(const std::vector<Sequence>* list);
    void MarkUsed(const uint32_t& code);
    void ClearUsed(const uint32_t& code);
    void Forbid(const uint32_t& code);
    bool IsAllowed(const uint32_t& code) const;
    // Whether the node may stand at the self-complementary centre of a fold:
    // it is not forbidden, or forbidden only for being its own complement.
    bool IsAllowedAtFoldCentre(const uint32_t& code) const;
    // The reuse-acceptance mode and value of the options; without options,
    // mode 0 and value 0.0.
    int32_t AcceptanceMode() const;
    double AcceptanceValue() const;

    // ---- forbidden-pattern matching ----

    // Whether base (0 a, 1 c, 2 g, 3 t) fits the IUPAC letter (case ignored;
    // u and every other letter fit no base).
    static bool MatchesIupac(const int32_t& base, const char* letter);
    // Whether the sequence, letters a, c, g, t only, fits the mask letter by letter.
    static bool MatchesMask(const Sequence& sequence, const Sequence& mask);
    // Fills m_vecFixedRunMatches, per position of tpl, with the forbidden
    // patterns that end there inside a run of letters a, c, g, t; with
    // onlyBeyondContext, only positions from n on. Empty patterns are ignored.
    void FindForbiddenInFixedRuns(const Sequence& tpl, const bool& onlyBeyondContext);
    // Fresh states: the list {0} for every forbidden pattern.
    MatcherStates FreshMatcherStates() const;
    // Feeds one letter to the states; true when a pattern is completed whose
    // index is not in fixedHere. A letter other than a, c, g, t changes nothing.
    bool AdvanceForbiddenMatchers(MatcherStates& states, const char* letter,
                                  const std::set<uint32_t>& fixedHere) const;
    // ---- common extension ----

    // Generates the members of one group together, base by base (see the
    // walk state above for the terms). Returns the number of members
    // generated, or 0 when the group has no solution.
    uint32_t CommonExtension(const std::vector<Sequence>& vec5EndSeq,
                             std::vector<Sequence>& vecExtensions,
                             const std::vector<Sequence>& vec3EndSeq,
                             const std::vector<uint32_t>& vecGroupStart,
                             const std::vector<uint32_t>& vecLengths, const uint32_t& n_b,
                             const uint32_t& nOuterTolerance, const uint32_t& nInnerTolerance);
    // The argument checks, in order; throws on the first violated one. An
    // empty vecExtensions is filled with one empty template per member.
    void CheckExtensionArguments(const std::vector<Sequence>& vec5EndSeq,
                                 std::vector<Sequence>& vecExtensions,
                                 const std::vector<Sequence>& vec3EndSeq,
                                 const std::vector<uint32_t>& vecGroupStart,
                                 const std::vector<uint32_t>& vecLengths, const uint32_t& n_b);
    // Builds the graph and the walk state of checked arguments (templates
    // shorter than their member are padded with n).
    void PrepareExtension(ExtensionWalk& walk, const std::vector<Sequence>& vec5EndSeq,
                          const std::vector<Sequence>& vecExtensions,
                          const std::vector<Sequence>& vec3EndSeq,
                          const std::vector<uint32_t>& vecGroupStart,
                          const std::vector<uint32_t>& vecLengths, uint32_t n_b,
                          uint32_t nOuterTolerance, uint32_t nInnerTolerance);
    // The walk over the prepared paths with its final checks and
    // backtracking; true when every member passed. Leaves the generated bases
    // in walk.vecResult.
    bool SearchExtension(ExtensionWalk& walk);
    // Fills m_vecJunctionWays and m_mmpJunctionOfNode for the walk.
    void FindJunctionWays(const ExtensionWalk& walk);
    // Whether member k, taking node, would take the last free way of
    // another member into a junction that member has not reached yet.
    bool TakesLastWay(const ExtensionWalk& walk, uint32_t node, uint32_t k) const;
    // Whether the member of path l, with the bases it has placed, shuts a
    // neighbour that a later group generates out of their junction: at the
    // member's (n - 1)-th base every window that a letter of the 5'
    // neighbour would complete, at its last base every window that the 3'
    // neighbour's first letter would complete, is used or forbidden. The
    // neighbour could then never be generated there.
    bool ShutsOutNeighbour(const ExtensionWalk& walk, uint32_t l) const;
    // Whether member k does not move at step p.
    static bool MemberRests(const ExtensionWalk& walk, uint32_t k, uint32_t p);
    // Sizes m_vecTested: for every base and path, steps flags, all false.
    void ResetTested(uint32_t paths, uint32_t steps);
    // One step of the walk: chooses the base of every member and the node of
    // every path of a member that moves (into walk.vecNextNode), from the
    // walk's nodes, positions and bases so far and the step's state. False
    // when a member was blamed.
    bool ChooseSuccessors(ExtensionWalk& walk, const WalkStep& step);

    // Writes the min(n, length) last letters of code to positions pos onwards
    // (lower case), not beyond the sequence's end.
    void WriteBaseStrand(Sequence& sequence, const uint32_t& pos, const uint32_t& code) const;
};

#endif
