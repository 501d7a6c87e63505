// The backend's side of the mail box: the comeback mail is made by the
// store from the event, once per player and event, for a player away long
// enough; a request for another present is forged and refused; a mail's
// flags never go back and its present is given once.
#include <gtest/gtest.h>

#include <memory>

#include "platform/backend/in_memory_backend.h"
#include "platform/backend/rule_layer.h"
#include "platform/engine/engine.h"

using backend::Compare;
using backend::Outcome;
using nlohmann::json;

namespace {

// Reads the result of a task that must already be done: nothing here runs the engine's frames, so
// a task still waiting for one fails the expectation. EXPECT_TRUE does not stop the function, and
// Result() is read even then.
template <class T>
T MailNow(engine::Task<T> task)
{
    EXPECT_TRUE(task.IsCompleted());
    return task.Result();
}

constexpr int64_t kMailNow = 1767225600; // 2026-01-01 00:00:00 UTC
// 30 days in seconds (30 * 86400). The event below takes it as its enable_seconds.
constexpr int64_t kAway = 2592000;

// Two sessions over one store, so that a test can ask as either player. Tests go through a session
// to meet the rules, and straight to the store to lay out data or to see what was really written.
class RuleLayerMailTest : public ::testing::Test {
protected:
    engine::Engine eng;
    std::shared_ptr<backend::InMemoryBackend> store = std::make_shared<backend::InMemoryBackend>();
    backend::RuleLayer first{store};
    backend::RuleLayer second{store};

    void SetUp() override
    {
        // Writes have to finish within the call, since MailNow does not wait for them.
        store->SetLatencyFrames(backend::InMemoryBackend::Kind::Write, 0);
        store->SetClock(kMailNow);
        store->Put({"user_info", "a"}, {{"user_name", "aaaaaaaaaaaaaaaa"}, {"uuid", 11}, {"infoId", 101}});
        store->Put({"user_info", "b"}, {{"user_name", "bbbbbbbbbbbbbbbb"}, {"uuid", 22}, {"infoId", 202}});
        // The last log-ins lie on both sides of the limit: player 11 was away 2592001 seconds, one
        // more than the event asks, and player 22 exactly 2592000, which is not enough.
        Status("sa", 11, {kMailNow - kAway - 1}, json::array());
        Status("sb", 22, {kMailNow - kAway}, json::array());
        // The items hold an empty slot (0) that has no number of its own, so the two numbers go
        // with the items left: 801001001 three times and 804100001 a hundred times. The second
        // title holds a backslash and an "n" as two characters, where the request has a real line
        // break.
        store->Put({"comeback", "c1"},
                   {{"app_ver", 10700},
                    {"data_ver", 1},
                    {"id", 3},
                    {"event_start_time", 20250101000000},
                    {"event_end_time", 20371230185959},
                    {"enable_seconds", kAway},
                    {"items", {801001001, 0, 804100001}},
                    {"item_nums", {3, 100}},
                    {"titles", {"おかえり", "Welcome\\nback"}},
                    {"messages", {"ja", "en"}}});
        // Asking for its own user_info by name is what binds a session to its account. A failed
        // ASSERT here ends SetUp, and the test body is then not run.
        for (auto* session : {&first, &second}) {
            const std::string name = session == &first ? "aaaaaaaaaaaaaaaa" : "bbbbbbbbbbbbbbbb";
            ASSERT_EQ(MailNow(session->Query("user_info", {{"user_name", name}})).documents.size(), 1u);
        }
    }

    // Puts the whole status straight into the store, past the rules, with empty mail and item
    // lists. A test calls it again with the same id to change the player's log-ins or received
    // comebacks.
    void Status(const std::string& id, int uuid, json logins, json comebacks)
    {
        store->Put({"user_statuses", id},
                   {{"user_uuid", uuid},
                    {"is_admin", 0},
                    {"login_logs", std::move(logins)},
                    {"comeback_list", std::move(comebacks)},
                    {"mail_list", json::array()},
                    {"item_list", json::array()}});
    }

    // What the game asks for: the event's present (by id) and its texts with
    // their line breaks.
    static json Request(int infoId)
    {
        // The id is 500000000 plus the event's id, here 3, and start_time is the store's clock,
        // kMailNow, written as a date. The tests below change one field at a time in this request.
        return {{"app_ver", 10700},
                {"data_ver", 0},
                {"id", 500000003},
                {"start_time", 20260101000000},
                {"end_time", 20371230185959},
                {"limit", 0},
                {"category", 4},
                {"user_info_id", infoId},
                {"items", {801001001, 804100001}},
                {"item_nums", {3, 100}},
                {"titles", {"おかえり", "Welcome\nback"}},
                {"messages", {"ja", "en"}}};
    }

    size_t MailsOf(int infoId) const
    {
        // Counts on the store itself, so a mail is seen whichever session wrote it. A document
        // without user_info_id reads as -1 and matches neither player.
        size_t count = 0;
        for (const auto& [id, doc] : MailNow(store->Select("mail_boxes", {})).documents) {
            count += doc.value("user_info_id", -1) == infoId ? 1 : 0;
        }
        return count;
    }
};

TEST_F(RuleLayerMailTest, TheComebackMailIsMadeFromTheEventOncePerPlayer)
{
    const auto made = MailNow(first.Add("mail_boxes", Request(101)));
    ASSERT_EQ(made.outcome, Outcome::Ok);
    const json* mail = store->Find({"mail_boxes", made.id});
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->at("start_time"), 20260101000000);
    // The present is stored without the event's empty slot, in step with its numbers.
    EXPECT_EQ(mail->at("items"), json({801001001, 804100001}));
    EXPECT_EQ(mail->at("item_nums"), json({3, 100}));

    // The retry after a failed record finds the same mail.
    const auto again = MailNow(first.Add("mail_boxes", Request(101)));
    // A repeat is answered with Ok and the first mail's id, not with a refusal, so a caller that
    // lost the first answer can go on.
    EXPECT_EQ(again.outcome, Outcome::Ok);
    EXPECT_EQ(again.id, made.id);
    EXPECT_EQ(MailsOf(101), 1u);
}

TEST_F(RuleLayerMailTest, AForgedOrUndueComebackMailIsRefused)
{
    struct Case {
        const char* what;
        backend::RuleLayer* session;
        json request;
    };
    // Each request differs from the accepted one in a single point, so its refusal can come from
    // that point alone.
    json morePresent = Request(101);
    morePresent["item_nums"] = {3, 10000};
    json otherItem = Request(101);
    otherItem["items"] = {801001001, 803001001};
    json otherText = Request(101);
    otherText["titles"] = {"x", "y"};
    json noEvent = Request(101);
    noEvent["id"] = 500000004;
    json toAnother = Request(202);
    json notice = Request(101);
    notice["category"] = 1;
    const std::vector<Case> cases = {
        {"a bigger present", &first, morePresent},
        {"another item", &first, otherItem},
        {"other texts", &first, otherText},
        {"an event that is not held", &first, noEvent},
        {"a mail to another player", &first, toAnother},
        {"a notice", &first, notice},
        {"away exactly the event's seconds", &second, Request(202)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MailNow(c.session->Add("mail_boxes", c.request)).outcome, Outcome::Refused) << c.what;
    }
    // The log-in still makes the player due, so it is the event's id in comeback_list that refuses
    // the mail.
    Status("sa", 11, {kMailNow - kAway - 1}, {3});
    EXPECT_EQ(MailNow(first.Add("mail_boxes", Request(101))).outcome, Outcome::Refused) << "already received";
    // An empty log is not taken as a long absence.
    Status("sa", 11, json::array(), json::array());
    EXPECT_EQ(MailNow(first.Add("mail_boxes", Request(101))).outcome, Outcome::Refused) << "no login recorded";
    EXPECT_EQ(MailsOf(101) + MailsOf(202), 0u);
}

TEST_F(RuleLayerMailTest, AMailIsReceivedOnceAndItsFlagsNeverGoBack)
{
    const json grant = {{"item_list", {"801001001_3"}}};
    // Replaces the whole mail_list, as the game does, with or without an item grant in the same
    // write. An entry is the mail's id and three flags: the first is the read flag, the second
    // turns together with the grant.
    auto write = [&](json mailList, bool withGrant) {
        json fields = withGrant ? grant : json::object();
        fields["mail_list"] = std::move(mailList);
        return MailNow(first.Update({"user_statuses", "sa"}, fields));
    };
    EXPECT_EQ(write({"7_1_0_0"}, false), Outcome::Ok);
    EXPECT_EQ(write({"7_1_1_0"}, true), Outcome::Ok);
    // A client whose copy missed that write tries again: refused.
    EXPECT_EQ(write({"7_1_1_0"}, true), Outcome::Refused);
    // Refused writes leave the stored list as it was, so these are all compared with "7_1_1_0".
    EXPECT_EQ(write({"7_0_1_0"}, false), Outcome::Refused) << "read flag cleared";
    EXPECT_EQ(write(json::array(), false), Outcome::Refused) << "entry dropped";
    // Mail 7 is unchanged here, but 8 and 9 both turn their second flag, and one grant cannot
    // stand for two presents.
    EXPECT_EQ(write({"7_1_1_0", "8_0_1_0", "9_0_1_0"}, true), Outcome::Refused) << "two presents in one write";
    EXPECT_EQ(write({"7_1_1_1"}, false), Outcome::Ok);
    EXPECT_EQ(store->Find({"user_statuses", "sa"})->at("mail_list"), json({"7_1_1_1"}));
}

} // namespace
