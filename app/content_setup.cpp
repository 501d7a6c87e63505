/*
 * Both functions fill the static catalogue, one from loose index files and one from packed
 * bundles, and report failure as false with the reason in `error`. Each sets the root first, then
 * the asset types, then adds the content. A failure returns at once and leaves the root and the
 * types set.
 */
#include "app/content_setup.h"

#include <filesystem>

#include "content/bundles/encrypted_bundle_provider.h"
#include "master/trell_database.h"
#include "platform/catalogue/catalogue.h"
#include "platform/os/file_system.h"
#include "room/room_content.h"
#include "run/run_content.h"

bool SetUpContent(const std::string& assetsDir, std::string& error)
{
    using engine::catalogue::Catalogue;
    Catalogue::SetRoot(assetsDir);
    TrellDatabase::RegisterAssetTypes();
    RegisterRunAssetTypes();
    RoomContent::RegisterAssetTypes();
    for (const char* index : engine::catalogue::kContentIndexFiles) {
        const bool required = index == engine::catalogue::kContentIndexFiles[0];
        // An optional index may be absent; anything in its place is read
        // and a folder or a bad file there stops the start with its reason.
        std::error_code ec;
        // symlink_status looks at the link itself, so an optional index that is a link with a
        // missing target counts as present and goes on to LoadIndex.
        if (!required && !std::filesystem::exists(std::filesystem::symlink_status(assetsDir + "/" + index, ec))) {
            continue;
        }
        const auto result = Catalogue::LoadIndex(index);
        if (!result.ok) {
            error = result.error;
            return false;
        }
    }
    return true;
}

bool SetUpBundledContent(const std::string& assetsDir, const std::string& bundlesDir, std::string& error)
{
    using engine::catalogue::Catalogue;
    Catalogue::SetRoot(assetsDir);
    TrellDatabase::RegisterAssetTypes();
    RegisterRunAssetTypes();
    RoomContent::RegisterAssetTypes();
    const BundleCipherConfigResult cipher = LoadBundleCipherConfig(assetsDir + "/settings/bundle_cipher.json");
    if (!cipher.ok) {
        error = cipher.error;
        return false;
    }
    // The cipher settings go in before the bundles that are deciphered with them.
    BundleCipherState::Set(cipher.config);
    return AddBundledContentToCatalogue(bundlesDir, error);
}
