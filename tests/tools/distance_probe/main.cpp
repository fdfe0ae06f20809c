// Computes distance measures of Sequence for scripted comparisons with other
// tools. Each input line is "MEASURE<TAB>PARAMETERS<TAB>X<TAB>Y", the
// parameters separated by commas (may be empty); each output line is the
// value: an unsigned integer in decimal, or a double with 17 significant
// digits.
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "sequence/sequence.h"

namespace {

// Cuts text at every separator and keeps empty fields, so "Ham\t\tac\t" gives four parts, the
// second and fourth empty. Empty text gives no parts, so an empty PARAMETERS column leaves main
// without parameters instead of with one unreadable one.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    // getline reports nothing after a final separator, so the empty last field is added by hand;
    // without it an empty Y would be rejected as a bad line.
    if (!text.empty() && text.back() == separator) parts.emplace_back();
    return parts;
}

void PrintDouble(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", v);
    std::cout << text << '\n';
}

}  // namespace

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        const std::vector<std::string> f = Split(line, '\t');
        // A blank line has no fields and also ends the run with 2; values of earlier lines are
        // already written.
        if (f.size() != 4) {
            std::cerr << "bad line: " << line << '\n';
            return 2;
        }
        std::vector<double> p;
        for (const std::string& s : Split(f[1], ',')) p.push_back(std::stod(s));
        const Sequence x(f[2], 0);
        const Sequence y(f[3], 0);
        const std::string& m = f[0];
        // Parameters are read as doubles and lose their fraction here, so "3.9" gives 3. at()
        // throws when the measure needs more parameters than the line has; surplus ones are
        // ignored.
        auto u = [&](size_t i) { return static_cast<uint32_t>(p.at(i)); };
        // Integer measures go straight to the stream, real ones through PrintDouble, whose 17
        // digits let a reader recover the exact double.
        if (m == "Ham") std::cout << x.HammingDistance(y) << '\n';
        else if (m == "Hme") std::cout << x.HMeasure(y) << '\n';
        else if (m == "Hdi") std::cout << x.HDistance(y) << '\n';
        else if (m == "Hom") PrintDouble(x.Homology(y, false, false));
        else if (m == "Edi") std::cout << x.EditDistance(y) << '\n';
        else if (m == "Gal") PrintDouble(x.GlobalAlignment(y, p.at(0), p.at(1), p.at(2), p.at(3)));
        else if (m == "LCR") std::cout << x.LongestCommonSubstring(y) << '\n';
        else if (m == "LCQ") std::cout << x.LongestCommonSubsequence(y) << '\n';
        else if (m == "LZ1") PrintDouble(x.LZDistance1(y));
        else if (m == "LZ2") PrintDouble(x.LZDistance2(y));
        else if (m == "LZ3") PrintDouble(x.LZDistance3(y, u(0)));
        else if (m == "LZ4") PrintDouble(x.LZDistance4(y, u(0)));
        else if (m == "LE1") PrintDouble(x.LTupleDistanceE(y, u(0)));
        else if (m == "LE2") PrintDouble(x.LTupleDistance2(y, u(0), u(1)));
        else if (m == "LSE") PrintDouble(x.LTupleDistanceSE(y, u(0)));
        else if (m == "LS2") PrintDouble(x.LTupleDistanceSEStar(y, u(0), u(1)));
        else if (m == "LLC") PrintDouble(x.LTupleDistanceLCC(y, u(0)));
        else if (m == "Lco") PrintDouble(x.LTupleDistanceCos(y, u(0)));
        else if (m == "Lev") PrintDouble(x.LTupleDistanceEvol(y, u(0)));
        else if (m == "Lcm") std::cout << x.CommonLTuples(y, u(0)) << '\n';
        else {
            std::cerr << "unknown measure: " << m << '\n';
            return 2;
        }
    }
    return 0;
}
