// The debug buttons: the test accounts come only from the file a developer
// names by VESK_DEBUG_ACCOUNTS (none without it, a bad line refused); the
// log-in's list shows each account's id; the save deletion removes the save
// files, the safe kind keeping the account's; the info button flips its
// panel; the corner switch turns the debug canvases off and on with one
// finger's long touch in the top-right corner, not elsewhere.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "core/input_touch_manager.h"
#include "data/save/trell_save_data_manager.h"
#include "debug/debug_buttons.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/canvas_group.h"
#include "tests/support/save_folder.h"
#include "tools/driver/game_driver.h"

namespace {

using QX::ZLDebug::DebugTestAccounts;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(DebugTestAccountsTest, AccountsComeOnlyFromTheFileTheVariableNames)
{
    const DebugTestAccounts none = DebugTestAccounts::Load([](const char*) { return std::string(); });
    EXPECT_TRUE(none.accounts.empty());
    EXPECT_THAT(none.problem, HasSubstr("VESK_DEBUG_ACCOUNTS"));

    vesktest::SaveFolder folder("vesk-accounts");
    const std::string path = (folder.root / "accounts.txt").string();
    std::ofstream(path) << "# test accounts\nAAAAAAAAAAAAAAAA 1111111111111111\n\nBBBBBBBBBBBBBBBB\t2222222222222222\r\n";
    std::string asked;
    const DebugTestAccounts read = DebugTestAccounts::Load([&](const char* name) {
        asked = name;
        return path;
    });
    EXPECT_EQ(asked, "VESK_DEBUG_ACCOUNTS");
    EXPECT_EQ(read.problem, "");
    ASSERT_EQ(read.accounts.size(), 2u);
    EXPECT_EQ(read.accounts[1].id, "BBBBBBBBBBBBBBBB");
    EXPECT_EQ(read.accounts[1].password, "2222222222222222");

    const DebugTestAccounts missing = DebugTestAccounts::Load([&](const char*) { return path + ".gone"; });
    EXPECT_TRUE(missing.accounts.empty());
    EXPECT_THAT(missing.problem, HasSubstr("cannot be read"));
}

TEST(DebugTestAccountsTest, ALineWithoutItsPasswordOrWithMoreRefusesTheFile)
{
    for (const char* text : {"A 1\nB\n", "A 1\nB 2 3\n"}) {
        const DebugTestAccounts read = DebugTestAccounts::Parse(text);
        EXPECT_TRUE(read.accounts.empty()) << text;
        EXPECT_EQ(read.problem, "line 2: expected an account id and its password") << text;
    }
}

TEST(DebugLoginDialogTest, TheListNamesEachAccountByItsIdAndPicksTheSelectedOne)
{
    vesktest::SaveFolder folder("vesk-login-list");
    const std::string path = (folder.root / "accounts.txt").string();
    std::ofstream(path) << "ID-ONE pw-one\nID-TWO pw-two\n";
    QX::ZLDebug::DebugLoginDialog::Environment = [path](const char*) { return path; };
    engine::Engine eng;
    eng.CreateScene("Debug");
    engine::SceneObject* o = eng.CreateObject("Login");
    auto* dropdown = o->AddComponent<engine::ui::Dropdown>();
    engine::SceneObject* holder = eng.CreateObject("Holder");
    QX::ZLDebug::DebugLoginDialog* dialog = nullptr;
    eng.Build([&] {
        dialog = holder->AddComponent<QX::ZLDebug::DebugLoginDialog>();
        dialog->dropdown = dropdown;
    });
    EXPECT_THAT(dropdown->Options(), ElementsAre("デフォルト：ID-ONE", "デフォルト：ID-TWO"));
    dropdown->SetValue(1);
    ASSERT_TRUE(dialog->GetSelectAccount().has_value());
    EXPECT_EQ(dialog->GetSelectAccount()->id, "ID-TWO");
    EXPECT_EQ(dialog->GetSelectAccount()->password, "pw-two");
    QX::ZLDebug::DebugLoginDialog::Environment = nullptr;
}

TEST(DebugDeleteSaveDataTest, TheSafeKindKeepsTheAccountsFile)
{
    vesktest::SaveFolder folder("vesk-delete-saves");
    const auto path = [](const std::string& base) {
        return TrellSaveDataManager::GetFilepath(TrellSaveDataManager::GetFileName(base) + ".dat");
    };
    const std::string files[] = {path(TrellSaveDataManager::SaveName), path(TrellSaveDataManager::OptionName),
                                 path(TrellSaveDataManager::UserInfoName)};
    const auto write = [&files] {
        for (const auto& f : files) {
            std::ofstream(f) << "x";
            std::ofstream(f + ".sum") << "x";
        }
    };
    engine::Engine eng;
    eng.CreateScene("Debug");
    write();
    eng.CreateObject("Safe")->AddComponent<QX::ZLDebug::DebugDeleteSaveDataSafeAccount>()->DeleteNow();
    EXPECT_FALSE(std::filesystem::exists(files[0]));
    EXPECT_FALSE(std::filesystem::exists(files[1] + ".sum"));
    EXPECT_TRUE(std::filesystem::exists(files[2]));
    EXPECT_TRUE(std::filesystem::exists(files[2] + ".sum"));
    write();
    eng.CreateObject("All")->AddComponent<QX::ZLDebug::DebugDeleteSaveData>()->DeleteNow();
    for (const auto& f : files) {
        EXPECT_FALSE(std::filesystem::exists(f)) << f;
        EXPECT_FALSE(std::filesystem::exists(f + ".sum")) << f;
    }
}

TEST(DebugShowInfoTest, TheInfoButtonShowsAHiddenPanelAndHidesAnyOther)
{
    engine::Engine eng;
    eng.CreateScene("Debug");
    auto* group = eng.CreateObject("TrellDebugInfo")->AddComponent<engine::ui::CanvasGroup>();
    auto* button = eng.CreateObject("Info")->AddComponent<QX::ZLDebug::DebugShowInfo>();
    eng.Step(1.0f / 60.0f);
    const struct {
        float before;
        float after;
    } cases[] = {{0.5f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}};
    for (const auto& c : cases) {
        group->SetAlpha(c.before);
        button->OnClick();
        EXPECT_EQ(group->Alpha(), c.after) << c.before;
    }
}

class DebugCanvasOnOffTest : public ::testing::Test {
protected:
    engine::Engine eng;
    engine::ui::Canvas* canvas = nullptr;
    void SetUp() override
    {
        eng.CreateScene("Debug");
        eng.CreateObject("InputTouchManager")->AddComponent<QX::ZLInput::InputTouchManager>();
        canvas = eng.CreateObject("DebugCanvas")->AddComponent<engine::ui::Canvas>();
        auto* onOff = eng.CreateObject("Switch")->AddComponent<QX::ZLDebug::DebugCanvasOnOff>();
        onOff->m_CanvasTbl.emplace_back(canvas);
        eng.Step(1.0f / 60.0f);
    }
    // Fingers held at the points for 70 frames, then lifted.
    void Hold(std::vector<engine::Vector2> at)
    {
        tools::GameDriver driver(eng);
        for (size_t i = 0; i < at.size(); ++i) {
            driver.TouchDown(static_cast<int>(i), at[i]);
        }
        driver.Step(70);
        for (size_t i = 0; i < at.size(); ++i) {
            driver.TouchUp(static_cast<int>(i));
        }
        driver.Step(2);
    }
};

TEST_F(DebugCanvasOnOffTest, OneFingersLongTouchInTheTopRightCornerSwitchesTheCanvases)
{
    ASSERT_TRUE(canvas->Enabled());
    Hold({{1900, 1060}});
    EXPECT_FALSE(canvas->Enabled());
    Hold({{960, 540}});
    EXPECT_FALSE(canvas->Enabled()) << "elsewhere: nothing";
    Hold({{1900, 1060}});
    EXPECT_TRUE(canvas->Enabled());
}

} // namespace
