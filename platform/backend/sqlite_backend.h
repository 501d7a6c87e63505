#pragma once
// The embedded store: every document, file, the anonymous user and the
// analytics log in one SQLite database file (write-ahead log; every write in
// its own transaction). It keeps the semantics of backend.h and answers
// within the call. Safe to share between threads: each operation holds the
// store's lock while it talks to the database.
//
// Statements are fixed text with bound parameters; nothing from a document,
// a name or a caller is ever spliced into SQL. Each text is prepared once
// per store and kept (reset, its bindings cleared) for the next call.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/backend.h"

struct sqlite3;

namespace backend {

class WriteSection;
class SqliteBackend;
class StatementCache;

// How a store was made ready for its first account.
enum class StoreSetup {
    // The registration counter was created (value 0): a new store.
    New,
    // The counter was there already: a store of earlier runs.
    Kept,
    // The store could not be read.
    Unreadable,
    // The counter could not be written.
    Unwritable,
};
// Prepares a store as a deployment is before its first player: a store
// without the registration counter ("transaction"/"counter") gets it with
// value 0; a store that has it is left as it is. One transaction, so two
// processes opening a new store at once create the counter once.
StoreSetup PrepareForAccounts(SqliteBackend& store);

class SqliteBackend : public Backend {
public:
    // Opens the database file, creating it and its tables when missing; none
    // (with the reason in `error`) when it cannot be opened or is no store.
    static std::unique_ptr<SqliteBackend> Open(const std::string& path, std::string* error = nullptr);
    ~SqliteBackend() override;
    SqliteBackend(const SqliteBackend&) = delete;
    SqliteBackend& operator=(const SqliteBackend&) = delete;

    engine::Task<DocumentRead> Get(DocumentPath path) override;
    engine::Task<Outcome> Set(DocumentPath path, Document document) override;
    engine::Task<Outcome> Update(DocumentPath path, Document fields) override;
    // The check and the update in one write section, from one read.
    engine::Task<Outcome> UpdateIf(DocumentPath path, Document fields,
                                   std::function<bool(const Document&)> allow) override;
    // The id's check, the update and the id kept, in one write section.
    engine::Task<OnceOutcome> UpdateOnce(DocumentPath path, Document fields, std::string requestId,
                                         std::function<bool(const Document&)> allow = nullptr) override;
    engine::Task<AddResult> Add(std::string collection, Document document) override;
    engine::Task<QueryResult> Select(std::string collection, QuerySpec spec) override;
    engine::Task<Outcome> RunTransaction(TransactionBody body) override;
    engine::Task<UserResult> SignInAnonymously() override;
    engine::Task<Outcome> PutFile(std::string name, Bytes bytes) override;
    engine::Task<FileRead> GetFile(std::string name) override;
    engine::Task<TimeReply> GetServerTime() override;
    void LogEvent(AnalyticsEvent event) override;

    // The clock the server-time address reads (unix seconds); the system
    // clock until set.
    void SetClock(int64_t unixSeconds) { m_Clock = unixSeconds; }
    // ---- planned failures (tests) ------------------------------------------------
    // Write: the statement that writes a document or a file fails; Commit:
    // the commit of a write that was made fails and the write rolls back.
    // Either way the operation answers Unavailable and nothing changes.
    enum class Fault {
        Write,
        Commit
    };
    // The next `count` of the kind fail.
    void FailNext(Fault fault, int count);
    // The same after `skip` of the kind have passed.
    void FailAfter(Fault fault, int skip, int count);

    // The document bodies queries have parsed so far: a query parses only
    // the documents its indexed conditions find (tests).
    int64_t DocumentsParsed()
    {
        std::lock_guard lock(m_Lock);
        return m_Parsed;
    }

    // How SQLite finds a query's candidates: one plan a statement (tests).
    std::vector<std::string> QueryPlan(const QuerySpec& spec);

    // The analytics log in the order it was written (tools and tests).
    std::vector<AnalyticsEvent> ReadEvents();

    // ---- the synchronous forms the operations above answer with ----------------
    DocumentRead GetNow(const DocumentPath& path);
    Outcome SetNow(const DocumentPath& path, const Document& document);
    Outcome UpdateNow(const DocumentPath& path, const Document& fields,
                      const std::function<bool(const Document&)>& allow = nullptr);
    OnceOutcome UpdateOnceNow(const DocumentPath& path, const Document& fields, const std::string& requestId,
                              const std::function<bool(const Document&)>& allow = nullptr);
    AddResult AddNow(const std::string& collection, const Document& document);
    QueryResult SelectNow(const std::string& collection, const QuerySpec& spec);
    Outcome RunTransactionNow(const TransactionBody& body);

    // A document written, or why not: a unique field's value held by another
    // document, or any other failure (a planned one included).
    enum class Written {
        Ok,
        Duplicate,
        Failed
    };

private:
    explicit SqliteBackend(sqlite3* db);

    friend class SqliteTransaction;
    // The document with its version (0: missing); none on a database error.
    std::optional<std::pair<std::optional<Document>, int64_t>> ReadVersioned(const DocumentPath& path);
    std::optional<std::string> NewId(const std::string& collection);
    bool Exec(const char* sql);
    bool Injected(Fault fault);
    Written WriteChecked(const DocumentPath& path, const Document& document);
    bool CommitChecked(WriteSection& section);

    struct Planned {
        int skip = 0;
        int failing = 0;
    };
    Planned m_Faults[2];

    sqlite3* m_Db = nullptr;
    // The prepared statements not in use, by their text (used under m_Lock).
    std::unique_ptr<StatementCache> m_Statements;
    std::recursive_mutex m_Lock;
    std::optional<int64_t> m_Clock;
    int64_t m_Parsed = 0;
};

} // namespace backend
