// The content loader front end and the enciphered-bundle providers against a
// loopback content server: catalogue updates, size queries, downloads with
// their status, the file cache's rules and the faults it mends (temporary
// names, damaged copies deleted, older versions removed, unsafe names and
// addresses refused, retries and time-outs).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unistd.h>

#include "content/bundles/asset_loader.h"
#include "content/bundles/encrypted_bundle_provider.h"
#include "content/bundles/simple_encrypted_bundle_provider.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/http/http_client.h"
#include "platform/os/file_system.h"
#include "tests/content/loopback_content_server.h"
#include "tools/packer/bundle_packer.h"

namespace {

namespace fs = std::filesystem;
using engine::catalogue::BundleCatalogue;
using Mode = LoopbackContentServer::Mode;

// Runs the loader against a real HTTP server on the loopback address. Setting up packs three small
// bundles, serves them and points the catalogue at that server; tearing down puts the shared
// static state back. Most tests go through Update, QuerySize and Download in that order, because a
// download needs the list that a size query above 0 keeps. These helpers register a callback,
// start the operation and step frames until it answers. Expected names and sizes come from
// m_catalogue, the packer's own result, so they follow the content when a test packs again.
class ContentDownloadTest : public ::testing::Test {
protected:
    ContentDownloadTest()
    {
        // Process id and test name together give each test its own folder, even when several test
        // processes run at once.
        m_root = fs::temp_directory_path() /
            ("vesk_dl_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id may have left, since an old
        // cached file would change the sizes and request counts.
        fs::remove_all(m_root);
        fs::create_directories(m_root / "assets");
        fs::create_directories(m_root / "data");
        os::FileSystem::SetPersistentDataPath((m_root / "data").string());
        m_cipher.setting.m_encryptKey = 777;
        m_cipher.saltPrefix = "DOWNLOAD-TEST-S17";
        WriteAssets("1");
        // Packing comes before the server starts, so the served folder is filled by then, and
        // m_catalogue is ready for the expectations.
        Pack();
        m_server = std::make_unique<LoopbackContentServer>(m_root / "served");
        BundleCatalogue::ResetForTesting();
        BundleCatalogue::SetContentAddress(m_server->Address());
        AssetLoader::ResetForTesting();
        EncryptedContentBundleResourceFilestream::ResetForTesting();
        EncryptedContentBundleResourceMemorystream::ResetForTesting();
        OpenedBundles::Clear();
        m_eng.CreateScene("Test");
        m_loader = engine::CreateObject("AssetLoader")->AddComponent<AssetLoader>();
        BundleCipherState::Set(m_cipher);
        // From here the log text is collected in m_log, where tests look for error messages. The
        // sink that was set before is kept for the destructor.
        m_previousSink = engine::Log::SetSink([this](const engine::LogEntry& entry) { m_log += entry.text + "\n"; });
    }
    ~ContentDownloadTest() override
    {
        // The sink captures this fixture and writes to m_log, so it is taken out before the
        // members are destroyed.
        engine::Log::SetSink(m_previousSink);
        // The server stops before the folder it serves from is deleted.
        m_server.reset();
        AssetLoader::ResetForTesting();
        BundleCatalogue::ResetForTesting();
        fs::remove_all(m_root);
    }

    // Three bundles ("a", "b", "c"), every entry under the preload label.
    void WriteAssets(const std::string& version)
    {
        for (const char* folder : {"a", "b", "c"}) {
            fs::create_directories(m_root / "assets" / folder);
            // The 3000 letters of padding are the folder's own letter, so the bundles differ in
            // content. The version text changes content and length, which lets a test publish an
            // update.
            std::ofstream(m_root / "assets" / folder / "x.json")
                << R"({"folder": ")" << folder << R"(", "version": ")" << version << R"(", "pad": ")"
                << std::string(3000, folder[0]) << "\"}";
        }
        std::ofstream(m_root / "assets" / "catalogue.json") << R"({"entries": [
            {"address": "A/x", "labels": ["Preload"], "type": "T", "file": "a/x.json"},
            {"address": "B/x", "labels": ["Preload"], "type": "T", "file": "b/x.json"},
            {"address": "C/x", "labels": ["Preload"], "type": "T", "file": "c/x.json"}]})";
    }
    // May be called again within a test. Retry count and time-out are written into the catalogue,
    // so changing m_retryCount or m_timeout has no effect until Pack has run and the loader has
    // updated.
    void Pack()
    {
        tools::PackRequest request;
        request.assetsRoot = (m_root / "assets").string();
        request.indexFiles = {"catalogue.json"};
        request.outDir = (m_root / "served").string();
        request.cipher = m_cipher;
        request.retryCount = m_retryCount;
        request.timeout = m_timeout;
        const tools::PackResult packed = tools::PackContent(request);
        ASSERT_TRUE(packed.ok) << packed.error;
        m_catalogue = packed.catalogue;
    }
    // The size expected for an empty cache: the sum of the bundle sizes the packer recorded.
    int64_t TotalSize() const
    {
        int64_t total = 0;
        for (const auto& b : m_catalogue.bundles) {
            total += b.options.bundleSize;
        }
        return total;
    }
    // Finds a bundle by the first letter of its name, as the rest holds a checksum that changes
    // with the content. The reference points into m_catalogue, which Pack replaces, so copy the
    // name if it must outlive another Pack. An unknown letter throws, as there is no string to
    // refer to.
    const std::string& BundleName(char folder) const
    {
        for (const auto& b : m_catalogue.bundles) {
            if (b.name[0] == folder) {
                return b.name;
            }
        }
        throw std::logic_error("no bundle");
    }
    fs::path CacheDir() const { return EncryptedContentBundleResourceFilestream::cacheDir(); }

    // Runs frames until `done` (bounded by the wall clock: a download's
    // time-outs are real seconds). Answers the frames it took.
    int StepUntil(const std::function<bool()>& done)
    {
        const auto start = std::chrono::steady_clock::now();
        int frames = 0;
        // Gives up after 30 seconds without failing. Callers have to check their own condition
        // afterwards.
        while (!done() && std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
            // Engine time advances by a fixed sixtieth of a second per step, however long the step
            // took. The short sleep below gives the network real time to move between frames.
            m_eng.Step(1.0 / 60);
            ++frames;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return frames;
    }
    std::pair<bool, int32_t> Update()
    {
        std::optional<std::pair<bool, int32_t>> answer;
        // Registered before the start, so the answer cannot be missed.
        AssetLoader::updateCatalogsFinished.push_back([&](bool ok, int32_t n) { answer = {ok, n}; });
        AssetLoader::UpdateCatalogs();
        StepUntil([&] { return answer.has_value(); });
        // The count of -1 marks a wait that ran out of time. A refused catalogue answers {false,
        // 0}, so the two can be told apart.
        return answer.value_or(std::pair<bool, int32_t>{false, -1});
    }
    std::pair<bool, int64_t> QuerySize()
    {
        std::optional<std::pair<bool, int64_t>> answer;
        AssetLoader::queryDownloadSizeFinished.push_back([&](bool ok, int64_t n) { answer = {ok, n}; });
        AssetLoader::QueryDownloadSize();
        StepUntil([&] { return answer.has_value(); });
        return answer.value_or(std::pair<bool, int64_t>{false, -1});
    }
    // Needs a QuerySize above 0 first; without a kept list DownloadDependencies throws. A wait
    // that runs out counts as a failed download.
    bool Download()
    {
        std::optional<bool> answer;
        AssetLoader::downloadDependenciesFinished.push_back([&](bool ok) { answer = ok; });
        AssetLoader::DownloadDependencies();
        m_downloadFrames = StepUntil([&] { return answer.has_value(); });
        return answer.value_or(false);
    }
    // Frames the last Download call stepped through.
    int m_downloadFrames = 0;

    fs::path m_root;
    BundleCipherConfig m_cipher;
    // These defaults are set before the constructor's body runs, so its first Pack already writes
    // 2 retries and 10 seconds into the catalogue.
    int m_retryCount = 2;
    int m_timeout = 10;
    // What the packer produced last. It is not the loader's own copy, which changes only through
    // an update.
    engine::catalogue::RemoteCatalogue m_catalogue;
    std::unique_ptr<LoopbackContentServer> m_server;
    engine::Engine m_eng;
    AssetLoader* m_loader = nullptr;
    engine::Log::Sink m_previousSink;
    std::string m_log;
};

TEST_F(ContentDownloadTest, AnEmptyCacheDownloadsEverythingWithProgressThenOpensFromTheCache)
{
    // The 1 counts the catalogues that changed. A second update with nothing new gives 0 and still
    // succeeds.
    EXPECT_EQ(Update(), (std::pair<bool, int32_t>{true, 1}));
    EXPECT_EQ(QuerySize(), (std::pair<bool, int64_t>{true, TotalSize()}));
    std::vector<engine::catalogue::DownloadStatus> seen;
    AssetLoader::downloadStatusChanged = [&](const engine::catalogue::DownloadStatus& s) { seen.push_back(s); };
    ASSERT_TRUE(Download()) << m_log;
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().downloadedBytes, TotalSize());
    EXPECT_EQ(seen.back().totalBytes, TotalSize());
    EXPECT_TRUE(seen.back().isDone);
    // Compares each report with the one before, so it starts at index 1. Progress may repeat a
    // value but must not fall.
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_GE(seen[i].downloadedBytes, seen[i - 1].downloadedBytes);
    }
    EXPECT_FALSE(AssetLoader::operationInProgress());
    EXPECT_EQ(AssetLoader::GetDownloadStatus().totalBytes, 0) << "no download runs";
    for (const auto& b : m_catalogue.bundles) {
        EXPECT_TRUE(fs::exists(CacheDir() / b.name)) << b.name;
        EXPECT_FALSE(fs::exists(CacheDir() / (b.name + ".part"))) << b.name;
        // One request per bundle shows that the download wrote the file and opened it without
        // fetching it again.
        EXPECT_EQ(m_server->Requests(b.name), 1) << b.name;
        ASSERT_NE(OpenedBundles::Find(b.name), nullptr);
    }
    EXPECT_NE(OpenedBundles::Find(BundleName('b'))->Find("B/x"), nullptr);
    // The next check finds nothing to download and asks the server for no bundle.
    const int before = m_server->TotalRequests();
    EXPECT_EQ(Update(), (std::pair<bool, int32_t>{true, 0}));
    EXPECT_EQ(QuerySize(), (std::pair<bool, int64_t>{true, 0}));
    EXPECT_THROW(AssetLoader::DownloadDependencies(), std::runtime_error) << "a size of 0 keeps no list";
    // A cached bundle opens without a request.
    EncryptedContentBundleProviderFilestream provider;
    std::vector<engine::catalogue::BundleLocation> locations;
    std::string error;
    // The label is on one entry in each of the three bundles, so it resolves to three locations.
    ASSERT_TRUE(BundleCatalogue::LoadResourceLocations("Preload", locations, error)) << error;
    ASSERT_EQ(locations.size(), 3u);
    EXPECT_TRUE(provider.Provide(locations[0], nullptr).ok);
    // The one extra request is the second Update reading the catalogue. The size query and the
    // provider's load added none.
    EXPECT_EQ(m_server->TotalRequests(), before + 1) << "only the catalogue was fetched";
}

TEST_F(ContentDownloadTest, OperationsAnswerOverTheFramesNotInsideTheirCall)
{
    std::optional<bool> updated;
    AssetLoader::updateCatalogsFinished.push_back([&](bool ok, int32_t) { updated = ok; });
    AssetLoader::UpdateCatalogs();
    EXPECT_FALSE(updated.has_value()) << "the update answers on a later frame";
    EXPECT_TRUE(AssetLoader::operationInProgress());
    // Only one operation may run at a time. A query started during the update throws instead of
    // waiting in line.
    EXPECT_THROW(AssetLoader::QueryDownloadSize(), std::runtime_error);
    StepUntil([&] { return updated.has_value(); });
    ASSERT_EQ(updated, std::optional<bool>(true));
    ASSERT_EQ(QuerySize().second, TotalSize());

    // The download's status moves while the frames run; the server sends a
    // bundle in small pieces, so it takes several frames.
    m_server->SetChunkDelay(std::chrono::milliseconds(5));
    std::optional<bool> done;
    std::vector<int64_t> statusSeenByFrames;
    AssetLoader::downloadDependenciesFinished.push_back([&](bool ok) { done = ok; });
    AssetLoader::DownloadDependencies();
    EXPECT_FALSE(done.has_value());
    // The condition is tested once before each step, so it also serves to sample the status frame
    // by frame.
    StepUntil([&] {
        statusSeenByFrames.push_back(AssetLoader::GetDownloadStatus().downloadedBytes);
        return done.has_value();
    });
    ASSERT_EQ(done, std::optional<bool>(true)) << m_log;
    std::sort(statusSeenByFrames.begin(), statusSeenByFrames.end());
    // Removing repeats needs sorted values. What remains is the number of distinct readings: a
    // status that jumped from 0 straight to the full size would leave 2, too few for the check
    // below.
    statusSeenByFrames.erase(std::unique(statusSeenByFrames.begin(), statusSeenByFrames.end()),
                             statusSeenByFrames.end());
    EXPECT_GT(statusSeenByFrames.size(), 3u) << "the frames saw the bytes arrive";
    EXPECT_EQ(AssetLoader::GetDownloadStatus().totalBytes, 0) << "no download runs";
}

TEST_F(ContentDownloadTest, ALoaderDestroyedMidDownloadCancelsItAndLeavesNoTemporaryFile)
{
    ASSERT_TRUE(Update().first);
    ASSERT_GT(QuerySize().second, 0);
    const std::string a = BundleName('a');
    // A stalled transfer keeps the temporary file in place, so the loader can be destroyed while
    // the download is under way.
    m_server->SetMode(a, Mode::Stall);
    AssetLoader::DownloadDependencies();
    StepUntil([&] { return fs::exists(CacheDir() / (a + ".part")); });
    // Checked again because StepUntil also returns when its time has run out.
    ASSERT_TRUE(fs::exists(CacheDir() / (a + ".part")));
    engine::Destroy(&m_loader->GetSceneObject());
    // One frame is enough for the destruction to take effect, cancel the transfer and remove the
    // temporary file.
    m_eng.Step(1.0 / 60);
    EXPECT_FALSE(fs::exists(CacheDir() / (a + ".part")));
    EXPECT_FALSE(fs::exists(CacheDir() / a));
    EXPECT_FALSE(AssetLoader::operationInProgress());
}

TEST_F(ContentDownloadTest, AFailingBundleIsAskedRetryCountPlusOneTimesAndTheNextCheckFetchesItAgain)
{
    const std::string b = BundleName('b');
    m_server->SetMode(b, Mode::Fail);
    ASSERT_TRUE(Update().first);
    ASSERT_EQ(QuerySize().second, TotalSize());
    EXPECT_FALSE(Download());
    // With m_retryCount at 2 this is 3 requests: the first try and two retries.
    EXPECT_EQ(m_server->Requests(b), m_retryCount + 1);
    EXPECT_FALSE(fs::exists(CacheDir() / b));
    EXPECT_FALSE(fs::exists(CacheDir() / (b + ".part")));
    EXPECT_NE(m_log.find("HTTP 500"), std::string::npos) << m_log;
    // The failed download dropped the kept list; the next check counts b again.
    m_server->SetMode(b, Mode::Serve);
    ASSERT_TRUE(Update().first);
    const int64_t left = QuerySize().second;
    // A lower bound only, as the test does not fix how much of the other bundles was cached before
    // b failed.
    EXPECT_GE(left, m_catalogue.FindBundle(b)->options.bundleSize);
    ASSERT_TRUE(Download()) << m_log;
    EXPECT_TRUE(fs::exists(CacheDir() / b));
}

// A bundle opened directly (not through the dependency download) while it
// is not in the cache: a failing address is asked the retry count and once
// more, then the load fails naming it and leaves nothing in the cache; once
// the server answers, the next direct load fetches and keeps it.
TEST_F(ContentDownloadTest, ADirectLoadOfAnUncachedBundleRetriesThenFailsAndLaterFetchesIt)
{
    ASSERT_TRUE(Update().first);
    const std::string a = BundleName('a');
    std::vector<engine::catalogue::BundleLocation> locations;
    std::string error;
    // Looks up one entry by its address instead of the preload label, so the first location is the
    // bundle a.
    ASSERT_TRUE(BundleCatalogue::LoadResourceLocations("A/x", locations, error)) << error;
    ASSERT_FALSE(fs::exists(CacheDir() / a));
    m_server->SetMode(a, Mode::Fail);
    // Provide fetches within the call, so no frames are stepped and the result can be read at
    // once.
    const auto failed = EncryptedContentBundleProviderFilestream().Provide(locations[0], nullptr);
    EXPECT_FALSE(failed.ok);
    EXPECT_NE(failed.error.find(a), std::string::npos) << failed.error;
    EXPECT_EQ(m_server->Requests(a), m_retryCount + 1);
    EXPECT_FALSE(fs::exists(CacheDir() / a));
    EXPECT_FALSE(fs::exists(CacheDir() / (a + ".part")));
    m_server->SetMode(a, Mode::Serve);
    const auto fetched = EncryptedContentBundleProviderFilestream().Provide(locations[0], nullptr);
    EXPECT_TRUE(fetched.ok) << fetched.error;
    // The server's count runs on: 3 requests from the failed load plus 1 that succeeds make 4.
    EXPECT_EQ(m_server->Requests(a), m_retryCount + 2);
    EXPECT_TRUE(fs::exists(CacheDir() / a));
}

TEST_F(ContentDownloadTest, ATruncatedDownloadLeavesNothingUnderTheFinalName)
{
    const std::string c = BundleName('c');
    // The server ends this bundle early. The loader has to notice the short body, try again and
    // drop the partial file each time.
    m_server->SetMode(c, Mode::Truncate);
    ASSERT_TRUE(Update().first);
    ASSERT_GT(QuerySize().second, 0);
    EXPECT_FALSE(Download());
    EXPECT_FALSE(fs::exists(CacheDir() / c));
    EXPECT_FALSE(fs::exists(CacheDir() / (c + ".part")));
    EXPECT_EQ(m_server->Requests(c), m_retryCount + 1);
    m_server->SetMode(c, Mode::Serve);
    ASSERT_TRUE(Update().first);
    // The exact size of c shows that a and b stayed in the cache although the download as a whole
    // failed.
    EXPECT_EQ(QuerySize().second, m_catalogue.FindBundle(c)->options.bundleSize) << "only c is left to fetch";
}

TEST_F(ContentDownloadTest, AStalledServerTimesOutWithAnError)
{
    m_retryCount = 0;
    m_timeout = 1;
    // The shorter limits reach the loader only through a newly packed catalogue, so this comes
    // before Update.
    Pack();
    const std::string a = BundleName('a');
    m_server->SetMode(a, Mode::Stall);
    ASSERT_TRUE(Update().first);
    ASSERT_GT(QuerySize().second, 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Download());
    // One try of 1 second should end well within 4 seconds. The fixture's usual limit of 10
    // seconds would not.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    EXPECT_NE(m_log.find("timed out"), std::string::npos) << m_log;
    EXPECT_FALSE(fs::exists(CacheDir() / a));
}

TEST_F(ContentDownloadTest, ACatalogueNamingAPathIsRefused)
{
    for (const char* name : {"../x", "/etc/hostname", "sub/x", ".."}) {
        // Each round starts from a fresh copy of the good catalogue, so only one bad name is
        // tested at a time.
        nlohmann::json doc = nlohmann::json::parse(engine::catalogue::WriteRemoteCatalogue(m_catalogue));
        doc["bundles"][0]["name"] = name;
        // Entries that point at the renamed bundle are changed too. Otherwise the catalogue would
        // name an unknown bundle, and could be refused for that instead of for the path.
        for (auto& e : doc["entries"]) {
            if (e["bundle"] == m_catalogue.bundles[0].name) {
                e["bundle"] = name;
            }
        }
        std::ofstream(m_root / "served" / tools::kRemoteCatalogueFile) << doc.dump();
        // The 0 shows that the update answered with a refusal and did not run out of time.
        EXPECT_EQ(Update(), (std::pair<bool, int32_t>{false, 0})) << name;
        EXPECT_NE(m_log.find("safe set"), std::string::npos) << name << m_log;
        // A refused catalogue must not become the current one, not even in part.
        EXPECT_FALSE(BundleCatalogue::Current().has_value()) << name;
    }
    // A remote catalogue's location that names a local file is never opened.
    engine::catalogue::BundleLocation local;
    // The path leads to a bundle that really exists on disk, so the load must be refused for being
    // local, not for a missing file.
    local.internalId = (m_root / "served" / m_catalogue.bundles[0].name).string();
    local.providerId = EncryptedContentBundleProviderFilestream::kId;
    const auto provided = EncryptedContentBundleProviderFilestream().Provide(local, nullptr);
    EXPECT_FALSE(provided.ok);
    EXPECT_NE(provided.error.find("local path"), std::string::npos) << provided.error;
}

TEST_F(ContentDownloadTest, ACachedBundleThatFailsToOpenIsDeletedAndFetchedAgain)
{
    ASSERT_TRUE(Update().first);
    ASSERT_GT(QuerySize().second, 0);
    ASSERT_TRUE(Download()) << m_log;
    const std::string a = BundleName('a');
    {
        // Opening for both reading and writing keeps the existing content. The seek goes to the
        // last byte and put replaces it, so the length stays right and only the checksum can show
        // the damage. The inner block closes the file before the bundle is opened.
        std::fstream f(CacheDir() / a, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(-1, std::ios::end);
        f.put('\0');
    }
    std::vector<engine::catalogue::BundleLocation> locations;
    std::string error;
    ASSERT_TRUE(BundleCatalogue::LoadResourceLocations("A/x", locations, error));
    const auto provided = EncryptedContentBundleProviderFilestream().Provide(locations[0], nullptr);
    EXPECT_FALSE(provided.ok);
    EXPECT_NE(provided.error.find("CRC"), std::string::npos) << provided.error;
    EXPECT_FALSE(fs::exists(CacheDir() / a));
    // With the damaged copy deleted, a is the only bundle the query counts.
    EXPECT_EQ(QuerySize().second, m_catalogue.FindBundle(a)->options.bundleSize);
    ASSERT_TRUE(Download());
    // One request from each of the two downloads. The failed open in between did not fetch by
    // itself.
    EXPECT_EQ(m_server->Requests(a), 2);
}

TEST_F(ContentDownloadTest, AfterADownloadOlderVersionsOfEachBundleAreRemoved)
{
    fs::create_directories(CacheDir());
    const std::string a = BundleName('a');
    // The first two are older copies of bundle a, one of them unfinished. The others only look
    // related: a clean-up that matched the start "a_" would also take "a_x_1", and one that
    // matched "a" would take "ab_1".
    for (const char* name : {"a_00000000", "a_00000000.part", "a_x_1", "ab_1", "other"}) {
        std::ofstream(CacheDir() / name) << "old";
    }
    ASSERT_TRUE(Update().first);
    ASSERT_GT(QuerySize().second, 0);
    ASSERT_TRUE(Download());
    EXPECT_FALSE(fs::exists(CacheDir() / "a_00000000"));
    EXPECT_FALSE(fs::exists(CacheDir() / "a_00000000.part"));
    EXPECT_TRUE(fs::exists(CacheDir() / a));
    for (const char* kept : {"a_x_1", "ab_1", "other"}) {
        EXPECT_TRUE(fs::exists(CacheDir() / kept)) << kept;
    }
    // The list of freshly downloaded names is used up by the clean-up, so a later one does not
    // start from old entries.
    EXPECT_TRUE(EncryptedContentBundleResourceFilestream::DownloadedContentBundleNames().empty());
}

TEST_F(ContentDownloadTest, TheCleanUpKeepsTheJustDownloadedBundleWhoseNameHoldsADot)
{
    // A folder "d.v2" packs into the bundle "d.v2_<crc>", a name the safe set
    // allows; served as "d.v2_<crc>.bundle", its cached copy is "d.v2_<crc>".
    // The older version goes, the download itself stays.
    fs::create_directories(m_root / "assets" / "d.v2");
    std::ofstream(m_root / "assets" / "d.v2" / "x.json") << R"({"folder": "d.v2"})";
    // Replaces the three usual entries, so the new pack holds the single bundle d.
    std::ofstream(m_root / "assets" / "catalogue.json") << R"({"entries": [
        {"address": "D/x", "labels": ["Preload"], "type": "T", "file": "d.v2/x.json"}]})";
    Pack();
    const std::string d = BundleName('d');
    ASSERT_NE(d.find('.'), std::string::npos) << d;
    const fs::path served = m_root / "served";
    // The served file and its name in the catalogue have to change together, or the request would
    // find no file.
    fs::rename(served / d, served / (d + ".bundle"));
    std::string text = os::FileSystem::ReadAllText((served / "catalogue_remote.json").string()).value();
    // The search includes both quotes, so only a whole JSON string equal to the name matches.
    // Replacing from at + 1 keeps the opening quote, and the longer name no longer matches because
    // ".bundle" stands before the closing quote, so the loop moves on and ends.
    for (size_t at = text.find('"' + d + '"'); at != std::string::npos; at = text.find('"' + d + '"', at + 1)) {
        text.replace(at + 1, d.size(), d + ".bundle");
    }
    ASSERT_TRUE(os::FileSystem::WriteAllText((served / "catalogue_remote.json").string(), text));
    fs::create_directories(CacheDir());
    std::ofstream(CacheDir() / "d.v2_00000000") << "old";
    ASSERT_TRUE(Update().first);
    ASSERT_GT(QuerySize().second, 0);
    ASSERT_TRUE(Download()) << m_log;
    EXPECT_TRUE(fs::exists(CacheDir() / d));
    EXPECT_FALSE(fs::exists(CacheDir() / "d.v2_00000000"));
}

TEST_F(ContentDownloadTest, AKeptSizeAnswersAtOnceUntilACatalogueUpdateChangesTheContent)
{
    ASSERT_TRUE(Update().first);
    const auto first = QuerySize();
    ASSERT_EQ(first.second, TotalSize());
    // Removed bundles would make a fresh query fail; a kept list does not ask.
    fs::remove_all(CacheDir());
    // The first query found an empty cache and kept its list, so the second answers the same pair
    // from that list.
    EXPECT_EQ(QuerySize(), first);
    // New content: the catalogue changes, and the size is asked anew.
    WriteAssets("2-with-a-longer-version-text");
    Pack();
    EXPECT_EQ(Update(), (std::pair<bool, int32_t>{true, 1}));
    EXPECT_EQ(QuerySize(), (std::pair<bool, int64_t>{true, TotalSize()}));
    // Without this check a stale answer could pass as a new one if both packs happened to have the
    // same total size.
    EXPECT_NE(first.second, TotalSize());
}

TEST_F(ContentDownloadTest, MisuseThrowsTheLoadersMessages)
{
    try {
        AssetLoader::DownloadDependencies();
        FAIL() << "no kept size";
    } catch (const std::runtime_error& e) {
        // The whole text is compared, so the thrown message must match letter for letter.
        EXPECT_STREQ(e.what(), "Download size must be queried before downloading depencies");
    }
    engine::Destroy(&m_loader->GetSceneObject());
    // After this frame the loader no longer counts as the current instance, and starting an
    // operation throws instead of doing nothing.
    m_eng.Step(1.0f / 60);
    try {
        AssetLoader::UpdateCatalogs();
        FAIL() << "no loader";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "AssetLoader instance not set");
    }
    EXPECT_FALSE(AssetLoader::operationInProgress());
}

TEST_F(ContentDownloadTest, TheProvidersAreRegisteredOnce)
{
    ASSERT_TRUE(Update().first);
    QuerySize();
    ASSERT_TRUE(Update().first);
    // Two updates and a query would give a larger number if the providers were added anew each
    // time.
    EXPECT_EQ(BundleCatalogue::ProviderCount(), 3u);
    // Each of the three, the plain one included, is there for a catalogue
    // location that names it.
    for (const char* id : {EncryptedContentBundleProviderFilestream::kId,
                           EncryptedContentBundleProviderMemorystream::kId, SimpleEncyptedContentBundleProvider::kId}) {
        EXPECT_NE(BundleCatalogue::FindProvider(id), nullptr) << id;
    }
}

TEST_F(ContentDownloadTest, AMemoryBundleProvidedTwiceIsDownloadedOnce)
{
    ASSERT_TRUE(Update().first);
    std::vector<engine::catalogue::BundleLocation> locations;
    std::string error;
    ASSERT_TRUE(BundleCatalogue::LoadResourceLocations("B/x", locations, error));
    EncryptedContentBundleProviderMemorystream memory;
    EXPECT_TRUE(memory.Provide(locations[0], nullptr).ok);
    // The second call must be served from the bundle already held in contentBundles, which is why
    // the server sees one request.
    EXPECT_TRUE(memory.Provide(locations[0], nullptr).ok);
    EXPECT_EQ(m_server->Requests(BundleName('b')), 1);
    EXPECT_EQ(EncryptedContentBundleResourceMemorystream::contentBundles().count(BundleName('b')), 1u);
}

TEST_F(ContentDownloadTest, ADownloadTakesItsFinalNameOnlyWhenComplete)
{
    const std::string a = BundleName('a');
    const fs::path target = m_root / "data" / "downloaded";
    bool finalNameDuring = false;
    bool temporaryDuring = false;
    engine::http::GetOptions options;
    // Called while the data arrives, which is the only time the temporary name can be seen. Each
    // flag stays true once set, so a single sighting of the final name is enough to fail the test.
    options.progress = [&](int64_t received, int64_t) {
        if (received > 0) {
            finalNameDuring = finalNameDuring || fs::exists(target);
            temporaryDuring = temporaryDuring || fs::exists(target.string() + ".part");
        }
    };
    // Uses the HTTP client directly, without loader or catalogue. The call returns when the
    // transfer is over, so the flags are final after it.
    const auto got = engine::http::GetToFile(m_server->Address() + "/" + a, target.string(), options);
    ASSERT_TRUE(got.ok) << got.error;
    EXPECT_TRUE(temporaryDuring);
    EXPECT_FALSE(finalNameDuring);
    EXPECT_EQ(static_cast<int64_t>(fs::file_size(target)), m_catalogue.FindBundle(a)->options.bundleSize);
    EXPECT_FALSE(fs::exists(target.string() + ".part"));
    // A failed one leaves an earlier file under the final name as it was.
    m_server->SetMode(a, Mode::Truncate);
    EXPECT_FALSE(engine::http::GetToFile(m_server->Address() + "/" + a, target.string(), options).ok);
    // The full size shows that the cut-off transfer did not replace or shorten the earlier copy.
    EXPECT_EQ(static_cast<int64_t>(fs::file_size(target)), m_catalogue.FindBundle(a)->options.bundleSize);
    EXPECT_FALSE(fs::exists(target.string() + ".part"));
}

TEST_F(ContentDownloadTest, AKeptCatalogueHashWithoutItsCatalogueIsDeletedAtWake)
{
    const fs::path folder = BundleCatalogue::CatalogueCacheFolder();
    fs::create_directories(folder / "sub");
    // A hash with no catalog.json in the folder. On its own it would describe a catalogue that is
    // no longer there.
    std::ofstream(folder / "sub" / "catalog.hash") << "h";
    std::ofstream(folder / "other.txt") << "t";
    // Every loader that wakes looks, the second one too (which then goes).
    engine::CreateObject("SecondLoader")->AddComponent<AssetLoader>();
    EXPECT_FALSE(fs::exists(folder / "sub" / "catalog.hash"));
    // The clean-up takes unrelated files as well and goes down into subfolders, but leaves the
    // folders themselves.
    EXPECT_FALSE(fs::exists(folder / "other.txt"));
    EXPECT_TRUE(fs::is_directory(folder / "sub")) << "the folders stay";
    // With its catalogue beside it, the hash stays.
    std::ofstream(folder / "sub" / "catalog.hash") << "h";
    // The catalogue lies in the cache folder and the hash one level below in "sub", and that is
    // enough for the hash to be kept.
    std::ofstream(folder / "catalog.json") << "{}";
    engine::CreateObject("ThirdLoader")->AddComponent<AssetLoader>();
    EXPECT_TRUE(fs::exists(folder / "sub" / "catalog.hash"));
}

TEST(ContentAddresses, HttpsAnywhereAndPlainHttpOnlyOnLoopback)
{
    const std::pair<const char*, bool> cases[] = {
        {"https://cdn.example.com/c/x", true},
        {"http://127.0.0.1:8080/x", true},
        {"http://localhost/x", true},
        {"http://[::1]:9/x", true},
        {"http://cdn.example.com/x", false},
        {"http://127.0.0.1.evil.example/x", false},
        {"http://127.0.0.1@evil.example/x", false},
        {"ftp://127.0.0.1/x", false},
        {"file:///etc/hostname", false},
        {"/etc/hostname", false},
        {"https://", false},
    };
    for (const auto& [url, allowed] : cases) {
        EXPECT_EQ(engine::http::IsAllowedRemoteUrl(url), allowed) << url;
    }
    // The download call applies the same rule itself, and its error mentions https so that the
    // reason is clear.
    const auto refused = engine::http::GetToMemory("http://cdn.example.com/x", {});
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.error.find("https"), std::string::npos);
}

} // namespace
