#pragma once
// A whole run for the game state's tests: the shipped run templates, game
// items and course themes, a short course of our own (19999, 90 units) next
// to the shipped ones, a save folder, the cloud over its in-memory store and
// the run scene built as the game builds it. Start() fills the hand-over
// record and steps until the runner runs.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cloud/connection.h"
#include "core/scene_data_temporary.h"
#include "platform/catalogue/templates.h"
#include "platform/engine/time.h"
#include "platform/os/file_system.h"
#include "platform/os/random.h"
#include "platform/physics/physics.h"
#include "platform/render/scene_render.h"
#include "run/character_input_controller.h"
#include "run/game_state.h"
#include "run/run_content.h"
#include "run/run_screen_templates.h"
#include "run/scene_to_run.h"
#include "run/spawner.h"
#include "run/theme_data.h"
#include "run/track_manager.h"
#include "run/track_segment.h"
#include "run/tutorial_trigger.h"
#include "run/ui_game_over_menu.h"
#include "run/ui_result_menu.h"
#include "save/trell_save_data_manager.h"
#include "tests/master/master_data_fixture.h"
#include "tests/support/cloud_backend.h"
#include "tests/support/save_folder.h"
#include "ui/ui_templates.h"

#ifndef VESK_ASSETS_DIR
#define VESK_ASSETS_DIR "assets"
#endif

namespace runtest {

using nlohmann::json;

constexpr int kShortCourse = 19999;
constexpr int kNormalCourse = 10001;
constexpr int kContinueItem = 803005001;
constexpr int kBarrier1 = 801003001; // barrier, gain 1
constexpr int kBarrier3 = 803003001; // barrier, gain 3
constexpr int kGain120 = 801002001;
constexpr int kGain150 = 802002001;
constexpr int kGain200 = 803002001;

inline json ReadJson(const std::string& relative)
{
    auto text = os::FileSystem::ReadAllText(std::string(VESK_ASSETS_DIR) + "/" + relative);
    EXPECT_TRUE(text) << relative;
    return text ? json::parse(*text) : json();
}

class RunFixture : public testdata::MasterDataFixture {
protected:
    std::optional<vesktest::SaveFolder> folder;
    GameState* state = nullptr;
    CharacterInputController* runner = nullptr;
    Trell::TrackManager* track = nullptr;
    // Answers of the charge-error prompt, in order; the prompt is counted.
    std::vector<bool> promptAnswers;
    int prompts = 0;
    int64_t startFrame = 0;

    void SetUp() override
    {
        MasterDataFixture::SetUp();
        folder.emplace("vesk-run");
        vesktest::ResetCloud();
        Connection::InitializeCloud();
        engine::catalogue::Templates::ResetForTesting();
        engine::StaticBatching::ResetForTesting();
        engine::physics::Physics::ResetForTesting();
        Trell::Spawner::ResetSpawnTrigger();
        engine::Time::SetTimeScale(1.0f);
        GameState::LastRequestedScene.clear();
        GameState::chargeErrorPrompt = [this](std::function<void(bool)> answer) {
            const bool retry = static_cast<size_t>(prompts) < promptAnswers.size() &&
                promptAnswers[static_cast<size_t>(prompts)];
            ++prompts;
            answer(retry);
        };
        tables["MasterGameItem"] = {ReadJson("tables/game_item.json")};
        clothTable = ReadJson("tables/cloth_item.json");
        json courses = ReadJson("tables/run_course.json");
        // AppVer, DataVer, ID, CourseKind, StageID, Power, GachaID, Experience, LifeBonus, Address, ItemID, ItemPlaced
        courses["rows"].push_back(
            {10000, 1, kShortCourse, 1, 9, 1, 1, 100, 20, "Course/test_short", json::array(), json::array()});
        tables["MasterRunCourse"] = {courses};
        json levels = json::array();
        for (int rank = 1; rank <= 30; ++rank) {
            levels.push_back({rank, (rank - 1) * 200});
        }
        tables["MasterPlayerLevel"] = {testdata::Table({"ID", "Exp"}, levels)};
        RegisterRunAssetTypes();
        for (const char* theme : {"course_normal", "course_rare", "course_tutorial_1", "course_tutorial_2"}) {
            engine::catalogue::Catalogue::AddDocument(std::string("Course/") + theme, {"RunTheme"}, "ThemeData",
                                                      ReadJson(std::string("run/themes/") + theme + ".json"));
        }
        json shortTheme = ReadJson("run/themes/course_normal.json");
        shortTheme["totalDistance"] = 90.0f;
        engine::catalogue::Catalogue::AddDocument("Course/test_short", {"RunTheme"}, "ThemeData", shortTheme);
        // The runner's body controller and its clips, as the game's catalogue has them.
        engine::catalogue::Catalogue::SetRoot(VESK_ASSETS_DIR);
        engine::catalogue::Catalogue::AddFile("Run/Runner/Body", {"RunRunner"}, "AnimatorController",
                                              "run/runner_body.json");
        std::string error;
        ASSERT_TRUE(LoadRunTemplates(eng, VESK_ASSETS_DIR, error)) << error;
        QX::ZLUI::RegisterUiTemplates(eng);
        Trell::RegisterRunScreenTemplates(eng);
        eng.RegisterScene("Run", &BuildRunScene);
        GameState::inputOverride = [](CharacterInputController&) { return std::make_unique<Trell::ScriptedInput>(); };
    }

    void TearDown() override
    {
        // Leave the run as the game does, so the app-wide power-up timers end.
        if (state != nullptr) {
            UnloadRun();
        }
        GameState::inputOverride = nullptr;
        GameState::chargeErrorPrompt = nullptr;
        engine::Time::SetTimeScale(1.0f);
        Connection::ResetForTesting();
        folder.reset();
        engine::catalogue::Templates::ResetForTesting();
        MasterDataFixture::TearDown();
    }

    // Starts the database and a new main save, hands `course` and `items`
    // over and loads the run; steps until the runner runs.
    void StartRun(int course, std::vector<int> items = {}, int seed = 7)
    {
        Start();
        ASSERT_EQ(TrellSaveDataManager::Load(), TrellSaveDataManager::DataError::FileNotFound);
        LoadRun(course, std::move(items), seed);
    }
    // Loads the run scene (the database and the save already started).
    void LoadRun(int course, std::vector<int> items, int seed)
    {
        os::Random::Seed(static_cast<uint32_t>(seed));
        Trell::Spawner::ResetSpawnTrigger();
        startFrame = engine::Time::FrameCount();
        auto& record = QX::ZLScene::SceneDataTemporary::SceneToRun();
        record.Clear();
        record.SetCourseId(course);
        for (int id : items) {
            record.AddItem(id);
        }
        eng.LoadSceneImmediate("Run");
        state = eng.FindObjectOfType<GameState>(true);
        runner = eng.FindObjectOfType<CharacterInputController>(true);
        track = eng.FindObjectOfType<Trell::TrackManager>(true);
        ASSERT_NE(state, nullptr);
        ASSERT_TRUE(eng.StepUntil([this] { return runner->IsRunning(); }, 2000)) << state->Failure();
    }

    // Unloads the run scene.
    void UnloadRun()
    {
        eng.UnloadSceneAsync("Run");
        eng.StepFrames(2);
        state = nullptr;
        runner = nullptr;
        track = nullptr;
        engine::Time::SetTimeScale(1.0f);
    }
    void Frames(int n) { eng.StepFrames(n); }
    // Steps until `done` or `max` frames.
    bool Until(const std::function<bool()>& done, int max = 20000) { return eng.StepUntil(done, max); }
    bool UntilResult(int max = 4000)
    {
        return Until([this] { return state->resultMenu && state->resultMenu->IsOkShown(); }, max);
    }
    // Life out: the next tick starts the game over; the panel opens 2.5 s later.
    bool UntilGameOverPanel()
    {
        runner->Life = 0;
        return Until([this] { return state->gameOverMenu && state->gameOverMenu->CanExecute(); }, 400);
    }
    int Power() const { return Connection::GetAllPower(); }
};

} // namespace runtest
