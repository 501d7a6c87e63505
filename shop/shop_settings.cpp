/*
 * Reads a JSON settings file and replaces two program-wide lists of pack ids with what it holds.
 * Both lists are read into copies first and moved into place together at the end, so a rejected
 * file changes neither.
 */
#include "shop/shop_settings.h"

#include <nlohmann/json.hpp>

#include "core/const.h"
#include "platform/os/file_system.h"
#include "shop/ui_dialog_shop.h"

namespace ShopSettings {

bool Load(const std::string& path, std::string& error)
{
    // A directory at this path does not count as a missing file; it goes on to the read below.
    if (!os::FileSystem::Exists(path) && !os::FileSystem::DirectoryExists(path)) {
        return true;
    }
    const auto text = os::FileSystem::ReadAllText(path);
    if (!text) {
        error = path + " cannot be read";
        return false;
    }
    // With exceptions off, a syntax error yields a discarded value, which is no object and so
    // fails the next test.
    const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object()) {
        error = path + " is no JSON object";
        return false;
    }
    std::vector<int> ignore = Const::DataPatcher().SHOP_IGNORE_ID;
    std::vector<int> hidden = UIDialogShop::ForeignOnly();
    const auto ids = [&doc](const char* key, std::vector<int>& out) {
        const auto it = doc.find(key);
        // A missing key keeps the list as it is, while an empty array clears it.
        if (it == doc.end()) {
            return true;
        }
        if (!it->is_array()) {
            return false;
        }
        std::vector<int> read;
        for (const auto& v : *it) {
            // Fractions are refused, and so is 65.0, which the parser stores as floating point.
            if (!v.is_number_integer()) {
                return false;
            }
            read.push_back(v.get<int>());
        }
        out = std::move(read);
        return true;
    };
    if (!ids("ignore_pack_ids", ignore) || !ids("hidden_pack_ids", hidden)) {
        error = path + ": ignore_pack_ids and hidden_pack_ids are lists of pack ids";
        return false;
    }
    Const::DataPatcher().SHOP_IGNORE_ID = std::move(ignore);
    UIDialogShop::ForeignOnly() = std::move(hidden);
    return true;
}

} // namespace ShopSettings
