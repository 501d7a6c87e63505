// The track: movement and its speed curve, the floating origin, placement and
// removal of segments, and the streaming rules under shuffled load latencies.
#include <gmock/gmock.h>

#include <cmath>

#include "platform/engine/log.h"
#include "run/note.h"
#include "track_fixture.h"

using runtest::Segment;
using runtest::Theme;
using ::testing::ElementsAre;

namespace {

// Drives a TrackManager with chosen speeds and frame counts, then compares positions, counters and
// the segment list it exposes. The usual order is Start, Begin, StartMove; `configure` must be set
// before Start, which applies it ahead of the initialisation. Where acceleration is zero, the
// speed is exactly what SetSpeedForTesting gives, so one step of a second lands on a known
// distance, while runs of ordinary frames give the streaming time to work. Tests that call Start
// in a loop first empty the scene, because the passes share one engine.
class TrackStreamingTest : public runtest::TrackFixture {};

TEST_F(TrackStreamingTest, StartUpPlacesFourSegmentsEndToEndFromTheManagersPose)
{
    configure = [](Trell::TrackManager& t) { t.GetTransform().SetPosition({0, 0, 5}); };
    Start(Theme({Segment("T/Road30", 30)}));
    EXPECT_GE(track->segmentId().spawn, 4);
    ASSERT_GE(track->segmentList().segments.size(), 4u);
    engine::Vector3 entry;
    engine::Quaternion r;
    track->segmentList().segments[0]->GetPointAt(0.0f, entry, r);
    EXPECT_NEAR(entry.z, 5.0f, 1e-4f);
    EXPECT_TRUE(EndToEnd());
    // The runner stands at the start distance until the run begins.
    EXPECT_NEAR(runner->GetTransform().Position().z, 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(track->worldDistance(), 2.0f);
}

TEST_F(TrackStreamingTest, SpeedRisesFromMinimumToItsCapAfterTwentyFiveSeconds)
{
    Start(Theme({Segment("T/Road100", 100)}));
    track->Begin(false);
    track->StartMove();
    struct Case {
        int frames; // at 60 frames a second, counted from the start
        float speed;
        float ratio;
    };
    // The speed climbs from 5 to 10 in 25 seconds, or 0.2 a second: 750 frames are 12.5 seconds
    // and give 5 + 2.5 = 7.5, a ratio of 0.5. At 1800 frames the line would reach 11, which shows
    // the cap.
    const Case cases[] = {{0, 5.0f, 0.0f}, {750, 7.5f, 0.5f}, {1500, 10.0f, 1.0f}, {1800, 10.0f, 1.0f}};
    int ran = 0;
    for (const Case& c : cases) {
        // The table counts frames from the start, so only the difference to the last case is
        // stepped.
        eng.StepFrames(c.frames - ran);
        ran = c.frames;
        EXPECT_NEAR(track->speed(), c.speed, 2e-3f) << "after " << c.frames << " frames";
        EXPECT_NEAR(track->speedRatio(), c.ratio, 5e-4f) << "after " << c.frames << " frames";
        EXPECT_LE(track->speed(), 10.0f);
    }
    // A continue starts the curve again and keeps the distance.
    const float distance = track->worldDistance();
    track->Begin(true);
    EXPECT_FLOAT_EQ(track->speed(), 5.0f);
    EXPECT_FLOAT_EQ(track->speedRatio(), 0.0f);
    EXPECT_FLOAT_EQ(track->worldDistance(), distance);
}

TEST_F(TrackStreamingTest, FloatingOriginShiftsOnlyAboveNinetyAndAnnouncesOnce)
{
    struct Case {
        float step;
        int shifts;
        float runnerZ;
    };
    // From the start distance 2: a step of 88 ends at z = 90 exactly.
    const Case cases[] = {{88.0f, 0, 90.0f}, {88.01f, 1, 0.01f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // The previous pass's runner and track have to go before Start makes new ones, or two
        // tracks would run in the same scene.
        eng.ForEachObject(true, [](engine::SceneObject& o) {
            engine::Destroy(&o);
            return true;
        });
        eng.Step();
        configure = [](Trell::TrackManager& t) { t.m_Acceleration = 0.0f; };
        Start(Theme({Segment("T/Road100", 100)}));
        std::vector<engine::Vector3> shifts;
        auto sub = track->OnSegmentReposition().Subscribe([&](const engine::Vector3& d) { shifts.push_back(d); });
        std::vector<float> starts;
        for (const auto& s : track->segmentList().segments) {
            starts.push_back(s->GetTransform().Position().z);
        }
        track->Begin(false);
        // With a step of one second the speed is also the distance: 2 + 88.01 = 90.01 is above 90
        // and shifts to 0.01, while 2 + 88 = 90 is not and stays.
        track->SetSpeedForTesting(c.step);
        track->StartMove();
        eng.Step(1.0);
        track->StopMove();
        ASSERT_EQ(static_cast<int>(shifts.size()), c.shifts);
        if (c.shifts == 1) {
            EXPECT_EQ(shifts[0], engine::Vector3(0, 0, -90));
        }
        EXPECT_NEAR(runner->GetTransform().Position().z, c.runnerZ, 1e-3f);
        const auto& list = track->segmentList().segments;
        // The list may have changed in length during the step, so both sizes bound the loop. Each
        // segment has to move back by the same 90 as the runner, or the two would part.
        for (size_t i = 0; i < starts.size() && i < list.size(); ++i) {
            EXPECT_NEAR(list[i]->GetTransform().Position().z, starts[i] - 90.0f * static_cast<float>(c.shifts), 1e-3f);
        }
        // The handler refers to `shifts`, which ends with this pass, while the track lives on
        // until the next pass clears the scene.
        sub.Dispose();
    }
}

TEST_F(TrackStreamingTest, AStepPastTheNextSegmentAdvancesOneSegmentAndClamps)
{
    configure = [](Trell::TrackManager& t) { t.m_Acceleration = 0.0f; };
    Start(Theme({Segment("T/Road30", 30)}));
    track->Begin(false);
    // 2 + 28 = 30: exactly the segment's length stays on it.
    track->SetSpeedForTesting(28.0f);
    track->StartMove();
    eng.Step(1.0);
    EXPECT_EQ(track->segmentList().currentIndex, 0);
    EXPECT_NEAR(runner->GetTransform().Position().z, 30.0f, 1e-4f);
    // 30 + 70: past the whole next segment; the runner stops at its end.
    track->SetSpeedForTesting(70.0f);
    // The second segment runs from 30 to 60, so this step asks for 100. The track moves on by one
    // segment only, and the 40 beyond its end are dropped.
    eng.Step(1.0);
    track->StopMove();
    EXPECT_EQ(track->segmentList().currentIndex, 1);
    engine::Vector3 end;
    engine::Quaternion r;
    track->CurrentSegment()->GetPointAt(1.0f, end, r);
    EXPECT_NEAR(runner->GetTransform().Position().z, end.z, 1e-4f);
}

TEST_F(TrackStreamingTest, ASegmentIsRemovedOnlyWhenItsEndIsMoreThanTenBehind)
{
    configure = [](Trell::TrackManager& t) { t.m_Acceleration = 0.0f; };
    Start(Theme({Segment("T/Road100", 100)}));
    track->Begin(false);
    track->StartMove();
    // Still on the first segment: never removed, however far its end.
    track->SetSpeedForTesting(98.0f);
    // 2 + 98 = 100, the first segment's whole length, which still counts as being on it.
    eng.Step(1.0);
    track->SetSpeedForTesting(0.0f);
    // At speed zero these frames give the removal its ticks without moving the runner, so a
    // removal that came too early would show.
    eng.StepFrames(60);
    EXPECT_EQ(track->segmentId().despawn, 0);
    // 10 into the second segment: the first ends exactly 10 behind.
    track->SetSpeedForTesting(10.0f);
    eng.Step(1.0);
    track->SetSpeedForTesting(0.0f);
    eng.StepFrames(60);
    EXPECT_EQ(track->segmentList().currentIndex, 1);
    EXPECT_EQ(track->segmentId().despawn, 0);
    // A little further: removed on a later tick, and the runner's segment
    // index follows.
    track->SetSpeedForTesting(0.6f);
    // One frame at 0.6 adds 0.01, which puts the first segment's end 10.01 behind.
    eng.Step();
    track->SetSpeedForTesting(0.0f);
    eng.StepFrames(30);
    EXPECT_EQ(track->segmentId().despawn, 1);
    // The index is a position in the list of placed segments, so dropping the front entry turns 1
    // into 0 although the runner has not changed segment. The ids are not renumbered: the front is
    // now 2.
    EXPECT_EQ(track->segmentList().currentIndex, 0);
    EXPECT_EQ(PlacedIds().front(), 2);
}

TEST_F(TrackStreamingTest, StreamingRulesHoldEveryFrameUnderShuffledLatencies)
{
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        eng.ForEachObject(true, [](engine::SceneObject& o) {
            engine::Destroy(&o);
            return true;
        });
        eng.Step();
        // Loads can now finish in a different order from their requests. It is set before Start so
        // that the start-up runs under it too.
        engine::catalogue::Templates::SetTemplateLatency(1, 15, seed);
        configure = [](Trell::TrackManager& t) {
            // At the usual cap of 10, the 3000 frames (50 seconds) would cover at most 500 units,
            // under 17 segments of 30, and could not reach the 20 removals checked at the end.
            t.maxSpeed = 40.0f;
            t.m_Acceleration = 4.0f;
        };
        Start(Theme({Segment("T/Busy30", 30), Segment("T/Road30", 30)}));
        track->Begin(false);
        track->StartMove();
        int lastFirst = 0;
        for (int frame = 0; frame < 3000; ++frame) {
            eng.Step();
            const auto ids = PlacedIds();
            ASSERT_LE(ids.size(), 5u);
            // One more than may be placed: a segment can exist while it still waits for its place.
            ASSERT_LE(LiveSegments(), 6);
            ASSERT_LE(track->segmentId().request - track->segmentId().despawn, 6);
            for (size_t i = 1; i < ids.size(); ++i) {
                // Ids must follow without a gap even when a later load finishes first. An entry
                // whose segment is gone reads as -1 and fails here, or against lastFirst when it
                // is at the front.
                ASSERT_EQ(ids[i], ids[i - 1] + 1) << "frame " << frame;
            }
            if (!ids.empty()) {
                // Segments leave from the front, so the oldest id may stay or rise but never fall.
                ASSERT_GE(ids.front(), lastFirst);
                lastFirst = ids.front();
            }
            ASSERT_TRUE(EndToEnd()) << "frame " << frame;
        }
        EXPECT_GT(track->segmentId().despawn, 20);
    }
}

TEST_F(TrackStreamingTest, AboutHalfTheSegmentsAreMirrored)
{
    Start(Theme({Segment("T/Road30", 30)}));
    track->Begin(false);
    track->StartMove();
    int mirrored = 0;
    int seen = 0;
    auto sub = track->OnSegmentPlaced().Subscribe([&](const int&) {
        ++seen;
        // When the event fires, the segment just placed is already the last in the list.
        const auto& s = track->segmentList().segments.back();
        mirrored += s->MirrorScale()->LocalScale().x < 0.0f ? 1 : 0;
        // The object root turns the shapes back: its world x scale is positive.
        EXPECT_GT(s->ObjectRoot()->LossyScale().x, 0.0f);
    });
    // Two minutes cover about 1137 units, 187.5 while the speed rises and 950 at the cap. That is
    // some 37 roads of 30, enough for the more than 30 placements needed.
    eng.StepFrames(60 * 120);
    sub.Dispose();
    ASSERT_GT(seen, 30);
    // The bounds are wide because the sample is small: of 36 segments, 10 to 26 may be mirrored.
    EXPECT_GT(mirrored, seen / 4);
    EXPECT_LT(mirrored, seen * 3 / 4);
}

TEST_F(TrackStreamingTest, AFailedSpawnStillCountsAndTheOthersJoinEndToEnd)
{
    // The third segment of every five names no template.
    Start(Theme({Segment("T/Road30", 30), Segment("T/Road30", 30), Segment("T/Missing", 30), Segment("T/Road30", 30),
                 Segment("T/Road30", 30)}));
    eng.StepFrames(60);
    // A failed request keeps its number, so id 3 is missing and segment 4 joins the end of segment
    // 2.
    EXPECT_THAT(PlacedIds(), ElementsAre(1, 2, 4, 5));
    EXPECT_GE(track->segmentId().spawn, 5);
    EXPECT_TRUE(EndToEnd());
    EXPECT_EQ(LiveSegments(), 5); // the sixth request waits at its parking place
}

TEST_F(TrackStreamingTest, TheRunnerWaitsAtTheEndOfTheLastPlacedSegment)
{
    engine::ScopedLogCapture log;
    configure = [](Trell::TrackManager& t) { t.m_Acceleration = 0.0f; };
    // The items repeat, so the good road would come round again only as the eighth request. With
    // nothing removed, the streaming does not get that far, and the first segment stays the only
    // one.
    Start(Theme({Segment("T/Road30", 30), Segment("T/Missing", 30), Segment("T/Missing", 30), Segment("T/Missing", 30),
                 Segment("T/Missing", 30), Segment("T/Missing", 30), Segment("T/Missing", 30)}));
    track->Begin(false);
    track->SetSpeedForTesting(10.0f);
    track->StartMove();
    // Ten seconds at 10 would carry the runner from 2 to 102; it has to stop at 30, and the
    // distance must stop with it.
    eng.StepFrames(600);
    EXPECT_THAT(PlacedIds(), ElementsAre(1));
    EXPECT_EQ(track->segmentList().currentIndex, 0);
    EXPECT_NEAR(runner->GetTransform().Position().z, 30.0f, 1e-4f);
    EXPECT_NEAR(track->worldDistance(), 30.0f, 1e-3f);
    EXPECT_TRUE(log.Contains("end of the last placed segment", engine::LogLevel::Warning));
}

TEST_F(TrackStreamingTest, AFailedRemovalDoesNotStopTheStreaming)
{
    engine::ScopedLogCapture log;
    Start(Theme({Segment("T/Road30", 30)}));
    // Something that is not a note under the first segment's collectibles.
    eng.CreateObject("Stray", track->segmentList().segments[0]->CollectibleTransform());
    track->Begin(false);
    track->StartMove();
    // Forty seconds cover about 337 units, some eleven roads, so the first segment's failed
    // removal comes early and the later ones have to follow it.
    eng.StepFrames(60 * 40);
    EXPECT_GT(track->segmentId().despawn, 5);
    EXPECT_GT(track->segmentId().spawn, 10);
    EXPECT_EQ(track->segmentList().segments.size(), 5u);
    EXPECT_TRUE(log.Contains("removing a segment failed", engine::LogLevel::Error));
}

TEST_F(TrackStreamingTest, RemovalReturnsTheSegmentsNotesToTheirPool)
{
    Start(Theme({Segment("T/Busy30", 30)}));
    eng.StepFrames(30); // pools preloaded, notes placed
    ASSERT_NE(track->GetNotePool(), nullptr);
    EXPECT_TRUE(track->GetNotePool()->IsPreloaded);
    EXPECT_GT(track->GetNotePool()->RentCount, 0);
    // Counts idle notes as well as active ones, so returning a note to the pool does not lower the
    // number while destroying it would.
    const size_t notes = eng.FindObjectsOfType<Note>(true).size();
    track->Begin(false);
    track->StartMove();
    // The speed climbs from 5 to 9, so the runner covers about 140 units and ends near 142. The
    // first four roads, the last of them ending at 120, are then more than 10 behind.
    eng.StepFrames(60 * 20);
    // Notes of removed segments are idle again, not destroyed with them.
    EXPECT_GT(track->segmentId().despawn, 3);
    EXPECT_GE(eng.FindObjectsOfType<Note>(true).size(), notes);
    for (auto* n : eng.FindObjectsOfType<Note>(true)) {
        const bool idle = !n->GetSceneObject().ActiveSelf();
        const bool onSegment = n->GetSceneObject().GetComponentInParent<TrackSegment>(true) != nullptr;
        // An active note under no segment would be one left behind by a removal.
        ASSERT_TRUE(idle || onSegment) << n->Name();
    }
}

} // namespace
