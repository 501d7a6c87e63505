#include "app/content_setup.h"

#include "content/bundles/encrypted_bundle_provider.h"
#include "data/master/trell_database.h"
#include "platform/catalogue/catalogue.h"
#include "platform/os/file_system.h"
#include "run/run_content.h"

namespace {

// The catalogue's index files: the master tables and the content they name,
// the UI toolkit's texts, fonts and templates, then the cue-sheet files.
constexpr const char* kIndexFiles[] = {"catalogue.json", "catalogue_ui.json", "catalogue_sound.json"};

} // namespace

bool SetUpContent(const std::string& assetsDir, std::string& error)
{
    using engine::catalogue::Catalogue;
    Catalogue::SetRoot(assetsDir);
    TrellDatabase::RegisterAssetTypes();
    RegisterRunAssetTypes();
    for (const char* index : kIndexFiles) {
        const bool required = index == kIndexFiles[0];
        if (!required && !os::FileSystem::Exists(assetsDir + "/" + index)) {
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
    const BundleCipherConfigResult cipher = LoadBundleCipherConfig(assetsDir + "/settings/bundle_cipher.json");
    if (!cipher.ok) {
        error = cipher.error;
        return false;
    }
    BundleCipherState::Set(cipher.config);
    return AddBundledContentToCatalogue(bundlesDir, error);
}
