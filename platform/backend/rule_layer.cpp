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
#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <limits>
#include <map>
#include <set>

#include "platform/backend/status_entry.h"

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

namespace {

// "<id>_<base name>.dat" for one of the four transferred save files (never
// the user-info file), exactly as the game names them: one file each.
bool IsSaveFileName(const std::string& name, int64_t infoId)
{
    static const std::array<const char*, 4> files = {"SNGBe0bFVFi", "OEF3YTericG", "PZf6wkQfCJh", "KTrNv2mpXUQ"};
    if (infoId < 1) {
        return false;
    }
    const std::string prefix = std::to_string(infoId) + "_";
    return std::any_of(files.begin(), files.end(), [&](const char* base) { return name == prefix + base + ".dat"; });
}

} // namespace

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

// ================================================================ 3. Writes and the registration transaction

engine::Task<Outcome> RuleLayer::Update(DocumentPath path, Document fields)
{
    auto pending = UpdateOnce(std::move(path), std::move(fields), {});
    co_return (co_await pending).outcome;
}

engine::Task<OnceOutcome> RuleLayer::UpdateOnce(DocumentPath path, Document fields, std::string requestId,
                                                std::function<bool(const Document&)>)
{
    if (!m_Account || Transferred() || !fields.is_object() || (!requestId.empty() && !RequestIdValid(requestId))) {
        co_return OnceOutcome{Outcome::Refused, false};
    }
    if (path.collection == kUserStatuses) {
        if (fields.contains("user_uuid") || fields.contains("is_admin") || !StatusFieldsValid(fields)) {
            co_return OnceOutcome{Outcome::Refused, false};
        }
        // A receive is judged by the store's clock: an expired mail gives nothing.
        std::set<int64_t> expired;
        if (fields.contains("mail_list")) {
            auto pendingExpired = ExpiredMails();
            auto found = co_await pendingExpired;
            if (!found) {
                co_return OnceOutcome{Outcome::Unavailable, false};
            }
            expired = std::move(*found);
        }
        // The owner and mail checks read the document the update lands on
        // (a repeated request id is answered only to the owner too).
        const Document checked = fields;
        auto allow = [this, &checked, &expired](const Document& current) {
            return OwnsStatus(current) && MailFlagsKept(current, checked) &&
                !ReceivesExpiredMail(current, checked, expired) && StatusFitsAfter(current, checked);
        };
        if (requestId.empty()) {
            auto pending = m_Store->UpdateIf(std::move(path), std::move(fields), allow);
            co_return OnceOutcome{co_await pending, false};
        }
        auto pending = m_Store->UpdateOnce(std::move(path), std::move(fields), std::move(requestId), allow);
        co_return co_await pending;
    }
    co_return OnceOutcome{Outcome::Refused, false};
}

namespace {

enum class StatusType {
    Integer,
    Integers,
    Entries
};

// The status document's fields and the type each is stored as.
const std::map<std::string, StatusType>& StatusSchema()
{
    static const std::map<std::string, StatusType> schema = {
        {"user_uuid", StatusType::Integer},
        {"power", StatusType::Integer},
        {"surplus_power", StatusType::Integer},
        {"item_list", StatusType::Entries},
        {"ad_movie_show_list", StatusType::Entries},
        {"free_exchange_list", StatusType::Entries},
        {"free_shop_list", StatusType::Entries},
        {"select_cloth_id", StatusType::Integer},
        {"cloth_list", StatusType::Integers},
        {"birthday", StatusType::Integer},
        {"constant_item_list", StatusType::Entries},
        {"mail_list", StatusType::Entries},
        {"vesk_event", StatusType::Integers},
        {"is_admin", StatusType::Integer},
        {"previous_recovery_tiem", StatusType::Integer},
        {"room_item_list", StatusType::Entries},
        {"concert_list", StatusType::Integers},
        {"login_bonus_list", StatusType::Entries},
        {"login_logs", StatusType::Integers},
        {"comeback_list", StatusType::Integers},
    };
    return schema;
}

// A list entry's text form: decimal parts joined by "_".
bool IsEntryText(const Document& value)
{
    if (!value.is_string()) {
        return false;
    }
    const std::string& text = value.get_ref<const std::string&>();
    return !text.empty() && text.size() <= RuleLayer::kMaxEntryText &&
        text.find_first_not_of("-_0123456789") == std::string::npos;
}

} // namespace

bool RuleLayer::StatusFitsAfter(const Document& current, const Document& fields)
{
    // Every list within its bounds can still add up to a document that
    // every read of it pays for: the whole is bounded in bytes too.
    Document after = current;
    for (const auto& [name, value] : fields.items()) {
        after[name] = value;
    }
    return after.dump().size() <= kMaxStatusBytes;
}

bool RuleLayer::StatusFieldsValid(const Document& fields)
{
    if (!fields.is_object()) {
        return false;
    }
    for (const auto& [name, value] : fields.items()) {
        const auto type = StatusSchema().find(name);
        if (type == StatusSchema().end()) {
            return false;
        }
        if (type->second == StatusType::Integer) {
            if (!value.is_number_integer()) {
                return false;
            }
            continue;
        }
        if (!value.is_array() || value.size() > kMaxListEntries) {
            return false;
        }
        const bool integers = type->second == StatusType::Integers;
        if (!std::all_of(value.begin(), value.end(),
                         [&](const Document& e) { return integers ? e.is_number_integer() : IsEntryText(e); })) {
            return false;
        }
    }
    return true;
}

namespace {

// "id_read_receive_delete" entries: mail id -> the three flags.
std::optional<std::map<int64_t, std::array<bool, 3>>> MailFlags(const Document& list)
{
    std::map<int64_t, std::array<bool, 3>> flags;
    if (!list.is_array()) {
        return std::nullopt;
    }
    for (const auto& entry : list) {
        // Read as the game reads a mail entry: four plain decimal parts,
        // each within 32 bits; an entry the game refuses is refused here.
        const auto parts = entry.is_string() ? status_entry::Parse(entry.get<std::string>(), 4) : std::nullopt;
        if (!parts || !std::all_of(parts->begin(), parts->end(), [](int64_t part) {
                return part >= std::numeric_limits<int32_t>::min() && part <= std::numeric_limits<int32_t>::max();
            })) {
            return std::nullopt;
        }
        flags[(*parts)[0]] = {(*parts)[1] == 1, (*parts)[2] == 1, (*parts)[3] == 1};
    }
    return flags;
}

} // namespace

bool RuleLayer::MailFlagsKept(const Document& current, const Document& fields)
{
    const auto written = fields.find("mail_list");
    const bool grants = fields.contains("item_list") || fields.contains("constant_item_list") ||
        fields.contains("cloth_list") || fields.contains("room_item_list");
    if (written == fields.end()) {
        return true;
    }
    const auto it = current.find("mail_list");
    const auto before = it == current.end() ? std::optional(std::map<int64_t, std::array<bool, 3>>{}) : MailFlags(*it);
    const auto after = MailFlags(*written);
    if (!before || !after) {
        return false;
    }
    int receivedNow = 0;
    for (const auto& [id, flags] : *before) {
        const auto now = after->find(id);
        if (now == after->end()) {
            return false; // an entry is never dropped
        }
        for (size_t i = 0; i < 3; ++i) {
            if (flags[i] && !now->second[i]) {
                return false;
            }
        }
    }
    for (const auto& [id, flags] : *after) {
        const auto was = before->find(id);
        if (flags[1] && (was == before->end() || !was->second[1])) {
            ++receivedNow;
        }
    }
    return !grants || receivedNow == 1;
}

bool RuleLayer::MigrationEntryValid(const Document& entry)
{
    static const std::set<std::string> texts = {"savefile_name",     "option_savefile_name", "permission_savefile_name",
                                                "kpi_savefile_name", "previous_user_name",   "migration_code"};
    static const std::set<std::string> integers = {"previous_infoId", "previous_uuid",  "previous_birthday",
                                                   "previous_rank",   "upload_app_ver", "code_generate_time",
                                                   "migrate_complete"};
    if (!entry.is_object()) {
        return false;
    }
    for (const auto& [name, value] : entry.items()) {
        const bool text = texts.count(name) != 0 && value.is_string() &&
            value.get_ref<const std::string&>().size() <= kMaxEntryField;
        if (!text && !(integers.count(name) != 0 && value.is_number_integer())) {
            return false;
        }
    }
    return true;
}

engine::Task<Outcome> RuleLayer::Set(DocumentPath path, Document document)
{
    if (!m_Account || Transferred() || !document.is_object() || path.collection != kMigrations) {
        co_return Outcome::Refused;
    }
    // Its own transfer entry only, created or replaced.
    if (!MigrationEntryValid(document) || IntField(document, "previous_infoId") != m_Account->infoId ||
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
    // The one document a player asks to be added is its comeback mail,
    // which the backend makes from the event itself.
    if (!m_Account || Transferred() || !document.is_object() || collection != kMail) {
        co_return AddResult{Outcome::Refused, {}};
    }
    auto pending = AddComebackMail(std::move(document));
    co_return co_await pending;
}

// ---------------------------------------------------------------- the comeback mail

namespace {

constexpr int64_t kRuleComebackMailBase = 500000000;
constexpr int64_t kMailOpenEnd = 20371230185959;

// A number or a numeric text.
std::optional<int64_t> NumberOf(const Document& value)
{
    if (value.is_number_integer()) {
        return value.get<int64_t>();
    }
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (text.empty() || text.size() > 19 || text.find_first_not_of("-0123456789") != std::string::npos) {
            return std::nullopt;
        }
        try {
            return std::stoll(text);
        } catch (...) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<int64_t> NumberField(const Document& document, const char* field)
{
    const auto it = document.find(field);
    return it == document.end() ? std::nullopt : NumberOf(*it);
}

// The server-time body ("2025-03-01T03:59:59.0000000Z") as unix seconds.
std::optional<int64_t> ParseTimeBody(const std::string& body)
{
    std::tm utc{};
    if (body.size() < 20 ||
        std::sscanf(body.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &utc.tm_year, &utc.tm_mon, &utc.tm_mday, &utc.tm_hour,
                    &utc.tm_min, &utc.tm_sec) != 6 ||
        body.back() != 'Z') {
        return std::nullopt;
    }
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    return static_cast<int64_t>(timegm(&utc));
}

int64_t Ymdhms(int64_t unixSeconds)
{
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    return (utc.tm_year + 1900) * 10000000000LL + (utc.tm_mon + 1) * 100000000LL + utc.tm_mday * 1000000LL +
        utc.tm_hour * 10000LL + utc.tm_min * 100LL + utc.tm_sec;
}

} // namespace

engine::Task<std::optional<std::set<int64_t>>> RuleLayer::ExpiredMails()
{
    auto pendingTime = ServerNow();
    const auto now = co_await pendingTime;
    if (!now || !m_Account) {
        co_return std::nullopt;
    }
    auto pendingMails = m_Store->Select(
        kMail, {{}, {{"user_info_id", Compare::Equal, 0}, {"user_info_id", Compare::Equal, m_Account->infoId}}});
    const QueryResult mails = co_await pendingMails;
    if (mails.outcome != Outcome::Ok) {
        co_return std::nullopt;
    }
    const int64_t stamp = Ymdhms(*now);
    std::set<int64_t> expired;
    std::set<int64_t> live;
    for (const auto& [docId, doc] : mails.documents) {
        const auto id = NumberField(doc, "id");
        if (!id) {
            continue;
        }
        const auto end = NumberField(doc, "end_time");
        const bool over = NumberField(doc, "limit").value_or(0) == 1 && end && *end < stamp;
        (over ? expired : live).insert(*id);
    }
    for (const int64_t id : live) {
        expired.erase(id);
    }
    co_return expired;
}

bool RuleLayer::ReceivesExpiredMail(const Document& current, const Document& fields, const std::set<int64_t>& expired)
{
    if (expired.empty()) {
        return false;
    }
    const auto written = fields.find("mail_list");
    const auto it = current.find("mail_list");
    const auto before = it == current.end() ? std::optional(std::map<int64_t, std::array<bool, 3>>{}) : MailFlags(*it);
    const auto after = written == fields.end() ? std::nullopt : MailFlags(*written);
    if (!before || !after) {
        return false; // MailFlagsKept refuses what does not read
    }
    for (const auto& [id, flags] : *after) {
        const auto was = before->find(id);
        if (flags[1] && (was == before->end() || !was->second[1]) && expired.count(id) != 0) {
            return true;
        }
    }
    return false;
}

namespace {

// What the game makes of an event's lists: the n-th non-zero id with the
// n-th count, and the first two texts with their line breaks.
std::optional<std::map<int64_t, int64_t>> ComebackRewards(const Document& items, const Document& counts)
{
    if (!items.is_array() || !counts.is_array()) {
        return std::nullopt;
    }
    std::map<int64_t, int64_t> rewards;
    size_t index = 0;
    for (const auto& element : items) {
        const auto id = NumberOf(element);
        if (!id) {
            return std::nullopt;
        }
        if (*id == 0) {
            continue;
        }
        const auto count = index < counts.size() ? NumberOf(counts[index]) : std::nullopt;
        if (!count) {
            return std::nullopt;
        }
        ++index;
        rewards[*id] += *count;
    }
    return rewards;
}

std::optional<std::vector<std::string>> ComebackTexts(const Document& texts, bool lineBreaks)
{
    if (!texts.is_array()) {
        return std::nullopt;
    }
    std::vector<std::string> out;
    for (size_t i = 0; i < texts.size() && i < 2; ++i) {
        if (!texts[i].is_string()) {
            return std::nullopt;
        }
        const std::string& text = texts[i].get_ref<const std::string&>();
        std::string shown;
        for (size_t at = 0; at < text.size(); ++at) {
            if (lineBreaks && text[at] == '\\' && at + 1 < text.size() && text[at + 1] == 'n') {
                shown.push_back('\n');
                ++at;
            } else {
                shown.push_back(text[at]);
            }
        }
        out.push_back(std::move(shown));
    }
    return out;
}

} // namespace

engine::Task<AddResult> RuleLayer::AddComebackMail(Document request)
{
    const auto mailId = NumberField(request, "id");
    // A player of an older store may hold public id 0, the address of every
    // player: no personal mail can be made for it.
    if (!mailId || *mailId <= kRuleComebackMailBase || m_Account->infoId < 1 ||
        IntField(request, "user_info_id") != m_Account->infoId || IntField(request, "category") != 4) {
        co_return AddResult{Outcome::Refused, {}};
    }
    const int64_t eventId = *mailId - kRuleComebackMailBase;
    // Once per player and event: a mail already made is the answer (a
    // retry after a failed record finds it).
    auto pendingMails = m_Store->Select(
        kMail, {{{"id", Compare::Equal, *mailId}, {"user_info_id", Compare::Equal, m_Account->infoId}}, {}});
    const QueryResult mails = co_await pendingMails;
    if (mails.outcome != Outcome::Ok) {
        co_return AddResult{mails.outcome, {}};
    }
    if (!mails.documents.empty()) {
        co_return AddResult{Outcome::Ok, mails.documents.front().first};
    }
    auto pendingTime = m_Store->GetServerTime();
    const TimeReply time = co_await pendingTime;
    const auto now = time.answered ? ParseTimeBody(time.body) : std::nullopt;
    if (!now) {
        co_return AddResult{Outcome::Unavailable, {}};
    }
    // The event, held now for this version.
    auto pendingEvents = m_Store->Select(
        "comeback", {{{"app_ver", Compare::Greater, 0}, {"app_ver", Compare::LessOrEqual, 10700}}, {}});
    const QueryResult events = co_await pendingEvents;
    if (events.outcome != Outcome::Ok) {
        co_return AddResult{events.outcome, {}};
    }
    const Document* event = nullptr;
    for (const auto& [id, doc] : events.documents) {
        const auto start = NumberField(doc, "event_start_time");
        const auto end = NumberField(doc, "event_end_time");
        if (NumberField(doc, "id") == eventId && start && end && *start <= Ymdhms(*now) && Ymdhms(*now) <= *end) {
            event = &doc;
            break;
        }
    }
    // The player: away long enough and not yet rewarded for it.
    auto pendingStatus = m_Store->Select(kUserStatuses, {{{"user_uuid", Compare::Equal, m_Account->uuid}}, {}});
    const QueryResult statuses = co_await pendingStatus;
    if (statuses.outcome != Outcome::Ok) {
        co_return AddResult{statuses.outcome, {}};
    }
    if (!event || statuses.documents.empty()) {
        co_return AddResult{Outcome::Refused, {}};
    }
    const Document& status = statuses.documents.front().second;
    const auto enable = NumberField(*event, "enable_seconds");
    const auto logs = status.find("login_logs");
    int64_t last = 0;
    if (logs != status.end() && logs->is_array()) {
        for (const auto& entry : *logs) {
            last = std::max(last, NumberOf(entry).value_or(0));
        }
    }
    const auto received = status.find("comeback_list");
    const bool already = received != status.end() && received->is_array() &&
        std::any_of(received->begin(), received->end(), [&](const Document& e) { return NumberOf(e) == eventId; });
    if (!enable || last <= 0 || *now - last <= *enable || already) {
        co_return AddResult{Outcome::Refused, {}};
    }
    // The present and the texts are the event's; a request asking for
    // anything else is forged.
    const auto rewards = ComebackRewards((*event)["items"], (*event)["item_nums"]);
    const auto titles = ComebackTexts((*event)["titles"], true);
    const auto messages = ComebackTexts((*event)["messages"], true);
    const Document none = Document::array();
    const auto asked = ComebackRewards(request.value("items", none), request.value("item_nums", none));
    if (!rewards || !titles || !messages || asked != rewards ||
        ComebackTexts(request.value("titles", none), false) != titles ||
        ComebackTexts(request.value("messages", none), false) != messages) {
        co_return AddResult{Outcome::Refused, {}};
    }
    Document mail = Document::object();
    mail["app_ver"] = 10700;
    mail["data_ver"] = 0;
    mail["id"] = *mailId;
    mail["start_time"] = Ymdhms(*now);
    mail["end_time"] = kMailOpenEnd;
    mail["limit"] = 0;
    mail["category"] = 4;
    mail["user_info_id"] = m_Account->infoId;
    mail["items"] = Document::array();
    mail["item_nums"] = Document::array();
    for (const auto& [id, count] : *rewards) {
        mail["items"].push_back(id);
        mail["item_nums"].push_back(count);
    }
    mail["titles"] = *titles;
    mail["messages"] = *messages;
    auto pendingAdd = m_Store->Add(kMail, std::move(mail));
    co_return co_await pendingAdd;
}

namespace {

// Forwards to the store's transaction and remembers what was staged.
class CheckedTransaction final : public Transaction {
public:
    using Read = std::function<DocumentRead(Transaction&, const DocumentPath&)>;
    CheckedTransaction(Transaction& inner, Read read)
        : m_Inner(inner)
        , m_Read(std::move(read))
    {
    }
    // What the session may read, as its own reads outside a transaction.
    DocumentRead Get(const DocumentPath& path) override { return m_Read(m_Inner, path); }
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
    Read m_Read;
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
        CheckedTransaction tx(inner, [this](Transaction& store, const DocumentPath& path) {
            const ReadGate gate = GateRead(path);
            return Screened(path, gate, gate == ReadGate::Refuse ? DocumentRead{} : store.Get(path));
        });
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
