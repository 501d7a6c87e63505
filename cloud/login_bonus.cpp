// The login bonus, the comeback bonus and the login record.
//
//   1. Held managers
//   2. Login-bonus event and days
//   3. Receiving a day
//   4. Comeback event and mail
//   5. Login record
#include "cloud/login_bonus.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "cloud/connection_state.h"
#include "cloud/content_common.h"
#include "cloud/db_schema.h"
#include "cloud/user_status.h"
#include "core/date_time_utility.h"
#include "core/trell_date_util.h"
#include "master/trell_database.h"

using cloud::detail::Call;
using DT = QX::ZLUtil::DateTimeUtility;
using nlohmann::json;

// ================================================================ 1. Held managers

namespace {

// Each pointer stays null until the matching Instance() call fills it. Both managers sit in one
// struct so that a single assignment can drop them together.
struct LoginBonusHeld {
    std::unique_ptr<LoginBonusManager> loginBonus;
    std::unique_ptr<ComebackManager> comeback;
};

LoginBonusHeld& LoginBonusState()
{
    // A function-local static is built on the first call, so code that runs during static
    // initialisation can reach the managers too.
    static LoginBonusHeld held;
    return held;
}

// Only an exact 0 is replaced by the clock; any other value, negative ones included, is used as
// given.
int64_t OrClock(int64_t serverTime) { return serverTime == 0 ? DT::GetServerTimeToUnixTime() : serverTime; }

} // namespace

// Destroys both managers along with the events they hold. References from Instance() and event
// pointers from GetLoginBonusData(serverTime) dangle afterwards. The next Instance() call starts
// from the member defaults, so the granted item and count are -1 again.
void cloud::detail::ResetLoginBonus() { LoginBonusState() = LoginBonusHeld{}; }

// The number is padded with zeros to at least three digits and appended to the label: 7 gives
// "007", 42 gives "042", and 1234 keeps all four digits. Sixteen characters are enough for any
// 32-bit int with its sign and terminator.
std::string LoginBonustData::ItemData::MessId() const
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", _messId);
    return TODAY_MESSAGE_LABEL + digits;
}

LoginBonusManager& LoginBonusManager::Instance()
{
    auto& held = LoginBonusState().loginBonus;
    if (!held) {
        held = std::make_unique<LoginBonusManager>();
    }
    return *held;
}

ComebackManager& ComebackManager::Instance()
{
    auto& held = LoginBonusState().comeback;
    if (!held) {
        held = std::make_unique<ComebackManager>();
    }
    return *held;
}

// ================================================================ 2. Login-bonus event and days

void LoginBonusManager::Clear()
{
    // This ends the life of every event handed out by pointer. Code that needs an event across a
    // reload must hold its own copy, as RecevedLoginBonus does.
    Instance().m_LoginBonusList.clear();
    Instance().m_HeartResult = HeartGainResult{};
}

void LoginBonusManager::UpdateLoginBonusList(int eventId, const std::string& start, const std::string& end,
                                             const std::vector<json>& items, const std::vector<json>& itemNums,
                                             const std::vector<json>& itemMess, const std::vector<json>& titles)
{
    auto& events = Instance().m_LoginBonusList;
    // Changed content for an id already held is therefore taken up only after Clear() has emptied
    // the list.
    if (events.count(eventId) != 0) {
        return;
    }
    // The event is put together in a local and stored last, so lists that throw halfway leave the
    // held events as they were.
    LoginBonustData::Data data;
    data.EventID = eventId;
    data.StartTime = cloud::detail::YmdhmsToUnix(start);
    data.EndTime = cloud::detail::YmdhmsToUnix(end);
    for (const auto& [id, index] : cloud::detail::PairedIds(items)) {
        LoginBonustData::ItemData day;
        day.commonId = id;
        day.num = cloud::detail::PairedValue(itemNums, index, "item_nums");
        day._messId = cloud::detail::PairedValue(itemMess, index, "item_mess");
        // The index counts from 0 and days count from 1: index 0 becomes day 1, index 6 becomes
        // day 7. ReserveLoginBonus relies on this when it looks up progress + 1 as a key.
        data.ItemList.emplace(static_cast<int>(index) + 1, day);
    }
    cloud::detail::AddTexts(data.Title, titles);
    events.emplace(eventId, std::move(data));
}

// Finds the event running at the given time by walking the map in ascending id order, so the
// lowest id wins where two events overlap. The pointer leads into the held map: adding further
// events leaves it valid, Clear() does not.
const LoginBonustData::Data* LoginBonusManager::GetLoginBonusData(int64_t serverTime)
{
    const int64_t at = OrClock(serverTime);
    for (const auto& [id, event] : Instance().m_LoginBonusList) {
        // Both ends count: an event is still held in the very second of its end time.
        if (event.StartTime <= at && at <= event.EndTime) {
            return &event;
        }
    }
    return nullptr;
}

bool LoginBonusManager::EventsBeingHeld(int64_t serverTime) { return GetLoginBonusData(serverTime) != nullptr; }
// A copy made at the last successful receive, so it outlives Clear() and the end of the event.
// Before the first receive it is a default Data.
const LoginBonustData::Data& LoginBonusManager::GetLoginBonusData() { return Instance().m_LoginBonustData; }
// With no record for the event, this is the default LastReceiveDate of an empty LoginBonus.
int64_t LoginBonusManager::GetLoginTime(int eventId)
{
    return Connection::GetReservedLoginBonusData(eventId).LastReceiveDate;
}
bool LoginBonusManager::isCheckLoginBonus() { return cloud::detail::Local().IsFirstTutorialDone(); }
// Raised by a successful RecevedLoginBonus and lowered by SetLoginBonusDisplayed; reloading the
// events in between does not lose it.
bool LoginBonusManager::IsShowLoginBonus() { return Instance().m_showLoginBonus; }
void LoginBonusManager::SetLoginBonusDisplayed() { Instance().m_showLoginBonus = false; }
const HeartGainResult& LoginBonusManager::GetRankUpInfo() { return Instance().m_HeartResult; }
void LoginBonusManager::SetCalcHeartResult(const HeartGainResult& result) { Instance().m_HeartResult = result; }
int LoginBonusManager::GetGrantedItemId() { return Instance().m_GrantedItemId; }
int LoginBonusManager::GetGrantedBefore() { return Instance().m_GrantedBefore; }
void LoginBonusManager::SetGranted(int itemId, int before)
{
    Instance().m_GrantedItemId = itemId;
    Instance().m_GrantedBefore = before;
}
const std::map<int, LoginBonustData::Data>& LoginBonusManager::GetAllLoginBonus()
{
    return Instance().m_LoginBonusList;
}

bool LoginBonusManager::IsReserveLoginBonus(int64_t serverTime)
{
    const auto* event = GetLoginBonusData(serverTime);
    if (!event) {
        return false;
    }
    // Progress is the number of the last day received, so with 7 days a progress of 7 ends the
    // series. An event without days stops here as well, since 0 >= 0.
    if (Connection::GetLoginBonusProgress(event->EventID) >= static_cast<int>(event->ItemList.size())) {
        return false; // every day taken
    }
    // A player without a record gets one with an empty history here, so the loop below finds
    // nothing and the first day is open.
    const LoginBonus record = Connection::GetReservedLoginBonusData(event->EventID);
    const os::DateTime now = DT::UnixTimeUTCToDateTimeLocal(OrClock(serverTime));
    // Every receipt of this event is checked, not just the newest. With the change at 04:00, a
    // receipt at 03:30 does not block one at 05:00 on the same date, while a receipt at 05:00
    // still blocks one at 02:00 the next morning.
    for (const int32_t day : record.ReceiptHistory.Order()) {
        const os::DateTime received = DT::UnixTimeUTCToDateTimeLocal(record.ReceiptHistory.At(day));
        if (!TrellDateUtil::CheckDay(received, now, Const::CHANGE_HOUR)) {
            return false; // a day was taken in this game day
        }
    }
    return true;
}

// Replaces the held events with at most one document whose window contains the current time.
// Finding none counts as success with an empty list; a failed query or an unreadable document
// leaves the list empty and reports ReturnTitle.
engine::Task<void> Connection::GetLoginBonusEvent(ConnectionCallback successCallback,
                                                  ConnectionCallback failureCallback)
{
    using L = DBColumnName::LoginBonus;
    cloud::detail::ContentPlate plate;
    const int64_t now = DT::GetServerTimeYyyymmddhhmmss();
    // Emptied before the query is awaited, so code running in the meantime sees no event instead
    // of the previous one. It also lets UpdateLoginBonusList accept an id that was held before.
    LoginBonusManager::Clear();
    auto query = cloud::detail::QueryContent(DBTableName::LOGIN_BONUS);
    const auto documents = co_await query;
    if (!documents) {
        LoginBonusManager::Clear();
        Call(failureCallback, ConnectionErrorCode::ReturnTitle);
        co_return;
    }
    try {
        const auto kept = cloud::detail::InWindow(*documents, L::EVENT_START_TIME, L::EVENT_END_TIME, now);
        // front() below needs at least one document, so an empty result must not reach it.
        if (!kept.empty()) {
            // The highest app version comes first, with the id and data version as further sort
            // keys. The document is copied out because the sorted result is a temporary.
            const CloudDocument doc = CloudDocument::SortDescendingByInt(kept, DBColumnName::APP_VER,
                                                                         {L::ID, DBColumnName::DATA_VER})
                                          .front();
            LoginBonusManager::UpdateLoginBonusList(doc.GetInt(L::ID), doc.GetString(L::EVENT_START_TIME),
                                                    doc.GetString(L::EVENT_END_TIME), doc.GetArrayList(L::ITEMS),
                                                    doc.GetArrayList(L::ITEM_NUMS), doc.GetArrayList(L::ITEM_MESS),
                                                    doc.GetArrayList(L::TITLES));
        }
    } catch (const std::exception&) {
        LoginBonusManager::Clear();
        Call(failureCallback, ConnectionErrorCode::ReturnTitle);
        co_return;
    }
    Call(successCallback, ConnectionErrorCode::Success);
}

// The number of the last day received, or 0 without a record, so progress + 1 is the next day in
// both cases.
int Connection::GetLoginBonusProgress(int eventId)
{
    const LoginBonus* record = GetUserStatus().LoginBonusList.Find(eventId);
    return record ? record->ReceiveIndex : 0;
}

// Returns a copy, so the caller may keep it while the user status changes. Without a record the
// result carries the requested id and an otherwise default LoginBonus.
LoginBonus Connection::GetReservedLoginBonusData(int eventId)
{
    const LoginBonus* record = GetUserStatus().LoginBonusList.Find(eventId);
    if (record) {
        return *record;
    }
    LoginBonus empty;
    empty.ID = eventId;
    return empty;
}

// ================================================================ 3. Receiving a day

namespace {

// Every receipt held, then the event's next day (capped at its last day) at
// `reserveTime`; none when that day is already recorded, so the list never
// holds an (event, day) pair twice and a day is never granted twice.
std::optional<json> ReserveLoginBonusList(const UserStatus& status, const LoginBonustData::Data& event,
                                          int64_t reserveTime)
{
    // The whole list is rebuilt because it is assigned to the field as one value: a receipt left
    // out here, even one of another event, would be missing from what is written.
    json list = json::array();
    for (const int32_t id : status.LoginBonusList.Order()) {
        const LoginBonus& record = status.LoginBonusList.At(id);
        for (const int32_t day : record.ReceiptHistory.Order()) {
            list.push_back(Connection::GenerateLoginBonusReservedStr(id, day, record.ReceiptHistory.At(day)));
        }
    }
    const LoginBonus* record = status.LoginBonusList.Find(event.EventID);
    const int days = static_cast<int>(event.ItemList.size());
    // With 10 days, ReceiveIndex 3 gives day 4. ReceiveIndex 10 gives min(11, 10) = 10, which the
    // history check below turns away if day 10 is recorded. An event without days gives 0 and is
    // refused by day < 1.
    const int day = std::min(record ? record->ReceiveIndex + 1 : 1, days);
    if (day < 1 || (record && record->ReceiptHistory.Contains(day))) {
        return std::nullopt;
    }
    list.push_back(Connection::GenerateLoginBonusReservedStr(event.EventID, day, reserveTime));
    return list;
}

// Leads from a room item or one of its pieces to the room item's own row. Null stands for any
// other genre, and the callers then treat the id as an ordinary item.
const RoomItemData::Data* RoomRowOf(int commonId)
{
    switch (TrellDatabase::GetGenreFromId(commonId)) {
    case Const::Genre::ROOM_ITEM: return TrellDatabase::GetRoomItemData(commonId);
    case Const::Genre::ROOM_ITEM_PIECE: return TrellDatabase::GetRoomItemDataFromPiece(commonId);
    default: return nullptr;
    }
}

} // namespace

// Grants hearts when the new pieces complete at least one more room item. It needs the piece count
// from before the grant; a count that already includes the new pieces would move the result. The
// hearts go into the local data, which the caller must save.
HeartGainResult Connection::CheckLoginBonusAddRoomItemRank(int commonId, int count, int piecesBefore)
{
    const auto* row = RoomRowOf(commonId);
    if (!row || row->Rare <= 2) {
        return {};
    }
    const int64_t convert = row->ConvertNum;
    // Whole items are counted by integer division. With ConvertNum 10, going from 8 pieces to 13
    // moves from 0 to 1 and earns hearts; going from 12 to 17 stays at 1 and earns none. A
    // ConvertNum of 0 makes both sides 0, which avoids the division and grants nothing.
    const int64_t before = convert == 0 ? 0 : piecesBefore / convert;
    // Widened before the addition so that a large piece count plus the grant cannot overflow an
    // int.
    const int64_t after = convert == 0 ? 0 : (static_cast<int64_t>(piecesBefore) + count) / convert;
    if (before == after) {
        return {};
    }
    // Only rarity 3 and above gets this far: 3 earns the message amount, anything higher the voice
    // message amount.
    return cloud::detail::Local().AddHeartExp(row->Rare == 3 ? Const::Exp::VeskMessage : Const::Exp::VeskVoiceMessage);
}

// Takes the event by value, so it lives in the coroutine's frame and stays valid across the
// awaited write even if the manager's list is cleared.
engine::Task<void> Connection::ReserveLoginBonus(LoginBonustData::Data event, int64_t reserveTime,
                                                 ConnectionCallback successCallback, ConnectionCallback failureCallback)
{
    const int day = GetLoginBonusProgress(event.EventID) + 1;
    const auto it = event.ItemList.find(day);
    if (it == event.ItemList.end()) {
        Call(failureCallback, ConnectionErrorCode::ReturnTitle); // every day taken
        co_return;
    }
    const LoginBonustData::ItemData item = it->second;
    std::map<int32_t, int32_t> cloudPart;
    std::map<int32_t, int32_t> localPart;
    try {
        cloud::detail::SplitGrantByDestination({{item.commonId, item.num}}, cloudPart, localPart);
    } catch (const std::exception&) {
        // An item without a master row cannot be given; the day is still
        // taken, so the login chain is not stopped by it every day.
        cloudPart.clear();
        // Both maps are emptied because the split may have filled part of them before it threw.
        // The write then carries the receipt without a reward.
        localPart.clear();
    }
    // Read before the write: a cloud-held room item already holds the new
    // pieces once the write is parsed.
    const auto* room = RoomRowOf(item.commonId);
    // The count is looked up by the row's ID, since commonId may be the id of the piece and not of
    // the room item.
    const int piecesBefore = room ? cloud::detail::Local().GetRoomItemPieceNum(room->ID) : 0;
    const int before = room ? piecesBefore : cloud::detail::Local().GetGameItemNum(item.commonId);
    // Everything is captured by copy, so the function does not depend on this frame. The receipts
    // are read from the user status when it runs, not when it is made.
    auto fill = [event, reserveTime, cloudPart, localPart](json& fields) {
        auto list = ReserveLoginBonusList(GetUserStatus(), event, reserveTime);
        if (!list) {
            // Leaves before any field is set and before anything is owed, so a day already
            // recorded brings no reward with it.
            return false;
        }
        fields[DBColumnName::UserStatus::LOGIN_BONUS_LIST] = std::move(*list);
        // The cloud-held reward goes into the same write as the record; the
        // device-held one is owed with it and given once it lands (its
        // voice hearts and surplus crystals by the login bonus's rule).
        if (!cloudPart.empty()) {
            CreateChargeItemUpdateList(fields, GetUserStatus(), cloudPart);
        }
        cloud::detail::OweLocalGrant(localPart, true);
        return true;
    };
    auto write = cloud::detail::RunPlainStatusWrite(std::move(fill));
    const ConnectionResponse response = co_await write;
    if (response.code != ConnectionErrorCode::Success) {
        Call(failureCallback, response);
        co_return;
    }
    // Set only once the write has succeeded; after a failure the calendar still has the values of
    // the previous receive.
    LoginBonusManager::SetGranted(item.commonId, before);
    if (room) {
        LoginBonusManager::SetCalcHeartResult(CheckLoginBonusAddRoomItemRank(item.commonId, item.num, piecesBefore));
    }
    if (room) {
        // The day's own hearts, written after the grant the write gave.
        cloud::detail::Local().Save();
    }
    Call(successCallback, response);
}

// Receives the next day of the running event and, on success, prepares what the bonus screens
// read. The caller hears exactly one of the two callbacks.
engine::Task<void> LoginBonusManager::RecevedLoginBonus(int64_t serverTime, ConnectionCallback successCallback,
                                                        ConnectionCallback failureCallback)
{
    const auto* held = GetLoginBonusData(serverTime);
    if (!held) {
        Call(failureCallback, ConnectionErrorCode::ReturnTitle);
        co_return;
    }
    // Copied before the first suspension, because the pointer leads into a list that a reload may
    // clear while the write is under way.
    const LoginBonustData::Data event = *held;
    bool ok = false;
    ConnectionResponse answer;
    // These callbacks only note the outcome. They may capture by reference because ok and answer
    // live in this frame until the await is over.
    auto reserve = Connection::ReserveLoginBonus(
        event, serverTime,
        [&](const ConnectionResponse& r) {
            ok = true;
            answer = r;
        },
        [&](const ConnectionResponse& r) { answer = r; });
    co_await reserve;
    if (ok) {
        // The flag and the event are stored before the success callback, which can therefore open
        // the display at once.
        Instance().m_showLoginBonus = true;
        Instance().m_LoginBonustData = event;
        Call(successCallback, answer);
    } else {
        Call(failureCallback, answer);
    }
}

// ================================================================ 4. Comeback event and mail

void ComebackManager::Clear()
{
    // The start and end times are left alone: with the event id at 0, EventsBeingHeld() answers
    // false whatever they hold.
    auto& m = Instance();
    m.m_eventID = 0;
    m.m_enableSeconds = NO_EVENT_ENABLE_SECONDS;
    m.ItemList.clear();
    m.Title.clear();
    m.Message.clear();
}

void ComebackManager::UpdateLoginBonusList(int eventId, const std::string& start, const std::string& end,
                                           int enableSeconds, const std::vector<json>& items,
                                           const std::vector<json>& itemNums, const std::vector<json>& titles,
                                           const std::vector<json>& messages)
{
    // Fills the manager in place, so a throw leaves it partly filled with the id already set, and
    // the caller has to Clear() it. Clear() must also come first, since items left from an earlier
    // event would count as listed twice.
    auto& m = Instance();
    m.m_eventID = eventId;
    m.m_startTime = cloud::detail::YmdhmsToUnix(start);
    m.m_endTime = cloud::detail::YmdhmsToUnix(end);
    for (const auto& [id, index] : cloud::detail::PairedIds(items)) {
        if (!m.ItemList.emplace(id, cloud::detail::PairedValue(itemNums, index, "item_nums")).second) {
            throw CloudDocument::FieldError("comeback item " + std::to_string(id) + " is listed twice");
        }
    }
    m.m_enableSeconds = enableSeconds;
    cloud::detail::AddTexts(m.Title, titles, true);
    cloud::detail::AddTexts(m.Message, messages, true);
}

bool ComebackManager::isCheckComeback() { return LoginBonusManager::isCheckLoginBonus(); }

bool ComebackManager::EventsBeingHeld()
{
    const auto& m = Instance();
    // The window is judged by the game clock, while CheckComeback measures the absence with the
    // time it is given.
    const int64_t now = DT::GetServerTimeToUnixTime();
    return m.m_eventID > 0 && m.m_startTime <= now && now <= m.m_endTime;
}

// Tells whether the absence qualifies, not whether the bonus was already given; IsReceivedComeback
// answers that.
bool ComebackManager::CheckComeback(int64_t previousLoginTime, int64_t serverTime)
{
    if (previousLoginTime <= 0 || !isCheckComeback() || !EventsBeingHeld()) {
        return false; // a new account has no previous login and never qualifies
    }
    // The absence is taken as a positive length whichever time is later. With 604800 seconds
    // required, exactly 604800 does not qualify and 604801 does.
    const int64_t away = serverTime > previousLoginTime ? serverTime - previousLoginTime
                                                        : previousLoginTime - serverTime;
    return static_cast<int64_t>(Instance().m_enableSeconds) < away;
}

int ComebackManager::GetComebackEventId() { return Instance().m_eventID; }
const std::map<int32_t, int32_t>& ComebackManager::GetComebackItemList() { return Instance().ItemList; }
const std::map<int, std::string>& ComebackManager::GetMailTitles() { return Instance().Title; }
const std::map<int, std::string>& ComebackManager::GetMailMessages() { return Instance().Message; }
int ComebackManager::GetEnableSeconds() { return Instance().m_enableSeconds; }

engine::Task<void> ComebackManager::ReceivedLoginBonus(int eventId, int64_t serverTime,
                                                       ConnectionCallback successCallback,
                                                       ConnectionCallback failureCallback)
{
    return Connection::ReceivedComeback(eventId, serverTime, std::move(successCallback), std::move(failureCallback));
}

engine::Task<void> Connection::GetComebackEvent(ConnectionCallback successCallback, ConnectionCallback failureCallback)
{
    using C = DBColumnName::Comeback;
    cloud::detail::ContentPlate plate;
    const int64_t now = DT::GetServerTimeYyyymmddhhmmss();
    ComebackManager::Clear();
    auto query = cloud::detail::QueryContent(DBTableName::COMEBACK);
    const auto documents = co_await query;
    if (!documents) {
        ComebackManager::Clear();
        Call(failureCallback, ConnectionErrorCode::ReturnTitle);
        co_return;
    }
    try {
        const auto kept = cloud::detail::InWindow(*documents, C::EVENT_START_TIME, C::EVENT_END_TIME, now);
        if (!kept.empty()) {
            const CloudDocument doc = CloudDocument::SortDescendingByInt(kept, DBColumnName::APP_VER,
                                                                         {C::ID, DBColumnName::DATA_VER})
                                          .front();
            ComebackManager::UpdateLoginBonusList(doc.GetInt(C::ID), doc.GetString(C::EVENT_START_TIME),
                                                  doc.GetString(C::EVENT_END_TIME), doc.GetInt(C::ENABLE_SECONDS),
                                                  doc.GetArrayList(C::ITEMS), doc.GetArrayList(C::ITEM_NUMS),
                                                  doc.GetArrayList(C::TITLES), doc.GetArrayList(C::MESSAGES));
        }
    } catch (const std::exception&) {
        // Needed because UpdateLoginBonusList may have set the id and some items before it threw,
        // and the event would otherwise count as held.
        ComebackManager::Clear();
        Call(failureCallback, ConnectionErrorCode::ReturnTitle);
        co_return;
    }
    Call(successCallback, ConnectionErrorCode::Success);
}

bool Connection::IsReceivedComeback(int eventId)
{
    const auto& list = GetUserStatus().ComebackList;
    return std::find(list.begin(), list.end(), eventId) != list.end();
}

// Sends the mail first and records the event id only after that succeeds, so a failed mail does
// not use up the comeback. Success is reported only when both steps have gone through.
engine::Task<void> Connection::ReceivedComeback(int eventId, int64_t serverTime, ConnectionCallback successCallback,
                                                ConnectionCallback failureCallback)
{
    cloud::detail::ContentPlate plate;
    auto mail = AddMailBox(eventId, ComebackManager::GetComebackItemList(), ComebackManager::GetMailTitles(),
                           ComebackManager::GetMailMessages(), serverTime);
    const ConnectionResponse mailResponse = co_await mail;
    if (mailResponse.code != ConnectionErrorCode::Success) {
        plate.Hide();
        Call(failureCallback, mailResponse); // nothing recorded: the next login chain tries again
        co_return;
    }
    auto fill = [eventId](json& fields) {
        // Works on a copy of the stored ids and adds this one at most once: {3, 5} with event 7
        // becomes {3, 5, 7}, with event 5 it stays the same.
        std::vector<int32_t> list = GetUserStatus().ComebackList;
        if (std::find(list.begin(), list.end(), eventId) == list.end()) {
            list.push_back(eventId);
        }
        fields[DBColumnName::UserStatus::COMEBACK_LIST] = list;
        return true;
    };
    auto write = UpdateUsetStatusAsync(std::move(fill));
    const ConnectionResponse response = co_await write;
    plate.Hide();
    Call(response.code == ConnectionErrorCode::Success ? successCallback : failureCallback, response);
}

// ================================================================ 5. Login record

int64_t Connection::GetPreviousComebackTime()
{
    // SaveLoginTime keeps the list sorted, so the last entry is the latest login. Read it before
    // the current login is saved, or the absence is measured from the current login itself. The 0
    // for an empty list is what CheckComeback turns down as a new account.
    const auto& list = GetUserStatus().LoginList;
    return list.empty() ? 0 : list.back();
}

// Compares calendar dates in local time, without the change hour the login bonus uses: 01:00 and
// 23:00 on one date match, 23:30 and 00:30 the next day do not.
bool Connection::CheckExistLogin(int64_t loginTime)
{
    const os::DateTime day = DT::UnixTimeUTCToDateTimeLocal(loginTime);
    for (const int64_t entry : GetUserStatus().LoginList) {
        const os::DateTime other = DT::UnixTimeUTCToDateTimeLocal(entry);
        if (other.Year() == day.Year() && other.Month() == day.Month() && other.Day() == day.Day()) {
            return true;
        }
    }
    return false;
}

engine::Task<void> Connection::SaveLoginTime(int64_t serverTime, ConnectionCallback successCallback,
                                             ConnectionCallback failureCallback)
{
    auto fill = [serverTime](json& fields) {
        const auto& stored = GetUserStatus().LoginList;
        // Leaves room for the new entry. If the maximum were 5 with 6 logins stored, the last 4
        // are kept and the new one makes 5. With nothing stored, keep is 0 and the copied range is
        // empty.
        const size_t keep = std::min<size_t>(Const::LOGIN_LOG_MAX - 1, stored.size());
        std::vector<int64_t> list(stored.end() - static_cast<std::ptrdiff_t>(keep), stored.end());
        list.push_back(serverTime);
        // The new time can be earlier than a stored one; sorting keeps the latest at the back,
        // where GetPreviousComebackTime reads it, and the oldest at the front, where they are
        // dropped.
        std::sort(list.begin(), list.end());
        fields[DBColumnName::UserStatus::LOGIN_LOGS] = list;
        return true;
    };
    auto write = cloud::detail::RunPlainStatusWrite(std::move(fill));
    const ConnectionResponse response = co_await write;
    Call(response.code == ConnectionErrorCode::Success ? successCallback : failureCallback, response);
}
