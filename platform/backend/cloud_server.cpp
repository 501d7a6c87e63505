// The loopback server (see cloud_server.h).
//
//   1. Sessions and the request frame
//   2. Documents and transactions
//   3. Users, files, server time, analytics, transfer
//   4. Start and stop
#include "platform/backend/cloud_server.h"

#include <algorithm>
#include <limits>
#include <optional>

#include <httplib.h>
#include <openssl/rand.h>

#include "platform/backend/cloud_transport.h"
#include "platform/backend/wire.h"

namespace backend {

// ================================================================ 1. Sessions and the request frame

namespace {

constexpr const char* kAnonymousUsers = "anonymous_users";
// Above the largest file a read answers, so a bare store can hold one that
// is refused on reading; the rules refuse larger writes themselves.
constexpr size_t kMaxRequest = 2 * kMaxFileRead + (1 << 20);

std::optional<std::string> RandomToken()
{
    unsigned char raw[16];
    if (RAND_bytes(raw, sizeof raw) != 1) {
        return std::nullopt;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string token;
    for (unsigned char b : raw) {
        token.push_back(kHex[b >> 4]);
        token.push_back(kHex[b & 15]);
    }
    return token;
}

// The result of a task that answered within the call; none when it waits
// (a store that answers later is no store for this server).
template <class T>
std::optional<T> Settled(engine::Task<T>& task)
{
    if (!task.IsCompleted()) {
        return std::nullopt;
    }
    try {
        return task.Result();
    } catch (...) {
        return std::nullopt;
    }
}

nlohmann::json Answer(Outcome outcome) { return {{"outcome", wire::OutcomeName(outcome)}}; }

// The session token of the request the serving thread is handling (the
// sign-in counts its new users by session).
thread_local const std::string* t_Token = nullptr;

} // namespace

CloudServer::CloudServer(std::shared_ptr<Backend> store, Options options)
    : m_Store(std::move(store))
    , m_Options(options)
    , m_Server(std::make_unique<BoundedServer>([&] {
        TransportLimits limits = options.transport;
        if (limits.maxBodyBytes == 0) {
            limits.maxBodyBytes = kMaxRequest;
        }
        return limits;
    }()))
{
    Route();
}

CloudServer::~CloudServer() { Stop(); }

std::shared_ptr<Backend> CloudServer::SessionOf(const std::string& token)
{
    std::lock_guard lock(m_SessionsLock);
    const auto it = m_Sessions.find(token);
    if (it == m_Sessions.end()) {
        return nullptr;
    }
    const int64_t now = m_Rules->Now();
    if (now - it->second.lastUsed > kSessionIdleSeconds) {
        m_Sessions.erase(it);
        return nullptr;
    }
    it->second.lastUsed = now;
    return it->second.backend;
}

namespace {

// The account a session is bound to; empty for none (or no rules).
std::string AccountOf(const std::shared_ptr<Backend>& session)
{
    const auto* rules = dynamic_cast<const RuleLayer*>(session.get());
    return rules && rules->Session() ? rules->Session()->userName : std::string();
}

} // namespace

bool CloudServer::OpenSession(const std::string& token, std::shared_ptr<Backend> session)
{
    std::lock_guard lock(m_SessionsLock);
    const int64_t now = m_Rules->Now();
    std::erase_if(m_Sessions, [now](const auto& entry) { return now - entry.second.lastUsed > kSessionIdleSeconds; });
    // Full: a session bound to no account ends first (a flood of new
    // sessions only ends its own kind), then one whose player was away
    // longest; a player active within kActiveSeconds never loses its session,
    // so with only those left the new session is refused.
    while (m_Sessions.size() >= kMaxSessions) {
        auto oldest = m_Sessions.end();
        bool oldestBound = true;
        for (auto it = m_Sessions.begin(); it != m_Sessions.end(); ++it) {
            const bool bound = !it->second.account.empty();
            if (bound && now - it->second.lastUsed <= kActiveSeconds) {
                continue;
            }
            if (oldest == m_Sessions.end() || (oldestBound && !bound) ||
                (oldestBound == bound && it->second.lastUsed < oldest->second.lastUsed)) {
                oldest = it;
                oldestBound = bound;
            }
        }
        if (oldest == m_Sessions.end()) {
            return false;
        }
        m_Sessions.erase(oldest);
    }
    m_Sessions[token] = Live{std::move(session), now, {}, 0};
    return true;
}

void CloudServer::NoteAccount(const std::string& token)
{
    std::lock_guard lock(m_SessionsLock);
    const auto it = m_Sessions.find(token);
    if (it == m_Sessions.end()) {
        return;
    }
    std::string account = AccountOf(it->second.backend);
    if (account == it->second.account) {
        return;
    }
    it->second.account = std::move(account);
    if (it->second.account.empty()) {
        return;
    }
    // An account holds at most kSessionsPerAccount: a client that opens more
    // ends its own oldest, never another player's.
    std::vector<std::map<std::string, Live>::iterator> own;
    for (auto other = m_Sessions.begin(); other != m_Sessions.end(); ++other) {
        if (other != it && other->second.account == it->second.account) {
            own.push_back(other);
        }
    }
    std::sort(own.begin(), own.end(),
              [](const auto& a, const auto& b) { return a->second.lastUsed < b->second.lastUsed; });
    for (size_t i = 0; i + kSessionsPerAccount <= own.size(); ++i) {
        m_Sessions.erase(own[i]);
    }
}

bool CloudServer::AllowNewUser(const std::string& token)
{
    std::lock_guard lock(m_SessionsLock);
    const auto it = m_Sessions.find(token);
    const int64_t now = m_Rules->Now();
    while (!m_NewUsers.empty() && m_NewUsers.front() <= now - kNewUsersWindowSeconds) {
        m_NewUsers.pop_front();
    }
    // One new anonymous user a session (an installation signs in once, and
    // keeps its user) and kNewUsersPerWindow for all.
    if (it == m_Sessions.end() || it->second.usersMade >= 1 || m_NewUsers.size() >= kNewUsersPerWindow) {
        return false;
    }
    ++it->second.usersMade;
    m_NewUsers.push_back(now);
    return true;
}

size_t CloudServer::LiveSessions()
{
    std::lock_guard lock(m_SessionsLock);
    return m_Sessions.size();
}

CloudServer::Reply CloudServer::Handle(const Request& request)
{
    Reply reply;
    if (request.route == "/v1/session") {
        const auto token = RandomToken();
        if (!token) {
            reply.status = 503;
            return reply;
        }
        if (!OpenSession(*token, m_Options.rules ? std::make_shared<RuleLayer>(m_Store, m_Rules) : m_Store)) {
            reply.status = 503; // every session is an active player's
            return reply;
        }
        reply.body = nlohmann::json{{"session", *token}}.dump();
        return reply;
    }
    // The server-time address: no session, the store's clock as plain text.
    if (request.route == "/v1/time") {
        std::lock_guard lock(m_Work);
        auto task = m_Store->GetServerTime();
        const auto time = Settled(task);
        if (!time || !time->answered) {
            reply.status = 503;
            return reply;
        }
        reply.status = time->status;
        reply.body = time->body;
        reply.contentType = "text/plain";
        return reply;
    }
    const bool file = request.route == "/v1/file/put" || request.route == "/v1/file/get";
    const auto operation = m_Operations.find(request.route);
    if (!file && operation == m_Operations.end()) {
        reply.status = 404;
        return reply;
    }
    const auto session = SessionOf(request.session);
    if (!session) {
        reply.status = 401;
        return reply;
    }
    if (file) {
        if (!request.name || request.name->size() > wire::kMaxName) {
            reply.status = 400;
            return reply;
        }
        std::lock_guard lock(m_Work);
        if (request.route == "/v1/file/put") {
            auto task = session->PutFile(*request.name, Bytes(request.body.begin(), request.body.end()));
            reply.body = Answer(Settled(task).value_or(Outcome::Unavailable)).dump();
            return reply;
        }
        auto task = session->GetFile(*request.name);
        const auto read = Settled(task);
        const Outcome outcome = read ? read->outcome : Outcome::Unavailable;
        reply.outcome = wire::OutcomeName(outcome);
        reply.contentType = "application/octet-stream";
        if (outcome == Outcome::Ok) {
            reply.body.assign(read->bytes.begin(), read->bytes.end());
        }
        return reply;
    }
    // Bounded before it is used: its size and nesting, then its form.
    const auto body = wire::ParseRequest(request.body);
    if (!body) {
        reply.status = 400;
        return reply;
    }
    std::optional<nlohmann::json> answer;
    {
        std::lock_guard lock(m_Work);
        t_Token = &request.session;
        answer = operation->second(*session, *body);
        t_Token = nullptr;
        NoteAccount(request.session);
    }
    if (!answer) {
        reply.status = 400;
        return reply;
    }
    reply.body = answer->dump();
    return reply;
}

void CloudServer::Route()
{
    m_Server->set_payload_max_length(kMaxRequest);
    m_Server->set_tcp_nodelay(true);

    // Every JSON operation: a known session, a body within the bounds that
    // parses, one operation at a time against the store; a malformed request
    // is 400 (see Handle).
    auto json = [this](const char* route, Operation operation) { m_Operations[route] = std::move(operation); };

    // ================================================================ 2. Documents and transactions

    json("/v1/dependencies", [](Backend& session, const nlohmann::json&) -> std::optional<nlohmann::json> {
        return nlohmann::json{{"status", session.CheckDependencies()}};
    });

    json("/v1/get", [](Backend& session, const nlohmann::json& body) -> std::optional<nlohmann::json> {
        const auto path = wire::ParsePath(body);
        if (!path) {
            return std::nullopt;
        }
        auto task = session.Get(*path);
        const auto read = Settled(task);
        if (!read) {
            return Answer(Outcome::Unavailable);
        }
        auto answer = Answer(read->outcome);
        if (read->outcome == Outcome::Ok) {
            answer["document"] = read->document;
        }
        return answer;
    });

    json("/v1/set", [](Backend& session, const nlohmann::json& body) -> std::optional<nlohmann::json> {
        const auto path = wire::ParsePath(body);
        if (!path || !body.contains("document")) {
            return std::nullopt;
        }
        auto task = session.Set(*path, body["document"]);
        return Answer(Settled(task).value_or(Outcome::Unavailable));
    });

    json("/v1/update", [](Backend& session, const nlohmann::json& body) -> std::optional<nlohmann::json> {
        const auto path = wire::ParsePath(body);
        if (!path || !body.contains("fields")) {
            return std::nullopt;
        }
        // A request id (optional; callers without one are answered as
        // before) makes the update one the store applies once.
        if (!body.contains("request_id")) {
            auto task = session.Update(*path, body["fields"]);
            return Answer(Settled(task).value_or(Outcome::Unavailable));
        }
        if (!body["request_id"].is_string()) {
            return std::nullopt;
        }
        auto task = session.UpdateOnce(*path, body["fields"], body["request_id"].get<std::string>());
        const auto once = Settled(task).value_or(OnceOutcome{Outcome::Unavailable, false});
        auto answer = Answer(once.outcome);
        answer["repeated"] = once.repeated;
        return answer;
    });

    json("/v1/add", [](Backend& session, const nlohmann::json& body) -> std::optional<nlohmann::json> {
        if (!body.contains("collection") || !body["collection"].is_string() || !body.contains("document")) {
            return std::nullopt;
        }
        auto task = session.Add(body["collection"].get<std::string>(), body["document"]);
        const auto added = Settled(task);
        if (!added) {
            return Answer(Outcome::Unavailable);
        }
        auto answer = Answer(added->outcome);
        answer["id"] = added->id;
        return answer;
    });

    json("/v1/select", [](Backend& session, const nlohmann::json& body) -> std::optional<nlohmann::json> {
        if (!body.contains("collection") || !body["collection"].is_string() || !body.contains("spec")) {
            return std::nullopt;
        }
        auto spec = wire::ParseSpec(body["spec"]);
        if (!spec) {
            return std::nullopt;
        }
        auto task = session.Select(body["collection"].get<std::string>(), std::move(*spec));
        const auto result = Settled(task);
        if (!result) {
            return Answer(Outcome::Unavailable);
        }
        auto answer = Answer(result->outcome);
        if (result->outcome == Outcome::Ok) {
            answer["documents"] = nlohmann::json::array();
            for (const auto& [id, document] : result->documents) {
                answer["documents"].push_back({id, document});
            }
        }
        return answer;
    });

    // A transaction the client ran: what its body read, to check, and what
    // it staged, to write. A read that no longer holds answers "stale" and
    // the client runs its body again; the session's rules see the staged
    // writes as they would see a body run here.
    json("/v1/commit", [](Backend& session, const nlohmann::json& body) -> std::optional<nlohmann::json> {
        struct Seen {
            DocumentPath path;
            bool found = false;
            Document document;
        };
        std::vector<Seen> reads;
        std::vector<std::pair<DocumentPath, Document>> writes;
        std::vector<std::pair<DocumentPath, Document>> creates;
        auto list = [&](const char* key) -> const nlohmann::json* {
            const auto it = body.find(key);
            return it != body.end() && it->is_array() ? &*it : nullptr;
        };
        const auto* readList = list("reads");
        const auto* writeList = list("writes");
        const auto* createList = list("creates");
        if (!readList || !writeList || !createList) {
            return std::nullopt;
        }
        for (const auto& r : *readList) {
            const auto path = wire::ParsePath(r);
            if (!path || !r.contains("found") || !r["found"].is_boolean()) {
                return std::nullopt;
            }
            reads.push_back({*path, r["found"].get<bool>(), r.value("document", Document())});
        }
        for (auto [from, to] : {std::pair{writeList, &writes}, std::pair{createList, &creates}}) {
            for (const auto& w : *from) {
                const auto path = wire::ParsePath(w);
                if (!path || !w.contains("document")) {
                    return std::nullopt;
                }
                to->emplace_back(*path, w["document"]);
            }
        }
        bool stale = false;
        auto task = session.RunTransaction([&](Transaction& tx) {
            stale = false;
            for (const auto& seen : reads) {
                // A read the session may not make ends the commit: it tells
                // nothing of the document, not even whether it is there.
                const auto now = tx.Get(seen.path);
                if (now.outcome == Outcome::Refused) {
                    return false;
                }
                const bool found = now.outcome == Outcome::Ok;
                if ((now.outcome != Outcome::Ok && now.outcome != Outcome::NotFound) || found != seen.found ||
                    (found && now.document != seen.document)) {
                    stale = true;
                    return false;
                }
            }
            // A create lands only where nothing is; where the session may
            // not read, the rules check the place when they check the writes.
            for (const auto& [path, document] : creates) {
                const auto there = tx.Get(path).outcome;
                if (there == Outcome::Ok || there == Outcome::Unavailable) {
                    stale = true;
                    return false;
                }
                tx.Set(path, document);
            }
            for (const auto& [path, document] : writes) {
                tx.Set(path, document);
            }
            return true;
        });
        auto answer = Answer(Settled(task).value_or(Outcome::Unavailable));
        answer["stale"] = stale;
        return answer;
    });

    // ================================================================ 3. Users, files, server time, analytics,
    // transfer

    // One anonymous user per installation: the client names the one it kept,
    // and a name the server never gave out gets a new user.
    json("/v1/sign-in", [this](Backend&, const nlohmann::json& body) -> std::optional<nlohmann::json> {
        if (body.contains("user") && body["user"].is_string() &&
            body["user"].get_ref<const std::string&>().size() <= wire::kMaxName) {
            auto known = m_Store->Get({kAnonymousUsers, body["user"].get<std::string>()});
            const auto read = Settled(known);
            if (!read || (read->outcome != Outcome::Ok && read->outcome != Outcome::NotFound)) {
                return Answer(Outcome::Unavailable);
            }
            if (read->outcome == Outcome::Ok) {
                auto answer = Answer(Outcome::Ok);
                answer["user"] = body["user"];
                return answer;
            }
        }
        if (!t_Token || !AllowNewUser(*t_Token)) {
            return Answer(Outcome::Refused);
        }
        const auto token = RandomToken();
        if (!token) {
            return Answer(Outcome::Unavailable);
        }
        const std::string user = "anon-" + *token;
        auto stored = m_Store->Set({kAnonymousUsers, user}, {{"created", true}});
        const Outcome outcome = Settled(stored).value_or(Outcome::Unavailable);
        if (outcome != Outcome::Ok) {
            return Answer(outcome);
        }
        auto answer = Answer(Outcome::Ok);
        answer["user"] = user;
        return answer;
    });

    json("/v1/event", [](Backend& session, const nlohmann::json& body) -> std::optional<nlohmann::json> {
        if (!body.contains("name") || !body["name"].is_string()) {
            return std::nullopt;
        }
        AnalyticsEvent event;
        event.name = body["name"].get<std::string>();
        try {
            event.text = body.value("text", std::map<std::string, std::string>{});
        } catch (const nlohmann::json::exception&) {
            return std::nullopt;
        }
        // Numbers are 64-bit integers: a fraction or a value past the range
        // is refused, never cut to fit.
        if (const auto numbers = body.find("numbers"); numbers != body.end()) {
            if (!numbers->is_object()) {
                return std::nullopt;
            }
            for (const auto& [key, value] : numbers->items()) {
                if (!value.is_number_integer() ||
                    (value.is_number_unsigned() &&
                     value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))) {
                    return std::nullopt;
                }
                event.numbers[key] = value.get<int64_t>();
            }
        }
        if (!RuleLayer::EventWithinBounds(event)) {
            return std::nullopt;
        }
        session.LogEvent(std::move(event));
        return Answer(Outcome::Ok);
    });

    json("/v1/transfer/complete", [](Backend& session, const nlohmann::json& body) -> std::optional<nlohmann::json> {
        const auto path = wire::ParsePath(body);
        if (!path) {
            return std::nullopt;
        }
        auto task = session.CompleteTransfer(*path);
        return Answer(Settled(task).value_or(Outcome::Unavailable));
    });

    // The transport: every route through Handle.
    const auto serve = [this](const std::string& route) {
        return [this, route](const httplib::Request& request, httplib::Response& response) {
            Request in{route, request.get_header_value(wire::kSessionHeader),
                       request.has_param("name") ? std::optional(request.get_param_value("name")) : std::nullopt,
                       request.body};
            Reply out = Handle(in);
            response.status = out.status;
            if (!out.outcome.empty()) {
                response.set_header(wire::kOutcomeHeader, out.outcome);
            }
            if (out.status == 200 || !out.body.empty()) {
                response.set_content(std::move(out.body), out.contentType);
            }
        };
    };
    for (const auto& [route, operation] : m_Operations) {
        m_Server->Post(route, serve(route));
    }
    for (const char* route : {"/v1/session", "/v1/file/put", "/v1/file/get"}) {
        m_Server->Post(route, serve(route));
    }
    m_Server->Get("/v1/time", serve("/v1/time"));
}

// ================================================================ 4. Start and stop

int CloudServer::Start(int port)
{
    if (m_Thread.joinable()) {
        return m_Port;
    }
    // Loopback only: the store answers this machine's clients, never the network.
    if (port == 0) {
        m_Port = m_Server->bind_to_any_port("127.0.0.1");
    } else {
        m_Port = m_Server->bind_to_port("127.0.0.1", port) ? port : -1;
    }
    if (m_Port <= 0) {
        m_Port = -1;
        return -1;
    }
    if (!m_Server->StartTransport()) {
        m_Port = -1;
        return -1;
    }
    m_Thread = std::thread([this] { m_Server->listen_after_bind(); });
    while (!m_Server->is_running() && m_Thread.joinable()) {
        std::this_thread::yield();
    }
    return m_Port;
}

TransportCounts CloudServer::Transport() { return m_Server->Counted(); }

void CloudServer::Stop()
{
    if (m_Thread.joinable()) {
        m_Server->stop();
        m_Thread.join();
    }
    m_Server->StopTransport();
    std::lock_guard lock(m_SessionsLock);
    m_Sessions.clear();
}

} // namespace backend
