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
// Run: build/bench/cloud_store_bench (a RelWithDebInfo build).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "cloud/connection.h"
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

void GuardedStatusWrites(benchmark::State& state)
{
    engine::Engine eng;
    const auto folder = NewFolder();
    std::shared_ptr<backend::SqliteBackend> store = backend::SqliteBackend::Open((folder / "cloud.db").string());
    store->SetNow({"transaction", "counter"}, {{"value", 0}});
    Connection::ResetForTesting();
    Connection::SetBackend(store);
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
    Connection::ResetForTesting();
    store.reset();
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

} // namespace

BENCHMARK_MAIN();
