// vesk-cloud --db FILE --port N [--content FILE] [--no-rules]: serves the
// SQLite store in FILE (a new one set up for its first account, and given the
// operators' content once when --content names it) on http://127.0.0.1:N (0: a free
// port) until it is interrupted. The first line it prints names the address;
// clients then run `vesk --backend http://127.0.0.1:N`.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <pthread.h>

#include "platform/backend/cloud_server.h"
#include "platform/backend/operator_content.h"
#include "platform/backend/sqlite_backend.h"

namespace {

int Usage(const char* problem)
{
    std::fprintf(stderr,
                 "vesk-cloud: %s\n"
                 "usage: vesk-cloud --db FILE --port N [--content FILE] [--no-rules]\n"
                 "  --db FILE       the SQLite store (created when missing)\n"
                 "  --port N        the loopback port to serve on (0: a free one)\n"
                 "  --content FILE  the operators' content (assets/cloud/operator_content.json),\n"
                 "                  checked and loaded into a store that never had it\n"
                 "  --no-rules    serve the bare store without access rules (development only)\n",
                 problem);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string db;
    std::string content;
    int port = -1;
    bool rules = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--db" && i + 1 < argc) {
            db = argv[++i];
        } else if (a == "--port" && i + 1 < argc) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (end == argv[i] || *end != '\0' || value < 0 || value > 65535) {
                return Usage("--port takes a number from 0 to 65535");
            }
            port = static_cast<int>(value);
        } else if (a == "--content" && i + 1 < argc) {
            content = argv[++i];
        } else if (a == "--no-rules") {
            rules = false;
        } else {
            return Usage(("unknown or incomplete option " + a).c_str());
        }
    }
    if (db.empty() || port < 0) {
        return Usage("--db and --port are required");
    }

    // The signals that stop the server are taken by the waiting main thread
    // only; the serving threads inherit the mask.
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGINT);
    sigaddset(&stopping, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);

    std::string error;
    auto store = backend::SqliteBackend::Open(db, &error);
    if (!store) {
        std::fprintf(stderr, "vesk-cloud: the store %s cannot be opened: %s\n", db.c_str(), error.c_str());
        return 4;
    }
    // A new store is set up for registration as vesk sets up its embedded one.
    const backend::StoreSetup setup = backend::PrepareForAccounts(*store);
    if (setup == backend::StoreSetup::Unreadable || setup == backend::StoreSetup::Unwritable) {
        std::fprintf(stderr, "vesk-cloud: the store %s cannot be %s\n", db.c_str(),
                     setup == backend::StoreSetup::Unwritable ? "written" : "read");
        return 4;
    }
    std::string contentLine;
    if (!content.empty()) {
        const backend::SeedResult seeded = backend::LoadOperatorContentFile(*store, content);
        if (seeded.outcome == backend::SeedResult::Outcome::Failed) {
            std::fprintf(stderr, "vesk-cloud: the operator content %s cannot be used: %s\n", content.c_str(),
                         seeded.error.c_str());
            return 3;
        }
        contentLine = seeded.outcome == backend::SeedResult::Outcome::Loaded
            ? "loaded, " + std::to_string(seeded.documents) + " documents"
            : std::string("kept from an earlier start");
    }
    backend::CloudServer server(std::move(store), {rules});
    const int bound = server.Start(port);
    if (bound < 0) {
        std::fprintf(stderr, "vesk-cloud: cannot serve on 127.0.0.1:%d\n", port);
        return 5;
    }
    std::printf("vesk-cloud: serving %s on http://127.0.0.1:%d%s\n", db.c_str(), bound,
                rules ? "" : " without access rules");
    if (!contentLine.empty()) {
        std::printf("vesk-cloud: operator content %s\n", contentLine.c_str());
    }
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stopping, &signal);
    server.Stop();
    std::printf("vesk-cloud: stopped\n");
    return 0;
}
