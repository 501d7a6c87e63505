// The content update flow against a loopback content server: the check's
// answers and the state table, the size texts, the guidance, confirmation
// and error dialogs, the queued scene changes, and the faults it mends (a
// failed size query answers, no handler is left on the static events, the
// finished flag belongs to the running download).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>
#include <unistd.h>

#include "app/asset_dl_manager.h"
#include "app/tutorial_manager.h"
#include "app/tutorial_widgets.h"
#include "cloud/connection.h"
#include "content/bundles/asset_loader.h"
#include "content/bundles/encrypted_bundle_provider.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/os/file_system.h"
#include "save/trell_save_data_manager.h"
#include "tests/content/loopback_content_server.h"
#include "tests/support/cloud_backend.h"
#include "tests/support/save_folder.h"
#include "tools/packer/bundle_packer.h"

namespace {

namespace fs = std::filesystem;
using engine::catalogue::BundleCatalogue;
using QX::ZLDialog::UIDialogManager;
using Mode = LoopbackContentServer::Mode;
using State = AssetDLManager::State;
using BigStep = Const::TutorialOut::BigStep;

// Pins the rounding and the switch of unit. 999 bytes are 0.999 KB and must read "0.99", not
// "1.00"; 999999 bytes still read "999.99" in kilobytes, and one byte more is "1.00" in megabytes.
// There is no larger unit: 25000000000 bytes, more than 32 bits hold, read "25000.00".
TEST(AssetDLSizeText, TwoDecimalsRoundedDownInDecimalKilobytesOrMegabytes)
{
    const struct {
        int64_t bytes;
        const char* value;
        bool kilo;
    } cases[] = {
        {0, "0.00", true},        {999, "0.99", true},      {999999, "999.99", true},         {1000000, "1.00", false},
        {1234567, "1.23", false}, {1999999, "1.99", false}, {25000000000, "25000.00", false},
    };
    for (const auto& c : cases) {
        const auto text = AssetDLManager::DownloadSizeText(c.bytes);
        EXPECT_EQ(text.value, c.value) << c.bytes;
        EXPECT_EQ(text.messageLabel,
                  c.kilo ? "UI_DATADOWNLOAD_CONFIRMATION_KB_TEXT" : "UI_DATADOWNLOAD_CONFIRMATION_TEXT")
            << c.bytes;
    }
}

// Packs one small file into a bundle, serves it from a loopback server and runs the real loader
// and update flow against it. Scene name and dialog opening are replaced by hooks: dialogs are
// only recorded, and a test answers them through Close.
class AssetDLFlowTest : public ::testing::Test {
protected:
    AssetDLFlowTest()
    {
        // Process id and test name keep tests that run side by side out of each other's folders;
        // remove_all clears what an aborted run with the same name left behind.
        m_root = fs::temp_directory_path() /
            ("vesk_assetdl_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root / "assets" / "a");
        fs::create_directories(m_root / "data");
        os::FileSystem::SetPersistentDataPath((m_root / "data").string());
        // The unnamed streams close at the end of their statements, so both files are complete
        // before PackContent reads them.
        std::ofstream(m_root / "assets" / "a" / "x.json") << R"({"x": 1})";
        std::ofstream(m_root / "assets" / "catalogue.json")
            << R"({"entries": [{"address": "A/x", "labels": ["Preload"], "type": "T", "file": "a/x.json"}]})";
        tools::PackRequest request;
        request.assetsRoot = (m_root / "assets").string();
        request.indexFiles = {"catalogue.json"};
        request.outDir = (m_root / "served").string();
        request.cipher.setting.m_encryptKey = 31337;
        request.cipher.saltPrefix = "ASSETDL-TEST-S-17";
        // One second and no retry keep the tests with a failing or stalled server well inside
        // StepUntil's limit.
        request.timeout = 1;
        request.retryCount = 0;
        const tools::PackResult packed = tools::PackContent(request);
        // EXPECT and not ASSERT, because the fatal macros return from the function and can't be
        // used in a constructor.
        EXPECT_TRUE(packed.ok) << packed.error;
        m_catalogue = packed.catalogue;
        m_server = std::make_unique<LoopbackContentServer>(m_root / "served");
        // These classes keep static state that would carry over from the test before, so they are
        // reset before the loader is created. The content address is set after the catalogue's
        // reset.
        BundleCatalogue::ResetForTesting();
        BundleCatalogue::SetContentAddress(m_server->Address());
        AssetLoader::ResetForTesting();
        AssetDLManager::ResetForTesting();
        EncryptedContentBundleResourceFilestream::ResetForTesting();
        m_eng.CreateScene("Title");
        m_loader = engine::CreateObject("AssetLoader")->AddComponent<AssetLoader>();
        // The same cipher the bundle was packed with, so the loader can read what the server
        // sends.
        BundleCipherState::Set(request.cipher);
        AssetDLManager::currentSceneName = [] { return std::string("Title"); };
        // The hook captures this, so it must not be called once the fixture is gone.
        AssetDLManager::dialogOpener = [this](std::shared_ptr<UIDialogManager::DialogParams> params) {
            m_dialogs.push_back(params);
        };
    }
    ~AssetDLFlowTest() override
    {
        // The server stops before its folder is removed. The engine is a member and goes only
        // after this body, so the scene still exists during the resets.
        m_server.reset();
        AssetDLManager::ResetForTesting();
        AssetLoader::ResetForTesting();
        BundleCatalogue::ResetForTesting();
        fs::remove_all(m_root);
    }

    // Starts a check and runs frames until it answers. An empty result means no answer came in
    // time; it equals neither true nor false, so a comparison with either fails. With nextDialog
    // the flow shows the guidance dialog after a found update; without it the scene change is
    // queued directly.
    std::optional<bool> Check(bool nextDialog, State* stateWhenAnswered = nullptr)
    {
        std::optional<bool> answer;
        AssetDLManager::CheckForUpdates(
            [&, stateWhenAnswered](bool isUpdate) {
                // The state is read inside the callback, since it may have moved on by the time
                // Check returns.
                answer = isUpdate;
                if (stateWhenAnswered != nullptr) {
                    *stateWhenAnswered = AssetDLManager::GetState();
                }
            },
            nextDialog);
        StepUntil([&] { return answer.has_value(); });
        return answer;
    }
    // Runs frames until `done`, bounded by the wall clock (time-outs are
    // real seconds).
    void StepUntil(const std::function<bool()>& done)
    {
        // The condition is tested before the first frame, so nothing runs if it already holds.
        // Running out of time raises no failure here: callers have to check the result themselves.
        const auto start = std::chrono::steady_clock::now();
        while (!done() && std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
            m_eng.Step(1.0 / 60);
            // Frames advance by a fixed 1/60 second whatever the real time; the short sleep gives
            // the network traffic real time to proceed.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    // Yes in the confirmation: the download runs over the frames.
    void AcceptDownload(size_t dialog)
    {
        Close(dialog, UIDialogManager::ResultType::Yes);
        EXPECT_EQ(AssetDLManager::GetState(), State::DownloadingUpdate);
        // Finished is also reached by a download that failed, so a test must look at
        // DownloadFinished to tell the two apart.
        StepUntil([] { return AssetDLManager::GetState() == State::Finished; });
    }
    // Runs only the recorded callback; the entry stays in m_dialogs, so indexes keep their meaning
    // and one dialog can be answered twice. A wrong index throws through at().
    void Close(size_t dialog, UIDialogManager::ResultType result) { m_dialogs.at(dialog)->m_ClosedCallback(result); }

    fs::path m_root;
    engine::catalogue::RemoteCatalogue m_catalogue;
    std::unique_ptr<LoopbackContentServer> m_server;
    engine::Engine m_eng;
    // Owned by its scene object. Tests that destroy that object must not use the pointer
    // afterwards.
    AssetLoader* m_loader = nullptr;
    // In the order of opening, closed ones included.
    std::vector<std::shared_ptr<UIDialogManager::DialogParams>> m_dialogs;
};

TEST_F(AssetDLFlowTest, AFoundUpdateDownloadsBehindTheConfirmationAndGoesToMain)
{
    State answered = State::None;
    EXPECT_EQ(Check(false, &answered), std::optional<bool>(true));
    EXPECT_EQ(answered, State::UpdateAvailable) << "the caller hears the answer before the flow moves on";
    // The fixture packs a single entry, so the whole download is the size of bundle 0.
    EXPECT_EQ(AssetDLManager::UpdateSize(), m_catalogue.bundles[0].options.bundleSize);
    // Without the guidance dialog the change to "AssetDL" is queued at once.
    EXPECT_TRUE(m_dialogs.empty());
    EXPECT_EQ(AssetDLManager::GetState(), State::SceneChange);
    EXPECT_EQ(AssetDLManager::QueuedChange().SceneName, "AssetDL");
    EXPECT_EQ(AssetDLManager::QueuedChange().PrevScene, "Title");
    EXPECT_FALSE(AssetDLManager::QueuedChange().FadeoutTag.has_value());
    EXPECT_EQ(AssetDLManager::QueuedChange().FadeinTag, std::optional<std::string>(""));
    // The download scene asks for confirmation with the size.
    AssetDLManager::CreateUpdateAvailable();
    ASSERT_EQ(m_dialogs.size(), 1u);
    EXPECT_EQ(m_dialogs[0]->m_DialogTemplateName, "UIDialogTrellNormalYNUpdateAvailable");
    EXPECT_EQ(m_dialogs[0]->m_StringArgs,
              std::vector<std::string>{AssetDLManager::DownloadSizeText(AssetDLManager::UpdateSize()).value});
    // The one small file packs to far less than 1000000 bytes, hence the kilobyte text.
    EXPECT_EQ(m_dialogs[0]->m_MessageKey, "UI_DATADOWNLOAD_CONFIRMATION_KB_TEXT");
    AcceptDownload(0);
    EXPECT_EQ(AssetDLManager::GetState(), State::Finished);
    EXPECT_TRUE(AssetDLManager::DownloadFinished());
    EXPECT_EQ(m_dialogs.size(), 1u) << "no error dialog";
    // The bar's end runs the done handler: the change to "Main".
    AssetDLManager::InvokeAssetLoadFinished();
    // The download's end alone changes no scene; the change to "Main" is queued only by this call.
    EXPECT_EQ(AssetDLManager::GetState(), State::SceneChange);
    EXPECT_EQ(AssetDLManager::QueuedChange().SceneName, "Main");
    EXPECT_EQ(AssetDLManager::QueuedChange().PrevScene, "AssetDL");
    EXPECT_FALSE(AssetDLManager::QueuedChange().FadeinTag.has_value());
    // Everything is on the device now: the next check answers false.
    EXPECT_EQ(Check(true), std::optional<bool>(false));
    EXPECT_EQ(AssetDLManager::GetState(), State::Finished);
    EXPECT_EQ(m_dialogs.size(), 1u);
}

TEST_F(AssetDLFlowTest, TheGuidanceDialogMovesOnOnlyWithOk)
{
    EXPECT_EQ(Check(true), std::optional<bool>(true));
    ASSERT_EQ(m_dialogs.size(), 1u);
    EXPECT_EQ(m_dialogs[0]->m_DialogTemplateName, "UIDialogSmallOKDateChange");
    EXPECT_EQ(m_dialogs[0]->m_MessageKey, "UI_DATADOWNLOAD_SCENEMOVEMENT_TEXT");
    // The same recorded dialog is answered twice, first with No, which must leave the state where
    // it was, then with OK, which must still work.
    Close(0, UIDialogManager::ResultType::No);
    EXPECT_EQ(AssetDLManager::GetState(), State::UpdateAvailable);
    Close(0, UIDialogManager::ResultType::OK);
    EXPECT_EQ(AssetDLManager::GetState(), State::SceneChange);
    EXPECT_EQ(AssetDLManager::QueuedChange().SceneName, "AssetDL");
}

// A decline throws away neither the update nor its size: nothing was downloaded, so the next check
// has to answer true again.
TEST_F(AssetDLFlowTest, DecliningGoesToTitleAndTheNextCheckAnswersFromTheKeptSize)
{
    ASSERT_EQ(Check(false), std::optional<bool>(true));
    AssetDLManager::CreateUpdateAvailable();
    Close(0, UIDialogManager::ResultType::No);
    EXPECT_EQ(AssetDLManager::QueuedChange().SceneName, "Title");
    EXPECT_EQ(AssetDLManager::QueuedChange().FadeoutTag, std::optional<std::string>(""));
    EXPECT_EQ(AssetDLManager::QueuedChange().FadeinTag, std::optional<std::string>(""));
    EXPECT_EQ(AssetDLManager::QueuedChange().LoadiconTag, std::optional<std::string>(""));
    EXPECT_EQ(Check(false), std::optional<bool>(true));
}

// The loader keeps what its size query found: after a decline the next
// check answers from it, even once the bundle is on the device by another
// way (a fresh query would find nothing to download), and asks the server
// for no bundle.
TEST_F(AssetDLFlowTest, TheNextCheckAfterADeclineAnswersFromTheLoadersKeptSize)
{
    ASSERT_EQ(Check(false), std::optional<bool>(true));
    const int64_t size = AssetDLManager::UpdateSize();
    // With a size of 0 the later comparison would prove nothing.
    ASSERT_GT(size, 0);
    AssetDLManager::CreateUpdateAvailable();
    Close(0, UIDialogManager::ResultType::No);
    const std::string bundle = m_catalogue.bundles[0].name;
    fs::create_directories(m_root / "data" / "ContentBundleCache");
    // Puts the served bundle where the loader caches its downloads, so that a new size query would
    // come to 0 and a true answer can only be the kept one.
    fs::copy_file(m_root / "served" / bundle, m_root / "data" / "ContentBundleCache" / bundle);
    // Counted just before the check, so an equal count afterwards shows that this check did not
    // ask for the bundle.
    const int requests = m_server->Requests(bundle);
    EXPECT_EQ(Check(false), std::optional<bool>(true));
    EXPECT_EQ(AssetDLManager::UpdateSize(), size);
    EXPECT_EQ(m_server->Requests(bundle), requests);
}

TEST_F(AssetDLFlowTest, AFailedSizeQueryAnswersFalseAndResetsTheState)
{
    // Fails the catalogue file and not the bundle, so the check breaks before a size is known. It
    // must still answer, drop its handler and go back to None.
    m_server->SetMode(engine::catalogue::BundleCatalogue::kRemoteCatalogueFile, Mode::Fail);
    EXPECT_EQ(Check(true), std::optional<bool>(false)) << "the caller is never left waiting";
    EXPECT_TRUE(AssetDLManager::LastCheckFailed());
    EXPECT_EQ(AssetDLManager::GetState(), State::None);
    EXPECT_EQ(AssetDLManager::PendingCheckHandlers(), 0u);
    EXPECT_TRUE(m_dialogs.empty());
    // Once the server answers, the same check works.
    m_server->SetMode(engine::catalogue::BundleCatalogue::kRemoteCatalogueFile, Mode::Serve);
    // The failure leaves nothing behind that blocks a later check, and a good answer clears
    // LastCheckFailed.
    EXPECT_EQ(Check(false), std::optional<bool>(true));
    EXPECT_FALSE(AssetDLManager::LastCheckFailed());
}

TEST_F(AssetDLFlowTest, WithoutALoaderTheCheckAnswersNoUpdateAndLeavesNoHandler)
{
    engine::Destroy(&m_loader->GetSceneObject());
    // One frame lets the destruction take effect before the check is made.
    m_eng.Step(1.0f / 60);
    int answers = 0;
    // Starts as true, so the false expected below can only come from the callback.
    bool answer = true;
    // Called directly and not through Check, which runs frames and would hide an answer that comes
    // late. Here it has to come inside the call.
    AssetDLManager::CheckForUpdates(
        [&](bool isUpdate) {
            ++answers;
            answer = isUpdate;
        },
        true);
    EXPECT_EQ(answers, 1) << "answered at once";
    EXPECT_FALSE(answer);
    EXPECT_EQ(AssetDLManager::PendingCheckHandlers(), 0u);
    EXPECT_TRUE(AssetLoader::updateCatalogsFinished.empty());
    EXPECT_EQ(AssetDLManager::GetState(), State::None);
    EXPECT_TRUE(m_dialogs.empty());
}

TEST_F(AssetDLFlowTest, TwoChecksOfOneDownloadOpenOneGuidanceDialog)
{
    // The title's check and the login chain's find the same download.
    EXPECT_EQ(Check(true), std::optional<bool>(true));
    // The first dialog is still open, so this check answers its caller as usual but adds no second
    // dialog.
    EXPECT_EQ(Check(true), std::optional<bool>(true));
    ASSERT_EQ(m_dialogs.size(), 1u) << "one \"New content\" dialog at a time";
    Close(0, UIDialogManager::ResultType::OK);
    EXPECT_EQ(AssetDLManager::QueuedChange().SceneName, "AssetDL");
    // Once it closed, a later check may show its own.
    EXPECT_EQ(Check(true), std::optional<bool>(true));
    EXPECT_EQ(m_dialogs.size(), 2u);
}

TEST_F(AssetDLFlowTest, NothingLeftToDownloadAtTheGuidancesOkGoesToMainNotToTheDownloadScene)
{
    EXPECT_EQ(Check(true), std::optional<bool>(true));
    ASSERT_EQ(m_dialogs.size(), 1u);
    // Everything reached the device meanwhile (the size kept is 0).
    AssetDLManager::Initialize();
    Close(0, UIDialogManager::ResultType::OK);
    // The same change as at the end of a real download, so the player skips the download scene.
    EXPECT_EQ(AssetDLManager::QueuedChange().SceneName, "Main");
    EXPECT_EQ(AssetDLManager::QueuedChange().PrevScene, "AssetDL");
    EXPECT_EQ(m_dialogs.size(), 1u) << "no confirmation of a download of nothing";
}

TEST_F(AssetDLFlowTest, AStalledServerEndsInTheErrorDialogAndBackToTitle)
{
    ASSERT_EQ(Check(false), std::optional<bool>(true));
    // Stalls only the bundle; the check above already has its answer. The request then ends by the
    // one-second time-out.
    m_server->SetMode(m_catalogue.bundles[0].name, Mode::Stall);
    AssetDLManager::CreateUpdateAvailable();
    AcceptDownload(0);
    // Finished together with DownloadFinished false is how the flow reports a failed download.
    EXPECT_EQ(AssetDLManager::GetState(), State::Finished);
    EXPECT_FALSE(AssetDLManager::DownloadFinished());
    // Entry 0 is the confirmation, entry 1 the error dialog.
    ASSERT_EQ(m_dialogs.size(), 2u);
    EXPECT_EQ(m_dialogs[1]->m_TitleMesKey, "UI_DATADOWNLOAD_ERROR_HEADER");
    EXPECT_EQ(m_dialogs[1]->m_MessageKey, "UI_DATADOWNLOAD_ERROR_TEXT");
    Close(1, UIDialogManager::ResultType::OK);
    EXPECT_EQ(AssetDLManager::QueuedChange().SceneName, "Title");
    EXPECT_FALSE(AssetDLManager::QueuedChange().FadeoutTag.has_value());
    EXPECT_FALSE(AssetDLManager::QueuedChange().FadeinTag.has_value());
    EXPECT_EQ(AssetDLManager::QueuedChange().LoadiconTag, std::optional<std::string>(""));
}

TEST_F(AssetDLFlowTest, TheFinishedFlagBelongsToTheRunningDownload)
{
    ASSERT_EQ(Check(false), std::optional<bool>(true));
    AssetDLManager::CreateUpdateAvailable();
    AcceptDownload(0);
    ASSERT_TRUE(AssetDLManager::DownloadFinished());
    // A second download in the same app run starts with the flag down.
    AssetLoader::DeleteCache();
    ASSERT_EQ(Check(false), std::optional<bool>(true));
    m_server->SetMode(m_catalogue.bundles[0].name, Mode::Fail);
    AssetDLManager::CreateUpdateAvailable();
    // Index 1 is the second confirmation: the first stays in the list, and Check(false) opens no
    // guidance dialog.
    AcceptDownload(1);
    // The first download had raised the flag, so false here shows that the second one lowered it
    // and its failure did not raise it.
    EXPECT_FALSE(AssetDLManager::DownloadFinished());
}

// ---- the tutorial's update check ----------------------------------------------------------

// The last chapter of the first tutorial over the real update check: its one
// step asks for the check with the guidance dialog and waits; the answer
// saves the chapter and the tutorial's end, raises the completion event and
// runs the caller's end callback at once, and with nothing to download goes
// back to the title. The chapter's own end a frame later saves it again.
class TutorialUpdateCheckTest : public AssetDLFlowTest {
protected:
    std::optional<vesktest::SaveFolder> folder;
    TutorialManager* manager = nullptr;
    int completions = 0;
    // Kept so the destructor can take the listener off the static event, which outlives the
    // fixture.
    engine::ListenerId completionListener{};

    TutorialUpdateCheckTest()
    {
        folder.emplace("vesk-update-guidance");
        // The loader's cache stays where the fixture put it.
        os::FileSystem::SetPersistentDataPath((m_root / "data").string());
        vesktest::ResetCloud();
        RegisterTutorialTemplates(m_eng);
        // No save file may exist yet: the tests that load again later must find only what the
        // chapter wrote.
        EXPECT_EQ(TrellSaveDataManager::Load(), TrellSaveDataManager::DataError::FileNotFound);
        // Records an earlier chapter as done; RunChapter expects the update guidance to be the one
        // that is due.
        TrellSaveDataManager::AddTutorialOutData(BigStep::RoomtoMakeOver_, true);
        manager = engine::CreateObject("TutorialManager")->AddComponent<TutorialManager>();
        completionListener = TutorialManager::tutorialCompleteEvent.Add([this] { ++completions; });
        m_eng.Step(1.0 / 60);
    }
    ~TutorialUpdateCheckTest() override
    {
        // The listener captures this, so it has to be gone before the fixture is.
        TutorialManager::tutorialCompleteEvent.Remove(completionListener);
        Connection::ResetForTesting();
    }

    // What the chapter's end callback saw: whether and how often it ran, and whether the tutorial
    // still counted as running at that moment.
    struct Outcome {
        bool answered = false;
        bool runningAtCallback = false;
        int callbacks = 0;
    };
    // Runs the update chapter to its end in three waits: for the callback, for the tutorial to
    // stop, and a few frames more. The callback writes into a local, so it must not fire after the
    // return.
    Outcome RunChapter()
    {
        Outcome out;
        EXPECT_TRUE(manager->isTutorialUpdateGuidance());
        manager->StartTutorial(
            BigStep::UpdateGuidance_,
            [this, &out] {
                ++out.callbacks;
                out.runningAtCallback = manager->isTutorialRunning();
            },
            false);
        StepUntil([&] { return out.callbacks > 0; });
        out.answered = out.callbacks > 0;
        StepUntil([&] { return !manager->isTutorialRunning(); });
        // Extra frames so that a second callback or a late completion event would still be
        // counted.
        for (int i = 0; i < 5; ++i) {
            m_eng.Step(1.0 / 60);
        }
        return out;
    }
};

TEST_F(TutorialUpdateCheckTest, AFoundUpdateShowsTheGuidanceAndTheTutorialEndsSaved)
{
    const Outcome out = RunChapter();
    ASSERT_TRUE(out.answered);
    EXPECT_EQ(out.callbacks, 1);
    EXPECT_TRUE(out.runningAtCallback) << "the caller hears the end before the chapter's own end";
    ASSERT_EQ(m_dialogs.size(), 1u);
    EXPECT_EQ(m_dialogs[0]->m_DialogTemplateName, "UIDialogSmallOKDateChange");
    // The guidance dialog is left unanswered; a change to "Title" here would mean the chapter took
    // the answer for "nothing to download".
    EXPECT_NE(AssetDLManager::QueuedChange().SceneName, "Title");
    EXPECT_TRUE(TrellSaveDataManager::CheckTutorialOutDataEndFlag(BigStep::UpdateGuidance_));
    EXPECT_TRUE(TrellSaveDataManager::CheckTutorialOutDataEndFlag(BigStep::FirstTutorialEnd_));
    EXPECT_EQ(completions, 2) << "once at the answer, once at the chapter's end";
    EXPECT_FALSE(manager->isTutorialUpdateGuidance());
    // Both flags reached the file: a relaunch has the tutorial over.
    TrellSaveDataManager::ResetForTesting();
    ASSERT_EQ(TrellSaveDataManager::Load(), TrellSaveDataManager::DataError::NoError);
    EXPECT_TRUE(TrellSaveDataManager::CheckTutorialOutDataEndFlag(BigStep::FirstTutorialEnd_));
}

TEST_F(TutorialUpdateCheckTest, NothingToDownloadGoesBackToTheTitle)
{
    // Everything on the device first.
    ASSERT_EQ(Check(false), std::optional<bool>(true));
    AssetDLManager::CreateUpdateAvailable();
    AcceptDownload(0);
    // Drops the confirmation of the first download, so an empty list afterwards shows that the
    // chapter opened none.
    m_dialogs.clear();
    const Outcome out = RunChapter();
    ASSERT_TRUE(out.answered);
    EXPECT_TRUE(m_dialogs.empty());
    EXPECT_EQ(AssetDLManager::QueuedChange().SceneName, "Title");
    EXPECT_TRUE(TrellSaveDataManager::CheckTutorialOutDataEndFlag(BigStep::FirstTutorialEnd_));
    EXPECT_EQ(completions, 2);
}

TEST_F(TutorialUpdateCheckTest, WithoutALoaderTheChapterEndsAndGoesBackToTheTitle)
{
    // The check then answers false within the call, as the flow's own test shows; the chapter must
    // treat that as nothing to download.
    engine::Destroy(&m_loader->GetSceneObject());
    m_eng.Step(1.0 / 60);
    const Outcome out = RunChapter();
    ASSERT_TRUE(out.answered) << "the chapter never stays behind a check that cannot run";
    EXPECT_TRUE(m_dialogs.empty());
    EXPECT_EQ(AssetDLManager::QueuedChange().SceneName, "Title");
    // Both flags have to be in the file here too, or a relaunch would start the chapter again.
    TrellSaveDataManager::ResetForTesting();
    ASSERT_EQ(TrellSaveDataManager::Load(), TrellSaveDataManager::DataError::NoError);
    EXPECT_TRUE(TrellSaveDataManager::CheckTutorialOutDataEndFlag(BigStep::UpdateGuidance_));
    EXPECT_TRUE(TrellSaveDataManager::CheckTutorialOutDataEndFlag(BigStep::FirstTutorialEnd_));
}

// Goes through the two conditions one after the other: the first tutorial must be over, and no
// chapter may be running.
TEST_F(TutorialUpdateCheckTest, TheCheckBeforeASceneChangeWaitsForTheFirstTutorialAndForNoChapterToRun)
{
    EXPECT_FALSE(AssetDLManager::isCheckForUpdatesForSceneChange()) << "the first tutorial is not over";
    TrellSaveDataManager::AddTutorialOutData(BigStep::FirstTutorialEnd_, true);
    EXPECT_TRUE(AssetDLManager::isCheckForUpdatesForSceneChange());
    // A later chapter (the room's) runs: no check meanwhile.
    manager->StartTutorial(BigStep::RoomExpansionAppreciationMode_, nullptr, false);
    ASSERT_TRUE(manager->isTutorialRunning());
    EXPECT_FALSE(AssetDLManager::isCheckForUpdatesForSceneChange());
    engine::Destroy(&manager->GetSceneObject());
    m_eng.Step(1.0 / 60);
    // At the start the same cleared flag gave false. True now shows that the manager's condition
    // is no longer asked once the manager is destroyed.
    TrellSaveDataManager::AddTutorialOutData(BigStep::FirstTutorialEnd_, false);
    EXPECT_TRUE(AssetDLManager::isCheckForUpdatesForSceneChange()) << "the hook goes with its manager";
}

} // namespace
