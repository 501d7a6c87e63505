/*
 * Reads typed values out of a JSON field table and sorts or searches lists of such documents. The
 * getters go through Item for the raw value, and the integer ones through ToLong, which answers
 * nothing for a value it can't convert; the getter turns that into a FieldError. Sorting and
 * searching use the same getters, so a bad field in a list throws there too.
 */
#include "cloud/cloud_document.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

// The reference leads into the map, which copies of a document share, so a SetItem through one
// copy is seen through the others.
const nlohmann::json& CloudDocument::Item(const std::string& field) const
{
    const auto it = m_Map->find(field);
    if (it == m_Map->end()) {
        throw FieldError("no field " + field);
    }
    return *it;
}

std::optional<int64_t> CloudDocument::ToLong(const nlohmann::json& value)
{
    if (value.is_number_integer()) {
        // An unsigned value above the signed maximum would come out negative, so it is refused.
        if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
            return std::nullopt;
        }
        return value.get<int64_t>();
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // Only whole numbers pass: 3.0 gives 3, 3.5 gives nothing. The bound lies below 2^63,
        // about 9.22e18, which keeps the cast defined.
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9.0e18) {
            return std::nullopt;
        }
        return static_cast<int64_t>(d);
    }
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        int64_t parsed = 0;
        // The number must fill the whole text: "12" passes, while "12a", " 12", "+12" and values
        // beyond 64 bits do not.
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
        if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
            return std::nullopt;
        }
        return parsed;
    }
    return std::nullopt;
}

int64_t CloudDocument::GetLong(const std::string& field) const
{
    const auto value = ToLong(Item(field));
    if (!value) {
        throw FieldError("field " + field + " is no integer");
    }
    return *value;
}

int32_t CloudDocument::GetInt(const std::string& field) const
{
    const int64_t value = GetLong(field);
    // Refused rather than cut off: 2147483648 throws instead of turning negative.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
        throw FieldError("field " + field + " does not fit 32 bits");
    }
    return static_cast<int32_t>(value);
}

std::string CloudDocument::GetString(const std::string& field) const
{
    const auto& value = Item(field);
    return value.is_string() ? value.get<std::string>() : value.dump();
}

std::vector<nlohmann::json> CloudDocument::GetArrayList(const std::string& field) const
{
    const auto& value = Item(field);
    if (!value.is_array()) {
        throw FieldError("field " + field + " is no list");
    }
    return std::vector<nlohmann::json>(value.begin(), value.end());
}

nlohmann::json CloudDocument::ConvertList(const std::vector<nlohmann::json>& list) { return nlohmann::json(list); }

std::vector<CloudDocument> CloudDocument::SortDescendingByInt(const std::vector<CloudDocument>& list,
                                                              const std::string& first,
                                                              const std::vector<std::string>& further)
{
    // Keys are read before sorting, so a bad field throws here and never
    // inside the sort.
    std::vector<std::pair<std::vector<int32_t>, size_t>> keyed;
    keyed.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        std::vector<int32_t> keys{list[i].GetInt(first)};
        for (const auto& field : further) {
            keys.push_back(list[i].GetInt(field));
        }
        keyed.emplace_back(std::move(keys), i);
    }
    // Vectors compare key by key, so further fields only break ties: (3,1), (2,9), (3,4) become
    // (3,4), (3,1), (2,9).
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<CloudDocument> sorted;
    sorted.reserve(list.size());
    for (const auto& [keys, index] : keyed) {
        sorted.push_back(list[index]);
    }
    return sorted;
}

bool CloudDocument::IsContain(const std::vector<CloudDocument>& list, const std::string& field, int32_t value)
{
    // Stops at the first match, so an unreadable field throws only when it stands before one.
    return std::any_of(list.begin(), list.end(), [&](const CloudDocument& d) { return d.GetInt(field) == value; });
}
