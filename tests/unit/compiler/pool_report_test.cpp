#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// Reads an RTF document as a word processor would: true when it is one
// group that closes with its last brace (only a line feed behind it), with
// `text` the characters it shows (control words left out, escaped
// characters as themselves).
bool WholeRtfDocument(const std::string& rtf, std::string& text) {
    int depth = 0;
    size_t i = 0;
    text.clear();
    for (; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '\\' && i + 1 < rtf.size()) {
            const char next = rtf[i + 1];
            if (next == '{' || next == '}' || next == '\\') {
                text += next;
                ++i;
                continue;
            }
            size_t j = i + 1;
            while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j]))) ++j;
            while (j < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[j]))) ++j;
            if (j < rtf.size() && rtf[j] == ' ') ++j;
            i = j - 1;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth == 0) break;
        } else if (c != '\n') {
            if (depth == 0) return false;  // text outside the document
            text += c;
        }
    }
    return depth == 0 && i + 2 == rtf.size() && rtf[i + 1] == '\n';
}

// The report of d in RTF, as tarvik -d -r asks for it.
std::string RtfReport(const MVLDescription& d, std::string* thrown = nullptr) {
    MVLCompiler compiler;
    compiler.SetDescription(&d);
    ToolProperties rtf;
    rtf.m_bRtf = true;
    compiler.SetOptions(rtf);
    return Report(compiler, d, thrown);
}

TEST(PoolReport, RtfShowsBracesAndBackslashesOfNamesAsText) {
    // Names that the design language cannot spell, but the report must keep
    // as text whatever it is given.
    MVLDescription d;
    const uint32_t a = Masked(d, "x}}y", "acgtac");
    const uint32_t b = Masked(d, "{\\b0", "gtacgt");
    Concat(d, a, b);
    design::Pool(d, 4);
    const std::string written = RtfReport(d);
    EXPECT_NE(written.find("Seq 0 = x\\}\\}y = acgtac\\par\n"), std::string::npos) << written;
    EXPECT_NE(written.find("Seq 2 = x\\}\\}y - \\{\\\\b0 = tacgta\\par\n"), std::string::npos)
        << written;
    std::string text;
    EXPECT_TRUE(WholeRtfDocument(written, text)) << written;
    // Listing and table both name the sequences as written.
    EXPECT_NE(text.find("Seq 1 = {\\b0 = gtacgt"), std::string::npos) << text;
    EXPECT_NE(text.find("4acgt3x}}y0acgtacyes4acgt3{\\b02gtacgtyes"), std::string::npos) << text;
}

TEST(PoolReport, RtfIsClosedWhenTheAnalysisRefusesTheLength) {
    MVLDescription d;
    const uint32_t a = Masked(d, "a", "acgtacgtacgtacgtacgt");
    const uint32_t b = Masked(d, "b", "gg");
    Concat(d, a, b);
    design::Pool(d, 17);
    std::string thrown;
    const std::string written = RtfReport(d, &thrown);
    EXPECT_EQ(thrown, "MVLGenerator::AnalyzeUniqueness(): Invalid parameter!");
    std::string text;
    EXPECT_TRUE(WholeRtfDocument(written, text)) << written;
    const std::string end = "========================\\par\\par\n\\par }\n";
    ASSERT_GE(written.size(), end.size());
    EXPECT_EQ(written.substr(written.size() - end.size()), end);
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

// Ten one-letter sequences, each joined to every one: at n_b 6 each
// enumeration stays within its own limit (10^5 contexts), but the report
// makes 200 of them, about 2 * 10^7 junction lines of 10 letters, each of
// which the table needs. The lines the report keeps share one limit, and it
// is refused after a bounded part of them; outside a report each enumeration
// still counts on its own.
TEST(PoolReport, KeptLinesOfOneReportShareTheLimit) {
    MVLDescription d;
    const std::string letters = "acgtacgtac";
    for (size_t i = 0; i < letters.size(); ++i) {
        Masked(d, "s" + std::to_string(i), letters.substr(i, 1));
    }
    for (uint32_t i = 0; i < 10; ++i) {
        for (uint32_t j = 0; j < 10; ++j) Concat(d, i, j);
    }
    design::Pool(d, 6);
    MVLCompiler compiler;
    compiler.SetDescription(&d);
    std::string thrown;
    const std::string written = Report(compiler, d, &thrown);
    // The error names the enumerator whose line passed the limit.
    const std::string limitError = "EndContexts(): Junction contexts exceed the enumeration limit!";
    EXPECT_EQ(thrown.compare(0, 16, "MVLCompiler::Get"), 0) << thrown;
    ASSERT_GT(thrown.size(), limitError.size());
    EXPECT_EQ(thrown.substr(thrown.size() - limitError.size()), limitError);
    EXPECT_EQ(written.compare(0, sizeof kHeader - 1, kHeader), 0);
    // A kept line costs more units than the bytes it writes; the design has
    // 30 units of sequences and names and 200 relation entries.
    EXPECT_LT(written.size(),
              MVLCompiler::kReportBudget + MVLCompiler::kReportBudgetPerDesignUnit * 230);
    EXPECT_GT(written.size(), MVLCompiler::kReportBudget / 4);
    EXPECT_EQ(written.find("Base strands"), std::string::npos);
    EXPECT_EQ(compiler.m_generator.m_pPool, nullptr);

    std::vector<MVLCompiler::IdPath> paths;
    std::vector<MVLCompiler::Origins> origins;
    EXPECT_EQ(compiler.GetSame5EndContexts(0, &paths, &origins).size(), 100000u);
    EXPECT_EQ(compiler.GetCompl3EndContexts(9, &paths, &origins).size(), 100000u);
}

// A plain chain of thousands of sequences still reports in full: two lines
// for every junction, and the table.
TEST(PoolReport, LongPlainChainReports) {
    MVLDescription d;
    const uint32_t count = 5000;
    uint64_t state = 7;
    for (uint32_t i = 0; i < count; ++i) {
        std::string mask;
        for (int k = 0; k < 20; ++k) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            mask += "acgt"[state >> 62];
        }
        Masked(d, "seq" + std::to_string(i), mask);
        if (i > 0) Concat(d, i - 1, i);
    }
    design::Pool(d, 10);
    MVLCompiler compiler;
    compiler.SetDescription(&d);
    const std::string written = Report(compiler, d);
    size_t lines = 0;
    for (size_t at = written.find("\nSeq "); at != std::string::npos;
         at = written.find("\nSeq ", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, count + 2 * (count - 1));
    EXPECT_NE(written.find("Base strands (n_b = 10)"), std::string::npos);
}

}  // namespace
