// The master-data viewers' texts, one row each: the item inspector's row
// view, its missing-row and other-genre cases and its two consistency
// checks; the rank list's records with their separators; the crystal-shop
// records by id; the held room items' line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "debug/debug_master_viewers.h"
#include "save/trell_save_data_manager.h"
#include "tests/master/master_data_fixture.h"
#include "tests/support/save_folder.h"

namespace {

using testdata::json;
using testdata::Table;
using ::testing::ElementsAre;
using M = TrellSaveDataManager;

// Fills a few small master tables and compares the viewers' output with literal text, Japanese
// labels included. The inspector, the consistency checks and the rank list read those tables, the
// crystal-shop list takes its rows as an argument, and the room-item list joins the save data with
// the master rows. The fixture therefore starts the master data first and then loads the save. The
// ids below are chosen so that each consistency check finds exactly one fault.
constexpr int kViewPower = 801001001;
constexpr int kViewLamp = 106000003; // rarity 3 with its piece row
constexpr int kViewVase = 106000004; // rarity 3 without one
constexpr int kViewRug = 108000001;  // rarity 2: not checked

class ViewerTest : public testdata::MasterDataFixture {
protected:
    std::optional<vesktest::SaveFolder> folder;
    void SetUp() override
    {
        MasterDataFixture::SetUp();
        folder.emplace("vesk-viewers");
        tables["MasterGameItem"] = {Table(
            {"AppVer", "DataVer", "ID", "Genre", "Category", "SubCategory", "ItemSubID", "ItemName", "Explain1",
             "Address", "ConvertNum", "Destination", "Max", "GetLocation", "Gain"},
            json::array(
                {{10700, 3, kViewPower, 8, 1, 1, 0, "NAME_P1", "EXPLAIN_P1", "GameItem/Power", 0, 0, 999, 1, 5}}))};
        tables["MasterRoomItem"] = {Table({"ID", "Genre", "ItemName", "ConvertNum", "Rare"},
                                          json::array({{kViewLamp, 1, "NAME_LAMP", 10, 3},
                                                       {kViewRug, 1, "NAME_RUG", 1, 2},
                                                       {kViewVase, 1, "NAME_VASE", 5, 3}}))};
        // A piece's id is its room item's id plus 1000000000: the lamp 106000003 has the piece
        // 1106000003. The second row would belong to 108000009, which is in no room-item row, and
        // the vase has no piece at all.
        tables["MasterPieceItem"] = {
            Table({"ID", "Genre", "ItemName"},
                  json::array({{kViewLamp + 1000000000, 11, "NAME_LAMP"}, {1108000009, 11, "NAME_LOST"}}))};
        tables["MasterPlayerLevel"] = {Table({"ID", "Exp", "Reward", "RewardNum", "IconKind"},
                                             json::array({{1, 0, kViewPower, 2, 1}, {2, 300, kViewLamp, 1, 3}}))};
        Start();
        // A new folder holds no save file, so FileNotFound is the expected answer here, and the
        // tests begin without any held items.
        ASSERT_EQ(M::Load(), M::DataError::FileNotFound);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the folder goes before the master data.
        folder.reset();
        MasterDataFixture::TearDown();
    }
};

TEST_F(ViewerTest, TheInspectorShowsAGameItemRowFieldByField)
{
    // The match covers number and order of the lines, so a new column in the view needs its entry
    // here. The empty strings after ItemName and Explain1 are lines of their own.
    EXPECT_THAT(debugview::ItemDataLines(kViewPower),
                ElementsAre("GAME_ITEM:801001001", "AppVer;10700", "DataVer;3", "ID;801001001", "Genre;8", "Category;1",
                            "SubCategory;1", "ItemSubID;0", "ItemName;NAME_P1", "", "Explain1;EXPLAIN_P1", "",
                            "Address;GameItem/Power", "ConvertNum;0", "Destination;0", "Max;999", "GetLocation;1",
                            "Gain;5"));
}

TEST_F(ViewerTest, AMissingRowSaysSoAndAnotherGenreShowsNothing)
{
    // Neither id has a row, yet the first line still names the kind, so the kind is taken from the
    // id and not from the table.
    EXPECT_THAT(debugview::ItemDataLines(809999999), ElementsAre("GAME_ITEM:809999999", "データ取得できませんでした"));
    EXPECT_THAT(debugview::ItemDataLines(600000099), ElementsAre("CLOTH:600000099", "データ取得できませんでした"));
    EXPECT_TRUE(debugview::ItemDataLines(212345678).empty());
}

TEST_F(ViewerTest, TheConsistencyChecksNameTheRowsWithoutTheirOtherHalf)
{
    // The lamp and the vase have rarity 3 and are counted, giving 2; the rug with rarity 2 is left
    // out. The lamp's piece is found, the vase's 1106000004 is not, giving 1 error, shown as room
    // id and expected piece id.
    EXPECT_THAT(debugview::RoomIntoPieceLines(),
                ElementsAre("106000004:1106000004", "チェックレア３以上のルームアイテム数:2", "エラー数:1"));
    EXPECT_THAT(debugview::PieceIntoRoomLines(), ElementsAre("1108000009", "エラー数:1"));
}

TEST_F(ViewerTest, TheRankListEndsEveryRecordWithTheSeparatorTheLastIncluded)
{
    const std::string separator = "\n" + std::string(30, '-');
    // The space after each reward id belongs to the expected text even though nothing follows it
    // with this data.
    EXPECT_THAT(debugview::PlayerLevelTexts(),
                ElementsAre("ID(Rank):1\nExp:0\nReward:801001001 \nRewardNum:2\nIconKind:1 小さいアイコン" + separator,
                            "ID(Rank):2\nExp:300\nReward:106000003 \nRewardNum:1\nIconKind:3 大きい枠付きアイコン" +
                                separator));
    // rfind with position 0 can match only at the start, so this is a "starts with" test; the
    // number after RankMax is left open.
    EXPECT_EQ(debugview::PlayerLevelStatus().rfind("Num:2 RankMax:", 0), 0u);
}

TEST_F(ViewerTest, TheCrystalShopListShowsEachRowByIdWithItsKindAndTabNamed)
{
    // Everything but id, kind and tab is the same in each row, so differences between the texts
    // come from those three.
    const auto row = [](int id, int kind, int tab) {
        CrystalShopDataRow r;
        r.ID = id;
        r.Crystal = 120;
        r.Item = kViewLamp;
        r.GetNum = 2;
        r.Limit = 5;
        r.StartTime = "2026/01/01 00:00:00";
        r.EndTime = "2037/12/31 23:59:59";
        r.Kind = static_cast<uint8_t>(kind);
        r.Tab = static_cast<uint8_t>(tab);
        r.Priority = 4;
        r.Lineup = 2;
        return r;
    };
    const std::string separator = "\n" + std::string(30, '-');
    // Passed in as 9, 3, 5 and expected back as 3, 5, 9, which fixes the indices used below.
    const std::vector<std::string> texts = debugview::CrystalShopListTexts({row(9, 2, 3), row(3, 1, 0), row(5, 4, 7)});
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0],
              "ID:3\nCrystal:120\nItem:106000003 \nGetNum:2\nLimit:5\nStartTime:2026/01/01 00:00:00"
              "\nEndTime:2037/12/31 23:59:59\nKind:1 定番\nTab:0 タブ無し\nPriority:4\nLineup:2" +
                  separator);
    EXPECT_NE(texts[1].find("\nKind:4 \nTab:7 \n"), std::string::npos) << "unknown kind and tab name nothing";
    EXPECT_EQ(texts[2].rfind("ID:9\n", 0), 0u);
    EXPECT_NE(texts[2].find("\nKind:2 オリジナル\nTab:3 ★2部屋デザイン\n"), std::string::npos) << texts[2];
}

// Every kind and tab has its own name in the list (tab 2 is "★2" here
// whatever rarity the shop's own tab label shows).
TEST_F(ViewerTest, EachKindAndTabOfTheCrystalShopListHasItsName)
{
    struct Case {
        int value;
        const char* kind;
        const char* tab;
    };
    // Each value is used as kind and tab at once. Zero names a tab but no kind, 3 is the last
    // value with names, and 4 lies past both.
    const Case cases[] = {
        {0, "", "タブ無し"}, {1, "定番", "★1"}, {2, "オリジナル", "★2"}, {3, "プレミアム", "★2部屋デザイン"},
        {4, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        CrystalShopDataRow r;
        r.ID = 1;
        r.Kind = static_cast<uint8_t>(c.value);
        r.Tab = static_cast<uint8_t>(c.value);
        const std::vector<std::string> texts = debugview::CrystalShopListTexts({r});
        ASSERT_EQ(texts.size(), 1u);
        // The line break after the tab's name is part of the search: without it "★2" would also be
        // found in "★2部屋デザイン".
        const std::string shown = "\nKind:" + std::to_string(c.value) + " " + c.kind +
            "\nTab:" + std::to_string(c.value) + " " + c.tab + "\n";
        EXPECT_NE(texts[0].find(shown), std::string::npos) << texts[0];
    }
}

TEST_F(ViewerTest, AHeldRoomItemIsOneLineWithItsPiecesAndCreationDate)
{
    EXPECT_EQ(debugview::RoomItemListStatus(), "Num:0");
    // The 4 pieces come back from the save, while ConvertNum 10, Rare 3 and Genre 1 in the line
    // are those of the lamp's master row.
    M::AddRoomItem(kViewLamp, 4);
    const std::vector<std::string> lines = debugview::RoomItemListLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("ID:106000003  PieceNum:4 ConvertNum:10 Rare:3 Colors: Genre:1", 0), 0u) << lines[0];
    // Only the label is looked for, since the date itself is not fixed by the test.
    EXPECT_NE(lines[0].find(" CreateDate:"), std::string::npos);
    EXPECT_EQ(debugview::RoomItemListStatus(), "Num:1");
}

} // namespace
