// The cached player status: its reads, the guarded status writes to the
// backend, and the analytics events.
#include <openssl/rand.h>

#include <algorithm>
#include <stdexcept>

#include "cloud/connection.h"
#include "cloud/connection_state.h"
#include "cloud/content_common.h"
#include "cloud/db_schema.h"
#include "cloud/user_status.h"
#include "core/date_time_utility.h"
#include "device/ad_movie_manager.h"
#include "master/crystal_shop_data.h"
#include "master/purchase_shop_data.h"
#include "master/trell_database.h"
#include "platform/engine/log.h"

using nlohmann::json;
using StatusCol = DBColumnName::UserStatus;

namespace {

UserStatus& Model() { return cloud::detail::StatusState().userStatus; }

ConnectionResponse StatusRespond(ConnectionErrorCode code) { return ConnectionResponse{code, {}}; }

void StatusCall(const ConnectionCallback& callback, const ConnectionResponse& response)
{
    if (callback) {
        callback(response);
    }
}

// The power rule: up to the cap in "power", the rest in "surplus_power".
void WritePower(json& fields, int64_t total)
{
    const int64_t cap = Const::Player::POWER_MAX;
    const int64_t clamped = std::clamp<int64_t>(total, 0, INT32_MAX);
    fields[StatusCol::POWER] = static_cast<int32_t>(std::min(clamped, cap));
    fields[StatusCol::SURPLUS_POWER] = static_cast<int32_t>(clamped > cap ? clamped - cap : 0);
}

const GameItemData::Data& GameItemRow(int commonId)
{
    const auto* row = TrellDatabase::GetGameItemData(commonId);
    if (!row) {
        throw std::runtime_error("no game item row " + std::to_string(commonId));
    }
    return *row;
}

bool IsServerGameItem(int commonId)
{
    return GameItemRow(commonId).Destination == Const::GameItem::Destination::SERVER;
}

bool IsGameItem(int commonId) { return TrellDatabase::CheckGenreFromId(commonId, Const::Genre::GAME_ITEM); }

// The held count an item must have to be used: the cloud's own count for a
// cloud-held item, the local account's for a local one.
int HeldGameItemNum(int commonId)
{
    if (IsServerGameItem(commonId)) {
        const int32_t* held = Model().ItemList.Find(commonId);
        return held ? *held : 0;
    }
    return cloud::detail::Local().GetGameItemNum(commonId);
}

// The cloud-held part of a grant, keyed as the status lists hold it (a
// room-item piece under its room item). Everything else, an item without a
// master row too, is the local part.
void SplitGrant(const std::map<int32_t, int32_t>& grant, std::map<int32_t, int32_t>& cloudPart,
                std::map<int32_t, int32_t>& localPart)
{
    cloud::detail::SplitGrantByDestination(grant, cloudPart, localPart, cloud::detail::UnknownGrant::Local);
}

// ---- the guarded write -------------------------------------------------------

using FillFields = std::function<bool(json& fields)>;

// The one write of the status document: the filling step names the fields and
// their whole new values; refused (ReturnTitle, nothing written) when it
// answers false or throws. The candidate document is parsed before it is
// stored, so a write never leaves the document and the model apart.
// With a request id the store applies the write once: a repeat of a write
// that landed before writes nothing, and the model is read anew from the
// store (the cached one may predate the write), "REPEATED" "True" saying so.
// The pieces a write cuts at their caps are owed as crystals: the mark that
// says so (with the write's request id) reaches the save before the write is
// sent, and the crystals and the mark's end are one write of the save once it
// lands, so a stop between the cloud's write and the device's never loses
// them nor counts them twice (the next start asks after a mark still held).
engine::Task<ConnectionResponse> UpdateUserStatus(FillFields fill, std::string requestId = {})
{
    auto& s = cloud::detail::StatusState();
    json fields = json::object();
    bool filled = false;
    s.surplusCuts.clear();
    s.owedItems.clear();
    try {
        filled = fill(fields);
    } catch (const std::exception&) {
        filled = false;
    }
    // This write's cuts and device-held items: granted only when it lands.
    const std::vector<cloud::detail::ConnectionState::SurplusCut> cuts = std::move(s.surplusCuts);
    const std::vector<cloud::LocalSave::OwedItem> items = std::move(s.owedItems);
    s.surplusCuts.clear();
    s.owedItems.clear();
    if (!filled) {
        co_return StatusRespond(ConnectionErrorCode::ReturnTitle);
    }
    json candidate = s.statusDocument;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        candidate[it.key()] = it.value();
    }
    if (!UserStatus::Validate(candidate)) {
        co_return StatusRespond(ConnectionErrorCode::ReturnTitle);
    }
    const bool owes = !cuts.empty() || !items.empty();
    std::shared_ptr<backend::Backend> store = s.backend;
    if (owes) {
        // A mark still held from a write whose answer was not heard is
        // settled first: one mark at a time, none overwritten.
        const std::string heldId = cloud::detail::Local().SurplusOwedId();
        if (!heldId.empty()) {
            auto ask = store->UpdateOnce(Connection::StatusDocumentPath(), json::object(), heldId);
            const backend::OnceOutcome asked = co_await ask;
            if (asked.outcome != backend::Outcome::Ok ||
                !cloud::detail::Local().SettleSurplusOwed(heldId, asked.repeated)) {
                co_return StatusRespond(ConnectionErrorCode::ReturnTitle);
            }
        }
        if (requestId.empty()) {
            requestId = Connection::NewRequestId();
        }
        if (requestId.empty() || !cloud::detail::Local().MarkSurplusOwed(requestId, cuts, items)) {
            engine::Log::Error("status: what a grant owes the device could not be marked; nothing is sent");
            ConnectionResponse unmarked = StatusRespond(ConnectionErrorCode::ReturnTitle);
            unmarked.results[Connection::OWED_SAVED] = "False";
            co_return unmarked;
        }
    }
    // The owed mark ends with the write's answer: its crystals when it landed.
    auto settle = [owes, id = requestId](bool landed) {
        if (owes && !cloud::detail::Local().SettleSurplusOwed(id, landed)) {
            engine::Log::Error("status: the save after a grant's owed crystals could not be written");
            return false;
        }
        return true;
    };
    if (!requestId.empty()) {
        auto once = store->UpdateOnce(Connection::StatusDocumentPath(), std::move(fields), requestId);
        const backend::OnceOutcome answer = co_await once;
        if (answer.outcome != backend::Outcome::Ok) {
            // Refused: it never landed. Unanswered (the answer may be lost):
            // the mark stays, and the next start asks whether it landed.
            if (answer.outcome != backend::Outcome::Unavailable) {
                settle(false);
            }
            co_return StatusRespond(cloud::detail::CodeOf(answer.outcome));
        }
        if (answer.repeated) {
            const bool settled = settle(true);
            auto reread = Connection::ReadUserStatus();
            ConnectionResponse read = co_await reread;
            read.results["REPEATED"] = "True";
            if (!settled) {
                read.results[Connection::OWED_SAVED] = "False";
            }
            co_return read;
        }
        s.statusDocument = std::move(candidate);
        s.userStatus.SetUserStatus(s.statusDocument);
        ConnectionResponse landed = StatusRespond(ConnectionErrorCode::Success);
        if (!settle(true)) {
            landed.results[Connection::OWED_SAVED] = "False";
        }
        co_return landed;
    }
    auto update = store->Update(Connection::StatusDocumentPath(), std::move(fields));
    const backend::Outcome outcome = co_await update;
    if (outcome != backend::Outcome::Ok) {
        co_return StatusRespond(cloud::detail::CodeOf(outcome));
    }
    s.statusDocument = std::move(candidate);
    s.userStatus.SetUserStatus(s.statusDocument);
    co_return StatusRespond(ConnectionErrorCode::Success);
}

struct GuardedWrite {
    // Own checks before the busy check and after the gates; false refuses.
    std::function<bool()> checkBefore;
    std::function<bool()> checkAfter;
    FillFields fill;
    // Runs on Success before the callback (local accounts).
    std::function<void()> onSuccess;
    // Runs after whichever callback was called.
    std::function<void(const ConnectionResponse&)> afterCallback;
    // The failure callback runs while the request still counts as in flight,
    // so a retry started from inside it is refused as busy.
    bool failWhileConnecting = false;
    // Set: the store applies the write once (UpdateUserStatus).
    std::string requestId;
};

bool StatusCheck(const std::function<bool()>& check)
{
    if (!check) {
        return true;
    }
    try {
        return check();
    } catch (const std::exception&) {
        return false; // a missing master row refuses like a failed check
    }
}

engine::Task<void> RunGuardedWrite(GuardedWrite op, ConnectionCallback successCallback,
                                   ConnectionCallback failureCallback)
{
    auto& s = cloud::detail::StatusState();
    if (!StatusCheck(op.checkBefore)) {
        StatusCall(failureCallback, StatusRespond(ConnectionErrorCode::ReturnTitle));
        co_return;
    }
    if (Connection::IsConnecting()) {
        StatusCall(failureCallback, StatusRespond(ConnectionErrorCode::ReturnTitle));
        co_return;
    }
    // In flight from here to the callback, gates included: two writes that
    // both rebuilt a list from the same model would lose one update.
    s.connecting = true;
    auto gates = cloud::detail::PassStatusGates();
    const ConnectionErrorCode gate = co_await gates;
    if (gate != ConnectionErrorCode::Success) {
        // The gate's dialog is up; the failure callback follows it, told so
        // (a caller shows no failure of its own over it).
        ConnectionResponse closed = StatusRespond(gate);
        closed.results[Connection::GATE_CLOSED] = "True";
        if (op.failWhileConnecting) {
            StatusCall(failureCallback, closed);
            s.connecting = false;
        } else {
            s.connecting = false;
            StatusCall(failureCallback, closed);
        }
        co_return;
    }
    if (!StatusCheck(op.checkAfter)) {
        s.connecting = false;
        StatusCall(failureCallback, StatusRespond(ConnectionErrorCode::ReturnTitle));
        co_return;
    }
    auto write = UpdateUserStatus(std::move(op.fill), std::move(op.requestId));
    const ConnectionResponse response = co_await write;
    if (response.code == ConnectionErrorCode::Success) {
        if (op.onSuccess) {
            op.onSuccess();
        }
        s.connecting = false;
        StatusCall(successCallback, response);
    } else if (op.failWhileConnecting) {
        StatusCall(failureCallback, response);
        s.connecting = false;
    } else {
        s.connecting = false;
        StatusCall(failureCallback, response);
    }
    if (op.afterCallback) {
        op.afterCallback(response);
    }
}

// A room item id or a piece id whose room item the cloud holds by its row.
bool IsServerRoomItemOrPiece(int commonId)
{
    const auto* row = TrellDatabase::CheckGenreFromId(commonId, Const::Genre::ROOM_ITEM_PIECE)
        ? TrellDatabase::GetRoomItemDataFromPiece(commonId)
        : TrellDatabase::GetRoomItemData(commonId);
    return row && row->Destination == Const::RoomItem::Destination::SERVER;
}

engine::Task<void> SetHeldRoomItem(int commonId, std::optional<int32_t> piece, std::optional<int32_t> color,
                                   ConnectionCallback successCallback, ConnectionCallback failureCallback)
{
    GuardedWrite op;
    op.checkBefore = [commonId] {
        return IsServerRoomItemOrPiece(commonId) && Model().RoomItemList.Contains(commonId);
    };
    op.fill = [commonId, piece, color](json& fields) {
        auto list = Model().GetSetRoomItemListStr(commonId, piece, color);
        if (!list) {
            return false;
        }
        fields[StatusCol::ROOM_ITEM_LIST] = std::move(*list);
        return true;
    };
    return RunGuardedWrite(std::move(op), std::move(successCallback), std::move(failureCallback));
}

std::string ServerDateTimeText()
{
    const auto now = QX::ZLUtil::DateTimeUtility::UnixTimeUTCToDateTimeUTC(
        QX::ZLUtil::DateTimeUtility::GetServerTimeToUnixTime());
    return now.Format("yyyy-MM-dd") + "T" + now.Format("HH:mm:ss") + "Z";
}

void LogEvent(Connection::AnalyticsEvent event)
{
    auto& s = cloud::detail::StatusState();
    if (!Connection::IsCloudInitialized()) {
        return; // the analytics service is not up: the event is dropped
    }
    if (cloud::detail::Local().IsAnalyticsDeclined()) {
        return; // the player said "not agree" to the privacy notice
    }
    s.backend->LogEvent(std::move(event));
}

void SendOneShot(Const::KPI::SendKPIId id, const std::string& eventName)
{
    const int value = static_cast<int>(id);
    auto& local = cloud::detail::Local();
    if (local.SendCheck(value)) {
        return;
    }
    // Recorded and saved even when the event itself is dropped, so it is
    // never sent twice from this installation.
    local.RecordSent(value);
    LogEvent({eventName, {}, {}});
}

} // namespace

namespace cloud::detail {

void OweLocalGrant(const std::map<int32_t, int32_t>& localPart, bool loginBonusRule)
{
    for (const auto& [id, count] : localPart) {
        StatusState().owedItems.push_back({id, count, loginBonusRule});
    }
}

void OweLocalPrice(int32_t gameItemId, int32_t count)
{
    if (count > 0) {
        StatusState().owedItems.push_back({gameItemId, count, false, true});
    }
}


engine::Task<ConnectionErrorCode> PassStatusGates()
{
    auto maintenance = Connection::IsMaintenance();
    const ConnectionErrorCode window = co_await maintenance;
    if (window == ConnectionErrorCode::Maintenance) {
        Connection::ShowMaintenanceReturnaDialog();
        co_return ConnectionErrorCode::Maintenance;
    }
    if (window != ConnectionErrorCode::Success) {
        Connection::ShowNetworkErrorDialog();
        co_return ConnectionErrorCode::ReturnTitle;
    }
    auto migrate = Connection::CheckMigrate();
    const MigrateErrorCode account = co_await migrate;
    if (account == MigrateErrorCode::Migrated) {
        Connection::ShowMigratedDialog();
        co_return ConnectionErrorCode::UserMigrated;
    }
    if (account != MigrateErrorCode::NonMigrated) {
        Connection::ShowNetworkErrorDialog();
        co_return ConnectionErrorCode::ReturnTitle;
    }
    co_return ConnectionErrorCode::Success;
}

} // namespace cloud::detail

// ---------------------------------------------------------------- reads

engine::Task<ConnectionResponse> Connection::UpdateUsetStatusAsync(std::function<bool(nlohmann::json&)> update)
{
    return UpdateUserStatus(std::move(update));
}

UserStatus& Connection::GetUserStatus() { return Model(); }
int Connection::GetPower() { return Model().GetPower(); }
int Connection::GetSurplusPower() { return Model().GetSurplusPower(); }
int Connection::GetAllPower() { return Model().GetAllPower(); }
int Connection::GetVeskRunkMax() { return cloud::detail::StatusState().veskRankMax; }
int Connection::GetSelectClothId() { return Model().SelectClothId; }
const std::vector<int32_t>& Connection::GetClothList() { return Model().ClothList; }
int Connection::GetBirthday() { return Model().BirthDay; }
int Connection::GetBirthdayYear() { return GetBirthday() > 0 ? GetBirthday() / 10000 : 0; }
int Connection::GetBirthdayMonth() { return GetBirthday() > 0 ? GetBirthday() / 100 % 100 : 0; }
int Connection::GetBirthdayDay() { return GetBirthday() > 0 ? GetBirthday() % 100 : 0; }
int Connection::GetMainAdMovieNum() { return Model().GetMainAdMovieNum(); }
int Connection::GetRunAdMovieNum(int commonId) { return Model().GetRunAdMovieNum(commonId); }
int Connection::GetOneMoreGachaAdMovieNum() { return Model().GetOneMoreGachaAdMovieNum(); }

int Connection::GetCrystalShopExchangeNum(int lineup, int crystalShopId)
{
    return Model().GetCrystalShopExchangeNum(lineup, crystalShopId);
}

bool Connection::IsFreePurchaseItemReceived(int shopId)
{
    const auto* table = TrellDatabase::GetPurchaseShopData();
    const auto* row = table ? table->Get(shopId) : nullptr;
    if (!row || row->ShopType != Const::PurchaseShop::ShopType::FREE || row->Limit <= 0) {
        return true;
    }
    return Model().GetFreePurchaseItemReceivedNum(shopId) < row->Limit;
}

int Connection::GetFreePurchaseItemRemainNum(int shopId)
{
    const auto* table = TrellDatabase::GetPurchaseShopData();
    const auto* row = table ? table->Get(shopId) : nullptr;
    return row ? row->Limit - Model().GetFreePurchaseItemReceivedNum(shopId) : 0;
}

bool Connection::IsConcertEventCheckIn(int eventId)
{
    const auto& list = Model().ConcertList;
    return std::find(list.begin(), list.end(), eventId) != list.end();
}

const std::map<int32_t, int32_t>& Connection::GetChargeGameItems() { return Model().GetChargeItemList(); }
const std::map<int32_t, int32_t>& Connection::GetChargeConstantItems() { return Model().GetChargeConstantItemList(); }
const std::map<int32_t, ChargeRoomItem>& Connection::GetChargeRoomItems() { return Model().GetChargeRoomItemList(); }

// ---------------------------------------------------------------- grants

void Connection::CreateChargeItemUpdateList(json& fields, const UserStatus& status,
                                            const std::map<int32_t, int32_t>& itemList)
{
    std::map<int32_t, int32_t> rooms;
    std::map<int32_t, int32_t> games;
    std::map<int32_t, int32_t> constants;
    std::vector<int32_t> cloths = status.ClothList;
    for (const auto& [id, count] : itemList) {
        switch (TrellDatabase::GetGenreFromId(id)) {
        case Const::Genre::ROOM_ITEM: rooms[id] += count; break;
        case Const::Genre::CLOTH:
            if (std::find(cloths.begin(), cloths.end(), id) == cloths.end()) {
                cloths.push_back(id);
            }
            break;
        case Const::Genre::GAME_ITEM: games[id] += count; break;
        case Const::Genre::CONSTANT_ITEM: constants[id] += count; break;
        case Const::Genre::ROOM_ITEM_PIECE: {
            const auto* row = TrellDatabase::GetRoomItemDataFromPiece(id);
            if (!row) {
                throw std::runtime_error("no room item for piece " + std::to_string(id));
            }
            rooms[row->ID] += count; // a room item and its piece in one grant add up
            break;
        }
        default: break; // music items and costume pieces are granted nowhere
        }
    }
    // A room item collected in pieces holds at most three times its need:
    // what a grant brings past that never reaches the record, and is noted
    // for the crystals it is worth once this write lands.
    for (auto& [id, pieces] : rooms) {
        const auto* row = TrellDatabase::GetRoomItemData(id);
        if (!row || row->Rare <= 2 || row->ConvertNum <= 0 || pieces <= 0) {
            continue;
        }
        const ChargeRoomItem* held = status.RoomItemList.Find(id);
        const int64_t before = held ? held->piece : 0;
        const int64_t top = std::max<int64_t>(3 * static_cast<int64_t>(row->ConvertNum), before);
        const int64_t wanted = before + pieces;
        if (wanted <= top) {
            continue;
        }
        const int64_t over = std::min<int64_t>(wanted - top, INT32_MAX);
        cloud::detail::StatusState().surplusCuts.push_back(
            {id, static_cast<int32_t>(before), pieces, static_cast<int32_t>(over)});
        pieces = static_cast<int32_t>(top - before);
    }
    fields[StatusCol::ITEM_LIST] = status.GetAddGameItemListStr(games);
    fields[StatusCol::CONSTANT_ITEM_LIST] = status.GetAddConstantItemListStr(constants);
    fields[StatusCol::CLOTH_LIST] = cloths;
    fields[StatusCol::ROOM_ITEM_LIST] = status.GetAddRoomItemListStr(rooms);
}

// ---------------------------------------------------------------- guarded writes

engine::Task<void> Connection::SetPower(int newAllPower, ConnectionCallback successCallback,
                                        ConnectionCallback failureCallback)
{
    GuardedWrite op;
    op.fill = [newAllPower](json& fields) {
        WritePower(fields, newAllPower);
        return true;
    };
    return RunGuardedWrite(std::move(op), std::move(successCallback), std::move(failureCallback));
}

engine::Task<void> Connection::RecoveryPowerWithItem(int commonId, int add, ConnectionCallback successCallback,
                                                     ConnectionCallback failureCallback)
{
    GuardedWrite op;
    // Only a held item restores power (a missing entry must not count as one).
    op.checkBefore = [commonId] { return IsGameItem(commonId) && HeldGameItemNum(commonId) >= 1; };
    op.fill = [commonId, add](json& fields) {
        WritePower(fields, static_cast<int64_t>(Model().GetAllPower()) + add);
        if (IsServerGameItem(commonId)) {
            auto list = Model().GetSubGameItemListStr(commonId, 1);
            if (!list) {
                return false;
            }
            fields[StatusCol::ITEM_LIST] = std::move(*list);
        }
        return true;
    };
    op.onSuccess = [commonId] {
        if (!IsServerGameItem(commonId)) {
            cloud::detail::Local().SubGameItem(commonId, 1);
        }
    };
    op.failWhileConnecting = true;
    return RunGuardedWrite(std::move(op), std::move(successCallback), std::move(failureCallback));
}

namespace {

// What a charge of power and items checks: the power and every item held.
bool ChargeAffordable(int sub, const std::vector<int32_t>& items)
{
    if (sub >= 1 && Connection::GetAllPower() < sub) {
        return false;
    }
    for (int32_t id : items) {
        if (!IsGameItem(id)) {
            return false;
        }
        // Each listed occurrence of a local item is taken; a cloud-held
        // item is taken once. Either way the player must hold that many.
        const auto occurrences = std::count(items.begin(), items.end(), id);
        const int64_t needed = IsServerGameItem(id) ? 1 : occurrences;
        if (HeldGameItemNum(id) < needed) {
            return false;
        }
    }
    return true;
}

// The charge's fields: the power and the cloud-held items it takes.
bool FillCharge(int sub, const std::vector<int32_t>& items, json& fields)
{
    if (sub > 0) {
        WritePower(fields, static_cast<int64_t>(Connection::GetAllPower()) - sub);
    }
    std::vector<int32_t> server;
    for (int32_t id : items) {
        if (IsServerGameItem(id)) {
            server.push_back(id);
        }
    }
    if (!server.empty()) {
        fields[StatusCol::ITEM_LIST] = Model().GetSubGameItemsListStr(server);
    }
    return true;
}

// The local items the charge takes, once it landed.
void TakeLocalChargeItems(const std::vector<int32_t>& items)
{
    std::vector<int32_t> local;
    for (int32_t id : items) {
        if (!IsServerGameItem(id)) {
            local.push_back(id);
        }
    }
    if (!local.empty()) {
        cloud::detail::Local().SubGameItems(local);
    }
}

void LogChargeItems(const std::vector<int32_t>& items)
{
    std::vector<int32_t> logged;
    for (int32_t id : items) {
        if (IsServerGameItem(id) && std::find(logged.begin(), logged.end(), id) == logged.end()) {
            logged.push_back(id);
            Connection::SendKPILogSelectItemEvent(id);
        }
    }
}

} // namespace

std::string Connection::NewRequestId()
{
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        return {};
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (unsigned char b : bytes) {
        id += kHex[b >> 4];
        id += kHex[b & 0xF];
    }
    return id;
}

engine::Task<void> Connection::SubPowerAndItems(int sub, std::vector<int32_t> items, ConnectionCallback successCallback,
                                                ConnectionCallback failureCallback, std::string requestId)
{
    GuardedWrite op;
    op.checkAfter = [sub, items] { return ChargeAffordable(sub, items); };
    op.fill = [sub, items](json& fields) { return FillCharge(sub, items, fields); };
    op.onSuccess = [items] { TakeLocalChargeItems(items); };
    op.failWhileConnecting = true;
    op.requestId = std::move(requestId);
    op.afterCallback = [items](const ConnectionResponse& response) {
        if (response.code == ConnectionErrorCode::Success) {
            LogChargeItems(items);
        }
    };
    return RunGuardedWrite(std::move(op), std::move(successCallback), std::move(failureCallback));
}

engine::Task<Connection::ChargeResend> Connection::ResendCharge(int sub, std::vector<int32_t> items,
                                                                std::string requestId, bool onlyAsk)
{
    auto& s = cloud::detail::StatusState();
    if (requestId.empty() || IsConnecting()) {
        co_return ChargeResend::Unanswered;
    }
    s.connecting = true;
    // The cached status may already show the charge (it landed and the
    // answer was lost), so what it can pay says nothing: a charge it can pay
    // is sent whole, one it cannot is sent empty, which only asks whether
    // the id landed before. Either way the store applies the id once.
    bool affordable = false;
    try {
        affordable = !onlyAsk && ChargeAffordable(sub, items);
    } catch (const std::exception&) {
        affordable = false;
    }
    FillFields fill = [sub, items, affordable](json& fields) { return !affordable || FillCharge(sub, items, fields); };
    auto write = UpdateUserStatus(std::move(fill), std::move(requestId));
    const ConnectionResponse response = co_await write;
    s.connecting = false;
    if (response.code != ConnectionErrorCode::Success) {
        co_return ChargeResend::Unanswered;
    }
    const auto repeated = response.results.find("REPEATED");
    if (!affordable && (repeated == response.results.end() || repeated->second != "True")) {
        co_return ChargeResend::NotCharged;
    }
    TakeLocalChargeItems(items);
    LogChargeItems(items);
    co_return ChargeResend::Charged;
}

engine::Task<Connection::SurplusSettled> Connection::SettleSurplusOwed()
{
    auto& s = cloud::detail::StatusState();
    std::string requestId = cloud::detail::Local().SurplusOwedId();
    if (requestId.empty()) {
        co_return SurplusSettled::None;
    }
    if (IsConnecting()) {
        co_return SurplusSettled::Unanswered;
    }
    s.connecting = true;
    // An empty write with the mark's id only asks whether the id landed: the
    // store applies an id once, so it writes nothing either way.
    FillFields ask = [](json&) { return true; };
    auto write = UpdateUserStatus(std::move(ask), requestId);
    const ConnectionResponse response = co_await write;
    s.connecting = false;
    if (response.code != ConnectionErrorCode::Success) {
        co_return SurplusSettled::Unanswered;
    }
    const auto repeated = response.results.find("REPEATED");
    const bool landed = repeated != response.results.end() && repeated->second == "True";
    if (!cloud::detail::Local().SettleSurplusOwed(requestId, landed)) {
        engine::Log::Error("status: the save after the owed crystals were settled could not be written");
        co_return SurplusSettled::Unanswered;
    }
    co_return landed ? SurplusSettled::Granted : SurplusSettled::Dropped;
}

engine::Task<void> Connection::AddItem(int commonId, int num, ConnectionCallback successCallback,
                                       ConnectionCallback failureCallback)
{
    GuardedWrite op;
    op.checkBefore = [commonId] { return IsServerGameItem(commonId); };
    op.fill = [commonId, num](json& fields) {
        fields[StatusCol::ITEM_LIST] = Model().GetAddGameItemListStr(commonId, num);
        return true;
    };
    return RunGuardedWrite(std::move(op), std::move(successCallback), std::move(failureCallback));
}

engine::Task<void> Connection::SubItem(int commonId, int num, ConnectionCallback successCallback,
                                       ConnectionCallback failureCallback)
{
    GuardedWrite op;
    op.checkBefore = [commonId] { return IsServerGameItem(commonId); };
    op.fill = [commonId, num](json& fields) {
        auto list = Model().GetSubGameItemListStr(commonId, num);
        if (!list) {
            return false;
        }
        fields[StatusCol::ITEM_LIST] = std::move(*list);
        return true;
    };
    op.afterCallback = [commonId](const ConnectionResponse&) { SendKPILogSelectItemEvent(commonId); };
    return RunGuardedWrite(std::move(op), std::move(successCallback), std::move(failureCallback));
}

engine::Task<void> Connection::AddConstantItem(int commonId, int num, ConnectionCallback successCallback,
                                               ConnectionCallback failureCallback)
{
    GuardedWrite op;
    op.checkBefore = [commonId] {
        const auto* row = TrellDatabase::GetConstantItemData(commonId);
        return row && row->Destination == Const::ConstantItem::Destination::SERVER;
    };
    op.fill = [commonId, num](json& fields) {
        fields[StatusCol::CONSTANT_ITEM_LIST] = Model().GetAddConstantItemListStr({{commonId, num}});
        return true;
    };
    return RunGuardedWrite(std::move(op), std::move(successCallback), std::move(failureCallback));
}

engine::Task<void> Connection::AddRoomItem(int commonId, int num, ConnectionCallback successCallback,
                                           ConnectionCallback failureCallback)
{
    GuardedWrite op;
    op.checkBefore = [commonId] { return IsServerRoomItemOrPiece(commonId); };
    op.fill = [commonId, num](json& fields) {
        CreateChargeItemUpdateList(fields, Model(), {{commonId, num}});
        return true;
    };
    return RunGuardedWrite(std::move(op), std::move(successCallback), std::move(failureCallback));
}

engine::Task<void> Connection::AddChargeAnyItemList(std::map<int32_t, int32_t> commonItemList,
                                                    ConnectionCallback successCallback,
                                                    ConnectionCallback failureCallback)
{
    std::map<int32_t, int32_t> cloudPart;
    std::map<int32_t, int32_t> localPart;
    SplitGrant(commonItemList, cloudPart, localPart);
    GuardedWrite op;
    // Written also when the cloud part is empty: the local part follows only
    // a write that succeeded.
    op.fill = [cloudPart, localPart](json& fields) {
        CreateChargeItemUpdateList(fields, Model(), cloudPart);
        cloud::detail::OweLocalGrant(localPart);
        return true;
    };
    return RunGuardedWrite(std::move(op), std::move(successCallback), std::move(failureCallback));
}

engine::Task<void> Connection::SetRoomItemPiece(int commonId, int num, ConnectionCallback successCallback,
                                                ConnectionCallback failureCallback)
{
    return SetHeldRoomItem(commonId, num, std::nullopt, std::move(successCallback), std::move(failureCallback));
}

engine::Task<void> Connection::SetRoomItemColor(int commonId, int color, ConnectionCallback successCallback,
                                                ConnectionCallback failureCallback)
{
    return SetHeldRoomItem(commonId, std::nullopt, color, std::move(successCallback), std::move(failureCallback));
}

engine::Task<void> Connection::AddCloth(int clothId, ConnectionCallback successCallback,
                                        ConnectionCallback failureCallback)
{
    GuardedWrite op;
    op.checkAfter = [clothId] {
        const auto& list = GetClothList();
        return std::find(list.begin(), list.end(), clothId) == list.end();
    };
    op.fill = [clothId](json& fields) {
        std::vector<int32_t> list = GetClothList();
        list.push_back(clothId);
        fields[StatusCol::CLOTH_LIST] = list;
        return true;
    };
    return RunGuardedWrite(std::move(op), std::move(successCallback), std::move(failureCallback));
}

engine::Task<void> Connection::ChangeSelectClothId(int clothId, ConnectionCallback successCallback,
                                                   ConnectionCallback failureCallback)
{
    GuardedWrite op;
    op.checkAfter = [clothId] {
        const auto& list = GetClothList();
        return std::find(list.begin(), list.end(), clothId) != list.end();
    };
    op.fill = [clothId](json& fields) {
        fields[StatusCol::SELECT_CLOTH_ID] = clothId;
        return true;
    };
    return RunGuardedWrite(std::move(op), std::move(successCallback), std::move(failureCallback));
}

engine::Task<void> Connection::SetBirthday(int birthday, ConnectionCallback successCallback,
                                           ConnectionCallback failureCallback)
{
    GuardedWrite op;
    // Eight decimal digits, yyyyMMdd; a negative value is no date even when
    // its text happens to be eight characters long.
    op.checkAfter = [birthday] { return birthday >= 10000000 && birthday <= 99999999; };
    op.fill = [birthday](json& fields) {
        fields[StatusCol::BIRTHDAY] = birthday;
        return true;
    };
    return RunGuardedWrite(std::move(op), std::move(successCallback), std::move(failureCallback));
}

engine::Task<void> Connection::SubMainAdMovieNum(ConnectionCallback successCallback, ConnectionCallback failureCallback)
{
    GuardedWrite op;
    op.checkBefore = [] { return AdMovieManager::GetMainAdMovieItemNum() - GetMainAdMovieNum() > 0; };
    op.fill = [](json& fields) {
        fields[StatusCol::AD_MOVIE_SHOW_LIST] = Model().GetShowAdMovieStr(Const::AdMovieScene::Main, 0);
        return true;
    };
    return RunGuardedWrite(std::move(op), std::move(successCallback), std::move(failureCallback));
}

engine::Task<void> Connection::SubRunAdMovieNum(int commonId, ConnectionCallback successCallback,
                                                ConnectionCallback failureCallback)
{
    GuardedWrite op;
    op.checkBefore = [commonId] {
        return AdMovieManager::GetRunAdMovieItemNum(commonId) - GetRunAdMovieNum(commonId) > 0;
    };
    op.fill = [commonId](json& fields) {
        fields[StatusCol::AD_MOVIE_SHOW_LIST] = Model().GetShowAdMovieStr(Const::AdMovieScene::Run, commonId);
        return true;
    };
    return RunGuardedWrite(std::move(op), std::move(successCallback), std::move(failureCallback));
}

engine::Task<void> Connection::SubOneMoreGachaAdNum(ConnectionCallback successCallback,
                                                    ConnectionCallback failureCallback)
{
    GuardedWrite op;
    op.checkBefore = [] { return AdMovieManager::GetGachaAdMovieItemNum() - GetOneMoreGachaAdMovieNum() > 0; };
    op.fill = [](json& fields) {
        fields[StatusCol::AD_MOVIE_SHOW_LIST] = Model().GetShowAdMovieStr(Const::AdMovieScene::Gacha, 0);
        return true;
    };
    return RunGuardedWrite(std::move(op), std::move(successCallback), std::move(failureCallback));
}

engine::Task<void> Connection::SubCrystalShopExchangeNum(int lineup, int crystalShopId,
                                                         ConnectionCallback successCallback,
                                                         ConnectionCallback failureCallback)
{
    GuardedWrite op;
    op.checkBefore = [lineup, crystalShopId] {
        const auto* row = TrellDatabase::GetCrystalShopData(lineup, crystalShopId);
        // A limit above 998 is no limit, here as in the shop.
        return row && (row->Limit > 998 || row->Limit - GetCrystalShopExchangeNum(lineup, crystalShopId) > 0);
    };
    op.fill = [lineup, crystalShopId](json& fields) {
        fields[StatusCol::FREE_EXCHANGE_LIST] = Model().GetCrystalShopExchangeStr(lineup, crystalShopId);
        return true;
    };
    return RunGuardedWrite(std::move(op), std::move(successCallback), std::move(failureCallback));
}

engine::Task<void> Connection::ExchangeCrystalShopItem(int lineup, int crystalShopId, bool counted, int price,
                                                       std::map<int32_t, int32_t> grant,
                                                       ConnectionCallback successCallback,
                                                       ConnectionCallback failureCallback)
{
    std::map<int32_t, int32_t> cloudPart;
    std::map<int32_t, int32_t> localPart;
    SplitGrant(grant, cloudPart, localPart);
    GuardedWrite op;
    op.checkBefore = [lineup, crystalShopId, counted, price] {
        if (cloud::detail::Local().GetGameItemNum(Const::GameItem::CRYSTAL_ITEM_ID) < price) {
            return false;
        }
        if (!counted) {
            return true;
        }
        const auto* row = TrellDatabase::GetCrystalShopData(lineup, crystalShopId);
        // A limit above 998 is no limit, here as in the shop.
        return row && (row->Limit > 998 || row->Limit - GetCrystalShopExchangeNum(lineup, crystalShopId) > 0);
    };
    op.fill = [lineup, crystalShopId, counted, price, cloudPart, localPart](json& fields) {
        if (counted) {
            fields[StatusCol::FREE_EXCHANGE_LIST] = Model().GetCrystalShopExchangeStr(lineup, crystalShopId);
        }
        if (!cloudPart.empty()) {
            CreateChargeItemUpdateList(fields, Model(), cloudPart);
        }
        cloud::detail::OweLocalPrice(Const::GameItem::CRYSTAL_ITEM_ID, price);
        cloud::detail::OweLocalGrant(localPart);
        return true;
    };
    return RunGuardedWrite(std::move(op), std::move(successCallback), std::move(failureCallback));
}

engine::Task<void> Connection::SetVeskEventComplite(int eventId, int commonId, int num,
                                                    ConnectionCallback successCallback,
                                                    ConnectionCallback failureCallback)
{
    std::map<int32_t, int32_t> cloudPart;
    std::map<int32_t, int32_t> localPart;
    if (num > 0) {
        SplitGrant({{commonId, num}}, cloudPart, localPart);
    }
    GuardedWrite op;
    op.fill = [eventId, cloudPart, localPart](json& fields) {
        std::vector<int32_t> list = Model().CompliteVeskEventList;
        if (std::find(list.begin(), list.end(), eventId) == list.end()) {
            list.push_back(eventId);
        }
        fields[StatusCol::VESK_EVENT] = list;
        // A reward the cloud holds goes into the same write as the record, so
        // the event can never be marked seen without its reward.
        if (!cloudPart.empty()) {
            CreateChargeItemUpdateList(fields, Model(), cloudPart);
        }
        cloud::detail::OweLocalGrant(localPart);
        return true;
    };
    return RunGuardedWrite(std::move(op), std::move(successCallback), std::move(failureCallback));
}

engine::Task<ConnectionResponse> Connection::SubFreePurchaseItemReceivedNum(int shopId,
                                                                            std::map<int32_t, int32_t> contents)
{
    std::map<int32_t, int32_t> cloudPart;
    std::map<int32_t, int32_t> localPart;
    SplitGrant(contents, cloudPart, localPart);
    auto& s = cloud::detail::StatusState();
    if (!IsFreePurchaseItemReceived(shopId)) {
        co_return StatusRespond(ConnectionErrorCode::ReturnTitle);
    }
    // Busy as every status write: two claims built from the same model would
    // record one, leaving the pack claimable again.
    if (s.connecting) {
        co_return StatusRespond(ConnectionErrorCode::ReturnTitle);
    }
    s.connecting = true;
    auto gates = cloud::detail::PassStatusGates();
    const ConnectionErrorCode gate = co_await gates;
    if (gate != ConnectionErrorCode::Success) {
        s.connecting = false;
        co_return StatusRespond(ConnectionErrorCode::ReturnTitle);
    }
    // The device-held contents are owed with the claim: given in one save
    // with the mark's end once it lands, never apart from it.
    FillFields fill = [shopId, cloudPart, localPart](json& fields) {
        fields[StatusCol::FREE_SHOP_LIST] = Model().GetFreePurchaseItemReceivedStr(shopId);
        if (!cloudPart.empty()) {
            CreateChargeItemUpdateList(fields, Model(), cloudPart);
        }
        cloud::detail::OweLocalGrant(localPart);
        return true;
    };
    auto write = UpdateUserStatus(std::move(fill));
    const ConnectionResponse response = co_await write;
    s.connecting = false;
    co_return response;
}

// ---------------------------------------------------------------- analytics

void Connection::InitializeCloud() { cloud::detail::CloudInitialized().store(true, std::memory_order_release); }
void Connection::InitializeCloud(std::shared_ptr<backend::Backend> app)
{
    // Runs on the start-up's worker: only the flag is shared with the main
    // thread; the store itself is the one already installed.
    if (app) {
        InitializeCloud();
    }
}
bool Connection::IsCloudInitialized() { return cloud::detail::CloudInitialized().load(std::memory_order_acquire); }

void Connection::SendKPILogFreeItemEvent(int commonId)
{
    const auto* row = TrellDatabase::GetGameItemData(commonId);
    if (!row || row->Destination != Const::GameItem::Destination::LOCAL) {
        return;
    }
    LogEvent({KPI_EVENT_FREE_ITEM,
              {{"dateTime", ServerDateTimeText()},
               {"itemID", std::to_string(commonId)},
               {"userID", std::to_string(UserStatus::GetUserInfoID())}},
              {}});
}

void Connection::SendKPILogTutorialBeginEvent()
{
    SendOneShot(Const::KPI::SendKPIId::FirstTutorialStart, KPI_EVENT_TUTORIAL_BEGIN);
}

void Connection::SendKPILogTutorialCompleteEvent()
{
    SendOneShot(Const::KPI::SendKPIId::FirstTutorialEnd, KPI_EVENT_TUTORIAL_COMPLETE);
}

void Connection::SendKPILogLevelUpEvent(int rank)
{
    LogEvent({KPI_EVENT_LEVEL_UP,
              {{KPI_PARAM_CHARACTER, std::to_string(UserStatus::GetUserInfoID())}},
              {{KPI_PARAM_LEVEL, rank}}});
}

void Connection::SendKPILogSelectItemEvent(int commonId)
{
    const auto* row = TrellDatabase::GetGameItemData(commonId);
    if (!row || row->Destination != Const::GameItem::Destination::SERVER) {
        return;
    }
    LogEvent({KPI_EVENT_SELECT_ITEM,
              {{KPI_PARAM_ITEM_LIST_ID, std::to_string(commonId)}, {KPI_PARAM_ITEM_LIST_NAME, row->ItemName}},
              {}});
}

bool Connection::SetAnalyticsDeclined(bool declined) { return cloud::detail::Local().SetAnalyticsDeclined(declined); }
bool Connection::IsAnalyticsDeclined() { return cloud::detail::Local().IsAnalyticsDeclined(); }

void Connection::SendKPILogLoginEvent() { LogEvent({KPI_EVENT_LOGIN, {}, {}}); }

void Connection::SendKPILogAdImpressionEvent(Const::KPI::AdMovieScene scene, int commonId)
{
    LogEvent({KPI_EVENT_AD_IMPRESSION,
              {{KPI_PARAM_AD_PLATFORM, "Android"},
               {KPI_PARAM_AD_SOURCE, std::to_string(static_cast<int>(scene))},
               {KPI_PARAM_AD_UNIT_NAME, std::to_string(commonId)}},
              {}});
}

void Connection::SendKPILogGachaEvent(const std::vector<int32_t>& resultIds, const std::vector<int32_t>& resultNums)
{
    // An event carries at most 25 parameters: the two fixed ones and up to
    // 23 results; later results go into further events.
    constexpr size_t kPerEvent = KPI_GACHA_RESULT_PER_EVENT;
    const size_t count = std::min(resultIds.size(), resultNums.size());
    const std::string dateTime = ServerDateTimeText();
    const std::string userId = std::to_string(UserStatus::GetUserInfoID());
    size_t start = 0;
    do {
        AnalyticsEvent event{KPI_EVENT_GACHA_RESULT, {{"dateTime", dateTime}, {"userID", userId}}, {}};
        for (size_t i = 0; i < kPerEvent && start + i < count; ++i) {
            event.text[KPI_EVENT_GACHA_RESULT + std::to_string(start) + std::to_string(i)] = std::to_string(
                                                                                                 resultIds[start + i]) +
                "_" + std::to_string(resultNums[start + i]);
        }
        LogEvent(std::move(event));
        start += kPerEvent;
    } while (start < count);
}

void Connection::SendKPILogRunGameResult(int courseId, Const::KPI::RunResult result, int noteNum, int trickNum)
{
    LogEvent({KPI_EVENT_RUN_RESULT,
              {{"dateTime", ServerDateTimeText()},
               {"userID", std::to_string(UserStatus::GetUserInfoID())},
               {"courseType", std::to_string(courseId)}},
              {{"cleared", static_cast<int64_t>(result)}, {"noteNum", noteNum}, {"coolNum", trickNum}}});
}

// ---------------------------------------------------------------- test hooks

json Connection::NewPlayerStatusDocument()
{
    // The registration's shape, in its field order (the player number is
    // filled in by registration).
    json doc = json::object();
    doc[StatusCol::POWER] = Const::Player::POWER_MAX;
    doc[StatusCol::SURPLUS_POWER] = 0;
    doc[StatusCol::ITEM_LIST] = json::array();
    doc[StatusCol::AD_MOVIE_SHOW_LIST] = json::array();
    doc[StatusCol::FREE_SHOP_LIST] = json::array();
    doc[StatusCol::FREE_EXCHANGE_LIST] = json::array();
    doc[StatusCol::SELECT_CLOTH_ID] = Const::Cloth::DEFAULT_CLOTH_ID;
    doc[StatusCol::CLOTH_LIST] = json::array({Const::Cloth::DEFAULT_CLOTH_ID});
    doc[StatusCol::CONSTANT_ITEM_LIST] = json::array();
    doc[StatusCol::BIRTHDAY] = 0;
    doc[StatusCol::MAIL_LIST] = json::array();
    doc[StatusCol::VESK_EVENT] = json::array();
    doc[StatusCol::IS_ADMIN] = 0;
    doc[StatusCol::PREVIOUS_RECOVERY_TIME] = 0;
    doc[StatusCol::ROOM_ITEM_LIST] = json::array();
    doc[StatusCol::CONCERT_LIST] = json::array();
    doc[StatusCol::LOGIN_BONUS_LIST] = json::array();
    doc[StatusCol::LOGIN_LOGS] = json::array();
    doc[StatusCol::COMEBACK_LIST] = json::array();
    doc[StatusCol::USER_UUID] = 0;
    return doc;
}

engine::Task<ConnectionResponse> Connection::ReadUserStatus()
{
    auto& s = cloud::detail::StatusState();
    std::shared_ptr<backend::Backend> store = s.backend;
    auto get = store->Get(StatusDocumentPath());
    const backend::DocumentRead read = co_await get;
    if (read.outcome != backend::Outcome::Ok) {
        co_return StatusRespond(cloud::detail::CodeOf(read.outcome));
    }
    if (!UserStatus::Validate(read.document)) {
        co_return StatusRespond(ConnectionErrorCode::ReturnTitle);
    }
    s.statusDocument = read.document;
    s.userStatus.SetUserStatus(s.statusDocument);
    co_return StatusRespond(ConnectionErrorCode::Success);
}

void Connection::SetVeskRunkMaxForTesting(int rankMax) { cloud::detail::StatusState().veskRankMax = rankMax; }

void Connection::SetCloudInitializedForTesting(bool initialized)
{
    cloud::detail::CloudInitialized().store(initialized, std::memory_order_release);
}

bool Connection::IsConnecting()
{
    const auto& s = cloud::detail::StatusState();
    return s.connecting || s.plateDepth > 0;
}

void Connection::ShowPlate()
{
    auto& s = cloud::detail::StatusState();
    if (!s.plateShown) {
        s.plateShown = true;
        ++s.plateDepth;
    }
}

void Connection::HidePlate()
{
    auto& s = cloud::detail::StatusState();
    if (s.plateShown) {
        s.plateShown = false;
        --s.plateDepth;
    }
}

bool Connection::IsPlateShown() { return cloud::detail::StatusState().plateShown; }
