// The brennic2 table of edit distances (-m Edi) written by a loop over
// edlibAlign: the same lines read and cleaned the same way, every ordered
// pair, the same bytes through one large buffer.
#include <edlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: edlib_table <input_file>\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    std::vector<std::string> pool;
    std::string line;
    while (std::getline(in, line)) {
        std::string clean;
        for (char c : line) {
            if (std::strchr("acgtACGT", c) != nullptr && c != '\0') clean += c;
        }
        if (!clean.empty()) pool.push_back(clean);
    }
    std::string out = "pair\tEdit\n";
    char text[64];
    const EdlibAlignConfig config = edlibDefaultAlignConfig();
    for (size_t j = 0; j < pool.size(); ++j) {
        for (size_t k = 0; k < pool.size(); ++k) {
            EdlibAlignResult r = edlibAlign(pool[j].data(), static_cast<int>(pool[j].size()), pool[k].data(),
                                            static_cast<int>(pool[k].size()), config);
            const int n = std::snprintf(text, sizeof text, "%zu,%zu\t%d\n", j + 1, k + 1, r.editDistance);
            edlibFreeAlignResult(r);
            out.append(text, static_cast<size_t>(n));
            if (out.size() >= (1u << 20)) {
                std::fwrite(out.data(), 1, out.size(), stdout);
                out.clear();
            }
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
