// The pieces every store shares: the one matcher for queries and the
// server-time text.
#include "platform/backend/backend.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace backend {

namespace {

// -1, 0 or 1 when the two values are comparable (numbers with numbers, texts
// with texts), none otherwise.
std::optional<int> Order(const nlohmann::json& a, const nlohmann::json& b)
{
    if (a.is_number() && b.is_number()) {
        // One floating-point side is enough to compare both as doubles, so 5 and 5.0 are equal.
        if (a.is_number_float() || b.is_number_float()) {
            const double x = a.get<double>();
            const double y = b.get<double>();
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        // Both integers: compare exactly, signed against unsigned included.
        if (a.is_number_unsigned() && b.is_number_unsigned()) {
            const auto x = a.get<uint64_t>();
            const auto y = b.get<uint64_t>();
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        // The sign is tested before the cast: -1 cast to uint64_t would become the largest value
        // there is and rank above every other number.
        if (a.is_number_unsigned()) {
            const auto x = a.get<uint64_t>();
            const auto y = b.get<int64_t>();
            return y < 0 ? 1 : (x < static_cast<uint64_t>(y) ? -1 : (static_cast<uint64_t>(y) < x ? 1 : 0));
        }
        // Swaps the operands to reuse the branch above, then flips the sign: for -1 against
        // unsigned 3, Order(3, -1) gives 1, so the answer is -1.
        if (b.is_number_unsigned()) {
            const auto inverse = Order(b, a);
            return inverse ? std::optional<int>(-*inverse) : std::nullopt;
        }
        const auto x = a.get<int64_t>();
        const auto y = b.get<int64_t>();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (a.is_string() && b.is_string()) {
        const int c = a.get_ref<const std::string&>().compare(b.get_ref<const std::string&>());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    return std::nullopt;
}

} // namespace

bool Meets(const Document& document, const Condition& condition)
{
    if (!document.is_object()) {
        return false;
    }
    const auto field = document.find(condition.field);
    if (field == document.end()) {
        return false;
    }
    const auto order = Order(*field, condition.value);
    // Equality is settled here because it also covers booleans, nulls, arrays and objects, for
    // which Order gives no result. The range operators below need an order and are never met by
    // those kinds.
    if (condition.op == Compare::Equal) {
        if (order) {
            return *order == 0;
        }
        // Other kinds: equal only to a value of their own type (true is not 1).
        return !field->is_number() && !field->is_string() && field->type() == condition.value.type() &&
            *field == condition.value;
    }
    if (!order) {
        return false;
    }
    switch (condition.op) {
    case Compare::Less: return *order < 0;
    case Compare::LessOrEqual: return *order <= 0;
    case Compare::Greater: return *order > 0;
    case Compare::GreaterOrEqual: return *order >= 0;
    case Compare::Equal: break;
    }
    return false;
}

bool Matches(const Document& document, const QuerySpec& spec)
{
    const auto meets = [&document](const Condition& c) { return Meets(document, c); };
    // any_of over an empty list is false, so without the empty test a query that has only `all`
    // conditions would match nothing.
    return std::all_of(spec.all.begin(), spec.all.end(), meets) &&
        (spec.any.empty() || std::any_of(spec.any.begin(), spec.any.end(), meets));
}

const std::vector<UniqueField>& UniqueFields()
{
    static const std::vector<UniqueField> fields = {
        {"user_info", "user_name"}, {"user_info", "uuid"}, {"user_info", "infoId"}};
    return fields;
}

bool KeepsUnique(const std::string& collection, const std::map<std::string, const Document*>& existing,
                 const std::vector<std::pair<std::string, const Document*>>& writes)
{
    // Checking the state after all the writes lets documents trade values: if A holds x and B
    // holds y, writing y to A and x to B passes. The pointers are borrowed and must be non-null
    // and outlive the call.
    std::map<std::string, const Document*> after = existing;
    for (const auto& [id, document] : writes) {
        after[id] = document;
    }
    for (const UniqueField& unique : UniqueFields()) {
        if (collection != unique.collection) {
            continue;
        }
        // Only a written value can be new; each is looked for in every
        // other document as the collection will hold it.
        for (const auto& [id, document] : writes) {
            const auto value = document->find(unique.field);
            if (value == document->end()) {
                continue;
            }
            const Condition same{unique.field, Compare::Equal, *value};
            // Two new documents with the same value also clash, as both are in `after`. Duplicates
            // among documents that no write touches are not looked for.
            for (const auto& [otherId, other] : after) {
                if (otherId != id && Meets(*other, same)) {
                    return false;
                }
            }
        }
    }
    return true;
}

engine::Task<QueryResult> Backend::Query(std::string collection, std::vector<EqualityFilter> filters)
{
    QuerySpec spec;
    // Two filters on the same field both have to hold; they do not replace each other.
    for (auto& f : filters) {
        spec.all.push_back({std::move(f.field), Compare::Equal, std::move(f.value)});
    }
    return Select(std::move(collection), std::move(spec));
}

std::string FormatServerTime(int64_t unixSeconds)
{
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm utc{};
    // Fills the caller's own struct, where gmtime would use a shared static one. Years count from
    // 1900 and months from 0, hence the additions below: 0 seconds gives
    // "1970-01-01T00:00:00.0000000Z".
    gmtime_r(&t, &utc);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.0000000Z", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

engine::Task<Outcome> Backend::UpdateIf(DocumentPath path, Document fields, std::function<bool(const Document&)> allow)
{
    // Passes a copy of the path, since the update below still needs it. The parameters are taken
    // by value because the coroutine may resume after the caller's arguments are gone.
    auto pendingcurrent = Get(path);
    const auto current = co_await pendingcurrent;
    if (current.outcome != Outcome::Ok) {
        co_return current.outcome;
    }
    if (!allow(current.document)) {
        co_return Outcome::Refused;
    }
    auto pending = Update(std::move(path), std::move(fields));
    co_return co_await pending;
}

bool RequestIdValid(const std::string& requestId)
{
    if (requestId.empty() || requestId.size() > kMaxRequestId) {
        return false;
    }
    // Spelled-out ranges keep the test to ASCII whatever the locale, which isalnum would not.
    return std::all_of(requestId.begin(), requestId.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

engine::Task<OnceOutcome> Backend::UpdateOnce(DocumentPath path, Document fields, std::string requestId,
                                              std::function<bool(const Document&)> allow)
{
    // This base version has nowhere to keep an id, so it refuses before reading or writing
    // anything; a store that does keep ids has to override it.
    if (!requestId.empty()) {
        co_return OnceOutcome{Outcome::Refused, false};
    }
    // UpdateIf calls `allow` unconditionally, and calling an empty std::function throws, so a
    // missing check goes straight to Update.
    if (!allow) {
        auto plain = Update(std::move(path), std::move(fields));
        co_return OnceOutcome{co_await plain, false};
    }
    auto checked = UpdateIf(std::move(path), std::move(fields), std::move(allow));
    co_return OnceOutcome{co_await checked, false};
}

engine::Task<Outcome> Backend::CompleteTransfer(DocumentPath) { co_return Outcome::Refused; }

} // namespace backend
