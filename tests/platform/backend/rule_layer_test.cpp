// The access rules: two players over one store, each bound to its own
// account, read and write nothing of the other's; content is read-only;
// a session binds by log-in or by its registration.
#include <gtest/gtest.h>

#include <memory>

#include "platform/backend/in_memory_backend.h"
#include "platform/backend/rule_layer.h"
#include "platform/engine/engine.h"

using backend::Compare;
using backend::DocumentPath;
using backend::Outcome;
using backend::QuerySpec;
using nlohmann::json;

namespace {

// Takes the result at once and fails the test if the task still waits for a frame, as no test here
// runs the engine.
template <class T>
T RuleNow(engine::Task<T> task)
{
    EXPECT_TRUE(task.IsCompleted());
    return task.Result();
}

// Player 11 (infoId 101) is bound to first, player 22 (infoId 202) to second. Both sessions work
// on the same store, so what one may not see is really there, and a refused write can be checked
// on the store itself.
class RuleLayerTest : public ::testing::Test {
protected:
    engine::Engine eng;
    std::shared_ptr<backend::InMemoryBackend> store = std::make_shared<backend::InMemoryBackend>();
    backend::RuleLayer first{store};
    backend::RuleLayer second{store};

    void SetUp() override
    {
        // Without this the PutFile below and the writes of the tests would not be complete when
        // RuleNow reads them.
        store->SetLatencyFrames(backend::InMemoryBackend::Kind::Write, 0);
        store->Put({"user_info", "a"}, {{"user_name", "aaaaaaaaaaaaaaaa"}, {"uuid", 11}, {"infoId", 101}});
        // The two power values differ, so that a write landing on the wrong status would show.
        store->Put({"user_statuses", "sa"}, {{"user_uuid", 11}, {"power", 5}, {"is_admin", 0}});
        store->Put({"user_info", "b"}, {{"user_name", "bbbbbbbbbbbbbbbb"}, {"uuid", 22}, {"infoId", 202}});
        store->Put({"user_statuses", "sb"}, {{"user_uuid", 22}, {"power", 7}, {"is_admin", 0}});
        // A mail with user_info_id 0 is for every player, the next one for the first player alone.
        store->Put({"mail_boxes", "m0"}, {{"user_info_id", 0}, {"category", 1}});
        store->Put({"mail_boxes", "ma"}, {{"user_info_id", 101}, {"category", 4}});
        store->Put({"savedata_migrations", "ta"},
                   {{"previous_infoId", 101},
                    {"previous_uuid", 11},
                    {"previous_user_name", "aaaaaaaaaaaaaaaa"},
                    {"migration_code", "secretcode"}});
        // The name belongs to neither player: it stands for an account that was transferred
        // earlier.
        store->Put({"migrate_usernames", "x"}, {{"user_name", "dddddddddddddddd"}, {"new_user_name", "cccc"}});
        store->Put({"game_info", "g"}, {{"app_ver", 10700}});
        ASSERT_EQ(RuleNow(store->PutFile("101_SNGBe0bFVFi.dat", {1})), Outcome::Ok);
        // Log-in comes last because it looks up the user_info documents put above.
        LogIn(first, "aaaaaaaaaaaaaaaa");
        LogIn(second, "bbbbbbbbbbbbbbbb");
    }

    // Binds the session by asking user_info for the name. It must return void, as ASSERT needs; a
    // failure leaves this helper, and the test body is skipped when SetUp returns.
    static void LogIn(backend::RuleLayer& session, const std::string& name)
    {
        const auto result = RuleNow(session.Query("user_info", {{"user_name", name}}));
        ASSERT_EQ(result.documents.size(), 1u);
        ASSERT_TRUE(session.Session());
    }
    // Gives the number of documents and drops the outcome, so 0 alone does not tell a refusal from
    // an empty answer. In a QuerySpec the conditions of the first list must all hold, while those
    // of the second are alternatives.
    static size_t Count(backend::RuleLayer& session, const std::string& collection, QuerySpec spec = {})
    {
        return RuleNow(session.Select(collection, std::move(spec))).documents.size();
    }
};

TEST_F(RuleLayerTest, ASecondPlayerReadsNothingOfTheFirsts)
{
    EXPECT_EQ(RuleNow(second.Get({"user_statuses", "sa"})).outcome, Outcome::Refused);
    EXPECT_EQ(RuleNow(second.Get({"user_info", "a"})).outcome, Outcome::Refused);
    // A path to another's document is refused, but a select is narrowed to the session's own
    // documents: it comes back empty even when it names the other player's uuid.
    EXPECT_EQ(Count(second, "user_statuses", {{{"user_uuid", Compare::Equal, 11}}, {}}), 0u);
    EXPECT_EQ(Count(second, "user_statuses"), 1u) << "its own only";
    EXPECT_EQ(Count(second, "savedata_migrations"), 0u);
    // Knowing the code is not enough to find the entry without the public id.
    EXPECT_EQ(Count(second, "savedata_migrations", {{{"migration_code", Compare::Equal, "secretcode"}}, {}}), 0u);
    EXPECT_EQ(Count(second, "migrate_usernames", {{{"user_name", Compare::Equal, "dddddddddddddddd"}}, {}}), 0u);
    EXPECT_EQ(
        Count(second, "mail_boxes", {{}, {{"user_info_id", Compare::Equal, 0}, {"user_info_id", Compare::Equal, 101}}}),
        1u)
        << "mail for everyone, not the first player's";
    EXPECT_EQ(RuleNow(second.GetFile("101_SNGBe0bFVFi.dat")).outcome, Outcome::Refused);

    // The clash query tells only which asked values are taken.
    const auto clash = RuleNow(
        second.Select("user_info", {{}, {{"uuid", Compare::Equal, 11}, {"user_name", Compare::Equal, "zzzz"}}}));
    ASSERT_EQ(clash.documents.size(), 1u);
    // The uuid 11 is taken, the name "zzzz" is not, so the answer holds the uuid alone. Neither
    // the name nor the infoId of the account that has it comes along.
    EXPECT_EQ(clash.documents[0].second, json({{"uuid", 11}}));

    // The first player sees its own.
    EXPECT_EQ(RuleNow(first.Get({"user_statuses", "sa"})).outcome, Outcome::Ok);
    // Its own mail and the one for everyone.
    EXPECT_EQ(Count(first, "mail_boxes"), 2u);
    EXPECT_EQ(Count(first, "migrate_usernames"), 0u) << "not transferred";
    EXPECT_EQ(RuleNow(first.GetFile("101_SNGBe0bFVFi.dat")).bytes, backend::Bytes{1});
}

TEST_F(RuleLayerTest, ASecondPlayerWritesNothingOfTheFirsts)
{
    // The writes are kept as functions because their calls return different types; each one brings
    // its result down to an Outcome. All of them run in the second player's session.
    struct Case {
        const char* what;
        std::function<Outcome()> write;
    };
    const std::vector<Case> cases = {
        {"update another's status",
         [&] {
             return RuleNow(second.Update({"user_statuses", "sa"}, {{"power", 99}}));
         }},
        {"replace another's transfer entry",
         [&] {
             // The new content names the second player correctly, but the entry at this path
             // belongs to the first. The owner of the stored document counts, not only what is
             // written.
             return RuleNow(second.Set(
                 {"savedata_migrations", "ta"},
                 {{"previous_infoId", 202}, {"previous_uuid", 22}, {"previous_user_name", "bbbbbbbbbbbbbbbb"}}));
         }},
        {"a transfer entry in another's name",
         [&] {
             // The reverse: a free path, but content that names the first player.
             return RuleNow(second.Set(
                 {"savedata_migrations", "new"},
                 {{"previous_infoId", 101}, {"previous_uuid", 11}, {"previous_user_name", "aaaaaaaaaaaaaaaa"}}));
         }},
        {"mail to another",
         [&] {
             return RuleNow(second.Add("mail_boxes", {{"user_info_id", 101}, {"category", 4}})).outcome;
         }},
        {"another's storage name", [&] { return RuleNow(second.PutFile("101_SNGBe0bFVFi.dat", {9})); }},
        {"a name outside the save files", [&] { return RuleNow(second.PutFile("202_../x.dat", {9})); }},
        {"its own is_admin",
         [&] {
             return RuleNow(second.Update({"user_statuses", "sb"}, {{"is_admin", 1}}));
         }},
        {"its own user_uuid",
         [&] {
             // With this uuid the status would pass to the first player's account.
             return RuleNow(second.Update({"user_statuses", "sb"}, {{"user_uuid", 11}}));
         }},
        {"content",
         [&] {
             return RuleNow(second.Set({"game_info", "g"}, {{"app_ver", 1}}));
         }},
        {"the transferred-names record",
         [&] {
             return RuleNow(second.Add("migrate_usernames", {{"user_name", "aaaaaaaaaaaaaaaa"}})).outcome;
         }},
        {"update another's status by request id",
         [&] {
             // A write by request id has to meet the same rules as a plain update, so it is no way
             // round them.
             return RuleNow(second.UpdateOnce({"user_statuses", "sa"}, {{"power", 99}}, "charge-a")).outcome;
         }},
        {"its own is_admin by request id",
         [&] {
             return RuleNow(second.UpdateOnce({"user_statuses", "sb"}, {{"is_admin", 1}}, "charge-b")).outcome;
         }},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.write(), Outcome::Refused) << c.what;
    }
    // The outcome alone would not show a write that was refused and made all the same, so the
    // store is asked too.
    EXPECT_EQ(store->Find({"user_statuses", "sa"})->at("power"), 5);
    EXPECT_EQ(store->Find({"user_statuses", "sb"})->at("is_admin"), 0);
    EXPECT_EQ(store->Find({"savedata_migrations", "ta"})->at("previous_infoId"), 101);
    EXPECT_EQ(store->Files().at("101_SNGBe0bFVFi.dat"), backend::Bytes{1});

    // What is its own goes through, by request id once.
    EXPECT_EQ(RuleNow(second.Update({"user_statuses", "sb"}, {{"power", 8}})), Outcome::Ok);
    EXPECT_FALSE(RuleNow(second.UpdateOnce({"user_statuses", "sb"}, {{"power", 6}}, "charge-c")).repeated);
    // The id "charge-c" was used with power 6. The second call reports the repeat and drops its
    // own fields, so power stays 6 and does not become 4.
    EXPECT_TRUE(RuleNow(second.UpdateOnce({"user_statuses", "sb"}, {{"power", 4}}, "charge-c")).repeated);
    EXPECT_EQ(store->Find({"user_statuses", "sb"})->at("power"), 6);
    // Another player's session learns nothing of the id: refused as any write.
    EXPECT_EQ(RuleNow(first.UpdateOnce({"user_statuses", "sb"}, {{"power", 4}}, "charge-c")).outcome, Outcome::Refused);
    // The same file name as the first player's but for the leading number, which is the session's
    // own infoId.
    EXPECT_EQ(RuleNow(second.PutFile("202_SNGBe0bFVFi.dat", {2})), Outcome::Ok);
    // Not even to itself may it write a mail of its own making: its one mail,
    // the comeback mail, the store makes from the event.
    EXPECT_EQ(RuleNow(second.Add("mail_boxes", {{"user_info_id", 202}, {"category", 4}})).outcome, Outcome::Refused);
}

TEST_F(RuleLayerTest, AnUnboundSessionReadsContentOnlyAndTheRegistrationBindsIt)
{
    // No log-in, so this session has no account yet.
    backend::RuleLayer fresh{store};
    EXPECT_EQ(Count(fresh, "game_info"), 1u);
    // The outcome is checked here instead of the count, because an empty answer would also count
    // 0.
    EXPECT_EQ(RuleNow(fresh.Select("user_statuses", {})).outcome, Outcome::Refused);
    EXPECT_EQ(RuleNow(fresh.Get({"user_statuses", "sa"})).outcome, Outcome::Refused);
    // Were a document that does not exist answered differently, a session without an account could
    // find out which ids are in use.
    EXPECT_EQ(RuleNow(fresh.Get({"user_statuses", "none"})).outcome, Outcome::Refused) << "not even NotFound";
    EXPECT_EQ(RuleNow(fresh.Update({"user_statuses", "sa"}, {{"power", 1}})), Outcome::Refused);

    // The next registration must therefore write 3.
    store->Put({"transaction", "counter"}, {{"value", 2}});
    // Tries to register account 33 in one transaction: the counter, the account and its status. A
    // null field leaves the initial status as it is; otherwise that one field is replaced, so each
    // call has a single fault. The lambda copies what it needs with [=].
    const auto registration = [&](int64_t counter, const char* field, json value) {
        json status = backend::RuleLayer::InitialStatus(33);
        if (field) {
            status[field] = value;
        }
        return RuleNow(fresh.RunTransaction([=](backend::Transaction& tx) {
            tx.Set({"transaction", "counter"}, {{"value", counter}});
            tx.Add("user_info", {{"user_name", "cccccccccccccccc"}, {"uuid", 33}, {"infoId", 303}});
            tx.Add("user_statuses", status);
            return true;
        }));
    };
    EXPECT_EQ(registration(7, nullptr, {}), Outcome::Refused) << "the counter moves by one only";
    // The counter is right from here on, so the refusal comes from the status. That 3 is still
    // accepted further down shows that the refused transactions did not move the counter.
    EXPECT_EQ(registration(3, "is_admin", 1), Outcome::Refused) << "no admin at creation";
    EXPECT_EQ(registration(3, "power", 99), Outcome::Refused) << "the initial values only";
    EXPECT_EQ(registration(3, "user_uuid", 11), Outcome::Refused) << "the status of the new account only";
    // A refused registration must not bind the session, even in part.
    EXPECT_FALSE(fresh.Session());
    EXPECT_EQ(registration(3, nullptr, {}), Outcome::Ok);
    // An ASSERT, since the next line reads through the session's value.
    ASSERT_TRUE(fresh.Session());
    EXPECT_EQ(fresh.Session()->uuid, 33);
    // The store now holds three statuses; the session sees the one it has just created.
    EXPECT_EQ(Count(fresh, "user_statuses"), 1u);
    EXPECT_EQ(store->Find({"transaction", "counter"})->at("value"), 3);
}

} // namespace
