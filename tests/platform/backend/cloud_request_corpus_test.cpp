// Replays the request fuzzer's seed corpus (the game's real requests, and
// the inputs the fuzzer found) through the fuzzer's own entry, so every
// build checks them, clang or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);
void EndCloudRequestFuzz();

TEST(CloudRequestCorpus, EverySeedIsAnsweredWithinTheRules)
{
    const std::filesystem::path corpus = VESK_CLOUD_FUZZ_CORPUS_DIR;
    std::vector<std::filesystem::path> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        seeds.push_back(entry.path());
    }
    ASSERT_GE(seeds.size(), 20u) << "the seeds are in " << corpus;
    std::sort(seeds.begin(), seeds.end());
    for (const auto& seed : seeds) {
        std::ifstream in(seed, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0) << seed;
    }
    // The entry holds on inputs with no route or no body at all.
    for (const std::string input : {"", "\n", "/v1/select", "/v1/select\n9\n{}", "/v1/file/get\n5"}) {
        EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size()), 0) << input;
    }
    EndCloudRequestFuzz();
}
