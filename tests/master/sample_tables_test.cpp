// The sample content under assets/tables loads through each table's reader,
// creation step and Initialize, and holds together: the ids the other tables
// and the game code name are there.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "core/const.h"
#include "master/boot_event_data.h"
#include "master/crystal_shop_data.h"
#include "master/gacha_data.h"
#include "master/main_advertising_data.h"
#include "master/purchase_shop_data.h"
#include "master/run_course_data.h"
#include "master/zoom_event_data.h"

namespace {

using ResourceType = TrellDatabaseTypes::ResourceType;

// Takes a sample file through the steps in the order they depend on: FromJson fills the rows, then
// OnCreate and Initialize work on them. The checks are EXPECTs, so a bad file is reported and the
// caller still gets a table, never null, though perhaps an empty one.
template <class T>
std::unique_ptr<T> LoadSample(const std::string& file)
{
    const std::string path = std::string(VESK_ASSETS_DIR) + "/tables/" + file;
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    // With exceptions turned off by the last argument, a file that can't be opened or parsed gives
    // a discarded value, which the next check reports.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    EXPECT_FALSE(doc.is_discarded()) << path << " is not JSON";
    auto table = std::make_unique<T>();
    std::string error;
    EXPECT_TRUE(table->FromJson(doc, error)) << path << ": " << error;
    table->OnCreate();
    table->Initialize();
    EXPECT_FALSE(table->DataList.empty()) << path;
    // The index holds one entry per id while DataList keeps repeated rows, so the sizes differ as
    // soon as an id occurs twice.
    EXPECT_EQ(table->Table.size(), table->DataList.size()) << path << " repeats an id";
    return table;
}

// Line-ups are keyed by the DataIndex written in each document, not by the number in the file
// name, because that is what a course's GachaID is looked up against.
std::map<int32_t, std::unique_ptr<GachaData>> GachaLineUps()
{
    std::map<int32_t, std::unique_ptr<GachaData>> lineUps;
    for (const char* file : {"gacha_1.json", "gacha_2.json"}) {
        auto table = LoadSample<GachaData>(file);
        // Copied out first: in the emplace call the table is moved from, and the message after it
        // needs the index too.
        const int32_t index = table->DataIndex;
        EXPECT_TRUE(lineUps.emplace(index, std::move(table)).second) << file << " repeats DataIndex " << index;
    }
    return lineUps;
}

// Pieces count as well as whole room items; the id alone decides, through its genre.
bool IsRoomItemOrPiece(int32_t id)
{
    const int genre = Const::Genre::GetGenre(id);
    return genre == Const::Genre::ROOM_ITEM || genre == Const::Genre::ROOM_ITEM_PIECE;
}

TEST(SampleTables, TheCoursesTheGameNamesAreThereAndFollowedByALoadedLineUp)
{
    auto courses = LoadSample<RunCourseData>("run_course.json");
    const auto lineUps = GachaLineUps();
    for (int32_t id : {Const::RunCourse::FIRST_TUTORIAL, Const::RunCourse::SECOND_TUTORIAL, Const::RunCourse::NORMAL,
                       Const::RunCourse::RARE}) {
        const auto* course = courses->Get(id);
        // An ASSERT, since the lines below dereference the course. It also covers the lookup of
        // FIRST_TUTORIAL after the loop, which is one of these ids.
        ASSERT_NE(course, nullptr) << id;
        // The join between the two tables: the course's GachaID has to equal the DataIndex of a
        // loaded gacha table.
        EXPECT_TRUE(lineUps.count(course->GachaID)) << "course " << id << " names gacha " << course->GachaID;
        EXPECT_FALSE(course->ItemInfoList.empty()) << id;
        for (const auto& item : course->ItemInfoList) {
            EXPECT_EQ(Const::Genre::GetGenre(item.ItemID), Const::Genre::GAME_ITEM) << id;
            EXPECT_TRUE(item.Placed == 1 || item.Placed == 2) << id;
        }
    }
    EXPECT_EQ(courses->Get(Const::RunCourse::FIRST_TUTORIAL)->CourseKind, Const::RunCourseData::CourseKind::TUTORIAL);
}

TEST(SampleTables, GachaPrizesAreCrystalsOrRoomItemsAndLineUpsAreOneAndTwo)
{
    const auto lineUps = GachaLineUps();
    EXPECT_EQ(lineUps.size(), 2u);
    EXPECT_TRUE(lineUps.count(1) && lineUps.count(2));
    for (const auto& [index, table] : lineUps) {
        for (const auto& row : table->DataList) {
            // The crystal item is allowed by its exact id, so other items of its genre don't pass
            // as prizes.
            EXPECT_TRUE(row.Reward == Const::GameItem::CRYSTAL_ITEM_ID || IsRoomItemOrPiece(row.Reward))
                << "gacha " << index << " row " << row.ID;
            EXPECT_GT(row.RewardNum, 0) << "gacha " << index << " row " << row.ID;
        }
    }
}

TEST(SampleTables, CrystalShopLineUpsCarryTheirOwnNumberAndSellForCrystals)
{
    std::set<int32_t> indices;
    for (const char* file : {"crystal_shop_1.json", "crystal_shop_2.json"}) {
        auto table = LoadSample<CrystalShopData>(file);
        indices.insert(table->DataIndex);
        for (const auto& row : table->DataList) {
            // The line-up number is stored twice, on each row and as the table's DataIndex, and
            // the two have to agree.
            EXPECT_EQ(row.Lineup, table->DataIndex) << file << " row " << row.ID;
            EXPECT_GT(row.Crystal, 0) << file << " row " << row.ID;
            EXPECT_GT(row.GetNum, 0) << file << " row " << row.ID;
            // An unreadable time becomes 0, so a value above 0 shows that the text was in the form
            // this table reads.
            EXPECT_GT(row.StartTimeUnixTime, 0) << file << " row " << row.ID;
            EXPECT_GT(row.EndTimeUnixTime, row.StartTimeUnixTime) << file << " row " << row.ID;
            EXPECT_TRUE(row.Kind >= 1 && row.Kind <= 3) << file << " row " << row.ID;
            // Tab is checked for rows of kind 2 only; rows of kinds 1 and 3 may hold any value
            // there.
            if (row.Kind == 2) {
                EXPECT_TRUE(row.Tab >= 1 && row.Tab <= 3) << file << " row " << row.ID;
            }
        }
    }
    EXPECT_EQ(indices, (std::set<int32_t>{1, 2}));
}

TEST(SampleTables, PacksOfferAFreeDailyPackALimitedAndAnUnlimitedOne)
{
    auto packs = LoadSample<PurchaseShopData>("purchase_shop.json");
    bool freeOnce = false, limitedToThree = false, unlimited = false;
    // Not const, because the row's own Initialize writes to it. Running it after the table's
    // Initialize doesn't add to the item counts.
    for (auto& row : packs->DataList) {
        row.Initialize();
        EXPECT_FALSE(row.ItemList().empty()) << row.ID;
        EXPECT_GT(row.EndTimeUnixTime, row.StartTimeUnixTime) << row.ID;
        // Each flag stays set once a single row has met it, so the three packs may stand in any
        // order among others. A Limit of 0 means no limit.
        freeOnce = freeOnce || (row.IsFree() && row.Limit == 1);
        limitedToThree = limitedToThree || (!row.IsFree() && row.Limit == 3);
        unlimited = unlimited || row.Limit == 0;
    }
    EXPECT_TRUE(freeOnce && limitedToThree && unlimited);
}

TEST(SampleTables, CloseUpAndBootActionsHaveEnoughRowsToChooseFrom)
{
    auto zoom = LoadSample<ZoomEventData>("zoom_event.json");
    size_t defaults = 0, cloth = 0;
    for (const auto& row : zoom->DataList) {
        (row.Trigger == ZoomEventData::TRIGGER_CLOTH ? cloth : defaults) += 1;
        EXPECT_FALSE(row.VeskActionAnimator.empty()) << row.ID;
    }
    // Strictly more rows than are chosen, so that a choice always leaves at least one default row
    // out.
    EXPECT_GT(defaults, size_t(Const::Main::ZoomActionCount));
    EXPECT_GT(cloth, 0u);
    // The tap list takes ZoomActionCount of the default rows but all of the cloth rows.
    EXPECT_EQ(zoom->TapDataList.size(), Const::Main::ZoomActionCount + cloth);
    EXPECT_FALSE(zoom->GetAddressableLoadKeyList(ResourceType::Template).empty());

    auto boot = LoadSample<BootEventData>("boot_event.json");
    // Stops the test when no row has this trigger, since the next line dereferences the list.
    ASSERT_NE(boot->GetIDListByTrigger(Const::Main::BootEvent::Trigger_Always), nullptr);
    EXPECT_GT(boot->GetIDListByTrigger(Const::Main::BootEvent::Trigger_Always)->size(), 1u);
    for (const auto& row : boot->DataList) {
        EXPECT_GT(row.StartTimeUnixTime, 0) << row.ID;
    }
}

TEST(SampleTables, EveryWeekdayHasAHomeScreenRewardOfAGameItem)
{
    auto rewards = LoadSample<MainAdvertisingData>("main_advertising.json");
    const auto* home = rewards->GetItemIDList(uint8_t(Const::AdMovieScene::Main));
    ASSERT_NE(home, nullptr);
    std::set<int32_t> days;
    for (const auto& row : *home) {
        days.insert(row.Condition);
        EXPECT_EQ(Const::Genre::GetGenre(row.ItemID), Const::Genre::GAME_ITEM) << row.ID;
    }
    // The set folds several rewards for one day together, and comparing it whole also refuses a
    // Condition outside 0 to 6.
    EXPECT_EQ(days, (std::set<int32_t>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_NE(rewards->GetItemIDList(uint8_t(Const::AdMovieScene::Run)), nullptr);
}

} // namespace
