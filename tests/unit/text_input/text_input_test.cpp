/*
 * Checks how option numbers, single lines and whole sequence records are read from text. Most
 * inputs are string streams with awkward line ends. The failure cases use a directory and a stream
 * buffer that throws in the middle of a line, to separate exhausted memory, which must reach the
 * caller as an exception, from read errors, which must come back as false.
 */
#include "sequence/text_input.h"

#include <gtest/gtest.h>

#include <new>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

namespace {

TEST(ScanOptionInt, ReadsAsPercentDDoes) {
    struct Case {
        const char* text;
        OptionScan scan;
        int32_t value;  // the value afterwards; 77 when unchanged
    };
    // Reading stops at the first character that cannot continue the number, so "3.9" gives 3.
    // Blanks alone count as nothing, but a sign without a digit right behind it is invalid.
    // 2147483648 is one past the largest int32_t and is refused, not wrapped.
    const Case cases[] = {
        {"12", OptionScan::kValue, 12},
        {"  \t-7", OptionScan::kValue, -7},
        {"+5", OptionScan::kValue, 5},
        {"12abc", OptionScan::kValue, 12},
        {"3.9", OptionScan::kValue, 3},
        {"0010", OptionScan::kValue, 10},
        {"2147483647", OptionScan::kValue, 2147483647},
        {"-2147483648", OptionScan::kValue, -2147483647 - 1},
        {"", OptionScan::kNothing, 77},
        {"   ", OptionScan::kNothing, 77},
        {"abc", OptionScan::kInvalid, 77},
        {"-", OptionScan::kInvalid, 77},
        {"+ 5", OptionScan::kInvalid, 77},
        {"-c", OptionScan::kInvalid, 77},
        {"2147483648", OptionScan::kInvalid, 77},
        {"-2147483649", OptionScan::kInvalid, 77},
        {"99999999999999999999999", OptionScan::kInvalid, 77},
    };
    for (const Case& c : cases) {
        int32_t value = 77;
        EXPECT_EQ(ScanOptionInt(c.text, value), c.scan) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(ReadLine, LineEndsAndBytes) {
    // The byte 0xff becomes -1 where char is signed, the usual value of EOF, so it must not be
    // taken for the end of the input.
    const char text[] = "ab\r\n\r\nc\xff\rd\n\nlast\r";
    std::istringstream in(std::string(text, sizeof text - 1));
    std::string line;
    ASSERT_TRUE(ReadLine(in, line));
    EXPECT_EQ(line, "ab");
    ASSERT_TRUE(ReadLine(in, line));
    EXPECT_EQ(line, "");
    ASSERT_TRUE(ReadLine(in, line));
    EXPECT_EQ(line, "c\xff\rd");  // a carriage return inside the line stays
    ASSERT_TRUE(ReadLine(in, line));
    EXPECT_EQ(line, "");
    // Four lines are read and text remains. The unterminated last line still succeeds although it
    // sets eof; only the call after it returns false.
    EXPECT_FALSE(in.eof());
    ASSERT_TRUE(ReadLine(in, line));
    EXPECT_EQ(line, "last\r");  // not before a line feed: part of the line
    EXPECT_TRUE(in.eof());
    EXPECT_FALSE(ReadLine(in, line));
}

TEST(ReadSequenceRecords, IdentifiersStayWithTheirOwnLine) {
    // A line counts only if something follows its identifier: "id4 " keeps the single blank as its
    // text, while "id5\r" loses the carriage return and is dropped with its identifier. Texts keep
    // their leading separator.
    std::istringstream in("id1 acgt\nid2\n\n   \nid3 ccc\r\nid4 \nid5\r\nid6\tgg\nid7");
    std::vector<std::string> ids;
    std::vector<std::string> texts;
    ASSERT_TRUE(ReadSequenceRecords(in, true, ids, texts));
    EXPECT_EQ(ids, (std::vector<std::string>{"id1", "id3", "id4", "id6"}));
    EXPECT_EQ(texts, (std::vector<std::string>{" acgt", " ccc", " ", "\tgg"}));
}

TEST(ReadSequenceRecords, WithoutIdentifiersEmptyLinesGiveNothing) {
    // The whole line is the text here, so "id1 tt" is not split and a line of two blanks is kept.
    std::istringstream in("acgt\n\n  \r\n\r\nid1 tt");
    std::vector<std::string> ids;
    std::vector<std::string> texts;
    ASSERT_TRUE(ReadSequenceRecords(in, false, ids, texts));
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(texts, (std::vector<std::string>{"acgt", "  ", "id1 tt"}));
}

TEST(ReadSequenceRecords, DirectoryIsRefusedAndNeverLoops) {
    std::ifstream in;
    EXPECT_FALSE(OpenInputFile(in, "."));
    // Even read without the check, a failing stream ends the reading.
    std::ifstream raw(".");
    std::vector<std::string> ids;
    std::vector<std::string> texts;
    // The result is false, not true with no records, so an unreadable input differs from an empty
    // one.
    EXPECT_FALSE(ReadSequenceRecords(raw, true, ids, texts));
    EXPECT_TRUE(texts.empty());
}

// A stream whose reading gives "acg" and then fails with the exception that
// MakeFailure throws: memory exhaustion in the stream's own growth, or a
// read error of the device.
template <typename Failure>
class FailingBuffer : public std::streambuf {
public:
    // The three letters are served from the get area first; underflow runs, and throws, only when
    // a fourth is wanted.
    FailingBuffer() { setg(m_text, m_text, m_text + 3); }

protected:
    int_type underflow() override { throw Failure("failed"); }

private:
    char m_text[3] = {'a', 'c', 'g'};
};

// std::bad_alloc takes no message, so this type adds the constructor that FailingBuffer calls.
struct OutOfMemory : std::bad_alloc {
    explicit OutOfMemory(const char*) {}
};

TEST(ReadLine, MemoryExhaustionIsThrownAndReadErrorsSetTheBadBit) {
    {
        FailingBuffer<OutOfMemory> buffer;
        std::istream in(&buffer);
        std::string line;
        // Standard stream input functions catch what the buffer throws and set the bad bit, which
        // would make exhausted memory look like a read error.
        EXPECT_THROW(ReadLine(in, line), std::bad_alloc);
        // The caller's exception mask must be the default again even when the call ends by
        // throwing.
        EXPECT_EQ(in.exceptions(), std::ios::goodbit);
    }
    {
        FailingBuffer<std::length_error> buffer;
        std::istream in(&buffer);
        std::vector<std::string> ids;
        std::vector<std::string> texts;
        EXPECT_THROW(ReadSequenceRecords(in, true, ids, texts), std::length_error);
    }
    {
        FailingBuffer<std::runtime_error> buffer;
        std::istream in(&buffer);
        std::string line;
        EXPECT_FALSE(ReadLine(in, line));
        EXPECT_TRUE(in.bad());
        // A new stream starts without the bad bit, so the records reader has to meet the failure
        // itself.
        std::istream again(&buffer);
        std::vector<std::string> ids;
        std::vector<std::string> texts;
        EXPECT_FALSE(ReadSequenceRecords(again, true, ids, texts));
    }
}

}  // namespace
