// The shared pieces of the content reads and writes (see content_common.h).
//
//   1. Plate and callbacks
//   2. Content queries and windows
//   3. Reward arrays and texts
//   4. The write roads
//   5. Grants by destination
#include "cloud/content_common.h"

#include <limits>

#include "cloud/connection_state.h"
#include "cloud/db_schema.h"
#include "core/date_time_utility.h"
#include "master/trell_database.h"

namespace cloud::detail {

// ================================================================ 1. Plate and callbacks

ContentPlate::ContentPlate() { ++StatusState().plateDepth; }

ContentPlate::~ContentPlate() { Hide(); }

// Safe to call more than once: the flag lets a plate lower the shared depth a single time, whether
// by hand or from the destructor.
void ContentPlate::Hide()
{
    if (m_Shown) {
        m_Shown = false;
        --StatusState().plateDepth;
    }
}

// Shorthand for an end without data: the callback gets the code and an empty response list.
void Call(const ConnectionCallback& callback, ConnectionErrorCode code)
{
    Call(callback, ConnectionResponse{code, {}});
}

void Call(const ConnectionCallback& callback, const ConnectionResponse& response)
{
    if (callback) {
        callback(response);
    }
}

// ================================================================ 2. Content queries and windows

engine::Task<std::optional<std::vector<CloudDocument>>> QueryContent(std::string collection)
{
    // Holding the backend by shared_ptr keeps it alive across the wait.
    std::shared_ptr<backend::Backend> store = StatusState().backend;
    backend::QuerySpec spec;
    // Both bounds apply together: with Const::APP_VER at 30, documents of version 1 to 30 are
    // selected, while 0 and 31 are left out.
    spec.all.push_back({DBColumnName::APP_VER, backend::Compare::Greater, 0});
    spec.all.push_back({DBColumnName::APP_VER, backend::Compare::LessOrEqual, Const::APP_VER});
    auto query = store->Select(std::move(collection), std::move(spec));
    const backend::QueryResult result = co_await query;
    // No value means the query failed; an empty list means it worked and found nothing. Callers
    // need to keep the two apart.
    if (result.outcome != backend::Outcome::Ok) {
        co_return std::nullopt;
    }
    std::vector<CloudDocument> documents;
    documents.reserve(result.documents.size());
    for (const auto& [id, fields] : result.documents) {
        documents.emplace_back(id, fields);
    }
    co_return documents;
}

// Both ends belong to the window: from 100 to 200, a now of 100 or 200 is kept and 201 is not. The
// documents keep their order.
std::vector<CloudDocument> InWindow(const std::vector<CloudDocument>& documents, const char* startField,
                                    const char* endField, int64_t now)
{
    std::vector<CloudDocument> kept;
    for (const auto& doc : documents) {
        if (doc.GetLong(startField) <= now && now <= doc.GetLong(endField)) {
            kept.push_back(doc);
        }
    }
    return kept;
}

// ================================================================ 3. Reward arrays and texts

int32_t ElementInt(const nlohmann::json& element)
{
    const auto value = CloudDocument::ToLong(element);
    // The range is tested before the cast, so 3000000000 throws a FieldError and does not turn
    // into a negative number.
    if (!value || *value < std::numeric_limits<int32_t>::min() || *value > std::numeric_limits<int32_t>::max()) {
        throw CloudDocument::FieldError("a list entry is no 32-bit integer");
    }
    return static_cast<int32_t>(*value);
}

// Pairs each non-zero id with its position in the parallel lists, which have no place for empty
// slots. Items 5, 0, 7 give (5, 0) and (7, 1), so 7 takes the second count and not the third.
std::vector<std::pair<int32_t, size_t>> PairedIds(const std::vector<nlohmann::json>& items)
{
    std::vector<std::pair<int32_t, size_t>> ids;
    size_t index = 0;
    for (const auto& element : items) {
        const int32_t id = ElementInt(element);
        if (id == 0) {
            continue; // an empty slot takes no entry of the parallel lists
        }
        ids.emplace_back(id, index++);
    }
    return ids;
}

int32_t PairedValue(const std::vector<nlohmann::json>& list, size_t index, const char* what)
{
    // A list that is too short throws, so an item is not granted with a made-up count. Surplus
    // entries at the end are not looked at.
    if (index >= list.size()) {
        throw CloudDocument::FieldError(std::string(what) + " is shorter than the items it pairs with");
    }
    return ElementInt(list[index]);
}

std::map<int32_t, int32_t> PairRewards(const std::vector<nlohmann::json>& items,
                                       const std::vector<nlohmann::json>& counts)
{
    std::map<int32_t, int32_t> rewards;
    for (const auto& [id, index] : PairedIds(items)) {
        // Adding merges an id that occurs twice: items 5, 0, 5 with counts 2, 3 give 5 of item 5.
        // A new key starts at zero.
        rewards[id] += PairedValue(counts, index, "item_nums");
    }
    return rewards;
}

// Turns the two characters backslash and n into one real line break. Other backslashes stay as
// they are, including one at the very end, where the length test prevents a look past the text.
std::string LineBreaks(std::string text)
{
    std::string shown;
    shown.reserve(text.size());
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\\' && at + 1 < text.size() && text[at + 1] == 'n') {
            shown.push_back('\n');
            // Skips the n, which the line break has already replaced.
            ++at;
        } else {
            shown.push_back(text[at]);
        }
    }
    return shown;
}

// The position in the list becomes the language key, 0 or 1. Under strict a third text throws,
// after the first two were added; otherwise the rest is ignored unread.
void AddTexts(std::map<int, std::string>& into, const std::vector<nlohmann::json>& texts, bool strict)
{
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i >= 2) {
            if (strict) {
                throw CloudDocument::FieldError("more than two language texts");
            }
            break;
        }
        if (!texts[i].is_string()) {
            throw CloudDocument::FieldError("a language text is no text");
        }
        // emplace does not overwrite, so a text already stored under this key wins.
        into.emplace(static_cast<int>(i), LineBreaks(texts[i].get<std::string>()));
    }
}

// The text is fourteen digits without separators: four for the year, then two each for month, day,
// hour, minute and second.
int64_t YmdhmsToUnix(const std::string& text)
{
    return QX::ZLUtil::DateTimeUtility::UTCStringToUnixTime(text, "yyyyMMddHHmmss");
}

// ================================================================ 4. The write roads

engine::Task<void> RunGuardedContentWrite(ContentWrite op, ConnectionCallback successCallback,
                                          ConnectionCallback failureCallback)
{
    auto& s = StatusState();
    // Returns before the connecting flag is set, so a refused write does not clear the mark of the
    // one in flight.
    if (Connection::CheckConnecting(failureCallback)) {
        co_return;
    }
    // In flight from the gates to the callback: two writes rebuilding one
    // list from the same model would lose an update.
    s.connecting = true;
    auto gates = PassStatusGates();
    const ConnectionErrorCode gate = co_await gates;
    // A closed gate releases the flag and ends here; op.fill has not run and nothing is sent.
    if (gate != ConnectionErrorCode::Success) {
        s.connecting = false;
        Call(failureCallback, ConnectionResponse{gate, {}});
        co_return;
    }
    ConnectionResponse response;
    {
        // The inner block ends the plate before the callbacks below run, so they do not start
        // under this write's plate.
        ContentPlate plate;
        auto write = Connection::UpdateUsetStatusAsync(std::move(op.fill));
        response = co_await write;
    }
    // Cleared ahead of the callbacks, so one that starts the next write does not find this one
    // still marked as in flight.
    s.connecting = false;
    if (response.code == ConnectionErrorCode::Success) {
        // Runs before the success callback, which can then rely on whatever this step has updated.
        if (op.onSuccess) {
            op.onSuccess();
        }
        Call(successCallback, response);
    } else {
        Call(failureCallback, response);
    }
}

// The short road: plate and write only, without gates or the connecting flag, so a caller must see
// to those itself. The response is returned to the awaiting coroutine and not passed to callbacks.
engine::Task<ConnectionResponse> RunPlainStatusWrite(std::function<bool(nlohmann::json&)> fill)
{
    ContentPlate plate;
    auto write = Connection::UpdateUsetStatusAsync(std::move(fill));
    const ConnectionResponse response = co_await write;
    co_return response;
}

// ================================================================ 5. Grants by destination

void SplitGrantByDestination(const std::map<int32_t, int32_t>& grant, std::map<int32_t, int32_t>& cloudPart,
                             std::map<int32_t, int32_t>& localPart, UnknownGrant unknown)
{
    // The destination of an item with a row: the cloud, under this key.
    const auto place = [&](int32_t id, int32_t count, bool cloudHeld, int32_t cloudKey) {
        // The two sides may use different keys. For 3 of piece 900 belonging to room item 12, the
        // cloud part gains 3 under 12, or the local part gains 3 under 900.
        if (cloudHeld) {
            cloudPart[cloudKey] += count;
        } else {
            localPart[id] += count;
        }
    };
    const auto noRow = [&](int32_t id, int32_t count) {
        // The throw leaves the loop midway, so both maps then hold the items placed before it.
        if (unknown == UnknownGrant::Refuse) {
            throw CloudDocument::FieldError("no master row for item " + std::to_string(id));
        }
        localPart[id] += count;
    };
    // Counts are added to what the two maps already hold; they are not cleared first, so several
    // grants can be gathered into the same pair.
    for (const auto& [id, count] : grant) {
        switch (TrellDatabase::GetGenreFromId(id)) {
        case Const::Genre::ROOM_ITEM:
            if (const auto* row = TrellDatabase::GetRoomItemData(id)) {
                place(id, count, row->Destination == Const::RoomItem::Destination::SERVER, id);
            } else {
                noRow(id, count);
            }
            break;
        case Const::Genre::CLOTH: cloudPart[id] += count; break; // costumes are always cloud-held
        case Const::Genre::GAME_ITEM:
            if (const auto* row = TrellDatabase::GetGameItemData(id)) {
                place(id, count, row->Destination == Const::GameItem::Destination::SERVER, id);
            } else {
                noRow(id, count);
            }
            break;
        case Const::Genre::CONSTANT_ITEM:
            if (const auto* row = TrellDatabase::GetConstantItemData(id)) {
                place(id, count, row->Destination == Const::ConstantItem::Destination::SERVER, id);
            } else {
                noRow(id, count);
            }
            break;
        case Const::Genre::ROOM_ITEM_PIECE:
            if (const auto* row = TrellDatabase::GetRoomItemDataFromPiece(id)) {
                // The destination is that of the room item the piece belongs to, and the cloud key
                // is that item's row ID and not the piece's id.
                place(id, count, row->Destination == Const::RoomItem::Destination::SERVER, row->ID);
            } else {
                noRow(id, count);
            }
            break;
        default:
            // Music items and costume pieces are held nowhere.
            if (unknown == UnknownGrant::Local) {
                localPart[id] += count;
            }
            break;
        }
    }
}

// The single place that resets the four content areas together; an area added later needs its call
// here to be reset with them.
void ResetContent()
{
    ResetGameInfo();
    ResetArtistEvents();
    ResetLoginBonus();
    ResetMailBox();
}

} // namespace cloud::detail
