// The first run's result as the stage of the tutorial's result chapter: the
// panel starts the chapter when it is due, shows its tap button and holds
// the rest of its show until the chapter reaches its steps, and the OK
// button comes only after the chapter's last step; the first run's bonus is
// counted either way.
#include <gtest/gtest.h>

#include <vector>

#include "core/tutorial_link.h"
#include "run_fixture.h"

namespace {

using runtest::RunFixture;
using BigStep = Const::TutorialOut::BigStep;
using SmallStep = Const::TutorialOut::SmallStep;

// The tutorial as the run reaches it: the test moves its step.
class FakeTutorial : public TutorialLink {
public:
    bool due = true;
    bool running = false;
    int step = 0;
    int resumes = 0;
    std::vector<BigStep> started;
    std::vector<int> skipped;

    bool isTutorialFirstRunResult() override { return due; }
    bool isTutorialGacha() override { return false; }
    bool isTutorialRunning() override { return running; }
    int CurrentSmallStep() override { return step; }
    void StartChapter(BigStep bigStep) override
    {
        started.push_back(bigStep);
        running = true;
        step = static_cast<int>(SmallStep::FirstRunResult_Start);
    }
    void Resume() override { ++resumes; }
    void SkipSmallStep(int smallStep) override { skipped.push_back(smallStep); }
    void SendTutorialGacha(int) override {}
    void SecondGachaFlagSave(BigStep) override {}
};

class ResultTutorialTest : public RunFixture {
protected:
    FakeTutorial tutorial;

    void SetUp() override
    {
        RunFixture::SetUp();
        // The first tutorial course, on the fixture's short track.
        for (auto& row : tables["MasterRunCourse"][0]["rows"]) {
            if (row[2] == 30000) {
                row[9] = "Course/test_short";
            }
        }
        TutorialLink::Install(&tutorial);
    }
    void TearDown() override
    {
        TutorialLink::Install(nullptr);
        RunFixture::TearDown();
    }
    bool TapShown() const
    {
        const auto* tap = state->resultMenu ? state->resultMenu->TutorialTapButton() : nullptr;
        return tap != nullptr && tap->GetSceneObject().ActiveInHierarchy();
    }
    bool OkShown() const { return state->resultMenu && state->resultMenu->IsOkShown(); }
};

TEST_F(ResultTutorialTest, TheFirstRunsResultStartsTheChapterAndWaitsOnItsSteps)
{
    StartRun(30000);
    ASSERT_TRUE(Until([this] { return !tutorial.started.empty(); }, 20000)) << "the chapter starts at the result";
    EXPECT_EQ(tutorial.started, std::vector<BigStep>{BigStep::FirstRunResult_});
    // The first wait: the tap button is the chapter's target until step 4.
    ASSERT_TRUE(Until([this] { return TapShown(); }, 600));
    const int phase = state->resultMenu->Phase();
    Frames(600);
    EXPECT_EQ(state->resultMenu->Phase(), phase) << "the show waits for the chapter";
    EXPECT_EQ(tutorial.resumes, 0);
    tutorial.step = static_cast<int>(SmallStep::FirstRunResult_NoteandLifeDirectingWait);
    // Phase 2 plays, then the second wait resumes the paused step and shows
    // the tap button again until the chapter's last step.
    ASSERT_TRUE(Until([this] { return tutorial.resumes == 1; }, 1200));
    ASSERT_TRUE(Until([this] { return TapShown(); }, 60));
    tutorial.step = static_cast<int>(SmallStep::FirstRunResult_AttentionNotes);
    Frames(600);
    EXPECT_FALSE(OkShown()) << "no OK before the chapter's last step";
    const int total = state->resultMenu->TotalNote();
    tutorial.step = static_cast<int>(SmallStep::FirstRunResult_OK);
    ASSERT_TRUE(Until([this] { return OkShown(); }, 120));
    EXPECT_FALSE(TapShown());
    EXPECT_EQ(state->resultMenu->TotalNote(), total + state->tutorialResultMenuBonus);
    EXPECT_EQ(tutorial.started.size(), 1u);
}

TEST_F(ResultTutorialTest, WithTheChapterDoneTheFirstRunsResultWaitsForNothingAndStillCountsTheBonus)
{
    tutorial.due = false;
    StartRun(30000);
    ASSERT_TRUE(UntilResult(20000));
    EXPECT_TRUE(tutorial.started.empty());
    EXPECT_EQ(tutorial.resumes, 0);
    EXPECT_FALSE(TapShown());
    EXPECT_EQ(state->resultMenu->TotalNote(), state->LastScore()->total);
    const auto& score = *state->LastScore();
    EXPECT_EQ(score.total, score.note + score.lifeBonus + score.barrierBonus + state->tutorialResultMenuBonus);
}

// The chapter opens on the rank-up dialog's OK. A first run that brings no
// rank-up (played again after a relaunch, with its hearts kept) has the
// chapter pass that step over instead of waiting for a dialog that never
// opens; with a rank-up it is kept. Rank 2 begins at 200 hearts here and
// the course brings 100.
class ResultTutorialRankUpTest : public ResultTutorialTest, public ::testing::WithParamInterface<int> {};

TEST_P(ResultTutorialRankUpTest, TheRankUpsStepIsPassedOverOnlyWithoutARankUp)
{
    const int heartsBefore = GetParam();
    const bool rankUp = heartsBefore + 100 >= 200;
    StartRun(30000);
    TrellSaveDataManager::AddHeart(heartsBefore);
    ASSERT_TRUE(Until([this] { return !tutorial.started.empty(); }, 20000));
    Frames(2);
    if (rankUp) {
        EXPECT_TRUE(tutorial.skipped.empty());
    } else {
        EXPECT_EQ(tutorial.skipped, std::vector<int>{static_cast<int>(SmallStep::FirstRunResult_Start)});
    }
}

INSTANTIATE_TEST_SUITE_P(Hearts, ResultTutorialRankUpTest, ::testing::Values(0, 150));

} // namespace
