// The all-items dialog with a player's touches, over a small collection:
// what each upper tab lists (completed, not completed, not owned: the last
// only where the catalogue knows the icon), the category tab each upper tab
// comes back to, the piece sort offered only under the owned tabs, the sorts
// themselves, and the greyed, detail-less preview of an item not owned.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/input_touch_manager.h"
#include "platform/catalogue/catalogue.h"
#include "platform/engine/hierarchy_path.h"
#include "platform/engine/input.h"
#include "platform/ui/event_system.h"
#include "platform/ui/raycast.h"
#include "room/ui_dialog_room_add_items.h"
#include "save/trell_save_data_manager.h"
#include "tests/master/master_data_fixture.h"
#include "tests/support/save_folder.h"
#include "tools/driver/game_driver.h"
#include "ui/dialog_manager.h"
#include "ui/ui_room_item_icon.h"
#include "ui/ui_templates.h"

namespace {

using QX::ZLDialog::UIDialogManager;
using testdata::json;
using testdata::Table;
using AllM = TrellSaveDataManager;
using Sort = RoomItemListSort;
using State = QX::ZLUI::TouchButtonAction::State;

// Floor items (list category 5) and desks (7).
constexpr int kLow = 106000101;      // rarity 1, owned: complete
constexpr int kHalf = 106000102;     // rarity 3, 4 of 10 pieces: not complete
constexpr int kFull = 106000103;     // rarity 3, 12 of 10 pieces: complete
constexpr int kSeen = 106000104;     // rarity 2, not owned, icon known
constexpr int kUnseen = 106000105;   // rarity 1, not owned, no icon
constexpr int kFewer = 106000106;    // rarity 3, 2 of 10 pieces: not complete
constexpr int kDesk = 101700004;     // rarity 1, owned
constexpr int kRareDesk = 101700005; // rarity 4, not owned, icon known
// Seven desktop items (list category 6), owned, newest first in id order: a
// row wider than the page's window.
constexpr int kDesktopFirst = 105000201;
constexpr int kDesktops = 7;

class RoomAllItemsDialogTest : public testdata::MasterDataFixture {
protected:
    std::optional<vesktest::SaveFolder> folder;
    std::unique_ptr<tools::GameDriver> driver;
    UIDialogRoomAllItems* all = nullptr;

    void SetUp() override
    {
        MasterDataFixture::SetUp();
        folder.emplace("vesk-room-all-items");
        const auto row = [](int id, int rare, int convert, int sub, const char* name) {
            return json{id, 1, "Room/Item/" + std::to_string(id), convert, rare, 1, 1, "", sub, name};
        };
        tables["MasterRoomItem"] = {Table(
            {"ID", "Genre", "Address", "ConvertNum", "Rare", "BlockW", "BlockH", "Colors", "SubCategory", "ItemName"},
            {row(kLow, 1, 1, 5, "Bench"), row(kHalf, 3, 10, 5, "Lamp"), row(kFull, 3, 10, 5, "Clock"),
             row(kSeen, 2, 1, 5, "Shelf"), row(kUnseen, 1, 1, 5, "Stool"), row(kFewer, 3, 10, 5, "Vase"),
             row(kDesk, 1, 1, 7, "Desk"), row(kRareDesk, 4, 10, 7, "Throne")})};
        for (int i = 0; i < kDesktops; ++i) {
            tables["MasterRoomItem"][0]["rows"].push_back(row(kDesktopFirst + i, 1, 1, 6, "Cup"));
        }
        Start();
        AllM::Load();
        for (int id : {kSeen, kRareDesk, kLow, kHalf}) {
            engine::catalogue::Catalogue::AddDocument("Room/Item/" + std::to_string(id) + "_icon", {}, "Template",
                                                      json::object());
        }
        AllM::AddRoomItem(kLow, 1);
        AllM::AddRoomItem(kHalf, 4);
        AllM::AddRoomItem(kFull, 12);
        AllM::AddRoomItem(kFewer, 2);
        AllM::AddRoomItem(kDesk, 1);
        // Take dates: the low item newest, then the full one, the half one,
        // the one with fewer pieces.
        const os::DateTime day{2026, 5, 1, 12, 0, 0, os::DateTimeKind::Utc};
        const std::pair<int, int> dates[] = {{kLow, 4}, {kFull, 3}, {kHalf, 2}, {kFewer, 1}, {kDesk, 1}};
        for (const auto& [id, hours] : dates) {
            AllM::GetRoomItem(id)->createTime = day.AddHours(hours);
        }
        for (int i = 0; i < kDesktops; ++i) {
            AllM::AddRoomItem(kDesktopFirst + i, 1);
            AllM::GetRoomItem(kDesktopFirst + i)->createTime = day.AddHours(-i);
        }
        eng.CreateScene("Resident");
        engine::CreateObject("EventSystem")->AddComponent<engine::ui::EventSystem>();
        engine::CreateObject("InputTouchManager")->AddComponent<QX::ZLInput::InputTouchManager>();
        QX::ZLUI::RegisterUiTemplates(eng);
        RegisterRoomAddItemsTemplates(eng);
        QX::ZLUI::BuildUiResident(QX::ZLMess::LanguageCode::en_us);
        engine::SceneObject* adder = engine::CreateObject("Dialogs");
        adder->SetActive(false);
        adder->AddComponent<QX::ZLDialog::DialogAutoAdder>()->m_AddTemplates = {UIDialogRoomAllItems::TemplateName};
        adder->SetActive(true);
        driver = std::make_unique<tools::GameDriver>(eng);
        engine::Screen::SetResolution(1280, 720);
        driver->Step(2);
    }
    void TearDown() override
    {
        engine::Screen::Reset();
        driver.reset();
        folder.reset();
        MasterDataFixture::TearDown();
    }

    void Open()
    {
        auto params = std::make_shared<UIDialogManager::DialogParams>();
        params->m_DialogTemplateName = UIDialogRoomAllItems::TemplateName;
        params->m_ClosedCallback = [](UIDialogManager::ResultType) {};
        engine::SceneObject* o = UIDialogManager::Instance()->CreateDialog(params);
        ASSERT_NE(o, nullptr);
        all = o->GetComponent<UIDialogRoomAllItems>();
        ASSERT_NE(all, nullptr);
        auto extra = std::make_shared<UIDialogRoomAddItems::DialogParamsExtra>();
        extra->m_NowFloor = 1;
        extra->m_PlaceFunc = [](int) {};
        extra->m_FloorInfoList = {{kLow, 1}};
        all->SetParamsExtra(extra);
        ASSERT_TRUE(driver->StepUntil([this] { return all->GetMode() == UIDialogRoomAllItems::Mode::Select; }, 120));
        // The window's opening plays before it takes touches.
        driver->Step(60);
    }
    static std::string Path(const std::string& below) { return "DialogCanvas/UIDialogRoomAllItems(Clone)/" + below; }
    void TapUpper(int index)
    {
        ASSERT_TRUE(driver->Tap(Path("Tab/DialogTab3/UIDialogButton" + std::to_string(index + 1))));
        driver->Step(3);
    }
    void TapCategory(int index)
    {
        ASSERT_TRUE(driver->Tap(Path("Tab/DialogTab8/UIDialogButton" + std::to_string(index + 1))));
        driver->Step(3);
    }
    void TapSortType()
    {
        ASSERT_TRUE(driver->Tap(Path("Frame/Layout/UIDialogButton_SortType")));
        driver->Step(2);
    }
    // Taps an icon of the open page and waits for its click to arrive.
    void TapItem(int id)
    {
        ASSERT_TRUE(
            driver->Tap(Path("Pages/DialogRoomAddItemScroll(Clone)/Viewport/Content/RoomItem_" + std::to_string(id))));
        ASSERT_TRUE(driver->StepUntil([this, id] { return all->SelectedItemId() == id; }, 120));
        driver->Step(2);
    }
};

TEST_F(RoomAllItemsDialogTest, EachUpperTabListsItsShareOfTheCollection)
{
    Open();
    EXPECT_EQ(all->CurrentTabThree(), 0);
    EXPECT_EQ(all->CurrentTab(), 0);
    EXPECT_FALSE(all->m_ButtonPlace->GetSceneObject().ActiveSelf()) << "browse only";
    const struct {
        int upper;
        int category;
        std::vector<int> ids; // by take date, newest first; not owned by id
        bool nothing;
    } cases[] = {
        {0, 0, {kLow, kFull}, false},
        {0, 1, {kDesk}, false},
        {1, 0, {kHalf, kFewer}, false},
        {1, 1, {}, true},
        // Not owned: the stool's icon is unknown to the catalogue.
        {2, 0, {kSeen}, false},
        {2, 1, {kRareDesk}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.upper) + "/" + std::to_string(c.category));
        TapUpper(c.upper);
        TapCategory(c.category);
        EXPECT_EQ(all->CurrentTabThree(), c.upper);
        EXPECT_EQ(all->ShownItemIds(), c.ids);
        EXPECT_EQ(all->m_NothingInTabObject->ActiveSelf(), c.nothing);
        const engine::SceneObject* content = engine::FindActiveByHierarchyPath(
            Path("Pages/DialogRoomAddItemScroll(Clone)/Viewport/Content"));
        ASSERT_NE(content, nullptr);
        for (engine::Transform* child : content->GetTransform().Children()) {
            auto* icon = child->GetSceneObject().GetComponent<UIRoomItemIcon>();
            ASSERT_NE(icon, nullptr);
            ASSERT_TRUE(icon->m_GrayItemMaskObject);
            EXPECT_EQ(icon->m_GrayItemMaskObject->ActiveSelf(), c.upper == 2) << icon->GetData().m_ItemId;
        }
    }
}

TEST_F(RoomAllItemsDialogTest, EachUpperTabComesBackToTheCategoryTabLastUsedUnderIt)
{
    Open();
    TapCategory(1);
    TapUpper(1);
    EXPECT_EQ(all->CurrentTab(), 0) << "the first visit opens the first category";
    TapCategory(1);
    TapCategory(0);
    TapUpper(2);
    EXPECT_EQ(all->CurrentTab(), 0);
    TapUpper(0);
    EXPECT_EQ(all->CurrentTab(), 1);
    EXPECT_EQ(all->ShownItemIds(), (std::vector<int>{kDesk})) << "the page is built again for its upper tab";
    TapUpper(1);
    EXPECT_EQ(all->CurrentTab(), 0);
    EXPECT_EQ(all->ShownItemIds(), (std::vector<int>{kHalf, kFewer}));
}

TEST_F(RoomAllItemsDialogTest, ThePieceSortComesOnlyUnderTheOwnedTabs)
{
    Open();
    // The sort-type button: Rare -> Date -> Name -> Piece (where allowed)
    // or Rare; the direction stays.
    const struct {
        int upper;
        std::vector<Sort> taps;
    } cases[] = {
        {0, {Sort::NameDescending, Sort::PieceDescending, Sort::RareDescending, Sort::DateDescending}},
        {1, {Sort::NameDescending, Sort::PieceDescending, Sort::RareDescending, Sort::DateDescending}},
        {2, {Sort::NameDescending, Sort::RareDescending, Sort::DateDescending, Sort::NameDescending}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.upper);
        TapUpper(c.upper);
        EXPECT_EQ(all->CurrentSort(), Sort::DateDescending) << "the default sort";
        for (Sort next : c.taps) {
            TapSortType();
            EXPECT_EQ(all->CurrentSort(), next);
        }
    }
}

TEST_F(RoomAllItemsDialogTest, TheSortsOrderTheIconsInPlace)
{
    Open();
    TapUpper(1);
    // Pieces: 4 before 2 down, 2 before 4 up.
    TapSortType();
    TapSortType();
    ASSERT_EQ(all->CurrentSort(), Sort::PieceDescending);
    EXPECT_EQ(all->ShownItemIds(), (std::vector<int>{kHalf, kFewer}));
    ASSERT_TRUE(driver->Tap(Path("Frame/Layout/UIDialogButton_SortDir")));
    driver->Step(2);
    EXPECT_EQ(all->CurrentSort(), Sort::PieceAscending);
    EXPECT_EQ(all->ShownItemIds(), (std::vector<int>{kFewer, kHalf}));
    // Names down: Clock before Bench (the newest, Bench, led by date).
    TapUpper(0);
    EXPECT_EQ(all->ShownItemIds(), (std::vector<int>{kLow, kFull}));
    TapSortType();
    EXPECT_EQ(all->CurrentSort(), Sort::NameDescending);
    EXPECT_EQ(all->ShownItemIds(), (std::vector<int>{kFull, kLow}));
    // The icons stand in a row in the order shown.
    const engine::SceneObject* first = engine::FindActiveByHierarchyPath(
        Path("Pages/DialogRoomAddItemScroll(Clone)/Viewport/Content/RoomItem_" + std::to_string(kFull)));
    const engine::SceneObject* second = engine::FindActiveByHierarchyPath(
        Path("Pages/DialogRoomAddItemScroll(Clone)/Viewport/Content/RoomItem_" + std::to_string(kLow)));
    ASSERT_TRUE(first != nullptr && second != nullptr);
    EXPECT_LT(first->GetTransform().Position().x, second->GetTransform().Position().x);
}

TEST_F(RoomAllItemsDialogTest, ANotOwnedItemPreviewsGreyedWithoutItsDetail)
{
    Open();
    const struct {
        int upper;
        int id;
        bool grey;
        State detail;
    } cases[] = {
        {2, kSeen, true, State::Disable},
        {0, kLow, false, State::Idle},
        {1, kHalf, false, State::Idle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        TapUpper(c.upper);
        TapItem(c.id);
        ASSERT_TRUE(all->m_Preview);
        EXPECT_TRUE(all->m_Preview->GetSceneObject().ActiveSelf());
        EXPECT_EQ(all->m_Preview->GetInfo().m_ItemId, c.id);
        EXPECT_EQ(all->m_Preview->IsGrayMaskShown(), c.grey);
        EXPECT_EQ(all->m_Preview->DetailButtonState(), c.detail);
        EXPECT_FALSE(all->PlaceEnabled()) << "nothing is placed from here";
    }
}

// A row wider than its window: the icons past its right edge are out of a
// finger's reach until a finger drags the row, which stops at either end.
TEST_F(RoomAllItemsDialogTest, ARowWiderThanItsWindowScrollsUnderAFinger)
{
    Open();
    TapCategory(3);
    std::vector<int> desktops;
    for (int i = 0; i < kDesktops; ++i) {
        desktops.push_back(kDesktopFirst + i);
    }
    ASSERT_EQ(all->ShownItemIds(), desktops);
    const std::string content = "Pages/DialogRoomAddItemScroll(Clone)/Viewport/Content";
    const auto icon = [&](int id) { return Path(content + "/RoomItem_" + std::to_string(id)); };
    const int last = desktops.back();
    std::string error;
    EXPECT_FALSE(driver->Tap(icon(last), error)) << "the last icon starts out of reach";
    EXPECT_TRUE(driver->Tap(icon(desktops.front()), error)) << error;
    driver->Step(2);

    ASSERT_TRUE(driver->ScrollTo(icon(last), 6, error)) << error;
    TapItem(last);
    EXPECT_EQ(all->m_Preview->GetInfo().m_ItemId, last);

    engine::SceneObject* row = driver->Find(Path(content));
    engine::SceneObject* window = driver->Find(Path("Pages/DialogRoomAddItemScroll(Clone)/Viewport"));
    ASSERT_TRUE(row != nullptr && window != nullptr);
    const auto edges = [&] { return std::pair{engine::ui::ScreenRectOf(*row), engine::ui::ScreenRectOf(*window)}; };
    // Far on to the left: the row's right end stops at the window's.
    ASSERT_TRUE(driver->Drag(icon(last), -2000.0f, 0.0f, 10, error)) << error;
    auto [r, w] = edges();
    EXPECT_NEAR(r.xMax(), w.xMax(), 0.5f);
    // Far back to the right: its left end stops at the window's, and the
    // first icon is in reach again while the last is not.
    ASSERT_TRUE(driver->Drag(icon(desktops[3]), 2000.0f, 0.0f, 10, error)) << error;
    std::tie(r, w) = edges();
    EXPECT_NEAR(r.x, w.x, 0.5f);
    EXPECT_FALSE(driver->Tap(icon(last), error));
    TapItem(desktops.front());
}

} // namespace
