// The audio middleware stand-in: cue sheets and their load statuses,
// playbacks from preparing to removed, volumes through categories, pauses,
// and the sequencer events.
#include <gtest/gtest.h>

#include "platform/audio/audio_categories.h"
#include "platform/audio/audio_library.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/cue_sheet_registry.h"
#include "platform/audio/sound_source.h"
#include "platform/catalogue/catalogue.h"
#include "platform/engine/engine.h"

namespace {

using namespace engine::audio;
using engine::catalogue::Catalogue;

// Runs cue sheets, playbacks, categories and sequencer events against a small catalogue built anew
// for each test. A test registers a sheet by name, points the source at a sheet and cue, and calls
// Play. It then steps the engine by fixed amounts to move loading and playback forward. The
// registry, categories, library events and catalogue are reached through static calls, so handlers
// and documents have to be taken down again.
class MiddlewareTest : public ::testing::Test {
protected:
    MiddlewareTest()
    {
        // The catalogue is static and could still hold documents from an earlier test, so it is
        // emptied before any are added.
        Catalogue::ResetForTesting();
        // Lengths are in milliseconds: 500 for Short is the 0.5 s that the playback tests count.
        // Both cues take the sheet's category, so pausing SE_Action holds both.
        Catalogue::AddDocument(
            "Sound/Fx.acb", {}, "CueSheetFile",
            {{"categories", {"SE_Action"}},
             {"cues", {{{"name", "Short"}, {"length", 500}}, {{"name", "Loop"}, {"length", 100}, {"loop", true}}}}});
        // Stays in Loading until three frames have been stepped, which gives the tests a sheet
        // that is registered but not yet playable.
        Catalogue::AddDocument("Sound/Slow.acb", {}, "CueSheetFile",
                               {{"loadFrames", 3}, {"cues", {{{"name", "Late"}, {"length", 200}}}}});
        Catalogue::AddDocument("Sound/Music.acb", {}, "CueSheetFile",
                               {{"cues", {{{"name", "Song"}, {"length", 9000}}}}});
        Catalogue::AddDocument("Sound/Music.awb", {}, "WaveFile", nlohmann::json::object());
        eng.CreateScene("Audio");
        eng.Build([&] {
            engine::CreateObject("Root")->AddComponent<AudioRoot>();
            source = engine::CreateObject("Source")->AddComponent<SoundSource>();
        });
    }
    // The body runs before the members are destroyed, so the catalogue is emptied while eng still
    // exists.
    ~MiddlewareTest() override { Catalogue::ResetForTesting(); }

    engine::Engine eng;
    SoundSource* source = nullptr;
};

TEST_F(MiddlewareTest, SheetsReportTheirLoadStatus)
{
    struct Case {
        const char* name;
        const char* sheetFile;
        const char* waveFile;
        CueSheetLoadStatus status;
    };
    // File names are given without the Sound/ prefix of the catalogue. A sheet that is ready at
    // once reports Stopped, while one that had to wait ends as Complete, so code that waits for
    // loading must accept both.
    const Case cases[] = {
        {"Fx", "Fx.acb", "", CueSheetLoadStatus::Stopped},
        {"Music", "Music.acb", "Music.awb", CueSheetLoadStatus::Stopped},
        // The wave file is looked up under its own name.
        {"Music2", "Music.acb", "Music.acb.awb", CueSheetLoadStatus::Failed},
        {"Missing", "Missing.acb", "", CueSheetLoadStatus::Failed},
        {"Slow", "Slow.acb", "", CueSheetLoadStatus::Loading},
    };
    for (const Case& c : cases) {
        // Add returns true even for the sheets that fail; a missing file shows only in the load
        // status.
        ASSERT_TRUE(CueSheetRegistry::Add(c.name, c.sheetFile, c.waveFile)) << c.name;
        EXPECT_EQ(CueSheetRegistry::GetLoadStatus(c.name), c.status) << c.name;
    }
    EXPECT_TRUE(CueSheetRegistry::IsAnyLoading());
    EXPECT_TRUE(CueSheetRegistry::CueList("Slow").empty());
    eng.StepFrames(3);
    EXPECT_EQ(CueSheetRegistry::GetLoadStatus("Slow"), CueSheetLoadStatus::Complete);
    EXPECT_EQ(CueSheetRegistry::CueList("Slow").size(), 1u);
    EXPECT_FALSE(CueSheetRegistry::IsAnyLoading());
    EXPECT_TRUE(CueSheetRegistry::CueList("Missing").empty());
    // A name already registered stays as it is.
    EXPECT_FALSE(CueSheetRegistry::Add("Fx", "Missing.acb", ""));
    // Had the second Add replaced the sheet, its missing file would have turned this into Failed.
    EXPECT_EQ(CueSheetRegistry::GetLoadStatus("Fx"), CueSheetLoadStatus::Stopped);
    CueSheetRegistry::Remove("Fx");
    EXPECT_FALSE(CueSheetRegistry::Contains("Fx"));
}

TEST_F(MiddlewareTest, APlaybackPreparesThenPlaysThenEndsAfterItsLength)
{
    CueSheetRegistry::Add("Fx", "Fx.acb", "");
    source->SetCueSheet("Fx");
    source->SetCue("Short");
    std::vector<PlaybackRecord> ends;
    const auto id = AudioLibrary::Removed().Add([&](const PlaybackRecord& r) { ends.push_back(r); });
    const Playback p = source->Play();
    EXPECT_EQ(p.Status(), PlaybackStatus::Prep);
    EXPECT_EQ(source->GetStatus(), SoundSource::Status::Prep);
    eng.Step(0.1);
    EXPECT_EQ(p.Status(), PlaybackStatus::Playing);
    // One step was taken above, so this makes four; the fifth, below, reaches 0.5 s and removes
    // the playback.
    eng.StepFrames(3, 0.1); // 0.4 s of the 0.5 s cue, counted from the call
    EXPECT_EQ(p.Status(), PlaybackStatus::Playing);
    eng.Step(0.1);
    EXPECT_EQ(p.Status(), PlaybackStatus::Removed);
    EXPECT_EQ(source->GetStatus(), SoundSource::Status::PlayEnd);
    ASSERT_EQ(ends.size(), 1u);
    // True because the cue ran its full length; a playback cut off by Stop reports false.
    EXPECT_TRUE(ends[0].ended);
    EXPECT_EQ(ends[0].cue, "Short");
    // The handler writes to the local ends by reference, so it must go before ends does.
    AudioLibrary::Removed().Remove(id);
}

// A playback after others were removed starts afresh: nothing of an earlier
// one (its cue, sheet, categories, elapsed time, pause, loop) carries over,
// and a handler of the start that stops it, or starts another, is safe.
TEST_F(MiddlewareTest, APlaybackAfterOthersEndedStartsAfresh)
{
    CueSheetRegistry::Add("Fx", "Fx.acb", "");
    CueSheetRegistry::Add("Music", "Music.acb", "Music.awb");
    std::vector<PlaybackRecord> starts;
    std::vector<PlaybackRecord> ends;
    const auto started = AudioLibrary::Started().Add([&](const PlaybackRecord& r) { starts.push_back(r); });
    const auto removed = AudioLibrary::Removed().Add([&](const PlaybackRecord& r) { ends.push_back(r); });
    source->SetCueSheet("Fx");
    source->SetCue("Loop");
    Playback loop = source->Play();
    // Runs the loop for 2 s, so that there is elapsed time, along with a pause and a loop flag,
    // that could wrongly carry over.
    eng.StepFrames(20, 0.1);
    loop.Pause();
    loop.Stop();

    // A sheet of no category, a cue of its own length: 9 s.
    source->SetCueSheet("Music");
    source->SetCue("Song");
    const Playback song = source->Play();
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1].cue, "Song");
    EXPECT_EQ(starts[1].sheet, "Music");
    EXPECT_TRUE(starts[1].categories.empty());
    EXPECT_FALSE(song.IsPaused());
    // If the loop's 2 s had been kept, the song would stand at 10 s here and its 9 s would be
    // over.
    eng.StepFrames(80, 0.1); // 8 s: playing still, counted from its own start
    EXPECT_EQ(song.Status(), PlaybackStatus::Playing);
    // 91 steps make 9.1 s, just past the song's length.
    eng.StepFrames(11, 0.1);
    EXPECT_EQ(song.Status(), PlaybackStatus::Removed);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_FALSE(ends[0].ended);
    EXPECT_EQ(ends[0].cue, "Loop");
    EXPECT_TRUE(ends[1].ended);
    EXPECT_EQ(ends[1].cue, "Song");
    EXPECT_EQ(ends[1].sheet, "Music");
    EXPECT_TRUE(ends[1].categories.empty());

    // Stopped, and another started, from inside the announcement of a start.
    bool nested = false;
    // Play announces the start before it returns, so this runs inside the outer Play. The inner
    // Play announces Loop and calls this handler again, where the cue test stops it from nesting
    // further.
    const auto stopper = AudioLibrary::Started().Add([&](const PlaybackRecord& r) {
        if (r.cue == "Short" && !nested) {
            nested = true;
            source->Stop();
            source->SetCue("Loop");
            source->Play();
        }
    });
    source->SetCueSheet("Fx");
    source->SetCue("Short");
    source->Play();
    // Loop, Song, Short and Loop again make four starts; three of them have been removed, which
    // leaves the one live playback counted below.
    ASSERT_EQ(starts.size(), 4u);
    EXPECT_EQ(starts[2].cue, "Short");
    EXPECT_EQ(starts[3].cue, "Loop");
    EXPECT_EQ(starts[3].categories, std::vector<std::string>{"SE_Action"});
    ASSERT_EQ(ends.size(), 3u);
    EXPECT_EQ(ends[2].cue, "Short");
    EXPECT_FALSE(ends[2].ended);
    EXPECT_EQ(AudioLibrary::LivePlaybackCount(), 1u);
    // All three handlers capture locals by reference and must be removed before the test returns.
    AudioLibrary::Started().Remove(stopper);
    AudioLibrary::Started().Remove(started);
    AudioLibrary::Removed().Remove(removed);
}

TEST_F(MiddlewareTest, RealTimeCountsWhateverTheTimeScale)
{
    CueSheetRegistry::Add("Fx", "Fx.acb", "");
    source->SetCueSheet("Fx");
    source->SetCue("Short");
    const Playback p = source->Play();
    // A scale of zero stops scaled time, yet the seven steps still count as 0.7 s against the 0.5
    // s cue.
    engine::Time::SetTimeScale(0.0f);
    eng.StepFrames(7, 0.1);
    EXPECT_EQ(p.Status(), PlaybackStatus::Removed);
}

TEST_F(MiddlewareTest, PausesHoldAPlaybackAndLoopsNeverEnd)
{
    CueSheetRegistry::Add("Fx", "Fx.acb", "");
    source->SetCueSheet("Fx");
    source->SetCue("Short");
    Playback held = source->Play();
    // Changing the cue affects only the next Play; held stays on Short, and one source carries
    // both playbacks.
    source->SetCue("Loop");
    const Playback loop = source->Play();
    eng.Step(0.1);
    // Paused with 0.1 s elapsed. The next ten steps would otherwise outlast the cue, and its
    // status stays Playing meanwhile.
    held.Pause();
    eng.StepFrames(10, 0.1);
    EXPECT_EQ(held.Status(), PlaybackStatus::Playing);
    EXPECT_EQ(loop.Status(), PlaybackStatus::Playing);
    held.Resume();
    // Set before the next step, so no time passes between the two pauses: the category alone now
    // holds the playback.
    AudioCategories::SetPaused("SE_Action", true);
    eng.StepFrames(10, 0.1);
    EXPECT_EQ(held.Status(), PlaybackStatus::Playing);
    AudioCategories::SetPaused("SE_Action", false);
    // 0.1 s from before the pauses and 0.6 s now make 0.7 s, past the 0.5 s length.
    eng.StepFrames(6, 0.1);
    EXPECT_EQ(held.Status(), PlaybackStatus::Removed);
    EXPECT_EQ(loop.Status(), PlaybackStatus::Playing);
    source->Stop();
    EXPECT_EQ(loop.Status(), PlaybackStatus::Removed);
    // Stopping by hand leaves the source at Stop, where a cue that runs out leaves PlayEnd.
    EXPECT_EQ(source->GetStatus(), SoundSource::Status::Stop);
}

TEST_F(MiddlewareTest, AVolumeIsTheSourceTimesItsCategories)
{
    CueSheetRegistry::Add("Fx", "Fx.acb", "");
    source->SetCueSheet("Fx");
    source->SetCue("Loop");
    source->SetVolume(0.5f);
    const Playback p = source->Play();
    // Set after Play, so a live playback has to follow later changes: 0.5 times 0.4 gives 0.2, and
    // raising the source to 1.0 gives 0.4.
    AudioCategories::SetVolume("SE_Action", 0.4f);
    EXPECT_FLOAT_EQ(p.Volume(), 0.2f);
    source->SetVolume(1.0f);
    EXPECT_FLOAT_EQ(p.Volume(), 0.4f);
}

TEST_F(MiddlewareTest, PlayingAnUnknownCueOrAnUnloadedSheetIsAnError)
{
    CueSheetRegistry::Add("Slow", "Slow.acb", "");
    // Fx is in the catalogue but not registered here, Late belongs to a sheet still loading
    // because no frame is stepped, and Nope is in no sheet.
    const struct {
        const char* sheet;
        const char* cue;
    } cases[] = {{"Fx", "Short"}, {"Slow", "Late"}, {"Slow", "Nope"}};
    for (const auto& c : cases) {
        source->SetCueSheet(c.sheet);
        source->SetCue(c.cue);
        // A failed Play still returns a Playback that can be queried; it reads Removed, and the
        // error shows on the source.
        EXPECT_EQ(source->Play().Status(), PlaybackStatus::Removed) << c.sheet << "/" << c.cue;
        EXPECT_EQ(source->GetStatus(), SoundSource::Status::Error);
    }
}

TEST_F(MiddlewareTest, DestroyingTheRootForgetsEverySheet)
{
    CueSheetRegistry::Add("Fx", "Fx.acb", "");
    // Moved away from 1.0 so that the reset can be seen; category volumes go with the root just as
    // the sheets do.
    AudioCategories::SetVolume("BGM", 0.3f);
    engine::Destroy(AudioRoot::Current());
    eng.Step();
    EXPECT_FALSE(CueSheetRegistry::Contains("Fx"));
    EXPECT_FLOAT_EQ(AudioCategories::GetVolume("BGM"), 1.0f);
}

TEST_F(MiddlewareTest, SequencerEventsReachTheCallbackAsSeparatedText)
{
    std::string got;
    SequencerEvents::SetCallback([&](const std::string& text) { got = text; }, "\t");
    SequencerEvents::Send(1200, 7, 3, "Marker", "Beat");
    EXPECT_EQ(got, "1200\t7\t3\tMarker\tBeat");
    // The callback refers to the local got, so it is replaced by an empty one before got goes out
    // of scope.
    SequencerEvents::SetCallback({}, "");
}

} // namespace
