#pragma once
// What the access rules' sources share (rule_layer.cpp and the
// rule_layer_*.cpp beside it): the names of the collections they guard and
// the typed reads of a document's fields.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>

#include "platform/backend/backend.h"

namespace backend::rule_fields {

inline constexpr const char* kUserInfo = "user_info";
inline constexpr const char* kUserStatuses = "user_statuses";
inline constexpr const char* kMail = "mail_boxes";
inline constexpr const char* kMigrations = "savedata_migrations";
inline constexpr const char* kMigratedNames = "migrate_usernames";

// The field as an integer, or nothing when it is missing or of another type.
inline std::optional<int64_t> IntField(const Document& document, const char* field)
{
    const auto it = document.find(field);
    if (it == document.end() || !it->is_number_integer()) {
        return std::nullopt;
    }
    return it->get<int64_t>();
}

// The field as a text, or nothing when it is missing or of another type.
inline std::optional<std::string> TextField(const Document& document, const char* field)
{
    const auto it = document.find(field);
    if (it == document.end() || !it->is_string()) {
        return std::nullopt;
    }
    return it->get<std::string>();
}

// The server-time body ("2025-03-01T03:59:59.0000000Z") as unix seconds.
inline std::optional<int64_t> ParseTimeBody(const std::string& body)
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

// "<id>_<base name>.dat" for one of the four transferred save files (never
// the user-info file), exactly as the game names them: one file each.
inline bool IsSaveFileName(const std::string& name, int64_t infoId)
{
    static const std::array<const char*, 4> files = {"SNGBe0bFVFi", "OEF3YTericG", "PZf6wkQfCJh", "KTrNv2mpXUQ"};
    if (infoId < 1) {
        return false;
    }
    const std::string prefix = std::to_string(infoId) + "_";
    return std::any_of(files.begin(), files.end(), [&](const char* base) { return name == prefix + base + ".dat"; });
}

} // namespace backend::rule_fields
