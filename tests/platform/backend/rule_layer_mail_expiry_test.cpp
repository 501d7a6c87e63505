// A mail's expiry as the backend judges it, on every store: the present of
// a limited mail whose end has passed on the store's clock is refused, while
// a live mail, a mail without a limit and the read flag of an expired one
// still go through. The player's own clock plays no part.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/backend/cloud_server.h"
#include "platform/backend/http_backend.h"
#include "platform/backend/in_memory_backend.h"
#include "platform/backend/rule_layer.h"
#include "platform/backend/sqlite_backend.h"
#include "platform/engine/engine.h"

using backend::Outcome;
using nlohmann::json;

namespace {

constexpr const char* kPlayer = "mailexpiry000000";
constexpr int64_t kNow = 1767225600; // 2026-01-01 00:00:00 UTC

std::filesystem::path NewExpiryFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vesk-mail-expiry-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "no temporary folder";
    }
    return pattern;
}

// Each store fills its documents directly and hands out a session bound to
// the player (the rules run on the store's side in every case).
struct MemoryRules {
    std::shared_ptr<backend::InMemoryBackend> store = std::make_shared<backend::InMemoryBackend>();
    std::unique_ptr<backend::RuleLayer> session;
    MemoryRules() { store->SetLatencyFrames(backend::InMemoryBackend::Kind::Write, 0); }
    void Put(const char* collection, const char* id, json doc) { store->Put({collection, id}, std::move(doc)); }
    void SetClock(int64_t t) { store->SetClock(t); }
    backend::Backend& Session()
    {
        session = std::make_unique<backend::RuleLayer>(store);
        return *session;
    }
};

struct SqliteRules {
    std::filesystem::path folder = NewExpiryFolder();
    std::shared_ptr<backend::SqliteBackend> store = backend::SqliteBackend::Open((folder / "cloud.db").string());
    std::unique_ptr<backend::RuleLayer> session;
    ~SqliteRules()
    {
        session.reset();
        store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    void Put(const char* collection, const char* id, json doc)
    {
        ASSERT_EQ(store->SetNow({collection, id}, doc), Outcome::Ok);
    }
    void SetClock(int64_t t) { store->SetClock(t); }
    backend::Backend& Session()
    {
        session = std::make_unique<backend::RuleLayer>(store);
        return *session;
    }
};

struct LoopbackRules {
    SqliteRules sqlite;
    std::unique_ptr<backend::CloudServer> server;
    std::unique_ptr<backend::HttpBackend> client;
    ~LoopbackRules()
    {
        client.reset();
        server.reset();
    }
    void Put(const char* collection, const char* id, json doc) { sqlite.Put(collection, id, std::move(doc)); }
    void SetClock(int64_t t) { sqlite.SetClock(t); }
    backend::Backend& Session()
    {
        server = std::make_unique<backend::CloudServer>(sqlite.store, backend::CloudServer::Options{true});
        const int port = server->Start(0);
        EXPECT_GT(port, 0);
        client = std::make_unique<backend::HttpBackend>(backend::HttpBackend::Address{"127.0.0.1", port}, "");
        return *client;
    }
};

template <class T>
T Done(engine::Task<T> task)
{
    EXPECT_TRUE(task.IsCompleted());
    return task.Result();
}

template <class Fixture>
class MailExpiryOnEveryStore : public ::testing::Test {
protected:
    engine::Engine eng;
    Fixture fixture;
    backend::Backend* session = nullptr;

    void SetUp() override
    {
        fixture.SetClock(kNow);
        fixture.Put("user_info", "p", {{"user_name", kPlayer}, {"uuid", 11}, {"infoId", 101}});
        fixture.Put("user_statuses", "s", backend::RuleLayer::InitialStatus(11));
        // 1 ended a second ago; 2 ends this second; 3 ended but has no limit;
        // 4 is the player's own and ended; 5 has an ended and a live revision.
        fixture.Put("mail_boxes", "m1", Mail(1, 20251231235959, 1, 0));
        fixture.Put("mail_boxes", "m2", Mail(2, 20260101000000, 1, 0));
        fixture.Put("mail_boxes", "m3", Mail(3, 20251231235959, 0, 0));
        fixture.Put("mail_boxes", "m4", Mail(4, 20251201000000, 1, 101));
        fixture.Put("mail_boxes", "m5a", Mail(5, 20251201000000, 1, 0));
        fixture.Put("mail_boxes", "m5b", Mail(5, 20371230185959, 1, 0));
        session = &fixture.Session();
        ASSERT_EQ(Done(session->Query("user_info", {{"user_name", kPlayer}})).documents.size(), 1u);
    }

    static json Mail(int id, int64_t end, int limit, int64_t to)
    {
        return {{"app_ver", 10700},     {"data_ver", 1},     {"id", id},        {"start_time", 20240101000000},
                {"end_time", end},      {"limit", limit},    {"category", 2},   {"user_info_id", to},
                {"items", {804100001}}, {"item_nums", {10}}, {"titles", {"t"}}, {"messages", {"m"}}};
    }

    Outcome Write(json fields) { return Done(session->Update({"user_statuses", "s"}, std::move(fields))); }
    json Stored() { return Done(session->Get({"user_statuses", "s"})).document; }
};

using RuleStores = ::testing::Types<MemoryRules, SqliteRules, LoopbackRules>;
class RuleStoreNames {
public:
    template <class T>
    static std::string GetName(int)
    {
        return std::is_same_v<T, MemoryRules> ? "InMemory" : std::is_same_v<T, SqliteRules> ? "Sqlite" : "Loopback";
    }
};
TYPED_TEST_SUITE(MailExpiryOnEveryStore, RuleStores, RuleStoreNames);

TYPED_TEST(MailExpiryOnEveryStore, TheStoreRefusesTheCrystalsOfAMailPastItsEndAndGivesTheLiveOnes)
{
    struct Case {
        const char* what;
        int id;
        Outcome expected;
    };
    const Case cases[] = {
        {"ended a second ago", 1, Outcome::Refused},
        {"ends this very second", 2, Outcome::Ok},
        {"ended, without a limit", 3, Outcome::Ok},
        {"the player's own, ended", 4, Outcome::Refused},
        {"an ended revision beside a live one", 5, Outcome::Ok},
    };
    json list = json::array();
    for (const Case& c : cases) {
        // The read flag alone is never refused.
        json read = list;
        read.push_back(std::to_string(c.id) + "_1_0_0");
        ASSERT_EQ(this->Write({{"mail_list", read}}), Outcome::Ok) << c.what;
        json received = list;
        received.push_back(std::to_string(c.id) + "_1_1_0");
        EXPECT_EQ(this->Write({{"mail_list", received}, {"item_list", {"804100001_10"}}}), c.expected) << c.what;
        list = c.expected == Outcome::Ok ? received : read;
    }
    EXPECT_EQ(this->Stored().at("mail_list"), list);
    // Deleting the refused mail still goes through.
    list[0] = "1_1_0_1";
    EXPECT_EQ(this->Write({{"mail_list", list}}), Outcome::Ok);
}

TYPED_TEST(MailExpiryOnEveryStore, AMailEndsByTheStoresClock)
{
    // Mail 4 ended a month ago by the store's clock: refused; with the
    // store's clock forty days back it is live.
    EXPECT_EQ(this->Write({{"mail_list", {"4_1_1_0"}}, {"item_list", {"804100001_10"}}}), Outcome::Refused);
    this->fixture.SetClock(kNow - 40 * 86400);
    EXPECT_EQ(this->Write({{"mail_list", {"4_1_1_0"}}, {"item_list", {"804100001_10"}}}), Outcome::Ok);
}

} // namespace
