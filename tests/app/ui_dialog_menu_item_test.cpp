// The menu's item list: the rows' order (the crystal first, the others by
// sub-category then id, the room expansion last), each row's texts and
// count, the "new" marks (held and not yet seen: shown on this opening and
// written to the save, not on the next; never the crystal, never a count of
// 0), the collected pieces of rare room items, and OK closing the dialog.
#include <gtest/gtest.h>

#include <optional>

#include "app/ui_dialog_menu.h"
#include "app/ui_dialog_menu_item.h"
#include "cloud/connection.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/ui/scroll_rect.h"
#include "save/trell_save_data_manager.h"
#include "tests/master/master_data_fixture.h"
#include "tests/support/cloud_backend.h"
#include "tests/support/save_folder.h"
#include "ui/dialog_manager.h"
#include "ui/ui_templates.h"

namespace {

using testdata::json;
using testdata::Table;
using M = TrellSaveDataManager;
using QX::ZLDialog::UIDialogManager;

// Every wait in this file is counted in steps of this length, so Frames(60) is one second and
// Frames(20) a third of one.
constexpr float kDt = 1.0f / 60.0f;
constexpr int kCrystal = 804100001;
constexpr int kExpansion = 901000001;
// Game items: sub-category 2 before 1 in the table, equal ones out of id order.
constexpr int kNoteGain = 801002001; // sub 2
// Shares sub-category 1 with kPower1 but has the higher id, so it must be listed second of the two
// although its table row comes first.
constexpr int kPower5 = 802001001;   // sub 1, pack-only
constexpr int kPower1 = 801001001;   // sub 1
constexpr int kBarrier = 801003001;  // sub 3
constexpr int kLamp = 106000003;     // a rare room item collected in pieces
constexpr int kRug = 108000001;      // a common one
constexpr int kVase = 106000004;     // a rare one, complete

class MenuItemTest : public testdata::MasterDataFixture {
protected:
    // Optional so that SetUp can create the folder after the base fixture is ready and TearDown
    // can drop it before the base goes.
    std::optional<vesktest::SaveFolder> folder;
    // Filled by the closed callback that Open() passes in, one entry for each dialog that closes,
    // in closing order.
    std::vector<UIDialogManager::ResultType> results;

    // The order matters: the tables are filled before Start(), the templates are registered before
    // a dialog is made from them, and the resident UI is built before UIDialogManager::Instance()
    // is used.
    void SetUp() override
    {
        MasterDataFixture::SetUp();
        folder.emplace("vesk-menu-item");
        vesktest::ResetCloud();
        engine::Time::SetTimeScale(1.0f);
        // The rows stand in sub-category order 2, 1, 0, 1, 3, so neither table order nor a stable
        // sort on the sub-category alone gives the expected list.
        tables["MasterGameItem"] = {
            Table({"ID", "Genre", "SubCategory", "ItemName", "Explain1", "Destination", "Max", "GetLocation"},
                  json::array({{kNoteGain, 8, 2, "NAME_NG", "EXPLAIN_NG", 0, 999, 1},
                               {kPower5, 8, 1, "NAME_P5", "EXPLAIN_P5", 0, 999, 3},
                               {kCrystal, 8, 0, "NAME_CRYSTAL", "EXPLAIN_CRYSTAL", 0, 99999, 2},
                               {kPower1, 8, 1, "NAME_P1", "EXPLAIN_P1", 0, 999, 1},
                               {kBarrier, 8, 3, "NAME_B", "EXPLAIN_B", 0, 999, 1}}))};
        tables["MasterConstantItem"] = {Table({"ID", "Genre", "ItemName", "Explain1", "Destination", "Limit"},
                                              json::array({{kExpansion, 9, "NAME_EXP", "EXPLAIN_EXP", 0, 2}}))};
        tables["MasterRoomItem"] = {Table(
            {"ID", "Genre", "ItemName", "ConvertNum", "Rare"},
            json::array({{kLamp, 1, "NAME_LAMP", 10, 3}, {kRug, 1, "NAME_RUG", 1, 2}, {kVase, 1, "NAME_VASE", 5, 4}}))};
        Start();
        // No file found means the test starts from an empty save, so an item has count 0 until the
        // test adds some. A failure here also keeps the test body from running.
        ASSERT_EQ(M::Load(), M::DataError::FileNotFound);
        QX::ZLUI::RegisterUiTemplates(eng);
        RegisterMenuItemTemplates(eng);
        eng.CreateScene("Main");
        QX::ZLUI::BuildUiResident(QX::ZLMess::LanguageCode::en_us);
        Frames(2);
        UIDialogManager::Instance()->AddTemplate("UIDialogMenuItem", "UIDialogMenuItem");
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
            eng.Step(kDt);
        }
    }
    // Returns null when the dialog was not created or lacks the component, which is why the tests
    // assert on the result first.
    UIDialogMenuItem* Open()
    {
        auto params = std::make_shared<UIDialogManager::DialogParams>();
        params->m_DialogTemplateName = "UIDialogMenuItem";
        params->m_ClosedCallback = [this](UIDialogManager::ResultType r) { results.push_back(r); };
        engine::SceneObject* o = UIDialogManager::Instance()->CreateDialog(params);
        auto* d = o ? o->GetComponent<UIDialogMenuItem>() : nullptr;
        // Waits at most 120 frames, two seconds, for the dialog to accept input. Running out of
        // frames is not reported here; the caller's own checks would have to show it.
        for (int i = 0; d && i < 120 && d->GetMode() != QX::ZLDialog::UIDialogBase::Mode::Select; ++i) {
            Frames(1);
        }
        Frames(20);
        return d;
    }
    // Decides and then lets a second pass, time for the closing to finish and the closed callback
    // to add to results.
    void Close(UIDialogMenuItem* d)
    {
        d->SelectDecide();
        Frames(60);
    }
    // A row without info becomes -1, so it shows up as a mismatch in the compared list instead of
    // a null dereference.
    static std::vector<int> RowIds(const UIDialogMenuItem& d)
    {
        std::vector<int> ids;
        for (const auto& p : d.Plates()) {
            ids.push_back(p->GetInfo() ? p->GetInfo()->m_ItemId : -1);
        }
        return ids;
    }
    // Null means that no row carries the id, which the pieces test uses to prove that an item is
    // not listed.
    static const DialogMenuItemPlate* Row(const UIDialogMenuItem& d, int id)
    {
        for (const auto& p : d.Plates()) {
            if (p->GetInfo() && p->GetInfo()->m_ItemId == id) {
                return p.Get();
            }
        }
        return nullptr;
    }
};

TEST_F(MenuItemTest, RowsComeCrystalFirstThenBySubCategoryAndIdAndTheExpansionLast)
{
    // A count of 3 sets this row apart from kPower1, which is not held and must show 0.
    M::AddGameItem(kPower5, 3);
    auto* d = Open();
    ASSERT_NE(d, nullptr);
    // By sub-category the game items run 0, 1, 1, 2, 3; the tie at 1 is settled by id, 801001001
    // before 802001001. The constant item follows them all.
    EXPECT_EQ(RowIds(*d), (std::vector<int>{kCrystal, kPower1, kPower5, kNoteGain, kBarrier, kExpansion}));
    EXPECT_EQ(d->Page1ItemIdList(), RowIds(*d));
    ASSERT_NE(d->m_ScrollRect->Content(), nullptr);
    EXPECT_EQ(d->m_ScrollRect->Content()->GetSceneObject().GetTransform().Children().size(), 6u)
        << "the rows are under the scroll content";
    // Each row: its name, description and count; the pack-only marker.
    const auto* p5 = Row(*d, kPower5);
    ASSERT_NE(p5, nullptr);
    EXPECT_EQ(p5->m_NameText->label().value_or(""), "NAME_P5");
    EXPECT_EQ(p5->m_DescriptionText->label().value_or(""), "EXPLAIN_P5");
    EXPECT_EQ(p5->m_NumText->Text(), "3");
    EXPECT_TRUE(p5->m_ForPaidObject->ActiveSelf());
    EXPECT_FALSE(Row(*d, kPower1)->m_ForPaidObject->ActiveSelf());
    EXPECT_EQ(Row(*d, kPower1)->m_NumText->Text(), "0");
    EXPECT_EQ(Row(*d, kExpansion)->m_NameText->label().value_or(""), "NAME_EXP");
    // Game and constant items take the row with a description.
    EXPECT_EQ(d->GetTemplate(kPower1), "DialogMenuItemPlateWithDesc");
    EXPECT_EQ(d->GetTemplate(kExpansion), "DialogMenuItemPlateWithDesc");
    // The template is chosen from the id alone, so it can be asked for an item that has no row in
    // this dialog.
    EXPECT_EQ(d->GetTemplate(kLamp), "DialogMenuItemPlate");
    Close(d);
    // Comparing the whole list also proves that the callback ran once, not twice.
    EXPECT_EQ(results, (std::vector<UIDialogManager::ResultType>{UIDialogManager::ResultType::OK}));
}

TEST_F(MenuItemTest, AHeldItemIsNewOnceAndTheSeenMarkIsSaved)
{
    M::AddGameItem(kPower1, 2);
    M::AddGameItem(kCrystal, 50);
    M::AddFreeConstantItem(kExpansion);
    // Checked before opening, so that the false expected further down is a real change.
    ASSERT_TRUE(UIDialogMenu::IsNewIcon(kPower1));
    auto* d = Open();
    ASSERT_NE(d, nullptr);
    struct Case {
        int id;
        bool isNew;
    };
    // Two held items are new; the crystal is held but exempt, and kPower5 has a count of 0.
    for (const Case c : {Case{kPower1, true}, Case{kExpansion, true}, Case{kCrystal, false}, Case{kPower5, false}}) {
        ASSERT_NE(Row(*d, c.id), nullptr) << c.id;
        EXPECT_EQ(Row(*d, c.id)->IsNewShown(), c.isNew) << c.id;
    }
    // Asked while the dialog is still open: opening it records the item as seen, while the row
    // goes on showing its mark.
    EXPECT_FALSE(UIDialogMenu::IsNewIcon(kPower1)) << "the menu's mark goes off";
    Close(d);

    // The seen marks were written: a restart reads them, and the next
    // opening shows no mark.
    M::ResetForTesting();
    // SetUp got FileNotFound from the same call, so NoError shows that a save was written in
    // between.
    ASSERT_EQ(M::Load(), M::DataError::NoError);
    EXPECT_TRUE(M::CheckMenuItemViewList(kPower1));
    EXPECT_FALSE(M::CheckMenuItemViewList(kCrystal));
    d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(Row(*d, kPower1)->IsNewShown());
    EXPECT_FALSE(Row(*d, kExpansion)->IsNewShown());
}

TEST_F(MenuItemTest, PiecesOfRareRoomItemsAreCollectedButNotListed)
{
    // Three cases: pieces of a rare item, a common item with none, and a rare item already
    // complete. The first alone should be collected.
    M::AddRoomItem(kLamp, 4);
    M::AddRoomItem(kRug, 0);
    M::AddRoomItemComplete(kVase);
    auto* d = Open();
    ASSERT_NE(d, nullptr);
    const auto* data = d->GetSceneObject().GetComponent<DialogMenuItemCollectData>();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetPieceItemIdList(), (std::vector<int32_t>{kLamp}));
    const auto* lamp = data->GetInfoFromItemId(kLamp);
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->m_Num, 4);
    EXPECT_EQ(lamp->m_DataType, DialogMenuItemCollectData::DataType::PieceItem);
    EXPECT_EQ(Row(*d, kLamp), nullptr);
    // The expansion stays behind the collected lamp too, so the order holds for the collected data
    // as well as for the visible rows.
    EXPECT_EQ(data->m_InfoList.back().m_ItemId, kExpansion) << "collected last";
}

} // namespace
