// The loopback server and its store under a client that means harm: a
// query reads only the documents it answers, a status document stays within
// its bytes, floods of sessions, sign-ins, events and files are bounded per
// account and in all, event numbers and mail entries are read exactly, and
// idle or slow connections neither hold the server nor go unrefused past
// its bounds. Everything here counts (documents parsed, rows written,
// connections refused); nothing is timed.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <sqlite3.h>

#include "platform/backend/cloud_server.h"
#include "platform/backend/rule_layer.h"
#include "platform/backend/sqlite_backend.h"
#include "platform/backend/wire.h"
#include "platform/engine/engine.h"

using backend::CloudServer;
using backend::Compare;
using backend::Outcome;
using nlohmann::json;

// Named: the folder's tests build as one unit.
namespace hostile_client {

constexpr const char* kOwner = "owner00000000000";
// One starting time, in seconds, for both clocks: the store gets it through SetClock and the
// server's rules read it through the fixture's clock field, so no result here depends on the
// machine's date.
constexpr int64_t kServerNow = 1740801599;

// mkdtemp overwrites the X's inside the string it is given, so the pattern has to be a writable
// std::string, and that same string is then the path of the new folder. Each call makes a folder
// of its own, so tests running side by side do not share a database.
std::filesystem::path HostileFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vesk-hostile-XXXXXX").string();
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    return pattern;
}

// Builds the body of a select: every condition in "all" has to hold, while "any" lists
// alternatives. The default is json::array() because a default-made json is null, not an empty
// list.
json Select(const std::string& collection, json all, json any = json::array())
{
    return {{"collection", collection}, {"spec", {{"all", std::move(all)}, {"any", std::move(any)}}}};
}

// For tasks that finish without suspending: nothing here runs a loop to drive the task on, so it
// must already be complete when handed in.
template <class T>
T Settled(engine::Task<T> task)
{
    EXPECT_TRUE(task.IsCompleted());
    return task.Result();
}

json Is(const std::string& field, json value) { return {{"field", field}, {"op", "=="}, {"value", std::move(value)}}; }

// Pads the number to ten digits, so every name is 16 characters long and distinct: Name(9) is
// "player0000000009". The number may have at most ten characters, otherwise the count of zeros
// would wrap below zero.
std::string Name(int i)
{
    std::string number = std::to_string(i);
    return "player" + std::string(10 - number.size(), '0') + number;
}

// Tests the server through two doors: Call hands a request straight to Handle, while the transport
// tests start a listener and connect real sockets to it. Accounts are planted through the store,
// past the server's rules, and the checks often read the store back instead of trusting the reply.
class HostileClient : public ::testing::Test {
protected:
    engine::Engine eng;
    // Has to stand before store: members are initialised in the order they are declared, and the
    // database is opened inside this folder.
    std::filesystem::path folder = HostileFolder();
    std::shared_ptr<backend::SqliteBackend> store = backend::SqliteBackend::Open((folder / "cloud.db").string());
    std::unique_ptr<CloudServer> server;
    // The time the server's rules see. A test moves it by hand to order sessions by age or to pass
    // a rate window without sleeping; the store's own clock stays where Serve set it.
    int64_t clock = kServerNow;

    void SetUp() override { Serve({}); }
    // SetUp calls this with default limits; a transport test calls it again with its own before
    // Start. The old server is gone before the next is made over the same store, so documents
    // already written remain.
    void Serve(backend::TransportLimits limits)
    {
        ASSERT_TRUE(store);
        store->SetClock(kServerNow);
        server.reset();
        server = std::make_unique<CloudServer>(store, CloudServer::Options{true, limits});
        // The lambda holds the fixture's address and reads clock at each call, so a later change
        // to the field takes effect at once. TearDown ends the server before the fixture goes.
        server->Rules().clock = [this] { return clock; };
    }
    void TearDown() override
    {
        // The server goes first and the store after it, so that the database is closed before its
        // folder is deleted. The error_code form keeps a failed delete from throwing out of the
        // teardown.
        server.reset();
        store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // The server's handling of one request, without the transport.
    CloudServer::Reply Call(const std::string& route, const std::string& session, const json& body)
    {
        return server->Handle({route, session, std::nullopt, body.dump()});
    }
    std::string OpenSession()
    {
        const auto reply = server->Handle({"/v1/session", "", std::nullopt, ""});
        // An empty string stands for a session the server did not give, which lets a flood test
        // check each opening by itself.
        return reply.status == 200 ? json::parse(reply.body).value("session", "") : "";
    }
    void AddAccount(const std::string& name, int64_t uuid, int64_t infoId)
    {
        // Written straight to the store, so a test can plant an account that registration would
        // refuse, such as one with infoId 0. The status gets the id "s-" plus the name, which the
        // update tests rely on.
        ASSERT_EQ(store->SetNow({"user_info", name}, {{"user_name", name}, {"uuid", uuid}, {"infoId", infoId}}),
                  Outcome::Ok);
        ASSERT_EQ(store->SetNow({"user_statuses", "s-" + name}, backend::RuleLayer::InitialStatus(uuid)), Outcome::Ok);
    }
    std::string LoggedIn(const std::string& name)
    {
        const std::string session = OpenSession();
        // Selecting the account by its user_name is the log-in: it binds the session to that
        // account. The check below is an EXPECT because an ASSERT can only be used in a function
        // that returns void.
        const auto reply = Call("/v1/select", session, Select("user_info", json::array({Is("user_name", name)})));
        EXPECT_EQ(json::parse(reply.body).value("outcome", ""), "ok") << name;
        return session;
    }
    static std::string Said(const CloudServer::Reply& reply)
    {
        // Parsing without exceptions yields a discarded value for a malformed body, which is no
        // object, so the result falls back to the status as text. A rule's refusal therefore reads
        // "refused", and an HTTP failure reads like "400".
        const auto body = json::parse(reply.body, nullptr, false);
        return reply.status == 200 && body.is_object() ? body.value("outcome", "") : std::to_string(reply.status);
    }
};

// ---------------------------------------------------------------- queries and documents

TEST_F(HostileClient, AQueryParsesOnlyTheDocumentsItAnswers)
{
    // Player i has uuid i and infoId 100 + i, which fixes the counts below: uuid 3 is player 3 and
    // infoId 104 is player 4, so the clash query answers two documents although no name matches.
    for (int i = 1; i <= 40; ++i) {
        AddAccount(Name(i), i, 100 + i);
    }
    // Only 10600 lies above 0 and at most 10700. 10800 is past the range, and the text "10700"
    // must not count as the number it spells.
    ASSERT_EQ(store->SetNow({"game_info", "old"}, {{"app_ver", 10600}}), Outcome::Ok);
    ASSERT_EQ(store->SetNow({"game_info", "new"}, {{"app_ver", 10800}}), Outcome::Ok);
    ASSERT_EQ(store->SetNow({"game_info", "text"}, {{"app_ver", "10700"}}), Outcome::Ok);
    ASSERT_EQ(store->SetNow({"mail_boxes", "all"}, {{"user_info_id", 0}}), Outcome::Ok);
    ASSERT_EQ(store->SetNow({"mail_boxes", "one"}, {{"user_info_id", 107}}), Outcome::Ok);
    // SQLite's JSON functions turn false into 0, so a comparison on the extracted value alone
    // would take this document for mail to everyone. It must be neither answered nor parsed.
    ASSERT_EQ(store->SetNow({"mail_boxes", "flag"}, {{"user_info_id", false}}), Outcome::Ok);
    struct Case {
        const char* what;
        std::string collection;
        backend::QuerySpec spec;
        size_t answered;
    };
    const std::vector<Case> cases = {
        {"a status by its player", "user_statuses", {{{"user_uuid", Compare::Equal, 7}}, {}}, 1},
        {"the log-in", "user_info", {{{"user_name", Compare::Equal, Name(9)}}, {}}, 1},
        {"the clash query",
         "user_info",
         {{}, {{"user_name", Compare::Equal, "none"}, {"uuid", Compare::Equal, 3}, {"infoId", Compare::Equal, 104}}},
         2},
        {"a version range",
         "game_info",
         {{{"app_ver", Compare::Greater, 0}, {"app_ver", Compare::LessOrEqual, 10700}}, {}},
         1},
        {"mail for everyone or one player (not a flag of false)",
         "mail_boxes",
         {{}, {{"user_info_id", Compare::Equal, 0}, {"user_info_id", Compare::Equal, 107}}},
         2},
    };
    for (const auto& c : cases) {
        // The counter runs on over the store's life, so only the difference belongs to this query.
        // With 40 statuses stored, the query for uuid 7 may add 1, not 40.
        const int64_t before = store->DocumentsParsed();
        const auto result = store->SelectNow(c.collection, c.spec);
        EXPECT_EQ(result.documents.size(), c.answered) << c.what;
        EXPECT_EQ(store->DocumentsParsed() - before, static_cast<int64_t>(c.answered)) << c.what;
        // Found through an index, not by reading every body of the collection.
        for (const auto& plan : store->QueryPlan(c.spec)) {
            EXPECT_NE(plan.find("USING INDEX field_"), std::string::npos) << c.what << ": " << plan;
        }
    }
}

// Uses no fixture, because the database file must exist with the old layout before the backend
// first opens it.
TEST(StoreOfEarlierRuns, OpensWithItsDocumentsAndGainsTheIndexes)
{
    const auto folder = HostileFolder();
    const std::string path = (folder / "cloud.db").string();
    {
        // The tables as earlier runs made them, without the field indexes.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(
            sqlite3_exec(db,
                         "CREATE TABLE documents(collection TEXT NOT NULL, id TEXT NOT NULL, body TEXT NOT NULL,"
                         " version INTEGER NOT NULL, PRIMARY KEY(collection, id)) WITHOUT ROWID;"
                         "INSERT INTO documents VALUES('user_statuses', 's1', '{\"user_uuid\":7,\"power\":3}', 4);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        // The raw connection is closed before the backend opens the file, so the backend meets a
        // finished database with no other user.
        sqlite3_close(db);
    }
    auto store = backend::SqliteBackend::Open(path);
    ASSERT_TRUE(store);
    const backend::QuerySpec own{{{"user_uuid", Compare::Equal, 7}}, {}};
    const auto found = store->SelectNow("user_statuses", own);
    ASSERT_EQ(found.documents.size(), 1u);
    EXPECT_EQ(found.documents[0].second.at("power"), 3);
    // The row was inserted before any index existed. Finding it through field_user_uuid shows that
    // opening the store adds the index and covers the old rows too.
    EXPECT_NE(store->QueryPlan(own).at(0).find("USING INDEX field_user_uuid"), std::string::npos);
    store.reset();
    std::filesystem::remove_all(folder);
}

TEST_F(HostileClient, AStatusDocumentStaysWithinItsBytes)
{
    AddAccount(kOwner, 11, 101);
    const std::string session = LoggedIn(kOwner);
    // Lists each within their bounds (entries and characters), together
    // past the document's bytes.
    json list = json::array();
    for (size_t i = 0; i < backend::RuleLayer::kMaxListEntries; ++i) {
        list.push_back(std::string(backend::RuleLayer::kMaxEntryText, '7'));
    }
    const json update = {
        {"collection", "user_statuses"}, {"id", "s-" + std::string(kOwner)}, {"fields", {{"item_list", list}}}};
    // The refusal arrives as an outcome inside a 200 answer, not as an HTTP error, which is why
    // the text is compared here and not the status.
    EXPECT_EQ(Said(Call("/v1/update", session, update)), "refused");
    json small = list;
    // get_ref reaches the array inside the json value, so resize shortens it in place. The 100
    // entries left keep their full length: only the total size differs from the refused update.
    small.get_ref<json::array_t&>().resize(100);
    EXPECT_EQ(
        Said(Call(
            "/v1/update", session,
            {{"collection", "user_statuses"}, {"id", "s-" + std::string(kOwner)}, {"fields", {{"item_list", small}}}})),
        "ok");
    EXPECT_LE(store->GetNow({"user_statuses", "s-" + std::string(kOwner)}).document.dump().size(),
              backend::RuleLayer::kMaxStatusBytes);
}

TEST_F(HostileClient, MailEntriesPastThirtyTwoBitsAreRefusedAsTheGameRefusesThem)
{
    AddAccount(kOwner, 11, 101);
    // The stored list starts with one entry, and every write below sends that entry again plus one
    // new one, so the new entry is the only thing that can decide the outcome.
    auto status = store->GetNow({"user_statuses", "s-" + std::string(kOwner)}).document;
    status["mail_list"] = {"7_1_0_0"};
    ASSERT_EQ(store->SetNow({"user_statuses", "s-" + std::string(kOwner)}, status), Outcome::Ok);
    const std::string session = LoggedIn(kOwner);
    // The numbers are chosen to look valid once cut to 32 bits: 4294967303 is 2^32 + 7 and would
    // become 7, the mail already listed, and 4294967297 is 2^32 + 1 and would become the flag 1.
    const auto write = [&](const char* entry) {
        return Said(Call("/v1/update", session,
                         {{"collection", "user_statuses"},
                          {"id", "s-" + std::string(kOwner)},
                          {"fields", {{"mail_list", json::array({"7_1_0_0", entry})}}}}));
    };
    // A mail id past 32 bits, a flag past them, a part the game does not
    // read as decimal, a mail id past 64 bits: each one the game would not
    // read, so neither does the server.
    EXPECT_EQ(write("4294967303_1_0_0"), "refused");
    EXPECT_EQ(write("9_4294967297_0_0"), "refused");
    // Common number parsers accept a leading plus sign, so this entry would pass if the server
    // relied on one without checking the digits itself.
    EXPECT_EQ(write("9_+1_0_0"), "refused");
    EXPECT_EQ(write("99999999999999999999_1_0_0"), "refused");
    EXPECT_EQ(write("8_1_0_0"), "ok");
    // Reading the store back shows that the refused writes left nothing behind: only the first
    // entry and the one accepted write are there.
    EXPECT_EQ(store->GetNow({"user_statuses", "s-" + std::string(kOwner)}).document.at("mail_list"),
              json::array({"7_1_0_0", "8_1_0_0"}));
}

// ---------------------------------------------------------------- public ids

TEST_F(HostileClient, NoAccountTakesPublicIdZero)
{
    ASSERT_EQ(store->SetNow({"transaction", "counter"}, {{"value", 0}}), Outcome::Ok);
    // Works on a rule layer directly, without server or session, so the outcome comes from the
    // rules applied to the transaction.
    backend::RuleLayer session(store);
    const auto registration = [&](int64_t uuid, int64_t infoId) {
        // Counter, account and status are written in one transaction, and returning true asks for
        // it to be committed. A refusal by the rules therefore has to drop all three.
        return Settled(session.RunTransaction([&](backend::Transaction& tx) {
            const auto counter = tx.Get({"transaction", "counter"});
            tx.Set({"transaction", "counter"}, {{"value", counter.document.at("value").get<int64_t>() + 1}});
            tx.Set({"user_info", "new"}, {{"user_name", "fresh00000000000"}, {"uuid", uuid}, {"infoId", infoId}});
            tx.Set({"user_statuses", "s-new"}, backend::RuleLayer::InitialStatus(uuid));
            return true;
        }));
    };
    EXPECT_EQ(registration(5, 0), Outcome::Refused) << "public id 0 addresses every player";
    EXPECT_EQ(registration(0, 5), Outcome::Refused) << "player number 0 is no account";
    EXPECT_EQ(store->GetNow({"user_info", "new"}).outcome, Outcome::NotFound);
    // The same steps succeed once both numbers are 1, so the refusals above came from the zeros
    // and not from the shape of the transaction.
    EXPECT_EQ(registration(1, 1), Outcome::Ok);
}

TEST_F(HostileClient, AnAccountOfPublicIdZeroGetsNoMailForEveryone)
{
    // An account of an older store holding id 0: its comeback mail would
    // reach every player.
    AddAccount(kOwner, 11, 0);
    ASSERT_EQ(store->SetNow({"comeback", "c"},
                            {{"app_ver", 10700},
                             {"id", 3},
                             {"event_start_time", 20000101000000},
                             {"event_end_time", 20991231235959},
                             {"enable_seconds", 10},
                             {"items", {801001001}},
                             {"item_nums", {1}},
                             {"titles", {"t"}},
                             {"messages", {"m"}}}),
              Outcome::Ok);
    // Puts the last log-in 1000 seconds back, well past the 10 of enable_seconds, so the player
    // counts as one coming back. It has to be stored before LoggedIn.
    auto status = store->GetNow({"user_statuses", "s-" + std::string(kOwner)}).document;
    status["login_logs"] = {kServerNow - 1000};
    ASSERT_EQ(store->SetNow({"user_statuses", "s-" + std::string(kOwner)}, status), Outcome::Ok);
    const std::string session = LoggedIn(kOwner);
    // The mail repeats the items, numbers, titles and messages of the stored comeback, and its
    // user_info_id equals the account's own id, so a rule that only compared the two ids would let
    // it through.
    const json mail = {{"id", 500000003},  {"user_info_id", 0}, {"category", 4},    {"items", {801001001}},
                       {"item_nums", {1}}, {"titles", {"t"}},   {"messages", {"m"}}};
    EXPECT_EQ(Said(Call("/v1/add", session, {{"collection", "mail_boxes"}, {"document", mail}})), "refused");
    EXPECT_TRUE(store->SelectNow("mail_boxes", {}).documents.empty());
}

// ---------------------------------------------------------------- floods

TEST_F(HostileClient, AFloodOfNewSessionsEndsNoActivePlayersSession)
{
    AddAccount(kOwner, 11, 101);
    const std::string player = LoggedIn(kOwner);
    // The flood comes after the player's last request: its session is the
    // one used longest ago.
    clock += 1;
    // Opens three times as many sessions as the server keeps, so it has to end old ones again and
    // again. Each opening must still succeed: the bound is kept by ending sessions, not by turning
    // newcomers away.
    for (size_t i = 0; i < CloudServer::kMaxSessions * 3; ++i) {
        ASSERT_FALSE(OpenSession().empty());
    }
    EXPECT_EQ(server->LiveSessions(), CloudServer::kMaxSessions);
    // The player's session is older than every session of the flood. Ending sessions by age alone
    // would have removed it first, so being bound to an account must count for more.
    EXPECT_EQ(Call("/v1/get", player, {{"collection", "user_info"}, {"id", kOwner}}).status, 200);
}

TEST_F(HostileClient, AnAccountsOwnSessionsEndFirst)
{
    AddAccount(kOwner, 11, 101);
    AddAccount(Name(2), 22, 202);
    const std::string other = LoggedIn(Name(2));
    std::vector<std::string> own;
    // Logs in three times more than one account may hold. The clock moves between log-ins so that
    // the sessions differ in age and there is a clear oldest to end.
    for (size_t i = 0; i < CloudServer::kSessionsPerAccount + 3; ++i) {
        own.push_back(LoggedIn(kOwner));
        clock += 1;
    }
    size_t live = 0;
    for (const auto& session : own) {
        live += Call("/v1/get", session, {{"collection", "user_info"}, {"id", kOwner}}).status == 200 ? 1 : 0;
    }
    EXPECT_EQ(live, CloudServer::kSessionsPerAccount);
    EXPECT_EQ(Call("/v1/get", own.back(), {{"collection", "user_info"}, {"id", kOwner}}).status, 200)
        << "the newest stays";
    // This session is older than all of the owner's, yet it stays: passing the bound of one
    // account costs that account its own sessions and not another player's.
    EXPECT_EQ(Call("/v1/get", other, {{"collection", "user_info"}, {"id", Name(2)}}).status, 200);
}

TEST_F(HostileClient, SignInsStoreAFewUsersPerSessionAndInAll)
{
    const auto users = [&] { return store->SelectNow("anonymous_users", {}).documents.size(); };
    const std::string session = OpenSession();
    // Fifty sign-ins on one session may store a single user, so repeating the request gains
    // nothing.
    for (int i = 0; i < 50; ++i) {
        Call("/v1/sign-in", session, json::object());
    }
    EXPECT_EQ(users(), 1u) << "one new user a session";
    // Each sign-in now comes from a new session, which gets round the bound per session. With one
    // user already stored, the total must stop at exactly kNewUsersPerWindow.
    for (size_t i = 0; i < CloudServer::kNewUsersPerWindow * 2; ++i) {
        Call("/v1/sign-in", OpenSession(), json::object());
    }
    EXPECT_EQ(users(), CloudServer::kNewUsersPerWindow);
    // A user the server gave out is answered whatever the bounds.
    const std::string kept = store->SelectNow("anonymous_users", {}).documents.front().first;
    const auto again = json::parse(Call("/v1/sign-in", OpenSession(), {{"user", kept}}).body);
    EXPECT_EQ(again.value("user", ""), kept);
    clock += CloudServer::kNewUsersWindowSeconds;
    Call("/v1/sign-in", OpenSession(), json::object());
    // Exactly one more user than before: the sign-in that named a known user stored nothing, and
    // the window that has passed lets new users in again.
    EXPECT_EQ(users(), CloudServer::kNewUsersPerWindow + 1);
}

// Three bounds are met in turn: the rate of one account, the rate shared by sessions without an
// account, and the total the store keeps.
TEST_F(HostileClient, AnalyticsAreBoundedPerAccountAndInAll)
{
    AddAccount(kOwner, 11, 101);
    const json event = {{"name", "login"}};
    // New sessions of one account, and sessions bound to none.
    for (size_t i = 0; i < backend::RuleLayer::kEventsPerWindow * 3; ++i) {
        Call("/v1/event", LoggedIn(kOwner), event);
        Call("/v1/event", OpenSession(), event);
    }
    // Every event came on a fresh session, so a limit per session would have let all of them
    // through. Two shares remain: one for the account and one for all unbound sessions together.
    EXPECT_EQ(store->ReadEvents().size(), 2 * backend::RuleLayer::kEventsPerWindow);
    // Many accounts, each within its own rate: the store's bound holds.
    const size_t accounts = backend::RuleLayer::kEventsInTotal / backend::RuleLayer::kEventsPerWindow + 5;
    for (size_t a = 0; a < accounts; ++a) {
        // The offsets 10, 1000 and 5000 keep names, uuids and infoIds apart from each other's
        // ranges and from the owner's 11 and 101.
        AddAccount(Name(static_cast<int>(a + 10)), static_cast<int64_t>(a + 1000), static_cast<int64_t>(a + 5000));
        const std::string session = LoggedIn(Name(static_cast<int>(a + 10)));
        for (size_t i = 0; i < backend::RuleLayer::kEventsPerWindow; ++i) {
            Call("/v1/event", session, event);
        }
    }
    EXPECT_EQ(store->ReadEvents().size(), backend::RuleLayer::kEventsInTotal);
}

TEST_F(HostileClient, EventNumbersAreIntegersInRangeAndBoundsCountCharacters)
{
    const std::string session = OpenSession();
    struct Case {
        const char* what;
        json event;
        int status;
    };
    // 40 characters of three bytes each: within the name's bound.
    std::string wide;
    for (int i = 0; i < 40; ++i) {
        wide += "\xE3\x81\x82";
    }
    // 2^63 is one more than INT64_MAX and fits only an unsigned number, so converting it without a
    // check would turn it negative. The wide name is 120 bytes but 40 characters, and one more
    // letter takes it over the bound.
    const std::vector<Case> cases = {
        {"an integer", {{"name", "run"}, {"numbers", {{"n", 5}}}}, 200},
        {"the largest", {{"name", "run"}, {"numbers", {{"n", INT64_MAX}}}}, 200},
        {"a fraction", {{"name", "run"}, {"numbers", {{"n", 1.5}}}}, 400},
        {"2^63", {{"name", "run"}, {"numbers", {{"n", uint64_t(1) << 63}}}}, 400},
        {"a text", {{"name", "run"}, {"numbers", {{"n", "5"}}}}, 400},
        {"40 characters of Japanese", {{"name", wide}}, 200},
        {"41 characters", {{"name", wide + "a"}}, 400},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Call("/v1/event", session, c.event).status, c.status) << c.what;
    }
    // 2^64 as the wire carries it: past every integer.
    EXPECT_EQ(
        server->Handle({"/v1/event", session, std::nullopt, R"({"name":"run","numbers":{"n":18446744073709551616}})"})
            .status,
        400);
    const auto events = store->ReadEvents();
    // Only the three accepted events are stored, in the order sent, so index 1 is the one with the
    // largest number. Had it passed through a double, it would have been rounded up to 2^63.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].numbers.at("n"), INT64_MAX);
}

// ---------------------------------------------------------------- the transport

// A raw connection to the server: it sends what it is told, when told.
class Socket {
public:
    explicit Socket(int port)
    {
        m_Fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The result is kept for the test to ask about. A successful connect means only that the
        // system has queued the connection, not that the server has accepted it.
        m_Connected = ::connect(m_Fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Socket() { ::close(m_Fd); }
    // The destructor closes the descriptor, so a copy would close it twice. The tests hold sockets
    // through unique_ptr where they need a list of them.
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    bool Connected() const { return m_Connected; }
    // MSG_NOSIGNAL makes a write to a connection the server has closed fail with an error. Without
    // it, SIGPIPE would end the whole test program.
    void Send(const std::string& text) { ::send(m_Fd, text.data(), text.size(), MSG_NOSIGNAL); }
    // Whether the server closed the connection (without waiting).
    bool Closed()
    {
        char byte = 0;
        // MSG_PEEK leaves the byte in the queue, so asking does not eat the start of a reply that
        // ReadAll reads later.
        const ssize_t n = ::recv(m_Fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
        // Zero means the server closed in order, and an error such as a reset counts as closed
        // too. EAGAIN or EWOULDBLOCK means the connection is open with nothing to read.
        return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }
    // Everything until the server closes (or `seconds` pass).
    std::string ReadAll(int seconds)
    {
        // The timeout applies to each recv, so it limits a silence and starts again whenever data
        // arrives. The loop ends on a close, an error or such a silence.
        timeval wait{seconds, 0};
        ::setsockopt(m_Fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        std::string text;
        char chunk[4096];
        ssize_t n = 0;
        while ((n = ::recv(m_Fd, chunk, sizeof chunk, 0)) > 0) {
            text.append(chunk, static_cast<size_t>(n));
        }
        return text;
    }

private:
    int m_Fd = -1;
    bool m_Connected = false;
};

TEST_F(HostileClient, IdleAndSlowConnectionsHoldNoWorker)
{
    backend::TransportLimits limits;
    limits.workers = 2;
    Serve(limits);
    // Port 0 lets the system choose a free port, and Start returns the one it got, so tests
    // running at once do not compete for a number.
    const int port = server->Start(0);
    ASSERT_GT(port, 0);
    // Many more idle and half-sent requests than workers.
    std::vector<std::unique_ptr<Socket>> holding;
    for (int i = 0; i < 40; ++i) {
        holding.push_back(std::make_unique<Socket>(port));
        ASSERT_TRUE(holding.back()->Connected());
        // Of 40 connections, 20 stop inside the headers, without the blank line that ends them, 10
        // send 5 of 100 promised body bytes, and the other 10 (i % 4 == 3) send nothing.
        if (i % 2 == 0) {
            holding.back()->Send("POST /v1/session HTTP/1.1\r\nHost: x\r\n");
        } else if (i % 4 == 1) {
            holding.back()->Send("POST /v1/session HTTP/1.1\r\nContent-Length: 100\r\n\r\n{\"a\":");
        }
    }
    httplib::Client honest("127.0.0.1", port);
    // If a waiting connection held a worker, two of them would use up both workers. The two
    // seconds turn such a wait into an empty result, which the ASSERT below reports.
    honest.set_read_timeout(2, 0);
    for (int i = 0; i < 5; ++i) {
        const auto reply = honest.Post("/v1/session", "", "application/json");
        ASSERT_TRUE(reply) << "an honest request waited behind the idle ones";
        EXPECT_EQ(reply->status, 200);
    }
}

TEST_F(HostileClient, ConnectionsPastTheBoundAreRefusedAtOnce)
{
    backend::TransportLimits limits;
    limits.maxConnections = 8;
    Serve(limits);
    const int port = server->Start(0);
    ASSERT_GT(port, 0);
    std::vector<std::unique_ptr<Socket>> holding;
    for (int i = 0; i < 8; ++i) {
        holding.push_back(std::make_unique<Socket>(port));
    }
    // Wait until the eight are the server's, by its count.
    for (int tries = 0; tries < 2000 && server->Transport().open < 8; ++tries) {
        // Connections are counted as the server takes them, which can be after connect returns.
        // Without this wait, one of the extra connections could be counted among the eight.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(server->Transport().open, 8);
    std::vector<std::unique_ptr<Socket>> extra;
    for (int i = 0; i < 5; ++i) {
        extra.push_back(std::make_unique<Socket>(port));
        extra.back()->Send("POST /v1/session HTTP/1.1\r\nContent-Length: 0\r\n\r\n");
    }
    for (auto& socket : extra) {
        // rfind with position 0 can match only at the start, so a result of 0 means the answer
        // begins with this status line.
        EXPECT_EQ(socket->ReadAll(5).rfind("HTTP/1.1 503", 0), 0u) << "a clear refusal";
    }
    EXPECT_EQ(server->Transport().refused, 5);
    // A connection let go makes room again.
    holding.pop_back();
    // The server learns of the closed socket only after a moment, so the next connection waits
    // until the count has dropped below the bound.
    for (int tries = 0; tries < 2000 && server->Transport().open >= 8; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Socket again(port);
    // Connection: close makes the server end the connection after its answer, so ReadAll returns
    // at once and does not sit out its five seconds.
    again.Send("POST /v1/session HTTP/1.1\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(again.ReadAll(5).rfind("HTTP/1.1 200", 0), 0u);
}

TEST_F(HostileClient, ARequestNotWholeByItsDeadlineIsClosed)
{
    backend::TransportLimits limits;
    limits.idleMs = 200;
    limits.headerMs = 200;
    limits.bodyGapMs = 200;
    // The whole request has 400 ms while a gap in the body may last 200. The trickling client
    // sends every 100 ms, so it breaks no gap limit and only this deadline can stop it.
    limits.requestMs = 400;
    Serve(limits);
    const int port = server->Start(0);
    ASSERT_GT(port, 0);
    Socket idle(port);
    Socket header(port);
    header.Send("POST /v1/session HTTP/1.1\r\n");
    Socket body(port);
    body.Send("POST /v1/session HTTP/1.1\r\nContent-Length: 10\r\n\r\n{");
    // A client that sends a byte within every gap still meets the deadline
    // of the whole request.
    Socket trickle(port);
    trickle.Send("POST /v1/session HTTP/1.1\r\nContent-Length: 100\r\n\r\n");
    int sent = 0;
    // The 30 rounds would last about 3 seconds, far past the deadline, so the loop ends early only
    // if the server has closed the connection.
    while (sent < 30 && !trickle.Closed()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        trickle.Send(" ");
        ++sent;
    }
    EXPECT_LT(sent, 30) << "the server closed it while it still sent";
    for (Socket* socket : {&idle, &header, &body, &trickle}) {
        EXPECT_EQ(socket->ReadAll(5), "") << "closed without an answer";
    }
    const auto counts = server->Transport();
    // The header, body and trickle connections had each begun a request and count as timed out.
    // The one that sent nothing counts as idle, and none counts as served.
    EXPECT_EQ(counts.timedOut, 3);
    EXPECT_EQ(counts.idleClosed, 1);
    EXPECT_EQ(counts.served, 0);
}

TEST_F(HostileClient, ATooLargeRequestIsRefusedBeforeItsBody)
{
    const int port = server->Start(0);
    ASSERT_GT(port, 0);
    Socket big(port);
    // No byte of the body is sent, so the 413 can only come from the declared length. A server
    // that waited for the body first would leave ReadAll without an answer.
    big.Send("POST /v1/file/put?name=x HTTP/1.1\r\nContent-Length: 999999999999\r\n\r\n");
    EXPECT_EQ(big.ReadAll(5).rfind("HTTP/1.1 413", 0), 0u);
    Socket chunked(port);
    // A chunked body does not tell its size beforehand, so there is nothing to hold against the
    // bound; the server answers 411, length required, instead of reading on.
    chunked.Send("POST /v1/session HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n");
    EXPECT_EQ(chunked.ReadAll(5).rfind("HTTP/1.1 411", 0), 0u);
    EXPECT_EQ(server->Transport().refused, 2);
}

} // namespace hostile_client
