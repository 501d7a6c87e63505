// The semantics every store keeps (platform/backend/backend.h), run against
// each implementation: partial update and set, add, type-sensitive filters,
// exact range bounds, OR, a stable order, "no answer" against "zero
// documents", transactions re-run on conflict and all-or-nothing, storage,
// the anonymous user and the server time's form, and a failed write that
// changes nothing. The loopback server runs its bare store here (no access
// rules), so its client is held to exactly the semantics of the others.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/backend/cloud_server.h"
#include "platform/backend/http_backend.h"
#include "platform/backend/in_memory_backend.h"
#include "platform/backend/sqlite_backend.h"
#include "platform/engine/engine.h"

using backend::Compare;
using backend::DocumentPath;
using backend::Outcome;
using backend::QuerySpec;
using nlohmann::json;

namespace {

// ---- the stores under test: each makes a fresh one and can reopen it ---------

struct MemoryStore {
    std::shared_ptr<backend::InMemoryBackend> store = std::make_shared<backend::InMemoryBackend>();
    MemoryStore() { store->SetLatencyFrames(backend::InMemoryBackend::Kind::Write, 0); }
    backend::Backend& Get() { return *store; }
    // In memory the store is the process: "reopening" keeps the same one.
    void Reopen() {}
    void SetClock(int64_t t) { store->SetClock(t); }
    void FailNextWrite() { store->FailNext(backend::InMemoryBackend::Kind::Write, 1); }
};

std::filesystem::path NewFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vesk-sqlite-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "no temporary folder";
    }
    return pattern;
}

struct SqliteStore {
    std::filesystem::path folder = NewFolder();
    std::shared_ptr<backend::SqliteBackend> store;
    SqliteStore() { Reopen(); }
    ~SqliteStore()
    {
        store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    backend::Backend& Get() { return *store; }
    void Reopen()
    {
        store.reset();
        std::string error;
        store = backend::SqliteBackend::Open((folder / "cloud.db").string(), &error);
        ASSERT_NE(store, nullptr) << error;
    }
    void SetClock(int64_t t) { store->SetClock(t); }
    // A commit that fails after its rows were written: they must roll back.
    void FailNextWrite() { store->FailNext(backend::SqliteBackend::Fault::Commit, 1); }
};

// The loopback server on a free port over a SQLite store, and its client.
// Reopening restarts the server on the reopened store; the client keeps its
// user file, as an installation does.
struct HttpStore {
    SqliteStore sqlite;
    std::unique_ptr<backend::CloudServer> server;
    std::unique_ptr<backend::HttpBackend> client;
    HttpStore() { Start(); }
    ~HttpStore()
    {
        client.reset();
        server.reset();
    }
    void Start()
    {
        server = std::make_unique<backend::CloudServer>(sqlite.store, backend::CloudServer::Options{false});
        const int port = server->Start(0);
        ASSERT_GT(port, 0);
        client = std::make_unique<backend::HttpBackend>(backend::HttpBackend::Address{"127.0.0.1", port},
                                                        (sqlite.folder / "cloud_user").string());
    }
    backend::Backend& Get() { return *client; }
    void Reopen()
    {
        client.reset();
        server.reset();
        sqlite.Reopen();
        Start();
    }
    void SetClock(int64_t t) { sqlite.SetClock(t); }
    void FailNextWrite() { sqlite.FailNextWrite(); }
};

template <class Fixture>
class BackendSemantics : public ::testing::Test {
protected:
    engine::Engine eng;
    Fixture fixture;
    backend::Backend& store() { return fixture.Get(); }

    template <class T>
    static T Now(engine::Task<T> task)
    {
        EXPECT_TRUE(task.IsCompleted());
        return task.Result();
    }
    std::vector<std::string> Ids(const std::string& collection, QuerySpec spec)
    {
        const auto result = Now(store().Select(collection, std::move(spec)));
        EXPECT_EQ(result.outcome, Outcome::Ok);
        std::vector<std::string> ids;
        for (const auto& [id, doc] : result.documents) {
            ids.push_back(doc.value("name", id));
        }
        return ids;
    }
};

using Stores = ::testing::Types<MemoryStore, SqliteStore, HttpStore>;
class StoreNames {
public:
    template <class T>
    static std::string GetName(int)
    {
        return std::is_same_v<T, MemoryStore> ? "InMemory" : std::is_same_v<T, SqliteStore> ? "Sqlite" : "Loopback";
    }
};
TYPED_TEST_SUITE(BackendSemantics, Stores, StoreNames);

// ---- documents -----------------------------------------------------------------

TYPED_TEST(BackendSemantics, UpdateTouchesNamedFieldsOfAnExistingDocumentAndSetReplaces)
{
    const DocumentPath doc{"user_statuses", "p1"};
    EXPECT_EQ(this->Now(this->store().Update(doc, {{"power", 3}})), Outcome::NotFound);
    EXPECT_EQ(this->Now(this->store().Get(doc)).outcome, Outcome::NotFound);
    ASSERT_EQ(this->Now(this->store().Set(doc, {{"power", 1}, {"list", {"b", "a", "a"}}})), Outcome::Ok);
    EXPECT_EQ(this->Now(this->store().Update(doc, {{"power", 3}})), Outcome::Ok);
    EXPECT_EQ(this->Now(this->store().Get(doc)).document, json({{"power", 3}, {"list", {"b", "a", "a"}}}));
    EXPECT_EQ(this->Now(this->store().Set(doc, {{"birthday", 2}})), Outcome::Ok);
    EXPECT_EQ(this->Now(this->store().Get(doc)).document, json({{"birthday", 2}}));
    EXPECT_EQ(this->Now(this->store().Update(doc, json::array({1}))), Outcome::Refused);
    EXPECT_EQ(this->Now(this->store().Set(doc, json("text"))), Outcome::Refused);
    // A large integer keeps its width.
    EXPECT_EQ(this->Now(this->store().Update(doc, {{"value", int64_t{1} << 40}})), Outcome::Ok);
    EXPECT_EQ(this->Now(this->store().Get(doc)).document.at("value").template get<int64_t>(), int64_t{1} << 40);
}

TYPED_TEST(BackendSemantics, AddGeneratesDistinctNonEmptyIds)
{
    const auto first = this->Now(this->store().Add("mail_boxes", {{"n", 1}}));
    const auto second = this->Now(this->store().Add("mail_boxes", {{"n", 1}}));
    ASSERT_EQ(first.outcome, Outcome::Ok);
    ASSERT_EQ(second.outcome, Outcome::Ok);
    EXPECT_FALSE(first.id.empty());
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(this->Now(this->store().Get({"mail_boxes", second.id})).document, json({{"n", 1}}));
}

TYPED_TEST(BackendSemantics, FiltersAreTypeSensitiveRangesExactAndOrReallyOrs)
{
    const std::vector<json> docs = {
        {{"name", "a"}, {"app_ver", 0}, {"to", 5}},          {{"name", "b"}, {"app_ver", 1}, {"to", "5"}},
        {{"name", "c"}, {"app_ver", 10700}, {"to", 7}},      {{"name", "d"}, {"app_ver", 10701}, {"to", 0}},
        {{"name", "e"}, {"app_ver", "10700"}, {"to", true}}, {{"name", "f"}, {"to", int64_t{5}}},
    };
    // Written out of name order, under ids that sort in name order.
    for (int i = static_cast<int>(docs.size()) - 1; i >= 0; --i) {
        ASSERT_EQ(this->Now(this->store().Set({"c", std::string("id") + char('a' + i)}, docs[i])), Outcome::Ok);
    }
    using V = std::vector<std::string>;
    struct Case {
        const char* what;
        QuerySpec spec;
        V names;
    };
    const std::vector<Case> cases = {
        {"the number 5, any width, not the text", {{{"to", Compare::Equal, 5}}, {}}, V{"a", "f"}},
        {"the text 5", {{{"to", Compare::Equal, "5"}}, {}}, V{"b"}},
        {"true is not 1", {{{"to", Compare::Equal, 1}}, {}}, V{}},
        {"a boolean equals itself", {{{"to", Compare::Equal, true}}, {}}, V{"e"}},
        {"range (0, 10700], numbers only",
         {{{"app_ver", Compare::Greater, 0}, {"app_ver", Compare::LessOrEqual, 10700}}, {}},
         V{"b", "c"}},
        {"range [0, 10700)",
         {{{"app_ver", Compare::GreaterOrEqual, 0}, {"app_ver", Compare::Less, 10700}}, {}},
         V{"a", "b"}},
        {"OR of three",
         {{}, {{"to", Compare::Equal, 7}, {"to", Compare::Equal, "5"}, {"app_ver", Compare::Equal, 0}}},
         V{"a", "b", "c"}},
        {"AND with OR",
         {{{"app_ver", Compare::Greater, 0}}, {{"to", Compare::Equal, 0}, {"to", Compare::Equal, 7}}},
         V{"c", "d"}},
        {"zero documents is an answer", {{{"to", Compare::Equal, 99}}, {}}, V{}},
        {"a missing field never matches", {{{"missing", Compare::Less, 1}}, {}}, V{}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(this->Ids("c", c.spec), c.names) << c.what;
    }
    // The equality form and the same order on every call.
    const auto eq = this->Now(this->store().Query("c", {{"to", 5}}));
    ASSERT_EQ(eq.documents.size(), 2u);
    EXPECT_EQ(eq.documents[0].first, "ida");
    EXPECT_EQ(this->Ids("c", {}), (V{"a", "b", "c", "d", "e", "f"}));
    EXPECT_EQ(this->Ids("other", {}), V{});
}

// ---- transactions -----------------------------------------------------------------

TYPED_TEST(BackendSemantics, ATransactionCommitsAllOrNothingAndReRunsOnConflict)
{
    const DocumentPath counter{"transaction", "counter"};
    ASSERT_EQ(this->Now(this->store().Set(counter, {{"value", 41}})), Outcome::Ok);

    // Another client bumps the counter while the first run is in its body:
    // the commit sees the change and the body runs again on fresh reads.
    int runs = 0;
    std::string added;
    const auto outcome = this->Now(this->store().RunTransaction([&](backend::Transaction& tx) {
        ++runs;
        const auto read = tx.Get(counter);
        if (read.outcome != Outcome::Ok) {
            return false;
        }
        if (runs == 1) {
            auto bump = this->store().Set(counter, {{"value", 100}});
            EXPECT_TRUE(bump.IsCompleted());
        }
        tx.Set(counter, {{"value", read.document.at("value").template get<int64_t>() + 1}});
        added = tx.Add("user_info", {{"user_name", "x"}});
        return true;
    }));
    EXPECT_EQ(outcome, Outcome::Ok);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(this->Now(this->store().Get(counter)).document.at("value"), 101);
    EXPECT_EQ(this->Now(this->store().Get({"user_info", added})).document, json({{"user_name", "x"}}));
    EXPECT_EQ(this->Now(this->store().Select("user_info", {})).documents.size(), 1u);

    // A body that gives up writes none of what it staged.
    const auto refused = this->Now(this->store().RunTransaction([&](backend::Transaction& tx) {
        tx.Set(counter, {{"value", 0}});
        tx.Add("user_info", {{"user_name", "y"}});
        return false;
    }));
    EXPECT_EQ(refused, Outcome::Refused);
    EXPECT_EQ(this->Now(this->store().Get(counter)).document.at("value"), 101);
    EXPECT_EQ(this->Now(this->store().Select("user_info", {})).documents.size(), 1u);

    // A body that always meets a change gives up with Conflict, writing nothing.
    int value = 200;
    const auto contended = this->Now(this->store().RunTransaction([&](backend::Transaction& tx) {
        tx.Get(counter);
        auto bump = this->store().Set(counter, {{"value", ++value}});
        tx.Set(counter, {{"value", -1}});
        return true;
    }));
    EXPECT_EQ(contended, Outcome::Conflict);
    EXPECT_EQ(this->Now(this->store().Get(counter)).document.at("value"), value);
}

// ---- unique account keys -------------------------------------------------------------

TYPED_TEST(BackendSemantics, AWriteThatWouldDuplicateAnAccountKeyIsRefused)
{
    const json held = {{"user_name", "aaaaaaaaaaaaaaaa"}, {"uuid", 11}, {"infoId", 101}};
    ASSERT_EQ(this->Now(this->store().Set({"user_info", "a"}, held)), Outcome::Ok);
    struct Case {
        const char* what;
        json document;
        Outcome expected;
    };
    const Case cases[] = {
        {"the same name", {{"user_name", "aaaaaaaaaaaaaaaa"}, {"uuid", 12}, {"infoId", 102}}, Outcome::Refused},
        {"the same player number", {{"user_name", "b"}, {"uuid", 11}, {"infoId", 102}}, Outcome::Refused},
        {"the same public id", {{"user_name", "b"}, {"uuid", 12}, {"infoId", 101}}, Outcome::Refused},
        {"a number as text is another value", {{"user_name", "b"}, {"uuid", "11"}, {"infoId", 102}}, Outcome::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(this->Now(this->store().Set({"user_info", "b"}, c.document)), c.expected);
        EXPECT_EQ(this->Now(this->store().Add("user_info", c.document)).outcome, Outcome::Refused)
            << "a is held, and so is b once it was written";
    }
    EXPECT_EQ(this->Now(this->store().Add("user_info", {{"user_name", "e"}, {"uuid", 50}})).outcome, Outcome::Ok);
    // An update into a taken value is refused and changes nothing; its own
    // values and other collections are free.
    ASSERT_EQ(this->Now(this->store().Set({"user_info", "d"}, {{"user_name", "d"}, {"uuid", 40}})), Outcome::Ok);
    EXPECT_EQ(this->Now(this->store().Update({"user_info", "d"}, {{"infoId", 101}})), Outcome::Refused);
    EXPECT_EQ(this->Now(this->store().Get({"user_info", "d"})).document, json({{"user_name", "d"}, {"uuid", 40}}));
    EXPECT_EQ(this->Now(this->store().Set({"user_info", "a"}, held)), Outcome::Ok);
    EXPECT_EQ(this->Now(this->store().Add("user_statuses", {{"uuid", 11}})).outcome, Outcome::Ok);
}

TYPED_TEST(BackendSemantics, ATransactionWhoseKeyWasTakenMeanwhileCommitsNothing)
{
    const DocumentPath counter{"transaction", "counter"};
    ASSERT_EQ(this->Now(this->store().Set(counter, {{"value", 1}})), Outcome::Ok);
    // Another registration commits the same player number while this one is
    // in its body (after its clash query found the number free).
    int runs = 0;
    const auto outcome = this->Now(this->store().RunTransaction([&](backend::Transaction& tx) {
        ++runs;
        const auto read = tx.Get(counter);
        if (runs == 1) {
            EXPECT_EQ(this->Now(this->store().Add("user_info", {{"user_name", "other"}, {"uuid", 5}})).outcome,
                      Outcome::Ok);
        }
        tx.Add("user_info", {{"user_name", "mine"}, {"uuid", 5}});
        tx.Add("user_statuses", {{"user_uuid", 5}});
        tx.Set(counter, {{"value", read.document.value("value", 0) + 1}});
        return true;
    }));
    EXPECT_EQ(outcome, Outcome::Conflict);
    EXPECT_EQ(this->Now(this->store().Get(counter)).document.at("value"), 1);
    EXPECT_EQ(this->Now(this->store().Select("user_info", {})).documents.size(), 1u);
    EXPECT_TRUE(this->Now(this->store().Select("user_statuses", {})).documents.empty());
}

// Two processes on one database file: the database's own index stops the
// second commit, not this process's lock.
TEST(SqliteUniqueness, TwoHandlesOnOneFileCannotBothCommitOneAccountName)
{
    engine::Engine eng;
    SqliteStore first;
    std::string error;
    auto second = backend::SqliteBackend::Open((first.folder / "cloud.db").string(), &error);
    ASSERT_NE(second, nullptr) << error;
    const auto outcome = first.store->RunTransactionNow([&](backend::Transaction& tx) {
        tx.Add("user_info", {{"user_name", "samename00000000"}, {"uuid", 1}});
        // The other process commits the same name before this commit.
        EXPECT_EQ(second->AddNow("user_info", {{"user_name", "samename00000000"}, {"uuid", 2}}).outcome, Outcome::Ok);
        return true;
    });
    EXPECT_EQ(outcome, Outcome::Conflict);
    const auto held = second->SelectNow("user_info", {});
    ASSERT_EQ(held.documents.size(), 1u);
    EXPECT_EQ(held.documents[0].second.at("uuid"), 2);
}

// A conditional update: `allow` sees the document as stored; a no writes
// nothing, a missing document answers NotFound and `allow` is not asked.
TYPED_TEST(BackendSemantics, AConditionalUpdateChecksTheStoredDocumentAndWritesOnlyWhenAllowed)
{
    const DocumentPath doc{"user_statuses", "p1"};
    int asked = 0;
    auto ownerIs = [&asked](int64_t owner) {
        return [&asked, owner](const json& current) {
            ++asked;
            return current.value("user_uuid", int64_t{0}) == owner;
        };
    };
    EXPECT_EQ(this->Now(this->store().UpdateIf(doc, {{"power", 3}}, ownerIs(7))), Outcome::NotFound);
    EXPECT_EQ(asked, 0);
    ASSERT_EQ(this->Now(this->store().Set(doc, {{"user_uuid", 7}, {"power", 1}})), Outcome::Ok);
    EXPECT_EQ(this->Now(this->store().UpdateIf(doc, {{"power", 3}}, ownerIs(8))), Outcome::Refused);
    EXPECT_EQ(this->Now(this->store().Get(doc)).document, json({{"user_uuid", 7}, {"power", 1}}));
    EXPECT_EQ(this->Now(this->store().UpdateIf(doc, {{"power", 3}}, ownerIs(7))), Outcome::Ok);
    EXPECT_EQ(this->Now(this->store().Get(doc)).document, json({{"user_uuid", 7}, {"power", 3}}));
    EXPECT_EQ(asked, 2);
}

// An update named by a request id lands once: the same id again (a caller
// that lost the answer sending the same charge) writes nothing and answers
// Ok as repeated, also after the store was reopened; the id is kept per
// document and only with a write that landed; an empty id is a plain update.
TYPED_TEST(BackendSemantics, AnUpdateWithARequestIdLandsOnceAndItsRepeatAnswersOkWritingNothing)
{
    const DocumentPath doc{"user_statuses", "p1"};
    const DocumentPath other{"user_statuses", "p2"};
    ASSERT_EQ(this->Now(this->store().Set(doc, {{"power", 10}})), Outcome::Ok);
    ASSERT_EQ(this->Now(this->store().Set(other, {{"power", 10}})), Outcome::Ok);
    auto once = [this](const DocumentPath& path, int power, const std::string& id) {
        return this->Now(this->store().UpdateOnce(path, {{"power", power}}, id));
    };
    auto power = [this](const DocumentPath& path) { return this->Now(this->store().Get(path)).document.at("power"); };

    // A write that fails keeps no id: the same id then lands.
    this->fixture.FailNextWrite();
    EXPECT_EQ(once(doc, 9, "charge-1").outcome, Outcome::Unavailable);
    EXPECT_EQ(power(doc), 10);
    auto first = once(doc, 9, "charge-1");
    EXPECT_EQ(first.outcome, Outcome::Ok);
    EXPECT_FALSE(first.repeated);
    EXPECT_EQ(power(doc), 9);

    this->fixture.Reopen();
    const struct {
        const char* what;
        DocumentPath path;
        std::string id;
        int send;
        Outcome outcome;
        bool repeated;
        int powerAfter;
    } cases[] = {
        {"the same id again", doc, "charge-1", 8, Outcome::Ok, true, 9},
        {"another id", doc, "charge-2", 7, Outcome::Ok, false, 7},
        {"the first id once more", doc, "charge-1", 6, Outcome::Ok, true, 7},
        {"the same id on another document", other, "charge-1", 6, Outcome::Ok, false, 6},
        {"no id: a plain update", doc, "", 5, Outcome::Ok, false, 5},
        {"no id again: it lands again", doc, "", 4, Outcome::Ok, false, 4},
        {"an id out of the safe set", doc, "charge 3; drop", 3, Outcome::Refused, false, 4},
        {"an id too long", doc, std::string(65, 'a'), 3, Outcome::Refused, false, 4},
        {"a missing document", DocumentPath{"user_statuses", "p3"}, "charge-4", 3, Outcome::NotFound, false, -1},
    };
    for (const auto& c : cases) {
        const auto got = once(c.path, c.send, c.id);
        EXPECT_EQ(got.outcome, c.outcome) << c.what;
        EXPECT_EQ(got.repeated, c.repeated) << c.what;
        if (c.powerAfter >= 0) {
            EXPECT_EQ(power(c.path), c.powerAfter) << c.what;
        }
    }
}

// The store keeps its statements between calls: a kept one must not hold
// its read open, or this handle would go on reading the database as it was
// before the other handle's write.
TEST(SqliteStatements, AHandleReadsWhatAnotherHandleWroteAfterItsLastRead)
{
    engine::Engine eng;
    SqliteStore first;
    std::string error;
    auto second = backend::SqliteBackend::Open((first.folder / "cloud.db").string(), &error);
    ASSERT_NE(second, nullptr) << error;
    const DocumentPath doc{"user_statuses", "p1"};
    ASSERT_EQ(first.store->SetNow(doc, {{"power", 1}}), Outcome::Ok);
    for (int power = 2; power < 5; ++power) {
        EXPECT_EQ(first.store->GetNow(doc).document.at("power"), power - 1);
        EXPECT_EQ(first.store->SelectNow("user_statuses", {}).documents.size(), 1u);
        ASSERT_EQ(second->UpdateNow(doc, {{"power", power}}), Outcome::Ok);
        EXPECT_EQ(first.store->GetNow(doc).document.at("power"), power);
        EXPECT_EQ(first.store->SelectNow("user_statuses", {}).documents.at(0).second.at("power"), power);
    }
    // Both handles go on writing.
    EXPECT_EQ(first.store->UpdateNow(doc, {{"power", 9}}), Outcome::Ok);
    EXPECT_EQ(second->GetNow(doc).document.at("power"), 9);
}

// ---- the store prepared for its first account ------------------------------------

TEST(SqliteSetup, ANewStoreGetsTheRegistrationCounterOnceAndAKeptOneIsLeftAsItIs)
{
    engine::Engine eng;
    const DocumentPath counter{"transaction", "counter"};
    SqliteStore fixture;
    fixture.store->FailNext(backend::SqliteBackend::Fault::Write, 1);
    EXPECT_EQ(backend::PrepareForAccounts(*fixture.store), backend::StoreSetup::Unwritable);
    EXPECT_EQ(fixture.store->GetNow(counter).outcome, Outcome::NotFound);

    EXPECT_EQ(backend::PrepareForAccounts(*fixture.store), backend::StoreSetup::New);
    EXPECT_EQ(fixture.store->GetNow(counter).document, json({{"value", 0}}));
    // A store that has registered players keeps its count, on this handle or
    // on another process's.
    ASSERT_EQ(fixture.store->SetNow(counter, {{"value", 7}}), Outcome::Ok);
    EXPECT_EQ(backend::PrepareForAccounts(*fixture.store), backend::StoreSetup::Kept);
    fixture.Reopen();
    auto other = backend::SqliteBackend::Open((fixture.folder / "cloud.db").string());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(backend::PrepareForAccounts(*other), backend::StoreSetup::Kept);
    EXPECT_EQ(fixture.store->GetNow(counter).document, json({{"value", 7}}));
}

// ---- failed writes ---------------------------------------------------------------

TYPED_TEST(BackendSemantics, AFailedWriteIsReportedAndChangesNothing)
{
    const DocumentPath doc{"user_statuses", "p1"};
    ASSERT_EQ(this->Now(this->store().Set(doc, {{"power", 1}})), Outcome::Ok);
    struct Case {
        const char* what;
        std::function<Outcome()> write;
    };
    const std::vector<Case> cases = {
        {"set",
         [&] {
             return this->Now(this->store().Set(doc, {{"power", 9}}));
         }},
        {"update",
         [&] {
             return this->Now(this->store().Update(doc, {{"power", 9}}));
         }},
        {"add",
         [&] {
             return this->Now(this->store().Add("user_statuses", {{"power", 9}})).outcome;
         }},
        {"transaction",
         [&] {
             return this->Now(this->store().RunTransaction([&](backend::Transaction& tx) {
                 tx.Set(doc, {{"power", 9}});
                 tx.Add("user_statuses", {{"power", 9}});
                 return true;
             }));
         }},
    };
    for (const auto& c : cases) {
        this->fixture.FailNextWrite();
        EXPECT_EQ(c.write(), Outcome::Unavailable) << c.what;
        EXPECT_EQ(this->Now(this->store().Get(doc)).document, json({{"power", 1}})) << c.what;
        EXPECT_EQ(this->Now(this->store().Select("user_statuses", {})).documents.size(), 1u) << c.what;
    }
    // The failure was planned for one call only; the store goes on working.
    EXPECT_EQ(this->Now(this->store().Update(doc, {{"power", 2}})), Outcome::Ok);
    this->fixture.Reopen();
    EXPECT_EQ(this->Now(this->store().Get(doc)).document, json({{"power", 2}}));
}

// ---- users, storage, time -------------------------------------------------------------

TYPED_TEST(BackendSemantics, FilesOverwriteByNameAndLargeReadsAreRefused)
{
    EXPECT_EQ(this->Now(this->store().PutFile("1_a.dat", {1, 2})), Outcome::Ok);
    EXPECT_EQ(this->Now(this->store().PutFile("1_a.dat", {3})), Outcome::Ok);
    EXPECT_EQ(this->Now(this->store().GetFile("1_a.dat")).bytes, backend::Bytes{3});
    EXPECT_EQ(this->Now(this->store().GetFile("missing")).outcome, Outcome::NotFound);
    EXPECT_EQ(this->Now(this->store().PutFile("edge", backend::Bytes(backend::kMaxFileRead, 7))), Outcome::Ok);
    EXPECT_EQ(this->Now(this->store().GetFile("edge")).bytes.size(), backend::kMaxFileRead);
    EXPECT_EQ(this->Now(this->store().PutFile("big", backend::Bytes(backend::kMaxFileRead + 1, 7))), Outcome::Ok);
    EXPECT_EQ(this->Now(this->store().GetFile("big")).outcome, Outcome::Refused);
}

TYPED_TEST(BackendSemantics, TheAnonymousUserAndTheDocumentsOutliveAReopen)
{
    const auto user = this->Now(this->store().SignInAnonymously());
    ASSERT_EQ(user.outcome, Outcome::Ok);
    EXPECT_FALSE(user.userId.empty());
    ASSERT_EQ(this->Now(this->store().Set({"c", "d"}, {{"v", 1}})), Outcome::Ok);
    this->fixture.Reopen();
    EXPECT_EQ(this->Now(this->store().SignInAnonymously()).userId, user.userId);
    EXPECT_EQ(this->Now(this->store().Get({"c", "d"})).document, json({{"v", 1}}));
}

TYPED_TEST(BackendSemantics, TheServerTimeIsUtcWithTheZDesignator)
{
    this->fixture.SetClock(1740801599); // 2025-03-01 03:59:59 UTC
    const auto reply = this->Now(this->store().GetServerTime());
    EXPECT_TRUE(reply.answered);
    EXPECT_EQ(reply.body, "2025-03-01T03:59:59.0000000Z");
}

} // namespace
