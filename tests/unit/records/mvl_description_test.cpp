/*
 * Exercises the record store behind MVL declarations: sequences, sequence types, pools, and the
 * relations that CONCAT and junction statements create between sequences. A declaration has two
 * steps, a New call for the record and an Add call for its names, and properties are set in
 * between so that the clones for further names inherit them. Sequence ids are record positions
 * counted from 0, and the relation lists are looked up by them. Declare shortens the two steps,
 * while Ids_ and RelationsOf turn relation lists into values that can be compared.
 */
#include "language/mvl_description.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

typedef std::vector<uint32_t> Ids;
// An arm end is a sequence id with a base position, so End(1, 19) is base 19, counted from 0, of
// sequence 1.
typedef MVLDescription::ArmEnd End;
typedef std::vector<End> Ends;

// This is 0 - 1 in unsigned 32-bit arithmetic: the end of a complemented arm is the maximal length
// minus 1, and a sequence without a length has a maximum of 0.
const uint32_t kNoLength = 4294967295u;

// The ids of a relation list, or {} when the sequence has none.
Ids Ids_(const MVLDescription::IdList* list) {
    if (list == nullptr) return Ids();
    // A null pointer is the one way to say that there is no relation, so a list that exists but
    // holds nothing counts as a failure.
    EXPECT_FALSE(list->empty()) << "a relation list is never empty";
    return Ids(list->begin(), list->end());
}

// Declares sequences the way the parser does: one record at the keyword,
// then the names at the end of the declaration. Returns the first record.
SequenceProperties* Declare(MVLDescription& d, const std::vector<std::string>& names,
                            uint32_t length = 0) {
    SequenceProperties* record = d.NewSequence();
    if (length > 0) {
        // Must happen before AddSequences, which clones the record for the second and later names.
        // A length of 0 keeps the defaults and leaves the flag unset.
        record->m_nLengthMin = record->m_nLengthMax = length;
        record->m_bLengthGiven = true;
    }
    d.AddSequences(names);
    return record;
}

TEST(MVLDescription, StartsEmpty) {
    const MVLDescription d;
    EXPECT_TRUE(d.m_vecSequenceDecls.empty());
    EXPECT_TRUE(d.GetPools().empty());
    EXPECT_EQ(d.m_toolProperties.m_nGroupMode, 1);
    EXPECT_EQ(d.GetSuccessors(0), nullptr);
    EXPECT_EQ(d.IndexOfSequence("a"), MVLDescription::kUnknownSequence);
    EXPECT_TRUE(d.IsNameUnused("a"));
}

TEST(MVLDescription, NameListClonesTheFirstRecord) {
    // sequence a, b { length = 20; }
    MVLDescription d;
    Declare(d, {"a", "b"}, 20);
    ASSERT_EQ(d.m_vecSequenceDecls.size(), 2u);
    EXPECT_EQ(d.IndexOfSequence("a"), 0u);
    EXPECT_EQ(d.IndexOfSequence("b"), 1u);
    for (const auto& record : d.m_vecSequenceDecls) {
        EXPECT_EQ(record->m_nLengthMin, 20u);
        EXPECT_EQ(record->GetLengthMax(), 20u);
        EXPECT_TRUE(record->m_bLengthGiven);
    }
    // The values match but the objects differ, so a later change to a does not reach b.
    EXPECT_NE(d.m_vecSequenceDecls[0].get(), d.m_vecSequenceDecls[1].get());
    // The pairs are a kind and an index within that kind: 0 stands for a sequence, 1 for a type
    // and 2 for a pool.
    EXPECT_EQ(d.m_vecDeclarationOrder,
              (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {0, 1}}));
    EXPECT_EQ(d.GetSequenceName(0), "a");
    EXPECT_EQ(d.GetSequenceName(1), "b");
}

TEST(MVLDescription, RecordPointersSurviveLaterDeclarations) {
    MVLDescription d;
    SequenceProperties* first = Declare(d, {"a"});
    // The list of records grows by a hundred here, yet a write through first must still land in
    // record 0. Callers hold such pointers while they fill in properties, so a record may not move
    // when the list does.
    for (int i = 0; i < 100; ++i) Declare(d, {"s" + std::to_string(i)});
    first->m_dGCMin = 0.3;
    EXPECT_EQ(d.m_vecSequenceDecls[0]->GetGCMin(), 0.3);
}

TEST(MVLDescription, SameNameTwiceMapsToTheLaterRecord) {
    MVLDescription d;
    Declare(d, {"a", "a"});
    EXPECT_EQ(d.m_vecSequenceDecls.size(), 2u);
    EXPECT_EQ(d.m_vecSequenceNames, (std::vector<std::string>{"a", "a"}));
    // Both records stay and keep their names, but the map has room for one id per name: 0 was
    // overwritten by 1.
    EXPECT_EQ(d.IndexOfSequence("a"), 1u);
    // A second declaration of the name moves the map again.
    Declare(d, {"a"});
    EXPECT_EQ(d.IndexOfSequence("a"), 2u);
}

TEST(MVLDescription, SequenceOfTypeCopiesTheTypeWithItsFlags) {
    // sequencetype t { GC_ratio = [0.4;0.6]; }  t x, y;  t z { Tm = [50;60]; }
    MVLDescription d;
    SequenceProperties* type = d.NewSequenceType();
    type->m_dGCMin = 0.4;
    type->m_dGCMax = 0.6;
    type->m_bGCGiven = true;
    d.AddSequenceTypes({"t"});

    // The new record already holds the values and flags of the type; AddSequences then clones it
    // for y.
    SequenceProperties* x = d.NewSequenceOfType("t");
    ASSERT_NE(x, nullptr);
    d.AddSequences({"x", "y"});
    SequenceProperties* z = d.NewSequenceOfType("t");
    ASSERT_NE(z, nullptr);
    // Written to z's own record after the copy, so neither the type nor x and y may see the new
    // range.
    z->m_dTmMin = 50;
    z->m_dTmMax = 60;
    z->m_bTmGiven = true;
    d.AddSequences({"z"});

    ASSERT_EQ(d.m_vecSequenceDecls.size(), 3u);
    for (const auto& record : d.m_vecSequenceDecls) {
        EXPECT_EQ(record->GetGCMin(), 0.4);
        EXPECT_EQ(record->GetGCMax(), 0.6);
        EXPECT_TRUE(record->m_bGCGiven);
    }
    EXPECT_FALSE(d.m_vecSequenceDecls[0]->m_bTmGiven);
    EXPECT_FALSE(d.m_vecSequenceDecls[1]->m_bTmGiven);
    EXPECT_TRUE(d.m_vecSequenceDecls[2]->m_bTmGiven);
    EXPECT_EQ(d.m_vecSequenceTypes[0].GetTmMax(), 100.0) << "the type itself is unchanged";
    EXPECT_EQ(d.m_vecDeclarationOrder,
              (std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {0, 0}, {0, 1}, {0, 2}}));
}

TEST(MVLDescription, SequenceOfUnknownTypeCreatesNothing) {
    MVLDescription d;
    Declare(d, {"t"});  // a sequence name is no type name
    EXPECT_EQ(d.NewSequenceOfType("t"), nullptr);
    EXPECT_EQ(d.NewSequenceOfType("u"), nullptr);
    // A refused type leaves no record and no order entry, so the ids of later sequences do not
    // shift.
    EXPECT_EQ(d.m_vecSequenceDecls.size(), 1u);
    EXPECT_EQ(d.m_vecDeclarationOrder.size(), 1u);
}

TEST(MVLDescription, TypeNameListClonesTheFirstType) {
    MVLDescription d;
    SequenceProperties* type = d.NewSequenceType();
    type->m_nNAType = 1;
    type->m_bNATypeGiven = true;
    d.AddSequenceTypes({"t1", "t2", "t3"});
    ASSERT_EQ(d.m_vecSequenceTypes.size(), 3u);
    for (const SequenceProperties& t : d.m_vecSequenceTypes) {
        EXPECT_EQ(t.m_nNAType, 1);
        EXPECT_TRUE(t.m_bNATypeGiven);
    }
    EXPECT_EQ(d.m_vecTypeNames, (std::vector<std::string>{"t1", "t2", "t3"}));
    EXPECT_EQ(d.m_mapTypeIndex.at("t3"), 2);
    EXPECT_EQ(d.m_vecDeclarationOrder,
              (std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {1, 1}, {1, 2}}));
}

TEST(MVLDescription, OneNameSpaceForAllKinds) {
    MVLDescription d;
    Declare(d, {"seq"});
    d.NewSequenceType();
    d.AddSequenceTypes({"type"});
    d.NewPool();
    d.AddPool("pool");
    // Sequences, types and pools share one set of names, though each kind counts its own index
    // from 0.
    for (const char* used : {"seq", "type", "pool"}) EXPECT_FALSE(d.IsNameUnused(used)) << used;
    EXPECT_TRUE(d.IsNameUnused("Seq")) << "names compare with case";
    EXPECT_TRUE(d.IsNameUnused(""));
    EXPECT_TRUE(d.AreNamesUnused({}));
    EXPECT_TRUE(d.AreNamesUnused({"x", "x"})) << "the list is not compared with itself";
    EXPECT_FALSE(d.AreNamesUnused({"x", "pool"}));
    // Only sequence names have sequence ids.
    EXPECT_EQ(d.IndexOfSequence("type"), MVLDescription::kUnknownSequence);
    EXPECT_EQ(d.IndexOfSequence("pool"), MVLDescription::kUnknownSequence);
    EXPECT_EQ(d.m_mapPoolIndex.at("pool"), 0);
    EXPECT_EQ(d.m_vecDeclarationOrder,
              (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {1, 0}, {2, 0}}));
}

TEST(MVLDescription, PoolsKeepDeclarationOrderAndDefaults) {
    MVLDescription d;
    // The property is set before AddPool names the record. The next NewPool must start from the
    // defaults again, not from this 7.
    d.NewPool()->m_nUniquenessMin = 7;
    d.AddPool("p");
    PoolProperties* q = d.NewPool();
    EXPECT_EQ(q->m_nUniquenessMin, 4);
    d.AddPool("q");
    const std::vector<PoolProperties> pools = d.GetPools();
    ASSERT_EQ(pools.size(), 2u);
    EXPECT_EQ(pools[0].m_nUniquenessMin, 7);
    EXPECT_EQ(d.m_mapPoolIndex.at("q"), 1);
    EXPECT_EQ(d.m_vecPoolNames, (std::vector<std::string>{"p", "q"}));
}

TEST(MVLDescription, SetPoolSequencesStopsAtTheFirstUnknownName) {
    MVLDescription d;
    Declare(d, {"a", "b"});
    PoolProperties* pool = d.NewPool();
    // The return value is the first unknown name, or an empty string when all are known. Here a is
    // stored as id 0 before x ends the work, and b is not reached.
    EXPECT_EQ(d.SetPoolSequences(*pool, {"a", "x", "b"}), "x");
    EXPECT_EQ(pool->m_vecSequences, Ids{0});
    EXPECT_TRUE(pool->m_bSequencesGiven);
    // Ids are appended without a check for duplicates: {0} from the first call becomes {0, 1, 0,
    // 1}.
    EXPECT_EQ(d.SetPoolSequences(*pool, {"b", "a", "b"}), "");
    EXPECT_EQ(pool->m_vecSequences, (Ids{0, 1, 0, 1}));

    PoolProperties other;
    // The flag depends on an id having been stored: a failure on the first name and an empty list
    // both leave it false, while the failed call above had already stored a.
    EXPECT_EQ(d.SetPoolSequences(other, {"y"}), "y");
    EXPECT_FALSE(other.m_bSequencesGiven);
    EXPECT_EQ(d.SetPoolSequences(other, {}), "");
    EXPECT_FALSE(other.m_bSequencesGiven);
}

TEST(MVLDescription, FailedDeclarationDoesNotShiftLaterNames) {
    // A declaration whose block failed leaves a record without names.
    MVLDescription d;
    Declare(d, {"a"});
    // Takes id 1 although no name follows. Names have to be tied to record positions, or c would
    // be read as the name of record 1.
    d.NewSequence();
    Declare(d, {"c", "d"});
    ASSERT_EQ(d.m_vecSequenceDecls.size(), 4u);
    EXPECT_EQ(d.IndexOfSequence("c"), 2u);
    EXPECT_EQ(d.GetSequenceName(0), "a");
    EXPECT_EQ(d.GetSequenceName(1), "");
    EXPECT_EQ(d.GetSequenceName(2), "c");
    EXPECT_EQ(d.GetSequenceName(3), "d");
    // Id 4 is past the last record and gives an empty name, just like the nameless record 1.
    EXPECT_EQ(d.GetSequenceName(4), "");
    EXPECT_TRUE(d.IsNameUnused(""));
}

TEST(MVLDescription, EmptyNameListRegistersNothing) {
    MVLDescription d;
    d.NewSequence();
    // Without names there is nothing to clone or register, but the record made at the keyword
    // stays.
    d.AddSequences({});
    d.NewSequenceType();
    d.AddSequenceTypes({});
    EXPECT_EQ(d.m_vecSequenceDecls.size(), 1u);
    EXPECT_EQ(d.m_vecSequenceTypes.size(), 1u);
    EXPECT_TRUE(d.m_vecSequenceNames.empty());
    EXPECT_TRUE(d.m_mapTypeIndex.empty());
}

// A declaration that named nothing takes its record back, and only then: a
// named record, or one that is not the last, stays.
TEST(MVLDescription, RemoveUnnamedSequence) {
    MVLDescription d;
    SequenceProperties* a = Declare(d, {"a"});
    // The order entry {2, 0} of the pool sits between those of the two sequences, so the removal
    // must take out {0, 1} and leave the pool's in place.
    d.NewPool();
    SequenceProperties* dropped = d.NewSequence();
    // At this point a is neither last nor unnamed. Further down it is the last record, and its
    // name alone keeps it.
    EXPECT_FALSE(d.RemoveUnnamedSequence(a));
    EXPECT_FALSE(d.RemoveUnnamedSequence(nullptr));
    EXPECT_TRUE(d.RemoveUnnamedSequence(dropped));
    ASSERT_EQ(d.m_vecSequenceDecls.size(), 1u);
    const std::vector<std::pair<int32_t, int32_t>> order = {{0, 0}, {2, 0}};
    EXPECT_EQ(d.m_vecDeclarationOrder, order);
    EXPECT_FALSE(d.RemoveUnnamedSequence(a)) << "a has a name";
    // The next record takes the freed id and its name lines up with it.
    Declare(d, {"b"});
    EXPECT_EQ(d.IndexOfSequence("b"), 1u);
    EXPECT_EQ(d.GetSequenceName(1), "b");
    const std::vector<std::pair<int32_t, int32_t>> later = {{0, 0}, {2, 0}, {0, 1}};
    EXPECT_EQ(d.m_vecDeclarationOrder, later);
}

// The four relation lists of X, then those of Y. Both the expected rows and RelationsOf fill it by
// position, so the order of the fields matters.
struct Relations {
    Ids successorsX, predecessorsX, threeX, fiveX;
    Ids successorsY, predecessorsY, threeY, fiveY;
};

Relations RelationsOf(const MVLDescription& d, uint32_t x, uint32_t y) {
    return {Ids_(d.GetSuccessors(x)),    Ids_(d.GetPredecessors(x)),
            Ids_(d.Get3EndPartners(x)),  Ids_(d.Get5EndPartners(x)),
            Ids_(d.GetSuccessors(y)),    Ids_(d.GetPredecessors(y)),
            Ids_(d.Get3EndPartners(y)),  Ids_(d.Get5EndPartners(y))};
}

TEST(MVLDescription, AddAdjacencyTable) {
    const uint32_t X = 0, Y = 1;
    // Each row joins the tail of X to the head of Y, and complementing turns a sequence round.
    // Plain X ends in its 3' end and plain Y starts with its 5' end, so (0, 0) makes Y the
    // successor of X. complement(Y) starts with Y's 3' end, so in (0, 1) two 3' ends meet;
    // complement(X) ends in X's 5' end, so in (1, 0) two 5' ends meet. With both turned, Y's 3'
    // end meets X's 5' end and X follows Y.
    const struct {
        uint8_t cX, cY;
        Relations expected;
        // The flag of X sits in the low byte and that of Y in the high byte: 1 + 1 * 256 = 257
        // when both are complemented.
        uint16_t flags;
    } rows[] = {
        // successors, predecessors, 3'-3', 5'-5' of X, then of Y
        {0, 0, {{Y}, {}, {}, {}, {}, {X}, {}, {}}, 0},
        {0, 1, {{}, {}, {Y}, {}, {}, {}, {X}, {}}, 256},
        {1, 0, {{}, {}, {}, {Y}, {}, {}, {}, {X}}, 1},
        {1, 1, {{}, {Y}, {}, {}, {X}, {}, {}, {}}, 257},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.cX) + std::to_string(row.cY));
        MVLDescription d;
        Declare(d, {"x", "y"});
        d.AddAdjacency(X, Y, row.cX, row.cY, true);
        const Relations got = RelationsOf(d, X, Y);
        EXPECT_EQ(got.successorsX, row.expected.successorsX);
        EXPECT_EQ(got.predecessorsX, row.expected.predecessorsX);
        EXPECT_EQ(got.threeX, row.expected.threeX);
        EXPECT_EQ(got.fiveX, row.expected.fiveX);
        EXPECT_EQ(got.successorsY, row.expected.successorsY);
        EXPECT_EQ(got.predecessorsY, row.expected.predecessorsY);
        EXPECT_EQ(got.threeY, row.expected.threeY);
        EXPECT_EQ(got.fiveY, row.expected.fiveY);
        EXPECT_EQ(d.m_vecConcatPairs, (std::vector<std::pair<uint32_t, uint32_t>>{{X, Y}}));
        EXPECT_EQ(d.m_vecConcatFlags, std::vector<uint16_t>{row.flags});

        // With the last argument false, the log of concatenations must stay empty. Junctions
        // create adjacencies too and leave no entries there either.
        MVLDescription unrecorded;
        Declare(unrecorded, {"x", "y"});
        unrecorded.AddAdjacency(X, Y, row.cX, row.cY, false);
        EXPECT_TRUE(unrecorded.m_vecConcatPairs.empty());
        EXPECT_TRUE(unrecorded.m_vecConcatFlags.empty());
    }
}

TEST(MVLDescription, ConcatTwiceListsEachNeighbourOnce) {
    MVLDescription d;
    Declare(d, {"a", "b", "c"});
    ASSERT_TRUE(d.AddConcat("a", "b", 0, 0, true));
    ASSERT_TRUE(d.AddConcat("a", "c", 0, 0, true));
    ASSERT_TRUE(d.AddConcat("a", "b", 0, 0, true));
    // The third call finds b already listed and adds nothing to the relation lists, while the log
    // of pairs keeps one entry per statement and so reaches 3.
    EXPECT_EQ(Ids_(d.GetSuccessors(0)), (Ids{1, 2})) << "order of first insertion";
    EXPECT_EQ(Ids_(d.GetPredecessors(1)), Ids{0});
    EXPECT_EQ(d.m_vecConcatPairs.size(), 3u);
    EXPECT_EQ(d.GetPredecessors(0), nullptr);
    EXPECT_EQ(d.GetSuccessors(1), nullptr);
}

TEST(MVLDescription, ConcatOfASequenceWithItself) {
    MVLDescription d;
    Declare(d, {"a"});
    ASSERT_TRUE(d.AddConcat("a", "a", 0, 0, true));
    // The two directions are kept in separate maps, so id 0 can be its own successor and its own
    // predecessor.
    EXPECT_EQ(Ids_(d.GetSuccessors(0)), Ids{0});
    EXPECT_EQ(Ids_(d.GetPredecessors(0)), Ids{0});
}

TEST(MVLDescription, ConcatOfTwoComplements) {
    // CONCAT complement(a), complement(b);
    MVLDescription d;
    Declare(d, {"a", "b"});
    ASSERT_TRUE(d.AddConcat("a", "b", 1, 1, true));
    EXPECT_EQ(Ids_(d.GetSuccessors(1)), Ids{0});
    EXPECT_EQ(Ids_(d.GetPredecessors(0)), Ids{1});
    EXPECT_EQ(d.GetSuccessors(0), nullptr);
    // The pair keeps the order of the statement, a then b, although the relation runs from b to a;
    // the flags show that both were complemented.
    EXPECT_EQ(d.m_vecConcatPairs, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 1}}));
    EXPECT_EQ(d.m_vecConcatFlags, std::vector<uint16_t>{257});
}

TEST(MVLDescription, ConcatWithUnknownNameRecordsNothing) {
    MVLDescription d;
    Declare(d, {"a"});
    d.NewSequenceType();
    d.AddSequenceTypes({"t"});
    EXPECT_FALSE(d.AddConcat("a", "x", 0, 0, true));
    EXPECT_FALSE(d.AddConcat("x", "a", 0, 0, true));
    // t exists, but as a type, and only sequence names count here. Both names have to be resolved
    // before anything is stored, so that a known first name leaves no trace.
    EXPECT_FALSE(d.AddConcat("a", "t", 0, 0, true));
    EXPECT_TRUE(d.m_mapSuccessors.empty());
    EXPECT_TRUE(d.m_mapPredecessors.empty());
    EXPECT_TRUE(d.m_vecConcatPairs.empty());
}

TEST(MVLDescription, ThreeWayJunctionOfPlainArms) {
    MVLDescription d;
    Declare(d, {"a", "b", "c"}, 10);
    ASSERT_TRUE(d.Add3WJByName("a", "b", "c", 0, 0, 0));
    // Plain arms meet at position 0. Each of the three arms lists the two others, which makes 3 *
    // 2 = 6 entries.
    EXPECT_EQ(d.GetSameOrientationPairs({0, 0}), (Ends{{1, 0}, {2, 0}}));
    EXPECT_EQ(d.GetSameOrientationPairs({1, 0}), (Ends{{0, 0}, {2, 0}}));
    EXPECT_EQ(d.GetSameOrientationPairs({2, 0}), (Ends{{0, 0}, {1, 0}}));
    EXPECT_EQ(d.m_mmpSameOrientationPairs.size(), 6u);
    EXPECT_TRUE(d.m_mmpMixedOrientationPairs.empty());
    // Position 9 is the last base of a, not the end that a plain arm brings to the junction, so it
    // has no pairs.
    EXPECT_TRUE(d.GetSameOrientationPairs({0, 9}).empty());
    // Pairwise 5'-5' partners, and no other relation.
    EXPECT_EQ(Ids_(d.Get5EndPartners(0)), (Ids{1, 2}));
    EXPECT_EQ(Ids_(d.Get5EndPartners(1)), (Ids{0, 2}));
    // The neighbours are entered round the circle as a-b, b-c, c-a, so c meets b first and then a,
    // which gives {1, 0}.
    EXPECT_EQ(Ids_(d.Get5EndPartners(2)), (Ids{1, 0}));
    EXPECT_TRUE(d.m_mapSuccessors.empty() && d.m_mapPredecessors.empty() &&
                d.m_map3EndPartners.empty());
    EXPECT_TRUE(d.m_vecConcatPairs.empty());
    // The arms of all junctions lie in one flat list of id and complement flag; the sizes beside
    // it tell where one junction ends and the next begins.
    EXPECT_EQ(d.m_vecJunctionArms,
              (std::vector<std::pair<int32_t, bool>>{{0, false}, {1, false}, {2, false}}));
    EXPECT_EQ(d.m_vecJunctionSizes, std::vector<int32_t>{3});
}

TEST(MVLDescription, ThreeWayJunctionWithComplementedArm) {
    // 3WJ a, complement(b), c; with b of length 20.
    MVLDescription d;
    Declare(d, {"a"}, 10);
    Declare(d, {"b"}, 20);
    Declare(d, {"c"}, 10);
    ASSERT_TRUE(d.Add3WJByName("a", "b", "c", 0, 1, 0));
    // complement(b) brings the last base of b to the junction, 20 - 1 = 19. Arms of different
    // orientation go to the mixed map: a-b and b-c in both directions give its 4 entries, and a-c
    // gives the 2 of the other map.
    EXPECT_EQ(d.GetMixedOrientationPairs({0, 0}), Ends{End(1, 19)});
    EXPECT_EQ(d.GetMixedOrientationPairs({1, 19}), (Ends{{0, 0}, {2, 0}}));
    EXPECT_EQ(d.GetMixedOrientationPairs({2, 0}), Ends{End(1, 19)});
    EXPECT_EQ(d.GetSameOrientationPairs({0, 0}), Ends{End(2, 0)});
    EXPECT_EQ(d.GetSameOrientationPairs({2, 0}), Ends{End(0, 0)});
    EXPECT_EQ(d.m_mmpSameOrientationPairs.size(), 2u);
    EXPECT_EQ(d.m_mmpMixedOrientationPairs.size(), 4u);
    // a follows b, c follows b; a and c meet at their 5' ends.
    EXPECT_EQ(Ids_(d.GetSuccessors(1)), (Ids{0, 2}));
    EXPECT_EQ(Ids_(d.GetPredecessors(0)), Ids{1});
    EXPECT_EQ(Ids_(d.GetPredecessors(2)), Ids{1});
    EXPECT_EQ(Ids_(d.Get5EndPartners(0)), Ids{2});
    EXPECT_EQ(Ids_(d.Get5EndPartners(2)), Ids{0});
    EXPECT_EQ(d.Get5EndPartners(1), nullptr);
    EXPECT_TRUE(d.m_map3EndPartners.empty());
    EXPECT_EQ(d.m_vecJunctionArms,
              (std::vector<std::pair<int32_t, bool>>{{0, false}, {1, true}, {2, false}}));
}

TEST(MVLDescription, ArmEndUsesTheLengthAtTheTimeOfTheStatement) {
    MVLDescription d;
    SequenceProperties* a = Declare(d, {"a"});  // no length yet
    Declare(d, {"b"}, 5);
    Declare(d, {"c"}, 5);
    ASSERT_TRUE(d.Add3WJByName("a", "b", "c", 1, 1, 1));
    // The end of a is 0 - 1, wrapped to kNoLength, while b and c give 5 - 1 = 4.
    EXPECT_EQ(d.GetSameOrientationPairs({0, kNoLength}), (Ends{{1, 4}, {2, 4}}));
    EXPECT_EQ(d.GetSameOrientationPairs({1, 4}), (Ends{{0, kNoLength}, {2, 4}}));
    a->m_nLengthMax = 8;  // later changes do not move the stored ends
    EXPECT_TRUE(d.GetSameOrientationPairs({0, 7}).empty());
    // All complemented: the arms meet pairwise at their 3' ends.
    EXPECT_EQ(Ids_(d.Get3EndPartners(0)), (Ids{1, 2}));
    EXPECT_EQ(Ids_(d.Get3EndPartners(1)), (Ids{0, 2}));
    EXPECT_EQ(Ids_(d.Get3EndPartners(2)), (Ids{1, 0}));
    EXPECT_TRUE(d.m_mapSuccessors.empty() && d.m_map5EndPartners.empty());
}

TEST(MVLDescription, FourWayJunctionPairsOnlyOppositeArms) {
    MVLDescription d;
    Declare(d, {"a", "b", "c", "d"}, 12);
    ASSERT_TRUE(d.Add4WJByName("a", "b", "c", "d", 0, 0, 0, 0));
    // Arm 0 faces arm 2 and arm 1 faces arm 3. Two pairs in both directions make 4 entries, where
    // pairing each arm with all the others would give 12.
    EXPECT_EQ(d.GetSameOrientationPairs({0, 0}), Ends{End(2, 0)});
    EXPECT_EQ(d.GetSameOrientationPairs({2, 0}), Ends{End(0, 0)});
    EXPECT_EQ(d.GetSameOrientationPairs({1, 0}), Ends{End(3, 0)});
    EXPECT_EQ(d.GetSameOrientationPairs({3, 0}), Ends{End(1, 0)});
    EXPECT_EQ(d.m_mmpSameOrientationPairs.size(), 4u);
    EXPECT_TRUE(d.m_mmpMixedOrientationPairs.empty());
    // Neighbouring arms meet at their 5' ends: a-b, b-c, c-d, d-a.
    EXPECT_EQ(Ids_(d.Get5EndPartners(0)), (Ids{1, 3}));
    EXPECT_EQ(Ids_(d.Get5EndPartners(1)), (Ids{0, 2}));
    EXPECT_EQ(Ids_(d.Get5EndPartners(2)), (Ids{1, 3}));
    EXPECT_EQ(Ids_(d.Get5EndPartners(3)), (Ids{2, 0}));
    EXPECT_EQ(d.m_vecJunctionSizes, std::vector<int32_t>{4});
    EXPECT_EQ(d.m_vecJunctionArms.size(), 4u);
}

TEST(MVLDescription, FourWayJunctionWithComplementedArms) {
    MVLDescription d;
    Declare(d, {"a", "b", "c", "d"}, 12);
    ASSERT_TRUE(d.Add4WJByName("a", "b", "c", "d", 0, 1, 1, 0));
    // a is plain and ends at 0, while c is complemented and ends at 12 - 1 = 11. b and d differ in
    // the same way with the roles swapped, which leaves the same-orientation map empty.
    EXPECT_EQ(d.GetMixedOrientationPairs({0, 0}), Ends{End(2, 11)});
    EXPECT_EQ(d.GetMixedOrientationPairs({1, 11}), Ends{End(3, 0)});
    EXPECT_TRUE(d.m_mmpSameOrientationPairs.empty());
    // (a, b, 1, 1): a follows b. (b, c, 0, 1): 3' ends meet. (c, d, 0, 0): c
    // before d. (d, a, 1, 0): 5' ends meet.
    EXPECT_EQ(Ids_(d.GetSuccessors(1)), Ids{0});
    EXPECT_EQ(Ids_(d.Get3EndPartners(1)), Ids{2});
    EXPECT_EQ(Ids_(d.Get3EndPartners(2)), Ids{1});
    EXPECT_EQ(Ids_(d.GetSuccessors(2)), Ids{3});
    EXPECT_EQ(Ids_(d.Get5EndPartners(3)), Ids{0});
    EXPECT_EQ(Ids_(d.Get5EndPartners(0)), Ids{3});
}

TEST(MVLDescription, JunctionWithAnUnknownNameRecordsNothing) {
    MVLDescription d;
    Declare(d, {"a", "b", "c", "d"}, 12);
    EXPECT_FALSE(d.Add3WJByName("a", "x", "c", 0, 0, 0));
    // The first two names are known here, so the empty maps below show that a late failure does
    // not leave half a junction behind.
    EXPECT_FALSE(d.Add3WJByName("a", "b", "x", 0, 0, 0));
    EXPECT_FALSE(d.Add4WJByName("a", "b", "c", "x", 0, 0, 0, 0));
    EXPECT_FALSE(d.Add4WJByName("x", "b", "c", "d", 0, 0, 0, 0));
    // The id forms refuse ids that name no record.
    EXPECT_FALSE(d.Add3WJ(0, 1, 4, 0, 0, 1));
    EXPECT_FALSE(d.Add4WJ(0, 1, 2, MVLDescription::kUnknownSequence, 0, 0, 0, 1));
    EXPECT_TRUE(d.m_mmpSameOrientationPairs.empty());
    EXPECT_TRUE(d.m_mmpMixedOrientationPairs.empty());
    EXPECT_TRUE(d.m_map5EndPartners.empty());
    EXPECT_TRUE(d.m_vecJunctionArms.empty());
    EXPECT_TRUE(d.m_vecJunctionSizes.empty());
}

TEST(MVLDescription, RepeatedJunctionKeepsListsUniqueButPairsRepeated) {
    MVLDescription d;
    Declare(d, {"a", "b", "c"}, 10);
    ASSERT_TRUE(d.Add3WJByName("a", "b", "c", 0, 0, 0));
    ASSERT_TRUE(d.Add3WJByName("a", "b", "c", 0, 0, 0));
    EXPECT_EQ(Ids_(d.Get5EndPartners(0)), (Ids{1, 2}));
    // The pair maps take an entry per arm pair and statement, so the second junction repeats {1,
    // 0} and {2, 0}, while the partner lists above drop the repeats.
    EXPECT_EQ(d.GetSameOrientationPairs({0, 0}), (Ends{{1, 0}, {2, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(d.m_vecJunctionSizes, (std::vector<int32_t>{3, 3}));
}

TEST(MVLDescription, MaskText) {
    MVLDescription d;
    SequenceProperties* a = Declare(d, {"a"});
    a->m_seqMask = std::string("ACgtNNrY");
    a->m_bSeqMaskGiven = true;
    Declare(d, {"plain"}, 20);
    d.NewSequenceType();
    d.AddSequenceTypes({"t"});
    EXPECT_EQ(d.GetMaskText("a"), "ACgtNNrY");
    // An empty text means a known sequence without a mask; the word error means that the name
    // belongs to no sequence, which holds for the type t as well.
    EXPECT_EQ(d.GetMaskText("plain"), "");
    EXPECT_EQ(d.GetMaskText("t"), "error");
    EXPECT_EQ(d.GetMaskText("x"), "error");
}

TEST(MVLDescription, MaskPart) {
    MVLDescription d;
    Declare(d, {"a"})->m_seqMask = std::string("acgtACGT");
    Declare(d, {"empty"});
    const struct {
        const char* name;
        // Both bounds are inclusive and count from 0: [2;5] of acgtACGT covers g, t, A and C.
        int32_t lo, hi;
        const char* expected;
    } cases[] = {
        {"a", 0, 0, "a"},
        {"a", 2, 5, "gtAC"},
        {"a", 0, 7, "acgtACGT"},
        {"a", 6, 20, "GT"},                 // fewer when the mask ends first
        {"a", 7, 2147483647, "T"},
        {"a", 8, 9, ""},                    // lo at the end
        {"a", 100, 2000000000, ""},         // lo beyond the end
        {"a", -3, 1, "ac"},                 // a negative lo counts as 0
        {"a", -5, -1, ""},                  // wholly before the mask
        {"a", -2147483647 - 1, 2147483647, "acgtACGT"},
        {"a", 5, 3, ""},                    // reversed (the caller refuses it first)
        {"empty", 0, 3, ""},
        {"x", 0, 3, "error"},
    };
    // The extreme bounds test the arithmetic: hi - lo + 1 for the smallest and largest int32_t
    // does not fit in 32 bits, so the bounds have to be cut to the mask first or the length formed
    // in a wider type.
    for (const auto& c : cases) {
        EXPECT_EQ(d.GetMaskPart(c.name, c.lo, c.hi), c.expected)
            << c.name << " [" << c.lo << ";" << c.hi << "]";
    }
}

TEST(MVLDescription, ReverseComplementText) {
    const MVLDescription d;
    // The text is reversed and each base replaced by its partner: aacc turns into ccaa and then
    // into ggtt.
    EXPECT_EQ(d.ReverseComplementText("aacc"), "ggtt");
    EXPECT_EQ(d.ReverseComplementText("acgt"), "acgt");
    EXPECT_EQ(d.ReverseComplementText(""), "");
    // Case kept; IUPAC codes map to their complements; u is read as DNA.
    EXPECT_EQ(d.ReverseComplementText("AcGt"), "aCgT");
    // s, w and n are their own complements; the others swap in pairs, r with y, m with k, b with v
    // and d with h.
    EXPECT_EQ(d.ReverseComplementText("rymkswbdhvn"), "nbdhvwsmkry");
    // The u comes first after the reversal and yields n, as it is no letter of the DNA alphabet.
    EXPECT_EQ(d.ReverseComplementText("acgu"), "ncgt");
    // seq_mask = "acgt" + complement("aacc")
    EXPECT_EQ(std::string("acgt") + d.ReverseComplementText("aacc"), "acgtggtt");
}

TEST(MVLDescription, ExpandNameRange) {
    const MVLDescription d;
    typedef std::vector<std::string> Names;
    const struct {
        const char* prefix;
        int32_t lo, hi;
        Names expected;
    } cases[] = {
        {"a", 1, 3, {"a1", "a2", "a3"}},
        {"s", 8, 12, {"s08", "s09", "s10", "s11", "s12"}},
        {"x", 10, 10, {"x10"}},
        {"x", 5, 3, {}},
        {"x", 1, 0, {}},    // x[0]
        {"x", 0, 0, {"x0"}},
        {"x", 0, 2, {"x0", "x1", "x2"}},
        {"y", 99, 100, {"y099", "y100"}},
        {"z", 2147483646, 2147483647, {"z2147483646", "z2147483647"}},
        {"", 3, 4, {"3", "4"}},
    };
    // Numbers are padded with zeros to the digits of hi, so [8;12] starts with s08 and [99;100]
    // with y099. A range with lo above hi succeeds and adds no name. The range that ends at
    // 2147483647 needs a loop that does not step a 32-bit counter past hi.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + "[" + std::to_string(c.lo) + ";" +
                     std::to_string(c.hi) + "]");
        // The expansion appends, so a name that is already in the list must stay in front.
        Names names{"keep"};
        EXPECT_TRUE(d.ExpandNameRange(c.prefix, c.lo, c.hi, names));
        Names expected{"keep"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(names, expected);
    }
}

TEST(MVLDescription, ExpandNameRangeWidthFollowsHi) {
    const MVLDescription d;
    std::vector<std::string> names;
    ASSERT_TRUE(d.ExpandNameRange("p", 1, 100, names));
    ASSERT_EQ(names.size(), 100u);
    EXPECT_EQ(names.front(), "p001");
    EXPECT_EQ(names[8], "p009");
    EXPECT_EQ(names[9], "p010");
    EXPECT_EQ(names.back(), "p100");
}

TEST(MVLDescription, ExpandNameRangeRefusesNegativeAndHugeRanges) {
    const MVLDescription d;
    const struct {
        // A range holds hi - lo + 1 names, so [0;100000] has 100001, one above the limit. The last
        // range would have 4294967296, which wraps to 0 in 32 bits and would then look small
        // enough.
        int32_t lo, hi;
    } refused[] = {
        {-1, 3},
        {-5, -1},
        {-2147483647 - 1, 0},
        {1, 2000000000},
        {0, static_cast<int32_t>(MVLDescription::kMaxNameRange)},  // one name too many
        {-2147483647 - 1, 2147483647},
    };
    for (const auto& r : refused) {
        std::vector<std::string> names{"keep"};
        EXPECT_FALSE(d.ExpandNameRange("x", r.lo, r.hi, names)) << r.lo << ";" << r.hi;
        // A refusal has to come before the first name is added, so the list is as it was.
        EXPECT_EQ(names, std::vector<std::string>{"keep"});
    }
    std::vector<std::string> names;
    // [1;100000] holds exactly as many names as the limit allows. As hi has six digits, the first
    // name is x000001.
    EXPECT_TRUE(
        d.ExpandNameRange("x", 1, static_cast<int32_t>(MVLDescription::kMaxNameRange), names));
    EXPECT_EQ(names.size(), static_cast<size_t>(MVLDescription::kMaxNameRange));
    EXPECT_EQ(names.back(), "x100000");
    EXPECT_EQ(names.front(), "x000001");
}

TEST(MVLDescription, ClearEmptiesEverythingAndResetsTools) {
    MVLDescription d;
    // What Clear must empty is filled first. The flags (0, 0), (0, 1) and (1, 0) reach the
    // successor, predecessor, 3' and 5' maps, and the complemented middle arm of the junction puts
    // entries into both pair maps.
    Declare(d, {"a", "b", "c"}, 10);
    d.NewSequenceType();
    d.AddSequenceTypes({"t"});
    d.SetPoolSequences(*d.NewPool(), {"a"});
    d.AddPool("p");
    d.AddConcat("a", "b", 0, 0, true);
    d.AddConcat("a", "b", 0, 1, true);
    d.AddConcat("a", "b", 1, 0, true);
    d.Add3WJByName("a", "b", "c", 0, 1, 0);
    d.m_toolProperties.m_nRandomSeed = 9;
    d.m_toolProperties.m_bRtf = true;

    d.Clear();
    EXPECT_TRUE(d.m_vecSequenceDecls.empty());
    EXPECT_TRUE(d.m_vecSequenceTypes.empty());
    EXPECT_TRUE(d.m_vecPools.empty());
    EXPECT_TRUE(d.m_mapSuccessors.empty() && d.m_mapPredecessors.empty() &&
                d.m_map3EndPartners.empty() && d.m_map5EndPartners.empty());
    // Tool properties go back to their defaults, which are not all zero: the group mode is 1.
    EXPECT_EQ(d.m_toolProperties.m_nRandomSeed, 0);
    EXPECT_FALSE(d.m_toolProperties.IsRtf());
    EXPECT_EQ(d.m_toolProperties.m_nGroupMode, 1);
    EXPECT_TRUE(d.m_vecSequenceNames.empty() && d.m_vecTypeNames.empty() &&
                d.m_vecPoolNames.empty());
    EXPECT_TRUE(d.m_mapSequenceIndex.empty() && d.m_mapTypeIndex.empty() &&
                d.m_mapPoolIndex.empty());
    EXPECT_TRUE(d.m_vecDeclarationOrder.empty());
    EXPECT_TRUE(d.m_vecConcatPairs.empty() && d.m_vecConcatFlags.empty());
    EXPECT_TRUE(d.m_mmpSameOrientationPairs.empty() && d.m_mmpMixedOrientationPairs.empty());
    EXPECT_TRUE(d.m_vecJunctionArms.empty() && d.m_vecJunctionSizes.empty());
    EXPECT_TRUE(d.IsNameUnused("a"));

    // The description is usable again: ids start from 0.
    Declare(d, {"b"});
    EXPECT_EQ(d.IndexOfSequence("b"), 0u);
    EXPECT_EQ(d.m_vecDeclarationOrder,
              (std::vector<std::pair<int32_t, int32_t>>{{0, 0}}));
}

}  // namespace
