#include "tools/packer/bundle_packer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "content/bundles/content_bundle.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

bool ReadFile(const fs::path& path, std::vector<uint8_t>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Writes beside the target and renames over it, so a reader never sees half a file.
bool WriteFileAtomic(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    const fs::path temporary = path.string() + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    return !ec;
}

std::string Hex8(uint32_t v)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08x", v);
    return text;
}

struct Group {
    std::map<std::string, ContentBundle::Item> items;
    std::vector<engine::catalogue::RemoteEntry> entries;
};

} // namespace

PackResult PackContent(const PackRequest& request)
{
    PackResult result;
    std::map<std::string, Group> groups;
    for (const std::string& index : request.indexFiles) {
        std::vector<uint8_t> text;
        const fs::path indexPath = fs::path(request.assetsRoot) / index;
        if (!ReadFile(indexPath, text)) {
            result.error = "cannot read the index '" + indexPath.string() + "'";
            return result;
        }
        const nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
        if (doc.is_discarded() || !doc.contains("entries") || !doc["entries"].is_array()) {
            result.error = "'" + indexPath.string() + "' needs an object with an \"entries\" array";
            return result;
        }
        for (const nlohmann::json& e : doc["entries"]) {
            engine::catalogue::RemoteEntry entry;
            std::string file;
            try {
                entry.address = e.at("address").get<std::string>();
                entry.type = e.at("type").get<std::string>();
                file = e.at("file").get<std::string>();
                if (e.contains("labels")) {
                    entry.labels = e["labels"].get<std::vector<std::string>>();
                }
            } catch (const nlohmann::json::exception& ex) {
                result.error = "'" + indexPath.string() + "': " + ex.what();
                return result;
            }
            if (!request.preloadLabel.empty() &&
                std::find(entry.labels.begin(), entry.labels.end(), request.preloadLabel) == entry.labels.end()) {
                entry.labels.push_back(request.preloadLabel);
            }
            const fs::path relative(file);
            if (relative.is_absolute() || file.find("..") != std::string::npos || relative.begin() == relative.end()) {
                result.error = "'" + indexPath.string() + "': the file '" + file + "' is outside the assets folder";
                return result;
            }
            const std::string folder = std::next(relative.begin()) == relative.end() ? "root"
                                                                                     : relative.begin()->string();
            ContentBundle::Item item;
            item.type = entry.type;
            if (!ReadFile(fs::path(request.assetsRoot) / relative, item.data)) {
                result.error = "cannot read '" + (fs::path(request.assetsRoot) / relative).string() + "' (entry '" +
                    entry.address + "')";
                return result;
            }
            Group& group = groups[folder];
            if (!group.items.emplace(entry.address, std::move(item)).second) {
                result.error = "the address '" + entry.address + "' is in the indexes twice";
                return result;
            }
            group.entries.push_back(std::move(entry));
        }
    }
    std::error_code ec;
    fs::create_directories(request.outDir, ec);
    if (ec) {
        result.error = "cannot create the folder '" + request.outDir + "': " + ec.message();
        return result;
    }
    engine::catalogue::RemoteCatalogue& catalogue = result.catalogue;
    catalogue.id = request.catalogueId;
    uint32_t version = 0;
    for (auto& [folder, group] : groups) {
        std::vector<uint8_t> bytes = ContentBundle::Write(group.items);
        const uint32_t crc = Crc32(bytes);
        engine::catalogue::RemoteBundle bundle;
        bundle.name = folder + "_" + Hex8(crc);
        if (!engine::catalogue::IsSafeBundleName(bundle.name)) {
            result.error = "the folder '" + folder + "' gives a bundle name outside the safe set";
            return result;
        }
        bundle.providerId = request.providerId;
        bundle.options.crc = crc;
        bundle.options.bundleSize = static_cast<int64_t>(bytes.size());
        bundle.options.timeout = request.timeout;
        bundle.options.redirectLimit = request.redirectLimit;
        bundle.options.retryCount = request.retryCount;
        auto cipher = EncryptionInfoAES::Create(request.cipher.setting.Password(),
                                                BundleSalt(request.cipher.saltPrefix, bundle.name));
        if (!cipher.info) {
            result.error = "cannot encipher '" + bundle.name + "': " + cipher.error;
            return result;
        }
        cipher.info->Cipher(bytes.data(), 0, static_cast<int32_t>(bytes.size()), 0);
        if (!WriteFileAtomic(fs::path(request.outDir) / bundle.name, bytes)) {
            result.error = "cannot write '" + (fs::path(request.outDir) / bundle.name).string() + "'";
            return result;
        }
        version = Crc32(reinterpret_cast<const uint8_t*>(bundle.name.data()), bundle.name.size(), version);
        for (auto& entry : group.entries) {
            entry.bundle = bundle.name;
            catalogue.entries.push_back(std::move(entry));
        }
        catalogue.bundles.push_back(std::move(bundle));
    }
    catalogue.version = Hex8(version);
    const std::string text = engine::catalogue::WriteRemoteCatalogue(catalogue);
    if (!WriteFileAtomic(fs::path(request.outDir) / kRemoteCatalogueFile,
                         std::vector<uint8_t>(text.begin(), text.end()))) {
        result.error = "cannot write the remote catalogue in '" + request.outDir + "'";
        return result;
    }
    // Bundles of an earlier pack that this one no longer lists go.
    for (const fs::directory_entry& file : fs::directory_iterator(request.outDir, ec)) {
        const std::string name = file.path().filename().string();
        if (file.is_regular_file() && name != kRemoteCatalogueFile && catalogue.FindBundle(name) == nullptr &&
            engine::catalogue::IsSafeBundleName(name) && name.find('_') != std::string::npos) {
            fs::remove(file.path(), ec);
        }
    }
    result.ok = true;
    return result;
}

} // namespace tools
