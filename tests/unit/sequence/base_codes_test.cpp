#include "sequence/base_codes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "sequence/sequence.h"

namespace {

// Over every byte: the codes of exactly a, c, g, t in either case, every
// other byte no base (and a where a digit is asked for), the lower-casing of
// the standard library.
TEST(BaseCodes, EveryByte) {
    const char* const letters = "acgt";
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        const int lower = std::tolower(b);
        const char* found = lower != 0 ? std::strchr(letters, lower) : nullptr;
        const int32_t expected = found != nullptr ? static_cast<int32_t>(found - letters) : -1;
        SCOPED_TRACE(b);
        EXPECT_EQ(BaseOfLetter(c), expected);
        EXPECT_EQ(IsConcreteLetter(c), expected >= 0);
        EXPECT_EQ(BaseCode(c), expected >= 0 ? static_cast<uint32_t>(expected) : base_codes::kNoBase);
        EXPECT_EQ(BaseDigit(c), expected >= 0 ? static_cast<uint32_t>(expected) : 0u);
        EXPECT_EQ(LowerLetter(c), static_cast<char>(lower));
    }
}

// The complement of a code is the code of the complementary letter, and
// each code's letter has that code.
TEST(BaseCodes, ComplementAndLetters) {
    const Sequence dna(0);
    for (uint32_t code = 0; code < 4; ++code) {
        const char letter = LetterOfCode(code);
        EXPECT_EQ(BaseCode(letter), code);
        EXPECT_EQ(ComplementCode(code), BaseCode(dna.ComplementBase(letter)));
    }
    EXPECT_TRUE(IsConcreteText("acgtACGT"));
    EXPECT_FALSE(IsConcreteText("acgn"));
    EXPECT_FALSE(IsConcreteText(std::string("ac\0g", 4)));
}

}  // namespace
