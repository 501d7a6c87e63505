// The player status model: the document parse, its failures, the entry
// texts and the list builders.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cloud/connection.h"
#include "cloud/user_status.h"
#include "save/item_account_records.h"
#include "save/record_links.h"
#include "tests/support/cloud_backend.h"

using nlohmann::json;
using ::testing::ElementsAre;

namespace {

// Returned by value, so a test can erase or overwrite fields in its copy without touching what the
// next call to Doc() gives.
json Doc() { return Connection::NewPlayerStatusDocument(); }

// Copies out the key order of the map, so that ElementsAre checks the position of the keys and not
// only their presence.
template <class K, class V>
std::vector<K> Keys(const cloud::OrderedMap<K, V>& m)
{
    return m.Order();
}

// ---- parse: what each field becomes ---------------------------------------

TEST(UserStatusParse, NewPlayerDocumentGivesTheStartingStatus)
{
    UserStatus s;
    ASSERT_TRUE(s.SetUserStatusSilently(Doc()));
    EXPECT_EQ(s.Power, 12);
    EXPECT_EQ(s.SurplusPower, 0);
    EXPECT_EQ(s.SelectClothId, 601000001);
    EXPECT_THAT(s.ClothList, ElementsAre(601000001));
    EXPECT_EQ(s.BirthDay, 0);
    EXPECT_TRUE(s.ItemList.Empty());
    EXPECT_TRUE(s.RoomItemList.Empty());
}

TEST(UserStatusParse, OptionalFieldsMayBeMissing)
{
    json d = Doc();
    // json::erase does nothing for a key that is absent, so these names must match the document's
    // keys letter for letter or the test removes nothing.
    for (const char* f : {"room_item_list", "concert_list", "login_bonus_list", "login_logs", "comeback_list",
                          "previous_recovery_tiem"}) {
        d.erase(f);
    }
    UserStatus s;
    // Old values are planted first because a fresh model already holds 0 and an empty list. Only a
    // parse that resets a missing field turns 77 into 0 and {5} into an empty list.
    s.PreviousRecoveryUnixTime = 77;
    s.ConcertList = {5};
    ASSERT_TRUE(s.SetUserStatusSilently(d));
    EXPECT_EQ(s.PreviousRecoveryUnixTime, 0);
    EXPECT_TRUE(s.ConcertList.empty());
    EXPECT_TRUE(s.LoginList.empty());
}

TEST(UserStatusParse, EveryRequiredFieldIsRequired)
{
    // Each round removes one field from a fresh document, so a failure can only come from that
    // field. The error text has to name it as well, since it is the only hint at what was wrong.
    for (const char* f :
         {"power", "surplus_power", "item_list", "ad_movie_show_list", "free_exchange_list", "free_shop_list",
          "cloth_list", "select_cloth_id", "constant_item_list", "birthday", "mail_list", "vesk_event"}) {
        json d = Doc();
        d.erase(f);
        std::string error;
        EXPECT_FALSE(UserStatus::Validate(d, &error)) << f;
        EXPECT_THAT(error, ::testing::HasSubstr(f));
    }
}

// One row of the table: the patch to apply, and the check to run on the model once the patched
// document has been parsed.
struct ParseCase {
    const char* name;
    json fields; // merged over the new player's document
    std::function<void(const UserStatus&)> expect;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ParseCase. Without it a failing row would not be reported by its readable name.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class UserStatusParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(UserStatusParseTable, Reads)
{
    json d = Doc();
    // The merge works on top-level keys and replaces the whole value: a row's cloth_list takes the
    // place of the starting list and is not added to it. Fields the row leaves out keep their
    // starting values, so the required ones are still there.
    for (auto it = GetParam().fields.begin(); it != GetParam().fields.end(); ++it) {
        d[it.key()] = it.value();
    }
    UserStatus s;
    std::string error;
    // The fatal assertion keeps expect from running on a model that was never filled, and prints
    // the parser's own error.
    ASSERT_TRUE(s.SetUserStatusSilently(d, &error)) << error;
    GetParam().expect(s);
}

// The last argument turns each row's name into the test's name. GoogleTest wants such names to be
// unique and made of letters, digits and underscores, so a new row must follow that.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserStatusParseTable,
    ::testing::Values(ParseCase{"NegativeGameItemCountIsZero",
                                {{"item_list", {"801001001_-2"}}},
                                [](const UserStatus& s) { EXPECT_EQ(s.ItemList.At(801001001), 0); }},
                      ParseCase{"NegativeConstantItemCountIsKept",
                                {{"constant_item_list", {"901000001_-2"}}},
                                [](const UserStatus& s) { EXPECT_EQ(s.ConstantItemList.At(901000001), -2); }},
                      ParseCase{"RepeatedKeyTakesLastValueAtFirstPosition",
                                {{"item_list", {"801001001_3", "802001001_1", "801001001_5"}}},
                                [](const UserStatus& s) {
                                    // The third entry repeats the first key. It overwrites the
                                    // value, 3 becoming 5, but the key keeps its place ahead of
                                    // 802001001.
                                    EXPECT_THAT(Keys(s.ItemList), ElementsAre(801001001, 802001001));
                                    EXPECT_EQ(s.ItemList.At(801001001), 5);
                                }},
                      ParseCase{"ExtraPartsAreIgnored",
                                {{"item_list", {"801001001_3_9"}}},
                                [](const UserStatus& s) { EXPECT_EQ(s.ItemList.At(801001001), 3); }},
                      ParseCase{"AbsentAndEmptyEntriesAreSkipped",
                                {{"item_list", {nullptr, "", "801001001_1"}}},
                                [](const UserStatus& s) { EXPECT_EQ(s.ItemList.Size(), 1u); }},
                      ParseCase{"ClothListDropsRepeatsAndSelectFallsBack",
                                {{"cloth_list", {601000001, 601000002, 601000001}}, {"select_cloth_id", 601000009}},
                                [](const UserStatus& s) {
                                    // The second 601000001 is dropped and the first keeps its
                                    // place, so the list stays in document order.
                                    EXPECT_THAT(s.ClothList, ElementsAre(601000001, 601000002));
                                    // 601000009 is not among the clothes held, so the selection
                                    // cannot stand and becomes 601000001, the first entry here.
                                    EXPECT_EQ(s.SelectClothId, 601000001);
                                }},
                      ParseCase{"IntegersMayBeNumericText",
                                {{"cloth_list", {"601000002", 601000002}}, {"power", "7"}},
                                [](const UserStatus& s) {
                                    // The text and the number are compared after conversion, so
                                    // "601000002" and 601000002 count as one cloth.
                                    EXPECT_THAT(s.ClothList, ElementsAre(601000002));
                                    EXPECT_EQ(s.Power, 7);
                                }},
                      ParseCase{"LoginLogsDedupedAndSorted",
                                {{"login_logs", {300, 100, 200, 100}}},
                                [](const UserStatus& s) { EXPECT_THAT(s.LoginList, ElementsAre(100, 200, 300)); }},
                      ParseCase{"LoginBonusKeepsHighestIndexAndLatestDate",
                                {{"login_bonus_list", {"5_1_1000", "5_2_900"}}},
                                [](const UserStatus& s) {
                                    // Both entries are for id 5 and collapse into one record. The
                                    // size is asserted first so that the lookups below only run
                                    // when that merge took place.
                                    ASSERT_EQ(s.LoginBonusList.Size(), 1u);
                                    // The two maxima are taken separately: index 2 comes from
                                    // "5_2_900" and date 1000 from "5_1_1000", so the result
                                    // matches neither entry as a whole.
                                    EXPECT_EQ(s.LoginBonusList.At(5).ReceiveIndex, 2);
                                    EXPECT_EQ(s.LoginBonusList.At(5).LastReceiveDate, 1000);
                                }},
                      ParseCase{"MailFlagsAreTrueOnlyForOne",
                                {{"mail_list", {"12_1_1_0", "13_2_0_1"}}},
                                [](const UserStatus& s) {
                                    // After the id the flags stand in the order read, received,
                                    // deleted.
                                    EXPECT_TRUE(s.MailInfoList.At(12).IsRead);
                                    EXPECT_TRUE(s.MailInfoList.At(12).IsReceive);
                                    EXPECT_FALSE(s.MailInfoList.At(12).IsDelete);
                                    // The flag is 2 here. It is accepted as a number but is not 1,
                                    // so it reads as false instead of as any non-zero value would
                                    // in C++.
                                    EXPECT_FALSE(s.MailInfoList.At(13).IsRead);
                                    EXPECT_TRUE(s.MailInfoList.At(13).IsDelete);
                                }},
                      ParseCase{"RoomItemTimesAre64Bit",
                                {{"room_item_list", {"100000001_3_-1_5000000000"}}},
                                [](const UserStatus& s) {
                                    const ChargeRoomItem& r = s.RoomItemList.At(100000001);
                                    EXPECT_EQ(r.piece, 3);
                                    EXPECT_EQ(r.color, -1);
                                    // 5000000000 is above 4294967295, the largest unsigned 32-bit
                                    // value, so a narrower field anywhere on the way would change
                                    // it.
                                    EXPECT_EQ(r.createTimeUnixtime, 5000000000);
                                }},
                      ParseCase{
                          "AdMoviesAndExchangesByKey",
                          {{"ad_movie_show_list", {"1_0_1", "2_803005001_2"}}, {"free_exchange_list", {"3_40_2"}}},
                          [](const UserStatus& s) {
                              // An ad entry is scene, common id and count, so "1_0_1" is one
                              // showing for the main scene. The run scene is looked up by common
                              // id as well.
                              EXPECT_EQ(s.GetMainAdMovieNum(), 1);
                              EXPECT_EQ(s.GetRunAdMovieNum(803005001), 2);
                              // The list has no entry for this scene, and a missing counter reads
                              // as 0.
                              EXPECT_EQ(s.GetOneMoreGachaAdMovieNum(), 0);
                              // The first two parts of "3_40_2" form the key together, and the
                              // last is the count.
                              EXPECT_EQ(s.GetCrystalShopExchangeNum(3, 40), 2);
                          }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UserStatusParse, MalformedDocumentsFailAndLeaveTheModelAsItWas)
{
    // Several rows pin down a stricter number format than strtol has, which would skip a leading
    // blank and accept a plus sign. 4294967296 is 2 to the power 32 and would turn into 0 if it
    // were cut to 32 bits. The repeated login-bonus row fails because id 5 has index 1 twice; with
    // different indexes the entries would merge.
    const std::vector<std::pair<const char*, json>> bad = {
        {"short entry", {{"item_list", {"801001001"}}}},
        {"not decimal", {{"item_list", {"801001001_x"}}}},
        {"blank inside", {{"item_list", {"801001001_ 3"}}}},
        {"plus sign", {{"item_list", {"801001001_+3"}}}},
        {"out of 32 bits", {{"item_list", {"801001001_4294967296"}}}},
        {"number entry in a text list", {{"mail_list", {12}}}},
        {"text power", {{"power", "twelve"}}},
        {"repeated login-bonus day", {{"login_bonus_list", {"5_1_1000", "5_1_1200"}}}},
        {"late bad field", {{"comeback_list", {"x"}}}},
    };
    for (const auto& [what, fields] : bad) {
        UserStatus s;
        // The model first takes a good document, so there is a known earlier state, Power 12 and
        // item count 3, that the failed parse must leave alone.
        json good = Doc();
        good["item_list"] = {"801001001_3"};
        ASSERT_TRUE(s.SetUserStatusSilently(good));
        json d = good;
        d["power"] = 5; // a field read before every failing one
        // The bad field goes in after power is set, so the "text power" row replaces the 5 with
        // its own text.
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            d[it.key()] = it.value();
        }
        EXPECT_FALSE(s.SetUserStatusSilently(d)) << what;
        // Nothing half-read survives: the next write would persist it.
        EXPECT_EQ(s.Power, 12) << what;
        // The item map is checked as well as the plain number, because a parser could restore one
        // and still have cleared or refilled the other.
        EXPECT_EQ(s.ItemList.At(801001001), 3) << what;
    }
}

// ---- entry texts -------------------------------------------------------------

TEST(StatusEntries, WritersAndReadersAgree)
{
    // These literal texts fix the stored format itself. Round trips alone would still pass if
    // writer and reader changed together, and entries already saved would then no longer read.
    EXPECT_EQ(Connection::GenerateIdNumStr(801001001, 3), "801001001_3");
    EXPECT_EQ(Connection::GenerateMailInfoStr(12, true, true, false), "12_1_1_0");
    // The scene is written as its integer value, so renumbering Const::AdMovieScene would change
    // the meaning of stored entries.
    EXPECT_EQ(Connection::GenerateAdMovieStr(Const::AdMovieScene::Run, 803005001, 1), "2_803005001_1");
    EXPECT_EQ(Connection::GenerateIdNumStr(5, -1), "5_-1");
    EXPECT_EQ(ChargeRoomItem(100000001, 2, -1, 1700000000).GenerateChargeRoomItemStr(), "100000001_2_-1_1700000000");
    auto room = Connection::ParseRoomItemInfoStr("100000001_2_-1_1700000000");
    // The result may be empty, so it is checked before it is dereferenced.
    ASSERT_TRUE(room);
    EXPECT_EQ(room->GenerateChargeRoomItemStr(), "100000001_2_-1_1700000000");
    EXPECT_EQ(Connection::ParseLoginBonusStr("5_2_900"), std::make_tuple(5, 2, int64_t{900}));
    // A mail entry needs four parts. One that is too short gives an empty result and not a record
    // with flags filled in by default.
    EXPECT_FALSE(Connection::ParseMailInfoStr("12_1_1"));
    // The part before the underscore is empty, which is not a number and is not read as 0.
    EXPECT_FALSE(Connection::ParseIdNumStr("_3"));
    // The key is the entry text without its count: "1_0" is the key of an entry such as "1_0_1".
    EXPECT_EQ(Connection::GenerateAdMovieKey(Const::AdMovieScene::Main, 0), "1_0");
}

TEST(StatusEntries, EveryEntryKindReadsBackWhatWasWritten)
{
    for (const auto& [id, num] : std::vector<std::pair<int, int>>{{801001001, 3}, {7, 0}, {901000001, -2}}) {
        // An empty result never equals a pair, so a parse that fails is caught by the same
        // comparison as one that reads wrong numbers.
        EXPECT_EQ(Connection::ParseIdNumStr(Connection::GenerateIdNumStr(id, num)), std::make_pair(id, num));
        EXPECT_EQ(Connection::ParseFreePurchaseItemStr(Connection::GenerateFreePurchaseItemReceivedStr(id, num)),
                  std::make_pair(id, num));
    }
    for (const auto scene : {Const::AdMovieScene::Main, Const::AdMovieScene::Run, Const::AdMovieScene::Gacha}) {
        // Run entries carry the id of what the movie was shown for; the other two scenes are tried
        // with 0 in that place.
        const int common = scene == Const::AdMovieScene::Run ? 803005001 : 0;
        EXPECT_EQ(Connection::ParseAdMovieStr(Connection::GenerateAdMovieStr(scene, common, 4)),
                  std::make_tuple(static_cast<int32_t>(scene), common, 4));
    }
    EXPECT_EQ(Connection::ParseCrystalShopExchangeStr(Connection::GenerateCrystalShopExchangeStr(1, 40, 3)),
              std::make_tuple(1, 40, 3));
    // All four pairs of read and received are tried. The deleted flag is the opposite of read, so
    // a writer or reader that swaps those two cannot pass.
    for (const bool read : {false, true}) {
        for (const bool received : {false, true}) {
            const auto parsed = Connection::ParseMailInfoStr(
                Connection::GenerateMailInfoStr(12, read, received, !read));
            EXPECT_EQ(parsed, std::make_tuple(12, read ? 1 : 0, received ? 1 : 0, read ? 0 : 1));
        }
    }
    // The low 32 bits of this value are all zero, so any narrowing shows up as 0.
    const int64_t late = int64_t{1} << 40; // receive and creation times need 64 bits
    EXPECT_EQ(Connection::ParseLoginBonusStr(Connection::GenerateLoginBonusReservedStr(5, 30, late)),
              std::make_tuple(5, 30, late));
    // -1 checks that the minus sign survives splitting the text at the underscores.
    for (const int color : {-1, 0, 5}) {
        const auto room = Connection::ParseRoomItemInfoStr(
            ChargeRoomItem(100000001, 9, color, late).GenerateChargeRoomItemStr());
        ASSERT_TRUE(room);
        EXPECT_EQ(std::make_tuple(room->commonID, room->piece, room->color, room->createTimeUnixtime),
                  std::make_tuple(100000001, 9, color, late));
    }
}

TEST(StatusEntries, RoomRecordBecomesALocalRecordOfTheSameItem)
{
    // CloudRoomItems takes no argument and reads the shared connection state, so that state is
    // cleared before the document goes in and again at the end of the test.
    vesktest::ResetCloud();
    json d = Doc();
    d["room_item_list"] = {"100000001_2_5_1700000000"};
    ASSERT_TRUE(vesktest::SetStatusDocument(d));
    const auto cloud = Trell::links::CloudRoomItems();
    // The count is asserted first, so that the lookup below is only made for a key that exists.
    ASSERT_EQ(cloud.count(100000001), 1u);
    const auto& local = cloud.at(100000001);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->commonID, 100000001);
    EXPECT_EQ(local->piece, 2);
    EXPECT_EQ(local->color, 5);
    EXPECT_EQ(local->createTimeUnixtime, 1700000000);
    Connection::ResetForTesting();
}

// ---- list builders --------------------------------------------------------------

class ListBuilders : public ::testing::Test {
protected:
    UserStatus s;
    // Each call starts again from a new player's document, so fields from an earlier Load do not
    // carry over. The fatal assertion inside needs a void function and leaves only Load, not the
    // test that called it.
    void Load(json fields)
    {
        json d = Doc();
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            d[it.key()] = it.value();
        }
        ASSERT_TRUE(s.SetUserStatusSilently(d));
    }
};

TEST_F(ListBuilders, GameItemLists)
{
    Load({{"item_list", {"801001001_2", "803001001_1"}}});
    EXPECT_FALSE(s.GetSubGameItemListStr(801001001, 3)); // would fall below 0
    EXPECT_FALSE(s.GetSubGameItemListStr(802001001, 1)); // not held: nothing to use
    // Using up the last piece leaves the entry in place with count 0 instead of removing it, and
    // the other entries keep their order.
    EXPECT_EQ(*s.GetSubGameItemListStr(801001001, 2), json({"801001001_0", "803001001_1"}));
    EXPECT_EQ(s.GetAddGameItemListStr(801001001, 4), json({"801001001_6", "803001001_1"}));
    // An id that is not held yet is appended at the end with the added amount as its count.
    EXPECT_EQ(s.GetAddGameItemListStr(802001001, 4), json({"801001001_2", "803001001_1", "802001001_4"}));
    // The list form does not refuse as the single form does. 803001001 is held once and named
    // twice, yet ends at 0 and not at -1, and 809000000, which is not held, adds no entry.
    EXPECT_EQ(s.GetSubGameItemsListStr({803001001, 803001001, 809000000}), json({"801001001_2", "803001001_0"}));
    // Held ids are raised where they stand and new ones follow. 800000001 therefore comes last
    // although it is the smaller key in the map passed in.
    EXPECT_EQ(s.GetAddGameItemListStr(std::map<int32_t, int32_t>{{800000001, 1}, {801001001, 1}}),
              json({"801001001_3", "803001001_1", "800000001_1"}));
    // The model itself never changes through a builder.
    EXPECT_EQ(s.ItemList.At(801001001), 2);
}

TEST_F(ListBuilders, CountersAppendOrRaiseInPlace)
{
    Load({{"free_shop_list", {"3_1", "7_1"}}});
    EXPECT_EQ(s.GetFreePurchaseItemReceivedStr(7), json({"3_1", "7_2"}));
    // The entry for 7 is back at 1 here because the call before only built a list and left the
    // model alone.
    EXPECT_EQ(s.GetFreePurchaseItemReceivedStr(9), json({"3_1", "7_1", "9_1"}));

    // With nothing to merge this is the plain new player's document, which clears the
    // free_shop_list loaded above.
    Load({});
    const json once = s.GetShowAdMovieStr(Const::AdMovieScene::Run, 803005001);
    EXPECT_EQ(once, json({"2_803005001_1"}));
    // The built list is loaded back as the document's field, as a save and a later read would do,
    // so the next call has to raise 1 to 2 instead of appending a second entry.
    Load({{"ad_movie_show_list", once}});
    EXPECT_EQ(s.GetShowAdMovieStr(Const::AdMovieScene::Run, 803005001), json({"2_803005001_2"}));
    EXPECT_EQ(s.GetCrystalShopExchangeStr(1, 40), json({"1_40_1"}));
}

TEST_F(ListBuilders, MailFlagsGivenChangeOthersStay)
{
    Load({{"mail_list", {"12_1_0_0", "13_0_0_0"}}});
    // nullopt means the flag is not given: read stays 1 while received goes from 0 to 1. Mail 13
    // is copied as it was.
    EXPECT_EQ(s.GetMailListStr(12, std::nullopt, true), json({"12_1_1_0", "13_0_0_0"}));
    // Mail 14 has no entry yet, so one is appended, and the flags that were not given start at 0.
    EXPECT_EQ(s.GetMailListStr(14, true), json({"12_1_0_0", "13_0_0_0", "14_1_0_0"}));
}

TEST(UserStatusBirthday, PartsOfTheDate)
{
    Connection::ResetForTesting();
    json d = Doc();
    // The date is one decimal number with the digits of year, month and day in a row: 2001, 09,
    // 15.
    d["birthday"] = 20010915;
    ASSERT_TRUE(vesktest::SetStatusDocument(d));
    EXPECT_EQ(Connection::GetBirthdayYear(), 2001);
    EXPECT_EQ(Connection::GetBirthdayMonth(), 9);
    EXPECT_EQ(Connection::GetBirthdayDay(), 15);
    Connection::ResetForTesting();
    // Once the state is reset the month reads 0, which is no real month, so callers can tell an
    // unset birthday from a set one.
    EXPECT_EQ(Connection::GetBirthdayMonth(), 0);
}

} // namespace
