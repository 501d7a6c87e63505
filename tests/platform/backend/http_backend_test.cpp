// The loopback server's client beyond the shared semantics: a server that
// does not answer, or answers what cannot be read, is "no answer", never zero
// documents; each client is its own session under the access rules on the
// server's side; each installation keeps its own anonymous user.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <httplib.h>

#include "platform/backend/cloud_server.h"
#include "platform/backend/http_backend.h"
#include "platform/backend/rule_layer.h"
#include "platform/backend/sqlite_backend.h"
#include "platform/engine/engine.h"

using backend::Compare;
using backend::DocumentPath;
using backend::HttpBackend;
using backend::Outcome;
using nlohmann::json;

namespace {

// mkdtemp fills in the X's of the pattern in place, so each call makes a folder of its own and the
// pattern has to be a writable string. A failure is recorded with EXPECT because ASSERT cannot be
// used in a function that returns a value.
std::filesystem::path HttpTestFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vesk-http-XXXXXX").string();
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    return pattern;
}

// A SQLite store in a temporary folder, a server in front of it and clients that reach it over
// 127.0.0.1. The tests also hold the store itself, so they can fill and inspect documents without
// passing through a client's session. The folder is declared before the store because the store's
// initializer opens a file inside it.
class LoopbackTest : public ::testing::Test {
protected:
    engine::Engine eng;
    std::filesystem::path folder = HttpTestFolder();
    std::shared_ptr<backend::SqliteBackend> store = backend::SqliteBackend::Open((folder / "cloud.db").string());
    std::unique_ptr<backend::CloudServer> server;
    // Stays -1 until Serve() has run. Client() copies it into the address, so Serve() has to come
    // first.
    int port = -1;

    void TearDown() override
    {
        // The server was given the store, so it goes first; then the store is let go before the
        // folder with its database file is deleted.
        server.reset();
        store.reset();
        // With an error code remove_all does not throw, so a folder that cannot be deleted does
        // not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // Starts the server over the fixture's store, with the access rules on or off. Port 0 lets the
    // system pick a free port, and Start() returns the one it got, so test runs side by side do
    // not compete for a fixed number.
    void Serve(bool rules)
    {
        server = std::make_unique<backend::CloudServer>(store, backend::CloudServer::Options{rules});
        port = server->Start(0);
        ASSERT_GT(port, 0);
    }
    // Makes a new client, and with it a new session, on each call. A user file name is placed in
    // the test's folder, so two clients given the same name share one file. An empty name is
    // passed on as empty, because joining it to the folder would give the path of the folder
    // itself.
    std::unique_ptr<HttpBackend> Client(const std::string& userFile = "")
    {
        return std::make_unique<HttpBackend>(HttpBackend::Address{"127.0.0.1", port},
                                             userFile.empty() ? "" : (folder / userFile).string());
    }
};

TEST(HttpAddress, OnlyHttpHostAndPortParse)
{
    struct Case {
        const char* text;
        bool parses;
    };
    // Ports run from 1 to 65535, so 0 and 65536 are the nearest values outside. The other refused
    // rows each spoil one part: the scheme is https or absent, the port is absent or has a letter
    // after its digits, the host is empty or holds a slash.
    const std::vector<Case> cases = {
        {"http://127.0.0.1:8080", true}, {"http://localhost:1", true},  {"https://127.0.0.1:8080", false},
        {"http://127.0.0.1", false},     {"http://127.0.0.1:0", false}, {"http://127.0.0.1:65536", false},
        {"http://127.0.0.1:80x", false}, {"http://:80", false},         {"http://a/b:80", false},
        {"127.0.0.1:80", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HttpBackend::ParseAddress(c.text).has_value(), c.parses) << c.text;
    }
    // Parsing without an error does not show that the parts were split at the right place, so one
    // address is also checked by its values.
    const auto address = HttpBackend::ParseAddress("http://127.0.0.1:8080");
    ASSERT_TRUE(address);
    EXPECT_EQ(address->host, "127.0.0.1");
    EXPECT_EQ(address->port, 8080);
}

// A write and a read succeed before the stop. This shows that the client had a working session, so
// the later answers come from the server being gone and not from a client that never connected.
TEST_F(LoopbackTest, AServerThatStoppedIsNoAnswerNeverZeroDocuments)
{
    Serve(false);
    auto client = Client();
    ASSERT_EQ(client->SetNow({"c", "d"}, {{"v", 1}}), Outcome::Ok);
    ASSERT_EQ(client->SelectNow("c", {}).documents.size(), 1u);
    server->Stop();

    EXPECT_EQ(client->SelectNow("c", {}).outcome, Outcome::Unavailable);
    // Nothing was ever written to this collection, so a running server would truthfully answer
    // with zero documents. Here a client that mixed up silence and emptiness would be caught.
    EXPECT_EQ(client->SelectNow("empty", {}).outcome, Outcome::Unavailable);
    EXPECT_EQ(client->GetNow({"c", "d"}).outcome, Outcome::Unavailable);
    EXPECT_EQ(client->SetNow({"c", "d"}, {{"v", 2}}), Outcome::Unavailable);
    EXPECT_EQ(client->AddNow("c", {{"v", 2}}).outcome, Outcome::Unavailable);
    // The body returns true, which asks for a commit; the outcome must still say that no server
    // took it.
    EXPECT_EQ(client->RunTransactionNow([](backend::Transaction& tx) {
        tx.Set({"c", "d"}, {{"v", 3}});
        return true;
    }),
              Outcome::Unavailable);
    EXPECT_EQ(client->PutFileNow("f", {1}), Outcome::Unavailable);
    EXPECT_EQ(client->GetFileNow("f").outcome, Outcome::Unavailable);
    EXPECT_EQ(client->SignInNow().outcome, Outcome::Unavailable);
    EXPECT_FALSE(client->GetServerTimeNow().answered);
    EXPECT_NE(client->CheckDependencies(), backend::kDependenciesAvailable);
    // Read from the store directly, as the server no longer answers. The value is still 1, so
    // neither the Set with 2 nor the transaction with 3 got through.
    EXPECT_EQ(store->GetNow({"c", "d"}).document, json({{"v", 1}}));
}

// A server that speaks HTTP but not quite the protocol.
class OddServer {
public:
    // Opens a session properly and gives the same fixed answer to any other POST under /v1/.
    // httplib tries handlers in the order they were added, so the session route must stay ahead of
    // the pattern, which matches it too. Without a good session the client would fail before it
    // saw the odd answer.
    explicit OddServer(std::string answer, int status = 200)
    {
        m_Server.Post("/v1/session", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"({"session":"s"})", "application/json");
        });
        // The answer and status are captured by value because the handler runs after the
        // constructor's parameters are gone.
        m_Server.Post(R"(/v1/.*)", [answer, status](const httplib::Request&, httplib::Response& response) {
            response.status = status;
            response.set_content(answer, "application/json");
        });
        // Binding happens before the thread starts, so the port is known to the caller as soon as
        // the constructor returns. listen_after_bind() blocks until stop(), which is why it needs
        // its own thread.
        port = m_Server.bind_to_any_port("127.0.0.1");
        m_Thread = std::thread([this] { m_Server.listen_after_bind(); });
        // Waits until the server is really listening. A stop() that came earlier could go
        // unnoticed, and the join in the destructor would then wait for a loop that never ends.
        while (!m_Server.is_running()) {
            std::this_thread::yield();
        }
    }
    ~OddServer()
    {
        // stop() makes the listening call return so that the join can finish. The join cannot be
        // left out: destroying a thread that is still joinable ends the program.
        m_Server.stop();
        m_Thread.join();
    }
    int port = -1;

private:
    httplib::Server m_Server;
    std::thread m_Thread;
};

TEST(HttpAnswers, AnAnswerThatCannotBeReadIsNoAnswer)
{
    struct Case {
        const char* what;
        std::string body;
        int status;
    };
    // The second row gives a list entry that lacks its document, an array where a document belongs
    // and an empty id, so select, get and add each meet a wrong shape. The last row's body would
    // be a good empty answer with status 200; with 500 the status must win over the body.
    const std::vector<Case> cases = {
        {"ok without its list or document", R"({"outcome":"ok"})", 200},
        {"a list of the wrong shape", R"({"outcome":"ok","documents":[["id"]],"document":[],"id":""})", 200},
        {"an outcome nobody knows", R"({"outcome":"maybe","documents":[]})", 200},
        {"not JSON", "<html>busy</html>", 200},
        {"a server error with a plausible body", R"({"outcome":"ok","documents":[]})", 500},
    };
    for (const auto& c : cases) {
        // Server and client are made anew for each row, so no session or connection carries over
        // from one odd answer to the next.
        OddServer odd(c.body, c.status);
        HttpBackend client({"127.0.0.1", odd.port}, "");
        EXPECT_EQ(client.SelectNow("c", {}).outcome, Outcome::Unavailable) << c.what;
        EXPECT_EQ(client.GetNow({"c", "d"}).outcome, Outcome::Unavailable) << c.what;
        EXPECT_EQ(client.AddNow("c", {{"v", 1}}).outcome, Outcome::Unavailable) << c.what;
        EXPECT_EQ(client.GetFileNow("f").outcome, Outcome::Unavailable) << c.what;
        EXPECT_EQ(client.SignInNow().outcome, Outcome::Unavailable) << c.what;
    }
    // The one well-formed empty answer is zero documents.
    OddServer empty(R"({"outcome":"ok","documents":[]})");
    // The same body as in the row with status 500, now sent with 200. It shows that the refusals
    // above do not come from a client that reads nothing at all.
    HttpBackend client({"127.0.0.1", empty.port}, "");
    const auto result = client.SelectNow("c", {});
    EXPECT_EQ(result.outcome, Outcome::Ok);
    EXPECT_TRUE(result.documents.empty());
}

TEST_F(LoopbackTest, EachClientIsItsOwnSessionUnderTheRules)
{
    // Written straight into the store before the server starts, where no session's rules apply.
    store->SetNow({"user_info", "a"}, {{"user_name", "aaaaaaaaaaaaaaaa"}, {"uuid", 11}, {"infoId", 101}});
    store->SetNow({"user_statuses", "sa"}, {{"user_uuid", 11}, {"power", 5}, {"is_admin", 0}});
    store->SetNow({"transaction", "counter"}, {{"value", 1}});
    Serve(true);
    auto first = Client();
    auto second = Client();
    // Selecting the account by its user name is what binds this session to player 11; the read of
    // that player's status below depends on it.
    ASSERT_EQ(first->SelectNow("user_info", {{{"user_name", Compare::Equal, "aaaaaaaaaaaaaaaa"}}, {}}).documents.size(),
              1u);
    EXPECT_EQ(first->GetNow({"user_statuses", "sa"}).outcome, Outcome::Ok);

    // The second registers through a transaction its own client runs; the
    // server's rules check what it staged as they check a body run there.
    const auto registration = [&](int64_t counter, json status) {
        // The two parameters are copied into the body. Its Get goes to the server, and returning
        // false gives the transaction up. The stored counter is 1, so 2 is the one value the rules
        // accept here; the status must belong to uuid 22, the account added in the same
        // transaction.
        return second->RunTransactionNow([=](backend::Transaction& tx) {
            const auto read = tx.Get({"transaction", "counter"});
            if (read.outcome != Outcome::Ok) {
                return false;
            }
            tx.Set({"transaction", "counter"}, {{"value", counter}});
            tx.Add("user_info", {{"user_name", "bbbbbbbbbbbbbbbb"}, {"uuid", 22}, {"infoId", 202}});
            tx.Add("user_statuses", status);
            return true;
        });
    };
    // This session has not selected an account yet, so even the document that the first client may
    // read is refused.
    EXPECT_EQ(second->GetNow({"user_info", "a"}).outcome, Outcome::Refused) << "unbound";
    const json initial = backend::RuleLayer::InitialStatus(22);
    json rich = initial;
    rich["power"] = 999;
    EXPECT_EQ(registration(5, initial), Outcome::Refused) << "the counter moves by one only";
    EXPECT_EQ(registration(2, rich), Outcome::Refused) << "only the initial status";
    EXPECT_EQ(registration(2, backend::RuleLayer::InitialStatus(11)), Outcome::Refused) << "another player's status";
    // The counter is read past the rules and is still 1. Had a refused attempt left its 2 behind,
    // the good registration below would no longer be a step of one.
    EXPECT_EQ(store->GetNow({"transaction", "counter"}).document.at("value"), 1) << "nothing of a refused one";
    ASSERT_EQ(registration(2, initial), Outcome::Ok);

    EXPECT_EQ(second->GetNow({"user_statuses", "sa"}).outcome, Outcome::Refused);
    EXPECT_EQ(second->UpdateNow({"user_statuses", "sa"}, {{"power", 99}}), Outcome::Refused);
    // No filter is given and the store now holds two statuses, but one comes back: the rules
    // narrow the list to the session's player. The registration itself bound the session, as no
    // account was selected in between.
    const auto own = second->SelectNow("user_statuses", {});
    ASSERT_EQ(own.documents.size(), 1u);
    EXPECT_EQ(own.documents[0].second.at("user_uuid"), 22);
    EXPECT_EQ(second->UpdateNow({"user_statuses", own.documents[0].first}, {{"power", 3}}), Outcome::Ok);
    // Still 5, so the refused update with 99 left no trace in the other player's document.
    EXPECT_EQ(store->GetNow({"user_statuses", "sa"}).document.at("power"), 5);
    EXPECT_EQ(first->SelectNow("user_statuses", {}).documents.size(), 1u) << "the first still sees its own only";
}

// Player 11 offers the account for transfer and player 33 takes it over, both through sessions
// under the rules. Both sessions stay open across the swap, which shows that rights follow the
// stored keys and not what a session saw at login.
TEST_F(LoopbackTest, ATransferRunsThroughTheServer)
{
    store->SetNow({"user_info", "a"}, {{"user_name", "aaaaaaaaaaaaaaaa"}, {"uuid", 11}, {"infoId", 101}});
    store->SetNow({"user_statuses", "sa"}, {{"user_uuid", 11}, {"power", 5}, {"is_admin", 0}});
    store->SetNow({"user_info", "c"}, {{"user_name", "cccccccccccccccc"}, {"uuid", 33}, {"infoId", 303}});
    Serve(true);
    auto old = Client();
    auto fresh = Client();
    ASSERT_EQ(old->SelectNow("user_info", {{{"user_name", Compare::Equal, "aaaaaaaaaaaaaaaa"}}, {}}).documents.size(),
              1u);
    ASSERT_EQ(fresh->SelectNow("user_info", {{{"user_name", Compare::Equal, "cccccccccccccccc"}}, {}}).documents.size(),
              1u);
    // The record names the offering player's own infoId, uuid and user name, and starts with
    // migrate_complete at 0; completing the transfer turns it to 1.
    ASSERT_EQ(old->SetNow({"savedata_migrations", "t"},
                          {{"previous_infoId", 101},
                           {"previous_uuid", 11},
                           {"previous_user_name", "aaaaaaaaaaaaaaaa"},
                           {"migration_code", "Secret1234"},
                           {"code_generate_time", static_cast<int64_t>(std::time(nullptr))},
                           {"migrate_complete", 0}}),
              Outcome::Ok);
    // The file name begins with the offering player's infoId, 101. The receiving client reads the
    // file after it has found the transfer record by infoId and code.
    ASSERT_EQ(old->PutFileNow("101_SNGBe0bFVFi.dat", {4, 2}), Outcome::Ok);

    const auto found = fresh->SelectNow(
        "savedata_migrations",
        {{{"previous_infoId", Compare::Equal, 101}, {"migration_code", Compare::Equal, "Secret1234"}}, {}});
    ASSERT_EQ(found.documents.size(), 1u);
    EXPECT_EQ(fresh->GetFileNow("101_SNGBe0bFVFi.dat").bytes, (backend::Bytes{4, 2}));
    // Swaps uuid and infoId between the two accounts while the user names stay: c goes from 33 and
    // 303 to 11 and 101, a from 11 and 101 to 33 and 303.
    ASSERT_EQ(fresh->CompleteTransferNow({"savedata_migrations", found.documents[0].first}), Outcome::Ok);
    // The keys changed hands in the SQLite store, whose unique indexes check
    // every statement: the new account holds the old player's, the old one
    // the new account's former ones.
    EXPECT_EQ(store->GetNow({"user_info", "c"}).document,
              json({{"user_name", "cccccccccccccccc"}, {"uuid", 11}, {"infoId", 101}}));
    EXPECT_EQ(store->GetNow({"user_info", "a"}).document,
              json({{"user_name", "aaaaaaaaaaaaaaaa"}, {"uuid", 33}, {"infoId", 303}}));
    EXPECT_EQ(
        store->GetNow(DocumentPath{"savedata_migrations", found.documents[0].first}).document.at("migrate_complete"),
        1);
    // The status document was not touched and still carries user_uuid 11. That uuid now belongs to
    // the receiving account, so the right to read it has moved without a new login.
    EXPECT_EQ(fresh->GetNow({"user_statuses", "sa"}).outcome, Outcome::Ok);
    EXPECT_EQ(old->GetNow({"user_statuses", "sa"}).outcome, Outcome::Refused);
    EXPECT_EQ(
        old->SelectNow("migrate_usernames", {{{"user_name", Compare::Equal, "aaaaaaaaaaaaaaaa"}}, {}}).documents.size(),
        1u);
    // A new client of the old account still reads its account and is told it
    // was transferred, and is refused the rest.
    auto again = Client();
    const auto login = again->SelectNow("user_info", {{{"user_name", Compare::Equal, "aaaaaaaaaaaaaaaa"}}, {}});
    ASSERT_EQ(login.documents.size(), 1u);
    EXPECT_EQ(login.documents[0].second.at("uuid"), 33);
    EXPECT_EQ(again->SelectNow("migrate_usernames", {{{"user_name", Compare::Equal, "aaaaaaaaaaaaaaaa"}}, {}})
                  .documents.size(),
              1u);
    EXPECT_EQ(again->SelectNow("user_statuses", {}).outcome, Outcome::Refused);
    // 303 is the infoId this account holds since the swap, so the name prefix fits and it is the
    // transferred account that is refused.
    EXPECT_EQ(again->PutFileNow("303_SNGBe0bFVFi.dat", {1}), Outcome::Refused);
}

TEST_F(LoopbackTest, EachInstallationKeepsItsOwnAnonymousUser)
{
    Serve(true);
    // The client is a temporary that is gone at the end of the statement. A later client with the
    // same file name can therefore know the user from the file alone, not from memory.
    const auto one = Client("one")->SignInNow();
    const auto two = Client("two")->SignInNow();
    ASSERT_EQ(one.outcome, Outcome::Ok);
    ASSERT_EQ(two.outcome, Outcome::Ok);
    EXPECT_NE(one.userId, two.userId);
    EXPECT_EQ(Client("one")->SignInNow().userId, one.userId) << "the next run of the same installation";

    // A user the installation could not keep is no sign-in.
    const auto unkept = Client("missing-folder/user")->SignInNow();
    // The subfolder is never created, so the user file cannot be written. The server is running
    // and could have answered; the client still reports no sign-in, since the next run would come
    // back as somebody else.
    EXPECT_EQ(unkept.outcome, Outcome::Unavailable);
}

} // namespace
