/*
 * Turns catalogue text into a checked RemoteCatalogue, and a RemoteCatalogue back into JSON text.
 * Parsing goes in a fixed order: size, JSON shape, the catalogue's own fields, the bundles, then
 * the entries, which are checked against the bundle names gathered before them. Text and Number
 * read one field each and hand back the tail of an error message, to which the parser adds the
 * place, such as "bundle 2 ". The first problem ends the parse, and no state is kept between
 * calls.
 */
#include "platform/catalogue/remote_catalogue.h"

#include <algorithm>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

namespace engine::catalogue {

using nlohmann::json;

// Scans the list in order and returns null for an unknown name. The pointer leads into `bundles`,
// so it goes stale once that vector is changed or the catalogue is destroyed.
const RemoteBundle* RemoteCatalogue::FindBundle(std::string_view name) const
{
    for (const RemoteBundle& b : bundles) {
        if (b.name == name) {
            return &b;
        }
    }
    return nullptr;
}

bool IsSafeBundleName(std::string_view name)
{
    // Only the first character is barred from being a dot: ".." and ".index" fail here, while
    // "a..b" passes. An empty name is refused before front() is called, which needs at least one
    // character.
    if (name.empty() || name.size() > 128 || name.front() == '.') {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
            c == '.';
    });
}

namespace {

// An absent optional field counts as success and leaves `out` as it was, so the struct's default
// stands. A field that is present with another type is an error even when it is optional.
bool Text(const json& o, const char* key, std::string& out, bool required, std::string& error)
{
    if (!o.contains(key)) {
        if (required) {
            error = std::string("lacks \"") + key + "\"";
        }
        return !required;
    }
    if (!o[key].is_string()) {
        error = std::string("\"") + key + "\" must be a text";
        return false;
    }
    out = o[key].get<std::string>();
    return true;
}

template <class T>
bool Number(const json& o, const char* key, T& out, std::string& error)
{
    if (!o.contains(key)) {
        return true;
    }
    const json& v = o[key];
    // The limit follows the type of the field: a crc may reach 4294967295, an int field such as
    // "timeout" 2147483647. A value above the int64_t range turns negative in get<int64_t>() and
    // is refused by the same test as -1. A fraction such as 1.0 fails is_number_integer().
    if (!v.is_number_integer() || v.get<int64_t>() < 0 ||
        static_cast<uint64_t>(v.get<int64_t>()) > static_cast<uint64_t>(std::numeric_limits<T>::max())) {
        error = std::string("\"") + key + "\" must be a whole number from 0";
        return false;
    }
    out = static_cast<T>(v.get<int64_t>());
    return true;
}

} // namespace

RemoteCatalogueResult ParseRemoteCatalogue(std::string_view text)
{
    RemoteCatalogueResult result;
    if (text.size() > kMaxRemoteCatalogueBytes) {
        result.error = "the catalogue is larger than 8 MiB";
        return result;
    }
    // With the last argument false, malformed text gives a discarded value instead of an
    // exception, so it leaves through the same error result as the other refusals.
    const json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        result.error = "the catalogue is not a JSON object";
        return result;
    }
    RemoteCatalogue cat;
    std::string error;
    if (!Text(doc, "catalogue", cat.id, true, error) || !Text(doc, "version", cat.version, true, error)) {
        result.error = "the catalogue " + error;
        return result;
    }
    // The contains() tests must come first: operator[] on a const json may not be given a key that
    // is absent.
    if (!doc.contains("bundles") || !doc["bundles"].is_array() || !doc.contains("entries") ||
        !doc["entries"].is_array()) {
        result.error = "the catalogue needs the arrays \"bundles\" and \"entries\"";
        return result;
    }
    std::set<std::string> names;
    for (size_t i = 0; i < doc["bundles"].size(); ++i) {
        const json& b = doc["bundles"][i];
        const std::string where = "bundle " + std::to_string(i) + " ";
        RemoteBundle bundle;
        if (!b.is_object()) {
            result.error = where + "is not an object";
            return result;
        }
        if (!Text(b, "name", bundle.name, true, error) || !Text(b, "provider", bundle.providerId, true, error) ||
            !Text(b, "hash", bundle.options.hash, false, error) || !Number(b, "crc", bundle.options.crc, error) ||
            !Number(b, "size", bundle.options.bundleSize, error) ||
            !Number(b, "timeout", bundle.options.timeout, error) ||
            !Number(b, "redirectLimit", bundle.options.redirectLimit, error) ||
            !Number(b, "retryCount", bundle.options.retryCount, error)) {
            result.error = where + error;
            return result;
        }
        if (!IsSafeBundleName(bundle.name)) {
            result.error = where + "has a name outside the safe set (letters, digits, '_', '-', '.'; no path)";
            return result;
        }
        if (!names.insert(bundle.name).second) {
            result.error = where + "repeats the name '" + bundle.name + "'";
            return result;
        }
        cat.bundles.push_back(std::move(bundle));
    }
    std::set<std::string> addresses;
    for (size_t i = 0; i < doc["entries"].size(); ++i) {
        const json& e = doc["entries"][i];
        const std::string where = "entry " + std::to_string(i) + " ";
        RemoteEntry entry;
        if (!e.is_object()) {
            result.error = where + "is not an object";
            return result;
        }
        if (!Text(e, "address", entry.address, true, error) || !Text(e, "type", entry.type, true, error) ||
            !Text(e, "bundle", entry.bundle, true, error)) {
            result.error = where + error;
            return result;
        }
        if (e.contains("labels")) {
            if (!e["labels"].is_array() ||
                !std::all_of(e["labels"].begin(), e["labels"].end(), [](const json& l) { return l.is_string(); })) {
                result.error = where + "\"labels\" must be an array of texts";
                return result;
            }
            entry.labels = e["labels"].get<std::vector<std::string>>();
        }
        if (entry.address.empty() || entry.type.empty()) {
            result.error = where + "needs an address and a type";
            return result;
        }
        // `names` is complete by now, so the order of "bundles" and "entries" in the text does not
        // matter.
        if (names.count(entry.bundle) == 0) {
            result.error = where + "names a bundle the catalogue does not list";
            return result;
        }
        if (!addresses.insert(entry.address).second) {
            result.error = where + "repeats an address";
            return result;
        }
        cat.entries.push_back(std::move(entry));
    }
    result.ok = true;
    // `cat` is handed over only here, so a failed result holds an empty catalogue and never a
    // partly read one.
    result.catalogue = std::move(cat);
    return result;
}

std::string WriteRemoteCatalogue(const RemoteCatalogue& catalogue)
{
    json doc;
    doc["catalogue"] = catalogue.id;
    doc["version"] = catalogue.version;
    doc["bundles"] = json::array();
    for (const RemoteBundle& b : catalogue.bundles) {
        json o = {{"name", b.name},
                  {"provider", b.providerId},
                  {"crc", b.options.crc},
                  {"size", b.options.bundleSize},
                  {"timeout", b.options.timeout},
                  {"redirectLimit", b.options.redirectLimit},
                  {"retryCount", b.options.retryCount}};
        // The parser takes an absent "hash" as an empty one, so leaving it out loses nothing when
        // the text is read back.
        if (!b.options.hash.empty()) {
            o["hash"] = b.options.hash;
        }
        doc["bundles"].push_back(std::move(o));
    }
    doc["entries"] = json::array();
    for (const RemoteEntry& e : catalogue.entries) {
        doc["entries"].push_back(
            {{"address", e.address}, {"labels", e.labels}, {"type", e.type}, {"bundle", e.bundle}});
    }
    return doc.dump(1);
}

} // namespace engine::catalogue
