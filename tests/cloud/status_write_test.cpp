// The guarded status writes over the in-memory backend: refusals, effects on
// the document and the cached model, the one-request-at-a-time rule, the local
// accounts they touch, and the analytics events around them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>

#include "cloud/connection.h"
#include "cloud/user_status.h"
#include "core/date_time_utility.h"
#include "platform/os/file_system.h"
#include "platform/os/key_store.h"
#include "save/trell_save_data_manager.h"
#include "tests/master/master_data_fixture.h"
#include "tests/support/cloud_backend.h"
#include "tests/support/save_folder.h"

using nlohmann::json;
using M = TrellSaveDataManager;
using ::testing::ElementsAre;

namespace {

constexpr int kLocalItem = 801001001; // master destination LOCAL
constexpr int kCloudItem = 802001001; // master destination SERVER
constexpr int kCloudRoom = 100000001; // SERVER, colours 3 and 5
constexpr int kLocalRoom = 100000002; // LOCAL
// Limit 1 lets one claim use the pack up, while Limit 0 leaves the pack open however often it is
// claimed. Tests of the busy rule take the second, so that the limit cannot be what refuses them.
constexpr int kFreePack = 7;          // FREE, Limit 1
constexpr int kUnlimitedPack = 8;     // FREE, Limit 0
constexpr int kLineup = 1;
// The document records exchanges as line-up, row and count, so "1_40_3" means three exchanges of
// this row, which uses up its limit.
constexpr int kCrystalRow = 40;   // Limit 3
constexpr int kUnlimitedRow = 41; // Limit 999: no limit

// Tallies the callbacks of one write. The code stays None until a callback that records it has
// run, so a write that never answered can be told from one that succeeded or failed.
struct Outcome {
    int successes = 0;
    int failures = 0;
    ConnectionErrorCode code = ConnectionErrorCode::None;
};

using Starter = std::function<engine::Task<void>(ConnectionCallback, ConnectionCallback)>;

// Gives each test a fresh save folder, a reset cloud and a few master rows. A test begins with two
// of the local item in the save and none of the cloud item in the document.
class StatusWriteTest : public testdata::MasterDataFixture {
protected:
    // Optional, so that the folder is made in SetUp and let go at a chosen point of TearDown, not
    // when the fixture object is built and destroyed.
    std::optional<vesktest::SaveFolder> folder;

    void SetUp() override
    {
        // The order matters: the tables are filled before Start, and the folder exists before the
        // save manager loads. The two local items are added after Load, so that they belong to the
        // loaded save.
        MasterDataFixture::SetUp();
        folder.emplace("vesk-cloud-status");
        vesktest::ResetCloud();

        using testdata::Table;
        // Destination 0 keeps an item in the local save and 1 keeps it in the cloud document. The
        // two rows differ only in that and in their names, so a differing result comes from the
        // routing.
        tables["MasterGameItem"] = {Table({"ID", "ItemName", "Destination", "Max"},
                                          {{kLocalItem, "ITEM_LOCAL", 0, 99}, {kCloudItem, "ITEM_CLOUD", 1, 99}})};
        // The colour list is ordered: a new cloud room item takes the first entry, 3, and can be
        // recoloured to 5. The local room item has no colours.
        tables["MasterRoomItem"] = {Table({"ID", "ConvertNum", "Colors", "Destination"},
                                          {{kCloudRoom, 10, "3,5", 1}, {kLocalRoom, 10, "", 0}})};
        // The two rows are alike but for id and Limit, so the tests that use them differ only in
        // how the limit is treated.
        tables["MasterCrystalShop"] = {Table(
            {"ID", "Limit", "Lineup", "Crystal", "Item", "GetNum"},
            {{kCrystalRow, 3, kLineup, 10, kLocalItem, 1}, {kUnlimitedRow, 999, kLineup, 10, kLocalItem, 1}}, kLineup)};
        packTable = Table({"ID", "ShopType", "Limit"}, {{kFreePack, 1, 1}, {kUnlimitedPack, 1, 0}});
        Start();
        M::Load();
        // The local counts in the tests start from these two: one used leaves 1, three granted
        // make 5.
        M::AddGameItem(kLocalItem, 2);
    }

    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the connection is reset first, then the save
        // folder goes, then the master data fixture is torn down.
        Connection::ResetForTesting();
        folder.reset();
        MasterDataFixture::TearDown();
    }

    // Puts fields over the new player's document.
    void Given(const json& fields)
    {
        // Starting from the new player's document gives every field not named its starting value,
        // such as power 12. A second call in the same test therefore drops the fields set by the
        // first.
        json d = Connection::NewPlayerStatusDocument();
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            // A named field is replaced whole, not merged: a given item_list is the complete list.
            d[it.key()] = it.value();
        }
        // False means that the document could not be parsed. In a helper, ASSERT_TRUE records a
        // fatal failure but returns only from the helper, not from the test that called it.
        ASSERT_TRUE(vesktest::SetStatusDocument(d));
    }

    // Starts a write and steps until it has finished.
    Outcome Run(const Starter& start)
    {
        // The callbacks hold this object by reference, so it is declared before the task and lives
        // until the write has been stepped to its end.
        Outcome o;
        auto ok = [&o](const ConnectionResponse& r) {
            ++o.successes;
            o.code = r.code;
        };
        auto fail = [&o](const ConnectionResponse& r) {
            ++o.failures;
            o.code = r.code;
        };
        auto task = start(ok, fail);
        // Bounded at five frames, so a write that never finishes fails the check below instead of
        // hanging the test run.
        for (int i = 0; i < 5 && !task.IsCompleted(); ++i) {
            eng.Step(1.0f / 60);
        }
        EXPECT_TRUE(task.IsCompleted());
        // Exactly one callback may run. A write that calls both, or neither, fails here even when
        // the test itself looks at just one of the two counts.
        EXPECT_EQ(o.successes + o.failures, 1);
        // The busy mark must be gone once the write has ended, or the next write of the same test
        // would be refused.
        EXPECT_FALSE(Connection::IsConnecting());
        return o;
    }

    // Checks a refusal made before anything is sent: the failure callback has run by the time the
    // call returns, and the document stays the same. The text in what names the case in the
    // failure output.
    void ExpectRefusedAtOnce(const Starter& start, const std::string& what)
    {
        // A copy of the whole document, so that a change to any field shows, not just to the one
        // the write is about.
        const json before = vesktest::StatusDocument();
        Outcome o;
        auto ok = [&o](const ConnectionResponse&) { ++o.successes; };
        auto fail = [&o](const ConnectionResponse& r) {
            ++o.failures;
            o.code = r.code;
        };
        auto task = start(ok, fail);
        // Refused within the call, before any frame passes.
        EXPECT_EQ(o.failures, 1) << what;
        EXPECT_EQ(o.code, ConnectionErrorCode::ReturnTitle) << what;
        // The extra frames give a wrongly sent write time to land, so that the checks after them
        // would see its success or its change.
        eng.StepFrames(3);
        EXPECT_EQ(o.successes, 0) << what;
        EXPECT_EQ(vesktest::StatusDocument(), before) << what;
        EXPECT_FALSE(Connection::IsConnecting()) << what;
    }
};

// ---- refusals ------------------------------------------------------------------

TEST_F(StatusWriteTest, FailedPreconditionsRefuseAtOnceAndWriteNothing)
{
    // Each value sits at the edge that its cases need: one cloud item against a use of two, power
    // 2 against a cost of 3, the home video watched once, and crystal row 40 at three of three.
    Given({{"item_list", {"802001001_1"}},
           {"power", 2},
           {"ad_movie_show_list", {"1_0_1"}},
           {"free_exchange_list", {"1_40_3"}}});
    const std::vector<std::pair<std::string, Starter>> cases = {
        {"power for a non-game item",
         [](auto s, auto f) { return Connection::RecoveryPowerWithItem(901000001, 5, s, f); }},
        {"power with an item without master row",
         [](auto s, auto f) { return Connection::RecoveryPowerWithItem(809000001, 5, s, f); }},
        {"spend more power than held", [](auto s, auto f) { return Connection::SubPowerAndItems(3, {}, s, f); }},
        {"spend a non-game item", [](auto s, auto f) { return Connection::SubPowerAndItems(0, {901000001}, s, f); }},
        {"spend a local item listed more often than held",
         [](auto s, auto f) {
             // Each listing costs one item, so the id listed three times needs three while the
             // save holds two. Checking each entry alone against the held count would let this
             // pass.
             return Connection::SubPowerAndItems(0, {kLocalItem, kLocalItem, kLocalItem}, s, f);
         }},
        {"add a local item to the cloud", [](auto s, auto f) { return Connection::AddItem(kLocalItem, 1, s, f); }},
        {"use a local item through the cloud", [](auto s, auto f) { return Connection::SubItem(kLocalItem, 1, s, f); }},
        {"use more than held", [](auto s, auto f) { return Connection::SubItem(kCloudItem, 2, s, f); }},
        {"cloud room grant of a local room item",
         [](auto s, auto f) { return Connection::AddRoomItem(kLocalRoom, 1, s, f); }},
        {"cloud pieces of a local room item",
         [](auto s, auto f) { return Connection::AddRoomItem(kLocalRoom + 1000000000, 1, s, f); }},
        {"recolour a cloud room item not held",
         [](auto s, auto f) { return Connection::SetRoomItemColor(kCloudRoom, 5, s, f); }},
        {"set pieces of a local room item",
         [](auto s, auto f) { return Connection::SetRoomItemPiece(kLocalRoom, 5, s, f); }},
        {"cloud grant of a constant item without a cloud row",
         [](auto s, auto f) { return Connection::AddConstantItem(901000001, 1, s, f); }},
        {"costume already owned", [](auto s, auto f) { return Connection::AddCloth(601000001, s, f); }},
        {"wear a costume not owned", [](auto s, auto f) { return Connection::ChangeSelectClothId(601000002, s, f); }},
        {"birthday 0", [](auto s, auto f) { return Connection::SetBirthday(0, s, f); }},
        {"seven-digit birthday", [](auto s, auto f) { return Connection::SetBirthday(1234567, s, f); }},
        {"negative eight-character birthday", [](auto s, auto f) { return Connection::SetBirthday(-1234567, s, f); }},
        {"home video already watched", [](auto s, auto f) { return Connection::SubMainAdMovieNum(s, f); }},
        {"run item without allowance", [](auto s, auto f) { return Connection::SubRunAdMovieNum(803005001, s, f); }},
        {"crystal row exhausted",
         [](auto s, auto f) { return Connection::SubCrystalShopExchangeNum(kLineup, kCrystalRow, s, f); }},
        {"crystal row unknown",
         [](auto s, auto f) { return Connection::SubCrystalShopExchangeNum(kLineup, 99, s, f); }},
    };
    // The cases share the one document set above. That works because a refusal changes nothing,
    // which each call checks before the next case starts.
    for (const auto& [what, start] : cases) {
        ExpectRefusedAtOnce(start, what);
    }
}

// An item with no entry and an item with a count of 0 are both not held. Power must stay at 7 in
// both cases instead of rising to 19.
TEST_F(StatusWriteTest, ACloudItemWithoutAnEntryRestoresNoPower)
{
    Given({{"power", 7}});
    ExpectRefusedAtOnce([](auto s, auto f) { return Connection::RecoveryPowerWithItem(kCloudItem, 12, s, f); },
                        "item not held");
    Given({{"power", 7}, {"item_list", {"802001001_0"}}});
    ExpectRefusedAtOnce([](auto s, auto f) { return Connection::RecoveryPowerWithItem(kCloudItem, 12, s, f); },
                        "count 0");
    EXPECT_EQ(Connection::GetAllPower(), 7);
}

// ---- effects ---------------------------------------------------------------------

struct EffectCase {
    // Becomes the last part of the test's name, so it must be unique among the cases and made of
    // letters and digits, as GoogleTest requires.
    const char* name;
    // Fields put over the new player's document. An empty {} makes a null json, whose begin equals
    // its end, so the loop in Given does nothing and the starting document is used.
    json given;
    Starter start;
    json expected; // fields of the document after the write
};

// GoogleTest finds this by argument-dependent lookup, which is why it stands in the same namespace
// as the type. Failures then show the case's name instead of a dump of the object.
void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.name; }

// Joins the prepared fixture to the parameter interface, so that each case runs with its own SetUp
// and TearDown and sees nothing of the one before.
class StatusWriteEffects : public StatusWriteTest, public ::testing::WithParamInterface<EffectCase> {};

// Writes through Connection, then compares twice: the stored document with the expected fields,
// and the cached model with a second model parsed from that document.
TEST_P(StatusWriteEffects, WritesTheFieldsAndReparses)
{
    Given(GetParam().given);
    const Outcome o = Run(GetParam().start);
    // Fatal, because after a failed write the field checks would only repeat the same failure.
    ASSERT_EQ(o.successes, 1);
    EXPECT_EQ(o.code, ConnectionErrorCode::Success);
    const json& doc = vesktest::StatusDocument();
    // Only the fields a case names are compared. The lookup with at throws when the write left a
    // named field out of the document.
    for (auto it = GetParam().expected.begin(); it != GetParam().expected.end(); ++it) {
        EXPECT_EQ(doc.at(it.key()), it.value()) << it.key();
    }
    // The cached model reads the document as written.
    UserStatus fresh;
    // This parse is independent of the connection, so a write that reached the store but left the
    // cached model behind shows up as a difference in the checks below.
    ASSERT_TRUE(fresh.SetUserStatusSilently(doc));
    EXPECT_EQ(Connection::GetPower(), fresh.Power);
    EXPECT_EQ(Connection::GetSurplusPower(), fresh.SurplusPower);
    EXPECT_EQ(Connection::GetChargeGameItems(), fresh.ItemList.Map());
    EXPECT_EQ(Connection::GetClothList(), fresh.ClothList);
    EXPECT_EQ(Connection::GetSelectClothId(), fresh.SelectClothId);
}

// Power is kept in two parts: up to 12 in power and the rest in surplus_power. Setting 15 gives 12
// and 3; setting 5 clears a surplus of 4. Spending 3 of 12 and 5 leaves 12 and 2, while restoring
// 12 onto 7 makes 19, stored as 12 and 7. An item used up stays listed with count 0. Video entries
// hold a kind, an item id or 0, and a count.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatusWriteEffects,
    ::testing::Values(EffectCase{"SetPowerAboveTheCap",
                                 {},
                                 [](auto s, auto f) { return Connection::SetPower(15, s, f); },
                                 {{"power", 12}, {"surplus_power", 3}}},
                      EffectCase{"SetPowerBelowTheCap",
                                 {{"surplus_power", 4}},
                                 [](auto s, auto f) { return Connection::SetPower(5, s, f); },
                                 {{"power", 5}, {"surplus_power", 0}}},
                      EffectCase{"SpendTakesTheSurplusFirst",
                                 {{"power", 12}, {"surplus_power", 5}},
                                 [](auto s, auto f) { return Connection::SubPowerAndItems(3, {}, s, f); },
                                 {{"power", 12}, {"surplus_power", 2}}},
                      EffectCase{"SpendBelowTheCap",
                                 {{"power", 4}},
                                 [](auto s, auto f) { return Connection::SubPowerAndItems(3, {}, s, f); },
                                 {{"power", 1}, {"surplus_power", 0}}},
                      EffectCase{"RestoreWithACloudItem",
                                 {{"power", 7}, {"item_list", {"802001001_1"}}},
                                 [](auto s, auto f) { return Connection::RecoveryPowerWithItem(kCloudItem, 12, s, f); },
                                 {{"power", 12}, {"surplus_power", 7}, {"item_list", {"802001001_0"}}}},
                      EffectCase{"AddACloudItem",
                                 {{"item_list", {"802001001_1"}}},
                                 [](auto s, auto f) { return Connection::AddItem(kCloudItem, 2, s, f); },
                                 {{"item_list", {"802001001_3"}}}},
                      EffectCase{"UseACloudItem",
                                 {{"item_list", {"802001001_3"}}},
                                 [](auto s, auto f) { return Connection::SubItem(kCloudItem, 2, s, f); },
                                 {{"item_list", {"802001001_1"}}}},
                      EffectCase{"AddACostume",
                                 {},
                                 [](auto s, auto f) { return Connection::AddCloth(601000002, s, f); },
                                 {{"cloth_list", {601000001, 601000002}}}},
                      EffectCase{"WearAnOwnedCostume",
                                 {{"cloth_list", {601000001, 601000002}}},
                                 [](auto s, auto f) { return Connection::ChangeSelectClothId(601000002, s, f); },
                                 {{"select_cloth_id", 601000002}}},
                      EffectCase{"SetTheBirthday",
                                 {},
                                 [](auto s, auto f) { return Connection::SetBirthday(20010915, s, f); },
                                 {{"birthday", 20010915}}},
                      EffectCase{"CountARunVideo",
                                 {{"ad_movie_show_list", {"1_0_1"}}},
                                 [](auto s, auto f) { return Connection::SubRunAdMovieNum(801002001, s, f); },
                                 {{"ad_movie_show_list", {"1_0_1", "2_801002001_1"}}}},
                      EffectCase{"CountAGachaVideo",
                                 {},
                                 [](auto s, auto f) { return Connection::SubOneMoreGachaAdNum(s, f); },
                                 {{"ad_movie_show_list", {"3_0_1"}}}},
                      EffectCase{"GrantPiecesOfAHeldCloudRoomItem",
                                 {{"room_item_list", {"100000001_2_5_1000"}}},
                                 [](auto s, auto f) { return Connection::AddRoomItem(kCloudRoom, 3, s, f); },
                                 // The held record keeps its colour and time; the pieces add up.
                                 {{"room_item_list", {"100000001_5_5_1000"}}, {"cloth_list", {601000001}}}},
                      EffectCase{
                          "GrantPiecesByPieceId",
                          {{"room_item_list", {"100000001_2_5_1000"}}},
                          [](auto s, auto f) { return Connection::AddRoomItem(kCloudRoom + 1000000000, 3, s, f); },
                          {{"room_item_list", {"100000001_5_5_1000"}}}},
                      EffectCase{"RecolourAHeldCloudRoomItem",
                                 {{"room_item_list", {"100000001_2_5_1000", "100000003_1_-1_9"}}},
                                 [](auto s, auto f) { return Connection::SetRoomItemColor(kCloudRoom, 3, s, f); },
                                 // Its pieces, time and place stay.
                                 {{"room_item_list", {"100000001_2_3_1000", "100000003_1_-1_9"}}}},
                      EffectCase{"SetThePiecesOfAHeldCloudRoomItem",
                                 {{"room_item_list", {"100000001_2_5_1000"}}},
                                 [](auto s, auto f) { return Connection::SetRoomItemPiece(kCloudRoom, 9, s, f); },
                                 {{"room_item_list", {"100000001_9_5_1000"}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// With no record held, the grant has to build one: two pieces, the first colour of "3,5", and a
// creation time taken from the server's clock.
TEST_F(StatusWriteTest, ANewCloudRoomItemTakesItsFirstColourAndTheServerTime)
{
    // The write's maintenance gate sets the game clock from the server.
    vesktest::CloudStore().SetClock(1700000000);
    ASSERT_EQ(Run([](auto s, auto f) { return Connection::AddRoomItem(kCloudRoom, 2, s, f); }).successes, 1);
    // Checked before the lookup, since at throws on a missing key.
    ASSERT_EQ(Connection::GetChargeRoomItems().count(kCloudRoom), 1u);
    const ChargeRoomItem& r = Connection::GetChargeRoomItems().at(kCloudRoom);
    EXPECT_EQ(r.piece, 2);
    EXPECT_EQ(r.color, 3);
    // A span of ten seconds, not one exact value, because the game clock may move on between the
    // gate setting it and the record being made.
    EXPECT_GE(r.createTimeUnixtime, 1700000000);
    EXPECT_LT(r.createTimeUnixtime, 1700000010);
}

// Reads the count through the save manager instead of the connection: after a write its view of
// cloud items must be current, here 4 from a start of none.
TEST_F(StatusWriteTest, TheSaveManagerSeesCloudItemsAfterEachWrite)
{
    ASSERT_EQ(Run([](auto s, auto f) { return Connection::AddItem(kCloudItem, 4, s, f); }).successes, 1);
    EXPECT_EQ(M::GetGameItemNum(kCloudItem), 4);
}

// ---- the write in flight ------------------------------------------------------------

TEST_F(StatusWriteTest, ASecondWriteWhileOneIsInFlightIsRefused)
{
    // Two tallies, so that an answer given to the wrong caller would be seen.
    Outcome first;
    Outcome second;
    auto firstOk = [&first](const ConnectionResponse& r) {
        ++first.successes;
        first.code = r.code;
    };
    auto firstFail = [&first](const ConnectionResponse&) { ++first.failures; };
    auto secondOk = [&second](const ConnectionResponse&) { ++second.successes; };
    auto secondFail = [&second](const ConnectionResponse& r) {
        ++second.failures;
        second.code = r.code;
    };
    auto a = Connection::SetPower(15, firstOk, firstFail);
    // Nothing is written until the backend answers.
    EXPECT_TRUE(Connection::IsConnecting());
    EXPECT_EQ(vesktest::StatusDocument().at("power"), 12);
    EXPECT_EQ(first.successes, 0);
    // Started with no frame stepped since the first, so the first is still waiting. The second is
    // refused inside its own call, in the way a failed precondition is.
    auto b = Connection::AddCloth(601000002, secondOk, secondFail);
    EXPECT_EQ(second.failures, 1);
    EXPECT_EQ(second.code, ConnectionErrorCode::ReturnTitle);
    eng.StepFrames(3);
    EXPECT_EQ(first.successes, 1);
    // Power 15 is stored as 12 and a surplus of 3, so the first write took full effect in spite of
    // the second call.
    EXPECT_EQ(Connection::GetSurplusPower(), 3);
    // The refused write was not queued for later either: after three frames the new costume is
    // still missing.
    EXPECT_THAT(Connection::GetClothList(), ElementsAre(601000001));
    EXPECT_EQ(second.successes, 0);
    // Free again once the first has answered.
    EXPECT_EQ(Run([](auto s, auto f) { return Connection::AddCloth(601000002, s, f); }).successes, 1);
}

// While a charge's failure callback runs, the connection still counts as busy, so a write started
// from inside it is refused. A retry has to wait until the charge has ended.
TEST_F(StatusWriteTest, ARetryFromTheFailureCallbackOfAChargeIsRefusedAsBusy)
{
    // The one injected failure is used up by the charge. The retry can therefore fail only through
    // the busy rule, which the code ReturnTitle shows; a store failure would give Failure.
    vesktest::FailNextWrites(1);
    Outcome retry;
    // Declared outside the callback, so that the retry's task lives on after the callback returns.
    engine::Task<void> retryTask;
    auto retryFail = [&retry](const ConnectionResponse& r) {
        ++retry.failures;
        retry.code = r.code;
    };
    auto fail = [&](const ConnectionResponse&) { retryTask = Connection::SetPower(1, nullptr, retryFail); };
    // A null success callback is allowed here, as the write is meant to fail.
    auto task = Connection::SubPowerAndItems(3, {}, nullptr, fail);
    eng.StepFrames(3);
    EXPECT_EQ(retry.failures, 1);
    EXPECT_EQ(retry.code, ConnectionErrorCode::ReturnTitle);
    // Still the starting 12: neither the charge of 3 nor the retry's SetPower(1) took effect.
    EXPECT_EQ(Connection::GetAllPower(), 12);
}

// One charge touches three accounts: power, the cloud item and the local item. When the store
// rejects the write, none of them may have moved.
TEST_F(StatusWriteTest, ARejectedWriteChangesNothing)
{
    Given({{"item_list", {"802001001_1"}}});
    const json before = vesktest::StatusDocument();
    vesktest::FailNextWrites(1);
    const Outcome o = Run([](auto s, auto f) {
        return Connection::SubPowerAndItems(3, {kLocalItem, kCloudItem}, s, f);
    });
    EXPECT_EQ(o.failures, 1);
    // Failure means the store did not take a write that was sent. Writes refused before sending
    // give ReturnTitle, so callers can tell the two apart.
    EXPECT_EQ(o.code, ConnectionErrorCode::Failure);
    EXPECT_EQ(vesktest::StatusDocument(), before);
    EXPECT_EQ(M::GetGameItemNum(kLocalItem), 2); // the local item stays too
    // The injection was for one write only.
    EXPECT_EQ(Run([](auto s, auto f) { return Connection::SetPower(3, s, f); }).successes, 1);
}

TEST_F(StatusWriteTest, AnUnreadableDocumentReplacesNeitherTheDocumentNorTheModel)
{
    Given({{"power", 5}, {"item_list", {"802001001_3"}}});
    json d = vesktest::StatusDocument();
    // A valid new value in a field that is read early. If parsing wrote straight into the cached
    // model, power would show 9 although the document as a whole was turned down.
    d["power"] = 9;
    d["mail_list"] = {"broken"}; // read after power and the items
    // The bad document is turned down as a whole: false comes back, and the store keeps the
    // earlier one with power 5.
    EXPECT_FALSE(vesktest::SetStatusDocument(d));
    EXPECT_EQ(vesktest::StatusDocument().at("power"), 5);
    EXPECT_EQ(Connection::GetPower(), 5);
    EXPECT_EQ(Connection::GetChargeGameItems().at(kCloudItem), 3);
}

// Two ways for a read to go wrong get two codes: a document that cannot be parsed gives
// ReturnTitle, a store that does not answer gives Failure. The cached status survives both.
TEST_F(StatusWriteTest, ReadingAnUnreadableStoredDocumentKeepsTheCachedStatus)
{
    Given({{"power", 5}});
    json d = vesktest::StatusDocument();
    d["power"] = 9;
    d["mail_list"] = {"broken"};
    // Put goes straight into the store without the parse that SetStatusDocument does, so the store
    // now holds a document that the model cannot read while the model still shows power 5.
    vesktest::CloudStore().Put(Connection::StatusDocumentPath(), d);
    auto read = Connection::ReadUserStatus();
    // The read finishes within the call, with no frame stepped, so its result can be taken at
    // once.
    ASSERT_TRUE(read.IsCompleted());
    EXPECT_EQ(read.Result().code, ConnectionErrorCode::ReturnTitle);
    EXPECT_EQ(Connection::GetPower(), 5);
    // A store that does not answer is a network failure, and changes nothing.
    vesktest::CloudStore().FailNext(backend::InMemoryBackend::Kind::Read, 1, backend::Outcome::Unavailable);
    auto unanswered = Connection::ReadUserStatus();
    EXPECT_EQ(unanswered.Result().code, ConnectionErrorCode::Failure);
    EXPECT_EQ(Connection::GetPower(), 5);
}

TEST_F(StatusWriteTest, AWriteSendsOnlyItsFieldsToTheStore)
{
    Given({{"power", 5}});
    // Changed in the store behind the connection's back: a partial update
    // leaves the field alone.
    json d = vesktest::StatusDocument();
    // The cached model does not know this birthday. A write that sent the whole model would put
    // the old value back over it.
    d["birthday"] = 19990101;
    vesktest::CloudStore().Put(Connection::StatusDocumentPath(), d);
    // Sends the power fields and nothing about the birthday, so both the new power and the
    // birthday set in the store must be there afterwards.
    ASSERT_EQ(Run([](auto s, auto f) { return Connection::SetPower(3, s, f); }).successes, 1);
    EXPECT_EQ(vesktest::StatusDocument().at("power"), 3);
    EXPECT_EQ(vesktest::StatusDocument().at("birthday"), 19990101);
}

// ---- local accounts ------------------------------------------------------------------

TEST_F(StatusWriteTest, ChargingARunTakesLocalItemsOnlyOnSuccess)
{
    Given({{"item_list", {"802001001_2"}}, {"power", 9}});
    // A count is never negative here, so -1 left in place would show that the success callback did
    // not run.
    auto seen = -1;
    auto ok = [&seen](const ConnectionResponse&) { seen = M::GetGameItemNum(kLocalItem); };
    auto task = Connection::SubPowerAndItems(0, {kLocalItem, kCloudItem}, ok, nullptr);
    // No frame has passed, so the store has not answered and the local item must still be there.
    // Taking it now would lose it if the write failed.
    EXPECT_EQ(M::GetGameItemNum(kLocalItem), 2);
    eng.StepFrames(3);
    EXPECT_EQ(seen, 1); // already taken when the callback runs
    EXPECT_EQ(M::GetGameItemNum(kLocalItem), 1);
    // Cloud items change in the document itself: one of the two is used, and the entry now holds a
    // count of 1.
    EXPECT_EQ(vesktest::StatusDocument().at("item_list"), json({"802001001_1"}));
    EXPECT_EQ(vesktest::StatusDocument().at("power"), 9); // no power spent, none written
}

// Runs the same restore twice, first with a failing store and then with a working one. The local
// item is taken once in total, and only by the try that succeeded.
TEST_F(StatusWriteTest, RestoringWithALocalItemTakesItFromTheLocalAccount)
{
    Given({{"power", 7}});
    vesktest::FailNextWrites(1);
    EXPECT_EQ(Run([](auto s, auto f) { return Connection::RecoveryPowerWithItem(kLocalItem, 12, s, f); }).failures, 1);
    EXPECT_EQ(M::GetGameItemNum(kLocalItem), 2);
    EXPECT_EQ(Run([](auto s, auto f) { return Connection::RecoveryPowerWithItem(kLocalItem, 12, s, f); }).successes, 1);
    EXPECT_EQ(M::GetGameItemNum(kLocalItem), 1);
    // 7 held and 12 restored make 19 in all, counting the surplus above the cap.
    EXPECT_EQ(Connection::GetAllPower(), 19);
}

// A local reward goes into the save after the write has succeeded, and the save is written to disk
// at once, so the reward does not depend on a later save.
TEST_F(StatusWriteTest, CompletingAnArtistEventGrantsALocalRewardAndSaves)
{
    const std::string savePath = M::GetFilepath(M::GetFileName(M::SaveName) + ".dat");
    // The file must not exist yet; otherwise finding it after the write would not show that
    // completing the event saved it.
    ASSERT_FALSE(os::FileSystem::Exists(savePath));
    EXPECT_EQ(Run([](auto s, auto f) { return Connection::SetVeskEventComplite(31, kLocalItem, 3, s, f); }).successes,
              1);
    EXPECT_EQ(vesktest::StatusDocument().at("vesk_event"), json({31}));
    EXPECT_EQ(M::GetGameItemNum(kLocalItem), 5);
    EXPECT_TRUE(os::FileSystem::Exists(savePath));
    // Completing it again records it once.
    EXPECT_EQ(Run([](auto s, auto f) { return Connection::SetVeskEventComplite(31, kLocalItem, 0, s, f); }).successes,
              1);
    EXPECT_EQ(vesktest::StatusDocument().at("vesk_event"), json({31}));
}

// A cloud reward and the completed event travel in one write, so the document cannot hold one
// without the other. The second half shows the same for a failed write with a local reward:
// neither is given.
TEST_F(StatusWriteTest, AnArtistEventRewardHeldInTheCloudGoesIntoTheSameWrite)
{
    EXPECT_EQ(Run([](auto s, auto f) { return Connection::SetVeskEventComplite(32, kCloudItem, 2, s, f); }).successes,
              1);
    EXPECT_EQ(vesktest::StatusDocument().at("item_list"), json({"802001001_2"}));
    EXPECT_EQ(vesktest::StatusDocument().at("vesk_event"), json({32}));

    // Set after the first completion has landed, so it hits event 33. The list then still holds 32
    // alone, and the local count stays at 2.
    vesktest::FailNextWrites(1);
    EXPECT_EQ(Run([](auto s, auto f) { return Connection::SetVeskEventComplite(33, kLocalItem, 3, s, f); }).failures,
              1);
    EXPECT_EQ(M::GetGameItemNum(kLocalItem), 2);
    EXPECT_EQ(vesktest::StatusDocument().at("vesk_event"), json({32}));
}

// ---- what the save manager reads ---------------------------------------------------------

TEST_F(StatusWriteTest, DailyAllowancesLeftAfterUse)
{
    // The save manager gives what is left of the day's allowance, not what was used: 1 at the
    // start and 0 after one video.
    EXPECT_EQ(M::GetMainAdMovieNum(), 1);
    EXPECT_EQ(Run([](auto s, auto f) { return Connection::SubMainAdMovieNum(s, f); }).successes, 1);
    EXPECT_EQ(M::GetMainAdMovieNum(), 0);
    // A negative answer sets an item that videos do not offer apart from one whose allowance is
    // used up, which gives 0.
    EXPECT_EQ(M::GetRunAdMovieNum(803005001), -1); // an item not offered by video

    const auto* row = TrellDatabase::GetCrystalShopData(kLineup, kCrystalRow);
    // Fatal on null, as the row is dereferenced after the loop.
    ASSERT_NE(row, nullptr);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Run([](auto s, auto f) {
                      return Connection::SubCrystalShopExchangeNum(kLineup, kCrystalRow, s, f);
                  }).successes,
                  1);
    }
    // The row's limit of 3 less the two exchanges just counted leaves 1.
    EXPECT_EQ(M::GetCrystalShopExchangeNum(*row), 1);
}

// A limit of 999 must not close the row, although the number left falls to 0 and below. Code that
// offers the row cannot go by that number alone.
TEST_F(StatusWriteTest, AnUnlimitedCrystalRowIsCountedPastItsLimitNumber)
{
    // 999 exchanges already counted: the number would say none is left, but
    // a limit above 998 is no limit, so the count goes on.
    Given({{"free_exchange_list", {Connection::GenerateCrystalShopExchangeStr(kLineup, kUnlimitedRow, 999)}}});
    const auto* row = TrellDatabase::GetCrystalShopData(kLineup, kUnlimitedRow);
    ASSERT_NE(row, nullptr);
    // The number left is plain subtraction: 999 less 999 gives 0, although the row can still be
    // exchanged.
    EXPECT_EQ(M::GetCrystalShopExchangeNum(*row), 0);
    EXPECT_EQ(Run([](auto s, auto f) {
                  return Connection::SubCrystalShopExchangeNum(kLineup, kUnlimitedRow, s, f);
              }).successes,
              1);
    // The exchange was counted, making 1000, so the same subtraction now gives -1.
    EXPECT_EQ(M::GetCrystalShopExchangeNum(*row), -1);
}

// Here a true IsFreePurchaseItemReceived means that the pack can still be claimed: it is true
// before the claim and false after it. Callers must read it that way round.
TEST_F(StatusWriteTest, AFreePackOfLimitOneIsClaimedOnce)
{
    EXPECT_TRUE(Connection::IsFreePurchaseItemReceived(kFreePack));
    EXPECT_EQ(Connection::GetFreePurchaseItemRemainNum(kFreePack), 1);
    // This write hands back its response as the task's result instead of through callbacks, so Run
    // does not fit and the frames are stepped by hand.
    auto claim = Connection::SubFreePurchaseItemReceivedNum(kFreePack);
    eng.StepFrames(3);
    // Fatal, because the result must not be read from a task that has not finished.
    ASSERT_TRUE(claim.IsCompleted());
    EXPECT_EQ(claim.Result().code, ConnectionErrorCode::Success);
    EXPECT_FALSE(Connection::IsFreePurchaseItemReceived(kFreePack));
    EXPECT_EQ(Connection::GetFreePurchaseItemRemainNum(kFreePack), 0);

    // Refused within the call, with no frame stepped: the used-up limit is found before anything
    // is sent.
    auto again = Connection::SubFreePurchaseItemReceivedNum(kFreePack);
    ASSERT_TRUE(again.IsCompleted());
    EXPECT_EQ(again.Result().code, ConnectionErrorCode::ReturnTitle);
    // An entry holds the pack id and the number of claims. The refused second claim did not raise
    // the count to 2.
    EXPECT_EQ(vesktest::StatusDocument().at("free_shop_list"), json({"7_1"}));

    // With Limit 0 there is no count to reach, so the pack stays open. An id without a pack row is
    // answered with true as well.
    EXPECT_TRUE(Connection::IsFreePurchaseItemReceived(kUnlimitedPack));
    EXPECT_TRUE(Connection::IsFreePurchaseItemReceived(12345)); // no pack row
}

TEST_F(StatusWriteTest, TwoClaimsAtOnceRecordOneAndRefuseTheOther)
{
    // The pack without a limit is used on purpose: its limit cannot refuse the second claim, so
    // the refusal comes from the first claim being in flight.
    auto first = Connection::SubFreePurchaseItemReceivedNum(kUnlimitedPack);
    auto second = Connection::SubFreePurchaseItemReceivedNum(kUnlimitedPack);
    ASSERT_TRUE(second.IsCompleted());
    EXPECT_EQ(second.Result().code, ConnectionErrorCode::ReturnTitle);
    eng.StepFrames(3);
    EXPECT_EQ(first.Result().code, ConnectionErrorCode::Success);
    // One claim was recorded, not two, and the refused one did not land later.
    EXPECT_EQ(vesktest::StatusDocument().at("free_shop_list"), json({"8_1"}));
}

// Until the game information supplies a cap, the built-in maximum applies. After that the save
// manager answers with the supplied value.
TEST_F(StatusWriteTest, RankCapComesFromTheGameInformation)
{
    EXPECT_EQ(Connection::GetVeskRunkMax(), Const::Player::RANK_MAX);
    Connection::SetVeskRunkMaxForTesting(30);
    EXPECT_EQ(M::GetRankMax(), 30);
}

// ---- analytics -----------------------------------------------------------------------------

TEST_F(StatusWriteTest, NothingIsLoggedBeforeTheCloudIsUpButTutorialIdsAreStillRecorded)
{
    // The cloud is not marked as initialized yet, so these three calls must leave no event behind,
    // not even one held back for later.
    Connection::SendKPILogTutorialBeginEvent();
    Connection::SendKPILogLevelUpEvent(3);
    Connection::SendKPILogFreeItemEvent(kLocalItem);
    EXPECT_TRUE(vesktest::CloudStore().Events().empty());
    // The tutorial id was recorded locally although no event went out, and the record is on disk.
    // This is why the same tutorial event sends nothing once the cloud is up.
    EXPECT_TRUE(M::SendCheck(static_cast<int>(Const::KPI::SendKPIId::FirstTutorialStart)));
    EXPECT_TRUE(os::FileSystem::Exists(M::GetFilepath(M::GetFileName(M::KPIName) + ".dat")));

    Connection::SetCloudInitializedForTesting(true);
    Connection::SendKPILogTutorialBeginEvent(); // already sent from this installation
    // Called twice, logged once: the first call records the id and the second finds it. With the
    // begin event already marked, one event is left in the log.
    Connection::SendKPILogTutorialCompleteEvent();
    Connection::SendKPILogTutorialCompleteEvent();
    ASSERT_EQ(vesktest::CloudStore().Events().size(), 1u);
    EXPECT_EQ(vesktest::CloudStore().Events()[0].name, Connection::KPI_EVENT_TUTORIAL_COMPLETE);
}

TEST_F(StatusWriteTest, EventParameters)
{
    Connection::SetCloudInitializedForTesting(true);
    // This number comes back as text, under userID in the item event and as the character in the
    // level event.
    M::SetInfoId(4711);
    // Fixing the server time makes the event's dateTime predictable, in UTC and ending in Z.
    QX::ZLUtil::DateTimeUtility::SetServerTime(1700000000); // 2023-11-14 22:13:20 UTC
    Connection::SendKPILogFreeItemEvent(kLocalItem);
    Connection::SendKPILogFreeItemEvent(kCloudItem); // held in the cloud: not a free item
    Connection::SendKPILogFreeItemEvent(809999999);  // no master row
    Connection::SendKPILogLevelUpEvent(7);
    const auto& log = vesktest::CloudStore().Events();
    // Five calls were not made into five events: of the three item calls only the local item
    // counts, and the level-up adds the second entry.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].name, "free_item_get");
    EXPECT_EQ(log[0].text.at("itemID"), "801001001");
    EXPECT_EQ(log[0].text.at("userID"), "4711");
    // The last digit of the seconds is left open, from 20 to 29, because the clock may move on
    // between setting the time and logging.
    EXPECT_TRUE(std::regex_match(log[0].text.at("dateTime"), std::regex(R"(2023-11-14T22:13:2\dZ)")))
        << log[0].text.at("dateTime");
    EXPECT_EQ(log[1].name, Connection::KPI_EVENT_LEVEL_UP);
    // The level is logged as a number and the ids as text, so the two are looked up in different
    // maps of the event.
    EXPECT_EQ(log[1].numbers.at(Connection::KPI_PARAM_LEVEL), 7);
    EXPECT_EQ(log[1].text.at(Connection::KPI_PARAM_CHARACTER), "4711");
}

TEST_F(StatusWriteTest, UsingCloudItemsLogsSelectItem)
{
    // Events are dropped while the cloud is not marked as initialized, so this has to come before
    // the first write that should log.
    Connection::SetCloudInitializedForTesting(true);
    Given({{"item_list", {"802001001_2"}}});
    ASSERT_EQ(Run([](auto s, auto f) {
                  return Connection::SubPowerAndItems(0, {kLocalItem, kCloudItem}, s, f);
              }).successes,
              1);
    // Two items were used but one event was logged: the cloud item gives an event and the local
    // one does not.
    ASSERT_EQ(vesktest::CloudStore().Events().size(), 1u);
    EXPECT_EQ(vesktest::CloudStore().Events()[0].name, Connection::KPI_EVENT_SELECT_ITEM);
    EXPECT_EQ(vesktest::CloudStore().Events()[0].text.at(Connection::KPI_PARAM_ITEM_LIST_ID), "802001001");
    EXPECT_EQ(vesktest::CloudStore().Events()[0].text.at(Connection::KPI_PARAM_ITEM_LIST_NAME), "ITEM_CLOUD");
    // SubItem logs whatever the write's result.
    vesktest::FailNextWrites(1);
    EXPECT_EQ(Run([](auto s, auto f) { return Connection::SubItem(kCloudItem, 1, s, f); }).failures, 1);
    // One event from the charge and one from the failed SubItem make two.
    EXPECT_EQ(vesktest::CloudStore().Events().size(), 2u);
}

// ---- grants routed by destination ---------------------------------------------------------

TEST_F(StatusWriteTest, AGrantGoesToTheCloudOrTheLocalSaveByEachItemsDestination)
{
    // Both held records are there to be added to: one cloud item, and a room record made of id,
    // pieces, colour and creation time.
    Given({{"item_list", {"802001001_1"}}, {"room_item_list", {"100000001_2_3_1000"}}});
    // One grant with an entry for each route. Adding 1000000000 to a room item's id names its
    // pieces, and these count towards the record of the room item itself.
    const std::map<int32_t, int32_t> grant = {{kCloudItem, 2},
                                              {kLocalItem, 3},
                                              {kCloudRoom + 1000000000, 4}, // pieces of a held cloud room item
                                              {601000002, 1},               // a costume
                                              {1001001001, 1}};             // a music item: nowhere
    // A single write carries all cloud parts: the item goes from 1 to 3, the pieces from 2 to 6
    // with colour and time kept, and the costume joins the list. The music item has no place to go
    // but does not make the grant fail.
    ASSERT_EQ(Run([&](auto s, auto f) { return Connection::AddChargeAnyItemList(grant, s, f); }).successes, 1);
    EXPECT_EQ(vesktest::StatusDocument().at("item_list"), json({"802001001_3"}));
    EXPECT_EQ(vesktest::StatusDocument().at("room_item_list"), json({"100000001_6_3_1000"}));
    EXPECT_EQ(vesktest::StatusDocument().at("cloth_list"), json({601000001, 601000002}));
    EXPECT_EQ(vesktest::StatusDocument().at("constant_item_list"), json::array());
    EXPECT_EQ(M::GetGameItemNum(kLocalItem), 5) << "the local part, after the write";
    // A local item must not appear in the cloud as well, or it would be counted in two places.
    EXPECT_EQ(Connection::GetChargeGameItems().count(kLocalItem), 0u);

    // A failed write grants nothing anywhere.
    const json before = vesktest::StatusDocument();
    // The local part waits for the write's success, so a failure leaves both the document and the
    // save as they were.
    vesktest::FailNextWrites(1);
    EXPECT_EQ(Run([&](auto s, auto f) { return Connection::AddChargeAnyItemList(grant, s, f); }).failures, 1);
    EXPECT_EQ(vesktest::StatusDocument(), before);
    EXPECT_EQ(M::GetGameItemNum(kLocalItem), 5);
}

TEST_F(StatusWriteTest, AGrantWithAnItemTheMasterTablesLackStillGivesTheRest)
{
    // A player's own grant (a shop, a video) is not refused for an id the
    // tables lack, as a content grant is: that id goes to the local part,
    // which keeps only what it knows.
    Given({{"item_list", {"802001001_1"}}});
    // Taken before the grant, so that the check at the end is about the one item added and not
    // about the starting count.
    const int localBefore = M::GetGameItemNum(kLocalItem);
    // The last id has no master row. It must neither stop the two known items nor turn the write
    // into a failure.
    const std::map<int32_t, int32_t> grant = {{kCloudItem, 2}, {kLocalItem, 1}, {809999999, 1}};
    ASSERT_EQ(Run([&](auto s, auto f) { return Connection::AddChargeAnyItemList(grant, s, f); }).successes, 1);
    EXPECT_EQ(vesktest::StatusDocument().at("item_list"), json({"802001001_3"}));
    EXPECT_EQ(M::GetGameItemNum(kLocalItem), localBefore + 1);
}

// ---- the daily recovery ---------------------------------------------------------------------------

// Unix seconds of a Japan-time instant.
int64_t Japan(int day, int hour, int minute = 0, int second = 0)
{
    // 2024-03-01 00:00 Japan time is 2024-02-29 15:00 UTC.
    constexpr int64_t kMarchFirstJapan = 1709218800;
    // Days count from 1 and Japan has no daylight saving time, so plain seconds are enough.
    // Japan(2, 4) is 1709218800 + 86400 + 14400 = 1709319600, which is 04:00 on 2 March.
    return kMarchFirstJapan + (day - 1) * 86400 + hour * 3600 + minute * 60 + second;
}

TEST(DailyRecovery, TheScheduleOfTheTwoRecoveryTimes)
{
    using T = Const::UsetStatusRecoveryType;
    // The next recovery follows from the previous one alone, while what is due needs both times.
    // Each row checks the two answers together.
    struct Case {
        const char* what;
        int64_t previous;
        int64_t now;
        int64_t next;
        T due;
    };
    // The next recovery is the first 04:00 or 16:00 strictly after the previous one, and it is due
    // once now is strictly later than that. At 04:00:00 nothing is due; at 04:00:01 the morning
    // one is. However many were missed, one is given, with the type of the first missed. A
    // previous time of 0 gives AM, although 0 is 09:00 in Japan and 16:00 would come first after
    // it.
    const Case cases[] = {
        {"just before 04:00, checked at 04:00", Japan(1, 3, 59, 59), Japan(1, 4), Japan(1, 4), T::NONE},
        {"just before 04:00, checked a second later", Japan(1, 3, 59, 59), Japan(1, 4, 0, 1), Japan(1, 4), T::AM},
        {"at 04:00 the next is 16:00", Japan(1, 4), Japan(1, 15), Japan(1, 16), T::NONE},
        {"at 16:00 the next is 04:00 tomorrow", Japan(1, 16), Japan(2, 3), Japan(2, 4), T::NONE},
        {"late evening", Japan(1, 23, 30), Japan(2, 5), Japan(2, 4), T::AM},
        {"10:00, checked at 17:00", Japan(1, 10), Japan(1, 17), Japan(1, 16), T::PM},
        {"10:00, checked at 17:00 the next day: one recovery", Japan(1, 10), Japan(2, 17), Japan(1, 16), T::PM},
        {"20:00, checked at 05:00", Japan(1, 20), Japan(2, 5), Japan(2, 4), T::AM},
        {"a new document at 10:00", 0, Japan(1, 10), Connection::GetNextRecoveryUnixTime(0), T::AM},
        {"a clock behind the last recovery", Japan(2, 10), Japan(1, 10), Japan(2, 16), T::NONE},
    };
    for (const Case& c : cases) {
        // Adds the row's label to any failure inside the loop body, since the checks themselves
        // show only numbers.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Connection::GetNextRecoveryUnixTime(c.previous), c.next);
        EXPECT_EQ(Connection::CheckUsetStatusRecovery(c.now, c.previous), static_cast<int>(c.due));
    }
    // Names the latest recovery time at or before the instant: 03:59 still belongs to the 16:00 of
    // the day before, while 04:00 and 16:00 exactly already count as their own.
    EXPECT_EQ(Connection::GetPrevRecoveryType(Japan(1, 3, 59)), static_cast<int>(T::PM));
    EXPECT_EQ(Connection::GetPrevRecoveryType(Japan(1, 4)), static_cast<int>(T::AM));
    EXPECT_EQ(Connection::GetPrevRecoveryType(Japan(1, 16)), static_cast<int>(T::PM));
}

// Sets every daily counter and checks what a recovery empties and what it leaves, then shows that
// a failed write keeps the recovery due.
TEST_F(StatusWriteTest, ARecoveryRefillsPowerAndEmptiesTheDaysCounters)
{
    struct Case {
        const char* what;
        int64_t previous;
        int64_t now;
        json freeShops;
    };
    // Free packs start again only when a 04:00 lies between the two times. The type alone does not
    // tell: in the second row it is PM, as 16:00 comes first after 10:00, yet the next day's 04:00
    // has passed too.
    const Case cases[] = {
        {"16:00 of the same day keeps the free packs", Japan(1, 10), Japan(1, 17), {"7_1"}},
        {"a 04:00 passed before the 16:00: the free packs start again", Japan(1, 10), Japan(2, 17), json::array()},
        {"04:00", Japan(1, 20), Japan(2, 5), json::array()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The surplus and the cloud item are set as well, so that a recovery which cleared or
        // refilled too much would be seen.
        Given({{"power", 3},
               {"surplus_power", 3},
               {"ad_movie_show_list", {"1_0_1"}},
               {"free_exchange_list", {"1_40_3"}},
               {"free_shop_list", {"7_1"}},
               {"item_list", {"802001001_1"}},
               {"previous_recovery_tiem", c.previous}});
        // The type comes from the same check that a caller would use, and 0 means that nothing is
        // due, which would make the rest of the row pointless.
        const int type = Connection::CheckUsetStatusRecovery(c.now, c.previous);
        ASSERT_NE(type, 0);
        ASSERT_EQ(Run([&](auto s, auto f) { return Connection::UserStatusRecovery(type, c.now, s, f); }).successes, 1);
        const json& doc = vesktest::StatusDocument();
        // Power is filled up to 12, not raised by 12: from 3 it becomes 12, and the surplus of 3
        // is left as it was.
        EXPECT_EQ(doc.at("power"), 12);
        EXPECT_EQ(doc.at("surplus_power"), 3);
        EXPECT_EQ(doc.at("ad_movie_show_list"), json::array());
        EXPECT_EQ(doc.at("free_exchange_list"), json::array());
        EXPECT_EQ(doc.at("free_shop_list"), c.freeShops);
        EXPECT_EQ(doc.at("item_list"), json({"802001001_1"}));
        // The time of the recovery itself is stored, not the 04:00 or 16:00 it was for, and the
        // next one is worked out from it.
        EXPECT_EQ(doc.at("previous_recovery_tiem"), c.now);
        // The connection counts the videos used, so 0 is a full allowance. The save manager's
        // function of the same name gives the number left.
        EXPECT_EQ(Connection::GetMainAdMovieNum(), 0);
        EXPECT_EQ(Connection::GetUserStatus().PreviousRecoveryUnixTime, c.now);
    }
    // A failed write resets nothing: the recovery is due again next time.
    Given({{"power", 3}, {"previous_recovery_tiem", Japan(1, 10)}});
    // The previous time stays at 10:00 when the write fails, so the check at 17:00 answers 2, the
    // afternoon type, once more.
    vesktest::FailNextWrites(1);
    EXPECT_EQ(Run([&](auto s, auto f) { return Connection::UserStatusRecovery(2, Japan(1, 17), s, f); }).failures, 1);
    EXPECT_EQ(Connection::GetPower(), 3);
    EXPECT_EQ(Connection::CheckUsetStatusRecovery(Japan(1, 17), Connection::GetUserStatus().PreviousRecoveryUnixTime),
              2);
}

} // namespace

namespace {

// ---- a charge named by a request id, and the same charge sent again -----------

// A charge of 3 power, the local item and the cloud item, sent once with
// `id` and its answer lost: the store took it; the model was not told.
void ChargeLandedUnheard(const std::string& id)
{
    // Changes the store directly, past the connection, so the cached model goes on showing the
    // power and items from before the charge.
    json d = vesktest::StatusDocument();
    // A document without power counts as 0 here. The caller's power must cover the 3, as nothing
    // stops it from going below zero.
    d["power"] = d.value("power", 0) - 3;
    d["item_list"] = json::array();
    vesktest::CloudStore().Put(Connection::StatusDocumentPath(), d);
    // The kept id is what lets the store know the charge when it is sent again. Without it the
    // retry would be charged a second time.
    vesktest::CloudStore().PutRequestId(Connection::StatusDocumentPath(), id);
}

TEST_F(StatusWriteTest, AChargeWhoseAnswerWasLostIsChargedOnceWhenSentAgainWithItsId)
{
    Given({{"power", 5}, {"item_list", {"802001001_1"}}});
    const std::string id = Connection::NewRequestId();
    // An id is 32 characters long and two calls give different ones; a repeated id would pass a
    // new charge off as an old one.
    ASSERT_EQ(id.size(), 32u);
    EXPECT_NE(Connection::NewRequestId(), id);
    // The first try reaches the store; its answer does not reach the app.
    // Then the store's power recovers by 2 (5 - 3 + 2), as its recovery writes.
    ChargeLandedUnheard(id);
    json recovered = vesktest::StatusDocument();
    recovered["power"] = 4;
    vesktest::CloudStore().Put(Connection::StatusDocumentPath(), recovered);
    // The retry with the same id: answered as a success, charged once (the
    // recovery stays), the model read anew from the store, the local item
    // taken now.
    const Outcome o = Run([&id](auto s, auto f) {
        // The id goes in as the last argument and must be the one from the first try, as that is
        // all that links the two.
        return Connection::SubPowerAndItems(3, {kLocalItem, kCloudItem}, s, f, id);
    });
    EXPECT_EQ(o.successes, 1);
    // Charged a second time, the store would show 1 here.
    EXPECT_EQ(vesktest::StatusDocument().at("power"), 4);
    EXPECT_EQ(Connection::GetAllPower(), 4);
    // The local item was not taken on the first try, because its answer never came. The answered
    // retry takes it: one of two is left.
    EXPECT_EQ(M::GetGameItemNum(kLocalItem), 1);
    // A new id is a new charge.
    Given({{"power", 5}});
    EXPECT_EQ(Run([](auto s, auto f) {
                  return Connection::SubPowerAndItems(3, {}, s, f, Connection::NewRequestId());
              }).successes,
              1);
    // 5 less 3 leaves 2: under a fresh id the store treats the same charge as a new one.
    EXPECT_EQ(vesktest::StatusDocument().at("power"), 2);
}

// The start after an app that ended before it heard its charge's answer:
// what the store says of the id decides, whatever the cached model shows.
TEST_F(StatusWriteTest, AChargeSentAgainAtTheNextStartLandsOnceOrIsDroppedByWhatTheStoreKept)
{
    // The charge costs 3 power: 8 becomes 5 and 4 becomes 1, while 2 cannot pay. In the second row
    // the model already shows 1, too little for another charge, yet the answer must be Charged
    // because the store knows the id. A check of the cached power before asking would get that row
    // wrong.
    const struct {
        const char* what;
        int power;         // the player's power at the start
        bool landedBefore; // the store took the id before the app ended
        bool startReadIt;  // the log-in at this start read the status since
        // When false, one write is made to fail, so the resend learns nothing about the id.
        bool storeAnswers;
        Connection::ChargeResend answer;
        int powerAfter;
        // The local item follows the answer, not the store: in the last row the store had taken
        // the charge, but without an answer both local items stay.
        int localItemsAfter; // of 2
    } cases[] = {
        {"landed before, the model from before it", 8, true, false, true, Connection::ChargeResend::Charged, 5, 1},
        {"landed before, the rest read, too little to pay again", 4, true, true, true,
         Connection::ChargeResend::Charged, 1, 1},
        {"never landed: charged now", 8, false, false, true, Connection::ChargeResend::Charged, 5, 1},
        {"never landed and cannot be paid: dropped", 2, false, false, true, Connection::ChargeResend::NotCharged, 2, 2},
        {"no answer: nothing known, nothing taken", 8, false, false, false, Connection::ChargeResend::Unanswered, 8, 2},
        {"landed before, no answer now", 8, true, false, false, Connection::ChargeResend::Unanswered, 5, 2},
    };
    for (const auto& c : cases) {
        Given({{"power", c.power}, {"item_list", {"802001001_1"}}});
        // Given resets the document but not the local save, so the count is brought to zero and
        // back to 2 for each row.
        M::SubGameItem(kLocalItem, M::GetGameItemNum(kLocalItem));
        M::AddGameItem(kLocalItem, 2);
        // A new id for each row, so that the store cannot match a charge kept from an earlier one.
        const std::string id = Connection::NewRequestId();
        if (c.landedBefore) {
            ChargeLandedUnheard(id);
            if (c.startReadIt) {
                // Brings the lowered power into the cached model, as the log-in of a new start
                // would.
                auto read = Connection::ReadUserStatus();
                ASSERT_TRUE(read.IsCompleted());
            }
        }
        if (!c.storeAnswers) {
            // Set right before the resend, after all preparation, so that the resend's own write
            // is the one that fails.
            vesktest::FailNextWrites(1);
        }
        auto resend = Connection::ResendCharge(3, {kLocalItem, kCloudItem}, id);
        eng.StepFrames(5);
        ASSERT_TRUE(resend.IsCompleted()) << c.what;
        // Unanswered is kept apart from NotCharged because it leaves open whether the charge
        // landed: of the two unanswered rows, one had landed and one had not.
        EXPECT_EQ(resend.Result(), c.answer) << c.what;
        EXPECT_EQ(vesktest::StatusDocument().at("power"), c.powerAfter) << c.what;
        EXPECT_EQ(M::GetGameItemNum(kLocalItem), c.localItemsAfter) << c.what;
        EXPECT_FALSE(Connection::IsConnecting()) << c.what;
        // Left out for Unanswered, since store and model may differ there: in the last row the
        // store holds 5 while the model still shows 8.
        if (c.answer != Connection::ChargeResend::Unanswered) {
            EXPECT_EQ(Connection::GetAllPower(), c.powerAfter) << c.what << ": the model follows the store";
        }
        // Sent once more, the charge is never taken twice.
        auto again = Connection::ResendCharge(3, {kLocalItem, kCloudItem}, id);
        eng.StepFrames(5);
        // Only a charge known to have landed has a fixed outcome on the second resend. After an
        // unanswered try the store works again, so this one may charge for the first time.
        if (c.answer == Connection::ChargeResend::Charged) {
            EXPECT_EQ(again.Result(), Connection::ChargeResend::Charged) << c.what;
            EXPECT_EQ(vesktest::StatusDocument().at("power"), c.powerAfter) << c.what;
        }
    }
}

} // namespace
