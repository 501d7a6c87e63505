// Fuzzing the loopback server's request handling with libFuzzer: the JSON
// wire reader, the bounds taken before a body is used, every route and the
// access rules behind it, over a small store of three players.
//
// An input is a request: its first line the route ("/v1/select", ...), its
// second line who sends it (a digit: 0 the owner, 1 another player, 2 a
// session never logged in, 3 a transferred account, 4 a forged session, 5 the
// owner's session asking for a file named by the third line), the rest the
// body. Each input must get an answer of a known status; a 200 answer of a
// JSON route must be a JSON object with an outcome; nothing another
// caller's request sends may change the owner's account or status. The
// server is made once; what the owner changes stays for the inputs after.
//
// Build and run, each command on one line (clang only; cloud_request_corpus_test.cpp replays the seeds
// through the same entry in every ordinary build):
//
//   CXX=clang++-14 CC=clang-14 cmake -S . -B build-fuzz -DVESK_FUZZ=ON -DCMAKE_BUILD_TYPE=Release
//   -DVESK_BUILD_BENCH=OFF
//       -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer"
//   cmake --build build-fuzz --target cloud_request_fuzz -j4
//   mkdir -p /tmp/cloud-corpus
//   build-fuzz/tests/platform/backend/cloud_request_fuzz /tmp/cloud-corpus tests/platform/backend/fuzz/corpus
//       -max_len=4096 -max_total_time=300
//
// (Release and AddressSanitizer only: clang 14 can neither write the debug
// information of the engine's coroutines nor build them under
// UndefinedBehaviorSanitizer; the asan preset replays the seeds under both.)
// Copy a crash's file into tests/platform/backend/fuzz/corpus/ once it is fixed.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/backend/cloud_server.h"
#include "platform/backend/rule_layer.h"
#include "platform/backend/sqlite_backend.h"
#include "platform/engine/engine.h"

namespace {

[[noreturn]] void Broken() { __builtin_trap(); }

struct World {
    engine::Engine eng;
    std::shared_ptr<backend::SqliteBackend> store;
    std::unique_ptr<backend::CloudServer> server;
    std::string sessions[4];
    nlohmann::json ownAccount = {{"user_name", "owner00000000000"}, {"uuid", 11}, {"infoId", 101}};
    std::filesystem::path path = std::filesystem::temp_directory_path() /
        ("vesk-cloud-fuzz-" + std::to_string(getpid()) + ".db");

    World()
    {
        std::filesystem::remove(path);
        store = backend::SqliteBackend::Open(path.string());
        if (!store) {
            Broken();
        }
        store->SetClock(1740801599);
        store->SetNow({"transaction", "counter"}, {{"value", 3}});
        store->SetNow({"user_info", "own"}, ownAccount);
        store->SetNow({"user_statuses", "s-own"}, backend::RuleLayer::InitialStatus(11));
        store->SetNow({"user_info", "other"}, {{"user_name", "other00000000000"}, {"uuid", 22}, {"infoId", 202}});
        store->SetNow({"user_statuses", "s-other"}, backend::RuleLayer::InitialStatus(22));
        store->SetNow({"user_info", "gone"}, {{"user_name", "gone000000000000"}, {"uuid", 33}, {"infoId", 303}});
        store->SetNow({"migrate_usernames", "m"}, {{"user_name", "gone000000000000"}, {"new_user_name", "n"}});
        store->SetNow({"savedata_migrations", "e-own"},
                      {{"previous_infoId", 101},
                       {"previous_uuid", 11},
                       {"previous_user_name", "owner00000000000"},
                       {"migration_code", "kX7pQ2mZ9r"},
                       {"code_generate_time", 1740801000},
                       {"migrate_complete", 0}});
        store->SetNow({"game_info", "g"}, {{"app_ver", 10700}, {"data_ver", 1}});
        server = std::make_unique<backend::CloudServer>(store, backend::CloudServer::Options{true});
        const char* names[4] = {"owner00000000000", "other00000000000", nullptr, "gone000000000000"};
        for (int i = 0; i < 4; ++i) {
            const auto opened = server->Handle({"/v1/session", "", std::nullopt, ""});
            sessions[i] = nlohmann::json::parse(opened.body).at("session").get<std::string>();
            if (names[i]) {
                const nlohmann::json login = {
                    {"collection", "user_info"},
                    {"spec", {{"all", {{{"field", "user_name"}, {"op", "=="}, {"value", names[i]}}}}}}};
                server->Handle({"/v1/select", sessions[i], std::nullopt, login.dump()});
            }
        }
    }
    ~World()
    {
        server.reset();
        store.reset();
        std::error_code ignored;
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(path.string() + suffix, ignored);
        }
    }
};

std::unique_ptr<World>& Slot()
{
    static std::unique_ptr<World> world;
    return world;
}

World& TheWorld()
{
    if (!Slot()) {
        Slot() = std::make_unique<World>();
    }
    return *Slot();
}

std::string_view Line(std::string_view& rest)
{
    const size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return line;
}

} // namespace

// Ends the server made for the inputs (the corpus replay calls it, so its
// engine and store do not outlive the test).
void EndCloudRequestFuzz() { Slot().reset(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    World& world = TheWorld();
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string route(Line(rest));
    const std::string_view who = Line(rest);
    const int actor = who.empty() ? 0 : (who[0] - '0');
    if (actor < 0 || actor > 5) {
        return 0;
    }
    backend::CloudServer::Request request;
    request.route = route;
    request.session = actor == 4 ? std::string("forged-session") : world.sessions[actor == 5 ? 0 : actor];
    if (actor == 5) {
        request.name = std::string(Line(rest));
    }
    request.body = std::string(rest);

    const auto beforeStatus = world.store->GetNow({"user_statuses", "s-own"});
    const auto reply = world.server->Handle(request);
    switch (reply.status) {
    case 200:
    case 400:
    case 401:
    case 404: break;
    case 503: break;
    default:
        if (route != "/v1/time") {
            Broken();
        }
    }
    const bool jsonRoute = route != "/v1/time" && route != "/v1/file/get";
    if (reply.status == 200 && jsonRoute) {
        const auto answer = nlohmann::json::parse(reply.body, nullptr, false);
        if (!answer.is_object() ||
            (route != "/v1/session" && route != "/v1/dependencies" && !answer.contains("outcome"))) {
            Broken();
        }
    }
    // The owner's account never changes over the wire; its status only by
    // the owner's own requests.
    if (world.store->GetNow({"user_info", "own"}).document != world.ownAccount) {
        Broken();
    }
    if (actor != 0 && actor != 5 && world.store->GetNow({"user_statuses", "s-own"}).document != beforeStatus.document) {
        Broken();
    }
    return 0;
}
