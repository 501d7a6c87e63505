// The local bundle loader: paths by template, the three opening schemes,
// the salt from the bundle name (not the file name), the debug log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "content/bundles/content_bundle_bucket.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/os/file_system.h"

namespace {

namespace fs = std::filesystem;

class ContentBundleBucketTest : public ::testing::Test {
protected:
    ContentBundleBucketTest()
    {
        m_dir = fs::temp_directory_path() / ("vesk_bucket_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        os::FileSystem::SetPackageDataPath(m_dir.string());
        m_eng.CreateScene("Debug");
        m_bucket = engine::CreateObject("ContentBundleBucket")->AddComponent<ContentBundleBucket>();
        EncryptionSetting setting;
        setting.m_encryptKey = 0x01020304;
        setting.m_byteOffset = 16;
        m_bucket->m_encryptionSetting = setting;
        m_bucket->m_saltPrefix = "BUCKET-TEST-SALT!";
        ContentBundleDebugging::ResetForTesting();
        ContentBundleDebugging::SetPanelExists(true);
        m_plain = ContentBundle::Write({{"A/x", {"T", {1, 2, 3, 4, 5, 6}}}});
    }
    ~ContentBundleBucketTest() override
    {
        ContentBundleDebugging::ResetForTesting();
        os::FileSystem::SetPackageDataPath("");
        fs::remove_all(m_dir);
    }
    void Put(const std::string& file, const std::vector<uint8_t>& bytes)
    {
        std::ofstream(m_dir / file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }

    fs::path m_dir;
    engine::Engine m_eng;
    ContentBundleBucket* m_bucket = nullptr;
    std::vector<uint8_t> m_plain;
};

TEST_F(ContentBundleBucketTest, PathsFollowTheTemplateAndHttpNamesStandForThemselves)
{
    EXPECT_EQ(ContentBundleBucket::GetBundlePath("abc"), (m_dir / "enabc.pmr").string());
    EXPECT_EQ(ContentBundleBucket::GetBundlePath("http://127.0.0.1/x"), "http://127.0.0.1/x");
    m_bucket->m_encryptionSetting.reset();
    EXPECT_EQ(ContentBundleBucket::GetBundlePath("abc"), "");
    EXPECT_EQ(m_bucket->encryptKey(), 0u);
    EXPECT_EQ(ContentBundleBucket::LoadFromFile("abc"), nullptr);
}

TEST_F(ContentBundleBucketTest, EachSchemeOpensItsOwnFile)
{
    std::vector<uint8_t> offset = m_plain;
    offset.insert(offset.begin(), 16, uint8_t{0xEE});
    Put("enoff.pmr", offset);
    std::vector<uint8_t> xored = m_plain;
    EncryptionInfoECB(0x01020304).XORData(&xored);
    Put("enxor.pmr", xored);
    std::vector<uint8_t> aes = m_plain;
    EncryptionInfoAES::Create("16909060", BundleSalt("BUCKET-TEST-SALT!", "abc"))
        .info->Cipher(aes.data(), 0, static_cast<int32_t>(aes.size()), 0);
    Put("enabc.pmr", aes);
    ASSERT_NE(ContentBundleBucket::LoadFromFile("off"), nullptr);
    ASSERT_NE(ContentBundleBucket::LoadFromMemory("xor"), nullptr);
    ASSERT_NE(ContentBundleBucket::LoadFromStream("abc"), nullptr) << "the salt ends in the bundle name, not enabc.pmr";
    EXPECT_EQ(ContentBundleBucket::LoadFromStream("abc")->Find("A/x")->data, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    // Schemes crossed fail.
    EXPECT_EQ(ContentBundleBucket::LoadFromMemory("off"), nullptr);
    EXPECT_EQ(ContentBundleBucket::LoadFromFile("abc"), nullptr);
    EXPECT_EQ(ContentBundleBucket::LoadFromStream("missing"), nullptr);
    std::shared_ptr<ContentBundle> async;
    EXPECT_TRUE(ContentBundleBucket::LoadFromStreamAsync("abc", [&](std::shared_ptr<ContentBundle> b) { async = b; }));
    EXPECT_NE(async, nullptr);
}

TEST_F(ContentBundleBucketTest, EveryLoadGoesToTheDebugLogWithItsResult)
{
    Put("enabc.pmr", m_plain);
    ContentBundleBucket::LoadFromFile("abc");
    m_bucket->m_encryptionSetting->m_byteOffset = 0;
    ContentBundleBucket::LoadFromFile("abc");
    ASSERT_EQ(ContentBundleDebugging::Lines().size(), 2u);
    EXPECT_EQ(ContentBundleDebugging::Lines()[0].bundleName, "abc");
    EXPECT_NE(ContentBundleDebugging::Lines()[0].text.find("失敗"), std::string::npos);
    EXPECT_NE(ContentBundleDebugging::Lines()[1].text.find("成功"), std::string::npos);
    ContentBundleDebugging::SetPanelExists(false);
    ContentBundleBucket::LoadFromFile("abc");
    EXPECT_EQ(ContentBundleDebugging::Lines().size(), 2u) << "no panel, no log";
}

TEST_F(ContentBundleBucketTest, TheEmptyOperationsGiveTheirFixedAnswers)
{
    EXPECT_TRUE(ContentBundleBucket::IsBundlePathValid("x"));
    EXPECT_TRUE(ContentBundleBucket::CanLoadContentBundle("x"));
    EXPECT_EQ(ContentBundleBucket::GetLoadedContentBundle("x"), nullptr);
    EXPECT_FALSE(m_bucket->_IsContentBundleLoaded("x"));
    EXPECT_FALSE(m_bucket->_IsContentBundleLoading("x"));
    EXPECT_EQ(m_bucket->_OngoingAsyncLoaderCount(), 0);
    bool called = false;
    EXPECT_TRUE(ContentBundleBucket::RequestContentBundleManifestAsync([&] { called = true; }));
    EXPECT_FALSE(called);
}

} // namespace
