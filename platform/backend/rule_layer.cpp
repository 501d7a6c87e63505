// The access rules (see rule_layer.h): the query forms they answer and the
// reads. The writes, the registration and the session, the storage and the
// save transfer are in the rule_layer_*.cpp beside this file.
//
//   1. Helpers
//   2. Reads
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
using rule_fields::kMail;
using rule_fields::kMigratedNames;
using rule_fields::kMigrations;
using rule_fields::kUserInfo;
using rule_fields::kUserStatuses;
using rule_fields::TextField;

// ================================================================ 1. Helpers

namespace {

// The log-in form: exactly one equality on the account name.
std::optional<std::string> LoginName(const QuerySpec& spec)
{
    if (spec.all.size() != 1 || !spec.any.empty() || spec.all[0].field != "user_name" ||
        spec.all[0].op != Compare::Equal || !spec.all[0].value.is_string()) {
        return std::nullopt;
    }
    return spec.all[0].value.get<std::string>();
}

// The registration's clash form: an OR of equalities on the account's
// unique keys, each key at most once and of its stored type.
bool ClashForm(const QuerySpec& spec)
{
    if (!spec.all.empty() || spec.any.empty() || spec.any.size() > 3) {
        return false;
    }
    std::set<std::string> asked;
    for (const auto& c : spec.any) {
        const bool typed = c.field == "user_name"
            ? c.value.is_string()
            : (c.field == "uuid" || c.field == "infoId") && c.value.is_number_integer();
        if (c.op != Compare::Equal || !typed || !asked.insert(c.field).second) {
            return false;
        }
    }
    return true;
}

// Only equalities, each on one of `fields` (an empty query too).
bool EqualitiesOn(const QuerySpec& spec, std::initializer_list<const char*> fields)
{
    const auto named = [&](const Condition& c) {
        return c.op == Compare::Equal &&
            std::any_of(fields.begin(), fields.end(), [&](const char* f) { return c.field == f; });
    };
    return std::all_of(spec.all.begin(), spec.all.end(), named) && std::all_of(spec.any.begin(), spec.any.end(), named);
}

} // namespace

bool RuleLayer::IsContentCollection(const std::string& collection)
{
    static const std::array<const char*, 8> content = {"game_info",
                                                       "crystal_shop_lineups",
                                                       "purchase_shop_data",
                                                       "vesk_event",
                                                       "maintenance_schedule",
                                                       "concert_events",
                                                       "login_bonus",
                                                       "comeback"};
    return std::any_of(content.begin(), content.end(), [&](const char* c) { return collection == c; });
}

bool RuleLayer::OwnsStatus(const Document& document) const
{
    return m_Account && IntField(document, "user_uuid") == m_Account->uuid;
}

bool RuleLayer::OwnsFileName(const std::string& name) const
{
    return m_Account && IsSaveFileName(name, m_Account->infoId);
}

// ================================================================ 2. Reads

RuleLayer::ReadGate RuleLayer::GateRead(const DocumentPath& path) const
{
    if (Transferred() && !IsContentCollection(path.collection)) {
        return ReadGate::Refuse;
    }
    // The registration counter is read by a client's transaction body, which
    // over the loopback server runs on the client's side of the rules.
    if (IsContentCollection(path.collection) || (path.collection == "transaction" && path.id == "counter")) {
        return ReadGate::Open;
    }
    // Not even whether a player's document exists, before a session is bound.
    if (!m_Account || (path.collection != kUserInfo && path.collection != kUserStatuses)) {
        return ReadGate::Refuse;
    }
    return ReadGate::Owner;
}

DocumentRead RuleLayer::Screened(const DocumentPath& path, ReadGate gate, DocumentRead read) const
{
    if (gate == ReadGate::Refuse) {
        return DocumentRead{Outcome::Refused, {}};
    }
    if (gate == ReadGate::Open || read.outcome == Outcome::Unavailable) {
        return read;
    }
    // Another player's document, or none: the same answer, so an id tells nothing.
    const bool own = read.outcome == Outcome::Ok &&
        (path.collection == kUserStatuses ? OwnsStatus(read.document)
                                          : TextField(read.document, "user_name") == m_Account->userName);
    return own ? read : DocumentRead{Outcome::Refused, {}};
}

engine::Task<DocumentRead> RuleLayer::Get(DocumentPath path)
{
    const ReadGate gate = GateRead(path);
    if (gate == ReadGate::Refuse) {
        co_return DocumentRead{Outcome::Refused, {}};
    }
    auto pendingread = m_Store->Get(path);
    auto read = co_await pendingread;
    co_return Screened(path, gate, std::move(read));
}

engine::Task<QueryResult> RuleLayer::Select(std::string collection, QuerySpec spec)
{
    // The one question a transferred account still gets answered: whether it
    // was. Content stays readable as it is to anyone: the gates before that
    // question read the maintenance window.
    if (Transferred() && !(collection == kMigratedNames && m_Account) && !IsContentCollection(collection)) {
        co_return QueryResult{Outcome::Refused, {}};
    }
    if (IsContentCollection(collection)) {
        auto pending = m_Store->Select(std::move(collection), std::move(spec));
        co_return co_await pending;
    }
    if (collection == kUserInfo) {
        if (const auto name = LoginName(spec)) {
            auto pendingresult = m_Store->Select(collection, spec);
            auto result = co_await pendingresult;
            if (result.outcome == Outcome::Ok && !result.documents.empty()) {
                const Document& doc = result.documents.front().second;
                m_Account = Account{*name, IntField(doc, "uuid").value_or(0), IntField(doc, "infoId").value_or(0)};
                auto loading = LoadTransferred();
                co_await loading;
            }
            co_return result;
        }
        if (!ClashForm(spec)) {
            co_return QueryResult{Outcome::Refused, {}};
        }
        // The clash query: which of the asked keys are taken. Each answer
        // holds the asked value only (under equality it is the stored one)
        // and no handle to another account's document.
        auto pendingresult = m_Store->Select(collection, spec);
        const auto found = co_await pendingresult;
        QueryResult taken{found.outcome, {}};
        if (found.outcome == Outcome::Ok) {
            for (const auto& c : spec.any) {
                if (std::any_of(found.documents.begin(), found.documents.end(),
                                [&](const auto& entry) { return Meets(entry.second, c); })) {
                    taken.documents.emplace_back(std::string(), Document{{c.field, c.value}});
                }
            }
        }
        co_return taken;
    }
    if (!m_Account) {
        co_return QueryResult{Outcome::Refused, {}};
    }
    if (collection == kMigrations) {
        if (const auto check = CodeCheck(spec); check && check->first != m_Account->infoId) {
            auto pending = CheckTransferCode(check->first, check->second);
            co_return co_await pending;
        }
    }
    // The other player collections answer equalities on the fields the game
    // asks by, with the session's own bounds added, so no filter reaches
    // past them; any other shape is refused.
    QuerySpec bounded = spec;
    if (collection == kUserStatuses && EqualitiesOn(spec, {"user_uuid"})) {
        bounded.all.push_back({"user_uuid", Compare::Equal, m_Account->uuid});
    } else if (collection == kMigrations && EqualitiesOn(spec, {"previous_infoId", "migration_code"})) {
        bounded.all.push_back({"previous_infoId", Compare::Equal, m_Account->infoId});
    } else if (collection == kMigratedNames && EqualitiesOn(spec, {"user_name"})) {
        bounded.all.push_back({"user_name", Compare::Equal, m_Account->userName});
    } else if (collection != kMail || !EqualitiesOn(spec, {"user_info_id"})) {
        co_return QueryResult{Outcome::Refused, {}};
    }
    auto pendingresult = m_Store->Select(collection, std::move(bounded));
    auto result = co_await pendingresult;
    if (collection == kMail) {
        const int64_t own = m_Account->infoId;
        std::erase_if(result.documents, [own](const auto& entry) {
            const auto to = IntField(entry.second, "user_info_id");
            return !to || (*to != 0 && *to != own);
        });
    } else if (collection == kMigratedNames) {
        for (auto& [id, doc] : result.documents) {
            doc.erase("new_user_name");
        }
    }
    co_return result;
}

} // namespace backend
