// The run's game state over the whole run scene: start-up, the frame loop's
// game-over and finish checks, pause and resume with the count, scoring, the
// charge at the end of a run and the continues.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <vector>

#include "content/resident_audio.h"
#include "core/fade_controller.h"
#include "core/game_event.h"
#include "device/trell_ads_manager.h"
#include "platform/audio/audio_categories.h"
#include "platform/audio/audio_library.h"
#include "platform/audio/cue_sheet_registry.h"
#include "platform/catalogue/catalogue.h"
#include "platform/ui/canvas.h"
#include "run/hud_widgets.h"
#include "run_entry/gacha_root.h"
#include "run_entry/scene_to_gacha.h"
#include "run_fixture.h"

using runtest::RunFixture;

namespace {

int RunResultEvents()
{
    int n = 0;
    for (const auto& e : vesktest::CloudStore().Events()) {
        n += e.name == Connection::KPI_EVENT_RUN_RESULT;
    }
    return n;
}

// ---- start-up and the frame loop ----------------------------------------------------------

TEST_F(RunFixture, StartUpCopiesTheChosenItemsAndTurnsBarriersIntoPowerUps)
{
    // The same barrier twice gives two entries and two power-ups; the
    // continue item is only listed.
    StartRun(runtest::kShortCourse, {runtest::kBarrier1, runtest::kContinueItem, runtest::kBarrier1});
    EXPECT_EQ(state->UseItems(), (std::vector<int>{runtest::kBarrier1, runtest::kContinueItem, runtest::kBarrier1}));
    // Running started: the two barriers were used, each adding one pip.
    EXPECT_EQ(runner->Life, runner->MaxLife() + 1);
    EXPECT_FALSE(state->IsTutorial());
    // The normal start shows the go display (0) and no 3-2-1.
    std::vector<int> counts;
    auto sub = state->onCount.Subscribe([&counts](const int& v) { counts.push_back(v); });
    Frames(120);
    EXPECT_TRUE(state->wholeUI->ActiveSelf());
    EXPECT_TRUE(state->pauseButton->ActiveSelf());
    sub.Dispose();
}

TEST_F(RunFixture, TheRunnerWearsTheCostumeThePlayerWears)
{
    struct Case {
        const char* name;
        int cloth; // 0: the new player's own
        const char* model;
    };
    const Case cases[] = {{"the first costume", 0, "Cloth/601000001(Clone)"},
                          {"a costume changed to", 602000005, "Cloth/602000005(Clone)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (state != nullptr) {
            UnloadRun();
        } else {
            Start();
            ASSERT_EQ(TrellSaveDataManager::Load(), TrellSaveDataManager::DataError::FileNotFound);
        }
        if (c.cloth != 0) {
            int answers = 0;
            auto done = [&answers](const ConnectionResponse&) { ++answers; };
            TrellSaveDataManager::AddCloth(c.cloth, done, nullptr).Forget();
            ASSERT_TRUE(Until([&answers] { return answers == 1; }, 600));
            TrellSaveDataManager::ChangeSelectClothId(c.cloth, done, nullptr).Forget();
            ASSERT_TRUE(Until([&answers] { return answers == 2; }, 600));
        }
        LoadRun(runtest::kShortCourse, {}, 7);
        ASSERT_NE(runner->Character(), nullptr);
        EXPECT_EQ(runner->Character()->Name(), c.model);
        // The model it was built with is gone: one model under the offset.
        int models = 0;
        for (engine::Transform* child : runner->CharacterOffset()->Children()) {
            models += child->GetSceneObject().Name().rfind("Cloth/", 0) == 0 ||
                child->GetSceneObject().Name() == "RunnerModel";
        }
        EXPECT_EQ(models, 1);
    }
}

TEST_F(RunFixture, TheRunsOwnCuesPlayOnItsSources)
{
    using engine::catalogue::Catalogue;
    auto sheet = [](const std::string& name, const std::vector<std::string>& cues, const char* category) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& cue : cues) {
            list.push_back({{"name", cue}, {"length", 300}, {"loop", false}});
        }
        Catalogue::AddDocument(engine::audio::CueSheetRegistry::FileAddress(name + ".acb"), {}, "CueSheetFile",
                               {{"categories", {category}}, {"cues", list}, {"loadFrames", 0}});
    };
    sheet("In_Menu_SE", {"Menu_SE_PauseMenuOut_Go", "Menu_SE_PauseMenuOut_Count", "Menu_SE_Result_Goal"}, "SE_Menu");
    sheet("In_Common_SE", {"Cmn_SE_GameOver"}, "GameSE");
    std::map<std::string, int> played; // "sheet/cue" -> starts
    const auto listener = engine::audio::AudioLibrary::Started().Add(
        [&played](const engine::audio::PlaybackRecord& r) { ++played[r.sheet + "/" + r.cue]; });
    eng.Build([] { QX::ZLAudio::BuildResidentAudio(); });
    StartRun(runtest::kShortCourse);
    Frames(90);
    EXPECT_EQ(played["In_Menu_SE/Menu_SE_PauseMenuOut_Go"], 1);
    // A resume counts 3, 2, 1 aloud, then go.
    state->Pause(false);
    state->Resume();
    ASSERT_TRUE(Until([this] { return !state->IsPaused(); }, 400));
    Frames(2);
    EXPECT_EQ(played["In_Menu_SE/Menu_SE_PauseMenuOut_Count"], 3);
    EXPECT_EQ(played["In_Menu_SE/Menu_SE_PauseMenuOut_Go"], 2);
    EXPECT_EQ(played["In_Menu_SE/Menu_SE_Result_Goal"], 0);
    ASSERT_TRUE(UntilResult());
    EXPECT_EQ(played["In_Menu_SE/Menu_SE_Result_Goal"], 1);
    // A second run, lost.
    UnloadRun();
    EXPECT_EQ(played["In_Common_SE/Cmn_SE_GameOver"], 0);
    LoadRun(runtest::kShortCourse, {}, 7);
    runner->Life = 0;
    Frames(3);
    EXPECT_EQ(played["In_Common_SE/Cmn_SE_GameOver"], 1);
    engine::audio::AudioLibrary::Started().Remove(listener);
}

// The finish and the game-over panel silence the action sounds; leaving the
// run gives them back at the player's level, so the scenes after it (the
// gacha, the next run's start) are heard.
TEST_F(RunFixture, LeavingAMutedRunGivesTheActionSoundsBack)
{
    struct Way {
        const char* name;
        bool finish;
    };
    bool first = true;
    for (const Way way : {Way{"finished", true}, Way{"lost", false}}) {
        SCOPED_TRACE(way.name);
        engine::audio::AudioCategories::SetVolume("SE_Action", 0.5f);
        if (first) {
            StartRun(runtest::kShortCourse);
            first = false;
        } else {
            LoadRun(runtest::kShortCourse, {}, 7);
        }
        Frames(30);
        if (way.finish) {
            ASSERT_TRUE(UntilResult());
        } else {
            ASSERT_TRUE(UntilGameOverPanel());
        }
        ASSERT_EQ(engine::audio::AudioCategories::GetVolume("SE_Action"), 0.0f);
        UnloadRun();
        // The option levels 0..3 are the volumes 0, 0.2, 0.5 and 1.
        const float levels[] = {0.0f, 0.2f, 0.5f, 1.0f};
        const int level = TrellSaveDataManager::GetSEVolume();
        ASSERT_GT(level, 0);
        EXPECT_EQ(engine::audio::AudioCategories::GetVolume("SE_Action"), levels[level]);
    }
}

TEST_F(RunFixture, TheGameOverStartsOnceAndTheHudIsFedInItsFrame)
{
    StartRun(runtest::kShortCourse);
    Frames(90);
    runner->Note = 42;
    runner->Life = 0;
    Frames(1);
    EXPECT_EQ(state->GameOverCount(), 1);
    EXPECT_FALSE(state->IsGameStart());
    EXPECT_EQ(state->noteCounter->Count(), 42);
    Frames(600);
    EXPECT_EQ(state->GameOverCount(), 1);
    EXPECT_TRUE(state->gameOverMenu->GetSceneObject().ActiveSelf());
}

TEST_F(RunFixture, TheHudShowsBarrierPipsAboveTheMaximumAndAClampedRatio)
{
    StartRun(runtest::kShortCourse);
    Frames(90);
    runner->Life = 5;
    Frames(1);
    EXPECT_EQ(state->barrierCounter->Count(), 2);
    EXPECT_EQ(state->lifeCounter->Count(), 5);
    runner->Life = 3;
    Frames(1);
    EXPECT_EQ(state->barrierCounter->Count(), 0);
    EXPECT_GE(state->distanceGauge->Ratio(), 0.0f);
    EXPECT_LE(state->distanceGauge->Ratio(), 1.0f);
}

// ---- pause and resume -------------------------------------------------------------------

TEST_F(RunFixture, PauseStopsTimeAndResumeCountsThreeTwoOneOnUnscaledTime)
{
    StartRun(runtest::kShortCourse);
    Frames(90);
    const float distance = track->worldDistance();
    state->Pause(false);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_FALSE(state->wholeUI->ActiveSelf());
    Frames(30);
    EXPECT_EQ(track->worldDistance(), distance);
    std::vector<int> counts;
    auto sub = state->onCount.Subscribe([&counts](const int& v) { counts.push_back(v); });
    state->Resume();
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    // The count runs while the time scale is 0: 3 at once, 2 after 1 s, 1
    // after 2 s, then play and the go display.
    ASSERT_TRUE(Until([this] { return !state->IsPaused(); }, 400));
    Frames(1);
    EXPECT_EQ(counts, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(state->wholeUI->ActiveSelf());
    Frames(5);
    EXPECT_GT(track->worldDistance(), distance);
    sub.Dispose();
}

TEST_F(RunFixture, APauseDuringTheCountStopsItAndTheNextResumeCountsFromThree)
{
    StartRun(runtest::kShortCourse);
    Frames(90);
    std::vector<int> counts;
    auto sub = state->onCount.Subscribe([&counts](const int& v) { counts.push_back(v); });
    state->Pause(false);
    state->Resume();
    Frames(70); // 3, then 2
    state->Pause(false);
    Frames(200);
    EXPECT_TRUE(state->IsPaused());
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    state->Resume();
    ASSERT_TRUE(Until([this] { return !state->IsPaused(); }, 400));
    Frames(1);
    EXPECT_EQ(counts, (std::vector<int>{3, 2, 3, 2, 1, 0}));
    sub.Dispose();
}

TEST_F(RunFixture, BackgroundPausesOnceAndIsIgnoredWhilePaused)
{
    StartRun(runtest::kShortCourse);
    Frames(90);
    GameEvent::applicationPauseEvent.Invoke();
    EXPECT_TRUE(state->IsPaused());
    EXPECT_FALSE(state->CanPause());
    // A second background while paused changes nothing; a resume still counts.
    GameEvent::applicationPauseEvent.Invoke();
    state->Resume();
    ASSERT_TRUE(Until([this] { return !state->IsPaused(); }, 400));
}

TEST_F(RunFixture, APauseBeforeTheStartOrAfterTheEndDoesNothing)
{
    StartRun(runtest::kShortCourse);
    Frames(90);
    runner->Life = 0;
    Frames(1);
    state->Pause(true);
    EXPECT_FALSE(state->IsPaused());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(RunFixture, ATutorialPauseKeepsTheHudAndResumesWithoutACount)
{
    StartRun(runtest::kShortCourse);
    Frames(120);
    std::vector<int> counts;
    auto sub = state->onCount.Subscribe([&counts](const int& v) { counts.push_back(v); });
    state->StartTutorial({"", "In_Menu_SE", "Tutorial_Start"});
    EXPECT_TRUE(state->IsPaused());
    EXPECT_TRUE(state->wholeUI->ActiveSelf());
    EXPECT_FALSE(state->pauseButton->ActiveSelf());
    state->EndTutorial({"In_Menu_SE", "Tutorial_End"});
    EXPECT_FALSE(state->IsPaused());
    EXPECT_TRUE(counts.empty());
    sub.Dispose();
}

// ---- scoring ----------------------------------------------------------------------------

struct ScoreCase {
    const char* name;
    int note;
    int life;
    std::vector<int> items;
    int expectedLifeBonus;
    int expectedBarrierBonus;
    int expectedTotal;
};

void PrintTo(const ScoreCase& c, std::ostream* os) { *os << c.name; }

class ScoringTest : public RunFixture, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(ScoringTest, TheTotalIsTheGainTimesNotesAndBonusesRoundedUpInSinglePrecision)
{
    Start();
    const ScoreCase& c = GetParam();
    const GameState::Score s = GameState::ComputeScore(c.note, 2, c.life, 3, 100, 10, c.items);
    EXPECT_EQ(s.lifeBonus, c.expectedLifeBonus);
    EXPECT_EQ(s.barrierBonus, c.expectedBarrierBonus);
    EXPECT_EQ(s.total, c.expectedTotal);
    EXPECT_EQ(s.heart, 102);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScoringTest,
    ::testing::Values(
        // Life 4 of 3: one barrier pip is worth a life.
        ScoreCase{"BarrierPipCountsAsALife", 100, 4, {}, 30, 10, 140},
        // 1.2f x 25 lies just above 30 in single precision.
        ScoreCase{"Gain120OnTwentyFiveGivesThirtyOne", 25, 0, {runtest::kGain120}, 0, 0, 31},
        ScoreCase{"Gain150IsExact", 70, 3, {runtest::kGain150}, 30, 0, 150},
        ScoreCase{"Gain200IsExact", 70, 3, {runtest::kGain200}, 30, 0, 200},
        // The later notes-gain item wins; a missing row counts as none.
        ScoreCase{"TheLastGainItemWins", 70, 3, {runtest::kGain200, 999999999, runtest::kGain150}, 30, 0, 150},
        ScoreCase{"NoGainItemIsThePlainSum", 7, 1, {runtest::kBarrier1}, 10, 0, 17}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the finish, the charge and the ways out ------------------------------------------------

TEST_F(RunFixture, AClearedRunChargesOnceAndLeavesForTheGachaOnlyAfterTheCharge)
{
    StartRun(runtest::kShortCourse, {runtest::kGain150});
    TrellSaveDataManager::AddGameItem(runtest::kGain150, 1); // the chosen item is held
    const int power = Power();
    GachaRoot::DoneOnceOneMore = true;
    ASSERT_TRUE(UntilResult());
    ASSERT_TRUE(state->IsFinished());
    ASSERT_TRUE(state->LastScore());
    EXPECT_EQ(state->resultMenu->TotalNote(), state->LastScore()->total);
    EXPECT_EQ(state->ChargeAttempts(), 0); // nothing charged before the OK
    EXPECT_EQ(GameState::LastRequestedScene, "");
    state->GoToGacha();
    state->GoToGacha(); // a second OK does nothing
    Frames(2);
    EXPECT_EQ(state->ChargeAttempts(), 1);
    EXPECT_TRUE(state->Charged());
    EXPECT_EQ(Power(), power - 1);
    EXPECT_EQ(TrellSaveDataManager::GetGameItemNum(runtest::kGain150), 0);
    EXPECT_EQ(RunResultEvents(), 1);
    EXPECT_EQ(GameState::LastRequestedScene, "Gacha");
    EXPECT_EQ(QX::ZLScene::SceneDataTemporary::SceneToGacha().RunCourseId, runtest::kShortCourse);
    EXPECT_EQ(QX::ZLScene::SceneDataTemporary::SceneToGacha().NotesNum, state->LastScore()->total);
    EXPECT_FALSE(GachaRoot::DoneOnceOneMore);
}

// The first-time tutorial holds plain saves back, but never between what the
// cloud was charged and what it bought: the charge's owed draw and the draw
// itself reach the file, so an app that stops anywhere after the charge
// keeps the draw the power paid for (and the next start draws it once).
TEST_F(RunFixture, DuringTheTutorialsHoldBackTheChargeAndTheDrawItBuysReachTheFileTogether)
{
    using M = TrellSaveDataManager;
    StartRun(runtest::kShortCourse);
    M::SetTutorialSaveGuard([] { return false; });
    const int power = Power();
    ASSERT_TRUE(UntilResult());
    state->GoToGacha();
    Frames(2);
    ASSERT_TRUE(state->Charged());
    EXPECT_EQ(Power(), power - 1);
    // On the file: the draw owed, its charge known to have landed.
    ASSERT_EQ(M::Load(), M::DataError::NoError);
    const auto owed = GachaRoot::SavedPendingDraw();
    ASSERT_TRUE(owed);
    EXPECT_EQ(owed->m_CourseId, runtest::kShortCourse);
    EXPECT_TRUE(owed->m_Charge.m_RequestId.empty());
    // The gacha's draw step settles the mark on the file as well.
    ASSERT_TRUE(GachaRoot::CompletePendingDraw(nullptr));
    ASSERT_EQ(M::Load(), M::DataError::NoError);
    EXPECT_FALSE(GachaRoot::SavedPendingDraw());
    EXPECT_EQ(GachaRoot::SavedDrawSerial(), owed->m_Serial);
    // Nothing of the cloud's is owed now: plain saves are held back again.
    EXPECT_TRUE(M::IsSaveHeldByTutorial());
    M::AddGameItem(runtest::kGain150, 1);
    EXPECT_EQ(M::Save(), M::DataError::NoError);
    ASSERT_EQ(M::Load(), M::DataError::NoError);
    EXPECT_EQ(M::GetGameItemNum(runtest::kGain150), 0);
    M::SetTutorialSaveGuard(nullptr);
}

TEST_F(RunFixture, AtTheFinishTheRunnerStandsAtTheCourseEndInTheMiddleFacingBack)
{
    StartRun(runtest::kShortCourse);
    const float total = track->CurrentTheme()->TotalDistance();
    // Where the runner stands as the distance passes: the root's z and the
    // distance of the last frame before the finish (the short course is
    // straight, so z grows with the distance until an origin shift).
    float lastZ = 0.0f;
    float lastDistance = 0.0f;
    int shifts = 0;
    auto sub = track->OnSegmentReposition().Subscribe([&shifts](const engine::Vector3&) { ++shifts; });
    ASSERT_TRUE(Until(
        [&] {
            if (runner->CurrentState() == &runner->finishState) {
                return true;
            }
            lastZ = runner->GetTransform().Position().z;
            lastDistance = track->worldDistance();
            shifts = 0;
            return false;
        },
        4000));
    sub.Dispose();
    ASSERT_EQ(shifts, 0);
    // The runner went past the end and was moved back by exactly the
    // overshoot.
    EXPECT_GT(track->worldDistance(), total + 0.01f);
    EXPECT_NEAR(runner->GetTransform().Position().z, lastZ + (total - lastDistance), 1e-3f);
    engine::Transform* offset = runner->CharacterOffset();
    ASSERT_NE(offset, nullptr);
    EXPECT_EQ(offset->LocalPosition(), engine::Vector3::Zero());
    EXPECT_NEAR(offset->LocalEulerAngles().y, 180.0f, 1e-3f);
    EXPECT_EQ(runner->TargetLane(), 0.0f);
    // It stays there while the goal plays.
    const float z = runner->GetTransform().Position().z;
    Frames(60);
    EXPECT_FLOAT_EQ(runner->GetTransform().Position().z, z);
}

struct ChargeFailureCase {
    const char* name;
    std::vector<bool> answers; // retry (true) or return to "Main" (false)
    int expectedAttempts;
    const char* expectedScene;
    bool charged;
};

void PrintTo(const ChargeFailureCase& c, std::ostream* os) { *os << c.name; }

class ChargeFailureTest : public RunFixture, public ::testing::WithParamInterface<ChargeFailureCase> {};

TEST_P(ChargeFailureTest, AFailedChargeAsksAndTheSceneChangesOnlyAsTheAnswerSays)
{
    const ChargeFailureCase& c = GetParam();
    StartRun(runtest::kShortCourse);
    ASSERT_TRUE(UntilResult());
    promptAnswers = c.answers;
    vesktest::FailNextWrites(1);
    state->GoToGacha();
    Frames(3);
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(state->ChargeAttempts(), c.expectedAttempts);
    EXPECT_EQ(state->Charged(), c.charged);
    EXPECT_EQ(GameState::LastRequestedScene, c.expectedScene);
    // The run-result event went out once, before the first charge.
    EXPECT_EQ(RunResultEvents(), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, ChargeFailureTest,
                         ::testing::Values(ChargeFailureCase{"RetrySucceedsThenGacha", {true}, 2, "Gacha", true},
                                           ChargeFailureCase{"ReturnToMain", {false}, 1, "Main", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunFixture, GivingUpFromThePauseChargesAndReturnsToMain)
{
    StartRun(runtest::kShortCourse);
    Frames(60);
    const int power = Power();
    state->GiveUp(); // not paused: nothing
    Frames(2);
    EXPECT_EQ(state->ChargeAttempts(), 0);
    state->Pause(true);
    state->pauseMenu.OnPauseClosed(GameState::ResultType::No); // the confirmed No
    Frames(3);
    EXPECT_EQ(state->ChargeAttempts(), 1);
    EXPECT_EQ(Power(), power - 1);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(GameState::LastRequestedScene, "Main");
}

TEST_F(RunFixture, GivingUpFadesOutOnUnscaledTimeBeforeItLeaves)
{
    eng.Build([] {
        auto* canvas = engine::CreateObject("FrontCanvas")->AddComponent<engine::ui::Canvas>();
        auto* fade = engine::CreateObject("FadeController")->AddComponent<QX::ZLFade::FadeController>();
        fade->m_Default.m_TargetCanvas = canvas;
    });
    StartRun(runtest::kShortCourse);
    Frames(60);
    state->Pause(true);
    state->pauseMenu.OnPauseClosed(GameState::ResultType::No); // the confirmed No
    Frames(2);
    // The run's own fade-out panel covers the screen while time stands still.
    EXPECT_TRUE(QX::ZLFade::FadeController::IsFadeOut());
    EXPECT_NE(eng.FindObject(std::string(Trell::kUnscaledTimeFadeOutTemplate) + "(Clone)"), nullptr);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_EQ(state->ChargeAttempts(), 0);
    EXPECT_EQ(GameState::LastRequestedScene, "");
    // Half a second of unscaled time later it has covered it: the charge,
    // then "Main".
    ASSERT_TRUE(Until([] { return !QX::ZLFade::FadeController::IsFadeOut(); }, 60));
    Frames(3);
    EXPECT_EQ(state->ChargeAttempts(), 1);
    EXPECT_EQ(GameState::LastRequestedScene, "Main");
}

TEST_F(RunFixture, TheGameOverPanelOpensOnlyAfterItsTwoAndAHalfSecondLeadIn)
{
    StartRun(runtest::kShortCourse);
    Frames(60);
    runner->Life = 0;
    Frames(1);
    ASSERT_EQ(state->GameOverCount(), 1);
    engine::SceneObject& panel = state->gameOverMenu->GetSceneObject();
    // 2.4 s in: the game-over camera and cue, the HUD still up, no panel.
    Frames(144);
    EXPECT_FALSE(panel.ActiveInHierarchy());
    EXPECT_FALSE(state->gameOverMenu->CanExecute());
    EXPECT_TRUE(state->wholeUI->ActiveSelf());
    // 2.6 s in: the HUD gone and the panel up.
    Frames(12);
    EXPECT_TRUE(panel.ActiveInHierarchy());
    EXPECT_FALSE(state->wholeUI->ActiveSelf());
    EXPECT_TRUE(Until([this] { return state->gameOverMenu->CanExecute(); }, 120));
}

TEST_F(RunFixture, LeavingTheGameOverPanelChargesThenWaitsThreeSecondsForMain)
{
    StartRun(runtest::kShortCourse);
    Frames(60);
    ASSERT_TRUE(UntilGameOverPanel());
    state->gameOverMenu->OnExitClick();
    Frames(2);
    EXPECT_TRUE(state->Charged());
    EXPECT_EQ(GameState::LastRequestedScene, "");
    Frames(170);
    EXPECT_EQ(GameState::LastRequestedScene, "");
    Frames(20);
    EXPECT_EQ(GameState::LastRequestedScene, "Main");
}

// The device-held items a run's charge takes are on the file once it has
// taken them, whichever way the run ends (an app that ends then must not
// get them back).
TEST_F(RunFixture, TheItemsTheChargeTakesAreOnTheFileWhicheverWayTheRunEnds)
{
    struct Way {
        const char* name;
        bool gameOver; // else given up from the pause
    };
    bool first = true;
    for (const Way way : {Way{"game over", true}, Way{"given up", false}}) {
        SCOPED_TRACE(way.name);
        if (first) {
            Start();
            ASSERT_EQ(TrellSaveDataManager::Load(), TrellSaveDataManager::DataError::FileNotFound);
            first = false;
        }
        TrellSaveDataManager::AddGameItem(runtest::kBarrier1, 1);
        ASSERT_EQ(TrellSaveDataManager::Save(), TrellSaveDataManager::DataError::NoError);
        LoadRun(runtest::kShortCourse, {runtest::kBarrier1}, 7);
        Frames(60);
        if (way.gameOver) {
            ASSERT_TRUE(UntilGameOverPanel());
            state->gameOverMenu->OnExitClick();
        } else {
            state->Pause(true);
            state->pauseMenu.OnPauseClosed(GameState::ResultType::No);
        }
        ASSERT_TRUE(Until([this] { return state->Charged(); }, 60));
        UnloadRun();
        ASSERT_EQ(TrellSaveDataManager::Load(), TrellSaveDataManager::DataError::NoError);
        EXPECT_EQ(TrellSaveDataManager::GetGameItemNum(runtest::kBarrier1), 0);
    }
}

// ---- continues --------------------------------------------------------------------------

TEST_F(RunFixture, AContinueByItemRevivesWithFullLifeOnlyAfterItsCharge)
{
    StartRun(runtest::kShortCourse);
    TrellSaveDataManager::AddGameItem(runtest::kContinueItem, 1);
    ASSERT_EQ(TrellSaveDataManager::Save(), TrellSaveDataManager::DataError::NoError);
    Frames(60);
    ASSERT_TRUE(UntilGameOverPanel());
    ASSERT_TRUE(state->gameOverMenu->CanContinue());
    state->gameOverMenu->OnContinueClick();
    Frames(160); // the 2.5 s reaction
    EXPECT_EQ(runner->Life, runner->MaxLife());
    EXPECT_EQ(TrellSaveDataManager::GetGameItemNum(runtest::kContinueItem), 0);
    EXPECT_TRUE(state->IsGameStart());
    EXPECT_FALSE(state->Charged()); // the run's own charge waits for its end
    // The revive count runs on scaled time and the run goes on.
    ASSERT_TRUE(Until([this] { return runner->IsRunning(); }, 400));
    // The continue item went to the file before the revive.
    ASSERT_EQ(TrellSaveDataManager::Load(), TrellSaveDataManager::DataError::NoError);
    EXPECT_EQ(TrellSaveDataManager::GetGameItemNum(runtest::kContinueItem), 0);
}

TEST_F(RunFixture, AContinueByItemWhoseChargeFailsDoesNotReviveAndGivesTheButtonsBack)
{
    StartRun(runtest::kShortCourse);
    TrellSaveDataManager::AddGameItem(runtest::kContinueItem, 1);
    Frames(60);
    ASSERT_TRUE(UntilGameOverPanel());
    TrellSaveDataManager::SubGameItem(runtest::kContinueItem, 1); // gone behind the panel's back
    state->gameOverMenu->OnContinueClick();
    Frames(200);
    EXPECT_EQ(runner->Life, 0);
    EXPECT_FALSE(state->IsGameStart());
    EXPECT_TRUE(state->gameOverMenu->CanExecute());
    // Exit still works.
    state->gameOverMenu->OnExitClick();
    Frames(2);
    EXPECT_TRUE(state->Charged());
}

TEST_F(RunFixture, AVideoContinueRevivesWithOneLifeEvenWithoutAVideo)
{
    StartRun(runtest::kShortCourse);
    Frames(60);
    ASSERT_TRUE(UntilGameOverPanel());
    state->gameOverMenu->OnAdClick(); // no ads headless: (false, InvalidError)
    Frames(160);
    EXPECT_EQ(runner->Life, 1);
    EXPECT_FALSE(state->gameOverMenu->IsAdButtonUsable());
    ASSERT_TRUE(Until([this] { return runner->IsRunning(); }, 400));
    // The second game over of the run offers no second video.
    ASSERT_TRUE(UntilGameOverPanel());
    state->gameOverMenu->OnAdClick();
    Frames(160);
    EXPECT_EQ(runner->Life, 0);
}

TEST_F(RunFixture, AReviveWithAnItemReplacesTheItemOfItsSubCategory)
{
    StartRun(runtest::kShortCourse, {runtest::kBarrier1, runtest::kGain150});
    Frames(60);
    ASSERT_TRUE(UntilGameOverPanel());
    state->Revive(true, runtest::kBarrier3);
    EXPECT_EQ(state->UseItems(), (std::vector<int>{runtest::kBarrier3, runtest::kGain150}));
    EXPECT_EQ(runner->Inventory(), (std::vector<std::string>{"Run/Powerup/Barrier3"}));
    state->Revive(true, runtest::kContinueItem); // a new sub-category is appended
    EXPECT_EQ(state->UseItems().back(), runtest::kContinueItem);
}

} // namespace
