// The access rules' save transfer (see rule_layer.h): the code check, its
// claim and the take-over.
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
using rule_fields::IsSaveFileName;
using rule_fields::kMigratedNames;
using rule_fields::kMigrations;
using rule_fields::kUserInfo;
using rule_fields::ParseTimeBody;
using rule_fields::TextField;

// ================================================================ 5. Save transfer: the code check, its claim and the
// take-over

int64_t TransferRules::Now() const
{
    if (clock) {
        return clock();
    }
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool RuleLayer::Transferred() const
{
    if (!m_Account) {
        return false;
    }
    std::lock_guard lock(m_Rules->lock);
    return m_Rules->transferred.count(m_Account->userName) != 0;
}

engine::Task<void> RuleLayer::LoadTransferred()
{
    auto pending = m_Store->Select(kMigratedNames, {{{"user_name", Compare::Equal, m_Account->userName}}, {}});
    const auto result = co_await pending;
    if (result.outcome == Outcome::Ok && !result.documents.empty()) {
        std::lock_guard lock(m_Rules->lock);
        m_Rules->transferred.insert(m_Account->userName);
    }
}

std::optional<std::pair<int64_t, std::string>> RuleLayer::CodeCheck(const QuerySpec& spec)
{
    if (spec.all.size() != 2 || !spec.any.empty()) {
        return std::nullopt;
    }
    std::optional<int64_t> target;
    std::optional<std::string> code;
    for (const auto& c : spec.all) {
        if (c.op != Compare::Equal) {
            return std::nullopt;
        }
        if (c.field == "previous_infoId" && c.value.is_number_integer()) {
            target = c.value.get<int64_t>();
        } else if (c.field == "migration_code" && c.value.is_string()) {
            code = c.value.get<std::string>();
        }
    }
    if (!target || !code) {
        return std::nullopt;
    }
    return std::pair{*target, *code};
}

engine::Task<std::optional<int64_t>> RuleLayer::ServerNow()
{
    auto pending = m_Store->GetServerTime();
    const TimeReply time = co_await pending;
    co_return time.answered&& time.status == 200 ? ParseTimeBody(time.body) : std::nullopt;
}

RuleLayer::CodeLife RuleLayer::CodeAge(const Document& entry, int64_t now)
{
    const auto issued = IntField(entry, "code_generate_time");
    if (issued && *issued > now + TransferRules::kCodeClockSkewSeconds) {
        return CodeLife::Unissued;
    }
    // A code without its issue time has no life to check: it is past it.
    return issued && now - *issued <= TransferRules::kCodeLifeSeconds ? CodeLife::Live : CodeLife::Expired;
}

bool RuleLayer::Count(std::deque<int64_t>& times, int64_t now, int64_t window, size_t limit)
{
    while (!times.empty() && times.front() <= now - window) {
        times.pop_front();
    }
    return times.size() < limit;
}

bool RuleLayer::AllowCodeCheck(int64_t target)
{
    std::lock_guard lock(m_Rules->lock);
    const int64_t now = m_Rules->Now();
    constexpr int64_t window = TransferRules::kCheckWindowSeconds;
    auto& byCaller = m_Rules->callerChecks[m_Account->userName];
    auto& byPair = m_Rules->pairChecks[{m_Account->userName, target}];
    const bool allowed = Count(byCaller, now, window, TransferRules::kChecksPerCaller) &&
        Count(m_Checks, now, window, TransferRules::kChecksPerCaller) &&
        Count(byPair, now, window, TransferRules::kChecksPerCallerAndTarget);
    if (!allowed) {
        return false;
    }
    for (auto* times : {&byCaller, &byPair, &m_Checks}) {
        times->push_back(now);
    }
    return true;
}

bool RuleLayer::HoldsClaim(int64_t target, const std::string& code) const
{
    std::lock_guard lock(m_Rules->lock);
    const auto claim = m_Rules->claims.find(m_Account->userName);
    return claim != m_Rules->claims.end() && claim->second.expires > m_Rules->Now() &&
        claim->second.previousInfoId == target && claim->second.code == code;
}

engine::Task<QueryResult> RuleLayer::CheckTransferCode(int64_t target, std::string code)
{
    if (code.empty() || (!HoldsClaim(target, code) && !AllowCodeCheck(target))) {
        co_return QueryResult{Outcome::Refused, {}};
    }
    // The exact pair, type and case as they are; nothing else of the collection.
    QuerySpec exact{{{"previous_infoId", Compare::Equal, target}, {"migration_code", Compare::Equal, code}}, {}};
    auto pending = m_Store->Select(kMigrations, std::move(exact));
    auto result = co_await pending;
    if (result.outcome != Outcome::Ok) {
        co_return result;
    }
    std::erase_if(result.documents,
                  [](const auto& entry) { return TextField(entry.second, "previous_user_name").value_or("").empty(); });
    if (result.documents.size() != 1) {
        co_return QueryResult{Outcome::Ok, {}};
    }
    auto& [entryId, entry] = result.documents.front();
    // A save taken over already: the caller learns only that, and no claim opens.
    if (IntField(entry, "migrate_complete").value_or(0) != 0) {
        entry = Document{{"previous_infoId", target}, {"migration_code", code}, {"migrate_complete", 1}};
        co_return result;
    }
    auto pendingnow = ServerNow();
    const auto now = co_await pendingnow;
    if (!now) {
        co_return QueryResult{Outcome::Unavailable, {}};
    }
    switch (CodeAge(entry, *now)) {
    case CodeLife::Live: break;
    case CodeLife::Unissued: co_return QueryResult{Outcome::Ok, {}};
    case CodeLife::Expired: {
        // Past its life: the caller learns only that (and the version the
        // game tests first), and no claim opens.
        Document expired{{"previous_infoId", target}, {"migration_code", code}, {"migrate_complete", 0}};
        for (const char* field : {"code_generate_time", "upload_app_ver"}) {
            if (entry.contains(field)) {
                expired[field] = entry[field];
            }
        }
        entry = std::move(expired);
        co_return result;
    }
    }
    {
        std::lock_guard lock(m_Rules->lock);
        const DocumentPath path{kMigrations, entryId};
        // While another device holds a live claim on the entry, its transfer
        // runs: nobody else may start one on the same save.
        for (const auto& [claimer, claim] : m_Rules->claims) {
            if (claimer != m_Account->userName && claim.entry == path && claim.expires > m_Rules->Now()) {
                co_return QueryResult{Outcome::Refused, {}};
            }
        }
        m_Rules->claims[m_Account->userName] = TransferRules::Claim{path, target, code,
                                                                    m_Rules->Now() + TransferRules::kClaimSeconds};
    }
    // The old account's name is its credential: the claimer never sees it.
    entry.erase("previous_user_name");
    co_return result;
}

std::optional<TransferRules::Claim> RuleLayer::ClaimOnFile(const std::string& name) const
{
    if (!m_Account) {
        return std::nullopt;
    }
    std::lock_guard lock(m_Rules->lock);
    const auto claim = m_Rules->claims.find(m_Account->userName);
    if (claim == m_Rules->claims.end() || claim->second.expires <= m_Rules->Now() ||
        !IsSaveFileName(name, claim->second.previousInfoId)) {
        return std::nullopt;
    }
    return claim->second;
}

engine::Task<Outcome> RuleLayer::CompleteTransfer(DocumentPath entry)
{
    if (!m_Account || Transferred()) {
        co_return Outcome::Refused;
    }
    std::optional<TransferRules::Claim> claim;
    {
        std::lock_guard lock(m_Rules->lock);
        const auto it = m_Rules->claims.find(m_Account->userName);
        if (it != m_Rules->claims.end() && it->second.entry == entry && it->second.expires > m_Rules->Now()) {
            claim = it->second;
        }
    }
    if (!claim) {
        co_return Outcome::Refused;
    }
    // The two account documents, found by their names: the session's own and
    // the entry's player's. The transaction checks both again.
    auto pendingentry = m_Store->Get(claim->entry);
    const auto entryNow = co_await pendingentry;
    if (entryNow.outcome != Outcome::Ok) {
        co_return entryNow.outcome == Outcome::NotFound ? Outcome::Refused : entryNow.outcome;
    }
    const std::string newName = m_Account->userName;
    const auto previousNameNow = TextField(entryNow.document, "previous_user_name");
    if (!previousNameNow || previousNameNow->empty() || *previousNameNow == newName) {
        co_return Outcome::Refused;
    }
    std::optional<DocumentPath> paths[2];
    const std::string* names[2] = {&newName, &*previousNameNow};
    for (int i = 0; i < 2; ++i) {
        auto pendingfound = m_Store->Select(kUserInfo, {{{"user_name", Compare::Equal, *names[i]}}, {}});
        const auto found = co_await pendingfound;
        if (found.outcome != Outcome::Ok) {
            co_return found.outcome;
        }
        if (found.documents.size() != 1) {
            co_return Outcome::Refused;
        }
        paths[i] = DocumentPath{kUserInfo, found.documents.front().first};
    }
    const DocumentPath ownPath = *paths[0];
    const DocumentPath oldPath = *paths[1];
    auto pendingnow = ServerNow();
    const auto now = co_await pendingnow;
    if (!now) {
        co_return Outcome::Unavailable;
    }
    std::optional<Account> taken;
    std::string oldName;
    auto pendingoutcome = m_Store->RunTransaction([&](Transaction& tx) {
        taken.reset();
        // The entry as it is now: the claimed player's, the same code, not yet taken.
        const auto current = tx.Get(claim->entry);
        if (current.outcome != Outcome::Ok || IntField(current.document, "previous_infoId") != claim->previousInfoId ||
            TextField(current.document, "migration_code") != claim->code ||
            IntField(current.document, "migrate_complete").value_or(0) != 0 ||
            CodeAge(current.document, *now) != CodeLife::Live) {
            return false;
        }
        const auto previousUuid = IntField(current.document, "previous_uuid");
        const auto previousName = TextField(current.document, "previous_user_name");
        const auto mine = tx.Get(ownPath);
        const auto theirs = tx.Get(oldPath);
        if (!previousUuid || !previousName || *previousName != *previousNameNow || mine.outcome != Outcome::Ok ||
            TextField(mine.document, "user_name") != newName || theirs.outcome != Outcome::Ok) {
            return false;
        }
        // The old account must still hold the keys its entry names (an entry
        // left from before that account took another save over is stale).
        const auto ownUuid = IntField(mine.document, "uuid");
        const auto ownInfoId = IntField(mine.document, "infoId");
        if (TextField(theirs.document, "user_name") != *previousName ||
            IntField(theirs.document, "uuid") != *previousUuid ||
            IntField(theirs.document, "infoId") != claim->previousInfoId || !ownUuid || !ownInfoId) {
            return false;
        }
        // The keys change hands: the new account takes the old player's, the
        // old account keeps the new account's former ones, so no key is ever
        // free to be drawn again (a status document still names it) and the
        // old account stays a whole account that a log-in reads and the
        // rules then refuse. The old keys are let go first: a store that
        // checks each write as it lands never sees a key held twice.
        Document released = theirs.document;
        released.erase("uuid");
        released.erase("infoId");
        tx.Set(oldPath, std::move(released));
        Document repointed = mine.document;
        repointed["uuid"] = *previousUuid;
        repointed["infoId"] = claim->previousInfoId;
        tx.Set(ownPath, std::move(repointed));
        Document rekeyed = theirs.document;
        rekeyed["uuid"] = *ownUuid;
        rekeyed["infoId"] = *ownInfoId;
        tx.Set(oldPath, std::move(rekeyed));
        tx.Add(kMigratedNames, {{"user_name", *previousName}, {"new_user_name", newName}});
        Document complete = current.document;
        complete["migrate_complete"] = 1;
        tx.Set(claim->entry, std::move(complete));
        oldName = *previousName;
        taken = Account{newName, *previousUuid, claim->previousInfoId};
        return true;
    });
    const Outcome outcome = co_await pendingoutcome;
    if (outcome == Outcome::Ok && taken) {
        m_Account = taken;
        std::lock_guard lock(m_Rules->lock);
        m_Rules->claims.erase(newName);
        m_Rules->transferred.insert(oldName);
    }
    co_return outcome;
}

} // namespace backend
