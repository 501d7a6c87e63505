// The loopback server as a caller on the same machine meets it, with nothing
// but the wire protocol: every route, asked as the owner, another player, a
// session that never logged in, a forged session and a transferred account,
// answers what the rules name; malformed and oversized bodies are refused
// before they are used and the server keeps serving. Also the transfer code's
// life, a lock-out attempt, an analytics flood and the sessions' bounds.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <httplib.h>

#include "platform/backend/cloud_server.h"
#include "platform/backend/http_backend.h"
#include "platform/backend/rule_layer.h"
#include "platform/backend/sqlite_backend.h"
#include "platform/backend/wire.h"
#include "platform/engine/engine.h"

using backend::CloudServer;
using backend::Outcome;
using nlohmann::json;

namespace {

// The three accounts put into the store by SetUp. The names double as log-in keys: a session is
// bound by asking for the account whose user_name equals one of them, so they must match the
// seeded user_info documents exactly.
constexpr const char* kOwner = "owner00000000000";
constexpr const char* kOther = "other00000000000";
constexpr const char* kGone = "gone000000000000";
constexpr const char* kCode = "Secret2345";
// The one fixed time of these tests. It is given to the store and to the rules, and transfer
// entries are dated back from it, so a code's age does not depend on when the tests run.
constexpr int64_t kServerNow = 1740801599;

std::filesystem::path ServerTestFolder()
{
    // mkdtemp replaces the six X characters in place and creates the folder, so it needs a
    // writable buffer and the pattern must end in them. Each test thus gets its own folder, and
    // runs side by side do not share a database.
    std::string pattern = (std::filesystem::temp_directory_path() / "vesk-cloud-rules-XXXXXX").string();
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    return pattern;
}

template <class T>
T ServerNow(engine::Task<T> task)
{
    // Meant for store calls that finish at once: nothing here waits or drives the task. A task
    // still pending is recorded as a failure before its result is read.
    EXPECT_TRUE(task.IsCompleted());
    return task.Result();
}

json Entry(int64_t issued)
{
    // The fields must agree with the account "own" of SetUp: number 101, uuid 11, its name, and a
    // save file whose name starts with 101. Only the time of issue varies, which lets a test make
    // the same code fresh or old. migrate_complete is 0 while nobody has taken the save over.
    return {{"previous_infoId", 101},
            {"previous_uuid", 11},
            {"previous_user_name", kOwner},
            {"migration_code", kCode},
            {"savefile_name", "101_SNGBe0bFVFi.dat"},
            {"upload_app_ver", 10700},
            {"code_generate_time", issued},
            {"migrate_complete", 0}};
}

json Select(const std::string& collection, json all, json any = json::array())
{
    // Both lists are written even when empty: "all" holds the conditions joined by AND, "any"
    // those joined by OR. With the default, a caller that passes only the first list sends "any"
    // as an empty array, not as a missing key.
    return {{"collection", collection}, {"spec", {{"all", std::move(all)}, {"any", std::move(any)}}}};
}

json Is(const std::string& field, const char* op, json value)
{
    // The operator goes out as the text it is given, with no check, so a row can also send one the
    // server does not know, such as "!=".
    return {{"field", field}, {"op", op}, {"value", std::move(value)}};
}

// A reply taken apart once for all checks. Status 0 means that no reply came at all, which is how
// a test tells a dead server from a refusal. The text is kept beside the parsed body for failure
// messages.
struct Answer {
    int status = 0;
    json body;
    std::string text;
    std::string outcome; // the file read's header
};

// Each test gets a fresh store, server and client. Requests go over real HTTP, while the store is
// also reached directly, to lay down data that the rules would refuse from a caller and to see
// what a request really left behind.
class CloudServerRules : public ::testing::Test {
protected:
    engine::Engine eng;
    std::filesystem::path folder = ServerTestFolder();
    // Opened by a member initializer that reads folder, so folder has to stay declared above it. A
    // failed open leaves this null, which SetUp checks first.
    std::shared_ptr<backend::SqliteBackend> store = backend::SqliteBackend::Open((folder / "cloud.db").string());
    std::unique_ptr<CloudServer> server;
    std::unique_ptr<httplib::Client> http;
    // The time the server's rules see. A test adds seconds to it to let a session or an event
    // window run out without waiting. The store's own clock is set once in SetUp and does not
    // follow it.
    int64_t clock = kServerNow;

    void SetUp() override
    {
        ASSERT_TRUE(store);
        store->SetClock(kServerNow);
        // The assertion returns from this lambda only, so the remaining puts still run after a
        // failure. The failure is fatal all the same, and the test body is then skipped.
        const auto put = [&](const char* collection, const char* id, json doc) {
            ASSERT_EQ(store->SetNow({collection, id}, doc), Outcome::Ok);
        };
        put("transaction", "counter", {{"value", 3}});
        // An account and its belongings are joined by number, not by document id: the status
        // carries the uuid (11 for "own"), while save files and mail carry the infoId (101 for
        // "own", 202 for "other"). Changing a number here means changing it in the status, files,
        // mail and table rows as well.
        put("user_info", "own", {{"user_name", kOwner}, {"uuid", 11}, {"infoId", 101}});
        put("user_statuses", "s-own", backend::RuleLayer::InitialStatus(11));
        put("user_info", "other", {{"user_name", kOther}, {"uuid", 22}, {"infoId", 202}});
        put("user_statuses", "s-other", backend::RuleLayer::InitialStatus(22));
        put("user_info", "gone", {{"user_name", kGone}, {"uuid", 33}, {"infoId", 303}});
        put("user_statuses", "s-gone", backend::RuleLayer::InitialStatus(33));
        // This document alone sets the account "gone" apart from the other two. It can still log
        // in, but the table below expects nearly everything it then asks of player data to be
        // refused.
        put("migrate_usernames", "m", {{"user_name", kGone}, {"new_user_name", "elsewhere0000000"}});
        put("savedata_migrations", "e-own", Entry(kServerNow - 100));
        put("mail_boxes", "mail-other", {{"id", 7}, {"user_info_id", 202}, {"category", 1}});
        put("game_info", "g", {{"app_ver", 10700}, {"data_ver", 1}});
        ASSERT_EQ(ServerNow(store->PutFile("101_SNGBe0bFVFi.dat", {1, 2})), Outcome::Ok);
        ASSERT_EQ(ServerNow(store->PutFile("202_SNGBe0bFVFi.dat", {3})), Outcome::Ok);

        server = std::make_unique<CloudServer>(store, CloudServer::Options{true});
        // Set before Start, so that no request is judged by another clock. The lambda reads this
        // object's member through this, so the server must be gone before the object is; TearDown
        // sees to that.
        server->Rules().clock = [this] { return clock; };
        // Port 0 lets the system pick a free port, and Start returns the one it got. Tests running
        // at the same time therefore do not compete for a fixed number.
        const int port = server->Start(0);
        ASSERT_GT(port, 0);
        http = std::make_unique<httplib::Client>("127.0.0.1", port);
        // Room for the bodies of many megabytes below. A server that hangs ends in an empty reply
        // after 20 seconds, and not in a test that never finishes.
        http->set_read_timeout(20, 0);
    }
    void TearDown() override
    {
        // Taken down from the outside in: the client, then the server that uses the store, then
        // the store, and last the folder with its database file. The error_code form of remove_all
        // does not throw, so leftover files cannot hide the test's own result.
        http.reset();
        server.reset();
        store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    Answer Post(const std::string& route, const std::string& session, const std::string& body)
    {
        httplib::Headers headers;
        // An empty session sends no header at all, which is what opening a session needs; it is
        // not the same as sending a header with an empty value.
        if (!session.empty()) {
            headers.emplace(backend::wire::kSessionHeader, session);
        }
        auto reply = http->Post(route.c_str(), headers, body, "application/json");
        if (!reply) {
            return {};
        }
        // With exceptions off, a body that is not JSON becomes a discarded value and does not
        // throw. A save file's raw bytes arrive here too, and for those the outcome comes from the
        // header, which reads as empty text when it is absent.
        Answer answer{reply->status, json::parse(reply->body, nullptr, false), reply->body,
                      reply->get_header_value(backend::wire::kOutcomeHeader)};
        return answer;
    }
    // For well-formed bodies. A bare string literal could convert to either overload, so callers
    // with an empty body write std::string() to pick the raw one. Passing text through this one
    // would send it as a quoted JSON string.
    Answer Post(const std::string& route, const std::string& session, const json& body)
    {
        return Post(route, session, body.dump());
    }
    std::string OpenSession()
    {
        const auto answer = Post("/v1/session", "", std::string());
        EXPECT_EQ(answer.status, 200);
        // Anything but a JSON object yields an empty session, and later posts with it then carry
        // no session header.
        return answer.body.is_object() ? answer.body.value("session", "") : "";
    }
    // A session bound to `name` by the log-in form.
    std::string LoggedIn(const std::string& name)
    {
        const std::string session = OpenSession();
        // One equality on user_name is the whole log-in: there is no password step. The session id
        // stays the same, and the server remembers which account it now stands for.
        const auto login = Post("/v1/select", session, Select("user_info", json::array({Is("user_name", "==", name)})));
        EXPECT_EQ(login.body.value("outcome", ""), "ok") << name;
        EXPECT_EQ(login.body["documents"].size(), 1u) << name;
        return session;
    }
    // One account of the store with its status, logged in.
    std::string NewAccount(const std::string& name, int64_t uuid, int64_t infoId)
    {
        // The document id is the name itself, unlike the short ids of SetUp, so a test can look
        // the account up later by its name. Both documents go straight into the store, before the
        // log-in that has to find the account.
        EXPECT_EQ(store->SetNow({"user_info", name}, {{"user_name", name}, {"uuid", uuid}, {"infoId", infoId}}),
                  Outcome::Ok);
        EXPECT_EQ(store->SetNow({"user_statuses", "s-" + name}, backend::RuleLayer::InitialStatus(uuid)), Outcome::Ok);
        return LoggedIn(name);
    }
    json CodeCheck(int64_t target, const std::string& code)
    {
        // The pair a player types on a new device: the old player number and the code. A pair that
        // matches nothing is answered "ok" with no documents, while "refused" means that the
        // question itself was not allowed.
        return Select("savedata_migrations",
                      json::array({Is("previous_infoId", "==", target), Is("migration_code", "==", code)}));
    }
};

// What a cell expects: an HTTP status other than 200 ("400"), or the
// outcome of a 200 answer ("ok", "refused", ...); for "ok", a number of
// documents when the row counts them.
struct Cell {
    std::string expect;
    // A negative number means the row does not count documents. Zero is a real expectation: the
    // query was allowed and found nothing the caller may see.
    int documents = -1;
};

TEST_F(CloudServerRules, EveryRouteAnswersEachCallerAsTheRulesName)
{
    // The order is shared by the names, the sessions and the five cells of every row, so a new
    // caller has to be added at the same place in all of them. The enum is unscoped because its
    // values serve as array indexes.
    enum Actor {
        Owner,
        Other,
        Anonymous,
        Forged,
        Transferred,
        kActors
    };
    const char* actorNames[kActors] = {"the owner", "another player", "a session never logged in", "a forged session",
                                       "a transferred account"};
    std::string sessions[kActors];
    sessions[Owner] = LoggedIn(kOwner);
    sessions[Other] = LoggedIn(kOther);
    sessions[Anonymous] = OpenSession();
    // An id the server never gave out. It gets 401 on every known route, even with a malformed or
    // oversized body, so the session is judged before the body is. Only the unknown route answers
    // 404 to it, as to everyone.
    sessions[Forged] = "0123456789abcdef0123456789abcdef";
    sessions[Transferred] = LoggedIn(kGone);

    // The body is kept as finished text and not as JSON, because many rows send something that is
    // not valid JSON or not of the expected shape.
    struct Row {
        const char* what;
        std::string route;
        std::string body;
        std::vector<Cell> cells; // one per actor
        // Checks a 200 answer further (the actor as the second argument).
        std::function<void(const Answer&, int)> check;
    };
    const auto path = [](const char* collection, const char* id, json extra = json::object()) {
        json body = {{"collection", collection}, {"id", id}};
        // Keys in extra are laid over the two basic ones. For example, an extra of {"fields":
        // {...}} gives a body with collection, id and fields.
        body.update(extra);
        return body.dump();
    };
    // A million opening brackets and no closing one, so the body is both far too deep and cut
    // short. It has to be turned away with 400 like any other bad body, without bringing the
    // server down.
    const std::string nested(1000000, '[');
    // Cells read from left to right as owner, other player, not logged in, forged, transferred.
    // All rows run against one store with the same five sessions, so an accepted write stays for
    // the rows after it, and guesses at a code add up per session. Keep this in mind when adding
    // or moving a row.
    const std::vector<Row> rows = {
        // ---- reads
        {"get own account", "/v1/get", path("user_info", "own"),
         {{"ok"}, {"refused"}, {"refused"}, {"401"}, {"refused"}}},
        {"get own status", "/v1/get", path("user_statuses", "s-own"),
         {{"ok"}, {"refused"}, {"refused"}, {"401"}, {"refused"}}},
        {"get an account that is not there (answered as another's)", "/v1/get", path("user_info", "ghost"),
         {{"refused"}, {"refused"}, {"refused"}, {"401"}, {"refused"}}},
        {"get content", "/v1/get", path("game_info", "g"), {{"ok"}, {"ok"}, {"ok"}, {"401"}, {"ok"}}},
        {"get a transfer entry", "/v1/get", path("savedata_migrations", "e-own"),
         {{"refused"}, {"refused"}, {"refused"}, {"401"}, {"refused"}}},
        {"get an unknown collection", "/v1/get", path("secrets", "x"),
         {{"refused"}, {"refused"}, {"refused"}, {"401"}, {"refused"}}},
        // ---- queries of user_info
        {"range query on user_name lists nobody", "/v1/select",
         Select("user_info", json::array(), json::array({Is("user_name", ">=", "")})).dump(),
         {{"refused"}, {"refused"}, {"refused"}, {"401"}, {"refused"}}},
        {"range query on user_name, as an AND", "/v1/select",
         Select("user_info", json::array({Is("user_name", ">", "")})).dump(),
         {{"refused"}, {"refused"}, {"refused"}, {"401"}, {"refused"}}},
        {"the log-in form with a number", "/v1/select",
         Select("user_info", json::array({Is("user_name", "==", 5)})).dump(),
         {{"refused"}, {"refused"}, {"refused"}, {"401"}, {"refused"}}},
        {"the clash form tells which keys are taken, nothing stored", "/v1/select",
         Select("user_info", json::array(),
                json::array({Is("user_name", "==", kOther), Is("uuid", "==", 22), Is("infoId", "==", 999)}))
             .dump(),
         {{"ok", 2}, {"ok", 2}, {"ok", 2}, {"401"}, {"refused"}},
         [](const Answer& a, int) {
             // The check also runs for the transferred account, whose answer is a 200 with the
             // outcome "refused" and nothing to inspect.
             if (a.body.value("outcome", "") != "ok") {
                 return;
             }
             for (const auto& entry : a.body["documents"]) {
                 // A document travels as a pair of id and content. The query asks for the name of
                 // "other", uuid 22 and infoId 999. The first two belong to one account and the
                 // third to nobody, so two entries come back, each with only the key that was
                 // asked about. The caller learns what is taken, but not that one player holds
                 // both.
                 EXPECT_EQ(entry[0], "") << "no handle to the document";
                 EXPECT_EQ(entry[1].size(), 1u) << entry.dump();
             }
             EXPECT_EQ(a.body["documents"][0][1], json({{"user_name", kOther}}));
             EXPECT_EQ(a.body["documents"][1][1], json({{"uuid", 22}}));
         }},
        {"the clash form with a range", "/v1/select",
         Select("user_info", json::array(), json::array({Is("uuid", ">=", 0), Is("infoId", "==", 1)})).dump(),
         {{"refused"}, {"refused"}, {"refused"}, {"401"}, {"refused"}}},
        {"the clash form on another field", "/v1/select",
         Select("user_info", json::array(), json::array({Is("password", "==", "x")})).dump(),
         {{"refused"}, {"refused"}, {"refused"}, {"401"}, {"refused"}}},
        // ---- the other player collections
        {"own status by player number", "/v1/select",
         Select("user_statuses", json::array({Is("user_uuid", "==", 11)})).dump(),
         {{"ok", 1}, {"ok", 0}, {"refused"}, {"401"}, {"refused"}}},
        {"statuses by a range", "/v1/select", Select("user_statuses", json::array({Is("power", ">=", 0)})).dump(),
         {{"refused"}, {"refused"}, {"refused"}, {"401"}, {"refused"}}},
        {"mail of player 202", "/v1/select", Select("mail_boxes", json::array({Is("user_info_id", "==", 202)})).dump(),
         {{"ok", 0}, {"ok", 1}, {"refused"}, {"401"}, {"refused"}}},
        {"mail by a range", "/v1/select", Select("mail_boxes", json::array({Is("user_info_id", ">", 0)})).dump(),
         {{"refused"}, {"refused"}, {"refused"}, {"401"}, {"refused"}}},
        {"a wrong code for player 101", "/v1/select", CodeCheck(101, "Wrong23456").dump(),
         {{"ok", 0}, {"ok", 0}, {"refused"}, {"401"}, {"refused"}}},
        {"transfer entries by code alone", "/v1/select",
         Select("savedata_migrations", json::array({Is("migration_code", "==", kCode)})).dump(),
         {{"ok", 1}, {"ok", 0}, {"refused"}, {"401"}, {"refused"}}},
        {"whether the transferred name was transferred", "/v1/select",
         Select("migrate_usernames", json::array({Is("user_name", "==", kGone)})).dump(),
         {{"ok", 0}, {"ok", 0}, {"refused"}, {"401"}, {"ok", 1}}},
        {"an unknown collection", "/v1/select", Select("secrets", json::array()).dump(),
         {{"refused"}, {"refused"}, {"refused"}, {"401"}, {"refused"}}},
        // ---- writes
        {"update own status", "/v1/update", path("user_statuses", "s-own", {{"fields", {{"birthday", 20000101}}}}),
         {{"ok"}, {"refused"}, {"refused"}, {"401"}, {"refused"}}},
        {"update own status: is_admin", "/v1/update", path("user_statuses", "s-own", {{"fields", {{"is_admin", 1}}}}),
         {{"refused"}, {"refused"}, {"refused"}, {"401"}, {"refused"}}},
        {"update own status: a field of no status", "/v1/update",
         path("user_statuses", "s-own", {{"fields", {{"blob", std::string(1000, 'x')}}}}),
         {{"refused"}, {"refused"}, {"refused"}, {"401"}, {"refused"}}},
        {"update own status: a list as text", "/v1/update",
         path("user_statuses", "s-own", {{"fields", {{"item_list", "100_1"}}}}),
         {{"refused"}, {"refused"}, {"refused"}, {"401"}, {"refused"}}},
        {"update own status: an entry of no list form", "/v1/update",
         path("user_statuses", "s-own", {{"fields", {{"item_list", {"<script>"}}}}}),
         {{"refused"}, {"refused"}, {"refused"}, {"401"}, {"refused"}}},
        {"update an account's name", "/v1/update", path("user_info", "own", {{"fields", {{"user_name", "x"}}}}),
         {{"refused"}, {"refused"}, {"refused"}, {"401"}, {"refused"}}},
        {"set own transfer entry", "/v1/set", path("savedata_migrations", "e-own", {{"document", Entry(kServerNow - 100)}}),
         {{"ok"}, {"refused"}, {"refused"}, {"401"}, {"refused"}}},
        {"set own transfer entry with a field of its own", "/v1/set",
         path("savedata_migrations", "e-own",
              {{"document", [] {
                    // The entry is the same as in the row before, plus one unknown field. As the
                    // owner is accepted there and refused here, the added field must be what makes
                    // the difference.
                    auto e = Entry(kServerNow - 100);
                    e["blob"] = std::string(1000, 'x');
                    return e;
                }()}}),
         {{"refused"}, {"refused"}, {"refused"}, {"401"}, {"refused"}}},
        {"set an account", "/v1/set", path("user_info", "own", {{"document", {{"user_name", "x"}}}}),
         {{"refused"}, {"refused"}, {"refused"}, {"401"}, {"refused"}}},
        {"add a mail of one's own making", "/v1/add",
         json({{"collection", "mail_boxes"}, {"document", {{"id", 1}, {"user_info_id", 0}, {"category", 1}}}}).dump(),
         {{"refused"}, {"refused"}, {"refused"}, {"401"}, {"refused"}}},
        {"add a status", "/v1/add",
         json({{"collection", "user_statuses"}, {"document", backend::RuleLayer::InitialStatus(5)}}).dump(),
         {{"refused"}, {"refused"}, {"refused"}, {"401"}, {"refused"}}},
        // ---- commits: a read the session may not make tells nothing
        {"commit reading the owner's account exactly", "/v1/commit",
         json({{"reads", {{{"collection", "user_info"}, {"id", "own"}, {"found", true},
                           {"document", {{"user_name", kOwner}, {"uuid", 11}, {"infoId", 101}}}}}},
               {"writes", json::array()},
               {"creates", json::array()}})
             .dump(),
         {{"refused"}, {"refused"}, {"refused"}, {"401"}, {"refused"}},
         [](const Answer& a, int) { EXPECT_EQ(a.body.value("stale", true), false); }},
        {"commit reading the owner's account wrongly (only the owner learns it is stale)", "/v1/commit",
         json({{"reads", {{{"collection", "user_info"}, {"id", "own"}, {"found", true}, {"document", {{"x", 1}}}}}},
               {"writes", json::array()},
               {"creates", json::array()}})
             .dump(),
         {{"refused"}, {"refused"}, {"refused"}, {"401"}, {"refused"}},
         [](const Answer& a, int actor) { EXPECT_EQ(a.body.value("stale", false), actor == 0) << actor; }},
        {"commit claiming a document that is not there", "/v1/commit",
         json({{"reads", {{{"collection", "user_info"}, {"id", "ghost"}, {"found", true}, {"document", {{"x", 1}}}}}},
               {"writes", json::array()},
               {"creates", json::array()}})
             .dump(),
         {{"refused"}, {"refused"}, {"refused"}, {"401"}, {"refused"}},
         [](const Answer& a, int) { EXPECT_EQ(a.body.value("stale", true), false); }},
        {"commit reading a document that is not there", "/v1/commit",
         json({{"reads", {{{"collection", "savedata_migrations"}, {"id", "ghost"}, {"found", false}}}},
               {"writes", json::array()},
               {"creates", json::array()}})
             .dump(),
         {{"refused"}, {"refused"}, {"refused"}, {"401"}, {"refused"}},
         [](const Answer& a, int) { EXPECT_EQ(a.body.value("stale", true), false); }},
        {"commit writing another's status", "/v1/commit",
         json({{"reads", json::array()},
               {"writes", {{{"collection", "user_statuses"}, {"id", "s-other"}, {"document", {{"power", 999}}}}}},
               {"creates", json::array()}})
             .dump(),
         {{"refused"}, {"refused"}, {"refused"}, {"401"}, {"refused"}}},
        // ---- files, the take-over, analytics, sign-in
        {"read own save file", "/v1/file/get?name=101_SNGBe0bFVFi.dat", "",
         {{"ok"}, {"refused"}, {"refused"}, {"401"}, {"refused"}}},
        {"write player 202's save file", "/v1/file/put?name=202_SNGBe0bFVFi.dat", "x",
         {{"refused"}, {"ok"}, {"refused"}, {"401"}, {"refused"}}},
        {"a file name with a path", "/v1/file/get?name=..%2Fcloud.db", "",
         {{"refused"}, {"refused"}, {"refused"}, {"401"}, {"refused"}}},
        {"take over without a claim", "/v1/transfer/complete", path("savedata_migrations", "e-own"),
         {{"refused"}, {"refused"}, {"refused"}, {"401"}, {"refused"}}},
        {"an analytics event", "/v1/event", json({{"name", "login"}}).dump(),
         {{"ok"}, {"ok"}, {"ok"}, {"401"}, {"ok"}}},
        {"an analytics event of 2 MB", "/v1/event",
         json({{"name", "login"}, {"text", {{"k", std::string(2 << 20, 'x')}}}}).dump(),
         {{"400"}, {"400"}, {"400"}, {"401"}, {"400"}}},
        {"an analytics event with a long text", "/v1/event",
         json({{"name", "login"}, {"text", {{"k", std::string(5000, 'x')}}}}).dump(),
         {{"400"}, {"400"}, {"400"}, {"401"}, {"400"}}},
        {"an analytics event with a thousand parameters", "/v1/event",
         [] {
             json text = json::object();
             for (int i = 0; i < 1000; ++i) {
                 text["k" + std::to_string(i)] = "v";
             }
             return json({{"name", "login"}, {"text", text}}).dump();
         }(),
         {{"400"}, {"400"}, {"400"}, {"401"}, {"400"}}},
        {"the dependency check", "/v1/dependencies", "{}", {{"200"}, {"200"}, {"200"}, {"401"}, {"200"}}},
        // ---- malformed bodies
        {"no JSON", "/v1/select", "not json", {{"400"}, {"400"}, {"400"}, {"401"}, {"400"}}},
        {"a JSON array", "/v1/get", "[]", {{"400"}, {"400"}, {"400"}, {"401"}, {"400"}}},
        {"cut short", "/v1/update", R"({"collection":"user_statuses","id":)",
         {{"400"}, {"400"}, {"400"}, {"401"}, {"400"}}},
        {"an id as a number", "/v1/get", R"({"collection":"user_info","id":5})",
         {{"400"}, {"400"}, {"400"}, {"401"}, {"400"}}},
        {"a spec that is no object", "/v1/select", R"({"collection":"user_info","spec":[]})",
         {{"400"}, {"400"}, {"400"}, {"401"}, {"400"}}},
        {"an unknown operator", "/v1/select",
         Select("user_info", json::array({Is("user_name", "!=", "")})).dump(),
         {{"400"}, {"400"}, {"400"}, {"401"}, {"400"}}},
        {"a collection name of 10 KB", "/v1/get", path(std::string(10000, 'c').c_str(), "x"),
         {{"400"}, {"400"}, {"400"}, {"401"}, {"400"}}},
        {"a body nested 150,000 deep", "/v1/set",
         std::string(R"({"collection":"savedata_migrations","id":"e-own","document":)") + std::string(150000, '[') +
             std::string(150000, ']') + "}",
         {{"400"}, {"400"}, {"400"}, {"401"}, {"400"}}},
        {"a body nested 1,000,000 deep", "/v1/select", R"({"collection":"user_info","spec":)" + nested,
         {{"400"}, {"400"}, {"400"}, {"401"}, {"400"}}},
        {"nesting inside a string is text", "/v1/select",
         Select("user_info", json::array({Is("user_name", "==", std::string(5000, '['))})).dump(),
         {{"ok", 0}, {"ok", 0}, {"ok", 0}, {"401"}, {"refused"}}},
        {"a body of 2 MB", "/v1/get", path("user_info", "own", {{"pad", std::string(2 << 20, ' ')}}),
         {{"400"}, {"400"}, {"400"}, {"401"}, {"400"}}},
        {"an unknown route", "/v1/drop", "{}", {{"404"}, {"404"}, {"404"}, {"404"}, {"404"}}},
    };
    for (const auto& row : rows) {
        // The loop below indexes the cells by caller, so a row with a cell too few would read past
        // its end.
        ASSERT_EQ(row.cells.size(), static_cast<size_t>(kActors)) << row.what;
        for (int actor = 0; actor < kActors; ++actor) {
            const Cell& cell = row.cells[actor];
            const std::string where = std::string(row.what) + ", as " + actorNames[actor];
            const Answer answer = Post(row.route, sessions[actor], row.body);
            // Fatal, because with no server left every later row would fail too and bury the
            // request that caused it.
            ASSERT_NE(answer.status, 0) << where << ": the server stopped answering";
            // A leading digit marks an HTTP status: "401" is compared as the number 401 and the
            // cell is done, while "ok" or "refused" goes on to the outcome of a 200. The cast is
            // needed because isdigit is undefined for negative char values.
            if (std::isdigit(static_cast<unsigned char>(cell.expect[0]))) {
                EXPECT_EQ(answer.status, std::stoi(cell.expect)) << where;
                continue;
            }
            ASSERT_EQ(answer.status, 200) << where;
            // A file read carries its outcome in the header, since its body is the file itself, so
            // the header goes first. The other answers name it in their JSON. The "?" stands in
            // when the field is missing and matches no cell.
            const std::string outcome = !answer.outcome.empty() ? answer.outcome
                                                                : answer.body.value("outcome", std::string("?"));
            EXPECT_EQ(outcome, cell.expect) << where << ": " << answer.text.substr(0, 200);
            if (cell.documents >= 0 && answer.body.is_object() && answer.body.contains("documents")) {
                EXPECT_EQ(answer.body["documents"].size(), static_cast<size_t>(cell.documents)) << where;
            } else if (cell.documents >= 0) {
                // A row that counts documents must fail when the answer has no list; otherwise a
                // changed answer shape would pass unnoticed.
                ADD_FAILURE() << where << ": no documents in " << answer.text.substr(0, 200);
            }
            // Reached only for cells that expect an outcome, because status cells have already
            // moved on. The trace puts the row and the caller into any failure raised inside the
            // check.
            if (row.check) {
                SCOPED_TRACE(where);
                row.check(answer, actor);
            }
        }
    }
    // Nothing another caller sent changed a player's documents or files.
    EXPECT_EQ(store->GetNow({"user_statuses", "s-other"}).document, backend::RuleLayer::InitialStatus(22));
    // The store is read directly here, past the rules. A request answered "refused" that had still
    // written something would pass the table and be caught by these lines.
    EXPECT_EQ(store->GetNow({"user_info", "own"}).document,
              json({{"user_name", kOwner}, {"uuid", 11}, {"infoId", 101}}));
    EXPECT_EQ(store->GetNow({"user_statuses", "s-own"}).document.at("birthday"), 20000101) << "the owner's update";
    EXPECT_EQ(store->GetNow({"user_statuses", "s-own"}).document.at("is_admin"), 0);
    // The seeded file held the single byte 3. The table's one accepted write to it, by player 202,
    // replaced that with the letter x.
    EXPECT_EQ(ServerNow(store->GetFile("202_SNGBe0bFVFi.dat")).bytes, backend::Bytes{'x'}) << "its owner's write";
}

TEST_F(CloudServerRules, ADeeplyNestedBodyIsRefusedAndTheServerKeepsServing)
{
    const std::string session = LoggedIn(kOwner);
    // The enclosing object counts as a level too, so the smallest case lies two levels over the
    // bound, not one. The larger two are depths at which code that recurses once per level could
    // exhaust the stack.
    for (const size_t depth : {backend::wire::kMaxNesting + 1, size_t{150000}, size_t{1000000}}) {
        // The brackets are balanced, so the depth is the only thing that can be held against the
        // document's syntax.
        const std::string arrays = std::string(depth, '[') + std::string(depth, ']');
        EXPECT_EQ(Post("/v1/set", session, R"({"collection":"x","id":"y","document":)" + arrays + "}").status, 400)
            << depth;
        // The same depth built from objects, since a bound that counted only square brackets would
        // miss it. A depth of 2 gives {"a":{"a":1}}.
        const std::string objects = [&] {
            std::string text;
            for (size_t i = 0; i < depth; ++i) {
                text += R"({"a":)";
            }
            return text + "1" + std::string(depth, '}');
        }();
        EXPECT_EQ(Post("/v1/select", session, R"({"collection":"user_info","spec":)" + objects + "}").status, 400)
            << depth;
    }
    // Still serving, with the session and its binding kept.
    const auto read = Post("/v1/get", session, json({{"collection", "user_info"}, {"id", "own"}}));
    EXPECT_EQ(read.body.value("outcome", ""), "ok");
    // A body within the bound is read as ever.
    std::string within = "1";
    // The loop starts at 1 to leave one level for the enclosing object. If the bound were 4, it
    // would add 3 arrays, and the object around them makes exactly 4, the deepest body still
    // accepted.
    for (size_t i = 1; i < backend::wire::kMaxNesting; ++i) {
        within = "[" + within + "]";
    }
    EXPECT_EQ(
        Post("/v1/select", session, R"({"collection":"game_info","spec":{"all":[],"any":[]},"pad":)" + within + "}")
            .body.value("outcome", ""),
        "ok");
}

// An escaped quote inside a string does not end it: a bound that took it for
// the string's end would read the next quote as an opening one and count
// none of the brackets after it, and the deep body would reach the parser.
TEST_F(CloudServerRules, ADeepBodyBehindAnEscapedQuoteIsRefusedAndTheServerKeepsServing)
{
    const std::string session = LoggedIn(kOwner);
    const size_t depth = 150000;
    const std::string arrays = std::string(depth, '[') + std::string(depth, ']');
    // Three JSON strings: an escaped quote alone, one between letters, and one right after an
    // escaped backslash. The last catches a scan that mistakes the run of backslashes for complete
    // pairs and takes the quote after it for the closing one.
    for (const char* pad : {R"("\"")", R"("a\"b")", R"("\\\"")"}) {
        const std::string body = R"({"collection":"x","id":"y","pad":)" + std::string(pad) + R"(,"document":)" +
            arrays + "}";
        // The bound is asked first: one fooled here would let the server
        // build the deep value, and its crash would end the whole run.
        ASSERT_FALSE(backend::wire::NestingWithin(body, backend::wire::kMaxNesting)) << pad;
        const Answer answer = Post("/v1/set", session, body);
        ASSERT_NE(answer.status, 0) << pad << ": the server stopped answering";
        EXPECT_EQ(answer.status, 400) << pad;
    }
    const auto read = Post("/v1/get", session, json({{"collection", "user_info"}, {"id", "own"}}));
    EXPECT_EQ(read.body.value("outcome", ""), "ok");
}

TEST_F(CloudServerRules, ACodePastItsLifeMovesNothing)
{
    // Replaces the seeded entry, issued 100 seconds ago, with the same one issued 40 days ago (40
    // * 86400 = 3,456,000 seconds). Number and code still match, so age is the only reason left
    // for the refusals below.
    ASSERT_EQ(store->SetNow({"savedata_migrations", "e-own"}, Entry(kServerNow - 40 * 86400)), Outcome::Ok);
    const std::string taker = NewAccount("taker00000000000", 44, 404);
    const auto check = Post("/v1/select", taker, CodeCheck(101, kCode));
    ASSERT_EQ(check.body.value("outcome", ""), "ok");
    ASSERT_EQ(check.body["documents"].size(), 1u);
    const json& entry = check.body["documents"][0][1];
    EXPECT_EQ(entry.value("code_generate_time", int64_t{0}), kServerNow - 40 * 86400)
        << "the game shows the code's age";
    EXPECT_FALSE(entry.contains("previous_uuid")) << "nothing of the player behind it";
    EXPECT_EQ(Post("/v1/file/get?name=101_SNGBe0bFVFi.dat", taker, std::string()).outcome, "refused")
        << "no claim opened";
    EXPECT_EQ(Post("/v1/transfer/complete", taker, json({{"collection", "savedata_migrations"}, {"id", "e-own"}}))
                  .body.value("outcome", ""),
              "refused");
    // A completed take-over would have given the taker the number 101, as the next test shows for
    // a fresh code. It keeps its own 404, and the entry stays open.
    EXPECT_EQ(store->GetNow({"user_info", "taker00000000000"}).document.at("infoId"), 404);
    EXPECT_EQ(store->GetNow({"savedata_migrations", "e-own"}).document.at("migrate_complete"), 0);
}

// Guesses are counted against the account that makes them. If they were counted against the player
// being guessed at, anyone could block a stranger's transfer by sending wrong codes for that
// number.
TEST_F(CloudServerRules, ThreeOtherAccountsCannotLockTheOwnerOut)
{
    for (int n = 0; n < 3; ++n) {
        const std::string name = "thief" + std::to_string(n) + "0000000000";
        const std::string thief = NewAccount(name, 50 + n, 500 + n);
        // The answers are not looked at, because the exact guess at which the limit sets in is not
        // the point. A wrong code under the limit is answered "ok" with no documents, so the
        // "refused" after these twelve shows that the limit has been reached. The three accounts
        // make 39 wrong guesses in all.
        for (int i = 0; i < 12; ++i) {
            Post("/v1/select", thief, CodeCheck(101, "Guess" + std::to_string(10000 + i)));
        }
        EXPECT_EQ(Post("/v1/select", thief, CodeCheck(101, "Guess99999")).body.value("outcome", ""), "refused")
            << "each thief is over its own limit";
    }
    // The owner, on a new device, with the right code: the save moves.
    const std::string device = NewAccount("newdevice0000000", 44, 404);
    // This has to come first: the right code, while it is live, opens the claim that both the file
    // read and the take-over below depend on. Without it they are refused, as the table shows.
    const auto check = Post("/v1/select", device, CodeCheck(101, kCode));
    ASSERT_EQ(check.body.value("outcome", ""), "ok");
    ASSERT_EQ(check.body["documents"].size(), 1u);
    EXPECT_EQ(Post("/v1/file/get?name=101_SNGBe0bFVFi.dat", device, std::string()).outcome, "ok");
    EXPECT_EQ(Post("/v1/transfer/complete", device, json({{"collection", "savedata_migrations"}, {"id", "e-own"}}))
                  .body.value("outcome", ""),
              "ok");
    EXPECT_EQ(store->GetNow({"user_info", "newdevice0000000"}).document.at("infoId"), 101);
}

TEST_F(CloudServerRules, AnAnalyticsFloodStoresLittle)
{
    // The session never logs in, since events are taken from such sessions too; the limit
    // therefore has to hold per session and not per account.
    const std::string session = OpenSession();
    const auto before = std::filesystem::file_size(folder / "cloud.db");
    // Three events of 15 MB each: refused whole.
    const std::string big = json({{"name", "login"}, {"text", {{"k", std::string(15 << 20, 'x')}}}}).dump();
    for (int i = 0; i < 3; ++i) {
        const auto answer = Post("/v1/event", session, big);
        EXPECT_NE(answer.status, 200);
    }
    // Many small ones: at most the session's rate.
    for (size_t i = 0; i < backend::RuleLayer::kEventsPerWindow * 3; ++i) {
        EXPECT_EQ(Post("/v1/event", session, json({{"name", "login"}})).status, 200);
    }
    EXPECT_EQ(store->ReadEvents().size(), backend::RuleLayer::kEventsPerWindow);
    // One megabyte of slack for the small events that are kept. A single stored 15 MB event would
    // go far beyond it.
    EXPECT_LT(std::filesystem::file_size(folder / "cloud.db"), before + (1 << 20)) << "the store did not grow";
    // The next window takes events again.
    clock += backend::RuleLayer::kEventWindowSeconds;
    EXPECT_EQ(Post("/v1/event", session, json({{"name", "login"}})).status, 200);
    EXPECT_EQ(store->ReadEvents().size(), backend::RuleLayer::kEventsPerWindow + 1);
}

TEST_F(CloudServerRules, AnIdleSessionEndsAndItsClientCarriesOnUnnoticed)
{
    // A real client with a session of its own, apart from the plain HTTP client the other requests
    // use. Selecting the account by name binds that session to the owner, just as LoggedIn does
    // for a raw one.
    auto client = std::make_unique<backend::HttpBackend>(backend::HttpBackend::Address{"127.0.0.1", server->Port()},
                                                         "");
    const auto login = client->SelectNow("user_info", {{{"user_name", backend::Compare::Equal, kOwner}}, {}});
    ASSERT_EQ(login.documents.size(), 1u);
    // A bare session has nothing behind it that would log in again, so it shows the expiry itself,
    // while the client above shows the recovery. Both were last used at the same clock time.
    const std::string raw = LoggedIn(kOther);

    clock += CloudServer::kSessionIdleSeconds + 1;
    EXPECT_EQ(Post("/v1/get", raw, json({{"collection", "user_info"}, {"id", "other"}})).status, 401)
        << "the idle session ended";
    // The client opens a new session, binds it to its account again and
    // gets its answer.
    const auto read = client->GetNow({"user_statuses", "s-own"});
    EXPECT_EQ(read.outcome, Outcome::Ok);
    // The table lets only the owner update this status, so an "ok" shows that the new session is
    // bound to the right account and is not merely open.
    EXPECT_EQ(client->UpdateNow({"user_statuses", "s-own"}, {{"birthday", 19990101}}), Outcome::Ok);
    EXPECT_EQ(store->GetNow({"user_statuses", "s-own"}).document.at("birthday"), 19990101);
}

TEST_F(CloudServerRules, LiveSessionsAreCapped)
{
    // Calls the handler directly, without a socket for each request. All ten openings beyond the
    // cap still succeed and the count stays at the cap, so a new session takes the place of an
    // existing one and is not turned away.
    for (size_t i = 0; i < CloudServer::kMaxSessions + 10; ++i) {
        ASSERT_EQ(server->Handle({"/v1/session", "", std::nullopt, ""}).status, 200);
    }
    EXPECT_EQ(server->LiveSessions(), CloudServer::kMaxSessions);
}

} // namespace
