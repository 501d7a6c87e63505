// The second bundle provider against a loopback server: each opening scheme
// of the local loader's settings, retries, a missing loader's settings, and
// the names and addresses it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "content/bundles/content_bundle_bucket.h"
#include "content/bundles/simple_encrypted_bundle_provider.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "tests/content/loopback_content_server.h"

namespace {

namespace fs = std::filesystem;
using Type = EncryptionSetting::EncryptType;
using Mode = LoopbackContentServer::Mode;

// Each test gets its own directory, engine and server. Serve joins them: it enciphers a copy of
// m_plain, writes it into the directory the server was given, and answers a location whose address
// leads back to that file.
class SimpleBundleProviderTest : public ::testing::Test {
protected:
    SimpleBundleProviderTest()
    {
        // The process id and the test name keep test processes running at the same time out of
        // each other's files. The directory is cleared first because a process id can come round
        // again.
        m_dir = fs::temp_directory_path() /
            ("vesk_simple_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_eng.CreateScene("Debug");
        m_bucket = engine::CreateObject("ContentBundleBucket")->AddComponent<ContentBundleBucket>();
        // The AES case in Serve repeats this text as a literal. Change both together, or the key
        // made there no longer fits the loader's.
        m_bucket->m_saltPrefix = "SIMPLE-TEST-SALT!";
        m_setting.m_encryptKey = 0x0A0B0C0D;
        // Must equal the number of filler bytes Serve puts in front for ByteOffset, or the bundle
        // would be read from the wrong place.
        m_setting.m_byteOffset = 8;
        m_plain = ContentBundle::Write({{"A/x", {"T", {9, 8, 7}}}});
        m_server = std::make_unique<LoopbackContentServer>(m_dir);
    }
    ~SimpleBundleProviderTest() override
    {
        // The server goes before the directory it serves from is removed.
        m_server.reset();
        fs::remove_all(m_dir);
    }
    // Serves `name` enciphered by `type` and answers its location.
    engine::catalogue::BundleLocation Serve(const std::string& name, Type type)
    {
        // A copy, because the ciphers work in place and the scheme test calls Serve once for each
        // scheme with the same plain bundle.
        std::vector<uint8_t> bytes = m_plain;
        switch (type) {
        case Type::ECB: EncryptionInfoECB(m_setting.m_encryptKey).XORData(&bytes); break;
        case Type::ByteOffset: bytes.insert(bytes.begin(), 8, uint8_t{0x55}); break;
        case Type::Raw: break;
        case Type::AES:
            EncryptionInfoAES::Create(m_setting.Password(), BundleSalt("SIMPLE-TEST-SALT!", name))
                .info->Cipher(bytes.data(), 0, static_cast<int32_t>(bytes.size()), 0);
            break;
        }
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is whole before a request can reach it.
        std::ofstream(m_dir / (name + ".bundle"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        engine::catalogue::BundleLocation location;
        location.primaryKey = name;
        location.internalId = m_server->Address() + "/" + name + ".bundle";
        location.providerId = SimpleEncyptedContentBundleProvider::kId;
        location.options.timeout = 5;
        return location;
    }

    fs::path m_dir;
    engine::Engine m_eng;
    // Not owned: the component belongs to its scene object and this pointer dangles once that
    // object is destroyed. The last test does so and then points it at a new loader.
    ContentBundleBucket* m_bucket = nullptr;
    EncryptionSetting m_setting;
    std::vector<uint8_t> m_plain;
    std::unique_ptr<LoopbackContentServer> m_server;
};

TEST_F(SimpleBundleProviderTest, EachSchemeOfTheLoadersSettingsOpensTheDownload)
{
    for (Type type : {Type::ECB, Type::ByteOffset, Type::Raw, Type::AES}) {
        SCOPED_TRACE(static_cast<int>(type));
        m_setting.m_encryptType = type;
        // Set before Provide, as the provider takes the scheme from the loader and not from the
        // location.
        m_bucket->m_encryptionSetting = m_setting;
        const std::string name = "b" + std::to_string(static_cast<int>(type));
        const auto location = Serve(name, type);
        SimpleEncyptedContentBundleProvider provider;
        const auto provided = provider.Provide(location, nullptr);
        // A failed load must stop the test here, since the lines below dereference the bundle.
        ASSERT_TRUE(provided.ok) << provided.error;
        ASSERT_NE(provider.Provided(location.internalId), nullptr);
        // The AES salt ends in the address's file name without extension.
        EXPECT_EQ(provider.Provided(location.internalId)->Find("A/x")->data, (std::vector<uint8_t>{9, 8, 7}));
        provider.Release(location);
        EXPECT_EQ(provider.Provided(location.internalId), nullptr);
    }
    // A scheme other than the one the bytes were made with fails.
    m_setting.m_encryptType = Type::Raw;
    // The loader now says the bytes are plain while Serve runs them through XOR, so what arrives
    // is no readable bundle.
    m_bucket->m_encryptionSetting = m_setting;
    EXPECT_FALSE(SimpleEncyptedContentBundleProvider().Provide(Serve("crossed", Type::ECB), nullptr).ok);
}

TEST_F(SimpleBundleProviderTest, RetryCountOneOnAFailingAddressSendsTwoRequestsThenFailsNamingIt)
{
    // Without settings nothing would be requested at all, and the count below would stay at 0.
    m_bucket->m_encryptionSetting = m_setting;
    auto location = Serve("bad", Type::AES);
    // Retries come on top of the first try: 1 + 1 = 2 requests.
    location.options.retryCount = 1;
    m_server->SetMode("bad.bundle", Mode::Fail);
    SimpleEncyptedContentBundleProvider provider;
    const auto provided = provider.Provide(location, nullptr);
    EXPECT_FALSE(provided.ok);
    EXPECT_NE(provided.error.find(location.internalId), std::string::npos) << provided.error;
    EXPECT_EQ(m_server->Requests("bad.bundle"), 2);
}

TEST_F(SimpleBundleProviderTest, ALoadSteppedWithTheFramesAnswersOnlyWhenTheBytesAreIn)
{
    m_bucket->m_encryptionSetting = m_setting;
    // Slows the sending down, so that the download is still under way when the first step is
    // taken.
    m_server->SetChunkDelay(std::chrono::milliseconds(20));
    SimpleEncyptedContentBundleProvider provider;
    // The test names no scheme for m_setting, so these AES bytes open only while AES is the
    // default of EncryptionSetting.
    auto op = provider.ProvideAsync(Serve("slow", Type::AES));
    EXPECT_FALSE(op->Step(0)) << "a step never waits for the whole download";
    while (!op->Step(10)) {}
    EXPECT_TRUE(op->Result().ok) << op->Result().error;
}

TEST_F(SimpleBundleProviderTest, WithoutSettingsOrWithAnUnsafeNameOrAddressNothingIsRequested)
{
    // No settings on the loader: failed at once.
    SimpleEncyptedContentBundleProvider provider;
    EXPECT_FALSE(provider.Provide(Serve("a", Type::AES), nullptr).ok);
    // Takes the loader away altogether, where the check above had a loader without settings. A
    // frame is stepped before the next load.
    engine::Destroy(&m_bucket->GetSceneObject());
    m_eng.Step(1.0 / 60);
    EXPECT_FALSE(provider.Provide(Serve("a", Type::AES), nullptr).ok) << "no loader, no settings";
    EXPECT_EQ(m_server->TotalRequests(), 0);

    // A loader with settings is back, so each refusal below comes from the name or the address and
    // not from missing settings.
    m_bucket = engine::CreateObject("ContentBundleBucket")->AddComponent<ContentBundleBucket>();
    m_bucket->m_encryptionSetting = m_setting;
    // The first row pairs a good address with a key that climbs out of its directory. The others
    // pair a good key with a bad address: a space in the file name, a foreign host over plain
    // http, and a loopback address that is only the user part before the @, with the foreign host
    // behind it.
    const struct {
        std::string key;
        std::string id;
    } refused[] = {{"../x", Serve("a", Type::AES).internalId},
                   {"a", m_server->Address() + "/a b.bundle"},
                   {"a", "http://example.com/a.bundle"},
                   {"a", "http://127.0.0.1@example.com/a.bundle"}};
    for (const auto& r : refused) {
        engine::catalogue::BundleLocation location;
        location.primaryKey = r.key;
        location.internalId = r.id;
        const auto provided = provider.Provide(location, nullptr);
        EXPECT_FALSE(provided.ok) << r.key << " " << r.id;
    }
    EXPECT_EQ(m_server->TotalRequests(), 0);
}

} // namespace
