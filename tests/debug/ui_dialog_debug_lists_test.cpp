// The viewers' list dialogs: each shows its status and one line object per
// record under its scroll view; the crystal-shop list shows the line-up by
// id while the table keeps its own order; OK closes a list. The item
// inspector rebuilds its log for each action, an empty number leaving it.
// The event override keeps the events switched on at Yes, in table order,
// and clears the list at No.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "cloud/connection.h"
#include "debug/ui_dialog_debug_lists.h"
#include "master/crystal_shop_data.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "save/trell_save_data_manager.h"
#include "shop/crystal_shop_lineup.h"
#include "tests/master/master_data_fixture.h"
#include "tests/support/save_folder.h"
#include "ui/dialog_manager.h"
#include "ui/ui_templates.h"

namespace {

using QX::ZLDialog::UIDialogManager;
using testdata::json;
using testdata::Table;
using ::testing::ElementsAre;

// Runs the list dialogs on small master tables and an empty save folder. Open() creates a dialog
// without running frames, so tests that press a button first wait for the mode that accepts a
// choice, while tests that only read lines can do so directly.
class DebugListsTest : public testdata::MasterDataFixture {
protected:
    std::optional<vesktest::SaveFolder> folder;

    void SetUp() override
    {
        MasterDataFixture::SetUp();
        folder.emplace("vesk-debug-lists");
        engine::Time::SetTimeScale(1.0f);
        // Two ranks with different icon kinds, so that both a labelled and an unlabelled kind
        // appear in the list.
        tables["MasterPlayerLevel"] = {
            Table({"ID", "Exp", "Reward", "RewardNum", "IconKind"}, json::array({{1, 0, 0, 0, 2}, {2, 300, 0, 0, 0}}))};
        // The line-up the cloud names before any log-in (0), out of id order.
        tables["MasterCrystalShop"] = {Table({"ID", "Crystal", "Item", "GetNum", "Limit", "Kind", "Tab", "Lineup"},
                                             json::array({{9, 300, 0, 1, 1, 3, 0, 0}, {3, 50, 0, 2, 5, 1, 0, 0}}), 0)};
        // The ids are neither ascending nor descending, and the override test switches them on in
        // yet another order.
        tables["MasterVeskEvent"] = {Table({"ID"}, json::array({{30}, {10}, {20}}))};
        Start();
        ASSERT_EQ(TrellSaveDataManager::Load(), TrellSaveDataManager::DataError::FileNotFound);
        QX::ZLUI::RegisterUiTemplates(eng);
        RegisterDebugListTemplates(eng);
        eng.CreateScene("Debug");
        QX::ZLUI::BuildUiResident(QX::ZLMess::LanguageCode::en_us);
        Frames(2);
        // These two are registered by hand because they are not among the names that
        // DebugListTemplateNames() supplies in the loop below.
        for (const char* name : {"UIDialogDebugItemData", "UIDialogDebugVeskEventList"}) {
            UIDialogManager::Instance()->AddTemplate(name, name);
        }
        for (const std::string& name : DebugListTemplateNames()) {
            UIDialogManager::Instance()->AddTemplate(name, name);
        }
    }
    void TearDown() override
    {
        Connection::ResetForTesting();
        folder.reset();
        MasterDataFixture::TearDown();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            eng.Step(1.0f / 60.0f);
        }
    }
    // Waits up to two seconds for the dialog to accept a choice, runs 20 more frames, and then
    // checks that it still does. It returns void because ASSERT macros require that; a failure
    // leaves only this helper, not the calling test.
    template <class D>
    void UntilSelectable(D* d)
    {
        for (int i = 0; i < 120 && d->GetMode() != QX::ZLDialog::UIDialogBase::Mode::Select; ++i) {
            Frames(1);
        }
        Frames(20);
        ASSERT_EQ(d->GetMode(), QX::ZLDialog::UIDialogBase::Mode::Select);
    }
    // Null if the dialog wasn't created or has no component of type D, so callers assert before
    // use.
    template <class D>
    D* Open(const std::string& name)
    {
        auto params = std::make_shared<UIDialogManager::DialogParams>();
        params->m_DialogTemplateName = name;
        engine::SceneObject* o = UIDialogManager::Instance()->CreateDialog(params);
        return o != nullptr ? o->GetComponent<D>() : nullptr;
    }
};

TEST_F(DebugListsTest, TheRankListShowsItsStatusAndOneLinePerRecord)
{
    auto* list = Open<UIDialogDebugPlayerLevelList>("UIDialogDebugPlayerLevelList");
    ASSERT_NE(list, nullptr);
    // Each record's text ends with a line of 30 dashes.
    const std::string separator = "\n" + std::string(30, '-');
    // Only the beginning is compared, as the highest rank that follows isn't fixed by this test.
    EXPECT_EQ(list->Status().rfind("Num:2 RankMax:", 0), 0u) << list->Status();
    // Icon kind 2 carries a label meaning "large icon". Kind 0 has none, which leaves the bare
    // space before the separator.
    EXPECT_THAT(list->Lines(),
                ElementsAre("ID(Rank):1\nExp:0\nReward:0 \nRewardNum:0\nIconKind:2 大きいアイコン" + separator,
                            "ID(Rank):2\nExp:300\nReward:0 \nRewardNum:0\nIconKind:0 " + separator));
}

TEST_F(DebugListsTest, TheCrystalShopListIsByIdAndLeavesTheTableInItsOrder)
{
    auto* list = Open<UIDialogDebugCrystalShopList>("UIDialogDebugCrystalShopList");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Status(), "Num:2");
    const std::vector<std::string> lines = list->Lines();
    ASSERT_EQ(lines.size(), 2u);
    // Row 9 comes first in the table, so finding id 3 here shows that the list was sorted.
    EXPECT_EQ(lines[0].rfind("ID:3\nCrystal:50\n", 0), 0u) << lines[0];
    // The line breaks on both sides make the match cover the whole line, label included.
    EXPECT_NE(lines[0].find("\nKind:1 定番\n"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].rfind("ID:9\nCrystal:300\n", 0), 0u) << lines[1];
    // Fetched after the dialog has built its list, so sorting the shared table in place would
    // show.
    const CrystalShopData* table = CrystalShopManager::GetCrystalShopDataList();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->DataList.size(), 2u);
    EXPECT_EQ(table->DataList[0].ID, 9) << "the master table keeps its order";
}

TEST_F(DebugListsTest, OkClosesAList)
{
    auto* list = Open<UIDialogDebugInfos>("UIDialogDebugInfos");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Lines().at(1), "\n--- URL List ---");
    // The dialog takes a choice only once it has reached Select mode, so OK is pressed after that.
    for (int i = 0; i < 120 && list->GetMode() != QX::ZLDialog::UIDialogBase::Mode::Select; ++i) {
        Frames(1);
    }
    Frames(20);
    list->SelectDecide();
    // Closing takes several frames; the loop ends as soon as the manager no longer lists the
    // dialog, or after two seconds.
    for (int i = 0; i < 120 && UIDialogManager::Instance()->IsCreatedDialog("UIDialogDebugInfos"); ++i) {
        Frames(1);
    }
    EXPECT_FALSE(UIDialogManager::Instance()->IsCreatedDialog("UIDialogDebugInfos"));
}

TEST_F(DebugListsTest, TheInspectorRebuildsItsLogForEachActionAndAnEmptyNumberLeavesIt)
{
    auto* d = Open<UIDialogDebugItemData>("UIDialogDebugItemData");
    ASSERT_NE(d, nullptr);
    Frames(2);
    // No table holds this id, so the log has the heading and a line saying that no data could be
    // obtained.
    d->m_InputItemNo->SetText("809999999");
    d->OnClickViewItemNo();
    EXPECT_THAT(d->Lines(), ElementsAre("GAME_ITEM:809999999", "データ取得できませんでした"));
    d->m_InputItemNo->SetText("");
    d->OnClickViewItemNo();
    EXPECT_THAT(d->Lines(), ElementsAre("GAME_ITEM:809999999", "データ取得できませんでした")) << "left as it was";
    // The whole text must be a number: reading just the leading 80 would have produced a heading.
    // Unlike an empty input, this one clears the log.
    d->m_InputItemNo->SetText("80x");
    d->OnClickViewItemNo();
    EXPECT_TRUE(d->Lines().empty()) << "not a number: the log is cleared and nothing shown";
    d->OnClickPieceIntoRoom();
    // With an empty save there is nothing to convert, so the log holds only an error count of 0.
    EXPECT_THAT(d->Lines(), ElementsAre("エラー数:0"));
    Frames(2);
    d->OnClickRoomIntoPiece();
    EXPECT_THAT(d->Lines(), ElementsAre("チェックレア３以上のルームアイテム数:0", "エラー数:0"));
}

TEST_F(DebugListsTest, TheOverrideKeepsTheEventsSwitchedOnAtYesAndClearsAtNo)
{
    // The override is kept through this component, which SetUp doesn't create.
    engine::CreateObject("TrellDebugDatabase")->AddComponent<TrellDebugDatabase>();
    auto* d = Open<UIDialogDebugVeskEventList>("UIDialogDebugVeskEventList");
    ASSERT_NE(d, nullptr);
    UntilSelectable(d);
    for (const int id : {30, 10, 20}) {
        ASSERT_NE(d->ToggleOf(id), nullptr) << id;
        EXPECT_FALSE(d->ToggleOf(id)->IsOn()) << id;
    }
    // Switched on in the order 20, 30, 10, with 30 switched off again. The expected 10, 20 shows
    // that the state at Yes counts, not the order of the clicks.
    d->ToggleOf(20)->m_Toggle->SetIsOn(true);
    d->ToggleOf(30)->m_Toggle->SetIsOn(true);
    d->ToggleOf(30)->m_Toggle->SetIsOn(false);
    d->ToggleOf(10)->m_Toggle->SetIsOn(true);
    // SelectYes only picks the answer; SelectDecide confirms it, and the frames that follow let
    // the dialog act on it and close.
    d->SelectYes();
    d->SelectDecide();
    Frames(60);
    ASSERT_TRUE(TrellDebugDatabase::VeskEventIDList().has_value());
    EXPECT_THAT(*TrellDebugDatabase::VeskEventIDList(), ElementsAre(10, 20)) << "in table order, 30 left out";

    auto* again = Open<UIDialogDebugVeskEventList>("UIDialogDebugVeskEventList");
    ASSERT_NE(again, nullptr);
    UntilSelectable(again);
    again->SelectNo();
    again->SelectDecide();
    Frames(60);
    // No must leave no list at all, which differs from an override that holds an empty list.
    EXPECT_FALSE(TrellDebugDatabase::VeskEventIDList().has_value());
}

} // namespace
