/*
 * Checks, byte for byte, the tables that UniquenessTableWriter sends to a stdio stream, as
 * tab-separated text and as RTF. Most tests go through Capture, which builds a writer over a
 * temporary file, lets a lambda make the calls, and reads the file back once the writer is
 * destroyed. Tests that need the stream itself, to mix in other output or to make writes fail,
 * open it on their own and call Flush() to learn the result.
 */
#include "generator/uniqueness_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Runs `write` on a writer over a temporary file and returns the bytes.
template <typename F>
std::string Capture(const std::vector<Sequence>& pool, const std::vector<std::string>& labels,
                    bool rtf, bool separate, F write) {
    std::FILE* f = std::tmpfile();
    EXPECT_NE(f, nullptr);
    {
        // The inner scope ends the writer's life before the file is read. Several callers pass
        // lambdas that end right after WriteGroup, so rows still held by the writer have to reach
        // the stream from its destructor, which must also leave the stream open for the reading
        // below.
        UniquenessTableWriter table(f, pool, labels, rtf, separate);
        write(table);
    }
    std::string bytes;
    // Reading after writing on the same stream needs a repositioning call in between; this one
    // also goes back to the first byte.
    std::rewind(f);
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0) bytes.append(chunk, n);
    std::fclose(f);
    return bytes;
}

// The second sequence is the reverse complement of the first, in upper case, so the expected rows
// also show that a sequence is printed in its own case.
const std::vector<Sequence> kPool = {Sequence("aaaac", 0), Sequence("GTTTT", 0)};
// Each pair is a zero-based sequence index and a zero-based position: {1, 1} in kSecond is the
// TTTT in GTTTT.
const UniquenessOccurrence kFirst[] = {{0, 0}, {0, 1}};
const UniquenessOccurrence kSecond[] = {{1, 1}};

TEST(UniquenessTable, TextGroupWithNumbers) {
    const std::string got = Capture(kPool, {}, false, false, [](UniquenessTableWriter& t) {
        t.WriteProlog();
        t.WriteHeader();
        // The first list is printed with the first strand and the second list with the second
        // strand. The frequency, here 2 + 1 = 3, is repeated on each row. In text form the prolog
        // and the end add no bytes.
        t.WriteGroup(4, "aaaa", "tttt", 3, false, kFirst, 2, kSecond, 1);
        t.WriteEnd();
    });
    EXPECT_EQ(got,
              "Length\tBase strand\tFrequency\tSeq-No\tPos\tSequence\tself-comp\n"
              "4\taaaa\t3\t0\t0\taaaac\tno\n"
              "4\taaaa\t3\t0\t1\taaaac\tno\n"
              "4\ttttt\t3\t1\t1\tGTTTT\tno\n");
}

TEST(UniquenessTable, TextSeparatorsLabelsAndSelfComplement) {
    const std::vector<std::string> labels = {"first", "x y"};
    const std::string got = Capture(kPool, labels, false, true, [](UniquenessTableWriter& t) {
        t.WriteHeader();
        // The frequency is printed as passed, not counted from the rows: 2 here with a single row.
        // A null second list is fine with a count of 0.
        t.WriteGroup(2, "aa", "tt", 2, true, kSecond, 1, nullptr, 0);
        // An empty strand still takes its column, which gives two tabs in a row. With separators
        // on, a blank line follows the header and each group.
        t.WriteGroup(0, "", "", 12, true, kFirst, 1, nullptr, 0);
    });
    EXPECT_EQ(got,
              "Length\tBase strand\tFrequency\tSeq-No\tPos\tSequence\tself-comp\n\n"
              "2\taa\t2\tx y\t1\tGTTTT\tyes\n\n"
              "0\t\t12\tfirst\t0\taaaac\tyes\n\n");
}

TEST(UniquenessTable, RtfHighlightsTheOccurrence) {
    const std::vector<Sequence> pool = {Sequence("acgtac", 0)};
    // The red part is cut by position and length, not by searching for the strand: {0, 2} with
    // length 4 splits acgtac into ac and gtac. {0, 6} lies at the very end, so with length 0 the
    // whole sequence comes first and the colour switches enclose nothing.
    const UniquenessOccurrence rows[] = {{0, 0}, {0, 2}, {0, 6}};
    const std::string got = Capture(pool, {}, true, true, [&](UniquenessTableWriter& t) {
        t.WriteProlog();
        t.WriteHeader();
        t.WriteGroup(4, "acgt", "acgt", 2, true, rows, 2, nullptr, 0);
        t.WriteGroup(0, "", "", 7, true, rows + 2, 1, nullptr, 0);
        t.WriteEnd();
    });
    EXPECT_EQ(got,
              "{\\rtf1\\ansi{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 Courier New;}}\n"
              "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue0;}\n"
              "\\f0\\fs24\n"
              "Length\\tab Base strand\\tab Frequency\\tab Seq-No\\tab Pos\\tab Sequence\\tab "
              "self-comp\\par\n"
              "\\par\n"
              "4\\tab acgt\\tab 2\\tab 0\\tab 0\\tab \\cf1 acgt\\cf2 ac\\tab yes\\par\n"
              "4\\tab acgt\\tab 2\\tab 0\\tab 2\\tab ac\\cf1 gtac\\cf2 \\tab yes\\par\n"
              "\\par\n"
              "0\\tab \\tab 7\\tab 0\\tab 6\\tab acgtac\\cf1 \\cf2 \\tab yes\\par\n"
              "\\par\n"
              "\\par }\n");
}

TEST(UniquenessTable, LabelListShorterThanPoolFallsBackToNumbers) {
    // Index 0 has a label, but index 1 is past the end of the list, so its row shows the number 1
    // instead.
    const std::vector<std::string> labels = {"only"};
    const std::string got = Capture(kPool, labels, false, false, [](UniquenessTableWriter& t) {
        t.WriteGroup(4, "aaaa", "tttt", 2, false, kFirst, 1, kSecond, 1);
    });
    EXPECT_EQ(got, "4\taaaa\t2\tonly\t0\taaaac\tno\n4\ttttt\t2\t1\t1\tGTTTT\tno\n");
}

TEST(UniquenessTable, BytesStayInOrderWithCallerWritesAndLargeOutput) {
    // Many rows cross the buffer limit several times; a caller's own fprintf
    // after Flush() lands behind the table.
    std::vector<Sequence> pool = {Sequence(std::string(300, 'a'), 0)};
    std::vector<UniquenessOccurrence> rows;
    // A sequence of 300 letters has 300 - 4 + 1 = 297 start positions for length 4. Over 200
    // groups that makes 59400 rows, about 19 MB.
    for (uint32_t j = 0; j < 297; ++j) rows.push_back({0, j});
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::fputs("before\n", f);
    std::string expected = "before\n";
    {
        const std::vector<std::string> noLabels;
        UniquenessTableWriter table(f, pool, noLabels, false, false);
        for (int g = 0; g < 200; ++g) {
            table.WriteGroup(4, "aaaa", "tttt", 297, false, rows.data(), rows.size(), nullptr, 0);
        }
        // Without this call, rows still held by the writer would land behind the caller's next
        // line. The destructor then has nothing left to add.
        EXPECT_TRUE(table.Flush());
        std::fputs("after\n", f);
    }
    for (int g = 0; g < 200; ++g) {
        for (uint32_t j = 0; j < 297; ++j) {
            expected += "4\taaaa\t297\t0\t" + std::to_string(j) + "\t" + std::string(300, 'a') +
                        "\tno\n";
        }
    }
    expected += "after\n";
    std::rewind(f);
    std::string bytes;
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0) bytes.append(chunk, n);
    std::fclose(f);
    // The size check gives a short message on failure; the content check uses EXPECT_TRUE so that
    // megabytes of text are not printed.
    EXPECT_EQ(bytes.size(), expected.size());
    EXPECT_TRUE(bytes == expected);
}

TEST(UniquenessTable, RowLongerThanTheBuffer) {
    // A sequence of 5 MiB does not fit the writer's buffer; its rows are
    // written piece by piece, in order, in both forms.
    const std::string big = "ac" + std::string(5u << 20, 'g') + "tt";
    const std::vector<Sequence> pool = {Sequence(big, 0)};
    const std::vector<std::string> labels = {"big"};
    const UniquenessOccurrence rows[] = {{0, 0}};
    const std::string text = Capture(pool, labels, false, false, [&](UniquenessTableWriter& t) {
        // Both strands share one list, so the oversized sequence is written twice in a row and the
        // second row must start cleanly after the first.
        t.WriteGroup(2, "ac", "gt", 2, false, rows, 1, rows, 1);
    });
    EXPECT_TRUE(text == "2\tac\t2\tbig\t0\t" + big + "\tno\n2\tgt\t2\tbig\t0\t" + big + "\tno\n");
    const std::string rtf = Capture(pool, labels, true, false, [&](UniquenessTableWriter& t) {
        t.WriteGroup(2, "ac", "gt", 1, false, rows, 1, nullptr, 0);
    });
    EXPECT_TRUE(rtf == "2\\tab ac\\tab 1\\tab big\\tab 0\\tab \\cf1 ac\\cf2 " + big.substr(2) +
                           "\\tab no\\par\n");
}

TEST(UniquenessTable, RtfEscapesTheInputsText) {
    // Labels, strands and sequences are text from the input: in RTF their
    // braces and backslashes get a backslash; the text form keeps them.
    const std::vector<Sequence> pool = {Sequence("a{c}\\gt", 0), Sequence("acgt", 0)};
    const std::vector<std::string> labels = {"x}", "\\par{"};
    // Positions count the raw characters: offset 1 with length 3 in a{c}\gt is {c}. The cut
    // therefore has to come before escaping, as the added backslashes would shift it.
    const UniquenessOccurrence rows[] = {{0, 1}, {1, 0}};
    auto group = [&](UniquenessTableWriter& t) {
        t.WriteGroup(3, "{c}", "g\\}", 2, false, rows, 1, rows + 1, 1);
    };
    EXPECT_EQ(Capture(pool, labels, true, false, group),
              "3\\tab \\{c\\}\\tab 2\\tab x\\}\\tab 1\\tab a\\cf1 \\{c\\}\\cf2 \\\\gt\\tab no\\par\n"
              "3\\tab g\\\\\\}\\tab 2\\tab \\\\par\\{\\tab 0\\tab \\cf1 acg\\cf2 t\\tab no\\par\n");
    EXPECT_EQ(Capture(pool, labels, false, false, group),
              "3\t{c}\t2\tx}\t1\ta{c}\\gt\tno\n3\tg\\}\t2\t\\par{\t0\tacgt\tno\n");
}

TEST(UniquenessTable, RtfEscapedCopies) {
    // Each special character is escaped by itself, so neighbours do not affect each other: {\b}
    // becomes \{\\b\}.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"{", "\\{"},
        {"}}", "\\}\\}"},
        {"\\", "\\\\"},
        {"a{\\b}c", "a\\{\\\\b\\}c"},
    };
    for (const auto& c : cases) EXPECT_EQ(RtfEscaped(c.first), c.second) << c.first;
}

TEST(UniquenessTable, LongRowsAreEscapedToo) {
    // A label longer than the buffer goes to the stream piece by piece, and
    // keeps its escapes.
    const std::string label = "{" + std::string(300000, 'x') + "}";
    const std::vector<Sequence> pool = {Sequence("acgt", 0)};
    const std::vector<std::string> labels = {label};
    const UniquenessOccurrence rows[] = {{0, 0}};
    const std::string got = Capture(pool, labels, true, false, [&](UniquenessTableWriter& t) {
        t.WriteGroup(4, "acgt", "acgt", 1, true, rows, 1, nullptr, 0);
    });
    EXPECT_TRUE(got == "4\\tab acgt\\tab 1\\tab \\{" + std::string(300000, 'x') +
                           "\\}\\tab 0\\tab \\cf1 acgt\\cf2 \\tab yes\\par\n");
}

TEST(UniquenessTable, ReportsAWriteError) {
    // On Linux, writes to this device fail as if the disk were full; where it cannot be opened,
    // the test is skipped.
    std::FILE* full = std::fopen("/dev/full", "w");
    if (full == nullptr) GTEST_SKIP() << "no /dev/full";
    // With no stdio buffer, the failure shows up in the write itself instead of staying hidden
    // until the stream is flushed or closed.
    std::setvbuf(full, nullptr, _IONBF, 0);
    {
        const std::vector<std::string> noLabels;
        UniquenessTableWriter table(full, kPool, noLabels, false, false);
        table.WriteHeader();
        EXPECT_FALSE(table.Flush());
    }
    std::fclose(full);
}

}  // namespace
