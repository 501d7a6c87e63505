// The cue-sheet store: file names, the streaming cap, which sheet serves a
// cue, unloading (common sheets stay; only the unloaded sheet's mappings
// go), loads over frames, and the sheet loader component.
#include "content/audio_cue_sheet_manager.h"
#include "tests/content/audio_fixture.h"

namespace {

using namespace audio_test;
using engine::audio::CueSheetLoadStatus;

// Serves five sheets, two of which share a cue. "Shared" is 300 long in First and 900 in Second,
// so a length alone tells which sheet answered.
class CueSheetManagerTest : public AudioRig {
protected:
    CueSheetManagerTest()
    {
        AddSheetFile("First.acb", {{"Shared", 300}, {"OnlyFirst", 100}});
        AddSheetFile("Second.acb", {{"Shared", 900}, {"OnlySecond", 200}});
        // Each pass makes a sheet with a cue of its own, for example S1.acb with S1_Cue, and a
        // wave file beside it so that it can be loaded as streaming.
        for (const char* s : {"S1", "S2", "S3"}) {
            AddSheetFile(std::string(s) + ".acb", {{std::string(s) + "_Cue", 1000}});
            AddWaveFile(std::string(s) + ".awb");
        }
        // Second gets no wave file, so the tests load it without streaming.
        AddWaveFile("First.awb");
        Build();
        // The store is looked up only once a player exists. Otherwise the pointer stays null, and
        // the tests that use it do not check it again.
        store = GlobalAudioPlayer::Instance() ? eng.FindObjectOfType<AudioCueSheetManager>() : nullptr;
    }
    AudioCueSheetManager* store = nullptr;
};

TEST(CueSheetFileNames, FollowTheSheetName)
{
    struct Case {
        const char* bundle;
        bool streaming;
        const char* sheetFile;
        const char* waveFile;
    };
    // Without streaming the wave name is empty, whichever way the sheet is spelled. An empty sheet
    // name stays empty even with streaming on, rather than turning into a bare ".awb".
    const Case cases[] = {
        {"BGM_Result", false, "BGM_Result.acb", ""},
        {"BGM_Result", true, "BGM_Result.acb", "BGM_Result.awb"},
        // A name that already ends in ".acb" is the file; its wave file drops the ending.
        {"BGM_Result.acb", true, "BGM_Result.acb", "BGM_Result.awb"},
        {"BGM_Result.acb", false, "BGM_Result.acb", ""},
        {"", true, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AudioCueSheetManager::SheetFileName(c.bundle), c.sheetFile) << c.bundle;
        EXPECT_EQ(AudioCueSheetManager::WaveFileName(c.bundle, c.streaming), c.waveFile) << c.bundle;
    }
}

TEST_F(CueSheetManagerTest, AStreamingSheetNamedWithItsFileLoadsItsWaveFile)
{
    // The name is registered as given, ending included, so later lookups must use "First.acb" and
    // not "First". Only the wave name is derived from it, as First.awb and not First.acb.awb.
    AudioManager::AddBundle("First.acb", true);
    EXPECT_EQ(CueSheetRegistry::WaveFile("First.acb"), "First.awb");
    // Stopped is the status of a load that has ended well; a sheet whose file is absent reports
    // Failed instead.
    EXPECT_EQ(CueSheetRegistry::GetLoadStatus("First.acb"), CueSheetLoadStatus::Stopped);
    EXPECT_EQ(AudioManager::GetBundleName("OnlyFirst"), "First.acb");
}

TEST_F(CueSheetManagerTest, StreamingSheetsAreCapped)
{
    // S1 and S2 fill the cap of 2. S3 is then turned away before registration, unlike a sheet that
    // fails to load, which stays in the registry.
    store->SetMaxBGMPool(2);
    AudioManager::AddBundle("S1", true);
    AudioManager::AddBundle("S2", true);
    AudioManager::AddBundle("S3", true);
    EXPECT_FALSE(CueSheetRegistry::Contains("S3"));
    EXPECT_EQ(store->LoadedStreatmingSoundCound(), 2);
    EXPECT_FALSE(AudioManager::IsLoaded("S3_Cue"));
    // The cap counts streaming sheets only, so the same sheet still loads without streaming while
    // the count stands at 2.
    AudioManager::AddBundle("S3", false);
    EXPECT_TRUE(AudioManager::IsLoaded("S3_Cue"));
}

TEST_F(CueSheetManagerTest, TheCapComesFromTheMiddlewareConfiguration)
{
    // Compared with the layout's own default instead of a literal, so changing the number of
    // voices there does not break this test.
    EXPECT_EQ(store->MaxBGMPool(), ResidentAudioLayout{}.streamingVoices);
}

TEST_F(CueSheetManagerTest, TheFirstLoadedSheetServesASharedCue)
{
    AudioManager::AddBundle("First", false);
    AudioManager::AddBundle("Second", false);
    // Load order decides: Second also has the cue, but arrives later and must not take it over.
    // The length of 300 confirms that the data comes from First too.
    EXPECT_EQ(AudioManager::GetBundleName("Shared"), "First");
    EXPECT_EQ(AudioManager::GetLength("Shared"), 300);
    EXPECT_EQ(AudioManager::GetBundleName("OnlySecond"), "Second");
}

TEST_F(CueSheetManagerTest, UnloadingASheetRemovesOnlyTheCuesItServed)
{
    struct Case {
        const char* unload;
        const char* sharedFrom; // "" once no loaded sheet has it
        int64_t sharedLength;
        const char* keptCue;
        const char* goneCue;
    };
    const Case cases[] = {
        {"Second", "First", 300, "OnlyFirst", "OnlySecond"},
        // The shared cue is served by the sheet that still has it.
        {"First", "Second", 900, "OnlySecond", "OnlyFirst"},
    };
    // Every row loads First before Second, so First serves the shared cue at the start of each.
    for (const Case& c : cases) {
        AudioManager::AddBundle("First", false);
        AudioManager::AddBundle("Second", false);
        AudioManager::RemoveBundle(c.unload);
        EXPECT_EQ(AudioManager::GetBundleName("Shared"), c.sharedFrom) << c.unload;
        EXPECT_EQ(AudioManager::GetLength("Shared"), c.sharedLength) << c.unload;
        EXPECT_TRUE(AudioManager::IsLoaded("Shared")) << c.unload;
        EXPECT_TRUE(AudioManager::IsLoaded(c.keptCue)) << c.unload;
        EXPECT_FALSE(AudioManager::IsLoaded(c.goneCue)) << c.unload;
        EXPECT_EQ(AudioManager::GetLength(c.goneCue), -1) << c.unload;
        // One of these two is already gone in each row, so removing an absent sheet must do
        // nothing. Both have to go, or the next row would start with a different load order.
        AudioManager::RemoveBundle("First");
        AudioManager::RemoveBundle("Second");
        EXPECT_EQ(AudioManager::GetBundleName("Shared"), "");
    }
}

TEST_F(CueSheetManagerTest, UnknownCuesHaveNoSheetAndNoLength)
{
    EXPECT_EQ(AudioManager::GetBundleName(""), "");
    EXPECT_EQ(AudioManager::GetBundleName("Nobody"), "");
    EXPECT_EQ(AudioManager::GetLength("Nobody"), -1);
    EXPECT_FALSE(AudioManager::IsLoaded("Nobody"));
}

TEST_F(CueSheetManagerTest, CommonSheetsAreNeverUnloaded)
{
    // A precondition: if the sheet were not marked common, its survival below would prove nothing.
    ASSERT_TRUE(store->IsCommon("MenuCommon_SE"));
    AudioManager::AddBundle("First", false);
    AudioManager::RemoveBundle("MenuCommon_SE");
    EXPECT_TRUE(AudioManager::IsLoaded("Menu_SE_Tap"));
    const std::vector<std::string> keep = {"First"};
    // The list names what to keep in addition to the common sheets. With null, only the common
    // ones remain, and comparing the full list of names also catches a leftover sheet.
    store->UnloadAll(&keep);
    EXPECT_TRUE(CueSheetRegistry::Contains("First"));
    store->UnloadAll(nullptr);
    EXPECT_EQ(CueSheetRegistry::Names(), (std::vector<std::string>{"MenuCommon_SE"}));
}

TEST_F(CueSheetManagerTest, LanguageSheetsUnloadByPrefix)
{
    AudioManager::AddBundle("JA_Voice_Vesk_Gacha", false);
    AudioManager::AddBundle("First", false);
    AudioManager::UnloadLanguageAudio(QX::ZLMess::LanguageCode::en_us); // no prefix: nothing
    EXPECT_TRUE(CueSheetRegistry::Contains("JA_Voice_Vesk_Gacha"));
    AudioManager::UnloadLanguageAudio(QX::ZLMess::LanguageCode::ja);
    EXPECT_FALSE(CueSheetRegistry::Contains("JA_Voice_Vesk_Gacha"));
    EXPECT_TRUE(CueSheetRegistry::Contains("First"));
}

TEST_F(CueSheetManagerTest, ASheetThatFailsIsRegisteredButServesNoCue)
{
    // No such file was added, so the load fails. Being registered therefore does not mean being
    // usable, and the loading flag must drop, or code waiting on it would never go on.
    AudioManager::AddBundle("Missing", false);
    EXPECT_TRUE(CueSheetRegistry::Contains("Missing"));
    EXPECT_EQ(CueSheetRegistry::GetLoadStatus("Missing"), CueSheetLoadStatus::Failed);
    EXPECT_FALSE(AudioManager::IsLoadingGroup("Missing"));
}

TEST_F(CueSheetManagerTest, ASheetLoadedOverFramesServesItsCuesOnceComplete)
{
    // The last argument makes the load take three frames, matched by the three frames stepped
    // below.
    AddSheetFile("Slow.acb", {{"Late", 500}}, {}, 3);
    AudioManager::AddBundle("Slow", false);
    EXPECT_TRUE(AudioManager::IsLoadingGroup("Slow"));
    EXPECT_TRUE(AudioManager::IsLoading());
    EXPECT_FALSE(AudioManager::IsLoaded("Late"));
    eng.StepFrames(3);
    EXPECT_FALSE(AudioManager::IsLoadingGroup("Slow"));
    EXPECT_TRUE(AudioManager::IsLoaded("Late"));
    EXPECT_EQ(AudioManager::GetBundleName("Late"), "Slow");
}

TEST_F(CueSheetManagerTest, ASheetLoaderLoadsItsListAndCanUnloadIt)
{
    // A sheet already registered changes nothing.
    AudioManager::AddBundle("Second", false);
    // Counting starts after Second is in. Of the three entries listed by the loaders only S1 is
    // new, so one event is expected.
    int added = 0;
    const auto listener = CueSheetRegistry::Added().Add([&](const std::string&, CueSheetLoadStatus) { ++added; });
    AudioCueSheetLoader* keeps = nullptr;
    AudioCueSheetLoader* drops = nullptr;
    // The sheets are expected as soon as Build returns, with no frame stepped, so the lists are
    // filled inside its callback.
    eng.Build([&] {
        keeps = engine::CreateObject("Keeps")->AddComponent<AudioCueSheetLoader>();
        keeps->m_CueDataList = {{"Second", false}};
        drops = engine::CreateObject("Drops")->AddComponent<AudioCueSheetLoader>();
        drops->m_CueDataList = {{"S1", true}, {"MenuCommon_SE", false}};
        drops->m_UnloadOnDestroy = true;
    });
    // The listener holds a reference to a local counter and must not outlive this test.
    CueSheetRegistry::Added().Remove(listener);
    EXPECT_EQ(added, 1);
    EXPECT_TRUE(AudioManager::IsLoaded("OnlySecond"));
    EXPECT_TRUE(AudioManager::IsLoaded("S1_Cue"));
    engine::Destroy(&drops->GetSceneObject());
    engine::Destroy(&keeps->GetSceneObject());
    // The destroyed loaders get one frame to act. Only the second has the unload flag set, so
    // Second stays.
    eng.Step();
    EXPECT_FALSE(CueSheetRegistry::Contains("S1"));
    EXPECT_TRUE(CueSheetRegistry::Contains("Second"));
    // Listed by a loader, a common sheet still stays.
    EXPECT_TRUE(CueSheetRegistry::Contains("MenuCommon_SE"));
}

TEST_F(CueSheetManagerTest, WithoutTheMiddlewareRootUnloadAllDoesNothing)
{
    AudioManager::AddBundle("First", false);
    // With its target set, the same call would unload First. Without it, both calls must return
    // quietly, and IsLoading answers false.
    store->m_Target = nullptr;
    store->UnloadAll(nullptr);
    EXPECT_TRUE(CueSheetRegistry::Contains("First"));
    EXPECT_FALSE(store->IsLoading());
}

} // namespace
