// Item icons: the picture address by genre, the catalogue check before a
// picture loads, superseded loads, count badges, cells, stars, pips and the
// piece meter.
#include <gtest/gtest.h>

#include "tests/ui/data_widget_fixture.h"
#include "ui/item_icons.h"

namespace item_icons_test {

using engine::catalogue::Catalogue;
using namespace uitest;

class ItemIconTest : public DataWidgetTest {
protected:
    // Reads back what the icon actually displays rather than what it asked for. An object without
    // an Image answers an empty string, so a comparison with an address fails cleanly instead of
    // dereferencing null.
    std::string Sprite(UIItemIcon* icon)
    {
        auto* image = icon->m_IconImage->GetComponent<engine::ui::Image>();
        return image ? image->Sprite() : std::string();
    }
};

// ---------------------------------------------------------------- addresses by genre

struct AddressCase {
    const char* what;
    int id;
    const char* address;
};

TEST_F(ItemIconTest, AddressFollowsTheGenreOfTheId)
{
    // Only the rug is given to the player. The chair has to stay unowned, since its row expects
    // the fallback from colour -1 to the first listed colour, which puts the 3 into "107000001_3".
    TrellSaveDataManager::AddRoomItem(kRug, 1);
    const AddressCase cases[] = {
        {"unowned room item: colour -1, the first listed colour", kChair, "RoomItem/107000001_3_icon"},
        {"owned room item without colours", kRug, "RoomItem/108000001_icon"},
        {"room-item piece", kChairPiece, "RoomItem/107000001_icon"},
        {"game item", kPower, "Item/GameItem/801001001_icon"},
        {"costume", kCostume, "Cloth/601000001_icon"},
        {"constant item", kExpansion, "Item/ConstantItem/901000001_icon"},
        {"music has no picture", kMusic, ""},
        {"missing room row", 107000099, ""},
        {"missing game-item row", 801009009, ""},
        {"genre without pictures", 500000001, ""},
    };
    // EXPECT keeps the loop going after a mismatch, so one run reports each wrong row under its
    // description.
    for (const AddressCase& c : cases) {
        EXPECT_EQ(UIItemIcon::GetIconAddress(c.id), c.address) << c.what;
    }
}

TEST_F(ItemIconTest, OwnedRoomItemShowsTheColourOfThePlayersCopy)
{
    TrellSaveDataManager::AddRoomItem(kChair, 1);
    // Colour 1 differs from the 3 that an unowned chair falls back to, so the address can only
    // carry "_1" if the player's own copy was consulted.
    TrellSaveDataManager::SetRoomItemColor(kChair, 1);
    auto* icon = MakeWidget<UIItemIcon>("UIItemIcon");
    icon->Setup(kChair, 0);
    Frames(3);
    EXPECT_TRUE(icon->IsPictureShown());
    EXPECT_EQ(Sprite(icon), "RoomItem/107000001_1_icon");
}

// ---------------------------------------------------------------- the picture load

TEST_F(ItemIconTest, PictureStaysHiddenUntilItArrives)
{
    auto* icon = MakeWidget<UIItemIcon>("UIItemIcon");
    // The latency applies to two operations in a row, the location query and then the sprite load.
    // Two frames therefore answer only the query, and the picture may not show before the second
    // operation is through as well.
    Catalogue::SetLatencyFrames(2);
    icon->Setup(kPower, 3);
    EXPECT_FALSE(icon->IsPictureShown());
    Frames(2); // the location query
    EXPECT_FALSE(icon->IsPictureShown());
    Frames(3); // the sprite load
    EXPECT_TRUE(icon->IsPictureShown());
    EXPECT_EQ(Sprite(icon), "Item/GameItem/801001001_icon");
    EXPECT_EQ(icon->m_NumText->Text(), "x 3");
}

TEST_F(ItemIconTest, AnAddressUnknownToTheCatalogueLoadsNothing)
{
    auto* icon = MakeWidget<UIItemIcon>("UIItemIcon");
    icon->Setup(kLamp, 1);
    // The lamp does yield an address, which separates this case from items that have none: the
    // request is made, and it is the catalogue that has no entry for it.
    EXPECT_EQ(icon->RequestedAddress(), "RoomItem/106000003_icon");
    Frames(5);
    EXPECT_FALSE(icon->IsPictureShown());
    EXPECT_EQ(Catalogue::LoadedAssetCount(), 0u);
    // The query itself must not linger either; an unanswered lookup that kept its handle would
    // show up in this count.
    EXPECT_EQ(Catalogue::PendingOperationCount(), 0u);
}

TEST_F(ItemIconTest, ALocationMatchedOnlyByItsLabelIsNotThePicture)
{
    // The query also answers entries that carry the address as a label.
    Catalogue::AddDocument("Pictures/Other", {"RoomItem/106000003_icon"}, "Sprite", json::object());
    auto* icon = MakeWidget<UIItemIcon>("UIItemIcon");
    // The lamp's address now gets an answer, but the entry found is "Pictures/Other". The icon has
    // to compare the location's own address with the requested one; accepting any answer would
    // load a foreign picture.
    icon->Setup(kLamp, 1);
    Frames(5);
    EXPECT_FALSE(icon->IsPictureShown());
    EXPECT_EQ(Catalogue::LoadedAssetCount(), 0u);
}

TEST_F(ItemIconTest, AFailedSpriteLoadLeavesThePictureHidden)
{
    // This address loads normally in the tests around it, so the forced failure is the only thing
    // that can keep the picture hidden here.
    Catalogue::FailAddress("Item/GameItem/801001001_icon");
    auto* icon = MakeWidget<UIItemIcon>("UIItemIcon");
    icon->Setup(kPower, 1);
    Frames(5);
    EXPECT_FALSE(icon->IsPictureShown());
}

TEST_F(ItemIconTest, NegativeIdHidesThePictureAndLoadsNothing)
{
    auto* icon = MakeWidget<UIItemIcon>("UIItemIcon");
    icon->Setup(kPower, 1);
    Frames(4);
    // The picture has to be up first, otherwise the checks for hiding and releasing below would
    // pass without anything having happened.
    ASSERT_TRUE(icon->IsPictureShown());
    // No frames run between this call and the checks, so hiding the picture and releasing its
    // handle must both happen inside Setup, not on a later update.
    icon->Setup(-1, 0);
    EXPECT_FALSE(icon->IsPictureShown());
    EXPECT_EQ(Catalogue::PendingOperationCount(), 0u);
    EXPECT_EQ(Catalogue::LoadedAssetCount(), 0u); // the earlier picture was released
    EXPECT_FALSE(icon->m_NumText->GetSceneObject().ActiveSelf());
}

// A recycled cell: the first item's slow load must not land over the second.
TEST_F(ItemIconTest, ASupersededLoadIsIgnoredAndReleased)
{
    auto* icon = MakeWidget<UIItemIcon>("UIItemIcon");
    // The first request starts under a latency of six frames and the second under one. The second
    // is thus due first, and the older answer would come in on top of it if the icon did not tell
    // the two apart.
    Catalogue::SetLatencyFrames(6);
    icon->Setup(kPower, 1);
    Catalogue::SetLatencyFrames(1);
    icon->Setup(kExpansion, 1);
    // Twenty frames outlast both requests, so a late arrival of the first sprite would be visible
    // by now.
    Frames(20);
    EXPECT_TRUE(icon->IsPictureShown());
    EXPECT_EQ(Sprite(icon), "Item/ConstantItem/901000001_icon");
    // Exactly one asset may remain, the one on display. A count of 2 would mean that the
    // superseded load was ignored but its handle kept.
    EXPECT_EQ(Catalogue::LoadedAssetCount(), 1u);
    EXPECT_EQ(Catalogue::PendingOperationCount(), 0u);
}

TEST_F(ItemIconTest, DestroyingTheIconReleasesItsHandles)
{
    auto* icon = MakeWidget<UIItemIcon>("UIItemIcon");
    icon->Setup(kPower, 1);
    Frames(4);
    // Establishes that a handle is held; without it the zero at the end would prove nothing.
    ASSERT_EQ(Catalogue::LoadedAssetCount(), 1u);
    engine::Destroy(&icon->GetSceneObject());
    Frames(1);
    EXPECT_EQ(Catalogue::LoadedAssetCount(), 0u);
}

TEST_F(ItemIconTest, DestroyedWhileLoadingNothingArrives)
{
    auto* icon = MakeWidget<UIItemIcon>("UIItemIcon");
    Catalogue::SetLatencyFrames(3);
    icon->Setup(kPower, 1);
    Frames(4); // the query is done, the sprite load pending
    engine::Destroy(&icon->GetSceneObject());
    // Ten frames are well past the latency of three, so a sprite load that survived its icon would
    // have finished and been counted.
    Frames(10);
    EXPECT_EQ(Catalogue::LoadedAssetCount(), 0u);
    EXPECT_EQ(Catalogue::PendingOperationCount(), 0u);
}

// ---------------------------------------------------------------- count badges and cells

struct BadgeCase {
    const char* what;
    int item;
    int num;
    // Rows with this flag call SetNumForceBlue after Setup, so they test an override of the colour
    // that Setup has already chosen.
    bool blue;
    bool shown;
    // Null in the rows without a badge, where neither the label nor the text is compared.
    const char* label;
    const char* text;
};

TEST_F(ItemIconTest, CellBadgeShowsTheCountCappedWithItsColour)
{
    const BadgeCase cases[] = {
        {"a count", kPower, 5, false, true, UINumIcon::GAME_ITEM_NUM_MESSAGE_KEY, "5"},
        {"1000 shows 999", kPower, 1000, false, true, UINumIcon::GAME_ITEM_NUM_MESSAGE_KEY, "999"},
        {"0 is red", kPower, 0, false, true, UINumIcon::GAME_ITEM_NUM_RED_MESSAGE_KEY, "0"},
        {"forced blue 0", kPower, 0, true, true, UINumIcon::GAME_ITEM_NUM_BLUE_MESSAGE_KEY, "0"},
        {"the crystal has no badge", kCrystal, 40, false, false, nullptr, nullptr},
        {"nor when blue", kCrystal, 40, true, false, nullptr, nullptr},
    };
    for (const BadgeCase& c : cases) {
        // Each row gets a fresh cell, so neither a colour nor a hidden frame can carry over from
        // the row before.
        auto* cell = MakeWidget<UIGameItemIcon>("UIGameItemIcon");
        cell->Setup(c.item, c.num, nullptr, 0);
        if (c.blue) {
            // In the fourth row Setup has just picked the red key for a count of 0. The forced
            // call must replace it with the blue key and leave the number at "0".
            cell->SetNumForceBlue(c.num);
        }
        UINumIcon* badge = cell->m_UINumIcon.Get();
        EXPECT_EQ(badge->m_FrameObject->ActiveSelf(), c.shown) << c.what;
        if (c.shown) {
            EXPECT_EQ(*badge->m_NumText->label(), c.label) << c.what;
            // Compares the argument handed to the message, not the rendered text, so the cap (1000
            // becomes "999") is checked without a message table. It must stay inside the branch: a
            // std::string cannot be built from the null text of the hidden rows.
            EXPECT_EQ(badge->m_NumText->m_args, std::vector<std::string>{c.text}) << c.what;
        }
    }
}

TEST_F(ItemIconTest, CrystalCellStillShowsItsPicture)
{
    auto* cell = MakeWidget<UIGameItemIcon>("UIGameItemIcon");
    cell->Setup(kCrystal, 7, nullptr, 0);
    Frames(4);
    // Suppressing the crystal's badge must not take the picture with it. Only the counts
    // disappear, here the one that belongs to the inner icon.
    EXPECT_TRUE(cell->m_UIItemIcon->IsPictureShown());
    EXPECT_FALSE(cell->m_UIItemIcon->m_NumText->GetSceneObject().ActiveSelf());
}

TEST_F(ItemIconTest, MessageKeyOfPattern)
{
    // The keys are spelled out instead of using the UINumIcon constants, so a changed constant is
    // noticed. STREQ compares the characters, where EXPECT_EQ on two char pointers would compare
    // addresses.
    EXPECT_STREQ(UINumIcon::GetMessageKeyFromPattern(UINumIcon::Pattern::Normal),
                 "UI_OUTGAME_ICON_CONSUME_ITEM_999_NUM");
    EXPECT_STREQ(UINumIcon::GetMessageKeyFromPattern(UINumIcon::Pattern::Red),
                 "UI_OUTGAME_ICON_CONSUME_ITEM_999_NUM_WARNING");
    EXPECT_STREQ(UINumIcon::GetMessageKeyFromPattern(UINumIcon::Pattern::Blue),
                 "UI_OUTGAME_ICON_CONSUME_ITEM_999_NUM_DECREASE");
    // 7 is none of the three patterns tested above; such a value falls back to the normal key
    // rather than to null.
    EXPECT_STREQ(UINumIcon::GetMessageKeyFromPattern(static_cast<UINumIcon::Pattern>(7)),
                 "UI_OUTGAME_ICON_CONSUME_ITEM_999_NUM");
}

TEST_F(ItemIconTest, CellSetupResetsItsLooksAndDestroysThePlaceholder)
{
    auto* cell = MakeWidget<UIConstantItemIcon>("UIConstantItemIcon");
    engine::Handle<engine::SceneObject> placeholder(engine::CreateObject("Placeholder", &cell->GetTransform()));
    cell->m_IconObject = placeholder;
    // Mask, selection and touch are first put into the opposite of their reset state, so that each
    // check after Setup shows a real change.
    cell->SetGrayMask(true);
    cell->SetSelect(true);
    cell->SetTouchable(false);
    cell->Setup(kExpansion, 2, nullptr, 4);
    EXPECT_FALSE(cell->m_GrayItemMaskObject->ActiveSelf());
    EXPECT_FALSE(cell->m_CursorTop->ActiveSelf());
    EXPECT_FALSE(cell->m_IsSelect);
    EXPECT_TRUE(cell->GetComponent<engine::ui::Image>()->RaycastTarget());
    // The handle outlives its object, which allows asking after Setup whether the placeholder was
    // destroyed without touching a dead pointer.
    EXPECT_FALSE(placeholder.IsValid());
    // The cell was given a count of 2, yet its inner icon holds -1: the count is not passed down,
    // so it is not shown twice.
    EXPECT_EQ(cell->m_UIItemIcon->m_ItemNum, -1);
}

TEST_F(ItemIconTest, ClickedCellReportsItsItemAndIndex)
{
    auto* cell = MakeWidget<UIGameItemIcon>("UIGameItemIcon");
    std::vector<std::pair<int, int>> clicks;
    cell->Setup(
        kPower, 3, [&clicks](int id, int index) { clicks.emplace_back(id, index); }, 5);
    Frames(2);
    // The path must spell the "(Clone)" suffix of the widget's object. ASSERT stops here if the
    // tap finds nothing, as the click list would then say nothing about the callback.
    ASSERT_TRUE(driver().Tap("Canvas/UIGameItemIcon(Clone)"));
    Frames(2);
    // The callback receives the item id and the last argument of Setup, 5, not the count of 3.
    EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{kPower, 5}}));
    // An untouchable cell takes no click.
    cell->SetTouchable(false);
    // The result of this tap is left unchecked on purpose; what matters is that the list still
    // holds the single earlier click.
    driver().Tap("Canvas/UIGameItemIcon(Clone)");
    Frames(2);
    EXPECT_EQ(clicks.size(), 1u);
}

// ---------------------------------------------------------------- stars and pips

TEST_F(ItemIconTest, StarsShowTheRarity)
{
    auto* stars = MakeWidget<UIRarityIconCtrl>("UIRarityIconCtrl");
    // Counts the active star objects instead of trusting a stored number, so stars left over from
    // an earlier, higher rarity would be noticed.
    auto shown = [stars] {
        int n = 0;
        for (auto& s : stars->m_UIRarityIconTable) {
            n += s->GetSceneObject().ActiveSelf() ? 1 : 0;
        }
        return n;
    };
    stars->Setup(3, true);
    EXPECT_EQ(shown(), 3);
    // Index 2 is the last star lit for rarity 3. The second argument of Setup picks the sprite:
    // coloured for true, white for false.
    EXPECT_EQ(stars->m_UIRarityIconTable[2]->m_IconImage->Sprite(), "ui_rarity_star_color");
    stars->Setup(2, false);
    EXPECT_EQ(shown(), 2);
    EXPECT_EQ(stars->m_UIRarityIconTable[0]->m_IconImage->Sprite(), "ui_rarity_star_white");
    stars->Setup(0, true);
    EXPECT_EQ(shown(), 0);
    // A rarity beyond the row of stars lights five and must not index past the table.
    stars->Setup(9, true);
    EXPECT_EQ(shown(), 5);
}

struct PipCase {
    const char* what;
    int level, now, need, rarity;
    const char* pips; // per pip: '-' hidden, 'o' enabled, 'x' disabled
};

TEST_F(ItemIconTest, UnlockPipsShowOnlyForCompleteRareItems)
{
    // Two conditions have to hold together: now reaches need (10/10 and 12/10 do, 9/10 does not)
    // and the rarity is high enough (3 and 4 are, 2 is not). The level then enables that many pips
    // from the left, so level 2 reads "oox".
    const PipCase cases[] = {
        {"complete rarity 3, level 2", 2, 10, 10, 3, "oox"},
        {"complete rarity 4, level 0", 0, 12, 10, 4, "xxx"},
        {"rarity 2 stays hidden though complete", 2, 10, 10, 2, "---"},
        {"incomplete stays hidden", 2, 9, 10, 4, "---"},
    };
    for (const PipCase& c : cases) {
        auto* pips = MakeWidget<UIUnlockLevelIcon>("UIUnlockLevelIcon");
        pips->Setup(c.level, c.now, c.need, c.rarity);
        std::string got;
        for (auto& pip : pips->m_IconImages) {
            // Visibility is tested first because the sprite of a hidden pip has no meaning. Every
            // pip adds one character, so the comparison also fixes their number at three.
            got += !pip->GetSceneObject().ActiveSelf() ? '-' : pip->Sprite() == pips->m_IconEnableSprite ? 'o' : 'x';
        }
        EXPECT_EQ(got, c.pips) << c.what;
    }
}

// ---------------------------------------------------------------- the piece meter

struct MeterCase {
    int now, need;
    bool maxIsZero;
    int shown; // -1: no count
};

TEST_F(ItemIconTest, MeterValueCountsUpAgainPerLevel)
{
    // Below three times the need, the value is what is left over after full levels: 29 with need
    // 10 gives 9. From 30 on the meter stays full, so 45 still gives 10. At 10 of 10 the flag
    // decides, 0 with it and 10 without. A negative count gives 0, and a need of zero or less
    // gives -1 instead of a division by zero.
    const MeterCase cases[] = {
        {15, 10, true, 5},  {10, 10, true, 0}, {10, 10, false, 10}, {30, 10, true, 10},
        {45, 10, true, 10}, {29, 10, true, 9}, {0, 10, true, 0},    {-3, 10, false, 0},
        {7, 10, true, 7},   {5, 0, true, -1},  {5, -2, false, -1},  {20, 10, false, 10},
    };
    for (const MeterCase& c : cases) {
        EXPECT_EQ(UIPieceMeter::ShownValue(c.now, c.need, c.maxIsZero), c.shown)
            << c.now << "/" << c.need << (c.maxIsZero ? " max is zero" : "");
    }
}

TEST_F(ItemIconTest, MeterFillAndTextFollowTheShownValue)
{
    auto* meter = MakeWidget<UIPieceMeter>("UIPieceMeter");
    auto fillWidth = [meter] { return engine::ui::RectTransform::Of(meter->m_MeterFront->GetSceneObject()).Size().x; };
    meter->SetupMeter(15, 10, true);
    EXPECT_EQ(meter->m_MeterText->Text(), "5/10");
    EXPECT_FLOAT_EQ(fillWidth(), 100.0f); // half of the 200-wide back
    EXPECT_TRUE(meter->m_MeterFront->GetSceneObject().ActiveSelf());
    meter->SetupMeter(10, 10, true);
    EXPECT_EQ(meter->m_MeterText->Text(), "0/10");
    // A shown value of 0 switches the front off altogether, which is why no width is checked here;
    // the next call has to switch it on again.
    EXPECT_FALSE(meter->m_MeterFront->GetSceneObject().ActiveSelf());
    meter->SetupMeter(30, 10, true);
    EXPECT_EQ(meter->m_MeterText->Text(), "10/10");
    EXPECT_FLOAT_EQ(fillWidth(), 200.0f);
}

TEST_F(ItemIconTest, MeterModesShowTheirParts)
{
    // One meter goes through all the modes in turn, so each mode must also undo the parts that the
    // mode before it left on.
    auto* meter = MakeWidget<UIPieceMeter>("UIPieceMeter");
    // One letter per part in fixed order: picture over the meter, back, front, text. A dash marks
    // a part that is switched off.
    auto parts = [meter] {
        std::string s;
        s += meter->m_OverImage->GetSceneObject().ActiveSelf() ? 'P' : '-';
        s += meter->m_MeterBack->GetSceneObject().ActiveSelf() ? 'B' : '-';
        s += meter->m_MeterFront->GetSceneObject().ActiveSelf() ? 'F' : '-';
        s += meter->m_MeterText->GetSceneObject().ActiveSelf() ? 'T' : '-';
        return s;
    };
    meter->SetupMeter(5, 0, true);
    EXPECT_EQ(parts(), "-B--") << "need 0 shows the back only";
    meter->SetupMeterComplete();
    EXPECT_EQ(parts(), "-B-T");
    EXPECT_EQ(*meter->m_MeterText->label(), "UI_OUTGAME_ROOM_LIST_COMPLETE");
    meter->SetupMeterNotGotton();
    EXPECT_EQ(*meter->m_MeterText->label(), "UI_OUTGAME_ROOM_ITEM_LIST_HAVE_NO");
    meter->SetupMeterMessage("UI_SOME_LABEL");
    EXPECT_EQ(parts(), "-B-T");
    meter->SetupImage(1);
    // Showing a picture hides the three other parts, and the counted meter at the end has to bring
    // them back.
    EXPECT_EQ(parts(), "P---");
    EXPECT_EQ(meter->m_OverImage->Sprite(), "ui_meter_max");
    meter->SetupImage(5); // outside the table: the picture stays
    EXPECT_EQ(meter->m_OverImage->Sprite(), "ui_meter_max");
    meter->SetupMeter(3, 10, true);
    EXPECT_EQ(parts(), "-BFT");
}

TEST_F(ItemIconTest, MeterPartsAndDescendantsTakeItsWidth)
{
    auto* meter = MakeWidget<UIPieceMeter>("UIPieceMeter");
    // The object hangs below the text, one level deeper than the meter's own parts, which is what
    // tells the two width calls apart.
    engine::SceneObject* deep = engine::CreateObject("Deep", &meter->m_MeterText->GetTransform());
    // The odd height of 7 is there to show that only the width is overwritten.
    engine::ui::RectTransform::Of(*deep).SetSizeDelta({10, 7});
    engine::ui::RectTransform::Of(meter->GetSceneObject()).SetSizeDelta({320, 30});
    meter->OnWidthSet();
    EXPECT_FLOAT_EQ(engine::ui::RectTransform::Of(meter->m_MeterBack->GetSceneObject()).Size().x, 320.0f);
    // OnWidthSet stops at the meter's parts, so the deeper object keeps its 10 until OnAllWidthSet
    // is called.
    EXPECT_FLOAT_EQ(engine::ui::RectTransform::Of(*deep).Size().x, 10.0f);
    meter->OnAllWidthSet();
    EXPECT_FLOAT_EQ(engine::ui::RectTransform::Of(*deep).Size().x, 320.0f);
    EXPECT_FLOAT_EQ(engine::ui::RectTransform::Of(*deep).Size().y, 7.0f);
}

} // namespace item_icons_test
