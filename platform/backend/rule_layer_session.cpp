// The access rules' registration and session (see rule_layer.h): a new
// player's status, binding and the sign-in, the analytics events, and the
// storage of the player's save files.
//
//   3a. Registration and the session
//   4. Storage
#include "platform/backend/rule_layer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <limits>
#include <map>
#include <set>

#include "platform/backend/rule_fields.h"
#include "platform/backend/status_entry.h"

namespace backend {

using rule_fields::IntField;
using rule_fields::kUserInfo;
using rule_fields::kUserStatuses;
using rule_fields::TextField;

// ================================================================ 3a. Registration and the session

Document RuleLayer::InitialStatus(int64_t uuid)
{
    // A new player's status, exactly: nothing else may be created.
    Document doc = Document::object();
    doc["power"] = 12;
    doc["surplus_power"] = 0;
    doc["item_list"] = Document::array();
    doc["ad_movie_show_list"] = Document::array();
    doc["free_shop_list"] = Document::array();
    doc["free_exchange_list"] = Document::array();
    doc["select_cloth_id"] = 601000001;
    doc["cloth_list"] = Document::array({601000001});
    doc["constant_item_list"] = Document::array();
    doc["birthday"] = 0;
    doc["mail_list"] = Document::array();
    doc["vesk_event"] = Document::array();
    doc["is_admin"] = 0;
    doc["previous_recovery_tiem"] = 0;
    doc["room_item_list"] = Document::array();
    doc["concert_list"] = Document::array();
    doc["login_bonus_list"] = Document::array();
    doc["login_logs"] = Document::array();
    doc["comeback_list"] = Document::array();
    doc["user_uuid"] = uuid;
    return doc;
}

std::optional<RuleLayer::Account> RuleLayer::CheckRegistration(
    Transaction& inner, const std::vector<std::pair<DocumentPath, Document>>& writes)
{
    // Exactly three writes: the counter raised by one, a new account with a
    // non-empty name and both ids in range, and a new status document of the
    // initial values for that account's player number. Uniqueness of the
    // account's keys is the store's, at commit (UniqueFields()).
    std::optional<Account> account;
    std::optional<Document> status;
    bool counted = false;
    for (const auto& [path, doc] : writes) {
        if (path.collection == "transaction" && path.id == "counter" && !counted) {
            const auto before = inner.Get(path);
            const auto old = before.outcome == Outcome::Ok ? IntField(before.document, "value") : std::nullopt;
            if (!old || IntField(doc, "value") != *old + 1 || doc.size() != 1) {
                return std::nullopt;
            }
            counted = true;
        } else if (path.collection == kUserInfo && !account && inner.Get(path).outcome == Outcome::NotFound) {
            const auto name = TextField(doc, "user_name");
            const auto uuid = IntField(doc, "uuid");
            const auto infoId = IntField(doc, "infoId");
            constexpr int64_t kIdMin = 1;
            constexpr int64_t kIdMax = 999999999;
            // Ids start at 1: a player number 0 is "no account" to the game,
            // and a mail addressed to public id 0 is a mail for everyone.
            if (!name || name->empty() || name->size() > kMaxAccountName || !uuid || !infoId || *uuid < kIdMin ||
                *uuid > kIdMax || *infoId < kIdMin || *infoId > kIdMax || doc.size() != 3) {
                return std::nullopt;
            }
            account = Account{*name, *uuid, *infoId};
        } else if (path.collection == kUserStatuses && !status && inner.Get(path).outcome == Outcome::NotFound) {
            status = doc;
        } else {
            return std::nullopt;
        }
    }
    if (!counted || !account || !status || *status != InitialStatus(account->uuid)) {
        return std::nullopt;
    }
    return account;
}

void RuleLayer::BindRegistered(Outcome outcome, const std::optional<Account>& registered)
{
    if (outcome == Outcome::Ok && registered) {
        m_Account = registered;
    }
}

// ---------------------------------------------------------------- analytics

size_t RuleLayer::Characters(const std::string& text)
{
    // UTF-8: every byte but a continuation byte starts a character.
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool RuleLayer::EventWithinBounds(const AnalyticsEvent& event)
{
    if (event.name.empty() || Characters(event.name) > kMaxEventName ||
        event.text.size() + event.numbers.size() > kMaxEventParameters) {
        return false;
    }
    const auto keyFits = [](const std::string& key) { return !key.empty() && Characters(key) <= kMaxEventKey; };
    return std::all_of(event.text.begin(), event.text.end(),
                       [&](const auto& p) { return keyFits(p.first) && Characters(p.second) <= kMaxEventText; }) &&
        std::all_of(event.numbers.begin(), event.numbers.end(), [&](const auto& p) { return keyFits(p.first); });
}

void RuleLayer::LogEvent(AnalyticsEvent event)
{
    if (!EventWithinBounds(event)) {
        return;
    }
    {
        // Within the session's rate, its account's (sessions are free to
        // open; sessions bound to no account share one) and the store's.
        std::lock_guard lock(m_Rules->lock);
        const int64_t now = m_Rules->Now();
        auto& accounts = m_Rules->accountEvents;
        if (accounts.size() > kMaxTrackedAccounts) {
            for (auto it = accounts.begin(); it != accounts.end();) {
                Count(it->second, now, kEventWindowSeconds, kEventsPerWindow);
                it = it->second.empty() ? accounts.erase(it) : std::next(it);
            }
        }
        auto& account = accounts[m_Account ? m_Account->userName : std::string()];
        if (!Count(m_Events, now, kEventWindowSeconds, kEventsPerWindow) ||
            !Count(account, now, kEventWindowSeconds, kEventsPerWindow) ||
            !Count(m_Rules->allEvents, now, kEventWindowSeconds, kEventsInTotal)) {
            return;
        }
        m_Events.push_back(now);
        account.push_back(now);
        m_Rules->allEvents.push_back(now);
    }
    m_Store->LogEvent(std::move(event));
}

// ================================================================ 4. Storage

engine::Task<Outcome> RuleLayer::PutFile(std::string name, Bytes bytes)
{
    if (Transferred() || !OwnsFileName(name) || bytes.size() > kMaxFileRead) {
        co_return Outcome::Refused;
    }
    auto pending = m_Store->PutFile(std::move(name), std::move(bytes));
    co_return co_await pending;
}

engine::Task<FileRead> RuleLayer::GetFile(std::string name)
{
    if (Transferred()) {
        co_return FileRead{Outcome::Refused, {}};
    }
    if (!OwnsFileName(name)) {
        const auto claim = ClaimOnFile(name);
        if (!claim) {
            co_return FileRead{Outcome::Refused, {}};
        }
        // The claim holds for the code it was opened with: once the owner
        // replaced its code (or the save was taken over), the entry no
        // longer opens the owner's files to this session.
        auto pendingentry = m_Store->Get(claim->entry);
        const auto entry = co_await pendingentry;
        if (entry.outcome == Outcome::Unavailable) {
            co_return FileRead{Outcome::Unavailable, {}};
        }
        if (entry.outcome != Outcome::Ok || IntField(entry.document, "previous_infoId") != claim->previousInfoId ||
            TextField(entry.document, "migration_code") != claim->code ||
            IntField(entry.document, "migrate_complete").value_or(0) != 0) {
            co_return FileRead{Outcome::Refused, {}};
        }
    }
    auto pending = m_Store->GetFile(std::move(name));
    co_return co_await pending;
}

} // namespace backend
