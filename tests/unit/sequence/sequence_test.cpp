/*
 * Exercises Sequence through its two public fields, the letters in bases and the type code in
 * naType, and fixes which operations carry the type along. Copy and move construction take it from
 * the source, assignment keeps the target's, concatenation keeps the left operand's, and
 * SubSequence gives DNA. The type then decides how Clean, IsConcrete and the complement functions
 * treat t and u, so a wrong type surfaces as wrong letters.
 */
#include "sequence/sequence.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <utility>

namespace {

// The constructor takes the type as a plain integer and keeps other values too: the Constructors
// test passes 2 and reads 2 back.
const int32_t kDNA = 0;
const int32_t kRNA = 1;

TEST(Sequence, AssignmentCopiesLettersOnly) {
    Sequence dna("aaa", kDNA);
    const Sequence rna("ACGUu", kRNA);
    dna = rna;
    EXPECT_EQ(dna.naType, kDNA);
    EXPECT_EQ(dna.bases, "ACGUu");
    // The target is still DNA, so u turns into n and U into N.
    EXPECT_EQ(dna.ReverseComplement().bases, "nNCGT");
    // The reference turns the next line into a self-assignment, which must not clear the letters
    // before copying them.
    Sequence& self = dna;
    dna = self;
    EXPECT_EQ(dna.bases, "ACGUu");
    dna = std::string("gg");
    EXPECT_EQ(dna.bases, "gg");
    EXPECT_EQ(dna.naType, kDNA);
    // Assigning a temporary moves the letters but still keeps the target's type.
    Sequence target("x", kRNA);
    target = Sequence("acg", kDNA);
    EXPECT_EQ(target.naType, kRNA);
    EXPECT_EQ(target.bases, "acg");
    // Move construction has no earlier type to keep, so it takes RNA from target, unlike the move
    // assignment above.
    Sequence moved(std::move(target));
    EXPECT_EQ(moved.naType, kRNA);
    EXPECT_EQ(moved.bases, "acg");
}

TEST(Sequence, SubSequenceIsAlwaysDNA) {
    const Sequence rna("acgu", kRNA);
    const Sequence sub = rna.SubSequence(0, rna.length());
    EXPECT_EQ(sub.naType, kDNA);
    EXPECT_EQ(sub.bases, "acgu");
    // A count past the end is clipped. A start equal to the length gives an empty result, and only
    // a start beyond it throws.
    EXPECT_EQ(rna.SubSequence(2, 100).bases, "gu");
    EXPECT_EQ(rna.SubSequence(4, 1).bases, "");
    EXPECT_THROW(rna.SubSequence(5, 1), std::out_of_range);
}

TEST(Sequence, ConcatenationTakesLeftType) {
    const Sequence dna("ac", kDNA);
    const Sequence rna("gu", kRNA);
    EXPECT_EQ((dna + rna).naType, kDNA);
    EXPECT_EQ((rna + dna).naType, kRNA);
    EXPECT_EQ((dna + rna).bases, "acgu");
    Sequence x("a", kRNA);
    x += dna;
    EXPECT_EQ(x.bases, "aac");
    EXPECT_EQ(x.naType, kRNA);
    EXPECT_EQ(dna.bases, "ac");
}

TEST(Sequence, Constructors) {
    EXPECT_EQ(Sequence(3u, 'n', kRNA).bases, "nnn");
    EXPECT_EQ(Sequence(3u, 'n', kRNA).naType, kRNA);
    EXPECT_EQ(Sequence("acg", 2).naType, 2);
    // Even without letters, c_str must return a valid empty string, because callers may pass it on
    // to C functions.
    const Sequence empty(kDNA);
    ASSERT_NE(empty.c_str(), nullptr);
    EXPECT_STREQ(empty.c_str(), "");
    EXPECT_EQ(empty.length(), 0u);
    const Sequence copy(Sequence("tt", kRNA));
    EXPECT_EQ(copy.naType, kRNA);
}

TEST(Sequence, Cleaning) {
    struct Case { bool iupac; int32_t type; const char* want; };
    const Case cases[] = {
        {false, kDNA, "ACGacgt"},
        {false, kRNA, "ACGUacg"},
        {true, kDNA, "ACGUacgt"},
        {true, kRNA, "ACGUacgt"},
        {false, 2, "ACGacgt"},
    };
    for (const Case& c : cases) {
        // Without the IUPAC flag the type picks between t and u: RNA keeps U and drops t, while
        // DNA and the unknown type 2 do the reverse. With the flag both stay, but N, the dash and
        // x still go.
        Sequence s("ACGUNacgt-x", c.type);
        s.Clean(c.iupac);
        EXPECT_EQ(s.bases, c.want) << "iupac=" << c.iupac << " type=" << c.type;
    }
    Sequence iupac("rymkswbdhvRYMKSWBDHVnN\xff", kDNA);
    iupac.Clean(true);
    EXPECT_EQ(iupac.bases, "rymkswbdhvRYMKSWBDHV");
    // The explicit length 3 keeps the embedded zero, where a plain literal would end after the a.
    Sequence zero(std::string("a\0c", 3), kDNA);
    zero.Clean(false);
    EXPECT_EQ(zero.bases, "ac");
}

TEST(Sequence, IsConcrete) {
    // An empty sequence has no offending letter, so it counts as concrete.
    EXPECT_TRUE(Sequence(kDNA).IsConcrete());
    EXPECT_FALSE(Sequence("acgu", kDNA).IsConcrete());
    EXPECT_TRUE(Sequence("acgu", kRNA).IsConcrete());
    EXPECT_TRUE(Sequence("ACGTacgt", kDNA).IsConcrete());
    EXPECT_FALSE(Sequence("acgn", kDNA).IsConcrete());
    EXPECT_FALSE(Sequence("acgt", kRNA).IsConcrete());
}

TEST(Sequence, EqualsIgnoringCase) {
    EXPECT_TRUE(Sequence("AcGt", kDNA).EqualsIgnoringCase(Sequence("aCgT", kRNA)));
    EXPECT_FALSE(Sequence("acg", kDNA).EqualsIgnoringCase(Sequence("acgt", kDNA)));
    const Sequence s("x", kDNA);
    EXPECT_TRUE(s.EqualsIgnoringCase(s));
}

TEST(Sequence, ComplementTable) {
    const Sequence dna(kDNA);
    const Sequence rna(kRNA);
    // The three strings are read in step, so they must keep equal lengths. T and U swap roles
    // between the types: T gives A for DNA but N for RNA. Unknown characters give a capital N,
    // even the lower-case x.
    const std::string in = "AaCcGgTtUuRrYyKkMmBbVvDdHhSsWwnN-x";
    const std::string wantDNA = "TtGgCcAaNnYyRrMmKkVvBbHhDdSsWwnNNN";
    const std::string wantRNA = "UuGgCcNnAaYyRrMmKkVvBbHhDdSsWwnNNN";
    for (size_t i = 0; i < in.size(); ++i) {
        EXPECT_EQ(dna.ComplementBase(in[i]), wantDNA[i]) << in[i];
        EXPECT_EQ(rna.ComplementBase(in[i]), wantRNA[i]) << in[i];
    }
}

TEST(Sequence, ReverseComplement) {
    EXPECT_EQ(Sequence("AACGTn", kDNA).ReverseComplement().bases, "nACGTT");
    EXPECT_EQ(Sequence("ACGU", kRNA).ReverseComplement().bases, "ACGU");
    EXPECT_EQ(Sequence("ACGT", kRNA).ReverseComplement().bases, "NCGU");
    EXPECT_EQ(Sequence("ACGU", kRNA).ReverseComplement().naType, kRNA);
    const Sequence s("acgtTTGCAaggc", kDNA);
    // The round trip restores only letters that have a partner. In DNA a u would become n and stay
    // n.
    EXPECT_EQ(s.ReverseComplement().ReverseComplement().bases, s.bases);
    EXPECT_EQ(Sequence(kDNA).ReverseComplement().bases, "");
}

TEST(Sequence, Searches) {
    EXPECT_EQ(Sequence("nnac", kDNA).find_first_not_of("n", 0), 2u);
    EXPECT_EQ(Sequence("acnn", kDNA).find_last_not_of("n", 100), 1u);
    EXPECT_EQ(Sequence("nnnn", kDNA).find_first_not_of("n", 0), kNoPosition);
    EXPECT_EQ(Sequence("nnnn", kDNA).find_last_not_of("n", 100), kNoPosition);
    EXPECT_EQ(Sequence("acgt", kDNA).find_first_not_of("n", 4), kNoPosition);
    EXPECT_EQ(Sequence(kDNA).find_last_not_of("n", 0), kNoPosition);
    // The backward search starts at index 1, skips the n there and stops at the a at index 0.
    EXPECT_EQ(Sequence("anan", kDNA).find_last_not_of("n", 1), 0u);
    EXPECT_EQ(Sequence("anan", kDNA).find_first_not_of("a", 1), 1u);
}

TEST(Sequence, LetterAccessAndOutput) {
    Sequence s("acg", kDNA);
    s[1] = 'T';
    EXPECT_EQ(s.bases, "aTg");
    EXPECT_EQ(s[3], '\0');
    // Beyond the terminating zero a read yields a zero letter, not a stray byte.
    const Sequence& constant = s;
    EXPECT_EQ(constant[4], '\0');
    EXPECT_EQ(constant[1000000], '\0');
    EXPECT_EQ(s[kNoPosition], '\0');
    std::ostringstream out;
    out << s;
    EXPECT_EQ(out.str(), "aTg");
    // ToLowerCopy works on its argument, not on the letters of s.
    EXPECT_EQ(s.ToLowerCopy("AcGT-N"), "acgt-n");
}

}  // namespace
