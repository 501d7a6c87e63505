// The audio sources: which slot a request takes, fades on a quarter sine in
// unscaled time, play delays, the voice prefix, pause, resume and stop.
#include <cmath>

#include "tests/content/audio_fixture.h"

namespace {

using namespace audio_test;

class AudioSourceTest : public AudioRig {
protected:
    AudioSourceTest() { Build(); }

    // A source of its own with `slots` middleware sources, outside the front end.
    AudioCueSource* MakeSource(int slots, SoundType type = SoundType::GameSE, const std::string& name = "Own")
    {
        AudioCueSource* made = nullptr;
        eng.Build([&] {
            // The middleware sources are added before the AudioCueSource, so they are present
            // whenever it looks for its slots. With slots at 0 the source has nothing to play on.
            engine::SceneObject* o = engine::CreateObject(name);
            for (int i = 0; i < slots; ++i) {
                o->AddComponent<engine::audio::SoundSource>();
            }
            made = o->AddComponent<AudioCueSource>();
            made->m_SoundType = type;
        });
        return made;
    }
};

TEST_F(AudioSourceTest, ASlotIsChosenByFreedomThenPriority)
{
    struct Case {
        const char* what;
        std::vector<int> freed;      // slots stopped again after all three play
        std::vector<int> priorities; // of the three slots
        int priority;
        bool force;
        int slot;
    };
    // The order of choice is: the first free slot; then the last slot with a priority strictly
    // below the request; then, if forced, the last slot of equal priority; otherwise -1. For
    // priorities {0, 1, 2} and a request of 2, slots 0 and 1 are lower and the last of them, 1,
    // wins, although slot 0 has the lowest priority.
    const Case cases[] = {
        {"all taken, same priority, not forced", {}, {0, 0, 0}, 0, false, -1},
        {"all taken, same priority, forced: the last", {}, {0, 0, 0}, 0, true, 2},
        {"a higher request takes the last lower slot", {}, {0, 0, 0}, 1, false, 2},
        {"a higher request, forced", {}, {0, 0, 0}, 1, true, 2},
        {"the last lower slot, not the last slot", {}, {0, 1, 2}, 2, false, 1},
        {"a lower slot wins over an equal one", {}, {1, 0, 1}, 1, true, 1},
        {"a free slot first", {1}, {0, 0, 0}, 0, false, 1},
        {"the first free slot", {1, 2}, {5, 5, 5}, 0, false, 1},
        {"nothing lower or equal", {}, {3, 3, 3}, 1, true, -1},
    };
    int n = 0;
    for (const Case& c : cases) {
        AudioCueSource* source = MakeSource(3, SoundType::GameSE, "Own" + std::to_string(n++));
        // Three different cues, so that stopping by cue name frees exactly the slot meant.
        const char* cues[] = {"Fanfare", "Hum", "Spark"};
        for (int i = 0; i < 3; ++i) {
            // Free slots are taken from the front, so play i must land in slot i. The priorities
            // and stops below rely on that.
            ASSERT_EQ(source->Play(cues[i], "Effects", -1, true), i) << c.what;
        }
        eng.Step();
        for (int i : c.freed) {
            source->Stop(0.0f, cues[i]);
        }
        for (int i = 0; i < 3; ++i) {
            // The priorities are written straight into the play data, which lets a case set any
            // mix without depending on how Play assigns them.
            source->m_PlayingProcessList[static_cast<size_t>(i)]->m_Priority = c.priorities[static_cast<size_t>(i)];
        }
        // Asks for the slot without playing, so the answer comes from the state set up above.
        EXPECT_EQ(source->GetIndexEnablePlay(c.priority, c.force), c.slot) << c.what;
    }
}

TEST_F(AudioSourceTest, PriorityZeroRequestsOnBusySourcesTakeTheLastSlotOnlyWhenForced)
{
    AudioCueSource* source = MakeSource(3);
    for (int i = 0; i < 3; ++i) {
        source->Play("Fanfare", "Effects", -1, true);
    }
    eng.Step();
    // HasLowPriorityOrBlank has to agree with what Play then does: false goes with -1, true with a
    // slot index.
    EXPECT_FALSE(source->HasLowPriorityOrBlank(0, false));
    EXPECT_TRUE(source->HasLowPriorityOrBlank(0, true));
    EXPECT_EQ(source->Play("Hit", "Effects", -1, false), -1);
    EXPECT_EQ(source->Play("Hit", "Effects", -1, true), 2);
}

TEST_F(AudioSourceTest, AtMostSixteenSlots)
{
    // Twenty middleware sources are offered, but the slot count is capped at the limit.
    EXPECT_EQ(MakeSource(20)->m_MultiPlayNum, AudioBase::LIMIT_MULTI_PLAY);
    // With no slots even a forced request returns -1 instead of an index.
    EXPECT_EQ(MakeSource(0, SoundType::GameSE, "None")->Play("Hit", "Effects", -1, true), -1);
}

TEST_F(AudioSourceTest, ALoopStillHeldIsFadedNotRestartedAndAnEffectPlaysTwice)
{
    AudioCueSource* loop = MakeSource(2, SoundType::GameSELOOP, "Loop");
    EXPECT_EQ(loop->Play("Hum", "Effects", 0.8f), 0);
    eng.Step(0.1);
    // The same looping cue is still held, so the request returns its slot 0, not the free slot 1,
    // and only moves the volume from 0.8 to 0.4 over half a second.
    EXPECT_EQ(loop->Play("Hum", "Effects", 0.4f, false, 0.5f), 0);
    Seconds(0.5);
    EXPECT_EQ(StartsOf("Hum"), 1);
    EXPECT_FLOAT_EQ(VolumeOf("Hum"), 0.4f);

    // The default type here is GameSE, which does not loop: the same cue asked for twice sounds
    // twice, in slots 0 and 1.
    AudioCueSource* effects = MakeSource(2);
    EXPECT_EQ(effects->Play("Hit", "Effects", -1), 0);
    EXPECT_EQ(effects->Play("Hit", "Effects", -1), 1);
    EXPECT_EQ(StartsOf("Hit"), 2);
}

TEST_F(AudioSourceTest, FadesFollowAQuarterSineInUnscaledTime)
{
    struct Case {
        const char* what;
        float timeScale;
    };
    const Case cases[] = {{"at time scale 1", 1.0f}, {"at time scale 0", 0.0f}};
    int n = 0;
    for (const Case& c : cases) {
        AudioCueSource* source = MakeSource(1, SoundType::GameSELOOP, "Fade" + std::to_string(n++));
        source->Play("Hum", "Effects", 1.0f);
        eng.Step(0.1);
        // The scale changes after the play has had its frame, so only the fade runs under it. At
        // scale 0 a fade on scaled time would never move.
        engine::Time::SetTimeScale(c.timeScale);
        source->VolumeDown(1.0f, 0.0f);
        // Five steps of 0.1 s, the frame it starts in counted: 45 degrees.
        eng.StepFrames(4, 0.1);
        // Halfway through, the volume is 1 - sin(45 degrees) = 1 - 0.7071 = 0.2929; a linear fade
        // would give 0.5.
        const float sampled = source->GetSource(0)->Volume();
        EXPECT_NEAR(sampled, 1.0f - std::sin(M_PI / 4.0), 1e-4) << c.what;
        EXPECT_NEAR(sampled, 0.2929f, 1e-4) << c.what;
        // Five more steps complete the second. The volume must land exactly on its target and the
        // state return to None.
        eng.StepFrames(5, 0.1);
        EXPECT_FLOAT_EQ(source->GetSource(0)->Volume(), 0.0f) << c.what;
        EXPECT_EQ(source->m_PlayingProcessList[0]->m_VolumeState, AudioPlayData::VolumeState::None) << c.what;
        source->Stop();
        // The time scale is global to the engine, so it is put back before the next pass and the
        // next test.
        engine::Time::SetTimeScale(1.0f);
    }
}

TEST_F(AudioSourceTest, VolumeTargetsDefaultByDirection)
{
    AudioCueSource* source = MakeSource(1, SoundType::GameSELOOP);
    source->Play("Hum", "Effects", 0.5f);
    eng.Step();
    // A target of -1 picks the default for the direction, 1 for up and 0 for down. A duration of 0
    // takes effect within the call, which is why no Step follows.
    source->VolumeUp(0.0f, -1.0f);
    EXPECT_FLOAT_EQ(source->GetSource(0)->Volume(), 1.0f);
    source->VolumeDown(0.0f, -1.0f);
    EXPECT_FLOAT_EQ(source->GetSource(0)->Volume(), 0.0f);
    // The reset goes to the latest target, the 0 set by VolumeDown, and not back to the 0.5 given
    // to Play.
    source->ResetVolumeAll();
    EXPECT_FLOAT_EQ(source->GetSource(0)->Volume(), 0.0f);
}

TEST_F(AudioSourceTest, AFadeInStartsSilentAndRisesToItsTarget)
{
    AudioCueSource* source = MakeSource(1);
    source->Play("Fanfare", "Effects", 0.5f, false, 1.0f);
    eng.StepFrames(10, 0.1);
    EXPECT_FLOAT_EQ(VolumeOf("Fanfare"), 0.5f);
    // This is the volume recorded at the moment the cue started. Anything but 0 would let a burst
    // of sound through before the fade takes hold.
    EXPECT_EQ(started.back().volume, 0.0f);
}

TEST_F(AudioSourceTest, AFadeInWhoseSourceStartsLateRisesFromItsOwnStart)
{
    // The sheet takes one second (60 frames) to load, so the sound starts a
    // second after the request; its one-second fade-in counts from there.
    AddSheetFile("Slow.acb", {{"Drone", 8000, true}}, {}, 60);
    AudioCueSource* source = MakeSource(1);
    source->Play("Drone", "Slow", 0.8f, false, 1.0f);
    // Half of the loading time, so the sound cannot have started yet.
    eng.StepFrames(30);
    EXPECT_FALSE(Plays("Drone"));
    ASSERT_TRUE(eng.StepUntil([this] { return Plays("Drone"); }, 60));
    EXPECT_EQ(started.back().cue, "Drone");
    EXPECT_EQ(started.back().volume, 0.0f); // silent at its start
    // Half a second into the sound: on its way up, not yet there.
    eng.StepFrames(30);
    // A fade counted from the request would have ended by now at 0.8, above the upper bound.
    // Counted from the sound's start, a quarter sine gives about 0.8 * 0.7071 = 0.57; the wide
    // bounds leave room for a frame or two.
    EXPECT_GT(VolumeOf("Drone"), 0.05f);
    EXPECT_LT(VolumeOf("Drone"), 0.75f);
    // A second in: at its target, and it stays there.
    eng.StepFrames(35);
    // 30 + 35 = 65 frames after the start, a little past the 60 the fade needs.
    EXPECT_FLOAT_EQ(VolumeOf("Drone"), 0.8f);
    eng.StepFrames(60);
    EXPECT_FLOAT_EQ(VolumeOf("Drone"), 0.8f);
}

TEST_F(AudioSourceTest, DelaysCountRealTimeWhileLoadingAndScaledTimeAfter)
{
    // A sheet the middleware takes one second (60 frames) to load.
    AddSheetFile("Slow.acb", {{"Late", 500}}, {}, 60);
    AudioCueSource* source = MakeSource(1);
    engine::Time::SetTimeScale(0.0f); // the load counts whatever the scale
    // Of the 2 s delay, the 1 s of loading counts in real time even at scale 0; the second that
    // remains waits for scaled time.
    source->Play("Late", "Slow", -1, false, 0.0f, 2.0f);
    eng.StepFrames(61);
    EXPECT_FALSE(Plays("Late"));
    engine::Time::SetTimeScale(1.0f);
    // 58 frames at scale 1 are about 0.97 s, just short of the second left over; the two frames
    // after them complete it.
    eng.StepFrames(58);
    EXPECT_FALSE(Plays("Late"));
    eng.StepFrames(2);
    EXPECT_TRUE(Plays("Late"));

    // Loaded already: the whole delay is scaled time.
    AudioCueSource* other = MakeSource(1, SoundType::GameSE, "Other");
    engine::Time::SetTimeScale(0.0f);
    other->Play("Hit", "Effects", -1, false, 0.0f, 1.0f);
    // Three seconds pass at scale 0 and use up none of the delay.
    Seconds(3.0);
    EXPECT_FALSE(Plays("Hit"));
    engine::Time::SetTimeScale(1.0f);
    Seconds(0.8);
    EXPECT_FALSE(Plays("Hit"));
    // 0.8 s was too little; 0.8 + 0.3 = 1.1 s of scaled time exceeds the 1 s delay.
    Seconds(0.3);
    EXPECT_TRUE(Plays("Hit"));
}

TEST_F(AudioSourceTest, ASecondRequestWhileItsSheetStillLoadsWaitsAndPlays)
{
    // The first request starts the load; the second finds the sheet
    // registered but loading, and waits for it too.
    AddSheetFile("Slow.acb", {{"Late", 500}, {"Later", 500}}, {}, 30);
    AudioCueSource* first = MakeSource(1);
    AudioCueSource* second = MakeSource(1, SoundType::GameSE, "Second");
    first->Play("Late", "Slow", -1);
    // Five of the 30 loading frames: the sheet is known by now but cannot play yet, which is the
    // state the second request has to meet.
    eng.StepFrames(5);
    second->Play("Later", "Slow", -1);
    eng.StepFrames(40);
    EXPECT_TRUE(Plays("Late"));
    EXPECT_TRUE(Plays("Later"));
}

TEST_F(AudioSourceTest, AVoiceSheetTakesTheVoiceLanguagePrefix)
{
    struct Case {
        const char* sheet;
        const char* playedFrom;
    };
    const Case cases[] = {{"Voice_Vesk_Gacha", "JA_Voice_Vesk_Gacha"}, {"JA_Voice_Vesk_Gacha", "JA_Voice_Vesk_Gacha"}};
    for (const Case& c : cases) {
        started.clear();
        AudioCueSource* voice = SourceOf(SoundType::VOICE);
        // The front end's voice source is shared by both cases, so its slots are freed first;
        // clearing the record above makes started[0] belong to this case.
        voice->Stop();
        ASSERT_GE(voice->Play("Voice_Vesk_Gacha_Start", c.sheet, -1, true), 0);
        ASSERT_EQ(started.size(), 1u) << c.sheet;
        // The prefix is added once: a sheet that already carries it is used as it stands, not as
        // "JA_JA_...".
        EXPECT_EQ(started[0].sheet, c.playedFrom) << c.sheet;
    }
    // Other sources use the sheet as given: "Voice_Vesk_Gacha" is no sheet.
    SourceOf(SoundType::GameSE)->Play("Voice_Vesk_Gacha_Start", "Voice_Vesk_Gacha", -1, true);
    // Still one entry, so the request on the GameSE source started no sound.
    EXPECT_EQ(started.size(), 1u);
}

TEST_F(AudioSourceTest, APlayWithoutASheetFindsItFromTheCueOrFailsQuietly)
{
    // The cue-to-sheet lookup has to know the bundle before an empty sheet name can be resolved.
    AudioManager::AddBundle("Effects", false);
    AudioCueSource* source = MakeSource(1);
    EXPECT_EQ(source->Play("Hit", "", -1), 0);
    EXPECT_EQ(started.back().sheet, "Effects");
    eng.Step();
    // The single slot must be freed, or the unforced request of equal priority below would get -1
    // for being busy rather than reach the lookup.
    source->Stop();
    // An unknown cue still returns a slot index, so the return value alone does not prove that a
    // sound will follow. The slot is empty again after the next frame.
    EXPECT_EQ(source->Play("Unknown", "", -1), 0);
    eng.Step();
    EXPECT_FALSE(source->m_PlayingProcessList[0]->HasPlayProcess());
}

TEST_F(AudioSourceTest, PauseHoldsTheSlotAndResumeReturnsToTheTargetVolume)
{
    AudioCueSource* source = MakeSource(1);
    source->Play("Fanfare", "Effects", 0.7f);
    eng.Step(0.1);
    source->Pause(0.5f);
    Seconds(0.6);
    EXPECT_TRUE(source->IsPaused("Fanfare"));
    // A paused cue counts as playing as well as paused, which keeps its slot from being treated as
    // free.
    EXPECT_TRUE(source->IsPlaying("Fanfare"));
    Seconds(3.0); // a paused cue does not run out
    EXPECT_TRUE(source->IsPlaying("Fanfare"));
    // The pause has faded the volume down, so Resume must go back to the requested 0.7 and not to
    // the level it finds.
    source->Resume(0.0f);
    EXPECT_FALSE(source->IsPaused("Fanfare"));
    EXPECT_FLOAT_EQ(VolumeOf("Fanfare"), 0.7f);
}

TEST_F(AudioSourceTest, StopsFreeTheSlotAtOnceOrAfterTheirFade)
{
    AudioCueSource* source = MakeSource(1, SoundType::GameSELOOP);
    source->Play("Hum", "Effects", 0.6f);
    eng.Step(0.1);
    source->Stop(0.0f);
    // With no fade the slot is free as soon as Stop returns, without a frame in between.
    EXPECT_FALSE(source->m_PlayingProcessList[0]->HasPlayProcess());
    EXPECT_FALSE(Plays("Hum"));

    source->Play("Hum", "Effects", 0.6f);
    eng.Step(0.1);
    source->Stop(0.5f);
    Seconds(0.3);
    // 0.3 s into a 0.5 s fade the slot is still held; at 0.6 s in total it has been released.
    EXPECT_TRUE(source->m_PlayingProcessList[0]->HasPlayProcess());
    Seconds(0.3);
    EXPECT_FALSE(Plays("Hum"));
    // The volume came back, so the next cue does not start silent.
    EXPECT_FLOAT_EQ(source->GetSource(0)->Volume(), 0.6f);
}

TEST_F(AudioSourceTest, APlayRightAfterAStopFadeCancelsTheFade)
{
    AudioCueSource* source = MakeSource(1);
    source->Play("Fanfare", "Effects", 1.0f);
    eng.Step(0.1);
    source->Stop(0.5f);
    // The one slot is still held by the fading cue, so the request is forced. It takes over the
    // same middleware source that the fade is turning down.
    source->Play("Hit", "Effects", 0.8f, true);
    // Twice the length of the old fade: had it survived, it would have pulled the new cue below
    // 0.8 by now.
    Seconds(1.0);
    EXPECT_FLOAT_EQ(source->GetSource(0)->Volume(), 0.8f);
}

TEST_F(AudioSourceTest, ASourceDestroyedMidWaitEndsItsRoutinesAndItsSounds)
{
    AddSheetFile("Slow.acb", {{"Late", 500}}, {}, 30);
    struct Case {
        const char* what;
        const char* cue;
        const char* sheet;
        float fade;
        float delay;
    };
    // One case for each wait a play can be in when its object goes: the load, the delay and the
    // fade-in. The stop fade on "Spark" runs beside all three.
    const Case cases[] = {
        {"waiting for its sheet", "Late", "Slow", 0.0f, 0.0f},
        {"waiting its delay", "Hit", "Effects", 0.0f, 1.0f},
        {"fading in", "Hum", "Effects", 1.0f, 0.0f},
    };
    int n = 0;
    for (const Case& c : cases) {
        AudioCueSource* source = MakeSource(2, SoundType::GameSELOOP, "Doomed" + std::to_string(n++));
        source->Play(c.cue, c.sheet, -1, true, c.fade, c.delay);
        source->Play("Spark", "Effects", -1, true);
        source->Stop(0.5f, "Spark"); // and a stop fade
        // 0.3 s leaves all of them unfinished: 3 of 30 loading frames, and part of the 1 s delay,
        // the 1 s fade-in and the 0.5 s stop fade.
        eng.StepFrames(3, 0.1);
        engine::Destroy(&source->GetSceneObject());
        // Longer than any of the waits, so a routine that outlived its source would have started
        // its cue by now.
        Seconds(2.0);
        EXPECT_FALSE(Plays(c.cue)) << c.what;
        EXPECT_FALSE(Plays("Spark")) << c.what;
    }
}

TEST_F(AudioSourceTest, SourcesJoinTheManagedTableWhileEnabled)
{
    const size_t before = AudioManager::ManagedCount();
    AudioCueSource* source = MakeSource(1);
    EXPECT_EQ(AudioManager::ManagedCount(), before + 1);
    // Deactivating the object takes the source out of the table at once, with no Step needed.
    source->GetSceneObject().SetActive(false);
    EXPECT_EQ(AudioManager::ManagedCount(), before);
}

} // namespace
