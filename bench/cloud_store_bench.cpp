// 1,000 guarded status writes through the connection on the embedded store,
// against the same 1,000 document writes as plain SQLite transactions
// (BEGIN IMMEDIATE, one UPDATE of the document's text, COMMIT) on a database
// of the same settings, in the same run.
//
// A guarded write does more than its update: the server-time request, the
// maintenance query, the migration gate (no account cached here, so no
// query), the candidate document's parse, the read-modify-write of the
// update and the model's re-parse. The aim: embedded within 3x plain.
//
// The same guarded writes through a loopback vesk-cloud server (in this
// process, on its own threads) show what the JSON over HTTP adds.
//
// Eight clients at once: eight threads, each with its own client of one
// loopback server, each raising a shared counter document by one in a
// read-modify-write transaction, 125 times (1,000 in all); every run checks
// that the counter rose by exactly 1,000 (no lost update) and reports the
// body re-runs the conflicts caused. Its baselines in the same run: the same
// transactions by eight threads on one embedded store, and eight plain SQLite
// connections doing BEGIN IMMEDIATE, UPDATE ... + 1, COMMIT.
//
// Run: build/bench/cloud_store_bench (a RelWithDebInfo build).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cloud/connection.h"
#include "platform/backend/cloud_server.h"
#include "platform/backend/http_backend.h"
#include "platform/backend/sqlite_backend.h"
#include "platform/engine/engine.h"

namespace {

constexpr int kWrites = 1000;

std::filesystem::path NewFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vesk-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
    return pattern;
}

// Registers a player through the installed store, as the game does after its
// log-in, then times kWrites guarded status writes an iteration; every
// operation the store refused or left unanswered counts as a failure.
void RegisterAndWriteStatus(benchmark::State& state)
{
    int failures = 0;
    // A registered player, as the game writes after its log-in.
    auto registration = Connection::CreateUserAndLoginAsync(nullptr,
                                                            [&failures](const ConnectionResponse&) { ++failures; });
    if (!registration.IsCompleted()) {
        ++failures;
    }
    for (auto _ : state) {
        for (int i = 0; i < kWrites; ++i) {
            auto write = Connection::SetBirthday(20000101 + i % 28, nullptr,
                                                 [&failures](const ConnectionResponse&) { ++failures; });
            if (!write.IsCompleted()) {
                ++failures;
            }
        }
    }
    state.counters["failures"] = failures;
}

void GuardedStatusWrites(benchmark::State& state)
{
    engine::Engine eng;
    const auto folder = NewFolder();
    std::shared_ptr<backend::SqliteBackend> store = backend::SqliteBackend::Open((folder / "cloud.db").string());
    backend::PrepareForAccounts(*store);
    Connection::ResetForTesting();
    Connection::SetBackend(store);
    RegisterAndWriteStatus(state);
    Connection::ResetForTesting();
    store.reset();
    std::filesystem::remove_all(folder);
}

void GuardedStatusWritesThroughTheServer(benchmark::State& state)
{
    engine::Engine eng;
    const auto folder = NewFolder();
    std::shared_ptr<backend::SqliteBackend> store = backend::SqliteBackend::Open((folder / "cloud.db").string());
    backend::PrepareForAccounts(*store);
    // The server runs the access rules, as vesk-cloud does.
    backend::CloudServer server(store, {true});
    const int port = server.Start(0);
    auto client = std::make_shared<backend::HttpBackend>(backend::HttpBackend::Address{"127.0.0.1", port},
                                                         (folder / "cloud_user").string());
    Connection::ResetForTesting();
    Connection::SetSessionBackend(client);
    RegisterAndWriteStatus(state);
    Connection::ResetForTesting();
    client.reset();
    server.Stop();
    store.reset();
    std::filesystem::remove_all(folder);
}

// ---- eight clients at once ------------------------------------------------------------

constexpr int kClients = 8;
constexpr int kRaisesPerClient = kWrites / kClients;
const backend::DocumentPath kCounter{"counters", "shared"};

// One raise of the counter as a transaction on `store`; false when it
// could not be made (Conflict after its re-runs counts as not made).
using RaiseFn = std::function<backend::Outcome(const backend::TransactionBody&)>;

backend::TransactionBody Raise()
{
    return [](backend::Transaction& tx) {
        const auto read = tx.Get(kCounter);
        if (read.outcome != backend::Outcome::Ok) {
            return false;
        }
        tx.Set(kCounter, {{"value", read.document.at("value").get<int64_t>() + 1}});
        return true;
    };
}

// Runs the clients, each retrying a raise that ended in Conflict; the
// number of raises that failed otherwise.
int RunClients(const std::vector<RaiseFn>& clients, std::atomic<int64_t>& conflicts)
{
    std::atomic<int> failed = 0;
    std::vector<std::thread> threads;
    for (const auto& run : clients) {
        threads.emplace_back([&run, &failed, &conflicts] {
            const auto body = Raise();
            for (int i = 0; i < kRaisesPerClient; ++i) {
                backend::Outcome outcome = run(body);
                while (outcome == backend::Outcome::Conflict) {
                    ++conflicts;
                    outcome = run(body);
                }
                if (outcome != backend::Outcome::Ok) {
                    ++failed;
                }
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    return failed;
}

int64_t CounterValue(backend::SqliteBackend& store)
{
    const auto read = store.GetNow(kCounter);
    return read.outcome == backend::Outcome::Ok ? read.document.at("value").get<int64_t>() : -1;
}

void EightClientsThroughTheServer(benchmark::State& state)
{
    const auto folder = NewFolder();
    std::shared_ptr<backend::SqliteBackend> store = backend::SqliteBackend::Open((folder / "cloud.db").string());
    store->SetNow(kCounter, {{"value", 0}});
    backend::CloudServer server(store, {false});
    const int port = server.Start(0);
    std::vector<std::unique_ptr<backend::HttpBackend>> clients;
    std::vector<RaiseFn> runs;
    for (int c = 0; c < kClients; ++c) {
        clients.push_back(std::make_unique<backend::HttpBackend>(backend::HttpBackend::Address{"127.0.0.1", port}, ""));
        auto* client = clients.back().get();
        runs.push_back([client](const backend::TransactionBody& body) { return client->RunTransactionNow(body); });
    }
    std::atomic<int64_t> conflicts = 0;
    int64_t lost = 0;
    int failed = 0;
    for (auto _ : state) {
        const int64_t before = CounterValue(*store);
        failed += RunClients(runs, conflicts);
        lost += before + kClients * kRaisesPerClient - CounterValue(*store);
    }
    int64_t reruns = 0;
    for (const auto& client : clients) {
        reruns += client->Reruns();
    }
    state.counters["lost_updates"] = static_cast<double>(lost);
    state.counters["failed"] = failed;
    state.counters["reruns"] = benchmark::Counter(static_cast<double>(reruns), benchmark::Counter::kAvgIterations);
    state.counters["conflicts"] = benchmark::Counter(static_cast<double>(conflicts.load()),
                                                     benchmark::Counter::kAvgIterations);
    if (lost != 0 || failed != 0) {
        state.SkipWithError("an update was lost or failed");
    }
    clients.clear();
    server.Stop();
    store.reset();
    std::filesystem::remove_all(folder);
}

void EightThreadsOnTheEmbeddedStore(benchmark::State& state)
{
    const auto folder = NewFolder();
    std::shared_ptr<backend::SqliteBackend> store = backend::SqliteBackend::Open((folder / "cloud.db").string());
    store->SetNow(kCounter, {{"value", 0}});
    std::vector<RaiseFn> runs(
        kClients, [&store](const backend::TransactionBody& body) { return store->RunTransactionNow(body); });
    std::atomic<int64_t> conflicts = 0;
    int64_t lost = 0;
    for (auto _ : state) {
        const int64_t before = CounterValue(*store);
        RunClients(runs, conflicts);
        lost += before + kClients * kRaisesPerClient - CounterValue(*store);
    }
    state.counters["lost_updates"] = static_cast<double>(lost);
    store.reset();
    std::filesystem::remove_all(folder);
}

void EightPlainSqliteConnections(benchmark::State& state)
{
    const auto folder = NewFolder();
    const std::string path = (folder / "plain.db").string();
    {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; CREATE TABLE counters(id TEXT PRIMARY KEY, value INTEGER);"
                     "INSERT INTO counters VALUES('shared', 0);",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    for (auto _ : state) {
        std::vector<std::thread> threads;
        for (int c = 0; c < kClients; ++c) {
            threads.emplace_back([&path] {
                sqlite3* db = nullptr;
                sqlite3_open(path.c_str(), &db);
                sqlite3_busy_timeout(db, 5000);
                sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
                for (int i = 0; i < kRaisesPerClient; ++i) {
                    sqlite3_exec(db,
                                 "BEGIN IMMEDIATE; UPDATE counters SET value = value + 1 WHERE id = 'shared'; COMMIT;",
                                 nullptr, nullptr, nullptr);
                }
                sqlite3_close(db);
            });
        }
        for (auto& t : threads) {
            t.join();
        }
    }
    std::filesystem::remove_all(folder);
}

void PlainSqliteTransactions(benchmark::State& state)
{
    const auto folder = NewFolder();
    sqlite3* db = nullptr;
    sqlite3_open((folder / "plain.db").string().c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE documents(collection TEXT, id TEXT, body TEXT, version INTEGER,"
                 " PRIMARY KEY(collection, id)) WITHOUT ROWID;",
                 nullptr, nullptr, nullptr);
    const std::string body = Connection::NewPlayerStatusDocument().dump();
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO documents VALUES('user_statuses', 'p', ?1, 1)", -1, &insert, nullptr);
    sqlite3_bind_text(insert, 1, body.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_finalize(insert);
    for (auto _ : state) {
        for (int i = 0; i < kWrites; ++i) {
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            sqlite3_stmt* update = nullptr;
            sqlite3_prepare_v2(db,
                               "UPDATE documents SET body = ?1, version = version + 1"
                               " WHERE collection = 'user_statuses' AND id = 'p'",
                               -1, &update, nullptr);
            sqlite3_bind_text(update, 1, body.c_str(), -1, SQLITE_STATIC);
            sqlite3_step(update);
            sqlite3_finalize(update);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
    }
    sqlite3_close(db);
    std::filesystem::remove_all(folder);
}

BENCHMARK(GuardedStatusWrites)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSqliteTransactions)->Unit(benchmark::kMillisecond);
BENCHMARK(GuardedStatusWritesThroughTheServer)->Unit(benchmark::kMillisecond);
BENCHMARK(EightClientsThroughTheServer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EightThreadsOnTheEmbeddedStore)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EightPlainSqliteConnections)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
