// The sound-type masks, the cue reference of scenes, and the components that
// act on their object's audio source.
#include "content/audio_scene_components.h"
#include "content/audio_utility.h"
#include "core/game_event.h"
#include "platform/audio/audio_categories.h"
#include "platform/audio/audio_listener.h"
#include "tests/content/audio_fixture.h"

namespace {

using namespace audio_test;

// Fixes the bit layout: BGM is bit 0, MenuSE bit 2 and ENVIRONMENT bit 4, so BGM with MenuSE gives
// 0b101 and BGM with ENVIRONMENT 0b10001.
TEST(AudioUtilityTest, MasksHoldTheBitsOfTheirTypes)
{
    const std::vector<SoundType> bgmAndMenu = {SoundType::BGM, SoundType::MenuSE, SoundType::MAX, SoundType::NOUSE};
    const std::vector<SoundType> none;
    struct Case {
        const char* what;
        int32_t mask;
        int32_t expect;
    };
    // Null and empty lists mean opposite things: null selects every type (-1 has all bits set), an
    // empty list selects none. The Except form is the complement, so null becomes ~(-1) = 0.
    const Case cases[] = {
        {"null list: every bit", AudioUtility::GetSoundTypeMask(nullptr), -1},
        {"BGM and MenuSE, markers skipped", AudioUtility::GetSoundTypeMask(&bgmAndMenu), 0b101},
        {"empty list", AudioUtility::GetSoundTypeMask(&none), 0},
        {"except: null list gives none", AudioUtility::GetSoundTypeMaskExcept(nullptr), 0},
        {"except BGM and MenuSE", AudioUtility::GetSoundTypeMaskExcept(&bgmAndMenu), ~0b101},
        {"except BGM and ENVIRONMENT", AudioUtility::GetSoundTypeMaskExcept({SoundType::BGM, SoundType::ENVIRONMENT}),
         ~0b10001},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.mask, c.expect) << c.what;
    }
    EXPECT_TRUE(AudioUtility::IsSoundTypeMask(0b100, SoundType::MenuSE));
    EXPECT_FALSE(AudioUtility::IsSoundTypeMask(0b100, SoundType::BGM));
    // Every bit is set in -1, yet NOUSE still fails: a marker has to be ruled out apart from the
    // bit test.
    EXPECT_FALSE(AudioUtility::IsSoundTypeMask(-1, SoundType::NOUSE));
    for (SoundType t : {SoundType::BGM, SoundType::ENVIRONMENT, SoundType::GameSELOOP}) {
        EXPECT_TRUE(AudioUtility::IsLoopSoundType(t));
    }
    for (SoundType t : {SoundType::GameSE, SoundType::MenuSE, SoundType::VOICE, SoundType::JINGLE}) {
        EXPECT_FALSE(AudioUtility::IsLoopSoundType(t));
    }
}

TEST(AudioSettingTest, ANameOfNoneOrNothingPlaysNothing)
{
    const struct {
        const char* name;
        bool playable;
    } cases[] = {{"", false}, {"None", false}, {"none", true}, {"NONE", true}, {"BGM_Gacha", true}};
    // The match on "None" is exact and case-sensitive, so "none" and "NONE" pass as cue names.
    for (const auto& c : cases) {
        EXPECT_EQ((AudioSetting{"BGM_Gacha", c.name}.EnablePlay()), c.playable) << c.name;
    }
}

class AudioSceneComponentsTest : public AudioRig {
protected:
    AudioSceneComponentsTest() { Build(); }

    // Builds one object with a looping middleware source, an AudioCueSource and the component
    // under test. The object comes back through the reference, so a test can reach the cue source
    // and toggle the object. Fields set on the returned component before the next Step are in
    // place when its start runs.
    template <class C>
    C* OnSource(engine::SceneObject*& object)
    {
        C* made = nullptr;
        eng.Build([&] {
            object = engine::CreateObject("Scene audio");
            object->AddComponent<engine::audio::SoundSource>()->SetLoop(true);
            object->AddComponent<AudioCueSource>();
            made = object->AddComponent<C>();
        });
        return made;
    }
};

TEST_F(AudioSceneComponentsTest, StopOnDisableStopsOnlyWhenAsked)
{
    for (bool stop : {false, true}) {
        engine::SceneObject* object = nullptr;
        OnSource<AudioStopOnDisable>(object)->m_StopOnDisable = stop;
        object->GetComponent<AudioCueSource>()->Play("Hum", "Effects", -1);
        eng.Step();
        object->SetActive(false);
        EXPECT_EQ(Plays("Hum"), !stop) << stop;
        // With stop false the hum is still playing here, so the object has to go before the next
        // pass; a leftover hum would fail the check for stop true.
        engine::Destroy(object);
        eng.Step();
    }
}

TEST_F(AudioSceneComponentsTest, PlayOnSceneStartPlaysWhenTheEventIsRaised)
{
    engine::SceneObject* object = nullptr;
    auto* component = OnSource<AudioPlayOnSceneStart>(object);
    // AudioSetting takes the sheet first and the cue second, the reverse of the order in
    // AudioCueSource::Play.
    component->m_PlayCue = {"Effects", "Hum"};
    component->m_PlayOnStartFadeInTime = 0.5f;
    eng.Step();
    // A frame has passed with the component enabled and nothing sounds: the event triggers the
    // cue, not the component's own start.
    EXPECT_FALSE(Plays("Hum"));
    QX::ZLEvent::GameEvents::sceneStartEvent.Invoke();
    EXPECT_TRUE(Plays("Hum"));
    // 0.6 s outlasts the 0.5 s fade-in, so the volume must have reached its full 1.0.
    Seconds(0.6);
    EXPECT_FLOAT_EQ(VolumeOf("Hum"), 1.0f);
    // Disabled, it no longer listens.
    object->GetComponent<AudioCueSource>()->Stop();
    // The hum from the first event was stopped just before; otherwise the last check could not
    // tell an old sound from a new one.
    component->SetEnabled(false);
    QX::ZLEvent::GameEvents::sceneStartEvent.Invoke();
    EXPECT_FALSE(Plays("Hum"));
}

TEST_F(AudioSceneComponentsTest, SetVolumeOnStartReachesTheSlotsPlayingThen)
{
    engine::SceneObject* object = nullptr;
    auto* component = OnSource<AudioSetVolumeOnStart>(object);
    component->m_Volume = 0.25f;
    // The play comes before the first Step, so the slot is already busy when the component starts
    // and applies 0.25 to it.
    object->GetComponent<AudioCueSource>()->Play("Hum", "Effects", -1);
    eng.Step();
    EXPECT_FLOAT_EQ(VolumeOf("Hum"), 0.25f);
}

TEST_F(AudioSceneComponentsTest, ComponentsWithoutASourceDoNothing)
{
    eng.Build([&] {
        engine::SceneObject* bare = engine::CreateObject("Bare");
        bare->AddComponent<AudioPausable>();
        bare->AddComponent<AudioStopOnDisable>()->m_StopOnDisable = true;
        bare->AddComponent<AudioSetVolumeOnStart>();
    });
    eng.Step();
    // Without an audio source AudioPausable does not register itself, so the count stays at zero.
    EXPECT_EQ(AudioManager::PausableCount(), 0u);
}

TEST(AudioSequencerUtilityTest, EventsReachTheCallbacksOfTheirTag)
{
    engine::Engine eng;
    // Id 0 is the refusal value: before Initialize no callback is stored.
    EXPECT_EQ(AudioSequencerUtility::RegisterCallback([](const auto&) {}, "Beat"), 0u); // not initialised
    AudioSequencerUtility::Initialize();
    std::vector<std::string> got;
    // The id is kept because ReleaseCallback needs it together with the tag it was registered
    // under.
    const auto beat = AudioSequencerUtility::RegisterCallback(
        [&](const AudioSequencerUtility::EventInfo& e) { got.push_back(e.type + "@" + std::to_string(e.position)); },
        "Beat");
    AudioSequencerUtility::RegisterCallback([&](const auto&) { got.push_back("untagged"); });
    engine::audio::SequencerEvents::Send(480, 1, 9, "Marker", "Beat");
    engine::audio::SequencerEvents::Send(960, 2, 9, "Marker", "");
    // Tags match exactly. The callback without a tag gets the event with the empty tag but not the
    // "Beat" one, so two events give two entries, not three.
    EXPECT_EQ(got, (std::vector<std::string>{"Marker@480", "untagged"}));
    AudioSequencerUtility::ReleaseCallback(beat, "Beat");
    engine::audio::SequencerEvents::Send(480, 1, 9, "Marker", "Beat");
    EXPECT_EQ(got.size(), 2u);
    AudioSequencerUtility::SetCategoryVolume(SoundType::VOICE, 0.3f);
    EXPECT_FLOAT_EQ(engine::audio::AudioCategories::GetVolume("VOICE"), 0.3f);
    // Callbacks and category volumes are static state shared by the whole process; both are
    // cleared so that later tests start from the defaults.
    AudioSequencerUtility::Finalize();
    engine::audio::AudioCategories::ResetForTesting();
}

} // namespace
