#include "generator/mvl_generator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

const char kHeader[] = "Length\tBase strand\tFrequency\tSeq-No\tPos\tSequence\tself-comp\n";

// A pool entry with its base origins.
struct Entry {
    std::string text;
    std::vector<uint32_t> origins;
    int32_t type = 0;
};

struct Outcome {
    std::string output;
    std::pair<uint32_t, uint32_t> result;
};

class Analysis {
public:
    Analysis(const std::vector<Entry>& entries, int32_t sequenceCount) {
        for (const Entry& e : entries) {
            pool.push_back(Sequence(e.text, e.type));
            origins.push_back(e.origins);
        }
        generator.SetPool(&pool);
        generator.SetSequenceCount(sequenceCount);
        generator.SetBaseOrigins(&origins);
    }

    Outcome Analyze(uint32_t lower, uint32_t upper, const std::vector<std::string>& labels = {},
                bool separate = false, bool rtf = false) {
        std::FILE* f = std::tmpfile();
        EXPECT_NE(f, nullptr);
        Outcome run;
        run.result = {99, 99};
        try {
            generator.AnalyzeUniqueness(run.result, labels, f, lower, upper, separate, rtf);
        } catch (...) {
            run.output = Read(f);
            std::fclose(f);
            throw;
        }
        run.output = Read(f);
        std::fclose(f);
        return run;
    }

    std::vector<Sequence> pool;
    std::vector<std::vector<uint32_t>> origins;
    MVLGenerator generator;

private:
    static std::string Read(std::FILE* f) {
        std::fflush(f);
        std::rewind(f);
        std::string bytes;
        char chunk[4096];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
        return bytes;
    }
};

std::vector<uint32_t> Ids(uint32_t id, size_t count) { return std::vector<uint32_t>(count, id); }

std::vector<uint32_t> Concat(std::vector<uint32_t> a, const std::vector<uint32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(GeneratorOrigins, UniformAndComplement) {
    EXPECT_TRUE(MVLGenerator::IsUniformOrigin({}));
    EXPECT_TRUE(MVLGenerator::IsUniformOrigin({4}));
    EXPECT_TRUE(MVLGenerator::IsUniformOrigin({2, 2, 2}));
    EXPECT_FALSE(MVLGenerator::IsUniformOrigin({2, 2, 5}));
    MVLGenerator g;
    g.SetSequenceCount(3);
    EXPECT_EQ(g.ComplementOrigins({0, 0, 1, 5}), std::vector<uint32_t>({2, 4, 3, 3}));
    EXPECT_EQ(g.ComplementOrigins({}), std::vector<uint32_t>());
    // The complement of the complement is the window itself.
    EXPECT_EQ(g.ComplementOrigins(g.ComplementOrigins({1, 4, 2})), std::vector<uint32_t>({1, 4, 2}));
}

// The design of three sequences p (ggggg), q (ccc), u (atatat) with CONCAT p, q;
// CONCAT q, u; CONCAT u, complement(p), as the pool report lists it.
std::vector<Entry> DesignPool() {
    return {
        {"ggggg", Ids(0, 5)},
        {"ccc", Ids(1, 3)},
        {"atatat", Ids(2, 6)},
        {"gggccc", Concat(Ids(0, 3), Ids(1, 3))},
        {"gggata", Concat(Ids(0, 3), Ids(5, 3))},
        {"gggccc", Concat(Ids(0, 3), Ids(1, 3))},
        {"cccata", Concat(Ids(1, 3), Ids(2, 3))},
        {"cccata", Concat(Ids(1, 3), Ids(2, 3))},
        {"tatccc", Concat(Ids(2, 3), Ids(3, 3))},
    };
}

const std::vector<std::string> kDesignLabels = {"p",     "q",     "u",     "p - q", "p - /u",
                                                "p - q", "q - u", "q - u", "u - /p"};

TEST(GeneratorUniqueness, DesignPoolCountsEachPlaceOnce) {
    Analysis a(DesignPool(), 3);
    const Outcome run = a.Analyze(4, 4, kDesignLabels);
    // The repeated junction strands (entries 5 and 7) and the junction read in
    // the other orientation (entry 8) add nothing; gggc and gccc are each
    // other's reverse complement inside the one junction p - q.
    EXPECT_EQ(run.output, std::string(kHeader) +
                              "4\tgggg\t2\tp\t0\tggggg\tno\n"
                              "4\tgggg\t2\tp\t1\tggggg\tno\n"
                              "4\tatat\t2\tu\t0\tatatat\tyes\n"
                              "4\tatat\t2\tu\t2\tatatat\tyes\n"
                              "4\ttata\t1\tu\t1\tatatat\tyes\n"
                              "4\tgggc\t2\tp - q\t0\tgggccc\tno\n"
                              "4\tgccc\t2\tp - q\t2\tgggccc\tno\n"
                              "4\tggcc\t1\tp - q\t1\tgggccc\tyes\n");
    // Classes: gggg, atat, tata, gggc/gccc, ggcc, and the six single strands
    // of the junctions with u; occurrences: 2 + 3 + 3 + 3 + 3.
    EXPECT_EQ(run.result, std::make_pair(11u, 14u));
    ASSERT_EQ(a.generator.m_vecBaseStrands.size(), 12u);
    EXPECT_EQ(a.generator.m_vecBaseStrands[3].bases, "gggc");
}

TEST(GeneratorUniqueness, JunctionHeldTwiceIsCountedOnce) {
    // Both entries hold the junction of sequence 0 (aaa) and sequence 1 (ccg).
    const std::vector<uint32_t> ids = Concat(Ids(0, 3), Ids(1, 3));
    Analysis a({{"aaaccg", ids}, {"aaaccg", ids}}, 2);
    Outcome run = a.Analyze(4, 4);
    EXPECT_EQ(run.output, kHeader);
    EXPECT_EQ(run.result, std::make_pair(3u, 3u));
    // Counted elsewhere too (in a third entry of other origins), the strand is
    // reported with both counted places.
    Analysis b({{"aaaccg", ids}, {"aaaccg", ids}, {"gaaacg", Concat(Ids(2, 1), Ids(3, 5))}}, 4);
    run = b.Analyze(4, 4);
    EXPECT_EQ(run.output, std::string(kHeader) +
                              "4\taaac\t2\t0\t0\taaaccg\tno\n"
                              "4\taaac\t2\t2\t1\tgaaacg\tno\n");
}

TEST(GeneratorUniqueness, ReverseComplementEntryIsSkipped) {
    // Entry 1 is the reverse complement of entry 0, with complemented ids.
    // N = 2: ids 0, 1 become 2, 3 and the order is reversed.
    Analysis a({{"aacgg", Concat(Ids(0, 2), Ids(1, 3))},
                {"ccgtt", Concat(Ids(3, 3), Ids(2, 2))}},
               2);
    const Outcome run = a.Analyze(3, 3);
    // aac/gtt and acg/cgt would pair up if entry 1 were counted; cgg (in
    // sequence 1 alone) and its complement ccg are uniform and counted twice.
    EXPECT_EQ(run.output, std::string(kHeader) +
                              "3\tcgg\t2\t0\t2\taacgg\tno\n"
                              "3\tccg\t2\t1\t0\tccgtt\tno\n");
    EXPECT_EQ(run.result, std::make_pair(3u, 4u));
}

TEST(GeneratorUniqueness, StretchInsideOneSequenceCountsEveryTime) {
    // Sequence 0 (acga) stands alone and inside a junction strand.
    Analysis a({{"acga", Ids(0, 4)}, {"cgat", Concat(Ids(0, 3), Ids(1, 1))}}, 2);
    const Outcome run = a.Analyze(3, 3, {}, true);
    EXPECT_EQ(run.output, std::string(kHeader) + "\n" +
                              "3\tcga\t2\t0\t1\tacga\tno\n"
                              "3\tcga\t2\t1\t0\tcgat\tno\n"
                              "\n");
    EXPECT_EQ(run.result, std::make_pair(3u, 4u));
}

TEST(GeneratorUniqueness, EmptyPoolAndZeroLength) {
    Analysis empty({}, 0);
    Outcome run = empty.Analyze(4, 4, {}, true);
    EXPECT_EQ(run.output, std::string(kHeader) + "\n");
    EXPECT_EQ(run.result, std::make_pair(0u, 0u));
    run = empty.Analyze(4, 4, {}, true, true);
    EXPECT_EQ(run.output,
              "Length\\tab Base strand\\tab Frequency\\tab Seq-No\\tab Pos\\tab Sequence\\tab "
              "self-comp\\par\n\\par\n");

    // n_b = 0: L + 1 empty windows per entry, uniform, all counted.
    Analysis zero({{"ac", Ids(0, 2)}, {"", {}}}, 1);
    run = zero.Analyze(0, 0, {"x", "y"});
    EXPECT_EQ(run.output, std::string(kHeader) +
                              "0\t\t4\tx\t0\tac\tyes\n"
                              "0\t\t4\tx\t1\tac\tyes\n"
                              "0\t\t4\tx\t2\tac\tyes\n"
                              "0\t\t4\ty\t0\t\tyes\n");
    EXPECT_EQ(run.result, std::make_pair(1u, 4u));
}

TEST(GeneratorUniqueness, RangeOfLengthsAndRtfRows) {
    Analysis a({{"AAAC", Ids(0, 4)}, {"gttt", Ids(1, 4)}}, 2);
    const Outcome run = a.Analyze(3, 4, {"one", "two"}, false, true);
    EXPECT_EQ(run.output,
              "Length\\tab Base strand\\tab Frequency\\tab Seq-No\\tab Pos\\tab Sequence\\tab "
              "self-comp\\par\n"
              "3\\tab AAA\\tab 2\\tab one\\tab 0\\tab \\cf1 AAA\\cf2 C\\tab no\\par\n"
              "3\\tab TTT\\tab 2\\tab two\\tab 1\\tab g\\cf1 ttt\\cf2 \\tab no\\par\n"
              "3\\tab AAC\\tab 2\\tab one\\tab 1\\tab A\\cf1 AAC\\cf2 \\tab no\\par\n"
              "3\\tab GTT\\tab 2\\tab two\\tab 0\\tab \\cf1 gtt\\cf2 t\\tab no\\par\n"
              "4\\tab AAAC\\tab 2\\tab one\\tab 0\\tab \\cf1 AAAC\\cf2 \\tab no\\par\n"
              "4\\tab GTTT\\tab 2\\tab two\\tab 0\\tab \\cf1 gttt\\cf2 \\tab no\\par\n");
    EXPECT_EQ(run.result, std::make_pair(3u, 6u));
    // The distinct lists of both passes, in order.
    std::vector<std::string> strands;
    for (const Sequence& s : a.generator.m_vecBaseStrands) strands.push_back(s.bases);
    EXPECT_EQ(strands, std::vector<std::string>({"AAA", "AAC", "gtt", "ttt", "AAAC", "gttt"}));
}

TEST(GeneratorUniqueness, RnaWindowsAreHeldAsDna) {
    // u reads as a in the key: acgu and acga are one strand; the complement
    // column would read ncgt.
    Analysis a({{"acgu", Ids(0, 4), 1}, {"acga", Ids(1, 4)}}, 2);
    const Outcome run = a.Analyze(4, 4);
    EXPECT_EQ(run.output, std::string(kHeader) +
                              "4\tacgu\t2\t0\t0\tacgu\tno\n"
                              "4\tacgu\t2\t1\t0\tacga\tno\n");
}

TEST(GeneratorUniqueness, RefusedBeforeAnythingIsWritten) {
    struct Case {
        uint32_t lower, upper;
        const char* text;
    };
    const Case cases[] = {
        {5, 4, "MVLGenerator::AnalyzeUniqueness(): Invalid parameter!"},
        {17, 17, "MVLGenerator::AnalyzeUniqueness(): Invalid parameter!"},
        {4, 17, "MVLGenerator::AnalyzeUniqueness(): Invalid parameter!"},
        // A negative n_b read as unsigned.
        {0xFFFFFFFFu, 0xFFFFFFFFu, "MVLGenerator::AnalyzeUniqueness(): Invalid parameter!"},
    };
    for (const Case& c : cases) {
        Analysis a({{"acgt", Ids(0, 4)}}, 1);
        a.generator.m_vecBaseStrands.push_back(Sequence("kept", 0));
        std::FILE* f = std::tmpfile();
        std::pair<uint32_t, uint32_t> result(7, 7);
        try {
            a.generator.AnalyzeUniqueness(result, {}, f, c.lower, c.upper, true, false);
            ADD_FAILURE() << "no exception for " << c.lower << " " << c.upper;
        } catch (const std::string& text) {
            EXPECT_EQ(text, c.text);
        }
        EXPECT_EQ(std::ftell(f), 0L);
        std::fclose(f);
        EXPECT_EQ(result, std::make_pair(7u, 7u));
        EXPECT_EQ(a.generator.m_vecBaseStrands.size(), 1u);
    }
    // 16 and 16 are accepted.
    Analysis a({{"acgt", Ids(0, 4)}}, 1);
    EXPECT_EQ(a.Analyze(16, 16).output, kHeader);

    MVLGenerator noPool;
    std::pair<uint32_t, uint32_t> result;
    try {
        noPool.AnalyzeUniqueness(result, {}, stdout, 4, 4, false, false);
        ADD_FAILURE() << "no exception without a pool";
    } catch (const std::string& text) {
        EXPECT_EQ(text, "MVLGenerator::AnalyzeUniqueness(): Invalid pool pointer!");
    }
}

TEST(GeneratorUniqueness, InconsistentListsAreRefused) {
    const std::string refused = "MVLGenerator::AnalyzeUniqueness(): Invalid parameter!";
    // A label list of another length than the pool.
    {
        Analysis a({{"acgt", Ids(0, 4)}, {"ttt", Ids(0, 3)}}, 1);
        try {
            a.Analyze(3, 3, {"only one"});
            ADD_FAILURE();
        } catch (const std::string& text) {
            EXPECT_EQ(text, refused);
        }
    }
    // An origin list shorter than its entry, fewer origin lists than entries,
    // and no origin lists at all.
    {
        Analysis a({{"acgt", Ids(0, 3)}}, 1);
        EXPECT_THROW(a.Analyze(3, 3), std::string);
        a.origins.clear();
        EXPECT_THROW(a.Analyze(3, 3), std::string);
        a.generator.SetBaseOrigins(nullptr);
        EXPECT_THROW(a.Analyze(3, 3), std::string);
    }
}

}  // namespace
