// The mail box and the mail message dialog: the list's order, the
// remaining days on the game clock (never the device's), receive all with
// its summaries, a mail read on opening, received and then deleted, and a
// present refused once its mail expired.
#include <gtest/gtest.h>

#include <algorithm>

#include "cloud/mail_box.h"
#include "shop/ui_dialog_mail.h"
#include "shop/ui_dialog_mail_message.h"
#include "tests/shop/mail_fixture.h"

namespace mail_dialogs_test {

using namespace mailtest;
// Named once: a batch neighbour's using-directive brings in the shop fixture's own.
using mailtest::kCrystal;
using mailtest::Opened;

constexpr int64_t kNow = 20260315120000;

// A mail's state comes in two halves here: Hold gives the manager its content, while its flags sit
// in `mail_list` of the player's status document, written through Given. A held mail with no entry
// there counts as unread. Tests set up both halves before OpenBox, so that the box lists them when
// it opens.
class MailDialogsTest : public MailFixture {
protected:
    // A mail held by the manager as the login chain leaves it; `end` is its
    // yyyyMMddHHmmss expiry when `limited`.
    static void Hold(int id, int category, int64_t delivery, std::map<int32_t, int32_t> items = {},
                     bool limited = false, int64_t end = 20371230185959)
    {
        // Dates come in as yyyyMMddHHmmss and are kept as unix seconds. PeriodTime is filled even
        // when `limited` is false, so a mail without expiry still carries an end date, and Limit
        // alone tells the two kinds apart.
        MailData::Data mail;
        mail.ID = id;
        mail.Category = category;
        mail.DeliveryTime = Unix(delivery);
        mail.PeriodTime = Unix(end);
        mail.Limit = limited;
        mail.ItemList = std::move(items);
        mail.Title = {{0, "TITLE_" + std::to_string(id)}};
        mail.Message = {{0, "BODY_" + std::to_string(id)}};
        MailManager::AddMailData(mail);
    }
    // Open steps 40 frames before it returns, so the box is ready for taps. The result is null
    // when no dialog was created, hence the ASSERT_NE after each call.
    UIDialogMail* OpenBox() { return Open<UIDialogMail>("UIDialogMail"); }
    static std::vector<int> PlateIds(const UIDialogMail& box)
    {
        std::vector<int> ids;
        for (const auto& p : box.Plates()) {
            // An empty plate slot becomes -1, which no held mail uses, so a gap shows up as a
            // failed comparison instead of a null dereference.
            ids.push_back(p ? p->GetInfo().m_Id : -1);
        }
        return ids;
    }
    // The player's mail flags, in id order.
    static std::string MailList()
    {
        // An entry reads id_read_received_deleted: "1_1_0_0" is mail 1 read, "1_1_1_0" also
        // received, "1_1_1_1" also deleted.
        auto list = vesktest::StatusDocument().at("mail_list").get<std::vector<std::string>>();
        // The sort makes the result independent of the order in which entries were written. It
        // compares text, so it matches id order just while the ids have the same number of digits;
        // "10_" would come before "2_".
        std::sort(list.begin(), list.end());
        return json(list).dump();
    }
};

// ---- the list -------------------------------------------------------------------------------

TEST_F(MailDialogsTest, TheBoxListsTheLatestDeliveryFirstEqualTimesByLowerIdAndNoDeletedMail)
{
    // The mails are added in an order unlike the expected one, so insertion order cannot pass.
    // Mail 3 is the latest one shown; 2, 7 and 9 share 1 March and fall back to their ids. Mail 4
    // is the newest of all and would lead the list if its last flag were ignored.
    Hold(7, 1, 20260301000000);
    Hold(3, 3, 20260310000000);
    Hold(9, 2, 20260301000000, {{kCrystal, 5}});
    Hold(2, 1, 20260301000000);
    Hold(4, 1, 20260312000000); // deleted by the player
    Given({{"mail_list", {"4_1_0_1"}}});
    UIDialogMail* box = OpenBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(PlateIds(*box), std::vector<int>({3, 2, 7, 9}));
    // An artist's mail goes on the artist plate, the others on the system one.
    EXPECT_NE(driver->Find("DialogCanvas/UIDialogMail(Clone)/ScrollView/Content/MailPlate3/FromVesk"), nullptr);
    // Plates are named by mail id, not by position. Find also gives null for a plate that does not
    // exist, but the id check above has already shown that mail 2 is listed.
    EXPECT_EQ(driver->Find("DialogCanvas/UIDialogMail(Clone)/ScrollView/Content/MailPlate2/FromVesk"), nullptr);
}

TEST_F(MailDialogsTest, ALongTitleIsCutToItsFirst35UnitsAndAnEllipsis)
{
    UIDialogMail* box = OpenBox();
    ASSERT_NE(box, nullptr);
    // The limit is 36 units: a title of 36 stays whole, and one of 37 keeps 35 and gains three
    // dots. The cut text is therefore 38 long, more than the title it replaces.
    const std::string t36(36, 'a');
    const std::string t37(37, 'b');
    EXPECT_EQ(box->ConvHeaderMessage(t36), t36);
    EXPECT_EQ(box->ConvHeaderMessage(t37), std::string(35, 'b') + "...");
    EXPECT_EQ(box->ConvHeaderMessage(""), "");
    // Units, not bytes: 37 kana (three bytes each in UTF-8).
    std::string kana;
    // The string is 111 bytes long and the expected cut keeps 105 of them. Counting bytes would
    // stop at 35, in the middle of the twelfth kana.
    for (int i = 0; i < 37; ++i) {
        kana += "あ";
    }
    EXPECT_EQ(box->ConvHeaderMessage(kana), kana.substr(0, 35 * 3) + "...");
}

// ---- the remaining days ---------------------------------------------------------------------

TEST_F(MailDialogsTest, TheRemainingDaysFollowTheGameClockAndNotTheDevicesOwn)
{
    engine::SceneObject* o = engine::CreateObject("RemainText");
    auto* text = QX::ZLUI::parts::Label(*o, "");
    struct Case {
        const char* what;
        int64_t end;
        int days;
        const char* label;
    };
    // The ends are measured from the fixture's clock, 12:00:00 on 15 March. Less than 24 hours
    // counts as 0 days, exactly 24 as 1, and one hour more already as 2. An ended mail gives -1,
    // so 0 still means it can be received.
    const Case cases[] = {
        {"12 hours left", 20260316000000, 0, "UI_OUTGAME_MAIL_LIMIT"},
        {"24 hours left", 20260316120000, 1, "UI_OUTGAME_MAIL_LIMIT"},
        {"25 hours left", 20260316130000, 2, "UI_OUTGAME_MAIL_LIMIT"},
        {"ended a second ago", 20260315115959, -1, "UI_OUTGAME_MAIL_EXPIRED"},
    };
    // The device's clock a month either way changes nothing.
    for (const int64_t device : {20260215120000LL, 20260415120000LL}) {
        // The lambda copies `device`, as the hook outlives this pass of the loop. It stays
        // installed until TearDown clears it.
        os::SetDeviceClock([device] { return DT::UnixTimeUTCToDateTimeUTC(Unix(device)); });
        for (const Case& c : cases) {
            MailData::Data mail;
            mail.ID = 1;
            mail.Category = 2;
            mail.Limit = true;
            mail.PeriodTime = Unix(c.end);
            const auto info = DialogMailHeaderCollectData::MakeInfo(mail);
            // The same label serves every case, so each call has to replace the text left by the
            // one before. The second result says whether the mail can still be received.
            const auto [days, can] = UIDialogMail::UpdateRemainDays(&info, text);
            EXPECT_EQ(days, c.days) << c.what << " (device " << device << ")";
            EXPECT_EQ(can, c.days >= 0) << c.what;
            EXPECT_EQ(text->label().value_or(""), c.label) << c.what;
            if (c.days >= 0) {
                EXPECT_EQ(text->m_args, std::vector<std::string>({std::to_string(c.days)})) << c.what;
            }
        }
    }
    // The game clock a day on: 25 hours left become 1, 24 become 0, and
    // the mail 12 hours away has ended.
    SetClock(20260316120000);
    MailData::Data mail;
    mail.Category = 2;
    mail.Limit = true;
    // From noon on 16 March the first end is 25 hours away and gives 2, the second is one hour
    // away and gives 0, and the third passed 12 hours ago. The device clock still stands at 15
    // April from the loop above, where all three would have ended.
    for (const auto& [end, days] :
         std::vector<std::pair<int64_t, int>>{{20260317130000, 2}, {20260316130000, 0}, {20260316000000, -1}}) {
        mail.PeriodTime = Unix(end);
        const auto info = DialogMailHeaderCollectData::MakeInfo(mail);
        // The label may be null; the days are worked out all the same.
        EXPECT_EQ(UIDialogMail::UpdateRemainDays(&info, nullptr).first, days) << end;
    }
}

TEST_F(MailDialogsTest, AMailWithoutExpiryShowsNoRemainingTimeAlsoOnceReceived)
{
    engine::SceneObject* o = engine::CreateObject("RemainText");
    // The label starts with a text so that an empty one afterwards proves it was cleared. The "?"
    // fallback below keeps a missing label from passing as an empty one.
    auto* text = QX::ZLUI::parts::Label(*o, "UI_OUTGAME_MAIL_LIMIT");
    MailData::Data mail;
    mail.ID = 5;
    mail.Category = 2;
    mail.ItemList = {{kCrystal, 1}};
    const auto info = DialogMailHeaderCollectData::MakeInfo(mail);
    // A pair of 0 and true is also what a limited mail in its last 24 hours gives, so the day
    // count alone does not mean "no expiry".
    EXPECT_EQ(UIDialogMail::UpdateRemainDays(&info, text), std::make_pair(0, true));
    EXPECT_EQ(text->label().value_or("?"), "");
    Given({{"mail_list", {"5_1_1_0"}}});
    EXPECT_EQ(UIDialogMail::UpdateRemainDays(&info, text), std::make_pair(0, true));
    EXPECT_EQ(text->label().value_or("?"), "");
}

// ---- receive all ----------------------------------------------------------------------------

TEST_F(MailDialogsTest, ReceiveAllWithNothingToReceiveSaysSoAndWritesNothing)
{
    struct Case {
        const char* what;
        std::function<void()> hold;
        const char* summary;
    };
    // The summary depends on why nothing was received. Nine of an item capped at 5 do not fit, and
    // that one mail is enough for the "over" text even beside expired ones. Expired mails alone
    // give the same text as an empty box.
    const Case cases[] = {
        {"an empty box", [] {}, "UI_OUTGAME_MAIL_NO_RECEIVE_TEXT"},
        {"one over an item's cap and two expired",
         [] {
             Hold(1, 2, 20260301000000, {{kCappedItem, 9}});
             Hold(2, 4, 20260302000000, {{kCrystal, 5}}, true, 20260315115959);
             Hold(3, 2, 20260303000000, {{kLocalItem, 1}}, true, 20260301000000);
         },
         "UI_OUTGAME_MAIL_OVER_TEXT"},
        {"two expired only",
         [] {
             Hold(2, 4, 20260302000000, {{kCrystal, 5}}, true, 20260315115959);
             Hold(3, 2, 20260303000000, {{kLocalItem, 1}}, true, 20260301000000);
         },
         "UI_OUTGAME_MAIL_NO_RECEIVE_TEXT"},
    };
    for (const Case& c : cases) {
        // Mails and noted dialogs would carry over from the previous case, and the check for
        // exactly one summary would then count old ones too.
        MailManager::MailListClear();
        c.hold();
        opened.clear();
        // Taken before the box opens, so the comparison below covers opening it as well as the
        // receive. The held mails are unread, so it also shows that no read flag is written for a
        // mail that yields nothing.
        const std::string before = vesktest::StatusDocument().dump();
        UIDialogMail* box = OpenBox();
        ASSERT_NE(box, nullptr) << c.what;
        TapFront("Frame/Layout/UIDialogButtonAllGet", 60);
        EXPECT_EQ(FrontName(), "UIDialogTrellNormalOK") << c.what;
        ASSERT_EQ(OpenedNamed("UIDialogTrellNormalOK").size(), 1u) << c.what;
        EXPECT_EQ(OpenedNamed("UIDialogTrellNormalOK")[0].message, c.summary) << c.what;
        EXPECT_TRUE(OpenedNamed("UIDialogItemGet").empty()) << c.what;
        EXPECT_EQ(vesktest::StatusDocument().dump(), before) << c.what;
        TapFront("ButtonOK", 60);
        EXPECT_EQ(box->GetSelectMode(), UIDialogMail::SelectMode::Normal) << c.what;
        // The box has to be closed before the next case opens its own; an empty front proves that
        // no dialog is left over.
        TapFront("Frame/Layout/UIDialogButtonClose", 60);
        EXPECT_EQ(Front(), nullptr) << c.what;
    }
}

TEST_F(MailDialogsTest, ReceiveAllMarksAnUnreadMailReadThenReceivesEachPresentAndShowsTheCountsHeldBefore)
{
    M::AddGameItem(kLocalItem, 4);
    Hold(1, 2, 20260303000000, {{kLocalItem, 2}, {kCloudItem, 3}});      // not read
    Hold(2, 4, 20260302000000, {{kLocalItem, 5}}, true, 20260316000000); // read, 12 hours left
    Hold(3, 1, 20260301000000);                                          // a notice
    Given({{"mail_list", {"2_1_0_0"}}});
    UIDialogMail* box = OpenBox();
    ASSERT_NE(box, nullptr);
    TapFront("Frame/Layout/UIDialogButtonAllGet", 60);
    // The next item dialog must be in front within the 40 frames after each OK, or the count ends
    // short.
    EXPECT_EQ(CloseItemGets(), 3);
    const auto gets = OpenedNamed("UIDialogItemGet");
    ASSERT_EQ(gets.size(), 3u);
    // The arguments are item id, count held before, and count received. The local item goes from 4
    // to 6 with the first mail, so the second mail's dialog must show 6, not 4, before its 5 make
    // 11.
    EXPECT_EQ(gets[0].args, std::vector<std::string>({"801001001", "4", "2"}));
    EXPECT_EQ(gets[1].args, std::vector<std::string>({"803001001", "0", "3"}));
    EXPECT_EQ(gets[2].args, std::vector<std::string>({"801001001", "6", "5"}));
    EXPECT_TRUE(OpenedNamed("UIDialogTrellNormalOK").empty()) << "no summary after a receive";
    // Mail 3 carries no present, so it gets no entry and stays unread.
    EXPECT_EQ(MailList(), R"(["1_1_1_0","2_1_1_0"])");
    // The cloud document gains just the cloud item; the local one goes to the save file, which the
    // reload below reads.
    EXPECT_EQ(vesktest::StatusDocument().at("item_list"), json({"803001001_3"}));
    Frames(20);
    EXPECT_EQ(box->GetSelectMode(), UIDialogMail::SelectMode::Normal);
    Reload();
    EXPECT_EQ(M::GetGameItemNum(kLocalItem), 11) << "the save file holds both presents";
}

TEST_F(MailDialogsTest, ReceiveAllSkipsAMailWhoseWriteFailsAndGoesOnWithTheNext)
{
    Hold(1, 2, 20260303000000, {{kLocalItem, 2}});
    Hold(2, 2, 20260302000000, {{kLocalItem, 5}});
    // Both mails are read beforehand, so the first write after the tap is the receive of mail 1
    // and not its read flag. That is the write made to fail.
    Given({{"mail_list", {"1_1_0_0", "2_1_0_0"}}});
    UIDialogMail* box = OpenBox();
    ASSERT_NE(box, nullptr);
    vesktest::FailNextWrites(1);
    TapFront("Frame/Layout/UIDialogButtonAllGet", 60);
    EXPECT_EQ(CloseItemGets(), 1);
    // The held count of 0 shows that the failed mail gave nothing on the device either.
    EXPECT_EQ(OpenedNamed("UIDialogItemGet").at(0).args, std::vector<std::string>({"801001001", "0", "5"}));
    EXPECT_EQ(MailList(), R"(["1_1_0_0","2_1_1_0"])") << "the first mail is left to receive";
    Frames(20);
    EXPECT_EQ(box->GetSelectMode(), UIDialogMail::SelectMode::Normal);
    EXPECT_EQ(M::GetGameItemNum(kLocalItem), 5);
}

// ---- one mail -------------------------------------------------------------------------------

TEST_F(MailDialogsTest, OpeningAMailMarksItReadAndAReceiveThenADeleteLeaveNoMailBehind)
{
    Hold(1, 4, 20260303000000, {{kLocalItem, 2}});
    UIDialogMail* box = OpenBox();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(driver->Tap("DialogCanvas/UIDialogMail(Clone)/ScrollView/Content/MailPlate1/Button"));
    Frames(60);
    ASSERT_EQ(FrontName(), "UIDialogMailMessage");
    // The pointer is used across the receive, as the dialog stays open through it; the checks on
    // it all come before the confirmed delete closes it.
    auto* message = Front()->GetComponent<UIDialogMailMessage>();
    EXPECT_EQ(MailList(), R"(["1_1_0_0"])") << "read on opening";
    EXPECT_EQ(message->GetProcType(), UIDialogMailMessage::ProcType::Receive);
    EXPECT_EQ(message->m_ButtonInfos[0].m_Message->label().value_or(""), "UI_OUTGAME_COMMON_GET_BUTTON");

    // The same button receives first and deletes afterwards, with its label following the
    // ProcType.
    TapFront("Frame/Layout/UIDialogButtonFirst", 60);
    EXPECT_EQ(CloseItemGets(), 1);
    EXPECT_EQ(OpenedNamed("UIDialogItemGet").at(0).args, std::vector<std::string>({"801001001", "0", "2"}));
    Frames(10);
    // Still open, now offering the delete, with the received notice.
    ASSERT_EQ(FrontName(), "UIDialogMailMessage");
    EXPECT_EQ(message->GetProcType(), UIDialogMailMessage::ProcType::Delete);
    EXPECT_EQ(message->m_ButtonInfos[0].m_Message->label().value_or(""), "UI_OUTGAME_MAIL_DELETE_BUTTON");
    EXPECT_TRUE(message->m_NoticeTop->ActiveSelf());
    EXPECT_EQ(MailList(), R"(["1_1_1_0"])");

    // Declining the confirmation writes nothing.
    TapFront("Frame/Layout/UIDialogButtonFirst", 60);
    ASSERT_EQ(FrontName(), "UIDialogTrellNormalYN");
    TapFront("ButtonNo", 60);
    EXPECT_EQ(MailList(), R"(["1_1_1_0"])");
    TapFront("Frame/Layout/UIDialogButtonFirst", 60);
    TapFront("ButtonYes", 90);
    // A deleted mail keeps its entry with the last flag set, rather than being taken out of the
    // list.
    EXPECT_EQ(MailList(), R"(["1_1_1_1"])");
    EXPECT_EQ(FrontName(), "UIDialogMail") << "the message dialog closed";
    EXPECT_TRUE(PlateIds(*box).empty()) << "the box dropped the deleted mail";
    Reload();
    EXPECT_EQ(M::GetGameItemNum(kLocalItem), 2);
}

TEST_F(MailDialogsTest, OpeningAReadMailSendsTheReadFlagAgainAndAFailedWriteClosesIt)
{
    Hold(1, 1, 20260303000000);
    Given({{"mail_list", {"1_1_0_0"}}});
    UIDialogMail* box = OpenBox();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(driver->Tap("DialogCanvas/UIDialogMail(Clone)/ScrollView/Content/MailPlate1/Button"));
    Frames(60);
    ASSERT_EQ(FrontName(), "UIDialogMailMessage");
    // This first visit shows that the message stays open when the write succeeds, so the closing
    // below comes from the failure.
    TapFront("Frame/Layout/UIDialogButtonClose", 60);
    ASSERT_EQ(FrontName(), "UIDialogMail");

    // The mail is read already, yet the flag is written again: the write's
    // failure shows.
    vesktest::FailNextWrites(1);
    ASSERT_TRUE(driver->Tap("DialogCanvas/UIDialogMail(Clone)/ScrollView/Content/MailPlate1/Button"));
    Frames(90);
    EXPECT_EQ(FrontName(), "UIDialogMail") << "a failed read flag closes the message at once";
    EXPECT_EQ(box->GetSelectMode(), UIDialogMail::SelectMode::Normal);
}

TEST_F(MailDialogsTest, APresentWhoseMailExpiredWhileOpenIsRefusedAndTheMessageCloses)
{
    // The mail has 60 seconds left when opened. The clock then jumps to one second past its end,
    // so the refusal must come from a check made at the receive, not from the one at opening.
    Hold(1, 2, 20260303000000, {{kLocalItem, 2}}, true, 20260315120100);
    UIDialogMail* box = OpenBox();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(driver->Tap("DialogCanvas/UIDialogMail(Clone)/ScrollView/Content/MailPlate1/Button"));
    Frames(60);
    ASSERT_EQ(FrontName(), "UIDialogMailMessage");
    SetClock(20260315120101);
    TapFront("Frame/Layout/UIDialogButtonFirst", 60);
    ASSERT_EQ(FrontName(), "UIDialogTrellNormalOK");
    EXPECT_EQ(OpenedNamed("UIDialogTrellNormalOK").at(0).message, "UI_OUTGAME_MAIL_EXPIRED_OVER");
    TapFront("ButtonOK", 90);
    EXPECT_EQ(FrontName(), "UIDialogMail");
    EXPECT_EQ(MailList(), R"(["1_1_0_0"])") << "read, never received";
    EXPECT_TRUE(OpenedNamed("UIDialogItemGet").empty());
    EXPECT_EQ(M::GetGameItemNum(kLocalItem), 0);

    // Its plate now says so, and a click on it is refused the same way.
    opened.clear();
    // With the notes cleared, the check for no message dialog covers this tap alone. The refusal
    // now comes from the box itself, before a message is opened.
    ASSERT_TRUE(driver->Tap("DialogCanvas/UIDialogMail(Clone)/ScrollView/Content/MailPlate1/Button"));
    Frames(60);
    EXPECT_EQ(FrontName(), "UIDialogTrellNormalOK");
    EXPECT_TRUE(OpenedNamed("UIDialogMailMessage").empty());
}

} // namespace mail_dialogs_test
