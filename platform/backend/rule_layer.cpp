// The access rules (see rule_layer.h).
//
//   1. Helpers
//   2. Reads
//   3. Writes and the registration transaction
//   3a. Registration and the session
//   4. Storage
//   5. Save transfer: the code check, its claim and the take-over
#include "platform/backend/rule_layer.h"

#include <algorithm>
#include <array>
#include <chrono>

namespace backend {

// ================================================================ 1. Helpers

namespace {

constexpr const char* kUserInfo = "user_info";
constexpr const char* kUserStatuses = "user_statuses";
constexpr const char* kMail = "mail_boxes";
constexpr const char* kMigrations = "savedata_migrations";
constexpr const char* kMigratedNames = "migrate_usernames";

std::optional<int64_t> IntField(const Document& document, const char* field)
{
    const auto it = document.find(field);
    if (it == document.end() || !it->is_number_integer()) {
        return std::nullopt;
    }
    return it->get<int64_t>();
}

std::optional<std::string> TextField(const Document& document, const char* field)
{
    const auto it = document.find(field);
    if (it == document.end() || !it->is_string()) {
        return std::nullopt;
    }
    return it->get<std::string>();
}

// The log-in form: exactly one equality on the account name.
std::optional<std::string> LoginName(const QuerySpec& spec)
{
    if (spec.all.size() != 1 || !spec.any.empty() || spec.all[0].field != "user_name" ||
        spec.all[0].op != Compare::Equal || !spec.all[0].value.is_string()) {
        return std::nullopt;
    }
    return spec.all[0].value.get<std::string>();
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

namespace {

// "<id>_<base name><build suffix>.dat" for one of the four transferred save
// files (never the user-info file); the suffix is letters, digits, "_" or "-".
bool IsSaveFileName(const std::string& name, int64_t infoId)
{
    static const std::array<const char*, 4> files = {"SNGBe0bFVFi", "OEF3YTericG", "PZf6wkQfCJh", "KTrNv2mpXUQ"};
    const std::string prefix = std::to_string(infoId) + "_";
    const std::string extension = ".dat";
    if (name.rfind(prefix, 0) != 0 || name.size() < prefix.size() + extension.size() ||
        name.compare(name.size() - extension.size(), extension.size(), extension) != 0) {
        return false;
    }
    const std::string rest = name.substr(prefix.size(), name.size() - prefix.size() - extension.size());
    return std::any_of(files.begin(), files.end(), [&](const std::string& base) {
        return rest.rfind(base, 0) == 0 &&
            std::all_of(rest.begin() + static_cast<std::ptrdiff_t>(base.size()), rest.end(), [](char c) {
                   return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                       c == '-';
               });
    });
}

} // namespace

bool RuleLayer::OwnsFileName(const std::string& name) const
{
    return m_Account && IsSaveFileName(name, m_Account->infoId);
}

// ================================================================ 2. Reads

engine::Task<DocumentRead> RuleLayer::Get(DocumentPath path)
{
    if (Transferred()) {
        co_return DocumentRead{Outcome::Refused, {}};
    }
    // The registration counter is read by a client's transaction body, which
    // over the loopback server runs on the client's side of the rules.
    if (IsContentCollection(path.collection) || (path.collection == "transaction" && path.id == "counter")) {
        auto pending = m_Store->Get(std::move(path));
        co_return co_await pending;
    }
    // Not even whether a player's document exists, before a session is bound.
    if (!m_Account || (path.collection != kUserInfo && path.collection != kUserStatuses)) {
        co_return DocumentRead{Outcome::Refused, {}};
    }
    auto pendingread = m_Store->Get(path);
    auto read = co_await pendingread;
    if (read.outcome != Outcome::Ok) {
        co_return read;
    }
    const bool own = path.collection == kUserStatuses
        ? OwnsStatus(read.document)
        : m_Account && TextField(read.document, "user_name") == m_Account->userName;
    co_return own ? read : DocumentRead{Outcome::Refused, {}};
}

engine::Task<QueryResult> RuleLayer::Select(std::string collection, QuerySpec spec)
{
    // The one question a transferred account still gets answered: whether it was.
    if (Transferred() && !(collection == kMigratedNames && m_Account)) {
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
        // The clash query: which of the asked values are taken, nothing more.
        auto pendingresult = m_Store->Select(collection, spec);
        auto result = co_await pendingresult;
        for (auto& [id, doc] : result.documents) {
            Document redacted = Document::object();
            for (const auto& c : spec.any) {
                if (Meets(doc, c)) {
                    redacted[c.field] = doc[c.field];
                }
            }
            for (const auto& c : spec.all) {
                if (Meets(doc, c)) {
                    redacted[c.field] = doc[c.field];
                }
            }
            doc = std::move(redacted);
            id.clear(); // no handle to another account's document
        }
        co_return result;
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
    // For the other player collections the session's own bounds are added to
    // whatever was asked, so no filter can reach past them.
    QuerySpec bounded = spec;
    if (collection == kUserStatuses) {
        bounded.all.push_back({"user_uuid", Compare::Equal, m_Account->uuid});
    } else if (collection == kMigrations) {
        bounded.all.push_back({"previous_infoId", Compare::Equal, m_Account->infoId});
    } else if (collection == kMigratedNames) {
        bounded.all.push_back({"user_name", Compare::Equal, m_Account->userName});
    } else if (collection != kMail) {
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

// ================================================================ 3. Writes and the registration transaction

engine::Task<Outcome> RuleLayer::Update(DocumentPath path, Document fields)
{
    if (!m_Account || Transferred() || !fields.is_object()) {
        co_return Outcome::Refused;
    }
    if (path.collection == kUserStatuses) {
        if (fields.contains("user_uuid") || fields.contains("is_admin")) {
            co_return Outcome::Refused;
        }
        auto pendingcurrent = m_Store->Get(path);
        const auto current = co_await pendingcurrent;
        if (current.outcome != Outcome::Ok) {
            co_return current.outcome;
        }
        if (!OwnsStatus(current.document)) {
            co_return Outcome::Refused;
        }
        auto pending = m_Store->Update(std::move(path), std::move(fields));
        co_return co_await pending;
    }
    co_return Outcome::Refused;
}

engine::Task<Outcome> RuleLayer::Set(DocumentPath path, Document document)
{
    if (!m_Account || Transferred() || !document.is_object() || path.collection != kMigrations) {
        co_return Outcome::Refused;
    }
    // Its own transfer entry only, created or replaced.
    if (IntField(document, "previous_infoId") != m_Account->infoId ||
        IntField(document, "previous_uuid") != m_Account->uuid ||
        TextField(document, "previous_user_name") != m_Account->userName) {
        co_return Outcome::Refused;
    }
    auto pendingcurrent = m_Store->Get(path);
    const auto current = co_await pendingcurrent;
    if (current.outcome == Outcome::Ok && IntField(current.document, "previous_infoId") != m_Account->infoId) {
        co_return Outcome::Refused;
    }
    auto pending = m_Store->Set(std::move(path), std::move(document));
    co_return co_await pending;
}

engine::Task<AddResult> RuleLayer::Add(std::string collection, Document document)
{
    if (!m_Account || Transferred() || !document.is_object() || collection != kMail ||
        IntField(document, "user_info_id") != m_Account->infoId || IntField(document, "category") != 4) {
        co_return AddResult{Outcome::Refused, {}};
    }
    auto pending = m_Store->Add(std::move(collection), std::move(document));
    co_return co_await pending;
}

namespace {

// Forwards to the store's transaction and remembers what was staged.
class CheckedTransaction final : public Transaction {
public:
    explicit CheckedTransaction(Transaction& inner)
        : m_Inner(inner)
    {
    }
    DocumentRead Get(const DocumentPath& path) override { return m_Inner.Get(path); }
    void Set(DocumentPath path, Document document) override
    {
        writes.emplace_back(path, document);
        m_Inner.Set(std::move(path), std::move(document));
    }
    std::string Add(std::string collection, Document document) override
    {
        std::string id = m_Inner.Add(collection, document);
        writes.emplace_back(DocumentPath{std::move(collection), id}, std::move(document));
        return id;
    }
    std::vector<std::pair<DocumentPath, Document>> writes;

private:
    Transaction& m_Inner;
};

} // namespace

engine::Task<Outcome> RuleLayer::RunTransaction(TransactionBody body)
{
    // The one transaction players run is the registration (see
    // CheckRegistration); it binds the session to the account it created.
    if (Transferred()) {
        co_return Outcome::Refused;
    }
    std::optional<Account> registered;
    auto pendingoutcome = m_Store->RunTransaction([&](Transaction& inner) {
        CheckedTransaction tx(inner);
        registered.reset();
        if (!body(tx)) {
            return false;
        }
        registered = CheckRegistration(inner, tx.writes);
        return registered.has_value();
    });
    auto outcome = co_await pendingoutcome;
    BindRegistered(outcome, registered);
    co_return outcome;
}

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
            constexpr int64_t kIdMax = 999999999;
            if (!name || name->empty() || !uuid || !infoId || *uuid < 0 || *uuid > kIdMax || *infoId < 0 ||
                *infoId > kIdMax || doc.size() != 3) {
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
    if (Transferred() || (!OwnsFileName(name) && !ClaimedFileName(name))) {
        co_return FileRead{Outcome::Refused, {}};
    }
    auto pending = m_Store->GetFile(std::move(name));
    co_return co_await pending;
}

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

bool RuleLayer::AllowCodeCheck(int64_t target)
{
    std::lock_guard lock(m_Rules->lock);
    const int64_t now = m_Rules->Now();
    auto& byCaller = m_Rules->callerChecks[m_Account->userName];
    auto& byTarget = m_Rules->targetChecks[target];
    for (auto* times : {&byCaller, &byTarget}) {
        while (!times->empty() && times->front() <= now - TransferRules::kCheckWindowSeconds) {
            times->pop_front();
        }
    }
    if (byCaller.size() >= TransferRules::kChecksPerCaller || byTarget.size() >= TransferRules::kChecksPerTarget) {
        return false;
    }
    byCaller.push_back(now);
    byTarget.push_back(now);
    return true;
}

engine::Task<QueryResult> RuleLayer::CheckTransferCode(int64_t target, std::string code)
{
    if (code.empty() || !AllowCodeCheck(target)) {
        co_return QueryResult{Outcome::Refused, {}};
    }
    // The exact pair, type and case as they are; nothing else of the collection.
    QuerySpec exact{{{"previous_infoId", Compare::Equal, target}, {"migration_code", Compare::Equal, code}}, {}};
    auto pending = m_Store->Select(kMigrations, std::move(exact));
    auto result = co_await pending;
    if (result.outcome != Outcome::Ok) {
        co_return result;
    }
    std::erase_if(result.documents, [](const auto& entry) {
        return IntField(entry.second, "migrate_complete").value_or(0) != 0 ||
            TextField(entry.second, "previous_user_name").value_or("").empty();
    });
    if (result.documents.size() != 1) {
        co_return QueryResult{Outcome::Ok, {}};
    }
    {
        std::lock_guard lock(m_Rules->lock);
        m_Rules->claims[m_Account->userName] = TransferRules::Claim{
            {kMigrations, result.documents.front().first}, target, code, m_Rules->Now() + TransferRules::kClaimSeconds};
    }
    // The old account's name is its credential: the claimer never sees it.
    result.documents.front().second.erase("previous_user_name");
    co_return result;
}

bool RuleLayer::ClaimedFileName(const std::string& name) const
{
    if (!m_Account) {
        return false;
    }
    std::lock_guard lock(m_Rules->lock);
    const auto claim = m_Rules->claims.find(m_Account->userName);
    return claim != m_Rules->claims.end() && claim->second.expires > m_Rules->Now() &&
        IsSaveFileName(name, claim->second.previousInfoId);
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
    std::optional<Account> taken;
    std::string oldName;
    auto pendingoutcome = m_Store->RunTransaction([&](Transaction& tx) {
        taken.reset();
        // The entry as it is now: the claimed player's, the same code, not yet taken.
        const auto current = tx.Get(claim->entry);
        if (current.outcome != Outcome::Ok || IntField(current.document, "previous_infoId") != claim->previousInfoId ||
            TextField(current.document, "migration_code") != claim->code ||
            IntField(current.document, "migrate_complete").value_or(0) != 0) {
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
