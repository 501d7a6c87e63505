// The login bonus (its days, one day per game day, the grant with its heart
// gain), the comeback bonus (who qualifies, the mail then the record, the
// retries) and the login record.
#include "cloud/login_bonus.h"
#include "cloud/mail_box.h"
#include "tests/cloud/content_fixture.h"

namespace login_bonus_test {

using namespace contenttest;
// Not backend::Outcome, which a batch neighbour may bring in.
using contenttest::Outcome;
using M = TrellSaveDataManager;

json Bonus(int id, json items, json nums, json mess, int64_t start = 20260101000000, int64_t end = 20261231235959)
{
    return {{"app_ver", 10700},
            {"data_ver", 1},
            {"id", id},
            {"event_start_time", start},
            {"event_end_time", end},
            {"items", std::move(items)},
            {"item_nums", std::move(nums)},
            {"item_mess", std::move(mess)},
            {"titles", {"毎日", "Daily"}}};
}

json Comeback(int id, int64_t seconds, json items = json{kCrystal, 0, kLocalItem}, json nums = json{100, 3},
              json titles = json{"おかえり", "Welcome\\nback"})
{
    return {{"app_ver", 10700},
            {"data_ver", 1},
            {"id", id},
            {"event_start_time", 20260101000000},
            {"event_end_time", 20261231235959},
            {"enable_seconds", seconds},
            {"items", std::move(items)},
            {"item_nums", std::move(nums)},
            {"titles", std::move(titles)},
            {"messages", {"ja", "en"}}};
}

class LoginBonusTest : public ContentFixture {
protected:
    void SetUp() override
    {
        ContentFixture::SetUp();
        M::AddTutorialOutData(Const::TutorialOut::BigStep::FirstTutorialEnd_, true);
    }
    Outcome ReadBonus()
    {
        return Run([](auto s, auto f) { return Connection::GetLoginBonusEvent(s, f); });
    }
    Outcome ReadComeback()
    {
        return Run([](auto s, auto f) { return Connection::GetComebackEvent(s, f); });
    }
    Outcome Receive(int64_t now)
    {
        return Run([now](auto s, auto f) { return LoginBonusManager::RecevedLoginBonus(now, s, f); });
    }
};

// ---- the event and its days --------------------------------------------------------

TEST_F(LoginBonusTest, DayNIsTheNthNonZeroItemWithTheNthCountAndMessage)
{
    Put("login_bonus", "a", Bonus(4, {kCrystal, 0, 802004001}, {3, 5, 1}, {7, 8, 9}));
    Put("login_bonus", "b", Bonus(2, {kLocalItem}, {1}, {1}));                                 // lower id
    Put("login_bonus", "c", Bonus(8, {kLocalItem}, {1}, {1}, 20270101000000, 20271231235959)); // not yet
    ASSERT_TRUE(ReadBonus().ok());
    const auto* event = LoginBonusManager::GetLoginBonusData(0);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->EventID, 4);
    ASSERT_EQ(event->ItemList.size(), 2u);
    EXPECT_EQ(event->ItemList.at(1).commonId, kCrystal);
    EXPECT_EQ(event->ItemList.at(1).num, 3);
    EXPECT_EQ(event->ItemList.at(1).MessId(), "UI_OUTGAME_MESSAGE_LOGIN_BONUS_TODAY_007");
    EXPECT_EQ(event->ItemList.at(2).commonId, 802004001);
    EXPECT_EQ(event->ItemList.at(2).num, 5);
    EXPECT_EQ(event->Title.at(1), "Daily");

    Put("login_bonus", "a", Bonus(4, {kCrystal, kLocalItem}, {3, 5}, {7}));
    EXPECT_EQ(ReadBonus().code, ConnectionErrorCode::ReturnTitle) << "a message number missing";
    EXPECT_FALSE(LoginBonusManager::EventsBeingHeld(0));
}

// The player received day 2 at the given local time (Japan); may a day be
// received at the other?
TEST_F(LoginBonusTest, OneDayPerGameDayTurningAt0400LocalTime)
{
    Put("login_bonus", "a", Bonus(1, {kLocalItem, kLocalItem, kLocalItem, kLocalItem}, {1, 1, 1, 1}, {1, 2, 3, 4}));
    ASSERT_TRUE(ReadBonus().ok());
    struct Case {
        int64_t receivedUtc;
        int64_t nowUtc;
        bool may;
    };
    // Japan is UTC+9: 03:30 local on 16 March is 18:30 UTC on 15 March.
    const std::vector<Case> cases = {
        {20260315183000, 20260315190000, true},  // 03:30, then 04:00 the same morning
        {20260315190000, 20260316185959, false}, // 04:00, then 03:59:59 the next morning
        {20260315190000, 20260316190000, true},  // the next 04:00
        {20260315140000, 20260315170000, false}, // 23:00 and 02:00: one game day
    };
    for (const auto& c : cases) {
        Given({{"login_bonus_list",
                {"1_1_" + std::to_string(Unix(20260301000000)), "1_2_" + std::to_string(Unix(c.receivedUtc))}}});
        EXPECT_EQ(LoginBonusManager::IsReserveLoginBonus(Unix(c.nowUtc)), c.may) << c.receivedUtc << " " << c.nowUtc;
    }
    Given({{"login_bonus_list", {"1_1_1", "1_2_2", "1_3_3", "1_4_4"}}});
    EXPECT_FALSE(LoginBonusManager::IsReserveLoginBonus(Unix(20260315120000))) << "every day taken";
}

// ---- receiving a day -----------------------------------------------------------------

TEST_F(LoginBonusTest, ADayIsRecordedThenGrantedLocallyOrInTheSameCloudWrite)
{
    Put("login_bonus", "a", Bonus(1, {kLocalItem, kCloudItem}, {2, 4}, {1, 2}));
    ASSERT_TRUE(ReadBonus().ok());
    const int64_t now = Unix(20260315120000);
    ASSERT_TRUE(LoginBonusManager::IsReserveLoginBonus(now));
    const int localBefore = M::GetGameItemNum(kLocalItem);
    ASSERT_TRUE(Receive(now).ok());
    EXPECT_EQ(vesktest::StatusDocument().at("login_bonus_list"), json({"1_1_" + std::to_string(now)}));
    EXPECT_EQ(M::GetGameItemNum(kLocalItem), localBefore + 2);
    EXPECT_TRUE(LoginBonusManager::IsShowLoginBonus());
    EXPECT_EQ(LoginBonusManager::GetLoginBonusData().EventID, 1);
    EXPECT_FALSE(LoginBonusManager::IsReserveLoginBonus(now + 60)) << "once a game day";

    // Day 2's item is cloud-held: it lands with the record, in one write.
    const int64_t tomorrow = now + 86400;
    ASSERT_TRUE(Receive(tomorrow).ok());
    EXPECT_EQ(vesktest::StatusDocument().at("login_bonus_list"),
              json({"1_1_" + std::to_string(now), "1_2_" + std::to_string(tomorrow)}));
    EXPECT_EQ(vesktest::StatusDocument().at("item_list"), json({"803001001_4"}));
    EXPECT_FALSE(LoginBonusManager::IsReserveLoginBonus(tomorrow + 86400)) << "every day taken";
}

// Once the cloud has recorded the day as taken it is never offered again, so
// its locally held reward must already be in the save file when the receive
// answers: a crash before any later save would otherwise lose it for good.
TEST_F(LoginBonusTest, ADaysLocalRewardIsInTheSaveFileWhenTheReceiveAnswers)
{
    Put("login_bonus", "a", Bonus(1, {kLocalItem}, {2}, {1}));
    ASSERT_TRUE(ReadBonus().ok());
    ASSERT_EQ(M::Save(), M::DataError::NoError);
    const int before = M::GetGameItemNum(kLocalItem);
    const int64_t now = Unix(20260315120000);
    ASSERT_TRUE(Receive(now).ok());
    ASSERT_EQ(vesktest::StatusDocument().at("login_bonus_list"), json({"1_1_" + std::to_string(now)}));

    // What the file holds, not what memory holds.
    ASSERT_EQ(M::Load(), M::DataError::NoError);
    EXPECT_EQ(M::GetGameItemNum(kLocalItem), before + 2);
    EXPECT_FALSE(LoginBonusManager::IsReserveLoginBonus(now + 60)) << "the day is taken";
}

TEST_F(LoginBonusTest, AFailedRecordGrantsNothingAndADayIsNeverRecordedTwice)
{
    Put("login_bonus", "a", Bonus(1, {kLocalItem, kCloudItem}, {2, 4}, {1, 2}));
    ASSERT_TRUE(ReadBonus().ok());
    const int64_t now = Unix(20260315120000);
    const int localBefore = M::GetGameItemNum(kLocalItem);
    vesktest::FailNextWrites(1);
    EXPECT_EQ(Receive(now).failures, 1);
    EXPECT_EQ(M::GetGameItemNum(kLocalItem), localBefore);
    EXPECT_EQ(vesktest::StatusDocument().at("login_bonus_list"), json::array());
    EXPECT_FALSE(LoginBonusManager::IsShowLoginBonus());

    // Every day taken: a direct request would have to write the last day
    // again, and is refused with nothing written or granted.
    Given({{"login_bonus_list", {"1_1_1", "1_2_2"}}});
    const auto* event = LoginBonusManager::GetLoginBonusData(now);
    ASSERT_NE(event, nullptr);
    const LoginBonustData::Data copy = *event;
    const Outcome o = Run([&](auto s, auto f) { return Connection::ReserveLoginBonus(copy, now, s, f); });
    EXPECT_EQ(o.code, ConnectionErrorCode::ReturnTitle);
    EXPECT_EQ(vesktest::StatusDocument().at("login_bonus_list"), json({"1_1_1", "1_2_2"}));
    EXPECT_TRUE(vesktest::StatusDocument().at("item_list").empty());
}

TEST_F(LoginBonusTest, ARoomItemDayRaisingALevelAddsItsHeartsOnce)
{
    struct Case {
        int item;
        int held;  // pieces before
        int count; // pieces given
        int64_t hearts;
    };
    const std::vector<Case> cases = {
        {kLocalRare3 + kPiece, 9, 2, 300}, // 9 -> 11 pieces: level 0 -> 1
        {kLocalRare3 + kPiece, 1, 2, 0},   // no level change
        {kLocalRare2 + kPiece, 9, 2, 0},   // rarity 2 earns nothing
        {kCloudRare3 + kPiece, 9, 2, 300}, // cloud-held: counted from before its write
    };
    for (const auto& c : cases) {
        folder.reset();
        folder.emplace("vesk-cloud-content");
        M::Load();
        M::AddTutorialOutData(Const::TutorialOut::BigStep::FirstTutorialEnd_, true);
        Fresh(20260315120000);
        const int room = c.item - kPiece;
        if (room == kCloudRare3) {
            Given({{"room_item_list", {std::to_string(room) + "_" + std::to_string(c.held) + "_-1_0"}}});
        } else {
            Given({});
            M::AddFreeAnyItemList({{c.item, c.held}});
        }
        Put("login_bonus", "a", Bonus(1, {c.item}, {c.count}, {1}));
        ASSERT_TRUE(ReadBonus().ok());
        ASSERT_TRUE(Receive(Unix(20260315120000)).ok()) << c.item;
        EXPECT_EQ(M::GetHeart(), c.hearts) << c.item << " from " << c.held;
        EXPECT_EQ(LoginBonusManager::GetRankUpInfo().m_AddExp, c.hearts) << c.item;
        if (room == kCloudRare3) {
            EXPECT_EQ(vesktest::StatusDocument().at("room_item_list").at(0).get<std::string>().substr(0, 13),
                      std::to_string(room) + "_11_");
        } else if (room == kLocalRare3) {
            EXPECT_EQ(M::GetRoomItem(room)->piece, c.held + c.count);
        }
    }
}

// ---- the comeback bonus ---------------------------------------------------------------

TEST_F(LoginBonusTest, AComebackNeedsAnAbsenceStrictlyLongerThanTheEventsSeconds)
{
    Put("comeback", "a", Comeback(3, 2592000));
    ASSERT_TRUE(ReadComeback().ok());
    const int64_t now = Unix(20260315120000);
    EXPECT_FALSE(ComebackManager::CheckComeback(now - 2592000, now)) << "exactly the seconds";
    EXPECT_TRUE(ComebackManager::CheckComeback(now - 2592001, now));
    EXPECT_FALSE(ComebackManager::CheckComeback(0, now)) << "a new account has no previous login";

    M::ClearTutorialOutFlag();
    EXPECT_FALSE(ComebackManager::CheckComeback(now - 2592001, now)) << "the first tutorial is not over";
}

TEST_F(LoginBonusTest, ComebackListsThatDoNotReadFailTheRead)
{
    struct Case {
        const char* what;
        json document;
    };
    const std::vector<Case> cases = {
        {"an item twice", Comeback(3, 10, {kCrystal, kCrystal}, {1, 2})},
        {"a third title", Comeback(3, 10, {kCrystal}, {1}, {"ja", "en", "fr"})},
        {"a count missing", Comeback(3, 10, {kCrystal, kLocalItem}, {1})},
    };
    for (const auto& c : cases) {
        Fresh(20260315120000);
        Put("comeback", "a", c.document);
        EXPECT_EQ(ReadComeback().code, ConnectionErrorCode::ReturnTitle) << c.what;
        EXPECT_EQ(ComebackManager::GetComebackEventId(), 0) << c.what;
        EXPECT_FALSE(ComebackManager::EventsBeingHeld()) << c.what;
    }
}

TEST_F(LoginBonusTest, TheComebackMailComesFirstThenTheRecordAndAFailureIsRetried)
{
    Put("comeback", "a", Comeback(3, 2592000));
    ASSERT_TRUE(ReadComeback().ok());
    const int64_t now = Unix(20260315120000);
    // The backend checks the absence itself, from the recorded logins.
    M::SetInfoId(Connection::TEST_PLAYER_UUID);
    Given({{"login_logs", {now - 2592001}}});
    const auto receive = [&] {
        return Run([now](auto s, auto f) { return ComebackManager::ReceivedLoginBonus(3, now, s, f); });
    };
    const auto mails = [] {
        size_t count = 0;
        auto query = vesktest::CloudStore().Select("mail_boxes", {});
        for (const auto& [id, doc] : query.Result().documents) {
            count += doc.at("id") == 500000003 ? 1 : 0;
        }
        return count;
    };

    // The mail fails: nothing recorded, so the next login chain tries again.
    vesktest::CloudStore().FailNext(backend::InMemoryBackend::Kind::Write, 1);
    EXPECT_EQ(receive().failures, 1);
    EXPECT_EQ(mails(), 0u);
    EXPECT_FALSE(Connection::IsReceivedComeback(3));

    // The mail lands but its record fails: the retry finds the same mail.
    vesktest::CloudStore().FailAfter(backend::InMemoryBackend::Kind::Write, 1, 1);
    EXPECT_EQ(receive().failures, 1);
    EXPECT_EQ(mails(), 1u);
    EXPECT_FALSE(Connection::IsReceivedComeback(3));
    ASSERT_TRUE(receive().ok());
    EXPECT_TRUE(Connection::IsReceivedComeback(3));
    EXPECT_EQ(vesktest::StatusDocument().at("comeback_list"), json({3}));

    // The player sees one mail of it, with the event's present and texts.
    ASSERT_TRUE(Run([](auto s, auto f) { return Connection::GetMailAsync(s, f); }).ok());
    const auto* mail = MailManager::GetMail(500000003);
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(MailManager::GetAllMail().size(), 1u);
    EXPECT_EQ(mail->Category, Const::Mail::Category::VESK_PRESENT);
    EXPECT_EQ(mail->ItemList, (std::map<int32_t, int32_t>{{kCrystal, 100}, {kLocalItem, 3}}));
    EXPECT_EQ(mail->Title.at(1), "Welcome\nback");
    EXPECT_EQ(mail->DeliveryTime, now);
}

// ---- the login record ---------------------------------------------------------------------

TEST_F(LoginBonusTest, OneLoginIsRecordedPerLocalDayAndTheLatest30Kept)
{
    const auto save = [this](int64_t at) {
        return Run([at](auto s, auto f) { return Connection::SaveLoginTime(at, s, f); });
    };
    // 23:00 and 02:00 Japan time: two calendar days, one game day.
    const int64_t evening = Unix(20260315140000);
    const int64_t night = Unix(20260315170000);
    ASSERT_TRUE(save(evening).ok());
    EXPECT_TRUE(Connection::CheckExistLogin(evening + 3000));
    EXPECT_FALSE(Connection::CheckExistLogin(night)) << "a new calendar day at midnight";
    EXPECT_EQ(Connection::GetPreviousComebackTime(), evening);

    json logs = json::array();
    for (int i = 0; i < 30; ++i) {
        logs.push_back(evening - 86400 * (30 - i));
    }
    Given({{"login_logs", logs}});
    ASSERT_TRUE(save(night).ok());
    json expected(logs.begin() + 1, logs.end());
    expected.push_back(night);
    EXPECT_EQ(vesktest::StatusDocument().at("login_logs"), expected);
    EXPECT_EQ(Connection::GetPreviousComebackTime(), night);

    vesktest::FailNextWrites(1);
    EXPECT_EQ(save(night + 86400).failures, 1);
    EXPECT_EQ(vesktest::StatusDocument().at("login_logs"), expected);
}

} // namespace login_bonus_test
