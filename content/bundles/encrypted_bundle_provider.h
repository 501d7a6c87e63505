#pragma once
// The enciphered-bundle providers of the content catalogue.
//
// EncryptedContentBundleProviderFilestream keeps every downloaded bundle in
// the file cache ("ContentBundleCache" under the persistent data folder) and
// opens it from there; EncryptedContentBundleProviderMemorystream downloads
// into memory and keeps every opened bundle in a table for the app's life.
// Both read a bundle through the AES stream, keyed by the loader's cipher
// settings and the salt prefix followed by the bundle name, and check it
// against the catalogue's CRC.
//
// Cache rules: a bundle in the file cache opens without a request; a
// network error is retried the options' retry count, so a failing address
// is asked retry count + 1 times. A download goes to a temporary name and
// takes its final name only when complete; a cached bundle that fails to
// open (or its CRC) is deleted so the next check fetches it again; after a
// dependency download the other versions of each downloaded bundle (its
// prefix, an underscore, another version) are removed. A location's name
// must be in the safe set, and a remote address is fetched only over https
// (plain http only on loopback); a local path is opened only when the
// catalogue came from a local folder.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/bundles/bundle_cipher.h"
#include "content/bundles/content_bundle.h"
#include "platform/catalogue/bundle_catalogue.h"

// The configuration every bundle reader uses (set by the loader from the
// settings file).
class BundleCipherState {
public:
    static void Set(const BundleCipherConfig& config);
    static const BundleCipherConfig& Get();
    static bool IsSet();
};

class EncryptedContentBundleResource {
public:
    virtual ~EncryptedContentBundleResource() = default;

    struct Loaded {
        std::shared_ptr<ContentBundle> bundle;
        std::string error;
    };

    // The bundle name of an internal id: its file name without extension.
    static std::string BundleNameOf(const std::string& internalId);
    // Opens an enciphered bundle from bytes or a file.
    static Loaded OpenFromBytes(std::vector<uint8_t> bytes, const std::string& name, uint32_t crc);
    static Loaded OpenFromFile(const std::string& path, const std::string& name, uint32_t crc);
};

class EncryptedContentBundleResourceFilestream : public EncryptedContentBundleResource {
public:
    static std::string cacheDir();
    static Loaded Load(const engine::catalogue::BundleLocation& location, const std::function<void(int64_t)>& progress);

    static const std::vector<std::string>& DownloadedContentBundleNames();
    static void DeleteOlderCacheOfLatestDownloads();
    static void DeleteCacheDirectory();
    static void SetNoBackupCacheDirectory() {}
    static void ResetForTesting();
};

class EncryptedContentBundleResourceMemorystream : public EncryptedContentBundleResource {
public:
    static Loaded Load(const engine::catalogue::BundleLocation& location, const std::function<void(int64_t)>& progress);
    static const std::map<std::string, std::shared_ptr<ContentBundle>>& contentBundles();
    static void ResetForTesting();
};

// 0 when the file cache holds the location's bundle; otherwise its size.
int64_t ComputeEncryptedBundleSize(const engine::catalogue::BundleLocation& location);

class EncryptedContentBundleProviderFilestream final : public engine::catalogue::IBundleProvider {
public:
    static constexpr const char* kId = "EncryptedContentBundleProviderFilestream";
    std::string ProviderId() const override { return kId; }
    engine::catalogue::ProvideResult Provide(const engine::catalogue::BundleLocation& location,
                                             const std::function<void(int64_t)>& progress) override;
    int64_t ComputeSize(const engine::catalogue::BundleLocation& location) override
    {
        return ComputeEncryptedBundleSize(location);
    }
    // The download goes on over the steps; the cache rules are Provide's.
    std::unique_ptr<engine::catalogue::ProvideOperation> ProvideAsync(
        const engine::catalogue::BundleLocation& location) override;
};

class EncryptedContentBundleProviderMemorystream final : public engine::catalogue::IBundleProvider {
public:
    static constexpr const char* kId = "EncryptedContentBundleProviderMemorystream";
    std::string ProviderId() const override { return kId; }
    engine::catalogue::ProvideResult Provide(const engine::catalogue::BundleLocation& location,
                                             const std::function<void(int64_t)>& progress) override;
    int64_t ComputeSize(const engine::catalogue::BundleLocation& location) override
    {
        return ComputeEncryptedBundleSize(location);
    }
};

// Opened bundles by name, for the catalogue's content reads.
class OpenedBundles {
public:
    static void Put(std::shared_ptr<ContentBundle> bundle);
    static std::shared_ptr<ContentBundle> Find(const std::string& name);
    static void Clear();
};

// Reads the packed content of a local folder (its remote catalogue and its
// bundles, as the packer wrote them) and adds every entry to the content
// catalogue as an in-memory document. Needs the cipher settings set
// (BundleCipherState). False with `error` for a missing, refused or damaged
// catalogue or bundle; entries added before the failure stay.
bool AddBundledContentToCatalogue(const std::string& bundlesDir, std::string& error);
