// The deployment's web sites from their settings file (see Connection::LoadWebSites).
#include <utility>

#include <nlohmann/json.hpp>

#include "cloud/connection.h"
#include "platform/os/text_file.h"

namespace {
constexpr std::size_t kMaxSettingsFile = 1 << 20;
} // namespace

// The settings are gathered in a local WebSites and reach SetWebSites only after the last check,
// so a false return leaves the sites already in use as they were.
bool Connection::LoadWebSites(const std::string& path, std::string& error)
{
    // A folder or an unreadable file in its place is said, never thrown.
    const std::optional<std::string> text = os::ReadTextFile(path, kMaxSettingsFile, error);
    if (!text) {
        return false;
    }
    // With exceptions switched off, malformed text gives a discarded value, which the next test
    // turns into an error.
    const auto json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        error = path + " is no JSON object";
        return false;
    }
    WebSites sites;
    // Both loops below run off this table, so a new setting needs one row here and is then both
    // accepted and required.
    const std::pair<const char*, std::string*> fields[] = {
        {"publisher", &sites.publisher},      {"official", &sites.official},
        {"file_host", &sites.fileHost},       {"store_apple", &sites.storeApple},
        {"store_google", &sites.storeGoogle}, {"player_name_secret", &sites.playerNameSecret},
    };
    for (auto it = json.begin(); it != json.end(); ++it) {
        bool known = false;
        for (const auto& [key, target] : fields) {
            known = known || it.key() == key;
        }
        if (!known) {
            error = path + ": unknown setting \"" + it.key() + "\"";
            return false;
        }
    }
    for (const auto& [key, target] : fields) {
        const auto it = json.find(key);
        if (it == json.end() || !it->is_string()) {
            error = path + ": \"" + key + "\" must be a text";
            return false;
        }
        *target = it->get<std::string>();
        // This text is no address: it is kept exactly as written, trailing slashes included, and
        // skips the https test.
        if (target == &sites.playerNameSecret) {
            continue;
        }
        // Paths are appended to the site, so it carries none of its own end.
        while (!target->empty() && target->back() == '/') {
            target->pop_back();
        }
        const std::string scheme = "https://";
        if (!target->empty() &&
            (target->rfind(scheme, 0) != 0 || target->size() == scheme.size() ||
             target->find_first_of(" \t\r\n\"<>") != std::string::npos)) {
            error = path + ": \"" + key + "\" must be empty or an https address";
            return false;
        }
    }
    SetWebSites(std::move(sites));
    return true;
}
