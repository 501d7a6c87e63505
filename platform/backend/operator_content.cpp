// The operators' content: its checks and its one-time load (see
// operator_content.h).
//
//   1. Field checks
//   2. Documents by collection
//   3. Loading a store
#include "platform/backend/operator_content.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "platform/backend/in_memory_backend.h"
#include "platform/backend/sqlite_backend.h"
#include "platform/os/text_file.h"

namespace backend {

namespace {

constexpr int kAppVer = 10700;
// Splits the 32-bit mail ids in two. Operator mails may use 1 to 499999999; comeback id 7 becomes
// mail 500000007, and the highest comeback id is 2147483647 - 500000000 = 1647483647.
constexpr int64_t kComebackMailBase = 500000000;
// Present once a store has been loaded. Its collection is not among the operator collections, so
// checked content cannot contain or overwrite it.
const DocumentPath kSeedMarker{"operator_content", "seeded"};

// ================================================================ 1. Field checks

// Thrown with the problem's text; caught at the document's boundary.
struct Problem {
    std::string text;
};

// Never returns, which lets callers use a value right after the check that would have failed.
[[noreturn]] void Fail(const std::string& field, const std::string& what) { throw Problem{field + ": " + what}; }

// The reference leads into `doc` and lives as long as it does. A field holding null counts as
// present here and is left to the type checks.
const nlohmann::json& Field(const Document& doc, const char* name)
{
    const auto it = doc.find(name);
    if (it == doc.end()) {
        Fail(name, "missing");
    }
    return *it;
}

// A number or a numeric text, as the game reads both.
std::optional<int64_t> AsLong(const nlohmann::json& value)
{
    if (value.is_number_integer()) {
        // Larger unsigned values would turn negative in the conversion to int64_t.
        if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
            return std::nullopt;
        }
        return value.get<int64_t>();
    }
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (text.empty() || text.size() > 19) {
            return std::nullopt;
        }
        // Only a leading minus is taken: "-5" and "007" pass as -5 and 7, while "+5", " 5", "5.0"
        // and a lone "-" do not.
        size_t at = text[0] == '-' ? 1 : 0;
        if (at == text.size()) {
            return std::nullopt;
        }
        for (size_t i = at; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9') {
                return std::nullopt;
            }
        }
        return std::stoll(text);
    }
    // Fractions, booleans, null, lists and objects end here; even the number 5.0 is no integer.
    return std::nullopt;
}

int32_t Int(const Document& doc, const char* name, int64_t low = std::numeric_limits<int32_t>::min(),
            int64_t high = std::numeric_limits<int32_t>::max())
{
    const auto value = AsLong(Field(doc, name));
    if (!value) {
        Fail(name, "is no integer");
    }
    // Compared as 64-bit before narrowing. The bounds passed in this file lie within 32 bits, so
    // the cast below loses nothing.
    if (*value < low || *value > high) {
        Fail(name, "is outside " + std::to_string(low) + ".." + std::to_string(high));
    }
    return static_cast<int32_t>(*value);
}

// Whether the 14 digits name a real UTC instant.
bool IsYmdhms(int64_t value)
{
    // Holds the value to exactly 14 digits, with years from 1000 to 9999, so the divisions below
    // cut at the right places.
    if (value < 10000101000000 || value > 99991231235959) {
        return false;
    }
    // Two digits are peeled off at a time from the right: 20240229123000 gives second 0, minute
    // 30, hour 12, day 29, month 2 and year 2024.
    const int second = static_cast<int>(value % 100);
    const int minute = static_cast<int>(value / 100 % 100);
    const int hour = static_cast<int>(value / 10000 % 100);
    const int day = static_cast<int>(value / 1000000 % 100);
    const int month = static_cast<int>(value / 100000000 % 100);
    const int year = static_cast<int>(value / 10000000000);
    static constexpr std::array<int, 12> kDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59) {
        return false;
    }
    // The table gives February 29 days and the return lowers it to 28 outside leap years: 29
    // February passes in 2000 and 2024, not in 1900 or 2023. The month was checked above, so the
    // index stays within the table.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= (month == 2 && !leap ? 28 : kDays[month - 1]);
}

int64_t Time(const Document& doc, const char* name)
{
    const auto value = AsLong(Field(doc, name));
    if (!value || !IsYmdhms(*value)) {
        Fail(name, "is no yyyyMMddHHmmss time");
    }
    return *value;
}

void Window(const Document& doc, const char* start, const char* end)
{
    // The digits run from year down to second, so comparing the numbers compares the times. Equal
    // start and end pass.
    if (Time(doc, start) > Time(doc, end)) {
        Fail(end, "lies before " + std::string(start));
    }
}

const nlohmann::json& Array(const Document& doc, const char* name)
{
    const auto& value = Field(doc, name);
    if (!value.is_array()) {
        Fail(name, "is no list");
    }
    return value;
}

// The non-zero ids of `items`; each paired list needs an entry per id.
std::vector<int64_t> Rewards(const Document& doc, const char* items, std::initializer_list<const char*> paired,
                             bool distinct)
{
    std::vector<int64_t> ids;
    std::set<int64_t> seen;
    // Zero marks an empty slot: it is skipped before the duplicate check, so several zeros are
    // fine even in a distinct list.
    for (const auto& element : Array(doc, items)) {
        const auto id = AsLong(element);
        if (!id || *id < 0 || *id > std::numeric_limits<int32_t>::max()) {
            Fail(items, "holds an entry that is no item id");
        }
        if (*id == 0) {
            continue;
        }
        if (distinct && !seen.insert(*id).second) {
            Fail(items, "lists item " + std::to_string(*id) + " twice");
        }
        ids.push_back(*id);
    }
    for (const char* name : paired) {
        const auto& list = Array(doc, name);
        // Measured against the non-zero ids, not the full list: items [101, 0, 102] need two
        // entries. Longer lists pass, but their extra entries are checked as well.
        if (list.size() < ids.size()) {
            Fail(name, "has fewer entries than the non-zero items");
        }
        for (const auto& element : list) {
            const auto value = AsLong(element);
            if (!value || *value < 0 || *value > std::numeric_limits<int32_t>::max()) {
                Fail(name, "holds an entry that is no count");
            }
        }
    }
    return ids;
}

void Texts(const Document& doc, const char* name, size_t most)
{
    const auto& list = Array(doc, name);
    // `most` is only an upper bound; an empty list passes, a missing one fails in Array.
    if (list.size() > most) {
        Fail(name, "holds more than " + std::to_string(most) + " texts");
    }
    for (const auto& element : list) {
        if (!element.is_string()) {
            Fail(name, "holds an entry that is no text");
        }
    }
}

void Real(const Document& doc, const char* name, double low, double high)
{
    const auto& value = Field(doc, name);
    double real = 0;
    if (value.is_number()) {
        real = value.get<double>();
    } else if (value.is_string()) {
        std::istringstream in(value.get<std::string>());
        // The whole text must be used up: "35.6" reaches the end, whereas "35.6N" and "35.6 "
        // leave something behind and fail, as does an empty text.
        if (!(in >> real) || !in.eof()) {
            Fail(name, "is no number");
        }
    } else {
        Fail(name, "is no number");
    }
    // Written as a negation so that NaN, for which both comparisons are false, is refused as well.
    if (!(real >= low && real <= high)) {
        Fail(name, "is outside its range");
    }
}

// ================================================================ 2. Documents by collection

void Versions(const Document& doc)
{
    Int(doc, "app_ver", 0);
    Int(doc, "data_ver");
}

void GameInfo(const Document& doc)
{
    Int(doc, "vesk_rank_max", 1);
    const auto& info = Field(doc, "update_info");
    if (!info.is_string()) {
        Fail("update_info", "is no text");
    }
    std::vector<std::string> parts;
    std::stringstream in(info.get<std::string>());
    // Splits at each "_". "10700_2_20250101000000" gives three parts; "10700_0_" gives only two,
    // because nothing follows the last separator, and is refused below.
    for (std::string part; std::getline(in, part, '_');) {
        parts.push_back(part);
    }
    // The size is tested first, so the indexing never leaves the list. Parts after the third are
    // ignored.
    if (parts.size() < 3 || !AsLong(nlohmann::json(parts[0])) || !AsLong(nlohmann::json(parts[1]))) {
        Fail("update_info", "needs the app version, the update type and the limit joined by _");
    }
    const auto limit = AsLong(nlohmann::json(parts[2]));
    // The limit matters only for update type 2: "10700_0_x" passes, "10700_2_x" does not. The type
    // can be dereferenced because the check above already found it to be a number.
    if (*AsLong(nlohmann::json(parts[1])) == 2 && (!limit || !IsYmdhms(*limit))) {
        Fail("update_info", "an announced update needs a yyyyMMddHHmmss limit");
    }
    for (const char* name :
         {"url_preparation", "legalnotice_url_preparation", "support_url_preparation", "webview_preparation"}) {
        Int(doc, name);
    }
}

void Maintenance(const Document& doc)
{
    Window(doc, "start_time", "end_time");
    // The list may be left out, but when present each entry must be an integer or numeric text.
    if (doc.contains("penetrate_users")) {
        for (const auto& element : Array(doc, "penetrate_users")) {
            if (!AsLong(element)) {
                Fail("penetrate_users", "holds an entry that is no public id");
            }
        }
    }
}

// Reports by throwing Problem, so the first fault ends the check; fields not named here are let
// through unseen. The names in this chain must match those in IsOperatorCollection: one added only
// there is refused by the last branch, and one added only here is never reached.
void CheckDocument(const std::string& collection, const Document& doc)
{
    if (!doc.is_object()) {
        throw Problem{"is no document"};
    }
    // Asked of every collection, so each document carries both version fields whatever else it
    // holds.
    Versions(doc);
    if (collection == "game_info") {
        GameInfo(doc);
    } else if (collection == "maintenance_schedule") {
        Maintenance(doc);
    } else if (collection == "crystal_shop_lineups") {
        Int(doc, "list_id", 1);
        Int(doc, "list_priority");
        Window(doc, "start_time", "end_time");
    } else if (collection == "purchase_shop_data") {
        Int(doc, "shop_id", 1);
        Int(doc, "priority");
        Window(doc, "start_time", "end_time");
        // Optional: checked only when given, unlike the fields above.
        if (doc.contains("is_hide")) {
            Int(doc, "is_hide");
        }
    } else if (collection == "vesk_event") {
        Int(doc, "event_id", 1);
        Window(doc, "start_time", "end_time");
    } else if (collection == "concert_events") {
        Int(doc, "id", 1);
        Window(doc, "event_start_time", "event_end_time");
        // Each of the three windows is checked by itself; how they lie to one another is not
        // compared.
        Window(doc, "checkin_view_start_time", "checkin_view_end_time");
        Window(doc, "checkin_start_time", "checkin_end_time");
        Rewards(doc, "items", {"item_nums"}, false);
        Texts(doc, "titles", 2);
        Texts(doc, "addresses", 2);
        Real(doc, "latitude", -90, 90);
        Real(doc, "longitude", -180, 180);
    } else if (collection == "login_bonus") {
        Int(doc, "id", 1);
        Window(doc, "event_start_time", "event_end_time");
        // An empty list, or one of zeros only, would be a bonus without a single reward, so at
        // least one non-zero item is required.
        if (Rewards(doc, "items", {"item_nums", "item_mess"}, false).empty()) {
            Fail("items", "gives no day");
        }
        Texts(doc, "titles", 2);
    } else if (collection == "comeback") {
        // The comeback mail's id is the base plus this id, a 32-bit mail id.
        Int(doc, "id", 1, std::numeric_limits<int32_t>::max() - kComebackMailBase);
        Window(doc, "event_start_time", "event_end_time");
        Int(doc, "enable_seconds", 0);
        // The one collection whose items must differ: the same non-zero item listed twice is
        // refused.
        Rewards(doc, "items", {"item_nums"}, true);
        Texts(doc, "titles", 2);
        Texts(doc, "messages", 2);
    } else if (collection == "mail_boxes") {
        // The comeback mails' id range belongs to the backend.
        Int(doc, "id", 1, kComebackMailBase - 1);
        Window(doc, "start_time", "end_time");
        Int(doc, "limit");
        Int(doc, "category", 1, 4);
        Int(doc, "user_info_id", 0);
        Rewards(doc, "items", {"item_nums"}, false);
        Texts(doc, "titles", 2);
        Texts(doc, "messages", 2);
    } else {
        throw Problem{"is no operator collection"};
    }
}

} // namespace

bool IsOperatorCollection(const std::string& collection)
{
    static const std::array<const char*, 9> kCollections = {
        "game_info",  "maintenance_schedule", "crystal_shop_lineups", "purchase_shop_data",
        "vesk_event", "concert_events",       "login_bonus",          "comeback",
        "mail_boxes"};
    for (const char* c : kCollections) {
        if (collection == c) {
            return true;
        }
    }
    return false;
}

// Turns the thrown Problem into a returned text; an empty result means the document passed.
std::optional<std::string> ValidateOperatorDocument(const std::string& collection, const Document& document)
{
    if (!IsOperatorCollection(collection)) {
        return collection + " is no operator collection";
    }
    try {
        CheckDocument(collection, document);
    } catch (const Problem& problem) {
        return problem.text;
    }
    return std::nullopt;
}

// Stops at the first problem and says where it is, counting from 0: the third login bonus without
// items gives "login_bonus[2] items: missing".
std::optional<std::string> ValidateOperatorContent(const nlohmann::json& content)
{
    if (!content.is_object()) {
        return "the content is no object of collections";
    }
    for (auto it = content.begin(); it != content.end(); ++it) {
        if (!IsOperatorCollection(it.key())) {
            return it.key() + " is no operator collection";
        }
        if (!it.value().is_array()) {
            return it.key() + " is no list of documents";
        }
        // Keeps the position within the four digits that Staged writes into the ids, so ids of one
        // collection have equal length and sort in list order.
        if (it.value().size() > 9999) {
            return it.key() + " holds more than 9999 documents";
        }
        for (size_t i = 0; i < it.value().size(); ++i) {
            if (auto problem = ValidateOperatorDocument(it.key(), it.value()[i])) {
                return it.key() + "[" + std::to_string(i) + "] " + *problem;
            }
        }
    }
    return std::nullopt;
}

// ================================================================ 3. Loading a store

namespace {

// Expects content that passed ValidateOperatorContent, as it takes each value for a list without
// asking. The same content gives the same ids: the first login bonus becomes "login_bonus-0001",
// counted from 1, unlike the index in problem texts.
std::vector<std::pair<DocumentPath, Document>> Staged(const nlohmann::json& content)
{
    std::vector<std::pair<DocumentPath, Document>> staged;
    for (auto it = content.begin(); it != content.end(); ++it) {
        for (size_t i = 0; i < it.value().size(); ++i) {
            char id[24];
            std::snprintf(id, sizeof id, "%04zu", i + 1);
            staged.emplace_back(DocumentPath{it.key(), it.key() + "-" + id}, it.value()[i]);
        }
    }
    return staged;
}

// The transaction body: nothing when the marker is there, else every
// document and the marker.
TransactionBody SeedBody(const std::vector<std::pair<DocumentPath, Document>>& staged, bool& already)
{
    // Captures by reference: both arguments must outlive every run of the body. The callers keep
    // them as locals until the transaction has answered.
    return [&staged, &already](Transaction& tx) {
        // Reset on each run, since the store may run the body again after a changed read.
        already = false;
        const DocumentRead marker = tx.Get(kSeedMarker);
        if (marker.outcome == Outcome::Ok) {
            already = true;
            // Returning false makes the transaction end without writes; `already` then tells this
            // apart from a real failure.
            return false;
        }
        // Only a clear NotFound permits the load. After any other answer the store may already be
        // loaded, so nothing is written.
        if (marker.outcome != Outcome::NotFound) {
            return false;
        }
        for (const auto& [path, doc] : staged) {
            tx.Set(path, doc);
        }
        // Staged together with the documents, so a store never holds the marker without its
        // content. Having read the marker also makes a competing load show up as a changed read;
        // the rerun then finds it.
        tx.Set(kSeedMarker, Document{{"documents", staged.size()}});
        return true;
    };
}

SeedResult Finish(Outcome outcome, bool already, size_t count)
{
    // Asked before the outcome, because a body that found the marker returned false and the store
    // reports that as no success.
    if (already) {
        return {SeedResult::Outcome::AlreadyLoaded, 0, {}};
    }
    if (outcome != Outcome::Ok) {
        return {SeedResult::Outcome::Failed, 0, "the store did not take the content"};
    }
    return {SeedResult::Outcome::Loaded, count, {}};
}

} // namespace

// Takes the content by value because the coroutine may suspend past the caller's statement. An
// empty object is valid: it loads 0 documents but still sets the marker, so a later load answers
// AlreadyLoaded.
engine::Task<SeedResult> SeedOperatorContent(Backend& store, nlohmann::json content)
{
    if (auto problem = ValidateOperatorContent(content)) {
        co_return SeedResult{SeedResult::Outcome::Failed, 0, *problem};
    }
    const auto staged = Staged(content);
    bool already = false;
    auto run = store.RunTransaction(SeedBody(staged, already));
    const Outcome outcome = co_await run;
    co_return Finish(outcome, already, staged.size());
}

SeedResult SeedOperatorContentNow(Backend& store, const nlohmann::json& content)
{
    // Checked before the marker is looked at: faulty content is Failed even on a store that is
    // already loaded.
    if (auto problem = ValidateOperatorContent(content)) {
        return {SeedResult::Outcome::Failed, 0, *problem};
    }
    const auto staged = Staged(content);
    if (auto* sqlite = dynamic_cast<SqliteBackend*>(&store)) {
        bool already = false;
        const Outcome outcome = sqlite->RunTransactionNow(SeedBody(staged, already));
        return Finish(outcome, already, staged.size());
    }
    if (auto* memory = dynamic_cast<InMemoryBackend*>(&store)) {
        // Seeded directly: its writes answer a frame later.
        if (memory->Find(kSeedMarker)) {
            return {SeedResult::Outcome::AlreadyLoaded, 0, {}};
        }
        for (const auto& [path, doc] : staged) {
            // Put goes past planned faults and the uniqueness check. The marker is written after
            // the documents.
            memory->Put(path, doc);
        }
        memory->Put(kSeedMarker, Document{{"documents", staged.size()}});
        return {SeedResult::Outcome::Loaded, staged.size(), {}};
    }
    // Other stores work here only if they answer within the call, as HttpBackend does; a task
    // still waiting is reported as Failed instead of being waited for.
    auto task = SeedOperatorContent(store, content);
    if (!task.IsCompleted()) {
        return {SeedResult::Outcome::Failed, 0, "the store did not answer at once"};
    }
    return task.Result();
}

SeedResult LoadOperatorContentFile(Backend& store, const std::string& path)
{
    // A folder or an unreadable file in its place is said, never thrown.
    std::string problem;
    const std::optional<std::string> text = os::ReadTextFile(path, 16u << 20, problem);
    if (!text) {
        return {SeedResult::Outcome::Failed, 0, problem};
    }
    // With exceptions switched off, malformed text comes back as a discarded value, which the next
    // check turns into a Failed result.
    nlohmann::json content = nlohmann::json::parse(*text, nullptr, false);
    if (content.is_discarded()) {
        return {SeedResult::Outcome::Failed, 0, "the content file is no JSON"};
    }
    return SeedOperatorContentNow(store, content);
}

} // namespace backend
