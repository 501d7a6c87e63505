// The app's start-up wiring: the small save files are loaded and what they
// hold is applied.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "app/resident_content.h"
#include "app/trell_application.h"
#include "app/trell_core.h"
#include "cloud/connection.h"
#include "cloud/user_status.h"
#include "content/audio_manager.h"
#include "content/global_audio_player.h"
#include "core/scene_controller.h"
#include "device/local_notification_manager.h"
#include "platform/audio/audio_categories.h"
#include "platform/audio/cue_sheet_registry.h"
#include "platform/catalogue/catalogue.h"
#include "platform/device/notification_service.h"
#include "platform/engine/engine.h"
#include "platform/os/device_info.h"
#include "platform/os/file_system.h"
#include "platform/os/key_store.h"
#include "platform/render/rendering.h"
#include "tests/support/save_folder.h"

using M = TrellSaveDataManager;
using engine::audio::AudioCategories;
using QX::ZLAudio::AudioManager;
using QX::ZLAudio::SoundType;

namespace {

// Fixture for one simulated app start. SetUp registers the resident templates and the scene
// builder but loads nothing, so a test first puts its save files, quality level or catalogue in
// place and then calls Boot.
class StartupTest : public ::testing::Test {
protected:
    // Optional, so that SetUp decides when the folder comes into being and TearDown ends it while
    // the engine member still exists.
    std::optional<vesktest::SaveFolder> folder;
    engine::Engine eng;
    void SetUp() override
    {
        folder.emplace("vesk-startup");
        // Category volumes are static state. Without the reset, levels set by an earlier test
        // could pass for ones applied by this start.
        AudioCategories::ResetForTesting();
        engine::Rendering::ResetForTesting();
        RegisterResidentTemplates(eng);
        eng.RegisterScene("GlobalReference", &BuildGlobalReference);
    }
    void TearDown() override { folder.reset(); }
    // Stands for the app's launch. Loading the scene alone is not enough: the start hooks run in
    // the step after it, so results are read only once both calls are done.
    void Boot()
    {
        eng.LoadSceneImmediate("GlobalReference");
        eng.Step(); // start hooks
    }
};

TEST_F(StartupTest, AppliesTheSavedVolumesWithOutOfRangeLevelsAtFullVolume)
{
    // The levels are music 1, effects 2, voice 7 and graphics 2. They become 0.2 for BGM, 0.5 for
    // both effect categories and, as 7 lies outside 0..3, 1.0 for Voice.
    M::SetSoundGraphicsLevel(1, 2, 7, 2);
    ASSERT_EQ(M::SaveOption(), M::DataError::NoError);
    // Drops the levels held in memory, so the volumes checked below have to come from the option
    // file.
    M::ResetForTesting();
    Boot();
    EXPECT_FLOAT_EQ(AudioCategories::GetVolume("BGM"), 0.2f);
    EXPECT_FLOAT_EQ(AudioCategories::GetVolume("SE_Action"), 0.5f);
    EXPECT_FLOAT_EQ(AudioCategories::GetVolume("SE_Menu"), 0.5f);
    EXPECT_FLOAT_EQ(AudioCategories::GetVolume("Voice"), 1.0f);
    // The menu category is written, but reads report the action category.
    AudioCategories::SetVolume("SE_Menu", 0.0f);
    EXPECT_FLOAT_EQ(AudioManager::GetVolume(SoundType::MenuSE), 0.5f);
    EXPECT_FLOAT_EQ(AudioManager::GetVolume(SoundType::ENVIRONMENT), -1.0f);
    EXPECT_EQ(TrellCore::LastStartup().option, M::DataError::NoError);
}

// The reminders' channel, as the system settings list it, carries the
// game's id, name and description.
TEST_F(StartupTest, TheResidentSceneRegistersTheRemindersChannelWithItsIdNameAndDescription)
{
    // Channels and posted reminders are static too; the counts of exactly one below hold only from
    // an empty service.
    device::NotificationService::ResetForTesting();
    Boot();
    const auto& channels = device::NotificationService::Channels();
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_FALSE(channels[0].id.empty());
    EXPECT_FALSE(channels[0].name.empty());
    EXPECT_FALSE(channels[0].description.empty());
    // Reminders are posted on it.
    LocalNotificationManager::Instance()->SendNotification("t", "b", 86400);
    ASSERT_EQ(device::NotificationService::Posted().size(), 1u);
    EXPECT_EQ(device::NotificationService::Posted()[0].channelId, channels[0].id);
    device::NotificationService::ResetForTesting();
}

TEST_F(StartupTest, EverySceneUnloadDropsTheCueSheetsNoLongerInUse)
{
    using engine::audio::CueSheetRegistry;
    using engine::catalogue::Catalogue;
    Catalogue::AddDocument("Sound/Run_SE.acb", {}, "CueSheetFile", {{"cues", {{{"name", "Jump"}, {"length", 300}}}}});
    Catalogue::AddDocument("Sound/Run_BGM.acb", {}, "CueSheetFile",
                           {{"cues", {{{"name", "Run_Music"}, {"length", 60000}, {"loop", true}}}}});
    // Music sources stream: their sheets come with a wave file.
    Catalogue::AddDocument("Sound/Run_BGM.awb", {}, "WaveFile", nlohmann::json::object());
    Boot();
    QX::ZLAudio::GlobalAudioPlayer::PlaySound(SoundType::BGM, "Run_Music", true, 0, -1, 0, 0, "Run_BGM");
    QX::ZLAudio::GlobalAudioPlayer::PlaySound(SoundType::GameSE, "Jump", true, 0, -1, 0, 0, "Run_SE");
    eng.Step();
    // Guards the check after the event: a sheet that was never loaded would also count as dropped.
    ASSERT_TRUE(CueSheetRegistry::Contains("Run_SE"));
    // Raises the event by hand; no scene is really unloaded. Music that is still playing must keep
    // its sheet, while the effect loses both its sheet and its playback.
    QX::ZLScene::SceneController::unloadedSceneEvent.Invoke();
    EXPECT_FALSE(CueSheetRegistry::Contains("Run_SE"));
    EXPECT_TRUE(CueSheetRegistry::Contains("Run_BGM"));
    EXPECT_TRUE(QX::ZLAudio::GlobalAudioPlayer::IsPlaying("Run_Music"));
    EXPECT_FALSE(QX::ZLAudio::GlobalAudioPlayer::IsPlaying("Jump"));
    Catalogue::ResetForTesting();
}

TEST_F(StartupTest, WiresTheSaveManagerIntoTheCloudConnection)
{
    Connection::ResetForTesting();
    // The baseline: with nothing installed the id reads as 0, so the 4711 below can only arrive
    // through what Boot wires up.
    EXPECT_EQ(UserStatus::GetUserInfoID(), 0);
    Boot();
    // Set after Boot on purpose: the connection has to ask the save manager at each read, not keep
    // an id copied at start-up.
    M::SetInfoId(4711);
    // The connection sits below the save layer: it reads the player's id
    // through the side the app installed.
    EXPECT_EQ(UserStatus::GetUserInfoID(), 4711);
    Connection::ResetForTesting();
}

TEST_F(StartupTest, SetsTheGraphicsQualityOnlyWhenItDiffers)
{
    M::SetSoundGraphicsLevel(3, 3, 3, 2); // level 2: Middle
    ASSERT_EQ(M::SaveOption(), M::DataError::NoError);
    M::ResetForTesting();
    // Saved levels run one above the engine's index, so saved level 2 already matches index 1.
    engine::QualitySettings::SetQualityLevel(1);
    // Taken after the test's own call to SetQualityLevel, so that a difference could only come
    // from start-up.
    const int before = engine::QualitySettings::SetCount();
    Boot();
    EXPECT_EQ(engine::QualitySettings::SetCount(), before);
    EXPECT_FALSE(TrellCore::LastStartup().qualitySet);
}

TEST_F(StartupTest, ChangesTheQualityWhenTheSavedLevelDiffers)
{
    M::SetSoundGraphicsLevel(3, 3, 3, 3); // High
    ASSERT_EQ(M::SaveOption(), M::DataError::NoError);
    M::ResetForTesting();
    // Starts away from the target: saved level 3 means index 2, which is reached from 0 only if
    // start-up sets it.
    engine::QualitySettings::SetQualityLevel(0);
    Boot();
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
}

TEST_F(StartupTest, FirstStartLoadsNothingAndKeepsDefaults)
{
    Boot();
    const auto& r = TrellCore::LastStartup();
    // A missing file is an ordinary result on a first start: each load reports FileNotFound and
    // the boot still completes.
    EXPECT_EQ(r.option, M::DataError::FileNotFound);
    EXPECT_EQ(r.userInfo, M::DataError::FileNotFound);
    EXPECT_EQ(r.permission, M::DataError::FileNotFound);
    EXPECT_FLOAT_EQ(AudioCategories::GetVolume("BGM"), 1.0f);
}

TEST_F(StartupTest, SupportAddressCarriesTheEncodedDetails)
{
    Boot();
    Connection::ResetForTesting();
    Connection::SetURL(Connection::URLType::QUESTION_BASE, "https://support.example.test/form");
    Connection::SetSupportPagePrepared(true);
    os::DeviceInfo::SetDeviceModel("Phone X/2");
    os::DeviceInfo::SetOperatingSystem("Android OS 14 / API-34");
    M::SetInfoId(123);
    // Values are percent-encoded one by one: the space in "Phone X/2" becomes %20 and its slash
    // %2F, while the hyphen in "API-34" stays. The base address has no query, so the first
    // parameter follows a question mark.
    EXPECT_EQ(TrellApplication::MakeQuestionURL(),
              "https://support.example.test/"
              "form?player_id=123&device=Phone%20X%2F2&os_version=Android%20OS%2014%20%2F%20API-34"
              "&app_version=1.7.0");
    EXPECT_TRUE(TrellApplication::CallBrowser("https://www.example.test/"));
    // The result depends on the scheme: https is accepted, file and javascript are refused with
    // false.
    EXPECT_FALSE(TrellApplication::CallBrowser("file:///etc/passwd"));
    EXPECT_FALSE(TrellApplication::CallBrowser("javascript:alert(1)"));
}

// Uses no fixture, because every level needs a start of its own with a fresh folder and engine.
TEST(StartupVolumes, OptionLevelsBecomeCategoryVolumes)
{
    struct Case {
        int level;
        float volume;
    };
    // Level 0..3 and anything else at full volume.
    const Case cases[] = {{0, 0.0f}, {1, 0.2f}, {2, 0.5f}, {3, 1.0f}, {9, 1.0f}};
    for (const Case& c : cases) {
        // Declared before the engine, so it is destroyed after it at the end of each pass.
        vesktest::SaveFolder folder("vesk-startup-volumes");
        // One level goes to music, effects and voice alike, so all four categories must show the
        // same volume; graphics stays at 2 throughout.
        M::SetSoundGraphicsLevel(c.level, c.level, c.level, 2);
        ASSERT_EQ(M::SaveOption(), M::DataError::NoError);
        M::ResetForTesting();
        engine::Engine eng;
        RegisterResidentTemplates(eng);
        eng.RegisterScene("GlobalReference", &BuildGlobalReference);
        eng.LoadSceneImmediate("GlobalReference");
        eng.Step();
        for (const char* category : {"BGM", "SE_Action", "SE_Menu", "Voice"}) {
            EXPECT_FLOAT_EQ(AudioCategories::GetVolume(category), c.volume) << c.level << " " << category;
        }
        // Environment and jingles have no category of their own here.
        EXPECT_FLOAT_EQ(AudioManager::GetVolume(SoundType::ENVIRONMENT), -1.0f);
        EXPECT_FLOAT_EQ(AudioManager::GetVolume(SoundType::JINGLE), -1.0f);
        EXPECT_FLOAT_EQ(AudioManager::GetVolume(SoundType::GameSELOOP), -1.0f);
        // MAX answers full volume, unlike the types without a category, which answer -1.
        EXPECT_FLOAT_EQ(AudioManager::GetVolume(SoundType::MAX), 1.0f);
    }
}

} // namespace
