// The player's account through the connection and the access rules:
// registration of a new device, log-in of a known one, the redrawing of
// clashing ids, registrations racing through the store, the anonymous
// sign-in, and a second account that reaches nothing of the first's.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "cloud/cloud_document.h"
#include "cloud/connection.h"
#include "cloud/local_save.h"
#include "cloud/user_status.h"
#include "platform/backend/in_memory_backend.h"
#include "platform/backend/sqlite_backend.h"
#include "platform/engine/engine.h"

using backend::Outcome;
using nlohmann::json;

namespace {

// The user-info record's account as the connection sees it.
class FakeLocal final : public cloud::LocalSave {
public:
    // Tests treat an empty guid as a device without an account: sign-in then registers, while a
    // filled one makes it log in under that name.
    std::string guid;
    int infoId = 0;
    int GetGameItemNum(int) override { return 0; }
    void SubGameItem(int, int) override {}
    void SubGameItems(const std::vector<int32_t>&) override {}
    void AddFreeAnyItemList(const std::map<int32_t, int32_t>&) override {}
    void CloudItemsChanged(bool) override {}
    void Save() override {}
    bool SendCheck(int) override { return false; }
    void RecordSent(int) override {}
    int GetInfoId() override { return infoId; }
    std::string GetGUID() override { return guid; }
    void SetGUID(const std::string& name) override { guid = name; }
    void SetInfoId(int id) override { infoId = id; }
    // With a save folder: the user-info file's account, as last written.
    std::string folder;
    // A snapshot apart from guid, so a test can tell what the file held at the last save from what
    // memory holds after the attempt ended.
    std::string fileGuid;
    int fileInfoId = 0;
    // Without a folder every name gives an empty path, so tests that leave folder unset have no
    // place for a file.
    std::string GetFilepath(const std::string& name) override { return folder.empty() ? "" : folder + "/" + name; }
    // The copies are taken before the folder is looked at, so fileGuid and fileInfoId change even
    // when the save reports false for want of a folder.
    bool SaveUserInfo() override
    {
        fileGuid = guid;
        fileInfoId = infoId;
        return !folder.empty();
    }
};

// Stands between the connection and the store: before the first
// registration commit, another device commits an account holding the same
// player number the connection drew.
class RivalCommitsFirst final : public backend::Backend {
public:
    using Rival = std::function<void(const json& account)>;
    RivalCommitsFirst(std::shared_ptr<backend::Backend> store, Rival rival)
        : m_Store(std::move(store))
        , m_Rival(std::move(rival))
    {
    }
    // Counts calls of RunTransaction on this wrapper, not runs of the body: if the store ran a
    // body twice within one call, this would still rise by one.
    int commits = 0;

    engine::Task<backend::DocumentRead> Get(backend::DocumentPath p) override { return m_Store->Get(std::move(p)); }
    engine::Task<Outcome> Set(backend::DocumentPath p, backend::Document d) override
    {
        return m_Store->Set(std::move(p), std::move(d));
    }
    engine::Task<Outcome> Update(backend::DocumentPath p, backend::Document f) override
    {
        return m_Store->Update(std::move(p), std::move(f));
    }
    engine::Task<backend::AddResult> Add(std::string c, backend::Document d) override
    {
        return m_Store->Add(std::move(c), std::move(d));
    }
    engine::Task<backend::QueryResult> Select(std::string c, backend::QuerySpec s) override
    {
        return m_Store->Select(std::move(c), std::move(s));
    }
    engine::Task<Outcome> RunTransaction(backend::TransactionBody body) override
    {
        ++commits;
        // Only the first call meets the rival. A registration that starts over goes straight to
        // the store, so the race happens once and the second attempt can succeed.
        if (commits > 1) {
            return m_Store->RunTransaction(std::move(body));
        }
        // Run inside the store's transaction so that the rival lands after
        // this registration's clash query and before its commit.
        bool rivalled = false;
        // The lambda is mutable and owns its copy of rivalled, so the flag lasts over repeated
        // runs of the body within this transaction and the rival commits at most once. It also
        // keeps this, so the wrapper must outlive the task.
        return m_Store->RunTransaction([this, body, rivalled](backend::Transaction& tx) mutable {
            // Made anew for each run, so the account handed to the rival is the one drawn in the
            // current run and never a leftover.
            RecordingTransaction recording(tx);
            // The body has to run first: the drawn player number is known only once the
            // registration has added its account to the transaction.
            const bool go = body(recording);
            // A body that stops before adding an account leaves this empty. The rival then stays
            // away, and the flag stays down for a later run.
            if (!rivalled && recording.account) {
                rivalled = true;
                // The rival writes to the store by its own route and not through tx, so its
                // account is no part of this transaction and survives when the transaction is
                // refused.
                m_Rival(*recording.account);
            }
            // The body's answer is passed on unchanged, so it is the store, not this wrapper, that
            // finds the clash at commit.
            return go;
        });
    }
    engine::Task<backend::UserResult> SignInAnonymously() override { return m_Store->SignInAnonymously(); }
    engine::Task<Outcome> PutFile(std::string n, backend::Bytes b) override
    {
        return m_Store->PutFile(std::move(n), std::move(b));
    }
    engine::Task<backend::FileRead> GetFile(std::string n) override { return m_Store->GetFile(std::move(n)); }
    engine::Task<backend::TimeReply> GetServerTime() override { return m_Store->GetServerTime(); }
    void LogEvent(backend::AnalyticsEvent e) override { m_Store->LogEvent(std::move(e)); }

private:
    // Passes each call on to the store's transaction and notes the account on the way, so the
    // registration behaves as it would without the wrapper.
    class RecordingTransaction final : public backend::Transaction {
    public:
        explicit RecordingTransaction(backend::Transaction& inner)
            : m_Inner(inner)
        {
        }
        std::optional<json> account;
        backend::DocumentRead Get(const backend::DocumentPath& p) override { return m_Inner.Get(p); }
        void Set(backend::DocumentPath p, backend::Document d) override { m_Inner.Set(std::move(p), std::move(d)); }
        std::string Add(std::string c, backend::Document d) override
        {
            // Only an Add to user_info is noted, and it is copied before d is moved on. The status
            // and the counter written in the same transaction leave account untouched.
            if (c == "user_info") {
                account = d;
            }
            return m_Inner.Add(std::move(c), std::move(d));
        }

    private:
        // A borrowed reference: the recorder lives on the stack of one body run and must not be
        // kept beyond it.
        backend::Transaction& m_Inner;
    };
    std::shared_ptr<backend::Backend> m_Store;
    Rival m_Rival;
};

struct SignInResult {
    ConnectionErrorCode code = ConnectionErrorCode::None;
    int callbacks = 0;
    std::string message;
    // Set by the presence of the key in the response, whatever its value.
    bool remade = false;
};

class AccountTest : public ::testing::Test {
public:
    engine::Engine eng;
    // This store already holds the transaction/counter document with value 0. A plain
    // InMemoryBackend lacks it, and registration against that one ends in ReturnTitle.
    std::shared_ptr<backend::InMemoryBackend> store = Connection::NewEmptyInMemoryBackend();
    std::shared_ptr<FakeLocal> local = std::make_shared<FakeLocal>();
    // The ids the connection draws, in order; once empty, fresh ones.
    std::deque<std::string> draws;
    // Counts queued and fresh ids alike. It also feeds the fresh ids, which is why two of them
    // differ as long as it is not set back.
    int drawn = 0;

    void SetUp() override
    {
        // Reset comes first, since it would otherwise undo the settings made below. A test that
        // needs a clean connection in mid-run may call SetUp again.
        Connection::ResetForTesting();
        Connection::SetBackend(store);
        Connection::SetLocalSave(local);
        Connection::SetRandomIdSourceForTesting([this](std::string_view alphabet, size_t length) {
            ++drawn;
            // Queued ids are handed out as they are, with no check of length or alphabet. A test
            // must queue them in the order they are asked for: name, player number, public id,
            // then any redraws.
            if (!draws.empty()) {
                std::string next = draws.front();
                draws.pop_front();
                return next;
            }
            // With an empty queue the first three draws give the name fresh500000001xx, the player
            // number 500000002 and the public id 500000003.
            const std::string n = std::to_string(500000000 + drawn);
            // Ten characters mean the digits, so a number is wanted; a longer alphabet asks for a
            // name. The changing digits stand at the end, so a length under nine would cut them
            // off and make fresh numbers repeat.
            if (alphabet.size() == 10) {
                return n.substr(0, length);
            }
            std::string name = "fresh" + n;
            // Names are asked for at 16 characters. The word and nine digits fill 14, and the rest
            // is padded with x.
            name.resize(length, 'x');
            return name;
        });
    }
    void TearDown() override { Connection::ResetForTesting(); }

    template <class T>
    T Await(engine::Task<T> task)
    {
        // Completion is tested before each step, so a finished task costs no frame. The limit of
        // 20 frames, a third of a second of engine time, turns a task that hangs into a failed
        // test instead of an endless loop.
        for (int i = 0; i < 20 && !task.IsCompleted(); ++i) {
            eng.Step(1.0f / 60);
        }
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(task.IsCompleted());
        return task.Result();
    }
    void Await(engine::Task<void> task)
    {
        for (int i = 0; i < 20 && !task.IsCompleted(); ++i) {
            eng.Step(1.0f / 60);
        }
        EXPECT_TRUE(task.IsCompleted());
    }

    // Runs one whole sign-in and gathers what its callback said. Whether it registers or logs in
    // depends on local->guid and on the session, so tests set those before calling.
    SignInResult SignIn()
    {
        SignInResult r;
        auto record = [&r](const ConnectionResponse& response) {
            ++r.callbacks;
            r.code = response.code;
            // A response without a message gives an empty string, which lets a test tell a failure
            // with its own message from a general one.
            const auto it = response.results.find("message");
            r.message = it != response.results.end() ? it->second : "";
            r.remade = response.results.contains(Connection::ACCOUNT_REMADE);
        };
        // The same recorder serves success and failure, so the count below proves that exactly one
        // of the two was called, once. It writes to r by reference, which holds because the task
        // is awaited before r is returned.
        Await(Connection::CreateUserAndLoginAsync(record, record));
        EXPECT_EQ(r.callbacks, 1);
        return r;
    }

    // The backend is a parameter because the answer depends on who asks: the raw store shows all
    // documents, a session only those its access rules allow.
    std::vector<json> Docs(backend::Backend& from, const std::string& collection)
    {
        std::vector<json> docs;
        // The loop binds to a member of the returned temporary, and that keeps the whole query
        // result alive until the loop ends.
        for (auto& [id, doc] : Await(from.Select(collection, {})).documents) {
            docs.push_back(doc);
        }
        return docs;
    }
    std::vector<json> Accounts() { return Docs(*store, "user_info"); }
};

// ---- registration and log-in ----------------------------------------------------------------

TEST_F(AccountTest, ANewDeviceRegistersWithTheInitialStatusInOneTransaction)
{
    EXPECT_EQ(Connection::GetCurrentUserName(), "");
    EXPECT_EQ(Connection::GetCurrentInfoId(), 0);
    draws = {"abcdefghijklmnop", "012345678", "987654321"};
    const SignInResult r = SignIn();
    ASSERT_EQ(r.code, ConnectionErrorCode::Success);

    // Nine digits with a leading zero are the shorter number.
    EXPECT_EQ(Accounts(),
              std::vector<json>({{{"user_name", "abcdefghijklmnop"}, {"uuid", 12345678}, {"infoId", 987654321}}}));
    // The whole document is compared, so an additional or missing field fails as well.
    // json::array() is spelled out because empty braces would make a null, and user_uuid must
    // equal the account's uuid, since it ties the two documents together.
    const json initial = {{"power", 12},
                          {"surplus_power", 0},
                          {"item_list", json::array()},
                          {"ad_movie_show_list", json::array()},
                          {"free_shop_list", json::array()},
                          {"free_exchange_list", json::array()},
                          {"select_cloth_id", 601000001},
                          {"cloth_list", {601000001}},
                          {"constant_item_list", json::array()},
                          {"birthday", 0},
                          {"mail_list", json::array()},
                          {"vesk_event", json::array()},
                          {"is_admin", 0},
                          {"previous_recovery_tiem", 0},
                          {"room_item_list", json::array()},
                          {"concert_list", json::array()},
                          {"login_bonus_list", json::array()},
                          {"login_logs", json::array()},
                          {"comeback_list", json::array()},
                          {"user_uuid", 12345678}};
    EXPECT_EQ(Docs(*store, "user_statuses"), std::vector<json>({initial}));
    // The counter went from 0 to 1 along with the account and the status, which shows that the
    // registration writes all three.
    EXPECT_EQ(store->Find({"transaction", "counter"})->at("value"), 1);

    EXPECT_EQ(local->guid, "abcdefghijklmnop");
    EXPECT_EQ(local->infoId, 987654321);
    EXPECT_TRUE(Connection::inLogged());
    EXPECT_EQ(Connection::GetCurrentUserName(), "abcdefghijklmnop");
    EXPECT_EQ(Connection::GetCurrentInfoId(), 987654321);
    EXPECT_EQ(Connection::GetUUID(), 12345678);
    EXPECT_EQ(Connection::GetPower(), 12);
    EXPECT_EQ(Connection::GetClothList(), std::vector<int32_t>({601000001}));
    // The status writes reach the new document.
    EXPECT_EQ(Connection::StatusDocumentPath().collection, "user_statuses");
    EXPECT_EQ(store->Find(Connection::StatusDocumentPath())->at("user_uuid"), 12345678);
}

TEST_F(AccountTest, AFailedCommitLeavesNoPartOfTheAccount)
{
    // A single failed write is enough, because the account, the status and the counter are
    // committed together. The checks below look at each of the three.
    store->FailNext(backend::InMemoryBackend::Kind::Write, 1, Outcome::Unavailable);
    const SignInResult r = SignIn();
    EXPECT_EQ(r.code, ConnectionErrorCode::ReturnTitle);
    EXPECT_TRUE(Accounts().empty());
    EXPECT_TRUE(Docs(*store, "user_statuses").empty());
    EXPECT_EQ(store->Find({"transaction", "counter"})->at("value"), 0);
    // The device must be left without a name here, or its next sign-in would look for an account
    // that was never made.
    EXPECT_EQ(local->guid, "");
    EXPECT_FALSE(Connection::inLogged());

    // Without the counter the deployment is not set up: nothing is made.
    store = std::make_shared<backend::InMemoryBackend>();
    Connection::SetBackend(store);
    EXPECT_EQ(SignIn().code, ConnectionErrorCode::ReturnTitle);
    EXPECT_TRUE(Accounts().empty());
}

TEST_F(AccountTest, AKnownDeviceLogsInToItsAccountWithoutMakingAnother)
{
    ASSERT_EQ(SignIn().code, ConnectionErrorCode::Success);
    const int32_t uuid = Connection::GetUUID();
    const std::string name = local->guid;

    // A log-out without a callback only forgets the cached account.
    Connection::Logout(nullptr, nullptr);
    EXPECT_FALSE(Connection::inLogged());
    EXPECT_EQ(Connection::GetCurrentUserName(), "");
    EXPECT_EQ(Connection::GetUUID(), 0);

    // The next app run: a new session, the saved name.
    Connection::SetBackend(store);
    // Cleared so that the check below can only pass if the log-in takes the public id from the
    // account document.
    local->infoId = 0;
    ASSERT_EQ(SignIn().code, ConnectionErrorCode::Success);
    EXPECT_EQ(Accounts().size(), 1u);
    EXPECT_EQ(store->Find({"transaction", "counter"})->at("value"), 1);
    EXPECT_EQ(Connection::GetUUID(), uuid);
    EXPECT_EQ(Connection::GetCurrentUserName(), name);
    EXPECT_EQ(local->infoId, Connection::GetCurrentInfoId()) << "the public id is learnt again";

    // Logged in already: the status is read again.
    json changed = *store->Find(Connection::StatusDocumentPath());
    changed["power"] = 5;
    // Put changes the store behind the connection's back, so a power of 5 can only come from a
    // fresh read, not from the cached status.
    store->Put(Connection::StatusDocumentPath(), changed);
    ASSERT_EQ(SignIn().code, ConnectionErrorCode::Success);
    EXPECT_EQ(Connection::GetPower(), 5);
}

TEST_F(AccountTest, ASavedNameTheStoreDoesNotKnowFailsWithItsOwnMessage)
{
    local->guid = "unknownname00000";
    const SignInResult r = SignIn();
    EXPECT_EQ(r.code, ConnectionErrorCode::ReturnTitle);
    EXPECT_EQ(r.message, "the saved account name is not in user_info");
    EXPECT_TRUE(Accounts().empty()) << "no account is made for it";
    // The saved name is kept, so a failed log-in does not turn the device into a new one that
    // would register at its next start.
    EXPECT_EQ(local->guid, "unknownname00000");
    EXPECT_EQ(Connection::GetUUID(), 0);
    EXPECT_FALSE(Connection::inLogged());

    // A store that does not answer is not that case.
    store->FailNext(backend::InMemoryBackend::Kind::Read, 1, Outcome::Unavailable);
    // The same unknown name is still saved. Only the failed read differs, and it must not be
    // reported as a missing account.
    EXPECT_EQ(SignIn().message, "");
}

TEST_F(AccountTest, ALogInWhoseStatusDoesNotParseKeepsTheModelWhole)
{
    ASSERT_EQ(SignIn().code, ConnectionErrorCode::Success);
    json broken = *store->Find(Connection::StatusDocumentPath());
    // A valid change beside the broken one: if fields were applied as they were read, the power
    // could become 3 before the mail entry failed.
    broken["power"] = 3;
    broken["mail_list"] = {"12_1"};
    store->Put(Connection::StatusDocumentPath(), broken);
    Connection::Logout(nullptr, nullptr);
    EXPECT_EQ(SignIn().code, ConnectionErrorCode::ReturnTitle);
    // Still 12, the value from the first sign-in, so nothing of the rejected document got into the
    // model.
    EXPECT_EQ(Connection::GetPower(), 12);
    EXPECT_FALSE(Connection::inLogged());
}

// ---- a registration cut short ------------------------------------------------------------------

// The app ends inside a registration: before its commit reached the store,
// or after it and before the device noted the account as found. The next
// start (the user-info file as written, a new session) comes back as the one
// account the store holds under the drawn name, silently.
TEST_F(AccountTest, ARegistrationCutShortComesBackAsTheOneAccountOfTheDrawnName)
{
    struct Case {
        const char* what;
        bool landed;
    };
    for (const Case c : {Case{"the commit never landed", false}, Case{"the commit landed", true}}) {
        SCOPED_TRACE(c.what);
        // The framework calls SetUp once per test, so the second round calls it by hand to drop
        // the connection state of the first.
        SetUp();
        store = Connection::NewEmptyInMemoryBackend();
        Connection::SetBackend(store);
        local = std::make_shared<FakeLocal>();
        Connection::SetLocalSave(local);
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vesk-registration-cut-short";
        // The folder has a fixed name, so files left by an earlier run that broke off must go
        // before the marker is checked.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        local->folder = folder.string();
        const std::filesystem::path marker = folder / "Registration.pending";

        // A completed sign-in removes the mark, so for the landed case it is put back by hand. In
        // the other case the failed write leaves it in place.
        if (c.landed) {
            ASSERT_EQ(SignIn().code, ConnectionErrorCode::Success);
            ASSERT_FALSE(std::filesystem::exists(marker)) << "a found account ends the mark";
            // The state of an app ended right after the commit: the file names
            // the account, the mark is still there.
            std::ofstream(marker) << "1";
        } else {
            store->FailNext(backend::InMemoryBackend::Kind::Write, 1, Outcome::Unavailable);
            EXPECT_EQ(SignIn().code, ConnectionErrorCode::ReturnTitle);
            EXPECT_TRUE(Accounts().empty());
        }
        // Before the commit was sent, the file already named the drawn account.
        const std::string drawn = local->fileGuid;
        const int drawnInfoId = local->fileInfoId;
        ASSERT_EQ(drawn.size(), 16u);
        ASSERT_GT(drawnInfoId, 0);
        ASSERT_TRUE(std::filesystem::exists(marker));

        // The next start: the user info as the file holds it, a new session.
        Connection::ResetForTesting();
        Connection::SetBackend(store);
        Connection::SetLocalSave(local);
        // Memory is overwritten with the saved values, as a new process would load them. Whatever
        // the ended run still held in guid must not help the recovery.
        local->guid = drawn;
        local->infoId = drawnInfoId;
        const SignInResult next = SignIn();
        ASSERT_EQ(next.code, ConnectionErrorCode::Success);
        EXPECT_FALSE(next.remade) << "the player is told of nothing: the registration is the first start's";
        // Both cases meet here: an account that never landed is made now under the drawn name, and
        // one that landed is found and not made twice.
        ASSERT_EQ(Accounts().size(), 1u);
        EXPECT_EQ(Accounts()[0]["user_name"], drawn);
        EXPECT_EQ(Accounts()[0]["infoId"], drawnInfoId);
        EXPECT_EQ(Docs(*store, "user_statuses").size(), 1u);
        EXPECT_EQ(Connection::GetCurrentUserName(), drawn);
        EXPECT_FALSE(std::filesystem::exists(marker));

        // A start after that logs in to the same account and makes none.
        Connection::ResetForTesting();
        Connection::SetBackend(store);
        Connection::SetLocalSave(local);
        ASSERT_EQ(SignIn().code, ConnectionErrorCode::Success);
        EXPECT_EQ(Accounts().size(), 1u);
        std::filesystem::remove_all(folder);
    }
}

// ---- the drawn ids ------------------------------------------------------------------------------

TEST_F(AccountTest, EachClashingIdAloneIsDrawnAgain)
{
    struct Case {
        const char* what;
        std::deque<std::string> draws;
        json expected;
    };
    // The first three draws are name, player number and public id; the fourth replaces the
    // clashing one. In the second case 111111111 is held, so uuid becomes 555555555 while the name
    // and 444444444 stay.
    const Case cases[] = {
        {"the name",
         {"takenname0000000", "333333333", "444444444", "freshname0000000"},
         {{"user_name", "freshname0000000"}, {"uuid", 333333333}, {"infoId", 444444444}}},
        {"the player number",
         {"freshname0000000", "111111111", "444444444", "555555555"},
         {{"user_name", "freshname0000000"}, {"uuid", 555555555}, {"infoId", 444444444}}},
        {"the public id",
         {"freshname0000000", "333333333", "222222222", "666666666"},
         {{"user_name", "freshname0000000"}, {"uuid", 333333333}, {"infoId", 666666666}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store = Connection::NewEmptyInMemoryBackend();
        store->Put({"user_info", "held"},
                   {{"user_name", "takenname0000000"}, {"uuid", 111111111}, {"infoId", 222222222}});
        Connection::SetBackend(store);
        // Without this the name from the previous case would make the device log in instead of
        // registering.
        local->guid.clear();
        draws = c.draws;
        // Set back for each case, so that the count of four below covers this registration alone.
        drawn = 0;
        ASSERT_EQ(SignIn().code, ConnectionErrorCode::Success);
        EXPECT_EQ(drawn, 4) << "three draws and one redraw";
        const auto accounts = Accounts();
        ASSERT_EQ(accounts.size(), 2u);
        // The order of the query result is not relied on: the account that was not there before is
        // picked out by name.
        const json& made = accounts[0].at("user_name") == "takenname0000000" ? accounts[1] : accounts[0];
        EXPECT_EQ(made, c.expected);
    }
}

// A rival device commits an account holding the same player number between
// this registration's clash query and its commit: the store refuses the
// commit, and the whole draw is taken again.
void ExpectTheRaceEndsWithDistinctAccounts(AccountTest& t, std::shared_ptr<backend::Backend> store,
                                           RivalCommitsFirst::Rival rival)
{
    auto racing = std::make_shared<RivalCommitsFirst>(store, std::move(rival));
    Connection::SetBackend(racing);
    // Two full sets of draws. The first passes the clash query, since the store is still empty,
    // but the rival then takes 123456789 and the commit is refused. The second set clashes with
    // nothing.
    t.draws = {"firstdraw0000000", "123456789", "223456789", "seconddraw000000", "323456789", "423456789"};
    ASSERT_EQ(t.SignIn().code, ConnectionErrorCode::Success);
    // One refused commit and one that went through. A count of 1 would mean that the rival's
    // account did not stop the first.
    EXPECT_EQ(racing->commits, 2);
    const auto accounts = t.Docs(*store, "user_info");
    ASSERT_EQ(accounts.size(), 2u);
    std::vector<json> mine;
    for (const auto& a : accounts) {
        // The rival's fixed name tells its account from the connection's, so the name must not
        // appear among the draws above.
        if (a.at("user_name") != "rival00000000000") {
            mine.push_back(a);
        }
    }
    EXPECT_EQ(mine,
              std::vector<json>({{{"user_name", "seconddraw000000"}, {"uuid", 323456789}, {"infoId", 423456789}}}));
    EXPECT_EQ(t.Docs(*store, "user_statuses").size(), 1u) << "the refused commit wrote no status";
    EXPECT_EQ(Connection::GetUUID(), 323456789);
}

TEST_F(AccountTest, TwoRegistrationsRacingInMemoryCannotMakeADuplicate)
{
    store->SetLatencyFrames(backend::InMemoryBackend::Kind::Write, 0);
    // The rival copies the player number from the account just drawn, so the clash is certain
    // whatever was drawn. It writes to the raw store, past the wrapper.
    ExpectTheRaceEndsWithDistinctAccounts(*this, store, [this](const json& account) {
        store->Put({"user_info", "rival"}, {{"user_name", "rival00000000000"}, {"uuid", account.at("uuid")}});
    });
}

TEST_F(AccountTest, TwoRegistrationsRacingOnOneDatabaseFileCannotMakeADuplicate)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vesk-account-XXXXXX").string();
    // mkdtemp replaces the six X characters in place and so needs a writable buffer. The folder
    // path may be read from pattern only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path folder = pattern;
    {
        // Two separate handles on one file stand for two devices, so the clash has to be found
        // through the database and not through memory they share.
        std::shared_ptr<backend::SqliteBackend> mine = backend::SqliteBackend::Open((folder / "cloud.db").string());
        std::shared_ptr<backend::SqliteBackend> rival = backend::SqliteBackend::Open((folder / "cloud.db").string());
        ASSERT_TRUE(mine && rival);
        // A newly opened database has no counter document, and without it the registration would
        // end in ReturnTitle before any race.
        ASSERT_EQ(mine->SetNow({"transaction", "counter"}, {{"value", 0}}), Outcome::Ok);
        ExpectTheRaceEndsWithDistinctAccounts(*this, mine, [rival](const json& account) {
            EXPECT_EQ(
                rival->AddNow("user_info", {{"user_name", "rival00000000000"}, {"uuid", account.at("uuid")}}).outcome,
                Outcome::Ok);
        });
        // Done before the folder is removed, because the connection was given the racing wrapper,
        // which shares ownership of the open database.
        Connection::ResetForTesting();
    }
    std::filesystem::remove_all(folder);
}

// ---- the anonymous sign-in -------------------------------------------------------------------------

TEST_F(AccountTest, TheSignInAsksOnceAndThenAnswersAtOnce)
{
    // One frame of delay keeps the request open long enough for IsConnecting to be seen as true
    // before the first step.
    store->SetLatencyFrames(backend::InMemoryBackend::Kind::Read, 1);
    int successes = 0;
    int failures = 0;
    auto ok = [&](const ConnectionResponse&) { ++successes; };
    auto fail = [&](const ConnectionResponse& r) {
        ++failures;
        EXPECT_EQ(r.code, ConnectionErrorCode::ReturnTitle);
    };
    store->FailNext(backend::InMemoryBackend::Kind::Read, 1, Outcome::Unavailable);
    // A failed sign-in must not be remembered as done: the next call asks again and succeeds.
    Await(Connection::LoginCloud(ok, fail));
    EXPECT_EQ(failures, 1);

    auto first = Connection::LoginCloud(ok, fail);
    EXPECT_TRUE(Connection::IsConnecting()) << "the plate is up while it asks";
    Await(std::move(first));
    EXPECT_EQ(successes, 1);
    EXPECT_FALSE(Connection::IsConnecting());

    // No engine step lies between the call and the check, so the task must be complete on return.
    // The success callback is still called, which brings the count to 2.
    auto second = Connection::LoginCloud(ok, fail);
    EXPECT_TRUE(second.IsCompleted()) << "a signed-in device asks nothing";
    EXPECT_EQ(successes, 2);
    EXPECT_EQ(failures, 1);
}

// ---- a second account -------------------------------------------------------------------------------

TEST_F(AccountTest, ASecondAccountReachesNothingOfTheFirstsStatus)
{
    store->SetLatencyFrames(backend::InMemoryBackend::Kind::Write, 0);
    ASSERT_EQ(SignIn().code, ConnectionErrorCode::Success);
    // The path, the number and a copy of the document are taken now, because after the second
    // sign-in the connection answers for the other account.
    const backend::DocumentPath first = Connection::StatusDocumentPath();
    const int32_t firstUuid = Connection::GetUUID();
    const json before = *store->Find(first);

    // Another device on the same store.
    Connection::SetBackend(store);
    local->guid.clear();
    ASSERT_EQ(SignIn().code, ConnectionErrorCode::Success);
    ASSERT_NE(Connection::GetUUID(), firstUuid);
    // Calls through this session are subject to the access rules. store->Find goes around them, so
    // it is used to check what the documents really hold.
    backend::Backend& session = Connection::Backend();

    EXPECT_EQ(Await(Connection::GetUserStatusAsync(firstUuid)).ErrorCode, ConnectionErrorCode::ReturnTitle);
    EXPECT_EQ(Await(session.Get(first)).outcome, Outcome::Refused);
    EXPECT_EQ(Await(session.Update(first, {{"power", 0}})), Outcome::Refused);
    // Naming the first account's own number in the document does not help: the refusal depends on
    // who is signed in, not on what the data claims.
    EXPECT_EQ(Await(session.Set(first, {{"power", 0}, {"user_uuid", firstUuid}})), Outcome::Refused);
    EXPECT_EQ(Await(session.Add("user_statuses", {{"power", 0}, {"user_uuid", firstUuid}})).outcome, Outcome::Refused);
    // The body returns true to ask for the commit, so the refusal has to come from the backend.
    // Any outcome but Ok is accepted here, unlike the direct calls above.
    EXPECT_NE(Await(session.RunTransaction([&](backend::Transaction& tx) {
                  tx.Set(first, {{"power", 0}, {"user_uuid", firstUuid}});
                  return true;
              })),
              Outcome::Ok);
    const auto statuses = Docs(session, "user_statuses");
    ASSERT_EQ(statuses.size(), 1u) << "its own only";
    EXPECT_EQ(statuses[0].at("user_uuid"), Connection::GetUUID());
    // The clash query tells whether the number is taken, not by whom.
    backend::QuerySpec byNumber;
    byNumber.any = {{"uuid", backend::Compare::Equal, firstUuid}};
    const auto clash = Await(session.Select("user_info", byNumber));
    ASSERT_EQ(clash.documents.size(), 1u);
    // Only the number that was asked for comes back. The user_name and infoId of the account are
    // held back, although the stored document has both.
    EXPECT_EQ(clash.documents[0].second, json({{"uuid", firstUuid}}));
    // Its own status write goes to its own document.
    Await(Connection::SetPower(3, nullptr, nullptr));
    // Compared as a whole and read from the raw store, so it covers the refused writes above as
    // well as the power change just made.
    EXPECT_EQ(*store->Find(first), before);
}

} // namespace
