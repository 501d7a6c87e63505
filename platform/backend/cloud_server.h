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
//
// What the server takes is bounded before it is used: the request's size,
// a JSON body's nesting (scanned before it is parsed) and its names, then
// each operation's own fields through the rules. Sessions end when idle and
// are capped in number (see kSessionIdleSeconds).
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/backend/backend.h"
#include "platform/backend/rule_layer.h"
#include "platform/backend/transport_bounds.h"

namespace backend {

class BoundedServer;

class CloudServer {
public:
    struct Options {
        // Off only for tests of the bare store's semantics and for a
        // developer's own machine: every session then reads and writes all.
        bool rules = true;
        // The transport's bounds (see cloud_transport.h); tests narrow them.
        TransportLimits transport;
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

    // One request as the HTTP frame hands it over, and its answer. Handle is
    // the whole of the server's request handling but the transport: the
    // serving threads call it, and so do the tests and the fuzz target.
    struct Request {
        std::string route;               // "/v1/select", ...
        std::string session;             // the session header; empty when none
        std::optional<std::string> name; // the "name" parameter of the file routes
        std::string body;
    };
    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "application/json";
        // The file read's outcome header; empty for the other routes.
        std::string outcome;
    };
    Reply Handle(const Request& request);

    // What the transport did so far.
    TransportCounts Transport();

    // The rules' shared state (tests set its clock, which sessions use too).
    TransferRules& Rules() { return *m_Rules; }

    // A session unused for this long (seconds) ends; at most kMaxSessions
    // live at once. For a new one, a session bound to no account ends
    // first, then the one whose player was away longest; a session used
    // within kActiveSeconds by its player never ends for another, and with
    // only those left a new session is refused (503). An account holds at
    // most kSessionsPerAccount: binding one more ends its own oldest. A
    // client whose session ended opens a new one and binds it again unnoticed.
    static constexpr int64_t kSessionIdleSeconds = 1800;
    static constexpr int64_t kActiveSeconds = 300;
    static constexpr size_t kMaxSessions = 1024;
    static constexpr size_t kSessionsPerAccount = 4;
    size_t LiveSessions();
    // New anonymous users: one a session, kNewUsersPerWindow for all within
    // kNewUsersWindowSeconds (a sign-in past either is refused).
    static constexpr size_t kNewUsersPerWindow = 120;
    static constexpr int64_t kNewUsersWindowSeconds = 60;

private:
    struct Live {
        std::shared_ptr<Backend> backend;
        int64_t lastUsed = 0;
        // The account the session is bound to, as last seen.
        std::string account;
        int usersMade = 0;
    };
    // False when every live session is an active player's.
    bool OpenSession(const std::string& token, std::shared_ptr<Backend> session);
    // After an operation: the session's account, and that account's bound.
    void NoteAccount(const std::string& token);
    bool AllowNewUser(const std::string& token);
    void Route();
    using Operation = std::function<std::optional<nlohmann::json>(Backend&, const nlohmann::json&)>;
    // The JSON routes by their path.
    std::map<std::string, Operation> m_Operations;
    // The session named by the request's header; null when none is known.
    std::shared_ptr<Backend> SessionOf(const std::string& token);

    std::shared_ptr<Backend> m_Store;
    Options m_Options;
    std::shared_ptr<TransferRules> m_Rules = std::make_shared<TransferRules>();
    std::unique_ptr<BoundedServer> m_Server;
    std::thread m_Thread;
    int m_Port = -1;
    std::mutex m_Work;
    std::mutex m_SessionsLock;
    std::map<std::string, Live> m_Sessions;
    std::deque<int64_t> m_NewUsers;
};

} // namespace backend
