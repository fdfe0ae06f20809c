#include "language/mvl_parser.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "language/mvl_description.h"
#include "sequence/console.h"

namespace {

struct Parse {
    int result;
    bool succeeded;
    std::string diagnostics;
};

Parse ParseText(const std::string& text, MVLDescription& description) {
    std::istringstream in(text);
    MVLParser parser(description, &in);
    testing::internal::CaptureStderr();
    Parse parse;
    parse.result = parser.yyparse();
    parse.succeeded = parser.Succeeded();
    parse.diagnostics = testing::internal::GetCapturedStderr();
    return parse;
}

// Nothing of one parse survives into the next: line numbers, the success flag,
// the working lists and the ranges all start afresh with a new parser.
TEST(MVLParser, FreshParsersShareNothing) {
    programName = "t";
    {
        MVLDescription description;
        const Parse first = ParseText("sequence a, b { length = [3;4]; }\n\nsequence c { }\n", description);
        EXPECT_EQ(first.result, 0);
        EXPECT_FALSE(first.succeeded);
        EXPECT_EQ(first.diagnostics, "t: Error: error in sequence property  in line 4\n");
    }
    MVLDescription description;
    const Parse second = ParseText("sequence x { length = [5]; }\nsequence y { length = 2; }\n", description);
    EXPECT_EQ(second.diagnostics, "t: Error: error in range  in line 1\n");
    ASSERT_EQ(description.m_vecSequenceDecls.size(), 2u);
    // The failed range keeps the parse's own earlier range, not another parse's.
    EXPECT_EQ(description.m_vecSequenceDecls[0]->m_nLengthMin, 0u);
    EXPECT_EQ(description.m_vecSequenceDecls[0]->m_nLengthMax, 0u);
    EXPECT_EQ(description.m_vecSequenceNames[0], "x");
    EXPECT_EQ(description.m_vecSequenceNames[1], "y");
    programName.clear();
}

// The syntax-error hook is silent; only error productions write.
TEST(MVLParser, SyntaxErrorsAloneWriteNothing) {
    MVLDescription description;
    const Parse parse = ParseText("sequence a { length = 5;", description);
    EXPECT_EQ(parse.result, 1);
    EXPECT_TRUE(parse.succeeded);
    EXPECT_EQ(parse.diagnostics, "");
}

// "seq_mask = " followed by `terms` joined by " + ".
std::string MaskSum(const std::string& term, int terms) {
    std::string text = "seq_mask = " + term;
    for (int i = 1; i < terms; ++i) text += " + " + term;
    return text + ";";
}

// The design-size guard counts what the description and the texts in hand
// hold: a concatenation or a complement takes the place of its operands, and
// a mask replaced by another is paid back. Designs that would hold more than
// the limit are still refused, also when a pool lists the same names over
// and over.
TEST(MVLParser, DesignSizeGuardCountsWhatTheDesignHolds) {
    programName = "t";
    const std::string thousand = std::string(250, 'a') + std::string(250, 'c') +
                                 std::string(250, 'g') + std::string(250, 't');
    const std::string huge = "sequence h { seq_mask [16777215;16777215] = \"a\"; }\n";
    const std::string million = "sequence a { seq_mask [999999;999999] = \"a\"; }\n";
    std::string replaced = million + "sequence s {";
    for (int i = 0; i < 200; ++i) replaced += " seq_mask = a;";
    replaced += " }\n";
    std::string nested = "a";
    for (int i = 0; i < 200; ++i) nested = "complement(" + nested + ")";
    // A pool holds an id for every name it lists, however often the names
    // come: 6,000,000 ids on top of masks that nearly fill the limit.
    std::string pooled = huge + "sequence s { " + MaskSum("h", 6) +
                         " }\nsequence x[0;9999] { length = [5;5]; }\npool p {";
    for (int i = 0; i < 600; ++i) pooled += " sequences = x[0;9999];";
    pooled += " }\n";
    struct Case {
        const char* what;
        std::string text;
        const char* sequence;  // whose mask is checked
        size_t maskLength;     // 0: refused as too large
    };
    const Case cases[] = {
        {"40,000 letters as 10,000 terms",
         "sequence s { " + MaskSum("\"acgt\"", 10000) + " }\n", "s", 40000},
        {"600 references to a 1,000-letter mask",
         "sequence a { seq_mask = \"" + thousand + "\"; }\nsequence s { " + MaskSum("a", 600) +
             " }\n",
         "s", 600000},
        {"a mask of 1,000,000 letters complemented 200 times",
         million + "sequence s { seq_mask = " + nested + "; }\n", "s", 1000000},
        {"a mask of 1,000,000 letters set 200 times", replaced, "s", 1000000},
        {"nine references to a mask of 16,777,216 letters",
         huge + "sequence s { " + MaskSum("h", 9) + " }\n", "s", 0},
        {"ten copies of that mask", huge + "sequence s[9] { seq_mask = h; }\n", "s1", 0},
        {"seven copies of that mask and a pool of 6,000,000 ids", pooled, "s", 0},
    };
    for (const Case& c : cases) {
        MVLDescription description;
        const Parse parse = ParseText(c.text, description);
        if (c.maskLength == 0) {
            EXPECT_EQ(parse.result, 1) << c.what;
            EXPECT_FALSE(parse.succeeded) << c.what;
            EXPECT_NE(parse.diagnostics.find("t: Error: design too large  in line "),
                      std::string::npos)
                << c.what << ": " << parse.diagnostics;
            continue;
        }
        EXPECT_EQ(parse.result, 0) << c.what;
        EXPECT_TRUE(parse.succeeded) << c.what;
        EXPECT_EQ(parse.diagnostics, "") << c.what;
        const uint32_t id = description.IndexOfSequence(c.sequence);
        if (id == MVLDescription::kUnknownSequence) {
            ADD_FAILURE() << c.what << ": " << c.sequence << " not declared";
            continue;
        }
        EXPECT_EQ(description.m_vecSequenceDecls[id]->m_seqMask.bases.size(), c.maskLength)
            << c.what;
    }
    programName.clear();
}

}  // namespace
