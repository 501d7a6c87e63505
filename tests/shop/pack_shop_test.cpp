// The pack shop: its records (a repeated item counted once with the sum of
// its slots), the layout of plates, lines and headers in the recommended
// area and the tabs, the preselected pack's tab and scroll, the claim with
// its item-get presentation (counted in the cloud before anything is
// granted), a refused and a failed claim, and the seen list.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/event_system.h"
#include "platform/ui/raycast.h"
#include "shop/shop_settings.h"
#include "shop/ui_dialog_room_item_detail.h"
#include "tests/shop/shop_fixture.h"
#include "ui/script_finger.h"

namespace {

using namespace shoptest;
using Info = DialogMenuShopCollectData::Info;

// Packs: 1 free once a day, large, recommended, in the other-items tab,
// listing kPower1 in two slots; 2 free without limit, small, other items;
// 3..6 small room packs without headers (6 not free); 7 and 8 small room packs under
// two headers; 9 a large outfit pack; 10 of size 3; 65 never shown.
constexpr int64_t kStart = 20260101000000;

class PackShopTest : public ShopFixture {
protected:
    UIDialogShop* packs = nullptr;

    void SetUp() override
    {
        auto pack = [](int id, int limit, int free, int recommend, int tab, int priority, const char* header, int size,
                       std::vector<int> items, std::vector<int> nums) {
            items.resize(5, 0);
            nums.resize(5, 0);
            return json::array({id,
                                "PACK_" + std::to_string(id),
                                "Pack/p" + std::to_string(id),
                                limit,
                                free,
                                recommend,
                                tab,
                                priority,
                                header,
                                size,
                                items[0],
                                items[1],
                                items[2],
                                items[3],
                                items[4],
                                nums[0],
                                nums[1],
                                nums[2],
                                nums[3],
                                nums[4]});
        };
        packRows = json::array({
            pack(1, 1, 1, 1, 3, 1, "H_FREE", 1, {kPower1, kCrystal, kPower1}, {1, 10, 2}),
            pack(2, 0, 1, 0, 3, 2, "", 2, {kNoteGain}, {1}),
            pack(3, 0, 1, 0, 1, 3, "", 2, {kNoteGain}, {1}),
            pack(4, 0, 1, 0, 1, 4, "", 2, {kNoteGain}, {1}),
            pack(5, 0, 1, 0, 1, 5, "", 2, {kNoteGain}, {1}),
            pack(6, 0, 0, 0, 1, 6, "", 2, {kNoteGain}, {1}),
            pack(7, 0, 1, 0, 1, 7, "H_A", 2, {kNoteGain}, {1}),
            pack(8, 0, 1, 0, 1, 8, "H_B", 2, {kNoteGain}, {1}),
            pack(9, 0, 1, 0, 2, 9, "", 1, {kOutfit}, {1}),
            pack(10, 0, 1, 0, 3, 10, "", 3, {kNoteGain}, {1}),
            pack(65, 0, 1, 0, 1, 0, "", 2, {kNoteGain}, {1}),
        });
        ShopFixture::SetUp();
        for (const auto& row : packRows) {
            RegisterPackPlateTemplate(eng, row[2].get<std::string>(), row[9].get<int>() == 1);
        }
    }

    void PutOnSale(std::vector<int> ids, int64_t start = kStart)
    {
        std::vector<PurchaseShopManager::LineUpEntry> lineUp;
        for (int id : ids) {
            lineUp.push_back({id, id, start, false});
        }
        PurchaseShopManager::SetPurchaseShopData(lineUp);
    }

    void OpenPacks(std::vector<std::string> args = {})
    {
        packs = OpenDialog<UIDialogShop>("UIDialogShop", std::move(args));
        ASSERT_NE(packs, nullptr);
        UntilSelectable(packs);
        Frames(10);
        ASSERT_EQ(packs->GetSelectMode(), UIDialogShop::SelectMode::Normal);
    }

    // The names of the objects laid out on a tab's page (or the
    // recommended area, -1), in order.
    std::vector<std::string> Laid(int tab) const
    {
        std::vector<std::string> names;
        engine::SceneObject* parent = tab < 0 ? packs->m_Content.Get() : nullptr;
        if (tab >= 0) {
            for (auto* c : packs->m_Content->GetTransform().Children()) {
                if (c->GetSceneObject().Name() == "DialogShopTabContent" + std::to_string(tab)) {
                    parent = &c->GetSceneObject();
                }
            }
        }
        for (auto* c : parent->GetTransform().Children()) {
            const std::string& n = c->GetSceneObject().Name();
            if (n.rfind("DialogShopTab", 0) != 0) {
                names.push_back(n.substr(0, n.find("(Clone)")));
            }
        }
        return names;
    }

    void PressClaim(int packId, int tab)
    {
        engine::SceneObject* plate = packs->FindPlate(packId, tab);
        ASSERT_NE(plate, nullptr) << packId;
        QX::ZLUI::TouchButton* button = nullptr;
        if (auto* large = plate->GetComponent<DialogShopLargePlate>()) {
            button = large->m_ButtonInfo.m_TouchButton.Get();
        } else if (auto* small = plate->GetComponent<DialogShopSmallOne>()) {
            button = small->m_ButtonInfo.m_TouchButton.Get();
        }
        ASSERT_NE(button, nullptr);
        button->onClicked.Invoke(&button->GetSceneObject(), nullptr);
        Frames(40);
    }

    std::vector<Opened> OpenedOf(const std::string& name) const
    {
        std::vector<Opened> out;
        std::copy_if(opened.begin(), opened.end(), std::back_inserter(out),
                     [&name](const Opened& o) { return o.name == name; });
        return out;
    }
};

// ---- records -------------------------------------------------------------------------------

TEST_F(PackShopTest, ARecordListsEachItemOnceWithTheSumOfItsSlotsAndTakesItsPlateSize)
{
    PutOnSale({1, 2, 10});
    const auto* one = PurchaseShopManager::GetOnSaleData(1);
    ASSERT_NE(one, nullptr);
    const Info info = DialogMenuShopCollectData::MakeInfo(*one);
    EXPECT_EQ(info.m_ItemIdTbl, (std::vector<int>{kPower1, kCrystal}));
    EXPECT_EQ(info.m_ItemNumTbl, (std::vector<int>{3, 10}));
    EXPECT_EQ(one->ItemList().at(kPower1), 3) << "the grant gives the same sum";
    EXPECT_EQ(info.m_ButtonType, DialogMenuShopCollectData::ButtonType::Large);
    EXPECT_EQ(DialogMenuShopCollectData::MakeInfo(*PurchaseShopManager::GetOnSaleData(10)).m_ButtonType,
              DialogMenuShopCollectData::ButtonType::Small);
}

// ---- layout --------------------------------------------------------------------------------

TEST_F(PackShopTest, PlatesLinesAndHeadersAreLaidOutByTabAndARecommendedPackShowsTwice)
{
    PutOnSale({1, 2, 3, 4, 5, 6, 7, 8, 10, 65});
    OpenPacks();
    EXPECT_EQ(Laid(-1), (std::vector<std::string>{"DialogShopHeader", "Large:1:Pack/p1"}));
    // Four small packs without headers: a line of three and a line of one;
    // two small packs under different headers: two lines under them. 65 is
    // never shown.
    EXPECT_EQ(Laid(0),
              (std::vector<std::string>{"Small:3:Pack/p3,4,5", "Small:6:Pack/p6", "DialogShopHeader", "Small:7:Pack/p7",
                                        "DialogShopHeader", "Small:8:Pack/p8"}));
    // The outfit tab has no pack: the empty-tab plate and no marker.
    EXPECT_EQ(Laid(1), (std::vector<std::string>{"DialogShopNothingInTab"}));
    EXPECT_FALSE(packs->TabTop()->IsTabNewMarker(1));
    EXPECT_TRUE(packs->TabTop()->IsTabNewMarker(2)) << "the other-items tab has new packs";
    EXPECT_EQ(packs->TabPacks(2), (std::vector<int>{1, 2, 10}));
    EXPECT_EQ(packs->CurrentTab(), 0);
}

TEST_F(PackShopTest, APlateBelowTheWindowIsReachedByDraggingTheList)
{
    engine::CreateObject("EventSystem")->AddComponent<engine::ui::EventSystem>();
    PutOnSale({1, 2, 3, 4, 5, 6, 7, 8, 10});
    OpenPacks();
    ASSERT_EQ(packs->CurrentTab(), 0);
    engine::SceneObject* plate = packs->FindPlate(8, 0);
    ASSERT_NE(plate, nullptr);
    engine::SceneObject& claim =
        plate->GetComponent<DialogShopSmallOne>()->m_ButtonInfo.m_TouchButton->GetSceneObject();
    engine::Vector2 at;
    EXPECT_THAT(finger::WhyUntouchable(claim, at), ::testing::HasSubstr("scroll it into view"));
    // The first plate stands at the window's top.
    const engine::Rect window = engine::ui::ScreenRectOf(*packs->m_ScrollView);
    const engine::Rect first = engine::ui::ScreenRectOf(*packs->FindPlate(1, -1));
    EXPECT_FLOAT_EQ(first.yMax(), window.yMax() - 60 - 10) << "below the recommended header";
    // A drag up from the middle of the window brings the last line in.
    const engine::Vector2 middle{window.x + 0.5f * window.width, window.y + 0.5f * window.height};
    finger::Drag(middle, {middle.x, middle.y + 200}, 10);
    finger::Drag(middle, {middle.x, middle.y + 200}, 10);
    finger::Drag(middle, {middle.x, middle.y + 200}, 10);
    finger::Drag(middle, {middle.x, middle.y + 200}, 10);
    finger::Drag(middle, {middle.x, middle.y + 200}, 10);
    EXPECT_EQ(finger::WhyUntouchable(claim, at), "");
    // No further than the list's end: the tab's last line ends at the window's bottom.
    const engine::Rect content = engine::ui::ScreenRectOf(*packs->m_Content);
    EXPECT_FLOAT_EQ(content.y, window.y);
}

// Each tab's button has a name of its own, so a finger (or the tutorial)
// finds tab 2's button by its path and a tap on it selects tab 2, not
// whichever tab's button a shared name finds first.
TEST_F(PackShopTest, EachTabsButtonIsFoundByItsOwnNameAndATapSelectsThatTab)
{
    engine::CreateObject("EventSystem")->AddComponent<engine::ui::EventSystem>();
    PutOnSale({1, 3, 9});
    OpenPacks();
    ASSERT_EQ(packs->CurrentTab(), 0);
    const engine::Transform& strip = packs->TabTop()->GetSceneObject().GetTransform();
    for (int tab : {1, 2, 0}) {
        SCOPED_TRACE(tab);
        const engine::Transform* holder = strip.Find("DialogShopTab" + std::to_string(tab + 1));
        ASSERT_NE(holder, nullptr);
        const std::string name = "UIDialogButton" + std::to_string(tab);
        const engine::Transform* button = holder->Find(name);
        ASSERT_NE(button, nullptr) << name;
        std::string error;
        ASSERT_TRUE(finger::Tap(button->GetSceneObject(), error)) << error;
        Frames(5);
        EXPECT_EQ(packs->CurrentTab(), tab);
    }
}

TEST(PackShopScroll, ThePreselectedPlateIsCentredAndTheTargetClampedToTheList)
{
    struct Case {
        float centre, end, view, spacing, target;
    };
    const Case cases[] = {
        {1000, 3000, 500, 10, 750},  // centred
        {100, 3000, 500, 10, 0},     // near the top: 0
        {2900, 3000, 500, 10, 2490}, // near the end: end - (view + spacing)
        {250, 3000, 500, 10, 0},     // exactly half a view down
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(PackShopScrollTarget(c.centre, c.end, c.view, c.spacing), c.target) << c.centre;
    }
}

TEST_F(PackShopTest, APreselectedPackSelectsItsTabAndScrollsToItsLine)
{
    PutOnSale({1, 2, 3, 4, 5, 6, 7, 8, 10});
    OpenPacks({"5"});
    EXPECT_EQ(packs->CurrentTab(), 0);
    // Pack 5 is the third plate of the first small line. Above the line:
    // the recommended header (60) and plate (300) and the tab strip (100),
    // each with 10 of spacing; a line is 200 tall. A plate added to a line
    // takes its centre from the height already past that line, so the point
    // one spacing and half a line below the line's end is centred.
    const float lineTop = 60 + 10 + 300 + 10 + 100 + 10;
    const float end = lineTop + 4 * (200 + 10) + 2 * (60 + 10);
    EXPECT_FLOAT_EQ(packs->FirstScrollY(), PackShopScrollTarget(lineTop + 210 + 100, end, 500, 10));
    EXPECT_FLOAT_EQ(packs->FirstScrollY(), 550.0f);
    EXPECT_GT(packs->FirstScrollY(), 0.0f);

    // A pack not on sale: the first tab, at the top.
    auto* again = OpenDialog<UIDialogShop>("UIDialogShop", {"9"});
    ASSERT_NE(again, nullptr);
    UntilSelectable(again);
    Frames(10);
    EXPECT_EQ(again->CurrentTab(), 0);
    EXPECT_FLOAT_EQ(again->FirstScrollY(), 0.0f);
}

// ---- the claim -----------------------------------------------------------------------------

TEST_F(PackShopTest, AClaimIsCountedInTheCloudGrantedSavedPresentedItemByItemAndTheListRebuilt)
{
    PutOnSale({1, 2});
    OpenPacks();
    PressClaim(1, -1);
    // One item-get per item of the pack, in slot order, with the sums.
    ASSERT_EQ(OpenedOf("UIDialogItemGet").size(), 1u);
    EXPECT_EQ(OpenedOf("UIDialogItemGet")[0].args, (std::vector<std::string>{std::to_string(kPower1), "0", "3"}));
    CloseFrontStandIn();
    ASSERT_EQ(OpenedOf("UIDialogItemGet").size(), 2u);
    EXPECT_EQ(OpenedOf("UIDialogItemGet")[1].args, (std::vector<std::string>{std::to_string(kCrystal), "0", "10"}));
    CloseFrontStandIn();
    Frames(10);
    // Counted and saved.
    EXPECT_FALSE(Connection::IsFreePurchaseItemReceived(1));
    ASSERT_EQ(M::Load(), M::DataError::NoError);
    EXPECT_EQ(M::GetGameItemNum(kPower1), 3);
    EXPECT_EQ(M::GetGameItemNum(kCrystal), 10);
    // Pack 1 was once a day: the rebuilt list no longer has it.
    EXPECT_EQ(packs->GetSelectMode(), UIDialogShop::SelectMode::Normal);
    EXPECT_EQ(packs->FindPlate(1, -1), nullptr);
    EXPECT_EQ(packs->TabPacks(2), (std::vector<int>{2}));
    EXPECT_EQ(packs->CurrentTab(), 0) << "the tab selected at the claim";
}

TEST_F(PackShopTest, ASecondClaimOfAOnceADayPackIsRefusedAndGrantsNothing)
{
    PutOnSale({1});
    OpenPacks();
    // A plate set up before the first claim, pressed again after it.
    const Info record = packs->FindPlate(1, -1)->GetComponent<DialogShopLargePlate>()->GetInfo();
    PressClaim(1, -1);
    CloseFrontStandIn();
    CloseFrontStandIn();
    Frames(10);
    const std::vector<uint8_t> before = SaveFileBytes();
    packs->Buy(record, nullptr, nullptr);
    Frames(5);
    ASSERT_FALSE(OpenedOf("UIDialogTrellNormalOK").empty());
    EXPECT_EQ(OpenedOf("UIDialogTrellNormalOK").back().message, "UI_OUTGAME_SHOP_PURCHASE_LIMIT_TEXT");
    EXPECT_EQ(OpenedOf("UIDialogItemGet").size(), 2u);
    EXPECT_EQ(M::GetGameItemNum(kPower1), 3);
    EXPECT_EQ(SaveFileBytes(), before);
    CloseFrontStandIn();
    EXPECT_EQ(packs->GetSelectMode(), UIDialogShop::SelectMode::Normal);
}

TEST_F(PackShopTest, ALineupHandedOverWhileTheShopIsOpenLeavesItsPlatesWhole)
{
    PutOnSale({1});
    OpenPacks();
    // The next login chain's line-up replaces every row the plates were
    // set up from.
    PutOnSale({2});
    PutOnSale({});
    const DialogShopLargePlate* plate = packs->FindPlate(1, -1)->GetComponent<DialogShopLargePlate>();
    ASSERT_NE(plate->GetInfo().m_Data, nullptr);
    EXPECT_EQ(plate->GetInfo().m_Data->ID, 1);
    EXPECT_EQ(plate->GetInfo().m_Data->Address, "Pack/p1");
    PressClaim(1, -1);
    ASSERT_EQ(OpenedOf("UIDialogItemGet").size(), 1u);
    EXPECT_EQ(OpenedOf("UIDialogItemGet")[0].args[0], std::to_string(kPower1));
}

TEST_F(PackShopTest, AFailedClaimLeavesTheSaveFileAsItWasAndSaysSo)
{
    PutOnSale({1});
    OpenPacks();
    ASSERT_EQ(M::Save(), M::DataError::NoError);
    const std::vector<uint8_t> before = SaveFileBytes();
    ASSERT_FALSE(before.empty());
    vesktest::FailNextWrites(1);
    PressClaim(1, -1);
    Frames(10);
    EXPECT_TRUE(OpenedOf("UIDialogItemGet").empty());
    ASSERT_FALSE(OpenedOf("UIDialogTrellNormalOK").empty());
    EXPECT_EQ(OpenedOf("UIDialogTrellNormalOK").back().title, "UI_OUTGAME_SHOP_CANCEL_HEADER");
    EXPECT_EQ(OpenedOf("UIDialogTrellNormalOK").back().message, "UI_OUTGAME_SHOP_CANCEL_TEXT");
    EXPECT_EQ(SaveFileBytes(), before);
    EXPECT_EQ(M::GetGameItemNum(kPower1), 0);
    EXPECT_TRUE(Connection::IsFreePurchaseItemReceived(1)) << "still claimable";
    CloseFrontStandIn();
    EXPECT_EQ(packs->GetSelectMode(), UIDialogShop::SelectMode::Normal);
}

TEST_F(PackShopTest, APackWithAnOutfitThePlayerHasIsRefusedBeforeAnythingIsSent)
{
    Given({{"cloth_list", {kOutfit}}});
    PutOnSale({9});
    OpenPacks();
    packs->m_Content->GetTransform(); // the outfit tab
    auto* tabs = packs->TabTop()->m_DialogTabController.Get();
    tabs->SelectTab(1, false);
    PressClaim(9, 1);
    ASSERT_FALSE(OpenedOf("UIDialogTrellNormalOK").empty());
    EXPECT_EQ(OpenedOf("UIDialogTrellNormalOK").back().message, "UI_OUTGAME_SHOP_ITEM_OVER");
    EXPECT_TRUE(Connection::IsFreePurchaseItemReceived(9));
    EXPECT_TRUE(OpenedOf("UIDialogItemGet").empty());
}

TEST_F(PackShopTest, ALargePlatesDescriptionButtonExplainsItsPack)
{
    PutOnSale({1});
    OpenPacks();
    engine::SceneObject* plate = packs->FindPlate(1, -1);
    ASSERT_NE(plate, nullptr);
    DialogShopDescriptionButton* about = nullptr;
    for (auto* c : plate->GetTransform().Children()) {
        about = about ? about : c->GetSceneObject().GetComponent<DialogShopDescriptionButton>();
    }
    ASSERT_NE(about, nullptr);
    auto* button = about->GetSceneObject().GetComponent<QX::ZLUI::TouchButton>();
    button->onClicked.Invoke(&button->GetSceneObject(), nullptr);
    ASSERT_FALSE(OpenedOf("UIDialogTrellNormalOK").empty());
    EXPECT_EQ(OpenedOf("UIDialogTrellNormalOK").back().title, "ShopDesc_HEADER");
    EXPECT_EQ(OpenedOf("UIDialogTrellNormalOK").back().message, "ShopDesc_1");
    EXPECT_EQ(about->m_Id, 1);
}

// A room item's picture in a plate opens that item's detail: a piece shows
// its room item; an id with no room row opens nothing.
TEST_F(PackShopTest, APlatesRoomPictureOpensItsItemsDetail)
{
    RegisterRoomItemDetailTemplates(eng);
    RegisterPackPlateTemplate(eng, "Pack/p1", true, {kRarePiece, kLowRoom, kPower1});
    engine::CreateObject("EventSystem")->AddComponent<engine::ui::EventSystem>();
    PutOnSale({1});
    OpenPacks();
    engine::SceneObject* plate = packs->FindPlate(1, -1);
    ASSERT_NE(plate, nullptr);
    struct Case {
        const char* picture;
        int detailOf; // 0: no detail opens
        int rarity;
    };
    for (const Case& c : {Case{"RoomIcon1", kRareRoom, 3}, Case{"RoomIcon2", kLowRoom, 1}, Case{"RoomIcon3", 0, 0}}) {
        SCOPED_TRACE(c.picture);
        const engine::Transform* picture = plate->GetTransform().Find(c.picture);
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(picture->GetSceneObject().GetComponent<DialogShopRoomIcon>(), nullptr);
        std::string error;
        ASSERT_TRUE(finger::Tap(picture->GetSceneObject(), error)) << error;
        Frames(5);
        auto* detail = Front<UIDialogRoomItemDetail>();
        if (c.detailOf == 0) {
            EXPECT_EQ(detail, nullptr);
            continue;
        }
        ASSERT_NE(detail, nullptr);
        ASSERT_NE(detail->GetParamsExtra(), nullptr);
        EXPECT_EQ(detail->GetParamsExtra()->m_ItemId, c.detailOf);
        EXPECT_EQ(detail->GetParamsExtra()->m_Rarity, c.rarity);
        EXPECT_EQ(detail->GetParamsExtra()->m_BlockSizeX, c.detailOf == kRareRoom ? 2 : 1);
        UntilSelectable(detail);
        detail->SelectDecide();
        Frames(60);
        ASSERT_EQ(Front<UIDialogRoomItemDetail>(), nullptr);
        EXPECT_EQ(packs->GetSelectMode(), UIDialogShop::SelectMode::Normal) << "closing does nothing more";
    }
}

// ---- the seen list -------------------------------------------------------------------------

TEST_F(PackShopTest, APackSeenIsNewAgainWhenPutOnSaleWithALaterStart)
{
    PutOnSale({6});
    EXPECT_TRUE(UIDialogShop::IsNewIcon(6));
    EXPECT_TRUE(UIDialogShop::CheckIsNewIcon());
    OpenPacks(); // tab 0 shows pack 6
    EXPECT_FALSE(UIDialogShop::IsNewIcon(6));
    EXPECT_FALSE(UIDialogShop::CheckIsNewIcon());
    PutOnSale({6}, kStart + 1000000);
    EXPECT_TRUE(UIDialogShop::IsNewIcon(6));
}

TEST_F(PackShopTest, AFreeSmallPackKeepsItsMarkAndTheBadgeWhileItCanBeClaimed)
{
    PutOnSale({3});
    OpenPacks();
    auto* plate = packs->FindPlate(3, 0)->GetComponent<DialogShopSmallOne>();
    ASSERT_NE(plate, nullptr);
    EXPECT_TRUE(plate->IsNewIcon());
    EXPECT_TRUE(UIDialogShop::IsNewIcon(3)) << "a free small pack is never recorded as seen";
    EXPECT_TRUE(UIDialogShop::CheckIsNewIcon());
}

// ---- the settings --------------------------------------------------------------------------

TEST_F(PackShopTest, TheIgnoreAndHiddenListsComeFromTheSettingsFile)
{
    const std::string path = os::FileSystem::PersistentDataPath() + "/shop.json";
    struct Case {
        const char* text;
        bool ok;
        std::vector<int> ignore, hidden;
    };
    const Case cases[] = {
        {R"({"ignore_pack_ids": [2], "hidden_pack_ids": [3]})", true, {2}, {3}},
        {R"({"hidden_pack_ids": []})", true, {2}, {}},
        {R"({"ignore_pack_ids": "2"})", false, {2}, {}},
        {R"({"ignore_pack_ids": [1.5]})", false, {2}, {}},
        {R"([1])", false, {2}, {}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(os::FileSystem::WriteAllText(path, c.text));
        std::string error;
        EXPECT_EQ(ShopSettings::Load(path, error), c.ok) << c.text;
        EXPECT_EQ(error.empty(), c.ok) << c.text;
        EXPECT_EQ(Const::DataPatcher().SHOP_IGNORE_ID, c.ignore) << c.text;
        EXPECT_EQ(UIDialogShop::ForeignOnly(), c.hidden) << c.text;
    }
    // The lists at work: 2 filed apart, 3 on sale but never laid out.
    ASSERT_TRUE(os::FileSystem::WriteAllText(path, cases[0].text));
    std::string read;
    ASSERT_TRUE(ShopSettings::Load(path, read));
    PutOnSale({2, 3, 4});
    EXPECT_EQ(PurchaseShopManager::IgnoreList(), (std::vector<int>{2}));
    OpenPacks();
    EXPECT_EQ(packs->TabPacks(0), (std::vector<int>{4}));
    std::string error;
    EXPECT_TRUE(ShopSettings::Load(path + ".none", error)) << "no file keeps what is set";
    Const::DataPatcher().SHOP_IGNORE_ID.clear();
    UIDialogShop::ForeignOnly() = {65};
}

} // namespace
