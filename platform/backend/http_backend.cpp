// The loopback server's client (see http_backend.h).
//
//   1. Addresses, requests and the session
//   2. Documents
//   3. Transactions
//   4. Users, files, server time, analytics, transfer
#include "platform/backend/http_backend.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <httplib.h>
#include <openssl/rand.h>

#include "platform/backend/wire.h"

namespace backend {

// ================================================================ 1. Addresses, requests and the session

namespace {

// Draws the bytes from OpenSSL's generator and writes two lower-case digits per byte, high half
// first: 0xAF becomes "af", so 10 bytes give 20 characters. When the generator fails the result is
// none rather than a weaker id, and the caller has to handle that.
std::optional<std::string> RandomHex(size_t bytes)
{
    std::vector<unsigned char> raw(bytes);
    if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1) {
        return std::nullopt;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned char b : raw) {
        text.push_back(kHex[b >> 4]);
        text.push_back(kHex[b & 15]);
    }
    return text;
}

// Folds every way an answer can be unusable (none, no outcome, an outcome that is no string, a
// word ParseOutcome does not know) into Unavailable. Any other result therefore proves that the
// answer holds a value, which is why callers dereference it without another check after Ok.
Outcome OutcomeOf(const std::optional<nlohmann::json>& answer)
{
    if (!answer || !answer->contains("outcome") || !(*answer)["outcome"].is_string()) {
        return Outcome::Unavailable;
    }
    return wire::ParseOutcome((*answer)["outcome"].get<std::string>()).value_or(Outcome::Unavailable);
}

} // namespace

// Takes exactly scheme, host and port, with nothing after the port. A missing port is an error,
// not a default.
std::optional<HttpBackend::Address> HttpBackend::ParseAddress(const std::string& text)
{
    const std::string scheme = "http://";
    if (text.rfind(scheme, 0) != 0) {
        return std::nullopt;
    }
    const std::string rest = text.substr(scheme.size());
    // The last colon splits host from port; a colon at 0 would mean an empty host.
    const auto colon = rest.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        return std::nullopt;
    }
    const std::string host = rest.substr(0, colon);
    const std::string portText = rest.substr(colon + 1);
    int port = 0;
    const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // from_chars stops at the first character that is no digit, so the end must be checked too:
    // "8080/" converts to 8080 but leaves the slash and is refused. "70000" fits an int and falls
    // to the range check, and an empty port is a conversion error.
    if (error != std::errc() || end != portText.data() + portText.size() || port <= 0 || port > 65535 ||
        host.find_first_of("/?#@ ") != std::string::npos) {
        return std::nullopt;
    }
    return Address{host, port};
}

HttpBackend::HttpBackend(Address address, std::string userFile)
    : m_Client(std::make_unique<httplib::Client>(address.host, address.port))
    , m_UserFile(std::move(userFile))
{
    // Seconds, then microseconds. Requests run with m_Lock held, so these limits also bear on how
    // long other threads wait behind a server that does not respond.
    m_Client->set_connection_timeout(2, 0);
    m_Client->set_read_timeout(10, 0);
    m_Client->set_write_timeout(10, 0);
    // One connection is reused from request to request, and small requests go out without waiting
    // to be merged with later ones.
    m_Client->set_keep_alive(true);
    m_Client->set_tcp_nodelay(true);
}

// Defaulted here, where httplib::Client is a complete type, as the unique_ptr needs to destroy it.
HttpBackend::~HttpBackend() = default;

// Does nothing while a session id is held; PostInSession empties m_Session to force a new one. It
// reads and writes m_Session and m_BoundName without locking, so the caller must hold m_Lock.
bool HttpBackend::OpenSession()
{
    if (!m_Session.empty()) {
        return true;
    }
    auto reply = m_Client->Post("/v1/session", "{}", "application/json");
    if (!reply || reply->status != 200) {
        return false;
    }
    // With exceptions off, malformed text parses to a discarded value, which fails the is_object
    // test below.
    const auto answer = nlohmann::json::parse(reply->body, nullptr, false);
    if (!answer.is_object() || !answer.contains("session") || !answer["session"].is_string() ||
        answer["session"].get<std::string>().empty()) {
        return false;
    }
    // Stored before the log-in query, which already needs the id in its header.
    m_Session = answer["session"].get<std::string>();
    if (!m_BoundName.empty()) {
        // A session that replaces one the server ended is bound to the
        // account again, as the log-in bound the first; whatever it answers,
        // the request that follows meets the rules as they then stand.
        const std::string login =
            nlohmann::json{{"collection", "user_info"},
                           {"spec", wire::ToJson(QuerySpec{{{"user_name", Compare::Equal, m_BoundName}}, {}})}}
                .dump();
        // Sent straight through the client: PostInSession would answer a 401 by calling back into
        // OpenSession.
        m_Client->Post("/v1/select", {{wire::kSessionHeader, m_Session}}, login, "application/json");
    }
    return true;
}

// The caller must hold m_Lock. Statuses other than 401 are returned as they are, for the caller to
// judge.
std::optional<httplib::Response> HttpBackend::PostInSession(const std::string& path, const std::string& body,
                                                            const char* contentType)
{
    // A session the server no longer knows (it ended an idle one, or it
    // restarted) is opened anew and the request sent once more: the server
    // did nothing with a request of an unknown session.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!OpenSession()) {
            return std::nullopt;
        }
        auto reply = m_Client->Post(path.c_str(), {{wire::kSessionHeader, m_Session}}, body, contentType);
        // No reply leaves open whether the server acted on the request, so it is not sent again;
        // only a 401 leads to the second attempt.
        if (!reply) {
            return std::nullopt;
        }
        if (reply->status != 401) {
            return *reply;
        }
        // Without this OpenSession would return at once and the retry would carry the same dead
        // id. A 401 on the second attempt ends the loop with none.
        m_Session.clear();
    }
    return std::nullopt;
}

// The path for JSON requests. The lock is held for the whole round trip, so requests from several
// threads go one after another. A result, when there is one, is a JSON object; a refusal by the
// server's rules is read from its "outcome" field, not from the HTTP status.
std::optional<nlohmann::json> HttpBackend::Call(const std::string& route, const nlohmann::json& body)
{
    std::lock_guard lock(m_Lock);
    const auto reply = PostInSession(route, body.dump(), "application/json");
    if (!reply || reply->status != 200) {
        return std::nullopt;
    }
    auto answer = nlohmann::json::parse(reply->body, nullptr, false);
    if (answer.is_discarded() || !answer.is_object()) {
        return std::nullopt;
    }
    return answer;
}

// Returns text in either case: the server's own status string, or a fixed sentence when there is
// no usable answer.
std::string HttpBackend::CheckDependencies()
{
    const auto answer = Call("/v1/dependencies", nlohmann::json::object());
    if (!answer || !answer->contains("status") || !(*answer)["status"].is_string()) {
        return "the cloud server does not answer";
    }
    return (*answer)["status"].get<std::string>();
}

// ================================================================ 2. Documents

DocumentRead HttpBackend::GetNow(const DocumentPath& path)
{
    const auto answer = Call("/v1/get", wire::ToJson(path));
    const Outcome outcome = OutcomeOf(answer);
    if (outcome != Outcome::Ok) {
        return {outcome, {}};
    }
    // Ok without a document object breaks the protocol and is reported as Unavailable, not as an
    // empty document.
    if (!answer->contains("document") || !(*answer)["document"].is_object()) {
        return {Outcome::Unavailable, {}};
    }
    return {Outcome::Ok, (*answer)["document"]};
}

Outcome HttpBackend::SetNow(const DocumentPath& path, const Document& document)
{
    auto body = wire::ToJson(path);
    body["document"] = document;
    return OutcomeOf(Call("/v1/set", body));
}

Outcome HttpBackend::UpdateNow(const DocumentPath& path, const Document& fields)
{
    auto body = wire::ToJson(path);
    body["fields"] = fields;
    return OutcomeOf(Call("/v1/update", body));
}

// The second field tells whether the server reports this request id as a repetition. With an empty
// id this is a plain update, and the field is false because nothing was tracked.
OnceOutcome HttpBackend::UpdateOnceNow(const DocumentPath& path, const Document& fields, const std::string& requestId)
{
    if (requestId.empty()) {
        return {UpdateNow(path, fields), false};
    }
    auto body = wire::ToJson(path);
    body["fields"] = fields;
    body["request_id"] = requestId;
    const auto answer = Call("/v1/update", body);
    const Outcome outcome = OutcomeOf(answer);
    if (outcome != Outcome::Ok) {
        return {outcome, false};
    }
    // A server that names no repetition has no request ids: it did not
    // apply the update once, so the answer is no answer.
    if (!answer->contains("repeated") || !(*answer)["repeated"].is_boolean()) {
        return {Outcome::Unavailable, false};
    }
    return {Outcome::Ok, (*answer)["repeated"].get<bool>()};
}

AddResult HttpBackend::AddNow(const std::string& collection, const Document& document)
{
    const auto answer = Call("/v1/add", {{"collection", collection}, {"document", document}});
    const Outcome outcome = OutcomeOf(answer);
    if (outcome != Outcome::Ok) {
        return {outcome, {}};
    }
    // The server picks the id here, unlike in a transaction's Add. A caller could not address the
    // document by an empty id, so that counts as no answer.
    if (!answer->contains("id") || !(*answer)["id"].is_string() || (*answer)["id"].get<std::string>().empty()) {
        return {Outcome::Unavailable, {}};
    }
    return {Outcome::Ok, (*answer)["id"].get<std::string>()};
}

QueryResult HttpBackend::SelectNow(const std::string& collection, const QuerySpec& spec)
{
    // Call locks m_Lock again on the same thread, so the mutex must be one its owner can take
    // twice. Holding it here keeps the query and the change of m_BoundName together: no other
    // thread can reopen the session in between with the old name.
    std::lock_guard lock(m_Lock);
    const auto answer = Call("/v1/select", {{"collection", collection}, {"spec", wire::ToJson(spec)}});
    const Outcome outcome = OutcomeOf(answer);
    if (outcome != Outcome::Ok) {
        return {outcome, {}};
    }
    const auto list = answer->find("documents");
    // Only this exact shape counts as a log-in: user_info, a single equality on user_name, and at
    // least one document found. A query for an unknown name returns an empty list and leaves the
    // earlier m_BoundName in place.
    if (list != answer->end() && list->is_array() && !list->empty() && collection == "user_info" &&
        spec.all.size() == 1 && spec.any.empty() && spec.all[0].field == "user_name" &&
        spec.all[0].op == Compare::Equal && spec.all[0].value.is_string()) {
        // A log-in bound the session: a later session is bound the same way.
        m_BoundName = spec.all[0].value.get<std::string>();
    }
    // Zero documents is an answer only when the server said so: a reply
    // without its list is no answer.
    if (list == answer->end() || !list->is_array()) {
        return {Outcome::Unavailable, {}};
    }
    QueryResult result{Outcome::Ok, {}};
    for (const auto& entry : *list) {
        // Each entry is a pair of id and document. One malformed entry rejects the whole result,
        // since a shortened list would look like a complete one.
        if (!entry.is_array() || entry.size() != 2 || !entry[0].is_string() || !entry[1].is_object()) {
            return {Outcome::Unavailable, {}};
        }
        result.documents.emplace_back(entry[0].get<std::string>(), entry[1]);
    }
    return result;
}

// ================================================================ 3. Transactions

class HttpTransaction final : public Transaction {
public:
    explicit HttpTransaction(HttpBackend& client)
        : m_Client(client)
    {
    }
    // Reads go to the server at once, while writes wait for the commit: a Get after a Set of the
    // same path in one body still returns the server's copy.
    DocumentRead Get(const DocumentPath& path) override
    {
        auto read = m_Client.GetNow(path);
        // A document that was not there is recorded as well, with "found" false, so the commit
        // also states the absences the body relied on. Other outcomes, such as Refused, are left
        // to the body to judge.
        if (read.outcome == Outcome::Ok || read.outcome == Outcome::NotFound) {
            nlohmann::json seen = wire::ToJson(path);
            seen["found"] = read.outcome == Outcome::Ok;
            if (read.outcome == Outcome::Ok) {
                seen["document"] = read.document;
            }
            reads.push_back(std::move(seen));
        } else if (read.outcome == Outcome::Unavailable) {
            failed = true;
        }
        return read;
    }
    // Only queued; nothing reaches the server until the commit.
    void Set(DocumentPath path, Document document) override
    {
        auto write = wire::ToJson(path);
        write["document"] = std::move(document);
        writes.push_back(std::move(write));
    }
    std::string Add(std::string collection, Document document) override
    {
        // The id is drawn here, as a hosted store's client does; the server
        // creates the document only where none is (a clash runs the body again).
        const auto id = RandomHex(10);
        // The body goes on with an empty id, but the failed flag stops the commit.
        if (!id) {
            failed = true;
            return {};
        }
        // Ten random bytes make an id of 21 characters, the letter and 20 digits.
        auto create = wire::ToJson(DocumentPath{std::move(collection), "c" + *id});
        create["document"] = std::move(document);
        // Copied, not moved, because the id is read from it on return.
        creates.push_back(create);
        return create["id"].get<std::string>();
    }

    bool failed = false;
    nlohmann::json reads = nlohmann::json::array();
    nlohmann::json writes = nlohmann::json::array();
    nlohmann::json creates = nlohmann::json::array();

private:
    HttpBackend& m_Client;
};

// The body may run up to eight times, so its effects outside the transaction must bear repeating.
// m_Lock is not held across an attempt, only within each call; other threads' requests may fall
// between a read and the commit.
Outcome HttpBackend::RunTransactionNow(const TransactionBody& body)
{
    constexpr int kAttempts = 8;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // A fresh transaction per attempt, so reads and writes of a stale one are not sent again.
        HttpTransaction tx(*this);
        bool go = false;
        try {
            go = body(tx);
        } catch (...) {
            go = false;
        }
        // Tested before the body's own verdict: a body that gives up because a read was
        // unavailable would otherwise be reported as Refused.
        if (tx.failed) {
            return Outcome::Unavailable;
        }
        if (!go) {
            return Outcome::Refused;
        }
        const auto answer = Call("/v1/commit", {{"reads", tx.reads}, {"writes", tx.writes}, {"creates", tx.creates}});
        const Outcome outcome = OutcomeOf(answer);
        // Stale means another run from the start with new reads. After eight stale answers the
        // loop ends in Conflict.
        if (answer && answer->value("stale", false)) {
            ++m_Reruns;
            continue;
        }
        if (outcome == Outcome::Ok) {
            // A registration bound the session to the account it created.
            for (const auto& create : tx.creates) {
                const auto& document = create["document"];
                if (create["collection"] == "user_info" && document.is_object() && document.contains("user_name") &&
                    document["user_name"].is_string()) {
                    // OpenSession reads this name under the same lock. If several creates match,
                    // the last one stays.
                    std::lock_guard lock(m_Lock);
                    m_BoundName = document["user_name"].get<std::string>();
                }
            }
        }
        return outcome;
    }
    return Outcome::Conflict;
}

// ================================================================ 4. Users, files, server time, analytics, transfer

UserResult HttpBackend::SignInNow()
{
    // Held over the file as well as the request, so two sign-ins on this object cannot both write
    // the temporary file.
    std::lock_guard lock(m_Lock);
    std::string kept;
    if (!m_UserFile.empty()) {
        std::ifstream in(m_UserFile);
        if (in) {
            std::getline(in, kept);
        }
    }
    nlohmann::json body = nlohmann::json::object();
    // With no file, or an empty first line, the request names no user, and the one in the answer
    // is then stored.
    if (!kept.empty()) {
        body["user"] = kept;
    }
    const auto answer = Call("/v1/sign-in", body);
    if (OutcomeOf(answer) != Outcome::Ok || !answer->contains("user") || !(*answer)["user"].is_string()) {
        // An Ok that names no user becomes Unavailable; other outcomes pass through.
        return {OutcomeOf(answer) == Outcome::Ok ? Outcome::Unavailable : OutcomeOf(answer), {}};
    }
    const std::string user = (*answer)["user"].get<std::string>();
    if (user != kept && !m_UserFile.empty()) {
        // Kept before it is reported: a user this installation cannot name
        // again on its next run is no sign-in.
        const std::string temporary = m_UserFile + ".tmp";
        {
            // The inner block closes the stream before the rename. Writing beside the real file
            // and renaming over it means a failed write leaves the earlier user intact.
            std::ofstream out(temporary, std::ios::trunc);
            out << user << '\n';
            out.flush();
            if (!out) {
                return {Outcome::Unavailable, {}};
            }
        }
        std::error_code error;
        std::filesystem::rename(temporary, m_UserFile, error);
        if (error) {
            std::filesystem::remove(temporary, error);
            return {Outcome::Unavailable, {}};
        }
    }
    return {Outcome::Ok, user};
}

// The body is the raw file, so the name travels encoded in the query, and Call, which sends JSON,
// cannot be used. The lock and the status check are therefore repeated here.
Outcome HttpBackend::PutFileNow(const std::string& name, const Bytes& bytes)
{
    std::lock_guard lock(m_Lock);
    const std::string path = "/v1/file/put?" + httplib::detail::params_to_query_str({{"name", name}});
    const auto reply = PostInSession(path, std::string(bytes.begin(), bytes.end()), "application/octet-stream");
    if (!reply || reply->status != 200) {
        return Outcome::Unavailable;
    }
    const auto answer = nlohmann::json::parse(reply->body, nullptr, false);
    return OutcomeOf(answer.is_object() ? std::optional<nlohmann::json>(answer) : std::nullopt);
}

// The reply's body is the file itself, so the outcome comes in a header. An empty file is thus Ok
// with no bytes, distinct from a missing one.
FileRead HttpBackend::GetFileNow(const std::string& name)
{
    std::lock_guard lock(m_Lock);
    const std::string path = "/v1/file/get?" + httplib::detail::params_to_query_str({{"name", name}});
    const auto reply = PostInSession(path, std::string(), "application/octet-stream");
    if (!reply || reply->status != 200 || !reply->has_header(wire::kOutcomeHeader)) {
        return {Outcome::Unavailable, {}};
    }
    const auto outcome = wire::ParseOutcome(reply->get_header_value(wire::kOutcomeHeader));
    if (!outcome) {
        return {Outcome::Unavailable, {}};
    }
    if (*outcome != Outcome::Ok) {
        return {*outcome, {}};
    }
    // Checked once the body has arrived: it limits what is handed on, not what is received. A file
    // of exactly kMaxFileRead bytes passes.
    if (reply->body.size() > kMaxFileRead) {
        return {Outcome::Refused, {}};
    }
    return {Outcome::Ok, Bytes(reply->body.begin(), reply->body.end())};
}

TimeReply HttpBackend::GetServerTimeNow()
{
    std::lock_guard lock(m_Lock);
    // The time address takes no session, as a plain web request.
    auto reply = m_Client->Get("/v1/time");
    if (!reply) {
        return {false, 0, {}};
    }
    // True means only that a reply came, whatever its status; the caller must check the status
    // before using the body.
    return {true, reply->status, reply->body};
}

// The answer is dropped, so a lost event goes unnoticed, yet the caller still waits for the round
// trip.
void HttpBackend::LogEvent(AnalyticsEvent event)
{
    Call("/v1/event", {{"name", event.name}, {"text", event.text}, {"numbers", event.numbers}});
}

// Sends only the entry's path; the outcome is the server's.
Outcome HttpBackend::CompleteTransferNow(const DocumentPath& entry)
{
    return OutcomeOf(Call("/v1/transfer/complete", wire::ToJson(entry)));
}

} // namespace backend
