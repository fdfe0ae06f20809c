// The check of a plain pool works its report out in several ways, chosen by
// the size of the pool: 32-bit places where every sequence takes the places
// of the longest one, 32-bit places with the pool laid out as one text,
// 64-bit places, and occurrences collected in chunks. Big pools are needed to
// reach most of them, so these tests lower the limits instead and require
// every way to write the same bytes as the usual one (which the end-to-end
// tests compare with a model and with jellyfish).
#include "programs/tarvik/uniqueness_check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

std::string Report(const std::vector<std::string>& ids, const std::vector<Sequence>& pool,
                   uint32_t lower, uint32_t upper, bool separate, bool rtf,
                   const UniquenessCheckLimits& limits) {
    std::FILE* f = std::tmpfile();
    EXPECT_NE(f, nullptr);
    EXPECT_TRUE(AnalyzeUniqueness(ids, pool, f, lower, upper, separate, rtf, limits));
    std::string bytes;
    std::rewind(f);
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0) bytes.append(chunk, n);
    std::fclose(f);
    return bytes;
}

// Random pools of cleaned sequences of mixed lengths (empty ones included),
// so that one long sequence keeps the others from taking its stride.
std::vector<Sequence> RandomPool(std::mt19937& rng) {
    const char* const alphabets[] = {"acgt", "ACGTacgt", "at", "aacgtt"};
    std::vector<Sequence> pool;
    const int count = std::uniform_int_distribution<int>(0, 40)(rng);
    const char* alphabet = alphabets[std::uniform_int_distribution<int>(0, 3)(rng)];
    const size_t letters = std::char_traits<char>::length(alphabet);
    for (int k = 0; k < count; ++k) {
        const int lengths[] = {0, 1, 3, 7, 12, 20, 33, 90};
        const int length = lengths[std::uniform_int_distribution<int>(0, 7)(rng)];
        std::string text;
        for (int i = 0; i < length; ++i)
            text += alphabet[std::uniform_int_distribution<size_t>(0, letters - 1)(rng)];
        pool.emplace_back(text, 0);
    }
    return pool;
}

TEST(UniquenessCheck, EveryWayWritesTheSameReport) {
    std::mt19937 rng(20240612);
    for (int trial = 0; trial < 300; ++trial) {
        const std::vector<Sequence> pool = RandomPool(rng);
        uint64_t letters = 0;
        for (const Sequence& s : pool) letters += s.bases.size();
        std::vector<std::string> ids;
        if (trial % 3 == 0) {
            for (size_t k = 0; k < pool.size(); ++k) ids.push_back("s{" + std::to_string(k) + "}");
        }
        const uint32_t lower = std::uniform_int_distribution<uint32_t>(0, 12)(rng);
        const uint32_t upper = std::min<uint32_t>(16, lower + trial % 4);
        const bool separate = trial % 2 == 0;
        const bool rtf = trial % 5 < 2;
        const std::string usual =
            Report(ids, pool, lower, upper, separate, rtf, UniquenessCheckLimits());

        UniquenessCheckLimits oneText;  // 32-bit places, sequences one behind the other
        oneText.narrowPlaces = letters + 1;
        UniquenessCheckLimits wide;  // 64-bit places
        wide.narrowPlaces = 0;
        UniquenessCheckLimits chunks;  // three occurrences at a time
        chunks.chunkBytes = 3 * sizeof(uint32_t);
        UniquenessCheckLimits wideChunks;  // one 64-bit occurrence at a time
        wideChunks.narrowPlaces = 0;
        wideChunks.chunkBytes = 1;
        UniquenessCheckLimits oneTextChunks = oneText;
        oneTextChunks.chunkBytes = 5 * sizeof(uint32_t);
        for (const UniquenessCheckLimits& limits :
             {oneText, wide, chunks, wideChunks, oneTextChunks}) {
            const std::string other = Report(ids, pool, lower, upper, separate, rtf, limits);
            ASSERT_TRUE(other == usual)
                << "trial " << trial << ": narrow below " << limits.narrowPlaces << ", chunks of "
                << limits.chunkBytes << " bytes, n_b " << lower << " to " << upper << "\n"
                << other << "\ninstead of\n"
                << usual;
        }
    }
}

TEST(UniquenessCheck, ChunksSplitNoGroup) {
    // One group far larger than a chunk, between small ones: rows stay
    // together and in order.
    std::vector<Sequence> pool = {Sequence("acgtt", 0), Sequence(std::string(50, 'a'), 0),
                                  Sequence("ggtttt", 0), Sequence("AACGTT", 0)};
    UniquenessCheckLimits chunks;
    chunks.chunkBytes = 2 * sizeof(uint32_t);
    for (bool rtf : {false, true}) {
        EXPECT_EQ(Report({}, pool, 2, 5, true, rtf, chunks),
                  Report({}, pool, 2, 5, true, rtf, UniquenessCheckLimits()));
    }
}

TEST(UniquenessCheck, RefusedBoundsWriteNothingAndSayNo) {
    const std::vector<Sequence> pool = {Sequence("acgt", 0)};
    for (const auto& bounds : {std::make_pair(4u, 3u), std::make_pair(17u, 17u),
                               std::make_pair(4u, 17u), std::make_pair(0xFFFFFFFFu, 4u)}) {
        std::FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(AnalyzeUniqueness({}, pool, f, bounds.first, bounds.second, false, false));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  ": Error: AnalyzeUniqueness(): Invalid parameters!\n");
        EXPECT_EQ(std::ftell(f), 0L);
        std::fclose(f);
    }
}

}  // namespace
