// Replays the bundle fuzzer's seed corpus through the fuzzer's own entry, so
// every build checks the inputs the fuzzer found, clang or not; and checks
// that the seeds are what their names say.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/bundles/bundle_cipher.h"
#include "content/bundles/content_bundle.h"
#include "platform/catalogue/remote_catalogue.h"

// Replays the stored fuzz inputs in a normal test run. The first test feeds each file of the
// corpus folder to this entry point, which is linked in from the fuzz target, and expects 0 back.
// The second skips the entry point and gives named seeds to the catalogue parser, the bundle
// parser and the cipher stream, so that a seed meant to be accepted or refused still is. Both read
// the files through the Seed helpers.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Seed(const fs::path& path)
{
    // Binary mode keeps the bytes as stored. A file that cannot be opened reads as an empty
    // vector, not as an error.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> Seed(const char* name) { return Seed(fs::path(VESK_BUNDLE_FUZZ_CORPUS_DIR) / name); }

TEST(BundleFuzzCorpus, EverySeedRunsCleanly)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(VESK_BUNDLE_FUZZ_CORPUS_DIR)) {
        files.push_back(entry.path());
    }
    // Directory order is unspecified, so sorting makes the runs and their traces repeatable.
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 6u) << "seed corpus missing from " << VESK_BUNDLE_FUZZ_CORPUS_DIR;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const std::vector<uint8_t> bytes = Seed(file);
        EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
    }
    // Empty input arrives as a null pointer with size 0, and the entry must take that too.
    EXPECT_EQ(LLVMFuzzerTestOneInput(nullptr, 0), 0);
}

TEST(BundleFuzzCorpus, SeedsAreWhatTheySay)
{
    auto text = [](const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); };
    EXPECT_TRUE(engine::catalogue::ParseRemoteCatalogue(text(Seed("catalogue_ok.json"))).ok);
    for (const char* refused : {"catalogue_dotdot.json", "catalogue_absolute.json", "catalogue_unknown_bundle.json"}) {
        EXPECT_FALSE(engine::catalogue::ParseRemoteCatalogue(text(Seed(refused))).ok) << refused;
    }
    EXPECT_TRUE(ContentBundle::Parse(Seed("bundle_plain.bin"), 0, "seed").bundle);
    EXPECT_FALSE(ContentBundle::Parse(Seed("bundle_truncated.bin"), 0, "seed").bundle);
    EXPECT_FALSE(ContentBundle::Parse(Seed("bundle_huge_count.bin"), 0, "seed").bundle);
    // The enciphered seed opens under the fuzzer's key.
    auto stream = SeekableAesStream::Create(std::make_unique<MemoryStream>(Seed("bundle_enciphered.bin")), "4242",
                                            BundleSalt("FUZZ-ONLY-SALT-17", "fuzz_bundle"));
    ASSERT_TRUE(stream.stream);
    EXPECT_TRUE(ContentBundle::Open(*stream.stream, 0, "fuzz_bundle").bundle);
}

} // namespace
