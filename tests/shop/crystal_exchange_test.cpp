// The crystal shop's exchange through its own buttons: the refusal order of
// each section, the confirmation's numbers, a Standard exchange counted in
// the cloud before its grant (and nothing spent when the count fails), an
// Original exchange that completes its item and hands its cell to the next
// row, and the Original tabs' remembered selection.
#include <gtest/gtest.h>

#include <algorithm>

#include "save/item/room_utility.h"
#include "shop/ui_dialog_room_item_detail.h"
#include "tests/shop/shop_fixture.h"
#include "ui/item_icons.h"
#include "ui/room_item_collect_data.h"
#include "ui/ui_room_item_icon.h"

namespace {

using namespace shoptest;

// Rows: Standard S1 (unlimited, a capped item x2), S2 (3 a day);
// Original tab 1: O1 (the low room item, once a day), then O3, 14, 15 and
// O5 (the rare item's pieces; O5 is the fifth, not shown at first); tab 2: O2 (the rare room item, unlimited);
// Premium P1 (rare pieces x5, unlimited), P2 (the low room item, once), P3
// (the room expansion, 500 crystals, unlimited), P4 (the capped game item).
constexpr int kS1 = 1, kS2 = 2, kO1 = 11, kO2 = 12, kO3 = 13, kO5 = 16, kP1 = 21, kP2 = 22, kP3 = 23, kP4 = 24;

class CrystalExchangeTest : public ShopFixture {
protected:
    UIDialogCrystalShop* shop = nullptr;

    void SetUp() override
    {
        crystalRows = json::array({{kS1, 30, kCapped, 2, 999, 1, 0, 1, 1},
                                   {kS2, 30, kPower1, 1, 3, 1, 0, 2, 1},
                                   {kO1, 30, kLowRoom, 1, 1, 2, 1, 1, 1},
                                   {kO3, 30, kRarePiece, 5, 999, 2, 1, 2, 1},
                                   {14, 30, kRarePiece, 1, 999, 2, 1, 3, 1},
                                   {15, 30, kRarePiece, 1, 999, 2, 1, 4, 1},
                                   {kO5, 30, kRarePiece, 1, 999, 2, 1, 5, 1},
                                   {kO2, 30, kRareRoom, 1, 999, 2, 2, 1, 1},
                                   {kP1, 30, kRarePiece, 5, 999, 3, 0, 1, 1},
                                   {kP2, 30, kLowRoom, 1, 1, 3, 0, 2, 1},
                                   {kP3, 500, kExpansion, 1, 999, 3, 0, 3, 1},
                                   {kP4, 30, kCapped, 1, 999, 3, 0, 4, 1}});
        ShopFixture::SetUp();
    }

    void SetCrystals(int n)
    {
        M::SubGameItem(kCrystal, M::GetGameItemNum(kCrystal));
        M::AddGameItem(kCrystal, n);
        ASSERT_EQ(M::Save(), M::DataError::NoError);
    }

    void OpenShop()
    {
        shop = OpenDialog<UIDialogCrystalShop>("UIDialogCrystalShop");
        ASSERT_NE(shop, nullptr);
        UntilSelectable(shop);
    }

    CrystalShopCellBase* Cell(int rowId) const
    {
        for (const auto& c : shop->StandardCells()) {
            if (c->ID() == rowId) {
                return c.Get();
            }
        }
        for (const auto& c : shop->OriginalCells()) {
            if (c->ID() == rowId) {
                return c.Get();
            }
        }
        for (const auto& c : shop->PremiumCells()) {
            if (c->ID() == rowId) {
                return c.Get();
            }
        }
        return nullptr;
    }

    // Shows the row's tab when it is an Original row, touches its icon and
    // presses the exchange button, as a player does.
    void TouchAndExchange(int rowId)
    {
        CrystalShopCellBase* cell = Cell(rowId);
        ASSERT_NE(cell, nullptr) << rowId;
        if (auto* original = dynamic_cast<CrystalShopOriginalOne*>(cell)) {
            shop->m_CrystalShopOriginal->GetTabController()->SelectTab(original->MyIndex() / 10000, false);
        }
        cell->m_IconButton->onClicked.Invoke(&cell->m_IconButton->GetSceneObject(), nullptr);
        PressExchange();
    }
    void PressExchange()
    {
        shop->m_ButtonInfoExchange.m_TouchButton->onClicked.Invoke(nullptr, nullptr);
        Frames(30);
    }

    std::string FrontName() const
    {
        engine::SceneObject* front = UIDialogManager::Instance()->FrontDialog();
        return front ? front->Name() : "";
    }

    // The lines of the trace that contain `text`, in order.
    std::vector<std::string> TraceWith(const std::string& text) const
    {
        std::vector<std::string> out;
        std::copy_if(trace.begin(), trace.end(), std::back_inserter(out),
                     [&text](const std::string& l) { return l.find(text) != std::string::npos; });
        return out;
    }
};

// ---- the refusal order --------------------------------------------------------------------

struct RefusalCase {
    const char* name;
    int row;
    int counted;  // exchanges already counted in the cloud today
    int crystals; // crystals held
    int owned;    // 1: the row's room item is owned (and, rare, its pieces at the cap)
    int held;     // the row's game item held
    const char* dialog;
};

class CrystalRefusalTest : public CrystalExchangeTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(CrystalRefusalTest, TheFirstCheckOfItsSectionThatFailsOpensItsRefusal)
{
    const RefusalCase& c = GetParam();
    const CrystalShopDataRow row = *CrystalShopManager::GetCrystalShopData(c.row);
    // The state comes about while the shop is open (an Original row that
    // could no longer be shown would give its slot away at the opening).
    OpenShop();
    if (c.counted > 0) {
        Given({{"free_exchange_list", {Connection::GenerateCrystalShopExchangeStr(1, c.row, c.counted)}}});
    }
    if (c.owned) {
        const int room = row.Item > 1000000000 ? row.Item - 1000000000 : row.Item;
        M::AddRoomItemWithPiece(room, 1);
        if (room == kRareRoom) {
            M::AddRoomItemWithPiece(kRarePiece, 29); // 30 of 30: at the cap
        }
    }
    if (c.held > 0) {
        M::AddGameItem(row.Item, c.held);
    }
    SetCrystals(c.crystals);
    TouchAndExchange(c.row);
    EXPECT_EQ(FrontName(), std::string(c.dialog) + "(Clone)") << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Sections, CrystalRefusalTest,
    ::testing::Values(
        // Standard: exchanges left, then the item's cap, then the crystals.
        RefusalCase{"standard unlimited, one short of the cap, two given", kS1, 0, 100, 0, 2,
                    "UIDialogCrystalOverItem"},
        RefusalCase{"standard no exchange left and too few crystals", kS2, 3, 10, 0, 0, "UIDialogCrystalOverTimes"},
        RefusalCase{"standard too few crystals", kS2, 0, 29, 0, 0, "UIDialogCrystalShort"},
        RefusalCase{"standard unlimited with 999 counted goes on", kS1, 999, 100, 0, 0, "UIDialogUseCrystal"},
        RefusalCase{"standard all checks pass", kS2, 2, 30, 0, 0, "UIDialogUseCrystal"},
        // Original: the item's limit, then exchanges left, then the crystals.
        RefusalCase{"original item owned and too few crystals", kO1, 0, 10, 1, 0, "UIDialogCrystalAlreadyGet"},
        RefusalCase{"original no exchange left and too few crystals", kO1, 1, 10, 0, 0, "UIDialogCrystalOverTimes"},
        RefusalCase{"original too few crystals", kO1, 0, 29, 0, 0, "UIDialogCrystalShort"},
        RefusalCase{"original unlimited with 999 counted goes on", kO2, 999, 30, 0, 0, "UIDialogUseCrystal"},
        // Premium: as Original.
        RefusalCase{"premium pieces at the cap", kP1, 0, 100, 1, 0, "UIDialogCrystalAlreadyGet"},
        RefusalCase{"premium no exchange left", kP2, 1, 100, 0, 0, "UIDialogCrystalOverTimes"},
        RefusalCase{"premium too few crystals", kP2, 0, 29, 0, 0, "UIDialogCrystalShort"},
        RefusalCase{"premium unlimited with 999 counted goes on", kP1, 999, 30, 0, 0, "UIDialogUseCrystal"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return "Case" + std::to_string(info.index); });

// A Premium row whose item the player holds at its cap, of any kind, is
// refused before anything is spent: no count in the cloud, the crystals and
// the file as they were. One below the cap it is offered.
struct AtCapCase {
    const char* name;
    int row;
    int held; // the item held before the exchange
    const char* dialog;
};

class PremiumAtCapTest : public CrystalExchangeTest, public ::testing::WithParamInterface<AtCapCase> {};

TEST_P(PremiumAtCapTest, ARowThePlayerCannotReceiveIsRefusedBeforeAnythingIsSpent)
{
    const AtCapCase& c = GetParam();
    const CrystalShopDataRow row = *CrystalShopManager::GetCrystalShopData(c.row);
    for (int i = 0; i < c.held; ++i) {
        if (row.Item == kExpansion) {
            M::AddFreeConstantItem(kExpansion);
        } else {
            M::AddGameItem(row.Item, 1);
        }
    }
    SetCrystals(1000);
    OpenShop();
    const std::vector<uint8_t> before = SaveFileBytes();
    TouchAndExchange(c.row);
    ASSERT_EQ(FrontName(), std::string(c.dialog) + "(Clone)") << c.name;
    if (std::string(c.dialog) == "UIDialogUseCrystal") {
        return;
    }
    auto* refusal = Front<UIDialogCrystalRefusal>();
    ASSERT_NE(refusal, nullptr);
    UntilSelectable(refusal);
    refusal->SelectDecide();
    Frames(60);
    EXPECT_EQ(shop->GetSelectMode(), UIDialogCrystalShop::SelectMode::Normal);
    EXPECT_TRUE(TraceWith("granted").empty());
    EXPECT_EQ(Connection::GetCrystalShopExchangeNum(1, c.row), 0);
    EXPECT_EQ(SaveFileBytes(), before);
    ASSERT_EQ(M::Load(), M::DataError::NoError);
    EXPECT_EQ(M::GetGameItemNum(kCrystal), 1000);
    EXPECT_EQ(RoomUtility::GetItemNum(row.Item), c.held);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PremiumAtCapTest,
    ::testing::Values(AtCapCase{"room expansion at its limit of 4", kP3, 4, "UIDialogCrystalAlreadyGet"},
                      AtCapCase{"room expansion below its limit", kP3, 3, "UIDialogUseCrystal"},
                      AtCapCase{"game item at its cap of 3", kP4, 3, "UIDialogCrystalAlreadyGet"},
                      AtCapCase{"game item below its cap", kP4, 2, "UIDialogUseCrystal"}),
    [](const ::testing::TestParamInfo<AtCapCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(CrystalExchangeTest, APremiumGameItemShowsTheCountHeldBeforeAndAfter)
{
    M::AddGameItem(kCapped, 1);
    SetCrystals(100);
    OpenShop();
    TouchAndExchange(kP4);
    AnswerUseCrystal(true);
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back().name, "UIDialogItemGet");
    EXPECT_EQ(opened.back().args, (std::vector<std::string>{std::to_string(kCapped), "1", "1"}));
    ASSERT_EQ(M::Load(), M::DataError::NoError);
    EXPECT_EQ(M::GetGameItemNum(kCapped), 2);
    EXPECT_EQ(M::GetGameItemNum(kCrystal), 70);
}

// ---- the exchange --------------------------------------------------------------------------

TEST_F(CrystalExchangeTest, AStandardExchangeIsCountedInTheCloudThenGrantedAndSavedInOneWrite)
{
    SetCrystals(100);
    OpenShop();
    TouchAndExchange(kS2);
    auto* confirm = Front<UIDialogUseCrystal>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->m_Cost, 30);
    EXPECT_EQ(confirm->m_SrcItemNum, 100);
    EXPECT_EQ(confirm->m_DstItemNum, 70);
    AnswerUseCrystal(true);

    // The count came first, the grant after it.
    const auto counted = TraceWith("counted in the cloud");
    const auto granted = TraceWith("granted row 2");
    ASSERT_EQ(counted.size(), 1u);
    ASSERT_EQ(granted.size(), 1u);
    EXPECT_LT(std::find(trace.begin(), trace.end(), counted[0]), std::find(trace.begin(), trace.end(), granted[0]));
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back().name, "UIDialogItemGet");
    EXPECT_EQ(opened.back().args, (std::vector<std::string>{std::to_string(kPower1), "0", "1"}));
    // On the file and in the cloud.
    ASSERT_EQ(M::Load(), M::DataError::NoError);
    EXPECT_EQ(M::GetGameItemNum(kCrystal), 70);
    EXPECT_EQ(M::GetGameItemNum(kPower1), 1);
    EXPECT_EQ(Connection::GetCrystalShopExchangeNum(1, kS2), 1);
    CloseFrontStandIn();
    EXPECT_EQ(shop->GetSelectMode(), UIDialogCrystalShop::SelectMode::Normal);
}

TEST_F(CrystalExchangeTest, AStandardExchangeWhoseCloudCountFailsSpendsNothingAndTakesTheNextPress)
{
    SetCrystals(100);
    OpenShop();
    TouchAndExchange(kS2);
    const std::vector<uint8_t> before = SaveFileBytes();
    vesktest::FailNextWrites(1);
    AnswerUseCrystal(true);
    EXPECT_TRUE(TraceWith("granted").empty());
    EXPECT_EQ(M::GetGameItemNum(kCrystal), 100);
    EXPECT_EQ(M::GetGameItemNum(kPower1), 0);
    EXPECT_EQ(SaveFileBytes(), before);
    EXPECT_EQ(Connection::GetCrystalShopExchangeNum(1, kS2), 0);
    // The player is told, and the shop takes presses once the notice closed.
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back().name, "UIDialogTrellNormalOK");
    EXPECT_EQ(opened.back().title, "UI_OUTGAME_EXCHANGE_FAILED_HEADER");
    EXPECT_EQ(opened.back().message, "UI_OUTGAME_EXCHANGE_FAILED_TEXT");
    CloseFrontStandIn();
    EXPECT_EQ(shop->GetSelectMode(), UIDialogCrystalShop::SelectMode::Normal);
    // The next press asks again.
    PressExchange();
    EXPECT_EQ(FrontName(), "UIDialogUseCrystal(Clone)");
}

// A Standard exchange the app's end cut short: the count's write landed in
// the cloud or never did, and the app heard no answer (it ended). The next
// start (the file read anew, the owed mark settled) holds the count, the
// price and the item together, or none of them.
struct CutShortCase {
    const char* name;
    bool landed;
};

class CrystalExchangeCutShort : public CrystalExchangeTest, public ::testing::WithParamInterface<CutShortCase> {};

TEST_P(CrystalExchangeCutShort, TheNextStartHoldsTheCountThePriceAndTheItemTogetherOrNone)
{
    SetCrystals(100);
    OpenShop();
    TouchAndExchange(kS2);
    ASSERT_NE(Front<UIDialogUseCrystal>(), nullptr);
    // The count's answer never arrives; nor does any later one of this run.
    if (GetParam().landed) {
        vesktest::CloudStore().LoseNextUpdateAnswers(1);
        vesktest::CloudStore().FailAfter(backend::InMemoryBackend::Kind::Write, 1, 10);
    } else {
        vesktest::CloudStore().FailNext(backend::InMemoryBackend::Kind::Write, 10);
    }
    AnswerUseCrystal(true);
    vesktest::CloudStore().FailNext(backend::InMemoryBackend::Kind::Write, 0);

    // The next start: the file as it is, the cloud read anew, the mark settled.
    ASSERT_EQ(M::Load(), M::DataError::NoError);
    auto read = Connection::ReadUserStatus();
    Frames(3);
    ASSERT_TRUE(read.IsCompleted());
    auto settle = Connection::SettleSurplusOwed();
    Frames(6);
    ASSERT_TRUE(settle.IsCompleted());
    ASSERT_EQ(M::Load(), M::DataError::NoError);
    const int count = Connection::GetCrystalShopExchangeNum(1, kS2);
    EXPECT_EQ(count, GetParam().landed ? 1 : 0);
    EXPECT_EQ(M::GetGameItemNum(kCrystal), 100 - 30 * count);
    EXPECT_EQ(M::GetGameItemNum(kPower1), count);
}

INSTANTIATE_TEST_SUITE_P(Answers, CrystalExchangeCutShort,
                         ::testing::Values(CutShortCase{"CountLanded", true}, CutShortCase{"CountNeverLanded", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The exchange's one write fails: the player is told, and the file is the
// one before the exchange (no later write of the dialog's own puts it there).
class CrystalExchangeWriteFails : public CrystalExchangeTest, public ::testing::WithParamInterface<int> {};

TEST_P(CrystalExchangeWriteFails, TheFailureIsShownAndTheFileStaysAsItWas)
{
    SetCrystals(100);
    OpenShop();
    TouchAndExchange(GetParam());
    ASSERT_NE(Front<UIDialogUseCrystal>(), nullptr);
    const std::vector<uint8_t> before = SaveFileBytes();
    ASSERT_FALSE(before.empty());
    os::FileSystem::FailNthWriteForTesting(1);
    AnswerUseCrystal(true);
    os::FileSystem::FailNthWriteForTesting(0);
    // The save-failed notice instead of the item-get: nothing is presented
    // that the file does not hold, and memory is as the file.
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back().name, "UIDialogTrellNormalOK");
    EXPECT_EQ(opened.back().title, "UI_OUTGAME_COMMON_SAVE_FAILED_HEADER");
    EXPECT_EQ(opened.back().message, "UI_OUTGAME_COMMON_SAVE_FAILED_TEXT");
    EXPECT_TRUE(TraceWith("granted").empty());
    EXPECT_EQ(M::GetGameItemNum(kCrystal), 100);
    EXPECT_EQ(RoomUtility::GetItemNum(CrystalShopManager::GetCrystalShopData(GetParam())->Item), 0);
    CloseFrontStandIn();
    EXPECT_EQ(shop->GetSelectMode(), UIDialogCrystalShop::SelectMode::Normal);
    EXPECT_EQ(SaveFileBytes(), before);
    ASSERT_EQ(M::Load(), M::DataError::NoError);
    EXPECT_EQ(M::GetGameItemNum(kCrystal), 100);
}

INSTANTIATE_TEST_SUITE_P(Rows, CrystalExchangeWriteFails, ::testing::Values(kO1, kS2, kP4), [](const auto& info) {
    return info.param == kO1 ? "Original" : info.param == kS2 ? "Standard" : "Premium";
});

TEST_F(CrystalExchangeTest, AnOriginalExchangeIsLocalAndHandsItsCompletedCellToTheNextRowOfTheTab)
{
    SetCrystals(100);
    OpenShop();
    TouchAndExchange(kO1);
    AnswerUseCrystal(true);
    EXPECT_TRUE(TraceWith("counted in the cloud").empty()) << "an Original exchange is the device's own";
    EXPECT_EQ(Connection::GetCrystalShopExchangeNum(1, kO1), 0);
    ASSERT_EQ(TraceWith("granted row 11").size(), 1u);
    CloseFrontStandIn(); // the item-get dialog
    // The low room item is complete: its slot shows the fifth row of tab 1,
    // the first displayable one not on show.
    EXPECT_EQ(Cell(kO1), nullptr);
    ASSERT_NE(Cell(kO5), nullptr);
    EXPECT_EQ(Cell(kO5)->MyIndex(), 0);
    EXPECT_EQ(shop->SelectItemId(), -1);
    EXPECT_TRUE(shop->m_CrystalShopPreviewDefault->ActiveSelf()) << "nothing selected: the default preview";
    ASSERT_EQ(M::Load(), M::DataError::NoError);
    EXPECT_EQ(M::GetGameItemNum(kCrystal), 70);
    EXPECT_TRUE(RoomUtility::HasRoomItem(kLowRoom));
}

TEST_F(CrystalExchangeTest, EachOriginalTabRemembersItsSelectionAndATabWithoutOneClearsIt)
{
    OpenShop();
    auto* tabs = shop->m_CrystalShopOriginal->GetTabController();
    tabs->SelectTab(1, false);
    Cell(kO2)->m_IconButton->onClicked.Invoke(nullptr, nullptr);
    EXPECT_EQ(shop->GetSelectKind(), CrystalShopKind::Original);
    EXPECT_EQ(shop->SelectIndex(), 10000);
    // A Premium cell, then a tab with nothing remembered: both dropped.
    Cell(kP1)->m_IconButton->onClicked.Invoke(nullptr, nullptr);
    EXPECT_EQ(shop->GetSelectKind(), CrystalShopKind::Premium);
    tabs->SelectTab(2, false);
    EXPECT_EQ(shop->GetSelectKind(), CrystalShopKind::Unknown);
    EXPECT_EQ(shop->SelectItemId(), -1);
    EXPECT_TRUE(shop->m_CrystalShopPreviewDefault->ActiveSelf());
    // Back on tab 2 its cell is selected again.
    tabs->SelectTab(1, false);
    EXPECT_EQ(shop->GetSelectKind(), CrystalShopKind::Original);
    EXPECT_EQ(shop->SelectIndex(), 10000);
    EXPECT_FALSE(shop->m_CrystalShopPreviewDefault->ActiveSelf());
}

// A touched Standard or Premium cell previews its item: the item's own name
// and text, not those of the row's id (rows 1 and 2 are no items).
TEST_F(CrystalExchangeTest, ATouchedCellPreviewsItsItemNotItsRow)
{
    OpenShop();
    struct Case {
        int row, item;
        const char* name;
    };
    for (const Case& c : {Case{kS1, kCapped, "ITEM_CAP"}, Case{kS2, kPower1, "ITEM_P1"}}) {
        SCOPED_TRACE(c.row);
        Cell(c.row)->m_IconButton->onClicked.Invoke(nullptr, nullptr);
        auto* preview = shop->m_CrystalShopGameItemPreview.Get();
        ASSERT_TRUE(preview->GetSceneObject().ActiveSelf());
        EXPECT_EQ(shop->SelectItemId(), c.item);
        EXPECT_EQ(preview->ItemId(), c.item);
        EXPECT_EQ(preview->m_NameText->label(), std::optional<std::string>(c.name));
        EXPECT_EQ(preview->m_DescriptionText->label(), std::optional<std::string>(std::string(c.name) + "_X"));
    }
    Cell(kP1)->m_IconButton->onClicked.Invoke(nullptr, nullptr);
    EXPECT_EQ(shop->SelectItemId(), kRarePiece);
    EXPECT_TRUE(shop->m_CrystalShopRoomItemPreview->GetSceneObject().ActiveSelf());
}

// The room preview's artist mark is the row's own mark, and its detail
// button opens the room item's detail dialog with the row's values.
TEST_F(CrystalExchangeTest, TheRoomPreviewMarksTheArtistsItemsAndOpensTheItemDetail)
{
    RegisterRoomItemDetailTemplates(eng);
    OpenShop();
    auto* tabs = shop->m_CrystalShopOriginal->GetTabController();
    auto* preview = shop->m_CrystalShopRoomItemPreview.Get();
    Cell(kO1)->m_IconButton->onClicked.Invoke(nullptr, nullptr);
    EXPECT_FALSE(preview->m_VeskMarkObject->ActiveSelf()) << "the low item has no mark";
    tabs->SelectTab(1, false);
    Cell(kO2)->m_IconButton->onClicked.Invoke(nullptr, nullptr);
    EXPECT_TRUE(preview->m_VeskMarkObject->ActiveSelf()) << "the rare item has the mark, without a message";
    Frames(2); // the preview shown takes touches from its next frame
    preview->m_DetailButtonInfo.m_TouchButton->onClicked.Invoke(nullptr, nullptr);
    Frames(2);
    auto* detail = Front<UIDialogRoomItemDetail>();
    ASSERT_NE(detail, nullptr) << FrontName();
    EXPECT_EQ(preview->GetMode(), CrystalShopRoomItemPreview::Mode::OtherDialog);
    ASSERT_NE(detail->GetParamsExtra(), nullptr);
    EXPECT_EQ(detail->GetParamsExtra()->m_ItemId, kRareRoom);
    EXPECT_EQ(detail->GetParamsExtra()->m_Rarity, 3);
    EXPECT_TRUE(detail->GetParamsExtra()->m_VeskMark);
    UntilSelectable(detail);
    detail->SelectDecide();
    Frames(60);
    EXPECT_EQ(Front<UIDialogRoomItemDetail>(), nullptr);
    EXPECT_EQ(preview->GetMode(), CrystalShopRoomItemPreview::Mode::Normal);
}

// Every cell carries the icon of its item: a game-item icon in Standard, a
// room item icon in Original and Premium that shows a piece row as a piece
// (the piece mark, no meter) and a room row as the room item.
TEST_F(CrystalExchangeTest, EachCellCarriesTheIconOfItsItem)
{
    OpenShop();
    for (int row : {kS1, kS2}) {
        SCOPED_TRACE(row);
        auto* cell = dynamic_cast<CrystalShopStandardOne*>(Cell(row));
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(cell->m_UIGameItemIcon);
        EXPECT_EQ(cell->m_UIGameItemIcon->m_ItemId, cell->ItemId());
        EXPECT_EQ(cell->m_IconButton->GetSceneObject().GetComponent<UIGameItemIcon>(), cell->m_UIGameItemIcon.Get())
            << "the cell listens to its icon's own button";
    }
    struct Case {
        int row, roomItem;
        bool piece;
    };
    for (const Case& c : {Case{kO1, kLowRoom, false}, Case{kO3, kRareRoom, true}, Case{kP1, kRareRoom, true},
                          Case{kP2, kLowRoom, false}}) {
        SCOPED_TRACE(c.row);
        CrystalShopCellBase* cell = Cell(c.row);
        ASSERT_NE(cell, nullptr);
        auto* original = dynamic_cast<CrystalShopOriginalOne*>(cell);
        auto* premium = dynamic_cast<CrystalShopPremiumOne*>(cell);
        UIRoomItemIcon* icon = original ? original->m_UIRoomItemIcon.Get() : premium->m_UIRoomItemIcon.Get();
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->GetData().m_ItemId, c.roomItem);
        EXPECT_EQ(icon->MyIndex(), cell->MyIndex());
        EXPECT_EQ(icon->m_PartsIconTop->ActiveSelf(), c.piece) << "the piece mark";
        EXPECT_FALSE(icon->m_UIPieceMeter->GetSceneObject().ActiveSelf()) << "no piece meter";
        EXPECT_EQ(&icon->GetSceneObject(), &cell->m_IconButton->GetSceneObject());
    }
    // A Standard preview shows the item's icon too, not touchable.
    Cell(kS2)->m_IconButton->onClicked.Invoke(nullptr, nullptr);
    auto* game = shop->m_CrystalShopGameItemPreview.Get();
    ASSERT_TRUE(game->m_UIGameItemIcon);
    EXPECT_EQ(game->m_UIGameItemIcon->m_ItemId, kPower1);
}

// The room preview shows the item's stars (its rarity), its block size, its
// name and its taste.
TEST_F(CrystalExchangeTest, TheRoomPreviewShowsStarsBlockSizeNameAndTaste)
{
    OpenShop();
    auto* preview = shop->m_CrystalShopRoomItemPreview.Get();
    auto shownStars = [preview] {
        int n = 0;
        for (const auto& star : preview->m_UIRarityIconCtrl->m_UIRarityIconTable) {
            n += star && star->GetSceneObject().ActiveSelf() ? 1 : 0;
        }
        return n;
    };
    struct Case {
        int row, tab, stars;
        std::vector<std::string> block;
        const char *name, *taste;
    };
    const Case cases[] = {
        {kO2, 1, 3, {"2", "3"}, "ROOM_RARE", "ROOMITEM_TASTE_NAME_4_MESSAGE_KEY"},
        {kO1, 0, 1, {"1", "1"}, "ROOM_LOW", "ROOMITEM_TASTE_NAME_1_MESSAGE_KEY"},
        {kP1, 0, 3, {"2", "3"}, "ROOM_RARE", "ROOMITEM_TASTE_NAME_4_MESSAGE_KEY"}, // a piece: its room item's
    };
    auto* tabs = shop->m_CrystalShopOriginal->GetTabController();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        tabs->SelectTab(c.tab, false);
        Cell(c.row)->m_IconButton->onClicked.Invoke(nullptr, nullptr);
        ASSERT_TRUE(preview->GetSceneObject().ActiveSelf());
        EXPECT_EQ(shownStars(), c.stars);
        ASSERT_TRUE(preview->m_UIBlockSize);
        EXPECT_TRUE(preview->m_UIBlockSize->IsShown());
        EXPECT_EQ(preview->m_UIBlockSize->m_BlockSizeText->m_args, c.block);
        EXPECT_EQ(preview->m_DialogRoomItemName->m_NameText->label(), std::optional<std::string>(c.name));
        EXPECT_EQ(preview->m_TasteText->label(), std::optional<std::string>(c.taste));
    }
}

TEST_F(CrystalExchangeTest, TheRoomPreviewShowsAPictureOnlyWhenItsAddressLoads)
{
    engine::catalogue::Catalogue::AddDocument("RoomItem/rare_icon", {}, "Sprite", json::object());
    OpenShop();
    auto* tabs = shop->m_CrystalShopOriginal->GetTabController();
    tabs->SelectTab(1, false);
    Cell(kO2)->m_IconButton->onClicked.Invoke(nullptr, nullptr);
    Frames(5);
    EXPECT_TRUE(shop->m_CrystalShopRoomItemPreview->IsPictureShown());
    // The low room item's address has no location: no picture, also not the
    // previous one.
    tabs->SelectTab(0, false);
    Cell(kO1)->m_IconButton->onClicked.Invoke(nullptr, nullptr);
    Frames(5);
    EXPECT_FALSE(shop->m_CrystalShopRoomItemPreview->IsPictureShown());
}

TEST_F(CrystalExchangeTest, NewMarksAreRecordedAsThePartsSay)
{
    OpenShop();
    // Standard and Premium rows are seen as soon as their cells show.
    EXPECT_TRUE(Cell(kS2)->IsNewMarkShown());
    EXPECT_FALSE(CrystalShopLineupRules::IsNew(Cell(kS2)->GetCrystalShopData()));
    // An Original row of tab 2 raises its tab's marker and is seen only
    // when the tab is shown.
    EXPECT_TRUE(shop->m_CrystalShopOriginal->IsTabNewMarker(1));
    EXPECT_TRUE(CrystalShopLineupRules::IsNew(Cell(kO2)->GetCrystalShopData()));
    shop->m_CrystalShopOriginal->GetTabController()->SelectTab(1, false);
    EXPECT_FALSE(shop->m_CrystalShopOriginal->IsTabNewMarker(1));
    EXPECT_FALSE(CrystalShopLineupRules::IsNew(Cell(kO2)->GetCrystalShopData()));
}

// ---- the refusal and confirmation arguments -------------------------------------------------

TEST_F(CrystalExchangeTest, RefusalArgumentsThatAreMissingOrMalformedShowNoIcon)
{
    struct Case {
        std::vector<std::string> args;
        int item, cost, num;
        bool icon;
    };
    const Case cases[] = {
        {{"yes", std::to_string(kPower1), "30", "2"}, kPower1, 30, 2, true},
        {{"yes", std::to_string(kRarePiece), "40", "5"}, kRarePiece, 40, 5, true},
        {{}, -1, -1, -1, false},
        {{"yes", "x1", "3z", ""}, 0, 0, -1, false},
        {{"yes", "12345", "1", "1"}, 12345, 1, 1, false},
    };
    UIDialogManager::Instance()->AddTemplate("UIDialogCrystalShort", "UIDialogCrystalShort");
    for (const Case& c : cases) {
        auto* d = OpenDialog<UIDialogCrystalShort>("UIDialogCrystalShort", c.args);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->m_ItemId, c.item);
        EXPECT_EQ(d->m_Cost, c.cost);
        EXPECT_EQ(d->m_GetNum, c.num);
        EXPECT_EQ(d->HasIcon(), c.icon) << (c.args.size() > 1 ? c.args[1] : "none");
        UntilSelectable(d);
        d->SelectDecide();
        Frames(60);
    }
}

} // namespace
