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
// - Query answers the documents of a collection whose fields equal every
//   filter's value, type-sensitively (5 is not "5"), in ascending id order;
//   zero documents is an answer, not an error.
// - Arrays keep their order and duplicates.
// - Files are overwritten by name.
// Transactions and range filters are not needed yet; they join this
// interface when the cloud's own operations need them.
#include <cstdint>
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
};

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

struct DocumentRead {
    Outcome outcome = Outcome::Unavailable;
    Document document;
};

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

// One analytics event: text and 64-bit integer parameters.
struct AnalyticsEvent {
    std::string name;
    std::map<std::string, std::string> text;
    std::map<std::string, int64_t> numbers;
};

class Backend {
public:
    virtual ~Backend() = default;

    // ---- documents ------------------------------------------------------------
    virtual engine::Task<DocumentRead> Get(DocumentPath path) = 0;
    virtual engine::Task<Outcome> Set(DocumentPath path, Document document) = 0;
    virtual engine::Task<Outcome> Update(DocumentPath path, Document fields) = 0;
    virtual engine::Task<AddResult> Add(std::string collection, Document document) = 0;
    virtual engine::Task<QueryResult> Query(std::string collection, std::vector<EqualityFilter> filters) = 0;

    // ---- users ------------------------------------------------------------------
    // The installation's anonymous user, the same one on every call.
    virtual engine::Task<UserResult> SignInAnonymously() = 0;

    // ---- storage ----------------------------------------------------------------
    virtual engine::Task<Outcome> PutFile(std::string name, Bytes bytes) = 0;
    virtual engine::Task<FileRead> GetFile(std::string name) = 0;

    // ---- analytics (append-only; nothing answers) --------------------------------
    virtual void LogEvent(AnalyticsEvent event) = 0;
};

} // namespace backend
