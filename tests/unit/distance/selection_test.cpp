// The measure selection string and the labels built from it.
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "distance/selection.h"

namespace {

using distance::CalculatorMeasures;
using distance::ParseSelection;

// One parse outcome. The three lists matter even when ok is false, because the tests also pin down
// what a refused string leaves in them.
struct Parsed {
    bool ok;
    std::vector<uint32_t> codes;
    std::vector<char> flags;
    std::list<double> params;
};

// Starts from empty lists on every call. The parser appends to what it is given, so the result
// here comes from this one string alone.
Parsed Parse(const std::string& s, bool withCommonTuples) {
    Parsed p;
    p.ok = ParseSelection(s, CalculatorMeasures(withCommonTuples), p.codes, p.flags, p.params);
    return p;
}

// A code has meaning only together with its table: Lcm takes code 17 when common tuples are
// included, which moves LCR and LCQ from 17 and 18 to 18 and 19. Refused strings keep the entries
// read before the failure. "Gal,1,-3,-11," leaves three parameters, since an empty number at the
// very end is an error, while the same text followed by ";Ham" reads the empty number as 0 and
// succeeds.
TEST(Selection, Strings) {
    struct Case {
        std::string text;
        bool withCommonTuples;
        bool ok;
        std::vector<uint32_t> codes;
        std::vector<char> flags;
        std::list<double> params;
    };
    // 400 nines lie far above the largest finite double, about 1.8e308, so converting them
    // overflows. The number is refused and not stored, and the parameters before it stay in the
    // list.
    const std::string huge(400, '9');
    const std::vector<Case> cases = {
        {"", false, true, {}, {}, {}},
        {"Hamc;Hme;Hmec;Hdi;Homc;Edic", false, true, {0, 1, 1, 2, 3, 4}, {1, 0, 1, 0, 1, 1}, {}},
        {"Ham;Hme", false, true, {0, 1}, {0, 0}, {}},
        {"HAM;hme", true, true, {0, 1}, {0, 0}, {}},
        {"ham", false, true, {0}, {0}, {}},
        {"Ham;", false, true, {0}, {0}, {}},
        {"Ham;;", false, false, {0}, {0}, {}},
        // The H of Hme is taken as the separator; "me" is too short.
        {"HamHme", false, false, {0}, {0}, {}},
        {"Hamx", false, true, {0}, {0}, {}},
        {"Hamcc", false, true, {0}, {1}, {}},
        {"HamC;edI", false, true, {0, 4}, {1, 0}, {}},
        {"Gal,1,-3,-11,-1", false, true, {5}, {0}, {1, -3, -11, -1}},
        {"Galc,1,-3,-11,-1", true, true, {5}, {1}, {1, -3, -11, -1}},
        {"Gal,1,-3,-11", false, false, {5}, {0}, {1, -3, -11}},
        {"Gal,1,-3,-11,", false, false, {5}, {0}, {1, -3, -11}},
        {"Gal,1,-3,-11,;Ham", false, true, {5, 0}, {0, 0}, {1, -3, -11, 0}},
        // Runs convert as far as they read like a number.
        {"Gal,1.5.2,3-4,-,.", false, true, {5}, {0}, {1.5, 3, 0, 0}},
        {"LE2,3,5", false, true, {11}, {0}, {3, 5}},
        {"LE1", false, false, {10}, {0}, {}},
        {"LE1,-3", false, false, {10}, {0}, {0}},
        {"LE1,3.5", false, false, {10}, {0}, {3}},
        {"LZ3,2;LZ3,4", false, true, {8, 8}, {0, 0}, {2, 4}},
        {"LSE,;Lev,2", false, true, {12, 16}, {0, 0}, {0, 2}},
        {"Lcm,3", true, true, {17}, {0}, {3}},
        {"Lcm,3", false, false, {}, {0}, {}},
        {"LCR;LCQ", true, true, {18, 19}, {0, 0}, {}},
        {"LCR;LCQ", false, true, {17, 18}, {0, 0}, {}},
        // An unknown abbreviation still leaves its complement flag.
        {"Xyzc", false, false, {}, {1}, {}},
        // Lengths must fit 32 bits, scores must be finite.
        {"LE1,4294967295", false, true, {10}, {0}, {4294967295.0}},
        {"LE1,4294967296", false, false, {10}, {0}, {}},
        {"LE2,1," + huge, false, false, {11}, {0}, {1}},
        {"Gal,1,-3,-" + huge + ",-1", false, false, {5}, {0}, {1, -3}},
    };
    for (const Case& c : cases) {
        const Parsed p = Parse(c.text, c.withCommonTuples);
        EXPECT_EQ(p.ok, c.ok) << c.text;
        EXPECT_EQ(p.codes, c.codes) << c.text;
        EXPECT_EQ(p.flags, c.flags) << c.text;
        // Doubles compare with ==, so a stored -0 would equal the expected 0 here; the sign of
        // zero is checked through the labels instead.
        EXPECT_EQ(p.params, c.params) << c.text;
    }
}

// Nothing is cleared between calls. The second string adds codes 4 and 10 behind 0 and 10, and its
// parameter 3 goes behind the 2 of the first LE1, so parameters stay in the order of the measures
// that own them.
TEST(Selection, SecondStringAppends) {
    std::vector<uint32_t> codes;
    std::vector<char> flags;
    std::list<double> params;
    const distance::MeasureTable& table = CalculatorMeasures(false);
    ASSERT_TRUE(ParseSelection("Ham;LE1,2", table, codes, flags, params));
    ASSERT_TRUE(ParseSelection("Edic;LE1,3", table, codes, flags, params));
    EXPECT_EQ(codes, (std::vector<uint32_t>{0, 10, 4, 10}));
    EXPECT_EQ(flags, (std::vector<char>{0, 0, 1, 0}));
    EXPECT_EQ(params, (std::list<double>{2, 3}));
}

TEST(Selection, LabelsAndParameters) {
    std::vector<uint32_t> codes;
    std::vector<char> flags;
    std::list<double> params;
    const distance::MeasureTable& table = CalculatorMeasures(true);
    // The parameters form one flat list of 4 + 1 + 2 + 0 + 4 + 1 + 0 = 12 numbers. Each measure
    // must take exactly its own share, or the measures after it would get the wrong numbers.
    ASSERT_TRUE(ParseSelection("Gal,1,-3,-11,-1;LZ3c,3;LE2,1,1000000;Hamc;Galc,0.50,-1.25,0,-0;Lcm,7;LCQ",
                               table, codes, flags, params));
    const std::vector<distance::SelectedMeasure> m = distance::SelectedMeasures(table, codes, flags, params);
    // Fatal on a mismatch, because the checks below index up to m[6].
    ASSERT_EQ(m.size(), 7u);
    EXPECT_EQ(m[0].label, "Global.Al.(1,-3,-11,-1)");
    EXPECT_EQ(m[0].scores[2], -11.0);
    EXPECT_EQ(m[1].label, "LZ-d*(3)(compl.)");
    EXPECT_EQ(m[1].kind, distance::MeasureKind::LZ3);
    EXPECT_EQ(m[1].lengths[0], 3u);
    EXPECT_EQ(m[2].label, "d^2(1,1e+06)");
    // The label shows the length rounded to 1e+06, but the length itself must stay the exact
    // integer.
    EXPECT_EQ(m[2].lengths[1], 1000000u);
    EXPECT_EQ(m[3].label, "Hamming(compl.)");
    EXPECT_EQ(m[4].label, "Global.Al.(0.5,-1.25,0,-0)(compl.)");
    EXPECT_EQ(m[5].label, "d^com(7)");
    EXPECT_EQ(m[6].label, "LCSubSeq");
}

// Six significant digits with trailing zeros dropped, as streams print doubles by default. 123456
// just fits, 1e6 would need seven digits and turns to exponent form, and small values switch
// between 0.0001 and 0.00001.
TEST(Selection, NumberForms) {
    EXPECT_EQ(distance::FormatDouble(1), "1");
    EXPECT_EQ(distance::FormatDouble(-11), "-11");
    EXPECT_EQ(distance::FormatDouble(0.5), "0.5");
    EXPECT_EQ(distance::FormatDouble(1e6), "1e+06");
    EXPECT_EQ(distance::FormatDouble(123456), "123456");
    EXPECT_EQ(distance::FormatDouble(0.0001), "0.0001");
    EXPECT_EQ(distance::FormatDouble(0.00001), "1e-05");
    EXPECT_EQ(distance::FormatDouble(2.0 / 3), "0.666667");
    // Compared as text, so the sign of the negative zero counts.
    EXPECT_EQ(distance::FormatDouble(-0.0), "-0");
}

}  // namespace
