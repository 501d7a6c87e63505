#pragma once
// Remote catalogues: the catalogue of downloadable content that the packer
// writes next to the bundles and the game fetches from a content server (or
// reads from a folder). It names every bundle with its request options and
// every entry (address, labels, type) with the bundle that holds it.
//
// Format (JSON):
//   {"catalogue": "<id>", "version": "<text that changes with the content>",
//    "bundles": [{"name": "tables_1a2b3c4d", "provider": "<provider id>",
//                 "crc": 123, "size": 456, "timeout": 10, "redirectLimit": 4,
//                 "retryCount": 2, "hash": "<hex>"}],
//    "entries": [{"address": "Tables/GameItem", "labels": ["MasterGameItem"],
//                 "type": "GameItemData", "bundle": "tables_1a2b3c4d"}]}
// A bundle's file has the bundle's name, beside the catalogue. Names come
// from outside, so a bundle name is limited to letters, digits, '_', '-' and
// '.', never starts with '.', and at most 128 characters: it can never
// name a folder, an absolute path or a place above the cache.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::catalogue {

// What a location asks of its bundle request: checks, time-outs and retries.
struct BundleRequestOptions {
    std::string hash;
    uint32_t crc = 0;
    int timeout = 0;       // seconds; 0 for none
    int redirectLimit = 0; // 0 for none
    int retryCount = 0;
    int64_t bundleSize = 0;
    bool operator==(const BundleRequestOptions&) const = default;
};

struct RemoteBundle {
    std::string name;
    std::string providerId;
    BundleRequestOptions options;
    bool operator==(const RemoteBundle&) const = default;
};

struct RemoteEntry {
    std::string address;
    std::vector<std::string> labels;
    std::string type;
    std::string bundle;
    bool operator==(const RemoteEntry&) const = default;
};

struct RemoteCatalogue {
    std::string id;
    std::string version;
    std::vector<RemoteBundle> bundles;
    std::vector<RemoteEntry> entries;

    const RemoteBundle* FindBundle(std::string_view name) const;
    bool operator==(const RemoteCatalogue&) const = default;
};

struct RemoteCatalogueResult {
    bool ok = false;
    RemoteCatalogue catalogue;
    std::string error;
};

// The largest catalogue text read.
inline constexpr size_t kMaxRemoteCatalogueBytes = size_t{8} << 20;

bool IsSafeBundleName(std::string_view name);
// Reads a catalogue; refuses malformed text, unsafe or repeated bundle
// names, entries naming an unknown bundle, negative sizes and counts.
RemoteCatalogueResult ParseRemoteCatalogue(std::string_view text);
std::string WriteRemoteCatalogue(const RemoteCatalogue& catalogue);

} // namespace engine::catalogue
