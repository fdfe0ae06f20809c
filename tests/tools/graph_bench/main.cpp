// Builds the base-strand graph of the generator for one n and reports the time
// per build and the peak memory of the process.
// Usage: graph_bench N [REPEATS] [plain|switches]
//   plain     no switch, no GC window (the default pool settings)
//   switches  every triplet switch, no_shorties over a small pool and a GC window
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "generator/mvl_generator.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: graph_bench N [REPEATS] [plain|switches]\n");
        return 2;
    }
    const int n = std::atoi(argv[1]);
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 3;
    const bool switches = argc > 3 && std::strcmp(argv[3], "switches") == 0;
    if (n < 1 || n > 15 || repeats < 1) {
        std::fprintf(stderr, "graph_bench: N must be 1 to 15, REPEATS at least 1\n");
        return 2;
    }
    std::vector<Sequence> pool = {Sequence("acgtacgtacgtacgtacgt", 0), Sequence("gattaca", 0),
                                  Sequence("ccg", 0), Sequence("at", 0)};
    MVLGenerator g;
    g.SetPool(&pool);
    if (switches) {
        g.m_bNoGGG = g.m_bNoAuG = g.m_bNoGUG = g.m_bNoUUG = g.m_bNoShorties = true;
        g.m_dBaseStrandGCMin = 0.3;
        g.m_dBaseStrandGCMax = 0.7;
    }
    g.m_nBaseStrandLength = n;
    g.m_dNodeCount = static_cast<double>(uint64_t(1) << (2 * n));
    double best = 1e30;
    for (int r = 0; r < repeats; ++r) {
        const auto start = std::chrono::steady_clock::now();
        g.BuildBaseStrandGraph();
        g.MarkPoolBaseStrandsUsed();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (seconds < best) best = seconds;
    }
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    std::printf("n=%d nodes=%u forbidden=%llu build=%.4fs peak_rss=%.1fMB\n", n,
                g.m_vecForbidden.size(),
                static_cast<unsigned long long>(g.m_vecForbidden.Count()), best,
                static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
