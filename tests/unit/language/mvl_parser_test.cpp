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

}  // namespace
