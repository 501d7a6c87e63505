// The title scene: its states after a tap, the three roads (broken save,
// first launch, home screen), the least time it keeps the screen, and the
// player number's format.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "app/resident_content.h"
#include "app/title.h"
#include "app/tutorial_manager.h"
#include "cloud/connection.h"
#include "core/scene_controller.h"
#include "data/save/trell_save_data_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "platform/os/file_system.h"
#include "platform/render/rendering.h"
#include "tests/support/save_folder.h"
#include "tools/driver/game_driver.h"

namespace {

using M = TrellSaveDataManager;
using BigStep = Const::TutorialOut::BigStep;

TEST(TitleText, ThePlayerNumberShowsNineDigitsInGroupsOfThree)
{
    const std::vector<std::pair<int64_t, std::string>> cases = {
        {0, "000 000 000"}, {42, "000 000 042"}, {123456789, "123 456 789"}, {1234567890, "1 234 567 890"}};
    for (const auto& [id, text] : cases) {
        EXPECT_EQ(FormatPlayerId(id), text) << id;
    }
}

class TitleTest : public ::testing::Test {
protected:
    std::optional<vesktest::SaveFolder> folder;
    std::optional<engine::Engine> eng;
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, double>> changes; // scene asked for, real time
    double tappedAt = 0.0;

    void SetUp() override
    {
        folder.emplace("vesk-title");
        Connection::ResetForTesting();
        engine::Rendering::ResetForTesting();
        eng.emplace();
        RegisterResidentTemplates(*eng);
        eng->RegisterScene("GlobalReference", &BuildGlobalReference);
        eng->RegisterScene("Title", [](engine::Scene&) { BuildTitleScene(); });
        for (const char* scene : {"Main", "Introduction"}) {
            eng->RegisterScene(scene, [](engine::Scene&) {});
        }
        Title::Report = [this](const std::string& line) { lines.push_back(line); };
    }
    void TearDown() override
    {
        Title::Report = nullptr;
        Connection::ResetForTesting();
        eng.reset();
        folder.reset();
    }
    // Boots the resident scene (the save files are read there), records the
    // changes the title asks for, and loads the title.
    void Start()
    {
        eng->LoadSceneImmediate("GlobalReference");
        eng->Step(1.0f / 60);
        QX::ZLScene::SceneController::Instance()->SetDefaultSceneChangeProc(
            [this](QX::ZLScene::SceneTag, QX::ZLScene::SceneTag, float, std::string current, std::string,
                   std::function<void(const std::string&)> result) -> engine::Task<void> {
                changes.emplace_back(current, engine::Time::RealtimeSinceStartup());
                result(current);
                co_return;
            });
        QX::ZLScene::SceneController::ChangeScene("Title", "Logo", std::nullopt, std::nullopt, std::nullopt);
        Frames(30);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            eng->Step(1.0f / 60);
        }
    }
    void TapAndWait()
    {
        tools::GameDriver driver(*eng);
        ASSERT_TRUE(driver.Tap("TitleCanvas/TouchButton"));
        tappedAt = engine::Time::RealtimeSinceStartup();
        Frames(600);
    }
    std::vector<std::string> States() const
    {
        std::vector<std::string> out;
        for (const std::string& l : lines) {
            if (l.rfind("title: state ", 0) == 0) {
                out.push_back(l.substr(13));
            }
        }
        return out;
    }
};

TEST_F(TitleTest, AFirstLaunchRunsTheFirstChapterAndGoesToTheIntroAfterTheLeastWait)
{
    Start();
    EXPECT_THAT(States(), ::testing::ElementsAre("Init", "Intro", "Main"));
    TapAndWait();
    EXPECT_THAT(States(),
                ::testing::ElementsAre("Init", "Intro", "Main", "StartFO", "AfterTitle", "Tutorial", "NextScene"));
    ASSERT_EQ(changes.size(), 2u); // the title's own load, then the road
    EXPECT_EQ(changes[1].first, "Introduction");
    // At least 3 s from the tap and 0.5 s more (the first change's frame counts).
    EXPECT_GE(changes[1].second - tappedAt, 3.5 - 1.0 / 30);
    EXPECT_TRUE(M::CheckTutorialOutDataEndFlag(BigStep::FirstLaunchApp_));
}

TEST_F(TitleTest, APlayerPastTheFirstTutorialGoesToTheHomeScreen)
{
    M::Load();
    M::AddTutorialOutData(BigStep::FirstTutorialEnd_, true);
    ASSERT_EQ(M::Save(true), M::DataError::NoError);
    M::ResetForTesting();
    Start();
    TapAndWait();
    EXPECT_THAT(States(), ::testing::ElementsAre("Init", "Intro", "Main", "StartFO", "AfterTitle", "NextScene"));
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].first, "Main");
}

TEST_F(TitleTest, ABrokenMainSaveOpensTheBrokenSaveDialogAndGoesNowhere)
{
    ASSERT_TRUE(os::FileSystem::WriteAllBytes(M::GetFilepath("SNGBe0bFVFi.dat"), {0xc1, 0x00, 0xff}));
    Start();
    TapAndWait();
    EXPECT_THAT(States(), ::testing::ElementsAre("Init", "Intro", "Main", "StartFO", "AfterTitle", "Dialog"));
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_THAT(lines, ::testing::Contains("title: the save data is broken"));
    // The broken file is kept as it was.
    EXPECT_EQ(os::FileSystem::ReadAllBytes(M::GetFilepath("SNGBe0bFVFi.dat")),
              (std::vector<uint8_t>{0xc1, 0x00, 0xff}));
}

} // namespace
