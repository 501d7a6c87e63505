// The room item icon's parts by pieces, rarity and ownership, its catalogue
// record, and the companions (taste label, floor badge, footprint label).
#include <gtest/gtest.h>

#include "tests/ui/data_widget_fixture.h"
#include "ui/room_item_collect_data.h"
#include "ui/ui_room_item_icon.h"

namespace uitest {
namespace {

// Sets up room item icons from a small hand-written master table and checks which of their parts
// show. The items differ in rarity, pieces needed, sub-category and size, and the tests add the
// piece count, ownership and floor. Results are read from the widgets themselves, through active
// flags, sprite names and label keys with their arguments. The same rows also feed the catalogue
// record and the footprint label, so changing a cell can move the expected values of several
// tests.
constexpr int kVase = 106000005;   // rarity 3, 5 pieces a completion, taste 7, 2 x 3 cells
constexpr int kDesign = 101000009; // a room design (sub-category 1), 4 x 4

class RoomItemIconTest : public DataWidgetTest {
protected:
    void Author() override
    {
        // Cells match the column names by position, so a new column needs a value in the same
        // place in all five rows. In the vase's row ConvertNum is 5, Rare is 3 and the block is 2
        // by 3.
        tables["MasterRoomItem"] = {
            Table({"ID", "Genre", "Category", "SubCategory", "ItemName", "ConvertNum", "Colors", "Rare", "BlockW",
                   "BlockH", "VeskMark", "Address"},
                  json::array({{kChair, 1, 1, 7, "NAME_CHAIR", 1, "3,1", 1, 1, 1, 0, "RoomItem/107000001"},
                               {kRug, 1, 2, 8, "NAME_RUG", 1, "", 2, 2, 2, 0, "RoomItem/108000001"},
                               {kLamp, 1, 3, 6, "NAME_LAMP", 10, "", 3, 1, 1, 1, "RoomItem/106000003"},
                               {kVase, 1, 7, 6, "NAME_VASE", 5, "", 3, 2, 3, 0, "RoomItem/106000005"},
                               {kDesign, 1, 99, 1, "NAME_DESIGN", 1, "", 2, 4, 4, 0, "RoomItem/101000009"}}))};
    }
    UIRoomItemIcon* Icon() { return MakeWidget<UIRoomItemIcon>("UIRoomItemIcon"); }
    // Counts the lit pips: a pip must be both active and drawn with the enabled sprite, since an
    // unlit pip can be active too.
    static int PipsOn(const UIRoomItemIcon& icon)
    {
        int on = 0;
        for (const auto& pip : icon.m_UIUnlockLevelIcon->m_IconImages) {
            on += pip->GetSceneObject().ActiveSelf() && pip->Sprite() == icon.m_UIUnlockLevelIcon->m_IconEnableSprite;
        }
        return on;
    }
    // True when at least one pip is active, lit or not. With 5 pieces of 5 the pips show while
    // PipsOn still gives 0.
    static bool PipsShown(const UIRoomItemIcon& icon)
    {
        for (const auto& pip : icon.m_UIUnlockLevelIcon->m_IconImages) {
            if (pip->GetSceneObject().ActiveSelf()) {
                return true;
            }
        }
        return false;
    }
};

// One row of the table below: the first five fields go into the icon, the rest are what it must
// show. An empty meterArgs means that the arguments are not compared.
struct IconCase {
    const char* name;
    int item;
    int pieces;
    bool owned;
    bool completeByNumber;
    // What shows: the meter (and its label and arguments), the piece mark, the pips.
    bool meter;
    const char* meterLabel;
    std::vector<std::string> meterArgs;
    bool pieceMark;
    bool pips;
    int pipsOn;
    int unlockLevel;
};

TEST_F(RoomItemIconTest, PiecesRarityAndOwnershipDecideTheParts)
{
    const char* kCount = UIPieceMeter::ICON_PIECE_METER_FORMAT_MESSAGE_KEY;
    const char* kComplete = UIPieceMeter::ICON_PIECE_METER_COMPLETE_MESSAGE_KEY;
    const char* kNotGot = UIPieceMeter::ICON_PIECE_METER_NOT_GOTTON_MESSAGE_KEY;
    // The vase needs 5 pieces a completion. The first completion brings the pips, and each one
    // after it lights a pip: 10 / 5 - 1 = 1 and 15 / 5 - 1 = 2. At the last level the meter shows
    // its complete label, or "5 of 5" when completion is shown by number. A count of -1 is drawn
    // as 0 pieces.
    const std::vector<IconCase> cases = {
        // need 5: 4 pieces collect on, 5 complete (the meter starts again at 0),
        // 10 reach the first unlock, 15 the last.
        {"4 of 5", kVase, 4, true, false, true, kCount, {"4", "5"}, true, false, 0, 0},
        {"5 of 5", kVase, 5, true, false, true, kCount, {"0", "5"}, false, true, 0, 0},
        {"10 of 5", kVase, 10, true, false, true, kCount, {"0", "5"}, false, true, 1, 1},
        {"15 of 5", kVase, 15, true, false, true, kComplete, {}, false, true, 2, 2},
        {"15 of 5, complete by number", kVase, 15, true, true, true, kCount, {"5", "5"}, false, true, 2, 2},
        {"no count given", kVase, -1, true, false, true, kCount, {"0", "5"}, true, false, 0, 0},
        {"not owned", kVase, 0, false, false, true, kNotGot, {}, false, false, 0, 0},
        {"rarity 2, owned", kRug, 1, true, false, false, "", {}, false, false, 0, 0},
    };
    for (const IconCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a fresh icon, destroyed at the end of the loop, so no part left on by one
        // row can satisfy the next.
        UIRoomItemIcon* icon = Icon();
        ASSERT_NE(icon, nullptr);
        icon->Setup(TrellDatabase::GetRoomItemData(c.item), nullptr, c.pieces, 0, c.owned, 0, c.completeByNumber);
        const UIPieceMeter& meter = *icon->m_UIPieceMeter;
        EXPECT_EQ(meter.GetSceneObject().ActiveSelf(), c.meter);
        if (c.meter) {
            EXPECT_EQ(meter.m_MeterText->label().value_or(""), c.meterLabel);
            if (!c.meterArgs.empty()) {
                EXPECT_EQ(meter.m_MeterText->m_args, c.meterArgs);
            }
        }
        EXPECT_EQ(icon->m_PartsIconTop->ActiveSelf(), c.pieceMark);
        EXPECT_EQ(PipsShown(*icon), c.pips);
        EXPECT_EQ(PipsOn(*icon), c.pipsOn);
        EXPECT_EQ(icon->GetData().m_UnlockLevel, c.unlockLevel);
        engine::Destroy(&icon->GetSceneObject());
    }
}

TEST_F(RoomItemIconTest, ANotOwnedItemShowsGreyStars)
{
    UIRoomItemIcon* icon = Icon();
    icon->Setup(TrellDatabase::GetRoomItemData(kVase), nullptr, 0, 0, false, 0, false);
    for (const auto& star : icon->m_UIRarityIconCtrl->m_UIRarityIconTable) {
        // Stars that are switched off are passed over, as their sprite is never seen.
        if (star->GetSceneObject().ActiveSelf()) {
            EXPECT_EQ(star->m_IconImage->Sprite(), star->m_RarityIconWhiteSprite);
        }
    }
}

TEST_F(RoomItemIconTest, TheUnlockLevelCountsCompletionsPastTheFirst)
{
    // The level is now / need - 1, kept within 0 and 2. So 19 of 10 gives 0, 20 gives 1, and 45
    // would give 3 but stops at 2. A need of 0 gives 0 instead of dividing by it.
    const std::vector<std::tuple<int, int, int>> cases = {{10, 10, 0}, {19, 10, 0}, {20, 10, 1}, {30, 10, 2},
                                                          {45, 10, 2}, {0, 10, 0},  {-1, 10, 0}, {5, 0, 0}};
    for (const auto& [now, need, level] : cases) {
        EXPECT_EQ(UIRoomItemIcon::CalcUnlockLevel(now, need), level) << now << " of " << need;
    }
}

TEST_F(RoomItemIconTest, TheCatalogueRecordComesFromTheMasterRow)
{
    // With 12 pieces at 5 a completion, 12 / 5 - 1 gives unlock level 1: complete, but short of
    // the 15 pieces that the last level takes.
    const DialogRoomItemCollectData::Info info(kVase, 12);
    EXPECT_EQ(info.m_Name, "NAME_VASE");
    // The 7 in the key is the row's Category cell; the sub-category checked next is a separate
    // column.
    EXPECT_EQ(info.m_Taste, "ROOMITEM_TASTE_NAME_7_MESSAGE_KEY") << "a taste without its own constant";
    EXPECT_EQ(info.m_SubCategory, 6);
    EXPECT_EQ(info.m_BlockSizeX, 2);
    EXPECT_EQ(info.m_BlockSizeY, 3);
    EXPECT_EQ(info.m_PieceNeed, 5);
    EXPECT_EQ(info.m_UnlockLevel, 1);
    EXPECT_EQ(info.m_ColorType, DialogRoomItemCollectData::ColorType::DarkBrown);
    EXPECT_FALSE(info.m_HasTakeDate);
    EXPECT_TRUE(info.IsComplete());
    EXPECT_FALSE(info.IsLastComplete());
    // The icon set up from it reports the record on a tap and sorts by its name.
    UIRoomItemIcon* icon = Icon();
    icon->Setup(info, nullptr, 3, true, 2, false);
    // The piece count is the 12 of the record; the 3 passed to Setup does not replace it.
    EXPECT_EQ(icon->GetData().m_PieceNow, 12);
    EXPECT_EQ(icon->GetName(), "NAME_VASE") << "a label without a text sorts as itself";
    EXPECT_EQ(icon->m_UIFloorIcon->Floor(), 2);
    EXPECT_EQ(icon->m_UIFloorIcon->m_IconImage->Sprite(), "ui_floor_2");
}

TEST_F(RoomItemIconTest, FloorZeroHidesTheBadgeAndADesignHidesItsFootprint)
{
    UIRoomItemIcon* icon = Icon();
    icon->Setup(TrellDatabase::GetRoomItemData(kVase), nullptr, 5, 0, true, 0, false);
    EXPECT_FALSE(icon->m_UIFloorIcon->m_IconImage->GetSceneObject().ActiveSelf());

    engine::SceneObject* o = Make("UIRoomItemIcon");
    auto* block = o->AddComponent<UIBlockSize>();
    // The design has a size of 4 by 4, so it is its sub-category, 1, that hides the footprint.
    block->Setup(*TrellDatabase::GetRoomItemData(kDesign));
    EXPECT_FALSE(block->IsShown()) << "a room design shows no footprint, whatever its size";
    // The object is switched on again by hand, so the vase's check starts from an active object.
    o->SetActive(true);
    block->Setup(*TrellDatabase::GetRoomItemData(kVase));
    EXPECT_TRUE(block->IsShown());
}

} // namespace
} // namespace uitest
