// Time per pair of every distance measure of Sequence against the literal
// implementation of the tests, at lengths 20, 100 and 200, and of the edit
// distance against edlib's edlibAlign. Prints a Markdown table.
#include <edlib.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "reference.h"
#include "sequence/sequence.h"

namespace {

using Clock = std::chrono::steady_clock;
using Pairs = std::vector<std::pair<Sequence, Sequence>>;

// Every timed result is added here, and main reads the sum in its return statement, so the
// optimiser can't discard the measured calls as having no effect.
double sink = 0;

// The same seed gives the same letters, because the output of std::mt19937 is fixed by the
// standard. The order in which the two text() arguments below are evaluated is not, so x and y of
// a pair may be swapped under another compiler.
Pairs MakePairs(size_t count, uint32_t length, uint32_t seed) {
    std::mt19937 random(seed);
    auto text = [&]() {
        std::string s(length, 'a');
        // The generator yields 32-bit values and 4 divides their range evenly, so the four letters
        // are equally likely.
        for (char& c : s) c = "acgt"[random() % 4];
        return Sequence(s, 0);
    };
    Pairs pairs;
    for (size_t i = 0; i < count; ++i) pairs.emplace_back(text(), text());
    return pairs;
}

// Microseconds per pair: runs over the pairs until a time budget is spent.
double TimePerPair(const Pairs& pairs, const std::function<double(const Sequence&, const Sequence&)>& f,
                   double budgetSeconds) {
    // Counts the calls and also selects the pair, wrapping round after the last one. The pairs
    // must not be empty, since their number is the divisor of the modulo.
    size_t calls = 0;
    const Clock::time_point start = Clock::now();
    double elapsed = 0;
    // The body runs before the budget is tested, so at least one call is made and the division
    // below never sees zero calls, even with a budget of 0.
    do {
        const auto& [x, y] = pairs[calls % pairs.size()];
        sink += f(x, y);
        ++calls;
        // The clock is read after every call, so the cost of that reading, and of calling through
        // std::function, is part of each figure. It weighs most on the fastest measures at length
        // 20.
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < budgetSeconds);
    // For example, 150000 calls in 0.3 s give 0.3 * 1e6 / 150000 = 2 microseconds per pair.
    return elapsed * 1e6 / static_cast<double>(calls);
}

// One row group of the first table. Both functions take the same pair and convert their result to
// double, so TimePerPair can time either one.
struct Measure {
    const char* name;
    std::function<double(const Sequence&, const Sequence&)> fast;
    std::function<double(const Sequence&, const Sequence&)> literal;
};

}  // namespace

int main(int argc, char** argv) {
    // Seconds spent on each single timing, not on the whole run. The first table makes two timings
    // for each measure and length.
    const double budget = argc > 1 ? std::atof(argv[1]) : 0.3;
    // The lambdas that use these capture them by reference, so they have to live as long as the
    // measures do.
    const uint32_t one = 1, two = 2, three = 3, four = 4;
    using S = const Sequence&;
    const std::vector<Measure> measures = {
        {"Ham", [](S x, S y) { return x.HammingDistance(y); }, [](S x, S y) { return reference::Hamming(x, y); }},
        {"Hme", [](S x, S y) { return x.HMeasure(y); }, [](S x, S y) { return reference::HMeasure(x, y); }},
        {"Hdi", [](S x, S y) { return x.HDistance(y); }, [](S x, S y) { return reference::HDistance(x, y); }},
        {"Hom", [](S x, S y) { return x.Homology(y, false, false); },
         [](S x, S y) { return reference::Homology(x, y, false).value; }},
        {"Edi", [](S x, S y) { return x.EditDistance(y); }, [](S x, S y) { return reference::Edit(x, y); }},
        {"Gal", [](S x, S y) { return x.GlobalAlignment(y, 1, -3, -11, -1); },
         [](S x, S y) { return reference::GlobalAlignment(x, y, 1, -3, -11, -1); }},
        {"LCR", [](S x, S y) { return x.LongestCommonSubstring(y); },
         [](S x, S y) { return reference::LongestCommonSubstring(x, y); }},
        {"LCQ", [](S x, S y) { return x.LongestCommonSubsequence(y); },
         [](S x, S y) { return reference::LongestCommonSubsequence(x, y); }},
        {"LZ1", [](S x, S y) { return x.LZDistance1(y); },
         [](S x, S y) {
             // The four complexities are computed inside the lambda, x + y and y + x being
             // separate texts, so their cost counts towards the literal time.
             return reference::LZDistanceOfMax(x, y, reference::LZComplexity(x), reference::LZComplexity(y),
                                               reference::LZComplexity(x + y), reference::LZComplexity(y + x));
         }},
        {"LZ3,2", [&](S x, S y) { return x.LZDistance3(y, two); },
         [](S x, S y) {
             // The literal 2 has to match the constant two given to the fast side, or the two
             // columns would time different measures.
             return reference::LZDistanceOfMax(x, y, reference::LZComplexityMin(x, 2), reference::LZComplexityMin(y, 2),
                                               reference::LZComplexityMin(x + y, 2),
                                               reference::LZComplexityMin(y + x, 2));
         }},
        {"LE1,3", [&](S x, S y) { return x.LTupleDistanceE(y, three); },
         [](S x, S y) { return reference::DistanceE(x, y, 3); }},
        {"LE2,1,4", [&](S x, S y) { return x.LTupleDistance2(y, one, four); },
         [](S x, S y) { return reference::Distance2(x, y, 1, 4); }},
        {"LSE,3", [&](S x, S y) { return x.LTupleDistanceSE(y, three); },
         [](S x, S y) { return reference::DistanceSE(x, y, 3); }},
        {"LS2,1,4", [&](S x, S y) { return x.LTupleDistanceSEStar(y, one, four); },
         [](S x, S y) { return reference::DistanceSEStar(x, y, 1, 4); }},
        {"LLC,3", [&](S x, S y) { return x.LTupleDistanceLCC(y, three); },
         [](S x, S y) { return reference::DistanceLCC(x, y, 3); }},
        {"Lco,3", [&](S x, S y) { return x.LTupleDistanceCos(y, three); },
         [](S x, S y) { return reference::DistanceCos(x, y, 3); }},
        {"Lev,3", [&](S x, S y) { return x.LTupleDistanceEvol(y, three); },
         [](S x, S y) { return reference::DistanceEvol(x, y, 3); }},
        {"Lcm,3", [&](S x, S y) { return x.CommonLTuples(y, three); },
         [](S x, S y) { return reference::CommonLTuples(x, y, 3); }},
    };
    const uint32_t lengths[] = {20, 100, 200};
    std::printf("| measure | length | fast (us/pair) | literal (us/pair) | speed-up |\n");
    std::printf("|---|---|---|---|---|\n");
    for (const Measure& m : measures) {
        for (uint32_t length : lengths) {
            // The seed depends on the length alone, so all measures are timed on the same 64 pairs
            // of a length and their rows can be compared.
            const Pairs pairs = MakePairs(64, length, length);
            const double fast = TimePerPair(pairs, m.fast, budget);
            const double literal = TimePerPair(pairs, m.literal, budget);
            // With 0.5 us for fast and 20 us for literal the last column shows 40x.
            std::printf("| %s | %u | %.3f | %.3f | %.0fx |\n", m.name, length, fast, literal, literal / fast);
        }
    }
    std::printf("\n| edit distance | length | Sequence::EditDistance (us/pair) | edlibAlign (us/pair) | ratio |\n");
    std::printf("|---|---|---|---|---|\n");
    for (uint32_t length : lengths) {
        const Pairs pairs = MakePairs(256, length, 7 * length);
        // Both implementations must agree on all 256 pairs before either is timed. The default
        // edlib configuration computes a global distance without an upper bound, which makes the
        // results comparable.
        for (const auto& [x, y] : pairs) {
            EdlibAlignResult r = edlibAlign(x.c_str(), static_cast<int>(x.length()), y.c_str(),
                                            static_cast<int>(y.length()), edlibDefaultAlignConfig());
            if (r.editDistance != static_cast<int>(x.EditDistance(y))) {
                std::fprintf(stderr, "edit distances differ on %s / %s\n", x.c_str(), y.c_str());
                return 1;
            }
            edlibFreeAlignResult(r);
        }
        // Both sides of this comparison get twice the budget of the first table.
        const double ours = TimePerPair(pairs, [](S x, S y) { return x.EditDistance(y); }, 2 * budget);
        const double edlib = TimePerPair(
            pairs,
            [](S x, S y) {
                // The result is allocated and freed inside the timed function, so edlib's time
                // includes its memory handling.
                EdlibAlignResult r = edlibAlign(x.c_str(), static_cast<int>(x.length()), y.c_str(),
                                                static_cast<int>(y.length()), edlibDefaultAlignConfig());
                const double d = r.editDistance;
                edlibFreeAlignResult(r);
                return d;
            },
            2 * budget);
        // A ratio above 1 means edlib was faster: 0.6 us against 0.4 us prints 1.50.
        std::printf("| Edi | %u | %.3f | %.3f | %.2f |\n", length, ours, edlib, ours / edlib);
    }
    return sink == 12345.678 ? 1 : 0;
}
