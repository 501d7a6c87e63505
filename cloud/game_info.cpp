// The game information with its version gate, the crystal-shop line-up and
// the pack line-up: read during the login chain and held for the app's run.
//
//   1. Held results
//   2. Game information
//   3. Crystal-shop line-up
//   4. Pack line-up
#include <string>

#include "cloud/connection.h"
#include "cloud/connection_state.h"
#include "cloud/content_common.h"
#include "cloud/db_schema.h"
#include "core/date_time_utility.h"

using cloud::detail::Call;
using DT = QX::ZLUtil::DateTimeUtility;

// ================================================================ 1. Held results

GameInfoApdateInfo::GameInfoApdateInfo()
    : UpdateLimit(DT::DateTimeUTCToUnixTime(DT::GetNowUTC()))
{
}

namespace {

struct GameInfoHeld {
    GameInfo gameInfo;
    std::map<int, PurchaseShopItem> packs;
};

// The static is built at first use, which matters because building a GameInfo reads the clock.
// Later reads and resets assign to the same object, so a reference from GetGameInfo stays valid
// and sees the new values.
GameInfoHeld& GameInfoState()
{
    static GameInfoHeld held;
    return held;
}

// The switches that the web addresses read live with the connection too.
void PublishSwitches(const GameInfo& info)
{
    // These are copies: a path that may have changed the game information has to publish again, or
    // the connection goes on using the older values.
    auto& s = cloud::detail::StatusState();
    s.veskRankMax = info.VeskRunkMax;
    s.supportPrepared = info.SupportUrlPreparation;
    s.legalNoticePrepared = info.LegalnoticeUrlPreparation;
    s.webviewPrepared = info.WebviewPreparation;
}

// Empty parts are kept: 12_2_ gives 12, 2 and an empty third part, and an empty text gives one
// empty part.
std::vector<std::string> Split(const std::string& text, char at)
{
    std::vector<std::string> parts;
    size_t begin = 0;
    // Runs one step past the last character so that the part after the last separator is pushed as
    // well.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == at) {
            parts.push_back(text.substr(begin, i - begin));
            begin = i + 1;
        }
    }
    return parts;
}

// Throws for a text that is no number, so that it stops the read instead of passing as 0.
int64_t TextLong(const std::string& text)
{
    const auto value = CloudDocument::ToLong(nlohmann::json(text));
    if (!value) {
        throw CloudDocument::FieldError("not a number: " + text);
    }
    return *value;
}

int TextInt(const std::string& text)
{
    const int64_t value = TextLong(text);
    // Checked before the cast, which would otherwise turn a large number into a different int:
    // 4294967297 would become 1.
    if (value < INT32_MIN || value > INT32_MAX) {
        throw CloudDocument::FieldError("does not fit 32 bits: " + text);
    }
    return static_cast<int>(value);
}

// Fills the game information from the chosen document, field by field in
// the read's order: a field that fails leaves those before it written.
void ReadGameInfo(const CloudDocument& doc, int64_t now, GameInfo& info)
{
    using G = DBColumnName::GameInfo;
    info.VeskRunkMax = doc.GetInt(G::VESK_RANK_MAX);
    const std::vector<std::string> parts = Split(doc.GetString(G::UPDATE_INFO), '_');
    // Asked for every type, though only type 2 uses the third part; further parts are ignored.
    if (parts.size() < 3) {
        throw CloudDocument::FieldError("update_info needs three parts");
    }
    info.ApdateInfo.AppVer = TextInt(parts[0]);
    info.ApdateInfo.UpdateType = TextInt(parts[1]);
    if (info.ApdateInfo.UpdateType == 2) {
        // A limit that is no date leaves the time at its minimum; only the
        // number decides the type below.
        info.ApdateInfo.UpdateLimit = DT::UTCStringToUnixTime(parts[2], "yyyyMMddHHmmss");
    } else {
        info.ApdateInfo.UpdateLimit = DT::DateTimeUTCToUnixTime(DT::GetNowUTC());
    }
    // Both now and the limit are yyyyMMddHHmmss numbers, with digits running from year to second,
    // so comparing them as integers compares the times. With the limit 20300101120000, a now of
    // 20300101115959 gives 2 and 20300101120000 gives 1. A third part that is no number throws
    // here and leaves the earlier UpdateType standing.
    switch (info.ApdateInfo.UpdateType) {
    case 1: info.UpdateType = 1; break;
    case 2: info.UpdateType = now >= TextLong(parts[2]) ? 1 : 2; break;
    default: info.UpdateType = 0; break;
    }
    // A text that is no number throws, and this switch and those after it keep their previous
    // values.
    info.UrlPreparation = TextInt(doc.GetString(G::URL_PREPARATION)) != 0;
    info.LegalnoticeUrlPreparation = TextInt(doc.GetString(G::LEGALNOTICE_URL_PREPARATION)) != 0;
    info.SupportUrlPreparation = TextInt(doc.GetString(G::SUPPORT_URL_PREPARATION)) != 0;
    info.WebviewPreparation = TextInt(doc.GetString(G::WEBVIEW_PREPARATION)) != 0;
}

} // namespace

void cloud::detail::ResetGameInfo() { GameInfoState() = GameInfoHeld{}; }

const GameInfo& Connection::GetGameInfo() { return GameInfoState().gameInfo; }
// The result worked out at the last read, 0 before any. An announced limit that passes later does
// not turn 2 into 1 until the game information is read again.
int Connection::CheckAppUpdate() { return GameInfoState().gameInfo.UpdateType; }
bool Connection::CheckURLPreparation() { return GameInfoState().gameInfo.UrlPreparation; }
bool Connection::CheckLegalnoticeURLPreparation() { return GameInfoState().gameInfo.LegalnoticeUrlPreparation; }
bool Connection::CheckSupportURLPreparation() { return GameInfoState().gameInfo.SupportUrlPreparation; }
int Connection::GetCrystalShopLineupId() { return GameInfoState().gameInfo.CrystalShopLineupId; }
// Refers to the live map, which GetPurchaseShopData clears and refills, so keep no iterator or
// entry reference across that read.
const std::map<int, PurchaseShopItem>& Connection::GetPurchaseShopItemList() { return GameInfoState().packs; }

// ================================================================ 2. Game information

engine::Task<void> Connection::GetGameInfoAsync(ConnectionCallback successCallback, ConnectionCallback failureCallback)
{
    // Lives in the coroutine's frame, so it stays up across the awaits and, unless hidden early,
    // while the callbacks run.
    cloud::detail::ContentPlate plate;
    auto time = GetServerTimeAsync();
    const ServerTimeResponse timeResponse = co_await time;
    if (timeResponse.ErrorCode != ConnectionErrorCode::Success || !timeResponse.Time) {
        plate.Hide();
        Call(failureCallback, ConnectionErrorCode::ReturnTitle);
        co_return;
    }
    const int64_t now = DT::GetTimeYyyymmddhhmmss(*timeResponse.Time);
    // The shared pointer keeps the store alive across the await even if the connection's own
    // pointer is replaced.
    std::shared_ptr<backend::Backend> store = cloud::detail::StatusState().backend;
    auto query = store->Query(DBTableName::GAME_INFO, {{DBColumnName::APP_VER, Const::APP_VER}});
    const backend::QueryResult result = co_await query;
    // No document is a failure here, unlike in the line-ups, where an empty result still succeeds.
    if (result.outcome != backend::Outcome::Ok || result.documents.empty()) {
        Call(failureCallback, ConnectionErrorCode::ReturnTitle);
        co_return;
    }
    GameInfo& info = GameInfoState().gameInfo;
    try {
        // The first document of the greatest data_ver; the best starts at
        // 0, so with none above 0 the first document is taken.
        size_t chosen = 0;
        int64_t best = 0;
        // A single document is taken without reading its data_ver.
        if (result.documents.size() > 1) {
            for (size_t i = 0; i < result.documents.size(); ++i) {
                const int64_t dataVer =
                    CloudDocument(result.documents[i].first, result.documents[i].second).GetInt(DBColumnName::DATA_VER);
                // Strictly greater, so the first of equals stays: 3, 7, 7 picks index 1.
                if (dataVer > best) {
                    best = dataVer;
                    chosen = i;
                }
            }
        }
        const CloudDocument doc(result.documents[chosen].first, result.documents[chosen].second);
        ReadGameInfo(doc, now, info);
    } catch (const std::exception&) {
        // Fields read before the failure are already in the held record, so they are published too
        // and the connection's copies agree with it.
        PublishSwitches(info);
        Call(failureCallback, ConnectionErrorCode::ReturnTitle);
        co_return;
    }
    PublishSwitches(info);
    Call(successCallback, ConnectionErrorCode::Success);
}

// ================================================================ 3. Crystal-shop line-up

engine::Task<void> Connection::GetCrystalShopLineupIdAsync(ConnectionCallback successCallback,
                                                           ConnectionCallback failureCallback)
{
    using C = DBColumnName::CrystalShopLineup;
    cloud::detail::ContentPlate plate;
    const int64_t now = DT::GetServerTimeYyyymmddhhmmss();
    auto query = cloud::detail::QueryContent(DBTableName::CRYSTAL_SHOP_LINEUPS);
    const auto documents = co_await query;
    if (!documents) {
        Call(failureCallback, ConnectionErrorCode::ReturnTitle);
        co_return;
    }
    try {
        const auto kept = cloud::detail::InWindow(*documents, C::START_TIME, C::END_TIME, now);
        // Stays 0 when no document is in its window; the read then succeeds and 0 replaces the
        // held id. A failure leaves the held id alone, since the assignment comes last.
        int lineup = 0;
        if (!kept.empty()) {
            const auto sorted = CloudDocument::SortDescendingByInt(kept, DBColumnName::APP_VER,
                                                                   {DBColumnName::DATA_VER, C::LIST_PRIORITY});
            lineup = sorted.front().GetInt(C::LIST_ID);
        }
        GameInfoState().gameInfo.CrystalShopLineupId = lineup;
    } catch (const std::exception&) {
        Call(failureCallback, ConnectionErrorCode::ReturnTitle);
        co_return;
    }
    Call(successCallback, ConnectionErrorCode::Success);
}

// ================================================================ 4. Pack line-up

engine::Task<void> Connection::GetPurchaseShopData(ConnectionCallback successCallback,
                                                   ConnectionCallback failureCallback)
{
    using P = DBColumnName::PurchaseShopData;
    cloud::detail::ContentPlate plate;
    const int64_t now = DT::GetServerTimeYyyymmddhhmmss();
    auto query = cloud::detail::QueryContent(DBTableName::PURCHASE_SHOP_DATA);
    const auto documents = co_await query;
    if (!documents) {
        Call(failureCallback, ConnectionErrorCode::ReturnTitle);
        co_return;
    }
    auto& packs = GameInfoState().packs;
    // Cleared only once the store has answered, so an unanswered query keeps the earlier packs,
    // while a document that fails to read leaves the list empty.
    packs.clear();
    try {
        const auto kept = cloud::detail::InWindow(*documents, P::START_TIME, P::END_TIME, now);
        const auto sorted = CloudDocument::SortDescendingByInt(kept, DBColumnName::APP_VER,
                                                               {DBColumnName::DATA_VER, P::PRIORITY});
        for (const auto& doc : sorted) {
            const int shopId = doc.GetInt(P::SHOP_ID);
            bool hidden = false;
            if (doc.ContainsKey(P::IS_HIDE)) {
                // A text that is no number counts as visible, whereas the game information's
                // switches throw for it.
                const auto value = CloudDocument::ToLong(nlohmann::json(doc.GetString(P::IS_HIDE)));
                hidden = value && *value == 1;
            }
            if (packs.count(shopId) != 0) {
                continue; // the first document of a pack in sort order wins
            }
            // A hidden pack is listed too, so readers must check IsHide. It also keeps
            // lower-ranked documents of the same pack out, even visible ones.
            packs.emplace(shopId,
                          PurchaseShopItem{shopId, doc.GetInt(P::PRIORITY), doc.GetLong(P::START_TIME), hidden});
        }
    } catch (const std::exception&) {
        packs.clear();
        Call(failureCallback, ConnectionErrorCode::ReturnTitle);
        co_return;
    }
    Call(successCallback, ConnectionErrorCode::Success);
}
