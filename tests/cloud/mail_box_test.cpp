// The mail box: which revision of a mail is shown (version, start, end,
// deleted and read rules), whose mails are read, how the lists pair, the
// unread count, and receiving a present routed between the cloud and the
// local save, once.
#include <filesystem>

#include "cloud/mail_box.h"
#include "tests/cloud/content_fixture.h"

namespace mail_box_test {

using namespace contenttest;
// Not backend::Outcome, which a batch neighbour may bring in.
using contenttest::Outcome;
using M = TrellSaveDataManager;

constexpr int64_t kMailBoxNow = 20260315120000;

json Mail(int id, int appVer, int dataVer, const std::string& title, int64_t start = 20260101000000,
          int64_t end = 20261231235959, int to = 0)
{
    return {{"app_ver", appVer},   {"data_ver", dataVer},      {"id", id},
            {"start_time", start}, {"end_time", end},          {"limit", 0},
            {"category", 2},       {"user_info_id", to},       {"items", {kCrystal}},
            {"item_nums", {1}},    {"titles", {title, title}}, {"messages", {"m", "m"}}};
}

json Present(int id, json items, json nums)
{
    json mail = Mail(id, 10700, 1, "present");
    mail["items"] = std::move(items);
    mail["item_nums"] = std::move(nums);
    return mail;
}

class MailBoxTest : public ContentFixture {
protected:
    void SetUp() override
    {
        ContentFixture::SetUp();
        SetClock(kMailBoxNow);
    }
    Outcome Fetch()
    {
        return Run([](auto s, auto f) { return Connection::GetMailAsync(s, f); });
    }
    // The shown mails as "id:title", in the manager's order.
    std::vector<std::string> Shown()
    {
        std::vector<std::string> shown;
        auto read = Connection::GetMailAsyncProc(kMailBoxNow);
        EXPECT_TRUE(read.IsCompleted());
        for (const auto& [id, mail] : read.Result().serverMailList) {
            shown.push_back(std::to_string(id) + ":" + mail.Title.at(0));
        }
        return shown;
    }
    Outcome Receive(int mailId)
    {
        return Run([mailId](auto s, auto f) { return MailManager::SetMailPresentReceive(mailId, s, f); });
    }
};

// ---- which revision is shown ----------------------------------------------------------

TEST_F(MailBoxTest, PerMailTheFirstRevisionInSortOrderThatPassesIsShown)
{
    struct Case {
        const char* what;
        std::vector<json> mails;
        json mailList; // the player's flags
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases = {
        {"a newer revision for a newer app",
         {Mail(1, 10700, 1, "old"), Mail(1, 10800, 1, "new")},
         json::array(),
         {"1:old"}},
        {"a newer revision not yet started",
         {Mail(1, 10700, 1, "old"), Mail(1, 10700, 2, "new", kMailBoxNow + 1)},
         json::array(),
         {"1:old"}},
        {"the newer revision started",
         {Mail(1, 10700, 1, "old"), Mail(1, 10700, 2, "new", kMailBoxNow)},
         json::array(),
         {"1:new"}},
        {"app_ver 0 hides nothing", {Mail(1, 10700, 1, "old"), Mail(1, 0, 9, "zero")}, json::array(), {"1:old"}},
        {"ending now is current", {Mail(1, 10700, 1, "a", 20260101000000, kMailBoxNow)}, json::array(), {"1:a"}},
        {"ended and unread: gone", {Mail(1, 10700, 1, "a", 20260101000000, kMailBoxNow - 1)}, json::array(), {}},
        {"ended and read: after the current ones",
         {Mail(1, 10700, 1, "ended", 20260101000000, kMailBoxNow - 1), Mail(2, 10700, 1, "current")},
         json({"1_1_0_0"}),
         {"2:current", "1:ended"}},
        {"deleted, even with a newer revision",
         {Mail(1, 10700, 1, "old"), Mail(1, 10700, 5, "new")},
         json({"1_1_0_1"}),
         {}},
    };
    for (const auto& c : cases) {
        Fresh(kMailBoxNow);
        Given({{"mail_list", c.mailList}});
        for (size_t i = 0; i < c.mails.size(); ++i) {
            Put("mail_boxes", "m" + std::to_string(i), c.mails[i]);
        }
        EXPECT_EQ(Shown(), c.shown) << c.what;
    }
}

TEST_F(MailBoxTest, APlayerReadsMailsToEveryoneAndToItsOwnPublicIdOnly)
{
    Put("mail_boxes", "a", Mail(1, 10700, 1, "all"));
    Put("mail_boxes", "b", Mail(2, 10700, 1, "mine", 20260101000000, 20261231235959, Connection::TEST_PLAYER_UUID));
    Put("mail_boxes", "c", Mail(3, 10700, 1, "another's", 20260101000000, 20261231235959, 777));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"1:all"})) << "public id 0 reads only the mails to everyone";
    M::SetInfoId(Connection::TEST_PLAYER_UUID);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"1:all", "2:mine"}));
    // A client asking for another player's id still gets nothing of it.
    M::SetInfoId(777);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"1:all"}));
}

TEST_F(MailBoxTest, ThePresentPairsTheNthNonZeroIdWithTheNthCount)
{
    Put("mail_boxes", "a", Present(1, {0, kLocalItem, kCrystal}, {3, 5}));
    Put("mail_boxes", "b", Present(2, {kLocalItem, kLocalItem}, {1, 2}));
    json three = Present(3, {kCrystal}, {1});
    three["titles"] = {"ja", "en", "fr"};
    Put("mail_boxes", "c", three);
    ASSERT_TRUE(Fetch().ok());
    EXPECT_EQ(MailManager::GetMail(1)->ItemList, (std::map<int32_t, int32_t>{{kLocalItem, 3}, {kCrystal, 5}}));
    EXPECT_EQ(MailManager::GetMail(2)->ItemList, (std::map<int32_t, int32_t>{{kLocalItem, 3}}));
    EXPECT_EQ(MailManager::GetMail(3)->Title, (std::map<int, std::string>{{0, "ja"}, {1, "en"}}));
    EXPECT_EQ(MailManager::GetMail(3)->DeliveryTime, Unix(20260101000000));

    // A document that does not read fails the fetch and the held mails stay.
    json broken = Present(4, {kCrystal}, {1});
    broken.erase("limit");
    Put("mail_boxes", "d", broken);
    EXPECT_EQ(Fetch().code, ConnectionErrorCode::ReturnTitle);
    EXPECT_EQ(MailManager::GetAllMail().size(), 3u);
}

TEST_F(MailBoxTest, TheUnreadCountCountsMailsWithoutAReadFlag)
{
    for (int id : {1, 2, 3}) {
        Put("mail_boxes", "m" + std::to_string(id), Mail(id, 10700, 1, "t"));
    }
    Given({{"mail_list", {"1_1_0_0", "2_0_1_0"}}});
    ASSERT_TRUE(Fetch().ok());
    EXPECT_EQ(MailManager::GetUnreadMailNum(), 2) << "mail 3 has no entry and counts as unread";
    ASSERT_TRUE(Run([](auto s, auto f) { return MailManager::SetMailOpen(3, s, f); }).ok());
    EXPECT_EQ(MailManager::GetUnreadMailNum(), 1);
    EXPECT_EQ(vesktest::StatusDocument().at("mail_list"), json({"1_1_0_0", "2_0_1_0", "3_1_0_0"}));
}

// ---- receiving the present ---------------------------------------------------------------

TEST_F(MailBoxTest, APresentGoesToTheCloudInTheFlagsWriteAndToTheSaveAfterIt)
{
    Put("mail_boxes", "a", Present(1, {kCostume}, {1}));
    Put("mail_boxes", "b", Present(2, {kCloudRare3 + kPiece, kLocalRare3 + kPiece, kCloudItem}, {4, 3, 2}));
    Given({{"room_item_list", {std::to_string(kCloudRare3) + "_5_-1_0"}}});
    ASSERT_TRUE(Fetch().ok());

    // Costumes only: the local save is not written.
    const auto mainSaveTime = [] {
        const std::string path = M::GetFilepath(M::GetFileName(M::SaveName) + ".dat");
        std::error_code ec;
        const auto time = std::filesystem::last_write_time(path, ec);
        return ec ? std::filesystem::file_time_type{} : time;
    };
    const auto savedBefore = mainSaveTime();
    ASSERT_TRUE(Receive(1).ok());
    EXPECT_EQ(mainSaveTime(), savedBefore);
    EXPECT_EQ(vesktest::StatusDocument().at("cloth_list"), json({601000001, kCostume}));

    ASSERT_TRUE(Receive(2).ok());
    const json& doc = vesktest::StatusDocument();
    EXPECT_EQ(doc.at("room_item_list").at(0).get<std::string>().substr(0, 12), std::to_string(kCloudRare3) + "_9_");
    EXPECT_EQ(doc.at("item_list"), json({"803001001_2"}));
    EXPECT_EQ(doc.at("mail_list"), json({"1_0_1_0", "2_0_1_0"}));
    ASSERT_NE(M::GetRoomItem(kLocalRare3), nullptr);
    EXPECT_EQ(M::GetRoomItem(kLocalRare3)->piece, 3) << "pieces of a local room item go to the save only";
    EXPECT_NE(mainSaveTime(), savedBefore);
}

TEST_F(MailBoxTest, APresentIsReceivedOnceAndAFailedReceiveGivesNothing)
{
    Put("mail_boxes", "a", Present(1, {kLocalItem, kCloudItem}, {2, 3}));
    ASSERT_TRUE(Fetch().ok());
    const int before = M::GetGameItemNum(kLocalItem);

    vesktest::FailNextWrites(1);
    EXPECT_EQ(Receive(1).failures, 1);
    EXPECT_EQ(M::GetGameItemNum(kLocalItem), before);
    EXPECT_TRUE(vesktest::StatusDocument().at("item_list").empty());

    ASSERT_TRUE(Receive(1).ok());
    EXPECT_EQ(M::GetGameItemNum(kLocalItem), before + 2);
    const json after = vesktest::StatusDocument();
    const Outcome again = Receive(1);
    EXPECT_EQ(again.code, ConnectionErrorCode::ReturnTitle) << "already received";
    EXPECT_EQ(M::GetGameItemNum(kLocalItem), before + 2);
    EXPECT_EQ(vesktest::StatusDocument(), after);

    EXPECT_EQ(Receive(99).code, ConnectionErrorCode::ReturnTitle) << "a mail not held";
    Put("mail_boxes", "b", Present(2, {809999999}, {1}));
    ASSERT_TRUE(Fetch().ok());
    EXPECT_EQ(Receive(2).code, ConnectionErrorCode::ReturnTitle) << "an item without a master row";
    EXPECT_EQ(vesktest::StatusDocument(), after);
}

// A mail whose presents are all held on the device: the second receipt is
// refused by the client itself (no cloud item makes the store refuse it),
// and the save file holds the present once.
TEST_F(MailBoxTest, TheClientRefusesASecondReceiptOfAPresentHeldOnTheDeviceOnly)
{
    Put("mail_boxes", "a", Present(1, {kLocalItem}, {2}));
    ASSERT_TRUE(Fetch().ok());
    const int before = M::GetGameItemNum(kLocalItem);
    ASSERT_TRUE(Receive(1).ok());
    const json after = vesktest::StatusDocument();
    EXPECT_EQ(Receive(1).code, ConnectionErrorCode::ReturnTitle) << "already received";
    EXPECT_EQ(vesktest::StatusDocument(), after);
    ASSERT_EQ(M::Load(), M::DataError::NoError);
    EXPECT_EQ(M::GetGameItemNum(kLocalItem), before + 2) << "the file holds the present once";
}

// Expiry by the game clock: once it has passed the end of a limited mail the
// client refuses the present by itself (here the store's copy of the mail no
// longer says it is limited, so only the client can refuse); the device's
// own clock plays no part.
TEST_F(MailBoxTest, TheClientRefusesThePresentOfAMailThatExpiredOnTheGameClock)
{
    json mail = Present(1, {kLocalItem}, {2});
    mail["limit"] = 1;
    mail["end_time"] = 20260315130000;
    Put("mail_boxes", "a", mail);
    ASSERT_TRUE(Fetch().ok());
    mail["limit"] = 0;
    Put("mail_boxes", "a", mail);
    const json before = vesktest::StatusDocument();
    const int held = M::GetGameItemNum(kLocalItem);

    // A device a year behind does not revive it.
    os::SetDeviceClock([] { return QX::ZLUtil::DateTimeUtility::UnixTimeUTCToDateTimeUTC(Unix(20250315120000)); });
    SetClock(20260315130001);
    EXPECT_EQ(Receive(1).failures, 1);
    EXPECT_EQ(vesktest::StatusDocument(), before);
    EXPECT_EQ(M::GetGameItemNum(kLocalItem), held);

    // At its last second it is still live, whatever the device says.
    os::SetDeviceClock([] { return QX::ZLUtil::DateTimeUtility::UnixTimeUTCToDateTimeUTC(Unix(20270315120000)); });
    SetClock(20260315130000);
    EXPECT_TRUE(Receive(1).ok());
    EXPECT_EQ(M::GetGameItemNum(kLocalItem), held + 2);
    os::SetDeviceClock(nullptr);
}

} // namespace mail_box_test
