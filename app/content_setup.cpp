#include "app/content_setup.h"

#include "content/bundles/encrypted_bundle_provider.h"
#include "data/master/trell_database.h"
#include "platform/catalogue/catalogue.h"
#include "platform/os/file_system.h"
#include "run/run_content.h"

bool SetUpContent(const std::string& assetsDir, std::string& error)
{
    using engine::catalogue::Catalogue;
    Catalogue::SetRoot(assetsDir);
    TrellDatabase::RegisterAssetTypes();
    RegisterRunAssetTypes();
    for (const char* index : engine::catalogue::kContentIndexFiles) {
        const bool required = index == engine::catalogue::kContentIndexFiles[0];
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
