// The game's content read from the packed bundles: the same entries as the
// authored folder, and a damaged bundle stops the set-up with its error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "app/content_setup.h"
#include "platform/catalogue/catalogue.h"
#include "tools/packer/bundle_packer.h"

namespace {

namespace fs = std::filesystem;
using engine::catalogue::Catalogue;

class BundledContentTest : public ::testing::Test {
protected:
    BundledContentTest()
    {
        m_out = fs::temp_directory_path() / ("vesk_bundled_" + std::to_string(::getpid()));
        fs::remove_all(m_out);
        tools::PackRequest request;
        request.assetsRoot = VESK_ASSETS_DIR;
        request.outDir = m_out.string();
        request.cipher = LoadBundleCipherConfig(std::string(VESK_ASSETS_DIR) + "/settings/bundle_cipher.json").config;
        m_packed = tools::PackContent(request);
        EXPECT_TRUE(m_packed.ok) << m_packed.error;
        Catalogue::ResetForTesting();
    }
    ~BundledContentTest() override
    {
        Catalogue::ResetForTesting();
        fs::remove_all(m_out);
    }
    fs::path m_out;
    tools::PackResult m_packed;
};

TEST_F(BundledContentTest, EveryAuthoredEntryIsInTheCatalogue)
{
    std::string error;
    ASSERT_TRUE(SetUpBundledContent(VESK_ASSETS_DIR, m_out.string(), error)) << error;
    EXPECT_EQ(Catalogue::EntryCount(), m_packed.catalogue.entries.size());
    Catalogue::SetLatencyFrames(0);
    const auto table = Catalogue::LoadAssetsByLabel("MasterGameItem");
    EXPECT_TRUE(table.Succeeded()) << table.Error();
}

TEST_F(BundledContentTest, ADamagedBundleStopsTheSetUp)
{
    const std::string name = m_packed.catalogue.bundles.front().name;
    {
        std::fstream f(m_out / name, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(-1, std::ios::end);
        f.put('\x7f');
    }
    std::string error;
    EXPECT_FALSE(SetUpBundledContent(VESK_ASSETS_DIR, m_out.string(), error));
    EXPECT_NE(error.find("CRC"), std::string::npos) << error;
}

} // namespace
