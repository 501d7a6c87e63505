// Artist events (the scheduled appearances the home screen plays) and the
// concert check-in: their reads, the trigger test and the check-in record.
// Completing an artist event is Connection::SetVeskEventComplite.
//
//   1. Artist events
//   2. Concert event
//   3. The concert manager
#include "cloud/artist_event.h"

#include <algorithm>

#include "cloud/connection_state.h"
#include "cloud/content_common.h"
#include "cloud/db_schema.h"
#include "cloud/user_status.h"
#include "core/date_time_utility.h"
#include "master/trell_database.h"

using cloud::detail::Call;
using DT = QX::ZLUtil::DateTimeUtility;

namespace {

// State shared by both halves of the code below: the ids of the events that may play now, and the
// concert manager, null until Instance() first needs it.
struct ArtistHeld {
    std::vector<int> veskEvents;
    std::unique_ptr<ConcertEventManager> concerts;
};

// The state is built at the first call, so no other static object can reach it too early.
ArtistHeld& ArtistState()
{
    static ArtistHeld held;
    return held;
}

} // namespace

// Assigning a fresh state also destroys the manager, so references and pointers got from it
// earlier are dead afterwards; the next Instance() call makes an empty one.
void cloud::detail::ResetArtistEvents() { ArtistState() = ArtistHeld{}; }

// ================================================================ 1. Artist events

const std::vector<int>& Connection::GetVeskEventList() { return ArtistState().veskEvents; }

// Tests the trigger alone. The start and end times are not looked at here, so a caller must filter
// by window first, as GetVeskEvent does. An id without master data never plays.
bool Connection::CheckVeskEvent(int eventId, int64_t nowUnix)
{
    const auto* row = TrellDatabase::GetVeskEventData(eventId);
    if (!row) {
        return false;
    }
    if (row->Trigger != Const::VeskEvent::Trigger::BIRTHDAY) {
        return true; // the schedule window alone decides
    }
    // A birthday of zero or less counts as not entered, and a birthday event then stays off on
    // every day.
    if (GetBirthday() <= 0) {
        return false;
    }
    // The given time is turned into a date before comparing, and the year is ignored, so the test
    // passes again on the same day of each year.
    const os::DateTime local = DT::UnixTimeUTCToDateTimeLocal(nowUnix);
    return local.Month() == GetBirthdayMonth() && local.Day() == GetBirthdayDay();
}

// Rebuilds the list behind GetVeskEventList: query, window filter, removal of completed events,
// sort by version, then the trigger test. An empty result is still a success.
engine::Task<void> Connection::GetVeskEvent(ConnectionCallback successCallback, ConnectionCallback failureCallback)
{
    using V = DBColumnName::VeskEvent;
    cloud::detail::ContentPlate plate;
    // This clock is a yyyymmddhhmmss number, the form the window filter takes; the trigger test
    // further down needs Unix time and reads its own.
    const int64_t now = DT::GetServerTimeYyyymmddhhmmss();
    // Copied before the query suspends, so the filter works on the completions known at the start,
    // whatever happens to the status meanwhile.
    const std::vector<int32_t> completed = GetUserStatus().CompliteVeskEventList;
    auto query = cloud::detail::QueryContent(DBTableName::VESK_EVENT);
    const auto documents = co_await query;
    auto& list = ArtistState().veskEvents;
    // Cleared only once the query has ended: until then readers still see the former list, and
    // after a failed query they see none.
    list.clear();
    if (!documents) {
        Call(failureCallback, ConnectionErrorCode::ReturnTitle);
        co_return;
    }
    // The field getters throw, so a single document with an unreadable id or version fails the
    // whole read and is not just skipped.
    try {
        std::vector<CloudDocument> kept;
        for (const auto& doc : cloud::detail::InWindow(*documents, V::START_TIME, V::END_TIME, now)) {
            if (std::find(completed.begin(), completed.end(), doc.GetInt(V::EVENT_ID)) == completed.end()) {
                kept.push_back(doc);
            }
        }
        const int64_t clock = DT::GetServerTimeToUnixTime();
        // Highest app version first, then highest data version. The duplicate test keeps the first
        // occurrence, so an id takes the place of its newest document: ids 7, 5, 7 with versions
        // 3, 2, 1 give 7, 5.
        for (const auto& doc :
             CloudDocument::SortDescendingByInt(kept, DBColumnName::APP_VER, {DBColumnName::DATA_VER})) {
            const int id = doc.GetInt(V::EVENT_ID);
            if (CheckVeskEvent(id, clock) && std::find(list.begin(), list.end(), id) == list.end()) {
                list.push_back(id);
            }
        }
    } catch (const std::exception&) {
        // A failure answer must not leave part of a list behind for GetVeskEventList.
        list.clear();
        Call(failureCallback, ConnectionErrorCode::ReturnTitle);
        co_return;
    }
    Call(successCallback, ConnectionErrorCode::Success);
}

// ================================================================ 2. Concert event

engine::Task<void> Connection::GetConcertEvent(ConnectionCallback successCallback, ConnectionCallback failureCallback)
{
    using C = DBColumnName::ConcertEvent;
    cloud::detail::ContentPlate plate;
    // Emptied before the query, so no event counts as held while the answer is awaited, and the
    // coming event is not ignored as one already held.
    ConcertEventManager::Clear();
    auto query = cloud::detail::QueryContent(DBTableName::CONCERT_EVENTS);
    const auto documents = co_await query;
    // No documents is a failure here, unlike in GetVeskEvent; it also keeps front() below from
    // being called on an empty list.
    if (!documents || documents->empty()) {
        ConcertEventManager::Clear();
        Call(failureCallback, ConnectionErrorCode::ReturnTitle);
        co_return;
    }
    try {
        // Only the newest: no time filter, the windows are tested later.
        const CloudDocument doc = CloudDocument::SortDescendingByInt(*documents, DBColumnName::APP_VER,
                                                                     {C::ID, DBColumnName::DATA_VER})
                                      .front();
        // GetString turns a stored number into text, so 35.5 and "35.5" both read. stod stops at
        // the first character it can't use: "35.5N" uses 4 of 5 characters and is refused. Text
        // with no number at all makes stod itself throw, which the same catch handles.
        const auto real = [&doc](const char* field) {
            const std::string text = doc.GetString(field);
            size_t used = 0;
            const double value = std::stod(text, &used);
            if (used != text.size()) {
                throw CloudDocument::FieldError(std::string("field ") + field + " is no number");
            }
            return value;
        };
        // All fields are read before the call is entered, so a missing or malformed one throws
        // while the manager is still empty.
        ConcertEventManager::UpdateConcertList(
            doc.GetInt(C::ID), doc.GetString(C::EVENT_START_TIME), doc.GetString(C::EVENT_END_TIME),
            doc.GetString(C::CHECKIN_VIEW_START_TIME), doc.GetString(C::CHECKIN_VIEW_END_TIME),
            doc.GetString(C::CHECKIN_START_TIME), doc.GetString(C::CHECKIN_END_TIME), doc.GetArrayList(C::ITEMS),
            doc.GetArrayList(C::ITEM_NUMS), doc.GetArrayList(C::TITLES), doc.GetArrayList(C::ADDRESSES),
            real(C::LATITUDE), real(C::LONGITUDE));
    } catch (const std::exception&) {
        ConcertEventManager::Clear();
        Call(failureCallback, ConnectionErrorCode::ReturnTitle);
        co_return;
    }
    Call(successCallback, ConnectionErrorCode::Success);
}

engine::Task<void> Connection::ConcertEventCheckIn(int eventId, ConnectionCallback successCallback,
                                                   ConnectionCallback failureCallback)
{
    // The check-in and the event's rewards are one write: the cloud-held
    // part joins the record, the rest is owed with it (marked on the save
    // before it is sent) and given and saved once it lands, before anything
    // is shown. A second check-in of the event is refused,
    // so its rewards are never given twice.
    cloud::detail::ContentWrite op;
    // The id is captured by value because the closure moves into the write and may run after this
    // function has returned. Returning false refuses the write.
    op.fill = [eventId](nlohmann::json& fields) {
        std::vector<int32_t> list = GetUserStatus().ConcertList;
        if (std::find(list.begin(), list.end(), eventId) != list.end()) {
            return false;
        }
        list.push_back(eventId);
        // The field takes the complete list, not just the new id: a status holding 3 and 8 with a
        // check-in for 12 stores 3, 8, 12.
        fields[DBColumnName::UserStatus::CONCERT_LIST] = list;
        // The rewards come from the held event. For an id the manager does not hold, the check-in
        // is recorded without any.
        if (const ConcertEventData::Data* event = ConcertEventManager::GetConcertEvent(eventId)) {
            std::map<int32_t, int32_t> cloudPart;
            std::map<int32_t, int32_t> localPart;
            cloud::detail::SplitGrantByDestination(event->ItemList, cloudPart, localPart);
            if (!cloudPart.empty()) {
                // Puts the cloud-held items into the same fields as the concert list, so both land
                // together or not at all.
                Connection::CreateChargeItemUpdateList(fields, Connection::GetUserStatus(), cloudPart);
            }
            cloud::detail::OweLocalGrant(localPart);
        }
        return true;
    };
    return cloud::detail::RunGuardedContentWrite(std::move(op), std::move(successCallback), std::move(failureCallback));
}

// ================================================================ 3. The concert manager

ConcertEventManager& ConcertEventManager::Instance()
{
    // A reference to the shared pointer slot, not a copy, so the manager made here is the one
    // later calls find.
    auto& held = ArtistState().concerts;
    if (!held) {
        held = std::make_unique<ConcertEventManager>();
    }
    return *held;
}

void ConcertEventManager::Clear() { Instance().m_ConcertEventList.clear(); }

void ConcertEventManager::UpdateConcertList(int eventId, const std::string& open, const std::string& close,
                                            const std::string& viewStart, const std::string& viewEnd,
                                            const std::string& checkInStart, const std::string& checkInEnd,
                                            const std::vector<nlohmann::json>& items,
                                            const std::vector<nlohmann::json>& itemNums,
                                            const std::vector<nlohmann::json>& names,
                                            const std::vector<nlohmann::json>& addresses, double latitude,
                                            double longitude)
{
    auto& events = Instance().m_ConcertEventList;
    // Returns before anything is parsed, so a repeated id neither throws nor changes the held
    // data. To replace an event, call Clear() first.
    if (events.count(eventId) != 0) {
        return;
    }
    // The event is built apart and inserted last; if a list fails to read, the map stays as it
    // was.
    ConcertEventData::Data data;
    data.EventID = eventId;
    // Times are kept as Unix time, so Within can compare them with the clock directly. A text that
    // does not parse becomes 0: as an end it shuts the window, as a start it leaves it open from
    // the beginning.
    data.OpenTime = cloud::detail::YmdhmsToUnix(open);
    data.CloseTime = cloud::detail::YmdhmsToUnix(close);
    data.CheckInViewStartTime = cloud::detail::YmdhmsToUnix(viewStart);
    data.CheckInViewEndTime = cloud::detail::YmdhmsToUnix(viewEnd);
    data.CheckInStartTime = cloud::detail::YmdhmsToUnix(checkInStart);
    data.CheckInEndTime = cloud::detail::YmdhmsToUnix(checkInEnd);
    data.ItemList = cloud::detail::PairRewards(items, itemNums);
    cloud::detail::AddTexts(data.EventName, names);
    cloud::detail::AddTexts(data.EventAddress, addresses);
    data.Latitude = latitude;
    data.Longitude = longitude;
    events.emplace(eventId, std::move(data));
}

// Hands out the live map, so a later Clear() or update shows through the reference.
const std::map<int, ConcertEventData::Data>& ConcertEventManager::GetAllConcertEvent()
{
    return Instance().m_ConcertEventList;
}

// The pointer leads into the map. It survives the adding of other events but not Clear() or a
// reset, so don't keep it across a suspension.
const ConcertEventData::Data* ConcertEventManager::GetConcertEvent(int eventId)
{
    const auto& events = Instance().m_ConcertEventList;
    const auto it = events.find(eventId);
    return it == events.end() ? nullptr : &it->second;
}

bool ConcertEventManager::CheckEventsBeingHeld() { return !Instance().m_ConcertEventList.empty(); }

// The map is ordered by id, so this is the lowest one: holding 12 and 4 answers 4. The windows
// play no part.
int ConcertEventManager::GetNowHoldEventId()
{
    const auto& events = Instance().m_ConcertEventList;
    return events.empty() ? 0 : events.begin()->first;
}

namespace {

// One test for three windows: the caller names the two time fields through member pointers. Both
// ends belong to the window, so from 100 to 200 the time 200 passes and 201 does not.
bool Within(int eventId, int64_t ConcertEventData::Data::*from, int64_t ConcertEventData::Data::*to)
{
    const auto* event = ConcertEventManager::GetConcertEvent(eventId);
    if (!event) {
        return false;
    }
    const int64_t now = DT::GetServerTimeToUnixTime();
    return event->*from <= now && now <= event->*to;
}

} // namespace

bool ConcertEventManager::IsEventOpen(int eventId)
{
    return Within(eventId, &ConcertEventData::Data::OpenTime, &ConcertEventData::Data::CloseTime);
}

bool ConcertEventManager::IsCheckInSshow(int eventId)
{
    return Within(eventId, &ConcertEventData::Data::CheckInViewStartTime, &ConcertEventData::Data::CheckInViewEndTime);
}

// Looks at the check-in window alone: neither the open and view windows nor an earlier check-in of
// the same event change the answer.
bool ConcertEventManager::IsCheckInPossible(int eventId)
{
    return Within(eventId, &ConcertEventData::Data::CheckInStartTime, &ConcertEventData::Data::CheckInEndTime);
}

engine::Task<void> ConcertEventManager::CheckIn(int eventId, ConnectionCallback successCallback,
                                                ConnectionCallback failureCallback)
{
    (void)eventId;
    (void)failureCallback;
    // Suspending first keeps the success callback out of the frame in which the task started.
    co_await engine::NextFrame();
    Call(successCallback, ConnectionErrorCode::Success);
}
