// The loopback server (see cloud_server.h).
//
//   1. Sessions and the request frame
//   2. Documents and transactions
//   3. Users, files, server time, analytics, transfer
//   4. Start and stop
#include "platform/backend/cloud_server.h"

#include <optional>

#include <httplib.h>
#include <openssl/rand.h>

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

void Send(httplib::Response& response, const nlohmann::json& answer)
{
    response.status = 200;
    response.set_content(answer.dump(), "application/json");
}

} // namespace

CloudServer::CloudServer(std::shared_ptr<Backend> store, Options options)
    : m_Store(std::move(store))
    , m_Options(options)
    , m_Server(std::make_unique<httplib::Server>())
{
    Route();
}

CloudServer::~CloudServer() { Stop(); }

std::shared_ptr<Backend> CloudServer::SessionOf(const std::string& token)
{
    std::lock_guard lock(m_SessionsLock);
    const auto it = m_Sessions.find(token);
    return it == m_Sessions.end() ? nullptr : it->second;
}

void CloudServer::Route()
{
    m_Server->set_payload_max_length(kMaxRequest);
    m_Server->set_tcp_nodelay(true);

    m_Server->Post("/v1/session", [this](const httplib::Request&, httplib::Response& response) {
        const auto token = RandomToken();
        if (!token) {
            response.status = 503;
            return;
        }
        std::shared_ptr<Backend> session = m_Options.rules ? std::make_shared<RuleLayer>(m_Store, m_Rules) : m_Store;
        {
            std::lock_guard lock(m_SessionsLock);
            m_Sessions[*token] = std::move(session);
        }
        Send(response, {{"session", *token}});
    });

    // Every JSON operation: a known session, a body that parses, one
    // operation at a time against the store; a malformed request is 400.
    using Operation = std::function<std::optional<nlohmann::json>(Backend&, const nlohmann::json&)>;
    auto json = [this](const char* route, Operation operation) {
        m_Server->Post(route, [this, operation](const httplib::Request& request, httplib::Response& response) {
            const auto session = SessionOf(request.get_header_value(wire::kSessionHeader));
            if (!session) {
                response.status = 401;
                return;
            }
            const auto body = nlohmann::json::parse(request.body, nullptr, false);
            if (body.is_discarded() || !body.is_object()) {
                response.status = 400;
                return;
            }
            std::optional<nlohmann::json> answer;
            {
                std::lock_guard lock(m_Work);
                answer = operation(*session, body);
            }
            if (!answer) {
                response.status = 400;
                return;
            }
            Send(response, *answer);
        });
    };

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
        auto task = session.Update(*path, body["fields"]);
        return Answer(Settled(task).value_or(Outcome::Unavailable));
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
                const auto now = tx.Get(seen.path);
                const bool found = now.outcome == Outcome::Ok;
                if ((now.outcome != Outcome::Ok && now.outcome != Outcome::NotFound) || found != seen.found ||
                    (found && now.document != seen.document)) {
                    stale = true;
                    return false;
                }
            }
            for (const auto& [path, document] : creates) {
                if (tx.Get(path).outcome != Outcome::NotFound) {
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
        if (body.contains("user") && body["user"].is_string()) {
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
            event.numbers = body.value("numbers", std::map<std::string, int64_t>{});
        } catch (const nlohmann::json::exception&) {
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

    m_Server->Post("/v1/file/put", [this](const httplib::Request& request, httplib::Response& response) {
        const auto session = SessionOf(request.get_header_value(wire::kSessionHeader));
        if (!session) {
            response.status = 401;
            return;
        }
        if (!request.has_param("name")) {
            response.status = 400;
            return;
        }
        std::lock_guard lock(m_Work);
        auto task = session->PutFile(request.get_param_value("name"), Bytes(request.body.begin(), request.body.end()));
        Send(response, Answer(Settled(task).value_or(Outcome::Unavailable)));
    });

    m_Server->Post("/v1/file/get", [this](const httplib::Request& request, httplib::Response& response) {
        const auto session = SessionOf(request.get_header_value(wire::kSessionHeader));
        if (!session) {
            response.status = 401;
            return;
        }
        if (!request.has_param("name")) {
            response.status = 400;
            return;
        }
        std::lock_guard lock(m_Work);
        auto task = session->GetFile(request.get_param_value("name"));
        const auto read = Settled(task);
        const Outcome outcome = read ? read->outcome : Outcome::Unavailable;
        response.status = 200;
        response.set_header(wire::kOutcomeHeader, wire::OutcomeName(outcome));
        if (outcome == Outcome::Ok) {
            response.set_content(std::string(read->bytes.begin(), read->bytes.end()), "application/octet-stream");
        }
    });

    // The server-time address: no session, the store's clock as plain text.
    m_Server->Get("/v1/time", [this](const httplib::Request&, httplib::Response& response) {
        std::lock_guard lock(m_Work);
        auto task = m_Store->GetServerTime();
        const auto reply = Settled(task);
        if (!reply || !reply->answered) {
            response.status = 503;
            return;
        }
        response.status = reply->status;
        response.set_content(reply->body, "text/plain");
    });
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
    m_Thread = std::thread([this] { m_Server->listen_after_bind(); });
    while (!m_Server->is_running() && m_Thread.joinable()) {
        std::this_thread::yield();
    }
    return m_Port;
}

void CloudServer::Stop()
{
    if (m_Thread.joinable()) {
        m_Server->stop();
        m_Thread.join();
    }
    std::lock_guard lock(m_SessionsLock);
    m_Sessions.clear();
}

} // namespace backend
