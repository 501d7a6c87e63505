// Replays the fuzzing seed corpus through the fuzzer's own entry, so every
// build checks the inputs the fuzzer found, clang or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "save/formatters.h"
#include "save/user_info_protection.h"
#include "tests/save/fuzz/fuzz_key.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> CorpusFiles()
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(VESK_FUZZ_CORPUS_DIR)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(SaveRecordFuzzCorpus, EverySeedRunsCleanly)
{
    const std::vector<fs::path> files = CorpusFiles();
    ASSERT_GE(files.size(), 8u) << "seed corpus missing from " << VESK_FUZZ_CORPUS_DIR;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        std::ifstream in(file, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
    }
}

std::vector<uint8_t> Seed(const char* name)
{
    std::ifstream in(fs::path(VESK_FUZZ_CORPUS_DIR) / name, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The sealed seeds are what they say, under the fuzzer's key: one that opens
// to a user-info record takes the fuzzer past the tag check.
TEST(SaveRecordFuzzCorpus, SealedSeedsAreWhatTheySay)
{
    using P = QX::ZLSaveData::UserInfoProtection;
    const std::vector<uint8_t> whole = Seed("sealed_user_info.sealed");
    const P::Unprotected opened = P::Unprotect(whole, vesk_fuzz::SealKey());
    ASSERT_EQ(opened.result, P::Result::Opened);
    EXPECT_EQ(opened.bytes, Seed("user_info.msgpack"));
    const auto record = Trell::Formatters::Decode<Trell::TrellUserInfoData>(opened.bytes);
    ASSERT_TRUE(record.ok && record.record);
    EXPECT_EQ(record.record->infoId, 42);
    EXPECT_EQ(P::Unprotect(Seed("sealed_nil.sealed"), vesk_fuzz::SealKey()).bytes, std::vector<uint8_t>{0xC0});
    for (const char* broken :
         {"sealed_lead_damaged.sealed", "sealed_truncated.sealed", "sealed_other_version.sealed"}) {
        EXPECT_EQ(P::Unprotect(Seed(broken), vesk_fuzz::SealKey()).result, P::Result::Broken) << broken;
    }
}

// An empty input is a seed of its own: it must not read as anything.
TEST(SaveRecordFuzzCorpus, EmptyInput) { EXPECT_EQ(LLVMFuzzerTestOneInput(nullptr, 0), 0); }

} // namespace
