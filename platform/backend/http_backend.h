#pragma once
// The client of the loopback server (`vesk-cloud`): every operation is one
// JSON request over HTTP, answered by the server's store through the
// session's access rules. A server that does not answer, or answers what
// this client cannot read, is Unavailable ("no answer"), never an empty
// result.
//
// Each operation answers within the call (the request blocks); the `...Now`
// forms are the same operations without a task, for threads other than the
// engine's (tools, benchmarks).
//
// A transaction runs its body here, reading through the server, and sends
// what it read with what it staged; the server commits only when every read
// still holds and otherwise the body runs again (a few times, then Conflict).
// The server ends idle sessions: a client whose session ended opens a new
// one, binds it to its account again and repeats the request, unnoticed.
// The anonymous user is kept in a file of the client's data folder, so the
// same installation is the same user on every run.
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/backend/backend.h"

namespace httplib {
class Client;
struct Response;
} // namespace httplib

namespace backend {

class HttpBackend : public Backend {
public:
    struct Address {
        std::string host;
        int port = 0;
    };
    // "http://HOST:PORT" (no path); none for anything else.
    static std::optional<Address> ParseAddress(const std::string& text);

    // `userFile`: where the anonymous user is kept ("" keeps it in memory).
    HttpBackend(Address address, std::string userFile);
    ~HttpBackend() override;
    HttpBackend(const HttpBackend&) = delete;
    HttpBackend& operator=(const HttpBackend&) = delete;

    std::string CheckDependencies() override;
    engine::Task<DocumentRead> Get(DocumentPath path) override { co_return GetNow(path); }
    engine::Task<Outcome> Set(DocumentPath path, Document document) override { co_return SetNow(path, document); }
    engine::Task<Outcome> Update(DocumentPath path, Document fields) override { co_return UpdateNow(path, fields); }
    // The id goes to the server, whose session checks and keeps it; the
    // caller's `allow` is the server's rules there.
    engine::Task<OnceOutcome> UpdateOnce(DocumentPath path, Document fields, std::string requestId,
                                         std::function<bool(const Document&)> = nullptr) override
    {
        co_return UpdateOnceNow(path, fields, requestId);
    }
    engine::Task<AddResult> Add(std::string collection, Document document) override
    {
        co_return AddNow(collection, document);
    }
    engine::Task<QueryResult> Select(std::string collection, QuerySpec spec) override
    {
        co_return SelectNow(collection, spec);
    }
    engine::Task<Outcome> RunTransaction(TransactionBody body) override { co_return RunTransactionNow(body); }
    engine::Task<UserResult> SignInAnonymously() override { co_return SignInNow(); }
    engine::Task<Outcome> PutFile(std::string name, Bytes bytes) override { co_return PutFileNow(name, bytes); }
    engine::Task<FileRead> GetFile(std::string name) override { co_return GetFileNow(name); }
    engine::Task<TimeReply> GetServerTime() override { co_return GetServerTimeNow(); }
    void LogEvent(AnalyticsEvent event) override;
    engine::Task<Outcome> CompleteTransfer(DocumentPath entry) override { co_return CompleteTransferNow(entry); }

    DocumentRead GetNow(const DocumentPath& path);
    Outcome SetNow(const DocumentPath& path, const Document& document);
    Outcome UpdateNow(const DocumentPath& path, const Document& fields);
    OnceOutcome UpdateOnceNow(const DocumentPath& path, const Document& fields, const std::string& requestId);
    AddResult AddNow(const std::string& collection, const Document& document);
    QueryResult SelectNow(const std::string& collection, const QuerySpec& spec);
    Outcome RunTransactionNow(const TransactionBody& body);
    UserResult SignInNow();
    Outcome PutFileNow(const std::string& name, const Bytes& bytes);
    FileRead GetFileNow(const std::string& name);
    TimeReply GetServerTimeNow();
    Outcome CompleteTransferNow(const DocumentPath& entry);

    // How many times transactions ran their body again after the server
    // found a read changed (benchmarks report it).
    int64_t Reruns() const { return m_Reruns; }

private:
    friend class HttpTransaction;
    // POSTs `body` to `route` in the session; the answer, or none when the
    // server did not answer or the answer does not parse.
    std::optional<nlohmann::json> Call(const std::string& route, const nlohmann::json& body);
    // Opens a session when none is open, bound again to the account a
    // log-in or registration of this client bound before.
    bool OpenSession();
    // POSTs in the session; a session the server ended is replaced once.
    std::optional<httplib::Response> PostInSession(const std::string& path, const std::string& body,
                                                   const char* contentType);

    std::recursive_mutex m_Lock;
    std::unique_ptr<httplib::Client> m_Client;
    std::string m_UserFile;
    std::string m_Session;
    // The account name the session was bound with; a secret, never logged.
    std::string m_BoundName;
    int64_t m_Reruns = 0;
};

} // namespace backend
