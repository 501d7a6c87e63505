#pragma once
// The loopback server behind `vesk-cloud`: serves one store to several game
// clients over JSON on HTTP, bound to 127.0.0.1 only. Each client opens a
// session and every operation of that session goes through its own access
// rules (a RuleLayer) on this side; the rules' shared state (claims, rate
// limits, transferred accounts) is one for all sessions.
//
// The engine's tasks are not made for several threads at once, so the
// server runs one request's store work at a time (the store serialises its
// writes anyway); requests are read and answered in parallel.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/backend/backend.h"
#include "platform/backend/rule_layer.h"

namespace httplib {
class Server;
}

namespace backend {

class CloudServer {
public:
    struct Options {
        // Off only for tests of the bare store's semantics and for a
        // developer's own machine: every session then reads and writes all.
        bool rules = true;
    };

    CloudServer(std::shared_ptr<Backend> store, Options options);
    ~CloudServer();
    CloudServer(const CloudServer&) = delete;
    CloudServer& operator=(const CloudServer&) = delete;

    // Binds 127.0.0.1:`port` (0: a free port) and serves on a thread of its
    // own; the port bound, or -1 when it cannot bind.
    int Start(int port);
    // Stops serving and waits for the serving thread; open sessions end.
    void Stop();
    int Port() const { return m_Port; }

    // The rules' shared state (tests set its clock).
    TransferRules& Rules() { return *m_Rules; }

private:
    void Route();
    // The session named by the request's header; null when none is known.
    std::shared_ptr<Backend> SessionOf(const std::string& token);

    std::shared_ptr<Backend> m_Store;
    Options m_Options;
    std::shared_ptr<TransferRules> m_Rules = std::make_shared<TransferRules>();
    std::unique_ptr<httplib::Server> m_Server;
    std::thread m_Thread;
    int m_Port = -1;
    std::mutex m_Work;
    std::mutex m_SessionsLock;
    std::map<std::string, std::shared_ptr<Backend>> m_Sessions;
};

} // namespace backend
