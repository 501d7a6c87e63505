// The master database: loading the sixteen slots, failures that end the
// start-up wait, lookups, ranks, and the content-resource caches.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "core/const.h"
#include "master/crystal_shop_data.h"
#include "master/gacha_data.h"
#include "master/run_course_data.h"
#include "tests/master/master_data_fixture.h"

using testdata::json;
using testdata::Table;
using ::testing::ElementsAre;
using ResourceType = TrellDatabase::ResourceType;

namespace {

// Rows are positional: each row array below gives its values in this column order, so a new column
// needs a value in every row that uses the list.
const std::vector<std::string> kRoomColumns = {"ID",     "Genre", "SubCategory",        "Address",    "ConvertNum",
                                               "Colors", "Rare",  "VeskActionAnimator", "Destination"};
const std::vector<std::string> kGameColumns = {"ID", "Genre", "Address", "Destination", "Max"};

class DatabaseTest : public testdata::MasterDataFixture {
protected:
    // Fills in a complete data set that loads without error. A test that needs other data changes
    // these members after this has run and before it calls Start().
    void SetUp() override
    {
        MasterDataFixture::SetUp();
        // The second row carries an animator and the address "Room/Panel", from which the key
        // tests below expect derived names such as "Room/Panel_3_Display" and "Anim/Look_head".
        // The first row leaves the animator empty.
        tables["MasterRoomItem"] = {Table(kRoomColumns,
                                          json::array({
                                              {101000001, 1, 1, "Room/A", 1, "", 1, "", 0},
                                              {104000002, 1, 4, "Room/Panel", 10, "3,1", 3, "Anim/Look", 0},
                                          }))};
        // ID 801001001 appears twice on purpose, with Max 99 and then 5, so a lookup shows which
        // row it took.
        tables["MasterGameItem"] = {Table(kGameColumns,
                                          json::array({
                                              {804100001, 8, "Item/Crystal", 0, 500},
                                              {801001001, 8, "Item/Power", 0, 99},
                                              {801001001, 8, "Item/PowerSecond", 0, 5},
                                          }))};
        tables["MasterPlayerLevel"] = {Table({"ID", "Exp"}, json::array({{1, 0}, {2, 100}, {3, 300}}))};
        // Course 10001 points at gacha line-up 1, which exists below. Course 10002 points at 9,
        // which no table provides, so its lookup has to come back empty.
        tables["MasterRunCourse"] = {
            Table({"ID", "GachaID", "ItemID", "ItemPlaced"},
                  json::array({{10001, 1, json::array(), json::array()}, {10002, 9, json::array(), json::array()}}))};
        // The last argument is the asset's data index, and it is the key of the line-up. Row IDs
        // may repeat between line-ups: ID 1 is in both, ID 2 only in the second.
        tables["MasterCrystalShop"] = {Table({"ID", "Lineup", "Item", "GetNum", "Crystal", "Limit"},
                                             json::array({{1, 1, 801001001, 1, 10, 3}}), 1),
                                       Table({"ID", "Lineup", "Item", "GetNum", "Crystal", "Limit"},
                                             json::array({{1, 2, 804100001, 5, 1, 1}, {2, 2, 801001001, 2, 30, 1}}),
                                             2)};
        tables["MasterGacha"] = {
            Table({"ID", "Weight", "SWeight", "Reward", "RewardNum"}, json::array({{1, 10, 0, 804100001, 1}}), 1)};
        // This table is kept apart from the label tables because the database gets it directly,
        // without a label load. The second row has an empty address, so its icon key is just
        // "_icon".
        clothTable = Table({"ID", "Genre", "Address"},
                           json::array({{601000001, 6, "Cloth/Default"}, {601000002, 6, ""}}));
    }
};

// ---------------------------------------------------------------- loading

TEST_F(DatabaseTest, IsReadyOnlyOnceEveryLabelLoadAndTheCachesFinished)
{
    EXPECT_FALSE(TrellDatabase::IsReady()); // no instance yet
    // Without the wait the test can look at the states between the start and readiness.
    Start(/*waitReady=*/false);
    EXPECT_FALSE(TrellDatabase::IsReady());
    // The two shipped tables are copied in the frame the loads start; the
    // label loads and the three location lookups each take a frame.
    eng.Step(1.0f / 60.0f);
    // One frame in, the cloth table already answers while the label-loaded game items do not, so a
    // lookup that works is no sign that the database is ready.
    EXPECT_NE(TrellDatabase::GetClothItemData(601000001), nullptr);
    EXPECT_EQ(TrellDatabase::GetGameItemData(804100001), nullptr);
    EXPECT_FALSE(TrellDatabase::IsReady());
    StepUntilSettled();
    EXPECT_TRUE(TrellDatabase::IsReady());
    EXPECT_FALSE(TrellDatabase::IsLoadFailed());
}

// Two assets share the MasterCrystalShop label, and each must end up as its own line-up instead of
// one replacing the other.
TEST_F(DatabaseTest, LineupsAreKeyedByTheirAssetsDataIndex)
{
    Start();
    ASSERT_NE(TrellDatabase::GetCrystalShopDataList(1), nullptr);
    ASSERT_NE(TrellDatabase::GetCrystalShopDataList(2), nullptr);
    EXPECT_EQ(TrellDatabase::GetCrystalShopDataList(3), nullptr);
    // The line-up comes first and the row ID second. (2, 2) finds the row with Crystal 30, while
    // (1, 2) finds nothing because line-up 1 holds only ID 1; with the arguments swapped it would
    // have hit line-up 2's first row.
    EXPECT_EQ(TrellDatabase::GetCrystalShopData(2, 2)->Crystal, 30);
    EXPECT_EQ(TrellDatabase::GetCrystalShopData(1, 2), nullptr);
    EXPECT_EQ(TrellDatabase::Debug_GetCrystalShopData(), TrellDatabase::GetCrystalShopDataList(1));
    EXPECT_EQ(TrellDatabase::GetGachaDataByCourseID(10001), TrellDatabase::GetGachaData(1));
    EXPECT_EQ(TrellDatabase::GetGachaDataByCourseID(10002), nullptr); // its line-up has no asset
    EXPECT_EQ(TrellDatabase::GetGachaDataByCourseID(99999), nullptr);
    // The count of a slot with several line-ups is their sum, here 1 + 2.
    EXPECT_EQ(TrellDatabase::Instance()->RowCount(TrellDatabase::CrystalShop), 3);
}

TEST_F(DatabaseTest, TheFirstRowOfARepeatedIdWinsAndBothStayListed)
{
    Start();
    // The ID lookup answers 99 from the earlier row, while the full list still holds both rows
    // along with the crystal, which makes three.
    EXPECT_EQ(TrellDatabase::GetGameItemData(801001001)->Max, 99);
    EXPECT_EQ(TrellDatabase::GetGameItemAllData()->size(), 3u);
}

// One way to spoil the valid data set, with a piece of the message it must lead to. The name
// becomes part of the test's name, so it may hold only characters that GoogleTest accepts there.
struct FailureCase {
    const char* name;
    std::function<void(testdata::MasterDataFixture&)> breakIt;
    const char* expectedInError;
};

// Deriving from DatabaseTest gives each case the full valid data first, so the one thing that
// breakIt changes is the only cause of the failure.
class DatabaseFailureTest : public DatabaseTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DatabaseFailureTest, EndsTheStartupWaitWithTheTableNamed)
{
    // This has to come after SetUp, which would overwrite the change, and before Start(), which
    // begins the loads.
    GetParam().breakIt(*this);
    Start(/*waitReady=*/false);
    // A failed load has to count as settled too; otherwise whoever waits for the start-up would
    // wait for ever.
    StepUntilSettled();
    EXPECT_FALSE(TrellDatabase::IsReady());
    ASSERT_TRUE(TrellDatabase::IsLoadFailed());
    EXPECT_THAT(TrellDatabase::LoadError(), ::testing::HasSubstr(GetParam().expectedInError));
}

// The cases cover a label without assets, a label load that fails, a row that breaks its rule, a
// repeated data index and a null shipped table. Each expected text starts with the slot's name, so
// the message tells which table to look at.
INSTANTIATE_TEST_SUITE_P(
    Cases, DatabaseFailureTest,
    ::testing::Values(
        FailureCase{"LabelMissing", [](auto& f) { f.tables.erase("MasterGameItem"); }, "GameItemData: "},
        FailureCase{"LabelLoadFails", [](auto&) { engine::catalogue::Catalogue::FailLabel("MasterPlayerLevel"); },
                    "PlayerLevelData: "},
        FailureCase{"RowBreaksItsRule",
                    [](auto& f) {
                        // The message counts rows from 1, so the only row here is "row 1", and it
                        // also gives the ID, the column and the refused value.
                        f.tables["MasterGameItem"] = {Table(kGameColumns, json::array({{804100001, 8, "", 0, -1}}))};
                    },
                    "GameItemData row 1 (ID 804100001): Max -1 is below 0"},
        FailureCase{"TwoLineupsShareADataIndex",
                    [](auto& f) { f.tables["MasterGacha"].push_back(f.tables["MasterGacha"][0]); },
                    "GachaData: two assets have DataIndex 1"},
        FailureCase{"ShippedTableMissing", [](auto& f) { f.clothTable = nullptr; }, "ClothItemData: "}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs against the real asset directory instead of the fixture's tables, so it fails when shipped
// content and the code's expectations drift apart.
TEST_F(DatabaseTest, SampleContentLoadsEverySlot)
{
    using engine::catalogue::Catalogue;
    // The root has to be set before the index is read from it.
    Catalogue::SetRoot(VESK_ASSETS_DIR);
    ASSERT_TRUE(Catalogue::LoadIndex().ok);
    auto* object = engine::CreateObject("TrellDatabase");
    db = object->AddComponent<TrellDatabase>();
    // Both shipped tables are assigned before the first step, because the database copies them in
    // the frame its loads start. The cast gives null for an asset of another type, and a null
    // shipped table ends the start-up in failure.
    db->emmbededAsset_ClothItemData = std::dynamic_pointer_cast<ClothItemData>(
        Catalogue::ReadAssetNow("Tables/ClothItem").asset);
    db->emmbededAsset_PurchaseShopData = std::dynamic_pointer_cast<PurchaseShopData>(
        Catalogue::ReadAssetNow("Tables/PurchaseShop").asset);
    StepUntilSettled();
    ASSERT_TRUE(TrellDatabase::IsReady()) << TrellDatabase::LoadError();
    for (int slot = 0; slot < TrellDatabase::Max; ++slot) {
        // Ready alone does not prove that a table has content, so every slot is also checked for
        // at least one row. The slot name in the message tells which one is empty.
        EXPECT_GT(db->RowCount(static_cast<TrellDatabase::LoadIndex>(slot)), 0)
            << TrellDatabase::SlotName(static_cast<TrellDatabase::LoadIndex>(slot));
    }
    // The ids the code names exist.
    for (int id : {804100001, 801101001, 801001001, 801002001, 801003001, 803005001}) {
        EXPECT_NE(TrellDatabase::GetGameItemData(id), nullptr) << id;
    }
    EXPECT_NE(TrellDatabase::GetConstantItemData(901000001), nullptr);
    EXPECT_NE(TrellDatabase::GetClothItemData(601000001), nullptr);
    EXPECT_NE(TrellDatabase::GetBGMItemData(1001001001), nullptr);
    for (int course : {30000, 30001, 10001, 10002}) {
        // This follows two links, from the course row to its GachaID and from there to a loaded
        // line-up, so it fails if either is absent.
        EXPECT_NE(TrellDatabase::GetGachaDataByCourseID(course), nullptr) << course;
    }
    // A player-level row exists for the rank after the cap.
    EXPECT_GE(TrellDatabase::GetExpFromRank(Const::Player::RANK_MAX + 1), 0);
}

// The database takes over the rows of a loaded table that nothing else holds;
// one that another handle still holds is copied, and that holder keeps its
// rows.
TEST_F(DatabaseTest, ATableAnotherHandleHoldsKeepsItsRows)
{
    using engine::catalogue::Catalogue;
    // The documents are registered by hand so that they can be loaded before the database exists.
    // Their entries are then erased from the fixture's tables, so Start() does not bring the same
    // documents in again.
    for (const char* label : {"MasterGameItem", "MasterCrystalShop"}) {
        for (size_t i = 0; i < tables[label].size(); ++i) {
            Catalogue::AddDocument("Tables/" + std::string(label) + "/" + std::to_string(i), {label},
                                   kTypeOfLabel.at(label), tables[label][i]);
        }
        tables.erase(label);
    }
    // These two handles stay unreleased until the end of the test, which makes the test the other
    // holder when the database loads the same labels.
    auto items = Catalogue::LoadAssetsByLabel("MasterGameItem");
    auto lineUps = Catalogue::LoadAssetsByLabel("MasterCrystalShop");
    eng.Step(1.0f / 60.0f);
    ASSERT_TRUE(items.Succeeded() && lineUps.Succeeded());
    const auto* heldItems = dynamic_cast<const GameItemData*>(items.Result().at(0).get());
    // Index 1 is the second line-up, the one with two rows.
    const auto* heldLineUp = dynamic_cast<const CrystalShopData*>(lineUps.Result().at(1).get());
    ASSERT_TRUE(heldItems && heldLineUp);

    Start();
    // Had the database taken the rows over, these lists would now be empty. The lookup on the held
    // table must still work as well, so its index has to survive along with its rows.
    EXPECT_EQ(heldItems->DataList.size(), 3u);
    EXPECT_EQ(heldLineUp->DataList.size(), 2u);
    ASSERT_NE(heldItems->Get(804100001), nullptr);
    EXPECT_EQ(heldItems->Get(804100001)->Max, 500);
    // The database has its own rows all the same.
    ASSERT_NE(TrellDatabase::GetGameItemData(804100001), nullptr);
    // Different addresses for the same ID show that the database serves a copy and not the held
    // table's row.
    EXPECT_NE(TrellDatabase::GetGameItemData(804100001), heldItems->Get(804100001));
    EXPECT_EQ(TrellDatabase::GetCrystalShopData(2, 2)->Crystal, 30);
    Catalogue::Release(items);
    Catalogue::Release(lineUps);
}
// ---------------------------------------------------------------- lookups

TEST_F(DatabaseTest, LookupsWithoutAnInstanceAnswerNone)
{
    // Start() is not called here, so there is no instance. Pointers come back null, lists empty
    // and numbers as -1, and callers can ask at any time without checking first.
    EXPECT_EQ(TrellDatabase::GetRoomItemData(101000001), nullptr);
    EXPECT_EQ(TrellDatabase::GetGameItemAllData(), nullptr);
    EXPECT_TRUE(TrellDatabase::GetPlayerLevelDataList().empty());
    EXPECT_EQ(TrellDatabase::GetRankFromExp(10), -1);
    EXPECT_EQ(TrellDatabase::GetExpFromRank(1), -1);
    bool answered = false;
    // The callback must run inside this call, since no frame follows. The flag turns true only for
    // a null result, so it proves both the call and its answer.
    TrellDatabase::LoadAsset(
        "Room/A", [&](std::shared_ptr<engine::DataAsset> r) { answered = (r == nullptr); }, ResourceType::Template);
    EXPECT_TRUE(answered);
}

TEST_F(DatabaseTest, GenresPiecesAndTheFirstTableThatHasAnId)
{
    Start();
    // The expected genres match integer division of the ID by 100000000: 804100001 gives 8,
    // 1001001001 gives 10, and 99999999 is too short and gives 0.
    EXPECT_EQ(TrellDatabase::GetGenreFromId(804100001), 8);
    EXPECT_TRUE(TrellDatabase::CheckGenreFromId(1001001001, 10));
    EXPECT_EQ(TrellDatabase::GetGenreFromId(99999999), 0);
    // A piece ID is the room item's ID plus 1000000000, so 1101000001 leads to 101000001.
    // 1099999999 would lead to 99999999, which has no row.
    EXPECT_EQ(TrellDatabase::GetRoomItemDataFromPiece(1101000001), TrellDatabase::GetRoomItemData(101000001));
    EXPECT_EQ(TrellDatabase::GetRoomItemDataFromPiece(1099999999), nullptr);
    // The result has one pointer per table, and only that of the table holding the ID is set;
    // callers have to test which one it is.
    const auto found = TrellDatabase::GetDataFromID(601000002);
    EXPECT_NE(found.clothData, nullptr);
    EXPECT_EQ(found.roomData, nullptr);
    EXPECT_EQ(found.itemData, nullptr);
}

// The rows are pairs of rank and the experience at which that rank begins, followed by the
// experience to look up and the rank expected for it.
struct RankCase {
    std::vector<std::pair<int, int64_t>> rows;
    int64_t exp;
    int rank;
};

class RankTest : public testdata::MasterDataFixture, public ::testing::WithParamInterface<RankCase> {};

TEST_P(RankTest, RankFromExperience)
{
    // Starting from an explicit empty array keeps the case without rows a valid table; a default
    // json value would be null instead.
    json rows = json::array();
    for (auto [id, exp] : GetParam().rows) {
        rows.push_back({id, exp});
    }
    tables["MasterPlayerLevel"] = {Table({"ID", "Exp"}, rows)};
    Start();
    // Two answers are easily confused: 0 means the experience is below the first row's threshold,
    // and -1 means there are no rows to compare with.
    EXPECT_EQ(TrellDatabase::GetRankFromExp(GetParam().exp), GetParam().rank);
}

const std::vector<std::pair<int, int64_t>> kThreeRanks = {{1, 0}, {2, 100}, {3, 300}};

// Thresholds are inclusive, so 299 is still rank 2 and 300 is rank 3. Experience past the last
// threshold stays at the last rank, as 1000000 does.
INSTANTIATE_TEST_SUITE_P(Cases, RankTest,
                         ::testing::Values(RankCase{kThreeRanks, -1, 0}, RankCase{kThreeRanks, 0, 1},
                                           RankCase{kThreeRanks, 99, 1}, RankCase{kThreeRanks, 100, 2},
                                           RankCase{kThreeRanks, 299, 2}, RankCase{kThreeRanks, 300, 3},
                                           RankCase{kThreeRanks, 1000000, 3}, RankCase{{}, 5, -1},
                                           // a one-row table answers its row once reached
                                           RankCase{{{1, 0}}, -5, 0}, RankCase{{{1, 0}}, 0, 1},
                                           RankCase{{{1, 0}}, 50, 1}));

TEST_F(DatabaseTest, ExperienceFromRank)
{
    Start();
    EXPECT_EQ(TrellDatabase::GetExpFromRank(2), 100);
    // The table ends at rank 3, so rank 4 answers -1, which cannot be mistaken for a threshold
    // because 0 is a real one.
    EXPECT_EQ(TrellDatabase::GetExpFromRank(4), -1);
    EXPECT_EQ(TrellDatabase::GetPlayerLevelDataFromRank(3)->Exp, 300);
    EXPECT_EQ(TrellDatabase::GetPlayerLevelDataList().size(), 3u);
}

// ---------------------------------------------------------------- content keys and resources

TEST_F(DatabaseTest, KeysAreGatheredOnceAndUnknownKeysAreMarkedNotRegistered)
{
    // Pairs of address and type that the catalogue will know. Any key the tables list beyond these
    // has no location.
    content = {{"Room/A", "Template"}, {"Item/Crystal_icon", "Sprite"}};
    // A second table listing the same key adds no second entry.
    tables["MasterRoomItem"][0]["rows"].push_back({101000002, 1, 1, "Room/A", 1, "", 1, "", 0});
    Start();
    // One animator value yields two keys, itself and its "_head" variant. The row with an empty
    // animator adds none, and ElementsAre would also fail on a repeated key.
    EXPECT_THAT(db->GetAddressableLoadKeyList(ResourceType::Animator), ElementsAre("Anim/Look", "Anim/Look_head"));
    auto* model = TrellDatabase::GetResourceData("Room/A", ResourceType::Template);
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->m_NoRegisteredAddress);
    // Being listed by a table and being known to the catalogue are separate. This key is listed
    // but has no content, so it has an entry with the flag set, whereas a key that no table lists
    // gives null.
    auto* unknown = TrellDatabase::GetResourceData("Room/Panel_3_Display", ResourceType::Template);
    ASSERT_NE(unknown, nullptr);
    EXPECT_TRUE(unknown->m_NoRegisteredAddress);
    EXPECT_EQ(TrellDatabase::GetResourceData("Never/Listed", ResourceType::Template), nullptr);
    EXPECT_NE(TrellDatabase::GetResourceData("_icon", ResourceType::Sprite), nullptr); // the unnamed costume's icon
}

TEST_F(DatabaseTest, EveryKeyOfALargeTableFindsItsOwnEntryAndAKeyListedByEveryRowHasOne)
{
    // Works on a copy, since the shared column list must stay as it is for the other tests. The
    // added column gives all 300 rows one common key.
    std::vector<std::string> columns = kRoomColumns;
    columns.push_back("VeskEffectEvent1");
    json rows = json::array();
    content.clear();
    for (int i = 0; i < 300; ++i) {
        const std::string address = "Room/Many_" + std::to_string(i);
        rows.push_back({101000100 + i, 1, 1, address, 1, "", 1, "", 0, "Effect/Shared"});
        // Only every third address gets content, 0, 3, 6 and so on up to 297, so located and
        // unlocated entries are mixed through the whole cache.
        if (i % 3 == 0) {
            content.emplace_back(address, "Template");
        }
    }
    content.emplace_back("Effect/Shared", "Template");
    tables["MasterRoomItem"] = {Table(columns, rows)};
    Start();
    // Collecting addresses of entries exposes two keys that share one: 300 rows with two keys each
    // must give 600 different pointers.
    std::set<const TrellDatabase::AddressableResources::Data*> entries;
    for (int i = 0; i < 300; ++i) {
        const std::string address = "Room/Many_" + std::to_string(i);
        for (const std::string& key : {address, address + "_icon"}) {
            SCOPED_TRACE(key);
            const auto* data = TrellDatabase::GetResourceData(key, ResourceType::Template);
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(data->m_Key, key);
            // Icons never get content in this test, so "_icon" keys are always marked. Plain
            // addresses are marked unless their number divides by 3: Room/Many_3 is registered,
            // Room/Many_4 is not.
            EXPECT_EQ(data->m_NoRegisteredAddress, key != address || i % 3 != 0);
            EXPECT_EQ(data->m_Location.has_value(), !data->m_NoRegisteredAddress);
            entries.insert(data);
        }
    }
    EXPECT_EQ(entries.size(), 600u);
    const auto* shared = TrellDatabase::GetResourceData("Effect/Shared", ResourceType::Template);
    ASSERT_NE(shared, nullptr);
    EXPECT_FALSE(shared->m_NoRegisteredAddress);
    // The numbers stop at 299, and a mere prefix of existing keys must not match either.
    EXPECT_EQ(TrellDatabase::GetResourceData("Room/Many_300", ResourceType::Template), nullptr);
    EXPECT_EQ(TrellDatabase::GetResourceData("Room/Many_", ResourceType::Template), nullptr);
    // A located entry loads as before.
    std::shared_ptr<engine::DataAsset> loaded;
    // 150 divides by 3, so this key was given content and can load.
    TrellDatabase::LoadAsset(
        "Room/Many_150", [&](std::shared_ptr<engine::DataAsset> r) { loaded = std::move(r); }, ResourceType::Template);
    eng.Step(1.0f / 60.0f);
    eng.Step(1.0f / 60.0f);
    EXPECT_NE(loaded, nullptr);
}

TEST_F(DatabaseTest, ALoadedResourceIsSharedAndOneUnloadReleasesItForEveryone)
{
    content = {{"Room/A", "Template"}};
    Start();
    std::shared_ptr<engine::DataAsset> first;
    // The callback captures a local by reference, so the frames that deliver the answer have to
    // run before the test leaves this scope.
    TrellDatabase::LoadAsset(
        "Room/A", [&](std::shared_ptr<engine::DataAsset> r) { first = std::move(r); }, ResourceType::Template);
    EXPECT_EQ(first, nullptr); // answered when the load completes
    eng.Step(1.0f / 60.0f);
    eng.Step(1.0f / 60.0f);
    ASSERT_NE(first, nullptr);
    std::shared_ptr<engine::DataAsset> second;
    // No frame is stepped between this call and the check, so a resource that is already loaded
    // has to be answered inside the call.
    TrellDatabase::LoadAsset(
        "Room/A", [&](std::shared_ptr<engine::DataAsset> r) { second = std::move(r); }, ResourceType::Template);
    EXPECT_EQ(second, first); // at once, the same object
    EXPECT_EQ(engine::catalogue::Catalogue::LoadedAssetCount(), 1u);
    // Requests are not counted: two callers were answered, yet one unload drops the catalogue's
    // count from 1 to 0. Code that shares a key must agree on who unloads it.
    TrellDatabase::UnloadAsset("Room/A", ResourceType::Template);
    EXPECT_EQ(engine::catalogue::Catalogue::LoadedAssetCount(), 0u);
    EXPECT_FALSE(TrellDatabase::GetResourceData("Room/A", ResourceType::Template)->m_IsLoaded);
}

TEST_F(DatabaseTest, RequestsWhileALoadRunsShareItsAnswer)
{
    content = {{"Room/A", "Template"}};
    Start();
    std::vector<std::shared_ptr<engine::DataAsset>> answers;
    auto keep = [&](std::shared_ptr<engine::DataAsset> r) { answers.push_back(std::move(r)); };
    TrellDatabase::LoadAsset("Room/A", keep, ResourceType::Template);
    // The second request arrives while the first is still loading. It joins the waiting callbacks
    // and must not start a load of its own, which would leave two holds for a single unload.
    TrellDatabase::LoadAsset("Room/A", keep, ResourceType::Template);
    EXPECT_TRUE(answers.empty());
    eng.Step(1.0f / 60.0f);
    eng.Step(1.0f / 60.0f);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_NE(answers[0], nullptr);
    EXPECT_EQ(answers[0], answers[1]);
    EXPECT_EQ(engine::catalogue::Catalogue::LoadedAssetCount(), 1u); // one load, one hold
}

TEST_F(DatabaseTest, AnUnloadDuringALoadAnswersItsRequestsWithNone)
{
    content = {{"Room/A", "Template"}};
    Start();
    int nones = 0;
    TrellDatabase::LoadAsset(
        "Room/A", [&](std::shared_ptr<engine::DataAsset> r) { nones += r == nullptr; }, ResourceType::Template);
    // Unloads before any frame has passed. The waiting request is answered with null inside this
    // call, so its caller is not left hanging.
    TrellDatabase::UnloadAsset("Room/A", ResourceType::Template);
    EXPECT_EQ(nones, 1);
    // These frames give the abandoned load time to complete. Its late result must neither call
    // back again nor remain held.
    eng.Step(1.0f / 60.0f);
    eng.Step(1.0f / 60.0f);
    EXPECT_EQ(nones, 1); // answered once
    EXPECT_FALSE(TrellDatabase::GetResourceData("Room/A", ResourceType::Template)->m_IsLoaded);
    EXPECT_EQ(engine::catalogue::Catalogue::LoadedAssetCount(), 0u);
}

// The database's end lets go of every resource it loaded and answers every
// request still waiting, whatever the other entries of the cache.
TEST_F(DatabaseTest, TheDatabasesEndReleasesItsResourcesAndAnswersWaitingRequests)
{
    content = {{"Room/A", "Template"}, {"Room/B", "Template"}, {"Room/Never", "Template"}};
    Start();
    std::shared_ptr<engine::DataAsset> loaded;
    TrellDatabase::LoadAsset(
        "Room/A", [&](std::shared_ptr<engine::DataAsset> r) { loaded = std::move(r); }, ResourceType::Template);
    eng.Step(1.0f / 60.0f);
    eng.Step(1.0f / 60.0f);
    ASSERT_NE(loaded, nullptr);
    int waitingAnswers = 0;
    TrellDatabase::LoadAsset(
        "Room/B", [&](std::shared_ptr<engine::DataAsset> r) { waitingAnswers += r == nullptr ? 1 : 100; },
        ResourceType::Template);
    EXPECT_EQ(engine::catalogue::Catalogue::LoadedAssetCount(), 1u);
    // db points to a component of this object, so nothing below uses it.
    engine::Destroy(&db->GetSceneObject());
    eng.Step(1.0f / 60.0f);
    EXPECT_EQ(waitingAnswers, 1);
    // The test still has its own pointer in loaded, but that does not count as a hold in the
    // catalogue.
    EXPECT_EQ(engine::catalogue::Catalogue::LoadedAssetCount(), 0u);
    eng.Step(1.0f / 60.0f);
    eng.Step(1.0f / 60.0f);
    EXPECT_EQ(waitingAnswers, 1) << "answered once";
    EXPECT_EQ(engine::catalogue::Catalogue::LoadedAssetCount(), 0u);
}

TEST_F(DatabaseTest, AFailedLoadIsAnsweredWithNoneAndThenAtOnce)
{
    content = {{"Room/A", "Template"}};
    Start();
    // Set after Start(), so the key already has its location and it is the load itself that fails.
    engine::catalogue::Catalogue::FailAddress("Room/A");
    int answers = 0;
    // A null adds 1 and a real asset adds 100, so the totals below can only come from that many
    // null answers.
    auto count = [&](std::shared_ptr<engine::DataAsset> r) { answers += r == nullptr ? 1 : 100; };
    TrellDatabase::LoadAsset("Room/A", count, ResourceType::Template);
    eng.Step(1.0f / 60.0f);
    eng.Step(1.0f / 60.0f);
    EXPECT_EQ(answers, 1);
    // The failure is remembered: the second request gets its null in the same call, with no frame
    // in between.
    TrellDatabase::LoadAsset("Room/A", count, ResourceType::Template);
    EXPECT_EQ(answers, 2);
}

TEST_F(DatabaseTest, MasterDataAssetsCallBackOnceEverythingListedHasAnswered)
{
    // Only some of the panel's keys have content. The rest, such as "Anim/Look_head", can never
    // load and still have to count as answered, or the callback would never come.
    content = {{"Anim/Look", "AnimatorOverrideController"}, {"Room/Panel_3", "Template"}};
    Start();
    int calls = 0;
    const auto* panel = TrellDatabase::GetRoomItemData(104000002);
    TrellDatabase::LoadMasterDataAssets(*panel, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    // Runs several frames so that a callback fired once per asset would show up as a count above
    // 1.
    for (int i = 0; i < 4; ++i) {
        eng.Step(1.0f / 60.0f);
    }
    EXPECT_EQ(calls, 1);
    EXPECT_NE(TrellDatabase::GetResource<engine::catalogue::DocumentAsset>("Anim/Look", ResourceType::Animator),
              nullptr);
    // Everything answered already: the callback comes in the same call.
    TrellDatabase::LoadMasterDataAssets(*panel, [&] { ++calls; });
    EXPECT_EQ(calls, 2);
    const auto* plain = TrellDatabase::GetGameItemData(804100001);
    // Unloading by row reaches the keys derived from it, so the animator's entry is no longer
    // loaded afterwards.
    TrellDatabase::UnloadMasterDataAssets(*panel);
    EXPECT_FALSE(TrellDatabase::GetResourceData("Anim/Look", ResourceType::Animator)->m_IsLoaded);
    TrellDatabase::LoadMasterDataAssets(*plain, [&] { ++calls; }); // a never-registered icon: none at once
    EXPECT_EQ(calls, 3);
}

} // namespace
