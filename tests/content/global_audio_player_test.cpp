// The front end: dispatch by sound type, music and environment sound with
// one current source each, operations by cue and by mask, and the list of
// sheets in use.
#include <cmath>

#include "tests/content/audio_fixture.h"

namespace {

using namespace audio_test;

// The cues and sheets come from the rig. GoogleTest constructs the fixture anew for every test, so
// no current source or playing cue carries over.
class GlobalAudioPlayerTest : public AudioRig {
protected:
    GlobalAudioPlayerTest() { Build(); }
};

TEST_F(GlobalAudioPlayerTest, RequestsAreDispatchedByType)
{
    // A jingle source exists, but jingle requests play nothing.
    ASSERT_NE(SourceOf(SoundType::JINGLE), nullptr);
    struct Case {
        SoundType type;
        const char* cue;
        const char* sheet;
        bool force;
        float fade;
        bool answer;
        float volumeAtOnce; // -1: nothing plays
    };
    // The menu row asks for a 2 s fade without force and still sounds at 1.0 at once. For Spark
    // the fade follows a sine: 1/60 of 90 degrees is 1.5 degrees, and sin 1.5° is about 0.02618.
    const Case cases[] = {
        // Menu sounds are forced and never faded, whatever the caller says.
        {SoundType::MenuSE, "Menu_SE_Tap", "MenuCommon_SE", false, 2.0f, true, 1.0f},
        {SoundType::GameSE, "Hit", "Effects", true, 0.0f, true, 1.0f},
        // A fade's first step runs in the request's frame (here 1/60 s of 1 s).
        {SoundType::GameSE, "Spark", "Effects", false, 1.0f, true, 0.02618f},
        {SoundType::VOICE, "Voice_Vesk_Gacha_Start", "JA_Voice_Vesk_Gacha", true, 0.0f, true, 1.0f},
        {SoundType::GameSELOOP, "Hum", "Effects", true, 0.0f, true, 1.0f},
        {SoundType::JINGLE, "Fanfare", "Effects", true, 0.0f, false, -1.0f},
        {SoundType::MAX, "Clap", "Other", true, 0.0f, false, -1.0f},
        {SoundType::NOUSE, "Clap", "Other", true, 0.0f, false, -1.0f},
    };
    for (const Case& c : cases) {
        // The volume argument of -1 asks for no particular level, and the unfaded cues then sound
        // at 1.0. No frame is stepped before the volume is read.
        EXPECT_EQ(GlobalAudioPlayer::PlaySound(c.type, c.cue, c.force, 0, -1, c.fade, 0, c.sheet), c.answer) << c.cue;
        EXPECT_NEAR(VolumeOf(c.cue), c.volumeAtOnce, 1e-4) << c.cue;
    }
    // The answer alone would not show that nothing started, so the start counts are checked as
    // well.
    EXPECT_EQ(StartsOf("Fanfare"), 0);
    EXPECT_EQ(StartsOf("Clap"), 0);
}

TEST_F(GlobalAudioPlayerTest, WithoutAPlayerNothingPlays)
{
    // The step lets the destruction take effect. After it the static calls have no instance to
    // work on and must answer false or null.
    engine::Destroy(GlobalAudioPlayer::Instance());
    eng.Step();
    EXPECT_FALSE(GlobalAudioPlayer::PlaySound(SoundType::MenuSE, "Menu_SE_Tap", true, 0, -1, 0, 0, "MenuCommon_SE"));
    EXPECT_FALSE(GlobalAudioPlayer::IsPlaying("Menu_SE_Tap"));
    EXPECT_EQ(GlobalAudioPlayer::GetPlayingList(), nullptr);
    EXPECT_TRUE(started.empty());
}

TEST_F(GlobalAudioPlayerTest, ASecondRequestForThePlayingMusicChangesNothing)
{
    ASSERT_TRUE(GlobalAudioPlayer::PlaySound(SoundType::BGM, "Music_A", true, 0, 0.6f, 0, 0, "Music"));
    eng.Step();
    IAudio* current = GlobalAudioPlayer::Instance()->CurrentBGM();
    ASSERT_NE(current, nullptr);
    // Volume, fade and force all differ from a plain repeat, yet none may touch the running music.
    // A full second follows, so a wrongly started fade to 1.0 would have finished and shown.
    EXPECT_TRUE(GlobalAudioPlayer::PlaySound(SoundType::BGM, "Music_A", true, 0, 1.0f, 1.0f, 0, "Music"));
    Seconds(1.0);
    EXPECT_EQ(StartsOf("Music_A"), 1);
    EXPECT_FLOAT_EQ(VolumeOf("Music_A"), 0.6f);
    EXPECT_EQ(GlobalAudioPlayer::Instance()->CurrentBGM(), current);
    // An empty list shows that the music was not stopped and started again behind the same source.
    EXPECT_TRUE(removed.empty());
}

TEST_F(GlobalAudioPlayerTest, AForcedMusicChangeCrossFadesOverOneSecond)
{
    ASSERT_TRUE(GlobalAudioPlayer::PlaySound(SoundType::BGM, "Music_A", true, 0, -1, 0, 0, "Music"));
    // The length of this frame is also the first step of the fades requested next: 0.1 s of 1 s,
    // or 9 of 90 degrees.
    eng.Step(0.1);
    ASSERT_TRUE(GlobalAudioPlayer::PlaySound(SoundType::BGM, "Music_B", true, 0, -1, 1.0f, 0, "Music"));
    // The request's own frame is the first step of both fades.
    EXPECT_NEAR(VolumeOf("Music_A"), 1.0f - std::sin(9.0 * M_PI / 180.0), 1e-4);
    // The rising volume is sin x and the falling one 1 - sin x, here about 0.156 and 0.844, so the
    // two add up to 1 throughout.
    EXPECT_NEAR(VolumeOf("Music_B"), std::sin(9.0 * M_PI / 180.0), 1e-4);
    // Four more steps make five, at 45 degrees: 0.7071 for the new music and 0.2929 for the old.
    eng.StepFrames(4, 0.1);
    EXPECT_NEAR(VolumeOf("Music_A"), 0.2929f, 1e-4);
    EXPECT_NEAR(VolumeOf("Music_B"), 0.7071f, 1e-3);
    // The tenth step reaches 90 degrees. The old music is then removed, not left playing at zero
    // volume.
    eng.StepFrames(5, 0.1);
    EXPECT_FALSE(Plays("Music_A"));
    EXPECT_FLOAT_EQ(VolumeOf("Music_B"), 1.0f);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].cue, "Music_A");
    EXPECT_TRUE(GlobalAudioPlayer::Instance()->CurrentBGM()->IsPlaying("Music_B"));
}

TEST_F(GlobalAudioPlayerTest, WithEveryMusicSlotBusyAForcedRequestIsRefused)
{
    GlobalAudioPlayer::PlaySound(SoundType::BGM, "Music_A", true, 0, -1, 0, 0, "Music");
    eng.Step(0.1);
    // A fades out over 2 s while B plays: both slots are busy.
    GlobalAudioPlayer::PlaySound(SoundType::BGM, "Music_B", true, 0, -1, 2.0f, 0, "Music");
    eng.Step(0.1);
    // Force does not cut a fade short to free a slot. The request is dropped, not queued: half a
    // second later the cue has still not started.
    EXPECT_FALSE(GlobalAudioPlayer::PlaySound(SoundType::BGM, "Music_C", true, 0, -1, 0, 0, "Music"));
    Seconds(0.5);
    EXPECT_EQ(StartsOf("Music_C"), 0);
    EXPECT_TRUE(Plays("Music_A"));
    EXPECT_TRUE(Plays("Music_B"));
}

TEST_F(GlobalAudioPlayerTest, AnEnvironmentRequestForAnotherCuePlaysIt)
{
    // Force is off here and in the requests below, so changing the environment sound does not
    // depend on it.
    ASSERT_TRUE(GlobalAudioPlayer::PlaySound(SoundType::ENVIRONMENT, "Env_A", false, 0, -1, 0, 0, "Ambience"));
    eng.Step();
    // The current source still has a free slot, so it is also the candidate.
    EXPECT_TRUE(GlobalAudioPlayer::PlaySound(SoundType::ENVIRONMENT, "Env_B", false, 0, -1, 0, 0, "Ambience"));
    eng.Step();
    EXPECT_TRUE(Plays("Env_B"));
    EXPECT_FALSE(Plays("Env_A"));
    // The same cue again changes nothing.
    EXPECT_TRUE(GlobalAudioPlayer::PlaySound(SoundType::ENVIRONMENT, "Env_B", false, 0, -1, 0, 0, "Ambience"));
    // The count stays at 1, so the repeated request was answered true without a restart.
    EXPECT_EQ(StartsOf("Env_B"), 1);
}

TEST_F(GlobalAudioPlayerTest, StopsKeepTheCurrentMusicSourceAndTheNextRequestPlays)
{
    GlobalAudioPlayer::PlaySound(SoundType::BGM, "Music_A", true, 0, -1, 0, 0, "Music");
    eng.Step();
    IAudio* current = GlobalAudioPlayer::Instance()->CurrentBGM();
    // The stop works at once, with no frame stepped, but the source stays current. The next
    // request for the same cue must therefore look at whether it still plays, not only at which
    // source is current.
    GlobalAudioPlayer::StopBGM();
    EXPECT_FALSE(Plays("Music_A"));
    EXPECT_EQ(GlobalAudioPlayer::Instance()->CurrentBGM(), current);
    EXPECT_TRUE(GlobalAudioPlayer::PlaySound(SoundType::BGM, "Music_A", true, 0, -1, 0, 0, "Music"));
    eng.Step();
    EXPECT_TRUE(Plays("Music_A"));
}

TEST_F(GlobalAudioPlayerTest, MaskOperationsReachEverySourceOfTheirTypes)
{
    // Jingle sources are reached by masks like any other.
    SourceOf(SoundType::JINGLE)->Play("Fanfare", "Effects", -1, true);
    GlobalAudioPlayer::PlaySound(SoundType::BGM, "Music_A", true, 0, -1, 0, 0, "Music");
    GlobalAudioPlayer::PlaySound(SoundType::ENVIRONMENT, "Env_A", true, 0, -1, 0, 0, "Ambience");
    GlobalAudioPlayer::PlaySound(SoundType::GameSE, "Hit", true, 0, -1, 0, 0, "Effects");
    eng.Step();
    // The two calls narrow step by step: the first spares music and environment, the second only
    // music. A fade of 0 stops the cues at once, so no frame is needed before the checks.
    GlobalAudioPlayer::StopAllExceptBGMEnv(0.0f);
    EXPECT_FALSE(Plays("Fanfare"));
    EXPECT_FALSE(Plays("Hit"));
    EXPECT_TRUE(Plays("Music_A"));
    EXPECT_TRUE(Plays("Env_A"));
    GlobalAudioPlayer::StopAllExceptBGM(0.0f);
    EXPECT_FALSE(Plays("Env_A"));
    EXPECT_TRUE(Plays("Music_A"));
    GlobalAudioPlayer::PauseBGM();
    EXPECT_TRUE(GlobalAudioPlayer::Instance()->CurrentBGM()->IsPaused("Music_A"));
    // The pause was made through the music mask and is lifted through the one for all types, so
    // the two need not be paired.
    GlobalAudioPlayer::ResumeAll();
    EXPECT_FALSE(GlobalAudioPlayer::Instance()->CurrentBGM()->IsPaused("Music_A"));
    GlobalAudioPlayer::StopAll();
    EXPECT_FALSE(Plays("Music_A"));
}

TEST_F(GlobalAudioPlayerTest, ByCueOnlyTheFirstSourcePlayingItIsReached)
{
    GlobalAudioPlayer::StopAudio("Hit"); // nothing plays it: nothing happens
    EXPECT_TRUE(removed.empty());
    // Both sources are started directly to get one cue playing twice.
    SourceOf(SoundType::GameSE)->Play("Hit", "Effects", -1, true);
    SourceOf(SoundType::MenuSE)->Play("Hit", "Effects", -1, true);
    eng.Step();
    // One call silences one source. The cue still counts as playing afterwards, so a caller who
    // needs it silent everywhere cannot rely on a single stop.
    GlobalAudioPlayer::StopAudio("Hit");
    EXPECT_TRUE(SourceOf(SoundType::MenuSE)->IsPlaying("Hit"));
    EXPECT_FALSE(SourceOf(SoundType::GameSE)->IsPlaying("Hit"));
    EXPECT_TRUE(GlobalAudioPlayer::IsPlaying("Hit"));
}

TEST_F(GlobalAudioPlayerTest, TheCurrentMusicFadesTowardsItsTargetEitherWay)
{
    GlobalAudioPlayer::PlaySound(SoundType::BGM, "Music_A", true, 0, -1, 0, 0, "Music");
    eng.Step(0.1);
    // Despite its name the call also lowers the volume, here from 1.0 to 0.3 over one second.
    GlobalAudioPlayer::VolumeUpCurrentBGM(1.0f, 0.3f);
    Seconds(1.0);
    EXPECT_FLOAT_EQ(VolumeOf("Music_A"), 0.3f);
    // A duration of 0 sets the target at once, without a frame in between.
    GlobalAudioPlayer::VolumeUpCurrentBGM(0.0f, 1.0f);
    EXPECT_FLOAT_EQ(VolumeOf("Music_A"), 1.0f);
}

TEST_F(GlobalAudioPlayerTest, ThePlayingListNamesEachSheetOnce)
{
    GlobalAudioPlayer::PlaySound(SoundType::BGM, "Music_A", true, 0, -1, 0, 0, "Music");
    GlobalAudioPlayer::PlaySound(SoundType::GameSE, "Hit", true, 0, -1, 0, 0, "Effects");
    GlobalAudioPlayer::PlaySound(SoundType::GameSE, "Spark", true, 0, -1, 0, 0, "Effects");
    eng.Step();
    const auto* list = GlobalAudioPlayer::GetPlayingList();
    ASSERT_NE(list, nullptr);
    // Three cues play from two sheets, so Effects must appear once although two of its cues are
    // running.
    EXPECT_EQ(*list, (std::vector<std::string>{"Music", "Effects"}));
}

TEST_F(GlobalAudioPlayerTest, ACurrentSourceIsForgottenOnlyWhenItIsTheOneNamed)
{
    GlobalAudioPlayer::PlaySound(SoundType::BGM, "Music_A", true, 0, -1, 0, 0, "Music");
    eng.Step();
    IAudio* music = GlobalAudioPlayer::Instance()->CurrentBGM();
    // Type and source must both match. The first call names the wrong type, the second a source
    // that is not current, so neither forgets or stops anything although both ask for a stop.
    GlobalAudioPlayer::ResetCurrentAudio(SoundType::ENVIRONMENT, music, true);
    GlobalAudioPlayer::ResetCurrentAudio(SoundType::BGM, SourceOf(SoundType::GameSE), true);
    GlobalAudioPlayer::ResetCurrentAudio(); // it is in its list: kept
    EXPECT_EQ(GlobalAudioPlayer::Instance()->CurrentBGM(), music);
    EXPECT_TRUE(Plays("Music_A"));
    // With false the source is only forgotten and its cue plays on; with true, as at the end of
    // this test, the cue stops too.
    GlobalAudioPlayer::ResetCurrentAudio(SoundType::BGM, music, false);
    EXPECT_EQ(GlobalAudioPlayer::Instance()->CurrentBGM(), nullptr);
    EXPECT_TRUE(Plays("Music_A"));
    // Forgotten, the old music is no longer stopped by the next change.
    GlobalAudioPlayer::PlaySound(SoundType::BGM, "Music_B", true, 0, -1, 0, 0, "Music");
    eng.Step();
    EXPECT_TRUE(Plays("Music_A"));
    EXPECT_TRUE(Plays("Music_B"));
    GlobalAudioPlayer::ResetCurrentAudio(SoundType::BGM, GlobalAudioPlayer::Instance()->CurrentBGM(), true);
    EXPECT_FALSE(Plays("Music_B"));
}

TEST_F(GlobalAudioPlayerTest, WaitForStopEndsWhenTheCueEnds)
{
    GlobalAudioPlayer::PlaySound(SoundType::GameSE, "Hit", true, 0, -1, 0, 0, "Effects");
    eng.Step(0.1);
    engine::Task<void> wait = GlobalAudioPlayer::WaitForStop("Hit");
    // The wait is still pending 0.3 s after the request and must be over by 0.7 s, so the cue has
    // to end between the two.
    Seconds(0.2);
    EXPECT_FALSE(wait.IsCompleted());
    Seconds(0.4);
    EXPECT_TRUE(wait.IsCompleted());
}

} // namespace
