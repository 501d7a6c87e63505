#pragma once
// The cloud backend as the game sees it: a document store (collections of
// JSON documents addressed by id), file storage, an anonymous user and an
// append-only analytics log. Every operation answers through a task, as over
// the network; an implementation may answer within the call.
//
// The semantics every implementation keeps:
// - Update changes the named fields of an existing document only (NotFound
//   otherwise); Set replaces the whole document, creating it when missing.
// - Add stores a new document under an id the store generates.
// - A query answers the documents of a collection that meet every condition
//   of its `all` list and, when its `any` list is not empty, at least one of
//   those (an OR). Conditions are type-sensitive: a number only meets a
//   number (whatever its width), a text only a text, anything else only an
//   equal value of its own type (5 is not "5"). Range bounds are exact.
// - Results come in ascending id order (byte order of the id text), the
//   same order on every call; zero documents is an answer (Ok), "no answer"
//   is Unavailable.
// - Arrays keep their order and duplicates.
// - A transaction runs its body against the documents as they are; the body
//   reads through the transaction and stages its writes there. At commit the
//   store checks that nothing the body read has changed since; when it has,
//   the body runs again from the start on fresh reads (a few times at most,
//   then Conflict). The staged writes land all together or not at all.
// - Unique fields (UniqueFields()): no two documents of a collection hold an
//   equal value of such a field (equal as a query's equality sees it). The
//   store checks at the moment a write lands: a single write that would
//   break it is Refused, a transaction whose commit would is Conflict (a
//   concurrent writer took the value first), and nothing of it is written.
// - Files are overwritten by name; a file larger than kMaxFileRead bytes is
//   not read back (Refused).
// - The anonymous user is the same on every call and, for a store that keeps
//   its data, across runs.
// - No cache answers a read: every operation reaches the store.
// - An update may carry a request id the caller chose (UpdateOnce): the
//   store keeps the id with the document it updated, in the same write, and
//   a later update with that id and document writes nothing and answers Ok
//   again, so a caller that lost an answer can send the same write once more.
// Nothing here throws: failures are outcomes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/task.h"

namespace backend {

using Document = nlohmann::json;
using Bytes = std::vector<uint8_t>;

// How an operation ended.
enum class Outcome {
    Ok,
    // No such document or file.
    NotFound,
    // The store could not be reached or did not answer.
    Unavailable,
    // The store refused the operation (its rules, a malformed request).
    Refused,
    // A transaction kept meeting concurrent changes and gave up.
    Conflict,
};

// A field whose value no two documents of its collection may share.
struct UniqueField {
    const char* collection;
    const char* field;
};
// The account's keys: name, player number and public id ("user_info").
const std::vector<UniqueField>& UniqueFields();

// The largest file a read answers (bytes).
inline constexpr size_t kMaxFileRead = 9863168;

struct DocumentPath {
    std::string collection;
    std::string id;

    bool operator==(const DocumentPath&) const = default;
    auto operator<=>(const DocumentPath&) const = default;
};

struct EqualityFilter {
    std::string field;
    nlohmann::json value;
};

enum class Compare {
    Equal,
    Less,
    LessOrEqual,
    Greater,
    GreaterOrEqual
};

// One condition on one field; a document without the field never meets it.
struct Condition {
    std::string field;
    Compare op = Compare::Equal;
    nlohmann::json value;
};

// Every condition of `all`, and one of `any` when it has any.
struct QuerySpec {
    std::vector<Condition> all;
    std::vector<Condition> any;
};

// Whether one document meets the query (the one matcher every store uses).
bool Matches(const Document& document, const QuerySpec& spec);
bool Meets(const Document& document, const Condition& condition);

// Whether the documents stay free of duplicate unique values once `writes`
// land over `existing` (the collection's documents before them, by id). A
// written document replaces the existing one of its id.
bool KeepsUnique(const std::string& collection, const std::map<std::string, const Document*>& existing,
                 const std::vector<std::pair<std::string, const Document*>>& writes);

struct DocumentRead {
    Outcome outcome = Outcome::Unavailable;
    Document document;
};

// What an update with a request id answered; `repeated` when the store had
// already applied that id to the document and wrote nothing now.
struct OnceOutcome {
    Outcome outcome = Outcome::Unavailable;
    bool repeated = false;
};

// A request id the stores keep: 1 to kMaxRequestId characters of
// [A-Za-z0-9_-].
inline constexpr size_t kMaxRequestId = 64;
bool RequestIdValid(const std::string& requestId);

struct AddResult {
    Outcome outcome = Outcome::Unavailable;
    std::string id;
};

struct QueryResult {
    Outcome outcome = Outcome::Unavailable;
    // (id, document), ascending by id.
    std::vector<std::pair<std::string, Document>> documents;
};

struct FileRead {
    Outcome outcome = Outcome::Unavailable;
    Bytes bytes;
};

struct UserResult {
    Outcome outcome = Outcome::Unavailable;
    std::string userId;
};

// What the server-time address answered, as a plain web request sees it:
// no answer at all (a connection error), or a body whatever the status.
struct TimeReply {
    bool answered = false;
    int status = 0;
    std::string body;
};

// The server-time body for an instant: ISO 8601 in UTC with seven fraction
// digits and the "Z" designator ("2025-03-01T03:59:59.0000000Z").
std::string FormatServerTime(int64_t unixSeconds);

// The documents a transaction body sees and the writes it stages.
class Transaction {
public:
    virtual ~Transaction() = default;
    // The document as the store holds it now (NotFound when missing).
    virtual DocumentRead Get(const DocumentPath& path) = 0;
    // Staged: replaces (or creates) the document at commit.
    virtual void Set(DocumentPath path, Document document) = 0;
    // Staged: a new document under a generated id; answers that id.
    virtual std::string Add(std::string collection, Document document) = 0;
};

// Answers false to give up: nothing is written and the transaction ends
// Refused. It may run more than once; keep it free of other side effects.
using TransactionBody = std::function<bool(Transaction&)>;

// One analytics event: text and 64-bit integer parameters.
struct AnalyticsEvent {
    std::string name;
    std::map<std::string, std::string> text;
    std::map<std::string, int64_t> numbers;
};

// What a dependency check answers when the store can be used.
inline constexpr const char* kDependenciesAvailable = "available";

class Backend {
public:
    virtual ~Backend() = default;

    // ---- start-up -----------------------------------------------------------------
    // Whether the store can be used: kDependenciesAvailable, or what is
    // missing. May be called from any thread.
    virtual std::string CheckDependencies() { return kDependenciesAvailable; }

    // ---- documents ------------------------------------------------------------
    virtual engine::Task<DocumentRead> Get(DocumentPath path) = 0;
    virtual engine::Task<Outcome> Set(DocumentPath path, Document document) = 0;
    virtual engine::Task<Outcome> Update(DocumentPath path, Document fields) = 0;
    // Update, when `allow` accepts the document as it is: NotFound or
    // Unavailable as a read of it answers, Refused (nothing written) when
    // `allow` says no. Here a read and then the update; a store that can
    // holds both in one write, so the document checked is the one updated.
    virtual engine::Task<Outcome> UpdateIf(DocumentPath path, Document fields,
                                           std::function<bool(const Document&)> allow);
    // UpdateIf named by the caller's `requestId` (RequestIdValid, else
    // Refused): the first call for the document writes the fields and keeps
    // the id in the same write; a call with an id the document already
    // took writes nothing and answers Ok with `repeated` (once `allow`
    // accepts the document as it is). An empty id is a plain UpdateIf. A
    // store that keeps no ids refuses one.
    virtual engine::Task<OnceOutcome> UpdateOnce(DocumentPath path, Document fields, std::string requestId,
                                                 std::function<bool(const Document&)> allow = nullptr);
    virtual engine::Task<AddResult> Add(std::string collection, Document document) = 0;
    virtual engine::Task<QueryResult> Select(std::string collection, QuerySpec spec) = 0;
    // Equality on every filter: Select with an `all` list of equalities.
    engine::Task<QueryResult> Query(std::string collection, std::vector<EqualityFilter> filters);
    virtual engine::Task<Outcome> RunTransaction(TransactionBody body) = 0;

    // ---- users ------------------------------------------------------------------
    // The installation's anonymous user, the same one on every call.
    virtual engine::Task<UserResult> SignInAnonymously() = 0;

    // ---- storage ----------------------------------------------------------------
    virtual engine::Task<Outcome> PutFile(std::string name, Bytes bytes) = 0;
    virtual engine::Task<FileRead> GetFile(std::string name) = 0;

    // ---- server time (unauthenticated; the clock of the store) ---------------------
    virtual engine::Task<TimeReply> GetServerTime() = 0;

    // ---- analytics (append-only; nothing answers) --------------------------------
    virtual void LogEvent(AnalyticsEvent event) = 0;

    // ---- save transfer ------------------------------------------------------------
    // Takes over the save of the transfer entry at `entry`, which the session
    // claimed with a successful code check: one operation re-points the
    // session's account to the entry's player (the old account takes the
    // session's former keys in exchange), records the old account as
    // transferred and marks the entry complete. Only a store with access
    // rules keeps claims; a bare store refuses.
    virtual engine::Task<Outcome> CompleteTransfer(DocumentPath entry);
};

} // namespace backend
