#pragma once
// The current concert event as the check-in screen reads it: one event at a
// time, held from the login chain's read until the next one.
#include <cstdint>
#include <map>
#include <vector>

#include <nlohmann/json.hpp>

#include "cloud/connection.h"
#include "cloud/content_records.h"
#include "platform/engine/task.h"

class ConcertEventManager {
public:
    // Created on first use, kept for the app's life.
    static ConcertEventManager& Instance();

    static void Clear();
    // Adds one event; an id already held is ignored. Times are yyyyMMddHHmmss
    // texts (0 when they do not parse); rewards pair the n-th non-zero id
    // with the n-th count (a repeated id adds up); names and addresses take
    // the first two texts. Throws CloudDocument::FieldError for lists that do
    // not read.
    static void UpdateConcertList(int eventId, const std::string& open, const std::string& close,
                                  const std::string& viewStart, const std::string& viewEnd,
                                  const std::string& checkInStart, const std::string& checkInEnd,
                                  const std::vector<nlohmann::json>& items, const std::vector<nlohmann::json>& itemNums,
                                  const std::vector<nlohmann::json>& names,
                                  const std::vector<nlohmann::json>& addresses, double latitude, double longitude);
    static const std::map<int, ConcertEventData::Data>& GetAllConcertEvent();
    // Null when the id is not held.
    static const ConcertEventData::Data* GetConcertEvent(int eventId);
    // An event is held, whatever its windows.
    static bool CheckEventsBeingHeld();
    // The first held id, 0 when none.
    static int GetNowHoldEventId();
    // The window tests against the game clock; false for an id not held.
    static bool IsEventOpen(int eventId);
    static bool IsCheckInSshow(int eventId);
    static bool IsCheckInPossible(int eventId);
    // One frame later: success with Success. Writes nothing; the recorded
    // check-in is Connection::ConcertEventCheckIn.
    static engine::Task<void> CheckIn(int eventId, ConnectionCallback successCallback,
                                      ConnectionCallback failureCallback);

private:
    std::map<int, ConcertEventData::Data> m_ConcertEventList;
};
