#pragma once
// The bundle packer: turns the authored content (the catalogue index files
// and the files they name under the assets folder) into enciphered content
// bundles and the remote catalogue that lists them.
//
// Entries go into one bundle per top folder of their file ("tables/...",
// "run/..."). A bundle is named after its folder and the CRC-32 of its plain
// bytes ("tables_1a2b3c4d"), so its name changes whenever its content does
// and a cached copy is never taken for new content. Each bundle is
// enciphered with the AES stream under the key number and the salt prefix of
// the cipher settings, the salt ending in the bundle's name.
#include <string>
#include <vector>

#include "content/bundles/bundle_cipher.h"
#include "platform/catalogue/catalogue.h"
#include "platform/catalogue/remote_catalogue.h"

namespace tools {

struct PackRequest {
    std::string assetsRoot;
    std::vector<std::string> indexFiles{std::begin(engine::catalogue::kContentIndexFiles),
                                        std::end(engine::catalogue::kContentIndexFiles)};
    std::string outDir;
    BundleCipherConfig cipher;
    std::string catalogueId = "vesk-content";
    std::string providerId = "EncryptedContentBundleProviderFilestream";
    int timeout = 10;
    int redirectLimit = 4;
    int retryCount = 2;
    // Added to every entry: the label the game downloads before "Main"
    // (empty: none added).
    std::string preloadLabel = "Preload";
};

struct PackResult {
    bool ok = false;
    engine::catalogue::RemoteCatalogue catalogue;
    std::string error;
};

// The file name of the remote catalogue in the output folder.
inline constexpr const char* kRemoteCatalogueFile = "catalogue_remote.json";

PackResult PackContent(const PackRequest& request);

} // namespace tools
