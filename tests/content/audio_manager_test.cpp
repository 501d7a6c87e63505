// The audio manager: volumes with and without the delegates, the
// scene-change unload, the voice language prefixes, pausable sounds and the
// listener.
#include "content/audio_cue_sheet_manager.h"
#include "content/audio_scene_components.h"
#include "platform/audio/audio_categories.h"
#include "tests/content/audio_fixture.h"

namespace {

using namespace audio_test;
using engine::audio::AudioCategories;
using QX::ZLMess::LanguageCode;

class AudioManagerTest : public AudioRig {
protected:
    // The base constructor has already registered the sheets, so the rig can be built here and
    // each test starts with a manager in place.
    AudioManagerTest() { Build(); }
    AudioManager* manager() const { return AudioManager::Instance(); }
};

// Only a bare engine exists, without the rig. The static calls must then do nothing or give a
// neutral answer: volume 0, an empty name, length -1.
TEST(AudioManagerWithout, AnInstanceNothingHappens)
{
    engine::Engine eng;
    AudioManager::SetVolume(0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(AudioManager::GetVolume(SoundType::BGM), 0.0f);
    EXPECT_EQ(AudioManager::GetBundleName("Menu_SE_Tap"), "");
    EXPECT_EQ(AudioManager::GetLength("Menu_SE_Tap"), -1);
    EXPECT_FALSE(AudioManager::IsLoaded("Menu_SE_Tap"));
    EXPECT_EQ(AudioManager::GetLanguagePrefix(LanguageCode::ja), "");
    AudioManager::UnloadAudioOnSceneChange();
}

TEST_F(AudioManagerTest, OwnCategoriesKeepNegativeValuesUnchanged)
{
    struct Case {
        float bgm, game, voice, menu, environment, jingle;
        float expect[6]; // BGM, GameSE, VOICE, MenuSE, ENVIRONMENT, JINGLE
    };
    // A negative value means leave this one alone, so after a reset it reads 1. In the last row
    // voice and environment are -1 and stay at 1, while jingle gets 0 and is muted.
    const Case cases[] = {
        {0.5f, -1, -1, -1, -1, -1, {0.5f, 1, 1, 1, 1, 1}},
        // 0 is a value: it mutes.
        {0, 0, 0, -1, -1, -1, {0, 0, 0, 1, 1, 1}},
        {0.2f, 0.5f, -1.0f, 0.7f, -1.0f, 0.0f, {0.2f, 0.5f, 1, 0.7f, 1, 0}},
    };
    // This order has to match the arguments of SetVolume and the expect array, since one index is
    // used for all of them.
    const SoundType order[] = {SoundType::BGM,    SoundType::GameSE,      SoundType::VOICE,
                               SoundType::MenuSE, SoundType::ENVIRONMENT, SoundType::JINGLE};
    for (const Case& c : cases) {
        // Without the reset a row would inherit the one before: the voice muted by the second row
        // would still be 0 in the third, where 1 is expected.
        AudioCategories::ResetForTesting();
        AudioManager::SetVolume(c.bgm, c.game, c.voice, c.menu, c.environment, c.jingle);
        for (int i = 0; i < 6; ++i) {
            EXPECT_FLOAT_EQ(AudioManager::GetVolume(order[i]), c.expect[i]) << i;
            // The category is read directly as well, to show that the volume reached the
            // middleware and was not just remembered by the manager.
            EXPECT_FLOAT_EQ(AudioCategories::GetVolume(AudioCueSheetManager::CategoryName(order[i])), c.expect[i]);
        }
    }
    // The default path leaves the looping effects their own volume.
    EXPECT_FLOAT_EQ(AudioCategories::GetVolume("GameSELOOP"), 1.0f);
}

TEST_F(AudioManagerTest, InstalledDelegatesTakeOver)
{
    std::vector<float> got;
    manager()->AttachSetVolumeHandler(
        [&](float a, float b, float c, float d, float e, float f) { got = {a, b, c, d, e, f}; });
    manager()->AttachGetVolumeHandler([](SoundType t) { return t == SoundType::BGM ? 0.25f : -1.0f; });
    // The handler gets the six numbers as they are, negatives and values above 1 included, so any
    // filtering is up to the handler.
    AudioManager::SetVolume(1, 2, 3, -1, 5, -6);
    EXPECT_EQ(got, (std::vector<float>{1, 2, 3, -1, 5, -6}));
    EXPECT_FLOAT_EQ(AudioManager::GetVolume(SoundType::BGM), 0.25f);
    // The getter's answer is passed on unchanged too, even when it is negative.
    EXPECT_FLOAT_EQ(AudioManager::GetVolume(SoundType::VOICE), -1.0f);
    // The manager's own categories were not touched; an empty delegate
    // restores the default path.
    manager()->AttachGetVolumeHandler({});
    manager()->AttachSetVolumeHandler({});
    EXPECT_FLOAT_EQ(AudioManager::GetVolume(SoundType::BGM), 1.0f);
    AudioManager::SetVolume(0.4f, -1, -1);
    EXPECT_FLOAT_EQ(AudioManager::GetVolume(SoundType::BGM), 0.4f);
}

TEST_F(AudioManagerTest, ASceneChangeKeepsTheSheetsInUseAndTheCommonOnes)
{
    AddSheetFile("Finished.acb", {{"Blip", 100}});
    GlobalAudioPlayer::PlaySound(SoundType::BGM, "Music_A", true, 0, -1, 0, 0, "Music");
    GlobalAudioPlayer::PlaySound(SoundType::ENVIRONMENT, "Env_A", true, 0, -1, 0, 0, "Ambience");
    GlobalAudioPlayer::PlaySound(SoundType::GameSE, "Blip", true, 0, -1, 0, 0, "Finished");
    GlobalAudioPlayer::PlaySound(SoundType::GameSE, "Hit", true, 0, -1, 0, 0, "Effects");
    GlobalAudioPlayer::PlaySound(SoundType::MenuSE, "Menu_SE_Tap", true, 0, -1, 0, 0, "MenuCommon_SE");
    eng.StepFrames(12); // "Blip" ran out
    // Both conditions are needed for the test to mean anything: one sheet whose sound is over and
    // one that is still sounding when the unload comes.
    ASSERT_FALSE(Plays("Blip"));
    ASSERT_TRUE(Plays("Hit"));
    AudioManager::UnloadAudioOnSceneChange();
    // A sound effect does not keep its sheet, even while it plays; only the music and the ambience
    // do so here.
    EXPECT_FALSE(Plays("Hit"));
    // The menu sound is stopped, yet its sheet MenuCommon_SE stays loaded, as the list of names
    // below shows.
    EXPECT_FALSE(Plays("Menu_SE_Tap"));
    EXPECT_TRUE(Plays("Music_A"));
    EXPECT_TRUE(Plays("Env_A"));
    EXPECT_EQ(CueSheetRegistry::Names(), (std::vector<std::string>{"MenuCommon_SE", "Music", "Ambience"}));
    // Music and ambience go on across the change.
    EXPECT_TRUE(GlobalAudioPlayer::PlaySound(SoundType::BGM, "Music_A", true, 0, -1, 0, 0, "Music"));
    // Asking for the music that is already playing succeeds without starting it again, so the
    // count stays at the one start from before the change.
    EXPECT_EQ(StartsOf("Music_A"), 1);
}

TEST_F(AudioManagerTest, WithoutAFrontEndASceneChangeUnloadsAllButTheCommonSheets)
{
    AudioManager::AddBundle("Effects", false);
    AudioManager::AddBundle("Music", true);
    // With the player gone nothing reports which sheets are in use, so Music is dropped as well,
    // unlike in the test above. The two bundles are added with different flags, and neither flag
    // saves its sheet.
    engine::Destroy(GlobalAudioPlayer::Instance());
    eng.Step();
    AudioManager::UnloadAudioOnSceneChange();
    EXPECT_EQ(CueSheetRegistry::Names(), (std::vector<std::string>{"MenuCommon_SE"}));
}

TEST_F(AudioManagerTest, TheUnusedFullUnloadStopsMenuSoundsAndDropsEveryOtherSheet)
{
    GlobalAudioPlayer::PlaySound(SoundType::BGM, "Music_A", true, 0, -1, 0, 0, "Music");
    GlobalAudioPlayer::PlaySound(SoundType::MenuSE, "Menu_SE_Tap", true, 0, -1, 0, 0, "MenuCommon_SE");
    eng.Step();
    // Music_A is still playing at this point, but this call, unlike UnloadAudioOnSceneChange, does
    // not spare its sheet.
    AudioManager::UnloadAudioAllOnSceneChange();
    EXPECT_FALSE(Plays("Menu_SE_Tap"));
    EXPECT_EQ(CueSheetRegistry::Names(), (std::vector<std::string>{"MenuCommon_SE"}));
}

TEST_F(AudioManagerTest, VoiceSheetsTakeThePrefixOfTheVoiceLanguage)
{
    struct Case {
        LanguageCode language;
        const char* base;
        const char* bundle; // "" for none: the base is used as it is
    };
    // A bundle name comes out only when a prefix was really added. A base that already starts with
    // "JA_", an empty base and a language without a prefix all give an empty result.
    const Case cases[] = {
        {LanguageCode::ja, "Voice_Vesk_Gacha", "JA_Voice_Vesk_Gacha"},
        {LanguageCode::ja, "JA_Voice_Vesk_Gacha", ""},
        {LanguageCode::ja, "", ""},
        {LanguageCode::en_us, "Voice_Vesk_Gacha", ""},
    };
    for (const Case& c : cases) {
        AudioManager::SetVoiceLanguage(c.language);
        // The old text shows that the output is overwritten even when there is no bundle name to
        // give, so a caller never goes on with a value from an earlier call.
        std::string bundle = "stale";
        AudioManager::GetVoiceBundleName(c.base, bundle);
        EXPECT_EQ(bundle, c.bundle) << c.base;
    }
    std::string bundle, name;
    AudioManager::SetVoiceLanguage(LanguageCode::en_us);
    // GetVoiceInfo does the fallback itself: where GetVoiceBundleName gives an empty text, the
    // bundle here is the base name.
    AudioManager::GetVoiceInfo("Voice_Vesk_Gacha", bundle, name);
    EXPECT_EQ(bundle, "Voice_Vesk_Gacha");
    EXPECT_EQ(name, "Voice_Vesk_Gacha");
    // The new prefix counts at once for the language already set; SetVoiceLanguage is not called
    // again.
    AudioManager::RegisterLanguagePrefix(LanguageCode::en_us, "EN_");
    AudioManager::GetVoiceInfo("Voice_Vesk_Gacha", bundle, name);
    EXPECT_EQ(bundle, "EN_Voice_Vesk_Gacha");
    // Another prefix for ja replaces "JA_"; a new table replaces them all.
    AudioManager::RegisterLanguagePrefix(LanguageCode::ja, "JP_");
    EXPECT_EQ(AudioManager::GetLanguagePrefix(LanguageCode::ja), "JP_");
    AudioManager::SetLanguagePrefix({{LanguageCode::fr, "FR_"}});
    EXPECT_EQ(AudioManager::GetLanguagePrefix(LanguageCode::ja), "");
    EXPECT_EQ(AudioManager::GetLanguagePrefix(LanguageCode::fr), "FR_");
}

TEST_F(AudioManagerTest, PausableSoundsAreSuspendedAndResumedTogether)
{
    AudioCueSource* source = SourceOf(SoundType::GameSELOOP);
    AudioPausable* pausable = nullptr;
    eng.Build([&] { pausable = source->GetSceneObject().AddComponent<AudioPausable>(); });
    // The component entered the table on its own when it was added to the object, so the count
    // below is still 1.
    AudioManager::AddPausable(pausable); // a second add is ignored
    EXPECT_EQ(AudioManager::PausableCount(), 1u);
    // "Hum" loops, so it cannot run out between the checks and be mistaken for a sound that was
    // paused or resumed.
    source->Play("Hum", "Effects", -1);
    eng.Step();
    AudioManager::AllSoundSuspend();
    EXPECT_TRUE(source->IsPaused("Hum"));
    AudioManager::AllSoundResume(0.0f);
    EXPECT_FALSE(source->IsPaused("Hum"));
    // Disabled, it leaves the table and is no longer reached.
    pausable->SetEnabled(false);
    EXPECT_EQ(AudioManager::PausableCount(), 0u);
    AudioManager::AllSoundSuspend();
    EXPECT_FALSE(source->IsPaused("Hum"));
}

TEST_F(AudioManagerTest, TheListenerFollowsItsTargetWithTheOffset)
{
    EXPECT_FLOAT_EQ(AudioManager::AudioListenerOffsetPos().y, 0.0f);
    engine::SceneObject* target = engine::CreateObject("Runner");
    // With the offset (0, 1, -2) set below, the listener should end at (1, 3, 1).
    target->GetTransform().SetPosition({1, 2, 3});
    AudioManager::AddAudioListenerTarget(target);
    AudioManager::SetAudioListenerOffsetPosition(0, 1, -2);
    // The listener is read only after a frame, since following the target is part of the engine's
    // update.
    eng.Step();
    const engine::Vector3 at = manager()->m_AudioListener->GetTransform().Position();
    EXPECT_FLOAT_EQ(at.x, 1.0f);
    EXPECT_FLOAT_EQ(at.y, 3.0f);
    EXPECT_FLOAT_EQ(at.z, 1.0f);
    // This moves the target and not only the listener, so the runner itself ends up at 5.
    AudioManager::SetAudioListenerPosition(5, 5, 5);
    EXPECT_FLOAT_EQ(target->GetTransform().Position().x, 5.0f);
    AudioManager::RemoveAudioListenerTarget();
    // With the target removed, a new position must no longer reach the runner, which stays at 5
    // and does not go to 9.
    AudioManager::SetAudioListenerPosition(9, 9, 9);
    EXPECT_FLOAT_EQ(target->GetTransform().Position().x, 5.0f);
}

} // namespace
