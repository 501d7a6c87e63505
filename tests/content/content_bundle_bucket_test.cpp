// The local bundle loader: paths by template, the three opening schemes,
// the salt from the bundle name (not the file name), the debug log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <unistd.h>

#include "content/bundles/content_bundle_bucket.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/os/file_system.h"

namespace {

namespace fs = std::filesystem;

// Sets up one bucket in a fresh scene over a temporary folder, and lets the tests write bundle
// files there and load them back by name. The loaders are static calls that take their key, offset
// and salt prefix from the bucket component, so a test changes their behaviour by changing
// m_bucket. The package path and the debug log are process-wide, so they are set on the way in and
// put back on the way out. Asynchronous loads move only when a test steps the engine's frames.
class ContentBundleBucketTest : public ::testing::Test {
protected:
    ContentBundleBucketTest()
    {
        // The process id keeps test processes that run side by side out of each other's folder.
        m_dir = fs::temp_directory_path() / ("vesk_bucket_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        os::FileSystem::SetPackageDataPath(m_dir.string());
        m_eng.CreateScene("Debug");
        m_bucket = engine::CreateObject("ContentBundleBucket")->AddComponent<ContentBundleBucket>();
        EncryptionSetting setting;
        // In decimal this key is 16909060 (16777216 + 131072 + 768 + 4), the text the AES tests
        // use as their password.
        setting.m_encryptKey = 0x01020304;
        setting.m_byteOffset = 16;
        m_bucket->m_encryptionSetting = setting;
        m_bucket->m_saltPrefix = "BUCKET-TEST-SALT!";
        ContentBundleDebugging::ResetForTesting();
        // The reset comes first, so the log starts empty with the panel present. Without a panel
        // the loads write no lines.
        ContentBundleDebugging::SetPanelExists(true);
        // One bundle with the single asset "A/x" of type "T" and six data bytes. Tests copy it and
        // disguise the copy in the way their scheme expects.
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
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // a load right after Put sees the whole file.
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
    // Without a setting there is no path and the key reads as 0, so the load answers null instead
    // of throwing.
    m_bucket->m_encryptionSetting.reset();
    EXPECT_EQ(ContentBundleBucket::GetBundlePath("abc"), "");
    EXPECT_EQ(m_bucket->encryptKey(), 0u);
    EXPECT_EQ(ContentBundleBucket::LoadFromFile("abc"), nullptr);
}

TEST_F(ContentBundleBucketTest, EachSchemeOpensItsOwnFile)
{
    std::vector<uint8_t> offset = m_plain;
    // The 16 filler bytes match m_byteOffset, so the real bundle starts exactly where LoadFromFile
    // begins to read.
    offset.insert(offset.begin(), 16, uint8_t{0xEE});
    Put("enoff.pmr", offset);
    std::vector<uint8_t> xored = m_plain;
    // XORs the copy in place with the numeric key. LoadFromMemory undoes it with the same key from
    // the setting.
    EncryptionInfoECB(0x01020304).XORData(&xored);
    Put("enxor.pmr", xored);
    std::vector<uint8_t> aes = m_plain;
    // Enciphers in place from position 0, with the decimal key text as password and a salt made of
    // the bucket's prefix and the bundle name. The length stays the same, so the vector can be
    // written as it is.
    EncryptionInfoAES::Create("16909060", BundleSalt("BUCKET-TEST-SALT!", "abc"))
        .info->Cipher(aes.data(), 0, static_cast<int32_t>(aes.size()), 0);
    Put("enabc.pmr", aes);
    ASSERT_NE(ContentBundleBucket::LoadFromFile("off"), nullptr);
    ASSERT_NE(ContentBundleBucket::LoadFromMemory("xor"), nullptr);
    ASSERT_NE(ContentBundleBucket::LoadFromStream("abc"), nullptr) << "the salt ends in the bundle name, not enabc.pmr";
    EXPECT_EQ(ContentBundleBucket::LoadFromStream("abc")->Find("A/x")->data, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    // Schemes crossed fail.
    EXPECT_EQ(ContentBundleBucket::LoadFromMemory("off"), nullptr);
    // The offset loader skips 16 bytes of ciphertext and finds more ciphertext, not a bundle.
    EXPECT_EQ(ContentBundleBucket::LoadFromFile("abc"), nullptr);
    EXPECT_EQ(ContentBundleBucket::LoadFromStream("missing"), nullptr);
}

TEST_F(ContentBundleBucketTest, AsynchronousLoadsAnswerOnALaterFrameWithTheBundleOrNone)
{
    std::vector<uint8_t> aes = m_plain;
    EncryptionInfoAES::Create("16909060", BundleSalt("BUCKET-TEST-SALT!", "abc"))
        .info->Cipher(aes.data(), 0, static_cast<int32_t>(aes.size()), 0);
    Put("enabc.pmr", aes);
    int calls = 0;
    std::shared_ptr<ContentBundle> opened;
    // Starts as a real bundle, so that finding null later proves the callback ran and delivered
    // null.
    std::shared_ptr<ContentBundle> missing = ContentBundle::Parse(m_plain, 0, "placeholder").bundle;
    EXPECT_TRUE(ContentBundleBucket::LoadFromStreamAsync("abc", [&](std::shared_ptr<ContentBundle> b) {
        ++calls;
        opened = b;
    }));
    // A missing file is still accepted as a request. The failure arrives through the callback, not
    // through the return value.
    EXPECT_TRUE(ContentBundleBucket::LoadFromMemoryAsync("missing", [&](std::shared_ptr<ContentBundle> b) {
        ++calls;
        missing = b;
    }));
    EXPECT_EQ(calls, 0) << "nothing answers inside the call";
    m_eng.StepFrames(3);
    EXPECT_EQ(calls, 2) << "each answers once";
    ASSERT_NE(opened, nullptr);
    EXPECT_NE(opened->Find("A/x"), nullptr);
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(ContentBundleDebugging::Lines().size(), 2u);
    // The text looked for is the Japanese word for "asynchronous", which sets these lines apart
    // from those of blocking loads.
    EXPECT_NE(ContentBundleDebugging::Lines()[0].text.find("非同期"), std::string::npos);
    // A bucket destroyed with a load under way never calls back.
    bool late = false;
    ContentBundleBucket::LoadFromStreamAsync("abc", [&](std::shared_ptr<ContentBundle>) { late = true; });
    // The object goes before a frame has run, so the load is still pending when its bucket
    // disappears.
    engine::Destroy(&m_bucket->GetSceneObject());
    m_eng.StepFrames(3);
    EXPECT_FALSE(late);
}

TEST_F(ContentBundleBucketTest, AssetWorkersKeepTheAssetsThatExistInRequestOrder)
{
    Put("enoff.pmr", [&] {
        std::vector<uint8_t> bytes = ContentBundle::Write({{"A/x", {"T", {1}}}, {"B/y", {"U", {2}}}});
        // The filler is zero here and 0xEE in the scheme test. The loader skips it by length and
        // does not look at its value.
        bytes.insert(bytes.begin(), 16, uint8_t{0});
        return bytes;
    }());
    using Type = ContentBundleBucket::LoadContentBundleType;
    using Assets = std::optional<std::vector<std::shared_ptr<const ContentAsset>>>;
    auto names = [](const Assets& a) {
        std::vector<std::string> out;
        // An empty optional and an empty list both give no names here, so the test for a missing
        // bundle checks has_value() instead.
        for (const auto& x : a.value_or(std::vector<std::shared_ptr<const ContentAsset>>{})) {
            out.push_back(x->name);
        }
        return out;
    };
    Assets block;
    // The blocking worker calls back before Run returns. "Z/none" is dropped without failing the
    // rest, and "B/y" stays ahead of "A/x" although the bundle was written the other way round.
    ContentBundleBucket::AssetLoadWorkerBlock("off", Type::LoadFromFile, {"B/y", "Z/none", "A/x"}, [&](Assets a) {
        block = std::move(a);
    }).Run();
    EXPECT_EQ(names(block), (std::vector<std::string>{"B/y", "A/x"}));
    // Starts as a present but empty list, so only a callback that delivers no value can clear it.
    Assets none = Assets(std::vector<std::shared_ptr<const ContentAsset>>{});
    ContentBundleBucket::AssetLoadWorkerBlock("missing", Type::LoadFromFile, {}, [&](Assets a) { none = a; }).Run();
    EXPECT_FALSE(none.has_value()) << "no bundle, no assets";

    Assets async;
    bool finished = false;
    auto worker = std::make_shared<ContentBundleBucket::AssetLoadWorkerAsync>(
        "off", Type::LoadFromFile, std::vector<std::string>{"B/y", "A/x"}, [&](Assets a) { async = std::move(a); });
    // Records whether the assets had already been delivered when the finish event fired, which
    // turns the order of the two callbacks into one flag.
    worker->m_onFinishEvent = [&](ContentBundleBucket::AssetLoadWorkerAsync&) { finished = async.has_value(); };
    auto task = worker->Run();
    EXPECT_FALSE(worker->IsComplete(false));
    m_eng.StepFrames(5);
    EXPECT_TRUE(worker->IsComplete(false));
    EXPECT_TRUE(finished) << "the callback runs before the finish";
    EXPECT_EQ(names(async), (std::vector<std::string>{"B/y", "A/x"}));
}

TEST_F(ContentBundleBucketTest, TheAssetCentreAddsEachNameOnceAndAnswersByType)
{
    ContentBundleBucket::AssetCentre centre;
    auto asset = [](const char* name, const char* type) {
        return std::make_shared<const ContentAsset>(ContentAsset{name, type, {}});
    };
    EXPECT_FALSE(centre.PushAsset("b", nullptr));
    EXPECT_TRUE(centre.PushAsset("b", asset("x", "T")));
    // The first asset keeps its place. The type checks below still find "T", so the refused push
    // did not overwrite it.
    EXPECT_FALSE(centre.PushAsset("b", asset("x", "U"))) << "the name is held";
    EXPECT_FALSE(centre.PushAssets("b", {}));
    // False does not mean nothing was stored: "y" is added although "x" is refused in the same
    // call. An empty list also answers false.
    EXPECT_FALSE(centre.PushAssets("b", {asset("y", "T"), asset("x", "T")})) << "one of them was held";
    EXPECT_NE(centre.GetAsset("y", "b"), nullptr) << "the new one went in";
    EXPECT_EQ(centre.GetAsset("x", "b")->type, "T");
    // A type given as third argument must match the held asset, otherwise the answer is null even
    // though the name is known.
    EXPECT_EQ(centre.GetAsset("x", "b", "U"), nullptr);
    EXPECT_NE(centre.GetAsset("x", "b", "T"), nullptr);
    EXPECT_EQ(centre.GetAsset("x", "other"), nullptr);
    EXPECT_EQ(centre.GetLoadedAssetNames(), (std::map<std::string, std::vector<std::string>>{{"b", {"x", "y"}}}));
    EXPECT_FALSE(centre.RemoveAsset("b", "none"));
    EXPECT_FALSE(centre.RemoveAsset("none", "x"));
    EXPECT_TRUE(centre.RemoveAsset("b", "x"));
    // "y" is still held at this point, so there is something to remove.
    EXPECT_TRUE(centre.RemoveAllAssets());
    EXPECT_TRUE(centre.GetLoadedAssetNames().empty());
    // The bucket holds no cache: its queries answer none.
    EXPECT_FALSE(m_bucket->_GetCachedAssetNames().has_value());
    EXPECT_EQ(m_bucket->GetCachedAsset("x", "b"), nullptr);
}

TEST_F(ContentBundleBucketTest, EveryLoadGoesToTheDebugLogWithItsResult)
{
    // The file has no filler. With the offset of 16 the first load starts inside the bundle and
    // fails; with offset 0 the second reads it from its start and succeeds.
    Put("enabc.pmr", m_plain);
    ContentBundleBucket::LoadFromFile("abc");
    m_bucket->m_encryptionSetting->m_byteOffset = 0;
    ContentBundleBucket::LoadFromFile("abc");
    ASSERT_EQ(ContentBundleDebugging::Lines().size(), 2u);
    EXPECT_EQ(ContentBundleDebugging::Lines()[0].bundleName, "abc");
    // The two words looked for mean "failure" and "success", in the order of the loads.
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
    // The request reports success, yet its callback has not run when the call returns.
    EXPECT_TRUE(ContentBundleBucket::RequestContentBundleManifestAsync([&] { called = true; }));
    EXPECT_FALSE(called);
    EXPECT_FALSE(ContentBundleBucket::LoadAssetAsync("b", "x"));
    EXPECT_FALSE(ContentBundleBucket::CacheAllAssetsAsync("b"));
    EXPECT_EQ(ContentBundleBucket::LoadAssetBlock("b", "x"), nullptr);
    EXPECT_TRUE(ContentBundleBucket::ContentBundleUnloadWorker().IsComplete(true));
}

} // namespace
