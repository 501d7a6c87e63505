// The post-run gacha's draw and its one save step: boxes by notes, the
// special weights of the last box, crystal sizes, piece tallies with surplus
// crystals, the crystal cap, the hearts of level-ups, the applied marker, one
// write and one analytics event per draw.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/run_entry/gacha_fixture.h"

namespace {

using namespace gachatest;

// ---------------------------------------------------------------- boxes

struct BoxCase {
    // May be zero or negative; both still give one box.
    int notes;
    int boxes;
};

class GachaBoxCount : public GachaFixture, public ::testing::WithParamInterface<BoxCase> {};

// The count is checked twice, from the bare calculation and from a whole draw, so the two cannot
// drift apart. Each box's index must equal its position in the list.
TEST_P(GachaBoxCount, NotesGiveOneBoxPerHundredAndAtLeastOne)
{
    Begin();
    const BoxCase c = GetParam();
    EXPECT_EQ(GachaRoot::CalcNoteToBoxNum(c.notes), c.boxes);
    auto* root = Draw(c.notes);
    EXPECT_EQ(root->m_BoxInfoList.size(), static_cast<size_t>(c.boxes));
    for (size_t i = 0; i < root->m_BoxInfoList.size(); ++i) {
        EXPECT_EQ(root->m_BoxInfoList[i].m_Index, static_cast<int>(i));
    }
}

// The division drops the remainder and the result is raised to at least 1: 99 gives 0 and becomes
// 1, 199 gives 1, and 250 gives 2.
INSTANTIATE_TEST_SUITE_P(Notes, GachaBoxCount,
                         ::testing::Values(BoxCase{0, 1}, BoxCase{-5, 1}, BoxCase{99, 1}, BoxCase{100, 1},
                                           BoxCase{199, 1}, BoxCase{200, 2}, BoxCase{250, 2}, BoxCase{5000, 50}));

// 500 notes would give five boxes on a course with a line-up. The draw still counts as fetched, so
// the scene can go on with an empty result instead of waiting.
TEST_F(GachaFixture, ACourseWithoutALineUpGivesNoBoxAndWritesNoCrystal)
{
    Begin();
    auto* root = Draw(500, kNoLineUpCourse);
    EXPECT_TRUE(root->m_BoxInfoList.empty());
    EXPECT_TRUE(root->m_IsGetGachaDatas);
    EXPECT_EQ(root->m_ResultCrystalNum, 0);
    EXPECT_EQ(M::GetGameItemNum(kCrystal), 0);
}

struct SpecialCase {
    // Becomes part of the test's name, so it must be unique in its table and use only letters,
    // digits and underscores.
    const char* name;
    int notes;
    // Whether row 2 gets a special weight. When false, the special weights add up to 0.
    bool special;
    // The row id drawn for each box.
    std::vector<int> ids;
};

class GachaSpecialWeights : public GachaFixture, public ::testing::WithParamInterface<SpecialCase> {};

// Each set of weights has at most one row above 0, so the outcome is certain and needs no fixed
// random seed.
TEST_P(GachaSpecialWeights, OnlyTheLastBoxDrawsFromTheSpecialWeights)
{
    const SpecialCase c = GetParam();
    // Row 1 only by the normal weights, row 2 only by the special ones.
    lineUp = json::array({Row(1, 1, 0, kCrystal, 1), Row(2, 0, c.special ? 1 : 0, kLamp, 1)});
    Begin();
    auto* root = Draw(c.notes);
    std::vector<int> ids;
    for (const auto& box : root->m_BoxInfoList)
        ids.push_back(box.m_GachaDataID);
    EXPECT_EQ(ids, c.ids);
}

// A single box is also the last one, so 50 notes draw row 2 at once. With no special weight in the
// line-up, the last box falls back to the normal weights and gives row 1.
INSTANTIATE_TEST_SUITE_P(Boxes, GachaSpecialWeights,
                         ::testing::Values(SpecialCase{"OneBoxIsSpecial", 50, true, {2}},
                                           SpecialCase{"ThirdOfThree", 300, true, {1, 1, 2}},
                                           SpecialCase{"NoSpecialRows", 300, false, {1, 1, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The row's count only picks the size: 0 and 1 give a small box worth 1 crystal, 2 and 5 give a
// large one worth 5. A count of 2 therefore pays 5, not 2.
struct CrystalCase {
    int rewardNum;
    GachaRoot::ItemType type;
    int crystals;
};

class GachaCrystalBoxes : public GachaFixture, public ::testing::WithParamInterface<CrystalCase> {};

TEST_P(GachaCrystalBoxes, TheRowsCountChoosesTheBoxSizeOnly)
{
    const CrystalCase c = GetParam();
    lineUp = json::array({Row(1, 1, 0, kCrystal, c.rewardNum)});
    Begin();
    auto* root = Draw(200);
    ASSERT_EQ(root->m_BoxInfoList.size(), 2u);
    EXPECT_EQ(root->m_BoxInfoList[0].m_ItemType, c.type);
    EXPECT_EQ(root->m_CrystalNum, 2 * c.crystals);
    // Reading the save again shows that the crystals reached the file and not just the memory of
    // the running game.
    Reload();
    EXPECT_EQ(M::GetGameItemNum(kCrystal), 2 * c.crystals);
}

INSTANTIATE_TEST_SUITE_P(Sizes, GachaCrystalBoxes,
                         ::testing::Values(CrystalCase{1, GachaRoot::ItemType::CrystalSmall, 1},
                                           CrystalCase{0, GachaRoot::ItemType::CrystalSmall, 1},
                                           CrystalCase{2, GachaRoot::ItemType::CrystalLarge, 5},
                                           CrystalCase{5, GachaRoot::ItemType::CrystalLarge, 5}));

// ---------------------------------------------------------------- pieces

struct PieceCase {
    // In each case piecesPerBox times boxes equals the saved pieces plus the surplus pieces, and
    // each surplus piece is worth a number of crystals set by the item's rarity.
    const char* name;
    int item;
    int held;
    int piecesPerBox;
    int boxes;
    int savedPieces;     // pieces the save gains
    int surplusCrystals; // crystals from pieces past the top level
};

class GachaPieceTally : public GachaFixture, public ::testing::WithParamInterface<PieceCase> {};

TEST_P(GachaPieceTally, PiecesStopAtTheTopLevelAndTheSurplusBecomesCrystals)
{
    const PieceCase c = GetParam();
    lineUp = json::array({Row(1, 1, 0, c.item, c.piecesPerBox)});
    Begin();
    // With nothing held, the item is left out of the save, so the draw itself has to create its
    // entry, which the check after the reload confirms.
    if (c.held > 0)
        M::AddRoomItem(c.item, c.held);
    auto* root = Draw(c.boxes * 100);
    EXPECT_EQ(root->m_ResultCrystalNum, c.surplusCrystals);
    // Several boxes of the same item end in one result entry with their pieces added up.
    ASSERT_EQ(root->m_ResultItemDataList.size(), 1u);
    EXPECT_EQ(root->m_ResultItemDataList[0].m_LocalPieceNow, c.savedPieces);
    Reload();
    EXPECT_EQ(M::GetGameItemNum(kCrystal), c.surplusCrystals);
    ASSERT_TRUE(M::HaveRoomItem(c.item));
    EXPECT_EQ(M::GetRoomItem(c.item)->piece, c.held + c.savedPieces);
}

// The lamp's top is 30 pieces: 25 held plus 2 boxes of 4 make 33, so 5 are saved and 3 become 100
// crystals each. The chair goes from 2 to 3 pieces and turns the other 3 into 1 crystal each,
// while the full statue saves none and pays 300 for each.
INSTANTIATE_TEST_SUITE_P(Items, GachaPieceTally,
                         ::testing::Values(PieceCase{"RarityThreeCrossesTheTop", kLamp, 25, 4, 2, 5, 3 * 100},
                                           PieceCase{"RarityFourAlreadyFull", kStatue, 15, 3, 1, 0, 3 * 300},
                                           PieceCase{"RarityOneSurplusIsOneEach", kChair, 2, 4, 1, 1, 3 * 1},
                                           PieceCase{"NewItemBelowTheTop", kLamp, 0, 4, 2, 8, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GachaFixture, PiecesHeldPastTheCapAreNeverTurnedIntoCrystals)
{
    // 35 pieces of a lamp whose cap is 30 (its need was lowered since): only
    // the two boxes' 4 + 4 pieces are surplus, and the 35 stay.
    lineUp = json::array({Row(1, 1, 0, kLamp, 4)});
    Begin();
    M::AddRoomItem(kLamp, 35);
    auto* root = Draw(200);
    // Taking everything above the cap as surplus would give 35 + 8 - 30 = 13 pieces and pay for
    // old ones too. The surplus is limited to the 8 drawn pieces.
    EXPECT_EQ(root->m_Applied.m_GrantedCrystalNum, 8 * 100);
    Reload();
    EXPECT_EQ(M::GetGameItemNum(kCrystal), 8 * 100);
    EXPECT_EQ(M::GetRoomItem(kLamp)->piece, 35);
}

TEST_F(GachaFixture, TheDrawLeavesNoGrantForALaterItemGetToShow)
{
    // The gacha's screens present its grants; an item-get opened later for
    // the same item shows only its own grant.
    lineUp = json::array({Row(1, 1, 0, kLamp, 35)});
    Begin();
    // 35 pieces pass the lamp's cap of 30, so this one draw both saves pieces and converts
    // surplus. No outcome of either kind may stay behind for the item.
    Draw(100);
    EXPECT_FALSE(M::TakePieceGrantOutcome(kLamp).has_value());
}

// The level is the piece count divided by the need, and the meter shows the remainder: 25 pieces
// at 10 each are level 2 with 5, and 4 more give 9 on the same level.
TEST_F(GachaFixture, AGetPieceStepReportsTheMeterWithinOneLevel)
{
    GachaRoot::ItemData item;
    item.m_PieceNeed = 10;
    item.m_PieceNow = 25;
    GachaRoot::BoxInfo box;
    box.m_PartsNum = 4;
    auto first = GachaRoot::CalcGetPiece(box, item);
    EXPECT_EQ(first.m_FromLevel, 2);
    EXPECT_EQ(first.m_ToLevel, 2);
    EXPECT_EQ(first.m_FromPiece, 5);
    EXPECT_EQ(first.m_ToPiece, 9);
    EXPECT_FALSE(first.m_IsNowLevelUp);
    // The calculation does not advance the item, so the caller adds the pieces before the next
    // step. From 29, another 4 make 33: level 3 is reached with 3 pieces over.
    item.AddPieceNow(4);
    auto second = GachaRoot::CalcGetPiece(box, item);
    EXPECT_EQ(second.m_ToLevel, 3);
    EXPECT_TRUE(second.m_IsNowLevelUp);
    EXPECT_EQ(second.m_OverPiece, 3);
    EXPECT_EQ(second.m_UnlockLevel, 2);
    GachaRoot::ItemData none;
    // A need of 0 means the item has no levels. It must give level 0 and not be used as a divisor.
    none.m_PieceNeed = 0;
    EXPECT_EQ(GachaRoot::CalcGetPiece(box, none).m_FromLevel, 0);
}

// The per-box list keeps two entries for the presentation, while the item record and the grant are
// shared, so 3 + 3 is saved and reported as 6.
TEST_F(GachaFixture, TwoBoxesOfOneItemShareOneRecordAndOneGrant)
{
    lineUp = json::array({Row(1, 1, 0, kLamp, 3)});
    Begin();
    auto* root = Draw(200);
    EXPECT_EQ(root->m_ResultRoomOrPieceItemList.size(), 2u);
    EXPECT_EQ(root->m_ItemDataList.size(), 1u);
    ASSERT_EQ(root->m_ResultItemDataList.size(), 1u);
    EXPECT_EQ(root->m_ResultItemDataList[0].m_LocalPieceNow, 6);
    const auto* event = LastGachaEvent();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->text.at("gacha_result01"), std::to_string(kLamp) + "_6");
}

// ---------------------------------------------------------------- the save step

TEST_F(GachaFixture, TheDrawIsSavedOnceWithItsMarkerAndOneEventBeforeAnythingIsShown)
{
    lineUp = json::array({Row(1, 1, 0, kCrystal, 5), Row(2, 1, 0, kLamp, 4)});
    Begin();
    // Every save asks the tutorial's guard first (true: not in the
    // first-time tutorial, write): it counts the writes.
    int writes = 0;
    M::SetTutorialSaveGuard([&] {
        ++writes;
        return true;
    });
    bool fileHeldTheDraw = false;
    // The hook runs for every step of the presentation, and only the one named Drawn is of
    // interest.
    GachaRoot::StepHook = [&](std::string_view step) {
        if (step != "Drawn")
            return;
        // The file already holds the outcome when the presentation starts.
        const int crystals = M::GetGameItemNum(kCrystal);
        // Dropping the state in memory and loading again makes the comparison read the file. The
        // serial is needed as well, because a draw of lamps alone leaves 0 crystals on both sides.
        M::ResetForTesting();
        ASSERT_EQ(M::Load(), M::DataError::NoError);
        fileHeldTheDraw = M::GetGameItemNum(kCrystal) == crystals && GachaRoot::SavedDrawSerial() == 1;
    };
    // Four boxes of 4 pieces of the lamp at most: it reaches level 1 with no
    // hearts, which must not take a write of its own.
    auto* root = Draw(400);
    // The guard refers to the local counter, so it is removed before the test ends.
    M::SetTutorialSaveGuard(nullptr);
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(fileHeldTheDraw);
    EXPECT_EQ(GachaEvents(), 1);
    EXPECT_EQ(root->m_Applied.m_DrawSerial, 1);
    EXPECT_TRUE(root->m_Applied.m_Saved);
    EXPECT_TRUE(root->IsDrawApplied());
    const auto* event = LastGachaEvent();
    ASSERT_NE(event, nullptr);
    // Both rows have the same weight, so the number of crystal boxes varies from run to run. The
    // expected text is built from the granted number instead of a constant.
    EXPECT_EQ(event->text.at("gacha_result00"),
              std::to_string(kCrystal) + "_" + std::to_string(root->m_Applied.m_GrantedCrystalNum));
}

// The serial is stored in the save and counts draws, so it reads 2 after a reload. A second draw
// with the same result is still a new one, with its own crystals and its own event.
TEST_F(GachaFixture, EachDrawTakesTheNextSerial)
{
    Begin();
    Draw(100);
    auto* second = Draw(100);
    EXPECT_EQ(second->m_Applied.m_DrawSerial, 2);
    Reload();
    EXPECT_EQ(GachaRoot::SavedDrawSerial(), 2);
    EXPECT_EQ(M::GetGameItemNum(kCrystal), 2);
    EXPECT_EQ(GachaEvents(), 2);
}

// The cap is 1000 crystals and the box gives 5: from 998 only 2 fit, and from 1000 none do.
struct CapCase {
    int held;
    int granted;
};

class GachaCrystalCap : public GachaFixture, public ::testing::WithParamInterface<CapCase> {};

TEST_P(GachaCrystalCap, TheGrantStopsAtTheCapAndTheEventCarriesWhatWasGranted)
{
    const CapCase c = GetParam();
    lineUp = json::array({Row(1, 1, 0, kCrystal, 5)});
    Begin();
    M::AddGameItem(kCrystal, c.held);
    auto* root = Draw(100);
    EXPECT_EQ(root->m_Applied.m_GrantedCrystalNum, c.granted);
    // The overflow flag is set as soon as any part of the 5 is lost, so a partial grant of 2
    // counts too.
    EXPECT_EQ(root->m_Applied.m_IsOverflowCrystal, c.granted < 5);
    Reload();
    EXPECT_EQ(M::GetGameItemNum(kCrystal), c.held + c.granted);
    const auto* event = LastGachaEvent();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->text.at("gacha_result00"), std::to_string(kCrystal) + "_" + std::to_string(c.granted));
}

INSTANTIATE_TEST_SUITE_P(Held, GachaCrystalCap, ::testing::Values(CapCase{0, 5}, CapCase{998, 2}, CapCase{1000, 0}));

// The lamp gains a level every 10 pieces. Hearts are the gain from this draw.
struct HeartCase {
    const char* name;
    int held;
    int pieces;
    int hearts;
};

class GachaLevelUpHearts : public GachaFixture, public ::testing::WithParamInterface<HeartCase> {};

// The hearts belong to the final level alone and are not added up over the levels passed: going
// from 0 to level 3 gives 600, not 300 + 600. Level 1 gives none, and 11 + 2 pieces stay on level
// 1.
TEST_P(GachaLevelUpHearts, TheHeartsOfTheLevelReachedAreSavedWithTheDraw)
{
    const HeartCase c = GetParam();
    lineUp = json::array({Row(1, 1, 0, kLamp, c.pieces)});
    Begin();
    if (c.held > 0)
        M::AddRoomItem(kLamp, c.held);
    auto* root = Draw(100);
    EXPECT_EQ(root->m_Applied.m_HeartAfter - root->m_Applied.m_HeartBefore, c.hearts);
    Reload();
    // The save starts without hearts, so the stored total equals the gain.
    EXPECT_EQ(M::GetHeart(), c.hearts);
}

INSTANTIATE_TEST_SUITE_P(Levels, GachaLevelUpHearts,
                         ::testing::Values(HeartCase{"ZeroToOne", 0, 10, 0}, HeartCase{"OneToTwo", 15, 5, 300},
                                           HeartCase{"ZeroToTwoCountsTheLevelReached", 0, 20, 300},
                                           HeartCase{"ZeroToThreeCountsTheLevelReached", 0, 30, 600},
                                           HeartCase{"TwoToThree", 25, 5, 600}, HeartCase{"NoLevelUp", 11, 2, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GachaFixture, ABrokenMainSaveIsNeverWrittenOver)
{
    Begin();
    M::ResetForTesting();
    // The stream is a temporary, so the text is written and the file closed at the end of this
    // statement, before Load reads it.
    std::ofstream(M::GetFilepath(M::GetFileName(M::SaveName) + M::Data_Extension)) << "broken";
    ASSERT_NE(M::Load(), M::DataError::NoError);
    ASSERT_EQ(M::SaveData(), nullptr);
    // With no save data loaded there is nothing to apply the draw to: the serial stays 0, the draw
    // is not marked as applied, and no event reports a grant the player never received.
    auto* root = Draw(100);
    EXPECT_EQ(root->m_Applied.m_DrawSerial, 0);
    EXPECT_FALSE(root->IsDrawApplied());
    EXPECT_EQ(GachaEvents(), 0);
}

} // namespace
