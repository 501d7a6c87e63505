// The access rules' writes (see rule_layer.h): updates of a player's own
// documents, the comeback mail, the registration transaction.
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
using rule_fields::kMail;
using rule_fields::kMigrations;
using rule_fields::kUserStatuses;
using rule_fields::ParseTimeBody;
using rule_fields::TextField;

// ================================================================ 3. Writes and the registration transaction

engine::Task<Outcome> RuleLayer::Update(DocumentPath path, Document fields)
{
    // An empty request id turns this into a plain update: UpdateOnce then goes through UpdateIf,
    // and the "already taken" flag of its answer is dropped here.
    auto pending = UpdateOnce(std::move(path), std::move(fields), {});
    co_return (co_await pending).outcome;
}

engine::Task<OnceOutcome> RuleLayer::UpdateOnce(DocumentPath path, Document fields, std::string requestId,
                                                std::function<bool(const Document&)>)
{
    // A session without an account or with Transferred() true writes nothing. An empty request id
    // is allowed and means "no repeat protection"; a non-empty one must pass RequestIdValid before
    // it reaches the store.
    if (!m_Account || Transferred() || !fields.is_object() || (!requestId.empty() && !RequestIdValid(requestId))) {
        co_return OnceOutcome{Outcome::Refused, false};
    }
    // The status document is the one kind a player may update in place; every other collection
    // falls through to the refusal at the end.
    if (path.collection == kUserStatuses) {
        // StatusFieldsValid accepts user_uuid and is_admin because they are real status fields, so
        // they have to be turned away here by name. Without this test an update could change the
        // document's owner or its admin field.
        if (fields.contains("user_uuid") || fields.contains("is_admin") || !StatusFieldsValid(fields)) {
            co_return OnceOutcome{Outcome::Refused, false};
        }
        // A receive is judged by the store's clock: an expired mail gives nothing.
        std::set<int64_t> expired;
        // The clock and the mail collection are read only when the update writes mail_list. For
        // other updates the set stays empty and ReceivesExpiredMail answers false at once.
        if (fields.contains("mail_list")) {
            auto pendingExpired = ExpiredMails();
            auto found = co_await pendingExpired;
            if (!found) {
                // Without a clock or a mail list nobody can say what has expired, so the update
                // fails as Unavailable and is not judged on an empty set.
                co_return OnceOutcome{Outcome::Unavailable, false};
            }
            expired = std::move(*found);
        }
        // The owner and mail checks read the document the update lands on
        // (a repeated request id is answered only to the owner too).
        const Document checked = fields;
        // The predicate reads the copy, since fields itself is moved into the store call below.
        // Both captures are references into this coroutine's frame, which lives until the store's
        // task has been awaited. MailFlagsKept comes before ReceivesExpiredMail in the chain
        // because the latter relies on it to refuse lists that do not parse.
        auto allow = [this, &checked, &expired](const Document& current) {
            return OwnsStatus(current) && MailFlagsKept(current, checked) &&
                !ReceivesExpiredMail(current, checked, expired) && StatusFitsAfter(current, checked);
        };
        if (requestId.empty()) {
            // The store calls the predicate on the document it is about to change. SqliteBackend
            // does so inside its write section, so no other writer can slip in between the check
            // and the write.
            auto pending = m_Store->UpdateIf(std::move(path), std::move(fields), allow);
            co_return OnceOutcome{co_await pending, false};
        }
        auto pending = m_Store->UpdateOnce(std::move(path), std::move(fields), std::move(requestId), allow);
        co_return co_await pending;
    }
    co_return OnceOutcome{Outcome::Refused, false};
}

namespace {

// Decides which test StatusFieldsValid applies: a single integer, an array of integers, or an
// array of entry texts.
enum class StatusType {
    Integer,
    Integers,
    Entries
};

// The status document's fields and the type each is stored as.
const std::map<std::string, StatusType>& StatusSchema()
{
    // This is also the list of allowed names: StatusFieldsValid refuses an update holding any key
    // that is not here. The keys must match the stored ones letter for letter, so a new status
    // field needs a row before a player can write it.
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
    // Only the length and the characters are tested, so "12_1_0_0" passes whatever its number of
    // parts. The stricter reading of mail entries happens in MailFlags.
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
    // Merges the way the store does: each written field replaces the whole old value, and lists
    // are not joined. The size measured is therefore that of the document the update would leave
    // behind.
    for (const auto& [name, value] : fields.items()) {
        after[name] = value;
    }
    // dump() without arguments gives the compact text, the same form SqliteBackend writes as the
    // body, so the limit counts stored bytes.
    return after.dump().size() <= kMaxStatusBytes;
}

// Judges the update by itself, without the stored document. One bad field refuses the whole
// update; an empty object passes.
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
        // The entry count is checked before the elements are walked, so an oversized list costs
        // nothing more. An empty array is valid and clears the list.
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
    // For example, "12_1_1_0" becomes 12 -> {true, true, false}: read and received, not deleted.
    // Only the value 1 sets a flag. One entry that does not parse makes the whole list unreadable.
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
    // These are the lists through which a mail's present reaches the player. An update that writes
    // one of them together with mail_list has to receive exactly one mail, which the last line
    // checks.
    const bool grants = fields.contains("item_list") || fields.contains("constant_item_list") ||
        fields.contains("cloth_list") || fields.contains("room_item_list");
    if (written == fields.end()) {
        return true;
    }
    const auto it = current.find("mail_list");
    // A document that has no mail_list yet counts as an empty list, so a first write can pass. A
    // stored value that does not parse gives nullopt instead and refuses the update.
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
            // Flags move one way, from clear to set. Clearing "received" would let the same mail
            // be received again.
            if (flags[i] && !now->second[i]) {
                return false;
            }
        }
    }
    for (const auto& [id, flags] : *after) {
        const auto was = before->find(id);
        // Counts mails whose received flag is set by this very update. An entry new to the list
        // that arrives already received counts too, as it was not received before.
        if (flags[1] && (was == before->end() || !was->second[1])) {
            ++receivedNow;
        }
    }
    // With stored 12_0_0_0 and 13_0_0_0, an update to 12_1_1_0 and 13_0_0_0 that also writes
    // item_list counts one and passes. Setting both as received counts two and is refused, as is
    // item_list with no new receive. Without a grant the number does not matter.
    return !grants || receivedNow == 1;
}

bool RuleLayer::MigrationEntryValid(const Document& entry)
{
    // A name belongs to one of the two sets, and its value must be of that kind. Unknown names are
    // refused; absent ones are not noticed here, and Set itself compares the three that identify
    // the player.
    static const std::set<std::string> texts = {"savefile_name",     "option_savefile_name", "permission_savefile_name",
                                                "kpi_savefile_name", "previous_user_name",   "migration_code"};
    static const std::set<std::string> integers = {"previous_infoId", "previous_uuid",  "previous_birthday",
                                                   "previous_rank",   "upload_app_ver", "code_generate_time",
                                                   "migrate_complete"};
    if (!entry.is_object()) {
        return false;
    }
    for (const auto& [name, value] : entry.items()) {
        // The type test stands before get_ref, which throws when the value is not a string.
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
    // Transfer entries are the one collection a player may write as a whole document; status
    // documents go through UpdateOnce and mails through Add.
    if (!m_Account || Transferred() || !document.is_object() || path.collection != kMigrations) {
        co_return Outcome::Refused;
    }
    // Its own transfer entry only, created or replaced.
    if (!MigrationEntryValid(document) || IntField(document, "previous_infoId") != m_Account->infoId ||
        IntField(document, "previous_uuid") != m_Account->uuid ||
        TextField(document, "previous_user_name") != m_Account->userName) {
        co_return Outcome::Refused;
    }
    // The checks above cover only what the new document claims. The entry already stored under
    // this path has to be looked at as well, or a player could overwrite another player's entry by
    // naming its id. The path is passed without a move because Set needs it afterwards.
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
    // The document is only a request from here on: AddComebackMail checks it and stores a mail it
    // builds itself. It also uses m_Account without testing it, so the check above must come
    // first.
    auto pending = AddComebackMail(std::move(document));
    co_return co_await pending;
}

// ---------------------------------------------------------------- the comeback mail

namespace {

// Added to an event's id to form the id of its comeback mail: event 12 gives mail 500000012, and
// AddComebackMail subtracts it again to find the event.
constexpr int64_t kRuleComebackMailBase = 500000000;
// Written in the digit layout of Ymdhms, so it compares directly with other mail times.
constexpr int64_t kMailOpenEnd = 20371230185959;

// A number or a numeric text.
std::optional<int64_t> NumberOf(const Document& value)
{
    if (value.is_number_integer()) {
        return value.get<int64_t>();
    }
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        // Nineteen characters hold every positive 64-bit value. The catch below is still needed:
        // "-" passes this test but is no number, and 9999999999999999999 has nineteen digits yet
        // does not fit.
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

// A missing field and one that is not a number give the same nullopt, so callers handle both with
// one test.
std::optional<int64_t> NumberField(const Document& document, const char* field)
{
    const auto it = document.find(field);
    return it == document.end() ? std::nullopt : NumberOf(*it);
}

int64_t Ymdhms(int64_t unixSeconds)
{
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    // Packs the UTC date and time into one decimal number, year first, so that comparing two
    // numbers compares the times. Unix second 86400 gives 19700102000000. The LL factors keep the
    // arithmetic in 64 bits, as the year's term alone is far beyond 32.
    return (utc.tm_year + 1900) * 10000000000LL + (utc.tm_mon + 1) * 100000000LL + utc.tm_mday * 1000000LL +
        utc.tm_hour * 10000LL + utc.tm_min * 100LL + utc.tm_sec;
}

} // namespace

engine::Task<std::optional<std::set<int64_t>>> RuleLayer::ExpiredMails()
{
    auto pendingTime = ServerNow();
    const auto now = co_await pendingTime;
    // nullopt means "could not be found out", which UpdateOnce reports as Unavailable; an empty
    // set means that nothing has expired.
    if (!now || !m_Account) {
        co_return std::nullopt;
    }
    // The first list of a query must hold in full, the second is an OR: mails addressed to
    // everyone (0) or to this player.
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
        // A mail expires only if its limit is 1 and it has a readable end time. The comparison is
        // strict, so a mail can still be received during the very second of its end_time.
        const bool over = NumberField(doc, "limit").value_or(0) == 1 && end && *end < stamp;
        (over ? expired : live).insert(*id);
    }
    // Several mail documents can carry the same id. If one of them is still open the id counts as
    // live, whatever order the documents came in.
    for (const int64_t id : live) {
        expired.erase(id);
    }
    co_return expired;
}

bool RuleLayer::ReceivesExpiredMail(const Document& current, const Document& fields, const std::set<int64_t>& expired)
{
    // Saves parsing both lists when nothing has expired, which includes every update that does not
    // write mail_list.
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
        // Only a receive made by this update is judged. A mail received while it was open keeps
        // its flag after it expires, and later updates that repeat the entry still pass.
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
    // Advances only on non-zero ids, so zeros in the items take up no count. Items [0, 7, 0, 9]
    // with counts [2, 3] give 7 -> 2 and 9 -> 3.
    size_t index = 0;
    for (const auto& element : items) {
        const auto id = NumberOf(element);
        if (!id) {
            return std::nullopt;
        }
        if (*id == 0) {
            continue;
        }
        // An id without a matching count makes the whole reward unreadable; counts left over at
        // the end are ignored.
        const auto count = index < counts.size() ? NumberOf(counts[index]) : std::nullopt;
        if (!count) {
            return std::nullopt;
        }
        ++index;
        // An id listed twice is summed, so [7, 7] with [2, 3] is 7 -> 5. As the result is a map,
        // two lists naming the same rewards in another order compare equal.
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
    // Texts after the second are neither checked nor kept, so they cannot make a comparison fail.
    for (size_t i = 0; i < texts.size() && i < 2; ++i) {
        if (!texts[i].is_string()) {
            return std::nullopt;
        }
        const std::string& text = texts[i].get_ref<const std::string&>();
        std::string shown;
        for (size_t at = 0; at < text.size(); ++at) {
            // Turns the two characters backslash and n into one real line break and skips the n. A
            // backslash before anything else, or at the very end, is kept as it is.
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
    // Looked up before the event and the player are judged, so a retry still gets its mail's
    // document id after the event has ended or the comeback has been recorded.
    if (!mails.documents.empty()) {
        co_return AddResult{Outcome::Ok, mails.documents.front().first};
    }
    auto pendingTime = m_Store->GetServerTime();
    const TimeReply time = co_await pendingTime;
    // No answer and an unreadable time are treated alike: the mail is not made, since the event's
    // period and the player's absence are both measured by this clock.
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
        // Both ends of the period are inclusive. An event without a readable id, start or end
        // never matches.
        if (NumberField(doc, "id") == eventId && start && end && *start <= Ymdhms(*now) && Ymdhms(*now) <= *end) {
            // Points into events.documents, so events has to stay alive and unchanged until the
            // mail has been built.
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
    // Tested only after both queries have succeeded, so a store failure is reported with its own
    // outcome and not as a refusal.
    if (!event || statuses.documents.empty()) {
        co_return AddResult{Outcome::Refused, {}};
    }
    const Document& status = statuses.documents.front().second;
    const auto enable = NumberField(*event, "enable_seconds");
    const auto logs = status.find("login_logs");
    int64_t last = 0;
    if (logs != status.end() && logs->is_array()) {
        for (const auto& entry : *logs) {
            // Takes the largest value, so the log need not be in order. An entry that cannot be
            // read counts as 0 and changes nothing.
            last = std::max(last, NumberOf(entry).value_or(0));
        }
    }
    const auto received = status.find("comeback_list");
    const bool already = received != status.end() && received->is_array() &&
        std::any_of(received->begin(), received->end(), [&](const Document& e) { return NumberOf(e) == eventId; });
    // Without a usable login the difference would run from 0 and look like a very long absence,
    // hence the test on last. The absence must be longer than enable_seconds: with 864000 and a
    // last login at 1000000, the time 1864000 is refused and 1864001 passes.
    if (!enable || last <= 0 || *now - last <= *enable || already) {
        co_return AddResult{Outcome::Refused, {}};
    }
    // The present and the texts are the event's; a request asking for
    // anything else is forged.
    const auto rewards = ComebackRewards((*event)["items"], (*event)["item_nums"]);
    // The event's texts hold line breaks as backslash and n and are converted here. The request's
    // texts are compared unconverted below, so they must already carry real line breaks.
    const auto titles = ComebackTexts((*event)["titles"], true);
    const auto messages = ComebackTexts((*event)["messages"], true);
    const Document none = Document::array();
    const auto asked = ComebackRewards(request.value("items", none), request.value("item_nums", none));
    // The event's own values are tested for nullopt first. After that, a request that does not
    // parse differs from them and is refused by the comparison.
    if (!rewards || !titles || !messages || asked != rewards ||
        ComebackTexts(request.value("titles", none), false) != titles ||
        ComebackTexts(request.value("messages", none), false) != messages) {
        co_return AddResult{Outcome::Refused, {}};
    }
    // Built anew, so extra fields of the request never reach the store. The mail id and the player
    // id are the only values it shares with the request, and both were checked above.
    Document mail = Document::object();
    mail["app_ver"] = 10700;
    mail["data_ver"] = 0;
    mail["id"] = *mailId;
    mail["start_time"] = Ymdhms(*now);
    mail["end_time"] = kMailOpenEnd;
    // With limit 0, ExpiredMails never counts this mail as expired.
    mail["limit"] = 0;
    mail["category"] = 4;
    mail["user_info_id"] = m_Account->infoId;
    mail["items"] = Document::array();
    mail["item_nums"] = Document::array();
    // The rewards go out in ascending id order with repeated ids already summed: event items [9,
    // 3, 9] with counts [1, 2, 4] are stored as [3, 9] and [2, 5].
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
    // Holds the inner transaction by reference, so it may live no longer than the store's call of
    // the body.
    CheckedTransaction(Transaction& inner, Read read)
        : m_Inner(inner)
        , m_Read(std::move(read))
    {
    }
    // What the session may read, as its own reads outside a transaction.
    DocumentRead Get(const DocumentPath& path) override { return m_Read(m_Inner, path); }
    void Set(DocumentPath path, Document document) override
    {
        // Recorded as copies before the originals are moved on; the other order would record
        // emptied values.
        writes.emplace_back(path, document);
        m_Inner.Set(std::move(path), std::move(document));
    }
    std::string Add(std::string collection, Document document) override
    {
        // The inner transaction chooses the id, so it has to run first: the recorded path must be
        // the one that will be written, for CheckRegistration to judge it.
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
        // Unlike the other writes this does not ask for an account, since a session that is
        // registering has none yet.
        co_return Outcome::Refused;
    }
    std::optional<Account> registered;
    // The store may run this lambda more than once; SqliteBackend repeats it when a document it
    // read has changed meanwhile. Each run therefore starts with a fresh CheckedTransaction and an
    // empty list of writes.
    auto pendingoutcome = m_Store->RunTransaction([&](Transaction& inner) {
        CheckedTransaction tx(inner, [this](Transaction& store, const DocumentPath& path) {
            // The gate is decided before the read, and a refused path never reaches the store:
            // Screened is handed an empty result instead.
            const ReadGate gate = GateRead(path);
            return Screened(path, gate, gate == ReadGate::Refuse ? DocumentRead{} : store.Get(path));
        });
        // Drops the account of an earlier run, so a repeat that stops early cannot leave a stale
        // one behind for BindRegistered.
        registered.reset();
        if (!body(tx)) {
            return false;
        }
        // Judges the writes after the body has staged them and before the store commits. It is
        // given the inner transaction, so its own reads are not limited by the session's read
        // rules. Without an account in return the lambda answers false and nothing is written.
        registered = CheckRegistration(inner, tx.writes);
        return registered.has_value();
    });
    auto outcome = co_await pendingoutcome;
    // Must wait for the outcome: registered can be filled although the commit then failed, so both
    // are handed over together.
    BindRegistered(outcome, registered);
    co_return outcome;
}

} // namespace backend
