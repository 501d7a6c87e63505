#pragma once
// One cloud document as the game reads it: a field-name-to-value table with
// its id, and typed getters that convert whatever integer width or numeric
// text the store delivered. A getter of a missing or unconvertible field
// throws CloudDocument::FieldError; the cloud operations catch it at their
// boundary and answer ReturnTitle, so nothing above the connection sees it.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class CloudDocument {
public:
    struct FieldError : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    CloudDocument()
        : m_Map(std::make_shared<nlohmann::json>(nlohmann::json::object()))
    {
    }
    // Adopts the map (shared, not copied) and the id.
    CloudDocument(std::string id, std::shared_ptr<nlohmann::json> map)
        : m_Map(map && map->is_object() ? std::move(map) : std::make_shared<nlohmann::json>(nlohmann::json::object()))
        , m_Id(std::move(id))
    {
    }
    // A read document: its fields (a copy) and id.
    CloudDocument(std::string id, const nlohmann::json& fields)
        : CloudDocument(std::move(id), std::make_shared<nlohmann::json>(fields))
    {
    }

    const std::optional<std::string>& DocumentID() const { return m_Id; }
    nlohmann::json& Dictionary() { return *m_Map; }
    const nlohmann::json& Dictionary() const { return *m_Map; }

    // The raw value; throws for a missing field.
    const nlohmann::json& Item(const std::string& field) const;
    void SetItem(const std::string& field, nlohmann::json value) { (*m_Map)[field] = std::move(value); }

    bool ContainsKey(const std::string& field) const { return m_Map->contains(field); }
    int32_t GetInt(const std::string& field) const;
    int64_t GetLong(const std::string& field) const;
    // The text form: a text as it is, a number in decimal.
    std::string GetString(const std::string& field) const;
    std::vector<nlohmann::json> GetArrayList(const std::string& field) const;

    bool WhereGreaterThanOrEqualTo(const std::string& field, int64_t bound) const { return GetLong(field) >= bound; }
    bool WhereLessThanOrEqualTo(const std::string& field, int64_t bound) const { return GetLong(field) <= bound; }

    // The list as a stored list field (same elements, same order).
    static nlohmann::json ConvertList(const std::vector<nlohmann::json>& list);
    // A stable sort, descending by the first field, ties by each further
    // field in turn; documents equal on all keep their input order.
    static std::vector<CloudDocument> SortDescendingByInt(const std::vector<CloudDocument>& list,
                                                          const std::string& first,
                                                          const std::vector<std::string>& further = {});
    // Whether some document's GetInt(field) equals the value.
    static bool IsContain(const std::vector<CloudDocument>& list, const std::string& field, int32_t value);

    // A value converted as GetLong converts a field (numbers and numeric text).
    static std::optional<int64_t> ToLong(const nlohmann::json& value);

private:
    std::shared_ptr<nlohmann::json> m_Map;
    std::optional<std::string> m_Id;
};
