// Where an outfit is obtained (the master value and the two patch lists),
// and the outfit icon's badge and marks.
#include <gtest/gtest.h>

#include "core/const.h"
#include "tests/ui/data_widget_fixture.h"
#include "ui/ui_cloth_item_icon.h"

namespace uitest {
namespace {

constexpr int kShopCostume = 601000002;    // sold in the pack shop
constexpr int kSpecialCostume = 601000003; // a special distribution

class ClothItemIconTest : public DataWidgetTest {
protected:
    // The base SetUp calls this before the database starts, so this table replaces the base one,
    // which has a single outfit and no GetLocation column.
    void Author() override
    {
        clothTable = Table({"ID", "Genre", "GetLocation", "Address"},
                           json::array({{kCostume, 6, 0, "Cloth/601000001"},
                                        {kShopCostume, 6, 1, "Cloth/601000002"},
                                        {kSpecialCostume, 6, 2, "Cloth/601000003"}}));
    }
    void TearDown() override
    {
        // The patch lists are shared state, so entries left by one test would shift the locations
        // read in the next.
        Const::DataPatcher().CLOTH_LOCATION_DEFAULT_TO_SHOP.clear();
        Const::DataPatcher().CLOTH_LOCATION_SHOP_TO_DEFAULT.clear();
        DataWidgetTest::TearDown();
    }
};

TEST_F(ClothItemIconTest, ThePatchListsMoveOnlyTheLocationTheyName)
{
    auto& patch = Const::DataPatcher();
    EXPECT_EQ(UIClothItemLocation::GetLocation(kCostume), 0);
    EXPECT_EQ(UIClothItemLocation::GetLocation(kShopCostume), 1);
    EXPECT_EQ(UIClothItemLocation::GetLocation(kSpecialCostume), 2);
    EXPECT_EQ(UIClothItemLocation::GetLocation(609999999), 0) << "no row";
    // Both lists also name outfits they must leave alone. kShopCostume goes from 1 to 0 and
    // kCostume from 0 to 1. kCostume is in both lists and still ends at 1, so the first list does
    // not turn the second list's result back. kSpecialCostume is in both too and keeps its 2.
    patch.CLOTH_LOCATION_SHOP_TO_DEFAULT = {kShopCostume, kCostume, kSpecialCostume};
    patch.CLOTH_LOCATION_DEFAULT_TO_SHOP = {kCostume, kSpecialCostume};
    EXPECT_EQ(UIClothItemLocation::GetLocation(kShopCostume), 0);
    EXPECT_EQ(UIClothItemLocation::GetLocation(kCostume), 1);
    EXPECT_EQ(UIClothItemLocation::GetLocation(kSpecialCostume), 2) << "a special distribution is never moved";
}

TEST_F(ClothItemIconTest, TheBadgeShowsOnlyWithAStyleForItsType)
{
    auto* icon = MakeWidget<UIClothItemIcon>("UIClothItemIcon");
    ASSERT_NE(icon, nullptr);
    // Setup alone leaves the badge hidden, even for an outfit sold in the shop; it takes a message
    // call to show it.
    icon->Setup(kShopCostume, nullptr, 7, 0, false, false, false);
    EXPECT_FALSE(icon->m_UIClothLowerText->IsShown());
    icon->SetMessageProducts();
    EXPECT_TRUE(icon->m_UIClothLowerText->IsShown());
    EXPECT_EQ(icon->m_UIClothLowerText->MessageKey(), UIClothLowerText::PRODUCTS_MESSAGE_KEY);
    // Without a style for its type the badge hides, label or not.
    icon->m_UIClothLowerText->m_LowerBadgeInfoList.clear();
    // The badge was visible when the styles were emptied, so this also checks that a later message
    // call hides it again.
    icon->SetMessageSpecial();
    EXPECT_FALSE(icon->m_UIClothLowerText->IsShown());
    icon->SetMessageHave();
    EXPECT_FALSE(icon->m_UIClothLowerText->IsShown());
}

TEST_F(ClothItemIconTest, AWornOutfitShowsItsMarkAndAnUntouchableIconTakesNoTouch)
{
    auto* icon = MakeWidget<UIClothItemIcon>("UIClothItemIcon");
    icon->Setup(kCostume, nullptr, 0, 2, true, true, false);
    EXPECT_TRUE(icon->m_UIEquipIcon->ActiveSelf());
    EXPECT_FALSE(icon->m_NewIconTop->ActiveSelf());
    EXPECT_FALSE(icon->m_GrayItemMaskObject->ActiveSelf());
    EXPECT_TRUE(icon->IsComplete()) << "an outfit has no pieces";
    icon->SetTouchable(false);
    EXPECT_FALSE(icon->IsTouchable());
}

} // namespace
} // namespace uitest
