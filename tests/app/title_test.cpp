// The title scene: its states after a tap, the three roads (broken save,
// first launch, home screen), the least time it keeps the screen, the
// player number's format, the menu and the repair button.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "app/resident_content.h"
#include "app/title.h"
#include "app/title_dialogs.h"
#include "app/trell_application.h"
#include "app/tutorial_manager.h"
#include "cloud/connection.h"
#include "core/scene_controller.h"
#include "platform/engine/engine.h"
#include "platform/engine/hierarchy_path.h"
#include "platform/engine/time.h"
#include "platform/os/date_time.h"
#include "platform/os/file_system.h"
#include "platform/render/rendering.h"
#include "save/trell_save_data_manager.h"
#include "tests/support/save_folder.h"
#include "tools/driver/game_driver.h"
#include "ui/dialog_manager.h"
#include "ui/mess_database_manager.h"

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
        StartEngine();
    }
    void TearDown() override
    {
        StopEngine();
        folder.reset();
    }
    void StartEngine()
    {
        Connection::ResetForTesting();
        engine::Rendering::ResetForTesting();
        eng.emplace();
        RegisterResidentTemplates(*eng);
        eng->RegisterScene("GlobalReference", &BuildGlobalReference);
        eng->RegisterScene("Title", [](engine::Scene&) { BuildTitleScene(); });
        for (const char* scene : {"Main", "Introduction"}) {
            eng->RegisterScene(scene, [](engine::Scene&) {});
        }
        RegisterTitleDialogTemplates(*eng);
        Title::Report = [this](const std::string& line) { lines.push_back(line); };
        TrellApplication::ResetForTesting();
    }
    void StopEngine()
    {
        UIButtonDataRepair::HasContent = nullptr;
        UIButtonDataRepair::Repair = nullptr;
        TrellApplication::ResetForTesting();
        Title::Report = nullptr;
        Connection::ResetForTesting();
        eng.reset();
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

// The title's save check stores the launch time in the save file itself.
TEST_F(TitleTest, TheSaveCheckStoresTheLaunchTimeInTheFile)
{
    M::Load();
    M::AddTutorialOutData(BigStep::FirstTutorialEnd_, true);
    ASSERT_EQ(M::Save(true), M::DataError::NoError);
    M::ResetForTesting();
    const os::DateTime launch = *os::DateTime::TryCreate(2026, 3, 4, 5, 6, 7, 0, os::DateTimeKind::Utc);
    os::SetDeviceClock([launch] { return launch; });
    Start();
    TapAndWait();
    os::SetDeviceClock({});
    ASSERT_EQ(changes.size(), 2u);
    M::ResetForTesting();
    ASSERT_EQ(M::Load(), M::DataError::NoError);
    ASSERT_NE(M::SaveData(), nullptr);
    ASSERT_TRUE(M::SaveData()->gameData.has_value());
    EXPECT_EQ(M::SaveData()->gameData->preLaunchTimeUnixTime, 1772600767) << "2026-03-04 05:06:07 UTC";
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

// A user-info file missing beside a save played on an account: the account
// name is lost, and a new account would hand out the first-day rewards
// again, so the title says so with the broken-save dialog and writes
// nothing. Where no account can be in the store (made at this start), or
// the user info is there, the title goes on.
// What of an account's play the save holds: nothing, a daily upload, or
// (before any draw or upload) a run's charge owed its draw or a cloud
// write's owed mark.
enum class Played { No, Upload, OwedDraw, OwedCloudWrite };

struct LostUserInfoCase {
    const char* name;
    bool userInfoFile;
    Connection::StoreOrigin origin;
    Played played;
    bool broken;
};

class LostUserInfoTest : public TitleTest, public ::testing::WithParamInterface<LostUserInfoCase> {};

TEST_P(LostUserInfoTest, TheTitleSaysSoInsteadOfMakingANewAccountSilently)
{
    const LostUserInfoCase& c = GetParam();
    M::Load();
    M::AddTutorialOutData(BigStep::FirstTutorialEnd_, true);
    auto& game = *M::SaveData()->gameData;
    switch (c.played) {
    case Played::No: break;
    case Played::Upload: M::SetPreSavesataUploadUnixTime(1772600767); break;
    case Played::OwedDraw:
        game.gachaPendingDrawSerial = 1;
        game.gachaPendingCourseId = 30000;
        break;
    case Played::OwedCloudWrite:
        game.surplusOwedId = "req-1";
        game.surplusOwedItems = {801001001, 2, 0};
        break;
    }
    ASSERT_EQ(M::Save(true), M::DataError::NoError);
    if (c.userInfoFile) {
        ASSERT_EQ(M::LoadUserInfo(), M::DataError::FileNotFound);
        M::SetGUID("abcdefghijklmnop");
        ASSERT_EQ(M::SaveUserInfo(), M::DataError::NoError);
    }
    const std::string mainPath = M::GetFilepath("SNGBe0bFVFi.dat");
    const auto before = os::FileSystem::ReadAllBytes(mainPath);
    ASSERT_TRUE(before);
    M::ResetForTesting();
    Connection::SetStoreOrigin(c.origin);
    Start();
    TapAndWait();
    if (c.broken) {
        EXPECT_THAT(States(), ::testing::ElementsAre("Init", "Intro", "Main", "StartFO", "AfterTitle", "Dialog"));
        EXPECT_EQ(changes.size(), 1u);
        EXPECT_THAT(lines, ::testing::Contains("title: the user-info file is missing beside a played save"));
        EXPECT_EQ(os::FileSystem::ReadAllBytes(mainPath), before);
        EXPECT_FALSE(os::FileSystem::Exists(M::GetFilepath("UD9n8Kc4cgh.dat")));
    } else {
        ASSERT_EQ(changes.size(), 2u);
        EXPECT_EQ(changes[1].first, "Main");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LostUserInfoTest,
    ::testing::Values(
        LostUserInfoCase{"lost beside a kept store", false, Connection::StoreOrigin::DeviceKept, Played::Upload, true},
        LostUserInfoCase{"lost beside a server", false, Connection::StoreOrigin::Elsewhere, Played::Upload, true},
        LostUserInfoCase{"the store is new too", false, Connection::StoreOrigin::DeviceNew, Played::Upload, false},
        LostUserInfoCase{"the user info is there", true, Connection::StoreOrigin::DeviceKept, Played::Upload, false},
        LostUserInfoCase{"never played on an account", false, Connection::StoreOrigin::Elsewhere, Played::No, false},
        LostUserInfoCase{"a charged run's draw owed", false, Connection::StoreOrigin::DeviceKept, Played::OwedDraw,
                         true},
        LostUserInfoCase{"a cloud write owed", false, Connection::StoreOrigin::DeviceKept, Played::OwedCloudWrite,
                         true},
        LostUserInfoCase{"an owed draw, the user info there", true, Connection::StoreOrigin::DeviceKept,
                         Played::OwedDraw, false}),
    [](const ::testing::TestParamInfo<LostUserInfoCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(TitleTest, ADamagedMainSaveIsFoundReportedAndKeptWhereverItIsDamaged)
{
    // A player's save with hearts and a room item, written with its checksum.
    M::Load();
    M::AddTutorialOutData(BigStep::FirstTutorialEnd_, true);
    M::SetHeart(1234);
    M::AddRoomItem(103000002, 3);
    ASSERT_EQ(M::Save(true), M::DataError::NoError);
    M::ResetForTesting();
    const std::string path = M::GetFilepath("SNGBe0bFVFi.dat");
    const std::string sum = path + ".sum";
    const std::vector<uint8_t> good = *os::FileSystem::ReadAllBytes(path);
    const std::vector<uint8_t> goodSum = *os::FileSystem::ReadAllBytes(sum);
    ASSERT_GT(good.size(), 40u);

    enum class Damage {
        FlipByte,
        SumWrong,
        SumNotOne,
        SumMissing
    };
    struct Case {
        const char* name;
        Damage damage;
        std::size_t offset; // of the flipped byte
        bool broken;
    } cases[] = {
        {"the first byte flipped", Damage::FlipByte, 0, true},
        {"a byte near the start flipped", Damage::FlipByte, 20, true},
        {"a byte in the middle flipped", Damage::FlipByte, good.size() / 2, true},
        {"the last byte flipped", Damage::FlipByte, good.size() - 1, true},
        {"a checksum of other content", Damage::SumWrong, 0, true},
        {"a checksum file that is no checksum", Damage::SumNotOne, 0, true},
        // As older versions wrote it: read as it is.
        {"no checksum file, the file intact", Damage::SumMissing, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = good;
        std::vector<uint8_t> sumBytes = goodSum;
        switch (c.damage) {
        case Damage::FlipByte: bytes[c.offset] ^= 0x01; break;
        case Damage::SumWrong: {
            const std::string other = "sha256 " + std::string(64, 'a') + "\n";
            sumBytes.assign(other.begin(), other.end());
            break;
        }
        case Damage::SumNotOne: sumBytes = {'h', 'e', 'l', 'l', 'o', '\n'}; break;
        case Damage::SumMissing: break;
        }
        ASSERT_TRUE(os::FileSystem::WriteAllBytes(path, bytes));
        if (c.damage == Damage::SumMissing) {
            ASSERT_TRUE(os::FileSystem::Delete(sum));
        } else {
            ASSERT_TRUE(os::FileSystem::WriteAllBytes(sum, sumBytes));
        }
        lines.clear();
        changes.clear();
        M::ResetForTesting();
        Start();
        TapAndWait();
        if (c.broken) {
            EXPECT_THAT(States(), ::testing::ElementsAre("Init", "Intro", "Main", "StartFO", "AfterTitle", "Dialog"));
            EXPECT_THAT(lines, ::testing::Contains("title: the save data is broken"));
            // Nothing written over: the file and its checksum as they were.
            EXPECT_EQ(*os::FileSystem::ReadAllBytes(path), bytes);
            EXPECT_EQ(*os::FileSystem::ReadAllBytes(sum), sumBytes);
        } else {
            EXPECT_THAT(lines, ::testing::Not(::testing::Contains("title: the save data is broken")));
            EXPECT_EQ(M::GetHeart(), 1234);
            EXPECT_TRUE(M::HaveRoomItem(103000002));
            // The title's save gives the file its checksum.
            EXPECT_TRUE(os::FileSystem::Exists(sum));
        }
        // The next case starts on a fresh engine, in the same folder.
        StopEngine();
        StartEngine();
    }
}

TEST_F(TitleTest, ThePlayerNumberLineShowsTheCorruptionTextForABrokenUserInfoFile)
{
    const struct {
        const char* name;
        bool broken;
    } cases[] = {{"no user-info file yet", false}, {"a broken user-info file", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.broken) {
            ASSERT_TRUE(
                os::FileSystem::WriteAllBytes(M::GetFilepath("UD9n8Kc4cgh.dat"), {0xc1, 'V', 'U', 'I', 0x01, 'x'}));
        }
        Start();
        engine::SceneObject* line = engine::FindActiveByHierarchyPath("TitleCanvas/UIPlayerID");
        ASSERT_NE(line, nullptr);
        const std::string shown = line->GetComponent<UIPlayerID>()->m_Text;
        EXPECT_EQ(shown,
                  c.broken ? QX::ZLMess::MessDatabaseManager::GetText("LABEL_DATA_CORRUPT", {})
                           : FormatPlayerId(M::GetInfoId()));
        EXPECT_EQ(shown == FormatPlayerId(0), !c.broken) << shown;
    }
}

// ---- the menu and the repair button ----------------------------------------

TEST_F(TitleTest, TheSupportEntryOpensTheFormAndNoMenuEntryActsAfterTheTap)
{
    std::string error;
    ASSERT_TRUE(Connection::LoadWebSites(std::string(VESK_ASSETS_DIR) + "/settings/web_sites.json", error)) << error;
    Start();
    tools::GameDriver driver(*eng);
    const auto& opened = TrellApplication::OpenedUrls();
    ASSERT_TRUE(driver.Tap("TitleCanvas/TitleMenu/UIButtonInfo/Button"));
    Frames(5);
    EXPECT_TRUE(opened.empty()); // the information entry does nothing here
    ASSERT_TRUE(driver.Tap("TitleCanvas/TitleMenu/UIButtonContactUs/Button"));
    Frames(5);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], TrellApplication::MakeQuestionURL());
    EXPECT_EQ(opened[0].rfind("https://", 0), 0u) << opened[0];
    EXPECT_THAT(States(), ::testing::ElementsAre("Init", "Intro", "Main")); // the menu does not start the game

    ASSERT_TRUE(driver.Tap("TitleCanvas/TouchButton"));
    Frames(5);
    ASSERT_TRUE(driver.Tap("TitleCanvas/TitleMenu/UIButtonContactUs/Button"));
    Frames(5);
    EXPECT_EQ(opened.size(), 1u);
}

// The repair button is offered only over a readable save whose first
// tutorial is done, with downloaded content to repair.
TEST_F(TitleTest, TheRepairButtonIsOfferedOnlyAfterTheFirstTutorialOverAReadableSave)
{
    enum class Save {
        None,
        Fresh,
        Done,
        Broken
    };
    const struct {
        const char* name;
        Save save;
        bool content;
        bool offered;
    } cases[] = {
        {"no save", Save::None, true, false},
        {"first tutorial not done", Save::Fresh, true, false},
        {"first tutorial done", Save::Done, true, true},
        {"broken save", Save::Broken, true, false},
        {"no downloaded content", Save::Done, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        lines.clear();
        SetUp();
        if (c.save == Save::Broken) {
            ASSERT_TRUE(os::FileSystem::WriteAllBytes(M::GetFilepath("SNGBe0bFVFi.dat"), {0xc1, 0x00, 0xff}));
        } else if (c.save != Save::None) {
            M::Load();
            M::AddTutorialOutData(BigStep::FirstTutorialEnd_, c.save == Save::Done);
            ASSERT_EQ(M::Save(true), M::DataError::NoError);
            M::ResetForTesting();
        }
        UIButtonDataRepair::HasContent = [content = c.content] { return content; };
        Start();
        engine::SceneObject* widget = engine::FindActiveByHierarchyPath("TitleCanvas/UIButtonDataRepair");
        ASSERT_NE(widget, nullptr);
        engine::SceneObject* image = widget->GetComponent<UIButtonDataRepair>()->m_Image.Get();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->ActiveSelf(), c.offered);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "title: the repair button is offered"), c.offered ? 1 : 0);
    }
}

TEST_F(TitleTest, RepairAsksFirstAndOnlyYesDeletesAndChecksTheContent)
{
    M::Load();
    M::AddTutorialOutData(BigStep::FirstTutorialEnd_, true);
    ASSERT_EQ(M::Save(true), M::DataError::NoError);
    M::ResetForTesting();
    UIButtonDataRepair::HasContent = [] { return true; };
    int repairs = 0;
    std::function<void()> answer;
    UIButtonDataRepair::Repair = [&](std::function<void()> answered) {
        ++repairs;
        answer = std::move(answered);
    };
    Start();
    tools::GameDriver driver(*eng);
    using QX::ZLDialog::UIDialogManager;
    auto* manager = UIDialogManager::Instance();
    ASSERT_NE(manager, nullptr);
    // Taps the repair button until its question is up (the first touch after
    // a dialog has closed can go to the dialog stack's release), answers it
    // and waits until it has gone.
    const auto ask = [&](const char* button) {
        // A tap refused while the last dialog's back plate still covers the
        // button waits a few frames.
        for (int tap = 0; tap < 30 && manager->FrontDialog() == nullptr; ++tap) {
            if (!driver.Tap("TitleCanvas/UIButtonDataRepair/Button")) {
                driver.Step(5);
                continue;
            }
            driver.StepUntil([&] { return manager->FrontDialog() != nullptr; }, 30);
        }
        ASSERT_NE(manager->FrontDialog(), nullptr) << ::testing::PrintToString(lines);
        const std::string front = manager->FrontDialog()->Name();
        EXPECT_EQ(front, "UIDialogRepairYN(Clone)");
        Frames(40);
        ASSERT_TRUE(driver.Tap("GlobalReference:DialogCanvas/" + front + "/" + button));
        ASSERT_TRUE(driver.StepUntil([&] { return manager->FrontDialog() == nullptr; }, 300));
        Frames(10);
    };
    ask("ButtonNo");
    EXPECT_EQ(repairs, 0);
    ask("ButtonYes");
    EXPECT_EQ(repairs, 1);
    // Until the check answers, a click asks nothing.
    for (int tap = 0; tap < 3; ++tap) {
        // A finger on the button's point (a refused tap is a touch that
        // reaches something else, which asks nothing either).
        driver.Tap("TitleCanvas/UIButtonDataRepair/Button");
        Frames(20);
        EXPECT_EQ(manager->FrontDialog(), nullptr);
    }
    ASSERT_TRUE(answer);
    answer();
    Frames(10);
    ask("ButtonNo");
    EXPECT_EQ(repairs, 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "title: repair asked"), 3);
}

} // namespace
