// The JSON forms of the loopback protocol (see wire.h).
#include "platform/backend/wire.h"

#include <array>
#include <utility>

namespace backend::wire {

namespace {

// OutcomeName and ParseOutcome both scan this table, so a name written by one side reads back as
// the same outcome on the other. A new outcome needs a row here and a larger array size.
constexpr std::array<std::pair<Outcome, const char*>, 5> kOutcomes = {{
    {Outcome::Ok, "ok"},
    {Outcome::NotFound, "not_found"},
    {Outcome::Unavailable, "unavailable"},
    {Outcome::Refused, "refused"},
    {Outcome::Conflict, "conflict"},
}};

// Shared by the writer and the reader below. A Compare value without a row would go out as "==",
// so a new one needs its row here.
constexpr std::array<std::pair<Compare, const char*>, 5> kCompares = {{
    {Compare::Equal, "=="},
    {Compare::Less, "<"},
    {Compare::LessOrEqual, "<="},
    {Compare::Greater, ">"},
    {Compare::GreaterOrEqual, ">="},
}};

nlohmann::json ToJson(const std::vector<Condition>& conditions)
{
    // Made an array explicitly, so that no conditions are written as [] and not as null, which
    // ParseConditions refuses.
    nlohmann::json list = nlohmann::json::array();
    for (const auto& c : conditions) {
        const char* op = "==";
        for (const auto& [compare, name] : kCompares) {
            if (compare == c.op) {
                op = name;
            }
        }
        list.push_back({{"field", c.field}, {"op", op}, {"value", c.value}});
    }
    return list;
}

// Appends to `out` as it goes, so after false it may hold the conditions before the bad one;
// ParseSpec drops the whole spec then. A missing key counts as an empty list.
bool ParseConditions(const nlohmann::json& json, const char* key, std::vector<Condition>& out)
{
    const auto it = json.find(key);
    if (it == json.end()) {
        return true;
    }
    if (!it->is_array() || it->size() > kMaxConditions) {
        return false;
    }
    for (const auto& item : *it) {
        // The order matters: a const item may only be indexed by a key it has, and get_ref throws
        // unless the value is a string. "value" may be of any JSON type, null included.
        if (!item.is_object() || !item.contains("field") || !item["field"].is_string() || !item.contains("op") ||
            !item["op"].is_string() || !item.contains("value") ||
            item["field"].get_ref<const std::string&>().size() > kMaxName) {
            return false;
        }
        std::optional<Compare> op;
        for (const auto& [compare, name] : kCompares) {
            if (item["op"] == name) {
                op = compare;
            }
        }
        if (!op) {
            return false;
        }
        out.push_back({item["field"].get<std::string>(), *op, item["value"]});
    }
    return true;
}

} // namespace

bool NestingWithin(std::string_view text, size_t limit)
{
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // In "a\"]" the escaped quote is stepped over, so the bracket still counts as text
                // inside the string.
                ++i; // the escaped character, whatever it is
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 32, the 33rd bracket open at once ends the scan.
            if (++depth > limit) {
                return false;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

std::optional<nlohmann::json> ParseRequest(std::string_view text)
{
    // The cheap size check goes first, and both run before parsing builds any value.
    if (text.size() > kMaxJsonBody || !NestingWithin(text, kMaxNesting)) {
        return std::nullopt;
    }
    // The last argument turns exceptions off; a syntax error comes back as a discarded value.
    auto json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        return std::nullopt;
    }
    return json;
}

std::string OutcomeName(Outcome outcome)
{
    for (const auto& [o, name] : kOutcomes) {
        if (o == outcome) {
            return name;
        }
    }
    return "unavailable";
}

std::optional<Outcome> ParseOutcome(const std::string& name)
{
    for (const auto& [o, n] : kOutcomes) {
        if (name == n) {
            return o;
        }
    }
    return std::nullopt;
}

nlohmann::json ToJson(const QuerySpec& spec) { return {{"all", ToJson(spec.all)}, {"any", ToJson(spec.any)}}; }

std::optional<QuerySpec> ParseSpec(const nlohmann::json& json)
{
    QuerySpec spec;
    // An object with neither key gives a spec with two empty lists, not a failure.
    if (!json.is_object() || !ParseConditions(json, "all", spec.all) || !ParseConditions(json, "any", spec.any)) {
        return std::nullopt;
    }
    return spec;
}

std::optional<DocumentPath> ParsePath(const nlohmann::json& json)
{
    // Lengths are in bytes: 256 passes, 257 does not. Empty texts pass.
    if (!json.is_object() || !json.contains("collection") || !json["collection"].is_string() || !json.contains("id") ||
        !json["id"].is_string() || json["collection"].get_ref<const std::string&>().size() > kMaxName ||
        json["id"].get_ref<const std::string&>().size() > kMaxName) {
        return std::nullopt;
    }
    return DocumentPath{json["collection"].get<std::string>(), json["id"].get<std::string>()};
}

nlohmann::json ToJson(const DocumentPath& path) { return {{"collection", path.collection}, {"id", path.id}}; }

} // namespace backend::wire
