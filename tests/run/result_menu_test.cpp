// The result panel's timed presentation on scaled time: the two phases, the
// count-ups (about one second whatever the difference, at most about ten
// ticks a second), the skip that jumps each step to its end state, the
// conditions of the barrier and note-gain rows, the disable that stops it,
// and the tutorial bonus counted while the last hook waits.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/engine/task.h"
#include "platform/ui/image.h"
#include "run/ui_result_menu.h"
#include "tests/run/run_screen_fixture.h"

namespace {

using namespace runscreentest;
using Trell::ResultMenu;

class ResultMenuTest : public RunScreenFixture {
protected:
    ResultMenu* menu = nullptr;

    // A panel with the run's values; activate it with Start().
    void Fill(int note, int lifeBonus, int barrierBonus, int gainItem, int total, int heart = 120)
    {
        menu = Make<ResultMenu>("ResultMenu");
        ASSERT_NE(menu, nullptr);
        menu->SetNote(note);
        menu->SetTrick(20);
        menu->SetBonus(100);
        menu->SetHeart(heart);
        menu->SetRank(3);
        menu->SetLife(3);
        menu->SetLifeBonus(lifeBonus);
        menu->SetBarrier(barrierBonus > 0 ? 1 : 0);
        menu->SetBarrierBonus(barrierBonus);
        menu->SetNoteGain(gainItem);
        menu->SetTotalNote(total);
        menu->OnRankUp = [] { return engine::CompletedTask(); };
        menu->OnStartTutorial = [] { return engine::CompletedTask(); };
        menu->WaitTutorial1 = [] { return engine::CompletedTask(); };
        menu->WaitTutorial2 = [] { return engine::CompletedTask(); };
        menu->OnTutorialBonus = []() -> engine::Task<int32_t> {
            throw engine::OperationCanceled();
            co_return 0;
        };
    }
    void Start() { menu->GetSceneObject().SetActive(true); }
    int CountCues(const std::string& cue) const
    {
        int n = 0;
        for (const auto& c : menu->PlayedCues()) {
            n += c == cue;
        }
        return n;
    }
};

TEST_F(ResultMenuTest, RowsStartSlidOutAndTheOkButtonOnlyShowsAtTheEnd)
{
    Fill(100, 30, 0, 0, 130);
    Start();
    EXPECT_TRUE(AtEnd(menu->note.slideAnimator.Get(), "out"));
    EXPECT_TRUE(AtEnd(menu->life.slideAnimator.Get(), "out"));
    EXPECT_FALSE(menu->IsOkShown());
    const int frames = FramesUntil([&] { return menu->IsOkShown(); });
    // Phase 1 (the heart effect from 1 s, 1.5 s long), the 2.5 s pause,
    // phase 2 (the note count from 0.8 s, 1 s long): about 6.8 s.
    EXPECT_NEAR(frames * kDt, 6.8f, 0.1f);
    EXPECT_EQ(menu->heart.counter->Count(), 120);
    EXPECT_EQ(menu->note.counter->Count(), 130);
    EXPECT_TRUE(AtEnd(menu->note.slideAnimator.Get(), "in"));
    EXPECT_TRUE(AtEnd(menu->trick.slideAnimator.Get(), "out"));
    EXPECT_TRUE(AtEnd(menu->life.slideAnimator.Get(), "in"));
    EXPECT_FALSE(menu->IsSkipShown());
}

// The digits each image of a counter draws, read back from its sprites.
std::string ResultDrawn(const Trell::ImageCounter& counter)
{
    std::string out;
    for (const auto& image : counter.digits) {
        const std::string& sprite = image->Sprite();
        out += sprite.empty() ? '?' : sprite.back();
    }
    return out;
}

// The lit pips of a pip row.
int Lit(const Trell::CountIndicator& pips)
{
    int n = 0;
    for (const auto& image : pips.counts) {
        n += image->Enabled() && image->Sprite() == pips.on;
    }
    return n;
}

TEST_F(ResultMenuTest, TheRowsDrawTheirNumbersWithDigitCountersAndTheirPipsWithIndicators)
{
    Fill(100, 30, 20, 0, 150);
    menu->SetLife(2);
    Start();
    FramesUntil([&] { return menu->IsOkShown(); });
    EXPECT_EQ(ResultDrawn(*menu->note.counter), "00150");
    EXPECT_EQ(ResultDrawn(*menu->trick.counter), "020");
    EXPECT_EQ(ResultDrawn(*menu->bonus.counter), "0100");
    EXPECT_EQ(ResultDrawn(*menu->heart.counter), "0120");
    EXPECT_EQ(ResultDrawn(*menu->life.counter), "0030");
    EXPECT_EQ(ResultDrawn(*menu->barrier.counter), "0020");
    EXPECT_EQ(Lit(*menu->life.indicator), 2);
    EXPECT_EQ(Lit(*menu->barrier.indicator), 1);
    EXPECT_EQ(menu->life.indicator->counts.size(), 3u);
}

TEST_F(ResultMenuTest, ACountLastsAboutOneSecondWhateverTheDifferenceAndTicksAtMostTenTimesASecond)
{
    for (int heart : {1, 7, 90, 5000}) {
        SCOPED_TRACE(heart);
        Fill(0, 0, 0, 0, 0, heart);
        Start();
        Frame();
        // The heart count begins at 1 s of the phase and lasts countTime.
        // Every value the counter held, frame by frame (it changes at most
        // once a frame), is what the player saw tick by.
        std::set<int32_t> distinct;
        const int frames = FramesUntil([&] {
            distinct.insert(menu->heart.counter->Count());
            return menu->heart.counter->Count() == heart;
        });
        EXPECT_NEAR(frames * kDt, menu->startTimes1.heartCount + menu->countTime, 0.05f);
        EXPECT_LE(distinct.size(), 13u); // 0, at most ~10 ticks, the final value
        EXPECT_EQ(menu->heart.counter->Count(), heart);
        engine::Destroy(&menu->GetSceneObject());
        Frame();
    }
}

TEST_F(ResultMenuTest, SkipInTheFirstPhaseJumpsEveryStepToItsEndAndShortensThePause)
{
    Fill(100, 30, 0, 0, 130);
    Start();
    Frames(3);
    ASSERT_TRUE(menu->IsSkipShown());
    ASSERT_EQ(menu->Phase(), 1);
    menu->Skip();
    Frame();
    EXPECT_TRUE(AtEnd(menu->note.slideAnimator.Get(), "in"));
    EXPECT_TRUE(AtEnd(menu->trick.slideAnimator.Get(), "in"));
    EXPECT_TRUE(AtEnd(menu->bonus.slideAnimator.Get(), "in"));
    EXPECT_TRUE(AtEnd(menu->heart.slideAnimator.Get(), "in"));
    EXPECT_EQ(menu->heart.counter->Count(), 120);
    EXPECT_TRUE(In(menu->trick.scaleAnimator.Get(), "Idle"));
    EXPECT_TRUE(In(menu->bonus.scaleAnimator.Get(), "Idle"));
    EXPECT_FALSE(menu->heartParticle.root->ActiveSelf());
    EXPECT_FALSE(menu->IsSkipShown());
    // The 2.5 s pause became one frame.
    const int frames = FramesUntil([&] { return menu->Phase() == 2; });
    EXPECT_LE(frames, 3);
    EXPECT_TRUE(menu->IsSkipShown());
}

TEST_F(ResultMenuTest, SkipTwiceInAPhaseIsOneSkipAndNothingBetweenThePhases)
{
    Fill(100, 30, 0, 0, 130);
    Start();
    FramesUntil([&] { return menu->Phase() == 1; });
    Frames(70); // the heart count is under way
    menu->Skip();
    menu->Skip();
    Frame();
    EXPECT_EQ(menu->Phase(), 1);
    EXPECT_FALSE(menu->IsSkipShown());
    menu->Skip(); // hidden: ignored
    FramesUntil([&] { return menu->Phase() == 2; });
    EXPECT_TRUE(menu->IsSkipShown());
    // Phase 2 runs its own time: the note count is not done at once.
    EXPECT_EQ(menu->note.counter->Count(), 100);
}

struct StageCase {
    const char* name;
    int barrierBonus;
    int gainItem;
    int expected; // the note counter after a skip of phase 2
    const char* barrierPose;
    bool itemIn;
};

class ResultStageTest : public ResultMenuTest, public ::testing::WithParamInterface<StageCase> {};

TEST_P(ResultStageTest, ASkipOfTheSecondPhaseLeavesTheLastStageThatRuns)
{
    const StageCase& c = GetParam();
    // s1 = 100, s2 = 130, s3 = 130 + barrier bonus, s4 = 400.
    Fill(100, 30, c.barrierBonus, c.gainItem, 400);
    Start();
    FramesUntil([&] { return menu->Phase() == 2; });
    Frames(2);
    menu->Skip();
    Frame();
    EXPECT_EQ(menu->note.counter->Count(), c.expected);
    EXPECT_TRUE(AtEnd(menu->barrier.slideAnimator.Get(), c.barrierPose));
    EXPECT_EQ(AtEnd(menu->item.slideAnimator.Get(), "in"), c.itemIn);
    EXPECT_TRUE(AtEnd(menu->life.slideAnimator.Get(), "in"));
    FramesUntil([&] { return menu->IsOkShown(); }, 10);
    EXPECT_TRUE(menu->IsOkShown());
}

INSTANTIATE_TEST_SUITE_P(Stages, ResultStageTest,
                         ::testing::Values(StageCase{"NoBarrierNoGain", 0, 0, 130, "out", false},
                                           StageCase{"BarrierOnly", 10, 0, 140, "in", false},
                                           StageCase{"BarrierAndGain", 10, 803002001, 400, "out", true},
                                           StageCase{"GainOnly", 0, 803002001, 400, "out", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResultMenuTest, WithoutABarrierTheItemRowTakesTheBarrierRowsPlaceInTime)
{
    Fill(100, 30, 0, 803002001, 400);
    Start();
    FramesUntil([&] { return menu->Phase() == 2; });
    const auto& t = menu->startTimes2;
    const float itemStart = t.barrierIn; // itemIn + (barrierIn - itemIn)
    const int frames = FramesUntil([&] { return menu->item.slideAnimator->IsInState(0, "in"); });
    EXPECT_NEAR(frames * kDt, itemStart, 0.05f);
    // Its count starts at noteCount3 + (barrierIn - itemIn) and reaches s4.
    const int toEnd = FramesUntil([&] { return menu->note.counter->Count() == 400; });
    EXPECT_NEAR((frames + toEnd) * kDt, t.noteCount3 + (t.barrierIn - t.itemIn) + menu->countTime, 0.1f);
    EXPECT_GE(CountCues("In_Menu_SE/Menu_SE_Result_CountUp"), 1);
}

TEST_F(ResultMenuTest, ACountWithNothingToAddStillShowsItsStageAndPlaysItsCueOnce)
{
    Fill(100, 0, 0, 0, 100);
    Start();
    FramesUntil([&] { return menu->Phase() == 2; });
    const int before = CountCues("In_Menu_SE/Menu_SE_Result_LogNumbersCount");
    FramesUntil([&] { return menu->IsOkShown(); });
    EXPECT_EQ(CountCues("In_Menu_SE/Menu_SE_Result_LogNumbersCount") - before, 1);
    EXPECT_EQ(menu->note.counter->Count(), 100);
}

TEST_F(ResultMenuTest, DisablingThePanelStopsThePresentationAndTheOkButtonNeverShows)
{
    Fill(100, 30, 0, 0, 130);
    Start();
    Frames(40);
    menu->GetSceneObject().SetActive(false);
    Frames(600);
    EXPECT_FALSE(menu->IsOkShown());
    EXPECT_EQ(menu->Phase(), 1);
    // The slide steps still set their end poses while the panel exists.
    EXPECT_TRUE(AtEnd(menu->note.slideAnimator.Get(), "in"));
}

TEST_F(ResultMenuTest, DestroyingThePanelMidCountLeavesNothingRunning)
{
    const size_t waitsBefore = engine::detail::PendingWaitCount();
    Fill(100, 30, 10, 803002001, 400);
    int laterHooks = 0;
    menu->WaitTutorial2 = [&laterHooks] {
        ++laterHooks;
        return engine::CompletedTask();
    };
    Start();
    FramesUntil([&] { return menu->Phase() == 2; });
    Frames(50);
    ASSERT_GT(engine::detail::PendingWaitCount(), waitsBefore); // the count is under way
    ASSERT_EQ(menu->Phase(), 2);
    engine::Handle<ResultMenu> gone(menu);
    engine::Destroy(&menu->GetSceneObject());
    Frames(300);
    // Every wait of the presentation ended with the panel: none is left
    // pending, the third phase never began and its hook was never asked.
    EXPECT_FALSE(gone);
    EXPECT_EQ(engine::detail::PendingWaitCount(), waitsBefore);
    EXPECT_EQ(laterHooks, 0);
}

TEST_F(ResultMenuTest, TheTutorialBonusIsCountedOntoTheTotalWhileTheLastHookWaits)
{
    Fill(100, 30, 0, 0, 130);
    engine::CompletionSource<int32_t> bonus;
    engine::CompletionSource<void> tutorialDone;
    menu->OnTutorialBonus = [&bonus] { return bonus.AsTask(); };
    menu->WaitTutorial2 = [&tutorialDone] { return tutorialDone.AsTask(); };
    Start();
    FramesUntil([&] { return menu->Phase() == 3; });
    ASSERT_EQ(menu->note.counter->Count(), 130);
    bonus.TrySetResult(300);
    const int frames = FramesUntil([&] { return menu->note.counter->Count() == 430; }, 200);
    EXPECT_NEAR(frames * kDt, 1.0f, 0.1f);
    EXPECT_FALSE(menu->IsOkShown());
    tutorialDone.TrySetResult();
    Frames(2);
    EXPECT_TRUE(menu->IsOkShown());
}

TEST_F(ResultMenuTest, TheRankUpHookIsAwaitedBetweenThePhases)
{
    Fill(100, 30, 0, 0, 130);
    engine::CompletionSource<void> rankUp;
    menu->OnRankUp = [&rankUp] { return rankUp.AsTask(); };
    Start();
    FramesUntil([&] { return menu->Phase() == 1 && !menu->IsSkipShown(); });
    Frames(600);
    EXPECT_EQ(menu->Phase(), 1);
    rankUp.TrySetResult();
    const int frames = FramesUntil([&] { return menu->Phase() == 2; });
    EXPECT_NEAR(frames * kDt, menu->waitTime1, 0.1f);
}

} // namespace
