// The debug buttons: the test accounts come only from the file a developer
// names by VESK_DEBUG_ACCOUNTS (none without it, a bad line refused); the
// log-in's list shows each account's id; the save deletion removes the save
// files, the safe kind keeping the account's; the layout button clears the
// room record on file and says whether that reached the file; the info button flips its
// panel; the corner switch turns the debug canvases off and on with one
// finger's long touch in the top-right corner, not elsewhere.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "core/input_touch_manager.h"
#include "debug/debug_buttons.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/canvas_group.h"
#include "room/room_framework.h"
#include "save/trell_save_data.h"
#include "save/trell_save_data_manager.h"
#include "tests/master/master_data_fixture.h"
#include "tests/support/save_folder.h"
#include "tools/driver/game_driver.h"

namespace {

using QX::ZLDebug::DebugTestAccounts;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The lookup function is passed in, so the test never touches the process's real environment. An
// empty string from it stands for a variable that is not set, and that is reported as a problem,
// not just as an empty list.
TEST(DebugTestAccountsTest, AccountsComeOnlyFromTheFileTheVariableNames)
{
    const DebugTestAccounts none = DebugTestAccounts::Load([](const char*) { return std::string(); });
    EXPECT_TRUE(none.accounts.empty());
    EXPECT_THAT(none.problem, HasSubstr("VESK_DEBUG_ACCOUNTS"));

    vesktest::SaveFolder folder("vesk-accounts");
    const std::string path = (folder.root / "accounts.txt").string();
    // The text mixes a comment, a blank line, a space and a tab as separators and a CRLF ending;
    // only the two account lines count. The stream is a temporary, so the file is closed and
    // complete at the end of this statement, before Load reads it.
    std::ofstream(path)
        << "# test accounts\nAAAAAAAAAAAAAAAA 1111111111111111\n\nBBBBBBBBBBBBBBBB\t2222222222222222\r\n";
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

    // A named file that does not exist gets a different message from a variable that is not set,
    // so a mistyped path can be told from a forgotten one.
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
    // The hook is static and has to be in place before the dialog is built, as the list is already
    // filled when Build returns. The path is captured by value, so the function does not depend on
    // this local variable.
    QX::ZLDebug::DebugLoginDialog::Environment = [path](const char*) { return path; };
    engine::Engine eng;
    eng.CreateScene("Debug");
    engine::SceneObject* o = eng.CreateObject("Login");
    auto* dropdown = o->AddComponent<engine::ui::Dropdown>();
    engine::SceneObject* holder = eng.CreateObject("Holder");
    QX::ZLDebug::DebugLoginDialog* dialog = nullptr;
    // The dropdown is assigned inside the callback, so the dialog has it by the time Build
    // finishes; no Step is needed before the options are read.
    eng.Build([&] {
        dialog = holder->AddComponent<QX::ZLDebug::DebugLoginDialog>();
        dialog->dropdown = dropdown;
    });
    // The entries show the ids alone; the passwords stay out of the list and are reached through
    // GetSelectAccount.
    EXPECT_THAT(dropdown->Options(), ElementsAre("デフォルト：ID-ONE", "デフォルト：ID-TWO"));
    dropdown->SetValue(1);
    ASSERT_TRUE(dialog->GetSelectAccount().has_value());
    EXPECT_EQ(dialog->GetSelectAccount()->id, "ID-TWO");
    EXPECT_EQ(dialog->GetSelectAccount()->password, "pw-two");
    // Cleared because the static hook would otherwise outlive the test and still name a file in
    // its temporary folder.
    QX::ZLDebug::DebugLoginDialog::Environment = nullptr;
}

TEST(DebugDeleteSaveDataTest, TheSafeKindKeepsTheAccountsFile)
{
    vesktest::SaveFolder folder("vesk-delete-saves");
    // Builds the paths through the manager's own naming functions, so the test follows any change
    // in where saves are kept.
    const auto path = [](const std::string& base) {
        return TrellSaveDataManager::GetFilepath(TrellSaveDataManager::GetFileName(base) + ".dat");
    };
    // The order matters to the checks below: index 2 is the user info file, the one that the safe
    // kind must spare.
    const std::string files[] = {path(TrellSaveDataManager::SaveName), path(TrellSaveDataManager::OptionName),
                                 path(TrellSaveDataManager::UserInfoName)};
    // Each save has a ".sum" file beside it, and the two must be deleted or kept together, so this
    // makes six files in all.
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
    // Puts back what the safe deletion removed, so the full deletion is tried against all six
    // files.
    write();
    eng.CreateObject("All")->AddComponent<QX::ZLDebug::DebugDeleteSaveData>()->DeleteNow();
    for (const auto& f : files) {
        EXPECT_FALSE(std::filesystem::exists(f)) << f;
        EXPECT_FALSE(std::filesystem::exists(f + ".sum")) << f;
    }
}

using Room = Trell::TrellPlayerRoomData;

class DebugDeleteRoomPlacementTest : public testdata::MasterDataFixture {
protected:
    // Optional so that the folder can be made after the base fixture's SetUp and removed before
    // its TearDown.
    std::optional<vesktest::SaveFolder> folder;
    std::vector<std::string> notices;
    void SetUp() override
    {
        MasterDataFixture::SetUp();
        folder.emplace("vesk-delete-layout");
        Start();
        // The new folder holds no save, so FileNotFound is the expected answer. The call is still
        // needed: it counts as having read the save, without which a later write is refused.
        ASSERT_EQ(TrellSaveDataManager::Load(), TrellSaveDataManager::DataError::FileNotFound);
        // The hook is static and captures this fixture, so TearDown must clear it before the
        // fixture is destroyed.
        QX::ZLDebug::DebugLogin::Report = [this](const std::string& text) { notices.push_back(text); };
    }
    void TearDown() override
    {
        QX::ZLDebug::DebugLogin::Report = nullptr;
        folder.reset();
        MasterDataFixture::TearDown();
    }
    // The floor entries of the room record in the main save file.
    static size_t PlacedOnFile()
    {
        // Drops what the manager holds in memory, so the count comes from the file. As a side
        // effect, each call leaves the manager with the file's contents freshly loaded.
        TrellSaveDataManager::ResetForTesting();
        EXPECT_EQ(TrellSaveDataManager::Load(), TrellSaveDataManager::DataError::NoError);
        const Trell::TrellSaveData* save = TrellSaveDataManager::SaveData();
        size_t placed = 0;
        if (save != nullptr && save->playerRoomData) {
            for (const auto& floor : save->playerRoomData->m_FloorList) {
                for (const auto& grid : floor.m_GridTargetList) {
                    // The item list is optional; a grid without one adds nothing to the count.
                    placed += grid.m_ItemList ? grid.m_ItemList->size() : 0;
                }
            }
        }
        return placed;
    }
};

// Whether the deletion reached the file is what the notice says: written,
// held back while the first-time tutorial runs (the save answers as if it
// had written), or refused over a save this run never read.
TEST_F(DebugDeleteRoomPlacementTest, TheLayoutButtonsNoticeSaysWhetherTheDeletionReachedTheFile)
{
    enum class Before {
        Nothing,
        TutorialRuns,
        SaveNotRead
    };
    // A placedAfter of 1 means that the old layout is still on file although the record in memory
    // was cleared, which is the difference the notice has to tell the user.
    const struct {
        Before before;
        size_t placedAfter;
        const char* notice;
    } cases[] = {
        {Before::Nothing, 0u, "ルーム配置情報を削除して保存しました。"},
        {Before::TutorialRuns, 1u,
         "ルーム配置情報を削除しましたが、保存していません。\n初回チュートリアル中は保存されません。"},
        {Before::SaveNotRead, 1u,
         "ルーム配置情報を削除しましたが、保存できませんでした。\nセーブデータの書き込みに失敗しました。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.before));
        // Each round starts with a reset manager and an emptied folder. The reset must also end
        // the previous round's tutorial guard, because this round's first Save has to reach the
        // file.
        TrellSaveDataManager::ResetForTesting();
        for (const auto& entry : std::filesystem::directory_iterator(folder->saves)) {
            std::filesystem::remove_all(entry.path());
        }
        ASSERT_EQ(TrellSaveDataManager::Load(), TrellSaveDataManager::DataError::FileNotFound);
        Room* record = RoomFramework::SaveData();
        ASSERT_NE(record, nullptr);
        record->m_Version = Room::LatestVersion;
        Room::DataFloor layoutFloor;
        Room::DataGridTarget grid;
        grid.m_Category = "Floor";
        // The list has to be given a value before an item can be pushed into it.
        grid.m_ItemList.emplace();
        Room::DataGridItem item;
        item.m_ID = 106000003;
        item.m_Indices = {2, 3};
        grid.m_ItemList->push_back(item);
        layoutFloor.m_GridTargetList.push_back(grid);
        record->m_FloorList = {layoutFloor};
        ASSERT_EQ(TrellSaveDataManager::Save(), TrellSaveDataManager::DataError::NoError);
        // Proves that the layout is on file and, by reloading it, leaves the manager in the state
        // that the first case needs for its write to be accepted. The record pointer was taken
        // before this reload and is not used after it.
        ASSERT_EQ(PlacedOnFile(), 1u);
        if (c.before == Before::TutorialRuns) {
            // A guard that answers false holds saves back. It is set only now, since the Save
            // above must still write.
            TrellSaveDataManager::SetTutorialSaveGuard([] { return false; });
        } else if (c.before == Before::SaveNotRead) {
            // Reset without a Load after it: the file exists, but the manager has not read it.
            TrellSaveDataManager::ResetForTesting();
        }
        // Leaves only the notice from the click below to be compared.
        notices.clear();

        eng.CreateObject("DeleteLayout")->AddComponent<QX::ZLDebug::DebugDeleteRoomPlacement>()->OnClick();
        EXPECT_EQ(PlacedOnFile(), c.placedAfter);
        EXPECT_THAT(notices, ElementsAre(c.notice));
    }
}

TEST(DebugShowInfoTest, TheInfoButtonShowsAHiddenPanelAndHidesAnyOther)
{
    engine::Engine eng;
    eng.CreateScene("Debug");
    // The button is never handed this group, so it has to find the panel in the scene by itself.
    auto* group = eng.CreateObject("TrellDebugInfo")->AddComponent<engine::ui::CanvasGroup>();
    auto* button = eng.CreateObject("Info")->AddComponent<QX::ZLDebug::DebugShowInfo>();
    eng.Step(1.0f / 60.0f);
    const struct {
        float before;
        float after;
    } cases[] = {{0.5f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}};
    // Only an alpha of exactly 0 counts as hidden: 0 becomes 1, while the half-faded 0.5 goes to 0
    // just as 1 does.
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
        // The switch acts on the canvases in this table, so the canvas is entered before the first
        // Step.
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
        // The touch must last long enough to count as a long one, so the fingers stay down through
        // all 70 frames.
        driver.Step(70);
        for (size_t i = 0; i < at.size(); ++i) {
            driver.TouchUp(static_cast<int>(i));
        }
        // Lets the release be handled, so that the next Hold begins as a new touch.
        driver.Step(2);
    }
};

TEST_F(DebugCanvasOnOffTest, OneFingersLongTouchInTheTopRightCornerSwitchesTheCanvases)
{
    ASSERT_TRUE(canvas->Enabled());
    // Near the right edge and, as y grows upwards, near the top. The second point lies far from
    // the corner.
    Hold({{1900, 1060}});
    EXPECT_FALSE(canvas->Enabled());
    Hold({{960, 540}});
    // The canvas is off at this point, so a touch wrongly accepted here would turn it on and be
    // noticed.
    EXPECT_FALSE(canvas->Enabled()) << "elsewhere: nothing";
    Hold({{1900, 1060}});
    EXPECT_TRUE(canvas->Enabled());
}

// The dialog-opening button's hook reads the main save again from its file
// before the button opens its dialog: a change held only in memory is gone.
TEST(TrellDebugDialogOnClickTest, TheMainSaveIsReadAgainFromItsFileBeforeTheDialogOpens)
{
    vesktest::SaveFolder folder("vesk-dialog-reload");
    using M = TrellSaveDataManager;
    ASSERT_TRUE(M::EnsureSaveDataLoaded());
    M::SetHeart(30001);
    ASSERT_EQ(M::Save(false), M::DataError::NoError);
    // Now the file holds 30001 and memory 30000, so the value read later shows which of the two
    // was used.
    M::SetHeart(30000);
    engine::Engine eng;
    eng.CreateScene("Debug");
    engine::SceneObject* o = eng.CreateObject("DialogTest");
    QX::ZLUI::UICreateDialogButton* button = nullptr;
    eng.Build([&] {
        button = o->AddComponent<QX::ZLUI::UICreateDialogButton>();
        button->m_DialogName = "UIDialogDebugDialogTest";
        o->AddComponent<QX::ZLDebug::TrellDebugDialogOnClick>();
    });
    int64_t seenAtClick = 0;
    // Notes the value at the moment this listener runs; had the reload come after it, it would see
    // 30000.
    button->SetClickEvent([&seenAtClick] { seenAtClick = M::GetHeart(); }, true);
    // The counter is static, so the test compares the increase and not the total.
    const int before = QX::ZLDebug::TrellDebugDialogOnClick::s_Reloads;
    button->OnClick();
    EXPECT_EQ(QX::ZLDebug::TrellDebugDialogOnClick::s_Reloads, before + 1);
    EXPECT_EQ(M::GetHeart(), 30001) << "the file's value";
    EXPECT_EQ(seenAtClick, 30001) << "read before the button's later listeners run";
    // Destroyed, its hook is taken back.
    engine::Destroy(o->GetComponent<QX::ZLDebug::TrellDebugDialogOnClick>());
    // The destroy takes effect in this step. After it a click no longer reloads, so the 30000 set
    // next stays in memory although the file still says 30001.
    eng.Step();
    M::SetHeart(30000);
    button->OnClick();
    EXPECT_EQ(M::GetHeart(), 30000);
}

} // namespace
