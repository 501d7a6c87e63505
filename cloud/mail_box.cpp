// The mail box: the fetch with its revision rules, the held mails, the
// player's flags with the present's grant, and the comeback mail.
//
//   1. The mail manager
//   2. Fetch
//   3. Flags and the present
//   4. The comeback mail
#include "cloud/mail_box.h"

#include <algorithm>
#include <set>

#include "cloud/connection_state.h"
#include "cloud/content_common.h"
#include "cloud/db_schema.h"
#include "cloud/user_status.h"
#include "core/date_time_utility.h"

using cloud::detail::Call;
using DT = QX::ZLUtil::DateTimeUtility;
using nlohmann::json;
using MB = DBColumnName::MailBox;

// ================================================================ 1. The mail manager

namespace {

// The one owner of the held mails. It is a pointer in a function-local static rather than a plain
// static manager, so that ResetMailBox can destroy the manager and Instance can build an empty one
// on the next call.
std::unique_ptr<MailManager>& MailHeld()
{
    static std::unique_ptr<MailManager> held;
    return held;
}

} // namespace

// References from GetAllMail and pointers from GetMail lead into the destroyed manager and must
// not be used after this call.
void cloud::detail::ResetMailBox() { MailHeld().reset(); }

MailManager& MailManager::Instance()
{
    auto& held = MailHeld();
    if (!held) {
        held = std::make_unique<MailManager>();
    }
    return *held;
}

// Hands out the live map, not a copy. GetMailAsync clears and refills it, so keep no iterator or
// element of it across a co_await.
const std::map<int32_t, MailData::Data>& MailManager::GetAllMail() { return Instance().m_MailList; }

// The pointer leads straight to the record inside the map, or is null when the id is not held.
// Adding other mails leaves it valid, because std::map does not move its nodes, but MailListClear
// and ResetMailBox end it.
const MailData::Data* MailManager::GetMail(int mailId)
{
    const auto& mails = Instance().m_MailList;
    const auto it = mails.find(mailId);
    return it == mails.end() ? nullptr : &it->second;
}

void MailManager::MailListClear() { Instance().m_MailList.clear(); }

MailData::Data MailManager::CreateMailData(int32_t id, int64_t deliveryTime, int64_t periodTime, int limit,
                                           int category, int64_t userId, const std::vector<json>& items,
                                           const std::vector<json>& itemNums, const std::vector<json>& titles,
                                           const std::vector<json>& messages)
{
    MailData::Data data;
    data.ID = id;
    // Both times pass through text because YmdhmsToUnix reads the digits. From here on the record
    // holds Unix times, which MailFill compares with GetServerTimeToUnixTime.
    data.DeliveryTime = cloud::detail::YmdhmsToUnix(std::to_string(deliveryTime));
    data.PeriodTime = cloud::detail::YmdhmsToUnix(std::to_string(periodTime));
    // Only 1 turns the limit on. With 0 or another number the mail has no expiry check when its
    // present is received.
    data.Limit = limit == 1;
    data.Category = category;
    data.UserID = std::to_string(userId);
    data.ItemList = cloud::detail::PairRewards(items, itemNums);
    cloud::detail::AddTexts(data.Title, titles);
    cloud::detail::AddTexts(data.Message, messages);
    return data;
}

void MailManager::AddMailData(MailData::Data record)
{
    // The id is copied out first, since the record is moved into the map on the next line.
    const int32_t id = record.ID;
    // emplace does not replace an existing entry, so new content for a held id gets in only after
    // MailListClear, which GetMailAsync calls before it refills.
    Instance().m_MailList.emplace(id, std::move(record));
}

int MailManager::GetUnreadMailNum()
{
    int unread = 0;
    for (const auto& [id, mail] : Instance().m_MailList) {
        const MailInfo* info = Connection::GetMailInfo(id);
        // A mail without an entry in the player status was never flagged and counts as unread.
        // With three held mails, one read, one received but not read and one without an entry, the
        // result is 2.
        if (!info || !info->IsRead) {
            ++unread;
        }
    }
    return unread;
}

engine::Task<void> MailManager::SetMailOpen(int mailId, ConnectionCallback successCallback,
                                            ConnectionCallback failureCallback)
{
    return Connection::SetMailOpen(mailId, std::move(successCallback), std::move(failureCallback));
}

// The receipt is checked in MailFill against the held mails, so an id that the last fetch did not
// bring is refused even if its document exists in the store.
engine::Task<void> MailManager::SetMailPresentReceive(int mailId, ConnectionCallback successCallback,
                                                      ConnectionCallback failureCallback)
{
    return Connection::SetMailRecevi(mailId, std::move(successCallback), std::move(failureCallback));
}

// Sets a flag in the player status and leaves m_MailList as it is. The next fetch leaves the mail
// out once MailInfoList shows it as deleted.
engine::Task<void> MailManager::SetMailDelete(int mailId, ConnectionCallback successCallback,
                                              ConnectionCallback failureCallback)
{
    return Connection::SetMailDelete(mailId, std::move(successCallback), std::move(failureCallback));
}

// ================================================================ 2. Fetch

std::vector<CloudDocument> Connection::SortMailDocument(const std::vector<CloudDocument>& list)
{
    // The app version decides first and the data version breaks ties. Revisions 2/9, 3/1 and 3/2
    // (app/data) come out as 3/2, 3/1, 2/9, which lets the fetch take the first fitting revision
    // of an id.
    return CloudDocument::SortDescendingByInt(list, DBColumnName::APP_VER, {DBColumnName::DATA_VER});
}

engine::Task<MailResponse> Connection::GetMailAsyncProc(int64_t now)
{
    // Both sets are copied before the query is awaited, so the choice below uses the flags as they
    // stood when the fetch began.
    std::set<int32_t> deleted;
    std::set<int32_t> read;
    for (const auto& [id, info] : GetUserStatus().MailInfoList.Map()) {
        if (info.IsDelete) {
            deleted.insert(id);
        }
        if (info.IsRead) {
            read.insert(id);
        }
    }
    const int64_t infoId = UserStatus::GetUserInfoID();
    backend::QuerySpec spec;
    // Address 0 means a mail for everyone. A player who has a public id gets those and the mails
    // addressed to that id; without one, only the mails for everyone can match.
    if (infoId != 0) {
        spec.any.push_back({MB::USER_INFO_ID, backend::Compare::Equal, 0});
        spec.any.push_back({MB::USER_INFO_ID, backend::Compare::Equal, infoId});
    } else {
        spec.all.push_back({MB::USER_INFO_ID, backend::Compare::Equal, 0});
    }
    // The local shared_ptr keeps the backend alive while the coroutine is suspended, even if the
    // shared state lets go of it meanwhile.
    std::shared_ptr<backend::Backend> store = cloud::detail::StatusState().backend;
    auto query = store->Select(DBTableName::MAIL_BOX, std::move(spec));
    const backend::QueryResult result = co_await query;
    MailResponse response;
    if (result.outcome != backend::Outcome::Ok) {
        response.Set(ConnectionErrorCode::ReturnTitle, {});
        co_return response;
    }
    // One unreadable field fails the whole fetch instead of dropping a single mail, so the caller
    // never receives a partial list.
    try {
        std::vector<CloudDocument> documents;
        for (const auto& [id, fields] : result.documents) {
            documents.emplace_back(id, fields);
        }
        std::vector<CloudDocument> current;
        std::vector<CloudDocument> ended;
        std::set<int32_t> taken;
        // Picks at most one revision per id, newest first. If 3/2 of mail 7 has not started yet
        // and 3/1 is running, 3/2 is passed over, 3/1 is taken, and a later 2/9 is skipped because
        // 7 is then in `taken`.
        for (const auto& doc : SortMailDocument(documents)) {
            const int32_t id = doc.GetInt(MB::ID);
            // A skipped revision does not hold its id: an older one may
            // still be the one shown.
            if (taken.count(id) != 0 || deleted.count(id) != 0) {
                continue;
            }
            const int32_t appVer = doc.GetInt(DBColumnName::APP_VER);
            // Leaves out revisions without an app version, those meant for a newer app and those
            // not yet started. `now` and the two time columns are yyyymmddhhmmss numbers, so plain
            // comparison follows time.
            if (appVer == 0 || appVer > Const::APP_VER || doc.GetLong(MB::START_TIME) > now) {
                continue;
            }
            // The end is inclusive: a mail whose end equals `now` is still current. After its end
            // a mail is shown only if the player had read it; an unread one is dropped.
            if (doc.GetLong(MB::END_TIME) >= now) {
                current.push_back(doc);
            } else if (read.count(id) != 0) {
                ended.push_back(doc);
            } else {
                continue;
            }
            // Reached only by a revision that was put in one of the two lists, so skipped ones
            // leave the id open.
            taken.insert(id);
        }
        std::vector<std::pair<int32_t, MailData::Data>> mails;
        for (const auto* list : {&current, &ended}) {
            for (const auto& doc : *list) {
                MailData::Data record = MailManager::CreateMailData(
                    doc.GetInt(MB::ID), doc.GetLong(MB::START_TIME), doc.GetLong(MB::END_TIME), doc.GetInt(MB::LIMIT),
                    doc.GetInt(MB::CATEGORY), doc.GetLong(MB::USER_INFO_ID), doc.GetArrayList(MB::ITEMS),
                    doc.GetArrayList(MB::ITEM_NUMS), doc.GetArrayList(MB::TITLES), doc.GetArrayList(MB::MESSAGES));
                // data_ver must read too, though only the sort uses it.
                (void)doc.GetInt(DBColumnName::DATA_VER);
                mails.emplace_back(record.ID, std::move(record));
            }
        }
        // The list enters the response only after every record was built.
        response.Set(ConnectionErrorCode::Success, std::move(mails));
    } catch (const std::exception&) {
        response.Set(ConnectionErrorCode::ReturnTitle, {});
    }
    co_return response;
}

engine::Task<void> Connection::GetMailAsync(ConnectionCallback successCallback, ConnectionCallback failureCallback)
{
    // Hidden on both paths before the callback, so the callback runs with the plate already gone.
    cloud::detail::ContentPlate plate;
    auto read = GetMailAsyncProc(DT::GetServerTimeYyyymmddhhmmss());
    MailResponse response = co_await read;
    if (response.ErrorCode != ConnectionErrorCode::Success) {
        plate.Hide();
        Call(failureCallback, ConnectionErrorCode::ReturnTitle); // the held mails stay
        co_return;
    }
    // The old mails go only after a successful response. There is no co_await between the clear
    // and the refill, so this coroutine does not suspend with the list half filled.
    MailManager::MailListClear();
    for (auto& [id, record] : response.serverMailList) {
        MailManager::AddMailData(std::move(record));
    }
    plate.Hide();
    Call(successCallback, ConnectionErrorCode::Success);
}

// ================================================================ 3. Flags and the present

const std::map<int32_t, MailInfo>& Connection::GetAllMailInfoList() { return GetUserStatus().MailInfoList.Map(); }

const MailInfo* Connection::GetMailInfo(int mailId) { return GetUserStatus().MailInfoList.Find(mailId); }

namespace {

// The field update of one flag change. A receive needs the mail held, not
// expired and not yet received (a second receipt would give the present twice); its
// present's cloud part joins the same write. Throws for an item without a
// master row, which refuses the write.
std::function<bool(json&)> MailFill(int mailId, std::optional<bool> read, std::optional<bool> receive,
                                    std::optional<bool> del)
{
    // Captures by value because the function runs after MailFill has returned. The mail and its
    // flags are looked up when it runs, so the receipt is judged by the state at that moment and
    // not at the tap.
    return [=](json& fields) {
        const bool receiving = receive.value_or(false);
        std::map<int32_t, int32_t> cloudPart;
        if (receiving) {
            const MailData::Data* mail = MailManager::GetMail(mailId);
            const MailInfo* info = Connection::GetMailInfo(mailId);
            if (!mail || (info && info->IsReceive)) {
                return false;
            }
            // Expiry is judged by the game clock, never by the device's.
            if (mail->Limit && mail->PeriodTime < DT::GetServerTimeToUnixTime()) {
                return false;
            }
            std::map<int32_t, int32_t> localPart;
            cloud::detail::SplitGrantByDestination(mail->ItemList, cloudPart, localPart);
            // Comes after the checks above, so a receipt they refuse owes the device nothing.
            cloud::detail::OweLocalGrant(localPart);
        }
        // The field takes the complete list, so the other mails' entries are written again
        // unchanged beside the changed one.
        fields[DBColumnName::UserStatus::MAIL_LIST] = Connection::GetUserStatus().GetMailListStr(mailId, read, receive,
                                                                                                 del);
        // Adds the items to the same fields as the received flag, so flag and items travel in one
        // write. Without cloud items the inventory fields stay out of it.
        if (!cloudPart.empty()) {
            Connection::CreateChargeItemUpdateList(fields, Connection::GetUserStatus(), cloudPart);
        }
        return true;
    };
}

engine::Task<void> FlagWrite(int mailId, std::optional<bool> read, std::optional<bool> receive, std::optional<bool> del,
                             ConnectionCallback successCallback, ConnectionCallback failureCallback)
{
    cloud::detail::ContentWrite op;
    // A received mail's device-held items are owed with the write (MailFill).
    op.fill = MailFill(mailId, read, receive, del);
    return cloud::detail::RunGuardedContentWrite(std::move(op), std::move(successCallback), std::move(failureCallback));
}

} // namespace

// The same fill as FlagWrite, but without the guarded content write and its callbacks: the caller
// gets the response itself.
engine::Task<ConnectionResponse> Connection::UpdateMailInfoProc(int mailId, std::optional<bool> read,
                                                                std::optional<bool> receive, std::optional<bool> del)
{
    return UpdateUsetStatusAsync(MailFill(mailId, read, receive, del));
}

engine::Task<void> Connection::SetMailOpen(int mailId, ConnectionCallback successCallback,
                                           ConnectionCallback failureCallback)
{
    return FlagWrite(mailId, true, std::nullopt, std::nullopt, std::move(successCallback), std::move(failureCallback));
}

engine::Task<void> Connection::SetMailRecevi(int mailId, ConnectionCallback successCallback,
                                             ConnectionCallback failureCallback)
{
    return FlagWrite(mailId, std::nullopt, true, std::nullopt, std::move(successCallback), std::move(failureCallback));
}

engine::Task<void> Connection::SetMailDelete(int mailId, ConnectionCallback successCallback,
                                             ConnectionCallback failureCallback)
{
    return FlagWrite(mailId, std::nullopt, std::nullopt, true, std::move(successCallback), std::move(failureCallback));
}

// ================================================================ 4. The comeback mail

engine::Task<ConnectionResponse> Connection::AddMailBox(int comebackEventId, std::map<int32_t, int32_t> itemList,
                                                        std::map<int, std::string> titles,
                                                        std::map<int, std::string> messages, int64_t serverTime)
{
    json doc = json::object();
    doc[DBColumnName::APP_VER] = Const::APP_VER;
    doc[DBColumnName::DATA_VER] = 0;
    // The id is derived from the event, so each comeback event has its own mail id, and the flags
    // in the player status are kept per event.
    doc[MB::ID] = Const::Mail::CINEBACK_START_ID + comebackEventId;
    doc[MB::START_TIME] = DT::GetTimeYyyymmddhhmmss(serverTime);
    doc[MB::END_TIME] = Const::END_TIME_YYYYMMDDHHSS;
    // Limit 0 makes CreateMailData set Limit to false, so the receipt of this present is not
    // checked against the end time.
    doc[MB::LIMIT] = 0;
    doc[MB::CATEGORY] = Const::Mail::Category::VESK_PRESENT;
    // Addressed to this player's public id, which the second address condition of GetMailAsyncProc
    // matches.
    doc[MB::USER_INFO_ID] = cloud::detail::Local().GetInfoId();
    // Two parallel lists filled in one loop, since the n-th item is later paired with the n-th
    // count. Items {5: 2, 9: 1} become [5, 9] and [2, 1].
    json items = json::array();
    json counts = json::array();
    for (const auto& [id, count] : itemList) {
        items.push_back(id);
        counts.push_back(count);
    }
    doc[MB::ITEMS] = std::move(items);
    doc[MB::ITEM_NUMS] = std::move(counts);
    // The keys are not stored; they only set the order of the texts, lowest key first. The reader
    // tells the texts apart by position.
    json titleTexts = json::array();
    for (const auto& [key, text] : titles) {
        titleTexts.push_back(text);
    }
    json messageTexts = json::array();
    for (const auto& [key, text] : messages) {
        messageTexts.push_back(text);
    }
    doc[MB::TITLES] = std::move(titleTexts);
    doc[MB::MESSAGES] = std::move(messageTexts);
    std::shared_ptr<backend::Backend> store = cloud::detail::StatusState().backend;
    auto add = store->Add(DBTableName::MAIL_BOX, std::move(doc));
    const backend::AddResult result = co_await add;
    // An Ok outcome without a document id also counts as a failure.
    co_return ConnectionResponse{result.outcome == backend::Outcome::Ok && !result.id.empty()
                                     ? ConnectionErrorCode::Success
                                     : ConnectionErrorCode::ReturnTitle,
                                 {}};
}
