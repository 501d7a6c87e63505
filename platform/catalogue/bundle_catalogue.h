#pragma once
// The downloadable part of the content catalogue: a remote catalogue of
// enciphered bundles, its check and update, the bundle locations of a label,
// pluggable bundle providers, download-size queries and dependency downloads
// with their status.
//
// The remote catalogue comes from a content address: an https address (plain
// http only on loopback) or a local folder, holding "catalogue_remote.json"
// and the bundles. A bundle's internal id is that address joined with the
// bundle's name. A catalogue that passed an update is kept in the catalogue
// cache folder ("ContentCatalogs" under the persistent data folder), so the
// next app run starts from it.
//
// Main thread. Errors are values. A dependency download is an operation the
// caller steps (each frame): a step never waits for the network unless asked
// to, so the frames go on while bundles arrive. The blocking forms step the
// same operation to its end.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/catalogue/remote_catalogue.h"

namespace engine::catalogue {

struct BundleLocation {
    std::string primaryKey; // the bundle's name
    std::string internalId; // the content address joined with the name
    std::string providerId;
    BundleRequestOptions options;
    bool operator==(const BundleLocation&) const = default;
};

struct DownloadStatus {
    int64_t totalBytes = 0;
    int64_t downloadedBytes = 0;
    bool isDone = false;
    float Percent() const
    {
        return totalBytes > 0
            ? static_cast<float>(static_cast<double>(downloadedBytes) / static_cast<double>(totalBytes))
            : (isDone ? 1.0f : 0.0f);
    }
};

// What a provider answers for one location.
struct ProvideResult {
    bool ok = false;
    std::string error;
};

// One location being provided, stepped by its owner.
class ProvideOperation {
public:
    virtual ~ProvideOperation() = default;
    // Moves on, waiting at most `waitMs` for the network; true once done.
    virtual bool Step(int waitMs) = 0;
    // The bytes of this location received so far.
    virtual int64_t Received() const = 0;
    // The outcome, once done.
    virtual ProvideResult Result() const = 0;
};

class IBundleProvider {
public:
    virtual ~IBundleProvider() = default;
    virtual std::string ProviderId() const = 0;
    // Loads the bundle of the location; `progress` hears (downloaded bytes of
    // this location) as they arrive.
    virtual ProvideResult Provide(const BundleLocation& location, const std::function<void(int64_t)>& progress) = 0;
    // The bytes this location still needs to download.
    virtual int64_t ComputeSize(const BundleLocation& location) = 0;
    // The same as Provide, stepped; by default the whole Provide runs in the
    // first step.
    virtual std::unique_ptr<ProvideOperation> ProvideAsync(const BundleLocation& location);
};

// The download of a list of locations, one after another, stepped by its
// owner. Stops at the first failure.
class DependencyDownload {
public:
    explicit DependencyDownload(std::vector<BundleLocation> locations);
    // Moves on, waiting at most `waitMs` for the network; true once done.
    bool Step(int waitMs = 0);
    bool Done() const { return m_done; }
    bool Succeeded() const { return m_done && m_error.empty(); }
    const std::string& Error() const { return m_error; }
    const DownloadStatus& Status() const { return m_status; }

private:
    std::vector<BundleLocation> m_locations;
    std::vector<int64_t> m_sizes;
    size_t m_next = 0;
    int64_t m_before = 0;
    std::unique_ptr<ProvideOperation> m_running;
    DownloadStatus m_status;
    bool m_done = false;
    std::string m_error;
};

class BundleCatalogue {
public:
    static constexpr const char* kRemoteCatalogueFile = "catalogue_remote.json";
    static constexpr const char* kCatalogueCacheFolderName = "ContentCatalogs";

    // Where the remote catalogue and its bundles are found.
    static void SetContentAddress(std::string address);
    static const std::string& ContentAddress();
    static std::string CatalogueCacheFolder();

    static void RegisterProvider(std::shared_ptr<IBundleProvider> provider);
    static size_t ProviderCount();

    // Reads the kept catalogue of the cache folder, when there is one.
    // Answers false (and keeps no catalogue) for a kept file that is not a
    // valid catalogue.
    static bool Initialize();
    static bool Initialized();

    struct CheckResult {
        bool ok = false;
        std::vector<std::string> changedIds;
        std::string error;
    };
    // Fetches the remote catalogue and answers its id when its version
    // differs from the current catalogue's. A malformed or unsafe catalogue
    // is an error.
    static CheckResult CheckForCatalogUpdates();
    // Adopts the catalogue the last check fetched, for the listed ids, and
    // keeps it in the cache folder.
    static bool UpdateCatalogs(const std::vector<std::string>& ids, std::string& error);
    static const std::optional<RemoteCatalogue>& Current();

    // The bundle locations of every entry with the label (or the address),
    // one per bundle, in catalogue order.
    static bool LoadResourceLocations(const std::string& key, std::vector<BundleLocation>& out, std::string& error);
    static bool GetDownloadSize(const std::vector<BundleLocation>& locations, int64_t& bytes, std::string& error);
    // Provides every location through its provider; `status` hears the
    // running totals.
    static bool DownloadDependencies(const std::vector<BundleLocation>& locations,
                                     const std::function<void(const DownloadStatus&)>& status, std::string& error);
    static std::unique_ptr<DependencyDownload> StartDownloadDependencies(std::vector<BundleLocation> locations);
    static IBundleProvider* FindProvider(const std::string& id);

    static void ResetForTesting();
};

} // namespace engine::catalogue
