#pragma once
// What the content reads and the bonus, event and mail writes share (not a
// public header): the blocking plate, the versioned content query, the
// pairing of reward arrays, language texts, and the two write roads, the
// guarded one and the plain one of the login chain.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "cloud/cloud_document.h"
#include "cloud/connection.h"
#include "platform/engine/task.h"

namespace cloud::detail {

// Shown from construction to destruction; the connection counts as busy
// meanwhile.
class ContentPlate {
public:
    ContentPlate();
    ~ContentPlate();
    ContentPlate(const ContentPlate&) = delete;
    ContentPlate& operator=(const ContentPlate&) = delete;
    // Hides it early (once).
    void Hide();

private:
    bool m_Shown = true;
};

void Call(const ConnectionCallback& callback, ConnectionErrorCode code);
void Call(const ConnectionCallback& callback, const ConnectionResponse& response);

// The documents of the running version (app_ver above 0 and at most the
// app's); none when the store gave no answer.
engine::Task<std::optional<std::vector<CloudDocument>>> QueryContent(std::string collection);

// The documents whose fields `startField` <= now <= `endField` (64-bit
// numbers; throws for a field that is no integer).
std::vector<CloudDocument> InWindow(const std::vector<CloudDocument>& documents, const char* startField,
                                    const char* endField, int64_t now);

// A list element as a 32-bit integer (number or numeric text); throws
// CloudDocument::FieldError otherwise.
int32_t ElementInt(const nlohmann::json& element);

// The non-zero ids of `items` with their pairing index: the n-th non-zero id
// takes index n of the parallel lists, not its own position.
std::vector<std::pair<int32_t, size_t>> PairedIds(const std::vector<nlohmann::json>& items);
// Entry `index` of a parallel list; throws when the list is shorter.
int32_t PairedValue(const std::vector<nlohmann::json>& list, size_t index, const char* what);
// id -> count, a repeated id adding up.
std::map<int32_t, int32_t> PairRewards(const std::vector<nlohmann::json>& items,
                                       const std::vector<nlohmann::json>& counts);

// Backslash followed by "n" becomes a line break.
std::string LineBreaks(std::string text);
// Texts by language key: the first under 0, the second under 1, later
// entries ignored (or refused when `strict`), a key already held kept.
void AddTexts(std::map<int, std::string>& into, const std::vector<nlohmann::json>& texts, bool strict = false);

// yyyyMMddHHmmss text as unix seconds (0 when it does not parse).
int64_t YmdhmsToUnix(const std::string& text);

// The guarded write: busy check, maintenance and migration gates (a closed
// gate shows its dialog and calls nothing), the plate, the status update,
// then `onSuccess` and the success callback, or the failure callback.
struct ContentWrite {
    std::function<bool(nlohmann::json&)> fill;
    std::function<void()> onSuccess;
};
engine::Task<void> RunGuardedContentWrite(ContentWrite op, ConnectionCallback successCallback,
                                          ConnectionCallback failureCallback);
// The login chain's writes: the plate and the status update only.
engine::Task<ConnectionResponse> RunPlainStatusWrite(std::function<bool(nlohmann::json&)> fill);

// The cloud-held part of a grant keyed as the status lists hold it (a
// room-item piece under its room item; costumes always); the rest is the
// local part. What happens to an item without a master row, and to the
// kinds held nowhere (music items, costume pieces), is the caller's rule.
enum class UnknownGrant {
    // A content grant: an id without a row throws CloudDocument::FieldError,
    // and the kinds held nowhere are dropped.
    Refuse,
    // A player's own grant (shops, videos, the run): they go to the local part.
    Local,
};
void SplitGrantByDestination(const std::map<int32_t, int32_t>& grant, std::map<int32_t, int32_t>& cloudPart,
                             std::map<int32_t, int32_t>& localPart, UnknownGrant unknown = UnknownGrant::Refuse);

// Forgets every held content result and manager (tests).
void ResetContent();
void ResetGameInfo();
void ResetArtistEvents();
void ResetLoginBonus();
void ResetMailBox();

} // namespace cloud::detail
