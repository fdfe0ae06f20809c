/*
 * Checks the report of reappearing base strands as exact text, together with the exceptions that
 * stop it. The tests build a small design, give it to a compiler and run the report, either
 * through a helper that captures a temporary stream or with no stream, so that the report writes
 * its own file in the working directory. Text written before an exception counts as part of the
 * result, so the expected strings also fix how far the report gets before it is refused. The
 * description must be set in the compiler before the report is run on it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "compiler/mvl_compiler.h"
#include "design_fixture.h"

namespace {

using design::Concat;
using design::Masked;

// Runs the report into a temporary stream and returns what it wrote; the
// exception text, if any, goes to *thrown.
std::string Report(MVLCompiler& compiler, const MVLDescription& d, std::string* thrown = nullptr) {
    FILE* out = std::tmpfile();
    EXPECT_NE(out, nullptr);
    try {
        compiler.WriteReappearingBaseStrands(d, out);
    } catch (const std::string& text) {
        // An exception counts as a failure unless the caller asked for its text. Without an
        // exception *thrown stays as it was, so a caller that starts with an empty string notices
        // a missing one.
        if (thrown == nullptr)
            ADD_FAILURE() << text;
        else
            *thrown = text;
    }
    std::string written;
    // Reached after an exception too, so a partial report is returned. Switching the stream from
    // writing to reading requires this repositioning.
    std::rewind(out);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0) written.append(buffer, n);
    std::fclose(out);
    return written;
}

// A file that can't be opened gives an empty string, which then fails the comparison in the test.
std::string ReadFile(const char* name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const char kHeader[] =
    "Sequence pool:\n"
    "==============\n"
    "/ marks a complementary sequence,\n"
    "- marks a junction between two sequences.\n\n";

TEST(PoolReport, RefusedLengthKeepsTheListingAndLeavesNoPointersBehind) {
    MVLDescription d;
    const uint32_t a = Masked(d, "a", "acgtacgtacgtacgtacgt");
    const uint32_t b = Masked(d, "b", "gg");
    Concat(d, a, b);
    design::Pool(d, 17);
    MVLCompiler compiler;
    compiler.SetDescription(&d);
    std::vector<Sequence> before;
    // A recognisable pointer is planted beforehand, so the check after the exception can tell a
    // restored value from one that was merely cleared.
    compiler.m_generator.m_pPool = &before;

    std::string thrown;
    const std::string written = Report(compiler, d, &thrown);
    EXPECT_EQ(thrown, "MVLGenerator::AnalyzeUniqueness(): Invalid parameter!");
    // Sequence a gives its last 16 letters, n_b - 1, and b all of its 2, so the joined text has 18
    // letters; it is listed twice.
    EXPECT_EQ(written, std::string(kHeader) +
                           "Seq 0 = a = acgtacgtacgtacgtacgt\n"
                           "Seq 1 = b = gg\n"
                           "Seq 2 = a - b = acgtacgtacgtacgtgg\n"
                           "Seq 3 = a - b = acgtacgtacgtacgtgg\n"
                           "\n\nBase strands (n_b = 17)\n"
                           "========================\n\n");
    // The pointers the report set into its own lists are gone with it.
    EXPECT_EQ(compiler.m_generator.m_pPool, &before);
    EXPECT_EQ(compiler.m_generator.m_pBaseOrigins, nullptr);
}

// Although a and b are joined, no a - b line is expected at n_b = -3, unlike at 17.
TEST(PoolReport, NegativeLengthListsOnlyTheDeclaredSequences) {
    MVLDescription d;
    const uint32_t a = Masked(d, "a", "acgt");
    const uint32_t b = Masked(d, "b", "tt");
    Concat(d, a, b);
    design::Pool(d, -3);
    MVLCompiler compiler;
    compiler.SetDescription(&d);
    std::string thrown;
    EXPECT_EQ(Report(compiler, d, &thrown), std::string(kHeader) +
                                                "Seq 0 = a = acgt\n"
                                                "Seq 1 = b = tt\n"
                                                "\n\nBase strands (n_b = -3)\n"
                                                "========================\n\n");
    EXPECT_EQ(thrown, "MVLGenerator::AnalyzeUniqueness(): Invalid parameter!");
}

TEST(PoolReport, WithoutStreamWritesTheFileNamedByTheOptionsForm) {
    MVLDescription d;
    Masked(d, "a", "acgt");
    d.m_toolProperties.m_bRtf = true;  // the description's form plays no part
    MVLCompiler compiler;
    compiler.SetDescription(&d);
    compiler.SetOptions(ToolProperties());
    // Files left by an earlier run would otherwise satisfy or break the checks below.
    std::remove("ReappearingBaseStrands.txt");
    std::remove("ReappearingBaseStrands.rtf");

    compiler.WriteReappearingBaseStrands(d, nullptr);
    const std::string text = ReadFile("ReappearingBaseStrands.txt");
    // acgt is its own reverse complement, hence the yes in the last column.
    EXPECT_EQ(text, std::string(kHeader) +
                        "Seq 0 = a = acgt\n"
                        "\n\nBase strands (n_b = 4)\n"
                        "========================\n\n"
                        "Length\tBase strand\tFrequency\tSeq-No\tPos\tSequence\tself-comp\n"
                        "4\tacgt\t1\ta\t0\tacgt\tyes\n");
    EXPECT_FALSE(std::ifstream("ReappearingBaseStrands.rtf").good());

    ToolProperties rtf;
    rtf.m_bRtf = true;
    compiler.SetOptions(rtf);
    compiler.WriteReappearingBaseStrands(d, nullptr);
    const std::string rich = ReadFile("ReappearingBaseStrands.rtf");
    EXPECT_EQ(rich.substr(0, 6), "{\\rtf1");
    EXPECT_EQ(rich.substr(rich.size() - 7), "\\par }\n");
    std::remove("ReappearingBaseStrands.txt");
    std::remove("ReappearingBaseStrands.rtf");
}

TEST(PoolReport, AnotherDescriptionThanTheCompilersIsRefused) {
    MVLDescription d;
    MVLDescription other;
    MVLCompiler compiler;
    compiler.SetDescription(&d);
    std::string thrown;
    // The empty result shows that the refusal comes before even the header is written.
    EXPECT_EQ(Report(compiler, other, &thrown), "");
    EXPECT_EQ(thrown, "MVLCompiler::WriteReappearingBaseStrands(): Invalid description!");
}

}  // namespace
