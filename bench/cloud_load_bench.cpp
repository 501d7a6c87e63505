// Honest players of one loopback vesk-cloud server (in this process, on its
// own threads) beside clients that mean harm, against the same players with
// the server to themselves, in one run and in turns.
//
// Each honest player (kHonest threads, each with the game's own client, a
// registered account and a session of its own) reads its status document
// by its player number and writes one field of it, over and over; every
// request's latency is kept. The store also holds kHeavy accounts whose
// statuses are as large as the rules let them grow (about 125 KB), so a
// query that read every status would show.
//
// The turns, kRounds times each, one after the other:
// - quiet: the honest players alone;
// - held: beside kIdle connections that never send a byte and kSlow that
//   send a request's header a byte at a time (each reconnects as soon as the
//   server closes it);
// - flood: held, and kFlooders threads asking as fast as they can for new
//   sessions, anonymous users, analytics events and oversized status writes.
// Reported: the honest players' median latency in each kind of turn and the
// ratios to quiet (the aim: held within 2x quiet), the requests that failed,
// the connections the server refused or closed at a deadline, and how much
// the store grew over the floods (bytes of the database and its log, rows
// of analytics and users).
//
// Run: build/bench/cloud_load_bench (a RelWithDebInfo build).
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "platform/backend/cloud_server.h"
#include "platform/backend/http_backend.h"
#include "platform/backend/rule_layer.h"
#include "platform/backend/sqlite_backend.h"
#include "platform/backend/wire.h"

namespace {

constexpr int kHonest = 8;
constexpr int kHeavy = 40;
constexpr int kIdle = 300;
constexpr int kSlow = 40;
constexpr int kFlooders = 4;
constexpr int kRounds = 3;
constexpr auto kTurn = std::chrono::milliseconds(2500);

using Clock = std::chrono::steady_clock;

std::filesystem::path NewFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vesk-load-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
    return pattern;
}

std::string AccountName(int i)
{
    std::string name = "honest" + std::to_string(i);
    name.resize(16, 'x');
    return name;
}

int Connect(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    return fd;
}

// Holds `count` connections open until `stop`: idle ones send nothing,
// slow ones a byte of a request's header every `gap`. A connection the
// server closed is opened again.
void Hold(int port, int count, bool slow, const std::atomic<bool>& stop)
{
    static const std::string header = "POST /v1/select HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
    std::vector<int> fds(static_cast<size_t>(count));
    std::vector<size_t> sent(fds.size(), 0);
    for (auto& fd : fds) {
        fd = Connect(port);
    }
    auto next = Clock::now();
    while (!stop) {
        std::vector<pollfd> polls;
        for (int fd : fds) {
            polls.push_back({fd, POLLIN, 0});
        }
        ::poll(polls.data(), polls.size(), 50);
        const bool tick = Clock::now() >= next;
        for (size_t i = 0; i < fds.size(); ++i) {
            char sink[256];
            if ((polls[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && ::recv(fds[i], sink, sizeof sink, 0) <= 0) {
                ::close(fds[i]);
                fds[i] = Connect(port);
                sent[i] = 0;
                continue;
            }
            if (slow && tick) {
                const char byte = sent[i] < header.size() ? header[sent[i]] : 'x';
                if (::send(fds[i], &byte, 1, MSG_NOSIGNAL) == 1) {
                    ++sent[i];
                }
            }
        }
        if (tick) {
            next = Clock::now() + std::chrono::milliseconds(500);
        }
    }
    for (int fd : fds) {
        ::close(fd);
    }
}

// Asks as fast as it can for what costs the server the most to keep.
void Flood(int port, int which, const std::atomic<bool>& stop, const std::string& bigList)
{
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    client.set_read_timeout(5, 0);
    std::string session;
    while (!stop) {
        if (session.empty() || which == 0) {
            const auto reply = client.Post("/v1/session", "", "application/json");
            if (reply && reply->status == 200) {
                session = nlohmann::json::parse(reply->body, nullptr, false).value("session", "");
            }
        }
        const httplib::Headers headers = {{backend::wire::kSessionHeader, session}};
        switch (which) {
        case 1: client.Post("/v1/sign-in", headers, "{}", "application/json"); break;
        case 2:
            client.Post("/v1/event", headers, R"({"name":"rungame_result","numbers":{"noteNum":5}})",
                        "application/json");
            break;
        case 3: {
            // The first honest player's own status would need binding;
            // an unbound session is refused after reading the body.
            client.Post("/v1/update", headers, bigList, "application/json");
            break;
        }
        default: break;
        }
    }
}

struct Turn {
    std::vector<double> latencies; // microseconds
    int failures = 0;
};

double Median(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

int64_t StoreBytes(const std::filesystem::path& folder)
{
    int64_t bytes = 0;
    for (const char* name : {"cloud.db", "cloud.db-wal"}) {
        std::error_code error;
        const auto size = std::filesystem::file_size(folder / name, error);
        bytes += error ? 0 : static_cast<int64_t>(size);
    }
    return bytes;
}

void HonestPlayersBesideHostileClients(benchmark::State& state)
{
    const auto folder = NewFolder();
    std::shared_ptr<backend::SqliteBackend> store = backend::SqliteBackend::Open((folder / "cloud.db").string());
    backend::PrepareForAccounts(*store);
    // The heavy statuses, as a store of earlier runs may hold them.
    nlohmann::json heavy = backend::RuleLayer::InitialStatus(0);
    for (int list = 0; list < 7; ++list) {
        nlohmann::json entries = nlohmann::json::array();
        for (int e = 0; e < 280; ++e) {
            entries.push_back(std::string(60, static_cast<char>('1' + list)));
        }
        heavy[std::vector<const char*>{"item_list", "ad_movie_show_list", "free_exchange_list", "free_shop_list",
                                       "constant_item_list", "room_item_list", "login_bonus_list"}[list]] = entries;
    }
    for (int i = 0; i < kHeavy; ++i) {
        heavy["user_uuid"] = 5000 + i;
        store->SetNow({"user_statuses", "heavy" + std::to_string(i)}, heavy);
    }
    for (int i = 0; i < kHonest; ++i) {
        store->SetNow({"user_info", "h" + std::to_string(i)},
                      {{"user_name", AccountName(i)}, {"uuid", 100 + i}, {"infoId", 1000 + i}});
        store->SetNow({"user_statuses", "hs" + std::to_string(i)}, backend::RuleLayer::InitialStatus(100 + i));
    }
    backend::CloudServer server(store, {});
    const int port = server.Start(0);
    std::vector<std::unique_ptr<backend::HttpBackend>> players;
    for (int i = 0; i < kHonest; ++i) {
        players.push_back(std::make_unique<backend::HttpBackend>(backend::HttpBackend::Address{"127.0.0.1", port}, ""));
        players.back()->SelectNow("user_info", {{{"user_name", backend::Compare::Equal, AccountName(i)}}, {}});
    }
    nlohmann::json tooBig = nlohmann::json::array();
    for (int e = 0; e < 4096; ++e) {
        tooBig.push_back(std::string(64, '9'));
    }
    const std::string bigList =
        nlohmann::json{{"collection", "user_statuses"}, {"id", "hs0"}, {"fields", {{"item_list", tooBig}}}}.dump();

    const auto runTurn = [&](int kind) {
        std::atomic<bool> stop = false;
        std::vector<std::thread> hostile;
        if (kind >= 1) {
            hostile.emplace_back([&] { Hold(port, kIdle, false, stop); });
            hostile.emplace_back([&] { Hold(port, kSlow, true, stop); });
            // Let the held connections open before the players start.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        if (kind >= 2) {
            for (int f = 0; f < kFlooders; ++f) {
                hostile.emplace_back([&, f] { Flood(port, f, stop, bigList); });
            }
        }
        std::vector<Turn> turns(kHonest);
        std::vector<std::thread> honest;
        const auto end = Clock::now() + kTurn;
        for (int i = 0; i < kHonest; ++i) {
            honest.emplace_back([&, i] {
                auto& player = *players[static_cast<size_t>(i)];
                int n = 0;
                while (Clock::now() < end) {
                    const auto start = Clock::now();
                    bool ok = false;
                    if (++n % 2 == 0) {
                        ok = player.UpdateNow({"user_statuses", "hs" + std::to_string(i)}, {{"power", n % 100}}) ==
                            backend::Outcome::Ok;
                    } else {
                        const auto read = player.SelectNow("user_statuses",
                                                           {{{"user_uuid", backend::Compare::Equal, 100 + i}}, {}});
                        ok = read.outcome == backend::Outcome::Ok && read.documents.size() == 1;
                    }
                    turns[static_cast<size_t>(i)].latencies.push_back(
                        std::chrono::duration<double, std::micro>(Clock::now() - start).count());
                    turns[static_cast<size_t>(i)].failures += ok ? 0 : 1;
                }
            });
        }
        for (auto& t : honest) {
            t.join();
        }
        stop = true;
        for (auto& t : hostile) {
            t.join();
        }
        Turn all;
        for (auto& t : turns) {
            all.latencies.insert(all.latencies.end(), t.latencies.begin(), t.latencies.end());
            all.failures += t.failures;
        }
        return all;
    };

    Turn kinds[3];
    int64_t floodGrowth = 0;
    size_t eventsBefore = 0;
    size_t usersBefore = 0;
    size_t eventsAfter = 0;
    size_t usersAfter = 0;
    for (auto _ : state) {
        eventsBefore = store->ReadEvents().size();
        usersBefore = store->SelectNow("anonymous_users", {}).documents.size();
        for (int round = 0; round < kRounds; ++round) {
            for (int kind = 0; kind < 3; ++kind) {
                const int64_t before = StoreBytes(folder);
                Turn turn = runTurn(kind);
                if (kind == 2) {
                    floodGrowth += StoreBytes(folder) - before;
                }
                kinds[kind].latencies.insert(kinds[kind].latencies.end(), turn.latencies.begin(), turn.latencies.end());
                kinds[kind].failures += turn.failures;
            }
        }
        eventsAfter = store->ReadEvents().size();
        usersAfter = store->SelectNow("anonymous_users", {}).documents.size();
    }
    const double quiet = Median(kinds[0].latencies);
    const double held = Median(kinds[1].latencies);
    const double flood = Median(kinds[2].latencies);
    const auto counts = server.Transport();
    state.counters["quiet_median_us"] = quiet;
    state.counters["held_median_us"] = held;
    state.counters["flood_median_us"] = flood;
    state.counters["held_over_quiet"] = quiet > 0 ? held / quiet : 0;
    state.counters["flood_over_quiet"] = quiet > 0 ? flood / quiet : 0;
    state.counters["honest_requests"] = static_cast<double>(kinds[0].latencies.size() + kinds[1].latencies.size() +
                                                            kinds[2].latencies.size());
    state.counters["honest_failures"] = kinds[0].failures + kinds[1].failures + kinds[2].failures;
    state.counters["refused"] = static_cast<double>(counts.refused);
    state.counters["timed_out"] = static_cast<double>(counts.timedOut);
    state.counters["idle_closed"] = static_cast<double>(counts.idleClosed);
    state.counters["flood_store_growth_kb"] = static_cast<double>(floodGrowth) / 1024.0;
    state.counters["events_written"] = static_cast<double>(eventsAfter - eventsBefore);
    state.counters["users_written"] = static_cast<double>(usersAfter - usersBefore);
    if (held > 2 * quiet) {
        state.SkipWithError("the honest players' median with the held connections is past 2x quiet");
    }
    players.clear();
    server.Stop();
    store.reset();
    std::filesystem::remove_all(folder);
}

BENCHMARK(HonestPlayersBesideHostileClients)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
